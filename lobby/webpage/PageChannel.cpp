// The web pane's channel to its page process: frames, answers read as
// outside input, clean text, the process's limits and exit codes.
//
// [SECTION] Frames
// [SECTION] Answers
// [SECTION] What a page left out
// [SECTION] Text
// [SECTION] Limits
#include "lobby/webpage/PageChannel.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>

#include "lobby/webpage/HtmlText.h"
#include "platform/core/Gbk.h"
#include "platform/core/Sanitized.h"

namespace pagechannel {

namespace {

// Sanitizer builds reserve terabytes of address space for their shadow
// memory before main.
using platform::kSanitized;

// Lists every FrameType of both directions, so one reader serves either end; Next treats a header
// of any other type as a broken stream, not as a frame to skip.
bool IsFrameType(DWORD type) {
  switch (type) {
    case kOpen:
    case kResize:
    case kView:
    case kPointer:
    case kRelease:
    case kBusy:
    case kLayout:
    case kPicture:
    case kDone:
    case kConfinement: return true;
    default: return false;
  }
}

// Reads records and texts off a payload, never past its end.
class PayloadCursor {
 public:
  // Holds a reference, so the payload must outlive the cursor; m_at starts at 0 and each take
  // checks first, so it never passes the payload's size.
  explicit PayloadCursor(const std::string& payload) : m_data(payload) {}
  template <typename Record>
  bool Take(Record* out) {
    // Compares what is left against the record's size instead of adding to m_at, so a huge size
    // cannot wrap around; the subtraction cannot go below zero because m_at never passes the size.
    if (m_data.size() - m_at < sizeof *out) return false;
    memcpy(out, m_data.data() + m_at, sizeof *out);
    m_at += sizeof *out;
    return true;
  }
  // `n` comes straight from a record's length field; a length past the remaining bytes fails and
  // leaves the cursor where it was.
  bool TakeText(size_t n, std::string* out) {
    if (m_data.size() - m_at < n) return false;
    out->assign(m_data, m_at, n);
    m_at += n;
    return true;
  }
  // The parsers call this last to reject a payload with bytes after its last expected part.
  bool AtEnd() const { return m_at == m_data.size(); }

