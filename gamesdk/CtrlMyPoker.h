// CCtrlMyPoker: the player's own hand in every card window but 梭哈.
// Cards are picked with the first button: press on a card, drag over
// others and release, and the stretch goes up (or down, when all of it
// was up); a double-click picks every card of that card type. Releasing
// the second button over a card asks the window to play the picked cards;
// elsewhere it puts them all down.
//
// In 牛牛 mode (game mode 1) the first card may be kept face down: a press
// on a card turns it up at once, a second-button press turns it up with a
// short slide (the peek, 搓牌), one unit a frame.
#pragma once

#include "gamesdk/CtrlHandPoker.h"

class CCtrlMyPoker : public CCtrlHandPoker {
 public:
  CCtrlMyPoker();
  ~CCtrlMyPoker() override;
  CCtrlMyPoker(const CCtrlMyPoker&) = delete;
  CCtrlMyPoker& operator=(const CCtrlMyPoker&) = delete;

  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;
  void CuoPaiTimePass() override;

  BOOL IsCuoPai() const { return m_bCuoPai; }

 private:
  void OnLeftDown(int slot);
  void OnMove(int slot, UINT flags);
  void OnLeftUp();
  void OnDoubleClick(int slot);
  void OnRightUp(int slot);
  void OnRightDown(int slot);
};
