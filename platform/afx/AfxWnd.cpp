// CCmdTarget and CWnd: attaching objects to windows, message maps and
// their dispatch, reflection, pre-translation, and the window DCs.
//
// [SECTION] Object maps
// [SECTION] CCmdTarget
// [SECTION] CWnd: objects and windows
// [SECTION] Dispatch
// [SECTION] Helpers
// [SECTION] Default handlers
// [SECTION] Window DCs
//
// Limits: temporary wrappers live until the message loop is idle.
// Depends on: AfxWin.h, AfxCtrls.h; WinPrivate.h for the creation and loop
//   hooks.
#include <algorithm>
#include <atomic>
#include <memory>
#include <typeinfo>
#include <unordered_map>

#include "platform/afx/AfxWin.h"
#include "platform/afx/AfxCtrls.h"
#include "platform/ui/WinPrivate.h"

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Object maps
// ---------------------------------------------------------------------------

std::unordered_map<HWND, CWnd*>& Permanent() {
  // Maps each window to the one object that owns it. Attach fills it and Detach empties it. The
  // map is allocated once and never deleted, so lookups made from destructors during static
  // teardown still find a live map.
  static auto* m = new std::unordered_map<HWND, CWnd*>;
  return *m;
}

// Temporary wrappers by window; they outlive their window only until the
// next idle moment.
std::unordered_map<HWND, std::unique_ptr<CWnd>>& Temps() {
  // The map owns its wrappers through unique_ptr, so erasing an entry deletes the wrapper object.
  static auto* m = new std::unordered_map<HWND, std::unique_ptr<CWnd>>;
  return *m;
}

// The message each CWnd is handling, innermost last.
struct CurrentMsg {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// AfxWndProc pushes an entry before WindowProc and pops it after, so nested SendMessage calls
// stack up. Default and SendChildNotifyLastMsg read this stack to find the message being handled.
std::vector<CurrentMsg>& MsgStack() {
  static auto* v = new std::vector<CurrentMsg>;
  return *v;
}

// Reuses a temporary wrapper only if its dynamic type is T. For example, a plain CWnd temporary
// made by FromHandle is replaced when ScrollBarFromHandle asks for a CScrollBar for the same
// window. After that, the earlier pointer no longer refers to a live object.
template <class T>
T* TempOf(HWND h) {
  if (h == nullptr) return nullptr;
  auto& temps = Temps();
  auto it = temps.find(h);
  if (it != temps.end()) {
    if (auto* t = dynamic_cast<T*>(it->second.get())) return t;
    // Clearing m_hWnd first makes ~CWnd return at its first check, so deleting the wrapper leaves
    // the window itself alone.
    it->second->m_hWnd = nullptr;
    temps.erase(it);
  }
  auto w = std::make_unique<T>();
  w->m_hWnd = h;
  T* raw = w.get();
  temps.emplace(h, std::move(w));
  return raw;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] CCmdTarget
// ---------------------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // An empty table holds only the terminating entry, whose pfn is null. The null base pointer ends
  // FindMessageEntry's walk up the chain of maps.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

// FindMessageEntry starts from whatever this returns, so a class's own map is searched before its
// bases' maps.
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Walks from the most derived map through pfnGetBaseMap, and the first matching entry wins.
// WM_COMMAND and WM_NOTIFY must match the code and fall within [nID, nLastID]. For example, an
// entry for ids 100 to 105 with code 0 takes id 103 but not id 106. Reflected command and notify
// entries match on code alone, and every other message matches on the message number alone.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    // Each table ends at the entry whose pfn is null.
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn != nullptr; ++e) {
      if (e->nMessage != message) continue;
      if (message == WM_COMMAND || message == WM_NOTIFY) {
        if (e->nCode != code || id < e->nID || id > e->nLastID) continue;
      } else if (message == WM_COMMAND + WM_REFLECT_BASE || message == WM_NOTIFY + WM_REFLECT_BASE) {
        if (e->nCode != code) continue;
      }
      return e;
    }
  }
  return nullptr;
}

// Only the map is searched for command routing. Without a matching entry the command is reported
// as unhandled.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void*) {
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
  if (e == nullptr) return FALSE;
  LRESULT r = 0;
  // The handler receives the id in the low word and the code in the high word, the way
  // WM_COMMAND's wParam carries them. lParam is 0, and the handler's return value becomes the
  // result.
  return e->pfn(this, MAKEWPARAM(static_cast<int>(nID), nCode), 0, &r);
}

