// Another player's information pop-up in the room ("用户信息"): face
// picture on the left, name and the four statistics on the right, and a
// close button.
#pragma once

#include "lobby/popups/InfoPopupDlg.h"

constexpr UINT IDD_PLAYER_INFO = 158;

class CPlayerInfoDlg : public CInfoPopupDlg {
 public:
  explicit CPlayerInfoDlg(CWnd* parent = nullptr);
  CSkinButton& GetCloseButton() { return m_btClose; }
};
