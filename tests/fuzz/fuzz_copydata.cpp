// Reads window messages from untrusted datagrams: anything another process
// sends to a mailbox.
#include <cstdint>
#include <string>

#include "platform/core/CopyData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string target;
  platform::CopyDataMessage message;
  if (!platform::DecodeCopyData(data, size, &target, &message)) return 0;
  // What was read is exactly what was sent.
  const std::string again = platform::EncodeCopyData(target, message.senderTitle, message.code, message.data.data(),
                                                     static_cast<DWORD>(message.data.size()));
  if (again != std::string(reinterpret_cast<const char*>(data), size)) __builtin_trap();
  return 0;
}