// ---------------------------------------------------------------------------
// [SECTION] CWnd: objects and windows
// ---------------------------------------------------------------------------

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// Only the object listed in Permanent for its window destroys that window. Temporaries, stack
// wrappers and objects whose m_hWnd was cleared return here and leave the window alone.
CWnd::~CWnd() {
  if (m_hWnd == nullptr) return;
  auto it = Permanent().find(m_hWnd);
  if (it == Permanent().end() || it->second != this) return;
  // The object goes first, so the window's last messages do not reach a
  // half-destroyed object.
  const HWND h = m_hWnd;
  // With the previous procedure restored, the destruction messages that follow no longer pass
  // through AfxWndProc. Without a previous procedure, AfxWndProc finds no object after Detach and
  // falls back to ::DefWindowProc.
  if (m_pfnSuper != nullptr) ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  Detach();
  ::DestroyWindow(h);
}

// Never creates a wrapper. It gives null for any window not attached with Attach.
CWnd* CWnd::FromHandlePermanent(HWND h) {
  if (h == nullptr) return nullptr;
  auto it = Permanent().find(h);
  return it == Permanent().end() ? nullptr : it->second;
}

// A temporary returned here belongs to Temps. Callers must not delete it, and it is freed by
// DeleteTempMap once its window is gone.
CWnd* CWnd::FromHandle(HWND h) {
  if (h == nullptr) return nullptr;
  if (CWnd* w = FromHandlePermanent(h)) return w;
  return TempOf<CWnd>(h);
}

// A permanent object that is not a CScrollBar is passed over, and a temporary CScrollBar is given
// instead.
CScrollBar* CWnd::ScrollBarFromHandle(HWND h) {
  if (h == nullptr) return nullptr;
  if (auto* w = dynamic_cast<CScrollBar*>(FromHandlePermanent(h))) return w;
  return TempOf<CScrollBar>(h);
}

// Runs as the idle hook set in Install. It frees only wrappers whose window no longer exists, and
// keeps wrappers of live windows for reuse.
void CWnd::DeleteTempMap() {
  auto& temps = Temps();
  for (auto it = temps.begin(); it != temps.end();) {
    if (!::IsWindow(it->first)) {
      it->second->m_hWnd = nullptr;
      it = temps.erase(it);
    } else {
      ++it;
    }
  }
}

// Fails on a null window or one that already has an owner, so each window has at most one
// permanent object.
BOOL CWnd::Attach(HWND h) {
  if (h == nullptr || FromHandlePermanent(h) != nullptr) return FALSE;
  auto it = Temps().find(h);
  if (it != Temps().end()) {
    // A temporary wrapper of the same window stays valid but is no longer
    // the one FromHandle gives.
    it->second->m_hWnd = nullptr;
    Temps().erase(it);
  }
  m_hWnd = h;
  Permanent()[h] = this;
  return TRUE;
}

// Removes the map entry only when this object is the owner, so a stale object detaching cannot
// unlink the real owner. Clears m_hWnd in every case and returns the old handle, which may be
// null.
HWND CWnd::Detach() {
  const HWND h = m_hWnd;
  if (h != nullptr) {
    auto it = Permanent().find(h);
    if (it != Permanent().end() && it->second == this) Permanent().erase(it);
  }
  m_hWnd = nullptr;
  return h;
}

// Attach comes before the procedure swap, so AfxWndProc can find the object from the first message
// it receives. PreSubclassWindow runs between the two steps.
BOOL CWnd::SubclassWindow(HWND h) {
  if (!::IsWindow(h) || !Attach(h)) return FALSE;
  PreSubclassWindow();
  const auto old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  // Storing AfxWndProc as the super procedure would make DefWindowProc call back into AfxWndProc
  // without end, so only a different procedure is kept.
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (parent == nullptr) return FALSE;
  HWND c = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return c != nullptr && SubclassWindow(c);
}

// Undoes SubclassWindow: the original procedure goes back first, then the object lets go of the
// window.
HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  if (m_pfnSuper != nullptr) ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// Runs as the creation hook that CreateEx installs, with wnd being the CWnd that is creating. It
// attaches and subclasses the new window the same way SubclassWindow does.
void AfxAttachOnCreate(HWND h, void* wnd) {
  auto* w = static_cast<CWnd*>(wnd);
  w->Attach(h);
  w->PreSubclassWindow();
  const auto old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  if (old != AfxWndProc) w->m_pfnSuper = old;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}
