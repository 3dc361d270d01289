// [SECTION] Command line
// [SECTION] Start-up and shutdown
// [SECTION] Quitting on a signal
// [SECTION] The root loop's dialogs
#include "lobby/app/OrvLobbyApp.h"

#include <cstdio>
#include <cstdlib>

#include "base/ErrorLogSystem.h"
#include "lobby/app/FatherDlg.h"
#include "lobby/core/CLyPlayer.h"
#include "lobby/core/MessageBox.h"
#include "lobby/pagehost/PageProcess.h"
#include "lobby/popups/MessageBoxDlg.h"
#include "lobby/room/RoomDlg.h"
#include "netclient/AceGameClient.h"
#include "netclient/NetClientMng.h"
#include "platform/ui/Desktop.h"

const char kLobbyMutexName[] = "Orv-GameLobby@OrvComp";
const char kAutoLoginVariable[] = "ORV_AUTO_LOGIN";

namespace {

const char kOrvLobbyAppSource[] = ".\\OrvLobby";

// Log type of the lobby's files ("C_Lobby_Dia").
constexpr BYTE kLobbyLogType = 4;

COrvLobbyApp* g_pApp = nullptr;

}  // namespace

COrvLobbyApp* GetLobbyApp() { return g_pApp; }

// ---------------------------------------------------------------------------
// [SECTION] Command line
// ---------------------------------------------------------------------------

void COrvLobbyApp::ParseCommandLine(const char* commandLine) {
  SCmdLineLogin login = ParseCommandLineLogin(commandLine);
  // The variable comes in the user's locale, as arguments do.
  std::string text;
  if (login.nMode == 0 && m_bHasEnvLogin &&
      platform::ArgumentToSystemCode(m_strEnvLogin, platform::LocaleCodeset(), &text)) {
    login = ParseCommandLineLogin(text.c_str());
  }
  m_strEnvLogin.clear();
  m_bHasEnvLogin = false;
  m_nCmdLoginMode = login.nMode;
  m_strCmdUserName = login.strUserName;
  m_strCmdPassword = login.strPassword;
}

// ---------------------------------------------------------------------------
// [SECTION] Start-up and shutdown
// ---------------------------------------------------------------------------

COrvLobbyApp::COrvLobbyApp()
    : CWinApp("碧澜苑"),
      m_hUser32(nullptr),
      m_pfnSetLayeredWindowAttributes(nullptr),
      m_pCurModalDlg(nullptr),
      LobbyState(LOBBY_STATE_LOGIN),
      m_hMutex(nullptr),
      m_nCmdLoginMode(0),
      m_nExitCode(0),
      m_bHasEnvLogin(false),
      m_bLogStarted(false),
      m_bNetStarted(false),
      m_bAskedToQuit(false),
      m_hQuitWindow(nullptr) {
  m_bHasEnvLogin = TakeEnvironmentSecret(kAutoLoginVariable, &m_strEnvLogin);
  g_pApp = this;
  g_pLobbyData = &m_LobbyData;
  g_pFaceImageLib = &m_FaceImageLib;
}

COrvLobbyApp::~COrvLobbyApp() {
  if (g_pLobbyData == &m_LobbyData) g_pLobbyData = nullptr;
  if (g_pFaceImageLib == &m_FaceImageLib) g_pFaceImageLib = nullptr;
  if (g_LobbySinks.pShell == this) g_LobbySinks.pShell = nullptr;
  if (g_pApp == this) g_pApp = nullptr;
}

void COrvLobbyApp::Refuse(const char* text) {
  // Unseen, the box itself goes to the standard error.
  if (!IsUnseenProgram()) PrintToTerminal(text);
  ShowMessageBox(nullptr, text, "", LOBBY_MB_OK);
  m_nExitCode = 1;
}

bool COrvLobbyApp::IsUnseenProgram() const { return m_bRunsProgram && !platform::ui::DisplayRunning(); }

BOOL COrvLobbyApp::InitInstance() {
  if (IsUnseenProgram()) {
    const char* why = platform::ui::HeadlessByChoice();
    if (why == nullptr) why = "the display could not be opened";
    std::fprintf(stderr,
                 "OrvLobby: no display (%s): running headless, nothing is shown; message boxes are written here "
                 "and closed, as no one can answer them; a login that needs the player ends the lobby; Ctrl-C ends "
                 "the lobby.\n",
                 why);
  }
  // 1-2: one lobby per user.
  srand(GetTickCount());
  InstallMessageBoxes();
  m_hMutex = CreateMutex(nullptr, FALSE, kLobbyMutexName);
  if (m_hMutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(m_hMutex);
    m_hMutex = nullptr;
    Refuse("碧澜苑游戏正在运行中！");
    RemoveMessageBoxes();
    return FALSE;
  }
  // 3: what the windows need.
  AfxOleInit();
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  AfxEnableControlContainer();
  AfxInitRichEdit2();
  // 4-5: configuration.
  g_pLobbyData = &m_LobbyData;
  g_pFaceImageLib = &m_FaceImageLib;
  if (LoadLobbyConfig() == 0) {
    Refuse("配置文件读取失败！");
    if (m_hMutex != nullptr) CloseHandle(m_hMutex);
    m_hMutex = nullptr;
    RemoveMessageBoxes();
    return FALSE;
  }
  UpdateInstallPathRegistry();
  // 6-7: the log and the network client (a client that does not start
  // shows when the login cannot connect).
  SetLogLevel(static_cast<DWORD>(m_LobbyData.m_nLogLevel), kLobbyLogType);
  InitErrorLogSystem(m_LobbyData.m_strProgramFolder);
  m_bLogStarted = true;
  AceClientBuild();
  m_bNetStarted = true;
  // 8-10.
  m_FaceImageLib.SetFaces(m_LobbyData);
  m_FaceImageLib.LoadFaceImages(m_LobbyData);
  m_hUser32 = LoadLibrary("User32.dll");
  m_pfnSetLayeredWindowAttributes =
      m_hUser32 != nullptr ? GetProcAddress(m_hUser32, "SetLayeredWindowAttributes") : nullptr;
  ParseCommandLine(m_lpCmdLine);
  // 11: the dialogs' objects; their windows come later.
  if (m_fnMakeLoginDlg) m_pLoginDlg = m_fnMakeLoginDlg();
  if (m_fnMakeGameSelectDlg) m_pGameSelectDlg = m_fnMakeGameSelectDlg();
  g_LobbySinks.pShell = this;
  // 12: everything the lobby does happens in here.
  {
    CFatherDlg father(this);
    m_pMainWnd = &father;
    father.DoModal();
    m_pMainWnd = nullptr;
  }
  Shutdown();
  return FALSE;
}

