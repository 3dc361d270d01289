// The engine of the 双扣 family: 二人百变双扣, 双扣, 百变双扣 and 千变双扣.
//
// [SECTION] Rules of one game
// [SECTION] Cards and plays
// [SECTION] Hint plays
// [SECTION] Settlement texts
// [SECTION] Computer player
//
// The four games share one set of rules and one computer player and differ
// only in what SKouRules holds: the play type numbers, which jokers are wild,
// how far plain bombs and linked bombs reach, and a few steps of their own.
// Each game's source file holds its SKouRules and exports its named free
// functions and classes as thin wrappers over this engine.
//
// Conventions of the family (all games of the family, and the later card
// games that follow them):
// - Cards are compared through a 32-byte order table: bytes 0-15 give the
//   order of card types 0-15 (higher is stronger), bytes 16-31 the type of
//   orders 0-15. Runs use orders 1-12 (3 up to A).
// - Comparisons return a signed difference, positive when the first wins,
//   and -1 for plays that cannot be compared.
// - Hint and choosing operations take the hand and the previous play by
//   value, write only their output and return 1 for a play found, 0 for
//   none. Every play they hand out has the type, value and bomb strength the
//   game's own classification gives its cards, and beats the play it
//   answers.
#pragma once

#include "base/games/PKRobotSkeleton.h"

// ---------------------------------------------------------------------------
// [SECTION] Rules of one game
// ---------------------------------------------------------------------------

enum ENUM_KOU_WILD : BYTE {
  KOU_WILD_NONE = 0,    // jokers are ordinary cards
  KOU_WILD_DAWANG = 1,  // the big jokers stand in for missing cards
  KOU_WILD_ALL = 2,     // every joker does, and both kinds compare equal
};

struct SKouRules {
  const char* file;  // error-log source, ".\\OrvPKData_2B_2Kou"
  const BYTE* order;  // the 32-byte card order table
  BYTE wild;          // ENUM_KOU_WILD
  BYTE danShun;       // straight; the pair and triple straight follow it
  BYTE bombMax;       // largest plain bomb (types 4 .. bombMax)
  BYTE linkBase;      // linked bomb of size s is type s + linkBase
  BYTE linkMin;
  BYTE linkMax;
  BYTE tianWang;      // the four jokers
  BYTE sanWang;       // three jokers; 0 when the game has none
  BYTE typeMax;       // highest play type
  // Bomb types in the order the computer player walks them.
  BYTE zhaOrder[24];
  BYTE zhaCount;
  // The 2007 player's cheap answer also answers runs.
  bool ziAnswersRuns;

  BYTE shuangShun() const { return static_cast<BYTE>(danShun + 1); }
  BYTE sanShun() const { return static_cast<BYTE>(danShun + 2); }
  bool IsRun(BYTE type) const { return type >= danShun && type <= danShun + 2; }
  bool IsBomb(BYTE type) const;
};

