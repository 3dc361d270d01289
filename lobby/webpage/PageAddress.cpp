// Addresses from a page and through the pane's interface.
//
// [SECTION] Percent-encoding
// [SECTION] Hosts
// [SECTION] Parsing
#include "lobby/webpage/PageAddress.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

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

// ---------------------------------------------------------------------------
// [SECTION] Percent-encoding
// ---------------------------------------------------------------------------

// The parts of an address, each with the ASCII it percent-encodes.
enum class Part { kUserinfo, kPath, kQuery, kFragment };

bool Escapes(Part part, unsigned char c) {
  if (c <= 0x20 || c == 0x7F) return true;  // control characters and the space
  const char* more = "";
  switch (part) {
    case Part::kUserinfo: more = "\"#<>?^`{}/:;=@[\\]|"; break;
    case Part::kPath: more = "\"#<>?^`{}"; break;
    case Part::kQuery: more = "\"#<>'"; break;
    case Part::kFragment: more = "\"<>`"; break;
  }
  return std::strchr(more, c) != nullptr;
}

// A byte of a part as it is written: ASCII escaped as the part escapes
// it, UTF-8 beyond ASCII kept (the fetch percent-encodes it).
void AppendOf(Part part, unsigned char c, std::string* out) {
  if (c < 0x80 && Escapes(part, c)) {
    AppendEscaped(c, out);
  } else {
    *out += static_cast<char>(c);
  }
}

// Characters beyond ASCII of a query on a GBK page, as a browser sends
// them: their GBK bytes, those beyond ASCII percent-encoded; a character
// GBK lacks as "&#N;" percent-encoded. Bytes that are not UTF-8 are
// U+FFFD, as the page's text would read them.
void AppendGbkQuery(const std::string& run, CharConverter* toGbk, std::string* out) {
  const std::u16string wide = htmltext::Utf8ToUtf16(run);
  std::string character;
  std::string gbk;
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = wide[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < wide.size()) cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[++i] - 0xDC00);
    character.clear();
    AppendUtf8(cp, &character);
    if (!toGbk->Convert(character, &gbk)) {
      *out += "%26%23" + std::to_string(static_cast<unsigned long>(cp)) + "%3B";
      continue;
    }
    for (const char byte : gbk) {
      const auto b = static_cast<unsigned char>(byte);
      if (b >= 0x80) {
        AppendEscaped(b, out);
      } else {
        AppendOf(Part::kQuery, b, out);  // a trail byte that is ASCII
      }
    }
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Hosts
// ---------------------------------------------------------------------------

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> SplitOnDots(const std::string& text) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == '.') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// A part of a host written as a number: decimal, octal after "0", hex
// after "0x"; false when it is none. Values past 2^32 read as 2^33, which
// every bound refuses alike.
bool ReadIpv4Number(const std::string& text, uint64_t* value) {
  if (text.empty()) return false;
  size_t i = 0;
  uint64_t radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    i = 2;
    radix = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    i = 1;
    radix = 8;
  }
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexValue(static_cast<unsigned char>(text[i]));
    if (digit < 0 || static_cast<uint64_t>(digit) >= radix) return false;
    v = std::min<uint64_t>(v * radix + static_cast<uint64_t>(digit), uint64_t{1} << 33);
  }
  *value = v;
  return true;
}

// Whether a host's last label is a number: then the host is an IPv4
// address or nothing.
bool EndsInNumber(const std::string& host) {
  std::vector<std::string> parts = SplitOnDots(host);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string& last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string::npos) return true;
  uint64_t value = 0;
  return ReadIpv4Number(last, &value);
}

// "127.1", "0x7f.0.0.1", "2130706433": one to four numbers, the last
// filling the bytes the others leave.
bool ReadIpv4(const std::string& host, uint32_t* address) {
  std::vector<std::string> parts = SplitOnDots(host);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return false;
  std::vector<uint64_t> numbers;
  for (const std::string& part : parts) {
    uint64_t value = 0;
    if (!ReadIpv4Number(part, &value)) return false;
    numbers.push_back(value);
  }
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return false;
  }
  if (numbers.back() >= uint64_t{1} << (8 * (5 - numbers.size()))) return false;
  uint64_t v = numbers.back();
  for (size_t i = 0; i + 1 < numbers.size(); ++i) v += numbers[i] << (8 * (3 - i));
  *address = static_cast<uint32_t>(v);
  return true;
}

