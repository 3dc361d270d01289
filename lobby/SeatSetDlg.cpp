/*
 * A modal dialog where the player sets a password for their own table, with the same label, masked
 * edit and OK/Cancel layout as the seat prompt. On OK the text goes to the seat rules. A rejected
 * password empties the edit and leaves the dialog open, and each activation returns focus to the
 * edit.
 */
#include "lobby/SeatSetDlg.h"

namespace {

const DLGITEM kItems[] = {
    {"Static", CSeatSetDlg::IDC_LABEL, WS_VISIBLE, 0, CSeatSetDlg::kLabel, {10, 5, 230, 25}},
    {"Edit", CSeatSetDlg::IDC_PASSWORD, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, 0, "",
     {242, 0, 392, 22}},
    {"Button", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {100, 36, 180, 64}},
    {"Button", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, "取消", {200, 36, 280, 64}},
};

}  // namespace

BEGIN_MESSAGE_MAP(CSeatSetDlg, CSeatInputDlg)
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CSeatSetDlg::CSeatSetDlg(CSeatRules* rules, CWnd* parent)
    : CSeatInputDlg(IDD, parent, kCaption, kSkinFile, kItems, static_cast<UINT>(sizeof kItems / sizeof kItems[0])),
      m_pRules(rules) {}

void CSeatSetDlg::DressOwnControls() {
  m_stcLabel.SubclassDlgItem(IDC_LABEL, this);
  ApplyDefaultStaticFont(&m_stcLabel);
  m_stcLabel.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
  m_Edit.SubclassDlgItem(IDC_PASSWORD, this);
  m_Edit.SetLimitText(kEditLimit);
  m_Edit.SetFocus();
}

void CSeatSetDlg::PlaceOwnControls(int cx, int) {
  MoveItem(IDC_LABEL, 10, 5);
  CRect edit;
  m_Edit.GetWindowRect(&edit);
  MoveItem(IDC_PASSWORD, cx - edit.Width(), 0);
}

void CSeatSetDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CSeatInputDlg::OnActivate(state, other, minimized);
  // The edit may not have a window yet when an activation arrives; focusing is skipped then.
  if (state != WA_INACTIVE && m_Edit.m_hWnd != nullptr) m_Edit.SetFocus();
}

void CSeatSetDlg::OnOK() {
  CString text;
  m_Edit.GetWindowText(text);
  // Without seat rules, the text is checked by no one and the dialog simply closes with OK.
  if (m_pRules != nullptr && !m_pRules->SetOwnTablePassword(text)) {
    m_Edit.SetWindowText("");
    m_Edit.SetFocus();
    return;
  }
  EndDialog(IDOK);
}
