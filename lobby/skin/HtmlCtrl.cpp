// The web pane control.
//
// [SECTION] Creation
// [SECTION] Navigation and the page process
// [SECTION] Layouts and pictures
// [SECTION] Scrolling and painting
// [SECTION] Pointer
#include "lobby/skin/HtmlCtrl.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/ErrorLogSystem.h"
#include "lobby/pagehost/PageProcess.h"
#include "lobby/skin/MemDC.h"
#include "lobby/webpage/LinkHitTest.h"
#include "lobby/webpage/PageAddress.h"

const char kHtmlPageProgram[] = "OrvHtmlPage";

namespace {

// Posted by a page process's thread when answers came (wParam: its id).
constexpr UINT WM_HTMLCTRL_ANSWER = WM_APP + 0x2C2;
// While a page is opened the pane looks this often whether what covers it
// has moved, to move the line saying so.
constexpr UINT_PTR kOpeningTimer = 1;
constexpr UINT kOpeningCheckMs = 200;
const char kOpeningLine[] = "正在打开网页…";
// Room around the line in its box over a page.
constexpr int kOpeningBoxX = 8;
constexpr int kOpeningBoxY = 4;
// Windows over the pane cut what is left of it into pieces; no more than
// this many of the largest are kept.
constexpr size_t kMostPieces = 64;
// Pixels a scroll-bar arrow and a wheel notch move.
constexpr int kLineStep = 20;
constexpr int kWheelLines = 3;
// The pane's log lines go where the pages' did.
const char kLogSource[] = ".\\HtmlCtrl";

int64_t Area(const CRect& r) { return int64_t{r.Width()} * r.Height(); }

// `pieces` less `cover`: a piece it overlaps gives way to the bands above
// and below the overlap and the parts left and right of it between them,
// so that the widest bands stay whole.
void Subtract(const CRect& cover, std::vector<CRect>* pieces) {
  std::vector<CRect> out;
  for (const CRect& p : *pieces) {
    CRect overlap;
    if (!overlap.IntersectRect(p, cover)) {
      out.push_back(p);
      continue;
    }
    if (overlap.top > p.top) out.emplace_back(p.left, p.top, p.right, overlap.top);
    if (overlap.bottom < p.bottom) out.emplace_back(p.left, overlap.bottom, p.right, p.bottom);
    if (overlap.left > p.left) out.emplace_back(p.left, overlap.top, overlap.left, overlap.bottom);
    if (overlap.right < p.right) out.emplace_back(overlap.right, overlap.top, p.right, overlap.bottom);
  }
  if (out.size() > kMostPieces) {
    std::stable_sort(out.begin(), out.end(), [](const CRect& a, const CRect& b) { return Area(a) > Area(b); });
    out.resize(kMostPieces);
  }
  *pieces = std::move(out);
}

// `pieces` within `bounds`.
void Clip(const CRect& bounds, std::vector<CRect>* pieces) {
  std::vector<CRect> out;
  for (const CRect& p : *pieces) {
    CRect within;
    if (within.IntersectRect(p, bounds)) out.push_back(within);
  }
  *pieces = std::move(out);
}

void LogPage(const std::string& url, const char* what, const std::string& why) {
  const std::string line = platform::Utf8ToGbk(url) + what + platform::Utf8ToGbk(why);
  OutputWarning(kLogWarning, line.c_str(), kLogSource, __LINE__);
}

}  // namespace

BEGIN_MESSAGE_MAP(CHtmlCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_TIMER()
ON_MESSAGE(WM_HTMLCTRL_ANSWER, &CHtmlCtrl::OnPageAnswer)
END_MESSAGE_MAP()

CHtmlCtrl::CHtmlCtrl() = default;

CHtmlCtrl::~CHtmlCtrl() {
  EndProcess();
  if (m_hWnd != nullptr) DestroyWindow();
  DropPicture();
}

// ---------------------------------------------------------------------------
// [SECTION] Creation
// ---------------------------------------------------------------------------

BOOL CHtmlCtrl::Create(const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id);
}

