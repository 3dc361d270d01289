// CCtrlShMyPoker: the player's own hand in 梭哈 (game mode 2). Cards are
// not picked; the hole card (the first one, face down) is looked at: a
// click on it shows it for 700 ms of frame time, and holding the second
// button on a card slides it out from under its neighbour until the
// button is released, when it slides back and turns face down again.
#pragma once

#include "gamesdk/CtrlHandPoker.h"

class CCtrlShMyPoker : public CCtrlHandPoker {
 public:
  // How long a click shows the hole card.
  static constexpr int kShowMs = 700;
  // Peek phases.
  enum : int { CUO_IDLE = -1, CUO_OUT = 0, CUO_HOLD = 1, CUO_BACK = 2 };

  CCtrlShMyPoker();
  ~CCtrlShMyPoker() override;
  CCtrlShMyPoker(const CCtrlShMyPoker&) = delete;
  CCtrlShMyPoker& operator=(const CCtrlShMyPoker&) = delete;

  void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) override;
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;
  BOOL AddAPoker(BYTE cardId, BYTE slot, BOOL refresh) override;
  BOOL DelAPoker(BYTE cardId) override;
  void CuoPaiTimePass() override;

  // Ends a peek: the card slides back and turns face down.
  void TurnOffCuo();

  BOOL IsCuoPai() const { return m_bCuoPai; }
  int GetCuoStep() const { return m_nCuoStep; }
  int GetShowTimeLeft() const { return m_nShowTime; }

 private:
  // The hole card shows its face for the group's own operations.
  void BeforeChange();
  void AfterChange();

  int m_nShowTime = -1;
  int m_nCuoStep = CUO_IDLE;
  int m_nCuoSpace = 0;
};
