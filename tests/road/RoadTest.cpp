// The road a player takes through the lobby, end to end: the lobby program
// itself (its application object, start-up, root loop and real dialogs) in
// this process, the local test double of the platform's servers on
// 127.0.0.1 with a port the system chooses, and the game program double
// that the lobby starts for a seat. A driver thread plays the player with
// pointer clicks and typing at desktop coordinates: login, the room tree,
// entering a room, a seat and the 番 choice, the game's table, a chat line
// from another player, a broadcast prop, leaving the room and logging out.
// Every lobby dialog met on the way, and the game's table, goes into the
// gallery as road/<step>.png (road/display_<step>.png on the display).
//
// Headless (RoadTest) the desktop and the game's table stay in memory; on
// an X server (RoadDisplayTest: the environment's DISPLAY, else an Xvfb of
// the test's own) the lobby shows its desktop and the game double its
// table through SDL2, and the pictures are read back from them.
//
// [SECTION] The road     the driver's steps (the run itself: LobbyRoad.h)
// [SECTION] The tests
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/OrvPkHeader.h"
#include "lobby/app/LobbyWiring.h"
#include "lobby/app/OrvLobbyApp.h"
#include "lobby/room/RoomChatWnd.h"
#include "lobby/room/RoomDlg.h"
#include "lobby/room/SetBeiFanDlg.h"
#include "lobby/select/GameSelectDlg.h"
#include "lobby/select/QianLiChatDlg.h"
#include "lobby/select/QianLiInputDlg.h"
#include "platform/ui/Desktop.h"
#include "tests/road/LobbyRoad.h"
#include "tests/road/RoadSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Gallery.h"
#include "tests/support/GameProgramDouble/GameLink.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"
#include "tests/support/main/OwnProcess.h"
#include "tests/support/VirtualX.h"

namespace {

namespace fs = std::filesystem;
using orvtest::LobbyServerDouble;

constexpr WORD kRoom = 101;  // 斗地主新手区: 30 tables of three, three players seated
constexpr int kFreeTable = 1;
constexpr DWORD kBroadcastItem = 1008;  // 千里传音

// ---------------------------------------------------------------------------
// [SECTION] The road
// ---------------------------------------------------------------------------

class Road {
 public:
  explicit Road(bool display) : display_(display), prefix_(display ? "road/display_" : "road/") {}

  // Runs the lobby on this thread while the driver walks the road.
  void Run() {
    orvtest::LobbyDemoData demo;
    std::string error;
    ASSERT_TRUE(LobbyServerDouble::LoadDemo(platform::GetProgramFolder() + "lobby_double_demo.ini", &demo, &error))
        << error;
    server_ = std::make_unique<LobbyServerDouble>(demo, 0);
    roadtest::LayOutProgramFolder(folder_.path(), server_->port(), demo);
    gamePng_ = orvtest::GalleryPath(prefix_ + "07_game_table.png");
    fs::remove(gamePng_);
    orvtest::ScopedEnv picture("ORV_GAME_DOUBLE_PNG", gamePng_);
    roadtest::CLobbyRun run(folder_.path());
    const bool walked = run.Run([this](roadtest::CLobbyRun& r) {
      run_ = &r;
      Drive();
      return finished_;
    }, display_);
    EXPECT_TRUE(walked) << "the road stopped at: " << step_;
  }

 private:
  // Pictures of the desktop, into the gallery (UI thread).
  std::function<void()> Picture(const std::string& name) {
    return [this, name] {
      platform::ui::PumpMessages();
      platform::ui::ComposeDesktop();
      const std::string path = orvtest::GalleryPath(prefix_ + name + ".png");
      EXPECT_TRUE(platform::ui::SaveDesktopPng(path)) << path;
      EXPECT_GT(roadtest::ColoursOfPng(path), 20u) << path;
    };
  }
  void Save(const std::string& name) { run_->Hand().Run(Picture(name)); }

