/*
 * Shows the discard pool as a 375 x 275 node with one CCtrlPaiChiPart per seat and a marker node
 * carrying an animated picture. Each tile call forwards to the seat's part. Discard calls then run
 * SetLastPointPos, which places the marker at that part's last discard plus a per-seat offset, or
 * leaves it hidden when the part has none. Flower calls never move the marker.
 */
#include "gamesdk/CtrlPaiChi.h"

#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"

namespace {

const char kCtrlPaiChiFile[] = ".\\CtrlPaiChi";
const int kLineNoMarker = 70;
const int kLineParts = 89;

}  // namespace

// m_pPart is indexed by seat; the members are declared 3, 0, 1, 2, the order Build uses.
CCtrlPaiChi::CCtrlPaiChi() {
  m_pPart[0] = &m_Part0;
  m_pPart[1] = &m_Part1;
  m_pPart[2] = &m_Part2;
  m_pPart[3] = &m_Part3;
}

CCtrlPaiChi::~CCtrlPaiChi() = default;

BOOL CCtrlPaiChi::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  CRect rect(pt.x, pt.y, pt.x + 375, pt.y + 275);
  if (!CControlBase::Build(id, "牌池", rect, father, layer)) return FALSE;
  ModifyAttr(0, WND_ATTR_MOUSE);
  // Seats 3, 0, 1 and 2 get child ids 1 to 4; the marker takes kMarkerId, 5.
  const BYTE order[4] = {3, 0, 1, 2};
  BOOL result[5] = {};
  for (int k = 0; k < 4; ++k) {
    const BYTE seat = order[k];
    CPoint at = CCtrlPaiChiPart::PartPlace(seat);
    result[k] = m_pPart[seat]->Build(static_cast<DWORD>(k + 1), seat, at, this, WND_LAYER_3);
  }

  COrvPic* pic = BuildCtrlPic(static_cast<int>(kMarkerPicId));
  if (pic == nullptr) OutputError(kLogError, kCtrlPaiChiFile, kLineNoMarker, "图片ID没有找到<%d>", kMarkerPicId);
  // Without its picture the marker is an empty node at (0,0): it is moved
  // and shown like the real one and draws nothing.
  CRect markerRect(0, 0, 0, 0);
  if (pic != nullptr) {
    const CSize size = pic->GetNowSize();
    markerRect = CRect(0, 0, size.cx, size.cy);
  }
  result[4] = m_Marker.Build(kMarkerId, "", markerRect, this, WND_LAYER_2);
  m_Marker.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  m_Marker.SetBgPicMode(1);
  if (pic != nullptr) {
    // The marker takes the picture with TRUE and it starts playing, but the marker stays hidden
    // until SetLastPointPos shows it.
    m_Marker.SetBgPic(pic, TRUE);
    pic->Play();
  }
  m_Marker.SetShowWindowType(1);
  // Failures are only logged; the pool still returns TRUE.
  if (!result[0] || !result[1] || !result[2] || !result[3] || !result[4]) {
    OutputError(kLogError, kCtrlPaiChiFile, kLineParts, "Build牌池中的部件出错<%d><%d><%d><%d><%d>", result[0], result[1],
                result[2], result[3], result[4]);
  }
  return TRUE;
}

void CCtrlPaiChi::ReBuild() {
  for (CCtrlPaiChiPart* part : m_pPart) part->ReBuild();
  m_Marker.SetShowWindowType(1);
}

BOOL CCtrlPaiChi::AddAMaJiang(BYTE seat, WORD mjId) {
  if (seat > 3) return 0;
  const BOOL ok = m_pPart[seat]->AddAMaJiang(mjId);
  // The marker is placed even when the add failed.
  SetLastPointPos(seat);
  return ok;
}

BOOL CCtrlPaiChi::AddAMaJiangWithGif(CPoint from, BYTE seat, WORD mjId) {
  if (seat > 3) return 0;
  const BOOL ok = m_pPart[seat]->AddAMaJiangWithGif(from, mjId);
  SetLastPointPos(seat);
  return ok;
}

BOOL CCtrlPaiChi::AddAHua(BYTE seat, WORD mjId) {
  if (seat > 3) return 0;
  return m_pPart[seat]->AddAHua(mjId);
}

BOOL CCtrlPaiChi::AddAHuaWithGif(CPoint from, BYTE seat, WORD mjId) {
  if (seat > 3) return 0;
  return m_pPart[seat]->AddAHuaWithGif(from, mjId);
}

BOOL CCtrlPaiChi::RemoveAMaJiang(BYTE seat, WORD mjId) {
  if (seat > 3) return 0;
  // The part's discard count does not change here, so the marker is placed from the same last
  // slot.
  const BOOL ok = m_pPart[seat]->RemoveAMaJiang(mjId);
  SetLastPointPos(seat);
  return ok;
}

BOOL CCtrlPaiChi::RemoveEndMaJiang(BYTE seat) {
  if (seat > 3) return 0;
  const BOOL ok = m_pPart[seat]->RemoveEndMaJiang();
  // Marks seat (seat + 1) % 4: taking back seat 3's discard marks seat 0's.
  SetLastPointPos(static_cast<BYTE>((seat + 1) % 4));
  return ok;
}

BOOL CCtrlPaiChi::SetLastPointPos(BYTE seat) {
  if (seat > 3) return 0;
  // Hidden first, so a part without discards leaves the marker hidden; 1 is returned either way.
  m_Marker.SetShowWindowType(1);
  CCtrlPaiChiPart& part = *m_pPart[seat];
  if (!part.IsHaveMaJiang()) return 1;
  const CPoint last = part.GetLastPointTopLeft();
  const CPoint offset = CCtrlPaiChiPart::MarkerOffset(seat);
  // The part's point is already in the pool's coordinates; seat 1's offset (-4, -30) puts the
  // marker 30 px above the tile's corner.
  m_Marker.MoveToXY(CPoint(last.x + offset.x, last.y + offset.y));
  m_Marker.SetShowWindowType(0);
  return 1;
}

void CCtrlPaiChi::SetMjFX(BYTE seat, BYTE infoType) {
  if (seat > 3) return;
  m_pPart[seat]->SetFXType(infoType);
}

void CCtrlPaiChi::ClearFX() {
  for (CCtrlPaiChiPart* part : m_pPart) part->SetFXType(0);
}
