// The display backend of the host window: one OS window (SDL2) that shows
// every presented frame and hands the pointer, the buttons, the keys, size
// changes and the close box to the game program's callbacks. A game
// program opens it, creates its device (or game window) on Handle(), and
// calls Pump once per frame.
//
// Mouse events carry the game scene's mouse types (1 left down, 2 right
// down, 10 left up, 11 right up, 21 left double click, 30 move) and the
// buttons held as window messages give them (1 left, 2 right), with the
// point in client pixels; leaving the window is a move to (-1, -1) unless
// a button is held.
//
// Limits: one open window per process, used from the thread that opened
//   it; events of other SDL windows are dropped. Frames are shown unscaled
//   from the top-left corner, the rest of the window black.
// Depends on: SDL2 video; HostWindow.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/HostWindow.h"

struct SDL_Window;
union SDL_Event;

namespace platform {
namespace gfx {

// The mouse types of the game scene, as SdlHost reports them.
enum SdlMouseType : int {
  kSdlMouseLeftDown = 1,
  kSdlMouseRightDown = 2,
  kSdlMouseLeftUp = 10,
  kSdlMouseRightUp = 11,
  kSdlMouseLeftDoubleClick = 21,
  kSdlMouseMove = 30,
};
// Buttons held, as the flags of the scene's mouse events.
constexpr UINT kSdlMouseLeftButton = 0x0001;
constexpr UINT kSdlMouseRightButton = 0x0002;

class SdlHost : public HostWindow {
 public:
  struct Callbacks {
    std::function<void(int mouseType, UINT flags, POINT point)> mouse;
    // The client area's new size, after the user or SetClientSize changed it.
    std::function<void(int width, int height)> resize;
    // Virtual-key codes (letters and digits as their capitals, F1 0x70,
    // arrows 0x25-0x28, Return 0x0D, Escape 0x1B...); 0 never comes.
    std::function<void(UINT virtualKey, bool down)> key;
    // The close box; Pump also returns false from then on.
    std::function<void()> close;
    // Messages the scene sends to its host window (SendHostMessage).
    std::function<LONG_PTR(UINT message, UINT_PTR wParam, LONG_PTR lParam)> message;
  };

  SdlHost() = default;
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Opens a resizable window with a client area of width x height; the
  // title is GBK. False, with the reason, when no display can be used.
  bool Open(const std::string& title, int width, int height, std::string* error);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  // The host window's handle: attached while the window is open.
  HWND Handle() const;
  SDL_Window* OsWindow() const { return window_; }

  void SetCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }

  // Handles every waiting event, waiting up to `waitMs` for the first.
  // False once the close box was pressed (or the window is not open).
  bool Pump(int waitMs = 0);
  // Sizes the client area; the resize callback follows from Pump.
  void SetClientSize(int width, int height);

  // What the window shows now, read back from its surface (0xFFRRGGBB,
  // rows top to bottom); false when it is not open.
  bool ReadWindow(std::vector<DWORD>* pixels, int* width, int* height) const;
  int FramesShown() const { return frames_; }

  SIZE ClientSize() const override;
  void ShowFrame(std::vector<DWORD>& pixels, int width, int height, bool opaque, bool discard) override;
  LONG_PTR HandleMessage(UINT message, UINT_PTR wParam, LONG_PTR lParam) override;

 private:
  void Dispatch(const SDL_Event& e);
  void Mouse(int type, int x, int y);

  SDL_Window* window_ = nullptr;
  Callbacks callbacks_;
  bool closing_ = false;
  UINT buttons_ = 0;  // kSdlMouse*Button held
  int frames_ = 0;
};

}  // namespace gfx
}  // namespace platform