namespace kou {

// Play types every game of the family shares.
constexpr BYTE TYPE_DAN = 1;
constexpr BYTE TYPE_DUI = 2;
constexpr BYTE TYPE_SAN = 3;

// ---------------------------------------------------------------------------
// [SECTION] Cards and plays
// ---------------------------------------------------------------------------

inline int Order(const SKouRules& r, BYTE type) { return type < 16 ? r.order[type] : 0; }
inline BYTE TypeOfOrder(const SKouRules& r, int order) {
  return order >= 0 && order < 16 ? r.order[16 + order] : 0;
}
// Whether the card stands in for others in this game.
bool IsWild(const SKouRules& r, BYTE id);

// Card comparisons (jokers equal where the game says so).
int CompareType(const SKouRules& r, BYTE typeA, BYTE typeB);
int CompareId(const SKouRules& r, BYTE idA, BYTE idB);

// Classifies the play: writes type, value and xiang and returns the type,
// 0 for cards that make no play.
BYTE Classify(const SKouRules& r, SPK_4R2P_ChuPai& play);
// Plays and candidates by their type, value, xiang and card count.
int ComparePlay(const SKouRules& r, BYTE typeA, BYTE valueA, BYTE xiangA, int countA, BYTE typeB,
                BYTE valueB, BYTE xiangB, int countB);
int ComparePlay(const SKouRules& r, const SPK_4R2P_ChuPai& a, const SPK_4R2P_ChuPai& b);
int ComparePlay(const SKouRules& r, const SPKChuData& a, const SPKChuData& b);

// Wild cards held.
BYTE WildNum(const SKouRules& r, const SPK_4R2P_ChuPai& play);
BYTE WildNum(const SKouRules& r, const SPK_4R2P_ShouPai& hand);

// Strongest first; 0 (nothing done) when count is outside 0..35. Cards of
// equal order end up by descending id, so a sort is reproducible.
int SortChuPai(const SKouRules& r, SPK_4R2P_ChuPai& play);
// descending 1: strongest first, 0: weakest first, other: nothing (1).
int SortShouPai(const SKouRules& r, SPK_4R2P_ShouPai& hand, int descending);

// Singles, pairs and triples of K or a joker, runs whose value is J or
// higher (both by type number, so an ace or a 2 is not big), and bombs.
int IsDaPai(const SKouRules& r, const SPK_4R2P_ChuPai& play);
// The types that can stand in a run: A and 3..K.
int IsCanShun(BYTE type);
// 1 when every card type held is held at least 4 times.
int IsAllZhaDan(const SPK_4R2P_ShouPai& hand);

// ---------------------------------------------------------------------------
// [SECTION] Hint plays
// ---------------------------------------------------------------------------

// n strong card types (drawn at random among the jokers, 2, A and K the
// hand holds) and n weak ones (types 3..J held rarely and outside runs).
int GetLanPai(const SPK_4R2P_ShouPai& hand, BYTE* weak, BYTE* strong, int n);
// A single or pair of Q or above that beats `last`, preferring the highest
// order the hand holds once.
int GetChuPai_DanDui(const SKouRules& r, SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out);
// A lead: the whole hand when it is one play, else a run, then the lowest
// triple, single or pair (avoidType 1-3 avoids singles, pairs, triples),
// then a bomb; with avoidType 2 or 3 a single as the last resort.
int GetFaPai(const SKouRules& r, SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai& out, BYTE avoidType, int useWild);
// The cheapest answer that beats `last`, bombs last.
int GetChuPai(const SKouRules& r, SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out,
              int useWild);

// ---------------------------------------------------------------------------
// [SECTION] Settlement texts
// ---------------------------------------------------------------------------

// "平扣", "单扣", "双扣" for 0-2, "错误" otherwise.
const char* WinTypeName(BYTE kind);
// The bombs played, `counts` indexed by play type (typeMax + 1 entries).
void ChuPaiTypeNum(const SKouRules& r, CString& out, const signed char* counts);
// The bomb strengths 5 to 12 played, `counts` indexed by xiang (13 entries).
void XiangShuNum(CString& out, const signed char* counts);

// Partners: seats 0 and 2, 1 and 3.
int IsATeam(BYTE a, BYTE b);
BYTE GetTeammate(BYTE seat);

// Turns a chosen candidate into a play (reset, then type, value, xiang,
// extra and the cards in list order when it has at most 35 cards).
void ChangeChuPaiType(const SPKChuData& cand, SPK_4R2P_ChuPai& out);

}  // namespace kou

// ---------------------------------------------------------------------------
// [SECTION] Computer player
// ---------------------------------------------------------------------------
//
// ParseShouPai splits a hand into candidates (runs first, then the wild
// groups, then the rest) and files them by play type; the choosing
// operations then pick a lead, an answer or a bomb, and ChangeChuPaiType
// turns the choice into a play. Every candidate is filed with the type,
// value and xiang the game's classification gives its cards; a candidate
// that is cut down takes those of the cards it keeps. GetPKChuData_Ta and
// the second GetPKChuData_No cut a filed candidate in place (it stays in its
// list), so the host parses the hand again before its next decision.
// Impossible states (a card the counts promised is missing) are logged with
// code kLogError and the candidate concerned is dropped.
// What the 双扣 family gives the player skeleton.
struct SKouRobotTraits {
  using Rules = SKouRules;
  using Hand = SPK_4R2P_ShouPai;
  using Play = SPK_4R2P_ChuPai;
  using Count = int;
  static constexpr bool kRecheckTrims = false;