BOOL CHtmlCtrl::CreateOverStatic(UINT id, CWnd* parent) {
  if (parent == nullptr) return FALSE;
  CWnd* placeholder = parent->GetDlgItem(static_cast<int>(id));
  if (placeholder == nullptr) return FALSE;
  CRect rect;
  placeholder->GetWindowRect(&rect);
  parent->ScreenToClient(&rect);
  placeholder->DestroyWindow();
  return Create(rect, parent, id);
}

// ---------------------------------------------------------------------------
// [SECTION] Navigation and the page process
// ---------------------------------------------------------------------------

void CHtmlCtrl::Navigate(LPCTSTR url, DWORD flags, LPCTSTR targetFrameName, LPCTSTR headers, LPVOID postedData,
                         DWORD postedDataLength) {
  Go(url, true, flags, targetFrameName, headers, postedData, postedDataLength);
}

void CHtmlCtrl::Go(LPCTSTR url, bool byLobby, DWORD flags, LPCTSTR targetFrameName, LPCTSTR headers,
                   LPVOID postedData, DWORD postedDataLength) {
  if (url == nullptr) return;
  std::vector<BYTE> posted;
  if (postedData != nullptr) {
    const auto* bytes = static_cast<const BYTE*>(postedData);
    posted.assign(bytes, bytes + postedDataLength);
  }
  // The address is kept before the hook runs: the hook may destroy the pane.
  const std::string address = platform::GbkToUtf8(url);
  BOOL cancel = FALSE;
  OnBeforeNavigate2(url, flags, targetFrameName, posted, headers, &cancel);
  // Pages run no scripts, so a script address leaves the page as it is.
  if (cancel || strncasecmp(address.c_str(), "javascript:", 11) == 0) return;
  if (byLobby) m_lobbyPage = address;
  Load(address);
}

void CHtmlCtrl::OnBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR, const std::vector<BYTE>&, LPCTSTR, BOOL* cancel) {
  if (url != nullptr && strncasecmp(url, "app:", 4) == 0) {
    *cancel = TRUE;
    OnAppLink(url + 4);
  }
}

void CHtmlCtrl::OnAppLink(LPCTSTR) {}

CString CHtmlCtrl::GetLocationURL() const { return CString(pageaddress::ToGbk(m_url).c_str()); }

CString CHtmlCtrl::GetLocationName() const { return CString(platform::Utf8ToGbk(m_caption).c_str()); }

int CHtmlCtrl::PaneWidth() const {
  CRect client;
  GetClientRect(&client);
  return client.Width() + ((GetStyle() & WS_VSCROLL) != 0 ? GetSystemMetrics(SM_CXVSCROLL) : 0);
}

void CHtmlCtrl::Load(const std::string& url) {
  if (m_hWnd == nullptr) return;
  EndProcess();
  m_url = url;
  m_bBusy = TRUE;
  // What the pane shows stays until the new page's first picture; the
  // old page's layout takes no more pictures.
  m_layoutSerial = 0;
  m_pending.reset();
  m_awaitedBand = 0;
  m_nAskedBandTop = -1;
  m_errorWhy.clear();
  if (url.size() > pagechannel::kMaxAddressBytes) {
    LogPage(url.substr(0, 256) + "...", " 网页打开失败: ", "an address of " + std::to_string(url.size()) + " bytes");
    ShowErrorPage();
    return;
  }
  // No page process for a port the lobby gave none (a link's): the page
  // says why.
  m_errorWhy = CPageProcess::RefusedAddress(url, m_lobbyPage);
  if (!m_errorWhy.empty()) {
    LogPage(url, " 网页打开失败: ", m_errorWhy);
    ShowErrorPage();
    return;
  }
  CRect client;
  GetClientRect(&client);
  m_nAskedWidth = PaneWidth();
  const std::string program = platform::MapPath(platform::GetProgramFolder() + kHtmlPageProgram);
  m_process = CPageProcess::Start(program, url, m_lobbyPage, m_nAskedWidth, client.Height(),
                                  GetSystemMetrics(SM_CXVSCROLL), m_hWnd, WM_HTMLCTRL_ANSWER, m_pageDeadlineMs);
  m_awaitedLayout = 1;  // the open's serial
  StartOpening();
}

