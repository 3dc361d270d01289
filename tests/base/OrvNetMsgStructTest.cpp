/*
 * Checks the wire records: a default-built record and a record filled with 0x5A and then Cleared
 * must both equal a stored wire fixture byte for byte, which ties constructors and Clear to one
 * layout. Further tests cover the rate math in SUserPointData and bounded text setters and
 * getters. They also cover the fan count cap and SLoginSaveData's comma-separated text form.
 */
#include "base/OrvNetMsgStruct.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/base/WireFixtures.h"

namespace {

using orvtest::BytesOf;

// Pairs a fixture name with two byte producers, so one loop can compare both against the fixture.
struct RecordCase {
  const char* name;
  std::function<std::string()> fresh;    // a new record's bytes
  std::function<std::string()> cleared;  // a scribbled record after Clear
};

template <typename T>
RecordCase Case(const char* name) {
  RecordCase c;
  c.name = name;
  c.fresh = [] { return BytesOf(T()); };
  c.cleared = [] {
    T record;
    // Filling with 0x5A first makes any byte that Clear leaves alone differ from the fixture.
    memset(static_cast<void*>(&record), 0x5A, sizeof(T));
    record.Clear();
    return BytesOf(record);
  };
  return c;
}

}  // namespace

TEST(OrvNetMsgStruct, DefaultsAndClearMatchTheWireLayout) {
  const std::vector<RecordCase> cases = {
      Case<SUserPointData>("SUserPointData"),
      Case<SSToCUserData>("SSToCUserData"),
      Case<SCToSLoginData>("SCToSLoginData"),
      Case<SSToCLoginData_Rt>("SSToCLoginData_Rt"),
      Case<SSToCDownPath>("SSToCDownPath"),
      Case<SCToSCutReConnect>("SCToSCutReConnect"),
      Case<SSToCCutReConnect>("SSToCCutReConnect"),
      Case<SCToSTablePsw>("SCToSTablePsw"),
      Case<SSToCFindSeat>("SSToCFindSeat"),
      Case<SSToCMessagebox>("SSToCMessagebox"),
      Case<SSToCKickUser>("SSToCMessagebox"),
      Case<SSToCTableFan>("SSToCTableFan"),
      Case<SChatData>("SChatData"),
      Case<SBaseItem>("SBaseItem"),
      Case<SUseItem>("SUseItem"),
      Case<SGiveItem>("SGiveItem"),
      Case<SGiveItemToAll>("SGiveItemToAll"),
      Case<SBuyItem>("SBuyItem"),
      Case<SHaveItem>("SHaveItem"),
      Case<SLevelCodeData>("SLevelCodeData"),
      Case<SLoginSaveData>("SLoginSaveData"),
      Case<SChangeBlyCoinData>("SChangeBlyCoinData"),
      Case<SChangePointData>("SChangePointData"),
      Case<SUserOnlineData>("SUserOnlineData"),
      Case<SServerCharacterData>("SServerCharacterData"),
      Case<SSToCRoomTreeData>("SSToCRoomTreeData"),
      Case<SSToCTableStateData>("SSToCTableStateData"),
      Case<SSToCUserStateData>("SSToCUserStateData"),
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected bytes are looked up by the case name.
    const std::string& expected = orvtest::WireFixture(c.name);
    EXPECT_EQ(expected, c.fresh());
    EXPECT_EQ(expected, c.cleared());
  }
  // These three records are checked without a fixture; two are all zeros, and SCToSP2PConnect is
  // four 0xFF bytes.
  EXPECT_EQ(std::string(191, '\0'), BytesOf(SCToSRegisterData()));
  EXPECT_EQ(std::string(49, '\0'), BytesOf(SSToCZaDan()));
  EXPECT_EQ(std::string(4, '\xFF'), BytesOf(SCToSP2PConnect()));
}

TEST(OrvNetMsgStruct, RatesOfTheStatistics) {
  SUserPointData p;
  EXPECT_EQ(0, p.GetWinRate());
  EXPECT_EQ(0, p.GetBreakRate());
  p.nPlayCount = 7;
  p.nWinCount = 3;
  p.nBreakCount = 1;
  // Rates are truncated percentages: 3 * 100 / 7 = 42 and 1 * 100 / 7 = 14, and zero games give 0.
  EXPECT_EQ(42, p.GetWinRate());
  EXPECT_EQ(14, p.GetBreakRate());
  p.nPlayCount = 2000000000;
  p.nWinCount = 1999999999;  // no overflow in the product
  // 1999999999 of 2000000000 is just under 100 percent, truncated to 99.
  EXPECT_EQ(99, p.GetWinRate());
}

TEST(OrvNetMsgStruct, TextFieldsAreBounded) {
  SChatData chat;
  chat.SetText(std::string(300, 'c').c_str());
  // SetText keeps at most 205 characters of a 300-character input, and byte 272 of the record is
  // zero.
  EXPECT_EQ(std::string(205, 'c'), std::string(chat.GetText()));
  EXPECT_EQ('\0', reinterpret_cast<const char*>(&chat)[272]);
  // dwTargetID keeps its default 0xFFFFFFFF after SetText; unary plus reads it as a plain value
  // for the comparison.
  EXPECT_EQ(0xFFFFFFFFu, +chat.dwTargetID);

  // A peer may fill a field to its last byte: the text stops at the field.
  SSToCMessagebox box;
  memset(box.szText, 'm', sizeof(box.szText));
  EXPECT_EQ(std::string(300, 'm'), std::string(box.GetText()));
  char nick[50];
  memset(nick, 'n', sizeof(nick));
  // ORV_FieldText gives 50 for a full unterminated 50-byte array, so the length is bounded by the
  // array size.
  EXPECT_EQ(50, ORV_FieldText(nick).GetLength());

  SSToCTableFan fan;
  fan.byCount = 3;
  EXPECT_EQ(3, fan.GetCount());
  fan.byCount = 200;
  // GetCount caps byCount at 7.
  EXPECT_EQ(7, fan.GetCount());
}

TEST(OrvNetMsgStruct, LoginSaveDataText) {
  SLoginSaveData d;
  char text[64];
  d.ToString(text, sizeof(text));
  // A default record prints as six comma-separated values starting with 1.
  EXPECT_STREQ("1,0,0,0,0,0", text);
  d.ToData("5,-6,7");
  d.ToString(text, sizeof(text));
  EXPECT_STREQ("5,-6,7,0,0,0", text);
  // "x" is not a number, so ToData changes nothing and the earlier values remain.
  d.ToData("x,1,2,3,4,5");  // nothing parses
  d.ToString(text, sizeof(text));
  EXPECT_STREQ("5,-6,7,0,0,0", text);
  d.ToString(text, 4);
  // A size of 4 cuts the text to three characters plus the terminator.
  EXPECT_STREQ("5,-", text);
}
