// The message records of 关牌, game 2010 and 跑得快: sizes, cleared bytes,
// Clear after use, plays and hands through their images, the stake records
// and the match record.
#include "base/games/OrvPKMsgStruct_Guan.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvPKData_Guan.h"
#include "tests/games/ClimbTestUtil.h"

namespace {

using climbtest::Cards, climbtest::PlayOf, gametest::Bytes;

// The cleared image: zeros, with the given bytes set.
std::vector<BYTE> Image(size_t size, std::initializer_list<std::pair<size_t, BYTE>> set) {
  // Every byte not named in set stays zero, so a caller lists only the bytes a constructor makes
  // nonzero, such as the 255 at bytes 1 and 2 of the table state.
  std::vector<BYTE> out(size, 0);
  for (const auto& at : set) out[at.first] = at.second;
  return out;
}

// Overwrites every byte, then Clear must give back the constructor's image.
template <typename T>
void ExpectGuanClearRestores(const char* name) {
  // fresh gives the reference image, and used is overwritten with patterns that no constructor
  // writes.
  T fresh;
  T used;
  // Filling all sizeof(T) bytes with 0x5A reaches every field, so Clear passes only if it sets
  // each one back to the constructor's value.
  memset(static_cast<void*>(&used), 0x5A, sizeof(T));
  used.Clear();
  EXPECT_EQ(Bytes(used), Bytes(fresh)) << name;
  memset(static_cast<void*>(&used), 0x33, sizeof(T));
  // A second pattern, 0x33, checks that a copy carries every byte unchanged.
  T copy = used;
  EXPECT_EQ(Bytes(copy), Bytes(used)) << name << ": copies are byte for byte";
}

// Sizes such as 35, 61 and 1 show that the fields sit with no padding between them.
TEST(GuanRecords, HaveTheirSizesAndClearedBytes) {
  EXPECT_EQ(sizeof(SPkTableState_Guan), 35u);
  EXPECT_EQ(sizeof(SMsgSToCPangGuan_Guan), 63u);
  EXPECT_EQ(sizeof(SMsgSToCKaiPai_Guan), 29u);
  EXPECT_EQ(sizeof(SMsgSToCChuPaiBroad_Guan), 32u);
  EXPECT_EQ(sizeof(SMsgCToSChuPai_Guan), 31u);
  EXPECT_EQ(sizeof(SMsgSToCChuPai_Guan), 1u);
  EXPECT_EQ(sizeof(SMsgSToCJieSuan_Guan), 61u);
  EXPECT_EQ(sizeof(SMsgSToCPangGuan_Tantivy), 62u);
  EXPECT_EQ(sizeof(SMsgSToCJieSuan_Tantivy), 85u);
  EXPECT_EQ(sizeof(SMsgSToCXiaZhu_Ngn), 8u);
  EXPECT_EQ(sizeof(SMsgSToCXiaZhuBroad_Ngn), 5u);
  EXPECT_EQ(sizeof(SMsgCToSXiaZhu_Ngn), 4u);
  EXPECT_EQ(sizeof(SPkJuInfo_Ngn), 101u);
  EXPECT_EQ(sizeof(SPkJuInfo_Guan), 101u);

  // Each expected image is all zeros except the bytes listed: the deal record sets only byte 24 to
  // 1, and the settlement sets only byte 0 to 255.
  EXPECT_EQ(Bytes(SPkTableState_Guan()), Image(35, {{1, 255}, {2, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCPangGuan_Guan()), Image(63, {{1, 255}, {2, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCPangGuan_Tantivy()), Image(62, {{1, 255}, {2, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCKaiPai_Guan()), Image(29, {{24, 1}}));
  EXPECT_EQ(Bytes(SMsgSToCChuPaiBroad_Guan()), Image(32, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgCToSChuPai_Guan()), Image(31, {}));
  EXPECT_EQ(Bytes(SMsgSToCChuPai_Guan()), Image(1, {}));
  EXPECT_EQ(Bytes(SMsgSToCJieSuan_Guan()), Image(61, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCJieSuan_Tantivy()), Image(85, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCXiaZhu_Ngn()), Image(8, {}));
  EXPECT_EQ(Bytes(SMsgSToCXiaZhuBroad_Ngn()), Image(5, {{4, 255}}));
  EXPECT_EQ(Bytes(SMsgCToSXiaZhu_Ngn()), Image(4, {}));

  // A fresh match record is 255 in its first 50 bytes and zero in the other 51, and 50 is also the
  // number of hands it holds.
  std::vector<BYTE> match(101, 0);
  for (int i = 0; i < 50; ++i) match[static_cast<size_t>(i)] = 255;
  EXPECT_EQ(Bytes(SPkJuInfo_Ngn()), match);

  ExpectGuanClearRestores<SPkTableState_Guan>("table state");
  ExpectGuanClearRestores<SMsgSToCPangGuan_Guan>("snapshot");
  ExpectGuanClearRestores<SMsgSToCPangGuan_Tantivy>("three-seat snapshot");
  ExpectGuanClearRestores<SMsgSToCKaiPai_Guan>("deal");
  ExpectGuanClearRestores<SMsgSToCChuPaiBroad_Guan>("broadcast");
  ExpectGuanClearRestores<SMsgCToSChuPai_Guan>("client play");
  ExpectGuanClearRestores<SMsgSToCJieSuan_Guan>("settlement");
  ExpectGuanClearRestores<SMsgSToCJieSuan_Tantivy>("three-seat settlement");
  ExpectGuanClearRestores<SMsgSToCXiaZhu_Ngn>("stake limits");
  ExpectGuanClearRestores<SMsgSToCXiaZhuBroad_Ngn>("stake broadcast");
  ExpectGuanClearRestores<SPkJuInfo_Ngn>("match record");
}

TEST(GuanRecords, CarryPlaysAndStakesLittleEndian) {
  // The straight 3 to 7 classifies as type 9, with value 7, its top card.
  SPK_3R1P_ChuPai play = PlayOf(Cards({3, 4, 5, 6, 7}), GetChuPaiType_Guan);
  SMsgSToCChuPaiBroad_Guan broad;
  broad.bySeat = 1;
  broad.sChuPai.SetChuPai(play);
  const std::vector<BYTE> bytes = Bytes(broad);
  // The checks trace this layout: the seat at byte 0, a four-byte slot at 2 to 5 kept zero, the
  // count as four bytes from 6, the card bytes from 10 up to 29, then the type at 30 and the value
  // at 31.
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 2, bytes.begin() + 6), std::vector<BYTE>(4, 0)) << "pointer slot";
  EXPECT_EQ(bytes[6], 5) << "count, little-endian";
  EXPECT_EQ(bytes[10], play.cards[0]);
  EXPECT_EQ(bytes[30], 9) << "type";
  EXPECT_EQ(bytes[31], 7) << "value";
  SPK_3R1P_ChuPai back;
  // GetChuPai reads the play back out of the image and returns 1 when it succeeds.
  ASSERT_EQ(broad.sChuPai.GetChuPai(back), 1);
  EXPECT_EQ(back.count, 5);
  EXPECT_EQ(back.type, 9);

  SMsgSToCXiaZhu_Ngn limits;
  limits.dwMaxZhu = 0x01020304;
  limits.dwMinZhu = 100;
  // 0x01020304 is stored low byte first as 4, 3, 2, 1, and 100 is stored as 100, 0, 0, 0.
  EXPECT_EQ(Bytes(limits), std::vector<BYTE>({4, 3, 2, 1, 100, 0, 0, 0}));
  SMsgSToCXiaZhuBroad_Ngn staked;
  staked.dwZhu = 500;
  staked.bySeat = 0;
  // 500 is 0x01F4, so its bytes are F4 and 01 followed by two zeros, and the seat byte 0 comes
  // last.
  EXPECT_EQ(Bytes(staked), std::vector<BYTE>({0xF4, 0x01, 0, 0, 0}));
}

TEST(GuanMatchRecord, RecordsHandsOfAMatch) {
  SPkJuInfo_Ngn match;
  // A fresh record holds no hands, so it counts as the first hand and reports 255 as the last
  // winner.
  EXPECT_EQ(match.IsFirstPan(), 1);
  EXPECT_EQ(match.GetLastWinnerPos(), 255);
  EXPECT_EQ(match.GetSuoPaiNum(0), 0);

  EXPECT_EQ(match.AddAPan(1, 12), 1);
  EXPECT_EQ(match.AddAPan(0, 5), 1);
  EXPECT_EQ(match.AddAPan(1, 30), 1);
  // Seat 1 won twice, 12 + 30 = 42, seat 0 won once with 5, and seat 2 never appears.
  EXPECT_EQ(match.GetSuoPaiNum(1), 42);
  EXPECT_EQ(match.GetSuoPaiNum(0), 5);
  EXPECT_EQ(match.GetSuoPaiNum(2), 0);
  // The last winner is the seat of the latest hand, the third one, which seat 1 won.
  EXPECT_EQ(match.GetLastWinnerPos(), 1);
  EXPECT_EQ(match.IsFirstPan(), 0);

  SPkJuInfo_Ngn before = match;
  // Seats 2 and 255 are refused with 0, so only seats 0 and 1 are recorded.
  EXPECT_EQ(match.AddAPan(2, 1), 0);
  EXPECT_EQ(match.AddAPan(255, 1), 0);
  EXPECT_EQ(Bytes(match), Bytes(before)) << "a refused hand changes nothing";

  // SPkJuInfo_Guan has the same 101 bytes and takes assignment from the Ngn record byte for byte.
  SPkJuInfo_Guan copy;
  copy = match;
  EXPECT_EQ(Bytes(copy), Bytes(match));
  // Clear returns the record to the constructor's image, including the 255 bytes.
  match.Clear();
  EXPECT_EQ(Bytes(match), Bytes(SPkJuInfo_Ngn()));
}

TEST(GuanMatchRecord, HoldsFiftyHandsAndSumsInOneByte) {
  SPkJuInfo_Ngn match;
  // The sum is carried in one byte, as the record always has: ten hands of
  // 30 give 300 mod 256.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(match.AddAPan(0, 30), 1);
  EXPECT_EQ(match.GetSuoPaiNum(0), 44);
  // Hands 10 to 49 alternate seats by parity, so seat 1 wins the 20 odd hands of 1 each and also
  // wins hand 49, the last one.
  for (int i = 10; i < 50; ++i) ASSERT_EQ(match.AddAPan(static_cast<BYTE>(i % 2), 1), 1);
  EXPECT_EQ(match.byPanNum, 50);
  const std::vector<BYTE> full = Bytes(match);
  // With byPanNum at 50 the record is full, and the refused hand leaves every byte as it was.
  EXPECT_EQ(match.AddAPan(0, 1), 0) << "the 51st hand";
  EXPECT_EQ(Bytes(match), full);
  EXPECT_EQ(match.GetLastWinnerPos(), 1);
  EXPECT_EQ(match.GetSuoPaiNum(1), 20);

  // A record read from the wire with a hand count past its arrays reads no
  // further than them.
  SPkJuInfo_Ngn wire;
  // Zeroing the whole record first gives every slot a known value before the count is forced past
  // 50.
  memset(static_cast<void*>(&wire), 0, sizeof(wire));
  wire.byPanNum = 200;
  // Even with the count at 200, the sum comes back 0, the last winner comes back 255, and no hand
  // can be added.
  EXPECT_EQ(wire.GetSuoPaiNum(0), 0);
  EXPECT_EQ(wire.GetLastWinnerPos(), 255);
  EXPECT_EQ(wire.AddAPan(0, 1), 0);
}

}  // namespace
