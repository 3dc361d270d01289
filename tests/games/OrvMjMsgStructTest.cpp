/*
 * Checks the archive form of the mahjong message records. Each record is written through a store
 * archive into an in-memory file, read back through a load archive, and compared as a hex dump. A
 * table of cases pairs a factory for a default record with one that sets every field away from its
 * default. Each case also carries the expected archive size, added up from the fields. Further
 * tests pin exact byte layouts, require Serialize to return 0 when a count exceeds its array (on
 * store and on load), and check constructor defaults, Clear results and the raw bytes of plain
 * records.
 */
#include "base/games/OrvMjMsgStruct.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/OrvMemoryFile.h"
#include "base/games/OrvGameType.h"

namespace {

// The record's archive form; its Serialize result goes to *result.
std::string Stored(SSerializeBase& record, int* result = nullptr) {
  COrvMemoryFile f;
  f.Create(0u, 0u);
  int r;
  {
    // The archive lives only in this block, so the file's bytes are taken after it has been
    // destroyed.
    COrvArchive ar(&f, COrvArchive::store);
    r = record.Serialize(ar);
  }
  // The result pointer is optional, so callers that only need the bytes can pass nothing.
  if (result != nullptr) *result = r;
  return std::string(reinterpret_cast<const char*>(f.GetData()), f.GetDataSize());
}

// Returns Serialize's result for a load; callers pass any string, including a truncated prefix of
// a stored image.
int Loaded(const std::string& bytes, SSerializeBase& record) {
  COrvMemoryFile f;
  // An empty string takes the same Create(0u, 0u) path as Stored, so the cut-at-zero case of the
  // round-trip test reads an empty file rather than a zero-length buffer.
  if (bytes.empty()) {
    f.Create(0u, 0u);
  } else {
    f.Create(bytes.data(), static_cast<ULONG>(bytes.size()), 0);
  }
  COrvArchive ar(&f, COrvArchive::load);
  return record.Serialize(ar);
}

// Each byte becomes two uppercase hex digits and a space; for example {0x81, 0x00} gives "81 00 ".
// The 4-byte buffer holds those three characters plus the terminator. Comparing these strings
// makes a failing expectation print the bytes.
std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    snprintf(b, sizeof(b), "%02X ", c);
    out += b;
  }
  return out;
}

// A byte pattern that differs from every default.
void Fill(BYTE* p, size_t n, int seed) {
  // The sum is truncated to a byte: seed 9 gives 10, 17, 24, and so on, while seed 250 at i = 1
  // gives 258, which wraps to 2.
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<BYTE>(seed + 7 * i + 1);
}

// byNum is set to the number of parts filled. Parts are grouped three by three through i / 3. The
// flag decides whether the 12 extra bytes are stored: WireLayouts shows only a positive cFlag adds
// them.
void FillHand(SMsgShuPai& h, int parts, int flag, int seed) {
  Fill(h.byHead, 3, seed);
  h.byNum = static_cast<BYTE>(parts);
  for (int i = 0; i < parts; ++i) {
    h.sPart[i].byPai = static_cast<BYTE>(seed + 4 * i + 4);
    h.sPart[i].byGroup = static_cast<BYTE>(i / 3);
  }
  h.cFlag = static_cast<signed char>(flag);
  Fill(h.byExtra, 12, seed + 50);
}

// Together with the wall's 27 bytes, the extra fields (2-byte position, two single bytes, two
// extra bytes) give the 33-byte stored form.
void FillWall(SMsgPaiCheng_Pei& w) {
  Fill(w.sPaiCheng.byPaiBit, 17, 1);
  Fill(w.sPaiCheng.byState, 6, 2);
  w.sPaiCheng.wEndPos = 0x0102;
  w.sPaiCheng.wZhuaPos = 0x0304;
  w.wPeiZiPos = 134;
  w.byPeiZiPai = 76;
  w.byPeiZi = 11;
  w.byExtra[0] = 7;
  w.byExtra[1] = 8;
}

