/*
 * Registers the caller's in-memory template under its id as the dialog is constructed. On
 * initialisation it subclasses the picture, the five texts and, when the layout has one, the close
 * button, then moves them to the layout's client positions. ApplyLayout moves only controls that
 * already have windows, so SetInfo and OnSize can call it at any time; m_bCreated keeps OnSize
 * from calling it before initialisation ends. OK, Cancel, closing and the close button all only
 * hide the window, so the same dialog can be filled and shown again.
 */
#include "lobby/popups/InfoPopupDlg.h"

#include "platform/ui/Desktop.h"

BEGIN_MESSAGE_MAP(CInfoPopupDlg, CSkinDialog)
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_INFO_CLOSE, &CInfoPopupDlg::OnCancel)
END_MESSAGE_MAP()

CInfoPopupDlg::CInfoPopupDlg(UINT templateId, const DLGTEMPLATE* dialog, const char* skinFile,
                             const SInfoLayout& layout, CWnd* parent)
    : CSkinDialog(templateId, parent), m_pszSkinFile(skinFile), m_Layout(layout), m_bCreated(FALSE) {
  platform::ui::RegisterDialogTemplate(templateId, dialog);
}

BOOL CInfoPopupDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  LoadSkin(GetSkinFolder(), m_pszSkinFile);
  m_stcPicture.SubclassDlgItem(IDC_INFO_PICTURE, this);
  // The face library owns the pictures shown here.
  m_stcPicture.m_bOwnBitmaps = FALSE;
  m_stcPicture.m_bSeeThrough = TRUE;
  m_stcPicture.m_bTitle = FALSE;
  for (int i = 0; i < kInfoTextCount; ++i) {
    CSkinStatic& text = m_stcText[i];
    text.SubclassDlgItem(IDC_INFO_TEXT_FIRST + i, this);
    ApplyDefaultStaticFont(&text);
    text.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
    text.m_bSeeThrough = TRUE;
  }
  if (m_Layout.bHasClose) {
    m_btClose.SubclassDlgItem(IDC_INFO_CLOSE, this);
    ApplyButtonBitmaps(&m_btClose, "Btn_Close", -1);
    m_btClose.SetTextStyle(FALSE, "", 9, 0, 0, 0, 0);
  }
  ApplyLayout();
  m_bCreated = TRUE;
  return TRUE;
}

void CInfoPopupDlg::ApplyLayout() {
  if (m_hWnd == nullptr) return;
  const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  if (m_stcPicture.m_hWnd != nullptr)
    m_stcPicture.SetWindowPos(nullptr, m_Layout.ptPicture.x, m_Layout.ptPicture.y, 0, 0, flags);
  if (m_stcText[0].m_hWnd != nullptr) m_stcText[0].SetWindowPos(nullptr, m_Layout.ptName.x, m_Layout.ptName.y, 0, 0, flags);
  // Text 0 (the name) has a place of its own; the rest stack from ptFirstLine, one step each: with
  // nLineStep 19, text 3 sits 38 pixels below text 1.
  for (int i = 1; i < kInfoTextCount; ++i) {
    if (m_stcText[i].m_hWnd == nullptr) continue;
    m_stcText[i].SetWindowPos(nullptr, m_Layout.ptFirstLine.x, m_Layout.ptFirstLine.y + m_Layout.nLineStep * (i - 1),
                              0, 0, flags);
  }
  if (m_Layout.bHasClose && m_btClose.m_hWnd != nullptr)
    m_btClose.SetWindowPos(nullptr, m_Layout.ptClose.x, m_Layout.ptClose.y, 0, 0, flags);
}

void CInfoPopupDlg::SetInfo(HBITMAP picture, const CString texts[kInfoTextCount]) {
  if (m_hWnd == nullptr) return;
  // Magenta is the colour key when no skin window was loaded.
  const COLORREF key = m_pSkinWindow != nullptr ? m_pSkinWindow->GetColorKey() : RGB(255, 0, 255);
  // Cleared again before each picture: the face library owns the bitmap, so the static must not
  // delete it.
  m_stcPicture.m_bOwnBitmaps = FALSE;
  m_stcPicture.SetBitmaps(key, SKIN_SIZE_BOTH, picture, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr);
  m_stcPicture.InvalidateUnder(TRUE);
  for (int i = 0; i < kInfoTextCount; ++i) m_stcText[i].SetTextAndRedraw(texts[i]);
  ApplyLayout();
}

void CInfoPopupDlg::ClearInfo() {
  if (m_hWnd == nullptr) return;
  for (CSkinStatic& text : m_stcText) text.SetTextAndRedraw("");
  // The picture is left as it was; only the texts are emptied before the whole dialog repaints.
  Invalidate();
}

void CInfoPopupDlg::OnOK() { ShowWindow(SW_HIDE); }
void CInfoPopupDlg::OnCancel() { ShowWindow(SW_HIDE); }
void CInfoPopupDlg::OnClose() { ShowWindow(SW_HIDE); }

void CInfoPopupDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  if (m_bCreated) ApplyLayout();
}
