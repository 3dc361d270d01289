// The web pane control.
//
// [SECTION] Creation
// [SECTION] Navigation and loading
// [SECTION] Layout, scrolling, painting
// [SECTION] Pointer
#include "lobby/skin/HtmlCtrl.h"

#include <strings.h>

#include <algorithm>

#include "lobby/skin/HtmlPage.h"
#include "lobby/skin/MemDC.h"

namespace {

// Posted by the loading thread when its page is ready (wParam: the load).
constexpr UINT WM_HTMLCTRL_LOADED = WM_APP + 0x2C2;
// Pixels a scroll-bar arrow and a wheel notch move.
constexpr int kLineStep = 20;
constexpr int kWheelLines = 3;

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
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
  ON_MESSAGE(WM_HTMLCTRL_LOADED, &CHtmlCtrl::OnPageLoaded)
END_MESSAGE_MAP()

CHtmlCtrl::CHtmlCtrl() = default;

CHtmlCtrl::~CHtmlCtrl() {
  StopLoading();
  if (m_hWnd != nullptr) DestroyWindow();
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
// [SECTION] Navigation and loading
// ---------------------------------------------------------------------------

void CHtmlCtrl::Navigate(LPCTSTR url, DWORD flags, LPCTSTR targetFrameName, LPCTSTR headers, LPVOID postedData,
                         DWORD postedDataLength) {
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
  if (!cancel && strncasecmp(address.c_str(), "javascript:", 11) != 0) Load(address);
}

void CHtmlCtrl::OnBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR, const std::vector<BYTE>&, LPCTSTR, BOOL* cancel) {
  if (url != nullptr && strncasecmp(url, "app:", 4) == 0) {
    *cancel = TRUE;
    OnAppLink(url + 4);
  }
}

void CHtmlCtrl::OnAppLink(LPCTSTR) {}

CString CHtmlCtrl::GetLocationURL() const { return CString(platform::Utf8ToGbk(m_url).c_str()); }

CString CHtmlCtrl::GetLocationName() const {
  if (m_page == nullptr) return CString();
  return CString(platform::Utf8ToGbk(m_page->Container().GetCaption()).c_str());
}

void CHtmlCtrl::StopLoading() {
  m_loader.RequestStop();
  m_loader.Join();
}

void CHtmlCtrl::Load(const std::string& url) {
  if (m_hWnd == nullptr) return;
  StopLoading();
  m_url = url;
  m_bBusy = TRUE;
  const UINT serial = ++m_nSerial;
  CRect client;
  GetClientRect(&client);
  const HWND window = m_hWnd;
  // The thread touches no window: it fetches, makes the page and posts.
  m_loader.Start([this, url, serial, window, width = client.Width(), height = client.Height()] {
    auto stop = [this] { return m_loader.StopRequested(); };
    std::unique_ptr<CHtmlPage> page = CHtmlPage::Load(url, width, height, stop);
    if (page == nullptr || stop()) return;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_loaded = std::move(page);
    }
    ::PostMessage(window, WM_HTMLCTRL_LOADED, serial, 0);
  });
}

LRESULT CHtmlCtrl::OnPageLoaded(WPARAM serial, LPARAM) {
  if (serial != m_nSerial) return 0;  // a page asked for before the last Navigate
  m_loader.Join();
  std::unique_ptr<CHtmlPage> page;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    page = std::move(m_loaded);
  }
  if (page == nullptr) return 0;
  m_page = std::move(page);
  m_page->Container().m_onAnchorClick = [this](const std::string& url) { m_clicked = url; };
  m_bBusy = FALSE;
  m_nScrollY = 0;
  Layout();
  Invalidate(FALSE);
  return 0;
}

void CHtmlCtrl::OnDestroy() {
  StopLoading();
  CWnd::OnDestroy();
}

// ---------------------------------------------------------------------------
// [SECTION] Layout, scrolling, painting
// ---------------------------------------------------------------------------

