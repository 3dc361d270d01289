// What a prop-bar slot and an item's info panel know of their item: its
// id (pictures exist for 1001 to 1008), price in coins a piece, the number
// the player holds, its name and its kind (the bar's tab, 0 to 2).
#pragma once

#include "platform/core/core.h"

struct SPropItemIdentity {
  DWORD dwItemID = 0xFFFFFFFF;
  int nPrice = 0;
  int nHold = 0;
  CString strName;
  BYTE byKind = 255;
  // Set by Init; the controls' Build needs it.
  BOOL bInit = 0;

  void Init(DWORD itemId, int price, int held, const CString& name, BYTE kind) {
    dwItemID = itemId;
    nPrice = price;
    nHold = held;
    strName = name;
    byKind = kind;
    bInit = 1;
  }
};
