// The dialog manager: dialogs made from tables, their default procedure,
// modal runs (also for callers on other threads), keyboard navigation,
// and the plain message box.
//
// [SECTION] Templates and dialogs of other threads
// [SECTION] Tab order and focus
// [SECTION] Creating and running dialogs
// [SECTION] The dialog procedure and keyboard navigation
// [SECTION] Dialog items
// [SECTION] The plain message box
//
// Limits: dialogs come from tables (DLGTEMPLATE), not resources; message
//   boxes show text and buttons, no icons.
// Depends on: WinPrivate.h; the controls' classes by name, registered through
//   Classes.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/ui/WinPrivate.h"

namespace platform::ui {

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Templates and dialogs of other threads
// ---------------------------------------------------------------------------

std::map<UINT, LPCDLGTEMPLATE>& Templates() {
  // Builds dialogs from DLGTEMPLATE tables registered by id, runs them modally and gives them
  // keyboard navigation. CreateDialogIndirectParam makes the window hidden, creates each item,
  // gives it the dialog font, sends WM_INITDIALOG, settles the first focus and shows the dialog
  // last. DialogBoxIndirectParam disables the owner and its owned windows through a ModalHold,
  // creates the dialog on the UI thread and hands it to RunModalDialog. There a nested loop runs
  // until EndDialog sets dialogEnded; a caller on another thread instead waits on an event while
  // the dialog sits in ForeignDialogs. DefDlgProc asks the DLGPROC first and then supplies
  // defaults.
  static auto* m = new std::map<UINT, LPCDLGTEMPLATE>;
  return *m;
}
// Guards the template map only; registration and lookup may come from any thread.
std::mutex g_templateLock;

// Dialogs that other threads run: their navigation keys are handled by
// the UI thread's loops.
std::vector<HWND>& ForeignDialogs() {
  // In this file the list is changed only inside OnUi blocks.
  static auto* v = new std::vector<HWND>;
  return *v;
}

}  // namespace

void RegisterDialogTemplate(UINT id, LPCDLGTEMPLATE dialog) {
  std::lock_guard<std::mutex> g(g_templateLock);
  // Registering a null table removes the id.
  if (dialog != nullptr) Templates()[id] = dialog;
  else Templates().erase(id);
}

