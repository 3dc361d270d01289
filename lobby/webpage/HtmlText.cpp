// UTF-8 read as pages and the page channel need it: code points, UTF-16,
// validity. Nothing here knows of litehtml, so the channel stands without
// the renderer.
#include "lobby/webpage/HtmlText.h"

namespace htmltext {

namespace {
// The code point of the UTF-8 sequence at `i` and its length, or -1 for a
// byte that does not start a valid sequence.
long NextCodePoint(const std::string& s, size_t i, size_t* length) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  *length = 1;
  if (b0 < 0x80) return b0;
  size_t n = 0;
  long cp = 0;
  long min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  if (i + n > s.size()) return -1;
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return -1;
  *length = n;
  return cp;
}
}  // namespace

std::u16string Utf8ToUtf16(const std::string& utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    size_t length = 1;
    const long cp = NextCodePoint(utf8, i, &length);
    if (cp < 0) {
      out.push_back(u'\xFFFD');
    } else if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += length;
  }
  return out;
}

bool IsValidUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    size_t length = 1;
    if (NextCodePoint(bytes, i, &length) < 0) return false;
    i += length;
  }
  return true;
}

}  // namespace htmltext