  void Drive() {
    roadtest::CUiHand& hand = run_->Hand();
    COrvLobbyApp& app = run_->App();
    // Login: the server chosen, the name and password typed, the login
    // button.
    step_ = "login";
    ASSERT_TRUE(run_->FillLogin("路人甲", "secret"));
    if (display_) {
      bool shown = false;
      hand.Run([&] { shown = platform::ui::DisplayRunning(); });
      EXPECT_TRUE(shown) << "the lobby's desktop is not on the display";
    }
    Save("01_login");
    run_->PressLogin();

    // The welcome notice, then game selection with the room tree; a
    // double click on the room: the room with its tables and players.
    step_ = "notice";
    CString text;
    ASSERT_TRUE(run_->AnswerBox(Picture("02_notice"), &text));
    EXPECT_NE(text.Find("欢迎"), -1) << platform::GbkToUtf8(text.str());
    step_ = "room";
    ASSERT_TRUE(run_->EnterRoom(kRoom, 4, Picture("03_game_select")));
    CLobbyGameSelectDlg* select = run_->Select();
    CLobbyWiring& wiring = select->GetWiring();
    CRoomDlg& room = *wiring.GetRoom();
    Save("04_room");

    // An empty table's seat: the player opens the table and chooses 番.
    step_ = "seat";
    CPoint seat;
    ASSERT_TRUE(hand.Run([&] {
      CCtrlOneTable* table = room.GetGrid().FindShownTable(kFreeTable);
      if (table == nullptr) return;
      seat = room.GetGrid().GetViewportRect().TopLeft() + table->m_ptCell + table->GetSeatRect(0).CenterPoint();
      room.GetGrid().ClientToScreen(&seat);
    }));
    ASSERT_NE(seat, CPoint());
    run_->Click(seat);
    ASSERT_TRUE(hand.WaitFor([&] { return roadtest::Shown(wiring.GetFanChooser()); }));
    EXPECT_TRUE(orvtest::WaitUntil([&] { return server_->Count(CMD_SIT_DOWN) == 1; }, roadtest::kStepMs));
    Save("05_fan_choice");

    // The first 番: the lobby starts the game program double, which
    // shows the dealt table.
    step_ = "game";
    CPoint fan;
    hand.Run([&] { fan = roadtest::CentreOf(wiring.GetFanChooser()->GetFanButton(0).m_hWnd); });
    run_->Click(fan);
    ASSERT_TRUE(hand.WaitFor([&] { return wiring.GetLaunch().IsGameStarted() != FALSE; }));
    ASSERT_TRUE(orvtest::WaitUntil([&] { return fs::exists(gamePng_); }, 60000)) << gamePng_;
    EXPECT_GT(roadtest::ColoursOfPng(gamePng_), 20u);
    CString link;
    hand.Run([&] { link = app.m_LobbyData.m_strLinkName; });
    EXPECT_TRUE(platform::FindCopyDataWindow(link.str() + "_Lobby"));
    Save("06_lobby_while_playing");

    // The player leaves the table: the game ends and the room comes back.
    step_ = "game end";
    const COPYDATASTRUCT end{orvtest::kGameLinkEndNow, 0, nullptr};
    ASSERT_TRUE(platform::SendCopyData(link.str() + "_Lobby", "", end));
    ASSERT_TRUE(hand.WaitFor([&] {
      return !wiring.GetLaunch().IsGameStarted() && !wiring.GetLaunch().IsGameRunning() && roadtest::Shown(&room);
    }));

    // Chat: the room's chat box shows the servers' lines (its input stays
    // off: no server takes a player's line), here a system tip.
    step_ = "chat";
    const SChatData line = LobbyServerDouble::ChatLine(4, "系统", "大家好，新手区今晚八点有比赛");
    ASSERT_TRUE(server_->Send(server_->LobbyConnection(),
                              orvtest::WireMessage(CMD_CHAT_BROADCAST, LobbyServerDouble::Raw(line))));
    ASSERT_TRUE(hand.WaitFor([&] {
      CString shown;
      wiring.GetChat()->GetChatBox().GetWindowText(shown);
      return shown.Find("大家好") != -1;
    }));
    Save("08_chat");

    // A prop: the broadcast, asked, typed and seen by the room.
    step_ = "prop";
    CPoint slot;
    ASSERT_TRUE(hand.Run([&] {
      CStcPropWnd& bar = room.GetPropBar();
      for (int i = 0; i < 8; ++i) {
        if (bar.GetSlotItem(i) != kBroadcastItem) continue;
        slot = bar.GetSlotRect(i).CenterPoint();
        bar.ClientToScreen(&slot);
        break;
      }
    }));
    ASSERT_NE(slot, CPoint());
    run_->Click(slot);
    ASSERT_TRUE(run_->AnswerBox(Picture("09_prop_ask"), &text));
    EXPECT_NE(text.Find("千里传音"), -1);
    HWND input = nullptr;
    ASSERT_TRUE(hand.WaitFor([&] {
      input = roadtest::FindWindowByDialogItem(CQianLiInputDlg::IDC_TEXT);
      return input != nullptr;
    }));
    run_->ClickItem(input, CQianLiInputDlg::IDC_TEXT);
    platform::ui::TypeText("今晚八点不见不散");
    ASSERT_TRUE(hand.WaitFor(
        [&] { return roadtest::TextOf(GetDlgItem(input, CQianLiInputDlg::IDC_TEXT)) == "今晚八点不见不散"; }));
    Save("10_prop_input");
    run_->ClickItem(input, IDOK);
    ASSERT_TRUE(hand.WaitFor([&] {
      HWND shown = roadtest::FindWindowByDialogItem(CQianLiChatDlg::IDC_TEXT);
      return shown != nullptr &&
             roadtest::TextOf(GetDlgItem(shown, CQianLiChatDlg::IDC_TEXT)).Find("今晚八点不见不散") != -1;
    }));
    EXPECT_TRUE(orvtest::WaitUntil([&] { return server_->Count(CMD_USE_ITEM) == 1; }, roadtest::kStepMs));
    Save("11_prop_broadcast");

    // Leaving the room: game selection again.
    step_ = "leave";
    run_->ClickItem(room.m_hWnd, CRoomDlg::IDC_RETURN);
    ASSERT_TRUE(hand.WaitFor([&] { return roadtest::Shown(select) && !roadtest::Shown(&room); }));
    Save("12_back_to_select");

    // Logging out with the window's X: the lobby says goodbye to the
    // servers and ends.
    step_ = "logout";
    run_->ClickItem(select->m_hWnd, CGameSelectDlg::IDC_WIN_CLOSE);
    ASSERT_TRUE(orvtest::WaitUntil([&] { return run_->Ended(); }, roadtest::kStepMs));
    EXPECT_TRUE(orvtest::WaitUntil([&] { return server_->Count(CMD_TREE_LOGOFF) >= 1; }, roadtest::kStepMs));
    finished_ = true;
  }

