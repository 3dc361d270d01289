// CCtrlShouPai: one seat's row of tiles, its melds and its standing tiles,
// laid out in the seat's direction with gaps between groups. The bottom
// seat's hand takes the mouse: the tile under the pointer rises, and a
// left click asks the mahjong window whether a tile may be discarded.
//
// Group keys order the tiles of a hand and say how they are laid out:
// 1-10 a kong shown face up, 11-20 a concealed kong (four tiles in three
// places, the third raised on the second), 21-40 other melds, 41-60 the
// standing tiles, 61-70 the drawn tile. A new key starts a new group.
//
// The hand never makes or drops controls after Build: its 25 tiles are
// reused, and a refill from a record keeps the tiles whose id reappears.
#pragma once

#include <vector>

#include "base/games/OrvMjMsgStruct.h"
#include "gamesdk/CtrlMajiang.h"
#include "gamesdk/MaJiangHooks.h"

// Place states.
enum : BYTE { SHOUPAI_FREE = 0, SHOUPAI_STAND = 1, SHOUPAI_OPEN = 2, SHOUPAI_DOWN = 3 };

// Not packed: they hold a control and a pointer, never travel and are never
// stored.
struct SShouPaiMj {
  BYTE byState = SHOUPAI_FREE;
  WORD wKey = 0;
  CCtrlMajiang ctrlMj;
};

struct SShouPaiMjPointer {
  BYTE byState = SHOUPAI_FREE;
  WORD wKey = 0;
  CCtrlMajiang* pMj = nullptr;
};

class CCtrlShouPai : public CControlBase {
 public:
  static constexpr int kMaxMj = 25;
  // How far the tile under the pointer rises.
  static constexpr int kRaise = 10;

  CCtrlShouPai();
  ~CCtrlShouPai() override;
  CCtrlShouPai(const CCtrlShouPai&) = delete;
  CCtrlShouPai& operator=(const CCtrlShouPai&) = delete;

  BOOL Release() override;
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  // FALSE for a seat above 3.
  BOOL Build(DWORD id, BYTE seat, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  // Empties the hand; 1.
  BOOL ReBuild();

  BOOL TakeAMaJiang(WORD mjId, BOOL refresh);
  // `from` is a screen point; the tile flies from there to its place.
  BOOL TakeAMaJiangWithGif(CPoint from, WORD mjId, BOOL refresh);
  // kind 2 reports a flower, any other a discard.
  BOOL DorpAMaJiang(WORD mjId, BOOL refresh, BYTE kind);
  // The hand as the record gives it; FALSE for a record of more tiles than
  // a hand holds (logged, nothing changed) or when the places run out.
  BOOL TakeAllMaJiang(SMsgShuPai& record) { return TakeAllMaJiang_Fast(record); }
  BOOL TakeAllMaJiang_Fast(SMsgShuPai& record);

  void Refresh();
  void UpdateChildLayer();

  DWORD GetNumber() const { return static_cast<DWORD>(m_listShow.size()); }
  WORD GetLastMaJiang() const;
  CPoint GetLastPos();
  void AutoOrder(BOOL) {}
  int DoGang(int, WORD*) { return 0; }

  BYTE GetSeat() const { return m_bySeat; }
  const std::vector<SShouPaiMjPointer>& GetShowList() const { return m_listShow; }
  SShouPaiMj& GetPlace(int p) { return m_Mj[p % kMaxMj]; }
  CCtrlMajiang* GetRaised() const { return m_pRaised; }
  // The position type of a place state at this hand's seat.
  BYTE PosTypeOf(BYTE state) const;

 private:
  BOOL AddInShowList(SShouPaiMjPointer& item, BOOL removeFirst);
  BOOL AddInShowList(SShouPaiMj& place, BOOL removeFirst);
  BOOL DelInShowList(CCtrlMajiang* tile);
  BOOL DelInShowList(SShouPaiMj& place);
  void Lower();

  SShouPaiMj m_Mj[kMaxMj];
  BYTE m_bySeat = 3;
  std::vector<SShouPaiMjPointer> m_listShow;
  CCtrlMajiang* m_pLastTake = nullptr;
  CCtrlMajiang* m_pLastDorp = nullptr;
  // The tile the pointer raised; each hand has its own.
  CCtrlMajiang* m_pRaised = nullptr;
  CMaJiangHooks* m_pHooks = nullptr;
};
