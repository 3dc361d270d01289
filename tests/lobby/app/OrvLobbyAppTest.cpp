// The lobby's application object: the automatic login of the command line
// (a table of cases), the root loop with stand-in dialogs (order of the
// dialogs, the link names, ending the current dialog, a lobby without a
// dialog for its state), and the whole program's start-up and shutdown,
// its single instance and its headless end when a login needs the player,
// in processes of their own.
#include "lobby/app/OrvLobbyApp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/OrvNetMsgHelper.h"
#include "lobby/app/FatherDlg.h"
#include "tests/lobby/LobbyUiTestSupport.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/LogWatch.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace {

// ---------------------------------------------------------------------------
// Command line

TEST(LobbyCommandLine, AutomaticLoginFields) {
  struct Case {
    const char* line;
    int mode;
    const char* user;
    const char* password;
  };
  const Case cases[] = {
      {"", 0, "", ""},
      {nullptr, 0, "", ""},
      {"-debug 1&2&3", 0, "", ""},                          // no '*'
      {"*launcher 1 2 3", 0, "", ""},                       // '*' but no '&' after it
      {"&1&a&b *x", 0, "", ""},                             // the '&' must follow the '*'
      {"*x&1&player&secret", 1, "player", "secret"},
      {"C:\\Game\\OrvLobby.exe *anything here&1&player&secret", 1, "player", "secret"},
      {"*x&2&player", 2, "player", ""},                     // no third field
      {"*x&2&player&", 2, "player", ""},
      {"*x&1&  玩家甲 \t&  密 码 ", 1, "玩家甲", "  密 码 "},  // the name trimmed, the password not
      {"*x&abc&player&pw", 0, "player", "pw"},              // not a number: mode 0
      {"*x&12abc&player&pw", 12, "player", "pw"},           // leading digits, as atoi
      {"*x&1&player&pw&more&fields", 1, "player", "pw"},    // after the third field: dropped
      {"*x&1", 1, "", ""},
      {"*x&", 0, "", ""},
      {"*x&&&", 0, "", ""},
      {"*a*b&1&first&pw", 1, "first", "pw"},                // the first '*' counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line != nullptr ? c.line : "(null)");
    const SCmdLineLogin login = ParseCommandLineLogin(c.line);
    EXPECT_EQ(login.nMode, c.mode);
    EXPECT_STREQ(login.strUserName, c.user);
    EXPECT_STREQ(login.strPassword, c.password);
  }
}

// ---------------------------------------------------------------------------
// The root loop with stand-in dialogs

using lobbyuitest::kHiddenDialog;

// A dialog of the loop: when it opens it records its name and runs
// `onOpen` (which may end it), else it waits for someone to end it.
class CStandInDlg : public CDialog {
 public:
  CStandInDlg(std::string name, std::vector<std::string>& log, std::function<void(CStandInDlg*)> onOpen)
      : name_(std::move(name)), log_(log), onOpen_(std::move(onOpen)) {
    m_lpDialogTemplate = &kHiddenDialog;
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    log_.push_back(name_);
    if (onOpen_) onOpen_(this);
    return TRUE;
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  std::function<void(CStandInDlg*)> onOpen_;
};

class LobbyRootLoop : public wintest::DesktopTest {
 protected:
  // Runs the root dialog as InitInstance does.
  void RunRoot() {
    CFatherDlg father(&app_);
    app_.m_pMainWnd = &father;
    father.DoModal();
    app_.m_pMainWnd = nullptr;
  }
  template <class F>
  COrvLobbyApp::DIALOG_FACTORY Factory(const char* name, F onOpen) {
    return [this, name, onOpen] {
      return std::unique_ptr<CDialog>(new CStandInDlg(name, log_, onOpen));
    };
  }

