// GBK lead-byte tests, double-byte-aware scans and GBK/UTF-8 conversions.
//
// Limits: none beyond Gbk.h.
// Depends on: iconv, Gbk.h.
#include "platform/core/Gbk.h"

#include <cerrno>
#include <cstring>

#include <iconv.h>

// Tests one byte alone, and trail bytes 0x81-0xFE pass too, so callers must already stand on a
// character boundary.
BOOL IsDBCSLeadByte(BYTE c) { return (c >= 0x81 && c <= 0xFE) ? TRUE : FALSE; }

namespace platform {

namespace {

inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes of the unit that starts at `p` in the source encoding, skipped
// whole when it cannot be converted.
typedef size_t (*UnitLen)(const char* p, size_t left);

// A lead byte followed by a byte below 0x40, such as 0x81 0x30, counts as 1, so the following
// ASCII byte is converted on the next round.
size_t GbkUnit(const char* p, size_t left) {
  return (left >= 2 && IsDBCSLeadByte(static_cast<BYTE>(*p)) && static_cast<BYTE>(p[1]) >= 0x40) ? 2 : 1;
}

// Takes the length from the lead byte, capped at the bytes left, and stops at the first
// non-continuation byte. E4 41 gives 1, so the 'A' is kept. A stray continuation byte gives 1.
size_t Utf8Unit(const char* p, size_t left) {
  const BYTE c = static_cast<BYTE>(*p);
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (n > left) n = left;
  // Stop at the first byte that is not a continuation.
  for (size_t i = 1; i < n; ++i) {
    if ((static_cast<BYTE>(p[i]) & 0xC0) != 0x80) return i;
  }
  return n;
}

// Reads a little-endian unit. A high surrogate (D800-DBFF) takes its partner, 4 bytes. One odd
// last byte gives 1.
size_t Utf16Unit(const char* p, size_t left) {
  if (left < 4) return left < 2 ? left : 2;
  const uint16_t w = static_cast<uint16_t>(static_cast<BYTE>(p[0]) | (static_cast<BYTE>(p[1]) << 8));
  return (w >= 0xD800 && w < 0xDC00) ? 4 : 2;
}

// Converts `in` between two iconv encodings. An unconvertible unit becomes
// `bad` (in the target encoding) and conversion goes on after it.
std::string Convert(const char* to, const char* from, const char* in, size_t inLen, const std::string& bad,
                    UnitLen unitLen) {
  iconv_t cd = iconv_open(to, from);
  // An encoding pair iconv does not know gives an empty result.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
  std::string out;
  out.resize(inLen * 4 + 16);
  char* src = const_cast<char*>(in);
  size_t srcLeft = inLen;
  size_t used = 0;
  while (srcLeft > 0) {
    // A resize may move the buffer, so the destination pointer is taken again from `used` on every
    // round.
    char* dst = &out[used];
    size_t dstLeft = out.size() - used;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    used = out.size() - dstLeft;
    // Any result other than -1 means all input was consumed.
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // Invalid or truncated input: replace one unit and go on.
    if (out.size() - used < bad.size()) out.resize(out.size() + bad.size() + 16);
    memcpy(&out[used], bad.data(), bad.size());
    used += bad.size();
    // Every unit function returns at least 1 while input remains, so each replacement moves
    // forward and the loop ends.
    const size_t skip = unitLen(src, srcLeft);
    src += skip;
    srcLeft -= skip;
  }
  iconv_close(cd);
  out.resize(used);
  return out;
}

}  // namespace

const char* GbkFindChar(const char* s, char c) {
  if (s == nullptr) return nullptr;
  // Stepping by whole characters keeps a trail byte from matching: "\x81\x5C" searched for '\\'
  // gives nullptr.
  for (const char* p = s; *p != '\0'; p += GbkCharLen(p)) {
    if (*p == c) return p;
  }
  // Searching for '\0' returns the terminator, as strchr does.
  return c == '\0' ? s + strlen(s) : nullptr;
}

const char* GbkFindLastChar(const char* s, char c) {
  if (s == nullptr) return nullptr;
  const char* last = nullptr;
  for (const char* p = s; *p != '\0'; p += GbkCharLen(p)) {
    if (*p == c) last = p;
  }
  return last;
}

const char* GbkFindString(const char* s, const char* sub) {
  if (s == nullptr || sub == nullptr) return nullptr;
  const size_t n = strlen(sub);
  // An empty `sub` matches at the start.
  if (n == 0) return s;
  for (const char* p = s; *p != '\0'; p += GbkCharLen(p)) {
    if (strncmp(p, sub, n) == 0) return p;
  }
  return nullptr;
}

void GbkMakeUpper(char* s) {
  if (s == nullptr) return;
  for (char* p = s; *p != '\0';) {
    const size_t len = GbkCharLen(p);
    if (len == 1) *p = AsciiUpper(*p);
    p += len;
  }
}

void GbkMakeLower(char* s) {
  if (s == nullptr) return;
  for (char* p = s; *p != '\0';) {
    const size_t len = GbkCharLen(p);
    if (len == 1) *p = AsciiLower(*p);
    p += len;
  }
}

// Null counts as empty. The first bytes are compared with ASCII letters folded. When either
// character is double-byte, the shorter one sorts first, then the trail bytes decide.
int GbkCompareNoCase(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (;;) {
    const size_t la = GbkCharLen(a);
    const size_t lb = GbkCharLen(b);
    // Fold only single-byte characters; a trail byte compares as it is.
    const unsigned char ca = static_cast<unsigned char>(la == 1 ? AsciiLower(*a) : *a);
    const unsigned char cb = static_cast<unsigned char>(lb == 1 ? AsciiLower(*b) : *b);
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both strings ended together.
    if (ca == 0) return 0;
    if (la == 2 || lb == 2) {
      const unsigned char ta = static_cast<unsigned char>(a[1]);
      const unsigned char tb = static_cast<unsigned char>(b[1]);
      // A lead byte just before the terminator counts as one byte: "\x81" against "\x81\x40" gives
      // -1.
      if (la != lb) return la < lb ? -1 : 1;
      if (ta != tb) return ta < tb ? -1 : 1;
    }
    a += la;
    b += lb;
  }
}

std::string GbkToUtf8(const std::string& gbk) { return Convert("UTF-8", "GBK", gbk.data(), gbk.size(), "?", GbkUnit); }

std::string GbkToCodeset(const std::string& gbk, const std::string& codeset) {
  // Only a character set iconv does not know gives nothing for something.
  std::string out = Convert(codeset.c_str(), "GBK", gbk.data(), gbk.size(), "?", GbkUnit);
  // An empty result from empty input also falls through to GbkToUtf8, which gives empty as well.
  return out.empty() ? GbkToUtf8(gbk) : out;
}

std::string Utf8ToGbk(const std::string& utf8) { return Convert("GBK", "UTF-8", utf8.data(), utf8.size(), "?", Utf8Unit); }

std::u16string GbkToUtf16(const std::string& gbk) {
  // The replacement must be UTF-16LE too: '?' as the two bytes "?\0". The byte count is halved
  // into code units.
  const std::string bytes = Convert("UTF-16LE", "GBK", gbk.data(), gbk.size(), std::string("?\0", 2), GbkUnit);
  std::u16string out(bytes.size() / 2, u'\0');
  memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

std::string Utf16ToGbk(const std::u16string& utf16) {
  // Each char16_t unit is fed as two little-endian bytes.
  return Convert("GBK", "UTF-16LE", reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, "?", Utf16Unit);
}

std::u32string GbkToUtf32(const std::string& gbk) {
  // The replacement '?' is four bytes in UTF-32LE.
  const std::string bytes = Convert("UTF-32LE", "GBK", gbk.data(), gbk.size(), std::string("?\0\0\0", 4), GbkUnit);
  std::u32string out(bytes.size() / 4, U'\0');
  memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

}  // namespace platform