void CHtmlCtrl::StartOpening() {
  m_bOpening = true;
  m_szOpeningLine = CSize();
  SetTimer(kOpeningTimer, kOpeningCheckMs, nullptr);
  Invalidate(FALSE);
  UpdatePointer();
}

void CHtmlCtrl::EndOpening() {
  if (!m_bOpening) return;
  m_bOpening = false;
  if (m_hWnd == nullptr) return;
  KillTimer(kOpeningTimer);
  Invalidate(FALSE);
  UpdatePointer();
}

void CHtmlCtrl::OnTimer(UINT_PTR id) {
  if (id != kOpeningTimer) {
    CWnd::OnTimer(id);
    return;
  }
  // A window may have come over the line, or gone from where it would
  // rather stand.
  if (m_szOpeningLine.cx > 0 && OpeningPlace(m_szOpeningLine) != m_rcOpeningPlace) Invalidate(FALSE);
}

void CHtmlCtrl::EndProcess() {
  CPageProcess::End(std::move(m_process));
  m_process.reset();
  m_awaitedLayout = 0;
  m_awaitedBand = 0;
}

LRESULT CHtmlCtrl::OnPageAnswer(WPARAM process, LPARAM) {
  if (m_process == nullptr || process != m_process->Id()) return 0;  // a process ended before
  CPageProcess::Answers answers = m_process->Take();
  if (answers.layout) m_pending = std::move(answers.layout);
  if (answers.picture) {
    const pagechannel::PictureRecord& r = *answers.picture;
    if (static_cast<LONG>(r.serial - m_awaitedBand) >= 0) m_awaitedBand = 0;
    if (m_pending && m_pending->serial == r.layout) {
      // A new layout shows with its first picture.
      pagechannel::PageLayout layout = std::move(*m_pending);
      m_pending.reset();
      ShowPicture(answers.bitmap, r.top);
      ShowLayout(std::move(layout));
    } else if (r.layout == m_layoutSerial && m_layoutSerial != 0) {
      ShowPicture(answers.bitmap, r.top);
    } else {
      DeleteObject(answers.bitmap);  // of a layout given up
    }
    AskForBand();
  }
  if (answers.ended) {
    LogPage(m_url, answers.neverStarted ? " 网页打开失败: " : " 网页进程已终止, 不予显示: ", *answers.ended);
    EndProcess();
    ShowErrorPage(answers.errorPage);
  } else if (answers.errorPage.bitmap != nullptr) {
    DeleteObject(answers.errorPage.bitmap);
  }
  return 0;
}

void CHtmlCtrl::OnDestroy() {
  m_bOpening = false;
  EndProcess();
  DropPicture();
  CWnd::OnDestroy();
}

// ---------------------------------------------------------------------------
// [SECTION] Layouts and pictures
// ---------------------------------------------------------------------------

