// A test program: the lobby's application object with stand-in dialogs,
// run the way the lobby program runs it, headless. It says on its standard
// output what the lobby shows and does, one line each:
//   BOX <text>                 a message box (answered OK at once)
//   LOGIN <mode>|<user>|<pw>   the login dialog opened, with the command
//                              line's automatic login
//   INHERITS <text>            the login dialog opened with the automatic
//                              login's variable still in the environment,
//                              where the programs the lobby starts would
//                              find it
//   ENVIRON <text>             ... or with its value still readable in the
//                              environment the kernel shows for the
//                              process (/proc/self/environ)
//   READY                      (--hold) the login dialog waits
//   SELECT <link name>         the game selection opened
//   EXIT <code>                the program ends with this code
// --once: login, then game selection, then quit. --hold: the login dialog
// stays until the file named by ORV_PROBE_STOP exists, then the lobby
// quits. --lobby: the lobby's own dialogs and message boxes, as the lobby
// program has them (headless: the boxes go to the standard error); only
// EXIT is said. Everything after these options is the lobby's command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "lobby/app/LobbyStart.h"
#include "lobby/app/OrvLobbyApp.h"
#include "lobby/core/MessageBox.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", platform::GbkToUtf8(line.c_str()).c_str());
  std::fflush(stdout);
}

// The process's environment as the kernel shows it to others.
std::vector<std::string> ShownEnvironment() {
  std::ifstream in("/proc/self/environ", std::ios::binary);
  std::vector<std::string> entries;
  std::string entry;
  while (std::getline(in, entry, '\0')) entries.push_back(entry);
  return entries;
}

const DLGTEMPLATE kHidden = {WS_POPUP, 0, "probe", {0, 0, 100, 60}, nullptr, 0, nullptr, 0};

class CProbeDlg : public CDialog {
 public:
  enum Kind { kLogin, kSelect };
  CProbeDlg(Kind kind, bool hold) : m_kind(kind), m_hold(hold) { m_lpDialogTemplate = &kHidden; }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    COrvLobbyApp* app = GetLobbyApp();
    if (m_kind == kSelect) {
      Say(std::string("SELECT ") + g_pLobbyData->m_strLinkName.GetString());
      app->SetLobbyState(LOBBY_STATE_QUIT);
      EndDialog(IDCANCEL);
      return TRUE;
    }
    Say("LOGIN " + std::to_string(app->m_nCmdLoginMode) + "|" + app->m_strCmdUserName.GetString() + "|" +
        app->m_strCmdPassword.GetString());
    if (const char* left = getenv(kAutoLoginVariable)) Say(std::string("INHERITS ") + left);
    const std::string shown = std::string(kAutoLoginVariable) + "=";
    for (const std::string& entry : ShownEnvironment())
      if (entry.size() > shown.size() && entry.compare(0, shown.size(), shown) == 0) Say("ENVIRON " + entry);
    if (!m_hold) {
      app->SetLobbyState(LOBBY_STATE_GAME_SELECT);
      EndDialog(IDOK);
      return TRUE;
    }
    Say("READY");
    SetTimer(1, 20, nullptr);
    return TRUE;
  }

 protected:
  afx_msg void OnTimer(UINT_PTR) {
    const char* stop = getenv("ORV_PROBE_STOP");
    struct stat st;
    if (stop == nullptr || stat(stop, &st) != 0) return;
    KillTimer(1);
    GetLobbyApp()->SetLobbyState(LOBBY_STATE_QUIT);
    EndDialog(IDCANCEL);
  }
  DECLARE_MESSAGE_MAP()

 private:
  Kind m_kind;
  bool m_hold;
};

BEGIN_MESSAGE_MAP(CProbeDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

// The lobby's application with boxes a program without a person can answer.
class CProbeApp : public COrvLobbyApp {
 public:
  bool m_bOwnBoxes = false;  // the lobby's own

 protected:
  void InstallMessageBoxes() override {
    if (m_bOwnBoxes) {
      COrvLobbyApp::InstallMessageBoxes();
      return;
    }
    SetMessageBoxHooks(
        [](HWND, const char* text, const char*, int) {
          Say(std::string("BOX ") + (text != nullptr ? text : ""));
          return IDOK;
        },
        [](const CString& text, const CString&) { Say(std::string("BOX ") + text.GetString()); });
  }
  void RemoveMessageBoxes() override {
    if (m_bOwnBoxes) {
      COrvLobbyApp::RemoveMessageBoxes();
      return;
    }
    SetMessageBoxHooks(nullptr, nullptr);
  }
};

CProbeApp theApp;

}  // namespace

int main(int argc, char* argv[]) {
  setenv("ORV_HEADLESS", "1", 1);
  const bool hold = argc > 1 && std::strcmp(argv[1], "--hold") == 0;
  if (argc > 1 && std::strcmp(argv[1], "--lobby") == 0) {
    ConnectLobbyDialogs(&theApp);
    theApp.m_bOwnBoxes = true;
  } else {
    theApp.m_fnMakeLoginDlg = [hold] { return std::make_unique<CProbeDlg>(CProbeDlg::kLogin, hold); };
    theApp.m_fnMakeGameSelectDlg = [] { return std::make_unique<CProbeDlg>(CProbeDlg::kSelect, false); };
  }
  // The option is not part of the lobby's command line.
  std::vector<char*> args(argv, argv + argc);
  if (argc > 1) args.erase(args.begin() + 1);
  const int code = RunLobby(static_cast<int>(args.size()), args.data());
  Say("EXIT " + std::to_string(code));
  return code;
}
