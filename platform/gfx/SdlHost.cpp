// The SDL2 host window: presented frames copied onto the window's surface,
// and the window's events turned into the game program's callbacks.
//
// Limits: one open window per process, one thread; frames unscaled at the
//   top-left corner; keys map to the virtual keys a game uses.
// Depends on: SDL2 video; HostWindow.h; platform/core for GBK titles.
#include "platform/gfx/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/core/Gbk.h"

namespace platform {
namespace gfx {

namespace {

// Virtual-key codes of the keys that are not letters, digits or F-keys.
constexpr std::pair<SDL_Keycode, UINT> kKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},    {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D}, {SDLK_ESCAPE, 0x1B},
    {SDLK_SPACE, 0x20},     {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23},    {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},      {SDLK_UP, 0x26},     {SDLK_RIGHT, 0x27},  {SDLK_DOWN, 0x28},     {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E},    {SDLK_LSHIFT, 0x10}, {SDLK_RSHIFT, 0x10}, {SDLK_LCTRL, 0x11},    {SDLK_RCTRL, 0x11},
    {SDLK_LALT, 0x12},      {SDLK_RALT, 0x12},
};

// Maps an SDL key to a virtual-key code, or 0 when it has none, and Dispatch then drops the key.
// Letters give their uppercase ASCII code (the a key gives 'A', 0x41), digits give '0' to '9', and
// F1 to F12 give 0x70 upward (F5 gives 0x70 + 4 = 0x74). Every other key is looked up in kKeys.
UINT KeyCode(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<UINT>(0x70 + (key - SDLK_F1));
  for (const auto& k : kKeys) {
    if (k.first == key) return k.second;
  }
  return 0;
}

}  // namespace

// Closing here detaches the handle and releases this host's hold on SDL video, even if the owner
// never called Close.
SdlHost::~SdlHost() { Close(); }

// The handle is this object's own address, not a window-system handle. AttachHostWindow and
// DetachHostWindow key on it, so it stays fixed for the object's life.
HWND SdlHost::Handle() const { return reinterpret_cast<HWND>(const_cast<SdlHost*>(this)); }

bool SdlHost::Open(const std::string& title, int width, int height, std::string* error) {
  // A second Open on an open host succeeds without changing its title or size.
  if (window_ != nullptr) return true;
  // The program decides what its signals do, not the display.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL counts subsystem starts, so each successful start is matched by exactly one
  // SDL_QuitSubSystem: in Close, or below when the window fails.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error != nullptr) *error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  // SDL takes UTF-8 titles, hence the conversion. A zero or negative size is raised to 1.
  window_ = SDL_CreateWindow(GbkToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, width), std::max(1, height), SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    if (error != nullptr) *error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // Reset so a reopened host does not inherit the last window's held buttons or its closing flag.
  closing_ = false;
  buttons_ = 0;
  frames_ = 0;
  // Registered only after every field is set, so a lookup by handle never finds a half-opened
  // host.
  AttachHostWindow(Handle(), this);
  return true;
}

void SdlHost::Close() {
  if (window_ == nullptr) return;
  // Detached before the window goes, so no lookup reaches a host whose window is destroyed.
  DetachHostWindow(Handle());
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Waits up to waitMs for a first event, or only polls when waitMs is 0 or less, then drains what
// is queued. It returns false once a close was seen or when no window is open.
bool SdlHost::Pump(int waitMs) {
  if (window_ == nullptr) return false;
  SDL_Event e;
  if (waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) != 0 : SDL_PollEvent(&e) != 0) {
    Dispatch(e);
    // Bounded: a flood of events cannot hold the frame back for ever.
    for (int guard = 0; guard < 1000 && SDL_PollEvent(&e) != 0; ++guard) Dispatch(e);
  }
  return !closing_;
}

void SdlHost::SetClientSize(int width, int height) {
  if (window_ != nullptr) SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
}

void SdlHost::Mouse(int type, int x, int y) {
  if (callbacks_.mouse) callbacks_.mouse(type, buttons_, POINT{x, y});
}

