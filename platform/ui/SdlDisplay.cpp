// The display: one resizable OS window (SDL2) that shows the desktop frame,
// scaled to the window, and turns the OS pointer, wheel, keys and typed
// text into the desktop's own input. Everything here runs on the UI
// thread, except Wake, which other threads call to end a wait.
//
// On X11 the UI thread sleeps on the X connection itself, beside its
// wake-up descriptor and the mailboxes, and nothing here wakes it while no
// input comes: SDL's own wait watches the connection alone, so mail from
// other processes would have to be looked for in short naps. On other
// drivers it still naps (Wait).
//
// The window appears with the desktop's first frame that shows a window:
// it is made hidden, the frame is drawn into it, and only then is it asked
// to be mapped, so it is never seen empty (black) while the program starts.
// It is shown whatever state the window manager is in: the display asks
// for the map and waits for it a bounded time (SDL's own show waits without
// limit, and a window manager that is still starting may never answer);
// until the window has been shown, the UI thread naps and the map is asked
// for again each second, so the window appears once a window manager gets
// to it. Until there is a window to show, there is no OS window to see.
//
// Minimised as a whole: a window the program minimises iconifies the OS
// window (Window.cpp), with whatever else is shown; when the OS window is
// shown again (its window manager, a taskbar, an activation) the minimised
// windows come back, drawn and taking input, and a close asked for while
// iconified brings them back first, so that the question a close may ask
// can be answered. Without a window manager nothing iconifies the OS
// window: a click or a key brings back what was minimised.
//
// Limits: one OS window, scaled; keys map to the virtual keys the lobby uses;
//   input methods that talk to SDL outside the X connection are heard at
//   the next wake; not exercised under AddressSanitizer.
// Depends on: SDL2; WinPrivate.h, SdlDisplayX11.h.
#include <SDL.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/core/Gbk.h"
#include "platform/ui/SdlDisplayX11.h"
#include "platform/ui/WinPrivate.h"

