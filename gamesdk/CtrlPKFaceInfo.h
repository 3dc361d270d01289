// CCtrlPKFaceInfo: a seat's face picture in the card games, type 1..8 in
// one of two variants (side flag 0 or not); type 0 shows nothing.
#pragma once

#include "gamesdk/ControlBase.h"

class COrvPic;

class CCtrlPKFaceInfo : public CControlBase {
 public:
  static constexpr BYTE kMaxType = 8;

  CCtrlPKFaceInfo();
  ~CCtrlPKFaceInfo() override;
  CCtrlPKFaceInfo(const CCtrlPKFaceInfo&) = delete;
  CCtrlPKFaceInfo& operator=(const CCtrlPKFaceInfo&) = delete;

  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  // 0 for a type above 8, keeping the picture shown.
  BOOL SetInfoType(BYTE side, BYTE type);
  BYTE GetInfoType() const { return m_byInfoType; }

  static COrvPic* GetOrvPicByInfoType(BYTE side, BYTE type);

 private:
  BYTE m_byInfoType = 0;
};