  static int CompareType(const Rules& r, BYTE a, BYTE b) { return kou::CompareType(r, a, b); }
  static int CompareId(const Rules& r, BYTE a, BYTE b) { return kou::CompareId(r, a, b); }
  // Every card type of the double pack has an order above 0.
  static int OrderOf(const Rules& r, BYTE id) { return kou::Order(r, GetPKTypeByID_2(id)); }
  static BYTE TypeOfOrder(const Rules& r, int order) { return kou::TypeOfOrder(r, order); }
  static BYTE Classify(const Rules& r, Play& play) { return kou::Classify(r, play); }
  static void TakeClass(SPKChuData& cand, const Play& play) {
    cand.type = play.type;
    cand.value = play.value;
    cand.xiang = play.xiang;
  }
  static bool Beats(const Rules& r, const SPKChuData& cand, const Play& last) {
    return kou::ComparePlay(r, cand.type, cand.value, cand.xiang, cand.GetCount(), last.type, last.value, last.xiang,
                            last.count) > 0;
  }
  static bool IsBomb(const Rules& r, BYTE type) { return r.IsBomb(type); }
  static const BYTE* Bombs(const Rules& r) { return r.zhaOrder; }
  static int BombCount(const Rules& r) { return r.zhaCount; }
  static BYTE Straight(const Rules& r) { return r.danShun; }
  static int MinRunCards(const Rules&, int per) { return per == 1 ? 5 : 3 * per; }
  static SRobotKinds LeadRuns(const Rules& r) { return {{r.danShun, r.shuangShun(), r.sanShun()}}; }
  static SRobotKinds LeadGroups(const Rules&) { return {{kou::TYPE_DAN, kou::TYPE_DUI, kou::TYPE_SAN}}; }
  static BYTE LeadLowBound(const Rules&) { return 0; }
  static bool LeadTiesToLater(const Rules&) { return false; }
};

extern template class CPKRobotSkeleton<SKouRobotTraits>;

class CPKRobotShouPai_Kou : public CPKRobotSkeleton<SKouRobotTraits> {
 public:
  explicit CPKRobotShouPai_Kou(const SKouRules& rules) : CPKRobotSkeleton(rules) {}

  using CPKRobotSkeleton::ComparePai;
  int ComparePai(SPKChuData& a, SPKChuData& b) override;

  // 1 done; -1 when a card is invalid (the store is then partly filled).
  int ParseShouPai(SPK_4R2P_ShouPai hand);

  SPKChuData* GetPKChuData_Can(SPKChuData& ref);
  SPKChuData* GetPKChuData_Zi(SPK_4R2P_ChuPai& last);
  SPKChuData* GetPKChuData_Ta(SPK_4R2P_ChuPai& last, int allowSplit);
  using CPKRobotSkeleton::GetPKChuData_No;
  SPKChuData* GetPKChuData_No(SPKChuData& ref, int forceBomb);

 protected:
  // Puts the wild jokers with the most-held order and files every order held
  // 6 times or more as a bomb.
  int AddChuPai_DaWang_Ex(BYTE counts[16], SPK_4R2P_ShouPai& hand, BYTE& bigWild, BYTE& smallWild);
  // Adds jokers left over to the biggest group.
  int AddChuPai_DaWang(SPK_4R2P_ShouPai& hand, BYTE bigWild, BYTE smallWild);
  // Merges equal straights.
  void ChangeDanShunTo23();
  // Moves `bigs` big jokers, then `smalls` small ones, from the hand into
  // `out`; false (logged) when one is missing.
  bool TakeJokers(SPK_4R2P_ShouPai& hand, BYTE bigs, BYTE smalls, SPKChuData& out);

  // Pairs and triples straights of three orders and more.
  void FileRuns(SPK_4R2P_ShouPai& hand, BYTE counts[16], int level) override;
  // The four jokers, and the three jokers where the game has that bomb.
  bool AddJokerBomb(SPK_4R2P_ShouPai& hand, const BYTE counts[16], BYTE kind) override;
};
