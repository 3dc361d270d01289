/*
 * A modeless panel, built from an item template in the constructor and hidden until CentreOn
 * places and shows it without activation. OnInitDialog loads the skin, then subclasses and skins
 * the text and both buttons. "找座" asks the seat rules for an automatic seat, "取消" calls the
 * OnReturn callback, and the wheel is passed on to the target that was set.
 */
#include "lobby/room/FindSeatDlg.h"

#include "lobby/popups/AlphaDlg.h"

namespace {

const DLGITEM kFindSeatDlgItems[] = {
    {"Static", CFindSeatDlg::IDC_TEXT, WS_VISIBLE | SS_CENTER, 0, CFindSeatDlg::kText, {20, 22, 280, 42}},
    {"Button", CFindSeatDlg::IDC_FIND, WS_VISIBLE | WS_TABSTOP, 0, "找座", {60, 60, 140, 88}},
    {"Button", CFindSeatDlg::IDC_RETURN, WS_VISIBLE | WS_TABSTOP, 0, "取消", {160, 60, 240, 88}},
};

}  // namespace

BEGIN_MESSAGE_MAP(CFindSeatDlg, CSkinDialog)
  ON_BN_CLICKED(CFindSeatDlg::IDC_FIND, &CFindSeatDlg::OnFind)
  ON_BN_CLICKED(CFindSeatDlg::IDC_RETURN, &CFindSeatDlg::OnReturnClicked)
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CFindSeatDlg::CFindSeatDlg(CSeatRules* rules, CWnd* parent) : CSkinDialog(IDD, parent), m_pRules(rules) {
  // WS_POPUP without WS_VISIBLE keeps the panel hidden, and WS_EX_TOOLWINDOW keeps it off the
  // taskbar.
  SetTemplate(WS_POPUP, WS_EX_TOOLWINDOW, "", {0, 0, kWidth, kHeight}, kFindSeatDlgItems);
}

BOOL CFindSeatDlg::Create(CWnd* parent) { return CreateIndirect(&m_Template, parent); }

BOOL CFindSeatDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  LoadSkin(GetSkinFolder(), kSkinFile);
  m_stcText.SubclassDlgItem(IDC_TEXT, this);
  ApplyStaticFont(&m_stcText, "Stc_Text");
  m_btFind.SubclassDlgItem(IDC_FIND, this);
  ApplyButtonBitmaps(&m_btFind, "Bt_Find", -1);
  ApplyButtonFont(&m_btFind, "Bt_Find", -1);
  m_btReturn.SubclassDlgItem(IDC_RETURN, this);
  ApplyButtonBitmaps(&m_btReturn, "Bt_Return", -1);
  ApplyButtonFont(&m_btReturn, "Bt_Return", -1);
  const SSkinPlace places[] = {{&m_btFind, "Bt_Find"}, {&m_btReturn, "Bt_Return"}};
  PlaceInReadingOrder(places);
  // FALSE tells the dialog manager not to set the focus, matching a panel shown without
  // activation.
  return FALSE;
}

void CFindSeatDlg::CentreOn(const CRect& overlay) {
  CRect own;
  GetWindowRect(&own);
  // For example, an overlay 600 wide at left 100 and a panel 300 wide give x = 250.
  const int x = overlay.left + (overlay.Width() - own.Width()) / 2;
  const int y = overlay.top + (overlay.Height() - own.Height()) / 2;
  SetWindowPos(&CWnd::wndTop, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNOACTIVATE);
}

void CFindSeatDlg::OnFind() {
  if (m_pRules != nullptr) m_pRules->RequestAutoSeat();
}

void CFindSeatDlg::OnReturnClicked() {
  // With no callback set, the button does nothing.
  if (OnReturn) OnReturn();
}

BOOL CFindSeatDlg::OnMouseWheel(UINT flags, short delta, CPoint point) {
  return ForwardMouseWheel(m_pWheelTarget, flags, delta, point);
}
