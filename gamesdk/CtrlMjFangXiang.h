// CCtrlMjFangXiang: the direction mark beside a seat's discards: east,
// south, west, north or dealer (types 1..5), or nothing (0). A 10 x 10
// control drawing its picture from its top-left corner; it owns it.
#pragma once

#include "gamesdk/ControlBase.h"

class COrvPic;

class CCtrlMjFangXiang : public CControlBase {
 public:
  enum : BYTE { MARK_NONE = 0, MARK_EAST = 1, MARK_SOUTH = 2, MARK_WEST = 3, MARK_NORTH = 4, MARK_DEALER = 5 };

  CCtrlMjFangXiang();
  ~CCtrlMjFangXiang() override;
  CCtrlMjFangXiang(const CCtrlMjFangXiang&) = delete;
  CCtrlMjFangXiang& operator=(const CCtrlMjFangXiang&) = delete;

  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  // FALSE for a type above 5.
  BOOL SetInfoType(BYTE type);
  BYTE GetInfoType() const { return m_byInfoType; }

  // The picture id of a mark type, -1 for none.
  static int GetPicIDByInfoType(BYTE type);
  // A new picture of the type, NULL for none (a missing one is logged).
  static COrvPic* GetOrvPicByInfoType(BYTE type);

 private:
  BYTE m_byInfoType = 0;
};
