// The page process's server: requests in, layouts and pictures out.
//
// [SECTION] Requests
// [SECTION] Layout and pictures
// [SECTION] The channel
#include "lobby/htmlpage/PageServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

#include "lobby/htmlpage/PageSandbox.h"
#include "lobby/webpage/HtmlPage.h"
#include "lobby/webpage/PageLinks.h"
#include "platform/core/core.h"

namespace {

std::string Bytes(const void* data, size_t n) { return std::string(static_cast<const char*>(data), n); }

}  // namespace

CPageServer::CPageServer(int channel, BYTE* pictures)
    : m_channel(channel),
      m_sender(channel),
      m_pictures(pictures),
      m_slotOwned{true, true},
      m_dc(CreateCompatibleDC(nullptr)) {
  HtmlPageProcessMemory();
}

CPageServer::~CPageServer() {
  m_page.reset();
  if (m_bitmap != nullptr) {
    SelectObject(m_dc, m_oldBitmap);
    DeleteObject(m_bitmap);
  }
  DeleteDC(m_dc);
}

// ---------------------------------------------------------------------------
// [SECTION] Requests
// ---------------------------------------------------------------------------

int CPageServer::Run() {
  // Calls refused from now on are told as they are, whatever the page
  // does meanwhile; without the thread, before the next frame.
  m_sender.StartTelling();
  const int exit = Serve();
  // Calls refused since the last frame (the process idle, the page
  // showing) are told as it ends: a pane that ends the process closes its
  // side of the channel first and reads on until this side closes, which
  // it does now rather than when the process has gone (a sanitizer
  // build's leak check comes first).
  Send(std::string());
  shutdown(m_channel, SHUT_RDWR);
  return exit;
}

int CPageServer::Serve() {
  Request request;
  while (NextRequest(&request)) {
    if (!Handle(request)) return pagechannel::kExitPaneLied;
    if (m_paneGone) return pagechannel::kExitPaneGone;
    // A page that failed as it was drawn or as the pointer moved over it
    // cannot be shown any more; the pane shows its error page for the end.
    if (m_page != nullptr && m_page->Broken()) return pagechannel::kExitPageBroken;
  }
  return m_reader.Error().empty() ? pagechannel::kExitPaneGone : pagechannel::kExitPaneLied;
}

bool CPageServer::Handle(const Request& request) {
  const std::string& payload = request.second;
  const auto record = [&payload](auto* r) {
    if (payload.size() < sizeof *r) return false;
    memcpy(r, payload.data(), sizeof *r);
    return true;
  };
  // A request on the open page: its record and nothing after it.
  const auto onPage = [this, &payload, &record](auto* r, auto handle) {
    if (!record(r) || payload.size() != sizeof *r || m_page == nullptr) return false;
    (this->*handle)(*r);
    return true;
  };
  switch (request.first) {
    case pagechannel::kOpen: {
      pagechannel::OpenRecord r{};
      if (!record(&r) || m_page != nullptr) return false;
      Open(r, payload.substr(sizeof r));
      return true;
    }
    case pagechannel::kResize: {
      pagechannel::ResizeRecord r{};
      return onPage(&r, &CPageServer::Resize);
    }
    case pagechannel::kView: {
      pagechannel::ViewRecord r{};
      return onPage(&r, &CPageServer::View);
    }
    case pagechannel::kPointer: {
      pagechannel::PointerRecord r{};
      return onPage(&r, &CPageServer::Pointer);
    }
    case pagechannel::kRelease: {
      pagechannel::ReleaseRecord r{};
      if (!record(&r) || r.slot >= static_cast<DWORD>(pagechannel::kSlots)) return false;
      m_slotOwned[r.slot] = true;
      return true;
    }
    default: return false;  // the pane sends nothing else
  }
}

void CPageServer::TakePaneSize(LONG width, LONG paneHeight, LONG barWidth) {
  m_paneWidth = std::clamp<int>(width, 1, pagechannel::kMaxPaneWidth);
  m_paneHeight = std::clamp<int>(paneHeight, 1, pagechannel::kMaxPaneHeight);
  m_barWidth = std::clamp<int>(barWidth, 0, m_paneWidth);
}

void CPageServer::Open(const pagechannel::OpenRecord& r, const std::string& url) {
  m_url = url;
  TakePaneSize(r.width, r.paneHeight, r.barWidth);
  // Only the pane's going stops a load early: a pane that wants another
  // page ends this process and starts another.
  const CHtmlPage::StopCheck busy = [this] {
    Busy();
    return PaneGone();
  };
  try {
    m_page = CHtmlPage::Load(url, m_paneWidth, m_paneHeight, busy, pagechannel::kPageDeadlineMs);
  } catch (const std::exception& e) {
    m_page.reset();
    m_page = CHtmlPage::RefusedPage(url, std::string("could not be made: ") + e.what(), m_paneWidth, m_paneHeight);
  }
  if (m_paneGone) return;
  if (m_page == nullptr) m_page = CHtmlPage::ErrorPage(url, m_paneWidth, m_paneHeight);
  // What the pane shows first, soon; the band around it when it asks.
  ShowLayout(r.serial, 0, m_paneHeight);
}

