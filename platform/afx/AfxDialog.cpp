// CDialog, data exchange, and the application object.
//
// [SECTION] CDialog
// [SECTION] Data exchange
// [SECTION] The application
//
// Limits: dialogs from registered tables; data exchange for the control kinds
//   the lobby uses.
// Depends on: AfxWin.h, controls.h; WinPrivate.h.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Process.h"
#include "platform/afx/AfxWin.h"
#include "platform/controls/controls.h"
#include "platform/ui/WinPrivate.h"

using platform::ui::OnUi;

// ---------------------------------------------------------------------------
// [SECTION] CDialog
// ---------------------------------------------------------------------------

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId), m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_pParentWnd(parent) {}

// A dialog built from a name is given no help id here.
CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

LPCDLGTEMPLATE CDialog::ResolveTemplate() const {
  // A template set through InitModalIndirect takes precedence over the name. Once one is set,
  // every Create and DoModal uses it.
  if (m_lpDialogTemplate != nullptr) return m_lpDialogTemplate;
  return platform::ui::FindDialogTemplate(m_lpszTemplateName);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  m_lpszTemplateName = MAKEINTRESOURCE(templateId);
  return CreateIndirect(ResolveTemplate(), parent);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent) {
  m_lpszTemplateName = templateName;
  return CreateIndirect(ResolveTemplate(), parent);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE dialog, CWnd* parent) {
  // With no template, nothing is created and the stored parent stays unchanged.
  if (dialog == nullptr) return FALSE;
  m_pParentWnd = parent;
  // Creation runs on the UI thread. The create hook is set only around this call so the new window
  // attaches to this object as it is made, then cleared so later windows do not attach to it.
  return OnUi([&] {
    platform::ui::SetCreateHook(AfxAttachOnCreate, this);
    HWND h = ::CreateDialogIndirectParam(AfxGetInstanceHandle(), dialog, parent != nullptr ? parent->m_hWnd : nullptr,
                                         nullptr, 0);
    platform::ui::SetCreateHook(nullptr, nullptr);
    return h != nullptr ? TRUE : FALSE;
  });
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE dialog, CWnd* parent) {
  // Only records the template and parent; DoModal creates the window. A null template answers
  // FALSE but is still stored, so ResolveTemplate falls back to the name.
  m_lpDialogTemplate = dialog;
  m_pParentWnd = parent;
  return dialog != nullptr;
}

INT_PTR CDialog::DoModal() {
  LPCDLGTEMPLATE t = ResolveTemplate();
  if (t == nullptr) return -1;
  CWnd* parent = m_pParentWnd;
  if (parent == nullptr) {
    CWnd* main = AfxGetMainWnd();
    // Without an explicit parent, the main window becomes the owner, unless it is this dialog or
    // has no window yet.
    if (main != nullptr && main != this && main->m_hWnd != nullptr) parent = main;
  }
  const HWND parentHandle = parent != nullptr ? parent->m_hWnd : nullptr;
  // Held as a message box holds its owner: the owner and its own windows.
  const platform::ui::ModalHold hold = platform::ui::HoldForModal(parentHandle);
  // Reset so that a result set by EndDialog during the run can be told apart from none at all.
  m_nModalResult = -1;
  DLGTEMPLATE hidden = *t;
  // The dialog is created hidden. Whether the template asked to be visible is passed to
  // RunModalDialog, which decides when the dialog appears.
  hidden.style &= ~WS_VISIBLE;
  const HWND h = OnUi([&] {
    platform::ui::SetCreateHook(AfxAttachOnCreate, this);
    HWND d = ::CreateDialogIndirectParam(AfxGetInstanceHandle(), &hidden, parentHandle, nullptr, 0);
    platform::ui::SetCreateHook(nullptr, nullptr);
    return d;
  });
  if (h == nullptr) {
    // No run follows a failed creation, so the hold taken before creating is released here.
    platform::ui::ReleaseModal(hold);
    return -1;
  }
  const INT_PTR r = platform::ui::RunModalDialog(h, hold, (t->style & WS_VISIBLE) != 0);
  // A result already set by EndDialog is kept; otherwise the run's own result is recorded.
  if (m_nModalResult == -1) m_nModalResult = static_cast<int>(r);
  return r;
}

