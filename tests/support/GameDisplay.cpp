/*
 * Shows a game scene in an SDL window when one opens, and otherwise in a memory frame. On a
 * display, the window's mouse and resize events go to the game window; Step pumps events and then
 * runs one scene frame.
 */
#include "tests/support/GameDisplay.h"

namespace orvtest {

void ConnectScene(platform::gfx::SdlHost& host, CGameWnd& wnd) {
  platform::gfx::SdlHost::Callbacks c;
  c.mouse = [&wnd](int type, UINT flags, POINT p) {
    wnd.DealMouseClick(static_cast<ENUM_MOUSE_TYPE>(type), flags, CPoint(p.x, p.y));
  };
  c.resize = [&wnd](int width, int height) { wnd.OnSize(0, width, height); };
  host.SetCallbacks(std::move(c));
}

bool GameSceneWindow::Open(const std::string& title, int width, int height, std::string* why) {
  std::string error;
  if (sdl_.Open(title, width, height, &error)) return true;
  if (why != nullptr) *why = error;
  // The memory frame is made only when the SDL window fails to open; once it exists, Handle
  // returns it.
  memory_ = std::make_unique<platform::gfx::MemoryFrame>(width, height);
  return false;
}

HWND GameSceneWindow::Handle() const { return memory_ ? memory_->Handle() : sdl_.Handle(); }

void GameSceneWindow::Connect(CGameWnd& wnd) {
  if (sdl_.IsOpen()) ConnectScene(sdl_, wnd);
}

bool GameSceneWindow::Step(CGameWnd& wnd, int waitMs) {
  // Headless, Step never returns false, so a loop on it must be ended some other way.
  if (sdl_.IsOpen() && !sdl_.Pump(waitMs)) return false;
  wnd.RunOnce();
  return true;
}

}  // namespace orvtest
