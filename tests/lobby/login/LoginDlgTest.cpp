// The login dialog on the desktop against the local test double of the
// platform's servers, over loopback, with the real g_LobbyPlayer: logins
// that succeed, every refusal, the input checks, addresses that do not
// parse, the time-out, the automatic login of the command line, a lobby
// too old for the server (its update downloaded from a local HTTP server,
// signed or not, and handed to the updater double), the SOCKS5 proxy
// (microsocks) for logins and for the proxy test, and the saved accounts.
#include "lobby/login/LoginDlg.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "base/FileVersion.h"
#include "base/OrvNetMsgHelper.h"
#include "lobby/app/FatherDlg.h"
#include "lobby/core/CLyPlayer.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/MessageBox.h"
#include "lobby/download/DownloadMonitor.h"
#include "lobby/download/DownloadSignature.h"
#include "lobby/login/UpdaterHandOff.h"
#include "lobby/popups/MessageBoxDlg.h"
#include "netclient/AceGameClient.h"
#include "tests/lobby/DownloadTestSupport.h"
#include "tests/lobby/LobbyUiTestSupport.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/lobby/skin/SkinTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Gallery.h"
#include "tests/support/HangBound.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MicroSocks.h"
#include "tests/support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using orvtest::LobbyServerDouble;
using orvtest::WireMessage;

// md5("secret") as the login carries it.
const char kSecretDigest[] = "5eb65d433a752f20d1da4eb86c784c8a";

// Reads a key of the [Proxy] section as an int. The default "-1" makes a missing key read as -1,
// so the checks below can tell a key that was never written from one written as 0; atoi turns any
// other text that is not a number into 0.
int ProfileInt(const char* key, const char* file) {
  char value[64] = {};
  GetPrivateProfileString("Proxy", key, "-1", value, sizeof value, file);
  return atoi(value);
}

// One row of ServerList.txt as WriteServers writes it. The port is a plain int so that a test can
// write one out of range, such as 70000.
struct ServerRow {
  std::string name;  // GBK
  std::string address;
  int port;
};

// The fixture gives every test a skinned desktop, a fresh server double on loopback, a program
// folder whose ServerList.txt points at that double, and a message-box hook that records each box
// instead of showing it. It sets the globals g_pLobbyData and g_LobbySinks.pShell to its own
// members, so these members must outlive every dialog that Open makes.
class LoginDialog : public skintest::SkinDesktopTest {
 protected:
  void SetUp() override {
    SkinDesktopTest::SetUp();
    // A fatal failure here stops SetUp, and gtest then skips the test body, so nothing below runs
    // without the game client.
    ASSERT_EQ(AceClientBuild(), 1);
    server_ = std::make_unique<LobbyServerDouble>();
    data_.m_strProgramFolder = folder_.folder();
    g_pLobbyData = &data_;
    shell_ = std::make_unique<lobbytest::TestShell>(events_);
    g_LobbySinks.pShell = shell_.get();
    // Each box is recorded as its text, followed by "|caption" when the caption is not empty; that
    // is why the proxy test expects an entry of the form "text|caption". Yes/no boxes get answer_,
    // and every other box gets IDOK. onBox_ runs after the push, so it already sees the new entry
    // in boxes_.
    SetMessageBoxHooks(
        [this](HWND, const char* text, const char* caption, int type) {
          boxes_.push_back(std::string(text != nullptr ? text : "") + (caption != nullptr && caption[0] != '\0'
                                                                           ? std::string("|") + caption
                                                                           : std::string()));
          if (onBox_) onBox_();
          return type == LOBBY_MB_YESNO ? answer_ : IDOK;
        },
        nullptr);
    // The default list has a single row, which leads to the double. Tests that need other rows
    // write the file again before they call Open.
    WriteServers({{"本地服务器", "127.0.0.1", server_->port()}});
  }

  // The steps go in reverse order of SetUp. The dialog goes first, while the hooks, the data and
  // the shell it uses still exist. Then the tree connection is released and the proxy settings are
  // reset. Sixteen turns of g_LobbyPlayer let the work left by that release run while the server
  // double still exists. The client is released after the server, and g_pLobbyData is cleared
  // last, so no code of the dialog can reach freed fixture members.
  void TearDown() override {
    dlg_.reset();
    SetMessageBoxHooks(nullptr, nullptr);
    g_LobbySinks = SLobbySinks();
    GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_TREE);
    GetLobbyNetMng()->m_bUseProxy = 0;
    GetLobbyNetMng()->SetProxyAuth(nullptr, nullptr);
    for (int i = 0; i < 16; ++i) g_LobbyPlayer.Logic();
    server_.reset();
    AceClientRelease();
    g_pLobbyData = nullptr;
    SkinDesktopTest::TearDown();
  }

  void WriteServers(const std::vector<ServerRow>& rows) {
    std::string text = "No\tName\tAddress\tPort\r\n";
    int n = 1;
    for (const ServerRow& r : rows)
      text += std::to_string(n++) + "\t" + r.name + "\t" + r.address + "\t" + std::to_string(r.port) + "\r\n";
    orvtest::WriteFile(folder_.Os("data/ServerList.txt"), text);
  }

  // Assigning to dlg_ destroys any earlier dialog. The automatic login is set before Create
  // because it runs from inside Create: in the key test, Open returns only after the box has been
  // answered. One Pump lets the messages that creation posted be handled.
  CLoginDlg& Open(const SAutoLogin& autoLogin = SAutoLogin()) {
    dlg_ = std::make_unique<CLoginDlg>();
    dlg_->SetAutoLogin(autoLogin);
    EXPECT_TRUE(dlg_->Create());
    Pump();
    return *dlg_;
  }

  // SetDlgItemText alone does not reach the dialog's change handlers, so the notification a user's
  // typing would send is sent by hand: CBN_EDITCHANGE for the edit of the user-name combo box, and
  // EN_CHANGE for the edit boxes.
  void Type(int id, const char* text) {
    dlg_->SetDlgItemText(id, text);
    Notify(id, id == IDC_LOGIN_COM_USERNAME ? CBN_EDITCHANGE : EN_CHANGE);
  }
  // Builds WM_COMMAND the way a control does, with the ID and code in wParam and the control's
  // window in lParam. SendMessage runs the handler before Notify returns, so a box that a click
  // raises at once is already in boxes_ on the next line.
  void Notify(int id, int code) {
    dlg_->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(dlg_->m_hWnd, id)));
  }
  void Click(int id) { Notify(id, BN_CLICKED); }
  void Fill(const char* name, const char* password) {
    Type(IDC_LOGIN_COM_USERNAME, name);
    Type(IDC_LOGIN_EDIT_PASSWORD, password);
  }
  // The window messages and the network pump, at the root dialog's pace: a
  // proxy's handshake counts its steps in pump calls, so a faster pump
  // would give a proxy on a loaded machine less time than the lobby does.
  // The transport hands over what arrived at once.
  static bool PumpUntil(const std::function<bool()>& done, int timeoutMs = orvtest::kHangMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // last starts one period in the past, so the first round already gives g_LobbyPlayer a turn.
    auto last = Clock::now() - std::chrono::milliseconds(kPumpMs);
    for (;;) {
      // The game client's transport runs every round, but the player only once each kPumpMs. For
      // example, with a 2 ms sleep, a 10 ms period would give the player about one turn in five
      // rounds.
      GetAceGameClient().Logic();
      if (Clock::now() - last >= std::chrono::milliseconds(kPumpMs)) {
        g_LobbyPlayer.Logic();
        last = Clock::now();
      }
      platform::ui::PumpMessages();
      // done is checked before the deadline, so a condition reached in the last round still counts
      // as success.
      if (done()) return true;
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  static constexpr int kPumpMs = static_cast<int>(kPumpPeriodMs);
  // A while of pumping, for things that must not happen.
  static void PumpFor(int ms) {
    // The condition is never true, so this always pumps for the whole ms and discards PumpUntil's
    // false result.
    PumpUntil([] { return false; }, ms);
  }
  // Walks every message the double recorded and keeps the payload of the last login that is at
  // least as long as the request struct. Shorter payloads are skipped, so a truncated request
  // cannot be read past its end.
  SCToSLoginData LastRequest() const {
    SCToSLoginData login;
    for (const auto& m : server_->Messages()) {
      if (m.header.wCommand == CMD_TREE_LOGIN && m.payload.size() >= sizeof login)
        std::memcpy(&login, m.payload.data(), sizeof login);
    }
    return login;
  }
  // IsBuildByServerType returns a BOOL, so it is compared against FALSE rather than cast.
  bool TreeBuilt() const { return GetLobbyNetMng()->IsBuildByServerType(ORV_SERVER_TREE) != FALSE; }
  // The desktop is composed first, so the PNG shows what the windows have painted so far. The file
  // goes under the gallery's lobby/ folder.
  void SavePicture(const char* name) {
    platform::ui::ComposeDesktop();
    EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath(std::string("lobby/") + name)));
  }

  // folder_ is the program folder the dialog reads its files from, and data_ is the object
  // g_pLobbyData points at for the whole test.
  orvtest::ProgramFolder folder_;
  CLobbyData data_;
  std::unique_ptr<LobbyServerDouble> server_;
  lobbytest::Events events_;
  std::unique_ptr<lobbytest::TestShell> shell_;
  std::unique_ptr<CLoginDlg> dlg_;
  std::vector<std::string> boxes_;
  // Answers every yes/no box. The update tests set it to IDNO to decline.
  int answer_ = IDYES;
  std::function<void()> onBox_;  // run after each box is recorded
};

