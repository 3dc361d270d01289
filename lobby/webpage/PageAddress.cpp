// Addresses from a page and through the pane's interface.
#include "lobby/webpage/PageAddress.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>

#include "lobby/webpage/HtmlText.h"
#include "platform/core/Gbk.h"

namespace pageaddress {

namespace {

const char kHex[] = "0123456789ABCDEF";

void AppendEscaped(unsigned char byte, std::string* out) {
  *out += '%';
  *out += kHex[byte >> 4];
  *out += kHex[byte & 0x0F];
}

// One character at a time from one encoding to another, through one
// descriptor for a whole address: an address may hold a thousand
// characters, and the click that follows it must stay quick.
class CharConverter {
 public:
  CharConverter(const char* to, const char* from) : m_to(to), m_from(from) {}
  ~CharConverter() {
    if (m_cd != kNone) iconv_close(m_cd);
  }
  CharConverter(const CharConverter&) = delete;
  CharConverter& operator=(const CharConverter&) = delete;
  // False when `character` has no conversion.
  bool Convert(const std::string& character, std::string* out) {
    if (m_cd == kNone) m_cd = iconv_open(m_to, m_from);  // only for addresses that need it
    if (m_cd == kNone) return false;
    char buffer[16];
    char* from = const_cast<char*>(character.data());
    size_t left = character.size();
    char* to = buffer;
    size_t room = sizeof buffer;
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(m_cd, &from, &left, &to, &room) == static_cast<size_t>(-1) || left != 0) return false;
    out->assign(buffer, static_cast<size_t>(to - buffer));
    return true;
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  const char* m_to;
  const char* m_from;
  iconv_t m_cd = kNone;
};

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (cp >> 18));
    *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Characters beyond ASCII of a query on a GBK page, as a browser sends
// them: their GBK bytes percent-encoded, a character GBK lacks as "&#N;"
// percent-encoded. Bytes that are not UTF-8 are U+FFFD, as the page's text
// would read them.
void AppendGbkQuery(const std::string& run, CharConverter* toGbk, std::string* out) {
  const std::u16string wide = htmltext::Utf8ToUtf16(run);
  std::string character;
  std::string gbk;
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = wide[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < wide.size()) cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[++i] - 0xDC00);
    character.clear();
    AppendUtf8(cp, &character);
    if (toGbk->Convert(character, &gbk)) {
      for (const char byte : gbk) AppendEscaped(static_cast<unsigned char>(byte), out);
    } else {
      *out += "%26%23" + std::to_string(static_cast<unsigned long>(cp)) + "%3B";
    }
  }
}

// Fetched as a page's address: http, https, or no scheme of its own (then
// it is the page's). A scheme is a letter, then letters, digits, '+', '-'
// or '.', then ':'; one letter alone would be a drive, and is none.
bool IsWebAddress(const std::string& address) {
  if (address.empty() || std::isalpha(static_cast<unsigned char>(address[0])) == 0) return true;
  for (size_t i = 1; i < address.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(address[i]);
    if (c == ':') {
      if (i < 2) return true;
      std::string scheme = address.substr(0, i);
      std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                     [](unsigned char s) { return static_cast<char>(std::tolower(s)); });
      return scheme == "http" || scheme == "https";
    }
    if (std::isalnum(c) == 0 && c != '+' && c != '-' && c != '.') return true;
  }
  return true;
}

// Bytes UTF-8 gives the character that starts at `at` (the text is clean
// UTF-8: the channel lets no other address through).
size_t Utf8CharLen(const std::string& text, size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return std::min(n, text.size() - at);
}

}  // namespace

std::string FromPage(const std::string& written, Encoding page) {
  std::string text;
  text.reserve(written.size());
  for (const char c : written) {
    if (c != '\t' && c != '\n' && c != '\r') text += c;
  }
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  const size_t first = static_cast<size_t>(std::find_if_not(text.begin(), text.end(), blank) - text.begin());
  const size_t last = static_cast<size_t>(std::find_if_not(text.rbegin(), text.rend(), blank).base() - text.begin());
  text = first < last ? text.substr(first, last - first) : std::string();
  if (!IsWebAddress(text)) return text;

  const size_t hash = std::min(text.find('#'), text.size());
  const size_t question = text.find('?');
  const size_t queryStart = question < hash ? question + 1 : hash;
  CharConverter toGbk("GBK", "UTF-8");
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == 0x7F) {
      AppendEscaped(c, &out);
      ++i;
    } else if (c >= 0x80 && page == Encoding::kGbk && i >= queryStart && i < hash) {
      size_t end = i;
      while (end < hash && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
      AppendGbkQuery(text.substr(i, end - i), &toGbk, &out);
      i = end;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  return out;
}

std::string ToGbk(const std::string& utf8) {
  const std::string whole = platform::Utf8ToGbk(utf8);
  if (platform::GbkToUtf8(whole) == utf8) return whole;
  CharConverter toGbk("GBK", "UTF-8");
  CharConverter toUtf8("UTF-8", "GBK");
  std::string out;
  std::string gbk;
  std::string back;
  for (size_t at = 0; at < utf8.size();) {
    const size_t n = Utf8CharLen(utf8, at);
    const std::string character = utf8.substr(at, n);
    at += n;
    if (n == 1) {
      out += character;
      continue;
    }
    // Only a character that comes back from GBK as it went stays one.
    if (toGbk.Convert(character, &gbk) && toUtf8.Convert(gbk, &back) && back == character) {
      out += gbk;
      continue;
    }
    for (const char byte : character) AppendEscaped(static_cast<unsigned char>(byte), &out);
  }
  return out;
}

}  // namespace pageaddress