void CDialog::EndDialog(int result) {
  // Recorded first, so the result survives even when there is no window to end.
  m_nModalResult = result;
  if (m_hWnd != nullptr) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
  // Loads the member variables into the controls as the dialog starts.
  UpdateData(FALSE);
  return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

void CDialog::OnOK() {
  // When validation fails, the dialog stays open, and Fail has already moved focus to the control
  // at fault.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (m_hWnd == nullptr || msg == nullptr) return FALSE;
  // Only keyboard and mouse messages aimed at the dialog or a control inside it reach
  // IsDialogMessage. Everything else is left to normal translation and dispatch.
  const bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
  const bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
  if (!key && !mouse) return FALSE;
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return ::IsDialogMessage(m_hWnd, msg);
}

// WPARAM 0 moves focus forward and 1 moves it backward. With LPARAM 1, WPARAM is instead the
// handle of the control to focus.
void CDialog::NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control != nullptr) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// [SECTION] Data exchange
// ---------------------------------------------------------------------------

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  // TRUE copies control contents into the members and validates them; FALSE copies the members
  // into the controls. Fail does not stop DoDataExchange, so later fields still run, and one
  // failure makes the whole call FALSE.
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return dx.m_failed ? FALSE : TRUE;
}

HWND CDataExchange::PrepareCtrl(int id) {
  // Recorded as the last control, so that Fail and DDV_MaxChars, which follow a DDX call, act on
  // that control. An unknown id records null.
  m_hWndLastControl = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  return m_hWndLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int id) { return PrepareCtrl(id); }

