/*
 * A modal password prompt built from the shared seat-password items. Ask runs it, copies the text
 * out only on OK and reduces every other result to IDCANCEL.
 */
#include "lobby/room/RequireSeatPsw.h"

#include "lobby/core/ChatRules.h"

namespace {

const DLGITEM kRequireSeatPswItems[] = {ORV_SEAT_PASSWORD_ITEMS(CRequireSeatPsw::kLabel)};

}  // namespace

CRequireSeatPsw::CRequireSeatPsw(CWnd* parent)
    : CSeatPasswordDlg(IDD, parent, kCaption, kSkinFile, kRequireSeatPswItems, static_cast<UINT>(sizeof kRequireSeatPswItems / sizeof kRequireSeatPswItems[0]),
                       kEditLimit) {}

int CRequireSeatPsw::Ask(CWnd* parent, CString* typed) {
  CRequireSeatPsw dlg(parent);
  const int result = static_cast<int>(dlg.DoModal());
  if (result == IDOK && typed != nullptr) *typed = dlg.GetPassword();
  return result == IDOK ? IDOK : IDCANCEL;
}

void CRequireSeatPsw::OnOK() {
  CString text;
  m_Edit.GetWindowText(text);
  // The text is cut to 11 bytes of GBK text, the most a table's password field holds.
  m_strPassword = CutGbkText(text, kEditLimit);
  EndDialog(IDOK);
}
