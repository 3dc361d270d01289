// [SECTION] The show list   sorted by group key, the order of layout
// [SECTION] Layout          pen, gaps, kongs, drawing order
// [SECTION] Taking and dropping
// [SECTION] The mouse       raising and discarding by click
#include "gamesdk/CtrlShouPai.h"

#include "base/ErrorLogSystem.h"

#include <algorithm>

namespace {

const char kCtrlShouPaiFile[] = ".\\CtrlShouPai";
const int kShouPaiLineTile = 232;
const int kLineNoSpace = 413;
const int kLineTooMany = 495;
const int kLineNothingToDorp = 555;

// One seat's layout: the control size, the pen start, the gap between meld groups, and the tile
// types indexed by state.
struct SShouPaiSeatInfo {
  CSize size;
  CPoint start;
  int meldGap;
  int standGap;  // before the standing tiles and before the drawn tile
  BYTE type[3];  // standing, face up, face down
};

// Seat 0's pen runs up from y 280, seat 1's right from x 70, seat 2's down and seat 3's left from
// x 400, as Advance moves it.
const SShouPaiSeatInfo kShouPaiSeats[4] = {
    {CSize(40, 370), CPoint(20, 280), 11, 26, {MJ_POS_RIGHT_STAND, MJ_POS_RIGHT_OPEN, MJ_POS_RIGHT_DOWN}},
    {CSize(800, 80), CPoint(70, 10), 3, 5, {MJ_POS_ME_STAND, MJ_POS_ME_OPEN, MJ_POS_ME_DOWN}},
    {CSize(40, 370), CPoint(0, 0), 11, 13, {MJ_POS_LEFT_STAND, MJ_POS_LEFT_OPEN, MJ_POS_LEFT_DOWN}},
    {CSize(490, 45), CPoint(400, 0), 4, 8, {MJ_POS_UP_STAND, MJ_POS_UP_OPEN, MJ_POS_UP_DOWN}},
};

bool InRange(int key, int low, int high) { return key >= low && key <= high; }
bool HandShown(const CBaseWnd& w) { return w.IsBuild() && w.GetShowWindowType() == 0; }

// Moves the pen `by` pixels along the seat's direction.
void Advance(BYTE seat, CPoint& pen, int by) {
  switch (seat) {
    case 0: pen.y -= by; break;
    case 1: pen.x += by; break;
    case 2: pen.y += by; break;
    default: pen.x -= by; break;
  }
}

}  // namespace

CCtrlShouPai::CCtrlShouPai() = default;

CCtrlShouPai::~CCtrlShouPai() { m_pRaised = nullptr; }

BOOL CCtrlShouPai::Release() {
  m_pRaised = nullptr;
  m_pLastTake = m_pLastDorp = nullptr;
  m_listShow.clear();
  m_pHooks = nullptr;
  return CControlBase::Release();
}

// Any state other than standing or face up maps to the face-down type.
BYTE CCtrlShouPai::PosTypeOf(BYTE state) const {
  if (m_bySeat > 3) return MJ_POS_NONE;
  const SShouPaiSeatInfo& info = kShouPaiSeats[m_bySeat];
  if (state == SHOUPAI_STAND) return info.type[0];
  if (state == SHOUPAI_OPEN) return info.type[1];
  return info.type[2];
}

BOOL CCtrlShouPai::Build(DWORD id, BYTE seat, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  if (seat > 3) return FALSE;
  const SShouPaiSeatInfo& info = kShouPaiSeats[seat];
  CRect rect(pt.x, pt.y, pt.x + info.size.cx, pt.y + info.size.cy);
  if (!CControlBase::Build(id, "手牌", rect, father, layer)) return FALSE;
  m_bySeat = seat;
  m_pHooks = FindMaJiangHooks(father);
  if (seat != 1) ModifyAttr(0, WND_ATTR_MOUSE);
  // Tiles are built from last to first with id kMaxMj - p, so the last place gets id 1.
  // OnMouseClick maps ids back through m_Mj[kMaxMj - id]. A failed tile is logged and the build
  // continues.
  for (int p = kMaxMj - 1; p >= 0; --p) {
    CPoint at(10, 10);
    if (!m_Mj[p].ctrlMj.Build(static_cast<DWORD>(kMaxMj - p), MJ_POS_NONE, 0, at, this, WND_LAYER_3)) {
      OutputError(kLogError, kCtrlShouPaiFile, kShouPaiLineTile, "Build牌墙中的麻将出错<%d><%d>", p, 0);
    }
  }
  return ReBuild();
}