// The 144-tile wall stores 18 + 6 + 2 + 2 = 28 bytes; the four peizi bytes bring the stored form
// to 32.
void FillWall(SMsgPaiCheng144_Pei& w) {
  Fill(w.sPaiCheng.byPaiBit, 18, 3);
  Fill(w.sPaiCheng.byState, 6, 4);
  w.sPaiCheng.wEndPos = 143;
  w.sPaiCheng.wZhuaPos = 9;
  Fill(w.byPeiZi, 4, 5);
}

void FillDiscards(SMsgPaiChi& d) {
  // These counts cover an empty seat, one tile, a full 40-tile row and two tiles. Only the first
  // wNum bytes of each row are stored, after the seat's 2-byte count.
  const int counts[4] = {0, 1, 40, 2};
  for (int s = 0; s < 4; ++s) {
    d.wNum[s] = static_cast<WORD>(counts[s]);
    Fill(d.byPai[s], 40, 10 * s);
  }
}

// fresh gives a default record to load into, and filled gives the record that is stored; both are
// handed out through the base class, so one loop can test every type.
struct RecordCase {
  const char* name;
  size_t size;  // of the filled record's archive form
  std::function<std::unique_ptr<SSerializeBase>()> fresh;
  std::function<std::unique_ptr<SSerializeBase>()> filled;
};

// fill is captured by value, so each call of filled builds a new T and applies the same setup to
// it.
template <typename T>
RecordCase Case(const char* name, size_t size, std::function<void(T&)> fill) {
  return {name, size, [] { return std::unique_ptr<SSerializeBase>(new T()); },
          [fill] {
            auto r = std::make_unique<T>();
            fill(*r);
            return std::unique_ptr<SSerializeBase>(r.release());
          }};
}

// Sizes of a hand with n parts and the flag set or not.
constexpr size_t HandSize(size_t parts, bool flag) { return 4 + 2 * parts + 1 + (flag ? 12 : 0); }

