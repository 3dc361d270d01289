// What the room keeps of its users and tables: the 番 label of a table,
// user-state changes of every type, the seat index against arrival order,
// and server numbers that would index beyond the room.
//
// [SECTION] Fixtures
// [SECTION] Table names
// [SECTION] User-state changes
// [SECTION] Seats
// [SECTION] Out-of-range records
#include "lobby/room/RoomData.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "tests/support/LogWatch.h"

namespace {

// [SECTION] Fixtures

SSToCUserStateData User(DWORD id, BYTE state = 0, WORD table = kRoomNoTable, WORD seat = kRoomNoSeat) {
  SSToCUserStateData u;
  u.sUser.dwUserID = id;
  std::snprintf(u.sUser.szNickName, sizeof u.sUser.szNickName, "玩家%u", id);
  u.byUserState = state;
  u.wTable = table;
  u.wSeat = seat;
  return u;
}

SSToCTableStateData TableWithRate(float rate, BYTE negative = 0) {
  SSToCTableStateData t;
  std::memcpy(t.byFan, &rate, sizeof rate);
  t.byNegative = negative;
  return t;
}

// [SECTION] Table names

TEST(RoomDataTest, TableNamesFollowRateAndNegativeFlag) {
  struct Case {
    float rate;
    BYTE negative;
    const char* name;
  };
  const Case cases[] = {{0.0f, 0, ""},        {0.4f, 0, ""},      {1.4f, 0, "无番桌"}, {1.5f, 0, "2番桌"},
                        {3.0f, 0, "3番桌"},   {-2.0f, 0, ""},     {0.0f, 1, "负分桌"}, {5.0f, 1, "负分桌"},
                        {1.0e9f, 0, ""}};
  CRoomData data;
  data.Reset(2);
  for (const Case& c : cases) {
    ASSERT_TRUE(data.SetTableState(1, TableWithRate(c.rate, c.negative)));
    EXPECT_EQ(data.GetTableName(1), CString(c.name)) << c.rate << " " << int(c.negative);
  }
  EXPECT_EQ(data.GetTableName(2), CString(""));
  EXPECT_EQ(data.GetTableName(-1), CString(""));
  EXPECT_EQ(data.GetTable(2), nullptr);
}

TEST(RoomDataTest, ResetGivesDefaultTablesAndNoUsers) {
  CRoomData data;
  data.Reset(3);
  SSToCUserStateData row;
  const SSToCUserStateData* out = nullptr;
  data.ApplyUserState(0, User(7), &out);
  data.SetTableState(0, TableWithRate(2.0f));
  data.Reset(5);
  EXPECT_EQ(data.GetTableCount(), 5);
  EXPECT_EQ(data.GetUserCount(), 0u);
  EXPECT_EQ(data.GetTableName(0), CString(""));
  // More than a room can hold is cut to the most it can.
  data.Reset(5000);
  EXPECT_EQ(data.GetTableCount(), kRoomMaxTables);
}

// [SECTION] User-state changes

TEST(RoomDataTest, UserStateTransitions) {
  struct Step {
    BYTE type;
    DWORD id;
    BYTE state;
    WORD table, seat;
    ENUM_ROOM_ROW_ACTION action;
    size_t users;          // afterwards
    DWORD lastID;          // the last user in arrival order
  };
  const Step steps[] = {
      {0, 1, 0, kRoomNoTable, kRoomNoSeat, ROOM_ROW_ADD, 1, 1},
      {1, 2, 0, kRoomNoTable, kRoomNoSeat, ROOM_ROW_ADD, 2, 2},
      {0, 1, 4, 3, 1, ROOM_ROW_ADD, 2, 1},          // repeated: one entry, moved to the end
      {3, 2, 5, 3, 0, ROOM_ROW_UPDATE, 2, 1},       // sits and agrees
      {4, 2, 6, 9, 9, ROOM_ROW_UPDATE, 2, 1},       // statistics only: place kept
      {3, 99, 4, 0, 0, ROOM_ROW_REMOVE, 2, 1},      // unknown user: his row goes, nothing added
      {4, 98, 0, 0, 0, ROOM_ROW_REMOVE, 2, 1},
      {7, 1, 0, 0, 0, ROOM_ROW_NONE, 2, 1},         // unknown type
      {2, 1, 0, 0, 0, ROOM_ROW_REMOVE, 1, 2},
      {2, 1, 0, 0, 0, ROOM_ROW_REMOVE, 1, 2},       // leaving twice
  };
  CRoomData data;
  data.Reset(10);
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    const Step& s = steps[i];
    SSToCUserStateData record = User(s.id, s.state, s.table, s.seat);
    record.sUser.sPointA.dScore = 100.0 + static_cast<double>(i);
    record.sUser.wNetSpeed = static_cast<WORD>(i);
    const SSToCUserStateData* row = nullptr;
    EXPECT_EQ(data.ApplyUserState(s.type, record, &row), s.action) << "step " << i;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(data.GetUserCount(), s.users) << "step " << i;
    EXPECT_EQ(+data.GetUsers().back()->sUser.dwUserID, s.lastID) << "step " << i;
  }
  // User 2 after steps 3 and 4: state and place from type 3, statistics from type 4.
  const SSToCUserStateData* two = data.FindUser(2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(+two->byUserState, 5);
  EXPECT_EQ(+two->wTable, 3);
  EXPECT_EQ(+two->wSeat, 0);
  EXPECT_EQ(+two->sUser.sPointA.dScore, 104.0);
  EXPECT_EQ(+two->sUser.wNetSpeed, 4);
  EXPECT_STREQ(two->sUser.szNickName, "玩家2");
}

// [SECTION] Seats

TEST(RoomDataTest, SeatsFollowMovesAndStates) {
  CRoomData data;
  data.Reset(4);
  const SSToCUserStateData* row = nullptr;
  data.ApplyUserState(0, User(1, 4, 2, 1), &row);
  ASSERT_NE(data.FindSeatedUser(2, 1), nullptr);
  EXPECT_EQ(+data.FindSeatedUser(2, 1)->sUser.dwUserID, 1u);
  // Moving leaves the old seat.
  data.ApplyUserState(3, User(1, 6, 3, 0), &row);
  EXPECT_EQ(+data.FindSeatedUser(2, 1), nullptr);
  EXPECT_EQ(+data.FindSeatedUser(3, 0)->sUser.dwUserID, 1u);
  // A user whose state is not seated, ready or playing sits nowhere.
  data.ApplyUserState(3, User(1, 1, 3, 0), &row);
  EXPECT_EQ(+data.FindSeatedUser(3, 0), nullptr);
  data.ApplyUserState(3, User(1, 3, 3, 0), &row);
  EXPECT_NE(data.FindSeatedUser(3, 0), nullptr);
  data.ApplyUserState(2, User(1), &row);
  EXPECT_EQ(+data.FindSeatedUser(3, 0), nullptr);
  EXPECT_EQ(+data.FindSeatedUser(-1, 0), nullptr);
  EXPECT_EQ(+data.FindSeatedUser(0, 8), nullptr);
}

TEST(RoomDataTest, TwoClaimsOnOneSeatGoToTheFirstArrival) {
  CRoomData data;
  data.Reset(4);
  const SSToCUserStateData* row = nullptr;
  data.ApplyUserState(0, User(5, 4, 1, 1), &row);
  data.ApplyUserState(0, User(6, 4, 1, 1), &row);
  EXPECT_EQ(+data.FindSeatedUser(1, 1)->sUser.dwUserID, 5u);
  // Appearing again moves user 5 behind user 6.
  data.ApplyUserState(1, User(5, 4, 1, 1), &row);
  EXPECT_EQ(+data.FindSeatedUser(1, 1)->sUser.dwUserID, 6u);
}

// [SECTION] Out-of-range records

TEST(RoomDataTest, RecordsBeyondTheRoomAreIgnoredAndLogged) {
  orvtest::LogWatch log;
  CRoomData data;
  data.Reset(3);
  SSToCTableStateData locked = TableWithRate(2.0f);
  locked.byHasPsw = 1;
  ORV_SafeStrCpy(locked.szPsw, sizeof locked.szPsw, "s3cretPW");
  EXPECT_FALSE(data.SetTableState(3, locked));
  EXPECT_FALSE(data.SetTableState(65535, locked));
  EXPECT_TRUE(data.SetTableState(2, locked));

  const SSToCUserStateData* row = nullptr;
  struct Case {
    BYTE type;
    WORD table, seat;
  };
  const Case bad[] = {{0, 3, 0}, {1, 0, 8}, {0, 0, 200}, {3, 500, 1}, {3, 1, 9}};
  data.ApplyUserState(0, User(1, 4, 0, 0), &row);
  for (const Case& c : bad) {
    EXPECT_EQ(data.ApplyUserState(c.type, User(1, 4, c.table, c.seat), &row), ROOM_ROW_NONE);
  }
  // User 1 kept his seat; nothing new arrived.
  EXPECT_EQ(data.GetUserCount(), 1u);
  EXPECT_EQ(+data.FindSeatedUser(0, 0)->sUser.dwUserID, 1u);
  // The highest seat a table record holds is still valid.
  EXPECT_EQ(data.ApplyUserState(3, User(1, 4, 2, 7), &row), ROOM_ROW_UPDATE);
  EXPECT_EQ(+data.FindSeatedUser(2, 7)->sUser.dwUserID, 1u);

  const std::string text = log.Since();
  EXPECT_NE(text.find("桌子状态的桌号超出范围"), std::string::npos);
  EXPECT_NE(text.find("玩家状态的桌号或座位号超出范围"), std::string::npos);
  EXPECT_EQ(text.find("s3cretPW"), std::string::npos);
}

}  // namespace