void CDataExchange::Fail() {
  m_failed = true;
  // Only while saving does a failure move focus to the last control and select all of its text.
  if (m_hWndLastControl != nullptr && m_bSaveAndValidate) {
    ::SetFocus(m_hWndLastControl);
    ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // A wrapper already attached to a window is left alone, so repeated UpdateData calls subclass
  // the control only once.
  if (control.m_hWnd != nullptr) return;
  HWND h = dx->PrepareCtrl(id);
  if (h != nullptr) control.SubclassWindow(h);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (h == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    CWnd(h).GetWindowText(value);
  } else {
    ::SetWindowText(h, value);
  }
}

namespace {

bool ParseInteger(const CString& text, bool isSigned, long long* out) {
  const char* p = text.GetString();
  while (*p == ' ' || *p == '\t') ++p;
  // Blank or whitespace-only text is not a number.
  if (*p == '\0') return false;
  char* end = nullptr;
  const long long v = strtoll(p, &end, 10);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  // The whole text must be one base-10 number with only spaces or tabs around it: " 42 " gives 42,
  // while "12a" and "4 2" fail.
  if (end == p || end == nullptr || *end != '\0') return false;
  // The value must fit a 32-bit int or unsigned. "-1" fails for an unsigned field, and an
  // overflowing text, which strtoll clamps, falls outside the range and fails too.
  if (isSigned ? (v < -2147483648LL || v > 2147483647LL) : (v < 0 || v > 4294967295LL)) return false;
  *out = v;
  return true;
}

}  // namespace

namespace {

// Numbers travel through the edit's text; a text that is no number of the
// field's kind fails the exchange.
template <typename T>
void ExchangeNumber(CDataExchange* dx, int id, T& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (h == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    CString text;
    CWnd(h).GetWindowText(text);
    long long v = 0;
    // On a failed parse, the member keeps its previous value.
    if (!ParseInteger(text, std::is_signed_v<T>, &v)) {
      dx->Fail();
      return;
    }
    value = static_cast<T>(v);
  } else {
    CString text;
    if constexpr (std::is_signed_v<T>) {
      text.Format("%d", value);
    } else {
      text.Format("%u", value);
    }
    ::SetWindowText(h, text);
  }
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) { ExchangeNumber(dx, id, value); }

void DDX_Text(CDataExchange* dx, int id, UINT& value) { ExchangeNumber(dx, id, value); }

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (h == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND h = dx->PrepareCtrl(id);
  if (h == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    // The member receives whatever CB_GETCURSEL answers, including its answer when nothing is
    // selected.
    index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
  } else {
    ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareCtrl(id);
  if (h == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    CWnd(h).GetWindowText(value);
  } else if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
             CB_ERR) {
    ::SetWindowText(h, value);
  }
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  // Nothing to check or limit unless a preceding DDX call found its control.
  if (dx->m_hWndLastControl == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    // While saving, only the value's length is checked.
    if (value.GetLength() > maxChars) dx->Fail();
    return;
  }
  char cls[32] = {};
  ::GetClassName(dx->m_hWndLastControl, cls, sizeof cls);
  // While loading, the typing limit is set with a message the control's class understands. Only
  // the exact class name "ComboBox" gets CB_LIMITTEXT.
  const bool combo = std::string(cls) == "ComboBox";
  ::SendMessage(dx->m_hWndLastControl, combo ? CB_LIMITTEXT : EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
}

// ---------------------------------------------------------------------------
// [SECTION] The application
// ---------------------------------------------------------------------------

namespace {

// The most recently constructed application object, read by AfxGetApp, AfxGetMainWnd and
// AfxWinMain.
CWinApp* g_app = nullptr;
char g_instance;  // the program's module handle points here
std::string& CommandTail() {
  // Allocated and never freed, so the command-line pointer handed to the application stays valid
  // even while statics are destroyed.
  static auto* s = new std::string;
  return *s;
}

}  // namespace

BOOL CWinThread::InitInstance() { return TRUE; }
int CWinThread::ExitInstance() { return 0; }
BOOL CWinThread::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWinThread::OnIdle(LONG) {
  // Runs after every message, so temporary wrapper objects must not be kept across messages.
  CGdiObject::DeleteTempMap();
  CWnd::DeleteTempMap();
  return FALSE;
}

int CWinThread::Run() {
  MSG m;
  for (;;) {
    const BOOL r = ::GetMessage(&m, nullptr, 0, 0);
    // GetMessage answers 0 for WM_QUIT and -1 on error; both end the loop.
    if (r <= 0) break;
    // A WM_NULL with no window is dropped without dispatch and without idle work.
    if (m.hwnd == nullptr && m.message == WM_NULL) continue;
    // A message that PreTranslate consumes is neither translated nor dispatched.
    if (!platform::ui::PreTranslate(&m)) {
      ::TranslateMessage(&m);
      ::DispatchMessage(&m);
    }
    OnIdle(0);
  }
  return ExitInstance();
}

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName) {
  // Constructing an application registers it globally; a later one replaces it.
  g_app = this;
  m_hInstance = reinterpret_cast<HINSTANCE>(&g_instance);
}

CWinApp::~CWinApp() {
  // Cleared only if no later application has taken its place.
  if (g_app == this) g_app = nullptr;
}

HCURSOR CWinApp::LoadCursor(UINT id) const { return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id)); }
HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(id)); }

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app != nullptr ? g_app->m_pMainWnd : nullptr; }
// The instance and resource handles are the same address, so loads against either handle look in
// the same place.
HINSTANCE AfxGetInstanceHandle() { return reinterpret_cast<HINSTANCE>(&g_instance); }
HINSTANCE AfxGetResourceHandle() { return reinterpret_cast<HINSTANCE>(&g_instance); }

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  // Without a constructed application there is nothing to run, so -1 is returned.
  if (app == nullptr) return -1;
  platform::ui::ClaimUiThread();
  // Arguments come in the user's locale (UTF-8 from a Linux terminal) and
  // are read as GBK from here on. One that cannot be expressed is left out
  // whole: a half-converted "*&1&name&password" would split differently.
  const std::string codeset = platform::LocaleCodeset();
  std::vector<std::string> args;
  // The program name in argv[0] is not part of the command tail.
  for (int i = 1; i < argc; ++i) {
    std::string arg;
    if (platform::ArgumentToSystemCode(argv[i], codeset, &arg)) {
      args.push_back(std::move(arg));
    } else {
      fprintf(stderr, "command line argument %d is not valid %s text or has characters GBK lacks: left out\n", i,
              codeset.c_str());
    }
  }
  CommandTail() = platform::JoinCommandLine(args);
  // Points into the kept string, which stays valid for the life of the process.
  app->m_lpCmdLine = CommandTail().data();
  bool display = false;
  // A display is started unless headless running was chosen; if starting it fails, the application
  // still runs headless.
  if (platform::ui::HeadlessByChoice() == nullptr) {
    std::string error;
    display = platform::ui::StartDisplay(app->m_pszAppName != nullptr ? app->m_pszAppName : "", &error);
    if (!display) fprintf(stderr, "no display, running headless: %s\n", error.c_str());
  }
  // If InitInstance fails, Run is skipped and ExitInstance's code is returned directly.
  const int code = app->InitInstance() ? app->Run() : app->ExitInstance();
  // The display is stopped only if it was started.
  if (display) platform::ui::StopDisplay();
  return code;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
  CWnd* main = AfxGetMainWnd();
  CWinApp* app = AfxGetApp();
  // The owner is the main window, if any, and the caption is the application name or empty. The
  // third argument is ignored.
  return ::MessageBox(main != nullptr ? main->m_hWnd : nullptr, text,
                      app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "", type);
}

// These initialisation calls need no work here and always report success.
BOOL AfxOleInit() { return TRUE; }
BOOL AfxInitRichEdit2() { return TRUE; }
void AfxEnableControlContainer() {}
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) { return TRUE; }
void InitCommonControls() {}
