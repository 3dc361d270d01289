// Mahjong walls: the shuffled tiles of one hand, the slot of the next draw,
// the slot just behind the wall's end (replacement tiles are taken counting
// back from it) and the seat that won.
//
// `SPaiCheng_17` is the 136-tile wall (4 sides of 17 stacks of two: suits,
// winds, dragons) of 徐州麻将 and 大众麻将; `SPaiCheng_18` the 144-tile wall
// (18 stacks a side, the same tiles and the eight flowers) of 温州台炮麻将.
// Slots 2k and 2k+1 form stack k. A slot holds a tile id, 0 once taken.
//
// Positions may come from a server: every slot a position names is taken
// modulo the wall's size, so no position reads outside the wall.
#pragma once

#include "platform/core/core.h"

// Default of the six state bytes a wall carries for the game programs.
constexpr BYTE kPaiChengStateDefault[6] = {0, 1, 1, 1, 1, 255};
constexpr BYTE MJ_NO_SEAT = 255;

class SPaiCheng_17 {
 public:
  static constexpr int kTiles = 136;
  static constexpr int kBitBytes = 17;

  SPaiCheng_17();
  SPaiCheng_17(const SPaiCheng_17&) = default;
  SPaiCheng_17& operator=(const SPaiCheng_17&) = default;
  virtual ~SPaiCheng_17() = default;

  // Every tile, the bitmap and the positions 0, the state bytes to their
  // defaults, no winner.
  virtual void Reset();
  // 1 when the hand is a draw game; never for the plain wall.
  virtual BOOL IsHuangPai();
  // The 136 tile ids in id order.
  virtual void InitPaiCheng();
  virtual void WashPaiCheng();
  virtual void CurZhuaPosMoveNext();
  // The ordinary draw: the first tile from the draw position on; 0 when the
  // wall is empty.
  virtual BYTE GetMoPai();
  // The replacement draw: the n-th tile counting back from the slot before
  // the end position; its slot goes to `slot`. 0 when there are fewer.
  virtual BYTE GetBuPai(int n, short& slot);

  // Rebuilds the presence bitmap (bit i & 7 of byte i >> 3: slot i holds a
  // tile).
  void FlushPaiChengToBit();
  int Begin() const { return m_nZhuaPos; }
  // The end position, past the draw position (End - Begin is the live
  // wall's length).
  int End() const { return m_nEndPos > m_nZhuaPos ? m_nEndPos : m_nEndPos + kTiles; }
  BYTE GetMaJiang(WORD pos) const { return m_byPai[pos % kTiles]; }
  void SetMaJiang(WORD pos, BYTE id) { m_byPai[pos % kTiles] = id; }
  void ChangeMaJiang(WORD a, WORD b);
  // Makes the next ordinary draw a tile of `type` from the live wall; 0
  // when none is there.
  BOOL ChangeNext(BYTE type);
  BOOL IsHu() const { return m_byHuPos < 4; }
  BYTE GetHuPlayerPos() const { return m_byHuPos; }
  void SetHu(BYTE seat) { m_byHuPos = seat; }

  BYTE m_byPai[kTiles];
  BYTE m_byPaiBit[kBitBytes];
  BYTE m_byState[6];  // kept for the game programs, copied with the wall
  short m_nEndPos;
  short m_nZhuaPos;  // the next ordinary draw
  BYTE m_byHuPos;
};

class SPaiCheng_18 {
 public:
  static constexpr int kTiles = 144;
  static constexpr int kBitBytes = 18;

  SPaiCheng_18();
  SPaiCheng_18(const SPaiCheng_18&) = default;
  SPaiCheng_18& operator=(const SPaiCheng_18&) = default;
  virtual ~SPaiCheng_18() = default;

  virtual void Reset();
  virtual BOOL IsHuangPai();
  // Stacks that still hold both tiles; stacks that hold at least one.
  virtual int GetPaiDunNum();
  virtual int GetPaiDunNum_WithDan();
  // The 136 ids of the smaller wall, then the eight flowers.
  virtual void InitPaiCheng();
  virtual void WashPaiCheng();
  virtual void CurZhuaPosMoveNext();
  virtual BYTE GetMoPai();
  virtual BYTE GetBuPai(int n, short& slot);

  void FlushPaiChengToBit();
  int Begin() const { return m_nZhuaPos; }
  int End() const { return m_nEndPos > m_nZhuaPos ? m_nEndPos : m_nEndPos + kTiles; }
  BYTE GetMaJiang(WORD pos) const { return m_byPai[pos % kTiles]; }
  void SetMaJiang(WORD pos, BYTE id) { m_byPai[pos % kTiles] = id; }
  void ChangeMaJiang(WORD a, WORD b);
  BOOL ChangeNext(BYTE type);
  BOOL IsHu() const { return m_byHuPos < 4; }
  BYTE GetHuPlayerPos() const { return m_byHuPos; }
  void SetHu(BYTE seat) { m_byHuPos = seat; }

  BYTE m_byPai[kTiles];
  BYTE m_byPaiBit[kBitBytes];
  BYTE m_byState[6];
  short m_nEndPos;
  short m_nZhuaPos;
  BYTE m_byHuPos;
};

// Shuffle the wall's tiles. Each wall size keeps one process-wide order
// that every shuffle continues from (the first starts from id order), so a
// given run of `rand()` gives a given deal; positions, bitmap and winner are
// left as they are.
void RandPaiCheng_136(SPaiCheng_17* wall);
void RandPaiCheng_144(SPaiCheng_18* wall);

// 大众麻将: a draw game once fewer than 6 full stacks are left.
class SPaiCheng_DaZhong : public SPaiCheng_17 {
 public:
  void Reset() override;
  BOOL IsHuangPai() override;
};

// 徐州麻将: the same draw rule, and a joker type taken from an indicator
// tile counted back from the end.
class SPaiCheng_XuZhou : public SPaiCheng_17 {
 public:
  SPaiCheng_XuZhou();
  void Reset() override;
  BOOL IsHuangPai() override;
  // The indicator is the tile 2n slots before the end position; the joker
  // type is the one after it. 0 (nothing changed) when that slot is empty.
  BYTE CalcPeiZi(int n);

  BYTE m_byPeiZiPos;  // slot of the indicator
  BYTE m_byPeiZi;     // joker type
  BYTE m_byExtra[2];  // kept for the game programs (default 1, 1)
};

// 温州台炮麻将: two joker types; flowers compare by their folded kind.
class SPaiCheng_WenZhou : public SPaiCheng_18 {
 public:
  SPaiCheng_WenZhou();
  void Reset() override;
  BOOL IsOnePei() const;
  BOOL IsPeiZi(BYTE type) const;

  BYTE m_byPeiZi1;
  BYTE m_byPeiZi2;
  BYTE m_byExtra[2];
};

// The seat on whose side the first draw is taken: the dealer's, or (dice -
// 1) % 4 seats back from it.
BYTE GetBeginPaiPerson_XuZhou(BYTE dealer, int dice);
BYTE GetBeginPaiPerson_DaZhong(BYTE dealer, int dice);
BYTE GetBeginPaiPerson_WenZhou(BYTE dealer, int dice);

// The joker type that follows an indicator type: the next value in the
// suit (9 wraps to 1), the next wind, the next dragon (中 发 白); 0 for
// anything else.
BYTE GetPeiZiBySelectPai_XuZhou(BYTE type);
