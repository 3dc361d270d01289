/*
 * A small dialog, built from an item table, that searches for a table by its number of free seats.
 * DressOwnControls subclasses the two labels with the default font and fills the condition list
 * and the count list, which depends on the seats per table; PlaceOwnControls puts the items back
 * at the table's positions. OnOK turns the two selections into a search type, hands it to the seat
 * rules and closes.
 */
#include "lobby/room/FindSeatByCondition.h"

namespace {

// Both combo boxes are drop-down lists, so only listed entries can be picked.
const DLGITEM kFindSeatByConditionItems[] = {
    {"Static", CFindSeatByCondition::IDC_FIND, WS_VISIBLE, 0, "查找", {60, 5, 88, 25}},
    {"ComboBox", CFindSeatByCondition::IDC_CONDITION, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, "",
     {88, 0, 158, 20}},
    {"ComboBox", CFindSeatByCondition::IDC_COUNT, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, "",
     {160, 0, 200, 20}},
    {"Static", CFindSeatByCondition::IDC_TABLES, WS_VISIBLE, 0, "个空闲位置的桌子", {201, 5, 330, 25}},
    {"Button", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {100, 36, 180, 64}},
    {"Button", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, "取消", {200, 36, 280, 64}},
};

}  // namespace

CFindSeatByCondition::CFindSeatByCondition(CSeatRules* rules, int seatsPerTable, CWnd* parent)
    : CSeatInputDlg(IDD, parent, kCaption, kSkinFile, kFindSeatByConditionItems, static_cast<UINT>(sizeof kFindSeatByConditionItems / sizeof kFindSeatByConditionItems[0])),
      m_pRules(rules),
      m_nSeatsPerTable(seatsPerTable) {}

void CFindSeatByCondition::DressOwnControls() {
  m_stcFind.SubclassDlgItem(IDC_FIND, this);
  ApplyDefaultStaticFont(&m_stcFind);
  m_stcFind.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
  m_stcTables.SubclassDlgItem(IDC_TABLES, this);
  ApplyDefaultStaticFont(&m_stcTables);
  m_stcTables.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
  m_cbCondition.SubclassDlgItem(IDC_CONDITION, this);
  for (const char* condition : kFindSeatConditions) m_cbCondition.AddString(condition);
  // The first entry of each list is preselected, so OK has a selection whenever a list is not
  // empty.
  m_cbCondition.SetCurSel(0);
  m_cbCount.SubclassDlgItem(IDC_COUNT, this);
  for (const CString& count : GetFindSeatCountTexts(m_nSeatsPerTable)) m_cbCount.AddString(count);
  m_cbCount.SetCurSel(0);
}

void CFindSeatByCondition::PlaceOwnControls(int, int) {
  MoveItem(IDC_FIND, 60, 5);
  // The sizes match the item table: 158−88 = 70 and 200−160 = 40.
  MoveItem(IDC_CONDITION, 88, 0, 70, 20);
  MoveItem(IDC_COUNT, 160, 0, 40, 20);
  MoveItem(IDC_TABLES, 201, 5);
}

void CFindSeatByCondition::OnOK() {
  // An empty count list (a room of other than 2 to 4 seats) gives no
  // selection: such a search finds nothing.
  const int condition = m_cbCondition.GetCurSel();
  const int count = m_cbCount.GetCurSel();
  if (condition >= 0 && count >= 0) {
    m_nType = GetFindSeatType(condition, count);
    if (m_pRules != nullptr) m_pRules->FindTableByCondition(m_nType);
  }
  // The dialog closes with IDOK even when no search ran, and the chosen type then stays 0.
  EndDialog(IDOK);
}