TEST(LoginDigest, Md5AsLowerCaseHexPaddedWithZeros) {
  // Filling the 36-byte buffer with 'x' first proves that GetMD5Data writes 32 lowercase hex
  // characters and then four NULs, rather than leaving those bytes as they were.
  char digest[36];
  memset(digest, 'x', sizeof digest);
  GetMD5Data(digest, "secret", 6);
  EXPECT_EQ(std::string(digest, 32), kSecretDigest);
  EXPECT_EQ(std::string(digest + 32, 4), std::string(4, '\0'));
  // Zero bytes of input must still give a full 32-character digest.
  GetMD5Data(digest, "", 0);
  EXPECT_EQ(std::string(digest, 32), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(LoginDialog, ASuccessfulLoginKeepsTheAccountAndHandsOverToGameSelection) {
  // Both intro values must come back unchanged in the request's byIntroType and dwIntroID.
  data_.m_byIntroType = 3;
  data_.m_nIntroID = 4711;
  CLoginDlg& d = Open();
  EXPECT_TRUE(d.IsWindowReady());
  EXPECT_EQ(g_LobbySinks.pLogin, &d);
  Fill("玩家甲", "secret");
  // The check box is toggled through its notification, and its BM_GETCHECK state confirms the
  // click took effect.
  Click(IDC_LOGIN_BT_SAVEPSW);
  EXPECT_EQ(d.GetDlgItem(IDC_LOGIN_BT_SAVEPSW)->SendMessage(BM_GETCHECK), 1);
  Click(IDC_LOGIN_BT_MONEYMODE);
  // While the first click's login waits, the second click sends nothing, so the double counts
  // exactly one login.
  Click(IDC_LOGIN_BT_MONEYMODE);  // a second click while the first waits sends nothing
  EXPECT_TRUE(d.IsLoginPending());
  ASSERT_TRUE(PumpUntil([&] { return d.GetEndResult() == IDOK; }));
  EXPECT_EQ(server_->Count(CMD_TREE_LOGIN), 1);
  // gtest evaluates the streamed text only when the check fails, so boxes_[0] is read only when a
  // box was recorded.
  EXPECT_TRUE(boxes_.empty()) << boxes_[0];

  const SCToSLoginData sent = LastRequest();
  // The request carries user ID 0xFFFFFFFF, the name as typed, the 32-character digest of
  // "secret", login mode 2 for the money-mode button, this machine's MAC address and the intro
  // values from data_.
  EXPECT_EQ(+sent.dwUserID, 0xFFFFFFFFu);  // packed fields by value
  EXPECT_STREQ(sent.szUserName, "玩家甲");
  EXPECT_EQ(std::string(sent.szPswMD5, 32), kSecretDigest);
  EXPECT_EQ(+sent.byLoginMode, 2);
  EXPECT_EQ(+sent.byReserved, 0);
  EXPECT_EQ(+sent.u64MacAddr, static_cast<ULONGLONG>(GetMyMacAddress()));
  EXPECT_EQ(+sent.byIntroType, 3);
  EXPECT_EQ(+sent.dwIntroID, 4711u);
  // The version is read from this very executable through /proc/self/exe and compared byte for
  // byte with the one the request carries.
  SFileVersion version;
  ORV_GetModuleVersion(&version, "/proc/self/exe");
  EXPECT_EQ(memcmp(&sent.sVersion, &version, sizeof version), 0);

  // After the answer, the shell has moved to game selection and data_ holds the ID the double gave
  // this name, the name, the digest, the nickname and the download path from the double's default
  // demo.
  EXPECT_EQ(shell_->state, LOBBY_STATE_GAME_SELECT);
  EXPECT_EQ(data_.m_dwUserID, server_->UserIDOf("玩家甲"));
  EXPECT_EQ(data_.m_strUserName, "玩家甲");
  EXPECT_EQ(std::string(data_.m_szPswMD5, 32), kSecretDigest);
  EXPECT_STREQ(data_.m_UserData.szNickName, "玩家甲");
  EXPECT_EQ(data_.m_strDownURL, LobbyServerDouble::DefaultDemo().downPath.c_str());
  EXPECT_TRUE(TreeBuilt()) << "game selection goes on on the same connection";
  EXPECT_FALSE(d.IsWindowReady());

  // A separate CSavedAccounts reads the file back, which proves the account reached disk: one
  // account, its save-password flag set, and the digest stored as it was sent.
  CSavedAccounts saved;
  ASSERT_EQ(saved.LoadAccounts(), 1);
  ASSERT_EQ(saved.GetAccounts().size(), 1u);
  EXPECT_STREQ(saved.GetCurrent().szName, "玩家甲");
  EXPECT_EQ(saved.GetCurrent().nSavePsw, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.GetCurrent().byPswMD5), 32), kSecretDigest);
}

TEST_F(LoginDialog, EveryRefusalShowsItsTextAndReleasesTheConnection) {
  // Each code in the table is sent back as the login result in turn. A zero in the table is sent
  // as -7, which has no text of its own, so the last round checks the generic message that carries
  // the code.
  const short codes[] = {-9999, -3010, -3008, -3007, -3006, -3004, -3003, -3002, -2307, -2306, -2305, -2304,
                         -2155, -2134, -2133, -2104, -2004, -1003, -1004, -5,    -1,    0};
  // One dialog serves every round, which only works because each refusal leaves it ready again:
  // nothing pending, no end result, no tree connection, and the shell still at login.
  CLoginDlg& d = Open();
  for (short code : codes) {
    SCOPED_TRACE(code);
    boxes_.clear();
    server_->SetLoginResult(code == 0 ? -7 : code);
    const short sent = code == 0 ? -7 : code;
    Fill("玩家乙", "secret");
    Click(IDC_LOGIN_BT_MONEYMODE);
    ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty(); }));
    // When GetLoginReturnErrorCode gives the generic undefined text, the box wraps it with the
    // code. For example, -7 gives "登陆服务器失败[-7]：未定义错误。". Every other code shows its own text bare.
    const std::string reason = GetLoginReturnErrorCode(sent);
    const std::string expected =
        reason == "未定义错误。" ? "登陆服务器失败[" + std::to_string(sent) + "]：未定义错误。" : reason;
    EXPECT_EQ(boxes_[0], expected);
    EXPECT_FALSE(TreeBuilt());
    EXPECT_FALSE(d.IsLoginPending());
    EXPECT_EQ(d.GetEndResult(), -1);
    EXPECT_EQ(shell_->state, LOBBY_STATE_LOGIN);
  }
  // After the loop, boxes_ holds only the last round's box, the one for -7.
  EXPECT_EQ(boxes_[0], "登陆服务器失败[-7]：未定义错误。");
  // -1004 has a text of its own.
  EXPECT_EQ(std::string(GetLoginReturnErrorCode(-1004)), "用户名超长,或者不合法。");
}