void CHtmlCtrl::ShowLayout(pagechannel::PageLayout layout) {
  const bool opened = layout.serial == 1;
  // Logged as the page becomes the error page: as it opens, or as it is
  // laid out anew (at a new width, under the pointer) past what it may
  // cost.
  if ((layout.flags & pagechannel::kFailed) != 0 && (opened || !m_bFailed)) {
    const bool refused = (layout.flags & pagechannel::kRefused) != 0;
    LogPage(m_url, refused ? " 网页超出限制, 不予显示: " : " 网页打开失败: ", layout.why);
  }
  if (opened && layout.givenUp > 0 && (layout.flags & pagechannel::kFailed) == 0) {
    OutputWarning(kLogWarning, CPageProcess::GivenUpLine(m_url, layout).c_str(), kLogSource, __LINE__);
  }
  // The link the button went down on, found again in the page laid out
  // anew (by the press itself, say): a click is the same link down and up.
  int pressed = -1;
  if (!opened && m_nDownLink >= 0 && static_cast<size_t>(m_nDownLink) < m_links.size()) {
    const auto found = std::find(layout.links.begin(), layout.links.end(), m_links[static_cast<size_t>(m_nDownLink)]);
    if (found != layout.links.end()) pressed = static_cast<int>(found - layout.links.begin());
  }
  m_layoutSerial = layout.serial;
  m_caption = std::move(layout.title);
  m_nPageHeight = layout.height;
  m_nLayoutWidth = layout.width;
  m_links = std::move(layout.links);
  m_areas = std::move(layout.areas);
  m_bErrorShown = false;
  m_bFailed = (layout.flags & pagechannel::kFailed) != 0;
  m_nDownLink = pressed;
  // Bands are asked for anew, of this layout.
  m_nAskedBandTop = -1;
  if (opened) m_nScrollY = 0;
  if (layout.serial == m_awaitedLayout) {
    m_awaitedLayout = 0;
    m_bBusy = FALSE;
  }
  // Whichever layout of the new page shows first (a new width may have
  // overtaken the open's own), the page is open.
  EndOpening();
  ShowScrollRange();
}