std::string WrittenIpv4(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// The dotted IPv4 address that ends an IPv6 one, into its last two
// pieces from `piece`.
bool ReadIpv4InIpv6(const std::string& text, size_t i, int piece, uint16_t pieces[8]) {
  const auto at = [&text](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : -1; };
  int numbers = 0;
  while (at(i) != -1) {
    if (numbers > 0) {
      if (at(i) != '.' || numbers >= 4) return false;
      ++i;
    }
    if (at(i) < '0' || at(i) > '9') return false;
    int part = -1;
    while (at(i) >= '0' && at(i) <= '9') {
      if (part == 0) return false;  // a leading zero
      part = part < 0 ? at(i) - '0' : part * 10 + at(i) - '0';
      if (part > 255) return false;
      ++i;
    }
    pieces[piece] = static_cast<uint16_t>(pieces[piece] * 0x100 + part);
    ++numbers;
    if (numbers == 2 || numbers == 4) ++piece;
  }
  return numbers == 4;
}

// Eight 16-bit pieces in hex, "::" for a run of zero pieces, the last two
// as an IPv4 address if written so.
bool ReadIpv6(const std::string& text, uint16_t pieces[8]) {
  std::fill(pieces, pieces + 8, uint16_t{0});
  const auto at = [&text](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : -1; };
  size_t i = 0;
  int piece = 0;
  int compress = -1;
  if (at(i) == ':') {
    if (at(i + 1) != ':') return false;
    i += 2;
    compress = ++piece;
  }
  while (at(i) != -1) {
    if (piece == 8) return false;
    if (at(i) == ':') {
      if (compress >= 0) return false;
      ++i;
      compress = ++piece;
      continue;
    }
    int value = 0;
    size_t length = 0;
    while (length < 4 && HexValue(at(i)) >= 0) {
      value = value * 16 + HexValue(at(i));
      ++i;
      ++length;
    }
    if (at(i) == '.') {
      if (length == 0 || piece > 6 || !ReadIpv4InIpv6(text, i - length, piece, pieces)) return false;
      piece += 2;
      break;
    }
    if (at(i) == ':') {
      ++i;
      if (at(i) == -1) return false;
    } else if (at(i) != -1) {
      return false;
    }
    pieces[piece++] = static_cast<uint16_t>(value);
  }
  if (compress >= 0) {
    for (int k = 7, swaps = piece - compress; k != 0 && swaps > 0; --k, --swaps) {
      std::swap(pieces[k], pieces[compress + swaps - 1]);
    }
  } else if (piece != 8) {
    return false;
  }
  return true;
}

// Lower-case hex without leading zeros; the first of the longest runs of
// two or more zero pieces as "::".
std::string WrittenIpv6(const uint16_t pieces[8]) {
  int compress = -1;
  int longest = 1;
  for (int k = 0; k < 8;) {
    int run = 0;
    while (k + run < 8 && pieces[k + run] == 0) ++run;
    if (run > longest) {
      compress = k;
      longest = run;
    }
    k += std::max(run, 1);
  }
  static const char kLowerHex[] = "0123456789abcdef";
  std::string out;
  for (int k = 0; k < 8; ++k) {
    if (k == compress) {
      out += k == 0 ? "::" : ":";
      k += longest - 1;
      continue;
    }
    std::string digits;
    for (unsigned v = pieces[k]; digits.empty() || v != 0; v >>= 4) digits.insert(digits.begin(), kLowerHex[v & 0xF]);
    out += digits;
    if (k != 7) out += ':';
  }
  return out;
}

// A host as browsers write it; false where they find none in `text`.
bool ReadHost(const std::string& text, std::string* host) {
  if (!text.empty() && text[0] == '[') {
    uint16_t pieces[8];
    if (text.back() != ']' || !ReadIpv6(text.substr(1, text.size() - 2), pieces)) return false;
    *host = "[" + WrittenIpv6(pieces) + "]";
    return true;
  }
  const std::string domain = AsciiLower(PercentDecoded(text));
  if (domain.empty() || !htmltext::IsValidUtf8(domain)) return false;
  for (const char c : domain) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F || (b < 0x80 && std::strchr("#%/:<>?@[\\]^|", b) != nullptr)) return false;
  }
  if (!EndsInNumber(domain)) {
    *host = domain;
    return true;
  }
  uint32_t address = 0;
  if (!ReadIpv4(domain, &address)) return false;
  *host = WrittenIpv4(address);
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Parsing
// ---------------------------------------------------------------------------