 private:
  const std::string& m_data;
  size_t m_at = 0;
};

// C0 controls other than tab, line feed and carriage return, plus DEL; 0x80 to 0x9F are not
// counted, so IsCleanUtf8 can test single bytes with it.
bool IsControlCharacter(char32_t cp) { return (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0x7F; }

// UTF-8 encoding by size class; for example U+00E9 gives 0xC3 (0xC0 | 0xE9 >> 6) then 0xA9 (0x80 |
// 0x29).
void AppendCodePoint(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (cp >> 18));
    *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Frames
// ---------------------------------------------------------------------------

std::string BusyFrame() {
  // An 8-byte header with a zero length and no record after it.
  const FrameHeader header{kBusy, 0};
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

// Each int call number is written as a LONG, the width ParseConfinement reads; with 600 refused
// and `unnamed` 5, 512 are named and the report counts 5 + 88 = 93 unnamed.
std::string ConfinementFrame(int landlockAbi, const std::vector<int>& refused, size_t unnamed) {
  const size_t calls = std::min(refused.size(), kMaxRefusedCalls);
  std::string numbers;
  for (size_t i = 0; i < calls; ++i) {
    const LONG number = refused[i];
    numbers.append(reinterpret_cast<const char*>(&number), sizeof number);
  }
  // A count past what the field holds says as much as the field can.
  const size_t others = std::min<size_t>(unnamed + (refused.size() - calls), UINT32_MAX);
  // A negative ABI is sent as 0, which the record reads as no Landlock.
  const ConfinementRecord r{static_cast<DWORD>(std::max(landlockAbi, 0)), static_cast<DWORD>(calls),
                            static_cast<DWORD>(others)};
  return Frame(kConfinement, r, numbers);
}

// Once Error() is set, later bytes are dropped, since the stream is not read further.
void FrameReader::Add(const char* bytes, size_t n) {
  if (!m_error.empty()) return;
  // What was read goes first, so the buffer holds at most one frame more.
  if (m_used > 0 && m_used == m_buffer.size()) {
    // Every byte has been taken as a frame, so clearing costs nothing to move.
    m_buffer.clear();
    m_used = 0;
  } else if (m_used > (size_t{1} << 16)) {
    m_buffer.erase(0, m_used);
    m_used = 0;
  }
  m_buffer.append(bytes, n);
}

// False with an empty Error() means more bytes are needed; false with Error() set means the stream
// is broken. The type and length are checked from the header alone, so an oversized frame is
// refused before its payload is buffered.
bool FrameReader::Next(DWORD* type, std::string* payload) {
  if (!m_error.empty() || m_buffer.size() - m_used < sizeof(FrameHeader)) return false;
  FrameHeader header{};
  memcpy(&header, m_buffer.data() + m_used, sizeof header);
  if (!IsFrameType(header.type)) {
    m_error = "a frame of unknown type " + std::to_string(header.type);
    return false;
  }
  if (header.length > kMaxFramePayload) {
    m_error = "a frame of " + std::to_string(header.length) + " bytes";
    return false;
  }
  // The payload is not all here yet: m_used stays put, so the next call reads the same header
  // again.
  if (m_buffer.size() - m_used - sizeof header < header.length) return false;
  *type = header.type;
  payload->assign(m_buffer, m_used + sizeof header, header.length);
  // Moves past the frame; the bytes stay in the buffer until Add reclaims them.
  m_used += sizeof header + header.length;
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Answers
// ---------------------------------------------------------------------------

int BandHeight(int width, int paneHeight) {
  // The slot caps the band: kSlotBytes / 4 pixels. At width 1000 and pane 700 the band is max(700,
  // 1048) = 1048 rows; at width 4096 and pane 4096 the slot allows only 512, and 512 wins.
  if (width <= 0) return 0;
  const int64_t most = static_cast<int64_t>(kSlotBytes / 4) / width;
  const int64_t wanted = std::max<int64_t>(std::max(paneHeight, 1), kBandPixels / width);
  return static_cast<int>(std::min(wanted, most));
}

// Every count in the record is checked against its bound before any variable part is read, so the
// reserve calls below stay bounded.
std::string ParseLayout(const std::string& payload, PageLayout* out) {
  PayloadCursor in(payload);
  LayoutRecord r{};
  if (!in.Take(&r)) return "a layout cut short";
  if (r.width < 1 || r.width > kMaxPaneWidth) return "a layout " + std::to_string(r.width) + " pixels wide";
  if (r.height < 0 || r.height > kMaxPageHeight) return "a page " + std::to_string(r.height) + " pixels high";
  // Only kFailed and kRefused may be set, and kRefused only together with kFailed: flags 2 are
  // rejected, 3 are accepted.
  if ((r.flags & ~(kFailed | kRefused)) != 0 || ((r.flags & kRefused) != 0 && (r.flags & kFailed) == 0)) {
    return "layout flags " + std::to_string(r.flags);
  }
  if (r.titleBytes > kMaxTitleBytes) return "a title of " + std::to_string(r.titleBytes) + " bytes";
  if (r.whyBytes > kMaxWhyBytes) return "a reason of " + std::to_string(r.whyBytes) + " bytes";
  if (r.links > kMaxLinks) return std::to_string(r.links) + " links";
  if (r.areas > kMaxLinkAreas) return std::to_string(r.areas) + " link areas";
  if (r.reasons > kMaxGivenUpReasons) return std::to_string(r.reasons) + " reasons for what was left out";
  // Fields are written before the rest is checked; on a non-empty answer `out` may hold part of a
  // layout.
  out->serial = r.serial;
  out->width = r.width;
  out->height = r.height;
  out->flags = r.flags;
  out->givenUp = r.givenUp;
  if (!in.TakeText(r.titleBytes, &out->title) || !in.TakeText(r.whyBytes, &out->why)) return "a title cut short";
  if (!IsCleanUtf8(out->title)) return "a title that is not clean UTF-8";
  if (!IsCleanUtf8(out->why)) return "a reason that is not clean UTF-8";
  out->links.clear();
  out->links.reserve(r.links);
  for (DWORD i = 0; i < r.links; ++i) {
    DWORD n = 0;
    std::string address;
    if (!in.Take(&n)) return "a link cut short";
    // A zero length is refused here, as IsFollowableAddress would refuse the empty address anyway.
    if (n == 0 || n > kMaxAddressBytes) return "a link address of " + std::to_string(n) + " bytes";
    if (!in.TakeText(n, &address)) return "a link address past its frame";
    // Also refuses tab and line breaks, which IsCleanUtf8 alone lets through.
    if (!IsFollowableAddress(address)) return "a link address that is not clean UTF-8";
    out->links.push_back(std::move(address));
  }
  out->areas.clear();
  out->areas.reserve(r.areas);
  for (DWORD i = 0; i < r.areas; ++i) {
    LinkArea a{};
    if (!in.Take(&a)) return "link areas cut short";
    // Areas follow the links, so each area's index can be checked against the count already read.
    if (a.link >= r.links) return "a link area of no link";
    // Corners may lie up to twice the page height either way; a zero-width or zero-height
    // rectangle (right == left) passes.
    const auto within = [](LONG v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; };
    if (!within(a.left) || !within(a.top) || !within(a.right) || !within(a.bottom) || a.right < a.left ||
        a.bottom < a.top) {
      return "a link area off the page";
    }
    out->areas.push_back(a);
  }
  out->reasons.clear();
  // Kept 64-bit so the sum of up to kMaxGivenUpReasons DWORD counts cannot wrap before it is
  // compared with givenUp.
  uint64_t counted = 0;
  for (DWORD i = 0; i < r.reasons; ++i) {
    GivenUpRecord g{};
    GivenUpReason reason;
    if (!in.Take(&g)) return "reasons for what was left out cut short";
    if (g.count == 0) return "a reason for none of what was left out";
    if (g.whyBytes == 0 || g.whyBytes > kMaxGivenUpWhyBytes) {
      return "a reason for what was left out of " + std::to_string(g.whyBytes) + " bytes";
    }
    if (g.ports > kMaxGivenUpPorts) return "a reason for what was left out naming " + std::to_string(g.ports) + " ports";
    if (!in.TakeText(g.whyBytes, &reason.why)) return "a reason for what was left out past its frame";
    if (!IsCleanUtf8(reason.why) || reason.why.find_first_of("\t\r\n") != std::string::npos) {
      return "a reason for what was left out that is not one line of clean UTF-8";
    }
    for (DWORD k = 0; k < g.ports; ++k) {
      DWORD port = 0;
      if (!in.Take(&port)) return "ports of a reason cut short";
      // Ports are sent as DWORDs, so values past 16 bits are refused here rather than cut.
      if (port > 65535) return "a reason for what was left out naming port " + std::to_string(port);
      reason.ports.push_back(port);
    }
    reason.count = g.count;
    reason.morePorts = g.morePorts;
    counted += g.count;
    out->reasons.push_back(std::move(reason));
  }
  // Reasons may count less than givenUp (the rest went for reasons not sent), never more.
  if (counted > r.givenUp) {
    return "reasons for " + std::to_string(counted) + " of " + std::to_string(r.givenUp) + " left out";
  }
  if (!in.AtEnd()) return "bytes after a layout";
  return std::string();
}

// The payload must be exactly one PictureRecord.
std::string ParsePicture(const std::string& payload, PictureRecord* out) {
  PayloadCursor in(payload);
  if (!in.Take(out) || !in.AtEnd()) return "a picture record of " + std::to_string(payload.size()) + " bytes";
  if (out->slot >= static_cast<DWORD>(kSlots)) return "a picture in slot " + std::to_string(out->slot);
  if (out->width < 1 || out->width > kMaxPaneWidth || out->height < 1 ||
      static_cast<uint64_t>(out->width) * static_cast<uint64_t>(out->height) * 4 > kSlotBytes) {
    return "a picture of " + std::to_string(out->width) + " x " + std::to_string(out->height) +
           " pixels, larger than its slot";
  }
  if (out->top < 0 || out->top > kMaxPageHeight) return "a picture at row " + std::to_string(out->top);
  return std::string();
}

std::string ParseDone(const std::string& payload, DoneRecord* out) {
  PayloadCursor in(payload);
  if (!in.Take(out) || !in.AtEnd()) return "a done record of " + std::to_string(payload.size()) + " bytes";
  return std::string();
}

// The report is read in full before duplicates are looked for, so a short or overlong payload is
// reported first.
std::string ParseConfinement(const std::string& payload, Confinement* out) {
  PayloadCursor in(payload);
  ConfinementRecord r{};
  if (!in.Take(&r)) return "a confinement report cut short";
  if (r.landlockAbi > kMaxLandlockAbi) return "a confinement report of Landlock ABI " + std::to_string(r.landlockAbi);
  if (r.calls > kMaxRefusedCalls) return "a confinement report of " + std::to_string(r.calls) + " refused calls";
  out->landlockAbi = r.landlockAbi;
  out->unnamed = r.unnamed;
  out->refused.clear();
  for (DWORD i = 0; i < r.calls; ++i) {
    LONG number = 0;
    if (!in.Take(&number)) return "a confinement report cut short";
    out->refused.push_back(number);
  }
  if (!in.AtEnd()) return "bytes after a confinement report";
  // A sorted copy finds duplicates, so `out->refused` keeps the order in which the calls were
  // first refused; {59, 2, 59} sorts to {2, 59, 59} and is refused.
  std::vector<LONG> sorted = out->refused;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    return "a confinement report naming a refused call twice";
  }
  return std::string();
}

// ---------------------------------------------------------------------------
// [SECTION] What a page left out
// ---------------------------------------------------------------------------

std::string GivenUpRecords(const std::vector<GivenUpReason>& reasons, DWORD* sent) {
  // Writes what ParseLayout's reasons loop reads back, keeping to each of its bounds.
  std::string out;
  const size_t n = std::min(reasons.size(), kMaxGivenUpReasons);
  for (size_t i = 0; i < n; ++i) {
    const GivenUpReason& reason = reasons[i];
    std::string why = CleanUtf8(reason.why, kMaxGivenUpWhyBytes);
    // CleanUtf8 keeps tab and line breaks, but ParseLayout wants each reason on one line, so they
    // become spaces.
    std::replace_if(why.begin(), why.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    // ParseLayout refuses a reason of zero bytes, so an empty one is sent as "?".
    if (why.empty()) why = "?";
    const size_t ports = std::min(reason.ports.size(), kMaxGivenUpPorts);
    // Ports cut off join the ones already unnamed: with 70 ports and morePorts 5, 64 are sent and
    // 11 are counted.
    const uint64_t more = uint64_t{reason.morePorts} + (reason.ports.size() - ports);
    const GivenUpRecord r{reason.count, static_cast<DWORD>(why.size()), static_cast<DWORD>(ports),
                          static_cast<DWORD>(std::min<uint64_t>(more, UINT32_MAX))};
    out.append(reinterpret_cast<const char*>(&r), sizeof r);
    out += why;
    for (size_t k = 0; k < ports; ++k) {
      // Clamped to the largest port ParseLayout accepts.
      const DWORD port = std::min<DWORD>(reason.ports[k], 65535);
      out.append(reinterpret_cast<const char*>(&port), sizeof port);
    }
  }
  *sent = static_cast<DWORD>(n);
  return out;
}

namespace {

// `n` must not exceed ports.size().
std::string JoinedPorts(const std::vector<DWORD>& ports, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += (i == 0 ? "" : ", ") + std::to_string(ports[i]);
  return out;
}

std::string OtherPorts(uint64_t n) { return " and " + std::to_string(n) + (n == 1 ? " other port" : " other ports"); }

}  // namespace

// Every port is listed with no length limit, in UTF-8.
std::string GivenUpText(const std::vector<GivenUpReason>& reasons) {
  std::string out;
  for (const GivenUpReason& reason : reasons) {
    if (!out.empty()) out += "; ";
    out += std::to_string(reason.count) + " " + reason.why;
    if (reason.ports.empty()) continue;
    out += ": " + JoinedPorts(reason.ports, reason.ports.size());
    if (reason.morePorts > 0) out += OtherPorts(reason.morePorts);
  }
  return out;
}

// Checks fit by byte count of the GBK text, so `maxBytes` counts GBK bytes, not UTF-8.
std::string GivenUpSummary(const PageLayout& layout, size_t maxBytes) {
  const std::string head = std::to_string(layout.givenUp) + " style sheets and pictures left out";
  if (layout.reasons.empty()) return head;
  // A reason with the first `shown` of its ports, the rest counted.
  const auto said = [](const GivenUpReason& reason, size_t shown) {
    std::string text = std::to_string(reason.count) + " " + platform::Utf8ToGbk(reason.why);
    const uint64_t all = reason.ports.size() + uint64_t{reason.morePorts};
    if (all == 0) return text;
    if (shown == 0) return text + ": " + std::to_string(all) + (all == 1 ? " port" : " ports");
    text += ": " + JoinedPorts(reason.ports, shown);
    return shown < all ? text + OtherPorts(all - shown) : text;
  };
  uint64_t sent = 0;
  for (const GivenUpReason& reason : layout.reasons) sent += reason.count;
  // Between " (" and ")": every reason that fits with one of its ports,
  // the most first, the room for what did not fit kept while another may
  // follow; then as many more ports as the room holds.
  const size_t room = maxBytes > head.size() + 3 ? maxBytes - head.size() - 3 : 0;
  // Measured with the whole givenUp, the largest number the tail can show, so the room kept for it
  // is never too small.
  const size_t restBytes = ("; " + std::to_string(layout.givenUp) + " more for other reasons").size();
  std::vector<size_t> shown;
  size_t used = 0;
  uint64_t told = 0;
  for (size_t i = 0; i < layout.reasons.size(); ++i) {
    const GivenUpReason& reason = layout.reasons[i];
    // Only when the last reason's counts cover all of givenUp can it skip keeping room for the
    // tail.
    const bool last = i + 1 == layout.reasons.size() && sent == layout.givenUp;
    // A reason with no ports (only morePorts) is shown as a bare count: "5 ports".
    const size_t least = std::min<size_t>(1, reason.ports.size());
    const size_t bytes = (shown.empty() ? 0 : 2) + said(reason, least).size();
    // Stops at the first reason that does not fit; later ones are not tried, so those shown are
    // the most first, and the rest go into the tail's count.
    if (used + bytes + (last ? 0 : restBytes) > room) break;
    shown.push_back(least);
    used += bytes;
    told += reason.count;
  }
  const std::string rest = std::to_string(layout.givenUp - told) +
                           (shown.empty() ? " for reasons not listed" : " more for other reasons");
  // The tail's real size, which the port pass below may use up to, rather than the larger
  // estimate.
  const size_t restUsed = told == layout.givenUp ? 0 : (shown.empty() ? 0 : 2) + rest.size();
  for (size_t i = 0; i < shown.size(); ++i) {
    const GivenUpReason& reason = layout.reasons[i];
    size_t now = said(reason, shown[i]).size();
    while (shown[i] < reason.ports.size()) {
      // The last port takes the place of its count: it may need less.
      const size_t next = said(reason, shown[i] + 1).size();
      // For example, "3 on ports not allowed: 8080 and 2 other ports" becomes "3 on ports not
      // allowed: 8080, 8443, 6379" only if the longer text still leaves room for the tail.
      if (used - now + next + restUsed > room) break;
      used = used - now + next;
      now = next;
      ++shown[i];
    }
  }
  std::string list;
  for (size_t i = 0; i < shown.size(); ++i) list += (i == 0 ? "" : "; ") + said(layout.reasons[i], shown[i]);
  // A tail that no longer fits is left out.
  if (told < layout.givenUp && used + restUsed <= room) list += (list.empty() ? "" : "; ") + rest;
  if (list.empty()) return head;
  return head + " (" + list + ")";
}

// ---------------------------------------------------------------------------
// [SECTION] Text
// ---------------------------------------------------------------------------

bool IsCleanUtf8(const std::string& text) {
  // Control characters are single bytes in UTF-8.
  for (const char c : text) {
    // Bytes of 0x80 and above are never counted as controls, so multi-byte characters pass this
    // loop.
    if (IsControlCharacter(static_cast<unsigned char>(c))) return false;
  }
  // Validity itself is left to the HTML text reader, so both judge UTF-8 the same way.
  return htmltext::IsValidUtf8(text);
}

bool IsFollowableAddress(const std::string& address) {
  return !address.empty() && address.size() <= kMaxAddressBytes && IsCleanUtf8(address) &&
         address.find_first_of("\t\r\n") == std::string::npos;
}

std::string CleanUtf8(const std::string& text, size_t maxBytes) {
  // Read as the pages' text is: each byte of a broken sequence is U+FFFD.
  const std::u16string wide = htmltext::Utf8ToUtf16(text);
  std::string out;
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = wide[i];
    // A high surrogate with a unit after it is joined into one code point: 0xD83D 0xDE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < wide.size()) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[++i] - 0xDC00);
    }
    // NUL is dropped, not replaced.
    if (cp == 0) continue;
    std::string piece;
    // A control character becomes U+FFFD, three bytes in UTF-8.
    AppendCodePoint(IsControlCharacter(cp) ? char32_t{0xFFFD} : cp, &piece);
    // Stops at the first character that would pass maxBytes, so the result ends on a character
    // boundary: with 96 allowed and a 4-byte character starting at 94, the result is 94 bytes.
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
  }
  return out;
}

// ---------------------------------------------------------------------------
// [SECTION] Limits
// ---------------------------------------------------------------------------

bool LimitsAddressSpace() { return !kSanitized; }

// The answer limit doubles in sanitizer builds.
DWORD AnswerLimitMs() { return kSanitized ? 2 * kAnswerLimitMs : kAnswerLimitMs; }

// The processor time allowed per request is four times as much in sanitizer builds.
DWORD RequestCpuMs() { return kSanitized ? 4 * kRequestCpuMs : kRequestCpuMs; }

bool ApplyPageProcessLimits() {
  bool ok = true;
  // A failed limit marks the result false, but the other limits are still tried.
  const auto set = [&ok](int resource, rlim_t soft, rlim_t hard) {
    const rlimit limit{soft, hard};
    if (setrlimit(resource, &limit) != 0) ok = false;
  };
  // A write past the limit fails with EFBIG instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  set(RLIMIT_FSIZE, 0, 0);
  set(RLIMIT_CORE, 0, 0);
  // Left unset in sanitizer builds, whose shadow memory needs terabytes of address space.
  if (LimitsAddressSpace()) set(RLIMIT_AS, kAddressSpaceBytes, kAddressSpaceBytes);
  return ok;
}

// Code 1 and any other code that is not a PageExit give null.
const char* PageExitCause(int code) {
  switch (code) {
    case kExitPaneGone: return "the page process ended, taking its pane for gone";
    case kExitNoPane: return "the page process ended, not started with a pane's channel and picture memory";
    case kExitPageBroken: return "the page failed as it was drawn or as the pointer moved over it";
    case kExitPaneLied: return "the page process ended, as the pane sent what it never sends";
    case kExitNoTie: return "the page process ended, as it could not tie its life to the lobby's";
    case kExitNoLimits: return "the page process ended, as it could not put itself under its limits";
    case kExitNotConfined: return "the page process ended, as it could not confine itself";
    default: return nullptr;
  }
}

}  // namespace pagechannel
