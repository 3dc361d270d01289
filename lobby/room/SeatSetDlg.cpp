/*
 * Asks for the password that a table the player opens will carry. On OK, the edit's text goes to
 * the seat rules, and only an accepted text closes the dialog. A refused text empties the edit and
 * leaves the dialog open with the focus back in the edit.
 */
#include "lobby/room/SeatSetDlg.h"

namespace {

const DLGITEM kSeatSetDlgItems[] = {ORV_SEAT_PASSWORD_ITEMS(CSeatSetDlg::kLabel)};

}  // namespace

BEGIN_MESSAGE_MAP(CSeatSetDlg, CSeatPasswordDlg)
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CSeatSetDlg::CSeatSetDlg(CSeatRules* rules, CWnd* parent)
    : CSeatPasswordDlg(IDD, parent, kCaption, kSkinFile, kSeatSetDlgItems, static_cast<UINT>(sizeof kSeatSetDlgItems / sizeof kSeatSetDlgItems[0]),
                       kEditLimit),
      m_pRules(rules) {}

void CSeatSetDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CSeatPasswordDlg::OnActivate(state, other, minimized);
  if (state != WA_INACTIVE && m_Edit.m_hWnd != nullptr) m_Edit.SetFocus();
}

void CSeatSetDlg::OnOK() {
  CString text;
  m_Edit.GetWindowText(text);
  // With no rules, the text is not checked at all and OK always closes the dialog.
  if (m_pRules != nullptr && !m_pRules->SetOwnTablePassword(text)) {
    m_Edit.SetWindowText("");
    m_Edit.SetFocus();
    return;
  }
  EndDialog(IDOK);
}