void SdlHost::Dispatch(const SDL_Event& e) {
  // Events for other windows are ignored, but SDL_QUIT carries no window and is always handled.
  const Uint32 own = SDL_GetWindowID(window_);
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.windowID == own) Mouse(kSdlMouseMove, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.windowID != own) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const bool left = e.button.button == SDL_BUTTON_LEFT;
      if (!left && e.button.button != SDL_BUTTON_RIGHT) break;
      const UINT bit = left ? kSdlMouseLeftButton : kSdlMouseRightButton;
      // The button word changes before the callback, so the callback sees the state after this
      // press or release.
      buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
      int type = left ? (down ? kSdlMouseLeftDown : kSdlMouseLeftUp) : (down ? kSdlMouseRightDown : kSdlMouseRightUp);
      // The second press of a double click is the double click itself, as
      // window messages report it.
      if (left && down && e.button.clicks >= 2 && e.button.clicks % 2 == 0) type = kSdlMouseLeftDoubleClick;
      // By that rule, clicks of 3 report a plain left down and clicks of 4 report another double
      // click.
      Mouse(type, e.button.x, e.button.y);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.windowID != own) break;
      // A key with no virtual-key code is not reported.
      if (const UINT vk = KeyCode(e.key.keysym.sym)) {
        if (callbacks_.key) callbacks_.key(vk, e.type == SDL_KEYDOWN);
      }
      break;
    case SDL_QUIT:
      // Both this and the window's own close event set closing_, which makes Pump return false.
      closing_ = true;
      if (callbacks_.close) callbacks_.close();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != own) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (callbacks_.resize) callbacks_.resize(e.window.data1, e.window.data2);
          break;
        case SDL_WINDOWEVENT_LEAVE:
          // Hover states end, unless a drag holds the pointer.
          if (buttons_ == 0) Mouse(kSdlMouseMove, -1, -1);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          closing_ = true;
          if (callbacks_.close) callbacks_.close();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

SIZE SdlHost::ClientSize() const {
  int w = 0, h = 0;
  if (window_ != nullptr) SDL_GetWindowSize(window_, &w, &h);
  return SIZE{w, h};
}

// The frame wraps the caller's pixels in place, with rows of exactly width * 4 bytes. Blend mode
// none makes the blit copy alpha rather than blend by it. The discard flag is unused.
void SdlHost::ShowFrame(std::vector<DWORD>& pixels, int width, int height, bool opaque, bool /*discard*/) {
  SDL_Surface* screen = window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
  if (screen == nullptr || width <= 0 || height <= 0) return;
  // An opaque frame's alpha bytes carry nothing: read as XRGB.
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                          opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
  if (frame == nullptr) return;
  SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
  // A frame smaller than the window on either axis would leave the last frame's pixels beyond it,
  // so the window is cleared to black first. A larger frame is clipped by the blit.
  if (width < screen->w || height < screen->h) SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
  SDL_Rect at{0, 0, width, height};
  SDL_BlitSurface(frame, nullptr, screen, &at);
  SDL_FreeSurface(frame);
  SDL_UpdateWindowSurface(window_);
  ++frames_;
}

bool SdlHost::ReadWindow(std::vector<DWORD>* pixels, int* width, int* height) const {
  SDL_Surface* screen = window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
  if (screen == nullptr || pixels == nullptr) return false;
  // RGB888 gives one 32-bit XRGB word per pixel. Rows are stepped by pitch because they may be
  // padded, and the alpha byte is forced to 0xFF.
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(screen, SDL_PIXELFORMAT_RGB888, 0);
  if (copy == nullptr) return false;
  pixels->assign(static_cast<size_t>(copy->w) * copy->h, 0);
  SDL_LockSurface(copy);
  for (int y = 0; y < copy->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const BYTE*>(copy->pixels) + y * copy->pitch);
    for (int x = 0; x < copy->w; ++x) (*pixels)[static_cast<size_t>(y) * copy->w + x] = row[x] | 0xFF000000u;
  }
  SDL_UnlockSurface(copy);
  if (width != nullptr) *width = copy->w;
  if (height != nullptr) *height = copy->h;
  SDL_FreeSurface(copy);
  return true;
}

LONG_PTR SdlHost::HandleMessage(UINT message, UINT_PTR wParam, LONG_PTR lParam) {
  // Messages go to the message callback; with none set the result is 0.
  return callbacks_.message ? callbacks_.message(message, wParam, lParam) : 0;
}

}  // namespace gfx
}  // namespace platform