  COrvLobbyApp app_;
  std::vector<std::string> log_;
};

TEST_F(LobbyRootLoop, LoginThenGameSelectionThenQuit) {
  app_.m_fnMakeLoginDlg = Factory("login", [this](CStandInDlg* d) {
    EXPECT_EQ(app_.m_pCurModalDlg, d);
    app_.SetLobbyState(LOBBY_STATE_GAME_SELECT);
    d->EndDialog(IDOK);
  });
  app_.m_fnMakeGameSelectDlg = Factory("select", [this](CStandInDlg* d) {
    EXPECT_EQ(app_.m_pCurModalDlg, d);
    app_.SetLobbyState(LOBBY_STATE_QUIT);
    d->EndDialog(IDCANCEL);
  });
  app_.m_pLoginDlg = app_.m_fnMakeLoginDlg();
  app_.m_pGameSelectDlg = app_.m_fnMakeGameSelectDlg();
  RunRoot();
  EXPECT_EQ(log_, (std::vector<std::string>{"login", "select"}));
  EXPECT_EQ(app_.m_pCurModalDlg, nullptr);
  // The link's names, from this process's id.
  const CString prefix = "OrvGame_" + CString(std::to_string(getpid()).c_str()) + "_";
  EXPECT_EQ(app_.m_LobbyData.m_strLinkName.Find(prefix), 0) << app_.m_LobbyData.m_strLinkName.GetString();
  EXPECT_GT(app_.m_LobbyData.m_strLinkName.GetLength(), prefix.GetLength());
  EXPECT_STREQ(app_.m_LobbyData.m_strGameWndName, app_.m_LobbyData.m_strLinkName + "_Lobby");
  EXPECT_STREQ(app_.m_LobbyData.m_strGameMutexName, "GameMutexName_" + app_.m_LobbyData.m_strLinkName);
}

TEST_F(LobbyRootLoop, AKickEndsTheRunningDialogAndTheLoop) {
  // What the dispatch does on a kick: state 0, then the running dialog ends.
  lobbyuitest::CTimerActor kick;
  app_.m_fnMakeLoginDlg = Factory("login", [&](CStandInDlg*) {
    kick.Start([this] {
      app_.SetLobbyState(LOBBY_STATE_QUIT);
      app_.EndCurrentModal(IDCANCEL);
    });
  });
  app_.m_pLoginDlg = app_.m_fnMakeLoginDlg();
  RunRoot();
  EXPECT_EQ(log_, (std::vector<std::string>{"login"}));
  EXPECT_EQ(app_.GetLobbyState(), LOBBY_STATE_QUIT);
  // With no dialog running, ending it does nothing.
  app_.EndCurrentModal(IDOK);
}

TEST_F(LobbyRootLoop, AStateWithoutADialogEndsTheLobby) {
  struct Case {
    const char* name;
    int state;
    bool loginMade;
    bool loginShowable;
  };
  const Case cases[] = {
      {"no login dialog", LOBBY_STATE_LOGIN, false, true},
      {"a login dialog that cannot open", LOBBY_STATE_LOGIN, true, false},
      {"no game selection", LOBBY_STATE_GAME_SELECT, false, true},
      {"an unknown state", 7, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    orvtest::LogWatch log;
    app_.SetLobbyState(c.state);
    app_.m_pLoginDlg.reset();
    app_.m_pGameSelectDlg.reset();
    if (c.loginMade) {
      app_.m_pLoginDlg = Factory("login", [this](CStandInDlg* d) {
        app_.SetLobbyState(LOBBY_STATE_QUIT);
        d->EndDialog(IDOK);
      })();
      if (!c.loginShowable) app_.m_pLoginDlg->m_lpDialogTemplate = nullptr;  // no table: DoModal fails
    }
    RunRoot();  // returns: no endless loop
    EXPECT_EQ(app_.GetLobbyState(), c.state == 7 ? 7 : LOBBY_STATE_QUIT);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(log.Count("程序结束"), c.state == 7 ? 0 : 1);
  }
}

// ---------------------------------------------------------------------------
// The program in processes of its own

class LobbyProgram : public ::testing::Test {
 protected:
  LobbyProgram()
      : runtime_("XDG_RUNTIME_DIR", runtimeDir_.path()),
        headless_("ORV_HEADLESS", "1"),
        stop_("ORV_PROBE_STOP", runtimeDir_ / "stop") {}

  static std::vector<std::string> Probe(const std::string& mode, const std::string& commandLine = "") {
    std::vector<std::string> argv{orvtest::BuiltProgram("orv_lobby_app_probe"), mode};
    if (!commandLine.empty()) argv.push_back(commandLine);
    return argv;
  }
  // The lines the program says that begin with one of the probe's words,
  // until it ends or says `until`.
  static std::vector<std::string> Lines(orvtest::ChildProcess& p, const std::string& until = "EXIT") {
    std::vector<std::string> lines;
    std::string line;
    while (p.ReadLine(&line, orvtest::kHangMs)) {
      for (const char* word : {"BOX ", "LOGIN ", "INHERITS ", "ENVIRON ", "READY", "SELECT ", "EXIT "}) {
        if (line.rfind(word, 0) == 0) lines.push_back(line);
      }
      if (line.rfind(until, 0) == 0) break;
    }
    return lines;
  }

  orvtest::TempDir runtimeDir_;
  orvtest::ScopedEnv runtime_;
  orvtest::ScopedEnv headless_;
  orvtest::ScopedEnv stop_;
};

TEST_F(LobbyProgram, StartsRunsTheLoopAndShutsDown) {
  orvtest::ChildProcess lobby;
  ASSERT_TRUE(lobby.Start(Probe("--once", "*OrvUpdate&2&player1&0123456789abcdef"), true));
  const std::vector<std::string> lines = Lines(lobby);
  ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "LOGIN 2|player1|0123456789abcdef");
  EXPECT_EQ(lines[1].rfind("SELECT OrvGame_" + std::to_string(lobby.pid()) + "_", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "EXIT 0");
  EXPECT_EQ(lobby.Wait(orvtest::kHangMs), 0);
}

TEST_F(LobbyProgram, ReadsItsCommandLineInTheUsersLocale) {
  orvtest::ScopedEnv locale("LC_ALL", "C.UTF-8");
  struct Case {
    std::string commandLine;
    std::string login;  // as the probe says it, in UTF-8
  };
  const Case cases[] = {
      // What a Linux terminal hands over.
      {u8"*&1&路人甲&secret", u8"LOGIN 1|路人甲|secret"},
      // Already in the system's code: taken as it stands.
      {"*&1&路人甲&secret", u8"LOGIN 1|路人甲|secret"},
      // A character the system's code lacks: the argument is left out whole.
      {u8"*&1&路人😀&secret", "LOGIN 0||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.login);
    orvtest::ChildProcess lobby;
    ASSERT_TRUE(lobby.Start(Probe("--once", c.commandLine), true));
    const std::vector<std::string> lines = Lines(lobby);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), c.login);
    EXPECT_EQ(lobby.Wait(orvtest::kHangMs), 0);
  }
}

TEST_F(LobbyProgram, AProgramFolderWithoutItsConfigurationIsRefused) {
  // The program alone in a folder of its own: its libraries beside it, no
  // "data\" and no "Face\".
  namespace fs = std::filesystem;
  orvtest::TempDir folder;
  const fs::path probe = orvtest::BuiltProgram("orv_lobby_app_probe");
  fs::copy_file(probe, folder / "orv_lobby_app_probe");
  for (const fs::directory_entry& e : fs::directory_iterator(probe.parent_path()))
    if (e.path().extension() == ".so") fs::create_symlink(e.path(), folder / e.path().filename().string());
  orvtest::ChildProcess lobby;
  ASSERT_TRUE(lobby.Start({folder / "orv_lobby_app_probe", "--once"}, true));
  EXPECT_EQ(Lines(lobby), (std::vector<std::string>{platform::GbkToUtf8("BOX 配置文件读取失败！"), "EXIT 1"}));
  EXPECT_EQ(lobby.Wait(orvtest::kHangMs), 1);

  // It let go of the one-lobby lock on its way out.
  orvtest::ChildProcess next;
  ASSERT_TRUE(next.Start(Probe("--once"), true));
  const std::vector<std::string> lines = Lines(next);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "EXIT 0");
  EXPECT_EQ(next.Wait(orvtest::kHangMs), 0);
}