LPCDLGTEMPLATE FindDialogTemplate(LPCSTR name) {
  // Only integer ids made with MAKEINTRESOURCE are found; string names always give null.
  if (!IS_INTRESOURCE(name)) return nullptr;
  std::lock_guard<std::mutex> g(g_templateLock);
  auto it = Templates().find(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  return it == Templates().end() ? nullptr : it->second;
}

bool PreTranslateForeignDialogs(MSG* msg) {
  // A copy is walked because handling a message can end a dialog and change the list while it is
  // being iterated.
  const std::vector<HWND> dialogs = ForeignDialogs();
  for (HWND d : dialogs) {
    if (IsWindow(d) && IsDialogMessage(d, msg)) return true;
  }
  return false;
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Tab order and focus
// ---------------------------------------------------------------------------

bool IsTabStop(Window* c) {
  return (c->style & WS_TABSTOP) != 0 && (c->style & WS_VISIBLE) != 0 && (c->style & WS_DISABLED) == 0;
}

// The dialog's controls in tab order (WS_EX_CONTROLPARENT children open).
void TabOrder(Window* d, std::vector<Window*>* out) {
  for (Window* c : d->children) {
    // A visible, enabled WS_EX_CONTROLPARENT child is replaced by its own children, recursively; a
    // hidden or disabled one stays as one entry.
    if ((c->exStyle & WS_EX_CONTROLPARENT) != 0 && (c->style & WS_VISIBLE) != 0 && (c->style & WS_DISABLED) == 0) {
      TabOrder(c, out);
    } else {
      out->push_back(c);
    }
  }
}

// Where `control` stands in `order`: its own entry, or that of the control
// it belongs to (the focus of a combo box sits in the box's edit); -1 when
// it is not the dialog's.
int PlaceInTabOrder(const std::vector<Window*>& order, Window* d, HWND control) {
  // Walks from the control up through its parents, stopping at the dialog, and answers the first
  // ancestor found in the order.
  for (Window* c = Find(control); c != nullptr && c != d; c = c->parent) {
    const auto it = std::find(order.begin(), order.end(), c);
    if (it != order.end()) return static_cast<int>(it - order.begin());
  }
  return -1;
}

HWND FirstTabStop(Window* d) {
  std::vector<Window*> order;
  TabOrder(d, &order);
  for (Window* c : order) {
    if (IsTabStop(c)) return c->handle;
  }
  return nullptr;
}

// The dialog whose controls Tab goes round: a dialog that is a control of
// another (a WS_EX_CONTROLPARENT child, as a page is) hands Tab on to the
// dialog it sits in, and keeps Enter and Escape for itself.
HWND TabDialog(Window* d) {
  auto inOther = [](const Window* w) {
    return (w->style & WS_CHILD) != 0 && (w->exStyle & WS_EX_CONTROLPARENT) != 0 && w->parent != nullptr &&
           w->parent != Desktop();
  };
  Window* outer = d;
  // Climbs while the window is a control-parent child of something other than the desktop; the
  // outermost dialog met on the way wins, e.g. a page inside a property sheet inside a page gives
  // the sheet.
  for (Window* w = d; inOther(w);) {
    w = w->parent;
    if (w->dialog) outer = w;
  }
  return outer->handle;
}

void SaveFocus(Window* d) {
  Window* f = Find(Input().focus);
  // Only a focus strictly inside the dialog is remembered.
  if (f != nullptr && f != d && IsChild(d->handle, f->handle)) d->lastFocus = f->handle;
}

void RestoreFocus(Window* d) {
  HWND target = d->lastFocus;
  Window* t = Find(target);
  // Falls back to the first tab stop when the remembered control is gone, is no longer inside the
  // dialog, or is disabled.
  if (t == nullptr || !IsChild(d->handle, target) || (t->style & WS_DISABLED) != 0) target = FirstTabStop(d);
  if (target != nullptr) SetFocus(target);
}

void ClickButton(HWND d, int id) {
  HWND c = GetDlgItem(d, id);
  // A missing control still sends the command, with a null lParam; a disabled or hidden one is
  // ignored.
  if (c != nullptr && (!IsWindowEnabled(c) || !IsWindowVisible(c))) return;
  SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(c));
}

}  // namespace

}  // namespace platform::ui

using namespace platform::ui;

