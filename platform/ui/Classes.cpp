// The window classes the layer provides, registered on first use.
#include "platform/ui/WinPrivate.h"

namespace platform::ui {

// Each control registers its class in its own file.
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterComboBoxClass();
void RegisterListViewClass();
void RegisterHeaderClass();
void RegisterTreeViewClass();
void RegisterRichEditClass();
void RegisterProgressClass();
void RegisterScrollBarClass();

namespace {

void RegisterBasic(LPCSTR name, WNDPROC proc, UINT style, int extra) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassInternal(&wc);
}

}  // namespace

void RegisterSystemClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterBasic("#32770", DefDlgProc, CS_DBLCLKS | CS_SAVEBITS, static_cast<int>(4 * sizeof(LONG_PTR)));
  // The class library's default window class.
  RegisterBasic("AfxWnd", DefWindowProc, CS_DBLCLKS, 0);
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterEditClass();
  RegisterComboBoxClass();
  RegisterListViewClass();
  RegisterHeaderClass();
  RegisterTreeViewClass();
  RegisterRichEditClass();
  RegisterProgressClass();
  RegisterScrollBarClass();
}

}  // namespace platform::ui
