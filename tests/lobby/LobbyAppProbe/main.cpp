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
//   READY                      (--hold) the login dialog waits; (--pages)
//                              ... and its web panes show their pages
//   SELECT <link name>         the game selection opened
//   EXIT <code>                the program ends with this code
// --once: login, then game selection, then quit. --hold: the login dialog
// stays until the file named by ORV_PROBE_STOP exists, then the lobby
// quits. --pages: as --hold, the login dialog holding a web pane for each
// address ORV_PROBE_PAGES names (separated by spaces). --lobby: the lobby's own dialogs and message boxes, as the lobby
// program has them (headless: the boxes go to the standard error); only
// EXIT is said. Everything after these options is the lobby's command line.
#include <algorithm>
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
#include "lobby/skin/HtmlCtrl.h"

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
  CProbeDlg(Kind kind, bool hold, bool pages = false) : m_kind(kind), m_hold(hold || pages), m_pages(pages) {
    m_lpDialogTemplate = &kHidden;
  }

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
    if (m_pages) {
      OpenPages();
    } else {
      Say("READY");
    }
    SetTimer(1, 20, nullptr);
    return TRUE;
  }

 protected:
  afx_msg void OnTimer(UINT_PTR) {
    if (m_pages && !m_shown) {
      m_shown = true;
      for (const auto& pane : m_panes) m_shown = m_shown && !pane->GetBusy();
      if (m_shown) Say("READY");
    }
    const char* stop = getenv("ORV_PROBE_STOP");
    struct stat st;
    if (stop == nullptr || stat(stop, &st) != 0) return;
    KillTimer(1);
    GetLobbyApp()->SetLobbyState(LOBBY_STATE_QUIT);
    EndDialog(IDCANCEL);
  }
  DECLARE_MESSAGE_MAP()

 private:
  // A pane of its own for each address ORV_PROBE_PAGES names.
  void OpenPages() {
    const char* pages = getenv("ORV_PROBE_PAGES");
    std::string left = pages != nullptr ? pages : "";
    while (!left.empty()) {
      const size_t end = std::min(left.find(' '), left.size());
      const std::string url = left.substr(0, end);
      left.erase(0, std::min(end + 1, left.size()));
      if (url.empty()) continue;
      auto pane = std::make_unique<CHtmlCtrl>();
      const int top = 10 + 60 * static_cast<int>(m_panes.size());
      if (!pane->Create(CRect(10, top, 210, top + 50), this, 100 + static_cast<UINT>(m_panes.size()))) continue;
      pane->Navigate(url.c_str());
      m_panes.push_back(std::move(pane));
    }
  }

  Kind m_kind;
  bool m_hold;
  bool m_pages;
  bool m_shown = false;
  std::vector<std::unique_ptr<CHtmlCtrl>> m_panes;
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
  const bool pages = argc > 1 && std::strcmp(argv[1], "--pages") == 0;
  if (argc > 1 && std::strcmp(argv[1], "--lobby") == 0) {
    ConnectLobbyDialogs(&theApp);
    theApp.m_bOwnBoxes = true;
  } else {
    theApp.m_fnMakeLoginDlg = [hold, pages] { return std::make_unique<CProbeDlg>(CProbeDlg::kLogin, hold, pages); };
    theApp.m_fnMakeGameSelectDlg = [] { return std::make_unique<CProbeDlg>(CProbeDlg::kSelect, false); };
  }
  // The option is not part of the lobby's command line.
  std::vector<char*> args(argv, argv + argc);
  if (argc > 1) args.erase(args.begin() + 1);
  const int code = RunLobby(static_cast<int>(args.size()), args.data());
  Say("EXIT " + std::to_string(code));
  return code;
}
