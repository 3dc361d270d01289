// Frames, packets and a fake owner for the network client's tests.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "netclient/character.h"
#include "tests/support/HangBound.h"

namespace nettest {

// The fields of a test frame; the payload is `payload` bytes of `fill`.
struct FrameSpec {
  WORD command = CMD_CHAT_BROADCAST;
  DWORD sequence = ORV_SEQUENCE_NONE;
  int payload = 0;
  BYTE fill = 0xAB;
  int size = -1;  // the size field; -1: 24 + payload
  WORD partFlag = ORV_PART_SINGLE;
};

// A header and payload as they sit at the start of a frame.
inline std::string Message(const FrameSpec& layout) {
  std::string bytes(ORV_PK_HEADER_SIZE + layout.payload, static_cast<char>(layout.fill));
  ORV_PK_HEADER header;
  header.wPartFlag = layout.partFlag;
  header.wSize = static_cast<WORD>(layout.size >= 0 ? layout.size : ORV_PK_HEADER_SIZE + layout.payload);
  header.wPartIndex = header.wSize;
  header.dwSequence = layout.sequence;
  header.wServerType = ORV_SERVER_TREE;
  header.dwGlobalID = 77;
  header.wCommand = layout.command;
  std::memcpy(&bytes[0], &header, sizeof header);
  return bytes;
}

// A whole 510-byte frame with zero filler.
inline std::string Frame(const FrameSpec& layout) {
  std::string bytes = Message(layout);
  bytes.resize(ORV_FRAME_SIZE, '\0');
  return bytes;
}

inline std::string FrameWithSequence(DWORD sequence, WORD command = CMD_CHAT_BROADCAST) {
  FrameSpec layout;
  layout.sequence = sequence;
  layout.command = command;
  return Frame(layout);
}

// A packet to send, made as the client makes them.
inline ORV_PK_HEADER* Pack(const FrameSpec& layout) {
  ORV_PK_HEADER* pack = CreatePack();
  const std::string bytes = Message(layout);
  std::memcpy(static_cast<void*>(pack), bytes.data(), std::min<size_t>(bytes.size(), ORV_PACKET_BUFFER_SIZE));
  return pack;
}

inline ORV_PK_HEADER* PackFromFrame(const std::string& frame) {
  ORV_PK_HEADER* pack = CreatePack();
  std::memcpy(static_cast<void*>(pack), frame.data(), std::min<size_t>(frame.size(), ORV_PACKET_BUFFER_SIZE));
  return pack;
}

inline const ORV_PK_HEADER& HeaderOf(const std::string& bytes) {
  return *reinterpret_cast<const ORV_PK_HEADER*>(bytes.data());
}

// An owner whose received packets the test takes out.
class FakeOwner : public CClientCharacter {
 public:
  // The packets received so far, each as its 510 bytes, oldest first.
  std::vector<std::string> Take() {
    CPackList packs;
    EnterCriticalSection_Recv();
    packs.splice(packs.end(), m_RecvList);
    LeaveCriticalSection_Recv();
    std::vector<std::string> frames;
    for (ORV_PK_HEADER* pack : packs) frames.emplace_back(reinterpret_cast<const char*>(pack), ORV_FRAME_SIZE);
    DestroyPackList(packs);
    return frames;
  }
  size_t Count() {
    EnterCriticalSection_Recv();
    const size_t count = m_RecvList.size();
    LeaveCriticalSection_Recv();
    return count;
  }
};

// Polls `ready` until it holds or the time is up.
template <class Ready>
bool WaitUntil(Ready ready, int timeoutMs = orvtest::kHangMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace nettest
