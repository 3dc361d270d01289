// Writes keys into an untrusted existing INI file through the free
// functions and the reader's setters, then reads them back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/WinIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first line's two halves name a section and a key to write.
  const size_t nl = text.find('\n');
  const std::string first = text.substr(0, nl == std::string::npos ? 0 : nl);
  const std::string section = first.substr(0, first.size() / 2);
  const std::string key = first.substr(first.size() / 2);

  // In memory where the system offers it: each write syncs the file, which
  // on a disk would make every input cost milliseconds.
  static const std::string path =
      std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/fuzz_iniwrite_" + std::to_string(getpid()) + ".ini";
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  fwrite(text.data(), 1, text.size(), out);
  fclose(out);
  const char* file = path.c_str();

  // A fixed key always fits: it must read back as written.
  if (SaveProfileInt("fuzz", "n", file, 1234567) == S_OK && LoadProfileInt("fuzz", "n", file, 0) != 1234567) {
    __builtin_trap();
  }
  SaveProfileString(section.c_str(), key.c_str(), file, "value");
  char buf[64];
  LoadProfileString(buf, sizeof(buf), section.c_str(), key.c_str(), file, "d");
  SaveProfileString("s", key.c_str(), file, section.c_str());
  SaveProfileDouble(section.c_str(), "d", file, 1e300);

  CWinIniFile ini;
  if (ini.Init(file, 1) == S_OK) {
    ini.SaveProfileInt(section.c_str(), key.c_str(), -1);
    ini.SaveProfileUInt64("fuzz", "u", 18000000000000000000ULL);
    ini.LoadProfileInt("fuzz", "n", 0);
    ini.Init(file, 1);
  }
  unlink(path.c_str());
  return 0;
}
