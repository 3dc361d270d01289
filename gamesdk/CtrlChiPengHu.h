// CCtrlChiPengHu: the mahjong action bar, six picture buttons on a strip
// that slides in from the right edge of the scene when actions are offered
// and out again once one is chosen. Button n calls the window's action
// hook n; every left click on the bar also ends the automatic play.
#pragma once

#include "gamesdk/CtrlButton.h"
#include "gamesdk/MaJiangHooks.h"

class CCtrlChiPengHu : public CControlBase {
 public:
  static constexpr int kButtons = 6;
  static constexpr DWORD kBgPicId = 200342;
  static constexpr DWORD kSlideMs = 250;

  CCtrlChiPengHu();
  ~CCtrlChiPengHu() override;
  CCtrlChiPengHu(const CCtrlChiPengHu&) = delete;
  CCtrlChiPengHu& operator=(const CCtrlChiPengHu&) = delete;

  BOOL Release() override;
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  // `pt` is where the bar stands when it is in; it is built out.
  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  // Enables buttons 1-5 by the flags and slides the bar in; all five zero
  // change nothing. Button 6 is always enabled.
  void SetBtState(BOOL b1, BOOL b2, BOOL b3, BOOL b4, BOOL b5);
  // Out at once, without sliding.
  void Hide();
  void SetTopLeft(CPoint& pt) { m_ptShow = pt; }
  void SetOutScreenPos(int x) { m_nHideX = x; }
  void UpdatePos();

  BOOL IsIn() const { return m_byIn; }
  CPoint GetShowPos() const { return m_ptShow; }
  int GetOutScreenPos() const { return m_nHideX; }
  CCtrlButton& GetButton(int n) { return m_Bt[(n - 1) % kButtons]; }

 private:
  void GifOut();
  void GifIn();

  CCtrlButton m_Bt[kButtons];
  CPoint m_ptShow;
  int32_t m_nHideX = 1025;
  BYTE m_byIn = 0;
  CMaJiangHooks* m_pHooks = nullptr;
};
