// What the web pane and its page process (OrvHtmlPage) say to each other:
// frames on a stream socket, and pictures in shared memory.
//
// A frame is a header (type, payload length) and a packed record, some
// with text after it. The pane asks (open a page, lay it out at another
// width, draw another band of it, a pointer event, a picture slot given
// back); the process answers each request that carries a serial, in
// order: a layout (the page's size, title, why it is the error page, its
// links as rectangles with their addresses, and what it links that it
// left out, by reason) and a picture for an open or a new width, a picture for a
// band, and for a pointer event "done" when the page looks the same, a
// picture when it only paints differently, or a layout and a picture
// when the event moved what it holds (a menu shown on hover), so that the
// pane's height and links follow the page. While
// it fetches it sends "busy" now and then, so that a pane waiting on a
// slow server can tell it from one stuck in a layout.
//
// Pictures: the shared memory holds kSlots slots of kSlotBytes. A slot
// belongs to the process until it names it in a picture, then to the pane
// until the pane gives it back; the pane copies the picture out at once
// and never reads a slot the process owns. The picture is a band of the
// page, rows top-down, 4 bytes a pixel (blue, green, red, 0), starting at
// a row of the page: the pane scrolls within it without asking.
//
// Unasked, the process tells the pane how it is confined: once it has
// confined itself, again whenever the calls its filter refused grow (as
// they grow, or before its next answer), and as it ends, once the pane's
// side of the channel has closed, when they grew since it last told.
//
// Everything the process sends is outside input to the pane: Parse*
// answer an empty text for a well-formed answer within the bounds below,
// else what is wrong with it.
//
// Also here: what a page left out, as the log says it (GivenUpSummary);
// the system limits the page process puts itself under
// (ApplyPageProcessLimits), shared with the tests' stand-in for it, and
// its exit codes.
//
// Depends on: platform/core (types, GBK); UTF-8 reading (HtmlText.h);
//   POSIX resource limits. Not on the renderer: the lobby and the page process
//   both speak it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