void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  // Always adds WS_CHILD and passes no creation parameter.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  // Turns the rectangle into position and size. For example, left 10 and right 110 give a width of
  // 100.
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  // The default class "AfxWnd" is registered by RegisterAfxWndClass. Any field PreCreateWindow
  // changes is what ::CreateWindowEx receives.
  CREATESTRUCT cs{param,     AfxGetInstanceHandle(), idOrMenu, parent, height, width, y, x, static_cast<LONG>(style),
                  windowName, className != nullptr ? className : "AfxWnd", exStyle};
  if (!PreCreateWindow(cs)) return FALSE;
  // The hook is set only around the one ::CreateWindowEx call and cleared right after, so later
  // windows are not attached to this object.
  return platform::ui::OnUi([&] {
    platform::ui::SetCreateHook(AfxAttachOnCreate, this);
    HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                              cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    platform::ui::SetCreateHook(nullptr, nullptr);
    // Success requires that the hook attached the very window that was created. A failed creation,
    // or a hook that attached nothing, gives FALSE.
    return h != nullptr && h == m_hWnd ? TRUE : FALSE;
  });
}

// Does not detach. The object lets go of the window in OnNcDestroy, which the message map routes
// WM_NCDESTROY to.
BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

// ---------------------------------------------------------------------------
// [SECTION] Dispatch
// ---------------------------------------------------------------------------

LRESULT AfxWndProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  // Windows without a permanent object get plain default handling and leave no entry on the
  // message stack.
  CWnd* w = CWnd::FromHandlePermanent(h);
  if (w == nullptr) return ::DefWindowProc(h, message, wParam, lParam);
  MsgStack().push_back(CurrentMsg{h, message, wParam, lParam});
  const LRESULT r = w->WindowProc(message, wParam, lParam);
  MsgStack().pop_back();
  return r;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // result stays 0 unless a handler sets it. Unhandled messages take the default procedure's
  // result.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed window's previous procedure is called in place of ::DefWindowProc.
  if (m_pfnSuper != nullptr) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Replays the innermost message for this window with its original parameters. The search runs from
// the top because a nested message for another window may lie above it. Outside any dispatch the
// result is 0.
LRESULT CWnd::Default() {
  const auto& stack = MsgStack();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (it->hwnd == m_hWnd) return DefWindowProc(it->message, it->wParam, it->lParam);
  }
  return 0;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    // A command handled by reflection or by the map reports 1 as its result.
    if (OnCommand(wParam, lParam)) {
      *result = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    const auto* n = reinterpret_cast<const NMHDR*>(lParam);
    // A notification without a header or a sender counts as unhandled and goes to the default
    // procedure.
    if (n == nullptr || n->hwndFrom == nullptr) return FALSE;
    LRESULT r = 0;
    if (OnNotify(wParam, lParam, &r)) {
      *result = r;
      return TRUE;
    }
    return FALSE;
  }
  // All seven WM_CTLCOLOR messages are served by the single WM_CTLCOLOR entry.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_CTLCOLOR, 0, 0);
    if (e == nullptr) return FALSE;
    // The type is the offset from WM_CTLCOLORMSGBOX, so WM_CTLCOLOREDIT gives 1. The handler gets
    // a pointer to this local struct, which is valid only during the call.
    AFX_CTLCOLOR cc{reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
    return e->pfn(this, wParam, reinterpret_cast<LPARAM>(&cc), result);
  }
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0);
  if (e == nullptr) return FALSE;
  return e->pfn(this, wParam, lParam, result);
}

// A non-null lParam marks a command sent by a control, so the control gets the first chance
// through reflection. Menu and accelerator commands go straight to the map.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND control = reinterpret_cast<HWND>(lParam);
  if (control != nullptr && ReflectLastMsg(control)) return TRUE;
  return OnCmdMsg(LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)), nullptr, nullptr);
}

// The sending control gets the first chance through reflection. After that the map is searched by
// code and idFrom, and the handler receives the NMHDR in lParam and 0 in wParam.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* n = reinterpret_cast<NMHDR*>(lParam);
  if (ReflectLastMsg(n->hwndFrom, result)) return TRUE;
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, n->code, static_cast<UINT>(n->idFrom));
  if (e == nullptr) return FALSE;
  return e->pfn(this, 0, lParam, result);
}

// Only permanent objects can take reflected messages, since temporaries have no handlers of their
// own.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
  CWnd* c = FromHandlePermanent(child);
  if (c == nullptr) return FALSE;
  return c->SendChildNotifyLastMsg(result);
}

