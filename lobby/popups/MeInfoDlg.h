// The player's own information pop-up of game selection ("我的信息"):
// face picture above, name and the four statistics below it.
#pragma once

#include "lobby/popups/InfoPopupDlg.h"

constexpr UINT IDD_ME_INFO = 160;

class CMeInfoDlg : public CInfoPopupDlg {
 public:
  explicit CMeInfoDlg(CWnd* parent = nullptr);
};