BOOL CCtrlShouPai::ReBuild() {
  for (SShouPaiMj& place : m_Mj) {
    place.byState = SHOUPAI_FREE;
    place.wKey = 0;
    place.ctrlMj.SetShowWindowType(1);
  }
  m_listShow.clear();
  m_pLastTake = m_pLastDorp = nullptr;
  m_pRaised = nullptr;
  return 1;
}

// [SECTION] The show list

BOOL CCtrlShouPai::AddInShowList(SShouPaiMjPointer& item, BOOL removeFirst) {
  // Inserts before the first greater key, so a new tile goes after the tiles that share its key:
  // into keys 5, 5, 41 a key-5 tile lands third. With removeFirst, the tile's old entry is dropped
  // first so the tile is never listed twice.
  if (removeFirst) DelInShowList(item.pMj);
  auto at = std::find_if(m_listShow.begin(), m_listShow.end(),
                         [&item](const SShouPaiMjPointer& e) { return e.wKey > item.wKey; });
  m_listShow.insert(at, item);
  return 1;
}

BOOL CCtrlShouPai::AddInShowList(SShouPaiMj& place, BOOL removeFirst) {
  SShouPaiMjPointer item;
  item.byState = place.byState;
  item.wKey = place.wKey;
  item.pMj = &place.ctrlMj;
  return AddInShowList(item, removeFirst);
}

BOOL CCtrlShouPai::DelInShowList(CCtrlMajiang* tile) {
  auto it = std::find_if(m_listShow.begin(), m_listShow.end(),
                         [tile](const SShouPaiMjPointer& e) { return e.pMj == tile; });
  if (it == m_listShow.end()) return 0;
  m_listShow.erase(it);
  return 1;
}

BOOL CCtrlShouPai::DelInShowList(SShouPaiMj& place) { return DelInShowList(&place.ctrlMj); }

// [SECTION] Layout

void CCtrlShouPai::Refresh() {
  // Keys 1 to 40 are meld groups, and each new group is preceded by meldGap. Keys 41 to 60 and 61
  // to 70 are standing runs that get standGap only where they follow another range. Keys outside 1
  // to 70 get no gap.
  if (m_bySeat > 3) return;
  const SShouPaiSeatInfo& info = kShouPaiSeats[m_bySeat];
  CPoint pen = info.start;
  bool havePrevious = false;
  int previousKey = 0, group = 0;
  CCtrlMajiang* previous = nullptr;
  for (SShouPaiMjPointer& entry : m_listShow) {
    const int key = entry.wKey;
    int gap = 0;
    if (havePrevious && key != previousKey) {
      if (InRange(key, 1, 40)) {
        gap = info.meldGap;
      } else if (InRange(key, 41, 60)) {
        gap = InRange(previousKey, 41, 60) ? 0 : info.standGap;
      } else if (InRange(key, 61, 70)) {
        gap = InRange(previousKey, 61, 70) ? 0 : info.standGap;
      }
    }
    const CPoint step = CCtrlMajiang::GetPosInfo(PosTypeOf(entry.byState)).step;
    if (!havePrevious || key != previousKey) group = 0;
    if (InRange(key, 1, 20)) ++group;
    Advance(m_bySeat, pen, gap);
    entry.pMj->MoveToXY(pen);
    // The third tile of a kong lies on the second.
    if (group == 3) {
      if (m_bySeat == 1 || m_bySeat == 3) {
        entry.pMj->MoveToY(pen.y - step.y);
      } else if (m_bySeat == 2) {
        entry.pMj->MoveToY(pen.y - step.x);
      } else if (previous != nullptr) {
        previous->MoveToY(previous->GetRect().top - step.x);
      }
    }
    // In a group of keys 1 to 20, the pen stays put after the second tile, so the third shares its
    // place and is lifted onto it. Four tiles therefore fill three places. Seat 0 lifts the second
    // tile instead of the third.
    if (group != 2) Advance(m_bySeat, pen, m_bySeat == 1 || m_bySeat == 3 ? step.x : step.y);
    previousKey = key;
    havePrevious = true;
    previous = entry.pMj;
  }
}

// Re-adds the children in show-list order, then adds every unlisted tile; unbuilt tiles are
// removed and not added back.
void CCtrlShouPai::UpdateChildLayer() {
  std::vector<CCtrlMajiang*> order;
  order.reserve(kMaxMj);
  for (const SShouPaiMjPointer& entry : m_listShow) order.push_back(entry.pMj);
  // The right-hand row is drawn from its far end towards its near end.
  if (m_bySeat == 0) std::reverse(order.begin(), order.end());
  for (SShouPaiMj& place : m_Mj) {
    if (std::find(order.begin(), order.end(), &place.ctrlMj) == order.end()) order.push_back(&place.ctrlMj);
  }
  for (CCtrlMajiang* tile : order) DelChildWnd(tile);
  for (CCtrlMajiang* tile : order) {
    if (tile->IsBuild()) AddChildWnd(tile);
  }
}

