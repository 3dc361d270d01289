// The tiles in front of one mahjong player: the standing tiles as a sorted
// id list and as a tile-count array (what the winning tests read), the tile
// just drawn, the discards, the melds with the seat each came from, and the
// ready and won flags.
//
// Every count change goes through the virtual AddPersonHandPaiType and
// DelPersonHandPaiType, so a variant's counting rule (jokers kept out, 白板
// counted as the joker's face) holds everywhere. Operations refuse bad input
// with 0 and change nothing, except DelPersonHandPai_ByType, which keeps
// the tiles it removed before running out of copies.
#pragma once

#include "platform/core/core.h"

class SPersonPai_13 {
 public:
  static constexpr int kHandMax = 17;
  static constexpr int kPostMax = 40;
  static constexpr int kEatMax = 5;

  // Every field starts at 0, as after Reset.
  SPersonPai_13();
  SPersonPai_13(const SPersonPai_13&) = default;
  SPersonPai_13& operator=(const SPersonPai_13&) = default;
  virtual ~SPersonPai_13() = default;

  virtual void Reset();
  // Draws a tile: 0 when one is already held or the id is invalid.
  virtual BOOL SetMoPai(BYTE id);
  virtual BOOL DelMoPai();
  // count[type] + 1 / - 1; types beyond the array are ignored.
  virtual void AddPersonHandPaiType(BYTE type);
  virtual void DelPersonHandPaiType(BYTE type);
  // The drawn tile joins the standing tiles (lost when 17 already stand).
  virtual void ChangeMoPaiToShouPai();
  // Inserts in ascending id order; 0 at 17 tiles or for an invalid id.
  virtual BOOL AddPersonHandPai(BYTE id);
  // Removes that exact id; 0 when it is not standing.
  virtual BOOL DelPersonHandPai(BYTE id);
  // The drawn tile when of that type, else the first standing one, else 0.
  virtual BYTE GetMjIDByType(BYTE type);
  // Removes n (1-4) tiles of a type, trying the four copies in order: the
  // id removed last, or 0 when fewer were standing (those stay removed).
  virtual BYTE DelPersonHandPai_ByType(BYTE type, int n);
  virtual BOOL AddPostPai(BYTE id);
  virtual BOOL DelLastPostPai();
  virtual BYTE GetLastPostPai();
  // A meld of kind 2 (吃), 4 (碰), 8 (暗杠) or 16 (明杠) from a seat 0-3.
  virtual BOOL AddPersonEat(BYTE seat, int kind, BYTE id0, BYTE id1, BYTE id2, BYTE id3);
  // The first pung of the id's type becomes an exposed kong.
  virtual BOOL ChangePengToGang(BYTE id);

  BYTE GetLastHandPai() const;
  void ClearAllPersonHandPai();
  void ClearAllPostPai();
  void ClearAllEat();
  BOOL IsHaveChi() const;
  // The tile types of the melds as a 50-byte count array (a kong counts
  // four of its type); 0 for a null array or a meld of an unknown kind.
  BOOL GetHandPaiType_Chi(BYTE* counts) const;

  BYTE IsMeTing() const { return m_byTing; }
  void SetMeTing(int ting) { m_byTing = static_cast<BYTE>(ting); }
  BYTE IsMeHu() const { return m_byHu; }
  void SetMeHu(int hu) { m_byHu = static_cast<BYTE>(hu); }
  BYTE GetMoPai() const { return m_byMoPai; }
  int GetPersonHandNum() const { return m_cHandNum; }
  BYTE* GetCurPersonHand() { return m_byHandPai; }
  BYTE* GetPersonHandPaiType() { return m_byPaiType; }
  int GetPostPaiNum() const { return m_nPostNum; }
  BYTE* GetPostPai() { return m_byPostPai; }
  int GetEatTimes() const { return m_cEatNum; }
  // Meld i's four ids (all 0 for an index past the melds held).
  const BYTE* GetEat(int i) const;
  // Meld i's kind (0) and source seat (255) for an index past the melds.
  BYTE GetEatTypes(int i) const;
  BYTE GetEatPlayerPos(int i) const;

  BYTE m_byTing;
  BYTE m_byHu;
  BYTE m_byMoPai;  // the drawn tile, 0 for none
  BYTE m_byPaiType[50];  // standing tiles and the drawn tile, by type
  BYTE m_byHandPai[kHandMax];
  signed char m_cHandNum;
  BYTE m_byPostPai[kPostMax];
  short m_nPostNum;
  BYTE m_byEatType[kEatMax];
  BYTE m_byEatPai[kEatMax][4];
  BYTE m_byEatPos[kEatMax];
  signed char m_cEatNum;