void CHtmlCtrl::ShowPicture(HBITMAP bitmap, int top) {
  DropPicture();
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  m_hPicture = bitmap;
  m_hPictureDC = CreateCompatibleDC(nullptr);
  m_hOldPicture = SelectObject(m_hPictureDC, m_hPicture);
  m_nPictureTop = top;
  m_nPictureWidth = info.bmWidth;
  m_nPictureHeight = info.bmHeight;
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CHtmlCtrl::DropPicture() {
  if (m_hPicture == nullptr) return;
  SelectObject(m_hPictureDC, m_hOldPicture);
  DeleteDC(m_hPictureDC);
  DeleteObject(m_hPicture);
  m_hPicture = nullptr;
  m_hPictureDC = nullptr;
}

void CHtmlCtrl::ShowErrorPage(CPageProcess::ErrorPicture made) {
  if (m_hWnd == nullptr) return;
  // The pane's own message, from the same markup as the process's, at the
  // pane's width: it never needs a scroll bar.
  const int width = std::max(1, PaneWidth());
  if (made.bitmap == nullptr || made.width != width) {
    if (made.bitmap != nullptr) DeleteObject(made.bitmap);
    CRect client;
    GetClientRect(&client);
    made = CPageProcess::MakeErrorPage(m_url, width, client.Height(), m_errorWhy);
  }
  m_caption = made.title;
  m_layoutSerial = 0;
  m_pending.reset();
  m_nPageHeight = made.height;
  m_nLayoutWidth = made.width;
  m_links.clear();
  m_areas.clear();
  m_nDownLink = -1;
  m_nScrollY = 0;
  m_bErrorShown = true;
  m_bFailed = true;
  m_bBusy = FALSE;
  EndOpening();
  if (made.bitmap != nullptr) {
    ShowPicture(made.bitmap, 0);
  } else {
    DropPicture();
  }
  ShowScrollRange();
}

void CHtmlCtrl::AskForBand() {
  if (m_process == nullptr || m_layoutSerial == 0 || m_awaitedLayout != 0 || m_awaitedBand != 0) return;
  CRect client;
  GetClientRect(&client);
  const int paneHeight = std::max(1, client.Height());
  const int viewTop = m_nScrollY;
  const int viewBottom = std::min(m_nScrollY + paneHeight, m_nPageHeight);
  const int bandBottom = m_nPictureTop + m_nPictureHeight;
  const bool covered = m_hPicture != nullptr && viewTop >= m_nPictureTop && viewBottom <= bandBottom;
  // Asked while half a pane is left before the band's edge, unless the
  // band reaches the page's edge there.
  const bool nearTop = m_nPictureTop > 0 && viewTop - m_nPictureTop < paneHeight / 2;
  const bool nearBottom = bandBottom < m_nPageHeight && bandBottom - viewBottom < paneHeight / 2;
  if (covered && !nearTop && !nearBottom) return;
  const int rows = pagechannel::BandHeight(m_nLayoutWidth, paneHeight);
  const int top = std::clamp(viewTop - (rows - paneHeight) / 2, 0, std::max(0, m_nPageHeight - rows));
  // The same band again would change nothing.
  if (top == m_nPictureTop && m_hPicture != nullptr && rows <= m_nPictureHeight) return;
  if (top == m_nAskedBandTop) return;
  m_nAskedBandTop = top;
  m_awaitedBand = m_process->View(top, paneHeight);
}

// ---------------------------------------------------------------------------
// [SECTION] Scrolling and painting
// ---------------------------------------------------------------------------

int CHtmlCtrl::MaxScroll() const {
  CRect client;
  GetClientRect(&client);
  return std::max(0, m_nPageHeight - client.Height());
}

void CHtmlCtrl::ShowScrollRange() {
  if (m_bInScrollRange) return;
  m_bInScrollRange = true;
  CRect client;
  GetClientRect(&client);
  SCROLLINFO si{sizeof si,
                SIF_RANGE | SIF_PAGE | SIF_POS,
                0,
                std::max(0, m_nPageHeight - 1),
                static_cast<UINT>(std::max(0, client.Height())),
                std::min(m_nScrollY, MaxScroll()),
                0};
  SetScrollInfo(SB_VERT, &si, TRUE);
  if (!::IsWindow(m_hWnd)) return;
  m_nScrollY = std::clamp(m_nScrollY, 0, MaxScroll());
  m_bInScrollRange = false;
  Invalidate(FALSE);
  AskForBand();
}

void CHtmlCtrl::ScrollTo(int y) {
  y = std::clamp(y, 0, MaxScroll());
  if (y == m_nScrollY) return;
  m_nScrollY = y;
  SetScrollPos(SB_VERT, y, TRUE);
  Invalidate(FALSE);
  AskForBand();
}

void CHtmlCtrl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (m_bInScrollRange) return;  // the scroll bar came or went: allowed for in the layout
  // Another width lays the page out again; while that is done the pane
  // shows what it had.
  const int width = PaneWidth();
  if (m_process != nullptr && width != m_nAskedWidth) {
    CRect client;
    GetClientRect(&client);
    m_nAskedWidth = width;
    m_bBusy = TRUE;
    m_awaitedLayout = m_process->Resize(width, client.Height(), GetSystemMetrics(SM_CXVSCROLL), m_nScrollY);
    m_awaitedBand = 0;
    m_nAskedBandTop = -1;
    return;
  }
  if (m_process == nullptr && m_bErrorShown && width != m_nLayoutWidth) {
    ShowErrorPage();
    return;
  }
  ShowScrollRange();
}

void CHtmlCtrl::OnVScroll(UINT code, UINT, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  // A pane less a line, so that a line of the last view stays in sight.
  const int page = std::max(kLineStep, client.Height() - kLineStep);
  switch (code) {
    case SB_LINEUP: ScrollTo(m_nScrollY - kLineStep); break;
    case SB_LINEDOWN: ScrollTo(m_nScrollY + kLineStep); break;
    case SB_PAGEUP: ScrollTo(m_nScrollY - page); break;
    case SB_PAGEDOWN: ScrollTo(m_nScrollY + page); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(MaxScroll()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The message's position has 16 bits; the bar's own has all of them.
      SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      ::GetScrollInfo(m_hWnd, SB_VERT, &si);
      ScrollTo(si.nTrackPos);
      break;
    }
    default: break;
  }
}

