// The class library's window classes: CWnd with message maps, CDialog with
// data exchange, the window DCs, and the application object.
//
// Message maps work as in the original library. A class that handles
// messages says DECLARE_MESSAGE_MAP() in its declaration and lists its
// handlers between BEGIN_MESSAGE_MAP(Class, Base) and END_MESSAGE_MAP():
// ON_WM_xxx() entries call the class's handler of the standard name and
// signature (OnTimer, OnPaint, ...); ON_COMMAND, ON_BN_CLICKED, ON_NOTIFY
// and the other entries name their handler as a member pointer
// (&CMyDialog::OnLogin). A message no entry takes goes to DefWindowProc:
// the window's own procedure when the object took over an existing window
// (SubclassWindow, DDX_Control) or the class it was created with.
//
// Notifications are offered to the control that sent them before the
// parent's own entries (reflection): ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT,
// ON_WM_CTLCOLOR_REFLECT, and the virtual DrawItem of CButton, CStatic,
// CListCtrl, CHeaderCtrl and CComboBox. The _EX forms return FALSE to let
// the parent see the notification too.
//
// CWnd::FromHandle gives the object attached to a window, or a temporary
// one that lives until the window is destroyed.
//
// [SECTION] Message maps
// [SECTION] CCmdTarget and CWnd
// [SECTION] Window DCs
// [SECTION] Dialogs and data exchange
// [SECTION] The application
//
// Limits: no document/view, frames, menus or toolbars; the message-map
//   entries the lobby uses.
// Depends on: ui.h; the drawing wrappers of AfxGdi.h.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/ui.h"

class CWnd;
class CCmdTarget;
class CScrollBar;
class CDataExchange;

// ---------------------------------------------------------------------------
// [SECTION] Message maps
// ---------------------------------------------------------------------------

// Answers whether the entry handled the message.
typedef BOOL (*AFX_PMSG)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // message; WM_COMMAND / WM_NOTIFY with a code; reflected: + WM_REFLECT_BASE
  UINT nCode;     // notification code
  UINT nID;       // first control id
  UINT nLastID;   // last control id
  AFX_PMSG pfn;   // nullptr ends the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define WM_REFLECT_BASE 0xBC00u
// WM_CTLCOLORxxx reach ON_WM_CTLCOLOR as this one message.
#define WM_CTLCOLOR 0x0019u
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
struct AFX_CTLCOLOR {
  HWND hWnd;
  HDC hDC;
  UINT nCtlType;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                     \
 protected:                                       \
  static const AFX_MSGMAP* GetThisMessageMap();   \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                             \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }        \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                        \
    typedef theClass ThisClass;                                                            \
    typedef baseClass TheBaseClass;                                                        \
    static_assert(sizeof(ThisClass) > 0 && sizeof(TheBaseClass) > 0, "complete classes"); \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                   \
  {0, 0, 0, 0, nullptr}};                                                                   \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                       \
  }

// One entry; the body sees self_ (the object), w_, l_ (the message's
// parameters) and r_ (its result) and answers whether it handled it.
#define AFX_MSG_ENTRY(msg, code, id, last, ...)                                             \
  {msg, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(last),            \
   [](CCmdTarget* t_, WPARAM w_, LPARAM l_, LRESULT* r_) -> BOOL {                          \
     auto* self_ = static_cast<ThisClass*>(t_);                                             \
     (void)self_, (void)w_, (void)l_, (void)r_;                                             \
     __VA_ARGS__                                                                            \
   }},

#define AFX_PT_ CPoint(GET_X_LPARAM(l_), GET_Y_LPARAM(l_))

