// Reads a byte stream of mixed values from untrusted bytes.
#include <cstdint>
#include <cstring>

#include "base/ByteStream.h"
#include "base/ERString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* cursor = reinterpret_cast<const char*>(data);
  int left = static_cast<int>(size);
  // Each load returns the bytes it used; advance takes that from left and says whether any were
  // used.
  auto advance = [&](int used) {
    left -= used;
    return used != 0;
  };
  char fixed[32];
  char* pfixed = fixed;
  int value = 0;
  float f = 0;
  WCHAR wfixed[16];
  WCHAR* pw = wfixed;
  // There are at most 8 rounds, and a round that leaves cursor where it was ends the loop.
  for (int round = 0; round < 8 && left > 0; ++round) {
    const char* before = cursor;
    advance(LoadInt(cursor, left, value));
    advance(LoadFloat(cursor, left, f));
    advance(LoadStr(cursor, left, pfixed, sizeof(fixed)));
    char* owned = nullptr;
    // With a null pointer and size 0, the text comes back in owned, which is freed with delete[]
    // below; its length must stay under 65536.
    if (advance(LoadStr(cursor, left, owned, 0)) && owned != nullptr) {
      if (strlen(owned) >= 65536) __builtin_trap();
    }
    delete[] owned;
    advance(LoadStrW(cursor, left, pw, 16));
    advance(LoadBuffer(cursor, left, fixed, sizeof(fixed)));
    advance(LoadBytes(cursor, left, fixed, 7));
    CERString s;
    advance(s.Load(cursor, left));
    CERStringW w;
    advance(w.Load(cursor, left));
    if (cursor == before) break;
  }
  return 0;
}
