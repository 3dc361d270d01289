// The game window root on the game test host: building the device and the
// scene, the frame step and its timing, device loss, mouse input reaching
// the hooks, size limits, chat lines, video window messages, and frame
// steps that have no device.
#include "gamesdk/GameWnd.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "gamesdk/ResMng.h"
#include "platform/gfx/DeviceControl.h"
#include "tests/gamesdk/SceneFixtures.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/LogCapture.h"

namespace {

using orvtest::GameTestHost;
using scenetest::Journal;
using scenetest::MouseName;

using scenetest::kCards;
using scenetest::kSceneFrame;
using scenetest::kStartButton;

// A scene root that writes down what reaches its hooks.
class RecordingGameWnd : public orvtest::SceneRootWnd {
 public:
  // The line is written with MouseName, the sender id and the point, adding the flags only when
  // they are nonzero, for example "root: ldown from 7 at 110,130 flags 1".
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override {
    journal.push_back("root: " + MouseName(type) + " from " + std::to_string(static_cast<int>(id)) + " at " +
                      std::to_string(point.x) + "," + std::to_string(point.y) +
                      (flags != 0 ? " flags " + std::to_string(flags) : ""));
  }
  // The timings are recorded and then passed on to the base, so the scene still steps and draws.
  void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) override {
    elapsed.push_back(elapsedMs);
    average.push_back(averageMs);
    CGameWnd::FrameMove(device, elapsedMs, averageMs);
  }
  using CGameWnd::FrameMove;

  Journal journal;
  // elapsed and average hold one entry per frame step, in order.
  std::vector<int> elapsed, average;
};

// The size limits and video positions are the library's globals: each test
// gets them back as they were.
class GameWndTest : public ::testing::Test {
 protected:
  // The four size limits and the video positions are saved here and restored in TearDown, because
  // tests such as the clamping one change them.
  void SetUp() override {
    limits_[0] = MAX_DX_WND_WIDTH;
    limits_[1] = MAX_DX_WND_HEIGHT;
    limits_[2] = MIN_DX_WND_WIDTH;
    limits_[3] = MIN_DX_WND_HEIGHT;
    for (int i = 0; i < GAME_VIDEO_WND_NUM; ++i) video_[i] = g_ptGameVideoWnd[i];
  }
  void TearDown() override {
    MAX_DX_WND_WIDTH = limits_[0];
    MAX_DX_WND_HEIGHT = limits_[1];
    MIN_DX_WND_WIDTH = limits_[2];
    MIN_DX_WND_HEIGHT = limits_[3];
    for (int i = 0; i < GAME_VIDEO_WND_NUM; ++i) g_ptGameVideoWnd[i] = video_[i];
  }

 private:
  // The order is max width, max height, min width, min height, which SetUp and TearDown must keep
  // alike.
  int limits_[4] = {};
  CPoint video_[GAME_VIDEO_WND_NUM];
};

// A control showing one of the package's pictures.
void ShowPicture(CControlBase& node, DWORD animationId, CRect rect, CBaseWnd* father, DWORD id) {
  ASSERT_TRUE(node.Build(id, "", rect, father, WND_LAYER_3));
  node.SetBgPic(animationId, TRUE);
  node.ModifyAttr(WND_ATTR_BGPIC, 0);
  // Mode 3 draws the picture at the control's top-left corner rather than stretching it.
  node.SetBgPicMode(3);  // at the top-left corner
}

// Black pixels of the last frame inside `r`: the strokes of a black name.
int DarkPixels(const GameTestHost& host, const CRect& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    // Only pixels that are exactly opaque black count.
    for (int x = r.left; x < r.right; ++x) n += host.Pixel(x, y) == 0xFF000000u;
  }
  return n;
}