TEST_F(LoginDialog, InputChecksComeBeforeAnyConnection) {
  // headerOnly writes a list with no rows. A null message marks input that passes the checks.
  struct Case {
    const char* name;
    const char* password;
    bool headerOnly;
    const char* message;
  } cases[] = {
      {"", "secret", false, "请填写用户名！"},
      {"   ", "secret", false, "请填写用户名！"},
      {"abcdefghijklm", "secret", false, "用户名字数过多！"},  // 13, possible from the command line
      {"玩家丙丁戊", "secret", false, nullptr},                  // 10 bytes
      {"玩家", "", false, "请填写密码！"},
      {"玩家", "secret", true, "请选择服务器！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The empty list is not restored afterwards, so any case added after this one would also find
    // no server.
    if (c.headerOnly) WriteServers({});
    boxes_.clear();
    // A new dialog is opened for each case so that it rereads the server list just written.
    CLoginDlg& d = Open();
    Fill(c.name, c.password);
    Click(IDC_LOGIN_BT_MONEYMODE);
    // For the passing case the connection is released before any pump can send the login. That is
    // why the double counts no login at all once the loop ends.
    if (c.message == nullptr) {
      EXPECT_TRUE(d.IsLoginPending());
      EXPECT_TRUE(boxes_.empty());
      GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_TREE);
      continue;
    }
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], c.message);
    EXPECT_FALSE(d.IsLoginPending());
    EXPECT_FALSE(TreeBuilt());
  }
  EXPECT_EQ(server_->Count(CMD_TREE_LOGIN), 0);
}

TEST_F(LoginDialog, AServerThatDoesNotParseIsNeverConnected) {
  // The addresses are a number above 255, a host name, an empty text and an address with trailing
  // text. Each one fails during the click itself, so the box is already recorded when Click
  // returns.
  for (const char* address : {"999.1.1.1", "localhost", "", "127.0.0.1 x"}) {
    SCOPED_TRACE(address);
    WriteServers({{"坏服务器", address, server_->port()}});
    boxes_.clear();
    CLoginDlg& d = Open();
    Fill("玩家", "secret");
    Click(IDC_LOGIN_BT_MONEYMODE);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "连接服务器失败！");
    EXPECT_FALSE(d.IsLoginPending());
    EXPECT_FALSE(TreeBuilt());
  }
  // A port that is no port.
  WriteServers({{"坏端口", "127.0.0.1", 70000}});
  boxes_.clear();
  Open();
  Fill("玩家", "secret");
  Click(IDC_LOGIN_BT_MONEYMODE);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "连接服务器失败！");
  // A server that does not answer the connect.
  WriteServers({{"关闭的", "127.0.0.1", orvtest::ClosedPort()}});
  boxes_.clear();
  Open();
  Fill("玩家", "secret");
  Click(IDC_LOGIN_BT_MONEYMODE);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "连接服务器失败！");
  EXPECT_EQ(server_->Connections(), 0);
}

TEST_F(LoginDialog, AMissingServerListIsReported) {
  // The file is removed through its OS path, yet the box names it with the program folder followed
  // by "data\\ServerList.txt". The box appears during Open, and the server combo box stays empty.
  fs::remove(folder_.Os("data/ServerList.txt"));
  CLoginDlg& d = Open();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "找不到服务器列表配置文件(" + std::string(folder_.folder()) + "data\\ServerList.txt)");
  EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(IDC_LOGIN_COM_SERVER))->GetCount(), 0);
}

TEST_F(LoginDialog, ALoginUnansweredFor30SecondsIsGivenUpButALateAnswerIsTaken) {
  // The fake clock starts at the current tick count, so only Advance moves the login's time. The
  // timer is then driven by sending WM_TIMER by hand.
  platform::FakeClock clock(GetTickCount());
  server_->SetAutoAnswer(false);
  CLoginDlg& d = Open();
  Fill("玩家", "secret");
  Click(IDC_LOGIN_BT_MONEYMODE);
  ASSERT_TRUE(PumpUntil([&] { return server_->Count(CMD_TREE_LOGIN) == 1; }));
  // Exactly kLoginTimeoutMs is still in time, and one millisecond more is too late, so the check
  // is strictly "greater than".
  clock.Advance(kLoginTimeoutMs);
  d.SendMessage(WM_TIMER, 0);
  EXPECT_TRUE(d.IsLoginPending()) << "exactly 30 s is not yet too long";
  clock.Advance(1);
  d.SendMessage(WM_TIMER, 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "登录服务器超时！");
  EXPECT_FALSE(d.IsLoginPending());
  // After the time-out, the dialog stops waiting from the player's side but still takes an answer,
  // and it keeps the connection open for it.
  EXPECT_TRUE(d.IsAwaitingLoginAnswer());
  EXPECT_TRUE(TreeBuilt()) << "the connection is left as it is";

  // The late answer goes back on the connection of the last recorded message, with result 0 in the
  // last field; the too-old handler puts -1111 in that same field.
  SSToCLoginData_Rt answer;
  strcpy(answer.sUser.szNickName, "玩家");
  ASSERT_TRUE(server_->Send(server_->Messages().back().connection,
                            WireMessage(CMD_TREE_LOGIN_ANSWER, LobbyServerDouble::Raw(answer), 1, 0)));
  ASSERT_TRUE(PumpUntil([&] { return d.GetEndResult() == IDOK; }));
  EXPECT_EQ(shell_->state, LOBBY_STATE_GAME_SELECT);
}

TEST_F(LoginDialog, AutomaticLoginModes) {
  const int closed = orvtest::ClosedPort();
  // Mode 2 takes the third value as a digest. From these 40 characters, 36 are sent (the 32 hex
  // digits plus "WXYZ") and "tail" is dropped, as the 36-byte check shows.
  const std::string digest = std::string("0123456789abcdef0123456789abcdef") + "WXYZ" + "tail";
  struct Case {
    int mode;
    const char* user;
    std::string third;
    bool twoServers;
    bool sends;
    const char* password;    // what the password box shows
    std::string sentDigest;  // 32 bytes of the digest sent
    const char* message;
  } cases[] = {
      {1, "自动甲", "secret", true, true, "secret", kSecretDigest, nullptr},
      {2, "自动乙", digest, true, true, "********", digest.substr(0, 32), nullptr},
      {2, "自动丙", "", true, false, "", "", nullptr},
      {1, "", "secret", true, false, "", "", nullptr},
      {1, "自动丁", "secret", false, false, "secret", "", "请选择服务器！"},
      {0, "自动戊", "secret", true, false, "", "", nullptr},
      {3, "自动己", "secret", true, false, "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.user);
    // The first entry leads nowhere: the automatic login takes the second.
    if (c.twoServers) {
      WriteServers({{"一号", "127.0.0.1", closed}, {"二号", "127.0.0.1", server_->port()}});
    } else {
      // With one row there is no second entry, so the automatic login asks the player to select a
      // server instead of connecting.
      WriteServers({{"一号", "127.0.0.1", server_->port()}});
    }
    boxes_.clear();
    // The count taken before Open is what the cases that send nothing are compared against.
    const int before = server_->Count(CMD_TREE_LOGIN);
    SAutoLogin autoLogin;
    autoLogin.nMode = c.mode;
    autoLogin.strUserName = c.user;
    autoLogin.strPassword = c.third.c_str();
    CLoginDlg& d = Open(autoLogin);
    if (c.sends) {
      ASSERT_TRUE(PumpUntil([&] { return d.GetEndResult() == IDOK; }));
      EXPECT_STREQ(LastRequest().szUserName, c.user);
      EXPECT_EQ(std::string(LastRequest().szPswMD5, 32), c.sentDigest);
      if (c.mode == 2) {
        EXPECT_EQ(std::string(LastRequest().szPswMD5, 36), digest.substr(0, 36));
      }
      // The port the dialog logged in on is the double's, which proves the second row was used.
      EXPECT_EQ(d.GetServerPort(), server_->port());
      // Releasing the connection lets the next case log in again on a fresh connection.
      GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_TREE);
    } else {
      // The cases that send nothing pump for 100 ms, giving a wrong login time to reach the double
      // before the count is checked.
      PumpFor(100);
      EXPECT_EQ(server_->Count(CMD_TREE_LOGIN), before);
      EXPECT_EQ(d.GetEndResult(), -1);
    }
    // Only modes 1 and 2 fill the controls. The other modes leave them as the dialog opens.
    if (c.mode == 1 || c.mode == 2) {
      EXPECT_EQ(d.GetText(IDC_LOGIN_COM_USERNAME), c.user);
      EXPECT_EQ(d.GetText(IDC_LOGIN_EDIT_PASSWORD), c.password);
    }
    if (c.message != nullptr) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0], c.message);
    } else {
      EXPECT_TRUE(boxes_.empty());
    }
  }
}

