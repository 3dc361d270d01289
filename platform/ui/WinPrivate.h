// Inside the window layer: window objects, the class table, the queue and
// the input state. Not part of the contract.
//
// Threads: every field here belongs to the UI thread, except the queue and
// the handle table, which have their own locks. Public calls made on other
// threads are carried over with OnUi.
//
// [SECTION] Threads
// [SECTION] Regions of pixels
// [SECTION] Classes and windows
// [SECTION] Painting
// [SECTION] Queue
// [SECTION] Input state
// [SECTION] Non-client and standard scroll bars
// [SECTION] Display backend
//
// Limits: internal to the window layer and the layers built on it (controls,
//   class library).
// Depends on: pixman; GdiPrivate.h, Desktop.h, Win.h.
#pragma once

#include <pixman.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/CopyData.h"
#include "platform/core/Time.h"
#include "platform/gdi/GdiPrivate.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Win.h"

namespace platform::ui {

// The window layer is built on the drawing layer's objects (surfaces, DCs).
using namespace ::platform::gdi;

// ---------------------------------------------------------------------------
// [SECTION] Threads
// ---------------------------------------------------------------------------

// True on the UI thread, and on any thread before the UI thread is known.
bool IsUiThread();
// Makes the calling thread the UI thread if none is yet.
void ClaimUiThread();
// Runs `f` on the UI thread and waits for it.
void RunOnUi(const std::function<void()>& f);
// Queues `f` for the UI thread and returns at once.
void OnUiAsync(std::function<void()> f);
template <class F>
auto OnUi(F f) -> decltype(f()) {
  using R = decltype(f());
  if constexpr (std::is_void_v<R>) {
    RunOnUi(f);
  } else {
    R result{};
    RunOnUi([&] { result = f(); });
    return result;
  }
}
// The body of a public call: run here on the UI thread, else carried over.
#define UI_CALL(...)                                      \
  do {                                                    \
    if (!::platform::ui::IsUiThread())                    \
      return ::platform::ui::OnUi([&] { return __VA_ARGS__; }); \
  } while (0)

// ---------------------------------------------------------------------------
// [SECTION] Regions of pixels
// ---------------------------------------------------------------------------

// An owned pixman region with the few operations the layer needs.
class Rgn {
 public:
  Rgn() { pixman_region32_init(&r_); }
  explicit Rgn(const RECT& rc) {
    if (rc.right > rc.left && rc.bottom > rc.top) {
      pixman_region32_init_rect(&r_, rc.left, rc.top, static_cast<unsigned>(rc.right - rc.left),
                                static_cast<unsigned>(rc.bottom - rc.top));
    } else {
      pixman_region32_init(&r_);
    }
  }
  Rgn(const Rgn& o) {
    pixman_region32_init(&r_);
    pixman_region32_copy(&r_, const_cast<pixman_region32_t*>(&o.r_));
  }
  Rgn& operator=(const Rgn& o) {
    if (this != &o) pixman_region32_copy(&r_, const_cast<pixman_region32_t*>(&o.r_));
    return *this;
  }
  ~Rgn() { pixman_region32_fini(&r_); }
  pixman_region32_t* get() { return &r_; }
  const pixman_region32_t* get() const { return &r_; }
  bool Empty() const { return pixman_region32_not_empty(const_cast<pixman_region32_t*>(&r_)) == 0; }
  void Clear() { pixman_region32_clear(&r_); }
  void Set(const RECT& rc) { Rgn t(rc); pixman_region32_copy(&r_, t.get()); }
  void Intersect(const RECT& rc) { Rgn t(rc); pixman_region32_intersect(&r_, &r_, t.get()); }
  void Intersect(const Rgn& o) { pixman_region32_intersect(&r_, &r_, const_cast<pixman_region32_t*>(o.get())); }
  void Intersect(const pixman_region32_t* o) { pixman_region32_intersect(&r_, &r_, const_cast<pixman_region32_t*>(o)); }
  void Subtract(const RECT& rc) { Rgn t(rc); pixman_region32_subtract(&r_, &r_, t.get()); }
  void Subtract(const Rgn& o) { pixman_region32_subtract(&r_, &r_, const_cast<pixman_region32_t*>(o.get())); }
  void Union(const RECT& rc) { Rgn t(rc); pixman_region32_union(&r_, &r_, t.get()); }
  void Union(const Rgn& o) { pixman_region32_union(&r_, &r_, const_cast<pixman_region32_t*>(o.get())); }
  void Union(const pixman_region32_t* o) { pixman_region32_union(&r_, &r_, const_cast<pixman_region32_t*>(o)); }
  void Translate(int dx, int dy) { pixman_region32_translate(&r_, dx, dy); }
  RECT Bounds() const {
    if (Empty()) return RECT{0, 0, 0, 0};
    const pixman_box32_t* b = pixman_region32_extents(const_cast<pixman_region32_t*>(&r_));
    return RECT{b->x1, b->y1, b->x2, b->y2};
  }
  bool Contains(int x, int y) const {
    return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&r_), x, y, nullptr) != 0;
  }
  bool Overlaps(const RECT& rc) const {
    Rgn t(*this);
    t.Intersect(rc);
    return !t.Empty();
  }

 private:
  pixman_region32_t r_;
};

