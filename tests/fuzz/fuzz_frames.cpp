// Assembles frames from what a connection reads, as untrusted bytes arrive
// in reads of any size. Input: one mode byte (modulo 3: frames, a proxy's
// short reply next, a proxy's connect reply next), then reads, each a
// little-endian u16 length and its bytes.
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "netclient/AceCCharacter.h"
#include "netclient/AceClientHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CAceCCharacter slot;
  CClientCharacter owner;
  slot.SetCharacter(&owner);
  slot.SetServerType(ORV_SERVER_LOBBY);
  CAceClientHandler handler(nullptr, 0, &slot);
  slot.SetProxyMode(static_cast<BOOL>(data[0] % 3));
  size_t at = 1;
  while (at + 2 <= size) {
    size_t length = static_cast<size_t>(data[at]) | (static_cast<size_t>(data[at + 1]) << 8);
    at += 2;
    // A read never asks for more than one frame.
    length = std::min<size_t>({length, size - at, ORV_FRAME_SIZE});
    handler.handle_read_stream(data + at, static_cast<int>(length), 0);
    at += length;
    slot.GiveRecvListToClientCharacter();
  }
  return 0;  // the owner frees what it received
}