namespace pagechannel {

// ---------------------------------------------------------------------------
// Bounds

// Where the page process finds its channel and its picture memory.
constexpr int kChannelFd = 3;
constexpr int kPictureFd = 4;
// What else it is started with: the lobby's home in its environment
// under a name of its own (the lobby passes no HOME), and as its argument
// the ports it may connect to beside the web's ("--ports=16980,8080").
constexpr char kLobbyHomeVariable[] = "ORV_LOBBY_HOME";
constexpr char kPortsArgument[] = "--ports=";

// The page process's exit code: why it ended by itself. 1 is left to
// what ends a process without asking it (the sanitizers' reports, a
// library's exit).
enum PageExit : int {
  kExitPaneGone = 0,     // the pane closed the channel (before the process had started, too) or took no answer
  kExitNoPane = 2,       // not started by a pane: no channel or picture memory of the kind a pane hands over
  kExitPageBroken = 3,   // the page failed as it was drawn or as the pointer moved over it
  kExitPaneLied = 4,     // the pane sent what it never sends
  kExitNoTie = 5,        // its life could not be tied to the lobby's
  kExitNoLimits = 6,     // its limits could not be set
  kExitNotConfined = 7,  // it could not confine itself
};
// What ended a page process that exited with `code`, in the log's words;
// null for a code that is not a PageExit.
const char* PageExitCause(int code);

constexpr int kSlots = 2;
constexpr size_t kSlotBytes = size_t{8} << 20;
constexpr size_t kPictureMemoryBytes = kSlotBytes * kSlots;
// The pixels of one band, unless the pane alone shows more: a band a few
// panes high scrolls without a round trip, and the pane's copy of it is
// the largest thing a page costs the lobby.
constexpr int64_t kBandPixels = int64_t{1} << 20;

constexpr int kMaxPaneWidth = 4096;
constexpr int kMaxPaneHeight = 4096;
// A page taller than this is shown cut off there.
constexpr int kMaxPageHeight = 4000000;
// Rectangles of links reach no further than this from the page.
constexpr int kMaxCoordinate = 2 * kMaxPageHeight;
// Addresses longer than this are not followed (nor asked for).
constexpr size_t kMaxAddressBytes = 4096;
constexpr size_t kMaxTitleBytes = 1024;
constexpr size_t kMaxWhyBytes = 1024;
constexpr size_t kMaxLinks = 4096;
constexpr size_t kMaxLinkAreas = 16384;
// The reasons a layout gives for what the page left out (the most first;
// those past them are counted, not named), each of them one line of at
// most kMaxGivenUpWhyBytes, and the ports one names.
constexpr size_t kMaxGivenUpReasons = 32;
constexpr size_t kMaxGivenUpWhyBytes = 96;
constexpr size_t kMaxGivenUpPorts = 64;
constexpr size_t kMaxFramePayload = size_t{1} << 21;

// Answers while fetching come at least this often; an answer comes no
// later than kAnswerLimitMs (see AnswerLimitMs) after a request or the
// last sign of life, or the pane ends the process. A process at work
// (using processor time for the request) is waited for longer, by
// kWaitPerCpu times the processor time it spent: on a loaded machine a
// lawful page gets only a share of a core, and the processor budget
// below bounds the wait.
constexpr DWORD kBusyIntervalMs = 250;
constexpr DWORD kAnswerLimitMs = 3000;
constexpr DWORD kWaitPerCpu = 4;
// A page and everything it links are fetched within this of the request
// that opens it; what has not come by then is left out. Busy answers
// count as signs of life only until then: past it, the layout is due
// within the answer limit like any other answer.
constexpr DWORD kPageDeadlineMs = 15000;
// Busy answers a second, on average since the process started, and a
// few more: an honest fetch says it at most every kBusyIntervalMs. More
// is a lie, one that would keep the pane's thread reading.
constexpr DWORD kMostBusyPerSecond = 2 * 1000 / kBusyIntervalMs;
constexpr DWORD kBusyBurst = 8;
// Processor time one request may take, counted by the pane from the
// process's own clock of processor time, which the process can neither
// stop nor slow; past it the pane ends the process (sanitizer builds,
// which run several times slower, allow four times as much; see
// RequestCpuMs). The heaviest lawful pages (38,000 elements, 99,000
// words, 190,000 Chinese characters, 700 KB of broken GBK) take at most
// a third of it on a loaded machine: 0.5-1.8 s to their first picture at
// a load of 14-30 on 8 cores. Time spent while the process honestly says
// it is fetching is left out, up to one core's worth: the page's
// deadline bounds it. Nothing limits a process's whole life: a page being
// read is never ended for it.
constexpr DWORD kRequestCpuMs = 6000;
// With nothing to answer, a process may go on using a twentieth of a core
// (the end of an answer, a name lookup given up); past kRequestCpuMs more
// than that, it is ended as a runaway.
constexpr DWORD kIdleCpuPercent = 5;
constexpr uint64_t kAddressSpaceBytes = uint64_t{512} << 20;

// ---------------------------------------------------------------------------
// Frames

enum FrameType : DWORD {
  // pane to process
  kOpen = 1,     // OpenRecord, then the address (UTF-8)
  kResize = 2,   // ResizeRecord
  kView = 3,     // ViewRecord
  kPointer = 4,  // PointerRecord
  kRelease = 5,  // ReleaseRecord
  // process to pane
  kBusy = 101,     // no record
  kLayout = 102,   // LayoutRecord, title, why, the addresses, LinkArea records, GivenUpRecords
  kPicture = 103,  // PictureRecord
  kDone = 104,     // DoneRecord
  kConfinement = 105,  // ConfinementRecord, then `calls` LONG call numbers; unasked
};

enum PointerKind : DWORD { kMove = 0, kLeave = 1, kDown = 2, kUp = 3 };

// LayoutRecord::flags
constexpr DWORD kFailed = 1;   // the page is the error page
constexpr DWORD kRefused = 2;  // ...because it is over a bound of what a page may cost

#pragma pack(push, 1)
struct FrameHeader {
  DWORD type;
  DWORD length;  // of the payload that follows
};
// Width and height are the pane's client area with no scroll bar; the
// process takes `barWidth` off the width when the page is taller.
struct OpenRecord {
  DWORD serial;
  LONG width;
  LONG paneHeight;
  LONG barWidth;
};
struct ResizeRecord {
  DWORD serial;
  LONG width;
  LONG paneHeight;
  LONG barWidth;
  LONG viewTop;  // the first row the pane shows
};
struct ViewRecord {
  DWORD serial;
  LONG top;  // the band's first row
  LONG paneHeight;
};
// x, y in the page; clientX, clientY in the pane. A leave has no point:
// its x, y are the pane's top left corner in the page, clientX, clientY
// 0, so that the process knows which rows the pane shows.
struct PointerRecord {
  DWORD serial;
  DWORD kind;
  LONG x;
  LONG y;
  LONG clientX;
  LONG clientY;
};
struct ReleaseRecord {
  DWORD slot;
};
// After it: `titleBytes` of title and `whyBytes` of why it is the error
// page (UTF-8), then `links` addresses, each a DWORD length and its bytes,
// then `areas` LinkArea records, then `reasons` GivenUpRecords.
struct LayoutRecord {
  DWORD serial;
  LONG width;   // laid out at
  LONG height;  // of the page
  DWORD flags;
  DWORD titleBytes;
  DWORD whyBytes;
  DWORD links;
  DWORD areas;
  DWORD givenUp;  // style sheets and pictures the page links that it left out
  DWORD reasons;  // why, by reason: at most kMaxGivenUpReasons
};
struct LinkArea {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
  DWORD link;  // index of its address
};
// `count` of what the page links left out for one reason: after it
// `whyBytes` of the reason (UTF-8, one line: "not fetched in time"), then
// `ports` DWORDs, the ports it names ("on ports not allowed"), and it names
// `morePorts` others it does not send.
struct GivenUpRecord {
  DWORD count;
  DWORD whyBytes;
  DWORD ports;
  DWORD morePorts;
};
struct PictureRecord {
  DWORD serial;
  DWORD layout;  // serial of the request (open, resize, pointer event) whose layout it shows
  DWORD slot;
  LONG top;  // the page's row at the picture's top
  LONG width;
  LONG height;
};
struct DoneRecord {
  DWORD serial;
};
// How the process confined itself: the Landlock ABI it took (0: the
// kernel has none, its filter alone confines it) and the calls its
// filter refused so far (this architecture's numbers, each once, in the
// order first refused; at most kMaxRefusedCalls, the first ones), and
// how many other calls it refused that it does not name.
struct ConfinementRecord {
  DWORD landlockAbi;
  DWORD calls;
  DWORD unnamed;
};
#pragma pack(pop)
static_assert(sizeof(FrameHeader) == 8, "frame header");
static_assert(sizeof(OpenRecord) == 16, "open record");
static_assert(sizeof(ResizeRecord) == 20, "resize record");
static_assert(sizeof(ViewRecord) == 12, "view record");
static_assert(sizeof(PointerRecord) == 24, "pointer record");
static_assert(sizeof(ReleaseRecord) == 4, "release record");
static_assert(sizeof(LayoutRecord) == 40, "layout record");
static_assert(offsetof(LayoutRecord, reasons) == 36, "layout record's count of reasons");
static_assert(sizeof(GivenUpRecord) == 16, "given-up record");
static_assert(sizeof(LinkArea) == 20, "link area");
static_assert(sizeof(PictureRecord) == 24, "picture record");
static_assert(sizeof(DoneRecord) == 4, "done record");
static_assert(sizeof(ConfinementRecord) == 12, "confinement record");
static_assert(offsetof(ConfinementRecord, unnamed) == 8, "confinement record's count of unnamed calls");

constexpr size_t kMaxRefusedCalls = 512;
// Landlock's versions count from 1, one a kernel release or so; its
// rules for connections by port come with the fourth.
constexpr DWORD kMaxLandlockAbi = 255;
constexpr DWORD kLandlockNetworkAbi = 4;

// A frame of `type`: the record, then `text` (may be empty).
template <typename Record>
std::string Frame(FrameType type, const Record& record, const std::string& text = std::string()) {
  std::string out;
  const FrameHeader header{type, static_cast<DWORD>(sizeof record + text.size())};
  out.append(reinterpret_cast<const char*>(&header), sizeof header);
  out.append(reinterpret_cast<const char*>(&record), sizeof record);
  out += text;
  return out;
}
std::string BusyFrame();
// The confinement report: `refused` cut to its first kMaxRefusedCalls,
// those cut off counted with the `unnamed` beyond them.
std::string ConfinementFrame(int landlockAbi, const std::vector<int>& refused, size_t unnamed);

// Frames out of a byte stream: Add what came, then Next until it answers
// false. A header of an unknown type or a payload over kMaxFramePayload
// makes Error() non-empty, and the stream is not read further.
class FrameReader {
 public:
  void Add(const char* bytes, size_t n);
  bool Next(DWORD* type, std::string* payload);
  const std::string& Error() const { return m_error; }

