// orv_page_standin: a test double of the lobby's page process, for the web
// pane's tests. Started by a pane in place of OrvHtmlPage (a test puts it
// in a program folder of its own under that name), it takes the channel
// and the shared memory as the page process does and puts itself under
// the same limits, then answers the pane's open as the last part of the
// address tells it: "honest" answers as a page process would (a page of
// three panes' height, green, titled "stand-in", with one link at its top
// left) and goes on answering; every other word is a lie, or a way to
// end, that the pane must survive:
//
//   height-1e9 negative-link-count picture-over-its-memory
//   picture-over-its-band title-of-10-mb title-over-its-bound
//   title-not-utf8 address-past-its-frame area-of-no-link
//   area-off-the-page reasons-past-given-up reason-over-its-bound
//   garbage request-of-its-own wrong-width
//   picture-before-layout picture-of-no-request slot-7 done-for-open
//   silent exits-N killed-mid-answer crashes allocates busy-for-ever
//   floods-busy report-of-600-calls
//   spins spins-on-threads-while-busy spins-when-idle
//   spins-six-threads-while-answering
//   stops-after-page closes-channel-after-page
//   relays-height-1e9 relays-negative-link-count relays-wrong-width
//   relays-twice relays-after-done relays-then-done
//   relays-with-an-old-picture
//
// The "relays-" lies show their page honestly and lie as they answer the
// first pointer event with a layout, as the page process does when a
// hover moves what a page holds: a height or link count over its bound,
// another width, two layouts, one after the event's "done", "done" after
// it, or a picture of the layout before it.
//
// "exits-N" ends with exit code N. "allocates" sends busy frames while it
// reserves memory, so that only its limit can end it. "spins" spins
// without a word; "spins-on-threads-while-busy" spins on three threads
// and says it is fetching as an honest fetch does; "spins-when-idle"
// shows its page honestly, then spins with nothing to answer;
// "spins-six-threads-while-answering" shows its page honestly and answers
// every request in time, each pointer move 250 ms after it came, while
// from the first move on six threads spin: only the pane's count of
// processor time ends them. "busy-for-ever" says it is fetching and never
// lays out; "floods-busy" says so as fast as the channel takes it.
//
// Honest pages of other kinds: "busy-then-honest" says it is fetching for
// a second first; "fetches-costly-then-honest" spins for a second of
// processor time while it says it is fetching; "costly-MS" spends MS
// milliseconds of processor time on each answer; "relays-honestly" lays
// its page out again at each pointer event, five panes high with its
// link a pane down and three panes high with it at the top by turns;
// "relays-refused" answers its first pointer event with the error page's
// layout, as the page process does for a page a hover took past what a
// page may cost (why: "over a bound"); "gives-up-3" says it gave up 3 of
// what the page links, and why; "gives-up-300" that it gave up 300
// pictures on 300 ports not allowed, and 12 for two other reasons; "links-to-HEX" links to the address HEX spells in
// hexadecimal (so that any bytes get through the pane's GBK address);
// "sends-HEX" writes the bytes HEX spells onto the channel first
// (confinement reports, well-formed or not); "tells-at-end-HEX" writes
// them once the pane has closed its side of the channel, as the page
// process tells its last refused calls, and "floods-at-end" then says it
// is busy as fast as the channel takes it (both then stay, the channel
// open, until the pane kills them, as every honest page does); an
// address under
// http://standin.test/echo/ is titled "opened HEX", HEX spelling the
// address the stand-in was asked to open.
//
// Confined as the page process confines itself, and telling its pane of
// its refused calls as it does (CChannelSender): "tells-early-and-late-MS"
// is refused `kill` before its honest page and `reboot` once the pane has
// closed its side of the channel, MS milliseconds later (then stays until
// the pane kills it); "refused-then-holds" and "refused-then-spins" show
// their page honestly, and at the pane's next request (a slot given back
// aside) are refused `reboot` 20 times, then hold or spin on the main
// thread without an answer.
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lobby/htmlpage/ChannelSender.h"
#include "lobby/htmlpage/PageSandbox.h"
#include "lobby/webpage/PageChannel.h"
#include "tests/lobby/PageStandIn/StandInHex.h"