std::vector<RecordCase> AllRecords() {
  // 11 + 17 + 67 + 7 = 102 bytes. The four hands cover 3, 0, 25 and 1 parts, with flags 0, 1, 5
  // and -1, so both flag outcomes appear.
  const size_t hands = HandSize(3, false) + HandSize(0, true) + HandSize(25, true) + HandSize(1, false);
  auto fourHands = [](SMsgShuPai* h) {
    FillHand(h[0], 3, 0, 1);
    FillHand(h[1], 0, 1, 2);
    FillHand(h[2], 25, 5, 3);
    FillHand(h[3], 1, -1, 4);
  };
  // Four 2-byte seat counts, then 0 + 1 + 40 + 2 tiles, which makes 51 bytes.
  const size_t discards = 8 + 0 + 1 + 40 + 2;
  return {
      Case<SMsgPaiCheng>("SMsgPaiCheng", 27, [](SMsgPaiCheng& r) {
        Fill(r.byPaiBit, 17, 9);
        r.wEndPos = 77;
        r.wZhuaPos = 5;
      }),
      Case<SMsgPaiCheng_Pei>("SMsgPaiCheng_Pei", 33, [](SMsgPaiCheng_Pei& r) { FillWall(r); }),
      Case<SMsgPaiCheng144>("SMsgPaiCheng144", 28, [](SMsgPaiCheng144& r) {
        Fill(r.byPaiBit, 18, 9);
        r.wEndPos = 1;
      }),
      Case<SMsgPaiCheng144_Pei>("SMsgPaiCheng144_Pei", 32, [](SMsgPaiCheng144_Pei& r) { FillWall(r); }),
      Case<SMsgShuPai>("SMsgShuPai", HandSize(25, true), [](SMsgShuPai& r) { FillHand(r, 25, 1, 0); }),
      Case<SMsgPaiChi>("SMsgPaiChi", discards, [](SMsgPaiChi& r) { FillDiscards(r); }),
      Case<SMsgSToCCanAction>("SMsgSToCCanAction", 4 + 11 + 1 + 7 + 1, [](SMsgSToCCanAction& r) {
        r.dwAction = 0xFE;
        r.sEat.byPai = 20;
        r.sEat.byNum = 2;
        Fill(r.sEat.byChoice, 9, 1);
        r.sPeng.byPai = 21;
        r.sAnGang.byNum = 3;
        Fill(r.sAnGang.byPai, 3, 2);
        Fill(r.sAnGang.byKind, 3, 3);
        r.sMingGang.byPai = 22;
      }),
      Case<SMsgCToSAction>("SMsgCToSAction", 4 + 3, [](SMsgCToSAction& r) {
        r.dwAction = MJ_ACTION_CHI;
        Fill(r.sEat.byPai, 3, 4);
      }),
      Case<SMsgSToCActionBroad>("SMsgSToCActionBroad", 4 + 1 + 2, [](SMsgSToCActionBroad& r) {
        r.dwAction = MJ_ACTION_DIANPAO;
        r.bySeat = 2;
        r.sDianPao.byPai = 30;
        r.sDianPao.bySeat = 1;
      }),
      Case<SMsgSToCTidy>("SMsgSToCTidy", 1 + HandSize(2, false), [](SMsgSToCTidy& r) {
        r.bySeat = 3;
        FillHand(r.sShuPai, 2, 0, 5);
      }),
      Case<SMsgSToCKaiPai_Pei>("SMsgSToCKaiPai_Pei", 33 + hands + 4, [fourHands](SMsgSToCKaiPai_Pei& r) {
        FillWall(r.sPaiCheng);
        fourHands(r.sShuPai);
        r.dwValue = 0xA1B2C3D4;
      }),
      Case<SMsgSToCKaiPai144_Pei>("SMsgSToCKaiPai144_Pei", 32 + hands + 4, [fourHands](SMsgSToCKaiPai144_Pei& r) {
        FillWall(r.sPaiCheng);
        fourHands(r.sShuPai);
        r.dwValue = 5;
      }),
      Case<SMsgSToCPangGuan>("SMsgSToCPangGuan", 33 + discards + hands, [fourHands](SMsgSToCPangGuan& r) {
        FillWall(r.sPaiCheng);
        FillDiscards(r.sPaiChi);
        fourHands(r.sShuPai);
      }),
      Case<SMsgSToCPangGuan144>("SMsgSToCPangGuan144", 32 + discards + hands, [fourHands](SMsgSToCPangGuan144& r) {
        FillWall(r.sPaiCheng);
        FillDiscards(r.sPaiChi);
        fourHands(r.sShuPai);
      }),
      Case<SMsgSToCJieSuan_Gang>("SMsgSToCJieSuan_Gang", 1 + 3 * 4, [](SMsgSToCJieSuan_Gang& r) {
        r.byNum = 4;
        Fill(r.byKind, 4, 1);
        Fill(r.byValue1, 4, 2);
        Fill(r.byValue2, 4, 3);
      }),
      Case<SMsgSToCJieSuan>("SMsgSToCJieSuan", 1 + 1 + 4 + 20 + 12 + 8 + hands + 1 + 4 + 7 + 1,
                            [fourHands](SMsgSToCJieSuan& r) {
                              r.byValue1 = 1;
                              r.byValue2 = 2;
                              r.dwValue = 3;
                              r.sResult.nValue[0] = -5;
                              r.sResult.nValue[3] = 123456;
                              Fill(r.sResult.byValue, 4, 4);
                              Fill(r.byBlock1, 12, 5);
                              Fill(r.byBlock2, 8, 6);
                              fourHands(r.sShuPai);
                              r.sGang[0].byNum = 0;
                              r.sGang[1].byNum = 1;
                              r.sGang[2].byNum = 2;
                              r.sGang[2].byKind[1] = 2;
                              r.sGang[3].byNum = 0;
                            }),
  };
}

}  // namespace