// The automatic login in the environment, out of other users' sight: taken
// when the command line has none, and never left for the programs the
// lobby starts, nor readable in the environment the kernel shows for the
// lobby while it runs.
TEST_F(LobbyProgram, TakesTheAutomaticLoginFromTheEnvironmentAndLeavesItThere) {
  orvtest::ScopedEnv locale("LC_ALL", "C.UTF-8");
  struct Case {
    std::string variable;
    std::string commandLine;
    std::string login;  // as the probe says it, in UTF-8
  };
  const Case cases[] = {
      {u8"*&1&路人甲&secret", "", u8"LOGIN 1|路人甲|secret"},
      {"*&2&player1&0123456789abcdef", "-debug", "LOGIN 2|player1|0123456789abcdef"},
      // The command line's own login comes first.
      {"*&1&fromenv&pw1", "*&1&fromline&pw2", "LOGIN 1|fromline|pw2"},
      {"not the form", "", "LOGIN 0||"},
      {u8"*&1&路人😀&secret", "", "LOGIN 0||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    orvtest::ScopedEnv login(kAutoLoginVariable, c.variable);
    orvtest::ChildProcess lobby;
    ASSERT_TRUE(lobby.Start(Probe("--once", c.commandLine), true));
    const std::vector<std::string> lines = Lines(lobby);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), c.login);
    EXPECT_EQ(lines[1].rfind("SELECT ", 0), 0u) << "nothing inherits or reads it: " << testing::PrintToString(lines);
    EXPECT_EQ(lobby.Wait(orvtest::kHangMs), 0);
  }
}