BOOL CHtmlCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  ScrollTo(m_nScrollY - delta * kWheelLines * kLineStep / WHEEL_DELTA);
  return TRUE;
}

// The arrows are the pane's own: the dialog does not move the focus by them.
UINT CHtmlCtrl::OnGetDlgCode() { return DLGC_WANTARROWS; }

// The keys move the page as the scroll bar's arrows, pages and ends do.
void CHtmlCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  UINT code = 0;
  switch (key) {
    case VK_UP: code = SB_LINEUP; break;
    case VK_DOWN: code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: CWnd::OnKeyDown(key, repeat, flags); return;
  }
  OnVScroll(code, 0, nullptr);
}

void CHtmlCtrl::OnSetFocus(CWnd* old) {
  CWnd::OnSetFocus(old);
  Invalidate(FALSE);
}

void CHtmlCtrl::OnKillFocus(CWnd* next) {
  CWnd::OnKillFocus(next);
  Invalidate(FALSE);
}

BOOL CHtmlCtrl::OnEraseBkgnd(CDC*) { return TRUE; }  // the paint covers the whole client area

void CHtmlCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CMemDC memory(&dc, client);
  memory.FillSolidRect(client, RGB(255, 255, 255));
  if (m_hPicture != nullptr) {
    BitBlt(memory.GetSafeHdc(), 0, m_nPictureTop - m_nScrollY, m_nPictureWidth, m_nPictureHeight, m_hPictureDC, 0, 0,
           SRCCOPY);
    if (m_bOpening) PaintOpening(&memory, true);
  } else if (m_bBusy) {
    PaintOpening(&memory, false);
  }
  if (::GetFocus() == m_hWnd) {
    CRect mark = client;
    mark.DeflateRect(1, 1);
    memory.DrawFocusRect(mark);
  }
}

void CHtmlCtrl::PaintOpening(CDC* dc, bool overPage) {
  // In the font of the dialog the pane sits in, as its other text.
  HFONT font = nullptr;
  if (CWnd* parent = GetParent()) font = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT));
  if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HGDIOBJ old = SelectObject(dc->GetSafeHdc(), font);
  const CSize text = dc->GetTextExtent(kOpeningLine, static_cast<int>(sizeof kOpeningLine - 1));
  const CSize box = overPage ? CSize(text.cx + 2 * kOpeningBoxX, text.cy + 2 * kOpeningBoxY) : text;
  const CRect place = OpeningPlace(box);
  // A paint may cover only part of the pane (what a window going away
  // left): the line that moves is drawn whole, and gone whole from where
  // it stood, by a paint of all of it.
  if (box != m_szOpeningLine || place != m_rcOpeningPlace) Invalidate(FALSE);
  m_szOpeningLine = box;
  m_rcOpeningPlace = place;
  if (!m_rcOpeningPlace.IsRectEmpty()) {
    const CPoint centre = m_rcOpeningPlace.CenterPoint();
    CRect line(CPoint(centre.x - box.cx / 2, centre.y - box.cy / 2), box);
    // Over a page the line needs a ground of its own to be read.
    if (overPage) {
      dc->FillSolidRect(line, RGB(255, 255, 255));
      dc->Draw3dRect(line, RGB(160, 160, 160), RGB(160, 160, 160));
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    dc->DrawText(kOpeningLine, line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc->GetSafeHdc(), old);
}

CRect CHtmlCtrl::OpeningPlace(CSize line) const {
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  std::vector<CRect> pieces{client};
  // Up the window tree: at each step the windows above in the same parent
  // cover what they overlap, and the parent's client area (the screen, for
  // a top-level window) bounds what is left.
  const HWND desktop = ::GetDesktopWindow();
  for (HWND w = m_hWnd; w != nullptr && w != desktop && !pieces.empty();) {
    for (HWND above = ::GetWindow(w, GW_HWNDPREV); above != nullptr; above = ::GetWindow(above, GW_HWNDPREV)) {
      if (!::IsWindowVisible(above) || ::IsIconic(above)) continue;
      CRect cover;
      ::GetWindowRect(above, &cover);
      Subtract(cover, &pieces);
    }
    const HWND parent = ::GetAncestor(w, GA_PARENT);
    if (parent == nullptr) break;
    CRect bounds;
    if (parent == desktop) {
      ::GetWindowRect(parent, &bounds);
    } else {
      ::GetClientRect(parent, &bounds);
      ::MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&bounds), 2);
    }
    Clip(bounds, &pieces);
    w = parent;
  }
  // The largest piece that holds the line, else the largest.
  const CRect* best = nullptr;
  bool bestHolds = false;
  for (const CRect& p : pieces) {
    const bool holds = p.Width() >= line.cx && p.Height() >= line.cy;
    if (best == nullptr || (holds && !bestHolds) || (holds == bestHolds && Area(p) > Area(*best))) {
      best = &p;
      bestHolds = holds;
    }
  }
  if (best == nullptr) return CRect();
  CRect place = *best;
  place.OffsetRect(-client.left, -client.top);
  return place;
}