TEST_F(GameWndTest, AHeadlessSceneDrawsTakesTheMouseAndSurvivesALostDevice) {
  GameTestHost host(kCards);
  RecordingGameWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 800, 600)));
  EXPECT_EQ(CRect(0, 0, 800, 600), wnd.GetRect());
  // The host's window handle must become the scene's parent window.
  EXPECT_EQ(host.Handle(), wnd.GetMfcFatherWnd());
  EXPECT_EQ(wnd.GetDevice(), CResMng::m_pResMng->GetDevice()) << "pictures load on the scene's device";
  EXPECT_EQ(0xFFFDAA3Eu, wnd.GetBgColor());
  ASSERT_EQ(&wnd.GetMainFrame(), wnd.GetChildWnd(CGameWnd::kMainFrameId));
  EXPECT_EQ(CRect(0, 0, 800, 600), wnd.GetMainFrame().GetRect()) << "the main frame covers the scene";
  EXPECT_FALSE(wnd.GetMainFrame().IsHaveAttr(WND_ATTR_MOUSE));

  // The button writes into the root's journal, so the lines from both appear in one list in the
  // order they happened.
  scenetest::RecordingWnd button("button", &wnd.journal);
  // The button has id 7 and is 72 by 28 at (100,120).
  ShowPicture(button, kStartButton, CRect(100, 120, 172, 148), &wnd, 7);
  CControlBase label;
  CRect labelRect(300, 420, 460, 444);
  ASSERT_TRUE(label.Build(8, "", labelRect, &wnd, WND_LAYER_2));
  label.InitShowName(TRUE, 0xFF000000u, 0);
  label.SetName("碧澜苑 2002", TRUE);

  EXPECT_EQ(3, host.Frames(3));
  const orvtest::GameTestPackage& pkg = host.Package();
  EXPECT_EQ(800, host.Frame().Width());
  EXPECT_EQ(600, host.Frame().Height());
  EXPECT_EQ(pkg.PictureFill(kSceneFrame), host.Pixel(8, 8)) << "the main frame's background, stretched";
  EXPECT_EQ(pkg.PictureFill(kStartButton), host.Pixel(102, 122));
  EXPECT_EQ(pkg.PictureBorder(kStartButton), host.Pixel(100, 120));
  // Pixel (99,119) is just outside the button's corner, so it must show the frame's fill.
  EXPECT_EQ(pkg.PictureFill(kSceneFrame), host.Pixel(99, 119));
  EXPECT_GT(DarkPixels(host, labelRect), 20) << "the name is written";
  host.SavePng("gamewnd/scene");

  // Press on the button, drag off it, release over the bare scene.
  host.Move(110, 130);
  host.Press(110, 130);
  host.Move(400, 200, GameTestHost::kLeftButton);
  host.Release(400, 200);
  // The button gets -1 as sender, with points relative to itself: 110,130 becomes 10,10. The root
  // gets the button's id 7 and adds the button's corner (100,120) to whatever the button got. So
  // even on leave, the button's 400,200 reaches the root as 500,320. The release over the bare
  // scene reaches only the root.
  EXPECT_EQ((Journal{"button: enter from -1 at 10,10", "root: enter from 7 at 110,130",
                     "button: move from -1 at 10,10", "root: move from 7 at 110,130",
                     "button: ldown from -1 at 10,10 flags 1", "root: ldown from 7 at 110,130 flags 1",
                     "button: leave from -1 at 400,200 flags 1", "root: leave from 7 at 500,320 flags 1",
                     "root: move from -1 at 400,200 flags 1", "root: lup from -1 at 400,200"}),
            wnd.journal);

  // A lost device draws nothing; once the loss ends, the first step resets
  // it and the next draws the scene again, name and all.
  const int shown = host.Frame().FramesShown();
  // While the device is lost, Frames counts no drawn frames and FramesShown stays unchanged.
  host.LoseDevice();
  EXPECT_EQ(0, host.Frames(2));
  EXPECT_EQ(shown, host.Frame().FramesShown());
  host.EndDeviceLoss();
  // The step that resets the device draws nothing; only the steps after it draw.
  EXPECT_EQ(0, host.Frames(1)) << "the step that resets draws nothing";
  EXPECT_EQ(D3D_OK, wnd.GetDevice()->TestCooperativeLevel());
  EXPECT_EQ(2, host.Frames(2));
  EXPECT_EQ(pkg.PictureFill(kStartButton), host.Pixel(102, 122));
  EXPECT_GT(DarkPixels(host, labelRect), 20) << "the name is written again";
  host.SavePng("gamewnd/scene_after_reset");

  // The host grows: OnSize resets the device to the new client size.
  host.Frame().SetClientSize(900, 650);
  wnd.OnSize(0, 900, 650);
  EXPECT_EQ(1, host.Frames(1));
  EXPECT_EQ(900, host.Frame().Width());
  EXPECT_EQ(650, host.Frame().Height());
  // Pixel (850,620) lies beyond the 800 by 600 scene, so it shows the background colour.
  EXPECT_EQ(0xFFFDAA3Eu, host.Pixel(850, 620)) << "beyond the scene: the game's background colour";
}

