// Reads the version note of an untrusted module file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/FileVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_fileversion_" + std::to_string(getpid()) + ".so";
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  fwrite(data, 1, size, out);
  fclose(out);
  SFileVersion v;
  v.wMajor = 0x1234;
  const HRESULT hr = ORV_GetModuleVersion(&v, path.c_str());
  unlink(path.c_str());
  if (hr != S_OK && hr != E_FAIL) __builtin_trap();
  if (hr != S_OK && v.wMajor != 0x1234) __builtin_trap();  // a failure leaves the record alone
  // The text form reads back what it writes.
  char text[64];
  v.Print(text);
  SFileVersion back;
  back.FillFromString(text);
  if (back.wMajor != v.wMajor || back.wMinor != v.wMinor || back.wBuild != v.wBuild ||
      back.wRevision != v.wRevision) {
    __builtin_trap();
  }
  return 0;
}
