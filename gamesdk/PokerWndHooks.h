// CPokerWndHooks: what the card controls ask of the card window they sit
// in. Every hook is empty here; the card windows implement the ones they
// need. A control finds the hooks once, when it is built, by asking its
// father whether it is a card window, and calls nothing when it is not.
#pragma once

#include "platform/core/core.h"

class CBaseWnd;

class CPokerWndHooks {
 public:
  virtual ~CPokerWndHooks();

  // The own hand: the player asks to play the raised cards (second button
  // released over a card), or turned up the 梭哈 hole card.
  virtual void OnMouseRightChuPai() {}
  // The own hand: the player picks cards himself, so automatic play stops.
  virtual void CloseAutoChuPai() {}
  // The own hand in 牛牛 mode: the hint to turn up the hidden card goes.
  virtual void CloseCuoTiShi() {}
  // The stake keypad: a stake within the limits was confirmed.
  virtual void XiaZhu(float /*amount*/) {}
  // The stake keypad: shows (non-zero) or hides the keypad.
  virtual void OpenXiaZhuAj(BOOL /*open*/) {}
};

// The hooks of `father`, NULL when it is none or not a card window.
CPokerWndHooks* FindPokerWndHooks(CBaseWnd* father);
