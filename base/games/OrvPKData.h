// The card containers every card game builds on: one- and two-pack decks
// shuffled and dealt from both ends, hands that keep themselves sorted,
// plays (the cards put down at once with their play type and deciding
// card), discard piles, the computer players' candidate play, and the packed
// images of hands and plays that travel inside the game messages.
//
// [SECTION] Card types
// [SECTION] Decks
// [SECTION] Hands
// [SECTION] Plays and discard piles
// [SECTION] Candidate plays
// [SECTION] Wire images
//
// A game derives its own deck and hand from these (its hand replaces only
// `CompareShouPai`, the order the hand keeps) and keeps its rules in free
// functions. Counts are signed 32-bit, cards single bytes, a free slot 0.
// Decks, hands and plays are polymorphic value types; none of them is ever
// written to the wire as it stands: the wire images below are separate
// packed records with explicit conversions.
#pragma once

#include <cstddef>
#include <vector>

#include "base/games/OrvGameType.h"
#include "platform/core/core.h"

// ---------------------------------------------------------------------------
// [SECTION] Card types
// ---------------------------------------------------------------------------

// The type of a one-pack card (id / 4), 0 for an id that is no one-pack card.
BYTE GetPKTypeByID_1(BYTE id);

constexpr int PK_1P_CARDS = 54;
constexpr int PK_2P_CARDS = 108;
constexpr int PK_1P_HAND = 20;  // cards a one-pack hand or play holds
constexpr int PK_2P_HAND = 35;  // cards a two-pack hand or play holds

// ---------------------------------------------------------------------------
// [SECTION] Decks
// ---------------------------------------------------------------------------

// One pack of 54 cards. The remaining cards are cards[next .. end-1]; dealt
// positions hold 0. A new deck holds no cards until it is washed.
//
// Each deck class keeps one process-wide shuffle template: every wash
// shuffles the previous wash's order again (unbiased, from the runtime's
// `rand()`, which the library never seeds), so one process that washes the
// same class repeatedly deals the same sequence for the same `rand` sequence.
// Washes take one process-wide lock, so decks may be washed from several
// threads (each thread's `rand` is its own).
struct SPK_1P_PaiCheng {
  BYTE cards[PK_1P_CARDS];
  WORD next;  // the next card dealt from the front
  WORD end;   // one past the last card; the back deals at end - 1

  static BYTE s_ayPaiCheng[PK_1P_CARDS];
  static int s_bFirstRand;

  SPK_1P_PaiCheng();
  SPK_1P_PaiCheng(const SPK_1P_PaiCheng&) = default;
  SPK_1P_PaiCheng& operator=(const SPK_1P_PaiCheng&) = default;
  virtual ~SPK_1P_PaiCheng() = default;

  // The fixed order of a fresh pack: ids 4 .. 55 (type by type, suits 0-3
  // within a type), then 56 and 60. `next` and `end` are left as they are.
  virtual void InitPaiCheng();
  // Shuffles the class template and deals it in full.
  virtual void WashPaiCheng();
  // The card at `index` while it is still in the deck, else 0.
  virtual BYTE GetPai(BYTE index);
  // Deals from the front / from the back; 0 when the deck is empty.
  virtual BYTE QiPai();
  virtual BYTE QiPai_Xia();
  // Brings the first remaining card of the one-pack type / equal to the id
  // to the front; 1 when found.
  virtual int ChangeNext(BYTE type);
  virtual int ChangeNextByID(BYTE id);
  // Swaps two remaining cards; nothing when either index is not remaining.
  virtual void Change(WORD a, WORD b);
  virtual WORD GetPaiChengNum();

  // Empty again: every card 0, next = end = 54.
  void Reset();
  WORD GetNowIndex() const { return next; }

 protected:
  // The wash every deck class shares: on the class's first wash the
  // template gets the class's fixed order (from its own InitPaiCheng), then
  // the template is shuffled and dealt in full as `n` cards. Decks with a
  // reduced pack (the ones that derive from this class) call it with their
  // own template.
  void WashWithTemplate(BYTE* tmpl, int& firstRand, int n);
  int FindRemaining(bool byType, BYTE what) const;
};

