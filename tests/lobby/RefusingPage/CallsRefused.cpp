// orv_page_refusing: the lobby's page process, built from its own sources,
// that makes 200 different calls its filter refuses once it is confined,
// for the tests of the lobby's log of refused calls. The calls are numbers
// no call of the kernel's has (600 to 799): the first 128 as the process
// first reads its channel, which it does confined and before it tells its
// pane anything, so that its first report names them all; the other 72 as
// it first sends on the channel, its first report already made, so that
// only the next one counts them, past the names it holds.
//
// Limits: only the page process's own reads and sends pass here (the
// program is linked with --wrap=read and --wrap=send), and its channel is
// known by its descriptor.
//
// Depends on: the channel's descriptor (PageChannel.h); the linker's
//   --wrap.
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include "lobby/webpage/PageChannel.h"

namespace {

constexpr long kFirstCall = 600;
constexpr long kNamedCalls = 128;
constexpr long kCalls = 200;

void Refuse(long from, long to) {
  for (long number = from; number < to; ++number) syscall(number);
}

bool g_read = false;
bool g_sent = false;

}  // namespace

extern "C" {

ssize_t __real_read(int fd, void* bytes, size_t n);
ssize_t __real_send(int fd, const void* bytes, size_t n, int flags);

ssize_t __wrap_read(int fd, void* bytes, size_t n) {
  if (fd == pagechannel::kChannelFd && !g_read) {
    g_read = true;
    Refuse(kFirstCall, kFirstCall + kNamedCalls);
  }
  return __real_read(fd, bytes, n);
}

ssize_t __wrap_send(int fd, const void* bytes, size_t n, int flags) {
  if (fd == pagechannel::kChannelFd && !g_sent) {
    g_sent = true;
    Refuse(kFirstCall + kNamedCalls, kFirstCall + kCalls);
  }
  return __real_send(fd, bytes, n, flags);
}

}  // extern "C"
