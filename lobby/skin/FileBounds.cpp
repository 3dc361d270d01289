/*
 * Reads an INI integer and passes the default unchanged, even outside low to high. Any other value
 * past a bound becomes that bound with one log line, so 500 in the range 4 to 300 reads as 300.
 */
#include "lobby/skin/FileBounds.h"

#include "base/ErrorLogSystem.h"

namespace {

const char kFileBoundsSource[] = ".\\FileBounds";

}  // namespace

int LoadBoundedInt(const CWinIniFile& ini, const char* section, const char* key, int def, int low, int high) {
  const int value = ini.LoadProfileInt(section, key, def);
  if (value == def || (value >= low && value <= high)) return value;
  const int bound = value < low ? low : high;
  OutputWarning(kLogWarning, kFileBoundsSource, __LINE__, "%s 的[%s] %s=%d 超出 %d 到 %d，按 %d 处理",
                ini.GetPath(), section, key, value, low, high, bound);
  return bound;
}
