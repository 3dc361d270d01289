// Game selection's banner without its pictures: the page and window
// buttons, plain, show their names at the normal dialog size (the skin's
// button sections name no size, which its pictures' lettering made do
// with), readable and whole; so does the lobby's version, a pale small
// text meant for the dark caption strip, once the strip's picture is left
// out, and it keeps the skin's colour and size on the picture.
#include "lobby/select/GameSelectDlg.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "lobby/core/LobbyData.h"
#include "lobby/select/RoomTree.h"
#include "tests/lobby/GameSelectTestSupport.h"
#include "tests/lobby/LobbyWindowTest.h"
#include "tests/lobby/PlainTextSupport.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char kVersion[] = "1.0.0.1";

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
  }
  void CloseWindows() override {
    if (dlg_ != nullptr && dlg_->m_hWnd != nullptr) dlg_->DestroyWindow();
    dlg_.reset();
  }

  // The program folder with the skin's pictures whose names begin as one
  // of `leftOut` does left out.
  void LeaveOut(const std::vector<std::string>& leftOut) {
    std::string real = before_;
    std::replace(real.begin(), real.end(), '\\', '/');
    orvtest::LinkEntriesLeavingOut(real, dir_.path(), {"Skin"});
    const std::string skin = dir_ / "Skin";
    std::filesystem::create_directories(skin);
    orvtest::LinkEntriesLeavingOut(real + "Skin", skin, leftOut);
    const std::string folder = platform::ToSystemPath(dir_.path()) + "\\";
    platform::SetProgramFolder(folder);
    data_.m_strProgramFolder = folder.c_str();
  }
  void LeaveOutTheBanner() { LeaveOut({"GS_Page_", "GS_Min_", "GS_Close_"}); }

  // Logged in, game selection open and shown.
  void OpenGameSelect() {
    lobbytest::LoginToDouble(server_, orvtest::LobbyServerDouble::DefaultDemo(), data_.m_strUserName, login_);
    dlg_ = std::make_unique<CGameSelectDlg>();
    dlg_->SetInstallCheck(&install_);
    g_LobbySinks.pGameSelect = &dlg_->GetLogic();
    ASSERT_TRUE(dlg_->Create());
    EXPECT_TRUE(lobbytest::PumpLobby([this] { return dlg_->GetTree().GetCount() > 0; }));
    dlg_->ShowWindow(SW_SHOW);
    Pump();
  }

  CSkinStatic& Caption() { return Static(CGameSelectDlg::IDC_CAPTION); }
  CSkinStatic& Version() { return Static(CGameSelectDlg::IDC_VERSION); }
  CSkinStatic& Static(UINT id) {
    auto* control = dynamic_cast<CSkinStatic*>(dlg_->GetDlgItem(id));
    EXPECT_NE(control, nullptr) << id;
    return control != nullptr ? *control : none_;
  }
  // The version's text as the desktop shows it, and its face.
  plaintext::Ink VersionInk() {
    CRect r;
    Version().GetWindowRect(&r);
    return plaintext::TextIn(
        r, [&] { Version().SetTextAndRedraw(kVersion); }, [&] { Version().SetTextAndRedraw(""); });
  }
  std::string VersionFace() {
    LOGFONT lf{};
    Version().GetTitleFont().GetLogFont(&lf);
    return lf.lfFaceName;
  }

  orvtest::TempDir dir_;
  std::string before_;
  CSkinStatic none_;
  lobbytest::TestInstallCheck install_;
  std::unique_ptr<CGameSelectDlg> dlg_;
};

TEST_F(GameSelectPlainBannerTest, ThePlainBannersNamesReadWholeAtTheNormalSize) {
  LeaveOutTheBanner();
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect());
  // Drawn in the normal dialog font: the skin's size is smaller.
  plaintext::ExpectPlainButtonsReadWhole(*dlg_,
                                         {CGameSelectDlg::IDC_MONEY, CGameSelectDlg::IDC_FRONT_PAGE,
                                          CGameSelectDlg::IDC_BBS, CGameSelectDlg::IDC_QQ,
                                          CGameSelectDlg::IDC_CHANGE_PI, CGameSelectDlg::IDC_WIN_MIN,
                                          CGameSelectDlg::IDC_WIN_CLOSE},
                                         "宋体");
  SaveDesktop("game_select_plain_banner.png");
}

// The version text, read off the desktop: without the caption strip's
// picture it lies on the window's plain face and reads whole at the
// normal size; on the picture it keeps the skin's colour and size.
TEST_F(GameSelectPlainBannerTest, TheVersionReadsWholeWithoutTheCaptionsPicture) {
  LeaveOut({"GS_Caption"});
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect());
  ASSERT_EQ(Caption().GetBgBitmap(), nullptr);
  const plaintext::Ink ink = VersionInk();
  CRect r;
  Version().GetWindowRect(&r);
  plaintext::ExpectReadableAndWhole(ink, kVersion, VersionFace().c_str(), 9, r);
  SaveDesktop("game_select_plain_version.png");
}

TEST_F(GameSelectPlainBannerTest, TheVersionKeepsTheSkinsLookOnTheCaptionsPicture) {
  LeaveOut({});
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect());
  ASSERT_NE(Caption().GetBgBitmap(), nullptr);
  // The strip's picture is a gradient, no one ground: the text is the
  // pixels it changes, in the colour most of them have.
  CRect r;
  Version().GetWindowRect(&r);
  Version().SetTextAndRedraw(kVersion);
  Pump();
  const std::vector<COLORREF> with = wintest::Grab(r);
  Version().SetTextAndRedraw("");
  Pump();
  const std::vector<COLORREF> without = wintest::Grab(r);
  Version().SetTextAndRedraw(kVersion);
  Pump();
  std::vector<COLORREF> drawn;
  for (size_t i = 0; i < with.size(); ++i)
    if (with[i] != without[i]) drawn.push_back(with[i]);
  EXPECT_EQ(plaintext::MostOf(drawn), RGB(210, 230, 252)) << "Skin_Game_Select.ini's [Stc_Version] colour";
  const COLORREF ground = plaintext::MostOf(without);
  EXPECT_EQ(static_cast<int>(drawn.size()), plaintext::Alone(kVersion, VersionFace().c_str(), 8, RGB(210, 230, 252), ground).pixels)
      << "drawn whole at the skin's 8 points";
}

}  // namespace