inline RECT OffsetRectBy(RECT r, int dx, int dy) {
  r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
  return r;
}
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// ---------------------------------------------------------------------------
// [SECTION] Classes and windows
// ---------------------------------------------------------------------------

struct Window;
struct ModalHold;

struct WindowClass {
  std::string name;
  WNDCLASS wc{};
};
const WindowClass* FindClass(LPCSTR name);
ATOM RegisterClassInternal(const WNDCLASS* wc);
// The class library attaches its object to a window it creates through
// this hook, called once before the window's first message.
void SetCreateHook(void (*hook)(HWND, void*), void* context);
// WM_SETTEXT's default: keep the text (a findable title for top-level
// windows).
void StoreWindowText(Window* w, LPCSTR text);
// Windows of other processes found by title. At most kMaxRemoteWindows
// titles have a handle at a time: past that, titles without a live window
// lose theirs first, then those looked up least recently.
constexpr size_t kMaxRemoteWindows = 256;
std::string RemoteTitle(HWND handle);
HWND RemoteHandle(const std::string& title);
size_t RemoteWindowCount();
// The layer's own classes are registered on first use.
void RegisterSystemClasses();

// Hooks of the layers above. The window layer knows nothing of the common
// controls or the class library: they plug in here when a program includes
// their headers.
//
// A function that registers window classes: it runs with the layer's own
// classes, at once when those are registered already.
void AddClassRegistrar(void (*registrar)());
// The class library's part of every message loop: `preTranslate` sees each
// message first (true: handled, not dispatched); `idle` frees its temporary
// window objects whenever the queue runs dry.
void SetLoopHooks(bool (*preTranslate)(MSG*), void (*idle)());

struct ScrollState {
  int min = 0;
  int max = 100;
  int page = 0;
  int pos = 0;
  int trackPos = 0;
  bool tracking = false;
  bool disabled = false;
};