TEST_F(GameWndTest, OnSizeWhileTheDeviceIsLostFailsAndTheNextStepResets) {
  GameTestHost host(kCards);
  orvtest::SceneRootWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  host.Frames(1);
  host.LoseDevice();
  host.Frame().SetClientSize(720, 540);
  // The reset inside OnSize fails while the device is lost and leaves it lost.
  wnd.OnSize(0, 720, 540);
  EXPECT_EQ(D3DERR_DEVICELOST, wnd.GetDevice()->TestCooperativeLevel()) << "Reset fails while lost";
  host.EndDeviceLoss();
  EXPECT_EQ(0, host.Frames(1));
  EXPECT_EQ(1, host.Frames(1));
  EXPECT_EQ(720, host.Frame().Width()) << "the reset took the host's new size";
}

TEST_F(GameWndTest, FrameTimesAreTickDifferencesCappedAtOneSecond) {
  GameTestHost host(kCards);
  RecordingGameWnd wnd;
  // The clock is set before Build, so the first frame's time counts from Build's tick.
  host.Clock().SetTicks(0x1FF00);
  ASSERT_TRUE(host.Build(wnd));
  host.Clock().Advance(5000);
  EXPECT_TRUE(wnd.RunOnce());
  host.Clock().Advance(40);
  EXPECT_TRUE(wnd.RunOnce());
  host.Clock().SetTicks(0x2FFF0);  // the low 16 bits wrap between the two frames
  // This step comes 60736 ms after the last one, so it is capped at 1000.
  wnd.RunOnce();
  host.Clock().SetTicks(0x30010);
  // The low 16 bits go from 0xFFF0 to 0x0010, and the step still measures 0x20 = 32 ms.
  wnd.RunOnce();
  host.Clock().Advance(0);
  wnd.RunOnce();
  EXPECT_EQ((std::vector<int>{1000, 40, 1000, 0x20, 0}), wnd.elapsed);
  // The averages are running means: (1000+40)/2=520, then 2040/3=680, then 2072/4=518, and 2072/5
  // is cut down to 414.
  EXPECT_EQ((std::vector<int>{1000, 520, 680, 518, 414}), wnd.average) << "the mean of every frame so far";
}