int CHtmlCtrl::MaxScroll() const {
  if (m_page == nullptr) return 0;
  CRect client;
  GetClientRect(&client);
  return std::max(0, m_page->Document().height() - client.Height());
}

void CHtmlCtrl::Layout() {
  if (m_page == nullptr || m_bInLayout) return;
  m_bInLayout = true;
  // Showing or hiding the bar changes the client width, so a second pass
  // lays the page out at the width that is left.
  for (int pass = 0; pass < 2; ++pass) {
    CRect client;
    GetClientRect(&client);
    m_page->Container().SetViewport(client.Width(), client.Height());
    m_page->Document().render(std::max(1, client.Width()));
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, m_page->Document().height() - 1),
                  static_cast<UINT>(std::max(0, client.Height())), std::min(m_nScrollY, MaxScroll()), 0};
    SetScrollInfo(SB_VERT, &si, TRUE);
    if (!::IsWindow(m_hWnd)) return;
  }
  m_nScrollY = std::clamp(m_nScrollY, 0, MaxScroll());
  m_bInLayout = false;
}

void CHtmlCtrl::ScrollTo(int y) {
  y = std::clamp(y, 0, MaxScroll());
  if (y == m_nScrollY) return;
  m_nScrollY = y;
  SetScrollPos(SB_VERT, y, TRUE);
  Invalidate(FALSE);
}

void CHtmlCtrl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Layout();
  Invalidate(FALSE);
}

void CHtmlCtrl::OnVScroll(UINT code, UINT, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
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

BOOL CHtmlCtrl::OnEraseBkgnd(CDC*) { return TRUE; }  // the paint covers the whole client area

void CHtmlCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CMemDC memory(&dc, client);
  memory.FillSolidRect(client, RGB(255, 255, 255));
  if (m_page != nullptr) {
    const litehtml::position clip(0, 0, client.Width(), client.Height());
    m_page->Document().draw(reinterpret_cast<litehtml::uint_ptr>(memory.GetSafeHdc()), 0, -m_nScrollY, &clip);
    SelectClipRgn(memory.GetSafeHdc(), nullptr);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Pointer
// ---------------------------------------------------------------------------

void CHtmlCtrl::OnMouseMove(UINT, CPoint point) {
  if (!m_bTrackingLeave) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    m_bTrackingLeave = TrackMouseEvent(&track) != FALSE;
  }
  if (m_page == nullptr) return;
  litehtml::position::vector redraw;
  if (m_page->Document().on_mouse_over(point.x, point.y + m_nScrollY, point.x, point.y, redraw)) Invalidate(FALSE);
}

void CHtmlCtrl::OnMouseLeave() {
  m_bTrackingLeave = false;
  if (m_page == nullptr) return;
  litehtml::position::vector redraw;
  if (m_page->Document().on_mouse_leave(redraw)) Invalidate(FALSE);
}

void CHtmlCtrl::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  if (m_page == nullptr) return;
  litehtml::position::vector redraw;
  if (m_page->Document().on_lbutton_down(point.x, point.y + m_nScrollY, point.x, point.y, redraw)) Invalidate(FALSE);
}

void CHtmlCtrl::OnLButtonUp(UINT, CPoint point) {
  if (m_page == nullptr) return;
  m_clicked.clear();
  litehtml::position::vector redraw;
  if (m_page->Document().on_lbutton_up(point.x, point.y + m_nScrollY, point.x, point.y, redraw)) Invalidate(FALSE);
  // The link is followed once litehtml is done with the event: following
  // it replaces the page litehtml was working on.
  if (m_clicked.empty()) return;
  const std::string target = std::move(m_clicked);
  m_clicked.clear();
  Navigate(platform::Utf8ToGbk(target).c_str());
}

BOOL CHtmlCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (hitTest != HTCLIENT || m_page == nullptr) return CWnd::OnSetCursor(window, hitTest, message);
  const bool hand = m_page->Container().GetCursor() == "pointer";
  ::SetCursor(::LoadCursor(nullptr, hand ? IDC_HAND : IDC_ARROW));
  return TRUE;
}
