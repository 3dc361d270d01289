// A 48-card game server's view of untrusted bytes: the first byte picks the
// game (关牌, game 2010, 跑得快), then come a client play record (31 bytes), a
// hand image (24 bytes) and a match record (101 bytes). A play or hand that
// reads is classified, compared, answered by the hints and split by the
// computer player; nothing may read outside its arrays, every hint and every
// play the computer player chooses must come from the hand (even one that
// holds an id twice), every hint must classify as itself, and the match
// record answers within its arrays whatever its hand count says.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/games/OrvPKData_Guan.h"
#include "base/games/OrvPKData_Ngn.h"
#include "base/games/OrvPKData_Tantivy.h"
#include "base/games/OrvPKMsgStruct_Guan.h"

namespace {

// Each card of the play taken from the hand once.
void FromHand(SPK_3R1P_ShouPai hand, const SPK_3R1P_ChuPai& out) {
  for (int i = 0; i < out.count; ++i) {
    if (!hand.DelShouPai(out.cards[i])) __builtin_trap();
  }
}

void CheckHint(const SClimbRules& rules, const SPK_3R1P_ShouPai& hand, const SPK_3R1P_ChuPai& out) {
  FromHand(hand, out);
  SPK_3R1P_ChuPai copy = out;
  if (rules.classify(copy) == 0 || copy.type != out.type || copy.value != out.value) __builtin_trap();
}

template <typename Robot>
void Exercise(const SClimbRules& rules, const SMsgCToSChuPai_Guan& record, const SMsgSToC_PK_3R1P_ShouPai& image) {
  SPK_3R1P_ChuPai last;
  if (record.sChuPai.GetChuPai(last) == 1) rules.classify(last);
  SPK_3R1P_ShouPai hand;
  if (image.GetShouPai(hand) != 1) {
    // The raw hand as a careless caller would pass it: still never read past.
    memcpy(hand.cards, image.cards, sizeof(hand.cards));
    hand.count = image.count;
  }
  SPK_3R1P_ChuPai out;
  if (climb::GetChuPai(rules, hand, last, out) == 1) {
    CheckHint(rules, hand, out);
    if (rules.compare(out, last) <= 0) __builtin_trap();
  }
  if (climb::GetChuPai_DanDui(rules, hand, last, out) == 1) CheckHint(rules, hand, out);
  if (climb::GetFaPai(rules, hand, out, static_cast<BYTE>(last.value % 4)) == 1) CheckHint(rules, hand, out);
  climb::SortShouPai(rules, hand, 1);
  // 跑得快 has no computer player.
  if constexpr (!std::is_void_v<Robot>) {
    Robot robot;
    if (robot.ParseShouPai(hand) != 1) return;
    if (SPKChuData* cand = robot.GetPKChuData_Ta(last, 1)) {
      climb::ChangeChuPaiType(*cand, out);
      FromHand(hand, out);
    }
    robot.ParseShouPai(hand);
    if (SPKChuData* cand = robot.GetPKChuData_Zi(last)) {
      climb::ChangeChuPaiType(*cand, out);
      FromHand(hand, out);
    }
    robot.ParseShouPai(hand);
    if (SPKChuData* cand = robot.GetPKChuData_Good()) {
      robot.AddPKBuData_May(*cand, PK_2);
      climb::ChangeChuPaiType(*cand, out);
      FromHand(hand, out);
    }
    robot.IsCanUseZha();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SMsgCToSChuPai_Guan record;
  SMsgSToC_PK_3R1P_ShouPai image;
  SPkJuInfo_Ngn match;
  if (size < 1 + sizeof(record) + sizeof(image)) return 0;
  memcpy(static_cast<void*>(&record), data + 1, sizeof(record));
  memcpy(static_cast<void*>(&image), data + 1 + sizeof(record), sizeof(image));
  const size_t rest = size - 1 - sizeof(record) - sizeof(image);
  if (rest >= sizeof(match)) {
    memcpy(static_cast<void*>(&match), data + 1 + sizeof(record) + sizeof(image), sizeof(match));
    match.GetSuoPaiNum(data[0] & 1);
    match.AddAPan(data[0] & 1, data[0]);
  }
  switch (data[0] % 3) {
    case 0: Exercise<CPKRobotShouPai_Guan>(g_sClimbRules_Guan, record, image); break;
    case 1: Exercise<CPKRobotShouPai_Ngn>(g_sClimbRules_Ngn, record, image); break;
    default: Exercise<void>(g_sClimbRules_Tantivy, record, image); break;
  }
  return 0;
}
