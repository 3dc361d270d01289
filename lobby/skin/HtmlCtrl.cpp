// The web pane control.
//
// [SECTION] Creation
// [SECTION] Navigation and loading
// [SECTION] Layout, scrolling, painting
// [SECTION] Pointer
#include "lobby/skin/HtmlCtrl.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "lobby/skin/HtmlPage.h"
#include "lobby/skin/MemDC.h"

// One page being made: fetched (or given), made and laid out on a thread
// of its own, then handed to the pane.
struct CHtmlLoadJob {
  platform::Thread thread;
  std::mutex lock;
  std::unique_ptr<CHtmlPage> page;  // given to lay out again, then the page ready
  int paneWidth = 0;                // the pane's width without a scroll bar as it started
  int width = 0;                    // the width it is laid out at
  bool keepScroll = false;          // the page shown, laid out again
};

namespace {

// Posted by the loading thread when its page is ready (wParam: the load).
constexpr UINT WM_HTMLCTRL_LOADED = WM_APP + 0x2C2;
// Pixels a scroll-bar arrow and a wheel notch move.
constexpr int kLineStep = 20;
constexpr int kWheelLines = 3;

// Jobs no pane waits for any more: asked to stop and left to end on their
// own, then joined (at once, being done) when a job starts. At exit the
// process waits a while for those still running, so none outlives what
// it uses. Never destroyed: a job still running then must not be joined.
std::mutex& RetiredLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::vector<std::shared_ptr<CHtmlLoadJob>>& RetiredJobs() {
  static auto* jobs = new std::vector<std::shared_ptr<CHtmlLoadJob>>;
  return *jobs;
}

void DisposeOffThread(std::unique_ptr<CHtmlPage> page);

void SweepRetiredJobs() {
  std::vector<std::shared_ptr<CHtmlLoadJob>> done;
  {
    std::lock_guard<std::mutex> hold(RetiredLock());
    auto& jobs = RetiredJobs();
    for (auto it = jobs.begin(); it != jobs.end();) {
      if ((*it)->thread.Running()) {
        ++it;
      } else {
        done.push_back(std::move(*it));
        it = jobs.erase(it);
      }
    }
  }
  for (const auto& job : done) {
    job->thread.Join();
    // A page made for a pane that went on without it.
    std::unique_ptr<CHtmlPage> left;
    {
      std::lock_guard<std::mutex> hold(job->lock);
      left = std::move(job->page);
    }
    DisposeOffThread(std::move(left));
  }
}

void RetireJob(std::shared_ptr<CHtmlLoadJob> job) {
  if (job == nullptr) return;
  job->thread.RequestStop();
  static const bool joinAtExit = [] {
    atexit([] {
      std::lock_guard<std::mutex> hold(RetiredLock());
      for (const auto& j : RetiredJobs()) j->thread.Join(2000);
    });
    return true;
  }();
  (void)joinAtExit;
  std::lock_guard<std::mutex> hold(RetiredLock());
  RetiredJobs().push_back(std::move(job));
}

// A large page takes a while to take apart; the UI thread does not wait.
void DisposeOffThread(std::unique_ptr<CHtmlPage> page) {
  if (page == nullptr) return;
  auto job = std::make_shared<CHtmlLoadJob>();
  CHtmlPage* raw = page.release();
  job->thread.Start([raw] { delete raw; });
  RetireJob(std::move(job));
}

// Lays `page` out at the pane's size; when it is taller than the pane the
// scroll bar will take `barWidth` of the width, so it is laid out again at
// the width that is left. Answers the width it is laid out at.
int LayOutPage(CHtmlPage& page, int width, int height, int barWidth) {
  page.Container().SetViewport(width, height);
  page.Document().render(std::max(1, width));
  if (page.Document().height() > height && barWidth > 0 && width > barWidth) {
    width -= barWidth;
    page.Container().SetViewport(width, height);
    page.Document().render(std::max(1, width));
  }
  return width;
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
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
  ON_MESSAGE(WM_HTMLCTRL_LOADED, &CHtmlCtrl::OnPageLoaded)
END_MESSAGE_MAP()

CHtmlCtrl::CHtmlCtrl() = default;

CHtmlCtrl::~CHtmlCtrl() {
  StopLoading();
  if (m_hWnd != nullptr) DestroyWindow();
  DisposeOffThread(std::move(m_page));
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

CString CHtmlCtrl::GetLocationName() const { return CString(platform::Utf8ToGbk(m_caption).c_str()); }

void CHtmlCtrl::StopLoading() {
  RetireJob(std::move(m_job));
  m_job.reset();
}

void CHtmlCtrl::Load(const std::string& url) {
  if (m_hWnd == nullptr) return;
  m_url = url;
  m_bBusy = TRUE;
  StartJob(url, nullptr, false);
}

void CHtmlCtrl::Relayout() {
  if (m_page == nullptr) return;
  // The page goes to the thread; the pane shows its background meanwhile.
  m_bBusy = TRUE;
  StartJob(std::string(), std::move(m_page), true);
  m_nLayoutWidth = -1;
  Invalidate(FALSE);
}

void CHtmlCtrl::StartJob(std::string url, std::unique_ptr<CHtmlPage> page, bool keepScroll) {
  StopLoading();
  SweepRetiredJobs();
  const UINT serial = ++m_nSerial;
  // The size is the pane's without the scroll bar: the job decides whether
  // the page needs one.
  CRect client;
  GetClientRect(&client);
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  const int width = client.Width() + ((GetStyle() & WS_VSCROLL) != 0 ? barWidth : 0);
  auto job = std::make_shared<CHtmlLoadJob>();
  job->page = std::move(page);
  job->keepScroll = keepScroll;
  job->paneWidth = width;
  m_job = job;
  const HWND window = m_hWnd;
  // The thread touches no window: it makes the page, lays it out and posts.
  // It holds the job by address: a job is destroyed only once its thread
  // has ended.
  CHtmlLoadJob* const j = job.get();
  j->thread.Start([j, url = std::move(url), serial, window, width, height = client.Height(), barWidth] {
    auto stop = [j] { return j->thread.StopRequested(); };
    std::unique_ptr<CHtmlPage> made;
    if (url.empty()) {
      std::lock_guard<std::mutex> hold(j->lock);
      made = std::move(j->page);
    } else {
      made = CHtmlPage::Load(url, width, height, stop);
    }
    if (made == nullptr || stop()) return;
    int laidOut = LayOutPage(*made, width, height, barWidth);
    if (made->Container().GlyphsOverBudget()) {  // found only as it was laid out
      made = CHtmlPage::RefusedPage(made->Url(), CHtmlContainer::kOverGlyphBudget, width, height);
      laidOut = LayOutPage(*made, width, height, barWidth);
    }
    if (stop()) return;
    {
      std::lock_guard<std::mutex> hold(j->lock);
      j->page = std::move(made);
      j->width = laidOut;
    }
    ::PostMessage(window, WM_HTMLCTRL_LOADED, serial, 0);
  });
}

LRESULT CHtmlCtrl::OnPageLoaded(WPARAM serial, LPARAM) {
  if (serial != m_nSerial || m_job == nullptr) return 0;  // a page asked for before the last job
  std::unique_ptr<CHtmlPage> page;
  int width = 0;
  {
    std::lock_guard<std::mutex> hold(m_job->lock);
    page = std::move(m_job->page);
    width = m_job->width;
  }
  if (page == nullptr) return 0;
  const HWND window = m_hWnd;
  const bool keepScroll = m_job->keepScroll;
  const int paneWidth = m_job->paneWidth;
  StopLoading();  // its thread is ending
  DisposeOffThread(std::move(m_page));
  m_page = std::move(page);
  m_page->Container().m_onAnchorClick = [this](const std::string& url) { m_clicked = url; };
  m_caption = m_page->Container().GetCaption();
  m_nLayoutWidth = width;
  m_bBusy = FALSE;
  if (!keepScroll) m_nScrollY = 0;
  ShowScrollRange();
  if (!::IsWindow(window)) return 0;
  // The pane changed its width while the page was being made.
  CRect client;
  GetClientRect(&client);
  if (client.Width() + ((GetStyle() & WS_VSCROLL) != 0 ? GetSystemMetrics(SM_CXVSCROLL) : 0) != paneWidth) {
    Relayout();
    return 0;
  }
  Invalidate(FALSE);
  return 0;
}

void CHtmlCtrl::OnDestroy() {
  StopLoading();
  DisposeOffThread(std::move(m_page));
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

void CHtmlCtrl::ShowScrollRange() {
  if (m_page == nullptr || m_bInScrollRange) return;
  m_bInScrollRange = true;
  CRect client;
  GetClientRect(&client);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, m_page->Document().height() - 1),
                static_cast<UINT>(std::max(0, client.Height())), std::min(m_nScrollY, MaxScroll()), 0};
  SetScrollInfo(SB_VERT, &si, TRUE);
  if (!::IsWindow(m_hWnd)) return;
  m_nScrollY = std::clamp(m_nScrollY, 0, MaxScroll());
  m_bInScrollRange = false;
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
  // The scroll bar coming or going as the page was shown was allowed for
  // when it was laid out; any other change of width lays it out again
  // (while a page is being made, once it is there).
  if (m_page != nullptr && !m_bInScrollRange && !m_bBusy && cx != m_nLayoutWidth) {
    Relayout();
    return;
  }
  ShowScrollRange();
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