struct WebAddress {
  std::string scheme;  // "http" or "https"
  std::string username;
  std::string password;
  std::string host;
  std::string port;  // empty for the scheme's own
  std::vector<std::string> path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  std::string Written() const {
    std::string out = scheme + "://";
    if (!username.empty() || !password.empty()) out += username + (password.empty() ? "" : ":" + password) + "@";
    out += host;
    if (!port.empty()) out += ":" + port;
    for (const std::string& segment : path) out += "/" + segment;
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
  }
};

bool IsSingleDot(const std::string& segment) { return segment == "." || AsciiLower(segment) == "%2e"; }

bool IsDoubleDot(const std::string& segment) {
  const std::string lower = AsciiLower(segment);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// Where the scheme `text` starts with ends, at its ':' (a letter, then
// letters, digits, '+', '-' or '.'); npos for none.
size_t SchemeEnd(const std::string& text) {
  if (text.empty() || std::isalpha(static_cast<unsigned char>(text[0])) == 0) return std::string::npos;
  for (size_t i = 1; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ':') return i;
    if (std::isalnum(c) == 0 && c != '+' && c != '-' && c != '.') return std::string::npos;
  }
  return std::string::npos;
}

// Whether `text` (trimmed) names a scheme other than http and https.
bool HasOtherScheme(const std::string& text) {
  const size_t colon = SchemeEnd(text);
  if (colon == std::string::npos) return false;
  const std::string scheme = AsciiLower(text.substr(0, colon));
  return scheme != "http" && scheme != "https";
}

// An http or https address, or one relative to `base` when there is one,
// read as browsers read it: their parser's states one after another.
class AddressParser {
 public:
  AddressParser(const std::string& text, const WebAddress* base, Encoding encoding)
      : m_text(text), m_base(base), m_encoding(encoding) {}

  // False where a browser finds no address.
  bool Parse(WebAddress* out) {
    m_url = out;
    const size_t colon = SchemeEnd(m_text);
    if (colon == std::string::npos) return m_base != nullptr && Relative(0);
    m_url->scheme = AsciiLower(m_text.substr(0, colon));
    if (m_base != nullptr && m_base->scheme == m_url->scheme) {
      // "http:x" on an http page is relative to it.
      if (At(colon + 1) == '/' && At(colon + 2) == '/') return Authority(PastSlashes(colon + 3));
      return Relative(colon + 1);
    }
    return Authority(PastSlashes(colon + 1));
  }

 private:
  static constexpr int kEnd = -1;

  int At(size_t i) const { return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : kEnd; }
  static bool IsSlash(int c) { return c == '/' || c == '\\'; }
  size_t PastSlashes(size_t i) const {
    while (IsSlash(At(i))) ++i;
    return i;
  }

  void TakeServerOfBase() {
    m_url->username = m_base->username;
    m_url->password = m_base->password;
    m_url->host = m_base->host;
    m_url->port = m_base->port;
  }

  bool Relative(size_t i) {
    m_url->scheme = m_base->scheme;
    const int c = At(i);
    if (IsSlash(c)) {
      if (IsSlash(At(i + 1))) return Authority(PastSlashes(i + 1));
      TakeServerOfBase();
      Path(i + 1);
      return true;
    }
    TakeServerOfBase();
    m_url->path = m_base->path;
    m_url->query = m_base->query;
    if (c == '?') {
      Query(i + 1);
    } else if (c == '#') {
      Fragment(i + 1);
    } else if (c != kEnd) {
      m_url->query.reset();
      if (!m_url->path.empty()) m_url->path.pop_back();
      Path(i);
    }
    return true;
  }

  // User and password (to the last '@'), host and port, then the path.
  bool Authority(size_t i) {
    size_t end = i;
    while (At(end) != kEnd && !IsSlash(At(end)) && At(end) != '?' && At(end) != '#') ++end;
    const std::string authority = m_text.substr(i, end - i);
    const size_t at = authority.rfind('@');
    const std::string server = at == std::string::npos ? authority : authority.substr(at + 1);
    if (at != std::string::npos) {
      const size_t colon = authority.find(':');
      for (size_t k = 0; k < at; ++k) {
        if (k == colon) continue;
        AppendOf(Part::kUserinfo, static_cast<unsigned char>(authority[k]),
                 k < colon ? &m_url->username : &m_url->password);
      }
    }
    size_t colon = std::string::npos;
    bool inBrackets = false;
    for (size_t k = 0; k < server.size() && colon == std::string::npos; ++k) {
      if (server[k] == '[') inBrackets = true;
      if (server[k] == ']') inBrackets = false;
      if (server[k] == ':' && !inBrackets) colon = k;
    }
    if (!ReadHost(server.substr(0, colon), &m_url->host)) return false;
    if (colon != std::string::npos && !ReadPort(server.substr(colon + 1))) return false;
    Path(IsSlash(At(end)) ? end + 1 : end);
    return true;
  }