  bool display_;
  std::string prefix_;
  orvtest::TempDir folder_;
  std::unique_ptr<LobbyServerDouble> server_;
  std::string gamePng_;
  roadtest::CLobbyRun* run_ = nullptr;
  bool finished_ = false;
  std::string step_ = "start";
};

// ---------------------------------------------------------------------------
// [SECTION] The tests
// ---------------------------------------------------------------------------

// The lobby is one application a process: each road takes a process of its
// own.
class RoadTest : public ::testing::Test {
 protected:
  RoadTest()
      : runtime_("XDG_RUNTIME_DIR", runtimeDir_.path()),
        config_("XDG_CONFIG_HOME", configDir_.path()) {}
  orvtest::TempDir runtimeDir_, configDir_;
  orvtest::ScopedEnv runtime_, config_;
};

TEST_F(RoadTest, LoginRoomSeatGameChatPropLeaveAndLogout) {
  if (orvtest::RanInAProcessOfItsOwn()) return;
  orvtest::ScopedEnv headless("ORV_HEADLESS", "1");
  Road road(false);
  road.Run();
}

class RoadDisplayTest : public RoadTest {};

TEST_F(RoadDisplayTest, TheSameRoadOnAnXServer) {
  if (orvtest::RanInAProcessOfItsOwn()) return;
#if defined(__SANITIZE_ADDRESS__)
  // SDL unloads the X libraries it loaded when it quits; what they keep
  // once per process is then reported as leaks no suppression can name.
  GTEST_SKIP() << "the display is not run under the leak checker (the headless road is)";
#endif
  orvtest::TestDisplay display;
  std::string why;
  if (!display.Open(&why)) GTEST_SKIP() << "no X server: " << why;
  orvtest::ScopedEnv shown("ORV_HEADLESS");
  Road road(true);
  road.Run();
}

}  // namespace
