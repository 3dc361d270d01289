/*
 * Lays out one seat's share of the discard pool. It holds a fixed set of tile controls for
 * discards (m_Mj) and flowers (m_Hua), all built hidden at their slots, plus an info mark m_FX.
 * Adding a tile re-skins the next hidden slot with the tile id and the seat's lying direction,
 * then shows it; m_nMjNum and m_nHuaNum are the only record of how many slots are used. The
 * per-seat table gives each part's place, size, tile direction, mark position and marker offset,
 * while MjPlace and HuaPlace give the slot positions.
 */
#include "gamesdk/CtrlPaiChiPart.h"

#include "base/ErrorLogSystem.h"

#include <algorithm>

namespace {

const char kCtrlPaiChiPartFile[] = ".\\CtrlPaiChiPart";
const int kLineMjFalling = 309;
const int kLineHuaFalling = 320;
const int kLineMjRising = 333;
const int kLineHuaRising = 344;
const int kLineMjFull = 408;
const int kLineMjReBuild = 415;
const int kLineHuaFull = 450;
const int kLineHuaReBuild = 457;

// Discards per row, centre-most rows last.
const int kRowLen[6] = {10, 8, 6, 4, 4, 4};

struct SPaiChiPartSeatInfo {
  CPoint place;
  CSize size;
  BYTE posType;
  CPoint fx;
  CPoint marker;
};

// Indexed by seat; the static getters mask the seat with & 3, so seat 5 reads seat 1's row.
const SPaiChiPartSeatInfo kPaiChiPartSeats[4] = {
    {CPoint(223, 32), CSize(155, 210), MJ_POS_RIGHT_OPEN, CPoint(194, 218), CPoint(-1, -25)},
    {CPoint(80, 148), CSize(225, 130), MJ_POS_ME_SMALL, CPoint(-40, 175), CPoint(-4, -30)},
    {CPoint(-3, 32), CSize(155, 210), MJ_POS_LEFT_OPEN, CPoint(-70, -40), CPoint(-1, -25)},
    {CPoint(80, -3), CSize(225, 130), MJ_POS_UP_OPEN, CPoint(237, -77), CPoint(-4, -25)},
};

}  // namespace

CCtrlPaiChiPart::CCtrlPaiChiPart() = default;
CCtrlPaiChiPart::~CCtrlPaiChiPart() = default;

CPoint CCtrlPaiChiPart::PartPlace(BYTE seat) { return kPaiChiPartSeats[seat & 3].place; }
CSize CCtrlPaiChiPart::PartSize(BYTE seat) { return kPaiChiPartSeats[seat & 3].size; }
BYTE CCtrlPaiChiPart::PosType(BYTE seat) { return kPaiChiPartSeats[seat & 3].posType; }
CPoint CCtrlPaiChiPart::MarkerOffset(BYTE seat) { return kPaiChiPartSeats[seat & 3].marker; }
CPoint CCtrlPaiChiPart::FXPlace(BYTE seat) { return kPaiChiPartSeats[seat & 3].fx; }

CPoint CCtrlPaiChiPart::MjPlace(BYTE seat, int i) {
  // Negative indices count as 0. Rows take 10, 8, 6, 4, 4 and 4 discards, and from row 5 on the
  // column keeps growing. For index 20, subtracting 10 and then 8 leaves row 2, column 2.
  int r = 0, c = std::max(i, 0);
  while (r < 5 && c >= kRowLen[r]) c -= kRowLen[r++];
  // Rows 1, 2 and 3 on start one, two and three steps further along.
  const int k = std::min(r, 3) + c;
  switch (seat & 3) {
    // Seat 0's rows step 33 px left and its tiles 16 px up, and seat 2 mirrors it. Seats 1 and 3
    // use rows 28 px apart and tiles 19 px apart. Index 20 at seat 1 lands at (76, 39).
    case 0: return CPoint(124 - 33 * r, 183 - 16 * k);
    case 1: return CPoint(19 * k, 95 - 28 * r);
    case 2: return CPoint(33 * r, 16 * k);
    default: return CPoint(202 - 19 * k, 28 * r);
  }
}

CPoint CCtrlPaiChiPart::HuaPlace(BYTE seat, int j) {
  // Flowers lie in one line, 16 or 19 px apart, just outside the part's own rect: seat 2's line
  // sits at x = -70.
  switch (seat & 3) {
    case 0: return CPoint(194, 183 - 16 * j);
    case 1: return CPoint(19 * j, 175);
    case 2: return CPoint(-70, 16 * j);
    default: return CPoint(202 - 19 * j, -80);
  }
}

