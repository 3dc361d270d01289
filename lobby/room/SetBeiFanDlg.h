// The 番 chooser of a player who opens a table: a strip of 330 × 25 under
// the table (over it at the grid's bottom), within the grid and the
// screen, with the label "请您设置倍番数" and eight small buttons, the
// options 0 to 6 and the negative-score option 7. The room creates it
// hidden, the seat rules prepare it (BuildFanChooser) and show it at the
// table; a button sets the table's 番 and launches the game through the
// seat rules, and the strip hides.
#pragma once

#include "lobby/room/SeatRules.h"
#include "lobby/skin/SkinDialog.h"

class CSetBeiFanDlg : public CSkinDialog {
 public:
  enum { IDD = 164, IDC_LABEL = 1094, IDC_FAN_FIRST = 1006, IDC_FAN_LAST = 1013 };
  static constexpr char kSkinFile[] = "Skin_Set_BeiFan.ini";
  static constexpr char kLabel[] = "请您设置倍番数";

  CSetBeiFanDlg(CSeatRules* rules, CWnd* parent = nullptr);

  // Modeless and hidden.
  BOOL Create(CWnd* parent = nullptr);
  using CSkinDialog::Create;
  bool IsCreated() const { return m_bCreated; }

  // Dresses the eight buttons as the chooser says and lays them out.
  void Prepare(const SFanChooser& chooser);
  // Shows the strip, without taking the focus, at a table's cell within
  // the grid's area (both screen coordinates; see PlaceFanChooser).
  void ShowAt(const CRect& table, const CRect& grid);

  CSkinButton& GetFanButton(int index) { return m_btFan[index]; }
  BOOL HasNegativeOption() const { return m_bHasNegative; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { ShowWindow(SW_HIDE); }
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnFanButton(UINT id);

  DECLARE_MESSAGE_MAP()

 private:
  void PlaceControls();

  CSeatRules* m_pRules;
  CSkinStatic m_stcLabel;
  CSkinButton m_btFan[kFanButtonCount];
  BOOL m_bHasNegative = FALSE;
  bool m_bCreated = false;
};
