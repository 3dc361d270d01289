// The room's seat settings ("Bt_Seat_Set"): the password that a table the
// player opens will carry. OK takes a text of at most 10 bytes; a longer
// one is refused by the seat rules with a box, the edit empties and the
// dialog stays. The edit shows the password masked.
#pragma once

#include "lobby/room/SeatInputDlg.h"
#include "lobby/room/SeatRules.h"

class CSeatSetDlg : public CSeatPasswordDlg {
 public:
  enum { IDD = 161 };
  static constexpr char kCaption[] = "设置座位密码";
  static constexpr char kSkinFile[] = "Skin_Seat_Set.ini";
  static constexpr char kLabel[] = "第一个坐下时，设置座位密码：";
  // Typing stops here; what is longer than the password's 10 bytes still
  // reaches the check, which says so.
  static constexpr int kEditLimit = 32;

  CSeatSetDlg(CSeatRules* rules, CWnd* parent = nullptr);

 protected:
  void OnOK() override;
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);

  DECLARE_MESSAGE_MAP()

 private:
  CSeatRules* m_pRules;
};
