// The server's notice, a modeless box above every window, while the player
// goes on below it: game selection, and a room entered from the tree
// behind the notice. Whatever window the player used last, every key
// pressed while the notice shows above it is the notice's, as its focused
// button takes it: Return, Escape and Space close it, the rest leave it
// be; none logs off (6905, 6906), ends the lobby, presses a button of the
// window below or moves its focus. With no notice up, the keys are the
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

// A key, and whether the notice's one button, focused, closes the notice
// when it gets it.
struct KeyRow {
  const char* name;
  UINT key;
  UINT held;  // a modifier held round it; 0: none
  const char* typed;
  bool closes;
};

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

  // A key of the table as the player presses it: down, its typed text,
  // up (a modifier held round it).
  static void Press(const KeyRow& row) {
    if (row.held != 0) platform::ui::KeyDown(row.held);
    platform::ui::KeyDown(row.key);
    platform::ui::TypeText(row.typed);
    platform::ui::KeyUp(row.key);
    if (row.held != 0) platform::ui::KeyUp(row.held);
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
  // With nothing above it, Escape is the room's: the player leaves. The
  // lobby ends a second after that, on the clock: held still here, so that
  // a test held up while it presses sees the leaving, not the end.
  platform::FakeClock clock(GetTickCount());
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

// Every key, as the notice's one button would take it with the focus.
const KeyRow kKeyRows[] = {
    {"Return", VK_RETURN, 0, "", true},
    {"Escape", VK_ESCAPE, 0, "", true},
    {"Space", VK_SPACE, 0, " ", true},
    {"Tab", VK_TAB, 0, "", false},
    {"Shift+Tab", VK_TAB, VK_SHIFT, "", false},
    {"Left", VK_LEFT, 0, "", false},
    {"Right", VK_RIGHT, 0, "", false},
    {"Up", VK_UP, 0, "", false},
    {"Down", VK_DOWN, 0, "", false},
    {"a letter", 'Q', 0, "q", false},
    {"Backspace", VK_BACK, 0, "", false},
    {"F1", VK_F1, 0, "", false},
};

// The notice left up over a room entered behind it, the room clicked to go
// on in it, its 冲值 button focused (a press would open the pay page): each
// key is the notice's, and the room does nothing with it.
TEST_F(NoticeKeysTest, EveryKeyUnderTheNoticeIsTheNoticesAndTheRoomDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect());
  ASSERT_NE(Notice(), nullptr);
  ASSERT_NO_FATAL_FAILURE(EnterRoomFromTheTree(lobbytest::kRoom4));
  CRoomDlg& room = *dlg_->GetWiring().GetRoom();
  const HWND money = room.GetDlgItem(CRoomDlg::IDC_MONEY)->m_hWnd;
  for (const KeyRow& row : kKeyRows) {
    SCOPED_TRACE(row.name);
    CMessageBoxDlg* notice = NoticeOpen() ? GetMessageBoxHost()->GetOpenBoxes().front() : Notice();
    ASSERT_NE(notice, nullptr);
    CPoint strip(100, 60);
    room.ClientToScreen(&strip);
    Click(strip.x, strip.y);
    lobbytest::PumpLobby([] { return false; }, 50);
    ASSERT_EQ(::GetActiveWindow(), room.m_hWnd);
    ASSERT_EQ(::GetFocus(), money) << "the room's 冲值 has the keyboard";
    ASSERT_TRUE(Below(room.m_hWnd, notice->m_hWnd));
    const size_t before = LogOffs();
    Press(row);
    EXPECT_EQ(NoticeOpen(), !row.closes);
    if (NoticeOpen()) {
      EXPECT_EQ(notice->GetButton(1).GetState() & BST_PUSHED, 0u) << "the notice's button is let go";
      EXPECT_TRUE(Below(room.m_hWnd, notice->m_hWnd));
    }
    EXPECT_EQ(browser_.Opened(), "") << "no button of the room was pressed";
    EXPECT_EQ(::GetActiveWindow(), room.m_hWnd) << "the room keeps the keyboard";
    EXPECT_EQ(::GetFocus(), money) << "the room's focus stays where it was";
    EXPECT_EQ(LogOffs(), before);
    EXPECT_FALSE(room.IsQuitPending());
    EXPECT_TRUE(room.IsWindowVisible());
    EXPECT_EQ(shell_.state, LOBBY_STATE_GAME_SELECT);
  }
}

// Game selection clicked under the notice, its room tree holding the
// keyboard: each key is the notice's, and the tree's selection stays.
TEST_F(NoticeKeysTest, EveryKeyUnderTheNoticeIsTheNoticesAndGameSelectionDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect());
  CTreeCtrl& tree = dlg_->GetTree();
  for (const KeyRow& row : kKeyRows) {
    SCOPED_TRACE(row.name);
    CMessageBoxDlg* notice = NoticeOpen() ? GetMessageBoxHost()->GetOpenBoxes().front() : Notice();
    ASSERT_NE(notice, nullptr);
    const CPoint pane = lobbyuitest::Centre(tree.GetParent());
    Click(pane.x, pane.y);
    tree.SetFocus();
    lobbytest::PumpLobby([] { return false; }, 50);
    ASSERT_EQ(::GetActiveWindow(), dlg_->m_hWnd);
    ASSERT_EQ(::GetFocus(), tree.m_hWnd);
    ASSERT_TRUE(Below(dlg_->m_hWnd, notice->m_hWnd));
    const HTREEITEM selected = tree.GetSelectedItem();
    const size_t before = LogOffs();
    Press(row);
    EXPECT_EQ(NoticeOpen(), !row.closes);
    EXPECT_EQ(tree.GetSelectedItem(), selected) << "the tree's selection stays";
    EXPECT_EQ(::GetFocus(), tree.m_hWnd);
    EXPECT_EQ(::GetActiveWindow(), dlg_->m_hWnd);
    EXPECT_EQ(LogOffs(), before);
    EXPECT_FALSE(dlg_->GetLogic().IsLogoutPending());
    EXPECT_TRUE(dlg_->IsWindowVisible());
    EXPECT_EQ(browser_.Opened(), "");
  }
}

}  // namespace