#define ON_WM_CREATE() AFX_MSG_ENTRY(WM_CREATE, 0, 0, 0, *r_ = self_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(l_)); return TRUE;)
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, 0, 0, 0, self_->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, 0, 0, 0, self_->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, 0, 0, 0, self_->OnClose(); return TRUE;)
#define ON_WM_MOVE() AFX_MSG_ENTRY(WM_MOVE, 0, 0, 0, self_->OnMove(GET_X_LPARAM(l_), GET_Y_LPARAM(l_)); return TRUE;)
#define ON_WM_SIZE() AFX_MSG_ENTRY(WM_SIZE, 0, 0, 0, self_->OnSize(static_cast<UINT>(w_), LOWORD(static_cast<DWORD>(l_)), HIWORD(static_cast<DWORD>(l_))); return TRUE;)
#define ON_WM_ACTIVATE() AFX_MSG_ENTRY(WM_ACTIVATE, 0, 0, 0, self_->OnActivate(LOWORD(static_cast<DWORD>(w_)), CWnd::FromHandle(reinterpret_cast<HWND>(l_)), HIWORD(static_cast<DWORD>(w_)) != 0); return TRUE;)
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, 0, 0, 0, self_->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(w_))); return TRUE;)
#define ON_WM_KILLFOCUS() AFX_MSG_ENTRY(WM_KILLFOCUS, 0, 0, 0, self_->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(w_))); return TRUE;)
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, 0, 0, 0, self_->OnEnable(w_ != 0); return TRUE;)
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, 0, 0, 0, self_->OnPaint(); return TRUE;)
#define ON_WM_ERASEBKGND() AFX_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0, *r_ = self_->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(w_))); return TRUE;)
#define ON_WM_SYSCOLORCHANGE() AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, 0, 0, 0, self_->OnSysColorChange(); return TRUE;)
#define ON_WM_SHOWWINDOW() AFX_MSG_ENTRY(WM_SHOWWINDOW, 0, 0, 0, self_->OnShowWindow(w_ != 0, static_cast<UINT>(l_)); return TRUE;)
#define ON_WM_CANCELMODE() AFX_MSG_ENTRY(WM_CANCELMODE, 0, 0, 0, self_->OnCancelMode(); return TRUE;)
#define ON_WM_SETCURSOR() AFX_MSG_ENTRY(WM_SETCURSOR, 0, 0, 0, *r_ = self_->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(w_)), static_cast<UINT>(static_cast<SHORT>(LOWORD(static_cast<DWORD>(l_)))), HIWORD(static_cast<DWORD>(l_))); return TRUE;)
#define ON_WM_MOUSEACTIVATE() AFX_MSG_ENTRY(WM_MOUSEACTIVATE, 0, 0, 0, *r_ = self_->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(w_)), LOWORD(static_cast<DWORD>(l_)), HIWORD(static_cast<DWORD>(l_))); return TRUE;)
#define ON_WM_GETMINMAXINFO() AFX_MSG_ENTRY(WM_GETMINMAXINFO, 0, 0, 0, self_->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(l_)); return TRUE;)
#define ON_WM_DRAWITEM() AFX_MSG_ENTRY(WM_DRAWITEM, 0, 0, 0, self_->OnDrawItem(static_cast<int>(w_), reinterpret_cast<LPDRAWITEMSTRUCT>(l_)); *r_ = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM() AFX_MSG_ENTRY(WM_MEASUREITEM, 0, 0, 0, self_->OnMeasureItem(static_cast<int>(w_), reinterpret_cast<LPMEASUREITEMSTRUCT>(l_)); *r_ = TRUE; return TRUE;)
#define ON_WM_WINDOWPOSCHANGING() AFX_MSG_ENTRY(WM_WINDOWPOSCHANGING, 0, 0, 0, self_->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(l_)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() AFX_MSG_ENTRY(WM_WINDOWPOSCHANGED, 0, 0, 0, self_->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(l_)); return TRUE;)
#define ON_WM_COPYDATA() AFX_MSG_ENTRY(WM_COPYDATA, 0, 0, 0, *r_ = self_->OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(w_)), reinterpret_cast<COPYDATASTRUCT*>(l_)); return TRUE;)
#define ON_WM_NCCALCSIZE() AFX_MSG_ENTRY(WM_NCCALCSIZE, 0, 0, 0, self_->OnNcCalcSize(w_ != 0, reinterpret_cast<NCCALCSIZE_PARAMS*>(l_)); *r_ = 0; return TRUE;)
#define ON_WM_NCHITTEST() AFX_MSG_ENTRY(WM_NCHITTEST, 0, 0, 0, *r_ = self_->OnNcHitTest(AFX_PT_); return TRUE;)
#define ON_WM_NCPAINT() AFX_MSG_ENTRY(WM_NCPAINT, 0, 0, 0, self_->OnNcPaint(); return TRUE;)
#define ON_WM_NCACTIVATE() AFX_MSG_ENTRY(WM_NCACTIVATE, 0, 0, 0, *r_ = self_->OnNcActivate(w_ != 0); return TRUE;)
#define ON_WM_NCMOUSEMOVE() AFX_MSG_ENTRY(WM_NCMOUSEMOVE, 0, 0, 0, self_->OnNcMouseMove(static_cast<UINT>(w_), AFX_PT_); return TRUE;)
#define ON_WM_NCLBUTTONDOWN() AFX_MSG_ENTRY(WM_NCLBUTTONDOWN, 0, 0, 0, self_->OnNcLButtonDown(static_cast<UINT>(w_), AFX_PT_); return TRUE;)
#define ON_WM_NCLBUTTONUP() AFX_MSG_ENTRY(WM_NCLBUTTONUP, 0, 0, 0, self_->OnNcLButtonUp(static_cast<UINT>(w_), AFX_PT_); return TRUE;)
#define ON_WM_NCLBUTTONDBLCLK() AFX_MSG_ENTRY(WM_NCLBUTTONDBLCLK, 0, 0, 0, self_->OnNcLButtonDblClk(static_cast<UINT>(w_), AFX_PT_); return TRUE;)
#define ON_WM_NCMOUSELEAVE() AFX_MSG_ENTRY(WM_NCMOUSELEAVE, 0, 0, 0, self_->OnNcMouseLeave(); return TRUE;)
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, 0, 0, 0, *r_ = self_->OnGetDlgCode(); return TRUE;)
#define ON_WM_KEYDOWN() AFX_MSG_ENTRY(WM_KEYDOWN, 0, 0, 0, self_->OnKeyDown(static_cast<UINT>(w_), LOWORD(static_cast<DWORD>(l_)), HIWORD(static_cast<DWORD>(l_))); return TRUE;)
#define ON_WM_KEYUP() AFX_MSG_ENTRY(WM_KEYUP, 0, 0, 0, self_->OnKeyUp(static_cast<UINT>(w_), LOWORD(static_cast<DWORD>(l_)), HIWORD(static_cast<DWORD>(l_))); return TRUE;)
#define ON_WM_CHAR() AFX_MSG_ENTRY(WM_CHAR, 0, 0, 0, self_->OnChar(static_cast<UINT>(w_), LOWORD(static_cast<DWORD>(l_)), HIWORD(static_cast<DWORD>(l_))); return TRUE;)
#define ON_WM_SYSCOMMAND() AFX_MSG_ENTRY(WM_SYSCOMMAND, 0, 0, 0, self_->OnSysCommand(static_cast<UINT>(w_), l_); return TRUE;)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, 0, 0, 0, self_->OnTimer(static_cast<UINT_PTR>(w_)); return TRUE;)
#define ON_WM_HSCROLL() AFX_MSG_ENTRY(WM_HSCROLL, 0, 0, 0, self_->OnHScroll(LOWORD(static_cast<DWORD>(w_)), HIWORD(static_cast<DWORD>(w_)), CWnd::ScrollBarFromHandle(reinterpret_cast<HWND>(l_))); return TRUE;)
#define ON_WM_VSCROLL() AFX_MSG_ENTRY(WM_VSCROLL, 0, 0, 0, self_->OnVScroll(LOWORD(static_cast<DWORD>(w_)), HIWORD(static_cast<DWORD>(w_)), CWnd::ScrollBarFromHandle(reinterpret_cast<HWND>(l_))); return TRUE;)
#define ON_WM_CTLCOLOR() AFX_MSG_ENTRY(WM_CTLCOLOR, 0, 0, 0, { const auto* c_ = reinterpret_cast<const AFX_CTLCOLOR*>(l_); *r_ = reinterpret_cast<LRESULT>(self_->OnCtlColor(CDC::FromHandle(c_->hDC), CWnd::FromHandle(c_->hWnd), c_->nCtlType)); return TRUE; })
#define ON_WM_MOUSEMOVE() AFX_MSG_ENTRY(WM_MOUSEMOVE, 0, 0, 0, self_->OnMouseMove(static_cast<UINT>(w_), AFX_PT_); return TRUE;)
#define ON_WM_MOUSEWHEEL() AFX_MSG_ENTRY(WM_MOUSEWHEEL, 0, 0, 0, *r_ = self_->OnMouseWheel(LOWORD(static_cast<DWORD>(w_)), GET_WHEEL_DELTA_WPARAM(w_), AFX_PT_); return TRUE;)
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, 0, 0, 0, self_->OnMouseLeave(); return TRUE;)
#define ON_WM_LBUTTONDOWN() AFX_MSG_ENTRY(WM_LBUTTONDOWN, 0, 0, 0, self_->OnLButtonDown(static_cast<UINT>(w_), AFX_PT_); return TRUE;)
#define ON_WM_LBUTTONUP() AFX_MSG_ENTRY(WM_LBUTTONUP, 0, 0, 0, self_->OnLButtonUp(static_cast<UINT>(w_), AFX_PT_); return TRUE;)
#define ON_WM_LBUTTONDBLCLK() AFX_MSG_ENTRY(WM_LBUTTONDBLCLK, 0, 0, 0, self_->OnLButtonDblClk(static_cast<UINT>(w_), AFX_PT_); return TRUE;)
#define ON_WM_RBUTTONDOWN() AFX_MSG_ENTRY(WM_RBUTTONDOWN, 0, 0, 0, self_->OnRButtonDown(static_cast<UINT>(w_), AFX_PT_); return TRUE;)
#define ON_WM_RBUTTONUP() AFX_MSG_ENTRY(WM_RBUTTONUP, 0, 0, 0, self_->OnRButtonUp(static_cast<UINT>(w_), AFX_PT_); return TRUE;)
#define ON_WM_CAPTURECHANGED() AFX_MSG_ENTRY(WM_CAPTURECHANGED, 0, 0, 0, self_->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(l_))); return TRUE;)