// An automatic login that cannot connect says so before the dialog shows,
// in the skinned box alone on the desktop. The box has the keys while the
// dialog's focus timer runs inside its loop: Return, Escape and Space each
// answer it, as a press on 确定 does. The dialog then opens with the keys,
// the password focused, and Escape quits it as it always does.
TEST_F(LoginDialog, AFailedAutomaticLoginsBoxAnswersTheKeys) {
  // The first row is the double and the second a closed port, so the automatic login, which takes
  // the second row, fails to connect.
  WriteServers({{"一号", "127.0.0.1", server_->port()}, {"二号", "127.0.0.1", orvtest::ClosedPort()}});
  InstallMessageBoxDlg();
  SAutoLogin automatic;
  automatic.nMode = 1;
  automatic.strUserName = "自动甲";
  automatic.strPassword = "secret";
  const std::pair<const char*, UINT> keys[] = {{"Return", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Space", VK_SPACE}};
  for (const auto& key : keys) {
    SCOPED_TRACE(key.first);
    // The previous round's Escape set the shell to quit, so the state is set back to login before
    // each new Open.
    shell_->state = LOBBY_STATE_LOGIN;
    HWND box = nullptr, activeWithBox = nullptr;
    std::string text;
    bool focusInBox = false, pressed = false;
    int ticks = 0;
    lobbyuitest::CTimerActor player;
    // The actor's callback runs on a timer inside Open's modal loops. It counts only the ticks
    // during which a box is open.
    player.Start([&] {
      const std::vector<CMessageBoxDlg*> boxes = lobbyuitest::OpenBoxes();
      if (boxes.empty()) return;
      ++ticks;
      if (pressed) {
        // After the key press, 500 ticks pass before the actor gives up, reports the failure and
        // closes the box itself, so a missed key cannot hang the test.
        if (ticks > 500) {
          ADD_FAILURE() << "the key did not answer the box";
          boxes.front()->EndDialog(IDOK);
        }
        return;
      }
      // The dialog's 30 ms focus timer has had its turns meanwhile; the
      // player reads the box, then presses the key.
      if (ticks < 5) return;
      // The box's window, its text, the active window and whether the focus lies inside the box
      // are read before the key, since they must all hold while the box waits.
      box = boxes.front()->m_hWnd;
      text = boxes.front()->GetMessage().str();
      activeWithBox = ::GetActiveWindow();
      focusInBox = ::IsChild(box, ::GetFocus()) != FALSE;
      if (key.second == VK_RETURN) lobbyuitest::SaveDesktopAsIs("login_auto_connect_failed.png");
      platform::ui::KeyDown(key.second);
      platform::ui::KeyUp(key.second);
      pressed = true;
    });
    CLoginDlg& d = Open(automatic);
    // The actor is destroyed before the checks so that it cannot act on the dialog that remains.
    player.DestroyWindow();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(text, "连接服务器失败！");
    EXPECT_EQ(activeWithBox, box);
    EXPECT_TRUE(focusInBox);
    EXPECT_TRUE(lobbyuitest::OpenBoxes().empty());
    EXPECT_EQ(d.GetEndResult(), -1);
    EXPECT_TRUE(d.IsWindowVisible());
    EXPECT_EQ(::GetActiveWindow(), d.m_hWnd);
    // The focus reaches the password box only through the dialog's focus timer, so this needs
    // pumping rather than a single check.
    EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == d.GetDlgItem(IDC_LOGIN_EDIT_PASSWORD)->m_hWnd; }));
    platform::ui::KeyDown(VK_ESCAPE);
    platform::ui::KeyUp(VK_ESCAPE);
    Pump();
    EXPECT_EQ(d.GetEndResult(), IDCANCEL);
    EXPECT_EQ(shell_->state, LOBBY_STATE_QUIT);
    // The dialog is destroyed so that the next key's round opens a new one.
    dlg_.reset();
  }
  RemoveMessageBoxDlg();
}

// With no one to answer (the console boxes, as the lobby without a display
// has them), a login that only the player could carry on ends the dialog as
// IDABORT and the lobby with it, the reason on the standard error.
TEST_F(LoginDialog, WithNoOneToAnswerALoginThatNeedsThePlayerEndsTheLobby) {
  // The locale makes the GBK reasons come out on standard error as UTF-8, which is what the
  // GbkToUtf8 comparison expects.
  orvtest::ScopedEnv locale("LC_ALL", "C.UTF-8");
  platform::FakeClock clock(GetTickCount());
  // Both rows lead to the double, so the automatic login, which takes the second row, connects.
  WriteServers({{"一号", "127.0.0.1", server_->port()}, {"二号", "127.0.0.1", server_->port()}});
  SAutoLogin automatic;
  automatic.nMode = 1;
  automatic.strUserName = "自动甲";
  automatic.strPassword = "secret";
  SAutoLogin noPassword = automatic;
  noPassword.strPassword = "";
  const std::string failed = "the automatic login failed: ";
  struct Case {
    const char* name;
    SAutoLogin login;
    short answer;
    bool unanswered;
    std::string reason;  // GBK
  };
  // The cases are: no automatic login, a name without a password, a refusal, a declined update
  // (result -1111) and a login left unanswered. In each one the dialog ends as IDABORT and the
  // shell quits.
  const Case cases[] = {
      {"none", SAutoLogin(), 0, false, "no automatic login was given"},
      {"no password", noPassword, 0, false, "the automatic login lacks a user name or a password"},
      {"refused", automatic, -3010, false, failed + GetLoginReturnErrorCode(-3010)},
      {"update declined", automatic, -1111, false,
       failed + "您的大厅版本需要更新，否则无法进入游戏！您是否要下载最新的游戏大厅？"},
      {"unanswered", automatic, 0, true, failed + "登录服务器超时！"},
  };
  InstallConsoleMessageBoxes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_->SetLoginResult(c.answer);
    server_->SetAutoAnswer(!c.unanswered);
    shell_->state = LOBBY_STATE_LOGIN;
    const int before = server_->Count(CMD_TREE_LOGIN);
    // Standard error is captured around the whole case. It is read back before the ASSERT, so the
    // capture is always stopped, even when the dialog never ends.
    testing::internal::CaptureStderr();
    CLoginDlg& d = Open(c.login);
    // The clock moves past the time-out only once the login has reached the double. If it never
    // arrives, the following PumpUntil fails the case.
    if (c.unanswered && PumpUntil([&] { return server_->Count(CMD_TREE_LOGIN) > before; })) {
      clock.Advance(kLoginTimeoutMs + 1);
      d.SendMessage(WM_TIMER, 0);
    }
    const bool ended = PumpUntil([&] { return d.GetEndResult() != -1; });
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended) << said;
    EXPECT_EQ(d.GetEndResult(), IDABORT);
    EXPECT_EQ(shell_->state, LOBBY_STATE_QUIT);
    // The expected line is built in GBK and converted to UTF-8, then searched for with its newline
    // so that only a whole line matches.
    const std::string line = "OrvLobby: " + c.reason + "; without a display no one can log in by hand, so the lobby ends.";
    EXPECT_NE(said.find(platform::GbkToUtf8(line.c_str()) + "\n"), std::string::npos) << said;
    GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_TREE);
  }
  // The hooks are cleared here as well as in TearDown.
  SetMessageBoxHooks(nullptr, nullptr);
}

