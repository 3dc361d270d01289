// The lobby program (OrvLobby) in a process of its own on an X server of the
// test's own, beside a window manager (openbox), against the server double
// of this process; it logs in by itself. Started at the same moment as the
// window manager, which may lose the lobby's first map request while it
// starts, the lobby's window shows game selection once the login is
// answered, and takes clicks. Game selection's own "_" iconifies the
// lobby as the window manager's minimise would; an activation, as a
// taskbar's, brings game selection back, drawn and taking clicks; and the
// window manager's close while the lobby is minimised ends it as game
// selection's close does: the servers hear it log off and it exits with
// status 0.
//
// Skipped where no X server starts or openbox is not installed, and under
// AddressSanitizer, as the other display tests. Built apart from the unity
// batches: Xlib's header defines names the window layer uses.
#include <gtest/gtest.h>
#include <signal.h>

#include <deque>
#include <filesystem>
#include <string>

#include "base/OrvPkHeader.h"
#include "lobby/app/OrvLobbyApp.h"
#include "tests/road/LobbyRoad.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Gallery.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualX.h"

// Last: Xlib's macros (None, Bool, Status...) would break the headers above.
#include "tests/support/XClient.h"

namespace {

using orvtest::LobbyServerDouble;

constexpr int kLobbyRunMs = 60000;
// The lobby's desktop, and game selection (1024 x 768) centred on it.
constexpr int kDesktopW = 1280, kDesktopH = 1024;
constexpr int kSelectX = (kDesktopW - 1024) / 2, kSelectY = (kDesktopH - 768) / 2;
struct Point {
  int x, y;
};
// White in game selection alone: its room tree below the rooms, and its
// web pane beside the notice box that the server's greeting opens.
constexpr Point kSelectWhite[] = {{kSelectX + 100, kSelectY + 400}, {kSelectX + 900, kSelectY + 600}};
// The row of the room tree's first item, selected once the tree has come:
// the selection's colour lies along it, the highlight while the tree has
// the focus, else the quiet grey of a selection kept.
constexpr int kTreeRowY = kSelectY + 208, kTreeRowFromX = kSelectX + 40, kTreeRowToX = kSelectX + 110;
// Game selection's own "_".
constexpr Point kSelectMinimise = {kSelectX + 952, kSelectY + 27};
// Colours as the screen gives them (0x00BBGGRR).
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kSelection[] = {0x6A240A, 0xC8D0D4};  // RGB(10, 36, 106), RGB(212, 208, 200)

class LobbyDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the display is not run under the leak checker";
#endif
    std::string why;
    if (!x_.Start(&why)) GTEST_SKIP() << "no virtual X server: " << why;
    ASSERT_TRUE(client_.Open(x_.display));
    orvtest::ShowSdlOn(x_.display, &env_);
    env_.emplace_back("XDG_RUNTIME_DIR", runtimeDir_.path());
    // The lobby's registry and the window manager's settings.
    env_.emplace_back("XDG_CONFIG_HOME", configDir_.path());
    env_.emplace_back("LC_ALL", "C.UTF-8");
    env_.emplace_back(kAutoLoginVariable, "*&1&demo&demo");
    env_.emplace_back("WAYLAND_DISPLAY");
    env_.emplace_back("ORV_HEADLESS");
    roadtest::LayOutLobbyProgram(folder_.path(), server_.port(), LobbyServerDouble::DefaultDemo());
  }

  // Their output is taken (a few lines, left unread) rather than the
  // test's, which they would hold open should the test die before them.
  bool StartLobby() { return lobby_.Start({folder_ / "OrvLobby"}, true, true); }

  // The lobby's X window once it exists (inside the manager's frame).
  ::Window LobbyWindow() {
    ::Window w = None;
    orvtest::WaitUntil([&] { return (w = client_.FindByClass("OrvLobby")) != None; }, kLobbyRunMs);
    return w;
  }

  // A point of the lobby's desktop in its window, which shows the desktop
  // scaled to its size.
  Point InWindow(::Window w, Point p) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(client_.get(), w, &a) == 0 || a.width <= 0 || a.height <= 0) return p;
    return Point{p.x * a.width / kDesktopW, p.y * a.height / kDesktopH};
  }

  // Game selection with its room tree.
  bool ShowsGameSelection(::Window w) {
    if (!client_.Viewable(w)) return false;
    for (const Point& p : kSelectWhite) {
      const Point at = InWindow(w, p);
      if (client_.Shown(w, at.x, at.y) != kWhite) return false;
    }
    for (int x = kTreeRowFromX; x <= kTreeRowToX; x += 2) {
      const Point at = InWindow(w, Point{x, kTreeRowY});
      const uint32_t shown = client_.Shown(w, at.x, at.y);
      if (shown == kSelection[0] || shown == kSelection[1]) return true;
    }
    return false;
  }

  void ClickMinimise(::Window w) {
    const Point at = InWindow(w, kSelectMinimise);
    client_.Click(w, at.x, at.y);
  }

  // Members go in the reverse order: the lobby first, the X server last.
  orvtest::VirtualX x_;
  orvtest::TempDir runtimeDir_;
  orvtest::TempDir configDir_;
  orvtest::TempDir folder_;
  std::deque<orvtest::ScopedEnv> env_;  // never moved: each puts its variable back once
  orvtest::XClient client_;
  LobbyServerDouble server_{LobbyServerDouble::DefaultDemo()};
  orvtest::ChildProcess manager_;
  orvtest::ChildProcess lobby_;
};

