// GBK (code page 936) text helpers.
//
// Lead bytes run 0x81-0xFE and trail bytes 0x40-0xFE, so a trail byte can be
// '\\' (0x5C) or '|' (0x7C): every scan for a single-byte separator steps
// over double-byte characters. Case changes touch only ASCII letters that
// are not trail bytes.
//
// Limits: GBK and UTF-8 only; conversions replace what they cannot map.
// Depends on: iconv (the C library).
#pragma once

#include <string>

#include "platform/core/WinTypes.h"

BOOL IsDBCSLeadByte(BYTE c);

namespace platform {

// Bytes of the character that starts at `s` (1, or 2 for a lead byte
// followed by a non-NUL byte).
inline size_t GbkCharLen(const char* s) {
  return (IsDBCSLeadByte(static_cast<BYTE>(s[0])) && s[1] != '\0') ? 2 : 1;
}

// First / last occurrence of the single byte `c` (ASCII) on a character
// boundary, or nullptr.
const char* GbkFindChar(const char* s, char c);
const char* GbkFindLastChar(const char* s, char c);
// First occurrence of `sub` starting on a character boundary, or nullptr.
const char* GbkFindString(const char* s, const char* sub);

// In-place ASCII case change that never touches trail bytes.
void GbkMakeUpper(char* s);
void GbkMakeLower(char* s);
// Case-insensitive compare (ASCII letters only, character-aware); <0, 0, >0.
int GbkCompareNoCase(const char* a, const char* b);

// Conversions through iconv. Characters that cannot be converted become
// '?'; the result is never longer than needed.
std::string GbkToUtf8(const std::string& gbk);
std::string Utf8ToGbk(const std::string& utf8);
std::u16string GbkToUtf16(const std::string& gbk);
std::string Utf16ToGbk(const std::u16string& utf16);
std::u32string GbkToUtf32(const std::string& gbk);
// GBK text in `codeset` as iconv names it (a terminal's: LocaleCodeset()
// of Process.h); UTF-8 where iconv does not know `codeset`.
std::string GbkToCodeset(const std::string& gbk, const std::string& codeset);

}  // namespace platform