TEST_F(GameWndTest, BuildChecksItsHostAndRectangleAndLeavesNothingWhenItFails) {
  orvtest::LogCapture capture;
  GameTestHost host(kCards);
  CRect ok(0, 0, 800, 600), flat(0, 0, 0, 600), tall(0, 0, 800, -5);
  struct Case {
    const char* what;
    HWND hostWnd;
    CRect rect;
    DWORD id;
  };
  // The handle value 0x5EED is not the handle of any host window.
  const HWND stranger = reinterpret_cast<HWND>(0x5EED);  // no host window behind it
  const Case cases[] = {
      {"no host", nullptr, ok, 0},
      {"no width", host.Handle(), flat, 0},
      {"negative height", host.Handle(), tall, 0},
      {"a handle no host window stands behind", stranger, ok, 0},
      {"the id of no node", host.Handle(), ok, WND_NO_ID},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh window, so one failed build cannot affect the next.
    CGameWnd wnd;
    CRect rect = c.rect;
    EXPECT_FALSE(wnd.Build(c.id, "x", rect, c.hostWnd)) << c.what;
    EXPECT_FALSE(wnd.IsBuild()) << c.what;
    EXPECT_EQ(nullptr, wnd.GetDevice()) << c.what << ": a failed build keeps no device";
    // The manager's device is checked too, and it must stay null after a failed build.
    EXPECT_EQ(nullptr, CResMng::m_pResMng->GetDevice()) << c.what;
    EXPECT_FALSE(wnd.RunOnce()) << c.what;
    EXPECT_FALSE(wnd.TestCooperative()) << c.what;
  }
  orvtest::SceneRootWnd twice;
  ASSERT_TRUE(host.Build(twice));
  CRect again(0, 0, 640, 480);
  // A second Build on a built scene is refused, and the scene keeps its first rectangle.
  EXPECT_FALSE(twice.Build(0, "again", again, host.Handle()));
  EXPECT_EQ(CRect(0, 0, 800, 600), twice.GetRect());

  const std::string log = capture.Finish();
  // The log text is checked only when the capture reports that it worked.
  if (capture.ok()) {
    EXPECT_NE(std::string::npos, log.find("Build参数有误pFatherWnd<0> Height<600> Width<800>"));
    EXPECT_NE(std::string::npos, log.find("Width<0>"));
    EXPECT_NE(std::string::npos, log.find("Height<-5>"));
    EXPECT_NE(std::string::npos, log.find("主窗口CreateDxSurfaces 失败！！<-3>"));
    EXPECT_NE(std::string::npos, log.find("GameWnd"));
    // The refused second Build must write nothing that names it.
    EXPECT_EQ(std::string::npos, log.find("again"));
  }
}

TEST_F(GameWndTest, FrameStepsWithoutADeviceDoNothingAndSayFalse) {
  GameTestHost host(kCards);
  orvtest::SceneRootWnd wnd;
  // Each step must either say false or do nothing, and none may create a device; the steps run
  // once before Build and once after Release.
  auto steps = [&wnd](const char* when) {
    EXPECT_FALSE(wnd.RunOnce()) << when;
    EXPECT_FALSE(wnd.TestCooperative()) << when;
    wnd.FrameMove();
    wnd.Render(nullptr);
    wnd.OnSize(0, 800, 600);
    EXPECT_EQ(nullptr, wnd.GetDevice()) << when;
  };
  steps("before Build");
  ASSERT_TRUE(host.Build(wnd));
  EXPECT_EQ(1, host.Frames(1));
  // Release takes down the whole tree, detaches the parent window and clears the manager's device.
  EXPECT_TRUE(wnd.Release());
  EXPECT_FALSE(wnd.IsBuild());
  EXPECT_EQ(nullptr, wnd.GetMfcFatherWnd());
  EXPECT_EQ(nullptr, CResMng::m_pResMng->GetDevice());
  EXPECT_FALSE(wnd.GetMainFrame().IsBuild()) << "the whole tree goes";
  steps("after Release");
  // Built again, it draws again.
  ASSERT_TRUE(host.Build(wnd));
  EXPECT_EQ(1, host.Frames(1));
}

