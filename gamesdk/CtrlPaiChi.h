// CCtrlPaiChi: the discard pool in the middle of the mahjong table, one
// part per seat and one animated marker on the most recent discard. Every
// operation takes a seat 0 to 3; a seat above 3 is refused and leaves the
// pool and its marker as they were.
#pragma once

#include "gamesdk/CtrlPaiChiPart.h"

class CCtrlPaiChi : public CControlBase {
 public:
  static constexpr DWORD kMarkerId = 5;
  static constexpr DWORD kMarkerPicId = 200257;

  CCtrlPaiChi();
  ~CCtrlPaiChi() override;
  CCtrlPaiChi(const CCtrlPaiChi&) = delete;
  CCtrlPaiChi& operator=(const CCtrlPaiChi&) = delete;

  // Without the marker's picture the marker is an empty node (logged).
  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  void ReBuild();

  BOOL AddAMaJiang(BYTE seat, WORD mjId);
  BOOL AddAMaJiangWithGif(CPoint from, BYTE seat, WORD mjId);
  BOOL AddAHua(BYTE seat, WORD mjId);
  BOOL AddAHuaWithGif(CPoint from, BYTE seat, WORD mjId);
  BOOL RemoveAMaJiang(BYTE seat, WORD mjId);
  // Takes back the seat's last discard and marks the last discard of the
  // seat that played before it.
  BOOL RemoveEndMaJiang(BYTE seat);
  BOOL SetLastPointPos(BYTE seat);
  void SetMjFX(BYTE seat, BYTE infoType);
  void ClearFX();

  CCtrlPaiChiPart& GetPart(BYTE seat) { return *m_pPart[seat & 3]; }
  CControlBase& GetMarker() { return m_Marker; }

 private:
  CCtrlPaiChiPart m_Part3;
  CCtrlPaiChiPart m_Part0;
  CCtrlPaiChiPart m_Part1;
  CCtrlPaiChiPart m_Part2;
  CControlBase m_Marker;
  CCtrlPaiChiPart* m_pPart[4];
};
