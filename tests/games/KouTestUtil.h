// What the 双扣 tests of more than one file share: hands of the 2B game and
// its classification and comparison as callables.
#pragma once

#include <vector>

#include "base/games/OrvPKData_2B_2Kou.h"

namespace koutest {

inline S2B_2KouShouPai Hand2B(const std::vector<BYTE>& ids) {
  S2B_2KouShouPai hand;
  for (BYTE id : ids) hand.AddShouPai(id);
  return hand;
}

inline const auto Classify2B = [](SPK_4R2P_ChuPai& p) { return GetChuPaiType_2B_2Kou(p); };
inline const auto Compare2B = [](SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b) { return ComparePai_2B_2Kou(a, b); };

}  // namespace koutest
