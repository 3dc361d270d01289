// A game scene in an SDL2 window under an X server ($DISPLAY, or an Xvfb
// of the test's own): the window shows the scene, the OS pointer reaches
// the scene's hooks, a size change resets the device to the new size, and
// the close box ends the frame loop. Skipped where no X server can be
// started or SDL finds no video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/gamesdk/SceneFixtures.h"
#include "tests/support/Gallery.h"
#include "tests/support/GameDisplay.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/HangBound.h"
#include "tests/support/VirtualX.h"

namespace {

using scenetest::Journal;
using scenetest::MouseName;

using scenetest::kCards;
using scenetest::kSceneFrame;
using scenetest::kStartButton;

class JournalGameWnd : public orvtest::SceneRootWnd {
 public:
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override {
    journal.push_back(MouseName(type) + " from " + std::to_string(static_cast<int>(id)) + " at " +
                      std::to_string(point.x) + "," + std::to_string(point.y) +
                      (flags != 0 ? " flags " + std::to_string(flags) : ""));
  }
  Journal journal;
};

class GameDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    // SDL unloads the X libraries it loaded when it quits; what they keep
    // once per process is then reported as leaks no suppression can name.
    GTEST_SKIP() << "the display is not run under the leak checker";
#endif
    std::string why;
    if (!display_.Open(&why)) GTEST_SKIP() << "no X server: " << why;
    if (!window_.Open("碧澜苑 游戏场景", 800, 600, &why)) GTEST_SKIP() << "SDL cannot show a window: " << why;
  }

  // Frames until `done` holds, each with the window's events (bounded).
  bool RunUntil(CGameWnd& wnd, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(orvtest::kHangMs);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      host_.Clock().Advance(40);
      if (!window_.Step(wnd, 10)) break;
    }
    return done();
  }

  static void Push(SDL_Event e) { ASSERT_EQ(1, SDL_PushEvent(&e)) << SDL_GetError(); }
  void PushMotion(int x, int y, Uint32 state) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_.Sdl().OsWindow());
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    Push(e);
  }
  void PushButton(int x, int y, Uint8 button, bool down, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window_.Sdl().OsWindow());
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }

  orvtest::TestDisplay display_;
  orvtest::GameTestHost host_{kCards};
  orvtest::GameSceneWindow window_;
};

DWORD At(const std::vector<DWORD>& px, int width, int x, int y) { return px[static_cast<size_t>(y) * width + x]; }

TEST_F(GameDisplayTest, TheWindowShowsTheSceneAndFeedsItThePointerAndSizeChanges) {
  ASSERT_TRUE(window_.OnDisplay());
  JournalGameWnd wnd;
  ASSERT_TRUE(host_.BuildOn(wnd, CRect(0, 0, 800, 600), window_.Handle()));
  window_.Connect(wnd);
  CControlBase button;
  CRect at(100, 120, 172, 148);
  ASSERT_TRUE(button.Build(7, "", at, &wnd, WND_LAYER_3));
  button.SetBgPic(kStartButton, TRUE);
  button.ModifyAttr(WND_ATTR_BGPIC, 0);
  button.SetBgPicMode(3);
  CControlBase title;
  CRect titleRect(300, 420, 520, 444);
  ASSERT_TRUE(title.Build(8, "", titleRect, &wnd, WND_LAYER_2));
  title.InitShowName(TRUE, 0xFF000000u, 1);
  title.SetName("碧澜苑 斗地主 在屏幕上", TRUE);

  ASSERT_TRUE(RunUntil(wnd, [&] { return window_.Sdl().FramesShown() >= 3; }));
  std::vector<DWORD> shown;
  int w = 0, h = 0;
  ASSERT_TRUE(window_.Sdl().ReadWindow(&shown, &w, &h));
  ASSERT_EQ(800, w);
  ASSERT_EQ(600, h);
  const orvtest::GameTestPackage& pkg = host_.Package();
  EXPECT_EQ(pkg.PictureFill(kSceneFrame), At(shown, w, 8, 8));
  EXPECT_EQ(pkg.PictureFill(kStartButton), At(shown, w, 102, 122));
  EXPECT_EQ(pkg.PictureBorder(kStartButton), At(shown, w, 100, 120));
  platform::gfx::SavePng(orvtest::GalleryPath("games/display/scene.png"), shown.data(), w, h, w);

  // Press on the button, drag away, release; a double click; a right
  // click. (The virtual server's own pointer stays where it is.)
  wnd.journal.clear();
  PushMotion(110, 130, 0);
  PushButton(110, 130, SDL_BUTTON_LEFT, true);
  PushMotion(400, 200, SDL_BUTTON_LMASK);
  PushButton(400, 200, SDL_BUTTON_LEFT, false);
  PushButton(30, 40, SDL_BUTTON_LEFT, true, 1);
  PushButton(30, 40, SDL_BUTTON_LEFT, false, 1);
  PushButton(30, 40, SDL_BUTTON_LEFT, true, 2);
  PushButton(30, 40, SDL_BUTTON_LEFT, false, 2);
  PushButton(50, 60, SDL_BUTTON_RIGHT, true);
  PushButton(50, 60, SDL_BUTTON_RIGHT, false);
  ASSERT_TRUE(RunUntil(wnd, [&] { return wnd.journal.size() >= 12; })) << wnd.journal.size();
  const Journal expected = {"enter from 7 at 110,130",        "move from 7 at 110,130",
                            "ldown from 7 at 110,130 flags 1", "leave from 7 at 500,320 flags 1",
                            "move from -1 at 400,200 flags 1", "lup from -1 at 400,200",
                            "ldown from -1 at 30,40 flags 1",  "lup from -1 at 30,40",
                            "ldbl from -1 at 30,40 flags 1",   "lup from -1 at 30,40",
                            "rdown from -1 at 50,60 flags 2",  "rup from -1 at 50,60"};
  EXPECT_EQ(expected, wnd.journal);

  // The window grows: the device takes the new size at OnSize.
  window_.Sdl().SetClientSize(900, 650);
  ASSERT_TRUE(RunUntil(wnd, [&] {
    return window_.Sdl().ReadWindow(&shown, &w, &h) && w == 900 && h == 650 && At(shown, w, 850, 620) == 0xFFFDAA3Eu;
  })) << w << "x" << h;
  EXPECT_EQ(pkg.PictureFill(kStartButton), At(shown, w, 102, 122));
  platform::gfx::SavePng(orvtest::GalleryPath("games/display/scene_grown.png"), shown.data(), w, h, w);

  // The close box ends the loop.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(window_.Step(wnd, 10));
}

}  // namespace