TEST_F(LobbyProgram, ASecondLobbyIsRefusedAndTheFirstGoesOn) {
  orvtest::ChildProcess first;
  ASSERT_TRUE(first.Start(Probe("--hold"), true));
  ASSERT_EQ(Lines(first, "READY"), (std::vector<std::string>{"LOGIN 0||", "READY"}));

  orvtest::ChildProcess second;
  ASSERT_TRUE(second.Start(Probe("--once"), true));
  // The probe writes UTF-8.
  EXPECT_EQ(Lines(second), (std::vector<std::string>{platform::GbkToUtf8("BOX 碧澜苑游戏正在运行中！"), "EXIT 1"}));
  EXPECT_EQ(second.Wait(orvtest::kHangMs), 1);

  // The first is untouched: it goes on until it is told to quit.
  EXPECT_EQ(first.Wait(0), -1);
  orvtest::WriteFile(runtimeDir_ / "stop", "");
  EXPECT_EQ(Lines(first), (std::vector<std::string>{"EXIT 0"}));
  EXPECT_EQ(first.Wait(orvtest::kHangMs), 0);

  // Once it has gone, a lobby starts again.
  orvtest::ChildProcess third;
  ASSERT_TRUE(third.Start(Probe("--once"), true));
  const std::vector<std::string> lines = Lines(third);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "EXIT 0");
  EXPECT_EQ(third.Wait(orvtest::kHangMs), 0);
}

// The lobby's own login dialog and boxes, headless, against the server
// double: where only the player could go on, the lobby ends with status 1
// and says why on the standard error, rather than wait for ever.
TEST_F(LobbyProgram, AHeadlessLoginNoOneCanGiveEndsTheLobbyWithItsReason) {
  namespace fs = std::filesystem;
  orvtest::ScopedEnv locale("LC_ALL", "C.UTF-8");
  orvtest::ChildProcess server;
  ASSERT_TRUE(server.Start({orvtest::BuiltProgram("orv_lobby_server_double"), "--quiet", "--login", "banned"}, true));
  int port = 0;
  std::string line;
  while (port == 0 && server.ReadLine(&line, orvtest::kHangMs)) {
    const size_t at = line.find("127.0.0.1:");
    if (at != std::string::npos) port = std::atoi(line.c_str() + at + 10);
  }
  ASSERT_GT(port, 0);

  // The program in a folder of its own, as the run command lays it out,
  // with a server list that names the double (an automatic login takes
  // the second entry).
  orvtest::TempDir folder;
  const fs::path probe = orvtest::BuiltProgram("orv_lobby_app_probe");
  for (const fs::directory_entry& e : fs::directory_iterator(probe.parent_path())) {
    const std::string name = e.path().filename().string();
    if (name == "data" || name == "Err" || e.path() == probe) continue;
    fs::create_symlink(e.path(), folder / name);
  }
  fs::create_directory(folder / "data");
  for (const fs::directory_entry& e : fs::directory_iterator(probe.parent_path() / "data"))
    if (e.is_regular_file()) fs::copy_file(e.path(), folder / ("data/" + e.path().filename().string()));
  const std::string row = "\t127.0.0.1\t" + std::to_string(port) + "\r\n";
  orvtest::WriteFile(folder / "data/ServerList.txt", "No\tName\tAddress\tPort\r\n1\tone" + row + "2\ttwo" + row);
  fs::copy_file(probe, folder / "orv_lobby_app_probe");

  const std::string ends = "; without a display no one can log in by hand, so the lobby ends.";
  struct Case {
    const char* name;
    std::string commandLine;
    std::string reason;  // as said on the standard error, in UTF-8
  };
  const Case cases[] = {
      {"refused", "*&1&demo&demo",
       "OrvLobby: the automatic login failed: " + platform::GbkToUtf8(GetLoginReturnErrorCode(-3010)) + ends},
      {"none given", "", "OrvLobby: no automatic login was given" + ends},
      {"no password", "*&1&demo", "OrvLobby: the automatic login lacks a user name or a password" + ends},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::ChildProcess lobby;
    std::vector<std::string> argv{folder / "orv_lobby_app_probe", "--lobby"};
    if (!c.commandLine.empty()) argv.push_back(c.commandLine);
    ASSERT_TRUE(lobby.Start(argv, true, true));
    std::vector<std::string> said;
    while (lobby.ReadLine(&line, orvtest::kHangMs)) {
      said.push_back(line);
      if (line.rfind("EXIT ", 0) == 0) break;
    }
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "EXIT 1") << testing::PrintToString(said);
    EXPECT_NE(std::find(said.begin(), said.end(), c.reason), said.end()) << testing::PrintToString(said);
    EXPECT_EQ(lobby.Wait(orvtest::kHangMs), 1);
  }
}

}  // namespace
