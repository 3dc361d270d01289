// OrvHtmlPage: the lobby's page process. A web pane starts one for each
// page it opens and talks to it over the channel it hands over (see
// lobby/webpage/PageChannel.h); it needs nothing else and is of no use on
// its own. First it ties its life to the lobby's; before it reads anything
// it puts itself under its limits (address space, processor time, no file
// written) and confines itself (PageSandbox.h).
//
// Exit codes: 0 when the pane closed the channel (before the process had
// started, too), 1 when the pane sent what it never sends, 2 when it was
// not started by a pane or its limits or confinement could not be set, 3
// (kPageBrokenExit) when the page failed as it was drawn or as the pointer
// moved over it.
#include <sys/mman.h>
#include <sys/stat.h>

#include "lobby/htmlpage/PageSandbox.h"
#include "lobby/htmlpage/PageServer.h"
#include "lobby/webpage/PageChannel.h"

int main() {
  using namespace pagechannel;
  if (!pagesandbox::EndWithParent()) return 2;
  struct stat channel {};
  struct stat pictures {};
  if (fstat(kChannelFd, &channel) != 0 || !S_ISSOCK(channel.st_mode)) return 2;
  if (pagesandbox::ChannelHungUp(kChannelFd)) return 0;
  if (!ApplyPageProcessLimits()) return 2;
  if (fstat(kPictureFd, &pictures) != 0 || static_cast<size_t>(pictures.st_size) != kPictureMemoryBytes) return 2;
  void* memory = mmap(nullptr, kPictureMemoryBytes, PROT_READ | PROT_WRITE, MAP_SHARED, kPictureFd, 0);
  if (memory == MAP_FAILED) return 2;
  if (!pagesandbox::Confine()) return 2;
  CPageServer server(kChannelFd, static_cast<BYTE*>(memory));
  return server.Run();
}
