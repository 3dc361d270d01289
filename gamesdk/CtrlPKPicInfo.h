// CCtrlPKPicInfo: a seat's status picture, one of the game's status types
// (0 none, 1..6). It is a 10 x 10 node that never takes the pointer; the
// picture stands at its frame's offset from the node's corner.
#pragma once

#include "gamesdk/ControlBase.h"

class COrvPic;

enum ENUM_PK_INFO_TYPE : BYTE {
  PK_INFO_NONE = 0,
  PK_INFO_MAX = 6,  // also the mahjong family's ready mark
};

class CCtrlPKPicInfo : public CControlBase {
 public:
  CCtrlPKPicInfo();
  ~CCtrlPKPicInfo() override;
  CCtrlPKPicInfo(const CCtrlPKPicInfo&) = delete;
  CCtrlPKPicInfo& operator=(const CCtrlPKPicInfo&) = delete;

  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  // 0 for a type above 6; type 0, or one the game has no picture for,
  // shows nothing.
  BOOL SetInfoType(BYTE type);
  ENUM_PK_INFO_TYPE GetInfoType() const { return static_cast<ENUM_PK_INFO_TYPE>(m_byInfoType); }

  // A new picture of the type, NULL for none.
  static COrvPic* GetOrvPicByInfoType(BYTE type);

  // The build both picture controls share.
  static BOOL BuildPicture(CControlBase& ctrl, DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);

 private:
  BYTE m_byInfoType = PK_INFO_NONE;
};
