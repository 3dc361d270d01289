// CMaJiangHooks: what the mahjong controls ask of the mahjong game window.
// The window implements it beside CGameWnd; the library's defaults do
// nothing (the asking ones say yes). A control finds the hooks once, when
// it is built, from its father, and asks only while it has them: a control
// whose father is not a mahjong window simply calls nothing.
#pragma once

#include "gamesdk/BaseWnd.h"

class CMaJiangHooks {
 public:
  virtual ~CMaJiangHooks() = default;

  // A tile left a hand at screen point `from`: into the pool it goes.
  virtual void OnDorpAMaJiang(BYTE /*seat*/, WORD /*tileId*/, CPoint /*from*/) {}
  virtual void OnDorpAHua(BYTE /*seat*/, WORD /*tileId*/, CPoint /*from*/) {}
  // The action bar's buttons 1 to 6, in that order.
  virtual void OnBnClickedChi() {}
  virtual void OnBnClickedPeng() {}
  virtual void OnBnClickedGang() {}
  virtual void OnBnClickedHu() {}
  virtual void OnBnClickedTing() {}
  virtual void OnBnClickedCancelChi() {}
  // The choice window's group; kSelectClosed when it was closed.
  virtual void OnBnClickedSelectWnd(BYTE /*group*/) {}
  virtual void CloseAutoChuPai() {}
  virtual BOOL DorpAMaJiang(BYTE /*seat*/, WORD /*tileId*/, BOOL /*flag*/) { return TRUE; }
  virtual BOOL DorpAHua(BYTE /*seat*/, WORD /*tileId*/) { return TRUE; }
  virtual BOOL IsCanChuPai() { return TRUE; }
  virtual void SetCanChuPai(BOOL /*can*/) {}

  static constexpr BYTE kSelectClosed = 255;

  // The action bar's button n (1..6) in the order above; other n nothing.
  void OnActionButton(int n) {
    switch (n) {
      case 1: OnBnClickedChi(); break;
      case 2: OnBnClickedPeng(); break;
      case 3: OnBnClickedGang(); break;
      case 4: OnBnClickedHu(); break;
      case 5: OnBnClickedTing(); break;
      case 6: OnBnClickedCancelChi(); break;
      default: break;
    }
  }
};

// The hooks of a control's father; NULL when the father is none or not a
// mahjong window.
inline CMaJiangHooks* FindMaJiangHooks(CBaseWnd* father) { return dynamic_cast<CMaJiangHooks*>(father); }