// [SECTION] Taking and dropping

BOOL CCtrlShouPai::TakeAMaJiang(WORD mjId, BOOL refresh) {
  SShouPaiMj* place = nullptr;
  for (SShouPaiMj& p : m_Mj) {
    if (p.ctrlMj.GetShowWindowType() != 0) {
      place = &p;
      break;
    }
  }
  if (place == nullptr) {
    OutputError(kLogError, kCtrlShouPaiFile, kLineTooMany, "你咋就那么多张牌捏！");
    return FALSE;
  }
  place->byState = SHOUPAI_STAND;
  // Seat 1's drawn tile gets key 61, which Refresh sets apart after the 41 to 60 run. Other seats'
  // tiles join that run.
  place->wKey = m_bySeat == 1 ? 61 : 41;
  place->ctrlMj.ReBuild(PosTypeOf(SHOUPAI_STAND), mjId);
  place->ctrlMj.SetShowWindowType(0);
  AddInShowList(*place, TRUE);
  m_pLastTake = &place->ctrlMj;
  UpdateChildLayer();
  if (refresh) Refresh();
  return TRUE;
}

// The tile is placed at `from`, converted to this control's coordinates, and flies to the rect it
// had after TakeAMaJiang. Example: a `from` of (500, 300) with the control at (100, 200) starts it
// at (400, 100). With refresh FALSE the target is not its laid-out place.
BOOL CCtrlShouPai::TakeAMaJiangWithGif(CPoint from, WORD mjId, BOOL refresh) {
  if (!TakeAMaJiang(mjId, refresh)) return FALSE;
  if (m_bySeat != 1 && !m_listShow.empty()) m_pLastTake = m_listShow.back().pMj;
  if (m_pLastTake == nullptr || m_pLastTake->GetShowWindowType() != 0) return FALSE;
  CRect target = m_pLastTake->GetRect();
  const CPoint world = GetWorldRect().TopLeft();
  m_pLastTake->MoveToXY(CPoint(from.x - world.x, from.y - world.y));
  m_pLastTake->GifMove(2, 250, target, 0, FALSE, 0, FALSE, FALSE, 0xFFFFFFFF);
  return TRUE;
}

BOOL CCtrlShouPai::DorpAMaJiang(WORD mjId, BOOL refresh, BYTE kind) {
  SShouPaiMj* place = nullptr;
  auto dropable = [](const SShouPaiMj& p) { return HandShown(p.ctrlMj) && InRange(p.wKey, 41, 70); };
  if (m_bySeat == 1) {
    for (SShouPaiMj& p : m_Mj) {
      if (dropable(p) && p.ctrlMj.GetMjID() == mjId) {
        place = &p;
        break;
      }
    }
  } else {
    // The other seats' standing tiles are all backs: the last one goes.
    for (int p = kMaxMj - 1; p >= 0 && place == nullptr; --p) {
      if (dropable(m_Mj[p])) place = &m_Mj[p];
    }
  }
  if (place == nullptr) {
    OutputError(kLogError, kCtrlShouPaiFile, kLineNothingToDorp, "你咋就没有牌可出了捏！");
    return FALSE;
  }
  place->byState = SHOUPAI_FREE;
  place->wKey = 0;
  place->ctrlMj.SetShowWindowType(1);
  DelInShowList(*place);
  m_pLastDorp = &place->ctrlMj;
  // Clears the raised pointer so Lower cannot move a hidden tile.
  if (m_pRaised == m_pLastDorp) m_pRaised = nullptr;
  if (refresh) Refresh();
  // For seats other than 1, the point is the last listed tile after the refresh; for seat 1 it is
  // where the dropped tile was. Kind 2 goes to OnDorpAHua. No notice is sent without hooks.
  const CPoint point = GetLastPos();
  if (m_pHooks != nullptr) {
    if (kind == 2) {
      m_pHooks->OnDorpAHua(m_bySeat, mjId, point);
    } else {
      m_pHooks->OnDorpAMaJiang(m_bySeat, mjId, point);
    }
  }
  return TRUE;
}

