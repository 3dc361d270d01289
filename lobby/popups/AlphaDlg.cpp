/*
 * Builds the overlay from an in-memory popup template, loads its skin as the dialog initialises,
 * places and shows it without activating it, and hands each wheel turn over it to the target
 * window as a WM_MOUSEWHEEL carrying the same flags, delta and point.
 */
#include "lobby/popups/AlphaDlg.h"

BEGIN_MESSAGE_MAP(CAlphaDlg, CSkinDialog)
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CAlphaDlg::CAlphaDlg(CWnd* parent) : CSkinDialog(IDD, parent) {
  SetTemplate(WS_POPUP, WS_EX_TOOLWINDOW, "", {0, 0, 200, 200});
}

BOOL CAlphaDlg::Create(CWnd* parent) { return CreateIndirect(&m_Template, parent); }

BOOL CAlphaDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  LoadSkin(GetSkinFolder(), kSkinFile);
  // FALSE: the dialog sets no focus, so the overlay does not take it as it appears.
  return FALSE;
}

void CAlphaDlg::Cover(const CRect& rect) {
  SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNOACTIVATE);
}

BOOL CAlphaDlg::OnMouseWheel(UINT flags, short delta, CPoint point) {
  return ForwardMouseWheel(m_pWheelTarget, flags, delta, point);
}

BOOL ForwardMouseWheel(CWnd* target, UINT flags, short delta, CPoint point) {
  // With no target set, or a target whose window is gone, the wheel is left unhandled (FALSE).
  if (target == nullptr || target->m_hWnd == nullptr) return FALSE;
  return static_cast<BOOL>(target->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(delta)),
                                               MAKELPARAM(point.x, point.y)));
}