// The lobby that the server calls too old: the update comes from a local
// HTTP server and goes to the updater double only when it is signed.
class TooOldLobby : public LoginDialog {
 protected:
  void SetUp() override {
    LoginDialog::SetUp();
    // The folder trusts only this signer's key and has no mirrors, so the download comes from the
    // local HTTP server alone.
    folder_.SetPublicKey(signer_.PublicKeyBase64());
    folder_.SetMirrors({});
    // The updater double is copied in under the updater's name, and the other updater files, from
    // index 1 on, get placeholder content.
    std::filesystem::copy_file(orvtest::BuiltProgram("orv_updater_double"), folder_.Os("Updater.exe"));
    for (size_t i = 1; i < 4; ++i) orvtest::WriteFile(folder_.Os(kUpdaterFiles[i]), "library");
    // The handler answers every login with the local server's /lobby/ URL, the update file name in
    // updateFile_, and result -1111. It reads updateFile_ at each login, so a case may change the
    // name between logins. It does not take any other command.
    server_->SetHandler([this](LobbyServerDouble& s, const orvtest::DoubleMessage& m) {
      if (m.header.wCommand != CMD_TREE_LOGIN) return false;
      SSToCLoginData_Rt answer;
      ORV_SafeStrCpy(answer.szDownPath, sizeof answer.szDownPath, http_.Url("/lobby/").c_str());
      ORV_SafeStrCpy(answer.szUpdateFile, sizeof answer.szUpdateFile, updateFile_.c_str());
      return s.Send(m.connection, WireMessage(CMD_TREE_LOGIN_ANSWER, LobbyServerDouble::Raw(answer), 0,
                                              static_cast<WORD>(-1111)));
    });
  }
  // The same reply object is used twice: first with the setup's body, then with the signature for
  // the .sig path beside it.
  void Serve(const std::string& body, const std::string& signature) {
    orvtest::LocalHttpServer::Reply reply;
    reply.body = body;
    http_.Set("/lobby/LobbySetup.exe", reply);
    reply.body = signature;
    http_.Set("/lobby/LobbySetup.exe.sig", reply);
  }
  void LogIn() {
    Open();
    Fill("玩家", "secret");
    Click(IDC_LOGIN_BT_MONEYMODE);
  }
  // The updater double writes its record to the file that the environment variable names. An empty
  // text means the updater never ran.
  std::string Record() const { return fs::exists(record_) ? orvtest::ReadFile(record_) : ""; }

  orvtest::TestSigner signer_;
  orvtest::LocalHttpServer http_;
  std::string updateFile_ = "LobbySetup.exe";
  orvtest::TempDir records_;
  // Members are initialised in order of declaration, so records_ exists before record_ takes a
  // path inside it, and that path exists before env_ exports it.
  const std::string record_ = records_ / "record.txt";
  orvtest::ScopedEnv env_{"ORV_UPDATER_DOUBLE_RECORD", record_};
};

TEST_F(TooOldLobby, ASignedUpdateIsDownloadedAndHandedToTheUpdater) {
  // The default answer_ of IDYES accepts the update box, so the download starts at once.
  Serve("the new lobby", signer_.Sign("LobbySetup.exe", "the new lobby"));
  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return dlg_->GetEndResult() != -1; }));
  // A successful hand-off ends the dialog as IDCANCEL with the shell quitting, not as a login.
  EXPECT_EQ(dlg_->GetEndResult(), IDCANCEL);
  EXPECT_EQ(shell_->state, LOBBY_STATE_QUIT);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "您的大厅版本需要更新，否则无法进入游戏！您是否要下载最新的游戏大厅？");
  EXPECT_FALSE(dlg_->IsDownloading());
  EXPECT_EQ(orvtest::ReadFile(folder_.Os("download/LobbySetup.exe")), "the new lobby");
  // The updater double runs as a separate process, so its record is awaited with WaitUntil rather
  // than read right away.
  ASSERT_TRUE(orvtest::WaitUntil([&] { return Record().find("arg=-") != std::string::npos; }, orvtest::kHangMs));
  std::istringstream lines(Record());
  std::vector<std::string> args;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("arg=", 0) == 0) args.push_back(line.substr(4));
  // The updater gets exactly two arguments: its path under the Updater subfolder, and the
  // downloaded setup with a "-" in front.
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], folder_.Os("Updater/Updater.exe"));
  EXPECT_EQ(args[1], "-" + folder_.Os("download/LobbySetup.exe"));
}

TEST_F(TooOldLobby, AnUpdateThatFailsItsChecksStartsNothing) {
  // A signer built with another seed gives a key the folder does not trust.
  orvtest::TestSigner other(9);
  struct Case {
    const char* what;
    std::string file;
    std::string signature;
    std::string message;
  } cases[] = {
      {"signed by another key", "LobbySetup.exe", other.Sign("LobbySetup.exe", "the new lobby"),
       kBadSignatureText},
      {"signature of other bytes", "LobbySetup.exe", signer_.Sign("LobbySetup.exe", "an old lobby"),
       kBadSignatureText},
      {"a path for a name", "../LobbySetup.exe", signer_.Sign("LobbySetup.exe", "the new lobby"),
       std::string(kDownloadFailedText) + "|" + kDownloadErrorCaption},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    updateFile_ = c.file;
    Serve("the new lobby", c.signature);
    boxes_.clear();
    LogIn();
    ASSERT_TRUE(PumpUntil([&] { return boxes_.size() >= 2; }));
    // Box 0 is the update question, so the failure is box 1. Only its start is compared, since the
    // text may go on after the expected part.
    EXPECT_EQ(boxes_[1].substr(0, c.message.size()), c.message);
    PumpFor(200);
    EXPECT_EQ(dlg_->GetEndResult(), -1) << "the dialog stays";
    EXPECT_EQ(shell_->state, LOBBY_STATE_LOGIN);
    EXPECT_FALSE(dlg_->IsDownloading());
    // Neither the download folder nor the folder "../" would reach may hold the file after a
    // failed check.
    EXPECT_FALSE(fs::exists(folder_.Os("download/LobbySetup.exe")));
    EXPECT_FALSE(fs::exists(folder_.Os("LobbySetup.exe")));
    GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_TREE);
  }
  // The updater did not run in any of the cases.
  EXPECT_EQ(Record(), "");
}

TEST_F(TooOldLobby, WhileTheUpdateDownloadsNeitherALoginNorQuittingIsTaken) {
  Serve("the new lobby", signer_.Sign("LobbySetup.exe", "the new lobby"));
  // Once the player agreed, a login and a quit wait for the download's
  // own loop, which runs them while the download is under way.
  onBox_ = [this] {
    if (boxes_.size() != 1) return;
    dlg_->PostMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_BT_MONEYMODE, BN_CLICKED), 0);
    dlg_->PostMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_BT_FREEMODE, BN_CLICKED), 0);
  };
  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return dlg_->GetEndResult() != -1; }));
  // The three boxes are the update question, then one for the posted login and one for the posted
  // quit, each refused while the download runs.
  ASSERT_EQ(boxes_.size(), 3u);
  EXPECT_EQ(boxes_[1], "正在下载新版本！");
  EXPECT_EQ(boxes_[2], "正在下载新版本！请等待下载完成或取消下载！");
  EXPECT_EQ(server_->Count(CMD_TREE_LOGIN), 1);
  // The download went on to its end and the updater took over.
  EXPECT_EQ(orvtest::ReadFile(folder_.Os("download/LobbySetup.exe")), "the new lobby");
  EXPECT_EQ(dlg_->GetEndResult(), IDCANCEL);
  EXPECT_FALSE(dlg_->IsDownloading());
}

TEST_F(TooOldLobby, DecliningTheUpdateKeepsTheDialogAndTheConnection) {
  // Declining stops before any HTTP request, keeps the dialog and leaves the connection built.
  answer_ = IDNO;
  Serve("the new lobby", signer_.Sign("LobbySetup.exe", "the new lobby"));
  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty(); }));
  PumpFor(100);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(http_.requests(), 0);
  EXPECT_EQ(dlg_->GetEndResult(), -1);
  EXPECT_TRUE(TreeBuilt());
  EXPECT_FALSE(dlg_->IsLoginPending());
}

