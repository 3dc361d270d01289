/*
 * Checks the byte images of the 2Kou table-state and message records. Each default-constructed
 * record is compared with an image that Cleared builds from a size and a list of offset and byte
 * entries. Clear() on a record filled with garbage must restore the default image. A play is
 * written into a broadcast record and read back from a raw copy, and a record holding an
 * impossible count is refused. Settlement and deal offsets are checked by writing fields and
 * finding their bytes.
 */
#include "base/games/OrvPKMsgStruct_2Kou.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvPKData_2Kou.h"
#include "tests/games/GameTestCommon.h"

namespace {

using gametest::Bytes, gametest::Cleared;

template <typename T>
void Scribble(T& record) {
  // Every byte is set to 0x5A, so Clear() is tested against garbage rather than against memory
  // that is already zero.
  memset(static_cast<void*>(&record), 0x5A, sizeof(T));
}

TEST(KouRecords, ConstructedAndClearedStates) {
  // Example: the table-state image is 52 bytes, with bytes 1 and 2 at 255 and the rest as Cleared
  // builds them.
  EXPECT_EQ(Bytes(SPkTableState_2B_2Kou()), Cleared(52, {{1, 255}, {2, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCKaiPai_Gif_2B_2Kou()), Cleared(6, {{1, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCKaiPai_Gif_2Kou()), Cleared(2, {{1, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCKaiPai_2B_2Kou()), Cleared(46, {{44, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCKaiPai_2Kou()), Cleared(46, {{44, 255}, {45, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCKaiPai_B2Kou()), Cleared(46, {{44, 255}, {45, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCBeiShu_2Kou()), Cleared(1, {{0, 1}}));
  EXPECT_EQ(Bytes(SMsgSToCChuPai_2Kou()), Cleared(1, {}));
  EXPECT_EQ(Bytes(SMsgSToCChuPaiBroad_2Kou()), Cleared(49, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgCToSChuPai_2Kou()), Cleared(48, {}));
  EXPECT_EQ(Bytes(SMsgSToCPangGuan_2B_2Kou()), Cleared(94, {{1, 255}, {2, 255}, {93, 1}}));
  EXPECT_EQ(Bytes(SMsgSToCPangGuan_2Kou()), Cleared(96, {{1, 255}, {2, 255}, {95, 1}}));
  EXPECT_EQ(Bytes(SMsgSToCJieSuan_2B_2Kou()), Cleared(156, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCJieSuan_2Kou()), Cleared(298, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCJieSuan_B2Kou()), Cleared(310, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCJieSuan_Q2Kou()), Cleared(322, {{0, 255}}));

  SPkTableState_2Kou state;
  Scribble(state);
  state.Clear();
  EXPECT_EQ(Bytes(state), Bytes(SPkTableState_2Kou()));
  SMsgSToCKaiPai_2B_2Kou deal;
  Scribble(deal);
  deal.Clear();
  EXPECT_EQ(Bytes(deal), Bytes(SMsgSToCKaiPai_2B_2Kou()));
  SMsgSToCBeiShu_B2Kou beiShu;
  // Clear resets the multiplier to 1, not 0, matching the default image.
  beiShu.byBeiShu = 8;
  beiShu.Clear();
  EXPECT_EQ(beiShu.byBeiShu, 1);
  SMsgSToCPangGuan_B2Kou snapshot;
  Scribble(snapshot);
  snapshot.Clear();
  EXPECT_EQ(Bytes(snapshot), Bytes(SMsgSToCPangGuan_B2Kou()));
  SMsgSToCJieSuan_2Kou settlement;
  Scribble(settlement);
  settlement.Clear();
  EXPECT_EQ(Bytes(settlement), Cleared(298, {{0, 255}}));
  SMsgCToSChuPai_B2Kou client;
  Scribble(client);
  client.Clear();
  EXPECT_EQ(Bytes(client), Cleared(48, {}));
  SMsgSToCChuPaiBroad_2B_2Kou broad;
  Scribble(broad);
  broad.Clear();
  EXPECT_EQ(Bytes(broad), Cleared(49, {{0, 255}}));
}

TEST(KouRecords, PlaysTravelAsTheirImages) {
  SPK_4R2P_ChuPai play;
  // These five ids classify as type 5, which sets the type, value and xiang bytes checked below.
  for (BYTE id : {48, 49, 50, 51, 128}) play.AddPai(id);
  GetChuPaiType_2Kou(play);
  ASSERT_EQ(play.type, 5);

  SMsgSToCChuPaiBroad_2Kou broad;
  broad.bySeat = 3;
  broad.byState = 1;
  broad.sChuPai.SetChuPai(play);
  // On the wire: two bytes, the zero pointer slot, then count and cards.
  const std::vector<BYTE> bytes = Bytes(broad);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1], 1);
  EXPECT_EQ(bytes[2] | bytes[3] | bytes[4] | bytes[5], 0);
  EXPECT_EQ(bytes[6], 5);
  EXPECT_EQ(bytes[10], 48);
  // Offsets are counted from the embedded play, which starts at byte 2: its type is at 43, its
  // value at 44 and its xiang at 45.
  EXPECT_EQ(bytes[2 + 43], 5);      // type
  EXPECT_EQ(bytes[2 + 44], PK_Q);   // value
  EXPECT_EQ(bytes[2 + 45], 5);      // xiang

  // A copy is byte for byte; the receiver reads the play back.
  SMsgSToCChuPaiBroad_2Kou copy = broad;
  EXPECT_EQ(Bytes(copy), bytes);
  SMsgSToCChuPaiBroad_2Kou received;
  // Copying raw bytes into a fresh record stands for receiving it. GetChuPai must rebuild the play
  // so that it classifies the same.
  memcpy(static_cast<void*>(&received), bytes.data(), bytes.size());
  SPK_4R2P_ChuPai back;
  ASSERT_EQ(received.sChuPai.GetChuPai(back), 1);
  EXPECT_EQ(back.count, 5);
  EXPECT_EQ(back.cards[4], 128);
  EXPECT_EQ(back.type, 5);
  EXPECT_EQ(GetChuPaiType_2Kou(back), 5);

  // A broken play inside a record is refused, never read past its array.
  received.sChuPai.count = 200;
  // With count 200 GetChuPai returns 0 and leaves back empty, with count 0.
  EXPECT_EQ(received.sChuPai.GetChuPai(back), 0);
  EXPECT_EQ(back.count, 0);
}

TEST(KouRecords, HandsAndSettlementLayout) {
  SMsgSToCJieSuan_2Kou settlement;
  SPK_4R2P_ShouPai hand;
  hand.AddShouPai(13);
  hand.AddShouPai(60);
  settlement.sShouPai[2].SetShouPai(hand);
  settlement.nScore[1] = -7;
  settlement.byTypeNum[3][17] = 1;
  settlement.byXiangNum[0][12] = 2;
  const std::vector<BYTE> bytes = Bytes(settlement);
  // The settlement layout is a 2-byte header followed by four 39-byte hands. Next come four 4-byte
  // scores starting at 2 + 39 * 4, stored low byte first, so -7 has low byte 0xF9. Then come four
  // 18-byte type tables at 2 + 43 * 4, followed by the xiang tables.
  EXPECT_EQ(bytes[2 + 39 * 2], 2);                  // count of seat 2's hand
  EXPECT_EQ(bytes[2 + 39 * 4 + 4], 0xF9);           // seat 1's score, low byte
  EXPECT_EQ(bytes[2 + 43 * 4 + 18 * 3 + 17], 1);    // seat 3's 天王炸弹
  EXPECT_EQ(bytes[2 + (43 + 18) * 4 + 12], 2);      // seat 0's 12相
  CString text;
  GetChuPaiTypeNum_2K(text, settlement.byTypeNum[3]);
  EXPECT_STREQ(text, "天王炸弹1个  ");
  SPK_4R2P_ShouPai back;
  ASSERT_EQ(settlement.sShouPai[2].GetShouPai(back), 1);
  EXPECT_EQ(back.count, 2);

  SMsgSToCKaiPai_2Kou deal;
  deal.sShouPai.SetShouPai(hand);
  deal.dwValue = 0x01020304;
  const std::vector<BYTE> dealBytes = Bytes(deal);
  // dwValue starts at offset 39 and is stored low byte first, so 0x04 is at 39 and 0x01 at 42.
  EXPECT_EQ(dealBytes[39], 4);
  EXPECT_EQ(dealBytes[42], 1);
}

}  // namespace