BOOL CCtrlShouPai::TakeAllMaJiang_Fast(SMsgShuPai& record) {
  // The record holds no more than a hand: a larger count would read past
  // its entries.
  if (record.byNum > kMaxMj) {
    OutputError(kLogError, kCtrlShouPaiFile, kLineNoSpace, "你咋就没有空牌了捏！");
    return FALSE;
  }
  // Tiles whose ids appear again are reused and rebuilt only when their state changes. The others
  // fill hidden places, and old tiles left unused are hidden at the end.
  std::vector<SShouPaiMjPointer> old;
  old.swap(m_listShow);
  m_pRaised = nullptr;
  int cursor = 0, run = 0, previousMeldKey = -1;
  const int melds = record.byHead[1];
  for (int i = 0; i < record.byNum; ++i) {
    const WORD mjId = record.sPart[i].byPai;
    const WORD key = record.sPart[i].byGroup;
    BYTE state = SHOUPAI_STAND;
    if (i < melds) {
      if (key != previousMeldKey) run = 0;
      ++run;
      previousMeldKey = key;
      state = SHOUPAI_OPEN;
      // Of a concealed kong only the raised tile is face up.
      const int raised = m_bySeat == 0 ? 2 : 3;
      // Example for seat 1 with four key-12 tiles: the runs give down, down, open, down, and
      // Refresh lifts the open third tile. Seat 0 opens the second, which is the one its Refresh
      // lifts.
      if (InRange(key, 11, 20) && run != raised) state = SHOUPAI_DOWN;
    }
    SShouPaiMjPointer item;
    auto found = std::find_if(old.begin(), old.end(),
                              [mjId](const SShouPaiMjPointer& e) { return e.pMj->GetMjID() == mjId; });
    if (found != old.end()) {
      item = *found;
      item.wKey = key;
      if (item.byState != state) {
        item.byState = state;
        item.pMj->ReBuild(PosTypeOf(state), mjId);
      }
      item.pMj->SetShowWindowType(0);
      old.erase(found);
    } else {
      while (cursor < kMaxMj && m_Mj[cursor].ctrlMj.GetShowWindowType() == 0) ++cursor;
      if (cursor >= kMaxMj) {
        OutputError(kLogError, kCtrlShouPaiFile, kLineNoSpace, "你咋就没有空牌了捏！");
        return FALSE;
      }
      SShouPaiMj& place = m_Mj[cursor++];
      place.byState = state;
      place.wKey = key;
      place.ctrlMj.ReBuild(PosTypeOf(state), mjId);
      place.ctrlMj.SetShowWindowType(0);
      item.byState = state;
      item.wKey = key;
      item.pMj = &place.ctrlMj;
    }
    AddInShowList(item, FALSE);
  }
  for (SShouPaiMjPointer& e : old) e.pMj->SetShowWindowType(1);
  UpdateChildLayer();
  Refresh();
  return TRUE;
}

WORD CCtrlShouPai::GetLastMaJiang() const {
  // Returns seat 1's highest-key tile, such as a drawn tile at key 61; otherwise 0.
  if (m_bySeat != 1 || m_listShow.empty()) return 0;
  return m_listShow.back().pMj->GetMjID();
}

CPoint CCtrlShouPai::GetLastPos() {
  if (m_bySeat != 1 && !m_listShow.empty()) m_pLastDorp = m_listShow.back().pMj;
  if (m_pLastDorp == nullptr) return CPoint(0, 0);
  return m_pLastDorp->GetWorldRect().TopLeft();
}

// [SECTION] The mouse

void CCtrlShouPai::Lower() {
  if (m_pRaised == nullptr) return;
  if (m_pRaised->IsHaveAttr(WND_ATTR_MOUSE) && m_bySeat <= 3) m_pRaised->MoveToY(kShouPaiSeats[m_bySeat].start.y);
  m_pRaised = nullptr;
}

void CCtrlShouPai::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  // Ids 1 to kMaxMj map back to tiles as Build numbered them; other ids give null.
  CCtrlMajiang* tile = id >= 1 && id <= static_cast<DWORD>(kMaxMj) ? &m_Mj[kMaxMj - id].ctrlMj : nullptr;
  if (type == MOUSE_ENTER || type == MOUSE_LEAVE) {
    Lower();
    if (type == MOUSE_ENTER && tile != nullptr && m_bySeat <= 3) {
      tile->MoveToY(kShouPaiSeats[m_bySeat].start.y - kRaise);
      m_pRaised = tile;
    }
  } else if (type == MOUSE_LUP) {
    if (m_pHooks != nullptr) {
      // A left release discards the clicked tile for seat 1 when IsCanChuPai allows it.
      // CloseAutoChuPai runs on every left release while hooks exist.
      if (tile != nullptr && m_pHooks->IsCanChuPai()) m_pHooks->DorpAMaJiang(1, tile->GetMjID(), FALSE);
      m_pHooks->CloseAutoChuPai();
    }
  }
  CControlBase::OnMouseClick(id, type, flags, point);
}
