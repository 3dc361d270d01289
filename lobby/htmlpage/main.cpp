// OrvHtmlPage: the lobby's page process. A web pane starts one for each
// page it opens and talks to it over the channel it hands over (see
// lobby/webpage/PageChannel.h); it needs nothing else and is of no use on
// its own. Its arguments name the ports it may connect to beside the
// web's (pagechannel::kPortsArgument): those of the lobby's own pages.
// First it ties its life to the lobby's; before it reads anything it puts
// itself under its limits (address space, no file written) and confines
// itself (PageSandbox.h); it fetches from no other port, whatever its
// kernel's confinement holds. Its processor time is watched by the pane,
// from outside.
//
// Its exit code says why it ended (pagechannel::PageExit): the pane
// closed the channel, the pane sent what it never sends, it was not
// started by a pane, its tie to the lobby, its limits or its confinement
// could not be set, or the page failed as it was drawn or as the pointer
// moved over it.
#include <sys/mman.h>
#include <sys/stat.h>

#include <iterator>
#include <vector>

#include "lobby/htmlpage/PageSandbox.h"
#include "lobby/htmlpage/PageServer.h"
#include "lobby/webpage/HtmlPage.h"
#include "lobby/webpage/PageChannel.h"

int main(int argc, char** argv) {
  using namespace pagechannel;
  if (!pagesandbox::EndWithParent()) return kExitNoTie;
  struct stat channel {};
  struct stat pictures {};
  if (fstat(kChannelFd, &channel) != 0 || !S_ISSOCK(channel.st_mode)) return kExitNoPane;
  if (pagesandbox::ChannelHungUp(kChannelFd)) return kExitPaneGone;
  if (!ApplyPageProcessLimits()) return kExitNoLimits;
  if (fstat(kPictureFd, &pictures) != 0 || static_cast<size_t>(pictures.st_size) != kPictureMemoryBytes) {
    return kExitNoPane;
  }
  void* memory = mmap(nullptr, kPictureMemoryBytes, PROT_READ | PROT_WRITE, MAP_SHARED, kPictureFd, 0);
  if (memory == MAP_FAILED) return kExitNoPane;
  const std::vector<uint16_t> ports = pagesandbox::PortsFromArguments(argc, argv);
  if (!pagesandbox::Confine(ports)) return kExitNotConfined;
  std::vector<uint16_t> fetched(std::begin(pagesandbox::kWebPorts), std::end(pagesandbox::kWebPorts));
  fetched.insert(fetched.end(), ports.begin(), ports.end());
  CHtmlPage::FetchOnlyFrom(fetched);
  CPageServer server(kChannelFd, static_cast<BYTE*>(memory));
  return server.Run();
}