// Reflects the top of the stack, which is the message the parent is handling while it calls
// ReflectLastMsg. The entry's handle is the parent's, not this child's.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* result) {
  if (MsgStack().empty()) return FALSE;
  const CurrentMsg m = MsgStack().back();
  return OnChildNotify(m.message, m.wParam, m.lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT local = 0;
  // Handlers always get somewhere to write, even when the caller does not want the result.
  if (result == nullptr) result = &local;
  switch (message) {
    case WM_COMMAND: {
      const AFX_MSGMAP_ENTRY* e =
          FindMessageEntry(WM_COMMAND + WM_REFLECT_BASE, HIWORD(static_cast<DWORD>(wParam)), 0);
      return e != nullptr && e->pfn(this, wParam, lParam, result);
    }
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lParam);
      const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY + WM_REFLECT_BASE, n->code, 0);
      return e != nullptr && e->pfn(this, wParam, lParam, result);
    }
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
      const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0);
      if (e == nullptr) return FALSE;
      AFX_CTLCOLOR cc{reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
      return e->pfn(this, wParam, reinterpret_cast<LPARAM>(&cc), result);
    }
    default: {
      const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message + WM_REFLECT_BASE, 0, 0);
      return e != nullptr && e->pfn(this, wParam, lParam, result);
    }
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Visits the direct children in z-order. With deep set, it recurses into each child's children
// before moving to the next sibling.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) const {
  for (HWND c = ::GetTopWindow(m_hWnd); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
    ::SendMessage(c, message, wParam, lParam);
    // The stack wrapper has no entry in Permanent, so its destructor returns early and leaves the
    // child window alone.
    if (deep) CWnd(c).SendMessageToDescendants(message, wParam, lParam, deep);
  }
}

namespace platform::afx {

namespace {

// Loops run on more threads than the one that sets it.
std::atomic<bool (*)(MSG*)> g_messageFilter{nullptr};

// The program's filter, then the message's window and its parents, then
// the application object get PreTranslateMessage.
bool PreTranslateByObjects(MSG* msg) {
  // Loaded once, so a concurrent SetMessageFilter cannot change the filter partway through the
  // call.
  bool (*const filter)(MSG*) = g_messageFilter.load();
  if (filter != nullptr && filter(msg)) return true;
  // Stops at the first object that returns true. Windows without a permanent object are skipped,
  // but the walk goes on through their parents.
  for (HWND h = msg->hwnd; h != nullptr; h = ::GetParent(h)) {
    if (CWnd* w = CWnd::FromHandlePermanent(h)) {
      if (w->PreTranslateMessage(msg)) return true;
    }
  }
  if (CWinApp* app = AfxGetApp()) {
    if (app->PreTranslateMessage(msg)) return true;
  }
  return false;
}

// The class library's default window class.
void RegisterAfxWndClass() {
  // The class procedure is ::DefWindowProc. The creation hook replaces it with AfxWndProc, and
  // CS_DBLCLKS lets windows receive double-click messages.
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "AfxWnd";
  platform::ui::RegisterClassInternal(&wc);
}

}  // namespace

// Passing null removes the filter.
void SetMessageFilter(bool (*filter)(MSG* msg)) { g_messageFilter = filter; }

// Sets up pretranslation and idle cleanup of temporaries in the message loop, and registers the
// default class. It always reports success.
bool Install() {
  platform::ui::SetLoopHooks(&PreTranslateByObjects, &CWnd::DeleteTempMap);
  platform::ui::AddClassRegistrar(&RegisterAfxWndClass);
  return true;
}

}  // namespace platform::afx

// ---------------------------------------------------------------------------
// [SECTION] Helpers
// ---------------------------------------------------------------------------

BOOL CWnd::ModifyStyle(HWND h, DWORD remove, DWORD add, UINT flags) {
  // Returns FALSE and touches nothing when the style would not change. For example, style 0x10
  // with remove 0x10 and add 0x10 stays 0x10. A non-zero flags value, such as SWP_FRAMECHANGED, is
  // passed to SetWindowPos so the window picks up the new style.
  const DWORD style = static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
  const DWORD next = (style & ~remove) | add;
  if (next == style) return FALSE;
  ::SetWindowLong(h, GWL_STYLE, static_cast<LONG>(next));
  if (flags != 0) {
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  }
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND h, DWORD remove, DWORD add, UINT flags) {
  // Works like ModifyStyle, but on the extended style.
  const DWORD style = static_cast<DWORD>(::GetWindowLong(h, GWL_EXSTYLE));
  const DWORD next = (style & ~remove) | add;
  if (next == style) return FALSE;
  ::SetWindowLong(h, GWL_EXSTYLE, static_cast<LONG>(next));
  if (flags != 0) {
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  }
  return TRUE;
}