namespace platform::ui {

namespace {

// The key of an SDL key symbol as a virtual-key code; 0 for keys the
// windows do not know.
UINT VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<UINT>(VK_F1 + (key - SDLK_F1));
  static const std::pair<SDL_Keycode, UINT> kKeys[] = {
      {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},        {SDLK_RETURN, VK_RETURN},   {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_ESCAPE, VK_ESCAPE},  {SDLK_SPACE, VK_SPACE},    {SDLK_PAGEUP, VK_PRIOR},    {SDLK_PAGEDOWN, VK_NEXT},
      {SDLK_END, VK_END},        {SDLK_HOME, VK_HOME},      {SDLK_LEFT, VK_LEFT},       {SDLK_UP, VK_UP},
      {SDLK_RIGHT, VK_RIGHT},    {SDLK_DOWN, VK_DOWN},      {SDLK_INSERT, VK_INSERT},   {SDLK_DELETE, VK_DELETE},
      {SDLK_LSHIFT, VK_SHIFT},   {SDLK_RSHIFT, VK_SHIFT},   {SDLK_LCTRL, VK_CONTROL},   {SDLK_RCTRL, VK_CONTROL},
      {SDLK_LALT, VK_MENU},      {SDLK_RALT, VK_MENU},
  };
  for (const auto& k : kKeys) {
    if (k.first == key) return k.second;
  }
  return 0;
}

// How long opening the display waits for the window manager to show its
// window, and how often the map is asked for again until it is shown.
constexpr Uint32 kMapWaitMs = 1000;
constexpr Uint32 kMapAskAgainMs = 1000;

bool AnyTopLevelShown() {
  for (Window* t : Desktop()->children) {
    if (IsShown(t)) return true;
  }
  return false;
}

SDL_SystemCursor SystemCursor(HCURSOR cursor) {
  switch (static_cast<UINT>(reinterpret_cast<uintptr_t>(CursorName(cursor)))) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

class SdlDisplay : public Backend {
 public:
  bool Open(const std::string& title, std::string* error) {
    // The program decides what its signals do, not the display.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click that brings the window the focus acts too, as on the system
    // the program was written for. SDL drops a click it takes within a few
    // milliseconds of the focus, and it takes them when the UI thread gets
    // to them: a window brought back while the thread was busy would lose
    // the first click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("cannot start SDL video", error);
    wakeEvent_ = SDL_RegisterEvents(1);
    const SIZE size = GetDesktopSize();
    // The title is the program's GBK text; the OS wants UTF-8.
    // Hidden until the first frame (Present): SDL's own show would wait.
    window_ = SDL_CreateWindow(GbkToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.cx,
                               size.cy, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return Fail("cannot open a window", error);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return Fail("cannot draw into the window", error);
    SDL_StartTextInput();
    {
      std::lock_guard<std::mutex> g(lock_);
      connection_ = X11ConnectionOf(window_);
      open_ = true;
    }
    return true;
  }

  void Close() {
    {
      std::lock_guard<std::mutex> g(lock_);
      open_ = false;
      connection_ = -1;
    }
    shown_ = false;
    mapAsked_ = false;
    for (auto& c : cursors_) SDL_FreeCursor(c.second);
    cursors_.clear();
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    textureW_ = textureH_ = 0;
    SDL_Quit();
  }

  bool Pump() override {
    SDL_Event e;
    bool any = false;
    // Bounded: a flood of pointer motion must not keep the queue from the
    // messages it made.
    for (int guard = 0; guard < 1000 && SDL_PollEvent(&e) != 0; ++guard) {
      Handle(e);
      any = true;
    }
    if (mapAsked_ && !shown_ && window_ != nullptr && SDL_GetTicks() - mapAskedAt_ >= kMapAskAgainMs) {
      // A window manager that was starting may have dropped the first.
      X11AskToMap(window_);
      mapAskedAt_ = SDL_GetTicks();
    }
    return any;
  }

  // From the map's first asking until the window has been shown the thread
  // naps, so that the map is asked for again.
  int Descriptor() const override { return WaitsOnConnection() ? connection_ : -1; }

  void Wait(int ms) override {
    SDL_Event e;
    const bool got = ms <= 0 ? SDL_PollEvent(&e) != 0 : SDL_WaitEventTimeout(&e, ms) != 0;
    if (!got) return;
    Handle(e);
    Pump();
  }

  void Wake() override {
    // Where the UI thread sleeps on the X connection, its own wake-up
    // descriptor ends the sleep. Elsewhere one pending wake-up event is
    // enough, however many threads call.
    std::lock_guard<std::mutex> g(lock_);
    if (!open_ || (connection_ >= 0 && WaitsOnConnection()) || wakePending_.exchange(true)) return;
    SDL_Event e{};
    e.type = wakeEvent_;
    if (SDL_PushEvent(&e) != 1) wakePending_ = false;
  }

  void Present() override {
    BitmapObject* frame = ComposeFrame();
    if (frame == nullptr || renderer_ == nullptr) return;
    if (texture_ == nullptr || textureW_ != frame->width || textureH_ != frame->height) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame->width,
                                   frame->height);
      if (texture_ == nullptr) return;
      textureW_ = frame->width;
      textureH_ = frame->height;
      // Scales the frame to the window, and the pointer back to the desktop.
      SDL_RenderSetLogicalSize(renderer_, textureW_, textureH_);
    }
    SDL_UpdateTexture(texture_, nullptr, frame->px.data(), frame->width * 4);
    if (!mapAsked_) {
      // The OS window comes with the first frame that has a window in it.
      if (!AnyTopLevelShown()) return;
      ShowWindowBounded();
    }
    Show();
  }

  void SetCursorShape(HCURSOR cursor) override {
    if (cursor == nullptr) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    const SDL_SystemCursor id = SystemCursor(cursor);
    SDL_Cursor*& c = cursors_[id];
    if (c == nullptr) c = SDL_CreateSystemCursor(id);
    if (c != nullptr) SDL_SetCursor(c);
    SDL_ShowCursor(SDL_ENABLE);
  }

  void Minimise() override {
    if (window_ != nullptr && mapAsked_) SDL_MinimizeWindow(window_);
  }

 private:
  bool WaitsOnConnection() const { return shown_ || !mapAsked_; }

  // Asks for the map and waits for it up to kMapWaitMs; SDL's events of
  // the wait stay queued for Pump.
  void ShowWindowBounded() {
    mapAsked_ = true;
    if (!X11AskToMap(window_)) {
      SDL_ShowWindow(window_);
      WindowShown();
      return;
    }
    mapAskedAt_ = SDL_GetTicks();
    for (;;) {
      SDL_PumpEvents();
      if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0) {
        WindowShown();
        return;
      }
      const Uint32 waited = SDL_GetTicks() - mapAskedAt_;
      if (waited >= kMapWaitMs) return;
      pollfd p{connection_, POLLIN, 0};
      poll(&p, 1, static_cast<int>(std::min<Uint32>(kMapWaitMs - waited, 50)));
    }
  }

  void WindowShown() {
    if (shown_) return;
    shown_ = true;
    X11FocusWithoutManager(window_);
  }