void COrvLobbyApp::Shutdown() {
  m_pCurModalDlg = nullptr;
  if (g_LobbySinks.pShell == this) g_LobbySinks.pShell = nullptr;
  // Notices still open go with the windows.
  RemoveMessageBoxes();
  m_pLoginDlg.reset();
  m_pGameSelectDlg.reset();
  m_FaceImageLib.FreeFaceImages();
  // The web panes' page processes end with their windows; each is heard to
  // its last word and its thread waited for here, while the log still
  // takes what they tell (the calls their filters refused).
  CPageProcess::EndAll();
  // The transport stops first, so nothing reaches the player while it
  // lets its connections go.
  if (m_bNetStarted) AceClientRelease();
  m_bNetStarted = false;
  g_LobbyPlayer.Release();
  if (m_bLogStarted) ReleaseErrorLogSystem();
  m_bLogStarted = false;
  if (m_hUser32 != nullptr) FreeLibrary(m_hUser32);
  m_hUser32 = nullptr;
  m_pfnSetLayeredWindowAttributes = nullptr;
  if (m_hMutex != nullptr) CloseHandle(m_hMutex);
  m_hMutex = nullptr;
}

int COrvLobbyApp::ExitInstance() { return m_nExitCode; }

void COrvLobbyApp::InstallMessageBoxes() {
  if (IsUnseenProgram())
    InstallConsoleMessageBoxes();
  else
    InstallMessageBoxDlg();
}
void COrvLobbyApp::RemoveMessageBoxes() { RemoveMessageBoxDlg(); }

// ---------------------------------------------------------------------------
// [SECTION] Quitting on a signal
// ---------------------------------------------------------------------------

void COrvLobbyApp::AskToQuit() {
  m_bAskedToQuit.store(true);
  const HWND root = m_hQuitWindow.load();
  if (root != nullptr) ::PostMessage(root, WM_LOBBY_QUIT, 0, 0);
}

UINT COrvLobbyApp::BeginQuit() {
  LobbyState = LOBBY_STATE_QUIT;
  // The servers hear the player leave, as they do from the room's quit;
  // one the lobby's own quit has said goodbye to already is not told twice,
  // but its log-off gets its time all the same.
  bool leaving = false;
  CNetClientMng* net = GetLobbyNetMng();
  for (WORD type : {ORV_SERVER_LOBBY, ORV_SERVER_TREE}) {
    if (net == nullptr || !net->IsBuildByServerType(type)) continue;
    if (!net->IsCloseing(type)) g_LobbyPlayer.SendLogOffMsg(type);
    leaving = true;
  }
  return leaving ? CRoomDlg::kQuitDelayMs : 0;
}

// ---------------------------------------------------------------------------
// [SECTION] The root loop's dialogs
// ---------------------------------------------------------------------------

void COrvLobbyApp::RunStateDialog(int state) {
  CDialog* dialog = nullptr;
  if (state == LOBBY_STATE_LOGIN) dialog = m_pLoginDlg.get();
  if (state == LOBBY_STATE_GAME_SELECT) dialog = m_pGameSelectDlg.get();
  if (dialog == nullptr) {
    OutputError(kLogError, kOrvLobbyAppSource, __LINE__, "大厅没有状态%d的窗口，程序结束", state);
    CString text;
    text.Format("大厅没有状态%d的窗口，程序结束", state);
    PrintToTerminal(text.GetString());
    LobbyState = LOBBY_STATE_QUIT;
    return;
  }
  m_pCurModalDlg = dialog;
  const INT_PTR result = dialog->DoModal();
  m_pCurModalDlg = nullptr;
  if (result == -1) {
    // A dialog that cannot be shown would be asked again for ever.
    OutputError(kLogError, kOrvLobbyAppSource, __LINE__, "大厅状态%d的窗口无法打开，程序结束", state);
    LobbyState = LOBBY_STATE_QUIT;
  }
  if (result == IDABORT) {
    // It needed an answer no one could give, and said why.
    LobbyState = LOBBY_STATE_QUIT;
    m_nExitCode = 1;
  }
}

void COrvLobbyApp::EndCurrentModal(int result) {
  if (m_pCurModalDlg != nullptr && m_pCurModalDlg->m_hWnd != nullptr) m_pCurModalDlg->EndDialog(result);
}
