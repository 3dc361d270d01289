// Input: hit testing, turning queued pointer and key input into messages,
// activation and focus, capture, mouse-leave tracking, key state and
// cursors.
//
// [SECTION] Input state and hit testing
// [SECTION] Raw input into messages
// [SECTION] Activation and focus
// [SECTION] Cursors and icons
// [SECTION] Pointer positions
// [SECTION] Injected input
//
// Limits: one pointer and one keyboard; no touch, no IME beyond typed text.
// Depends on: WinPrivate.h.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/ui/WinPrivate.h"

namespace platform::ui {

// ---------------------------------------------------------------------------
// [SECTION] Input state and hit testing
// ---------------------------------------------------------------------------

InputState& Input() {
  // Created on first use and never deleted, so the shared input state outlives static destruction.
  // Every UI-side function below reads and writes this one object.
  static auto* s = new InputState;
  return *s;
}

namespace {

// What the injecting threads see: the pointer and keys as queued.
struct AsyncState {
  // Guards the cursor and the keys. Every access in this file takes the lock, because the
  // injecting functions can run on threads other than the UI thread.
  std::mutex lock;
  POINT cursor{0, 0};
  // Same layout as the UI-side key table: bit 0x80 is set while a key is held, and bit 0x01 is the
  // toggle kept by SetKey.
  BYTE keys[256] = {};
};
AsyncState& Async() {
  static auto* s = new AsyncState;
  return *s;
}

// A point is inside a window when it falls in the window's screen rectangle and, if the window has
// a region, in that region too. The region is kept relative to the window's top-left corner, hence
// the subtraction.
bool PointInShape(const Window* w, POINT screen) {
  const RECT r = ScreenRect(w);
  if (!InRect(r, screen)) return false;
  if (RegionObject* rg = AsRegion(w->region)) {
    return pixman_region32_contains_point(&rg->rgn, screen.x - r.left, screen.y - r.top, nullptr) != 0;
  }
  return true;
}

// Lies outside the codes WM_NCHITTEST returns, so it can mean "keep looking" without clashing with
// a real answer.
constexpr int kTransparent = -1000;

// The window at `p` inside `w` (which contains it) and its hit code;
// nullptr with code kTransparent when `w` lets the point through.
Window* Descend(Window* w, POINT p, int* code) {
  // The handle is kept because the WM_NCHITTEST handler may destroy the window. Looking it up
  // again with Find tells whether the pointer is still good.
  const HWND h = w->handle;
  int hit = static_cast<int>(Send(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
  if ((w = Find(h)) == nullptr) {
    *code = kTransparent;
    return nullptr;
  }
  if (hit == HTTRANSPARENT) {
    *code = kTransparent;
    return nullptr;
  }
  if (hit == HTCLIENT && InRect(ClientScreenRect(w), p)) {
    // Copied so that handlers run by the recursive WM_NCHITTEST sends can change the child list
    // without breaking this loop. Children are tried in list order, and the first one that claims
    // the point wins.
    const std::vector<Window*> kids = w->children;
    for (Window* c : kids) {
      if ((c->style & WS_VISIBLE) == 0 || !PointInShape(c, p)) continue;
      if ((c->style & WS_DISABLED) != 0) break;  // the parent takes a disabled child's input
      int childCode = 0;
      Window* r = Descend(c, p, &childCode);
      // A transparent child lets the search go on to the siblings after it. If no child takes the
      // point, the parent answers with its own hit code.
      if (childCode == kTransparent) continue;
      *code = childCode;
      return r;
    }
  }
  *code = hit;
  return w;
}

}  // namespace

// Top-level windows are tried in the desktop's child order. ActivateWindow moves a window to the
// front of that list, so the front counts as topmost. Returns null with HTNOWHERE when no window
// takes the point.
HWND HitTest(POINT p, int* code) {
  *code = HTNOWHERE;
  // Copied because Descend sends messages whose handlers may reorder or destroy top-level windows.
  const std::vector<Window*> tops = Desktop()->children;
  for (Window* t : tops) {
    if (Find(t->handle) == nullptr || !IsShown(t) || !PointInShape(t, p)) continue;
    // A window that is both layered and transparent is passed over as if it were not there.
    if ((t->exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT)) continue;
    // A disabled top-level window still owns the point, but it gets HTERROR and no descent into
    // its children. TranslateInput turns that into an error cursor and a beep.
    if ((t->style & WS_DISABLED) != 0) {
      *code = HTERROR;
      return t->handle;
    }
    int c = 0;
    Window* w = Descend(t, p, &c);
    if (c == kTransparent) continue;
    *code = c;
    return w != nullptr ? w->handle : nullptr;
  }
  return nullptr;
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Raw input into messages
// ---------------------------------------------------------------------------

// Each button's key code and messages: left, right, middle.
constexpr UINT kVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
// Indexed by the button number clamped to 0..2, so a button number out of range is treated as the
// nearest end.
constexpr UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
constexpr UINT kNcDown[3] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCLBUTTONDOWN};
constexpr UINT kNcUp[3] = {WM_NCLBUTTONUP, WM_NCRBUTTONUP, WM_NCLBUTTONUP};
// A double click's message follows the up message in number.
constexpr UINT kDoubleStep = 2;

// Builds the MK_ flags of mouse messages from the UI-side key table. A key counts as down when bit
// 0x80 of its entry is set.
WPARAM KeyFlags() {
  const InputState& s = Input();
  WPARAM f = 0;
  if (s.keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (s.keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (s.keys[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (s.keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (s.keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

// Bit 0x80 follows the key being held. Bit 0x01 flips only on an up-to-down change, so a repeated
// down with no up in between does not flip it. Example: 0x00, then a press gives 0x81, a release
// 0x01, and another press 0x80. Codes above 255 are ignored.
void SetKey(BYTE* keys, UINT vk, bool down) {
  if (vk > 255) return;
  if (down && (keys[vk] & 0x80) == 0) keys[vk] ^= 0x01;  // toggled on each press
  keys[vk] = static_cast<BYTE>(down ? (keys[vk] | 0x80) : (keys[vk] & ~0x80));
}

// Posts the leave message when the pointer is no longer where the tracked
// window asked to be told about.
void UpdateTracking(HWND under, int hit) {
  InputState& s = Input();
  if (s.tracking == nullptr) return;
  // With non-client tracking, the pointer counts as inside while it is over any part of the
  // tracked window except the client area; with client tracking, only while it is over the client
  // area. Tracking is disarmed before the post, so each arming yields at most one leave message.
  const bool nc = (s.trackFlags & TME_NONCLIENT) != 0;
  const bool inside = under == s.tracking && (nc ? hit != HTCLIENT : hit == HTCLIENT);
  if (inside) return;
  const HWND t = s.tracking;
  s.tracking = nullptr;
  s.trackFlags = 0;
  PostMessage(t, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

// Keys go to the focus window, or to the active top-level window when no live window holds the
// focus.
Window* KeyTarget() {
  InputState& s = Input();
  if (Window* f = Find(s.focus)) return f;
  return Find(s.active);
}

// True when the window's top-level ancestor is disabled, which blocks input to everything inside
// it.
bool TopDisabled(Window* w) {
  Window* t = TopLevelOf(w);
  return t != nullptr && (t->style & WS_DISABLED) != 0;
}

}  // namespace

// Returns false when the event yields no message: nothing under the pointer, a disabled target, or
// a click eaten by activation. Pointer events are resolved by hit testing the stored cursor, so a
// button or wheel event acts where the last move left the pointer.
bool TranslateInput(const RawInput& in, MSG* out) {
  InputState& s = Input();
  *out = MSG{};
  out->time = in.time;
  switch (in.kind) {
    case InputKind::Move:
    case InputKind::Button: {
      if (in.kind == InputKind::Move) {
        s.cursor = POINT{in.x, in.y};
        s.pointerPlaced = true;
      }
      int hit = 0;
      // The hit test runs even under capture, so the record of the window under the pointer and
      // the leave tracking follow the real position.
      const HWND under = HitTest(s.cursor, &hit);
      s.pointerOver = under;
      s.pointerHit = hit;
      UpdateTracking(under, hit);
      // The key table is updated before the message is built, so KeyFlags in this button's own
      // message already shows the press or release.
      if (in.kind == InputKind::Button) SetKey(s.keys, kVk[std::clamp(in.button, 0, 2)], in.down);
      Window* target = nullptr;
      if (Window* c = Find(s.capture)) {
        target = c;
        // A captured window gets every pointer event as client input, with client-relative
        // coordinates even when the pointer is outside it.
        hit = HTCLIENT;
      } else {
        target = Find(under);
      }
      if (target == nullptr) return false;
      const HWND th = target->handle;
      const int button = std::clamp(in.button, 0, 2);
      const UINT mouseMsg = in.kind == InputKind::Move ? WM_MOUSEMOVE : kDown[button];
      if (s.capture == nullptr) {
        if (hit == HTERROR || TopDisabled(target)) {
          // The error cursor and, for a press, a beep stand in for the input; no message is
          // delivered.
          Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(th), MAKELPARAM(HTERROR, mouseMsg));
          if (in.kind == InputKind::Button && in.down) MessageBeep(0);
          return false;
        }
        if (in.kind == InputKind::Button && in.down) {
          Window* top = TopLevelOf(target);
          // A press on a window whose top level is inactive asks the target through
          // WM_MOUSEACTIVATE. The answer decides whether the top level is activated and whether
          // the click is still delivered.
          if (top->handle != s.active && (top->exStyle & WS_EX_NOACTIVATE) == 0) {
            const LRESULT r =
                Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle), MAKELPARAM(hit, mouseMsg));
            if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) ActivateWindow(top, WA_CLICKACTIVE);
            if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return false;
            // Activation handlers may destroy the target, so it is looked up again by handle.
            if ((target = Find(th)) == nullptr) return false;
          }
        }
        // WM_SETCURSOR goes out for moves and presses alike, with the hit code and the triggering
        // message packed in lParam. Its handler may also destroy the target.
        Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(th), MAKELPARAM(hit, mouseMsg));
        if ((target = Find(th)) == nullptr) return false;
      }
      out->hwnd = th;
      out->pt = s.cursor;
      const bool client = hit == HTCLIENT;
      POINT cp = s.cursor;
      // Client messages carry coordinates relative to the client origin. Non-client ones carry
      // screen coordinates, with the hit code in wParam. Example: a cursor at (300,200) over a
      // client area whose origin is (250,150) gives lParam (50,50).
      const POINT co = ClientScreenOrigin(target);
      cp.x -= co.x;
      cp.y -= co.y;
      if (in.kind == InputKind::Move) {
        out->message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
        out->wParam = client ? KeyFlags() : static_cast<WPARAM>(hit);
        out->lParam = client ? MAKELPARAM(cp.x, cp.y) : MAKELPARAM(s.cursor.x, s.cursor.y);
        return true;
      }
      UINT msg;
      if (in.down) {
        bool dbl = false;
        // Non-client presses may always become double clicks; client presses only when the window
        // class has CS_DBLCLKS.
        const bool wantsDbl = !client || (target->cls != nullptr && (target->cls->wc.style & CS_DBLCLKS) != 0);
        // A press is a double click when it repeats the last press's button, window and area
        // within GetDoubleClickTime ticks, and within half the double-click box on each axis.
        // lastWasDouble stops a third quick press from doubling again, so that press starts a new
        // pair. Example: presses at ticks 1000 and 1400, 2 pixels apart, give a double click; a
        // third press at 1600 is a plain press.
        if (wantsDbl && !s.lastWasDouble && s.lastButton == button && s.lastClickWindow == th &&
            s.lastClickNc == !client && TickDiff(in.time, s.lastClickTime) <= static_cast<int32_t>(GetDoubleClickTime()) &&
            std::abs(s.cursor.x - s.lastClickPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
            std::abs(s.cursor.y - s.lastClickPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
          dbl = true;
        }
        // Every press updates the record, doubled or not, so the next press is compared against
        // this one.
        s.lastWasDouble = dbl;
        s.lastButton = button;
        s.lastClickWindow = th;
        s.lastClickTime = in.time;
        s.lastClickPos = s.cursor;
        s.lastClickNc = !client;
        msg = client ? kDown[button] : kNcDown[button];
        // A double-click message is the down message plus two, for example WM_LBUTTONDOWN becomes
        // WM_LBUTTONDBLCLK.
        if (dbl) msg += kDoubleStep;
      } else {
        // Releases are never doubled and leave the click record alone.
        msg = client ? kUp[button] : kNcUp[button];
      }
      out->message = msg;
      out->wParam = client ? KeyFlags() : static_cast<WPARAM>(hit);
      out->lParam = client ? MAKELPARAM(cp.x, cp.y) : MAKELPARAM(s.cursor.x, s.cursor.y);
      return true;
    }
    case InputKind::Wheel: {
      int hit = 0;
      // Wheel input goes to the window under the pointer even while another window holds capture.
      // It neither activates a window nor sends WM_SETCURSOR.
      Window* target = Find(HitTest(s.cursor, &hit));
      if (target == nullptr || hit == HTERROR || TopDisabled(target)) return false;
      out->hwnd = target->handle;
      out->message = WM_MOUSEWHEEL;
      // The key flags fill the low word of wParam and the wheel delta the high word. lParam holds
      // screen coordinates.
      out->wParam = MAKEWPARAM(static_cast<int>(KeyFlags()), in.delta);
      out->lParam = MAKELPARAM(s.cursor.x, s.cursor.y);
      out->pt = s.cursor;
      return true;
    }
    case InputKind::Key: {
      // The key state is updated even when the message is dropped below, so GetKeyState keeps
      // following the keys.
      SetKey(s.keys, in.vk, in.down);
      Window* target = KeyTarget();
      if (target == nullptr || (target->style & WS_DISABLED) != 0 || TopDisabled(target)) return false;
      out->hwnd = target->handle;
      out->message = in.down ? WM_KEYDOWN : WM_KEYUP;
      out->wParam = in.vk;
      out->lParam = in.down ? 1 : static_cast<LPARAM>(static_cast<LONG>(0xC0000001u));
      out->pt = s.cursor;
      return true;
    }
    case InputKind::Char: {
      Window* target = KeyTarget();
      if (target == nullptr || (target->style & WS_DISABLED) != 0 || TopDisabled(target)) return false;
      out->hwnd = target->handle;
      out->message = WM_CHAR;
      // Each WM_CHAR carries one byte. Characters come only from Char input; key presses are not
      // turned into characters here.
      out->wParam = in.ch;
      out->lParam = 1;
      out->pt = s.cursor;
      return true;
    }
  }
  return false;
}

// Reports whether this raw event could become a message inside [first, last]. Client versus
// non-client and single versus double click are not known before translation, so every possible
// outcome is tested, and true means at least one fits.
bool InputMayBecome(const RawInput& in, UINT first, UINT last) {
  const int b = std::clamp(in.button, 0, 2);
  switch (in.kind) {
    case InputKind::Move: return InFilter(WM_MOUSEMOVE, first, last) || InFilter(WM_NCMOUSEMOVE, first, last);
    case InputKind::Button:
      if (!in.down) return InFilter(kUp[b], first, last) || InFilter(kNcUp[b], first, last);
      for (UINT m : {kDown[b], kNcDown[b]}) {
        if (InFilter(m, first, last) || InFilter(m + kDoubleStep, first, last)) return true;
      }
      return false;
    case InputKind::Wheel: return InFilter(WM_MOUSEWHEEL, first, last);
    case InputKind::Key: return InFilter(in.down ? WM_KEYDOWN : WM_KEYUP, first, last);
    case InputKind::Char: return InFilter(WM_CHAR, first, last);
  }
  return false;
}

bool IsPointerInput(const RawInput& in) {
  return in.kind == InputKind::Move || in.kind == InputKind::Button || in.kind == InputKind::Wheel;
}

// Clears every reference to the window's handle, so focus, activation, capture, tracking, the last
// click and the window under the pointer stop naming it.
void DropInputState(Window* w) {
  InputState& s = Input();
  const HWND h = w->handle;
  if (s.focus == h) s.focus = nullptr;
  if (s.active == h) s.active = nullptr;
  if (s.capture == h) s.capture = nullptr;
  if (s.tracking == h) s.tracking = nullptr;
  if (s.lastClickWindow == h) s.lastClickWindow = nullptr;
  if (s.pointerOver == h) s.pointerOver = nullptr;
}

// Only sets a flag; RepointAfterLayout does the work later.
void NoteLayoutChanged() { Input().layoutChanged = true; }

namespace {

// The window under the pointer learns that it is there, before the
// pointer goes on to where input not yet taken puts it.
void MoveWherePointerIs() {
  // A move to the pointer's present position, so hit testing runs again without moving the
  // pointer.
  RawInput in;
  in.kind = InputKind::Move;
  in.x = Input().cursor.x;
  in.y = Input().cursor.y;
  in.time = GetTickCount();
  QueueInputNow(in);
}

}  // namespace

// Returns true only when it queues a move. It acts at most once per layout change, because the
// flag is cleared before any early return. It does nothing until a move has placed the pointer.
// Otherwise it queues a move only when a fresh hit test gives a different window or hit code than
// the last pointer event saw.
bool RepointAfterLayout() {
  InputState& s = Input();
  if (!s.layoutChanged) return false;
  s.layoutChanged = false;
  // A captured pointer goes to its window wherever it is; input on its way
  // places the pointer itself.
  if (!s.pointerPlaced || Find(s.capture) != nullptr || PointerInputQueued()) return false;
  int hit = 0;
  const HWND under = HitTest(s.cursor, &hit);
  if (under == s.pointerOver && hit == s.pointerHit) return false;
  MoveWherePointerIs();
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Activation and focus
// ---------------------------------------------------------------------------

void ActivateWindow(Window* top, int how) {
  InputState& s = Input();
  // Ignores null, the desktop, hidden or disabled windows, and a window that is already active.
  if (top == nullptr || top == Desktop() || !IsShown(top) || (top->style & WS_DISABLED) != 0) return;
  const HWND h = top->handle;
  if (s.active == h) return;
  Window* old = Find(s.active);
  const HWND oldHandle = old != nullptr ? old->handle : nullptr;
  // Set before any message goes out, so handlers that ask for the active window see the new one.
  s.active = h;
  if (old != nullptr) {
    // The old window gets its deactivation messages first. Any Send may destroy windows, so
    // handles are looked up again after each one.
    Send(old, WM_NCACTIVATE, FALSE, 0);
    if ((old = Find(oldHandle)) != nullptr) {
      Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (old->style & WS_MINIMIZE) != 0), reinterpret_cast<LPARAM>(h));
    }
  }
  // A deactivation handler may have activated another window. That later activation wins, and this
  // one stops here.
  if ((top = Find(h)) == nullptr || s.active != h) return;
  if (Desktop()->children.empty() || Desktop()->children.front() != top) {
    // Brings the window to the front of the top-level list unless it is already there.
    // SWP_NOACTIVATE keeps SetWindowPos from starting activation again.
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if ((top = Find(h)) == nullptr) return;
  }
  Send(top, WM_NCACTIVATE, TRUE, 0);
  if ((top = Find(h)) == nullptr) return;
  // The previously active handle is passed in lParam. The high word of wParam says whether the
  // window is minimized.
  Send(top, WM_ACTIVATE, MAKEWPARAM(how, (top->style & WS_MINIMIZE) != 0), reinterpret_cast<LPARAM>(oldHandle));
}

// Picks a window to activate in place of w: w's owner if it is usable, else the first usable
// top-level window in list order. w itself never qualifies. With no candidate, w is deactivated if
// it was active, and the focus is dropped.
void ActivateNext(Window* w) {
  InputState& s = Input();
  auto usable = [&](Window* t) {
    return t != nullptr && t != w && IsShown(t) && (t->style & WS_DISABLED) == 0 &&
           (t->exStyle & WS_EX_NOACTIVATE) == 0;
  };
  Window* next = nullptr;
  if (usable(w->owner)) next = w->owner;
  if (next == nullptr) {
    for (Window* t : Desktop()->children) {
      if (usable(t)) {
        next = t;
        break;
      }
    }
  }
  if (next != nullptr) {
    ActivateWindow(next, WA_ACTIVE);
    return;
  }
  if (s.active == w->handle) {
    s.active = nullptr;
    const HWND h = w->handle;
    Send(w, WM_NCACTIVATE, FALSE, 0);
    if ((w = Find(h)) != nullptr) Send(w, WM_ACTIVATE, WA_INACTIVE, 0);
  }
  if (s.focus != nullptr) SetFocus(nullptr);
}

namespace {

// A window inside a disabled one takes no focus, as it takes no input: a
// window held by a modal box (its timers still run) cannot pull the keys
// away from the box, which would then answer none.
bool TakesFocus(const Window* w) {
  // Walks the parents up to, but not including, the desktop. A null window takes no focus.
  for (const Window* a = w; a != nullptr && a != Desktop(); a = a->parent) {
    if ((a->style & WS_DISABLED) != 0) return false;
  }
  return w != nullptr;
}

}  // namespace

// Drops the focus when it is held by w or by any window below w.
void FocusLost(Window* w) {
  InputState& s = Input();
  Window* f = Find(s.focus);
  if (f == nullptr) return;
  for (Window* a = f; a != nullptr; a = a->parent) {
    if (a == w) {
      SetFocus(nullptr);
      return;
    }
  }
}

}  // namespace platform::ui

using namespace platform::ui;

// Returns the previous focus, or null when h does not exist or cannot take focus. A null h clears
// the focus and sends WM_KILLFOCUS with no successor.
HWND SetFocus(HWND h) {
  UI_CALL(SetFocus(h));
  InputState& s = Input();
  const HWND old = s.focus;
  if (h == nullptr) {
    s.focus = nullptr;
    if (Window* o = Find(old)) Send(o, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* w = Find(h);
  if (w == nullptr || !TakesFocus(w)) return nullptr;
  Window* top = TopLevelOf(w);
  // Focusing a window under an inactive top level activates that top level first. Activation
  // handlers may destroy the target.
  if (s.active != top->handle) {
    ActivateWindow(top, WA_ACTIVE);
    if ((w = Find(h)) == nullptr) return nullptr;
  }
  const HWND before = s.focus;
  if (before == h) return before;
  // The focus is recorded before WM_KILLFOCUS, so the losing window already sees the new owner.
  s.focus = h;
  if (Window* o = Find(before)) Send(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  // WM_SETFOCUS is skipped if a WM_KILLFOCUS handler moved the focus elsewhere.
  if (s.focus == h && (w = Find(h)) != nullptr) Send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(before), 0);
  return before;
}

HWND GetFocus() {
  UI_CALL(GetFocus());
  // Returns null for a handle whose window is gone, but leaves the stored value as it is.
  return Find(Input().focus) != nullptr ? Input().focus : nullptr;
}

HWND SetActiveWindow(HWND h) {
  UI_CALL(SetActiveWindow(h));
  const HWND old = Input().active;
  Window* w = Find(h);
  if (w == nullptr) return nullptr;
  ActivateWindow(TopLevelOf(w), WA_ACTIVE);
  // Returns the previous active window even when ActivateWindow refuses the change.
  return old;
}

HWND GetActiveWindow() {
  UI_CALL(GetActiveWindow());
  return Find(Input().active) != nullptr ? Input().active : nullptr;
}

BOOL SetForegroundWindow(HWND h) {
  UI_CALL(SetForegroundWindow(h));
  Window* w = Find(h);
  if (w == nullptr) return FALSE;
  ActivateWindow(TopLevelOf(w), WA_ACTIVE);
  // Returns TRUE whenever the window exists, whether or not ActivateWindow acted.
  return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND h) {
  UI_CALL(SetCapture(h));
  InputState& s = Input();
  const HWND old = s.capture;
  // Capture to an unknown window is ignored, and the current owner keeps it. Setting the same
  // handle again sends nothing.
  if (Find(h) == nullptr) return old;
  s.capture = h;
  if (old != nullptr && old != h) {
    if (Window* o = Find(old)) Send(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
  }
  return old;
}

BOOL ReleaseCapture() {
  UI_CALL(ReleaseCapture());
  InputState& s = Input();
  const HWND old = s.capture;
  if (old == nullptr) return TRUE;
  s.capture = nullptr;
  if (Window* o = Find(old)) Send(o, WM_CAPTURECHANGED, 0, 0);
  // Pointer input had been going to the captured window, so a move at the present position lets
  // the window under the pointer learn of it.
  MoveWherePointerIs();
  return TRUE;
}

HWND GetCapture() {
  UI_CALL(GetCapture());
  return Find(Input().capture) != nullptr ? Input().capture : nullptr;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT t) {
  UI_CALL(TrackMouseEvent(t));
  if (t == nullptr) return FALSE;
  InputState& s = Input();
  if ((t->dwFlags & TME_QUERY) != 0) {
    // Only one window is tracked at a time; a query with nothing armed gives zero flags and a null
    // window.
    t->dwFlags = s.tracking != nullptr ? s.trackFlags : 0;
    t->hwndTrack = s.tracking;
    return TRUE;
  }
  if ((t->dwFlags & TME_CANCEL) != 0) {
    // Cancel disarms only when the named window is the one being tracked.
    if (s.tracking == t->hwndTrack) {
      s.tracking = nullptr;
      s.trackFlags = 0;
    }
    return TRUE;
  }
  if (Find(t->hwndTrack) == nullptr) return FALSE;
  // Without TME_LEAVE the call succeeds but arms nothing.
  if ((t->dwFlags & TME_LEAVE) == 0) return TRUE;
  const bool nc = (t->dwFlags & TME_NONCLIENT) != 0;
  int hit = 0;
  const HWND under = HitTest(s.cursor, &hit);
  // If the pointer is already outside the requested area, the leave message is posted at once and
  // nothing is armed.
  if (under != t->hwndTrack || (nc ? hit == HTCLIENT : hit != HTCLIENT)) {
    PostMessage(t->hwndTrack, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  s.tracking = t->hwndTrack;
  // Arming replaces any earlier tracking, with no leave message for the window that was tracked
  // before.
  s.trackFlags = t->dwFlags & (TME_LEAVE | TME_NONCLIENT);
  return TRUE;
}

BOOL GetCursorPos(LPPOINT p) {
  if (p == nullptr) return FALSE;
  // The UI thread sees the position as translated so far. Other threads see the latest injected
  // position, which may be ahead of the queued input.
  if (IsUiThread()) {
    *p = Input().cursor;
  } else {
    std::lock_guard<std::mutex> g(Async().lock);
    *p = Async().cursor;
  }
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  platform::ui::MouseMove(x, y);
  return TRUE;
}

SHORT GetKeyState(int key) {
  UI_CALL(GetKeyState(key));
  if (key < 0 || key > 255) return 0;
  const BYTE k = Input().keys[key];
  // High bit set while the key is held, low bit the toggle. Example: entry 0x81 gives 0x8001.
  return static_cast<SHORT>(((k & 0x80) != 0 ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int key) {
  if (key < 0 || key > 255) return 0;
  std::lock_guard<std::mutex> g(Async().lock);
  // Reads the injected table and reports only whether the key is held, with no toggle bit.
  return static_cast<SHORT>((Async().keys[key] & 0x80) != 0 ? 0x8000 : 0);
}

// Milliseconds, in the same units as the GetTickCount times compared through TickDiff.
UINT GetDoubleClickTime() { return 500; }

// ---------------------------------------------------------------------------
// [SECTION] Cursors and icons
// ---------------------------------------------------------------------------

namespace {

// Maps application cursor resource ids to standard cursor ids. It is read and written only inside
// OnUi calls.
std::map<UINT, UINT>& CursorResources() {
  static auto* m = new std::map<UINT, UINT>;
  return *m;
}

// Only the listed ids count as standard cursors; StandardCursor refuses any other.
bool IsStandardCursorId(UINT id) {
  switch (id) {
    case 32512: case 32513: case 32514: case 32515: case 32642: case 32643: case 32644:
    case 32645: case 32646: case 32648: case 32649: case 32650:
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace platform::ui {

// A standard cursor's handle is just its numeric id cast to a handle. String names give null.
HCURSOR StandardCursor(LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  return IsStandardCursorId(id) ? reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(id)) : nullptr;
}

// The inverse of StandardCursor: turns the handle back into its id as a resource name.
LPCSTR CursorName(HCURSOR cursor) {
  return MAKEINTRESOURCE(static_cast<UINT>(reinterpret_cast<uintptr_t>(cursor)));
}

void RegisterCursorResource(UINT id, LPCSTR standard) {
  if (StandardCursor(standard) == nullptr) return;
  // Registrations that do not name a standard cursor are ignored. Registering the same id again
  // replaces the mapping.
  OnUi([&] { CursorResources()[id] = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(standard)); });
}

HCURSOR CurrentCursor() {
  return OnUi([] { return Input().cursorShape; });
}

}  // namespace platform::ui

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  // A null instance or a standard id resolves straight to the standard cursor. Other ids go
  // through the registry and give null when unregistered.
  if (instance == nullptr || IsStandardCursorId(id)) return StandardCursor(name);
  return OnUi([&]() -> HCURSOR {
    auto it = CursorResources().find(id);
    return it == CursorResources().end() ? nullptr : StandardCursor(MAKEINTRESOURCE(it->second));
  });
}

HCURSOR SetCursor(HCURSOR cursor) {
  UI_CALL(SetCursor(cursor));
  InputState& s = Input();
  const HCURSOR old = s.cursorShape;
  s.cursorShape = cursor;
  // The new shape is stored either way, but the backend hears only of a change.
  if (old != cursor) {
    if (Backend* b = CurrentBackend()) b->SetCursorShape(cursor);
  }
  return old;
}

HCURSOR GetCursor() {
  UI_CALL(GetCursor());
  return Input().cursorShape;
}

// Cursor handles own nothing, so there is nothing to free.
BOOL DestroyCursor(HCURSOR) { return TRUE; }

HICON LoadIcon(HINSTANCE, LPCSTR name) {
  // Icons are never drawn here: a token is enough for WM_SETICON.
  const uintptr_t id = IS_INTRESOURCE(name) ? reinterpret_cast<uintptr_t>(name) : 1;
  // All string-named icons use id 1, so they share one token.
  return reinterpret_cast<HICON>(0x100000 + id);
}

BOOL DestroyIcon(HICON) { return TRUE; }

void MessageBeep(UINT) {}

// ---------------------------------------------------------------------------
// [SECTION] Pointer positions
// ---------------------------------------------------------------------------

HWND WindowFromPoint(POINT p) {
  UI_CALL(WindowFromPoint(p));
  int hit = 0;
  // Gives only the handle; the hit code is dropped.
  return HitTest(p, &hit);
}

// p is in the parent's client coordinates. Children are matched by shape alone, in list order,
// hidden and disabled ones included. The parent is returned when no child contains the point, and
// null when the point is outside the parent's window rectangle.
HWND ChildWindowFromPoint(HWND parent, POINT p) {
  UI_CALL(ChildWindowFromPoint(parent, p));
  Window* w = Find(parent);
  if (w == nullptr) return nullptr;
  const POINT co = ClientScreenOrigin(w);
  const POINT screen{p.x + co.x, p.y + co.y};
  if (!InRect(ScreenRect(w), screen)) return nullptr;
  for (Window* c : w->children) {
    if (PointInShape(c, screen)) return c->handle;
  }
  return parent;
}

// ---------------------------------------------------------------------------
// [SECTION] Injected input
// ---------------------------------------------------------------------------

namespace platform::ui {

void MouseMove(int x, int y) {
  {
    // The async copy is updated under its lock before queueing, so GetCursorPos on other threads
    // sees the move at once, ahead of translation.
    std::lock_guard<std::mutex> g(Async().lock);
    Async().cursor = POINT{x, y};
  }
  RawInput in;
  in.kind = InputKind::Move;
  in.x = x;
  in.y = y;
  in.time = GetTickCount();
  QueueInput(in);
}

void MouseButton(int button, bool down) {
  {
    std::lock_guard<std::mutex> g(Async().lock);
    // Uses the same virtual key codes as TranslateInput, so GetAsyncKeyState for a mouse button
    // follows injected presses.
    SetKey(Async().keys, kVk[std::clamp(button, 0, 2)], down);
  }
  RawInput in;
  in.kind = InputKind::Button;
  in.button = button;
  in.down = down;
  in.time = GetTickCount();
  QueueInput(in);
}

// Wheel input leaves the async state untouched.
void MouseWheel(int delta) {
  RawInput in;
  in.kind = InputKind::Wheel;
  in.delta = delta;
  in.time = GetTickCount();
  QueueInput(in);
}

void KeyDown(UINT vk) {
  {
    std::lock_guard<std::mutex> g(Async().lock);
    SetKey(Async().keys, vk, true);
  }
  RawInput in;
  in.kind = InputKind::Key;
  in.vk = vk;
  in.down = true;
  in.time = GetTickCount();
  QueueInput(in);
}

void KeyUp(UINT vk) {
  {
    std::lock_guard<std::mutex> g(Async().lock);
    SetKey(Async().keys, vk, false);
  }
  RawInput in;
  in.kind = InputKind::Key;
  in.vk = vk;
  in.down = false;
  in.time = GetTickCount();
  QueueInput(in);
}

void TypeText(const std::string& gbk) {
  // Queues one Char event per byte and no key events, so a character that spans several bytes
  // arrives as several WM_CHAR messages.
  for (char c : gbk) {
    RawInput in;
    in.kind = InputKind::Char;
    in.ch = static_cast<BYTE>(c);
    in.time = GetTickCount();
    QueueInput(in);
  }
}

void Click(int x, int y) {
  // The move comes first, so the press is hit tested at (x, y). Only the left button is clicked.
  MouseMove(x, y);
  MouseButton(0, true);
  MouseButton(0, false);
}

}  // namespace platform::ui
