// [SECTION] The link control
// [SECTION] The box
// [SECTION] Asynchronous boxes
// [SECTION] The hooks
#include "lobby/popups/MessageBoxDlg.h"

#include <algorithm>
#include <vector>

#include "base/ErrorLogSystem.h"
#include "lobby/skin/PlainLook.h"
#include "platform/ui/Desktop.h"

namespace {

const char kMessageBoxDlgSource[] = ".\\MessageBoxDlg";

// The wake-up the host posts itself when a text is queued.
constexpr UINT WM_MSGBOX_WAKE = WM_APP + 0x1A1;

// Client area 340 x 150; the skin moves the buttons.
const DLGITEM kMessageBoxDlgItems[] = {
    {"Static", IDC_MSGBOX_TEXT, WS_VISIBLE, 0, "", {20, 16, 320, 92}},
    {"Static", IDC_MSGBOX_LINK, WS_VISIBLE | SS_NOTIFY, 0, "", {20, 94, 320, 112}},
    {"Button", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {80, 114, 160, 142}},
    {"Button", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, "取消", {180, 114, 260, 142}},
};
const DLGTEMPLATE kMessageBoxDlgTemplate = {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                               0,
                               kMessageBoxCaption,
                               {0, 0, 340, 150},
                               kMessageBoxDlgItems,
                               sizeof kMessageBoxDlgItems / sizeof kMessageBoxDlgItems[0],
                               nullptr,
                               0};

// The host, and the lock that keeps it while a text is queued from
// another thread.
CMessageBoxHost* g_pHost = nullptr;
std::mutex g_HostLock;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The link control
// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CHyperLink, CSkinStatic)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CHyperLink::CHyperLink()
    : m_crNormal(RGB(255, 255, 255)),
      m_crVisited(RGB(255, 255, 255)),
      m_crHover(RGB(255, 255, 0)),
      m_bHover(FALSE),
      m_bVisited(FALSE) {
  m_bTitle = TRUE;
  m_bSeeThrough = TRUE;
  m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
}

void CHyperLink::PreSubclassWindow() {
  CSkinStatic::PreSubclassWindow();
  ModifyStyle(0, SS_NOTIFY);
}

void CHyperLink::SetLink(const char* text, const char* address) {
  m_strAddress = address != nullptr ? address : "";
  if (m_hWnd != nullptr) SetTextAndRedraw(text);
}

void CHyperLink::SetColours(COLORREF normal, COLORREF visited, COLORREF hover) {
  m_crNormal = normal;
  m_crVisited = visited;
  m_crHover = hover;
}

COLORREF CHyperLink::GetTextColour() const {
  if (m_bHover) return m_crHover;
  return m_bVisited ? m_crVisited : m_crNormal;
}

void CHyperLink::DrawTitle(CDC* dc, const CString& text, const CRect& item, CRect& title) {
  // The line under the text in the text's colour, which reads on a plain
  // ground as the text does.
  const COLORREF plain = PlainGroundUnder(dc, item);
  m_crTitle = plain != CLR_INVALID ? ReadableOn(GetTextColour(), plain) : GetTextColour();
  CSkinStatic::DrawTitle(dc, text, item, title);
  // Always underlined: a line under each row of the wrapped text.
  CFont fallback;
  CFont* old = SelectTitleFont(dc, &m_fontTitle, &fallback);
  CRect measured(0, 0, item.Width(), 0);
  dc->DrawText(text, measured, DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  if (old != nullptr) dc->SelectObject(old);
  const int rowHeight = std::max<int>(1, tm.tmHeight);
  const int rows = std::max(1, measured.Height() / rowHeight);
  const int width = std::min<int>(measured.Width(), item.Width());
  for (int row = 0; row < rows; ++row) {
    const int y = item.top + (row + 1) * rowHeight - 1;
    if (y >= item.bottom) break;
    dc->FillSolidRect(item.left, y, rows == 1 ? width : item.Width(), 1, m_crTitle);
  }
}

void CHyperLink::OnMouseMove(UINT flags, CPoint point) {
  CSkinStatic::OnMouseMove(flags, point);
  if (m_bHover) return;
  m_bHover = TRUE;
  InvalidateUnder(TRUE);
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
  TrackMouseEvent(&track);
}

void CHyperLink::OnMouseLeave() {
  if (!m_bHover) return;
  m_bHover = FALSE;
  InvalidateUnder(TRUE);
}

void CHyperLink::OnLButtonUp(UINT flags, CPoint point) {
  CSkinStatic::OnLButtonUp(flags, point);
  if (m_strAddress.IsEmpty()) return;
  m_bVisited = TRUE;
  OpenUrl(m_strAddress);
  InvalidateUnder(TRUE);
}

BOOL CHyperLink::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (!m_strAddress.IsEmpty()) {
    HCURSOR hand = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(kSkinHandCursorId));
    if (hand == nullptr) hand = ::LoadCursor(nullptr, IDC_HAND);
    if (hand != nullptr) {
      ::SetCursor(hand);
      return TRUE;
    }
  }
  return CSkinStatic::OnSetCursor(window, hitTest, message);
}