// Each record written, read back into a fresh one and written again gives
// the same bytes, of the size its fields add up to; any shorter input fails.
TEST(OrvMjMsgStruct, EveryRecordRoundTripsAndRefusesCutInput) {
  for (const RecordCase& c : AllRecords()) {
    // Labels any failure inside this iteration with the record's name.
    SCOPED_TRACE(c.name);
    auto filled = c.filled();
    int result = 0;
    const std::string bytes = Stored(*filled, &result);
    // Serialize reports success as 1 and refusal as 0, here and in every other test.
    EXPECT_EQ(1, result);
    EXPECT_EQ(c.size, bytes.size());
    auto read = c.fresh();
    ASSERT_EQ(1, Loaded(bytes, *read));
    // Storing the read-back record again must reproduce the image byte for byte; this proves load
    // and store agree on the layout.
    EXPECT_EQ(Hex(bytes), Hex(Stored(*read)));
    // Every strict prefix, including the empty one, must be refused. Each prefix loads into a
    // fresh record, so one attempt cannot affect the next.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      auto partial = c.fresh();
      ASSERT_EQ(0, Loaded(bytes.substr(0, cut), *partial)) << "cut at " << cut;
    }
  }
}

TEST(OrvMjMsgStruct, WireLayouts) {
  SMsgPaiCheng wall;
  wall.Clear();
  wall.byPaiBit[0] = 0x81;
  wall.wEndPos = 0x0102;
  wall.wZhuaPos = 0x0A0B;
  // After Clear, byState is FF 01 01 01 01 FF. The words are stored little-endian, so 0x0102
  // appears as 02 01 and 0x0A0B as 0B 0A.
  EXPECT_EQ("81 " + Hex(std::string(16, '\0')) + "FF 01 01 01 01 FF 02 01 0B 0A ", Hex(Stored(wall)));

  SMsgShuPai hand;
  FillHand(hand, 3, 0, 0);
  // Three parts without extras give 4 + 6 + 1 = 11 bytes. Flag 1 adds the 12 extras for 23, and
  // the negative flag again gives 11.
  EXPECT_EQ(11u, Stored(hand).size());
  hand.cFlag = 1;
  EXPECT_EQ(23u, Stored(hand).size());
  hand.cFlag = -3;
  EXPECT_EQ(11u, Stored(hand).size());

  SMsgPaiChi discards;
  discards.wNum[1] = 1;
  discards.wNum[3] = 2;
  discards.byPai[1][0] = 9;
  discards.byPai[3][0] = 10;
  discards.byPai[3][1] = 11;
  // Each seat stores its count as a little-endian word, then that many tiles: 00 00 | 01 00 09 |
  // 00 00 | 02 00 0A 0B.
  EXPECT_EQ("00 00 01 00 09 00 00 02 00 0A 0B ", Hex(Stored(discards)));

  // 吃, 碰 and 点炮 offered: the 吃 part (11 bytes), the 碰 part, nothing for 点炮.
  SMsgSToCCanAction offer;
  offer.dwAction = 0x86;
  offer.sEat.byPai = 0xA1;
  offer.sEat.byNum = 0xB2;
  offer.sEat.byChoice[0] = 0xC3;
  offer.sPeng.byPai = 0xD4;
  // The eat part always stores all 9 choice bytes: C3 and eight zeros, whatever byNum holds.
  EXPECT_EQ("86 00 00 00 A1 B2 C3 00 00 00 00 00 00 00 00 D4 ", Hex(Stored(offer)));

  SMsgCToSAction choice;
  choice.dwAction = 3;  // not a single code: only the code travels
  EXPECT_EQ("03 00 00 00 ", Hex(Stored(choice)));
  choice.dwAction = MJ_ACTION_ANGANG;
  choice.sAnGang.byPai[0] = 1;
  choice.sAnGang.byPai[1] = 2;
  EXPECT_EQ("08 00 00 00 01 02 ", Hex(Stored(choice)));

  SMsgSToCActionBroad broad;
  broad.dwAction = MJ_ACTION_PENG;
  // An unset seat is stored as FF: the acting seat, then peng tile 00 and its seat FF.
  EXPECT_EQ("04 00 00 00 FF 00 FF ", Hex(Stored(broad)));
  broad.dwAction = MJ_ACTION_ZIMO;
  broad.sZiMo.byPai = 5;
  // For zimo only the tile follows the seat.
  EXPECT_EQ("40 00 00 00 FF 05 ", Hex(Stored(broad)));
}

