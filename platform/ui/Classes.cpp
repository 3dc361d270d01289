// The window classes the layer provides, registered on first use, and the
// hook through which the layers above (the common controls, the class
// library) add theirs.
//
// Limits: class names are unique in the process; the layers above register
//   before the first window.
// Depends on: WinPrivate.h.
#include <vector>

#include "platform/ui/WinPrivate.h"

namespace platform::ui {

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

// Filled during static initialisation of the layers above, so it must not
// depend on the order in which globals are made.
std::vector<void (*)()>& Registrars() {
  static auto* v = new std::vector<void (*)()>;
  return *v;
}

bool& SystemClassesDone() {
  static bool done = false;
  return done;
}

}  // namespace

void AddClassRegistrar(void (*registrar)()) {
  if (registrar == nullptr) return;
  for (auto r : Registrars()) {
    if (r == registrar) return;
  }
  Registrars().push_back(registrar);
  if (SystemClassesDone()) registrar();
}

void RegisterSystemClasses() {
  if (SystemClassesDone()) return;
  SystemClassesDone() = true;
  RegisterBasic("#32770", DefDlgProc, CS_DBLCLKS | CS_SAVEBITS, static_cast<int>(4 * sizeof(LONG_PTR)));
  for (auto r : Registrars()) r();
}

}  // namespace platform::ui