// ---------------------------------------------------------------------------
// [SECTION] The box
// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMessageBoxDlg, CSkinDialog)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CMessageBoxDlg::CMessageBoxDlg(const char* text, const char* caption, int type, CWnd* parent)
    : CSkinDialog(IDD_MESSAGEBOX, parent),
      m_strCaption(caption != nullptr ? caption : ""),
      m_bKeepCaption(caption == nullptr),
      m_nType(type == LOBBY_MB_OKCANCEL || type == LOBBY_MB_YESNO ? type : LOBBY_MB_OK),
      m_bModeless(false) {
  platform::ui::RegisterDialogTemplate(IDD_MESSAGEBOX, &kMessageBoxDlgTemplate);
  const SMessageBoxText parts = SplitMessageBoxText(text);
  m_strMessage = parts.strMessage;
  m_strLinkText = parts.strLinkText;
  m_strLinkAddress = parts.strLinkAddress;
  if (!m_bKeepCaption && m_strCaption.IsEmpty()) m_strCaption = kMessageBoxCaption;
}

BOOL CMessageBoxDlg::CreateModeless() {
  m_bModeless = true;
  m_pParentWnd = nullptr;
  return Create(IDD_MESSAGEBOX, nullptr);
}

void CMessageBoxDlg::DressButton(CSkinButton& button, UINT id, const char* section, const char* text) {
  button.SubclassDlgItem(id, this);
  button.SetWindowText(text);
  ApplyButtonBitmaps(&button, section, -1);
  ApplyDefaultButtonFont(&button, -1);
}

