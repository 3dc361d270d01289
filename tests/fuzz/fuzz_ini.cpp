// Reads untrusted INI text with the reader and the private-profile lookup.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/WinIniFile.h"

namespace {

// Section and key names to look up: fixed ones and a few from the input.
void Lookups(const CWinIniFile& ini, const char* section, const char* key) {
  char buf[64];
  ini.LoadProfileString(buf, sizeof(buf), section, key, "d");
  ini.LoadProfileInt(section, key, 1);
  ini.LoadProfileDWord(section, key, 1);
  ini.LoadProfileInt64(section, key, 1);
  ini.LoadProfileDouble(section, key, 1);
  ini.LoadProfileColor(section, key, 1);
  ini.LoadProfileRect(section, key, CRect());
  ini.LoadProfilePoint(section, key, CPoint());
  ini.LoadProfileSize(section, key, CSize());
  // Bounded geometry stays bounded whatever the text.
  constexpr int kL = platform::kCoordLimit;
  const CRect r = ini.LoadScreenRect(section, key, CRect());
  const CPoint p = ini.LoadScreenPoint(section, key, CPoint());
  const CSize s = ini.LoadScreenSize(section, key, CSize());
  if (r.left < -kL || r.left > kL || r.top < -kL || r.top > kL || r.Width() < 0 || r.Width() > kL ||
      r.Height() < 0 || r.Height() > kL || p.x < -kL || p.x > kL || p.y < -kL || p.y > kL || s.cx < 0 ||
      s.cx > kL || s.cy < 0 || s.cy > kL) {
    __builtin_trap();
  }
  // So do bounded numbers: the bound, or the default as given.
  bool beyond = false;
  const int n = ini.LoadBoundedInt(section, key, -7, 0, 1000, &beyond);
  if (n != -7 && (n < 0 || n > 1000)) __builtin_trap();
  if (beyond && n != 0 && n != 1000) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first line's two halves name a section and a key to look up.
  const size_t nl = text.find('\n');
  const std::string first = text.substr(0, nl == std::string::npos ? 0 : nl);
  const std::string section = first.substr(0, first.size() / 2);
  const std::string key = first.substr(first.size() / 2);

  CWinIniFile ini;
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size() + 1, "rb");
  if (f != nullptr) {
    ini.ParseIniFile(f);
    fclose(f);
  }
  Lookups(ini, "s", "k");
  Lookups(ini, section.c_str(), key.c_str());

  static const std::string path = "/tmp/fuzz_ini_" + std::to_string(getpid()) + ".ini";
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  fwrite(text.data(), 1, text.size(), out);
  fclose(out);
  char buf[64];
  GetPrivateProfileString(section.c_str(), key.c_str(), "d", buf, sizeof(buf), path.c_str());
  GetPrivateProfileString("s", "k", nullptr, buf, 3, path.c_str());
  LoadProfileInt(section.c_str(), key.c_str(), path.c_str(), 0);
  unlink(path.c_str());
  return 0;
}
