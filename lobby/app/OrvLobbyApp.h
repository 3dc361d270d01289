// The lobby program's application object: it runs the program's whole life
// inside InitInstance (start-up, the invisible root dialog, shutdown) and
// answers FALSE, so the framework never enters a message loop of its own.
//
// Start-up, in order: the skinned message box; the single-instance mutex
// (a second lobby says "碧澜苑游戏正在运行中！" and ends, the first is not
// disturbed); OLE, common controls, control container and rich edit; the
// configuration ("配置文件读取失败！" ends the program); the install-path
// registration; the error log; the network client; the face pictures; the
// layered-window entry point; an automatic login from the command line;
// the long-lived dialogs; then the root dialog (CFatherDlg), modally.
//
// Shutdown, when the root dialog returns: the long-lived dialogs, the face
// pictures, the web panes' page processes (each heard to its last word
// and its thread waited for, so that what they tell reaches the log), the
// network client's transport (so nothing more arrives), then the player's
// connections, the error log, the entry point's module, the mutex.
//
// Run as the program (RunLobby), SIGINT and SIGTERM end the lobby as its
// own quit does: state 0, a log-off to each server the player is connected
// to, and once the log-off had its time every dialog and box ends, so the
// root dialog returns into the shutdown above. Without a display the
// program says so on the standard error, and its message boxes go there,
// answered as closing them would be, since no one could answer them; a
// login that needs the player ends the lobby there (see CLoginDlg).
//
// The login and game-selection dialogs come from two factories the
// program sets before InitInstance (m_fnMakeLoginDlg,
// m_fnMakeGameSelectDlg); the root loop runs whichever LobbyState names.
//
// The program's one instance is `theApp` (main.cpp); GetLobbyApp() reaches
// the application object from anywhere.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "lobby/core/FaceImageLib.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/LobbySinks.h"
#include "lobby/login/CmdLineLogin.h"
#include "platform/afx/afx.h"

// The named mutex that keeps the lobby to one copy per user.
extern const char kLobbyMutexName[];

// The environment variable that may carry the automatic login in the same
// form ("*&1&name&password"), where other local users cannot read it: a
// command line is in the process list for all to see, a process's
// environment is its user's alone. The lobby takes it when its application
// object is made and removes it, so no program it starts inherits it.
extern const char kAutoLoginVariable[];

class COrvLobbyApp : public CWinApp, public ILobbyShell {
 public:
  // Makes a dialog of the root loop (NULL: none can be made).
  typedef std::function<std::unique_ptr<CDialog>()> DIALOG_FACTORY;

  COrvLobbyApp();
  ~COrvLobbyApp() override;

  // Start-up, the root dialog, shutdown; always FALSE.
  BOOL InitInstance() override;
  // The program's exit code: 0, or 1 when start-up was refused or a
  // dialog of the root loop needed an answer no one could give.
  int ExitInstance() override;

  // ILobbyShell
  int GetLobbyState() const override { return LobbyState; }
  void SetLobbyState(int state) override { LobbyState = state; }
  void EndCurrentModal(int result) override;

  // The root loop's one step: runs the dialog that `state` names modally
  // as the current modal dialog. Without a dialog for it (no factory, or
  // one that cannot be made or shown) the lobby quits: LobbyState 0. A
  // dialog that ends with IDABORT needed an answer no one could give (it
  // says why): the lobby quits with exit code 1.
  void RunStateDialog(int state);

  // Step 10: takes the automatic login of the command line, or, when the
  // command line has none, that of kAutoLoginVariable.
  void ParseCommandLine(const char* commandLine);

  // Any thread (a quit signal): asks the lobby to quit. The root dialog is
  // told; one that has not started yet finds out when it starts.
  void AskToQuit();
  bool IsAskedToQuit() const { return m_bAskedToQuit.load(); }
  // The root dialog while its loop runs, else NULL (UI thread).
  void SetQuitWindow(HWND window) { m_hQuitWindow.store(window); }
  // UI thread: the quit that was asked for, as the lobby's own quit begins
  // it: LobbyState 0 and a log-off to each server the player is connected
  // to. The milliseconds the log-off needs before the windows go; 0 when
  // none was sent.
  UINT BeginQuit();

  // Set by RunLobby: this object runs the process as the lobby program
  // (quit signals, and without a display the notice and console boxes).
  bool m_bRunsProgram = false;

  DIALOG_FACTORY m_fnMakeLoginDlg;
  DIALOG_FACTORY m_fnMakeGameSelectDlg;

  HMODULE m_hUser32;
  FARPROC m_pfnSetLayeredWindowAttributes;
  CLobbyData m_LobbyData;
  CFaceImageLib m_FaceImageLib;
  std::unique_ptr<CDialog> m_pLoginDlg;
  std::unique_ptr<CDialog> m_pGameSelectDlg;
  CDialog* m_pCurModalDlg;
  int LobbyState;
  HANDLE m_hMutex;
  int m_nCmdLoginMode;
  CString m_strCmdUserName;
  CString m_strCmdPassword;

 protected:
  // The message boxes of the run: the skinned box, installed before the
  // first step of start-up and removed when the windows go.
  virtual void InstallMessageBoxes();
  virtual void RemoveMessageBoxes();

 private:
  // Shutdown (step 13).
  void Shutdown();
  // A start-up failure: its text in a box and on the standard error.
  void Refuse(const char* text);
  // The program without a display: no one sees its windows.
  bool IsUnseenProgram() const;

  int m_nExitCode;
  // kAutoLoginVariable as it was when the object was made (before any
  // thread runs, as the environment may only then be changed safely).
  std::string m_strEnvLogin;
  bool m_bHasEnvLogin;
  bool m_bLogStarted;
  bool m_bNetStarted;
  std::atomic<bool> m_bAskedToQuit;
  std::atomic<HWND> m_hQuitWindow;
};

// The application object, or NULL before it is made.
COrvLobbyApp* GetLobbyApp();
