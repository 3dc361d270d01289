// The slide of the panels that come out from the table's edge and go back
// (points table, prop bar): to a stored rectangle, at once or in a quarter
// of a second keeping the panel's size; of the panel's two buttons, the one
// that takes it back the other way shows.
#pragma once

#include "gamesdk/ControlBase.h"

constexpr DWORD kCtrlSlideMs = 250;

// Animated, `target` is rewritten to where the panel will end (its corner,
// the panel's size); otherwise the panel takes `target` as it stands.
inline void SlideCtrlTo(CControlBase& ctrl, CRect& target, BOOL animate) {
  if (animate) {
    ctrl.GifMove(2, kCtrlSlideMs, target, 0.0f, FALSE, 0, FALSE, FALSE, 0xFFFFFFFF);
  } else {
    ctrl.SetRect(target);
  }
}

inline void SlidePanelTo(CControlBase& panel, CRect& target, BOOL animate, CBaseWnd& showButton, CBaseWnd& hideButton) {
  SlideCtrlTo(panel, target, animate);
  showButton.SetShowWindowType(0);
  hideButton.SetShowWindowType(1);
}
