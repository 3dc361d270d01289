// Game selection's banner without its pictures: the page and window
// buttons, plain, show their names at the normal dialog size (the skin's
// button sections name no size, which its pictures' lettering made do
// with), readable and whole.
#include "lobby/select/GameSelectDlg.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "lobby/core/LobbyData.h"
#include "lobby/pagehost/PageProcess.h"
#include "lobby/select/RoomTree.h"
#include "tests/lobby/GameSelectTestSupport.h"
#include "tests/lobby/LobbyWindowTest.h"
#include "tests/lobby/PlainTextSupport.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/TestSupport.h"

namespace {

class GameSelectPlainBannerTest : public lobbytest::LobbyWindowTest {
 protected:
  void SetUp() override {
    LobbyWindowTest::SetUp();
    before_ = platform::GetProgramFolder();
    data_.m_dwUserID = 4321;
    shell_.state = LOBBY_STATE_GAME_SELECT;
  }
  void TearDown() override {
    LobbyWindowTest::TearDown();
    platform::SetProgramFolder(before_);
    // The window named its pages' ports for every page process after it.
    CPageProcess::SetLobbyPages({});
  }
  void CloseWindows() override {
    if (dlg_ != nullptr && dlg_->m_hWnd != nullptr) dlg_->DestroyWindow();
    dlg_.reset();
  }

  // The program folder with the banner's pictures left out of its skin.
  void LeaveOutTheBanner() {
    std::string real = before_;
    std::replace(real.begin(), real.end(), '\\', '/');
    orvtest::LinkEntriesLeavingOut(real, dir_.path(), {"Skin"});
    const std::string skin = dir_ / "Skin";
    std::filesystem::create_directories(skin);
    orvtest::LinkEntriesLeavingOut(real + "Skin", skin, {"GS_Page_", "GS_Min_", "GS_Close_"});
    const std::string folder = platform::ToSystemPath(dir_.path()) + "\\";
    platform::SetProgramFolder(folder);
    data_.m_strProgramFolder = folder.c_str();
  }

  orvtest::TempDir dir_;
  std::string before_;
  lobbytest::TestInstallCheck install_;
  std::unique_ptr<CGameSelectDlg> dlg_;
};

TEST_F(GameSelectPlainBannerTest, ThePlainBannersNamesReadWholeAtTheNormalSize) {
  LeaveOutTheBanner();
  lobbytest::LoginToDouble(server_, orvtest::LobbyServerDouble::DefaultDemo(), data_.m_strUserName, login_);
  dlg_ = std::make_unique<CGameSelectDlg>();
  dlg_->SetInstallCheck(&install_);
  g_LobbySinks.pGameSelect = &dlg_->GetLogic();
  ASSERT_TRUE(dlg_->Create());
  EXPECT_TRUE(lobbytest::PumpLobby([this] { return dlg_->GetTree().GetCount() > 0; }));
  dlg_->ShowWindow(SW_SHOW);
  Pump();
  // Drawn in the normal dialog font: the skin's size is smaller.
  plaintext::ExpectPlainButtonsReadWhole(*dlg_,
                                         {CGameSelectDlg::IDC_MONEY, CGameSelectDlg::IDC_FRONT_PAGE,
                                          CGameSelectDlg::IDC_BBS, CGameSelectDlg::IDC_QQ,
                                          CGameSelectDlg::IDC_CHANGE_PI, CGameSelectDlg::IDC_WIN_MIN,
                                          CGameSelectDlg::IDC_WIN_CLOSE},
                                         "宋体");
  SaveDesktop("game_select_plain_banner.png");
}

}  // namespace
