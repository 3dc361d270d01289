/*
 * Takes the player's broadcast text for the prop in a small skinned dialog: a multi-line edit and
 * an OK button. OnInitDialog skins the button, limits the edit to kMaxText, centres the window on
 * the screen and focuses the edit. OnOK cuts the text and refuses text that is empty or only
 * whitespace. Otherwise it hands the text to the OnConfirm hook, or to the inventory when no hook
 * is set, and ends the dialog.
 */
#include "lobby/select/QianLiInputDlg.h"

#include "lobby/core/ChatRules.h"
#include "lobby/core/MessageBox.h"
#include "lobby/core/UserDataMng.h"

namespace {

const DLGITEM kQianLiInputDlgItems[] = {
    {"Edit", CQianLiInputDlg::IDC_TEXT,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, "",
     {116, 13, 288, 117}},
    {"Button", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {159, 122, 245, 166}},
};

// Nothing but blanks and line breaks.
bool IsBlankText(const CString& text) {
  // Bytes are compared one at a time; the four blank characters are ASCII, so no byte of a
  // double-byte character matches them. An empty text counts as blank.
  for (const char* p = text.GetString(); *p != '\0'; ++p) {
    if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
  }
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CQianLiInputDlg, CSkinDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CQianLiInputDlg::CQianLiInputDlg(CWnd* parent) : CSkinDialog(IDD, parent), m_bCreated(false) {
  SetTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, kCaption, {0, 0, kWidth, kHeight}, kQianLiInputDlgItems);
}

BOOL CQianLiInputDlg::Create(CWnd* parent) { return CreateIndirect(&m_Template, parent); }

BOOL CQianLiInputDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SetWindowText(kCaption);
  LoadSkin(GetSkinFolder(), kSkinFile);
  m_btOK.SubclassDlgItem(IDOK, this);
  ApplyButtonBitmaps(&m_btOK, "Btn_OK", -1);
  ApplyButtonFont(&m_btOK, "Btn_OK", -1);
  m_Edit.SubclassDlgItem(IDC_TEXT, this);
  m_Edit.SetLimitText(kMaxText);

  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  // The window is centred on the primary screen: a screen 1920 wide puts it at x = (1920 − 300) /
  // 2 = 810.
  SetWindowPos(&CWnd::wndTop, (screenW - kWidth) / 2, (screenH - kHeight) / 2, kWidth, kHeight, 0);
  SetForegroundWindow();
  m_bCreated = true;
  PlaceControls();
  m_Edit.SetFocus();
  // FALSE tells the dialog manager that focus was already set (to the edit), so it must not move
  // it.
  return FALSE;
}

void CQianLiInputDlg::PlaceControls() {
  // WM_SIZE can arrive before OnInitDialog has subclassed the controls; m_bCreated holds placement
  // off until then.
  if (!m_bCreated) return;
  m_Edit.SetWindowPos(nullptr, 116, 13, 172, 104, SWP_NOZORDER | SWP_NOACTIVATE);
  m_btOK.SetWindowPos(nullptr, 159, 122, 86, 44, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQianLiInputDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  PlaceControls();
}

void CQianLiInputDlg::OnOK() {
  CString text;
  m_Edit.GetWindowText(text);
  // The edit's limit holds for typing; a text set another way is cut on
  // a character boundary.
  text = CutGbkText(text, kMaxText);
  // An empty broadcast would still use up the prop: the player is told and
  // the dialog stays for the text.
  if (IsBlankText(text)) {
    ShowMessageBox(m_hWnd, kEmptyText, "", LOBBY_MB_OK);
    m_Edit.SetFocus();
    return;
  }
  // The hook comes first. With neither a hook nor an inventory, nothing is sent, yet the dialog
  // still closes with IDOK.
  if (OnConfirm)
    OnConfirm(text);
  else if (g_pUserDataMng != nullptr)
    g_pUserDataMng->UseItem(ITEM_ID_QIANLI, text);
  EndDialog(IDOK);
}