BOOL CMessageBoxDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  LoadSkin(GetSkinFolder(), "Skin_MsgBox.ini");
  m_stcText.SubclassDlgItem(IDC_MSGBOX_TEXT, this);
  ApplyDefaultStaticFont(&m_stcText);
  m_stcText.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
  m_stcText.m_bSeeThrough = TRUE;
  m_Link.SubclassDlgItem(IDC_MSGBOX_LINK, this);
  ApplyDefaultStaticFont(&m_Link);
  m_Link.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;

  const bool yesNo = m_nType == LOBBY_MB_YESNO;
  const char* firstSection = yesNo ? "Bt_Yes" : "Bt_OK";
  const char* secondSection = yesNo ? "Bt_No" : "Bt_Cancel";
  DressButton(m_btFirst, IDOK, firstSection, yesNo ? "是" : "确定");
  DressButton(m_btSecond, IDCANCEL, secondSection, yesNo ? "否" : "取消");
  const SSkinPlace places[] = {{&m_btFirst, firstSection}, {&m_btSecond, secondSection}};
  PlaceInReadingOrder(places);
  if (m_nType == LOBBY_MB_OK) {
    m_btSecond.ShowWindow(SW_HIDE);
    // The one button sits in the middle.
    CRect client, button;
    GetClientRect(&client);
    m_btFirst.GetWindowRect(&button);
    ScreenToClient(&button);
    m_btFirst.SetWindowPos(nullptr, (client.Width() - button.Width()) / 2, button.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  if (!m_bKeepCaption) SetWindowText(m_strCaption);
  m_stcText.SetTextAndRedraw(m_strMessage);
  m_Link.SetLink(m_strLinkText, m_strLinkAddress);
  if (m_strLinkAddress.IsEmpty()) {
    m_Link.ShowWindow(SW_HIDE);
  } else if (m_strMessage.IsEmpty()) {
    // The link takes the message's place.
    CRect area;
    m_stcText.GetWindowRect(&area);
    ScreenToClient(&area);
    m_Link.SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // In the middle of the desktop, above every other window.
  CRect window;
  GetWindowRect(&window);
  const SIZE desktop = platform::ui::GetDesktopSize();
  SetWindowPos(&CWnd::wndTopMost, std::max<int>(0, (desktop.cx - window.Width()) / 2),
               std::max<int>(0, (desktop.cy - window.Height()) / 2), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  m_btFirst.SetFocus();
  return FALSE;
}

void CMessageBoxDlg::Finish(int result) {
  if (m_bModeless) {
    DestroyWindow();
    return;
  }
  EndDialog(result);
}

// The first button: OK or Yes.
void CMessageBoxDlg::OnOK() { Finish(m_nType == LOBBY_MB_YESNO ? IDYES : IDOK); }

// The second button, Escape, or closing a box that has one.
void CMessageBoxDlg::OnCancel() { Finish(MessageBoxCloseAnswer(m_nType)); }

void CMessageBoxDlg::OnClose() { OnCancel(); }

BOOL CMessageBoxDlg::PreTranslateMessage(MSG* msg) {
  // Escape closes a box with one button too: its Cancel button is hidden,
  // so the dialog manager would not press it.
  if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && m_nType == LOBBY_MB_OK &&
      m_hWnd != nullptr && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    OnCancel();
    return TRUE;
  }
  return CSkinDialog::PreTranslateMessage(msg);
}

HWND CMessageBoxDlg::GetKeyControl() {
  const HWND focus = ::GetFocus();
  if (focus != nullptr && ::IsChild(m_hWnd, focus)) return focus;
  return m_btFirst.m_hWnd != nullptr ? m_btFirst.m_hWnd : m_hWnd;
}

void CMessageBoxDlg::PostNcDestroy() {
  CSkinDialog::PostNcDestroy();
  if (!m_bModeless) return;
  if (g_pHost != nullptr) g_pHost->Forget(this);
  delete this;
}

// ---------------------------------------------------------------------------
// [SECTION] Asynchronous boxes
// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMessageBoxHost, CWnd)
  ON_MESSAGE(WM_MSGBOX_WAKE, &CMessageBoxHost::OnWake)
END_MESSAGE_MAP()

CMessageBoxHost::CMessageBoxHost() = default;

CMessageBoxHost::~CMessageBoxHost() {
  CloseAll();
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CMessageBoxHost::Make() {
  return CreateEx(0, "Static", "MessageBoxHost", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
}

void CMessageBoxHost::Queue(const CString& text, const CString& caption) {
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Queued.emplace_back(text, caption);
  }
  if (m_hWnd != nullptr) ::PostMessage(m_hWnd, WM_MSGBOX_WAKE, 0, 0);
}

LRESULT CMessageBoxHost::OnWake(WPARAM, LPARAM) {
  OpenQueued();
  return 0;
}

void CMessageBoxHost::OpenQueued() {
  for (;;) {
    std::pair<CString, CString> next;
    {
      std::lock_guard<std::mutex> guard(m_Lock);
      if (m_Queued.empty()) return;
      next = m_Queued.front();
      m_Queued.pop_front();
    }
    // The oldest box makes room for the newest.
    while (m_Open.size() >= kMaxAsyncBoxes) {
      CMessageBoxDlg* oldest = m_Open.front();
      m_Open.pop_front();
      oldest->DestroyWindow();
    }
    auto* box = new CMessageBoxDlg(next.first, next.second, LOBBY_MB_OK);
    m_Open.push_back(box);
    if (!box->CreateModeless()) {
      // Without a window there is no box to show: the text is kept in the
      // log. A window made and lost on the way has deleted its box already.
      if (std::find(m_Open.begin(), m_Open.end(), box) != m_Open.end()) {
        Forget(box);
        delete box;
      }
      CString line;
      line.Format("[%s] %s", next.second.GetString(), next.first.GetString());
      OutputInformation(kLogInformation, line.GetString(), kMessageBoxDlgSource, __LINE__);
    }
  }
}

void CMessageBoxHost::Forget(CMessageBoxDlg* box) { m_Open.erase(std::remove(m_Open.begin(), m_Open.end(), box), m_Open.end()); }

void CMessageBoxHost::CloseAll() {
  while (!m_Open.empty()) {
    CMessageBoxDlg* box = m_Open.front();
    m_Open.pop_front();
    box->DestroyWindow();
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The hooks
// ---------------------------------------------------------------------------

namespace {

bool TakesInput(HWND window) { return window != nullptr && ::IsWindowVisible(window) && ::IsWindowEnabled(window); }

// Whether `owner` owns `window`, or owns a window that owns it.
bool OwnedBy(HWND window, HWND owner) {
  for (HWND up = ::GetWindow(window, GW_OWNER); up != nullptr; up = ::GetWindow(up, GW_OWNER))
    if (up == owner) return true;
  return false;
}

// The open notice whose window `window` is, else NULL.
CMessageBoxDlg* NoticeOf(HWND window) {
  if (g_pHost == nullptr || window == nullptr) return nullptr;
  const std::deque<CMessageBoxDlg*>& open = g_pHost->GetOpenBoxes();
  const auto it = std::find_if(open.begin(), open.end(), [window](CMessageBoxDlg* box) { return box->m_hWnd == window; });
  return it != open.end() ? *it : nullptr;
}

bool IsNotice(HWND window) { return NoticeOf(window) != nullptr; }

// The window a modal box belongs to. Given one (any window of a dialog),
// its dialog; where another dialog is modal over that one, the dialog the
// player answers now, so that the box goes over it rather than beside it.
// Given none, the window the player is using, unless that is a notice:
// a notice closes whenever the player likes, and would take the box with
// it. NULL when no window takes input.
HWND BoxOwner(HWND parent) {
  const HWND active = ::GetActiveWindow();
  if (parent == nullptr) return TakesInput(active) && !IsNotice(active) ? active : nullptr;
  const HWND top = ::GetAncestor(parent, GA_ROOT);
  if (top == nullptr || ::IsWindowEnabled(top)) return top;
  if (TakesInput(active) && OwnedBy(active, top) && !IsNotice(active)) return active;
  for (HWND w = ::GetTopWindow(nullptr); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (TakesInput(w) && OwnedBy(w, top) && !IsNotice(w) && (::GetWindowLong(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0)
      return w;
  }
  return top;
}

// The open notice that shows above `window`'s top-level window, over part
// of it: the top such notice; NULL when none does, or when `window` is a
// notice's own (a notice the player uses keeps its keys).
CMessageBoxDlg* NoticeAbove(HWND window) {
  if (g_pHost == nullptr || g_pHost->GetOpenBoxes().empty()) return nullptr;
  const HWND below = ::GetAncestor(window, GA_ROOT);
  if (below == nullptr || IsNotice(below)) return nullptr;
  CRect under;
  ::GetWindowRect(below, &under);
  for (HWND w = ::GetTopWindow(nullptr); w != nullptr && w != below; w = ::GetWindow(w, GW_HWNDNEXT)) {
    CMessageBoxDlg* notice = NoticeOf(w);
    CRect area, shared;
    if (notice == nullptr || !::IsWindowVisible(w)) continue;
    ::GetWindowRect(w, &area);
    if (shared.IntersectRect(area, under)) return notice;
  }
  return nullptr;
}

// The message loop's rule while the boxes are installed: a key meant for a
// window that a notice shows above is the notice's, whichever key it is.
// It goes on to the notice's key control as if that had the focus: the
// notice's own handling (Return and Escape answer it, Space presses its
// button, Tab goes round its one button) takes it, and the window below
// never sees it (nor presses a button, logs off or ends the lobby).
bool GiveKeysToNoticeAbove(MSG* msg) {
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return false;
  if (CMessageBoxDlg* notice = NoticeAbove(msg->hwnd)) msg->hwnd = notice->GetKeyControl();
  return false;
}

}  // namespace

CMessageBoxHost* GetMessageBoxHost() { return g_pHost; }

void InstallMessageBoxDlg() {
  if (g_pHost == nullptr) {
    auto* host = new CMessageBoxHost;
    host->Make();
    std::lock_guard<std::mutex> guard(g_HostLock);
    g_pHost = host;
  }
  SetMessageBoxHooks(
      [](HWND parent, const char* text, const char* caption, int type) {
        // Owned by its dialog and modal to it: the dialog and its own
        // windows (a room's panels, its pop-ups) wait for the answer.
        const HWND owner = BoxOwner(parent);
        CMessageBoxDlg box(text, caption, type, owner != nullptr ? CWnd::FromHandle(owner) : nullptr);
        const INT_PTR result = box.DoModal();
        if (result == IDOK || result == IDCANCEL || result == IDYES || result == IDNO) return static_cast<int>(result);
        // No window could be made: the text goes to the log.
        CString line;
        line.Format("[%s] %s", caption != nullptr ? caption : "", text != nullptr ? text : "");
        OutputInformation(kLogInformation, line.GetString(), kMessageBoxDlgSource, __LINE__);
        return IDOK;
      },
      [](const CString& text, const CString& caption) {
        std::lock_guard<std::mutex> guard(g_HostLock);
        if (g_pHost != nullptr) g_pHost->Queue(text, caption);
      });
  platform::afx::SetMessageFilter(&GiveKeysToNoticeAbove);
}

void RemoveMessageBoxDlg() {
  platform::afx::SetMessageFilter(nullptr);
  SetMessageBoxHooks(nullptr, nullptr);
  CMessageBoxHost* host;
  {
    std::lock_guard<std::mutex> guard(g_HostLock);
    host = g_pHost;
    g_pHost = nullptr;
  }
  if (host != nullptr) {
    // Boxes closed now must not look for the host any more.
    host->CloseAll();
    delete host;
  }
}
