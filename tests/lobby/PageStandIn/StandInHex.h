// How the web pane's tests spell addresses to the page process's stand-in
// and how it spells them back: hexadecimal, which every byte survives on
// its way through the pane's GBK addresses and titles.
#pragma once

#include <string>

namespace standin {

inline std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 0x0F];
  }
  return out;
}

}  // namespace standin