// Any message, handled as LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) AFX_MSG_ENTRY(message, 0, 0, 0, *r_ = (self_->*(memberFxn))(w_, l_); return TRUE;)

// Commands and control notifications (WM_COMMAND): void fn().
#define ON_COMMAND(id, memberFxn) AFX_MSG_ENTRY(WM_COMMAND, 0, id, id, (self_->*(memberFxn))(); return TRUE;)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) AFX_MSG_ENTRY(WM_COMMAND, 0, id, idLast, (self_->*(memberFxn))(LOWORD(static_cast<DWORD>(w_))); return TRUE;)
#define ON_CONTROL(code, id, memberFxn) AFX_MSG_ENTRY(WM_COMMAND, code, id, id, (self_->*(memberFxn))(); return TRUE;)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) AFX_MSG_ENTRY(WM_COMMAND, code, id, idLast, (self_->*(memberFxn))(LOWORD(static_cast<DWORD>(w_))); return TRUE;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// WM_NOTIFY: void fn(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn) AFX_MSG_ENTRY(WM_NOTIFY, code, id, id, (self_->*(memberFxn))(reinterpret_cast<NMHDR*>(l_), r_); return TRUE;)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn) AFX_MSG_ENTRY(WM_NOTIFY, code, id, idLast, (self_->*(memberFxn))(static_cast<UINT>(reinterpret_cast<NMHDR*>(l_)->idFrom), reinterpret_cast<NMHDR*>(l_), r_); return TRUE;)

