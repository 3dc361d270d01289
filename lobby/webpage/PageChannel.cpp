// The web pane's channel to its page process: frames, answers read as
// outside input, clean text, the process's limits and exit codes.
//
// [SECTION] Frames
// [SECTION] Answers
// [SECTION] Text
// [SECTION] Limits
#include "lobby/webpage/PageChannel.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>

#include "lobby/webpage/HtmlText.h"
#include "platform/core/Sanitized.h"

namespace pagechannel {

namespace {

// Sanitizer builds reserve terabytes of address space for their shadow
// memory before main.
using platform::kSanitized;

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
  explicit PayloadCursor(const std::string& payload) : m_data(payload) {}
  template <typename Record>
  bool Take(Record* out) {
    if (m_data.size() - m_at < sizeof *out) return false;
    memcpy(out, m_data.data() + m_at, sizeof *out);
    m_at += sizeof *out;
    return true;
  }
  bool TakeText(size_t n, std::string* out) {
    if (m_data.size() - m_at < n) return false;
    out->assign(m_data, m_at, n);
    m_at += n;
    return true;
  }
  bool AtEnd() const { return m_at == m_data.size(); }

 private:
  const std::string& m_data;
  size_t m_at = 0;
};

bool IsControlCharacter(char32_t cp) { return (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0x7F; }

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
  const FrameHeader header{kBusy, 0};
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

std::string ConfinementFrame(int landlockAbi, const std::vector<int>& refused, size_t unnamed) {
  const size_t calls = std::min(refused.size(), kMaxRefusedCalls);
  std::string numbers;
  for (size_t i = 0; i < calls; ++i) {
    const LONG number = refused[i];
    numbers.append(reinterpret_cast<const char*>(&number), sizeof number);
  }
  // A count past what the field holds says as much as the field can.
  const size_t others = std::min<size_t>(unnamed + (refused.size() - calls), UINT32_MAX);
  const ConfinementRecord r{static_cast<DWORD>(std::max(landlockAbi, 0)), static_cast<DWORD>(calls),
                            static_cast<DWORD>(others)};
  return Frame(kConfinement, r, numbers);
}

void FrameReader::Add(const char* bytes, size_t n) {
  if (!m_error.empty()) return;
  // What was read goes first, so the buffer holds at most one frame more.
  if (m_used > 0 && m_used == m_buffer.size()) {
    m_buffer.clear();
    m_used = 0;
  } else if (m_used > (size_t{1} << 16)) {
    m_buffer.erase(0, m_used);
    m_used = 0;
  }
  m_buffer.append(bytes, n);
}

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
  if (m_buffer.size() - m_used - sizeof header < header.length) return false;
  *type = header.type;
  payload->assign(m_buffer, m_used + sizeof header, header.length);
  m_used += sizeof header + header.length;
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Answers
// ---------------------------------------------------------------------------

int BandHeight(int width, int paneHeight) {
  if (width <= 0) return 0;
  const int64_t most = static_cast<int64_t>(kSlotBytes / 4) / width;
  const int64_t wanted = std::max<int64_t>(std::max(paneHeight, 1), kBandPixels / width);
  return static_cast<int>(std::min(wanted, most));
}

std::string ParseLayout(const std::string& payload, PageLayout* out) {
  PayloadCursor in(payload);
  LayoutRecord r{};
  if (!in.Take(&r)) return "a layout cut short";
  if (r.width < 1 || r.width > kMaxPaneWidth) return "a layout " + std::to_string(r.width) + " pixels wide";
  if (r.height < 0 || r.height > kMaxPageHeight) return "a page " + std::to_string(r.height) + " pixels high";
  if ((r.flags & ~(kFailed | kRefused)) != 0 || ((r.flags & kRefused) != 0 && (r.flags & kFailed) == 0)) {
    return "layout flags " + std::to_string(r.flags);
  }
  if (r.titleBytes > kMaxTitleBytes) return "a title of " + std::to_string(r.titleBytes) + " bytes";
  if (r.whyBytes > kMaxWhyBytes) return "a reason of " + std::to_string(r.whyBytes) + " bytes";
  if (r.links > kMaxLinks) return std::to_string(r.links) + " links";
  if (r.areas > kMaxLinkAreas) return std::to_string(r.areas) + " link areas";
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
    if (n == 0 || n > kMaxAddressBytes) return "a link address of " + std::to_string(n) + " bytes";
    if (!in.TakeText(n, &address)) return "a link address past its frame";
    if (!IsFollowableAddress(address)) return "a link address that is not clean UTF-8";
    out->links.push_back(std::move(address));
  }
  out->areas.clear();
  out->areas.reserve(r.areas);
  for (DWORD i = 0; i < r.areas; ++i) {
    LinkArea a{};
    if (!in.Take(&a)) return "link areas cut short";
    if (a.link >= r.links) return "a link area of no link";
    const auto within = [](LONG v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; };
    if (!within(a.left) || !within(a.top) || !within(a.right) || !within(a.bottom) || a.right < a.left ||
        a.bottom < a.top) {
      return "a link area off the page";
    }
    out->areas.push_back(a);
  }
  if (!in.AtEnd()) return "bytes after a layout";
  return std::string();
}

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
  std::vector<LONG> sorted = out->refused;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    return "a confinement report naming a refused call twice";
  }
  return std::string();
}

// ---------------------------------------------------------------------------
// [SECTION] Text
// ---------------------------------------------------------------------------

bool IsCleanUtf8(const std::string& text) {
  // Control characters are single bytes in UTF-8.
  for (const char c : text) {
    if (IsControlCharacter(static_cast<unsigned char>(c))) return false;
  }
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
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < wide.size()) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[++i] - 0xDC00);
    }
    if (cp == 0) continue;
    std::string piece;
    AppendCodePoint(IsControlCharacter(cp) ? char32_t{0xFFFD} : cp, &piece);
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
  }
  return out;
}

// ---------------------------------------------------------------------------
// [SECTION] Limits
// ---------------------------------------------------------------------------

bool LimitsAddressSpace() { return !kSanitized; }

DWORD AnswerLimitMs() { return kSanitized ? 2 * kAnswerLimitMs : kAnswerLimitMs; }

DWORD RequestCpuMs() { return kSanitized ? 4 * kRequestCpuMs : kRequestCpuMs; }

bool ApplyPageProcessLimits() {
  bool ok = true;
  const auto set = [&ok](int resource, rlim_t soft, rlim_t hard) {
    const rlimit limit{soft, hard};
    if (setrlimit(resource, &limit) != 0) ok = false;
  };
  // A write past the limit fails with EFBIG instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  set(RLIMIT_FSIZE, 0, 0);
  set(RLIMIT_CORE, 0, 0);
  if (LimitsAddressSpace()) set(RLIMIT_AS, kAddressSpaceBytes, kAddressSpaceBytes);
  return ok;
}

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
