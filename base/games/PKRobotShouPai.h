// The candidate store every card game's computer player is built on.
//
// A game's player splits a hand into candidate plays (SPKChuData), files them
// here by play type, and its choosing operations look them up by type and
// value. The game supplies its card order through the three pure virtual
// comparisons. Within one type the candidates are kept in ascending order of
// `value` by that card order, candidates of equal order in filing order.
//
// The library has no thread of its own: the host (a game program's automatic
// play, a server's computer seat) calls a player synchronously. Pointers
// into the store stay valid until the store changes.
#pragma once

#include <map>
#include <vector>

#include "base/games/OrvPKData.h"

class CPKRobotShouPai {
 public:
  // Set only by the host program; the library clears and copies it, and the
  // two-pack players' bomb decision reads it.
  DWORD hostCount = 0;
  // Play type (ascending) -> candidates of that type.
  std::map<BYTE, std::vector<SPKChuData>> candidates;

  CPKRobotShouPai() = default;
  CPKRobotShouPai(const CPKRobotShouPai&) = default;
  CPKRobotShouPai& operator=(const CPKRobotShouPai&) = default;
  virtual ~CPKRobotShouPai() = default;

  // Order difference of two card types (positive: the first is stronger).
  virtual int ComparePai_Type(BYTE typeA, BYTE typeB) = 0;
  // The game's comparison of two candidate plays (positive: a beats b).
  virtual int ComparePai(SPKChuData& a, SPKChuData& b) = 0;
  // The game's comparison of two card ids.
  virtual int ComparePai(BYTE idA, BYTE idB) = 0;

  // Files a copy of the candidate; 0 when it has no type or no cards.
  int AddRobChuPai(SPKChuData& cand);
  // Cards over all candidates.
  DWORD GetPkNum();
  // Candidates in all.
  DWORD GetPkNum_Chu();
  // The first candidate of the lowest type that has one; null when empty.
  SPKChuData* GetPKChuData_Front();
  // 1 when exactly one candidate is filed. With `out`, every candidate met
  // is copied into it before it is counted.
  int IsOneChuPai(SPKChuData* out);
  // Empties the store; hostCount = 0.
  void Clear();

  // The lowest / highest candidate of a type; null when it has none.
  SPKChuData* GetPKChuData_Min(BYTE type) { return FirstOf(type); }
  SPKChuData* GetPKChuData_Max(BYTE type) { return LastOf(type); }
  // Value of the highest / lowest candidate of the type; 0 when none.
  BYTE GetPkType_Max_P(BYTE type);
  BYTE GetPkType_Min(BYTE type);
  int GetPkNum_Chu_One(BYTE type) { return static_cast<int>(List(type).size()); }

 protected:
  // The list of a type, created empty when there is none.
  std::vector<SPKChuData>& List(BYTE type) { return candidates[type]; }
  SPKChuData* FirstOf(BYTE type);
  SPKChuData* LastOf(BYTE type);
};