// Reflected to the control that sent them.
#define ON_CONTROL_REFLECT(code, memberFxn) AFX_MSG_ENTRY(WM_COMMAND + WM_REFLECT_BASE, code, 0, 0, (self_->*(memberFxn))(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(code, memberFxn) AFX_MSG_ENTRY(WM_COMMAND + WM_REFLECT_BASE, code, 0, 0, return (self_->*(memberFxn))();)
#define ON_NOTIFY_REFLECT(code, memberFxn) AFX_MSG_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, code, 0, 0, (self_->*(memberFxn))(reinterpret_cast<NMHDR*>(l_), r_); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) AFX_MSG_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, code, 0, 0, return (self_->*(memberFxn))(reinterpret_cast<NMHDR*>(l_), r_);)
#define ON_WM_CTLCOLOR_REFLECT() AFX_MSG_ENTRY(WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0, 0, { const auto* c_ = reinterpret_cast<const AFX_CTLCOLOR*>(l_); HBRUSH b_ = self_->CtlColor(CDC::FromHandle(c_->hDC), c_->nCtlType); *r_ = reinterpret_cast<LRESULT>(b_); return b_ != nullptr; })
#define ON_WM_HSCROLL_REFLECT() AFX_MSG_ENTRY(WM_HSCROLL + WM_REFLECT_BASE, 0, 0, 0, self_->HScroll(LOWORD(static_cast<DWORD>(w_)), HIWORD(static_cast<DWORD>(w_))); return TRUE;)
#define ON_WM_VSCROLL_REFLECT() AFX_MSG_ENTRY(WM_VSCROLL + WM_REFLECT_BASE, 0, 0, 0, self_->VScroll(LOWORD(static_cast<DWORD>(w_)), HIWORD(static_cast<DWORD>(w_))); return TRUE;)

