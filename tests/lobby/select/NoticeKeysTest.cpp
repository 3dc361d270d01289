// The server's notice, a modeless box above every window, while the player
// goes on below it: game selection, and a room entered from the tree
// behind the notice. Whatever window the player used last, Return and
// Escape pressed while the notice shows above it are the notice's: they
// close it, never log off (6905, 6906) nor end the lobby, never press a
// button of the window below. With no notice up, the keys are the
// window's as before.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lobby/app/LobbyWiring.h"
#include "lobby/core/LobbyData.h"
#include "lobby/popups/MessageBoxDlg.h"
#include "tests/lobby/GameSelectWindowTest.h"
#include "tests/lobby/LobbyDemoSet.h"
#include "tests/lobby/LobbyLoopback.h"
#include "tests/lobby/LobbyUiTestSupport.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XdgOpenStub.h"

namespace {

using orvtest::LobbyServerDouble;
using platform::ui::Click;

constexpr char kWelcome[] = "欢迎使用本地测试替身服务器（平台服务器的本地测试替身）。";

class NoticeKeysTest : public lobbytest::GameSelectWindowTest {
 protected:
  void CloseWindows() override {
    RemoveMessageBoxDlg();
    GameSelectWindowTest::CloseWindows();
  }

  // Logged in, game selection open with its tree, the skinned boxes in
  // place; the rooms ask for the version of the game installed.
  void OpenGameSelect() {
    orvtest::LobbyDemoData demo = LobbyServerDouble::DefaultDemo();
    for (SSToCRoomTreeData& node : demo.tree) {
      node.sVersion.wMinor = 5;
      node.sVersion.wBuild = 7;
    }
    ASSERT_NO_FATAL_FAILURE(GameSelectWindowTest::OpenGameSelect(demo));
    // The page buttons lead somewhere: a press shows as an opened page.
    dlg_->m_Pages.strSite = "https://www.example.test/";
    InstallMessageBoxDlg();
  }

  // The server's notice, as it comes after a login: open and on top.
  CMessageBoxDlg* Notice() {
    EXPECT_TRUE(server_->Send(server_->TreeConnection(),
                              orvtest::WireMessage(CMD_SERVER_NOTICE, LobbyServerDouble::TextBody(kWelcome))));
    EXPECT_TRUE(lobbytest::PumpLobby([] { return GetMessageBoxHost()->GetOpenBoxes().size() == 1; }));
    lobbytest::PumpLobby([] { return false; }, 50);
    return GetMessageBoxHost()->GetOpenBoxes().empty() ? nullptr : GetMessageBoxHost()->GetOpenBoxes().front();
  }

  static bool NoticeOpen() { return !GetMessageBoxHost()->GetOpenBoxes().empty(); }

  // Whether `window` lies below `above` on the desktop.
  static bool Below(HWND window, HWND above) {
    for (HWND h = ::GetWindow(above, GW_HWNDNEXT); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
      if (h == window) return true;
    return false;
  }

  static void Press(UINT key) {
    platform::ui::KeyDown(key);
    platform::ui::KeyUp(key);
    lobbytest::PumpLobby([] { return false; }, 100);
  }

  size_t LogOffs() const { return server_->Count(CMD_TREE_LOGOFF) + server_->Count(CMD_LOBBY_LOGOFF); }

  // The player double-clicks a room of the tree; it opens with its players.
  void EnterRoomFromTheTree(WORD id) {
    ASSERT_NE(dlg_->FindTreeItem(id, dlg_->GetTree().GetRootItem()), nullptr);
    const CPoint p = ItemPoint(id);
    Click(p.x, p.y);
    Click(p.x, p.y);
    CRoomDlg& room = *dlg_->GetWiring().GetRoom();
    ASSERT_TRUE(lobbytest::PumpLobby([&] { return room.IsWindowVisible() && room.GetData().GetUserCount() > 0; }));
  }

  orvtest::XdgOpenStub browser_;
};

// The notice left up, a room entered from the tree behind it: the room
// opens with the keyboard, below the notice, and Escape, pressed to close
// the box on top, closes it. So does Return with the next notice, the room
// clicked meanwhile, and it presses no button of the room (冲值, which has
// the focus, would open the pay page).
TEST_F(NoticeKeysTest, ARoomEnteredBehindTheNoticeLeavesReturnAndEscapeToTheNotice) {
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect());
  CMessageBoxDlg* notice = Notice();
  ASSERT_NE(notice, nullptr);
  ASSERT_NO_FATAL_FAILURE(EnterRoomFromTheTree(lobbytest::kRoom4));
  CRoomDlg& room = *dlg_->GetWiring().GetRoom();
  for (const UINT key : {VK_ESCAPE, VK_RETURN}) {
    SCOPED_TRACE(key == VK_ESCAPE ? "Escape" : "Return");
    if (!NoticeOpen()) {
      // The next notice takes the keyboard as it opens; the player clicks
      // the room's caption strip, beside it, to go on in the room.
      notice = Notice();
      CPoint strip(100, 60);
      room.ClientToScreen(&strip);
      Click(strip.x, strip.y);
      lobbytest::PumpLobby([] { return false; }, 50);
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(Below(room.m_hWnd, notice->m_hWnd)) << "the notice shows above the room";
    EXPECT_EQ(::GetActiveWindow(), room.m_hWnd);
    if (key == VK_ESCAPE) lobbyuitest::SaveGallery("room_under_notice.png");
    const size_t before = LogOffs();
    Press(key);
    EXPECT_FALSE(NoticeOpen()) << "the key closed the notice";
    EXPECT_EQ(LogOffs(), before);
    EXPECT_FALSE(room.IsQuitPending());
    EXPECT_TRUE(room.IsWindowVisible());
    EXPECT_EQ(shell_.state, LOBBY_STATE_GAME_SELECT);
    EXPECT_EQ(browser_.Opened(), "") << "no button of the room was pressed";
    EXPECT_EQ(::GetActiveWindow(), room.m_hWnd) << "the room keeps the keyboard";
  }
  // With nothing above it, Escape is the room's: the player leaves.
  Press(VK_ESCAPE);
  EXPECT_TRUE(room.IsQuitPending());
  EXPECT_TRUE(lobbytest::PumpLobby([&] { return server_->Count(CMD_LOBBY_LOGOFF) == 1; }));
}

// Game selection clicked while the notice shows above it: Escape and
// Return close the notice rather than log the player off.
TEST_F(NoticeKeysTest, GameSelectionClickedUnderTheNoticeLeavesReturnAndEscapeToTheNotice) {
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect());
  for (const UINT key : {VK_ESCAPE, VK_RETURN}) {
    SCOPED_TRACE(key == VK_ESCAPE ? "Escape" : "Return");
    CMessageBoxDlg* notice = Notice();
    ASSERT_NE(notice, nullptr);
    const CPoint pane = lobbyuitest::Centre(dlg_->GetTree().GetParent());
    Click(pane.x, pane.y);
    lobbytest::PumpLobby([] { return false; }, 50);
    ASSERT_EQ(::GetActiveWindow(), dlg_->m_hWnd);
    EXPECT_TRUE(Below(dlg_->m_hWnd, notice->m_hWnd));
    const size_t before = LogOffs();
    Press(key);
    EXPECT_FALSE(NoticeOpen());
    EXPECT_EQ(LogOffs(), before);
    EXPECT_FALSE(dlg_->GetLogic().IsLogoutPending());
    EXPECT_TRUE(dlg_->IsWindowVisible());
  }
}

}  // namespace
