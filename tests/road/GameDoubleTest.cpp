// The game program double on its own, started by the test in the lobby's
// place: a link block and a link window of the test's, the double with
// that link's name. Every game window the double knows leaves a picture
// of its dealt table in the gallery as road/game_<id>.png. Its tables, laid
// out in this process as the double lays them out, keep their buttons on
// the table and apart.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/OrvNetMsgStruct.h"
#include "platform/core/core.h"
#include "tests/road/RoadSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Gallery.h"
#include "tests/support/GameProgramDouble/GameLink.h"
#include "gamesdk/CtrlButton.h"
#include "tests/support/GameProgramDouble/GameWindows.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;

// Program start, package and a few frames take a while under the sanitizers.
constexpr int kStartMs = 60000;

// The lobby's half of the link, made by the test.
class LobbyLinkOfTest {
 public:
  explicit LobbyLinkOfTest(WORD gameId) {
    static std::atomic<int> count{0};
    name_ = "OrvRoadTest_" + std::to_string(getpid()) + "_" + std::to_string(count++);
    mapping_ = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1024, name_.c_str());
    if (mapping_ == nullptr) return;
    void* view = MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 1024);
    if (view == nullptr) return;
    SCToSLoginData login;
    login.wGameID = gameId;
    login.wRoomID = 101;
    login.wTable = 2;
    login.wSeat = 1;
    strcpy(login.szUserName, "路人甲");
    memcpy(static_cast<char*>(view) + 8, &login, sizeof login);
    UnmapViewOfFile(view);
    open_ = window_.Open(name_, [this](const platform::CopyDataMessage& m) {
      std::lock_guard<std::mutex> lock(mutex_);
      codes_.push_back(m.code);
    });
  }
  ~LobbyLinkOfTest() {
    if (mapping_ != nullptr) CloseHandle(mapping_);
  }

  bool ok() const { return open_; }
  const std::string& name() const { return name_; }
  void CloseWindow() { window_.Close(); }
  std::vector<ULONG_PTR> Codes() {
    window_.Dispatch();
    std::lock_guard<std::mutex> lock(mutex_);
    return codes_;
  }
  bool Send(ULONG_PTR code) const {
    const COPYDATASTRUCT message{code, 0, nullptr};
    return platform::SendCopyData(name_ + "_Lobby", name_, message) != FALSE;
  }

 private:
  std::string name_;
  HANDLE mapping_ = nullptr;
  platform::CopyDataMailbox window_;
  bool open_ = false;
  std::mutex mutex_;
  std::vector<ULONG_PTR> codes_;
};

using roadtest::ReadUntil;

TEST(GameDouble, EveryKnownWindowShowsADealtTableUntilAskedToEnd) {
  orvtest::ScopedEnv headless("ORV_HEADLESS", "1");
  ASSERT_FALSE(gamedouble::GameWindows().empty());
  for (const gamedouble::GameWindowKind& kind : gamedouble::GameWindows()) {
    SCOPED_TRACE(kind.gameId);
    const std::string png = orvtest::GalleryPath("road/game_" + std::to_string(kind.gameId) + ".png");
    fs::remove(png);
    orvtest::ScopedEnv picture("ORV_GAME_DOUBLE_PNG", png);
    LobbyLinkOfTest lobby(kind.gameId);
    ASSERT_TRUE(lobby.ok());
    orvtest::ChildProcess double_;
    ASSERT_TRUE(double_.Start({orvtest::BuiltProgram("orv_game_double"), "-" + lobby.name()}, true));
    std::string out;
    ASSERT_TRUE(ReadUntil(double_, "frame written", &out, kStartMs)) << out;
    EXPECT_NE(out.find("test double"), std::string::npos) << out;
    EXPECT_NE(out.find("game " + std::to_string(kind.gameId)), std::string::npos) << out;
    EXPECT_NE(out.find("headless"), std::string::npos) << out;
    // A dealt table: cards, panels and texts in many colours.
    EXPECT_GT(roadtest::ColoursOfPng(png), 20u) << png;
    // While it runs, it holds the game mutex and answers at its title.
    EXPECT_TRUE(platform::FindCopyDataWindow(lobby.name() + "_Lobby"));
    ASSERT_TRUE(lobby.Send(orvtest::kGameLinkCallForward));
    ASSERT_TRUE(ReadUntil(double_, "called forward", &out, kStartMs)) << out;
    ASSERT_TRUE(lobby.Send(orvtest::kGameLinkEndNow));
    EXPECT_EQ(double_.Wait(kStartMs), 0) << out;
    // On its way out it asks the lobby for the find-seat panel.
    EXPECT_TRUE(orvtest::WaitUntil([&] { return !lobby.Codes().empty(); }, kStartMs));
    EXPECT_EQ(lobby.Codes(), std::vector<ULONG_PTR>{orvtest::kGameLinkShowPanel});
  }
}

// The window's shown buttons (its own children; a panel's buttons move
// with their panel).
std::vector<std::pair<DWORD, CRect>> ShownButtons(CGameWnd& wnd) {
  std::vector<std::pair<DWORD, CRect>> buttons;
  for (DWORD id = 1; id <= 1200; ++id) {
    auto* button = dynamic_cast<CCtrlButton*>(wnd.GetChildWnd(id));
    if (button != nullptr && button->GetShowWindowType() == 0) buttons.push_back({id, button->GetRect()});
  }
  return buttons;
}

