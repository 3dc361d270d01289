/*
 * Builds and runs the 番 chooser strip: an in-memory template with a label and eight buttons,
 * skinned in OnInitDialog, dressed by Prepare from an SFanChooser and placed by ShowAt within the
 * grid and the screen. PlaceControls lays the buttons out again after each Prepare, show or
 * resize. A button press hands its index to the seat rules and hides the strip. m_bCreated gates
 * Prepare and PlaceControls, so calls made before OnInitDialog has run do nothing.
 */
#include "lobby/room/SetBeiFanDlg.h"

#include <algorithm>

namespace {

// Button i sits 27 units right of button i−1, starting at x 100: button 0 spans 100–125 and button
// 7 spans 289–314. Ids run from IDC_FAN_FIRST + 0 to + 7, which is exactly the ON_COMMAND_RANGE
// below.
#define ORV_FAN_ITEM(i) \
  {"Button", CSetBeiFanDlg::IDC_FAN_FIRST + (i), WS_TABSTOP, 0, "", {100 + 27 * (i), 7, 125 + 27 * (i), 19}}

// The negative option, when shown, stands before the others, so it comes
// first in the tab order too.
const DLGITEM kSetBeiFanDlgItems[] = {
    {"Static", CSetBeiFanDlg::IDC_LABEL, WS_VISIBLE, 0, CSetBeiFanDlg::kLabel, {5, 7, 95, 21}},
    ORV_FAN_ITEM(7), ORV_FAN_ITEM(0), ORV_FAN_ITEM(1), ORV_FAN_ITEM(2),
    ORV_FAN_ITEM(3), ORV_FAN_ITEM(4), ORV_FAN_ITEM(5), ORV_FAN_ITEM(6),
};

#undef ORV_FAN_ITEM

}  // namespace

BEGIN_MESSAGE_MAP(CSetBeiFanDlg, CSkinDialog)
  ON_WM_SIZE()
  ON_COMMAND_RANGE(CSetBeiFanDlg::IDC_FAN_FIRST, CSetBeiFanDlg::IDC_FAN_LAST, &CSetBeiFanDlg::OnFanButton)
END_MESSAGE_MAP()

CSetBeiFanDlg::CSetBeiFanDlg(CSeatRules* rules, CWnd* parent) : CSkinDialog(IDD, parent), m_pRules(rules) {
  SetTemplate(WS_POPUP, WS_EX_TOOLWINDOW, "", {0, 0, kFanChooserWidth, kFanChooserHeight}, kSetBeiFanDlgItems);
}

BOOL CSetBeiFanDlg::Create(CWnd* parent) { return CreateIndirect(&m_Template, parent); }

BOOL CSetBeiFanDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  LoadSkin(GetSkinFolder(), kSkinFile);
  m_stcLabel.SubclassDlgItem(IDC_LABEL, this);
  ApplyDefaultStaticFont(&m_stcLabel);
  m_stcLabel.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
  for (int i = 0; i < kFanButtonCount; ++i) {
    m_btFan[i].SubclassDlgItem(IDC_FAN_FIRST + i, this);
    ApplyButtonBitmaps(&m_btFan[i], "Btn_Fan", -1);
    ApplyButtonFont(&m_btFan[i], "Btn_Fan", -1);
  }
  m_bCreated = true;
  // Dresses the buttons at once from a default-built chooser, before the seat rules prepare a real
  // one; returning FALSE gives no control the focus.
  Prepare(SFanChooser());
  return FALSE;
}

void CSetBeiFanDlg::Prepare(const SFanChooser& chooser) {
  if (!m_bCreated) return;
  m_bHasNegative = chooser.bHasNegative;
  for (int i = 0; i < kFanButtonCount; ++i) {
    const SFanButton& b = chooser.buttons[i];
    m_btFan[i].SetWindowText(b.strText);
    m_btFan[i].EnableWindow(b.bEnabled);
    m_btFan[i].ShowWindow(b.bShown ? SW_SHOWNOACTIVATE : SW_HIDE);
  }
  PlaceControls();
}

void CSetBeiFanDlg::ShowAt(const CRect& table, const CRect& grid) {
  const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  CRect bounds;
  // A grid partly off the screen is cut to it; one wholly off it gives way.
  if (!bounds.IntersectRect(grid, screen)) bounds = screen;
  CRect place = PlaceFanChooser(table, bounds);
  // A grid narrower than the strip on the screen: the screen holds it.
  place.OffsetRect(std::max(screen.left - place.left, std::min(0, static_cast<int>(screen.right - place.right))),
                   std::max(screen.top - place.top, std::min(0, static_cast<int>(screen.bottom - place.bottom))));
  // Making the strip topmost and then not topmost raises it above other windows without leaving it
  // always on top.
  SetWindowPos(&CWnd::wndTopMost, place.left, place.top, place.Width(), place.Height(), SWP_NOACTIVATE);
  SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Runs after the move, since the window's new size can change where LayoutFanChooser puts the
  // buttons.
  PlaceControls();
  ShowWindow(SW_SHOWNOACTIVATE);
}

void CSetBeiFanDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  PlaceControls();
}

void CSetBeiFanDlg::PlaceControls() {
  if (!m_bCreated) return;
  m_stcLabel.SetWindowPos(nullptr, 5, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect places[kFanButtonCount];
  LayoutFanChooser(m_bHasNegative, places);
  for (int i = 0; i < kFanButtonCount; ++i) {
    m_btFan[i].SetWindowPos(nullptr, places[i].left, places[i].top, places[i].Width(), places[i].Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CSetBeiFanDlg::OnFanButton(UINT id) {
  const int index = static_cast<int>(id) - IDC_FAN_FIRST;
  // The index is also used for m_btFan, so it is kept within 0..kFanButtonCount−1; index 7 is the
  // negative option.
  if (index < 0 || index >= kFanButtonCount) return;
  if (m_pRules != nullptr) m_pRules->ChooseFan(index);
  // The strip hides after any valid button, with or without rules.
  ShowWindow(SW_HIDE);
}