TEST(OrvMjMsgStruct, CountsBeyondTheirArraysAreRefused) {
  // Storing writes the count, then stops.
  SMsgShuPai hand;
  // 26 exceeds the 25 parts, so storing stops after the 3 head bytes and the count.
  hand.byNum = 26;
  int result = 1;
  EXPECT_EQ(4u, Stored(hand, &result).size());
  EXPECT_EQ(0, result);
  SMsgSToCJieSuan_Gang gang;
  gang.byNum = 5;
  EXPECT_EQ("05 ", Hex(Stored(gang, &result)));
  EXPECT_EQ(0, result);
  SMsgPaiChi discards;
  discards.wNum[2] = 41;
  // Seats 0 and 1 store their zero counts, and seat 2 stores 41 before stopping, which makes 6
  // bytes.
  EXPECT_EQ(6u, Stored(discards, &result).size());
  EXPECT_EQ(0, result);

  // Loading refuses them, and every record holding one fails with it.
  const std::string badHand = std::string(3, '\1') + "\x1A" + std::string(60, '\0');
  EXPECT_EQ(0, Loaded(badHand, hand));
  EXPECT_EQ(0, Loaded(std::string("\x05") + std::string(20, '\0'), gang));
  // Seats 0 and 1 read zero counts, and seat 2 reads 0x29 = 41, one more than its row holds.
  EXPECT_EQ(0, Loaded(std::string("\0\0\0\0\x29\0", 6) + std::string(100, '\0'), discards));

  SMsgSToCTidy tidy;
  EXPECT_EQ(0, Loaded("\x02" + badHand, tidy));

  SMsgSToCKaiPai_Pei deal;
  FillWall(deal.sPaiCheng);
  FillHand(deal.sShuPai[0], 1, 0, 0);
  FillHand(deal.sShuPai[1], 1, 0, 0);
  deal.sShuPai[1].byNum = 30;
  // The image Stored writes ends at hand 1's count, and loading it is refused.
  EXPECT_EQ(0, Loaded(Stored(deal), deal));
  // The failed load read into deal itself, so the count is set again before checking that storing
  // refuses it too.
  deal.sShuPai[1].byNum = 30;
  Stored(deal, &result);
  EXPECT_EQ(0, result);

  SMsgSToCPangGuan view;
  view.sPaiChi.wNum[0] = 50;
  Stored(view, &result);
  EXPECT_EQ(0, result);
  SMsgSToCPangGuan144 view144;
  view144.sShuPai[3].byNum = 99;
  Stored(view144, &result);
  EXPECT_EQ(0, result);
  SMsgSToCKaiPai144_Pei deal144;
  deal144.sShuPai[2].byNum = 26;
  Stored(deal144, &result);
  EXPECT_EQ(0, result);

  SMsgSToCJieSuan settle;
  // A gang count inside the settlement record is checked like a stand-alone one: both the store
  // and the load of its cut image return 0.
  settle.sGang[3].byNum = 9;
  const std::string stored = Stored(settle, &result);
  EXPECT_EQ(0, result);
  SMsgSToCJieSuan back;
  EXPECT_EQ(0, Loaded(stored, back));
}

