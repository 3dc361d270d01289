// A 双扣-family game server's view of untrusted bytes: the first byte picks
// the game, then come a client play record (48 bytes) and a hand image (39
// bytes). A play or hand that reads is classified, compared, answered by the
// hint functions and split by the computer player; nothing may read outside
// its arrays, and every hint and every play the computer player chooses must
// come from the hand, even a hand that holds one id twice.
#include <cstdint>
#include <cstring>

#include "base/games/OrvPKData_2B_2Kou.h"
#include "base/games/OrvPKData_2Kou.h"
#include "base/games/OrvPKData_B2Kou.h"
#include "base/games/OrvPKData_Q2Kou.h"
#include "base/games/OrvPKMsgStruct_2Kou.h"

namespace {

// Each card of the play taken from the hand once.
void FromHand(const SPK_4R2P_ShouPai& hand, const SPK_4R2P_ChuPai& play) {
  SPK_4R2P_ShouPai left = hand;
  for (int i = 0; i < play.count; ++i) {
    if (!left.DelShouPai(play.cards[i])) __builtin_trap();
  }
}

template <typename Robot>
void Exercise(const SKouRules& rules, const SMsgCToSChuPai_2B_2Kou& record, const SMsgSToC_PK_4R2P_ShouPai& image) {
  SPK_4R2P_ChuPai last;
  if (record.sChuPai.GetChuPai(last) == 1) kou::Classify(rules, last);
  SPK_4R2P_ShouPai hand;
  if (image.GetShouPai(hand) != 1) {
    // The raw hand as a careless caller would pass it: still never read past.
    memcpy(hand.cards, image.cards, sizeof(hand.cards));
    hand.count = image.count;
  }
  SPK_4R2P_ChuPai out;
  if (kou::GetChuPai(rules, hand, last, out, 1) == 1 || kou::GetFaPai(rules, hand, out, 2, 1) == 1) {
    FromHand(hand, out);
    if (kou::ComparePlay(rules, out, last) > 1000) __builtin_trap();
  }
  Robot robot;
  if (robot.ParseShouPai(hand) == 1) {
    if (SPKChuData* cand = robot.GetPKChuData_Ta(last, 1)) {
      kou::ChangeChuPaiType(*cand, out);
      FromHand(hand, out);
    }
    robot.ParseShouPai(hand);
    if (SPKChuData* cand = robot.GetPKChuData_Good()) {
      kou::ChangeChuPaiType(*cand, out);
      FromHand(hand, out);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SMsgCToSChuPai_2B_2Kou record;
  SMsgSToC_PK_4R2P_ShouPai image;
  if (size < 1 + sizeof(record) + sizeof(image)) return 0;
  memcpy(static_cast<void*>(&record), data + 1, sizeof(record));
  memcpy(static_cast<void*>(&image), data + 1 + sizeof(record), sizeof(image));
  switch (data[0] % 4) {
    case 0: Exercise<CPKRobotShouPai_2B_2K>(g_sKouRules_2B_2Kou, record, image); break;
    case 1: Exercise<CPKRobotShouPai_2K>(g_sKouRules_2Kou, record, image); break;
    case 2: Exercise<CPKRobotShouPai_B2K>(g_sKouRules_B2Kou, record, image); break;
    default: Exercise<CPKRobotShouPai_Q2K>(g_sKouRules_Q2Kou, record, image); break;
  }
  return 0;
}
