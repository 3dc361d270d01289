// What the 斗地主 tests share: cards, hands and classified plays written by
// card type, and the game's classification and comparison as callables.
#pragma once

#include <initializer_list>
#include <vector>

#include "base/games/OrvPKData_Laird.h"
#include "tests/games/GameTestCommon.h"

namespace lairdtest {

// Card ids for the types, the k-th card of a type taking suit k.
inline std::vector<BYTE> LairdIds(std::initializer_list<int> types) {
  std::vector<BYTE> ids;
  int used[16] = {};
  for (int t : types) ids.push_back(static_cast<BYTE>(t * 4 + (t >= gametest::SJ ? 0 : used[t]++)));
  return ids;
}

inline SLairdShouPai LairdHand(const std::vector<BYTE>& ids) {
  SLairdShouPai hand;
  for (BYTE id : ids) hand.AddShouPai(id);
  return hand;
}
inline SLairdShouPai LairdHand(std::initializer_list<int> types) { return LairdHand(LairdIds(types)); }

inline SPK_3R1P_ChuPai LairdClassified(std::initializer_list<int> types) {
  SPK_3R1P_ChuPai play;
  for (BYTE id : LairdIds(types)) play.cards[play.count++] = id;
  GetChuPaiType_Laird(play);
  return play;
}

inline const auto ClassifyLaird = [](SPK_3R1P_ChuPai& p) { return GetChuPaiType_Laird(p); };
inline const auto CompareLaird = [](SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b) { return ComparePai_Laird(a, b); };

}  // namespace lairdtest