// Logins through a SOCKS5 proxy: the player's own, with and without
// credentials, and the built-in one that a server of that name uses.
TEST_F(LoginDialog, LoginsThroughTheProxy) {
  struct Case {
    const char* what;
    bool builtIn;
    std::string user;
    std::string password;
  } cases[] = {
      {"own proxy", false, "", ""},
      {"own proxy with a password", false, "gast", "geheim"},
      {"built-in proxy", true, "ours", "pw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A proxy with an empty user and password takes logins without credentials.
    orvtest::MicroSocks proxy(c.user, c.password);
    ASSERT_TRUE(proxy.running());
    // A row named kBuiltInProxyServer makes the login use the data_ fields that name the built-in
    // proxy. Any other name needs the panel.
    WriteServers({{c.builtIn ? kBuiltInProxyServer : "直连", "127.0.0.1", server_->port()}});
    data_.m_strOurProxyIP = "127.0.0.1";
    data_.m_nOurProxyPort = proxy.port();
    data_.m_strOurProxyUser = c.user.c_str();
    data_.m_strOurProxyPsw = c.password.c_str();
    // Proxy use starts off, so in the own-proxy cases only the clicks below turn it on.
    data_.m_nUseProxy = 0;
    CLoginDlg& d = Open();
    if (!c.builtIn) {
      Click(IDC_LOGIN_BT_NETSET);
      EXPECT_TRUE(d.IsProxyPanelOpen());
      // The address field stays disabled until the use-proxy check is clicked.
      EXPECT_FALSE(d.GetDlgItem(IDC_LOGIN_EDIT_AG_ADDRESS)->IsWindowEnabled());
      Click(IDC_LOGIN_BT_USEAGENT);
      EXPECT_TRUE(d.GetDlgItem(IDC_LOGIN_EDIT_AG_ADDRESS)->IsWindowEnabled());
      Type(IDC_LOGIN_EDIT_AG_ADDRESS, "127.0.0.1");
      Type(IDC_LOGIN_EDIT_AG_PORT, std::to_string(proxy.port()).c_str());
      Type(IDC_LOGIN_EDIT_AG_USERNAME, c.user.c_str());
      Type(IDC_LOGIN_EDIT_AG_PSW, c.password.c_str());
    }
    Fill("代理玩家", "secret");
    Click(IDC_LOGIN_BT_MONEYMODE);
    ASSERT_TRUE(PumpUntil([&] { return d.GetEndResult() == IDOK; })) << (boxes_.empty() ? "" : boxes_[0]);
    EXPECT_EQ(GetLobbyNetMng()->IsUseProxy(), 1);
    EXPECT_EQ(data_.m_nUseOurProxy, c.builtIn ? 1 : 0);
    EXPECT_EQ(data_.m_nUseProxy, c.builtIn ? 0 : 1);
    // The choice is kept for the next start, the password not in the clear.
    const CString cfg = folder_.folder() + "data\\LobbyCfg.ini";
    // ProfileInt reads -1 for a missing key, so these checks also prove that the keys were
    // written.
    EXPECT_EQ(ProfileInt("UseProxy", cfg), c.builtIn ? 0 : 1);
    EXPECT_EQ(ProfileInt("UseOurProxy", cfg), c.builtIn ? 1 : 0);
    if (!c.builtIn) {
      EXPECT_EQ(ProfileInt("ProxyPort", cfg), proxy.port());
      char stored[256] = {};
      GetPrivateProfileString("Proxy", "ProxyPsw", "", stored, sizeof stored, cfg);
      // The password is stored in an obscured form that RevealProxyPassword turns back into the
      // typed text. The search for the plain text is skipped for an empty password, since find("")
      // always matches.
      EXPECT_EQ(RevealProxyPassword(stored), c.password.c_str());
      if (!c.password.empty()) {
        EXPECT_EQ(std::string(stored).find(c.password), std::string::npos);
      }
    }
    // The connection and the proxy flag are reset, and pumping 50 ms lets the proxy's side finish
    // before it is destroyed at the end of the round.
    GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_TREE);
    GetLobbyNetMng()->m_bUseProxy = 0;
    PumpFor(50);
  }
}

TEST_F(LoginDialog, TheProxyTestUsesTheLoginsServerAndLetsItsConnectionGo) {
  orvtest::MicroSocks proxy("tester", "pw");
  ASSERT_TRUE(proxy.running());
  // Entry 0 stands for the first row, as for a login.
  WriteServers({{"一号", "127.0.0.1", server_->port()}, {"二号", "127.0.0.1", orvtest::ClosedPort()}});
  // The test button uses the same server entry a login would, here the double's row.
  CLoginDlg& d = Open();
  Click(IDC_LOGIN_BT_NETSET);
  Type(IDC_LOGIN_EDIT_AG_ADDRESS, "127.0.0.1");
  Type(IDC_LOGIN_EDIT_AG_PORT, std::to_string(proxy.port()).c_str());
  Type(IDC_LOGIN_EDIT_AG_USERNAME, "tester");
  Type(IDC_LOGIN_EDIT_AG_PSW, "pw");
  Fill("测试者", "secret");
  Click(IDC_LOGIN_BT_AG_TEST);
  EXPECT_TRUE(d.IsProxyTestPending());
  EXPECT_EQ(d.GetServerPort(), server_->port());
  ASSERT_TRUE(PumpUntil([&] { return !boxes_.empty(); }));
  // The box text is followed by "|" and its caption. The test's connection then ends at a single
  // ping, with no login sent.
  EXPECT_EQ(boxes_[0], "检测成功|信息");
  EXPECT_FALSE(d.IsProxyTestPending());
  EXPECT_FALSE(TreeBuilt()) << "the test's connection is released once answered";
  EXPECT_EQ(server_->Count(CMD_PING), 1);
  EXPECT_EQ(server_->Count(CMD_TREE_LOGIN), 0);

  // A change of the settings while a test waits lets its connection go
  // too; its answer then finds nobody waiting.
  boxes_.clear();
  Click(IDC_LOGIN_BT_AG_TEST);
  EXPECT_TRUE(d.IsProxyTestPending());
  EXPECT_TRUE(TreeBuilt());
  // A change in the port field cancels the waiting test and releases its connection at once. No
  // box shows in the 300 ms after.
  Type(IDC_LOGIN_EDIT_AG_PORT, "1");
  EXPECT_FALSE(d.IsProxyTestPending());
  EXPECT_FALSE(TreeBuilt());
  PumpFor(300);
  EXPECT_TRUE(boxes_.empty());

  // A proxy address that does not parse connects nowhere.
  Type(IDC_LOGIN_EDIT_AG_ADDRESS, "proxy.example");
  Click(IDC_LOGIN_BT_AG_TEST);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "连接服务器失败！");
  EXPECT_FALSE(d.IsProxyTestPending());

  // Nothing of the abandoned handshake goes out on the next connection: a
  // direct login works.
  boxes_.clear();
  // Only the proxy flag is cleared, so the direct login that follows shows that nothing of the
  // abandoned handshake reached the double, which counts no errors.
  GetLobbyNetMng()->m_bUseProxy = 0;
  Click(IDC_LOGIN_BT_MONEYMODE);
  ASSERT_TRUE(PumpUntil([&] { return d.GetEndResult() == IDOK; })) << (boxes_.empty() ? "" : boxes_[0]);
  EXPECT_EQ(server_->Errors(), 0);
}

