// Loads values from untrusted bytes through the archive: the first byte
// picks the buffer size, each following byte the next kind of load.
#include <cstdint>
#include <cstring>

#include "base/OrvArchive.h"
#include "base/OrvMemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The archive buffer is 128, 228, 328 or 428 bytes, from data[0] % 4.
  const int bufferSize = 128 + (data[0] % 4) * 100;
  const uint8_t* ops = data + 1;
  // At most 16 op bytes follow the first byte; with a size of 10, all 9 remaining bytes are ops
  // and the payload is empty.
  const size_t opCount = size > 17 ? 16 : size - 1;
  COrvMemoryFile file;
  // The payload is the bytes after the ops, read in place; if that cannot be set up, the file is
  // created with no data.
  if (FAILED(file.CreateOnExternBuffer(data + 1 + opCount, static_cast<ULONG>(size - 1 - opCount)))) {
    file.Create(0u, 0u);
  }
  COrvArchive ar(&file, COrvArchive::load, bufferSize);
  char text[40];
  uint8_t block[700];
  for (size_t i = 0; i < opCount; ++i) {
    switch (ops[i] % 8) {
      case 0: { int v; ar >> v; break; }
      case 1: { unsigned short v; ar >> v; break; }
      case 2: { double v; ar >> v; break; }
      case 3: { bool v; ar >> v; break; }
      case 4: {
        ar.ReadString(text, sizeof(text));
        if (strlen(text) >= sizeof(text)) __builtin_trap();
        break;
      }
      case 5: {
        // ops[i] is below 256, so n is ops[i] itself; here that is one of 5, 13, …, 253.
        const UINT n = ops[i] % sizeof(block);
        if (ar.Read(block, n) > n) __builtin_trap();
        break;
      }
      case 6: { (void)ar.ReadCount(); break; }
      case 7: { ar.Flush(); break; }
    }
  }
  // Whatever mix of loads ran, the position must not pass the end of the data.
  if (file.GetPosition() > file.GetDataSize()) __builtin_trap();
  return 0;
}