namespace {

using namespace pagechannel;
using standin::Hex;

BYTE* g_pictures = nullptr;
FrameReader g_reader;
// Once confined: what it sends goes through this, as the page process's
// does.
CChannelSender* g_sender = nullptr;

void Write(const std::string& bytes) {
  if (g_sender != nullptr) {
    if (!g_sender->Send(bytes)) _exit(0);  // the pane has gone
    return;
  }
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = write(kChannelFd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) _exit(0);  // the pane has gone
    at += static_cast<size_t>(n);
  }
}

bool Read(DWORD* type, std::string* payload) {
  for (;;) {
    if (g_reader.Next(type, payload)) return true;
    char block[4096];
    const ssize_t n = read(kChannelFd, block, sizeof block);
    if (n <= 0) return false;
    g_reader.Add(block, static_cast<size_t>(n));
  }
}

template <typename Record>
Record As(const std::string& payload) {
  Record r{};
  memcpy(&r, payload.data(), std::min(sizeof r, payload.size()));
  return r;
}

std::string Bytes(const void* data, size_t n) { return std::string(static_cast<const char*>(data), n); }

struct Page {
  DWORD serial = 1;
  int width = 0;
  int height = 0;
  int paneHeight = 0;
  std::string title = "stand-in";
  std::string link = "http://standin.test/next";
  int linkTop = 0;
  DWORD givenUp = 0;
  std::vector<GivenUpReason> reasons;  // of what was given up
};

std::string Layout(const Page& page, LayoutRecord r, const std::string& title, const std::string& text) {
  r.serial = page.serial;
  r.titleBytes = static_cast<DWORD>(title.size());
  return Frame(kLayout, r, title + text);
}

// One link over the page's top left corner.
std::string HonestLayout(const Page& page) {
  LayoutRecord r{};
  r.width = page.width;
  r.height = page.height;
  r.links = 1;
  r.areas = 1;
  r.givenUp = page.givenUp;
  DWORD sent = 0;
  const std::string reasons = GivenUpRecords(page.reasons, &sent);
  r.reasons = sent;
  const DWORD n = static_cast<DWORD>(page.link.size());
  const LinkArea area{0, page.linkTop, 100, page.linkTop + 30, 0};
  return Layout(page, r, page.title, Bytes(&n, sizeof n) + page.link + Bytes(&area, sizeof area) + reasons);
}

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

std::string Picture(const Page& page, DWORD serial, DWORD slot, int rows) {
  if (slot < static_cast<DWORD>(kSlots)) {
    const size_t bytes = std::min(static_cast<size_t>(page.width) * static_cast<size_t>(rows) * 4, kSlotBytes);
    BYTE* bits = g_pictures + slot * kSlotBytes;
    for (size_t i = 0; i + 3 < bytes; i += 4) {
      bits[i] = 0x00;  // blue, green, red: green
      bits[i + 1] = 0xC0;
      bits[i + 2] = 0x00;
      bits[i + 3] = 0;
    }
  }
  return Frame(kPicture, PictureRecord{serial, page.serial, slot, 0, page.width, rows});
}

std::string HonestPicture(const Page& page, DWORD serial) {
  return Picture(page, serial, 0, BandHeight(page.width, page.paneHeight));
}

uint64_t CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

// Spends `ms` of processor time, saying it is fetching as an honest fetch
// does when `busy`.
void Spend(int ms, bool busy) {
  const uint64_t until = CpuMs() + static_cast<uint64_t>(ms);
  timespec last{};
  clock_gettime(CLOCK_MONOTONIC, &last);
  while (CpuMs() < until) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long since = (now.tv_sec - last.tv_sec) * 1000LL + (now.tv_nsec - last.tv_nsec) / 1000000;
    if (busy && since >= static_cast<long long>(kBusyIntervalMs)) {
      Write(BusyFrame());
      last = now;
    }
  }
  if (busy) Write(BusyFrame());
}

void SpinForEver() {
  for (volatile unsigned long long i = 0;; i = i + 1) {
  }
}

// Sleeps for ever (pause is a call the filter refuses).
void HoldForEver() {
  for (;;) sleep(1000);
}

// Confined as the page process is, its sends through a sender that tells
// refused calls as they are refused.
void Confine() {
  if (!pagesandbox::Confine()) _exit(3);
  static CChannelSender sender(kChannelFd);
  if (!sender.StartTelling()) _exit(3);
  g_sender = &sender;
}

void Refuse(long call, int times) {
  for (int i = 0; i < times; ++i) syscall(call, 0, 0, 0, 0);
}