TEST_F(GameWndTest, TheScreenRectangleIsClampedToTheLimits) {
  GameTestHost host(kCards);
  orvtest::SceneRootWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  struct Case {
    CRect given, stored, returned;
  };
  // Judging by the cases, the limits are 700 by 500 at least and 1024 by 768 at most. A stored
  // corner is kept within ±kFar, and the returned rectangle always starts at 0,0.
  constexpr int kFar = platform::kCoordLimit;
  const Case cases[] = {
      {CRect(0, 0, 1280, 900), CRect(0, 0, 1024, 768), CRect(0, 0, 1024, 768)},
      {CRect(10, 10, 500, 300), CRect(10, 10, 710, 510), CRect(0, 0, 700, 500)},
      {CRect(5, 6, 805, 606), CRect(5, 6, 805, 606), CRect(0, 0, 800, 600)},
      // Far rectangles: the corner comes onto a screen, the size within the limits.
      {CRect(INT_MAX - 10, INT_MIN, INT_MAX, INT_MIN + 5), CRect(kFar, -kFar, kFar + 700, -kFar + 500),
       CRect(0, 0, 700, 500)},
      {CRect(INT_MIN, 0, INT_MAX, 600), CRect(-kFar, 0, -kFar + 1024, 600), CRect(0, 0, 1024, 600)},
      {CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN), CRect(kFar, kFar, kFar + 700, kFar + 500), CRect(0, 0, 700, 500)},
      {CRect(-268435456, 268435456, 268435456, 268435556), CRect(-kFar, kFar, -kFar + 1024, kFar + 500),
       CRect(0, 0, 1024, 500)},
  };
  // The main frame's title (its part 9, child 10) stays in its middle.
  const CSize titleSize = host.Package().PictureSize(static_cast<DWORD>(GetChildWndPicID(3, 9)));
  for (const Case& c : cases) {
    CRect r = c.given;
    wnd.SetScreenRect(r);
    EXPECT_EQ(c.returned, r);
    EXPECT_EQ(c.stored, wnd.GetScreenRect());
    EXPECT_EQ(c.returned, wnd.GetRect());
    EXPECT_EQ(c.returned, wnd.GetMainFrame().GetRect()) << "the main frame follows";
    CBaseWnd* title = wnd.GetMainFrame().GetChildWnd(10);
    ASSERT_NE(nullptr, title);
    // The title sits centred. For a 700-wide scene and a title w pixels wide, its left edge is at
    // (700-w)/2.
    EXPECT_EQ(CPoint((r.Width() - titleSize.cx) / 2, (r.Height() - titleSize.cy) / 2), title->GetRect().TopLeft());
  }
  // Here the limits cross on purpose, with the minimum 900 above the maximum 800.
  MIN_DX_WND_WIDTH = 900;
  MAX_DX_WND_WIDTH = 800;
  CRect crossed(0, 0, 850, 600);
  wnd.SetScreenRect(crossed);
  EXPECT_EQ(900, crossed.Width()) << "the minimum wins where the limits cross";
}

TEST_F(GameWndTest, VideoWindowPositionsReachTheHostBeforeTheCallReturns) {
  GameTestHost host(kCards);
  orvtest::SceneRootWnd wnd;
  CPoint p(12, 34);
  // Before Build, the position is only stored in the global, and no message goes anywhere.
  wnd.SetVideoWndPos(3, p);
  EXPECT_EQ(p, g_ptGameVideoWnd[3]) << "stored without a host too";
  EXPECT_TRUE(host.Frame().messages.empty());
  ASSERT_TRUE(host.Build(wnd));
  CPoint q(56, 78), far(1, 1);
  // Index 8 sends no message; whether it is stored is not checked.
  wnd.SetVideoWndPos(8, far);
  EXPECT_TRUE(host.Frame().messages.empty()) << "index 8 is no video window";
  wnd.SetVideoWndPos(7, q);
  EXPECT_EQ(q, g_ptGameVideoWnd[7]);
  ASSERT_EQ(1u, host.Frame().messages.size());
  EXPECT_EQ(0x0112u, host.Frame().messages[0].message);
  // The message carries a fixed wParam and the window's index as lParam.
  EXPECT_EQ(0x1421A98u, host.Frame().messages[0].wParam);
  EXPECT_EQ(7, host.Frame().messages[0].lParam);
}