TEST_F(LobbyDisplayTest, StartedWithItsWindowManagerItShowsGameSelectionAndTakesClicks) {
  // At the same moment: the manager may still be starting when the lobby
  // asks for its window to be shown.
  if (!manager_.Start({"openbox", "--sm-disable"}, true, true)) GTEST_SKIP() << "openbox cannot be started";
  ASSERT_TRUE(StartLobby());
  ASSERT_TRUE(server_.WaitForCount(CMD_ROOM_TREE_REQUEST, 1, kLobbyRunMs)) << "the lobby did not reach game selection";
  const ::Window w = LobbyWindow();
  ASSERT_NE(w, static_cast<::Window>(None)) << "the lobby has no window";
  ASSERT_TRUE(orvtest::WaitUntil([&] { return ShowsGameSelection(w); }, kLobbyRunMs))
      << "the screen does not show game selection";
  EXPECT_TRUE(client_.SaveScreen(orvtest::GalleryPath("road/display_started_with_its_window_manager.png")));

  ClickMinimise(w);
  EXPECT_TRUE(orvtest::WaitUntil([&] { return !client_.Viewable(w); }, kLobbyRunMs)) << "the click did nothing";
  ASSERT_TRUE(lobby_.Signal(SIGTERM));
  EXPECT_EQ(lobby_.Wait(kLobbyRunMs), 0);
}

TEST_F(LobbyDisplayTest, MinimisedByItsOwnButtonItComesBackAndTheManagersCloseLogsItOff) {
  std::string why;
  if (!orvtest::StartOpenbox(manager_, client_, &why)) GTEST_SKIP() << why;
  ASSERT_TRUE(StartLobby());
  ASSERT_TRUE(server_.WaitForCount(CMD_ROOM_TREE_REQUEST, 1, kLobbyRunMs)) << "the lobby did not reach game selection";
  const ::Window w = LobbyWindow();
  ASSERT_NE(w, static_cast<::Window>(None)) << "the lobby has no window";
  ASSERT_TRUE(orvtest::WaitUntil([&] { return ShowsGameSelection(w); }, kLobbyRunMs));

  ClickMinimise(w);
  ASSERT_TRUE(orvtest::WaitUntil([&] { return !client_.Viewable(w); }, kLobbyRunMs)) << "the lobby was not iconified";
  client_.Activate(w);
  ASSERT_TRUE(orvtest::WaitUntil([&] { return ShowsGameSelection(w); }, kLobbyRunMs))
      << "the screen does not show game selection again";
  EXPECT_TRUE(client_.SaveScreen(orvtest::GalleryPath("road/display_restored_game_selection.png")));

  // It takes clicks again: its "_" iconifies it once more, and the
  // window manager's close then ends it as game selection's close does.
  ClickMinimise(w);
  ASSERT_TRUE(orvtest::WaitUntil([&] { return !client_.Viewable(w); }, kLobbyRunMs)) << "the click did nothing";
  client_.AskToClose(w);
  EXPECT_TRUE(server_.WaitForCount(CMD_TREE_LOGOFF, 1, kLobbyRunMs)) << "the servers did not hear it leave";
  EXPECT_EQ(lobby_.Wait(kLobbyRunMs), 0);
  EXPECT_EQ(server_.Count(CMD_TREE_LOGOFF), 1);
}

}  // namespace
