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
#pragma once

#include "platform/afx/afx.h"

class COrvLobbyApp;

constexpr UINT IDD_FATHER = 147;
// The network pump's timer and period.
constexpr UINT_PTR kPumpTimerId = 0;
constexpr UINT kPumpPeriodMs = 125;

class CFatherDlg : public CDialog {
 public:
  explicit CFatherDlg(COrvLobbyApp* app);

  // Runs the root loop and ends the dialog as cancelled.
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnTimer(UINT_PTR id);
  // Enter and Escape reach no one here.
  void OnOK() override {}
  void OnCancel() override {}
  DECLARE_MESSAGE_MAP()

 private:
  COrvLobbyApp* m_pApp;
};
