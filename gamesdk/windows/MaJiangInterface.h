// CMaJiangInterface: the base of the mahjong window. It is the window the
// mahjong controls report to (CMaJiangHooks: the hands' discards and
// flowers, the action bar, the choice window, the can-discard question) on
// top of what every game window shares (CGameWndCommon, with the mahjong
// window's child ids and four seats).
//
// The hooks keep the library's defaults here: nothing happens and the
// asking ones say yes. CMaJiangGameWnd gives the discard, flower and
// can-discard hooks their scene work; the game program's own subclass
// overrides the rest, and those too where it wants to act first (to send
// the player's discard to the server, say), calling the window's version
// for the scene.
#pragma once

#include "gamesdk/MaJiangHooks.h"
#include "gamesdk/windows/GameWndCommon.h"

class CMaJiangInterface : public CGameWndCommon, public CMaJiangHooks {
 public:
  static constexpr int kSeats = 4;

  explicit CMaJiangInterface(const char* sourceFile);
  ~CMaJiangInterface() override;
  CMaJiangInterface(const CMaJiangInterface&) = delete;
  CMaJiangInterface& operator=(const CMaJiangInterface&) = delete;
};
