/*
 * Dresses and places the top banner that the lobby windows share, and lets a movable window be
 * dragged by it. A window skins its buttons from the Buttons table, calls ShowVersion and
 * SkinStatics, then HideUnused, and places everything with Layout. The version static is
 * subclassed only in ShowVersion, and SkinStatics then sets its font. Dragging keeps its state in
 * the banner: BeginDrag stores the press offset and captures the mouse, each Drag moves the
 * window, and EndDrag releases the capture.
 */
#include "lobby/select/LobbyBanner.h"

#include "base/FileVersion.h"

// Each entry pairs a member control with its dialog id and skin section, so a window can skin
// every banner button in one loop; the order is the six page buttons, then minimise, change and
// close.
std::vector<CLobbyBanner::SButtonSkin> CLobbyBanner::Buttons() {
  return {{&m_btMoney, IDC_MONEY, "Bt_Money"},
          {&m_btFrontPage, IDC_FRONT_PAGE, "Bt_Front_Page"},
          {&m_btBbs, IDC_BBS, "Bt_Bbs"},
          {&m_btQQ, IDC_QQ, "Bt_QQ"},
          {&m_btChangePI, IDC_CHANGE_PI, "Bt_ChangePI"},
          {&m_btShop, IDC_SHOP, "Bt_Shop"},
          {&m_btMin, IDC_WIN_MIN, "Window_Min"},
          {&m_btChange, IDC_WIN_CHANGE, "Window_Change"},
          {&m_btClose, IDC_WIN_CLOSE, "Window_Close"}};
}

void CLobbyBanner::ShowVersion(CSkinDialog* dialog) {
  SFileVersion version;
  char program[MAX_PATH] = {};
  // With a null module handle this gives the running executable's own path, so the version is the
  // lobby program's.
  GetModuleFileName(nullptr, program, sizeof program);
  CString text;
  // On failure `text` stays empty: the title is left as it was, and the version static below is
  // emptied.
  if (ORV_GetModuleVersion(&version, program) == S_OK) {
    text.Format("%d.%d.%d.%d", version.wMajor, version.wMinor, version.wBuild, version.wRevision);
    dialog->SetWindowText(CString("碧澜苑 - ") + text);
  }
  // The version static is subclassed here rather than in SkinStatics, so it exists even when the
  // version read fails.
  m_stcVersion.SubclassDlgItem(IDC_VERSION, dialog);
  m_stcVersion.SetWindowText(text);
}

void CLobbyBanner::SkinStatics(CSkinDialog* dialog, BYTE logoSizeMode) {
  m_stcCaption.SubclassDlgItem(IDC_CAPTION, dialog);
  // The caption keeps its bitmap's own size (SKIN_SIZE_KEEP); only the logo follows the caller's
  // size mode.
  dialog->ApplyStaticBitmaps(&m_stcCaption, "Stc_Caption", SKIN_SIZE_KEEP);
  m_stcCaption.m_bTitle = FALSE;
  m_stcLogo.SubclassDlgItem(IDC_LOGO, dialog);
  dialog->ApplyStaticBitmaps(&m_stcLogo, "Stc_Logo", logoSizeMode);
  m_stcLogo.m_bTitle = FALSE;
  dialog->ApplyStaticFont(&m_stcVersion, "Stc_Version");
  m_stcVersion.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
}

void CLobbyBanner::HideUnused() {
  m_btChange.ShowWindow(SW_HIDE);
  m_stcLogo.ShowWindow(SW_HIDE);
  m_btShop.ShowWindow(SW_HIDE);
}

void CLobbyBanner::Layout(int clientWidth) {
  // Skips controls that have no window yet. A negative cx means "keep the size" through
  // SWP_NOSIZE.
  const auto place = [](CWnd& w, int x, int y, int cx = -1, int cy = -1) {
    if (w.m_hWnd == nullptr) return;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (cx < 0 ? SWP_NOSIZE : 0);
    w.SetWindowPos(nullptr, x, y, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy, flags);
  };
  place(m_stcCaption, 0, 0, clientWidth, kHeight);
  place(m_stcLogo, 0, 0);
  // Tall enough for the 8-point font's full line: the dots of "1.0.0.1"
  // sit on its last rows.
  place(m_stcVersion, 160, 80, 100, 14);
  CSkinButton* pages[] = {&m_btMoney, &m_btFrontPage, &m_btBbs, &m_btQQ, &m_btChangePI, &m_btShop};
  // The page buttons sit 56 pixels apart from x = 534: 534, 590, 646, 702, 758 and 814. The hidden
  // shop button still gets the last slot.
  for (int i = 0; i < 6; ++i) place(*pages[i], 534 + 56 * i, 25);
  place(m_btMin, 938, 17);
  place(m_btClose, 973, 17);
}

bool CLobbyBanner::BeginDrag(CWnd* window, CPoint point, bool movable) {
  // Only presses in rows 0 to kHeight − 1 (0–105) of the client area start a drag.
  if (!movable || point.y < 0 || point.y >= kHeight) return false;
  m_bDragging = true;
  m_ptDragOffset = point;
  // The capture keeps mouse moves arriving when the cursor runs ahead of the window. TME_LEAVE
  // asks for the leave message that also ends the drag.
  window->SetCapture();
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window->m_hWnd, 0};
  TrackMouseEvent(&track);
  return true;
}

void CLobbyBanner::Drag(CWnd* window, CPoint point, int width, int height) {
  CPoint screen = point;
  window->ClientToScreen(&screen);
  // The press offset is subtracted from the cursor's screen point. For a press at (300, 40) and a
  // cursor now at screen (800, 500), the window goes to (500, 460).
  window->SetWindowPos(nullptr, screen.x - m_ptDragOffset.x, screen.y - m_ptDragOffset.y, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLobbyBanner::EndDrag(CWnd* window) {
  // A release followed by a mouse leave calls this twice; the second call does nothing.
  if (!m_bDragging) return;
  m_bDragging = false;
  if (CWnd::GetCapture() == window) ReleaseCapture();
}
