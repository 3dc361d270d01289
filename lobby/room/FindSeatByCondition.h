// The room's find-a-table search ("Bt_Find_Seat", caption "大厅找座"): it
// reads "查找" [至少有 | 只有 | 最多有] [1 ... seats per table]
// "个空闲位置的桌子". OK hands the search type to the seat rules and closes.
#pragma once

#include "lobby/room/SeatInputDlg.h"
#include "lobby/room/SeatRules.h"

class CFindSeatByCondition : public CSeatInputDlg {
 public:
  enum { IDD = 163, IDC_FIND = 1094, IDC_CONDITION = 1095, IDC_COUNT = 1096, IDC_TABLES = 1097 };
  static constexpr char kCaption[] = "大厅找座";
  static constexpr char kSkinFile[] = "Skin_Find_Seat.ini";

  CFindSeatByCondition(CSeatRules* rules, int seatsPerTable, CWnd* parent = nullptr);

  CComboBox& GetConditionList() { return m_cbCondition; }
  CComboBox& GetCountList() { return m_cbCount; }
  // The type OK ran, 0 before.
  int GetChosenType() const { return m_nType; }

 protected:
  void DressOwnControls() override;
  void PlaceOwnControls(int cx, int cy) override;
  void OnOK() override;

 private:
  CSeatRules* m_pRules;
  int m_nSeatsPerTable;
  int m_nType = 0;
  CSkinStatic m_stcFind;
  CSkinStatic m_stcTables;
  CComboBox m_cbCondition;
  CComboBox m_cbCount;
};
