// The lobby's invisible root dialog. It owns the only network pump (timer
// 0, every 125 ms, runs g_LobbyPlayer.Logic) and, from inside its own
// initialisation, runs the loop that shows the login dialog and then the
// game selection, as LobbyState says, until the lobby quits. The pump
// keeps running while any dialog or message box of the UI thread is open,
// because every modal loop dispatches every window's timers.
//
// It also has the names of the lobby-to-game link built (CLobbyData, see
// BuildLinkNames in GameLaunch.h): the link name, the game window's name
// and the game mutex's name.
//
// A quit the application was asked for from outside (a signal, see
// COrvLobbyApp::AskToQuit) reaches it as WM_LOBBY_QUIT: the quit begins,
// and once the log-off had its time a quit message ends every dialog and
// box of the UI thread, innermost first, and with them the root loop.
#pragma once

#include "platform/afx/afx.h"

class COrvLobbyApp;

constexpr UINT IDD_FATHER = 147;
// The network pump's timer and period.
constexpr UINT_PTR kPumpTimerId = 0;
constexpr UINT kPumpPeriodMs = 125;
// The wait between a quit's log-off and the end of the windows.
constexpr UINT_PTR kQuitTimerId = 1;
// The root dialog's word that the lobby was asked to quit.
constexpr UINT WM_LOBBY_QUIT = WM_APP + 0x151;

class CFatherDlg : public CDialog {
 public:
  explicit CFatherDlg(COrvLobbyApp* app);

  // Runs the root loop and ends the dialog as cancelled.
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnQuitAsked(WPARAM, LPARAM);
  // Enter and Escape reach no one here.
  void OnOK() override {}
  void OnCancel() override {}
  DECLARE_MESSAGE_MAP()

 private:
  // Ends every modal loop of the UI thread.
  void EndLoops();

  COrvLobbyApp* m_pApp;
  bool m_bQuitting = false;
};
