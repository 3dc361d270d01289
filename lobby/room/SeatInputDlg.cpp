/*
 * Base for the room's small seat dialogs, built from an in-memory template. The constructor fixes
 * the template at 400 × 100 with its caption and items. OnInitDialog loads the skin, dresses OK
 * and Cancel, lets the derived class dress its own controls, and centres the window topmost on the
 * screen. Only after that does it allow layout. Every later WM_SIZE re-places the buttons and
 * calls the derived PlaceOwnControls.
 */
#include "lobby/room/SeatInputDlg.h"

BEGIN_MESSAGE_MAP(CSeatInputDlg, CSkinDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CSeatInputDlg::CSeatInputDlg(UINT templateId, CWnd* parent, const char* caption, const char* skinFile,
                             const DLGITEM* items, UINT itemCount)
    : CSkinDialog(templateId, parent), m_pszCaption(caption), m_pszSkinFile(skinFile) {
  SetTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, caption, {0, 0, kWidth, kHeight}, items, itemCount);
}

BOOL CSeatInputDlg::Create(CWnd* parent) { return CreateIndirect(&m_Template, parent); }

BOOL CSeatInputDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SetWindowText(m_pszCaption);
  // The skin must be loaded before the buttons take their bitmaps and fonts from the "Bt_OK" and
  // "Bt_Cancel" sections.
  LoadSkin(GetSkinFolder(), m_pszSkinFile);
  m_btOK.SubclassDlgItem(IDOK, this);
  ApplyButtonBitmaps(&m_btOK, "Bt_OK", -1);
  ApplyButtonFont(&m_btOK, "Bt_OK", -1);
  m_btCancel.SubclassDlgItem(IDCANCEL, this);
  ApplyButtonBitmaps(&m_btCancel, "Bt_Cancel", -1);
  ApplyButtonFont(&m_btCancel, "Bt_Cancel", -1);
  DressOwnControls();

  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  // On a 1920 × 1080 screen this puts the dialog at (760, 490).
  SetWindowPos(&CWnd::wndTopMost, (screenW - kWidth) / 2, (screenH - kHeight) / 2, kWidth, kHeight, 0);
  // Any WM_SIZE sent before this point, including one from the SetWindowPos above, found
  // m_bCreated false and placed nothing. The call below does the first layout.
  m_bCreated = true;
  PlaceControls();
  return TRUE;
}

void CSeatInputDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  PlaceControls();
}

void CSeatInputDlg::PlaceControls() {
  if (!m_bCreated) return;
  CRect client;
  GetClientRect(&client);
  MoveItem(IDOK, 100, client.Height() - 30);
  MoveItem(IDCANCEL, 200, client.Height() - 30);
  PlaceOwnControls(client.Width(), client.Height());
}

// A child missing from the template is skipped rather than dereferenced.
void CSeatInputDlg::MoveItem(UINT id, int x, int y) {
  CWnd* item = GetDlgItem(id);
  if (item != nullptr) item->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSeatInputDlg::MoveItem(UINT id, int x, int y, int w, int h) {
  CWnd* item = GetDlgItem(id);
  if (item != nullptr) item->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSeatPasswordDlg::DressOwnControls() {
  m_stcLabel.SubclassDlgItem(IDC_LABEL, this);
  ApplyDefaultStaticFont(&m_stcLabel);
  m_stcLabel.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
  m_Edit.SubclassDlgItem(IDC_PASSWORD, this);
  // The limit is given by the derived dialog's constructor.
  m_Edit.SetLimitText(m_nEditLimit);
  m_Edit.SetFocus();
}

void CSeatPasswordDlg::PlaceOwnControls(int cx, int) {
  // The edit stands off the frame, its text level with the label's.
  MoveItem(IDC_LABEL, 10, 9);
  CRect edit;
  m_Edit.GetWindowRect(&edit);
  // The edit keeps its template width. With a client 400 wide and an edit 150 wide, its left edge
  // goes to 240.
  MoveItem(IDC_PASSWORD, cx - edit.Width() - 10, 4);
}