  // The OS window shown, at last or again after it was iconified, by
  // whoever: the windows minimised with it come back, and the frame, which
  // SDL did not show while the window was hidden, is shown anew.
  void WindowBack() {
    WindowShown();
    RestoreIconicTopLevels();
    MarkDesktopDirty();
    Show();
  }

  // Brings the iconified OS window back, as its window manager would.
  void RestoreOsWindow() {
    if (!X11AskToMap(window_)) SDL_RestoreWindow(window_);
  }

  bool Fail(const char* what, std::string* error) {
    if (error != nullptr) *error = std::string(what) + ": " + SDL_GetError();
    Close();
    return false;
  }

  // The frame, once there is one: never an empty window. The black
  // clear shows only in the bars a window of another shape leaves.
  void Show() {
    if (texture_ == nullptr) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void PointerAt(int x, int y) {
    if (x == pointer_.x && y == pointer_.y) return;
    pointer_ = POINT{x, y};
    MouseMove(x, y);
  }

  void Handle(const SDL_Event& e) {
    if (e.type == wakeEvent_) {
      wakePending_ = false;
      return;
    }
    switch (e.type) {
      case SDL_MOUSEMOTION:
        PointerAt(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Input on a window that should be iconified: no window manager
        // did it, and the input brings the minimised windows back.
        if (e.type == SDL_MOUSEBUTTONDOWN && RestoreIconicTopLevels()) break;
        const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                           : e.button.button == SDL_BUTTON_RIGHT ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        if (button < 0) break;
        PointerAt(e.button.x, e.button.y);
        MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: {
        const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (steps != 0) MouseWheel(steps * WHEEL_DELTA);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.type == SDL_KEYDOWN && RestoreIconicTopLevels()) break;
        if (const UINT vk = VirtualKey(e.key.keysym.sym)) {
          if (e.type == SDL_KEYDOWN) {
            KeyDown(vk);
          } else {
            KeyUp(vk);
          }
        }
        break;
      case SDL_TEXTINPUT:
        TypeText(Utf8ToGbk(e.text.text));
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            Show();
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            WindowBack();
            break;
          case SDL_WINDOWEVENT_LEAVE:
            // The pointer left the desktop: hover states end, unless a
            // drag holds the pointer.
            if (SDL_GetMouseState(nullptr, nullptr) == 0) PointerAt(-1, -1);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            CloseRequested();
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }

  // Closing the OS window closes the active window, as its close box would.
  void CloseRequested() {
    const bool iconified = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
    if (iconified || !AnyTopLevelShown()) {
      RestoreIconicTopLevels();
      RestoreOsWindow();
    }
    HWND target = Input().active;
    if (target == nullptr) {
      for (Window* t : Desktop()->children) {
        if (IsShown(t)) {
          target = t->handle;
          break;
        }
      }
    }
    if (target != nullptr) PostMessage(target, WM_CLOSE, 0, 0);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  std::map<SDL_SystemCursor, SDL_Cursor*> cursors_;
  POINT pointer_{-1, -1};
  Uint32 wakeEvent_ = 0;
  std::mutex lock_;      // open_ and connection_ against Wake from other threads
  int connection_ = -1;  // the X connection; -1 off X11 and while closed
  bool open_ = false;
  std::atomic<bool> shown_{false};  // the window manager has shown the window once
  std::atomic<bool> mapAsked_{false};  // the first frame came, and the map was asked for
  Uint32 mapAskedAt_ = 0;
  std::atomic<bool> wakePending_{false};
};

// Lives as long as the process: other threads may still be inside Wake
// while the display closes.
SdlDisplay& Display() {
  static SdlDisplay* display = new SdlDisplay;
  return *display;
}

}  // namespace

bool StartDisplay(const std::string& title, std::string* error) {
  return OnUi([&] {
    if (CurrentBackend() != nullptr) return true;
    if (!Display().Open(title, error)) return false;
    SetBackend(&Display());
    MarkDesktopDirty();
    return true;
  });
}

void StopDisplay() {
  OnUi([] {
    if (CurrentBackend() != &Display()) return;
    SetBackend(nullptr);
    Display().Close();
  });
}

const char* HeadlessByChoice() {
  if (getenv("ORV_HEADLESS") != nullptr) return "ORV_HEADLESS is set";
  if (getenv("DISPLAY") == nullptr && getenv("WAYLAND_DISPLAY") == nullptr) return "DISPLAY is unset";
  return nullptr;
}

bool DisplayRunning() {
  return OnUi([] { return CurrentBackend() == &Display(); });
}

}  // namespace platform::ui