void CPageServer::Resize(const pagechannel::ResizeRecord& r) {
  TakePaneSize(r.width, r.paneHeight, r.barWidth);
  ShowLayout(r.serial, r.viewTop, m_paneHeight);
}

void CPageServer::View(const pagechannel::ViewRecord& r) {
  m_paneHeight = std::clamp<int>(r.paneHeight, 1, pagechannel::kMaxPaneHeight);
  const int rows = Rows(pagechannel::BandHeight(m_width, m_paneHeight));
  m_bandRows = rows;
  m_bandTop = std::clamp(r.top, 0, std::max(0, m_pageHeight - rows));
  SendPicture(r.serial);
}

void CPageServer::Pointer(const pagechannel::PointerRecord& r) {
  bool changed = false;
  bool laidOut = false;
  const bool stepped = m_page->Pointer(r.kind, r.x, r.y, r.clientX, r.clientY, &changed, &laidOut);
  if (stepped && laidOut) {
    // Its height and links may be others now: the pane gets them with the
    // picture, so that its scroll range and clicks follow what it shows.
    // The picture is the whole band around the pane's view (the event's
    // point less its place in the pane), where the pane would ask for it.
    const int64_t viewTop = std::clamp<int64_t>(int64_t{r.y} - r.clientY, 0, pagechannel::kMaxPageHeight);
    ShowLayout(r.serial, static_cast<int>(viewTop), std::numeric_limits<int>::max(), true);
    return;
  }
  if (!stepped || !changed || !SendPicture(r.serial)) SendDone(r.serial);
}

// ---------------------------------------------------------------------------
// [SECTION] Layout and pictures
// ---------------------------------------------------------------------------

void CPageServer::ShowLayout(DWORD serial, int viewTop, int wanted, bool laidOutAtWidth) {
  m_layoutSerial = serial;
  LayOut(laidOutAtWidth);
  SendLayout(serial);
  if (m_paneGone) return;
  PlaceBand(viewTop, wanted);
  SendPicture(serial);
}

bool CPageServer::LayOutAt(int width) {
  m_page->Container().SetViewport(width, m_paneHeight);
  return m_page->LayOut(std::max(1, width));
}

void CPageServer::LayOut(bool laidOutAtWidth) {
  const auto taller = [this] { return m_page->Document().height() > m_paneHeight; };
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool kept = laidOutAtWidth && attempt == 0;
    int width = kept ? m_width : m_paneWidth;
    bool laidOut = kept || LayOutAt(width);
    // Laid out beside the scroll bar, it fits the pane now: laid out as a
    // page that fits is, without it.
    if (laidOut && width != m_paneWidth && !taller()) {
      width = m_paneWidth;
      laidOut = LayOutAt(width);
    }
    // Taller than the pane: the scroll bar takes its room.
    if (laidOut && width == m_paneWidth && taller() && m_barWidth > 0 && m_paneWidth > m_barWidth) {
      width = m_paneWidth - m_barWidth;
      laidOut = LayOutAt(width);
    }
    m_width = width;
    if (!laidOut) {
      // What the failed layout holds goes before the error page is made:
      // memory may be what ran out.
      const std::string why = "could not be laid out: " + m_page->FailureWhy();
      m_page.reset();
      m_page = CHtmlPage::RefusedPage(m_url, why, m_paneWidth, m_paneHeight);
      continue;
    }
    if (!m_page->Container().GlyphsOverBudget()) break;
    // Found only as it was laid out.
    m_page = CHtmlPage::RefusedPage(m_url, CHtmlContainer::kOverGlyphBudget, m_paneWidth, m_paneHeight);
  }
  m_pageHeight = std::clamp(m_page->Document().height(), 0, pagechannel::kMaxPageHeight);
}

void CPageServer::SendLayout(DWORD serial) {
  PageLinks collector = CollectPageLinks(m_page->Container(), m_page->Document().root());
  const std::string title = pagechannel::CleanUtf8(m_page->Container().GetCaption(), pagechannel::kMaxTitleBytes);
  const std::string why =
      m_page->Failed() ? pagechannel::CleanUtf8(m_page->FailureWhy(), pagechannel::kMaxWhyBytes) : std::string();
  DWORD reasonsSent = 0;
  const std::string reasons = pagechannel::GivenUpRecords(m_page->LeftOutReasons(), &reasonsSent);
  pagechannel::LayoutRecord r{};
  // A lawful page may link more than a frame holds (thousands of long
  // addresses): it keeps the links that fit.
  FitPageLinks(pagechannel::kMaxFramePayload - sizeof r - title.size() - why.size() - reasons.size(), &collector);
  r.serial = serial;
  r.width = m_width;
  r.height = m_pageHeight;
  r.flags = (m_page->Failed() ? pagechannel::kFailed : 0u) | (m_page->Refused() ? pagechannel::kRefused : 0u);
  r.titleBytes = static_cast<DWORD>(title.size());
  r.whyBytes = static_cast<DWORD>(why.size());
  r.links = static_cast<DWORD>(collector.links.size());
  r.areas = static_cast<DWORD>(collector.areas.size());
  r.givenUp = m_page->GivenUp();
  r.reasons = reasonsSent;
  std::string text = title + why;
  for (const std::string& link : collector.links) {
    const DWORD n = static_cast<DWORD>(link.size());
    text += Bytes(&n, sizeof n) + link;
  }
  if (!collector.areas.empty()) {
    text += Bytes(collector.areas.data(), collector.areas.size() * sizeof(pagechannel::LinkArea));
  }
  text += reasons;
  Send(pagechannel::Frame(pagechannel::kLayout, r, text));
}