TEST(GameDouble, EveryTableKeepsItsShownButtonsOnTheTableAndApart) {
  for (const gamedouble::GameWindowKind& kind : gamedouble::GameWindows()) {
    SCOPED_TRACE(kind.gameId);
    const CRect table(0, 0, kind.size.cx, kind.size.cy);
    orvtest::GameTestHost host(kind.gameId, table.Width(), table.Height());
    std::unique_ptr<CGameWnd> wnd = kind.make();
    ASSERT_NE(kind.layout, nullptr) << "every table reads a layout file";
    ASSERT_TRUE(kind.loadLayout(kind.layout()));
    ASSERT_TRUE(host.Build(*wnd, table));
    if (kind.dress != nullptr) kind.dress(*wnd, kind.gameId, table);
    kind.deal(*wnd, kind.gameId);
    kind.nameOwnSeat(*wnd, "路人甲");
    host.Frames(1);
    const auto buttons = ShownButtons(*wnd);
    // The card tables show their play, start and right-hand buttons; the
    // mahjong table's action bar waits off the table for an action.
    if (kind.gameId >= 2001) {
      EXPECT_FALSE(buttons.empty());
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
      const CRect& r = buttons[i].second;
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= table.right && r.bottom <= table.bottom)
          << "button " << buttons[i].first << " at " << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        CRect both;
        EXPECT_FALSE(both.IntersectRect(r, buttons[j].second))
            << "buttons " << buttons[i].first << " and " << buttons[j].first << " overlap";
      }
    }
  }
}

TEST(GameDouble, AGameWithoutAWindowSaysSoShowsNothingAndEndsWithTheLink) {
  orvtest::ScopedEnv headless("ORV_HEADLESS", "1");
  const WORD kNoWindow = 1003;  // 竞技麻将: no window class draws it
  ASSERT_EQ(gamedouble::FindGameWindow(kNoWindow), nullptr);
  const std::string png = orvtest::GalleryPath("road/no_window.png");
  fs::remove(png);
  orvtest::ScopedEnv picture("ORV_GAME_DOUBLE_PNG", png);
  LobbyLinkOfTest lobby(kNoWindow);
  ASSERT_TRUE(lobby.ok());
  orvtest::ChildProcess double_;
  ASSERT_TRUE(double_.Start({orvtest::BuiltProgram("orv_game_double"), "-" + lobby.name()}, true));
  std::string out;
  ASSERT_TRUE(ReadUntil(double_, "no game window for game 1003", &out, kStartMs)) << out;
  ASSERT_TRUE(orvtest::WaitUntil([&] { return platform::FindCopyDataWindow(lobby.name() + "_Lobby"); }, kStartMs));

  // A second program on the same link finds the game mutex taken.
  orvtest::ChildProcess second;
  ASSERT_TRUE(second.Start({orvtest::BuiltProgram("orv_game_double"), "-" + lobby.name()}, true));
  EXPECT_EQ(second.Wait(kStartMs), 1);

  // The lobby's link window goes: the double ends by itself.
  lobby.CloseWindow();
  EXPECT_EQ(double_.Wait(kStartMs), 0);
  EXPECT_FALSE(fs::exists(png));
}

// Ctrl-C and kill end the double as its own ending does: the lobby is
// asked for its find-seat panel, and neither the game mutex's lock file nor
// the double's window socket stays behind.
TEST(GameDouble, QuitSignalsEndItAsItsOwnEndingDoes) {
  orvtest::ScopedEnv headless("ORV_HEADLESS", "1");
  struct Case {
    int signal;
    WORD gameId;
    const char* ready;  // what the double says once its table (or none) is up
  };
  const Case cases[] = {
      {SIGTERM, gamedouble::GameWindows().front().gameId, "the table is drawn in memory"},
      {SIGINT, gamedouble::GameWindows().front().gameId, "the table is drawn in memory"},
      {SIGTERM, 1003, "no game window for game 1003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + ", game " + std::to_string(c.gameId));
    orvtest::TempDir runtimeDir;
    orvtest::ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeDir.path());
    LobbyLinkOfTest lobby(c.gameId);
    ASSERT_TRUE(lobby.ok());
    orvtest::ChildProcess double_;
    ASSERT_TRUE(double_.Start({orvtest::BuiltProgram("orv_game_double"), "-" + lobby.name()}, true));
    std::string out;
    ASSERT_TRUE(ReadUntil(double_, c.ready, &out, kStartMs)) << out;
    ASSERT_TRUE(orvtest::WaitUntil([&] { return platform::FindCopyDataWindow(lobby.name() + "_Lobby"); }, kStartMs));
    EXPECT_EQ(roadtest::NamedObjectFiles(runtimeDir.path()).size(), 3u)
        << testing::PrintToString(roadtest::NamedObjectFiles(runtimeDir.path()));

    ASSERT_TRUE(double_.Signal(c.signal));
    EXPECT_EQ(double_.Wait(kStartMs), 0) << out;
    EXPECT_TRUE(orvtest::WaitUntil([&] { return !lobby.Codes().empty(); }, kStartMs));
    EXPECT_EQ(lobby.Codes(), std::vector<ULONG_PTR>{orvtest::kGameLinkShowPanel});
    // Only the test's own window is left.
    EXPECT_EQ(roadtest::NamedObjectFiles(runtimeDir.path()), std::vector<std::string>{"win." + lobby.name()});
  }
}

TEST(GameDouble, WithoutALinkBlockItRefusesToStart) {
  orvtest::ChildProcess double_;
  ASSERT_TRUE(double_.Start({orvtest::BuiltProgram("orv_game_double"), "-OrvRoadTest_nothing_here"}, true));
  EXPECT_EQ(double_.Wait(kStartMs), 1);
  orvtest::ChildProcess bare;
  ASSERT_TRUE(bare.Start({orvtest::BuiltProgram("orv_game_double")}, true));
  EXPECT_EQ(bare.Wait(kStartMs), 2);
}

}  // namespace
