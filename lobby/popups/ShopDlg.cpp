/*
 * Shows the shop's web page in an HTML pane beside a skinned close button. The dialog is made from
 * an in-memory template registered in the constructor. OnInitDialog loads the first page. ShowAt
 * moves and shows the window, and every way of closing only hides it, so the pane and its page
 * live on between showings.
 */
#include "lobby/popups/ShopDlg.h"

#include "lobby/core/LobbyData.h"
#include "platform/ui/Desktop.h"

const char kShopPagePath[] = "Ad/Sel_Title_Ad.htm";

namespace {

// Client area 750 x 542.
const DLGITEM kShopDlgItems[] = {
    {"Static", IDC_SHOP_PAGE, WS_VISIBLE, 0, "", {9, 9, 677, 533}},
    {"Button", IDC_SHOP_CLOSE, WS_VISIBLE, 0, "关闭", {697, 256, 741, 326}},
};
const DLGTEMPLATE kShopDlgTemplate = {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, "道具商城", {0, 0, 750, 542}, kShopDlgItems,
                               sizeof kShopDlgItems / sizeof kShopDlgItems[0], nullptr, 0};

}  // namespace

BEGIN_MESSAGE_MAP(CShopDlg, CSkinDialog)
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_SHOP_CLOSE, &CShopDlg::OnCancel)
END_MESSAGE_MAP()

CShopDlg::CShopDlg(CWnd* parent) : CSkinDialog(IDD_SHOP, parent) {
  // The template is registered under IDD_SHOP when the object is built, before any window is made
  // from that id.
  platform::ui::RegisterDialogTemplate(IDD_SHOP, &kShopDlgTemplate);
}

CString CShopDlg::GetPageAddress() const {
  if (!m_strPageAddress.IsEmpty()) return m_strPageAddress;
  // With no lobby data the prefix is empty and only "Ad/Sel_Title_Ad.htm" is returned; otherwise
  // the download prefix comes first and the path is appended to it as is.
  CString url = g_pLobbyData != nullptr ? g_pLobbyData->m_strDownURL : CString();
  return url + kShopPagePath;
}

BOOL CShopDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  LoadSkin(GetSkinFolder(), "Skin_Shop.ini");
  m_btClose.SubclassDlgItem(IDC_SHOP_CLOSE, this);
  ApplyButtonBitmaps(&m_btClose, "Btn_Close", -1);
  ApplyDefaultButtonFont(&m_btClose, -1);
  m_btClose.SetTitleAlign(SKIN_TITLE_BOTTOM);
  // 44 x 70 is the template's rectangle 697..741 by 256..326.
  m_btClose.SetWindowPos(nullptr, 697, 256, 44, 70, SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_Page.CreateOverStatic(IDC_SHOP_PAGE, this)) {
    // 668 x 524 is the static's rectangle 9..677 by 9..533, so the pane covers it exactly.
    m_Page.SetWindowPos(nullptr, 9, 9, 668, 524, SWP_NOZORDER | SWP_NOACTIVATE);
    m_Page.Navigate(GetPageAddress());
  }
  return TRUE;
}

void CShopDlg::ShowAt(const CRect& window) {
  MoveWindow(&window);
  // A page still coming is left to come.
  if (m_Page.m_hWnd != nullptr && m_Page.ShowsErrorPage() && !m_Page.GetBusy()) m_Page.Navigate(GetPageAddress());
  ShowWindow(SW_SHOW);
}

// OK, Cancel and the close box all only hide the window, so a later ShowAt finds the same page.
void CShopDlg::OnOK() { ShowWindow(SW_HIDE); }
void CShopDlg::OnCancel() { ShowWindow(SW_HIDE); }
void CShopDlg::OnClose() { ShowWindow(SW_HIDE); }
