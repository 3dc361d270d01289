// A 斗地主 game server's view of untrusted bytes: a client play record (31
// bytes) and a hand image (24 bytes). The play that reads is classified and
// answered by the hint functions and the computer player; nothing may read
// outside its arrays, every hint must come from the hand, and every answer
// must be a play that beats the one it answers.
#include <cstdint>
#include <cstring>

#include "base/games/OrvPKData_Laird.h"
#include "base/games/OrvPKMsgStruct_Laird.h"

namespace {

void FromHand(const SPK_3R1P_ShouPai& hand, const SPK_3R1P_ChuPai& out) {
  SPK_3R1P_ShouPai left = hand;
  for (int i = 0; i < out.count; ++i) {
    if (!left.DelShouPai(out.cards[i])) __builtin_trap();
  }
}

void Answers(const SPK_3R1P_ShouPai& hand, const SPK_3R1P_ChuPai& out, const SPK_3R1P_ChuPai& last) {
  FromHand(hand, out);
  SPK_3R1P_ChuPai check = out, prev = last;
  if (GetChuPaiType_Laird(check) != out.type || check.value != out.value) __builtin_trap();
  if (ComparePai_Laird(check, prev) <= 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SMsgCToSChuPai_Laird record;
  SMsgSToC_PK_3R1P_ShouPai image;
  if (size < sizeof(record) + sizeof(image)) return 0;
  memcpy(static_cast<void*>(&record), data, sizeof(record));
  memcpy(static_cast<void*>(&image), data + sizeof(record), sizeof(image));

  SPK_3R1P_ChuPai last;
  if (record.sChuPai.GetChuPai(last) == 1) GetChuPaiType_Laird(last);
  SPK_3R1P_ShouPai hand;
  if (image.GetShouPai(hand) != 1) {
    // The raw hand as a careless caller would pass it: still never read past.
    memcpy(hand.cards, image.cards, sizeof(hand.cards));
    hand.count = image.count;
  }
  SPK_3R1P_ChuPai out;
  if (GetChuPai_Laird(hand, last, out) == 1) Answers(hand, out, last);
  if (GetChuPai_DanDui_Laird(hand, last, out) == 1) Answers(hand, out, last);
  for (BYTE avoid = 0; avoid <= 3; ++avoid) {
    if (GetFaPai_Laird(hand, out, avoid) == 1) FromHand(hand, out);
  }
  CheckPaiType_Laird(last);
  IsDaPai_Laird(last);
  SortChuPai_Laird(last);

  CPKRobotShouPai_Laird robot;
  if (robot.ParseShouPai(hand) == 1) {
    for (int way = 0; way < 3; ++way) {
      CPKRobotShouPai_Laird copy = robot;
      SPKChuData* cand = way == 0 ? copy.GetPKChuData_Zi(last)
                                  : (way == 1 ? copy.GetPKChuData_Ta(last, 1) : copy.GetPKChuData_Zha(last));
      if (cand == nullptr) continue;
      ChangeChuPaiType_Laird(*cand, out);
      Answers(hand, out, last);
    }
    if (SPKChuData* cand = robot.GetPKChuData_Good()) {
      robot.AddPKBuData_May(*cand, PK_K);
      ChangeChuPaiType_Laird(*cand, out);
      FromHand(hand, out);
    }
  }
  return 0;
}