// Two packs of 108 cards: the one-pack order, then the same ids plus 80.
struct SPK_2P_PaiCheng {
  BYTE cards[PK_2P_CARDS];
  WORD next;
  WORD end;

  static BYTE s_ayPaiCheng[PK_2P_CARDS];
  static int s_bFirstRand;

  SPK_2P_PaiCheng();
  SPK_2P_PaiCheng(const SPK_2P_PaiCheng&) = default;
  SPK_2P_PaiCheng& operator=(const SPK_2P_PaiCheng&) = default;
  virtual ~SPK_2P_PaiCheng() = default;

  virtual void InitPaiCheng();
  virtual void WashPaiCheng();
  virtual BYTE GetPai(BYTE index);
  virtual BYTE QiPai();
  virtual BYTE QiPai_Xia();
  // By two-pack type.
  virtual int ChangeNext(BYTE type);
  virtual void Change(WORD a, WORD b);
  virtual WORD GetPaiChengNum();

  void Reset();
  WORD GetNowIndex() const { return next; }
};

// ---------------------------------------------------------------------------
// [SECTION] Hands
// ---------------------------------------------------------------------------
//
// cards[0 .. count-1] are the held cards in descending order of the class's
// CompareShouPai (a card equal in order to held cards goes after them); the
// other slots are 0. An id the class does not accept is never stored. The
// fields are public for the games and the servers; every operation refuses
// to read past the array when `count` has been set out of range.

// A hand class is the one template over its traits: how many cards it holds,
// which ids it accepts, how it types a card for the by-type operations and
// the order it keeps by default.
template <typename Traits>
struct SPK_ShouPaiOf {
  int count;
  BYTE cards[Traits::kCapacity];

  SPK_ShouPaiOf() { Reset(); }
  SPK_ShouPaiOf(const SPK_ShouPaiOf&) = default;
  SPK_ShouPaiOf& operator=(const SPK_ShouPaiOf&) = default;
  virtual ~SPK_ShouPaiOf() = default;

  virtual void Reset();
  virtual int IsHaveShouPai(BYTE id);
  // By the traits' card type.
  virtual int IsHaveShouPaiByType(BYTE type);
  // 0 when full or `id` is not accepted; else inserts in order, 1.
  virtual int AddShouPai(BYTE id);
  virtual int DelShouPai(BYTE id);
  virtual int DelShouPaiByType(BYTE type, BYTE& removed);
  virtual int CompareShouPai(BYTE a, BYTE b);

  void ClearShouPai() { Reset(); }
  int GetPersonHandNum() const { return count; }

 protected:
  // The first card equal to `id` modulo 80 (either pack's copy).
  int FindNoCase(BYTE id) const;
  int DeleteAt(int index, BYTE& removed);
};

// One pack: one-pack ids and types, ordered by id.
struct SPK_Hand_1P {
  static constexpr int kCapacity = PK_1P_HAND;
  static BOOL Accepts(BYTE id) { return IsValidPKID_1(id); }
  static BYTE TypeOf(BYTE id) { return GetPKTypeByID_1(id); }
  static int Compare(BYTE a, BYTE b) { return static_cast<int>(a) - static_cast<int>(b); }
};

// One pack at four seats: either pack's ids, one-pack types, ordered modulo 80.
struct SPK_Hand_4R1P {
  static constexpr int kCapacity = PK_1P_HAND;
  static BOOL Accepts(BYTE id) { return IsValidPKID_2(id); }
  static BYTE TypeOf(BYTE id) { return GetPKTypeByID_1(id); }
  static int Compare(BYTE a, BYTE b) { return a % 80 - b % 80; }
};