BOOL CCtrlPaiChiPart::Build(DWORD id, BYTE seat, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  if (seat > 3) return FALSE;
  const SPaiChiPartSeatInfo& info = kPaiChiPartSeats[seat];
  CRect rect(pt.x, pt.y, pt.x + info.size.cx, pt.y + info.size.cy);
  if (!CControlBase::Build(id, "牌池组件", rect, father, layer)) return FALSE;
  m_nMjNum = m_nHuaNum = 0;
  m_bySeat = seat;
  ModifyAttr(0, WND_ATTR_MOUSE);

  CPoint fx = info.fx;
  m_FX.Build(kFXId, fx, this, WND_LAYER_3);
  m_FX.SetShowWindowType(1);
  m_byFXType = 0;

  // Later children of a layer are drawn over earlier ones: the rows of
  // seats 2 and 3 overlap towards their end, those of 0 and 1 towards
  // their start.
  const bool rising = seat >= 2;
  // A tile that fails to build is logged with its index and 0, then hidden like the rest, and
  // Build still returns TRUE.
  auto build = [&](CCtrlMajiang& tile, DWORD childId, CPoint at, int index, bool flower) {
    if (!tile.Build(childId, MJ_POS_NONE, 0, at, this, WND_LAYER_3)) {
      if (flower) {
        OutputError(kLogError, kCtrlPaiChiPartFile, rising ? kLineHuaRising : kLineHuaFalling, "Build牌池中的（花）出错<%d><%d>",
                    index, 0);
      } else {
        OutputError(kLogError, kCtrlPaiChiPartFile, rising ? kLineMjRising : kLineMjFalling, "Build牌池中的麻将出错<%d><%d>",
                    index, 0);
      }
    }
    tile.SetShowWindowType(1);
  };
  for (int n = 0; n < kMaxMj; ++n) {
    const int i = rising ? n : kMaxMj - 1 - n;
    build(m_Mj[i], static_cast<DWORD>(i + 1), MjPlace(seat, i), i, false);
  }
  for (int n = 0; n < kMaxHua; ++n) {
    const int j = rising ? n : kMaxHua - 1 - n;
    // Flower child ids start at 41.
    build(m_Hua[j], static_cast<DWORD>(j + 41), HuaPlace(seat, j), j, true);
  }
  return TRUE;
}

void CCtrlPaiChiPart::ReBuild() {
  m_nMjNum = m_nHuaNum = 0;
  for (CCtrlMajiang& tile : m_Mj) tile.SetShowWindowType(1);
  for (CCtrlMajiang& tile : m_Hua) tile.SetShowWindowType(1);
  SetFXType(0);
}

void CCtrlPaiChiPart::SetFXType(BYTE infoType) {
  // A type the mark does not know shows nothing.
  m_byFXType = m_FX.SetInfoType(infoType) ? infoType : 0;
  m_FX.SetShowWindowType(m_byFXType == 0 ? 1 : 0);
}

BOOL CCtrlPaiChiPart::AddTile(CCtrlMajiang* tiles, int limit, int& count, WORD mjId, int lineFull, int lineReBuild,
                              const char* full) {
  // A full or negative count logs the given message and changes nothing.
  if (count >= limit || count < 0) {
    OutputError(kLogError, kCtrlPaiChiPartFile, lineFull, "%s", full);
    return FALSE;
  }
  // A failed re-skin leaves the slot hidden and the count as it was.
  if (!tiles[count].ReBuild(kPaiChiPartSeats[m_bySeat].posType, mjId)) {
    OutputError(kLogError, kCtrlPaiChiPartFile, lineReBuild, "ReBuild失败！ID<%d>", mjId);
    return FALSE;
  }
  tiles[count].SetShowWindowType(0);
  ++count;
  return TRUE;
}

BOOL CCtrlPaiChiPart::AddAMaJiang(WORD mjId) {
  return AddTile(m_Mj, kMaxMj, m_nMjNum, mjId, kLineMjFull, kLineMjReBuild, "AddAMaJiang你怎么能出那么多张牌呢？！");
}

BOOL CCtrlPaiChiPart::AddAHua(WORD mjId) {
  return AddTile(m_Hua, kMaxHua, m_nHuaNum, mjId, kLineHuaFull, kLineHuaReBuild, "AddAHua你怎么能出那么多张牌呢？！");
}

void CCtrlPaiChiPart::FlyIn(CCtrlMajiang& tile, CPoint from) {
  CRect target = tile.GetRect();
  const CPoint world = GetWorldRect().TopLeft();
  // The from point is in world coordinates. With the part's world corner at (300, 200), from (500,
  // 300) starts the tile at (200, 100), and it then moves to its resting rect.
  tile.MoveToXY(CPoint(from.x - world.x, from.y - world.y));
  tile.GifMove(2, 150, target, 0, FALSE, 0, FALSE, FALSE, 0xFFFFFFFF);
}

BOOL CCtrlPaiChiPart::AddAMaJiangWithGif(CPoint from, WORD mjId) {
  if (!AddAMaJiang(mjId)) return FALSE;
  FlyIn(m_Mj[m_nMjNum - 1], from);
  return TRUE;
}

BOOL CCtrlPaiChiPart::AddAHuaWithGif(CPoint from, WORD mjId) {
  if (!AddAHua(mjId)) return FALSE;
  FlyIn(m_Hua[m_nHuaNum - 1], from);
  return TRUE;
}

BOOL CCtrlPaiChiPart::RemoveAMaJiang(WORD mjId) {
  for (CCtrlMajiang& tile : m_Mj) {
    // Every slot with that id, hidden or shown, is hidden; the count stays and 1 is returned.
    if (tile.GetMjID() == mjId) tile.SetShowWindowType(1);
  }
  return 1;
}

BOOL CCtrlPaiChiPart::RemoveEndMaJiang() {
  if (m_nMjNum < 1) return FALSE;
  --m_nMjNum;
  m_Mj[m_nMjNum].SetShowWindowType(1);
  return TRUE;
}

CPoint CCtrlPaiChiPart::GetLastPointTopLeft() {
  if (m_nMjNum < 1 || m_nMjNum > kMaxMj) return CPoint(0, 0);
  // The end point of the tile's move, turned into the father's coordinates by adding the part's
  // own rect corner.
  const CPoint end = m_Mj[m_nMjNum - 1].GetGifEndPos().TopLeft();
  return CPoint(end.x + m_rect.left, end.y + m_rect.top);
}
