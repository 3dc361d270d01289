// The lobby's link window: a hidden window titled with the link name, so
// that a running game program finds it and sends it its messages
// (WM_COPYDATA). It only passes them on, and its one-second timer, to the
// link's logic (CopyDataLink.h).
#pragma once

#include "lobby/link/CopyDataLink.h"
#include "platform/afx/afx.h"

class CCopyDataDlg : public CDialog {
 public:
  explicit CCopyDataDlg(CCopyDataLink* link);

  // Creates the window hidden, with the desktop as its parent, titled
  // `linkName`, and names it to `launch` as the sender of the lobby's
  // messages: TRUE when it exists and can be found.
  BOOL CreateLinkWindow(const CString& linkName, CGameLaunch* launch);

 protected:
  BOOL OnInitDialog() override;
  afx_msg BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);
  afx_msg void OnTimer(UINT_PTR id);

  DECLARE_MESSAGE_MAP()

 private:
  CCopyDataLink* m_pLink;
};