// ---------------------------------------------------------------------------
// [SECTION] CCmdTarget and CWnd
// ---------------------------------------------------------------------------

class CCmdTarget {
 public:
  CCmdTarget() = default;
  virtual ~CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;
  // Runs the WM_COMMAND entry for the id and code, if any.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // The first entry of the class chain for a message (and code and id).
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
};

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  explicit CWnd(HWND h) { m_hWnd = h; }  // names a window without attaching to it
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }  // NOLINT: as in the original
  HWND GetSafeHwnd() const { return m_hWnd; }
  bool operator==(const CWnd& o) const { return m_hWnd == o.m_hWnd; }
  bool operator!=(const CWnd& o) const { return m_hWnd != o.m_hWnd; }

  // Insert-after values for SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  static CWnd* FromHandle(HWND h);
  static CWnd* FromHandlePermanent(HWND h);
  static CScrollBar* ScrollBarFromHandle(HWND h);
  static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
  BOOL Attach(HWND h);
  HWND Detach();
  BOOL SubclassWindow(HWND h);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // Creation. A null class name is the library's default window class.
  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* context = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();

  // Messages
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Offers the message being handled to the child that sent it.
  static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
  BOOL SendChildNotifyLastMsg(LRESULT* result = nullptr);
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual void PreSubclassWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void PostNcDestroy();
  virtual void DoDataExchange(CDataExchange* dx);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  // Default processing of the message being handled.
  LRESULT Default();
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
  }
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE) const;

  // Styles
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0) { return ModifyStyle(m_hWnd, remove, add, flags); }
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0) { return ModifyStyleEx(m_hWnd, remove, add, flags); }
  static BOOL ModifyStyle(HWND h, DWORD remove, DWORD add, UINT flags);
  static BOOL ModifyStyleEx(HWND h, DWORD remove, DWORD add, UINT flags);

  // The tree
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id)); }
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent != nullptr ? parent->m_hWnd : nullptr)); }
  CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
  CWnd* GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
  void GetDlgItem(int id, HWND* out) const { *out = ::GetDlgItem(m_hWnd, id); }
  CWnd* GetWindow(UINT command) const { return FromHandle(::GetWindow(m_hWnd, command)); }
  CWnd* GetNextWindow(UINT command = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, command)); }
  CWnd* GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
  BOOL IsChild(const CWnd* w) const { return w != nullptr && ::IsChild(m_hWnd, w->m_hWnd); }
  CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control != nullptr ? control->m_hWnd : nullptr, previous));
  }
  static CWnd* WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }
  CWnd* ChildWindowFromPoint(POINT p) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, p)); }

  // State
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }

  // Texts
  void SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }
  int GetWindowText(LPSTR text, int size) const { return ::GetWindowText(m_hWnd, text, size); }
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
  void SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemText(m_hWnd, id, text); }
  int GetDlgItemText(int id, LPSTR text, int size) const {
    return static_cast<int>(::GetDlgItemText(m_hWnd, id, text, size));
  }
  int GetDlgItemText(int id, CString& text) const;
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
  }
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
  void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
  UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
  }

  // Placement
  void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
  void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
  void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
  void ClientToScreen(LPRECT r) const;
  void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
  void ScreenToClient(LPRECT r) const;
  void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
    ::MapWindowPoints(m_hWnd, to != nullptr ? to->m_hWnd : nullptr, points, count);
  }
  void MapWindowPoints(CWnd* to, LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, to != nullptr ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(rect), 2);
  }
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter != nullptr ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
  }
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  void MoveWindow(LPCRECT r, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
  }
  // Centres the window on `alternate`, its owner, or the work area.
  void CenterWindow(CWnd* alternate = nullptr);
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
  int SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }
  int GetWindowRgn(HRGN region) const { return ::GetWindowRgn(m_hWnd, region); }
  BOOL SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags) {
    return ::SetLayeredWindowAttributes(m_hWnd, key, alpha, flags);
  }

  // Painting
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
  void InvalidateRgn(CRgn* region, BOOL erase = TRUE) {
    ::InvalidateRgn(m_hWnd, region != nullptr ? static_cast<HRGN>(*region) : nullptr, erase);
  }
  void ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
  BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, rect, region != nullptr ? static_cast<HRGN>(*region) : nullptr, flags);
  }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE) { return ::GetUpdateRect(m_hWnd, rect, erase); }
  void SetRedraw(BOOL redraw = TRUE) { ::SendMessage(m_hWnd, WM_SETREDRAW, redraw, 0); }
  // A wrapper of GetDC / GetWindowDC; give it back with ReleaseDC.
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);

  // Timers, focus, capture
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
  CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
  static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }

  // Standard scroll bars
  int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
  void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, bar, minPos, maxPos); }
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE) {
    ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
  }
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE) {
    return ::SetScrollInfo(m_hWnd, bar, info, redraw) != 0 || info != nullptr;
  }
  int GetScrollLimit(int bar);
  void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }

  // Fonts and icons
  void SetFont(CFont* font, BOOL redraw = TRUE) {
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font != nullptr ? font->m_hObject : nullptr), redraw);
  }
  CFont* GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0))); }
  HICON SetIcon(HICON icon, BOOL bigIcon) {
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL,
                                                 reinterpret_cast<LPARAM>(icon)));
  }
  HICON GetIcon(BOOL bigIcon) const {
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL, 0));
  }
  int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK) {
    return ::MessageBox(m_hWnd, text, caption, type);
  }

  // Frees the temporary wrappers of windows that are gone.
  static void DeleteTempMap();

 protected:
  WNDPROC m_pfnSuper = nullptr;  // the window's procedure before the object took it over

  // Handlers: each does the default processing of its message.
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnClose();
  afx_msg void OnMove(int x, int y);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnEnable(BOOL enable);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSysColorChange();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnCancelMode();
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg int OnMouseActivate(CWnd* top, UINT hitTest, UINT message);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* mmi);
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
  afx_msg void OnWindowPosChanging(WINDOWPOS* pos);
  afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
  afx_msg BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcPaint();
  afx_msg BOOL OnNcActivate(BOOL active);
  afx_msg void OnNcMouseMove(UINT hitTest, CPoint point);
  afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
  afx_msg void OnNcLButtonUp(UINT hitTest, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT hitTest, CPoint point);
  afx_msg void OnNcMouseLeave();
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* window);

  DECLARE_MESSAGE_MAP()

 private:
  friend void AfxAttachOnCreate(HWND h, void* wnd);
};