struct Window {
  Window() { pixman_region32_init(&update); }
  ~Window() { pixman_region32_fini(&update); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND handle = nullptr;
  const WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  Window* parent = nullptr;  // the desktop for top-level windows
  Window* owner = nullptr;   // top-level windows only
  std::vector<Window*> children;  // z-order, top first
  RECT rect{};    // in the parent's client coordinates
  RECT client{};  // relative to the window's top-left corner
  std::string text;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;  // the class's window bytes
  HRGN region = nullptr;    // window coordinates, owned
  BYTE alpha = 255;
  DWORD lwaFlags = 0;
  COLORREF colourKey = 0;
  HICON icons[2] = {nullptr, nullptr};
  RECT restore{};  // placement before minimise or maximise
  bool hiddenWithOwner = false;  // hidden when its owner was minimised, back when it is restored

  // Painting: the client part waiting to be painted, in client
  // coordinates, whether it wants erasing, and the frame.
  pixman_region32_t update;
  bool erase = false;
  bool ncDirty = false;
  bool redraw = true;  // WM_SETREDRAW

  BitmapObject* surface = nullptr;  // top-level windows

  // Dialogs
  bool dialog = false;
  bool dialogEnded = false;
  INT_PTR dialogResult = 0;
  HWND lastFocus = nullptr;
  HFONT dialogFont = nullptr;
  bool ownsFont = false;
  int defId = IDOK;
  HANDLE endEvent = nullptr;  // signalled when a dialog run from another thread ends
  ModalHold* modalHold = nullptr;  // what its modal run on the UI thread holds, while it runs

  ScrollState hbar, vbar;  // the standard bars
  std::unique_ptr<platform::CopyDataMailbox> mailbox;
  bool destroyed = false;  // under the handle table's lock (Window.cpp)
  bool created = false;  // WM_CREATE answered

  bool IsTopLevel() const;
  bool HasUpdate() const { return pixman_region32_not_empty(const_cast<pixman_region32_t*>(&update)) != 0; }
};

Window* Desktop();
// The live window of a handle, or nullptr.
Window* Find(HWND handle);
inline Window* FindVisible(HWND h) {
  Window* w = Find(h);
  return (w != nullptr && (w->style & WS_VISIBLE) != 0) ? w : nullptr;
}
Window* TopLevelOf(Window* w);
// Whether `owner` owns `w` (a top-level window), directly or through
// another.
bool OwnedBy(const Window* w, const Window* owner);
// Visible with every ancestor visible and not minimised.
bool IsShown(const Window* w);
// Offsets of the window's top-left and client top-left in screen
// coordinates and in its top-level window's surface.
POINT ScreenOrigin(const Window* w);
POINT ClientScreenOrigin(const Window* w);
POINT SurfaceOrigin(const Window* w);
RECT ScreenRect(const Window* w);
RECT ClientScreenRect(const Window* w);
// The part of the window (window coordinates of its top-level surface)
// that is on its top-level's surface at all: its rectangle cut by its
// region and its ancestors' client areas. `client` limits it to the
// client area.
void VisibleRegion(const Window* w, bool client, pixman_region32_t* out);

LRESULT Call(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT Send(Window* w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return w == nullptr ? 0 : Call(w, message, wParam, lParam);
}
// Recalculates the client area (WM_NCCALCSIZE) for the window's rectangle.
void RecalcClient(Window* w);
// Frees destroyed windows once no call into them is running.
void CollectGraveyard();
void EnsureSurface(Window* top);
void ZOrderChanged();

// ---------------------------------------------------------------------------
// [SECTION] Painting
// ---------------------------------------------------------------------------

// Marks the area (screen coordinates) of `w` for repainting as described
// in Paint.cpp; `erase` for `w` and its descendants.
void InvalidateScreenArea(Window* w, const pixman_region32_t* screenArea, bool erase, bool frame);
// Invalidates everything of the desktop under a screen rectangle (after a
// window moved, hid or changed its region).
void ExposeScreenRect(const RECT& r, Window* below = nullptr);
// The next window that needs painting, in painting order.
Window* NextToPaint();
void MarkDesktopDirty();
bool DesktopDirty();
void ClearDesktopDirty();
bool InPaint();
void EnterPaint();
void LeavePaint();
void DetachSurfaceDCs(BitmapObject* surface);
// Paints everything that is invalid right now (WM_NCPAINT, WM_PAINT).
void PaintNow(Window* w);

// ---------------------------------------------------------------------------
// [SECTION] Queue
// ---------------------------------------------------------------------------

enum class InputKind { Move, Button, Wheel, Key, Char };
struct RawInput {
  InputKind kind = InputKind::Move;
  int x = 0, y = 0;   // Move
  int button = 0;     // Button
  bool down = false;  // Button, Key
  int delta = 0;      // Wheel
  UINT vk = 0;        // Key
  BYTE ch = 0;        // Char
  DWORD time = 0;
};
// Input from the display or another thread: behind all input not taken.
void QueueInput(const RawInput& in);
// Input the UI thread makes for itself as things stand now (the move after
// a capture ends): before the pointer input that has not become a message.
void QueueInputNow(const RawInput& in);
// Whether pointer input waits that has not become a message yet.
bool PointerInputQueued();
// Turns one raw input into at most one message to return (others are sent
// or posted on the way). False when nothing results.
bool TranslateInput(const RawInput& in, MSG* out);
// Whether message `m` passes the filter first..last (0, 0: any).
bool InFilter(UINT m, UINT first, UINT last);
// Whether TranslateInput could make a message in first..last (0, 0: any)
// of `in`, before it routes it.
bool InputMayBecome(const RawInput& in, UINT first, UINT last);
// Pointer input, as opposed to keyboard input.
bool IsPointerInput(const RawInput& in);
void DropInputState(Window* w);

// Runs a loop until `done` answers true: every message is pre-translated,
// translated and dispatched. False when WM_QUIT arrived (it is posted
// again for the outer loop).
bool RunLoop(const std::function<bool()>& done, const std::function<bool(MSG*)>& preTranslate);
// The message being dispatched now, or nullptr.
const MSG* CurrentMessage();
// BeginPaint tells the dispatch that the window painted.
void NotePaintBegun();
void DispatchPaint(Window* w);
void KillTimersOf(Window* w);
// The periods of the timers set now (UI thread): at rest, what wakes the
// UI thread.
std::vector<UINT> TimerPeriods();
void RemoveMessagesOf(HWND h);
// Wake the UI thread's wait.
void Wake();
// Mailboxes of findable windows (their descriptors join the wait).
void OpenMailbox(Window* w);

// Pre-translation of every message the layer's loops take: the class
// library's hook (its window objects and application object), then the
// keyboard navigation of dialogs that other threads run. True: handled.
bool PreTranslate(MSG* msg);
bool PreTranslateForeignDialogs(MSG* msg);

// What a modal dialog holds while it runs, whoever runs it (DialogBox,
// MessageBox, CDialog::DoModal): its owner, the top-level window of the
// parent it was given, and every window that owner owns, directly or
// through another; those that took input are disabled, and only those are
// enabled again when it ends. Nothing is held for a dialog run from
// another thread, nor when the owner takes no input already (a modal
// dialog over it holds it).
struct ModalHold {
  HWND owner = nullptr;
  std::vector<HWND> held;  // the owner first
};
ModalHold HoldForModal(HWND parent);
void ReleaseModal(const ModalHold& hold);
// Runs dialog `d` modally (shown first when `show`), then gives back what
// `hold` took, destroys the dialog and activates the owner. Its result.
// EndDialog gives back what is held before it hides the dialog, so that
// the activation goes back to the owner rather than to another window.
INT_PTR RunModalDialog(HWND d, ModalHold hold, bool show);
// When the queue runs dry: the temporary drawing objects and the class
// library's temporary window objects are freed.
void FreeTemporaries();

// ---------------------------------------------------------------------------
// [SECTION] Input state
// ---------------------------------------------------------------------------

struct InputState {
  POINT cursor{0, 0};
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND tracking = nullptr;  // TrackMouseEvent
  DWORD trackFlags = 0;
  HCURSOR cursorShape = nullptr;
  BYTE keys[256] = {};       // as of the messages handled
  BYTE asyncKeys[256] = {};  // as of the input queued
  // double clicks
  int lastButton = -1;
  HWND lastClickWindow = nullptr;
  DWORD lastClickTime = 0;
  POINT lastClickPos{0, 0};
  bool lastClickNc = false;
  bool lastWasDouble = false;
  // Where the pointer's last message went, and whether the pointer was
  // ever placed (before that, `cursor` is no place of a real pointer).
  HWND pointerOver = nullptr;
  int pointerHit = 0;
  bool pointerPlaced = false;
  // Windows were shown, hidden, moved or restacked since then.
  bool layoutChanged = false;
};
InputState& Input();
// A window shown, hidden, moved, restacked, reshaped or destroyed: the
// window under a pointer at rest may have changed.
void NoteLayoutChanged();
// Where the window under a pointer at rest is no longer the one its last
// message went to, a move to where it is goes before the pointer input
// not yet taken, as Windows makes one: the cursor, hover and mouse leave
// follow the windows without the pointer moving. True when one was queued.
bool RepointAfterLayout();
// Hit testing as a real pointer: the window and its hit code.
HWND HitTest(POINT screen, int* hitCode);
void ActivateWindow(Window* top, int how);
// Activates another window when `w` (top-level) hides or goes away.
void ActivateNext(Window* w);
void FocusLost(Window* w);

// ---------------------------------------------------------------------------
// [SECTION] Non-client and standard scroll bars
// ---------------------------------------------------------------------------

// Frame widths of a window by its styles.
RECT FrameInsets(DWORD style, DWORD exStyle, bool child);
LRESULT DefNcCalcSize(Window* w, NCCALCSIZE_PARAMS* p);
int DefNcHitTest(Window* w, POINT screen);
void DefNcPaint(Window* w);
// Runs the modal move (HTCAPTION) or size (sizing code) loop.
void MoveSizeLoop(Window* w, int hit, POINT start);
MINMAXINFO QueryMinMax(Window* w);
// Standard scroll bars: rectangles in window coordinates (empty when the
// bar is not shown), drawing and tracking.
RECT StdScrollRect(Window* w, int bar);
void DrawStdScrollBars(Window* w, HDC windowDc);
void TrackStdScrollBar(Window* w, int bar, POINT screen);

// One scroll bar's geometry along its length: parts 0 first arrow, 1 page
// before the thumb, 2 thumb, 3 page after it, 4 second arrow.
struct BarLayout {
  int length = 0;
  int arrow = 0;
  int thumbStart = 0;
  int thumbSize = 0;  // 0: no thumb
};
BarLayout LayoutBar(int length, int thickness, const ScrollState& s);
int BarPartAt(const BarLayout& l, int along);
int MaxScrollPos(const ScrollState& s);
void DrawBar(HDC dc, const RECT& r, bool vertical, const ScrollState& s, int pressedPart, bool enabled);
// Follows the pointer on a bar from a press at `start` (screen) until the
// button is released: commands go to `notify` as WM_VSCROLL / WM_HSCROLL
// with `control` as their window. `state` reads the bar as it is now,
// `bar` gives its screen rectangle and `paint` redraws it with a part
// pressed (-1 none).
void TrackBar(HWND owner, bool vertical, POINT start, HWND notify, HWND control,
              const std::function<ScrollState*()>& state, const std::function<RECT()>& bar,
              const std::function<void(int)>& paint);

// Waits for work of the UI thread up to `ms` milliseconds (-1: until work
// comes).
void WaitForWorkMs(int ms);
// Runs a pointer-tracking loop with the mouse captured by `owner`: mouse
// messages go to `onMouse` (false ends the loop), others are dispatched;
// `onTick` runs every `tickMs` (0: never). Ends when the capture is lost.
void TrackPointer(HWND owner, const std::function<bool(const MSG&)>& onMouse, const std::function<void()>& onTick,
                  int tickMs);

// ---------------------------------------------------------------------------
// [SECTION] Display backend
// ---------------------------------------------------------------------------

// The UI thread sleeps in one poll on its wake-up descriptor, the
// mailboxes and the display's descriptor, so a display that has one is
// never polled while nothing happens.
class Backend {
 public:
  virtual ~Backend() = default;
  // Takes the OS input that has arrived, without waiting, and feeds it to
  // QueueInput; true when there was any.
  virtual bool Pump() = 0;
  // Readable when OS input arrives (after Pump took all there was); -1 when
  // the OS gives no such descriptor: the UI thread then sleeps in Wait.
  virtual int Descriptor() const { return -1; }
  // Waits up to `ms` for OS input or a Wake and takes the input.
  virtual void Wait(int ms) = 0;
  // Ends a Wait early; any thread.
  virtual void Wake() = 0;
  // Shows the composed frame when the desktop changed.
  virtual void Present() = 0;
  virtual void SetCursorShape(HCURSOR) {}
  // Iconifies the OS window: the program minimised one of its windows.
  virtual void Minimise() {}
};
// The OS window is shown again after it was iconified: the minimised
// top-level windows come back where they were in the stacking order, the
// one minimised last (or else the top-most that can be) active. False when
// none was minimised.
bool RestoreIconicTopLevels();
Backend* CurrentBackend();  // nullptr when headless
void SetBackend(Backend* b);
// Paints what waits and composes the desktop frame (the layer keeps it).
BitmapObject* ComposeFrame();

// Standard cursors by resource id.
HCURSOR StandardCursor(LPCSTR name);
LPCSTR CursorName(HCURSOR cursor);

}  // namespace platform::ui