TEST_F(LoginDialog, SavedAccountsAndTheStoredPassword) {
  CSavedAccounts saved;
  BYTE digest[36] = {};
  memcpy(digest, kSecretDigest, 32);
  // The same name is remembered twice, yet the list keeps two accounts. The third call leaves that
  // name as the current account, which is the one the dialog opens on.
  saved.RememberAccount("老玩家", digest, 0, 1, 1);
  saved.RememberAccount("新玩家", digest, 0, 1, 0);
  saved.RememberAccount("老玩家", digest, 0, 1, 1);
  ASSERT_EQ(saved.SaveAccounts(), 1);

  CLoginDlg& d = Open();
  EXPECT_EQ(d.GetText(IDC_LOGIN_COM_USERNAME), "老玩家");
  // A stored digest shows as eight stars and does not count as typed, so the digest is sent as it
  // is.
  EXPECT_EQ(d.GetText(IDC_LOGIN_EDIT_PASSWORD), "********");
  EXPECT_FALSE(d.IsPasswordTyped());
  auto* users = static_cast<CComboBox*>(d.GetDlgItem(IDC_LOGIN_COM_USERNAME));
  EXPECT_EQ(users->GetCount(), 2);

  // The other account: no stored password.
  users->SetCurSel(users->FindStringExact(-1, "新玩家"));
  Notify(IDC_LOGIN_COM_USERNAME, CBN_SELCHANGE);
  EXPECT_EQ(d.GetText(IDC_LOGIN_EDIT_PASSWORD), "");
  // Back: the stored digest is sent as it is.
  users->SetCurSel(users->FindStringExact(-1, "老玩家"));
  Notify(IDC_LOGIN_COM_USERNAME, CBN_SELCHANGE);
  EXPECT_EQ(d.GetText(IDC_LOGIN_EDIT_PASSWORD), "********");
  // A name the list holds but no saved account has: the current account
  // is emptied and the controls show the empty one.
  const int stranger = users->AddString("过路人");
  users->SetCurSel(stranger);
  Notify(IDC_LOGIN_COM_USERNAME, CBN_SELCHANGE);
  EXPECT_EQ(d.GetAccounts().GetCurrent().szName[0], '\0');
  EXPECT_EQ(d.GetAccounts().GetCurrent().nServerIndex, 0);
  EXPECT_EQ(d.GetAccounts().GetCurrent().nSavePsw, 0);
  EXPECT_EQ(d.GetText(IDC_LOGIN_COM_USERNAME), "");
  EXPECT_EQ(d.GetText(IDC_LOGIN_EDIT_PASSWORD), "");
  EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(IDC_LOGIN_COM_SERVER))->GetCurSel(), 0);
  EXPECT_EQ(d.GetDlgItem(IDC_LOGIN_BT_SAVEPSW)->SendMessage(BM_GETCHECK), BST_UNCHECKED);
  // The extra name is removed again before the saved account is selected once more.
  users->DeleteString(static_cast<UINT>(stranger));
  // Back: the stored digest is sent as it is.
  users->SetCurSel(users->FindStringExact(-1, "老玩家"));
  Notify(IDC_LOGIN_COM_USERNAME, CBN_SELCHANGE);
  EXPECT_EQ(d.GetText(IDC_LOGIN_EDIT_PASSWORD), "********");
  Click(IDC_LOGIN_BT_MONEYMODE);
  ASSERT_TRUE(PumpUntil([&] { return d.GetEndResult() == IDOK; })) << (boxes_.empty() ? "" : boxes_[0]);
  GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_TREE);

  // Editing the name empties a stored password; what is typed is digested.
  CLoginDlg& again = Open();
  // Changing the name empties the stored password and marks the password as typed, so the new text
  // is digested instead of reusing the stored digest.
  Type(IDC_LOGIN_COM_USERNAME, "老玩家2");
  EXPECT_EQ(again.GetText(IDC_LOGIN_EDIT_PASSWORD), "");
  EXPECT_TRUE(again.IsPasswordTyped());
  Type(IDC_LOGIN_EDIT_PASSWORD, "other");
  Click(IDC_LOGIN_BT_MONEYMODE);
  ASSERT_TRUE(PumpUntil([&] { return server_->Count(CMD_TREE_LOGIN) == 2; }));
  EXPECT_NE(std::string(LastRequest().szPswMD5, 32), kSecretDigest);

  // Clearing the records forgets them all.
  Click(IDC_LOGIN_BT_CLEARSAVE);
  EXPECT_EQ(static_cast<CComboBox*>(again.GetDlgItem(IDC_LOGIN_COM_USERNAME))->GetCount(), 0);
  EXPECT_FALSE(fs::exists(folder_.Os("data/UN.dat")));
}

TEST_F(LoginDialog, QuittingEndsTheLobbyUnlessADownloadRuns) {
  CLoginDlg& d = Open();
  // The free-mode button quits: the end result is IDCANCEL and the shell quits.
  Click(IDC_LOGIN_BT_FREEMODE);
  EXPECT_EQ(d.GetEndResult(), IDCANCEL);
  EXPECT_EQ(shell_->state, LOBBY_STATE_QUIT);
  EXPECT_FALSE(d.IsWindowReady());
}

// Tab and Shift+Tab go round the controls as a person reads them, from
// the password the dialog opens on: the disabled VIP button, the statics
// and the hidden panel are passed over, the user name's combo box counts
// by its edit.
TEST_F(LoginDialog, TabGoesRoundTheControlsInReadingOrder) {
  // The head is the reading order of the controls that always take part. The tail depends on
  // whether the panel is open and whether the proxy is in use.
  const std::vector<int> head = {IDC_LOGIN_COM_SERVER,   IDC_LOGIN_COM_USERNAME, IDC_LOGIN_EDIT_PASSWORD,
                                 IDC_LOGIN_BT_SAVEPSW,   IDC_LOGIN_BT_FORGETPSW, IDC_LOGIN_BT_CLEARSAVE,
                                 IDC_LOGIN_BT_MONEYMODE, IDC_LOGIN_BT_FREEMODE,  IDC_LOGIN_BT_APPLY,
                                 IDC_LOGIN_BT_MONEY,     IDC_LOGIN_BT_WEB,       IDC_LOGIN_BT_BBS};
  const std::vector<int> proxyFields = {IDC_LOGIN_EDIT_AG_ADDRESS, IDC_LOGIN_EDIT_AG_PORT, IDC_LOGIN_EDIT_AG_USERNAME,
                                        IDC_LOGIN_EDIT_AG_PSW, IDC_LOGIN_BT_AG_TEST};
  struct Case {
    const char* what;
    bool panel;
    bool useProxy;
    std::vector<int> tail;  // after the head, in reading order
  };
  std::vector<int> withFields = {IDC_LOGIN_BT_NETSET2, IDC_LOGIN_BT_USEAGENT};
  withFields.insert(withFields.end(), proxyFields.begin(), proxyFields.end());
  // With the panel closed, only the first network button follows the head. The open panel puts its
  // own network button and the use-proxy check there instead, and the proxy fields come after them
  // only when the proxy is in use.
  const Case cases[] = {
      {"the dialog", false, false, {IDC_LOGIN_BT_NETSET}},
      {"the proxy panel, no proxy", true, false, {IDC_LOGIN_BT_NETSET2, IDC_LOGIN_BT_USEAGENT}},
      {"the proxy panel with a proxy", true, true, withFields},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data_.m_nUseProxy = c.useProxy ? 1 : 0;
    CLoginDlg& d = Open();
    ASSERT_TRUE(d.IsSkinned());
    ASSERT_TRUE(PumpUntil([&] { return wintest::FocusedItem(d.m_hWnd) == d.GetDlgItem(IDC_LOGIN_EDIT_PASSWORD)->m_hWnd; }));
    if (c.panel) {
      Click(IDC_LOGIN_BT_NETSET);
      // The click may move the focus, so it is put back on the password, where the walk starts.
      d.GetDlgItem(IDC_LOGIN_EDIT_PASSWORD)->SetFocus();
    }
    std::vector<int> cycle = head;
    cycle.insert(cycle.end(), c.tail.begin(), c.tail.end());
    // From the password on, round to the password again.
    const auto at = std::find(cycle.begin(), cycle.end(), IDC_LOGIN_EDIT_PASSWORD);
    // The cycle is rotated to start just after the password and to end on it. For the plain dialog
    // that gives SAVEPSW through NETSET, then SERVER, USERNAME and PASSWORD: 13 steps.
    std::vector<int> forward(at + 1, cycle.end());
    forward.insert(forward.end(), cycle.begin(), at + 1);
    EXPECT_EQ(wintest::TabWalk(d.m_hWnd, false, static_cast<int>(forward.size())), forward);
    // Shift+Tab walks the same cycle backwards: forward minus its last entry, in reverse order,
    // then the password again. For example, USERNAME, SERVER, NETSET and so on down to SAVEPSW,
    // then PASSWORD.
    std::vector<int> back(forward.rbegin() + 1, forward.rend());
    back.push_back(IDC_LOGIN_EDIT_PASSWORD);
    EXPECT_EQ(wintest::TabWalk(d.m_hWnd, true, static_cast<int>(back.size())), back);
    dlg_.reset();
  }
}

