// A child control that only shows a picture of the game's package, drawn
// at its own size from the control's top-left corner, and never takes the
// pointer: backgrounds and item pictures of the seat, prop and notice
// controls. It owns the picture (none for -1 or a missing one).
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlPic.h"

inline void BuildPictureCtrl(CControlBase& ctrl, DWORD id, CRect rect, CBaseWnd* father, ENUM_WND_LAYER layer,
                             int picId) {
  ctrl.Build(id, "", rect, father, layer);
  ctrl.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  ctrl.SetBgPicMode(1);
  ctrl.SetBgPic(BuildCtrlPic(picId), TRUE);
}
