// The player object's receive side on untrusted frames: single, packed and
// split frames and the system commands they carry. Input: 510-byte frames
// one after another (a short last one is filled with zeros); each is handed
// over as a connection would, with the server type its header names.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "netclient/character.h"

namespace {

class Player : public CClientCharacter {
 public:
  int ClientMsgExplain(ORV_PK_HEADER* pack) override {
    // Every byte a handler may read must be inside the message's buffer.
    unsigned sum = 0;
    const auto* bytes = reinterpret_cast<const volatile BYTE*>(pack);
    for (int i = 0; i < pack->wSize; ++i) sum += bytes[i];
    sink_ += sum;
    return CClientCharacter::ClientMsgExplain(pack);
  }
  unsigned sink_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Player player;
  for (size_t at = 0; at < size; at += ORV_FRAME_SIZE) {
    ORV_PK_HEADER* pack = CreatePack();
    std::memcpy(static_cast<void*>(pack), data + at, std::min<size_t>(ORV_FRAME_SIZE, size - at));
    player.PushRecvPack(pack);
  }
  player.ReceiveLogic();
  player.SendLogic();  // no connection: the answers stay queued
  return 0;
}
