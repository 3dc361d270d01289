// An address as a fetch sends it: every byte beyond ASCII percent-encoded,
// the rest as it stands. Two addresses that send alike are fetched alike,
// however their characters were written.
#pragma once

#include <string>

namespace orvtest {

inline std::string AsSent(const std::string& utf8) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

}  // namespace orvtest