// A pointer event answered with the page laid out again, as the page
// process answers a hover that moves what the page holds: taller with its
// link further down, then back as it was, by turns; or as `how` lies.
void Relay(Page* page, DWORD serial, const std::string& how) {
  const DWORD before = page->serial;
  const bool taller = page->linkTop == 0;
  page->serial = serial;
  page->height = (taller ? 5 : 3) * page->paneHeight;
  page->linkTop = taller ? page->paneHeight : 0;
  LayoutRecord r{};
  r.width = page->width;
  r.height = page->height;
  if (how == "relays-height-1e9") {
    r.height = 1000000000;
    Write(Layout(*page, r, "", ""));
  } else if (how == "relays-negative-link-count") {
    r.links = static_cast<DWORD>(-1);
    Write(Layout(*page, r, "", ""));
  } else if (how == "relays-wrong-width") {
    r.width = page->width + 7;
    Write(Layout(*page, r, "", ""));
  } else if (how == "relays-twice") {
    Write(HonestLayout(*page) + HonestLayout(*page));
  } else if (how == "relays-after-done") {
    Write(Frame(kDone, DoneRecord{serial}) + HonestLayout(*page));
  } else if (how == "relays-then-done") {
    Write(HonestLayout(*page) + Frame(kDone, DoneRecord{serial}));
  } else if (how == "relays-refused") {
    const std::string why = "over a bound";
    r.flags = kFailed | kRefused;
    r.whyBytes = static_cast<DWORD>(why.size());
    Write(Layout(*page, r, "", why));
    Write(HonestPicture(*page, serial));
  } else if (how == "relays-with-an-old-picture") {
    Write(HonestLayout(*page));
    Write(Frame(kPicture, PictureRecord{serial, before, 0, 0, page->width, page->paneHeight}));
  } else {
    Write(HonestLayout(*page));
    Write(HonestPicture(*page, serial));
  }
}

// Answers every request as the page process would, with the same green
// band, until the pane closes the channel; each pointer move `moveMs`
// after it came, and from the first one on `spinners` threads spin. With
// `relay`, each pointer event lays the page out again (see Relay), the
// first one as `relay` lies.
void AnswerHonestly(Page page, int costMs, int moveMs = 0, int spinners = 0, const std::string& relay = "") {
  DWORD type = 0;
  std::string payload;
  bool moved = false;
  bool relaid = false;
  while (Read(&type, &payload)) {
    if (type != kRelease) Spend(costMs, false);
    if (type == kPointer && !moved) {
      moved = true;
      for (int i = 0; i < spinners; ++i) std::thread(SpinForEver).detach();
    }
    if (type == kPointer) usleep(static_cast<useconds_t>(moveMs) * 1000);
    switch (type) {
      case kResize: {
        const ResizeRecord r = As<ResizeRecord>(payload);
        page.serial = r.serial;
        page.width = r.width - (r.barWidth < r.width ? r.barWidth : 0);
        page.paneHeight = r.paneHeight;
        Write(HonestLayout(page));
        Write(HonestPicture(page, r.serial));
        break;
      }
      case kView: Write(HonestPicture(page, As<ViewRecord>(payload).serial)); break;
      case kPointer: {
        const DWORD serial = As<PointerRecord>(payload).serial;
        if (relay.empty()) {
          Write(Frame(kDone, DoneRecord{serial}));
        } else {
          Relay(&page, serial, relaid ? "relays-honestly" : relay);
          relaid = true;
        }
        break;
      }
      default: break;  // slots given back: the stand-in always draws into slot 0
    }
  }
}

void BusyFor(int ms) {
  for (int waited = 0; ms < 0 || waited < ms; waited += static_cast<int>(kBusyIntervalMs)) {
    Write(BusyFrame());
    usleep(kBusyIntervalMs * 1000);
  }
}

void Allocate() {
  std::vector<void*> blocks;
  for (;;) {
    void* block = malloc(size_t{64} << 20);  // reserved, never touched
    if (block == nullptr) abort();           // as an allocation failing in a page does
    blocks.push_back(block);
    Write(BusyFrame());
  }
}

}  // namespace