// 网络设置 pressed by Space opens the panel and keeps the focus on the
// panel's own 网络设置, which stands in its place; pressed again it closes
// the panel, the focus back on the first. Tab goes on from there.
TEST_F(LoginDialog, SpaceOnTheNetworkButtonKeepsTheFocusOnIt) {
  data_.m_nUseProxy = 0;
  CLoginDlg& d = Open();
  ASSERT_TRUE(PumpUntil([&] { return wintest::FocusedItem(d.m_hWnd) == d.GetDlgItem(IDC_LOGIN_EDIT_PASSWORD)->m_hWnd; }));
  // The focus is moved to the button only after the dialog's own timer has put it on the password,
  // so the timer cannot take it away again.
  d.GetDlgItem(IDC_LOGIN_BT_NETSET)->SetFocus();
  const auto space = [] {
    platform::ui::KeyDown(VK_SPACE);
    platform::ui::KeyUp(VK_SPACE);
    platform::ui::PumpMessages();
  };
  const auto focused = [&] {
    const HWND f = wintest::FocusedItem(d.m_hWnd);
    return f != nullptr ? GetDlgCtrlID(f) : 0;
  };
  space();
  EXPECT_TRUE(d.IsProxyPanelOpen());
  EXPECT_EQ(focused(), IDC_LOGIN_BT_NETSET2);
  SavePicture("login_focus_netset_panel.png");
  // With the proxy off, Tab from the panel's button reaches the use-proxy check and stops there,
  // since the fields it governs are disabled.
  EXPECT_EQ(wintest::TabWalk(d.m_hWnd, false, 1), std::vector<int>{IDC_LOGIN_BT_USEAGENT});
  EXPECT_EQ(wintest::TabWalk(d.m_hWnd, true, 1), std::vector<int>{IDC_LOGIN_BT_NETSET2});
  space();
  EXPECT_FALSE(d.IsProxyPanelOpen());
  EXPECT_EQ(focused(), IDC_LOGIN_BT_NETSET);
  // With the panel closed, Shift+Tab from the first network button reaches BBS, the last control
  // of the head.
  EXPECT_EQ(wintest::TabWalk(d.m_hWnd, true, 1), std::vector<int>{IDC_LOGIN_BT_BBS});
}

// What is typed after Tab or Shift+Tab replaces the text of the field it
// lands in, the user name's included; a click on the use-proxy check
// leaves the focus on it while the fields it governs turn off.
TEST_F(LoginDialog, TypingAfterTabFillsTheFieldItLandsIn) {
  // The proxy starts on, so the click below turns it off.
  data_.m_nUseProxy = 1;
  CLoginDlg& d = Open();
  Type(IDC_LOGIN_COM_USERNAME, "demo");
  Type(IDC_LOGIN_EDIT_PASSWORD, "secret");
  CWnd* password = d.GetDlgItem(IDC_LOGIN_EDIT_PASSWORD);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == password->m_hWnd; }));
  // Shift+Tab from the password lands on the user name, and the typed text replaces "demo" whole
  // instead of being added to it.
  EXPECT_EQ(wintest::TabWalk(d.m_hWnd, true, 1), std::vector<int>{IDC_LOGIN_COM_USERNAME});
  platform::ui::TypeText("XY");
  Pump();
  EXPECT_EQ(d.GetText(IDC_LOGIN_COM_USERNAME), "XY");
  EXPECT_EQ(wintest::TabWalk(d.m_hWnd, false, 1), std::vector<int>{IDC_LOGIN_EDIT_PASSWORD});
  platform::ui::TypeText("pw");
  Pump();
  EXPECT_EQ(d.GetText(IDC_LOGIN_EDIT_PASSWORD), "pw");
  EXPECT_EQ(d.GetText(IDC_LOGIN_COM_USERNAME), "XY");
  SavePicture("login_focus_password.png");
  EXPECT_EQ(wintest::TabWalk(d.m_hWnd, false, 1), std::vector<int>{IDC_LOGIN_BT_SAVEPSW});
  SavePicture("login_focus_check.png");
  EXPECT_EQ(wintest::TabWalk(d.m_hWnd, false, 3), (std::vector<int>{IDC_LOGIN_BT_FORGETPSW, IDC_LOGIN_BT_CLEARSAVE,
                                                                   IDC_LOGIN_BT_MONEYMODE}));
  SavePicture("login_focus_button.png");

  Click(IDC_LOGIN_BT_NETSET);
  CWnd* useProxy = d.GetDlgItem(IDC_LOGIN_BT_USEAGENT);
  CRect r;
  useProxy->GetWindowRect(&r);
  // A real mouse click, 6 pixels into the check and at its middle height, goes through the
  // platform's input rather than through Notify.
  platform::ui::Click(r.left + 6, r.CenterPoint().y);
  Pump();
  EXPECT_EQ(data_.m_nUseProxy, 0);
  EXPECT_FALSE(d.GetDlgItem(IDC_LOGIN_BT_AG_TEST)->IsWindowEnabled());
  EXPECT_EQ(GetFocus(), useProxy->m_hWnd);
}

TEST_F(LoginDialog, Pictures) {
  // The desktop colour only affects the pictures. It is set back at the end of the test.
  platform::ui::SetDesktopColour(RGB(52, 62, 78));
  WriteServers({{"本地服务器", "127.0.0.1", server_->port()}, {kBuiltInProxyServer, "127.0.0.1", server_->port()}});
  data_.m_nUseProxy = 1;
  data_.m_strProxyIP = "127.0.0.1";
  // The port field shows the 1080 set here, which proves that the panel fills its fields from
  // data_.
  data_.m_dwProxyPort = 1080;
  data_.m_strProxyUser = "代理用户";
  CLoginDlg& d = Open();
  ASSERT_TRUE(d.IsSkinned()) << "the build paints the default skin beside the tests";
  Type(IDC_LOGIN_COM_USERNAME, "碧澜苑玩家");
  Type(IDC_LOGIN_EDIT_PASSWORD, "secret");
  Pump();
  CRect main;
  d.GetWindowRect(&main);
  SavePicture("login.png");
  Click(IDC_LOGIN_BT_NETSET);
  Pump();
  CRect panel;
  d.GetWindowRect(&panel);
  // The open panel makes the window taller, and closing it returns the window exactly to its first
  // height.
  EXPECT_GT(panel.Height(), main.Height());
  EXPECT_TRUE(d.GetDlgItem(IDC_LOGIN_EDIT_AG_ADDRESS)->IsWindowVisible());
  EXPECT_TRUE(d.GetDlgItem(IDC_LOGIN_EDIT_AG_ADDRESS)->IsWindowEnabled());
  EXPECT_FALSE(d.GetDlgItem(IDC_LOGIN_BT_NETSET)->IsWindowVisible());
  EXPECT_EQ(d.GetText(IDC_LOGIN_EDIT_AG_PORT), "1080");
  SavePicture("login_proxy.png");
  // Each click on the use-proxy check turns the fields and the setting
  // off, then on again.
  for (int use : {0, 1}) {
    SCOPED_TRACE(use);
    Click(IDC_LOGIN_BT_USEAGENT);
    EXPECT_EQ(data_.m_nUseProxy, use);
    EXPECT_EQ(d.GetDlgItem(IDC_LOGIN_EDIT_AG_ADDRESS)->IsWindowEnabled() != FALSE, use != 0);
    EXPECT_EQ(d.GetDlgItem(IDC_LOGIN_BT_AG_TEST)->IsWindowEnabled() != FALSE, use != 0);
  }
  Click(IDC_LOGIN_BT_NETSET2);
  Pump();
  CRect closed;
  d.GetWindowRect(&closed);
  EXPECT_EQ(closed.Height(), main.Height());
  EXPECT_FALSE(d.GetDlgItem(IDC_LOGIN_EDIT_AG_ADDRESS)->IsWindowVisible());
  // The VIP button stays disabled after the panel closes.
  EXPECT_FALSE(d.GetDlgItem(IDC_LOGIN_BT_VIP)->IsWindowEnabled());
  platform::ui::SetDesktopColour(RGB(0, 128, 128));
}

}  // namespace