// The window procedure of every window a CWnd took over.
LRESULT AfxWndProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// Attaches the CWnd `wnd` to the window being created (the creation hook).
void AfxAttachOnCreate(HWND h, void* wnd);

// ---------------------------------------------------------------------------
// [SECTION] Window DCs
// ---------------------------------------------------------------------------

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* window);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};

// ---------------------------------------------------------------------------
// [SECTION] Dialogs and data exchange
// ---------------------------------------------------------------------------

// A dialog is made from the table registered under its resource id
// (platform::ui::RegisterDialogTemplate) or from a table given directly.
// DoModal keeps every window's messages and timers flowing while it runs;
// called on another thread, it waits while the UI thread runs the dialog.
class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  CDialog(LPCSTR templateName, CWnd* parent);
  ~CDialog() override;

  // Modeless.
  using CWnd::Create;
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
  virtual BOOL CreateIndirect(LPCDLGTEMPLATE dialog, CWnd* parent = nullptr);
  BOOL InitModalIndirect(LPCDLGTEMPLATE dialog, CWnd* parent = nullptr);
  // Modal: IDOK, IDCANCEL or what EndDialog gave; -1 without a table.
  // While it runs its owner and the windows the owner owns take no input,
  // as under a message box.
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
  DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

  UINT m_nIDHelp = 0;
  LPCSTR m_lpszTemplateName = nullptr;
  LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;

 protected:
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  int m_nModalResult = -1;
  LPCDLGTEMPLATE ResolveTemplate() const;

  DECLARE_MESSAGE_MAP()
};

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Marks the exchange as failed; the focus goes to the control last
  // prepared.
  void Fail();
  bool m_failed = false;
  HWND m_hWndLastControl = nullptr;
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);

