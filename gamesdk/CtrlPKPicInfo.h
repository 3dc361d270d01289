// CCtrlPKPicInfo: a status picture beside a seat (ready mark and the other
// card-family marks), chosen by type 0..6; type 0 shows nothing. The control
// is 10 x 10 and draws its picture from its top-left corner at the frame's
// offset, so the picture may reach beyond it. It owns the picture.
#pragma once

#include "gamesdk/ControlBase.h"

class COrvPic;

enum ENUM_PK_INFO_TYPE : BYTE {
  PK_INFO_NONE = 0,
  PK_INFO_MAX = 6,
};

class CCtrlPKPicInfo : public CControlBase {
 public:
  CCtrlPKPicInfo();
  ~CCtrlPKPicInfo() override;
  CCtrlPKPicInfo(const CCtrlPKPicInfo&) = delete;
  CCtrlPKPicInfo& operator=(const CCtrlPKPicInfo&) = delete;

  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);

  // 0 and nothing changed for a type above 6; otherwise the type's picture
  // (none when the game has none) and 1.
  BOOL SetInfoType(BYTE type);
  ENUM_PK_INFO_TYPE GetInfoType() const { return static_cast<ENUM_PK_INFO_TYPE>(m_byInfoType); }

  // A new picture of the type for the current game, or NULL (a picture the
  // table names but the package lacks is logged).
  static COrvPic* GetOrvPicByInfoType(BYTE type);

 private:
  BYTE m_byInfoType = 0;
};