int CPageServer::Rows(int wanted) const {
  // No more than the page (or the pane, when it is taller), nor than a
  // band.
  const int most = std::min(wanted, pagechannel::BandHeight(m_width, m_paneHeight));
  return std::clamp(std::max(m_pageHeight, m_paneHeight), 1, std::max(1, most));
}

void CPageServer::PlaceBand(int viewTop, int wanted) {
  m_bandRows = Rows(wanted);
  // The pane's view in the band's middle, the band within the page.
  const int top = viewTop - (m_bandRows - m_paneHeight) / 2;
  m_bandTop = std::clamp(top, 0, std::max(0, m_pageHeight - m_bandRows));
}

bool CPageServer::SendPicture(DWORD serial) {
  const int slot = FreeSlot();
  if (slot < 0) return false;
  const int width = m_width;
  const int height = std::max(1, m_bandRows);
  if (m_bitmap == nullptr || m_bitmapWidth != width || m_bitmapHeight != height) {
    if (m_bitmap != nullptr) {
      SelectObject(m_dc, m_oldBitmap);
      DeleteObject(m_bitmap);
    }
    m_bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    if (m_bitmap == nullptr) return false;
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
    m_bitmapWidth = width;
    m_bitmapHeight = height;
  }
  RECT all{0, 0, width, height};
  FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // A page that fails here shows what was drawn before it failed, the
  // last picture of this process (see Run).
  m_page->Draw(m_dc, 0, -m_bandTop, litehtml::position(0, 0, width, height));
  SelectClipRgn(m_dc, nullptr);
  BYTE* bits = m_pictures + static_cast<size_t>(slot) * pagechannel::kSlotBytes;
  GetBitmapBits(m_bitmap, width * height * 4, bits);
  m_slotOwned[slot] = false;
  const pagechannel::PictureRecord r{serial, m_layoutSerial, static_cast<DWORD>(slot), m_bandTop, width, height};
  return Send(pagechannel::Frame(pagechannel::kPicture, r));
}

void CPageServer::SendDone(DWORD serial) {
  Send(pagechannel::Frame(pagechannel::kDone, pagechannel::DoneRecord{serial}));
}

// ---------------------------------------------------------------------------
// [SECTION] The channel
// ---------------------------------------------------------------------------

bool CPageServer::NextRequest(Request* request) {
  if (!m_waiting.empty()) {
    *request = std::move(m_waiting.front());
    m_waiting.pop_front();
    return true;
  }
  return ReadFrame(request);
}

bool CPageServer::ReadFrame(Request* request) {
  for (;;) {
    if (m_reader.Next(&request->first, &request->second)) return true;
    if (!m_reader.Error().empty() || m_closed) return false;
    char block[65536];
    const ssize_t n = read(m_channel, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_closed = true;
      return false;
    }
    m_reader.Add(block, static_cast<size_t>(n));
  }
}

int CPageServer::FreeSlot() {
  for (;;) {
    for (int i = 0; i < pagechannel::kSlots; ++i) {
      if (m_slotOwned[i]) return i;
    }
    Request request;
    if (!ReadFrame(&request)) return -1;
    if (request.first == pagechannel::kRelease) {
      if (!Handle(request)) return -1;
    } else {
      m_waiting.push_back(std::move(request));
    }
  }
}

bool CPageServer::Send(const std::string& frame) {
  if (!m_sender.Send(frame)) {
    m_paneGone = true;
    return false;
  }
  m_lastBusy = GetTickCount();
  return true;
}

bool CPageServer::PaneGone() {
  if (!m_paneGone && (m_sender.PaneGone() || pagesandbox::ChannelHungUp(m_channel))) m_paneGone = true;
  return m_paneGone;
}

void CPageServer::Busy() {
  const DWORD now = GetTickCount();
  // Unsigned, as the tick count wraps: before the first frame the last is
  // tick 0, which a machine up 24.8 days or more had read as the future.
  if (now - m_lastBusy >= pagechannel::kBusyIntervalMs) {
    Send(pagechannel::BusyFrame());
  }
}