// ---------------------------------------------------------------------------
// [SECTION] The application
// ---------------------------------------------------------------------------

class CWinThread : public CCmdTarget {
 public:
  CWnd* m_pMainWnd = nullptr;
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // The message loop; returns ExitInstance's result after WM_QUIT.
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL OnIdle(LONG count);
};

// The one application object; it registers itself on construction.
class CWinApp : public CWinThread {
 public:
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;
  LPCSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  HCURSOR LoadCursor(UINT id) const;
  HCURSOR LoadStandardCursor(LPCSTR name) const { return ::LoadCursor(nullptr, name); }
  HICON LoadIcon(UINT id) const;
  HICON LoadStandardIcon(LPCSTR name) const { return ::LoadIcon(nullptr, name); }
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// Runs the application: InitInstance, then the message loop unless it
// answered FALSE, then ExitInstance. Shows the desktop on a display when
// one is there (and ORV_HEADLESS is not set).
int AfxWinMain(int argc, char** argv);
// A plain message box with the application's name as caption.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);

// Start-up calls of the lobby that need nothing here.
BOOL AfxOleInit();
BOOL AfxInitRichEdit2();
void AfxEnableControlContainer();
struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
#define ICC_WIN95_CLASSES 0x000000FFu
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
void InitCommonControls();

namespace platform::afx {
// Plugs the class library into the window layer: its part of the message
// loops (pre-translation, freeing temporary objects) and its default window
// class. Every program that includes this header does so before main runs.
bool Install();
inline const bool kInstalled = Install();
// A rule of the program's for every message its loops read, ahead of the
// windows' own PreTranslateMessage: it may take a message (true) or send
// it to another window (by changing its `hwnd`) and let the loop go on
// with it. One at a time; NULL removes it.
void SetMessageFilter(bool (*filter)(MSG* msg));
}  // namespace platform::afx