TEST_F(GameWndTest, ChatTextsBreakIntoThreeLinesAtMost) {
  CGameWnd wnd;
  const std::string sep = "\n \n";
  auto letters = [](size_t n) {
    std::string s;
    // Letter i is 'a'+i%26, so letters(27) ends in 'a'.
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
  };
  const std::string l100 = letters(100);
  // 25 letters, then a double-byte character over bytes 26 and 27.
  const std::string split = letters(25) + "中" + letters(10);
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {letters(26), letters(26)},
      {letters(27), letters(26) + sep + "a"},
      {letters(52), letters(26) + sep + letters(26)},
      {letters(53), letters(26) + sep + letters(26) + sep + "a"},
      {letters(78), letters(26) + sep + letters(26) + sep + letters(26)},
      {l100, l100.substr(0, 26) + sep + l100.substr(26, 26) + sep + l100.substr(52, 22) + "..."},
      {split, split.substr(0, 27) + sep + split.substr(27)},
  };
  for (const Case& c : cases) {
    CString text = c.text.c_str();
    wnd.ChatMsgParser(&text);
    EXPECT_EQ(c.expected, text.GetString()) << c.text.size() << " bytes";
  }
  // A null text must be accepted without effect.
  wnd.ChatMsgParser(nullptr);
}

TEST_F(GameWndTest, HooksOfTheRootAreEmptyOrConstant) {
  GameTestHost host(kCards);
  CGameWnd wnd;
  CRect screen(0, 0, 800, 600);
  // This overload answers TRUE but builds nothing, as IsBuild shows next.
  EXPECT_TRUE(wnd.Build(screen, host.Handle(), kCards)) << "the root's own Build of a scene does nothing";
  EXPECT_FALSE(wnd.IsBuild());
  EXPECT_TRUE(wnd.IsOpenAInfo());
  EXPECT_TRUE(wnd.IsOpenABuy());
  EXPECT_FALSE(wnd.IsStartBtShow());
  EXPECT_EQ(nullptr, wnd.GetPropWnd());
  EXPECT_EQ(nullptr, wnd.GetPropBuy(1001));
  EXPECT_EQ(nullptr, wnd.GetPropInfo(1001));
  EXPECT_TRUE(wnd.ClientMsgExplain(nullptr));
  EXPECT_TRUE(wnd.SetPlayerData(nullptr));
  EXPECT_EQ(0u, wnd.GetPixelColor(1, 1));
}

TEST_F(GameWndTest, ControlsFindTheirGameWindowByCheckingNotByCasting) {
  GameTestHost host(kCards);
  orvtest::SceneRootWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CControlBase panel, button, loose, looseChild;
  CRect r(10, 10, 100, 100);
  ASSERT_TRUE(panel.Build(1, "", r, &wnd, WND_LAYER_3));
  ASSERT_TRUE(button.Build(2, "", r, &panel, WND_LAYER_3));
  ASSERT_TRUE(loose.Build(3, "", r, nullptr, WND_LAYER_3));
  ASSERT_TRUE(looseChild.Build(4, "", r, &loose, WND_LAYER_3));
  // The lookup walks up the parents from the button through the panel, and it works for the root
  // itself too.
  EXPECT_EQ(&wnd, GetGameWnd(&button));
  EXPECT_EQ(&wnd, GetGameWnd(&wnd.GetMainFrame()));
  EXPECT_EQ(&wnd, GetGameWnd(&wnd));
  // A tree whose top is not a game window gives null, and so does a null control.
  EXPECT_EQ(nullptr, GetGameWnd(&looseChild)) << "a tree without a game window";
  EXPECT_EQ(nullptr, GetGameWnd(nullptr));
}

}  // namespace