 protected:
  // Puts id at place `at` of the standing tiles, the later ones moving up.
  void InsertAt(int at, BYTE id);
  // Standing tiles held, kept within the array.
  int HandNum() const;
};

// Adds the flowers laid out, which enter neither the counts nor the hand.
class SPersonPai_13_Hua : public SPersonPai_13 {
 public:
  static constexpr int kHuaMax = 12;

  SPersonPai_13_Hua();
  void Reset() override;
  // Ascending id order; 0 for an invalid id or when 12 are laid out.
  BOOL AddHua(BYTE id);
  int GetHuaNum() const { return m_cHuaNum; }
  int GetHuaNum_Bai() const;   // 白板 laid out as flowers
  int GetHuaNum_Hong() const;  // 春夏秋冬
  int GetHuaNum_Hei() const;   // 梅兰竹菊

  BYTE m_byHua[kHuaMax];
  signed char m_cHuaNum;
};

class SPersonPai_DaZhong : public SPersonPai_13 {};

// 徐州麻将: the tiles of the joker type J stand first and are not counted;
// a 白板 plays as J's face: it is counted under J and sorts as J's copy.
class SPersonPai_XuZhou : public SPersonPai_13 {
 public:
  SPersonPai_XuZhou();
  void Reset() override;
  void AddPersonHandPaiType(BYTE type) override;
  void DelPersonHandPaiType(BYTE type) override;
  BOOL AddPersonHandPai(BYTE id) override;
  BOOL DelPersonHandPai(BYTE id) override;
  // Asking for J looks for a 白板.
  BYTE GetMjIDByType(BYTE type) override;

  void SetPeiZiType(BYTE type) { m_byPeiZi = type; }
  BYTE GetPeiZiType() const { return m_byPeiZi; }
  int GetPeiZiNum() const { return m_byPeiZiNum; }
  BYTE GetPeiZiID() const;
  int GetPeiZiNum_WithMoPai() const;
  BYTE Change_Baiban_To_Pei(BYTE id) const;
  BYTE Change_Pei_To_Baiban(BYTE id) const;
  BYTE Change_Baiban_To_Pei_Type(BYTE type) const;
  BYTE Change_Pei_To_Baiban_Type(BYTE type) const;
  void ClearAllPersonHandPai();

  BYTE m_byPeiZi;     // joker type, 0 for none
  BYTE m_byPeiZiNum;  // jokers among the standing tiles

 private:
  BYTE TypeOf(BYTE id) const;
  // The id a tile sorts by: a 白板 as J's copy.
  int SortKey(BYTE id) const;
};

// 温州台炮麻将: two joker types, compared by folded flower kind; jokers of
// type 1 stand first, then those of type 2.
class SPersonPai_WenZhou : public SPersonPai_13_Hua {
 public:
  SPersonPai_WenZhou();
  void Reset() override;
  void AddPersonHandPaiType(BYTE type) override;
  void DelPersonHandPaiType(BYTE type) override;
  BOOL AddPersonHandPai(BYTE id) override;
  BOOL DelPersonHandPai(BYTE id) override;

  void SetPeiZiType1(BYTE type) { m_byPeiZi1 = type; }
  BYTE GetPeiZiType1() const { return m_byPeiZi1; }
  void SetPeiZiType2(BYTE type) { m_byPeiZi2 = type; }
  BYTE GetPeiZiType2() const { return m_byPeiZi2; }
  int GetPeiZiNum1() const { return m_byPeiZiNum1; }
  int GetPeiZiNum2() const { return m_byPeiZiNum2; }
  int GetPeiZiNum() const { return m_byPeiZiNum1 + m_byPeiZiNum2; }
  BOOL IsPeiZi(BYTE type) const;
  BYTE GetPeiZiID() const;
  int GetPeiZiNum_WithMoPai() const;
  int GetPeiZiNum1_WithMoPai() const;
  int GetPeiZiNum2_WithMoPai() const;
  void ClearAllPersonHandPai();

  BYTE m_byPeiZi1;
  BYTE m_byPeiZi2;
  BYTE m_byPeiZiNum1;
  BYTE m_byPeiZiNum2;
  BYTE m_byExtra;  // kept and copied for the game programs

 private:
  BOOL IsPeiZi1(BYTE type) const;
};

// The tiles 温州台炮麻将 lays out as flowers: 白板 and 41-48.
BOOL IsHua_WenZhou(BYTE type);
