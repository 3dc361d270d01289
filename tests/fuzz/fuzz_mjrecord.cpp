// Reads mahjong game records from untrusted bytes: the first byte picks the
// record, the rest is its archive form. A record that reads must write back
// exactly the bytes it read.
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/OrvMemoryFile.h"
#include "base/games/OrvMjMsgStruct.h"

namespace {

// Maps the pick byte onto one of sixteen record types through kind % 16, so a byte of 19 gives
// case 3 and a byte of 15 reaches the default.
std::unique_ptr<SSerializeBase> Make(unsigned kind) {
  switch (kind % 16) {
    case 0: return std::make_unique<SMsgPaiCheng>();
    case 1: return std::make_unique<SMsgPaiCheng_Pei>();
    case 2: return std::make_unique<SMsgPaiCheng144>();
    case 3: return std::make_unique<SMsgPaiCheng144_Pei>();
    case 4: return std::make_unique<SMsgShuPai>();
    case 5: return std::make_unique<SMsgPaiChi>();
    case 6: return std::make_unique<SMsgSToCCanAction>();
    case 7: return std::make_unique<SMsgCToSAction>();
    case 8: return std::make_unique<SMsgSToCActionBroad>();
    case 9: return std::make_unique<SMsgSToCTidy>();
    case 10: return std::make_unique<SMsgSToCKaiPai_Pei>();
    case 11: return std::make_unique<SMsgSToCKaiPai144_Pei>();
    case 12: return std::make_unique<SMsgSToCPangGuan>();
    case 13: return std::make_unique<SMsgSToCPangGuan144>();
    case 14: return std::make_unique<SMsgSToCJieSuan_Gang>();
    default: return std::make_unique<SMsgSToCJieSuan>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::unique_ptr<SSerializeBase> record = Make(data[0]);
  COrvMemoryFile in;
  // With only the pick byte present, the record reads from an empty memory file instead.
  if (size > 1) {
    in.Create(data + 1, static_cast<ULONG>(size - 1), 0);
  } else {
    in.Create(0u, 0u);
  }
  int read;
  {
    // Each archive sits in its own block, so it ends before the result of its pass is used.
    COrvArchive ar(&in, COrvArchive::load);
    read = record->Serialize(ar);
  }
  // Only a record that read (Serialize returned 1) is written back.
  if (read != 1) return 0;
  COrvMemoryFile out;
  out.Create(0u, 0u);
  {
    COrvArchive ar(&out, COrvArchive::store);
    if (record->Serialize(ar) != 1) __builtin_trap();
  }
  // The written bytes must be a prefix of the input after the pick byte, so unread trailing input
  // is allowed.
  if (out.GetDataSize() > size - 1 || memcmp(out.GetData(), data + 1, out.GetDataSize()) != 0) __builtin_trap();
  return 0;
}
