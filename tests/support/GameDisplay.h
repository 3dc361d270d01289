// The window a game program shows its scene in: an SDL2 window when a
// display can be opened, a memory frame otherwise, with the window's input
// wired into the game window as a game program wires it.
//
//   orvtest::GameSceneWindow window;
//   window.Open("碧澜苑", 800, 600);          // true: on a display
//   wnd.Build(screen, window.Handle(), gameId);
//   wnd.SetScreenRect(screen);
//   window.Connect(wnd);
//   while (window.Step(wnd, 10)) {}           // until the close box
#pragma once

#include <memory>
#include <string>

#include "gamesdk/GameWnd.h"
#include "platform/gfx/MemoryFrame.h"
#include "platform/gfx/SdlHost.h"

namespace orvtest {

// Mouse events of `host` go to the scene's DealMouseClick (points in
// client pixels, which are scene pixels), size changes to its OnSize.
void ConnectScene(platform::gfx::SdlHost& host, CGameWnd& wnd);

class GameSceneWindow {
 public:
  GameSceneWindow() = default;
  GameSceneWindow(const GameSceneWindow&) = delete;
  GameSceneWindow& operator=(const GameSceneWindow&) = delete;

  // Opens an SDL2 window with a client area of width x height (the title
  // is GBK); where that fails, a memory frame of that size. True on a
  // display; `why` says why not.
  bool Open(const std::string& title, int width, int height, std::string* why = nullptr);
  bool OnDisplay() const { return sdl_.IsOpen(); }
  // The window to build the scene on.
  HWND Handle() const;
  platform::gfx::SdlHost& Sdl() { return sdl_; }
  // The memory frame when headless, else NULL.
  platform::gfx::MemoryFrame* Memory() { return memory_.get(); }

  void Connect(CGameWnd& wnd);
  // One frame: the window's events (waiting up to `waitMs` for them on a
  // display), then the scene's RunOnce. False once the window was closed.
  bool Step(CGameWnd& wnd, int waitMs = 0);

 private:
  platform::gfx::SdlHost sdl_;
  std::unique_ptr<platform::gfx::MemoryFrame> memory_;
};

}  // namespace orvtest