// ---------------------------------------------------------------------------
// [SECTION] Pointer
// ---------------------------------------------------------------------------

void CHtmlCtrl::SendPointer(pagechannel::PointerKind kind, CPoint point) {
  if (m_process != nullptr && m_layoutSerial != 0) {
    m_process->Pointer(kind, point.x, point.y + m_nScrollY, point.x, point.y);
  }
}

int CHtmlCtrl::LinkAt(CPoint point) const { return PageLinkAt(m_areas, point.x, point.y + m_nScrollY); }

void CHtmlCtrl::OnMouseMove(UINT, CPoint point) {
  if (!m_bTrackingLeave) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    m_bTrackingLeave = TrackMouseEvent(&track) != FALSE;
  }
  SendPointer(pagechannel::kMove, point);
}

void CHtmlCtrl::OnMouseLeave() {
  m_bTrackingLeave = false;
  // At the pane's top left corner: the process learns which rows it shows.
  SendPointer(pagechannel::kLeave, CPoint(0, 0));
}

void CHtmlCtrl::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  m_nDownLink = LinkAt(point);
  SendPointer(pagechannel::kDown, point);
}

// The second click of a double click is a click like the first.
void CHtmlCtrl::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CHtmlCtrl::OnLButtonUp(UINT, CPoint point) {
  SendPointer(pagechannel::kUp, point);
  // A link is followed where the button went down and came up on it.
  const int link = LinkAt(point);
  const bool follow = link >= 0 && link == m_nDownLink && static_cast<size_t>(link) < m_links.size();
  m_nDownLink = -1;
  if (!follow) return;
  const std::string target = pageaddress::ToGbk(m_links[static_cast<size_t>(link)]);
  Go(target.c_str(), false);
}

HCURSOR CHtmlCtrl::PointerAt(CPoint point) const {
  // While a page opens the pane is busy, over a link of the page before
  // too: that page is on its way out, and the pointer says what the pane
  // is doing until the new one shows.
  if (m_bOpening) return ::LoadCursor(nullptr, IDC_APPSTARTING);
  return ::LoadCursor(nullptr, LinkAt(point) >= 0 ? IDC_HAND : IDC_ARROW);
}

BOOL CHtmlCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (hitTest != HTCLIENT) return CWnd::OnSetCursor(window, hitTest, message);
  // Asked before the move that brought the pointer here is told.
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  ::SetCursor(PointerAt(point));
  return TRUE;
}

void CHtmlCtrl::UpdatePointer() {
  CPoint point;
  if (m_hWnd == nullptr || !::GetCursorPos(&point) || ::WindowFromPoint(point) != m_hWnd) return;
  ScreenToClient(&point);
  ::SetCursor(PointerAt(point));
}
