// The find-seat panel of an automatic-seat room, centred on the overlay:
// "点击“找座”按钮，系统自动帮您找座。" with the buttons "找座" (the seat rules
// ask the server for a seat) and "取消" (back to game selection, the
// room's OnReturn). The wheel over it scrolls the table grid; Escape and
// Enter do nothing.
#pragma once

#include <functional>

#include "lobby/room/SeatRules.h"
#include "lobby/skin/SkinDialog.h"

class CFindSeatDlg : public CSkinDialog {
 public:
  enum { IDD = 153, IDC_TEXT = 1098, IDC_FIND = 1099, IDC_RETURN = 1100 };
  static constexpr char kSkinFile[] = "Skin_FindSeat.ini";
  static constexpr char kText[] = "点击“找座”按钮，系统自动帮您找座。";
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 110;

  CFindSeatDlg(CSeatRules* rules, CWnd* parent = nullptr);

  // Modeless and hidden.
  BOOL Create(CWnd* parent = nullptr);
  using CSkinDialog::Create;
  void SetWheelTarget(CWnd* target) { m_pWheelTarget = target; }
  // Shows itself centred on `overlay` (screen coordinates), without taking
  // the focus.
  void CentreOn(const CRect& overlay);

  // "取消": the room returns to game selection.
  std::function<void()> OnReturn;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnFind();
  afx_msg void OnReturnClicked();
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  CSeatRules* m_pRules;
  CWnd* m_pWheelTarget = nullptr;
  CSkinStatic m_stcText;
  CSkinButton m_btFind;
  CSkinButton m_btReturn;
};