// ---------------------------------------------------------------------------
// [SECTION] Creating and running dialogs
// ---------------------------------------------------------------------------

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE t, HWND parent, DLGPROC proc, LPARAM init) {
  UI_CALL(CreateDialogIndirectParam(instance, t, parent, proc, init));
  if (t == nullptr) return nullptr;
  const DWORD style = t->style;
  DWORD exStyle = t->exStyle;
  // The modal frame is added before the insets are measured so the frame size matches the border
  // drawn.
  if ((style & DS_MODALFRAME) != 0) exStyle |= WS_EX_DLGMODALFRAME;
  const RECT in = FrameInsets(style, exStyle, (style & WS_CHILD) != 0);
  // The table gives the client size; the frame insets are added, e.g. a 200-wide client with
  // 4-pixel side insets makes a 208-wide window.
  const int w = (t->rect.right - t->rect.left) + in.left + in.right;
  const int h = (t->rect.bottom - t->rect.top) + in.top + in.bottom;
  int x = t->rect.left, y = t->rect.top;
  Window* owner = Find(parent);
  if ((style & DS_CENTER) != 0) {
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // Centres in the work area, e.g. a 300-wide dialog in a 0..1280 area gets x = 490; the table's
    // origin is then ignored.
    x = work.left + ((work.right - work.left) - w) / 2;
    y = work.top + ((work.bottom - work.top) - h) / 2;
  } else if (owner != nullptr && owner != Desktop()) {
    // A child dialog's position is already relative to its parent's client area; a popup gets the
    // owner's client origin added.
    const POINT o = (style & WS_CHILD) != 0 ? POINT{0, 0} : ClientScreenOrigin(owner);
    x += o.x;
    y += o.y;
  }
  // Created hidden so the controls and WM_INITDIALOG run before anything is shown; the show comes
  // at the end.
  HWND d = CreateWindowEx(exStyle, WC_DIALOG, t->caption != nullptr ? t->caption : "", style & ~WS_VISIBLE, x, y, w,
                          h, parent, nullptr, instance, reinterpret_cast<LPVOID>(init));
  Window* dw = Find(d);
  if (dw == nullptr) return nullptr;
  dw->dialog = true;
  // Set after creation, so messages sent during CreateWindowEx do not reach the procedure.
  SetWindowLongPtr(d, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  HFONT font = nullptr;
  if (t->fontFace != nullptr) {
    LOGFONT lf{};
    // Points become pixels at 96 dpi, negative for character height, e.g. 9 points gives -12.
    lf.lfHeight = -MulDiv(t->fontPoints > 0 ? t->fontPoints : 9, 96, 72);
    lf.lfCharSet = DEFAULT_CHARSET;
    strncpy(lf.lfFaceName, t->fontFace, LF_FACESIZE - 1);
    font = CreateFontIndirect(&lf);
  }
  if (font != nullptr) {
    // An owned font is deleted by WM_SETFONT or WM_NCDESTROY; the stock font never is.
    dw->ownsFont = true;
  } else {
    font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  dw->dialogFont = font;
  for (UINT i = 0; i < t->itemCount; ++i) {
    const DLGITEM& item = t->items[i];
    // WS_CHILD is forced on every item, and the item id travels as the menu handle.
    HWND c = CreateWindowEx(item.exStyle, item.className, item.text, item.style | WS_CHILD, item.rect.left,
                            item.rect.top, item.rect.right - item.rect.left, item.rect.bottom - item.rect.top, d,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
    if (c == nullptr) {
      // A table naming an unknown control class is a programming error.
      fprintf(stderr, "dialog control %u of class %s could not be made\n", item.id,
              item.className != nullptr && !IS_INTRESOURCE(item.className) ? item.className : "?");
      // Destroying the dialog also takes the controls already made.
      DestroyWindow(d);
      return nullptr;
    }
    SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Each SendMessage can run code that destroys the dialog, so the pointer is looked up again
    // rather than reused.
    if ((dw = Find(d)) == nullptr) return nullptr;
    // When several items report a default push button, the last one in the table becomes defId.
    if ((SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) dw->defId = static_cast<int>(item.id);
  }
  // The first tab stop goes as wParam; a nonzero answer asks for the default focus.
  const LRESULT focusDefault = SendMessage(d, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstTabStop(dw)), init);
  if ((dw = Find(d)) == nullptr) return nullptr;
  // The procedure may have raised, shown or hidden controls: the default
  // focus is the first tab stop as they stand now.
  const HWND first = FirstTabStop(dw);
  if (focusDefault != 0 && first != nullptr && Find(first) != nullptr) {
    dw->lastFocus = first;
    // A hidden dialog only records the focus; RestoreFocus applies it when the dialog is
    // activated.
    if (IsWindowVisible(d)) SetFocus(first);
  } else if (Window* f = Find(Input().focus); f != nullptr && IsChild(d, f->handle)) {
    dw->lastFocus = f->handle;
  }
  // A dialog ended during WM_INITDIALOG is never shown.
  if ((style & WS_VISIBLE) != 0 && !dw->dialogEnded) ShowWindow(d, SW_SHOWNORMAL);
  return d;
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init) {
  return CreateDialogIndirectParam(instance, FindDialogTemplate(name), parent, proc, init);
}

namespace platform::ui {

ModalHold HoldForModal(HWND parent) {
  ModalHold hold;
  // Off the UI thread the hold stays empty, so nothing is disabled or later re-enabled.
  if (!IsUiThread()) return hold;
  Window* p = Find(parent);
  Window* top = p != nullptr && p != Desktop() ? TopLevelOf(p) : nullptr;
  // An owner already disabled is left out, so ReleaseModal never enables a window that something
  // else disabled.
  if (top == nullptr || (top->style & WS_DISABLED) != 0) return hold;
  hold.owner = top->handle;
  hold.held.push_back(top->handle);
  for (Window* t : Desktop()->children) {
    if ((t->style & WS_DISABLED) == 0 && OwnedBy(t, top)) hold.held.push_back(t->handle);
  }
  // Windows are disabled only after the list is complete.
  for (HWND h : hold.held) EnableWindow(h, FALSE);
  return hold;
}

void ReleaseModal(const ModalHold& hold) {
  for (HWND h : hold.held) {
    // Windows destroyed during the run are skipped.
    if (Find(h) != nullptr) EnableWindow(h, TRUE);
  }
}

INT_PTR RunModalDialog(HWND d, ModalHold hold, bool show) {
  const HWND owner = hold.owner;
  Window* dw = Find(d);
  if (dw == nullptr) return -1;
  if (!IsUiThread()) {
    // Another thread runs it: the dialog lives on the UI thread beside the
    // others and the caller waits until it ends.
    HANDLE ended = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const bool alreadyEnded = OnUi([&] {
      Window* x = Find(d);
      // A dialog gone or ended before it is listed is not waited for.
      if (x == nullptr || x->dialogEnded) return true;
      x->endEvent = ended;
      ForeignDialogs().push_back(d);
      if (show) ShowWindow(d, SW_SHOWNORMAL);
      return false;
    });
    if (!alreadyEnded) WaitForSingleObject(ended, INFINITE);
    const INT_PTR result = OnUi([&]() -> INT_PTR {
      auto& f = ForeignDialogs();
      f.erase(std::remove(f.begin(), f.end(), d), f.end());
      Window* x = Find(d);
      // A dialog destroyed without EndDialog answers IDCANCEL.
      const INT_PTR r = x != nullptr && x->dialogEnded ? x->dialogResult : IDCANCEL;
      if (x != nullptr) {
        x->endEvent = nullptr;
        DestroyWindow(d);
      }
      return r;
    });
    CloseHandle(ended);
    return result;
  }
  // Points at this call's hold, so EndDialog can release it early; it is cleared again before the
  // hold goes out of scope.
  dw->modalHold = &hold;
  if (show && !dw->dialogEnded) ShowWindow(d, SW_SHOWNORMAL);
  // The loop stops once the dialog is ended or gone; each message is offered to the general
  // pre-translation, then to foreign dialogs, then to this dialog.
  RunLoop([d] {
            Window* x = Find(d);
            return x == nullptr || x->dialogEnded;
          },
          [d](MSG* m) {
            if (PreTranslate(m)) return true;
            if (PreTranslateForeignDialogs(m)) return true;
            return IsWindow(d) && IsDialogMessage(d, m) != 0;
          });
  dw = Find(d);
  const INT_PTR result = dw != nullptr && dw->dialogEnded ? dw->dialogResult : IDCANCEL;
  if (dw != nullptr) dw->modalHold = nullptr;
  // Released before the dialog is destroyed, so the owner is enabled again when it is reactivated.
  ReleaseModal(hold);
  if (dw != nullptr) DestroyWindow(d);
  if (owner != nullptr && IsWindowVisible(owner)) SetActiveWindow(owner);
  return result;
}

}  // namespace platform::ui

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE t, HWND parent, DLGPROC proc, LPARAM init) {
  if (t == nullptr) return -1;
  const ModalHold hold = HoldForModal(parent);
  HWND d = OnUi([&] {
    // The template is copied and its WS_VISIBLE removed so creation does not show the dialog;
    // RunModalDialog shows it after setting up the hold.
    DLGTEMPLATE hidden = *t;
    hidden.style &= ~WS_VISIBLE;
    return CreateDialogIndirectParam(instance, &hidden, parent, proc, init);
  });
  if (d == nullptr) {
    // A failed creation gives back what the hold disabled and answers -1.
    ReleaseModal(hold);
    return -1;
  }
  return RunModalDialog(d, hold, (t->style & WS_VISIBLE) != 0);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init) {
  return DialogBoxIndirectParam(instance, FindDialogTemplate(name), parent, proc, init);
}

BOOL EndDialog(HWND d, INT_PTR result) {
  UI_CALL(EndDialog(d, result));
  Window* w = Find(d);
  if (w == nullptr) return FALSE;
  w->dialogEnded = true;
  w->dialogResult = result;
  // What the modal run holds is given back first, as the system's modal
  // loop does: the dialog's going then activates its owner, never another
  // window (a notice above, another dialog) for a moment.
  if (ModalHold* hold = w->modalHold) {
    w->modalHold = nullptr;
    ReleaseModal(*hold);
    hold->held.clear();
    if ((w = Find(d)) == nullptr) return TRUE;
  }
  ShowWindow(d, SW_HIDE);
  // Lets a caller on another thread, waiting in RunModalDialog, go on.
  if ((w = Find(d)) != nullptr && w->endEvent != nullptr) SetEvent(w->endEvent);
  Wake();
  return TRUE;
}

// ---------------------------------------------------------------------------
// [SECTION] The dialog procedure and keyboard navigation
// ---------------------------------------------------------------------------

LRESULT DefDlgProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  UI_CALL(DefDlgProc(h, message, wParam, lParam));
  Window* d = Find(h);
  if (d == nullptr) return 0;
  if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(h, DWLP_DLGPROC))) {
    // Reset first, so a procedure that returns TRUE without setting a result answers 0.
    SetWindowLongPtr(h, DWLP_MSGRESULT, 0);
    const INT_PTR r = proc(h, message, wParam, lParam);
    if ((d = Find(h)) == nullptr) return r;
    // A nonzero answer means handled: these messages return it directly, all others return
    // DWLP_MSGRESULT; a zero answer falls to the defaults below.
    if (r != 0) {
      switch (message) {
        case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: case WM_INITDIALOG:
        case WM_COMPAREITEM:
          return r;
        default:
          return GetWindowLongPtr(h, DWLP_MSGRESULT);
      }
    }
  }
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The brush is asked of the dialog itself, falling back to the button face colour when none
      // is given.
      auto brush = reinterpret_cast<HBRUSH>(SendMessage(h, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(h)));
      if (brush == nullptr) brush = GetSysColorBrush(COLOR_BTNFACE);
      RECT r;
      GetClientRect(h, &r);
      FillRect(dc, &r, brush);
      return 1;
    }
    case WM_SETFONT:
      // The old font is deleted only when owned and different from the new one; afterwards the
      // dialog never owns its font.
      if (d->ownsFont && d->dialogFont != reinterpret_cast<HFONT>(wParam)) DeleteObject(d->dialogFont);
      d->dialogFont = reinterpret_cast<HFONT>(wParam);
      d->ownsFont = false;
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d->dialogFont);
    case WM_CLOSE:
      // Closing acts as a click on IDCANCEL, which is ignored when that button exists but is
      // disabled or hidden.
      ClickButton(h, IDCANCEL);
      return 0;
    case WM_ACTIVATE:
      // Deactivation remembers the focused control and activation puts the focus back.
      if (LOWORD(static_cast<DWORD>(wParam)) == WA_INACTIVE) {
        SaveFocus(d);
      } else {
        RestoreFocus(d);
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(d);
      return 0;
    case WM_SHOWWINDOW:
      if (wParam == 0) SaveFocus(d);
      return DefWindowProc(h, message, wParam, lParam);
    case DM_GETDEFID:
      // The high word is always DC_HASDEFID, even when defId is 0.
      return MAKELONG(static_cast<WORD>(d->defId), DC_HASDEFID);
    case DM_SETDEFID: {
      const int old = d->defId;
      d->defId = static_cast<int>(wParam);
      // The old default button turns plain, and the new one turns default only when it reports
      // itself as a non-default push button.
      if (HWND o = GetDlgItem(h, old)) {
        if ((SendMessage(o, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) SendMessage(o, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      }
      if (HWND n = GetDlgItem(h, static_cast<int>(wParam))) {
        if ((SendMessage(n, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) != 0) {
          SendMessage(n, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
      }
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero lParam means wParam is the control; otherwise a nonzero wParam means move
      // backwards.
      HWND target = lParam != 0 ? reinterpret_cast<HWND>(wParam)
                                : GetNextDlgTabItem(h, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (target != nullptr) SetFocus(target);
      return 0;
    }
    case WM_NCDESTROY:
      if (d->ownsFont) DeleteObject(d->dialogFont);
      d->ownsFont = false;
      d->dialogFont = nullptr;
      // The event is also set on destruction so a waiting caller on another thread is never left
      // hanging.
      if (d->endEvent != nullptr) SetEvent(d->endEvent);
      return DefWindowProc(h, message, wParam, lParam);
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      // These are answered 0 without DefWindowProc.
      return 0;
    default:
      return DefWindowProc(h, message, wParam, lParam);
  }
}

BOOL IsDialogMessage(HWND h, LPMSG msg) {
  UI_CALL(IsDialogMessage(h, msg));
  if (msg == nullptr) return FALSE;
  Window* d = Find(h);
  // Only messages for the dialog or one of its descendants are taken.
  if (d == nullptr || (msg->hwnd != h && !IsChild(h, msg->hwnd))) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    // The control the key is for: the focus, or, where the focus is in no
    // window of this dialog (a key the program hands to a dialog that is
    // not active), the control the message names.
    HWND focus = GetFocus();
    const bool holdsFocus = focus == h || IsChild(h, focus);
    if (!holdsFocus) focus = msg->hwnd;
    // The control sees the message itself, so it can claim particular keys.
    const LRESULT code = focus != nullptr ? SendMessage(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
    switch (msg->wParam) {
      case VK_TAB:
        if ((code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) == 0) {
          // The high bit of the key state means Shift is down now.
          const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
          // Tab goes round the outer dialog's controls, so on a page it can leave the page.
          HWND next = GetNextDlgTabItem(TabDialog(d), focus, back ? TRUE : FALSE);
          // Going round to the same control takes the focus from no one.
          if (next != nullptr && (holdsFocus || next != focus)) {
            SetFocus(next);
            // Edits and similar controls get all their text selected when Tab reaches them.
            if ((SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) SendMessage(next, EM_SETSEL, 0, -1);
          }
          // Tab is consumed even when the focus does not move.
          return TRUE;
        }
        break;
      case VK_RETURN:
        if ((code & DLGC_WANTALLKEYS) == 0) {
          int id;
          // A focused push button is the one Enter clicks; otherwise the default id is.
          if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0 && focus != nullptr) {
            id = GetDlgCtrlID(focus);
          } else {
            id = LOWORD(static_cast<DWORD>(SendMessage(h, DM_GETDEFID, 0, 0)));
          }
          ClickButton(h, id);
          return TRUE;
        }
        break;
      case VK_ESCAPE:
        if ((code & DLGC_WANTALLKEYS) == 0) {
          ClickButton(h, IDCANCEL);
          return TRUE;
        }
        break;
      default:
        break;
    }
  }
  // Every other message for the dialog, unclaimed keys included, is translated and dispatched
  // here, so the answer is TRUE for all of them.
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

// ---------------------------------------------------------------------------
// [SECTION] Dialog items
// ---------------------------------------------------------------------------

HWND GetDlgItem(HWND h, int id) {
  UI_CALL(GetDlgItem(h, id));
  Window* d = Find(h);
  if (d == nullptr) return nullptr;
  // Only direct children are searched and the first matching id wins; controls inside a
  // control-parent container are not found.
  for (Window* c : d->children) {
    if (c->id == id) return c->handle;
  }
  return nullptr;
}

UINT GetDlgItemText(HWND h, int id, LPSTR text, int size) {
  return static_cast<UINT>(GetWindowText(GetDlgItem(h, id), text, size));
}

BOOL SetDlgItemText(HWND h, int id, LPCSTR text) { return SetWindowText(GetDlgItem(h, id), text); }

UINT GetDlgItemInt(HWND h, int id, BOOL* translated, BOOL isSigned) {
  char buf[64] = {};
  GetDlgItemText(h, id, buf, sizeof buf);
  char* end = nullptr;
  const char* p = buf;
  while (*p == ' ') ++p;
  const long long v = strtoll(p, &end, 10);
  // Accepts -2147483648 to 4294967295, negatives only when signed; e.g. "-5" signed gives
  // 0xFFFFFFFB. An empty or non-numeric text gives 0 with translated FALSE.
  const bool ok = end != p && (*end == '\0' || *end == ' ') && (isSigned || v >= 0) && v <= 0xFFFFFFFFLL &&
                  v >= -2147483648LL;
  if (translated != nullptr) *translated = ok ? TRUE : FALSE;
  return ok ? static_cast<UINT>(v) : 0;
}

BOOL SetDlgItemInt(HWND h, int id, UINT value, BOOL isSigned) {
  char buf[32];
  // A signed value is printed as int, e.g. 4294967295 gives "-1".
  if (isSigned) snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  else snprintf(buf, sizeof buf, "%u", value);
  return SetDlgItemText(h, id, buf);
}

LRESULT SendDlgItemMessage(HWND h, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(h, id);
  return c == nullptr ? 0 : SendMessage(c, message, wParam, lParam);
}

BOOL CheckDlgButton(HWND h, int id, UINT check) {
  SendDlgItemMessage(h, id, BM_SETCHECK, check, 0);
  // Answers TRUE even when no such control exists.
  return TRUE;
}

UINT IsDlgButtonChecked(HWND h, int id) { return static_cast<UINT>(SendDlgItemMessage(h, id, BM_GETCHECK, 0, 0)); }

HWND GetNextDlgTabItem(HWND h, HWND control, BOOL previous) {
  UI_CALL(GetNextDlgTabItem(h, control, previous));
  Window* d = Find(h);
  if (d == nullptr) return nullptr;
  std::vector<Window*> order;
  TabOrder(d, &order);
  if (order.empty()) return nullptr;
  const int n = static_cast<int>(order.size());
  const int at = PlaceInTabOrder(order, d, control);
  const int step = previous ? -1 : 1;
  // From the control on, round the dialog, its own entry last: alone, it
  // keeps the focus.
  int i = at < 0 ? (previous ? n - 1 : 0) : at + step;
  for (int k = 0; k < (at < 0 ? n : n - 1); ++k, i += step) {
    Window* c = order[static_cast<size_t>(((i % n) + n) % n)];
    if (IsTabStop(c)) return c->handle;
  }
  // No other tab stop: the control keeps the focus when it is one itself, otherwise null.
  return at >= 0 && IsTabStop(order[static_cast<size_t>(at)]) ? control : nullptr;
}

HWND GetNextDlgGroupItem(HWND h, HWND control, BOOL previous) {
  UI_CALL(GetNextDlgGroupItem(h, control, previous));
  Window* d = Find(h);
  Window* c = Find(control);
  if (d == nullptr || c == nullptr || c->parent != d) return nullptr;
  // The group: from the last WS_GROUP control at or before `control` to
  // the next WS_GROUP control.
  auto& kids = d->children;
  const int n = static_cast<int>(kids.size());
  int at = static_cast<int>(std::find(kids.begin(), kids.end(), c) - kids.begin());
  int start = at;
  while (start > 0 && (kids[static_cast<size_t>(start)]->style & WS_GROUP) == 0) --start;
  int end = at + 1;
  while (end < n && (kids[static_cast<size_t>(end)]->style & WS_GROUP) == 0) ++end;
  const int span = end - start;
  for (int k = 1; k < span; ++k) {
    // Wraps within the group, e.g. children A (group), B, C, D (group) with C current: span 3,
    // forward tries A, then B.
    const int idx = start + (((at - start) + (previous ? -k : k)) % span + span) % span;
    Window* x = kids[static_cast<size_t>(idx)];
    if ((x->style & WS_VISIBLE) != 0 && (x->style & WS_DISABLED) == 0) return x->handle;
  }
  // No other visible, enabled member leaves the control where it is.
  return control;
}

// ---------------------------------------------------------------------------
// [SECTION] The plain message box
// ---------------------------------------------------------------------------

namespace {

INT_PTR MessageBoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The button kind, passed as the init value, is kept for WM_COMMAND.
      SetWindowLongPtr(h, DWLP_USER, lParam);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(static_cast<DWORD>(wParam));
      if (id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO) {
        // Closing a Yes / No box answers No; an OK box answers OK.
        const UINT type = static_cast<UINT>(GetWindowLongPtr(h, DWLP_USER)) & 0xF;
        int result = id;
        if (id == IDCANCEL && type == MB_YESNO) result = IDNO;
        if (id == IDCANCEL && type == MB_OK) result = IDOK;
        EndDialog(h, result);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const std::string body = text != nullptr ? text : "";
  const UINT buttons = type & 0xF;
  // Measure the text at the default font, wrapping at 360 pixels.
  RECT textRect{0, 0, 360, 0};
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // DT_CALCRECT only measures, wrapping at the 360-pixel right edge.
    DrawText(dc, body.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  // The text area is at least 180 by 16, e.g. a 200 x 32 text gives a 240 x 102 box with buttons
  // at y 64.
  const int textW = std::max<int>(textRect.right, 180), textH = std::max<int>(textRect.bottom, 16);
  const int width = textW + 40, height = textH + 70;
  const int by = textH + 32;
  std::vector<DLGITEM> items;
  items.push_back(DLGITEM{"Static", 0xFFFF, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, body.c_str(),
                          RECT{20, 16, 20 + textW, 16 + textH}});
  auto button = [&](UINT id, LPCSTR label, int x, bool def) {
    items.push_back(DLGITEM{"Button", id, WS_VISIBLE | WS_TABSTOP | (def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
                            label, RECT{x, by, x + 75, by + 23}});
  };
  // Two 75-wide buttons sit 10 pixels apart around the centre; any kind other than these two gets
  // a single OK button.
  if (buttons == MB_OKCANCEL) {
    button(IDOK, "确定", width / 2 - 80, true);
    button(IDCANCEL, "取消", width / 2 + 5, false);
  } else if (buttons == MB_YESNO) {
    button(IDYES, "是(&Y)", width / 2 - 80, true);
    button(IDNO, "否(&N)", width / 2 + 5, false);
  } else {
    button(IDOK, "确定", (width - 75) / 2, true);
  }
  // DS_CENTER places the box, so the table's origin is unused, and WS_VISIBLE makes RunModalDialog
  // show it.
  DLGTEMPLATE t{WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_CENTER,
                (type & MB_TOPMOST) != 0 ? WS_EX_TOPMOST : 0u,
                caption != nullptr ? caption : "",
                RECT{0, 0, width, height},
                items.data(),
                static_cast<UINT>(items.size()),
                nullptr,
                0};
  return static_cast<int>(DialogBoxIndirectParam(nullptr, &t, owner, MessageBoxProc, static_cast<LPARAM>(buttons)));
}
