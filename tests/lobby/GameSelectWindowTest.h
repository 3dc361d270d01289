// The fixture of tests that run game selection as the program does, with
// its wiring to the room and the other windows, against the server double:
// the program folder a demo one of the test's own (the double's game
// installed at the version its rooms ask for), the player logged in with
// the server's id for him, and the window closed at the end, the page
// list it names for page processes with it. What a test adds (a nickname,
// the rooms' versions, boxes) stays in its own fixture.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "lobby/app/LobbyWiring.h"
#include "lobby/core/LobbyData.h"
#include "lobby/select/GameSelectDlg.h"
#include "tests/lobby/LobbyLoopback.h"
#include "tests/lobby/LobbyWindowTest.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/TestSupport.h"

namespace lobbytest {

// The desktop point on the label of node `nodeID`'s item in `dlg`'s tree,
// scrolled into view.
inline CPoint TreeItemPoint(CGameSelectDlg& dlg, WORD nodeID) {
  CTreeCtrl& tree = dlg.GetTree();
  HTREEITEM item = dlg.FindTreeItem(nodeID, tree.GetRootItem());
  EXPECT_NE(item, nullptr) << nodeID;
  tree.EnsureVisible(item);
  CRect r;
  tree.GetItemRect(item, &r, TRUE);
  CPoint p(r.left + 6, r.CenterPoint().y);
  tree.ClientToScreen(&p);
  return p;
}

class GameSelectWindowTest : public LobbyWindowTest {
 protected:
  void SetUp() override {
    LobbyWindowTest::SetUp();
    MakeDemoProgramFolder(folder_);
    data_.m_strProgramFolder = platform::ToSystemPath(folder_.path()) + "\\";
    shell_.state = LOBBY_STATE_GAME_SELECT;
  }

  void CloseWindows() override {
    if (dlg_ != nullptr && dlg_->m_hWnd != nullptr) dlg_->DestroyWindow();
    dlg_.reset();
  }

  // Logged in to the double serving `demo` as 玩家甲, game selection open
  // with its tree.
  void OpenGameSelect(const orvtest::LobbyDemoData& demo) {
    LoginToDouble(server_, demo, "玩家甲", login_);
    data_.m_UserData.dwUserID = server_->UserIDOf("玩家甲");
    data_.m_dwUserID = data_.m_UserData.dwUserID;
    dlg_ = std::make_unique<CLobbyGameSelectDlg>(&data_);
    g_LobbySinks.pGameSelect = &dlg_->GetLogic();
    ASSERT_TRUE(dlg_->Create());
    ASSERT_TRUE(PumpLobby([&] { return dlg_->GetTree().GetCount() > 0; }));
  }

  CPoint ItemPoint(WORD nodeID) { return TreeItemPoint(*dlg_, nodeID); }

  orvtest::TempDir folder_;
  std::unique_ptr<CLobbyGameSelectDlg> dlg_;
};

}  // namespace lobbytest
