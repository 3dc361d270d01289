// The lobby protocol's frames as the test servers make and take them apart:
// a message in one frame or split into parts, several messages packed in
// one frame, and the joining of a connection's parts again. Both test
// servers (FrameServer, LobbyServerDouble) speak through it, so a change
// to the framing is made once.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/OrvPkHeader.h"

namespace orvtest {

// A message to send: command, parameters and body.
struct WireMessage {
  WireMessage(WORD command_ = 0, std::string payload_ = std::string(), WORD param1_ = ORV_PARAM_NONE,
              WORD param2_ = ORV_PARAM_NONE, WORD param3_ = ORV_PARAM_NONE)
      : command(command_), param1(param1_), param2(param2_), param3(param3_), payload(std::move(payload_)) {}
  WORD command;
  WORD param1;
  WORD param2;
  WORD param3;
  std::string payload;
};

inline std::string HeaderBytes(const ORV_PK_HEADER& header) {
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

// The header at `offset`; the caller has checked that it is all there.
inline ORV_PK_HEADER HeaderAt(const std::string& bytes, size_t offset) {
  ORV_PK_HEADER header;
  std::memcpy(&header, bytes.data() + offset, sizeof header);
  return header;
}

// Who the frames of a connection come from: the server type and user id
// every header carries, and the connection's next sequence number, which
// each frame takes.
struct FrameOrigin {
  WORD serverType;
  DWORD userID;
  DWORD* sequence;
};

// A message's frames, each padded to ORV_FRAME_SIZE: one frame, or parts
// of at most ORV_MAX_FRAME_DATA bytes with the parameters on the first.
// None for a body too large to send.
std::vector<std::string> MessageFrames(const WireMessage& message, FrameOrigin from);

// Several messages packed into one frame (the first header names the
// frame's size, the first message's size and the sequence); "" when they
// do not fit in a frame.
std::string PackedFrame(const std::vector<WireMessage>& messages, FrameOrigin from);

// One connection's frames taken apart into whole messages, parts joined.
class FrameReader {
 public:
  // A whole message: its header (its size that of the message), its body,
  // and the frame's part marker (ORV_PART_SINGLE, ORV_PART_PACKED, or the
  // number of parts).
  typedef std::function<void(const ORV_PK_HEADER& header, std::string payload, WORD form)> Deliver;
  // Takes one frame of ORV_FRAME_SIZE bytes; false when it held something
  // that cannot be used (a bad size, a packed message that overruns, a
  // part out of order), whatever it delivered before that.
  bool Take(const std::string& frame, const Deliver& deliver);

 private:
  bool joining_ = false;
  WORD parts_ = 0;
  WORD next_ = 0;
  ORV_PK_HEADER first_{};
  std::string joined_;
};

// Writes all of `bytes` to a non-blocking socket, waiting for room at most
// a hang's bound in all; false when the socket failed or stayed full.
bool SendAll(int fd, const std::string& bytes);

}  // namespace orvtest