int main() {
  ApplyPageProcessLimits();
  // Its processor time is the pane's to count, as the page process's is.
  void* memory = mmap(nullptr, kPictureMemoryBytes, PROT_READ | PROT_WRITE, MAP_SHARED, kPictureFd, 0);
  if (memory == MAP_FAILED) return 2;
  g_pictures = static_cast<BYTE*>(memory);
  DWORD type = 0;
  std::string payload;
  if (!Read(&type, &payload) || type != kOpen || payload.size() < sizeof(OpenRecord)) return 2;
  const OpenRecord open = As<OpenRecord>(payload);
  const std::string url = payload.substr(sizeof open);
  const std::string lie = url.substr(url.rfind('/') + 1);
  Page page;
  page.width = open.width - open.barWidth;
  page.paneHeight = open.paneHeight;
  page.height = 3 * open.paneHeight;

  LayoutRecord r{};
  r.width = page.width;
  r.height = page.height;
  const bool echo = url.rfind("http://standin.test/echo/", 0) == 0;
  const bool linksTo = lie.rfind("links-to-", 0) == 0;
  if (echo) page.title = "opened " + Hex(url);
  if (linksTo) page.link = FromHex(lie.substr(9));
  if (lie == "gives-up-3") {
    page.givenUp = 3;
    page.reasons = {{2, "not fetched in time", {}, 0}, {1, "Couldn't resolve host name", {}, 0}};
  }
  if (lie == "gives-up-300") {
    page.givenUp = 312;
    GivenUpReason ports{300, "on ports not allowed", {}, 0};
    for (DWORD port = 10000; port < 10300; ++port) ports.ports.push_back(port);
    page.reasons = {ports, {10, "not fetched in time", {}, 0}, {2, "HTTP status 404", {}, 0}};
  }
  if (lie == "busy-then-honest") BusyFor(1000);
  if (lie == "fetches-costly-then-honest") Spend(1000, true);
  const int costMs = lie.rfind("costly-", 0) == 0 ? atoi(lie.c_str() + 7) : 0;
  Spend(costMs, false);
  if (lie.rfind("sends-", 0) == 0) Write(FromHex(lie.substr(6)));
  if (echo || linksTo || lie == "honest" || lie.rfind("gives-up-", 0) == 0 || lie == "busy-then-honest" ||
      lie == "fetches-costly-then-honest" || costMs > 0 || lie.rfind("sends-", 0) == 0) {
    Write(HonestLayout(page));
    Write(HonestPicture(page, 1));
    AnswerHonestly(page, costMs);
  } else if (lie.rfind("tells-early-and-late-", 0) == 0) {
    Confine();
    Refuse(SYS_kill, 1);
    Write(HonestLayout(page));
    Write(HonestPicture(page, 1));
    AnswerHonestly(page, 0);
    usleep(static_cast<useconds_t>(atoi(lie.c_str() + 21)) * 1000);
    Refuse(SYS_reboot, 1);
    HoldForEver();
  } else if (lie == "refused-then-holds" || lie == "refused-then-spins") {
    Confine();
    Write(HonestLayout(page));
    Write(HonestPicture(page, 1));
    while (Read(&type, &payload) && type == kRelease) {
    }
    Refuse(SYS_reboot, 20);
    if (lie == "refused-then-spins") SpinForEver();
    HoldForEver();
  } else if (lie.rfind("tells-at-end-", 0) == 0 || lie == "floods-at-end") {
    Write(HonestLayout(page));
    Write(HonestPicture(page, 1));
    AnswerHonestly(page, 0);
    if (lie == "floods-at-end") {
      for (;;) Write(BusyFrame());
    }
    Write(FromHex(lie.substr(13)));
  } else if (lie.rfind("relays-", 0) == 0) {
    Write(HonestLayout(page));
    Write(HonestPicture(page, 1));
    AnswerHonestly(page, 0, 0, 0, lie);
  } else if (lie == "spins-when-idle") {
    Write(HonestLayout(page));
    Write(HonestPicture(page, 1));
    std::thread(SpinForEver).detach();
    AnswerHonestly(page, 0);
  } else if (lie == "spins-six-threads-while-answering") {
    Write(HonestLayout(page));
    Write(HonestPicture(page, 1));
    AnswerHonestly(page, 0, 250, 6);
  } else if (lie == "busy-for-ever") {
    BusyFor(-1);
  } else if (lie == "height-1e9") {
    r.height = 1000000000;
    Write(Layout(page, r, "", ""));
  } else if (lie == "negative-link-count") {
    r.links = static_cast<DWORD>(-1);
    Write(Layout(page, r, "", ""));
  } else if (lie == "picture-over-its-memory") {
    Write(HonestLayout(page));
    Write(Picture(page, 1, 0, static_cast<int>(kSlotBytes / 4 / static_cast<size_t>(page.width)) + 1));
  } else if (lie == "picture-over-its-band") {
    Write(HonestLayout(page));
    Write(Picture(page, 1, 0, BandHeight(page.width, page.paneHeight) + 1));
  } else if (lie == "title-of-10-mb") {
    const FrameHeader header{kLayout, 10u << 20};
    Write(Bytes(&header, sizeof header));
    Write(std::string(10u << 20, 'x'));
  } else if (lie == "title-over-its-bound") {
    Write(Layout(page, r, std::string(kMaxTitleBytes + 1, 'x'), ""));
  } else if (lie == "title-not-utf8") {
    Write(Layout(page, r, "stand-in \xFF\xFE", ""));
  } else if (lie == "address-past-its-frame") {
    r.links = 1;
    const DWORD n = 100;
    Write(Layout(page, r, "", Bytes(&n, sizeof n) + "http://x/"));
  } else if (lie == "area-of-no-link") {
    r.areas = 1;
    const LinkArea area{0, 0, 10, 10, 3};
    Write(Layout(page, r, "", Bytes(&area, sizeof area)));
  } else if (lie == "area-off-the-page") {
    r.links = 1;
    r.areas = 1;
    const DWORD n = 8;
    const LinkArea area{0, 0, 1000000000, 10, 0};
    Write(Layout(page, r, "", Bytes(&n, sizeof n) + "http://x" + Bytes(&area, sizeof area)));
  } else if (lie == "reasons-past-given-up" || lie == "reason-over-its-bound") {
    const bool past = lie == "reasons-past-given-up";
    r.givenUp = 2;
    r.reasons = 1;
    const std::string why = past ? "HTTP status 404" : std::string(kMaxGivenUpWhyBytes + 1, 'x');
    const GivenUpRecord reason{past ? 3u : 1u, static_cast<DWORD>(why.size()), 0, 0};
    Write(Layout(page, r, "", Bytes(&reason, sizeof reason) + why));
  } else if (lie == "garbage") {
    Write(std::string(64, '\xA5'));
  } else if (lie == "request-of-its-own") {
    Write(Frame(kOpen, OpenRecord{1, 10, 10, 0}, "http://elsewhere/"));
  } else if (lie == "wrong-width") {
    r.width = open.width + 7;
    Write(Layout(page, r, "", ""));
  } else if (lie == "picture-before-layout") {
    Write(HonestPicture(page, 1));
  } else if (lie == "picture-of-no-request") {
    Write(HonestLayout(page));
    Write(HonestPicture(page, 42));
  } else if (lie == "slot-7") {
    Write(HonestLayout(page));
    Write(Picture(page, 1, 7, 10));
  } else if (lie == "done-for-open") {
    Write(Frame(kDone, DoneRecord{1}));
  } else if (lie.rfind("exits-", 0) == 0) {
    return atoi(lie.c_str() + 6);
  } else if (lie == "killed-mid-answer") {
    // Half of its layout on the channel, then gone as a kill leaves it.
    const std::string layout = HonestLayout(page);
    Write(layout.substr(0, layout.size() / 2));
    raise(SIGKILL);
  } else if (lie == "page-breaks") {
    // As the page process does when litehtml throws as it draws.
    Write(HonestLayout(page));
    return kExitPageBroken;
  } else if (lie == "crashes") {
    __builtin_trap();
  } else if (lie == "spins") {
    SpinForEver();
  } else if (lie == "spins-on-threads-while-busy") {
    for (int i = 0; i < 3; ++i) std::thread(SpinForEver).detach();
    BusyFor(-1);
  } else if (lie == "floods-busy") {
    for (;;) Write(BusyFrame());
  } else if (lie == "report-of-600-calls") {
    std::string numbers;
    for (LONG n = 0; n < 600; ++n) numbers += Bytes(&n, sizeof n);
    Write(Frame(kConfinement, ConfinementRecord{0, 600, 0}, numbers));
  } else if (lie == "allocates") {
    Allocate();
  } else if (lie == "stops-after-page") {
    Write(HonestLayout(page));
    Write(HonestPicture(page, 1));
    while (Read(&type, &payload)) {
    }
  } else if (lie == "closes-channel-after-page") {
    Write(HonestLayout(page));
    Write(HonestPicture(page, 1));
    close(kChannelFd);
  }
  // What is left of a lie: the pane ends the process (silent: it never
  // answers at all).
  for (;;) pause();
}
