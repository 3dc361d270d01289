// orv_page_refusing: the lobby's page process, built from its own sources,
// that makes 300 different calls its filter refuses once it is confined,
// for the tests of the lobby's log of refused calls. The calls are numbers
// no call of the kernel's has (600 to 899): the first 128 as the process
// first reads its channel, which it does confined, so that its reports
// name them all; 72 more as it first sends on the channel once those are
// made (a report of some of them, by the thread that tells them as they
// come, or its first frame), so that they are counted, past the names it
// holds; the last 100
// once it has sent its page's picture and waits for a request that has
// not come (its pane at rest, or gone): after its last frame, so that only
// what it tells as it ends counts them.
//
// Limits: only the page process's own reads and sends pass here (the
// program is linked with --wrap=read and --wrap=send), and its channel is
// known by its descriptor.
//
// Depends on: the channel's descriptor and frames (PageChannel.h); the
//   linker's --wrap.
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "lobby/webpage/PageChannel.h"

namespace {

constexpr long kFirstCall = 600;
constexpr long kNamedCalls = 128;
constexpr long kSentCalls = 72;
constexpr long kLateCalls = 100;

void Refuse(long from, long to) {
  for (long number = from; number < to; ++number) syscall(number);
}

// The page process sends from two threads (see CChannelSender).
std::atomic<bool> g_read{false};
std::atomic<bool> g_named{false};  // the first 128 made
std::atomic<bool> g_sent{false};
std::atomic<bool> g_pictured{false};
std::atomic<bool> g_late{false};

// Whether no request waits on the channel: nothing to read, or its end.
bool Waiting(int fd) {
  char byte = 0;
  return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

}  // namespace

extern "C" {

ssize_t __real_read(int fd, void* bytes, size_t n);
ssize_t __real_send(int fd, const void* bytes, size_t n, int flags);

ssize_t __wrap_read(int fd, void* bytes, size_t n) {
  if (fd == pagechannel::kChannelFd && !g_read) {
    g_read = true;
    Refuse(kFirstCall, kFirstCall + kNamedCalls);
    g_named = true;
  } else if (fd == pagechannel::kChannelFd && g_pictured && !g_late && Waiting(fd)) {
    g_late = true;
    Refuse(kFirstCall + kNamedCalls + kSentCalls, kFirstCall + kNamedCalls + kSentCalls + kLateCalls);
  }
  return __real_read(fd, bytes, n);
}

ssize_t __wrap_send(int fd, const void* bytes, size_t n, int flags) {
  if (fd == pagechannel::kChannelFd && g_named && !g_sent.exchange(true)) {
    Refuse(kFirstCall + kNamedCalls, kFirstCall + kNamedCalls + kSentCalls);
  }
  // Each frame goes in sends of its own, its header first.
  pagechannel::FrameHeader header{};
  if (fd == pagechannel::kChannelFd && n >= sizeof header) {
    memcpy(&header, bytes, sizeof header);
    if (header.type == pagechannel::kPicture) g_pictured = true;
  }
  return __real_send(fd, bytes, n, flags);
}

}  // extern "C"