void CWnd::GetWindowText(CString& text) const {
  const int n = ::GetWindowTextLength(m_hWnd);
  // ::GetWindowText counts the terminator in its size, hence n + 1.
  char* buf = text.GetBufferSetLength(n);
  ::GetWindowText(m_hWnd, buf, n + 1);
  text.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  text.Empty();
  HWND c = ::GetDlgItem(m_hWnd, id);
  // The stack wrapper reads the child's text, and its destruction leaves the child window in
  // place.
  if (c != nullptr) CWnd(c).GetWindowText(text);
  return text.GetLength();
}

// RECT keeps left/top and right/bottom as two adjacent point pairs, so each corner is converted as
// a POINT.
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

// A child window always centres on its parent, whatever alternate says. Other windows centre on
// alternate, or else on their owner. A missing, hidden or minimised reference falls back to the
// work area.
void CWnd::CenterWindow(CWnd* alternate) {
  RECT r;
  ::GetWindowRect(m_hWnd, &r);
  RECT area{};
  HWND around = alternate != nullptr ? alternate->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  if ((GetStyle() & WS_CHILD) != 0) around = ::GetParent(m_hWnd);
  if (around != nullptr && ::IsWindowVisible(around) && !::IsIconic(around)) {
    ::GetWindowRect(around, &area);
  } else {
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  }
  const int w = r.right - r.left, h = r.bottom - r.top;
  // For example, an area 800 wide starting at 0 and a window 200 wide give x = 300.
  POINT p{area.left + ((area.right - area.left) - w) / 2, area.top + ((area.bottom - area.top) - h) / 2};
  // A child window is placed in its parent's client coordinates, so the screen point is converted.
  if ((GetStyle() & WS_CHILD) != 0) ::ScreenToClient(::GetParent(m_hWnd), &p);
  ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
  if (info == nullptr) return FALSE;
  info->cbSize = sizeof(SCROLLINFO);
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, bar, info);
}

// Gives the highest position the thumb can reach, nMax minus (nPage - 1), but never below nMin.
// For example, 0..99 with a page of 10 gives 90, and a page of 0 gives 99.
int CWnd::GetScrollLimit(int bar) {
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_hWnd, bar, &si)) return 0;
  return std::max(si.nMin, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
}

// Each DC from GetDC or GetWindowDC is to be handed back through ReleaseDC on the same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc == nullptr ? 0 : ::ReleaseDC(m_hWnd, dc->m_hDC); }

// ---------------------------------------------------------------------------
// [SECTION] Default handlers
// ---------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
// WM_NCDESTROY is the window's last message. When it was the main window, the application's
// message loop is told to end. The object then lets go of the window, and PostNcDestroy runs last,
// when the object no longer owns any window.
void CWnd::OnNcDestroy() {
  Default();
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this) {
    // The main window gone ends the application's message loop.
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  m_pfnSuper = nullptr;
  Detach();
  PostNcDestroy();
}
void CWnd::OnClose() { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnCancelMode() { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  // The control that sent the owner-draw request gets the first chance to draw itself.
  if (dis != nullptr && ReflectLastMsg(dis->hwndItem)) return;
  Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseLeave() { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar* bar) {
  // A scroll message from a scroll-bar control is reflected to that control first.
  if (bar != nullptr && ReflectLastMsg(bar->m_hWnd)) return;
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* bar) {
  if (bar != nullptr && ReflectLastMsg(bar->m_hWnd)) return;
  Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* window, UINT) {
  LRESULT r = 0;
  // A reflecting child's result is used as the brush, and the parent's default handling is
  // skipped.
  if (window != nullptr && ReflectLastMsg(window->m_hWnd, &r)) return reinterpret_cast<HBRUSH>(r);
  return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }

// Every CWnd reflects owner-draw, colour and scroll messages to the
// control that sent them, and lets go of its window at WM_NCDESTROY.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
  ON_WM_DRAWITEM()
  ON_WM_CTLCOLOR()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// [SECTION] Window DCs
// ---------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window != nullptr ? window->m_hWnd : nullptr) {
  // BeginPaint here and EndPaint in the destructor bind the paint cycle to this object's lifetime.
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  // The CDC lets go of the handle before EndPaint ends the paint cycle.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* window) : m_hWnd(window != nullptr ? window->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

// Detach hands back the handle, which is returned to the window it came from.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* window) : m_hWnd(window != nullptr ? window->m_hWnd : nullptr) {
  Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