  bool ReadPort(const std::string& digits) {
    if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
    if (digits.empty()) return true;
    uint64_t port = 0;
    for (const char d : digits) port = std::min<uint64_t>(port * 10 + static_cast<uint64_t>(d - '0'), 1 << 20);
    if (port > 65535) return false;
    const uint64_t own = m_url->scheme == "https" ? 443 : 80;
    m_url->port = port == own ? std::string() : std::to_string(port);
    return true;
  }

  void Path(size_t i) {
    std::string segment;
    for (;; ++i) {
      const int c = At(i);
      if (c != kEnd && !IsSlash(c) && c != '?' && c != '#') {
        AppendOf(Part::kPath, static_cast<unsigned char>(c), &segment);
        continue;
      }
      // A "." or ".." that ends the path leaves it ending in '/'.
      if (IsDoubleDot(segment)) {
        if (!m_url->path.empty()) m_url->path.pop_back();
        if (!IsSlash(c)) m_url->path.emplace_back();
      } else if (IsSingleDot(segment)) {
        if (!IsSlash(c)) m_url->path.emplace_back();
      } else {
        m_url->path.push_back(segment);
      }
      segment.clear();
      if (c == '?') return Query(i + 1);
      if (c == '#') return Fragment(i + 1);
      if (c == kEnd) return;
    }
  }

  void Query(size_t i) {
    const size_t hash = std::min(m_text.find('#', i), m_text.size());
    std::string query;
    for (size_t k = i; k < hash;) {
      const auto c = static_cast<unsigned char>(m_text[k]);
      if (c < 0x80 || m_encoding == Encoding::kUtf8) {
        AppendOf(Part::kQuery, c, &query);
        ++k;
        continue;
      }
      size_t end = k;
      while (end < hash && static_cast<unsigned char>(m_text[end]) >= 0x80) ++end;
      AppendGbkQuery(m_text.substr(k, end - k), &m_toGbk, &query);
      k = end;
    }
    m_url->query = std::move(query);
    if (hash < m_text.size()) Fragment(hash + 1);
  }

  void Fragment(size_t i) {
    std::string fragment;
    for (size_t k = i; k < m_text.size(); ++k) {
      AppendOf(Part::kFragment, static_cast<unsigned char>(m_text[k]), &fragment);
    }
    m_url->fragment = std::move(fragment);
  }

  const std::string& m_text;
  const WebAddress* m_base;
  Encoding m_encoding;
  WebAddress* m_url = nullptr;
  CharConverter m_toGbk{"GBK", "UTF-8"};
};

// An address as browsers take it before they read it: tabs and line
// breaks anywhere removed, control characters and spaces at its ends
// dropped.
std::string Trimmed(const std::string& written) {
  std::string text;
  text.reserve(written.size());
  for (const char c : written) {
    if (c != '\t' && c != '\n' && c != '\r') text += c;
  }
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  const size_t first = static_cast<size_t>(std::find_if_not(text.begin(), text.end(), blank) - text.begin());
  const size_t last = static_cast<size_t>(std::find_if_not(text.rbegin(), text.rend(), blank).base() - text.begin());
  return first < last ? text.substr(first, last - first) : std::string();
}

// Bytes UTF-8 gives the character that starts at `at` (the text is clean
// UTF-8: the channel lets no other address through).
size_t Utf8CharLen(const std::string& text, size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return std::min(n, text.size() - at);
}

}  // namespace

std::string Resolve(const std::string& base, const std::string& written, Encoding page) {
  const std::string text = Trimmed(written);
  if (HasOtherScheme(text)) return text;
  // A page resolves all its addresses against one base, one after another,
  // and draws its pictures by them: the base is read once.
  thread_local std::string lastBase;
  thread_local WebAddress from;
  thread_local bool hasBase = false;
  if (base != lastBase || lastBase.empty()) {
    const std::string baseText = Trimmed(base);
    from = WebAddress();
    hasBase = SchemeEnd(baseText) != std::string::npos && !HasOtherScheme(baseText) &&
              AddressParser(baseText, nullptr, Encoding::kUtf8).Parse(&from);
    lastBase = base;
  }
  WebAddress url;
  if (!AddressParser(text, hasBase ? &from : nullptr, page).Parse(&url)) return std::string();
  return url.Written();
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