// Two packs: two-pack ids and types, ordered modulo 80.
struct SPK_Hand_2P {
  static constexpr int kCapacity = PK_2P_HAND;
  static BOOL Accepts(BYTE id) { return IsValidPKID_2(id); }
  static BYTE TypeOf(BYTE id) { return GetPKTypeByID_2(id); }
  static int Compare(BYTE a, BYTE b) { return a % 80 - b % 80; }
};

extern template struct SPK_ShouPaiOf<SPK_Hand_1P>;
extern template struct SPK_ShouPaiOf<SPK_Hand_4R1P>;
extern template struct SPK_ShouPaiOf<SPK_Hand_2P>;

// One pack, three seats.
struct SPK_3R1P_ShouPai : SPK_ShouPaiOf<SPK_Hand_1P> {};

// One pack, four seats (accepts second-pack ids, compares modulo 80).
struct SPK_4R1P_ShouPai : SPK_ShouPaiOf<SPK_Hand_4R1P> {
  // Always 0 for this class.
  virtual int IsHaveShouPaiNoCase(BYTE id);
  // Removes the first card equal to `id` modulo 80.
  virtual int DelShouPaiNoCase(BYTE id, BYTE& removed);
};

// Two packs, four seats (and the two-seat two-pack games).
struct SPK_4R2P_ShouPai : SPK_ShouPaiOf<SPK_Hand_2P> {
  // Modulo 80: either pack's copy of the card.
  virtual int IsHaveShouPaiNoCase(BYTE id);
  virtual int DelShouPaiNoCase(BYTE id, BYTE& removed);
};

// ---------------------------------------------------------------------------
// [SECTION] Plays and discard piles
// ---------------------------------------------------------------------------

// A one-pack play: its cards, the game's play type (0 = not a valid play)
// and the card type that decides comparisons.
struct SPK_3R1P_ChuPai {
  int count;
  BYTE cards[PK_1P_HAND];
  BYTE type;
  BYTE value;

  SPK_3R1P_ChuPai();
  SPK_3R1P_ChuPai(const SPK_3R1P_ChuPai&) = default;
  SPK_3R1P_ChuPai& operator=(const SPK_3R1P_ChuPai&) = default;
  virtual ~SPK_3R1P_ChuPai() = default;

  virtual void Reset();
};

// A two-pack play. `xiang` is the bomb strength (0 for plays that are not
// bombs); `extra` is carried and copied but has no meaning in the rules.
// Shares the layout of count and cards with SPK_4R2P_ShouPai.
struct SPK_4R2P_ChuPai {
  int count;
  BYTE cards[PK_2P_HAND];
  BYTE type;
  BYTE value;
  BYTE xiang;
  BYTE extra;

  SPK_4R2P_ChuPai();
  SPK_4R2P_ChuPai(const SPK_4R2P_ChuPai&) = default;
  SPK_4R2P_ChuPai& operator=(const SPK_4R2P_ChuPai&) = default;
  virtual ~SPK_4R2P_ChuPai() = default;

  virtual void Reset();
  // Removes the first card of the two-pack type; `removed` = the card or 0.
  virtual int DelChuPaiByType(BYTE type, BYTE& removed);

  // Appends a card; 0 when the play is full. Does not classify.
  int AddPai(BYTE id);
};

// The plays of a round in the order played.
struct SPK_3R1P_PaiChi {
  std::vector<SPK_3R1P_ChuPai> chuPai;

  void Add(const SPK_3R1P_ChuPai& play) { chuPai.push_back(play); }
  void Clear() { chuPai.clear(); }
  int GetCount() const { return static_cast<int>(chuPai.size()); }
};

struct SPK_4R2P_PaiChi {
  std::vector<SPK_4R2P_ChuPai> chuPai;

  void Add(const SPK_4R2P_ChuPai& play) { chuPai.push_back(play); }
  void Clear() { chuPai.clear(); }
  int GetCount() const { return static_cast<int>(chuPai.size()); }
};

// ---------------------------------------------------------------------------
// [SECTION] Candidate plays
// ---------------------------------------------------------------------------