 private:
  std::string m_buffer;
  size_t m_used = 0;
  std::string m_error;
};

// ---------------------------------------------------------------------------
// What the process answers, as the pane reads it

// Why some of what a page links was left out.
struct GivenUpReason {
  DWORD count = 0;
  std::string why;           // UTF-8, one line
  std::vector<DWORD> ports;  // the ports it names, in the order met
  DWORD morePorts = 0;       // others it names, not among `ports`
};

struct PageLayout {
  DWORD serial = 0;
  int width = 0;
  int height = 0;
  DWORD flags = 0;
  DWORD givenUp = 0;
  std::string title;  // UTF-8
  std::string why;    // UTF-8: why it is the error page
  std::vector<std::string> links;
  std::vector<LinkArea> areas;
  // Why what it left out was (the most first), together no more than
  // givenUp; what they do not count went for reasons the process did not
  // send.
  std::vector<GivenUpReason> reasons;
};

// The GivenUpRecords of a layout for `reasons` (the most first): the first
// kMaxGivenUpReasons, each reason cut at a character's end to
// kMaxGivenUpWhyBytes, its first kMaxGivenUpPorts ports sent and the rest
// counted. `sent` is told how many.
std::string GivenUpRecords(const std::vector<GivenUpReason>& reasons, DWORD* sent);
// The reasons whole, the most first, as a person reads them: "44 past the
// 256 pictures a page may hold; 3 on ports not allowed: 8080, 8443, 6379".
std::string GivenUpText(const std::vector<GivenUpReason>& reasons);
// What the layout says was left out, for the log (GBK), in at most
// `maxBytes` where that holds at least its count: "47 style sheets and
// pictures left out (44 past ...; 3 on ports not allowed: 8080, 8443,
// 6379)". The reasons come first, the most first, each with one of its
// ports; the room left then goes to more ports. What does not fit is left
// out whole, never cut inside a word or character, and counted: "300 on
// ports not allowed: 8080, 8443 and 298 other ports; 12 more for other
// reasons".
std::string GivenUpSummary(const PageLayout& layout, size_t maxBytes);

// A band's height for a page laid out at `width` in a pane `paneHeight`
// high: kBandPixels, at least the pane, at most a slot.
int BandHeight(int width, int paneHeight);

// Each: "" when `payload` is a well-formed answer of its kind, else what
// is wrong with it. The pane checks further what depends on its requests.
std::string ParseLayout(const std::string& payload, PageLayout* out);
std::string ParsePicture(const std::string& payload, PictureRecord* out);
std::string ParseDone(const std::string& payload, DoneRecord* out);

struct Confinement {
  DWORD landlockAbi = 0;
  std::vector<LONG> refused;  // call numbers, as sent
  DWORD unnamed = 0;          // other calls refused, past those named
};
// Also a well-formed report lies when it takes back what an earlier one
// said: the pane checks that each holds the one before (its names, at
// least its count of unnamed calls) and more.
std::string ParseConfinement(const std::string& payload, Confinement* out);

// ---------------------------------------------------------------------------
// Text

// Valid UTF-8 without NUL or other control characters but tab, line feed
// and carriage return.
bool IsCleanUtf8(const std::string& text);
// An address the pane may follow: clean UTF-8 without tab or line breaks,
// 1 to kMaxAddressBytes long.
bool IsFollowableAddress(const std::string& address);
// `text` made clean (each byte of a broken sequence and each control
// character becomes U+FFFD, NUL is dropped) and cut at a character's end
// to at most `maxBytes`.
std::string CleanUtf8(const std::string& text, size_t maxBytes);

// ---------------------------------------------------------------------------
// The page process's own limits

// What the process holds itself to, from before it reads anything from
// outside: address space kAddressSpaceBytes (not in sanitizer builds,
// whose shadow memory needs terabytes of it), no file written (a file
// size limit of 0 with SIGXFSZ ignored, so a write fails rather than
// kills) and no core file. Its processor time is the pane's to watch: a
// limit the process set itself it could lift once a page owned it, and a
// limit for its whole life would end a page being read. False when a
// limit cannot be set.
bool ApplyPageProcessLimits();
// Whether this build limits the address space.
bool LimitsAddressSpace();
// How long the pane waits for an answer: kAnswerLimitMs, twice that in
// sanitizer builds.
DWORD AnswerLimitMs();
// Processor time one request may take: kRequestCpuMs, four times that in
// sanitizer builds.
DWORD RequestCpuMs();

}  // namespace pagechannel
