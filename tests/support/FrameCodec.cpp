/*
 * Builds outgoing lobby frames and takes incoming ones apart. MessageFrames spreads one message's
 * body over as many fixed-size frames as ORV_PartCount gives, PackedFrame puts several messages
 * into one frame, and both advance the connection's sequence number through FrameOrigin's pointer.
 * FrameReader::Take is called once per frame in arrival order and keeps a message that is being
 * joined across calls. SendAll then pushes the built bytes to a non-blocking socket within the
 * hang bound.
 */
#include "tests/support/FrameCodec.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>

#include "tests/support/HangBound.h"

namespace orvtest {

std::vector<std::string> MessageFrames(const WireMessage& message, FrameOrigin from) {
  std::vector<std::string> frames;
  const int size = static_cast<int>(message.payload.size());
  const int parts = ORV_PartCount(size);
  for (int i = 1; i <= parts; ++i) {
    // Part i starts (i - 1) full slices in, and the last slice is whatever remains of the body.
    const int offset = (i - 1) * ORV_MAX_FRAME_DATA;
    const int slice = std::min(ORV_MAX_FRAME_DATA, size - offset);
    ORV_PK_HEADER header;
    // A lone frame carries ORV_PART_SINGLE and its own size in the part index; a split message
    // carries the part count in the flag and the part's 1-based number in the index, which are the
    // fields Take checks.
    header.wPartFlag = parts == 1 ? ORV_PART_SINGLE : static_cast<WORD>(parts);
    header.wSize = static_cast<WORD>(ORV_PK_HEADER_SIZE + slice);
    header.wPartIndex = parts == 1 ? header.wSize : static_cast<WORD>(i);
    // Each frame takes a sequence number of its own.
    header.dwSequence = (*from.sequence)++;
    header.wServerType = from.serverType;
    header.dwGlobalID = from.userID;
    header.wCommand = message.command;
    // Only the first part carries the message's parameters.
    header.wParam1 = i == 1 ? message.param1 : ORV_PARAM_NONE;
    header.wParam2 = i == 1 ? message.param2 : ORV_PARAM_NONE;
    header.wParam3 = i == 1 ? message.param3 : ORV_PARAM_NONE;
    std::string frame = HeaderBytes(header) + message.payload.substr(static_cast<size_t>(offset), static_cast<size_t>(slice));
    // Every frame is padded to the fixed size, because the reader cuts the stream into chunks of
    // exactly that size.
    frame.resize(ORV_FRAME_SIZE, '\0');
    frames.push_back(frame);
  }
  return frames;
}

std::string PackedFrame(const std::vector<WireMessage>& messages, FrameOrigin from) {
  std::string frame;
  for (const WireMessage& message : messages) {
    ORV_PK_HEADER header;
    header.wSize = static_cast<WORD>(ORV_PK_HEADER_SIZE + message.payload.size());
    header.wServerType = from.serverType;
    header.wCommand = message.command;
    header.wParam1 = message.param1;
    header.wParam2 = message.param2;
    header.wParam3 = message.param3;
    // Only the first header gets the packed flag, the first message's size in its part index, the
    // sequence and the user id.
    if (frame.empty()) {
      header.wPartFlag = ORV_PART_PACKED;
      header.wPartIndex = header.wSize;
      header.dwSequence = *from.sequence;
      header.dwGlobalID = from.userID;
    }
    frame += HeaderBytes(header) + message.payload;
  }
  // An empty list or a frame that overflows returns "" and leaves the sequence number as it was.
  if (frame.empty() || frame.size() > static_cast<size_t>(ORV_FRAME_SIZE)) return std::string();
  ++*from.sequence;
  // The frame's size field holds the total.
  const WORD total = static_cast<WORD>(frame.size());
  // This overwrites the first header's size with the frame's total; the first message's own size
  // survives in wPartIndex, which Take reads back.
  std::memcpy(&frame[offsetof(ORV_PK_HEADER, wSize)], &total, sizeof total);
  frame.resize(ORV_FRAME_SIZE, '\0');
  return frame;
}

bool FrameReader::Take(const std::string& frame, const Deliver& deliver) {
  const ORV_PK_HEADER header = HeaderAt(frame, 0);
  // The size field is the frame's used length, not the padded length.
  const int size = header.wSize;
  if (!ORV_IsValidFrameSize(size)) return false;
  if (header.wPartFlag == ORV_PART_SINGLE) {
    deliver(header, frame.substr(ORV_PK_HEADER_SIZE, static_cast<size_t>(size - ORV_PK_HEADER_SIZE)), ORV_PART_SINGLE);
    return true;
  }
  if (header.wPartFlag == ORV_PART_PACKED) {
    // The first header gives the first message's size in its part index.
    for (int offset = 0; offset < size;) {
      if (size - offset < ORV_PK_HEADER_SIZE) return false;
      ORV_PK_HEADER h = HeaderAt(frame, static_cast<size_t>(offset));
      // Messages of 30 and 50 bytes give a total of 80 and a part index of 30: offset 0 takes 30,
      // offset 30 reads that header's own size, 50, and the walk ends at 80.
      const int messageSize = offset == 0 ? header.wPartIndex : h.wSize;
      if (messageSize < ORV_PK_HEADER_SIZE || offset + messageSize > size) return false;
      // The header passed on carries the message's own size, not the frame's total.
      h.wSize = static_cast<WORD>(messageSize);
      deliver(h,
              frame.substr(static_cast<size_t>(offset + ORV_PK_HEADER_SIZE),
                           static_cast<size_t>(messageSize - ORV_PK_HEADER_SIZE)),
              ORV_PART_PACKED);
      offset += messageSize;
    }
    return true;
  }
  // A part: the first starts a message (one already begun is a fault and
  // is dropped), the others must follow in order.
  bool ok = true;
  const std::string slice = frame.substr(ORV_PK_HEADER_SIZE, static_cast<size_t>(size - ORV_PK_HEADER_SIZE));
  if (header.wPartIndex == 1) {
    // A first part that arrives while another message is being joined returns false but still
    // starts over with this part.
    ok = !joining_;
    joining_ = true;
    parts_ = header.wPartFlag;
    next_ = 2;
    first_ = header;
    joined_ = slice;
  } else if (!joining_ || header.wPartFlag != parts_ || header.wPartIndex != next_) {
    joining_ = false;
    return false;
  } else {
    joined_ += slice;
    ++next_;
  }
  // With three parts, next_ reaches 4 after part 3 and the message is delivered; a flag of 1
  // delivers at its first part.
  if (next_ > parts_) {
    joining_ = false;
    ORV_PK_HEADER whole = first_;
    // Clamped because a joined body can exceed what a WORD holds.
    whole.wSize = static_cast<WORD>(std::min<size_t>(0xFFFF, ORV_PK_HEADER_SIZE + joined_.size()));
    deliver(whole, joined_, parts_);
  }
  return ok;
}

bool SendAll(int fd, const std::string& bytes) {
  // One deadline covers the whole write, not each chunk of it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
  size_t done = 0;
  while (done < bytes.size()) {
    // Checked inside the loop, so empty bytes return true even for fd -1.
    if (fd < 0) return false;
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    // A full socket or an interrupted send waits and tries again; any other error fails.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    // Waits at most 100 ms at a time; poll's result is not checked, because the loop retries the
    // send and checks the deadline anyway.
    poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
  }
  return true;
}

}  // namespace orvtest