// One card id, ordered by the 双扣 card comparison (ComparePai_2Kou).
struct SPokerData {
  BYTE id = 0;

  SPokerData() = default;
  explicit SPokerData(BYTE card) : id(card) {}
  bool operator>(const SPokerData& other) const;
  bool operator<(const SPokerData& other) const;
};

// A computer player's candidate play: its cards in list order and the same
// four bytes as SPK_4R2P_ChuPai.
struct SPKChuData {
  std::vector<SPokerData> cards;
  BYTE type = 0;
  BYTE value = 0;
  BYTE xiang = 0;
  BYTE extra = 0;

  void Clear();
  // 0 for id 0, else appends it and 1.
  int AddAPk(BYTE id);
  // 1 when it has a type and cards.
  int IsValid() const;
  int GetCount() const { return static_cast<int>(cards.size()); }
};

// ---------------------------------------------------------------------------
// [SECTION] Wire images
// ---------------------------------------------------------------------------
//
// Packed, little-endian, sent as they stand. A play image starts with four
// bytes that held an object pointer on the 32-bit original: they are
// written as 0 and never read. Reading an image into a hand or a play
// refuses a count outside the array and any id that is no card of the
// pack; the target is then left reset.

#pragma pack(push, 1)

// 24 bytes: a one-pack hand.
struct SMsgSToC_PK_3R1P_ShouPai {
  int count;
  BYTE cards[PK_1P_HAND];

  SMsgSToC_PK_3R1P_ShouPai() { Clear(); }
  void Clear();
  void SetShouPai(const SPK_3R1P_ShouPai& hand);
  // 1 when the image is a valid one-pack hand; cards kept in image order.
  int GetShouPai(SPK_3R1P_ShouPai& hand) const;
};

// 39 bytes: a two-pack hand.
struct SMsgSToC_PK_4R2P_ShouPai {
  int count;
  BYTE cards[PK_2P_HAND];

  SMsgSToC_PK_4R2P_ShouPai() { Clear(); }
  void Clear();
  void SetShouPai(const SPK_4R2P_ShouPai& hand);
  int GetShouPai(SPK_4R2P_ShouPai& hand) const;
};

// 30 bytes: a one-pack play.
struct SMsgPK_3R1P_ChuPai {
  DWORD dwPtrSlot;  // always written 0
  int count;
  BYTE cards[PK_1P_HAND];
  BYTE type;
  BYTE value;

  SMsgPK_3R1P_ChuPai() { Clear(); }
  void Clear();
  void SetChuPai(const SPK_3R1P_ChuPai& play);
  // Type and value are taken as they stand; the rules classify again.
  int GetChuPai(SPK_3R1P_ChuPai& play) const;
};

// 47 bytes: a two-pack play.
struct SMsgPK_4R2P_ChuPai {
  DWORD dwPtrSlot;  // always written 0
  int count;
  BYTE cards[PK_2P_HAND];
  BYTE type;
  BYTE value;
  BYTE xiang;
  BYTE extra;

  SMsgPK_4R2P_ChuPai() { Clear(); }
  void Clear();
  void SetChuPai(const SPK_4R2P_ChuPai& play);
  int GetChuPai(SPK_4R2P_ChuPai& play) const;
};

#pragma pack(pop)

static_assert(sizeof(SMsgSToC_PK_3R1P_ShouPai) == 24, "one-pack hand image");
static_assert(sizeof(SMsgSToC_PK_4R2P_ShouPai) == 39, "two-pack hand image");
static_assert(sizeof(SMsgPK_3R1P_ChuPai) == 30, "one-pack play image");
static_assert(sizeof(SMsgPK_4R2P_ChuPai) == 47, "two-pack play image");
static_assert(offsetof(SMsgPK_4R2P_ChuPai, count) == 4, "count after the pointer slot");
static_assert(offsetof(SMsgPK_4R2P_ChuPai, type) == 43, "type after the cards");
static_assert(offsetof(SMsgPK_3R1P_ChuPai, type) == 28, "type after the cards");
