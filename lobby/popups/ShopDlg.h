// The prop shop ("道具商城"): the shop's web page in a pane over static
// 1039 and a close button beside it. Game selection shows it; closing only
// hides it, and the page stays where the player left it, unless it could
// not be shown: then the shop asks for its page again when it is shown
// again, as the site may be back.
//
// The page is the title-advertisement page of game selection: the download
// address prefix of the login answer followed by "Ad/Sel_Title_Ad.htm",
// unless the owner sets another address before the window is made.
#pragma once

#include "lobby/skin/HtmlCtrl.h"
#include "lobby/skin/SkinDialog.h"

constexpr UINT IDD_SHOP = 165;
constexpr UINT IDC_SHOP_PAGE = 1039;
constexpr UINT IDC_SHOP_CLOSE = 1031;
extern const char kShopPagePath[];

class CShopDlg : public CSkinDialog {
 public:
  explicit CShopDlg(CWnd* parent = nullptr);

  // The page to open; empty: the default above.
  void SetPageAddress(const char* url) { m_strPageAddress = url != nullptr ? url : ""; }
  CString GetPageAddress() const;
  CHtmlCtrl& GetPage() { return m_Page; }
  CSkinButton& GetCloseButton() { return m_btClose; }
  // Shows the window at `window` (screen coordinates), asking for the page
  // again when the pane shows the message for a page it could not show.
  void ShowAt(const CRect& window);

  BOOL OnInitDialog() override;

 protected:
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strPageAddress;
  CHtmlCtrl m_Page;
  CSkinButton m_btClose;
};
