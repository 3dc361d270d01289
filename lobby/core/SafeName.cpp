/*
 * Checks a server-supplied name byte by byte as GBK text and builds a game's program path only
 * from a name that passes.
 */
#include "lobby/core/SafeName.h"

#include <cstring>

namespace {

// A trail byte can be 0x5C, the backslash, which is why it is skipped rather than checked.
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace

BOOL IsSafeBaseName(const char* name, size_t fieldSize) {
  if (name == nullptr || fieldSize == 0) return FALSE;
  // strnlen stops at fieldSize, so an unterminated field is never read past its end.
  const size_t length = strnlen(name, fieldSize);
  if (length == 0 || length == fieldSize) return FALSE;  // empty, or not terminated in its field
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return FALSE;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x81 && c <= 0xFE) {
      // A lead byte in the last position, or one followed by a byte outside the trail range,
      // refuses the name.
      if (i + 1 >= length || !IsTrailByte(static_cast<unsigned char>(name[i + 1]))) return FALSE;
      ++i;  // the trail byte belongs to the character, whatever its value
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == 0x80 || c == 0xFF) return FALSE;
    if (c == '/' || c == '\\' || c == ':') return FALSE;
  }
  return TRUE;
}

CString MakeGameProgramPath(const CString& programFolder, const char* name, size_t fieldSize) {
  if (!IsSafeBaseName(name, fieldSize)) return CString();
  const CString base(name, static_cast<int>(strnlen(name, fieldSize)));
  // The name serves as both the folder and the file: "mj" gives "<folder>mj\mj.exe".
  return programFolder + base + "\\" + base + ".exe";
}
