// CCtrlPaiChiPart: one seat's part of the discard pool: up to 36 discards
// in rows that narrow towards the centre (10, 8, 6, 4, 4, 4), up to 12
// flowers in a row of their own, and the seat's direction mark. A discard
// taken back by id leaves its place empty; later discards go on after it.
#pragma once

#include "gamesdk/CtrlMajiang.h"
#include "gamesdk/CtrlMjFangXiang.h"

class CCtrlPaiChiPart : public CControlBase {
 public:
  static constexpr int kMaxMj = 36;
  static constexpr int kMaxHua = 12;
  static constexpr DWORD kFXId = 53;

  CCtrlPaiChiPart();
  ~CCtrlPaiChiPart() override;
  CCtrlPaiChiPart(const CCtrlPaiChiPart&) = delete;
  CCtrlPaiChiPart& operator=(const CCtrlPaiChiPart&) = delete;

  // FALSE for a seat above 3. The tiles are blanks until used.
  BOOL Build(DWORD id, BYTE seat, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  void ReBuild();
  BOOL IsHaveMaJiang() const { return m_nMjNum > 0; }

  BOOL AddAMaJiang(WORD mjId);
  BOOL AddAHua(WORD mjId);
  // The new tile flies in from screen point `from`.
  BOOL AddAMaJiangWithGif(CPoint from, WORD mjId);
  BOOL AddAHuaWithGif(CPoint from, WORD mjId);
  BOOL RemoveAMaJiang(WORD mjId);
  BOOL RemoveEndMaJiang();
  // Where the last discard lies (or will land) in the pool's coordinates;
  // (0,0) without one.
  CPoint GetLastPointTopLeft();

  // The direction mark shows `infoType` (0 nothing).
  void SetFXType(BYTE infoType);
  BYTE GetFXType() const { return m_byFXType; }
  CCtrlMjFangXiang& GetFX() { return m_FX; }

  BYTE GetSeat() const { return m_bySeat; }
  int GetMjNum() const { return m_nMjNum; }
  int GetHuaNum() const { return m_nHuaNum; }
  CCtrlMajiang& GetMj(int i) { return m_Mj[i % kMaxMj]; }
  CCtrlMajiang& GetHua(int j) { return m_Hua[j % kMaxHua]; }

  // Per seat: where the part lies in the pool, its size, the tiles'
  // position type, the marker's offset from the last discard.
  static CPoint PartPlace(BYTE seat);
  static CSize PartSize(BYTE seat);
  static BYTE PosType(BYTE seat);
  static CPoint MarkerOffset(BYTE seat);
  // Top-left corners inside the part.
  static CPoint MjPlace(BYTE seat, int i);
  static CPoint HuaPlace(BYTE seat, int j);
  static CPoint FXPlace(BYTE seat);

 private:
  BOOL AddTile(CCtrlMajiang* tiles, int limit, int& count, WORD mjId, int lineFull, int lineReBuild, const char* full);
  void FlyIn(CCtrlMajiang& tile, CPoint from);

  // The seat's wind or dealer mark.
  CCtrlMjFangXiang m_FX;
  BYTE m_byFXType = 0;
  BYTE m_bySeat = 3;
  CCtrlMajiang m_Mj[kMaxMj];
  CCtrlMajiang m_Hua[kMaxHua];
  int32_t m_nMjNum = 0;
  int32_t m_nHuaNum = 0;
};
