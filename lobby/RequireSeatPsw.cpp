/*
 * A modal prompt for a locked seat's password, with a label, a masked edit and OK/Cancel laid out
 * from an in-memory item list on the seat-input dialog base. Ask runs it and hands back the text
 * only on OK. OK passes the text through CutGbkText before closing.
 */
#include "lobby/RequireSeatPsw.h"

namespace {

const DLGITEM kItems[] = {
    {"Static", CRequireSeatPsw::IDC_LABEL, WS_VISIBLE, 0, CRequireSeatPsw::kLabel, {10, 5, 230, 25}},
    {"Edit", CRequireSeatPsw::IDC_PASSWORD, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, 0,
     "", {242, 0, 392, 22}},
    {"Button", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {100, 36, 180, 64}},
    {"Button", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, "取消", {200, 36, 280, 64}},
};

}  // namespace

CRequireSeatPsw::CRequireSeatPsw(CWnd* parent)
    : CSeatInputDlg(IDD, parent, kCaption, kSkinFile, kItems, static_cast<UINT>(sizeof kItems / sizeof kItems[0])) {}

int CRequireSeatPsw::Ask(CWnd* parent, CString* typed) {
  CRequireSeatPsw dlg(parent);
  const int result = static_cast<int>(dlg.DoModal());
  if (result == IDOK && typed != nullptr) *typed = dlg.GetPassword();
  // Any result other than OK, such as a closed window, is reported as cancel.
  return result == IDOK ? IDOK : IDCANCEL;
}

void CRequireSeatPsw::DressOwnControls() {
  m_stcLabel.SubclassDlgItem(IDC_LABEL, this);
  ApplyDefaultStaticFont(&m_stcLabel);
  m_stcLabel.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
  m_Edit.SubclassDlgItem(IDC_PASSWORD, this);
  m_Edit.SetLimitText(kEditLimit);
  m_Edit.SetFocus();
}

void CRequireSeatPsw::PlaceOwnControls(int cx, int) {
  MoveItem(IDC_LABEL, 10, 5);
  CRect edit;
  m_Edit.GetWindowRect(&edit);
  // Keeps the edit flush with the right edge of the given width cx.
  MoveItem(IDC_PASSWORD, cx - edit.Width(), 0);
}

void CRequireSeatPsw::OnOK() {
  CString text;
  m_Edit.GetWindowText(text);
  // Uses the same kEditLimit that the edit's own text limit was set to.
  m_strPassword = CutGbkText(text, kEditLimit);
  EndDialog(IDOK);
}