TEST(OrvMjMsgStruct, DefaultsAndClear) {
  SMsgPaiCheng wall;
  // The constructor and Clear differ only at the two ends of byState: 0 after construction, 255
  // after Clear.
  const BYTE built[6] = {0, 1, 1, 1, 1, 0}, cleared[6] = {255, 1, 1, 1, 1, 255};
  EXPECT_EQ(0, memcmp(built, wall.byState, 6));
  wall.Clear();
  EXPECT_EQ(0, memcmp(cleared, wall.byState, 6));
  SMsgPaiCheng144 wall144;
  EXPECT_EQ(0, memcmp(built, wall144.byState, 6));
  wall144.Clear();
  EXPECT_EQ(0, memcmp(cleared, wall144.byState, 6));

  // Clear on the peizi wall zeroes its own fields, sets byExtra back to 1 and also clears the
  // nested wall.
  SMsgPaiCheng_Pei pei;
  EXPECT_EQ(1, pei.byExtra[0]);
  FillWall(pei);
  pei.Clear();
  EXPECT_EQ(0, pei.wPeiZiPos);
  EXPECT_EQ(0, pei.byPeiZi);
  EXPECT_EQ(1, pei.byExtra[1]);
  EXPECT_EQ(255, pei.sPaiCheng.byState[0]);

  SMsgSToCActionBroad broad;
  EXPECT_EQ(255, broad.bySeat);
  EXPECT_EQ(255, broad.sEat.bySeat);
  EXPECT_EQ(255, broad.sDianPao.bySeat);
  broad.bySeat = 1;
  broad.sPeng.bySeat = 2;
  broad.Clear();
  EXPECT_EQ(255, broad.bySeat);
  EXPECT_EQ(255, broad.sPeng.bySeat);

  SMsgSToCJieSuan settle;
  EXPECT_EQ(255, settle.byValue1);
  EXPECT_EQ(255, settle.byValue2);
  SMsgSToCJieSuan_Gang gang;
  gang.byKind[0] = 1;
  gang.byKind[1] = 2;
  gang.byKind[2] = 1;
  // With kinds 1, 2 and 1 set, kind 1 is counted twice by GetMingGangNum and kind 2 once by
  // GetAnGangNum.
  EXPECT_EQ(2, gang.GetMingGangNum());
  EXPECT_EQ(1, gang.GetAnGangNum());

  // Plain records: defaults as their bytes.
  auto bytes = [](const void* p, size_t n) { return Hex(std::string(static_cast<const char*>(p), n)); };
  SMsgSToCTimeLimit limit;
  EXPECT_EQ("FF 00 00 ", bytes(&limit, sizeof(limit)));
  SMsgSToCBuHua flower;
  EXPECT_EQ("FF 00 ", bytes(&flower, sizeof(flower)));
  SMsgSToCQiPai qi;
  EXPECT_EQ("00 FF 00 00 00 ", bytes(&qi, sizeof(qi)));
  SMsgSToCGameEnd end;
  EXPECT_EQ("00 FF 00 00 00 00 ", bytes(&end, sizeof(end)));
  SMjTableState state;
  // Filling with 0x5A first makes Clear account for every byte, including those a constructor
  // would already have zeroed.
  memset(static_cast<void*>(&state), 0x5A, sizeof(state));
  state.Clear();
  // 8 set bytes followed by 25 zero bytes, so the table state is 33 bytes long.
  EXPECT_EQ("00 FF 00 00 00 00 FF 00 " + Hex(std::string(25, '\0')), bytes(&state, sizeof(state)));
  SMjStatePart_Save part;
  EXPECT_EQ(Hex(std::string(23, '\0')), bytes(&part, sizeof(part)));
  SSJieSuanPara para;
  EXPECT_EQ(255, para.byValue[2]);
  EXPECT_EQ(1.0f, para.fRate);
  EXPECT_EQ(0u, para.dwExtra[2]);

  const struct {
    DWORD flags;
    bool groups;
  } hu[] = {{0x1, true}, {0x22, true}, {0x41, false}, {0x42, false}, {0x9, false}, {0xA, false}, {0x8002, true}};
  for (const auto& h : hu) {
    SMjTableHuSave save;
    save.dwHuFlags = h.flags;
    EXPECT_EQ(h.groups, save.IsNeedGroup() != 0) << h.flags;
  }
}
