/*
 * Checks the byte forms of the server-to-client records and of the batch managers that chain them.
 * Each helper fills a record the way the fixtures expect. Written serializes it through a
 * store-mode COrvArchive over a growing COrvMemoryFile, and the result is compared byte for byte
 * with WireFixture data. Read wraps bytes in a memory file and serializes in load mode. Batch
 * tests write ids and records through the S_ methods, compare the buffer with batch fixtures, then
 * read them back with L_Create followed by the L_Read calls in the same order. Further cases cover
 * unknown kinds, oversized counts and lengths, truncated input and the manager lifecycle.
 */
#include "base/SerializeBaseMng.h"

#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "tests/base/WireFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::WireFixture;

using orvtest::BytesOf;

// Copies GetDataSize bytes from GetData into a string, embedded zeros included, so a manager's
// whole buffer can be compared with a fixture.
std::string Body(const CSerializeBaseMng& mng) {
  return std::string(reinterpret_cast<const char*>(mng.GetData()), mng.GetDataSize());
}

// Reads a float out of four raw bytes with memcpy rather than a pointer cast; byFan stores a float
// this way.
float F32(const BYTE* bytes) {
  float f;
  memcpy(&f, bytes, 4);
  return f;
}

// The records as the Python fixtures fill them.
SSToCRoomTreeData TreeNode(BYTE nodeType) {
  // Every field that any node type writes is set, so comparing with each type's fixture shows
  // exactly which fields that type carries; only byNodeType differs between calls.
  SSToCRoomTreeData r;
  r.byKind = 1;
  r.byNodeType = nodeType;
  r.wNodeID = 3;
  r.wParentID = 1;
  r.wDepth = 2;
  ORV_SafeStrCpy(r.szName, sizeof(r.szName), "房间");
  r.dwGameNumber = 77;
  r.byValue1 = 5;
  r.byValue2 = 6;
  r.wValue = 9;
  r.byLoginMode = 1;
  r.byAutoSeat = 1;
  r.byLaunchValue = 3;
  ORV_SafeStrCpy(r.szText, sizeof(r.szText), "说明文字");
  r.wGameID = 2005;
  r.dwServerIP = 0x0100007F;
  r.wServerPort = 6000;
  r.sVersion.wMajor = 2;
  r.sVersion.wMinor = 1;
  r.sVersion.wBuild = 5;
  r.sVersion.wRevision = 30;
  r.dwPlayers = 40;
  r.dwCapacity = 100;
  ORV_SafeStrCpy(r.szGameName, sizeof(r.szGameName), "Guan");
  return r;
}

SSToCRoomTreeData TreeUpdate(WORD id, DWORD players) {
  // A kind 2 record sets only kind, node id and players; in the archive that is 1 + 2 + 4 = 7
  // bytes, as the lifecycle test checks, and two of them each behind a 2-byte id make the 18-byte
  // tree batch.
  SSToCRoomTreeData r;
  r.byKind = 2;
  r.wNodeID = id;
  r.dwPlayers = players;
  return r;
}

SSToCTableStateData Table(bool password) {
  // Two of the three seats are filled and seat 1 keeps its default; the password text is copied
  // only when asked, so the no-password record keeps szPsw at its default.
  SSToCTableStateData t;
  t.wTableID = 12;
  t.bySeatCount = 3;
  t.byPlayerCount = 2;
  t.dwUserID[0] = 101;
  t.dwUserID[2] = 103;
  t.byValue = 9;
  t.byNegative = 1;
  const float rate = 1.5f;
  memcpy(t.byFan, &rate, 4);
  t.nMinScore = -500;
  t.nMaxScore = 10000;
  t.byHasPsw = password ? 1 : 0;
  if (password) ORV_SafeStrCpy(t.szPsw, sizeof(t.szPsw), "secret");
  return t;
}

SSToCUserStateData UserState(BYTE type) {
  // Fields are set in every group the change types may carry, so the read-back test can zero out
  // whichever groups a given type leaves behind.
  SSToCUserStateData u;
  u.byChangeType = type;
  u.sUser.dwUserID = 4242;
  ORV_SafeStrCpy(u.sUser.szNickName, sizeof(u.sUser.szNickName), "玩家");
  u.sUser.nFaceID = 3;
  u.sUser.dwOnlineTime = 3600;
  u.sUser.nExp = 900;
  u.sUser.wNetSpeed = 120;
  u.sUser.sPointA.dScore = 12.5;
  u.sUser.sPointA.nPlayCount = 7;
  u.sUser.sPointA.nWinCount = 3;
  u.sUser.sPointA.nLoseCount = 2;
  u.sUser.sPointA.nDrawCount = 1;
  u.sUser.sPointA.nBreakCount = 1;
  u.sUser.sPointB.dScore = -3.0;
  u.sUser.sPointB.nPlayCount = 1;
  u.sUser.sPointB.nLoseCount = 1;
  u.sUser.dwValue = 55;
  u.sUser.byFlag[0] = 0x11;
  u.sUser.byFlag[1] = 0x22;
  u.sUser.byFlag[2] = 0x33;  // never travels
  u.sUser.byFlag[3] = 0x44;
  u.byUserState = 4;
  u.wTable = 12;
  u.wSeat = 2;
  u.byValue = 8;
  u.wPosition = 33;
  return u;
}

SBaseItem Item() {
  // u64Value sets bit 40 so the fixture shows that all eight bytes of the 64-bit value travel, not
  // just the low four.
  SBaseItem i;
  i.dwItemID = 1008;
  ORV_SafeStrCpy(i.szName, sizeof(i.szName), "喇叭");
  i.dwCount = 3;
  i.dwValue1 = 10;
  i.dwValue2 = 20;
  i.byFlag = 0;
  i.dwValue3 = 30;
  i.dwValue4 = 40;
  i.u64Value = 1ull << 40;
  return i;
}

SLevelCodeData Level(DWORD id, const char* title, int score, int value) {
  // fRate is not set here; the level read test presets it to show that reading leaves it alone.
  SLevelCodeData l;
  l.dwLevelID = id;
  ORV_SafeStrCpy(l.szTitle, sizeof(l.szTitle), title);
  l.nScore = score;
  l.nValue = value;
  return l;
}

// The archive form of one record written alone.
template <typename T>
std::string Written(T record, int* result = nullptr) {
  // The record is taken by value, so serializing cannot change the caller's copy; the file grows
  // as the archive writes.
  COrvMemoryFile f;
  f.Create(0u, 0u);
  int r;
  {
    // The archive lives in its own scope and is gone before the file's data and size are taken.
    COrvArchive ar(&f, COrvArchive::store);
    r = record.Serialize(ar);
  }
  // The Serialize result is optional; tests that check only the bytes pass nothing.
  if (result != nullptr) *result = r;
  return std::string(reinterpret_cast<const char*>(f.GetData()), f.GetDataSize());
}

// `bytes` read into a fresh record: the Serialize result, the record.
template <typename T>
int Read(const std::string& bytes, T* record) {
  COrvMemoryFile f;
  // Empty input gets a fresh growing file instead of one built over data, so a zero-length read
  // still has a file to load from; the cut of 0 in ShortInputFailsTheRecord relies on this.
  if (bytes.empty()) {
    f.Create(0u, 0u);
  } else {
    f.Create(bytes.data(), static_cast<ULONG>(bytes.size()), 0);
  }
  COrvArchive ar(&f, COrvArchive::load);
  return record->Serialize(ar);
}

}  // namespace

// ---------------------------------------------------------------------------
// Archive forms of the records

TEST(SerializedRecords, WireFormsMatchTheIndependentFixtures) {
  // Each case pairs a fixture name with a lambda that builds and writes the matching record, so
  // the writes happen inside the trace scope of their own fixture.
  struct Case {
    const char* fixture;
    std::function<std::string()> write;
  } cases[] = {
      {"tree.kind2", [] { return Written(TreeUpdate(7, 1234)); }},
      {"tree.type0", [] { return Written(TreeNode(0)); }},
      {"tree.type1", [] { return Written(TreeNode(1)); }},
      {"tree.type2", [] { return Written(TreeNode(2)); }},
      {"table.nopsw", [] { return Written(Table(false)); }},
      {"table.psw", [] { return Written(Table(true)); }},
      {"user.type0", [] { return Written(UserState(0)); }},
      {"user.type2", [] { return Written(UserState(2)); }},
      {"user.type3", [] { return Written(UserState(3)); }},
      {"user.type4", [] { return Written(UserState(4)); }},
      {"item", [] { return Written(Item()); }},
      {"level", [] { return Written(Level(5, "初入江湖", 1000, 7)); }},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE names the fixture in any failure message, since all cases share one assertion
    // line.
    SCOPED_TRACE(c.fixture);
    EXPECT_EQ(WireFixture(c.fixture), c.write());
  }
  // Node types 3 and 4 travel as type 2 does; type 1 of user state as 0.
  EXPECT_EQ(93u, Written(TreeNode(4)).size());
  // Change type 1 has no fixture of its own; its size alone is checked.
  EXPECT_EQ(140u, Written(UserState(1)).size());
}

TEST(SerializedRecords, FixturesReadBackIntoTheFields) {
  {
    SSToCRoomTreeData r;
    ASSERT_EQ(1, Read(WireFixture("tree.type2"), &r));
    const SSToCRoomTreeData expected = TreeNode(2);
    SSToCRoomTreeData e = expected;
    memset(e.szText, 0, sizeof(e.szText));  // type 2 carries no text
    EXPECT_EQ(BytesOf(e), BytesOf(r));
  }
  {
    SSToCRoomTreeData r;
    ASSERT_EQ(1, Read(WireFixture("tree.kind2"), &r));
    // The unary + promotes BYTE and WORD to int so gtest prints a number rather than a character
    // on failure.
    EXPECT_EQ(2, +r.byKind);
    EXPECT_EQ(7, +r.wNodeID);
    EXPECT_EQ(1234u, +r.dwPlayers);
  }
  {
    SSToCTableStateData t;
    ASSERT_EQ(1, Read(WireFixture("table.psw"), &t));
    EXPECT_EQ(BytesOf(Table(true)), BytesOf(t));
    EXPECT_EQ(1.5f, F32(t.byFan));
  }
  // Type 1 is left out because it has no fixture to read.
  for (BYTE type : {0, 2, 3, 4}) {
    SCOPED_TRACE(type);
    SSToCUserStateData u;
    ASSERT_EQ(1, Read(WireFixture("user.type" + std::to_string(type)), &u));
    SSToCUserStateData expected = UserState(type);
    // A default-constructed record supplies the values that fields not carried should keep.
    SSToCUserStateData blank;
    // What the change type does not carry keeps the record's defaults.
    expected.sUser.byFlag[2] = 0;
    // Every type but 0 omits the nickname, face, online time, experience and the flags that
    // travel, so those stay at a fresh record's values.
    if (type != 0) {
      memcpy(expected.sUser.szNickName, blank.sUser.szNickName, sizeof(blank.sUser.szNickName));
      expected.sUser.nFaceID = -1;
      expected.sUser.dwOnlineTime = 0;
      expected.sUser.nExp = 0;
      expected.sUser.byFlag[0] = expected.sUser.byFlag[1] = expected.sUser.byFlag[3] = 0;
    }
    // Type 2 also omits net speed, both point blocks and dwValue.
    if (type == 2) {
      expected.sUser.wNetSpeed = 0;
      expected.sUser.sPointA.Clear();
      expected.sUser.sPointB.Clear();
      expected.sUser.dwValue = 0;
    }
    // Type 4 carries none of the seat fields; a fresh record holds state 1, 0xFFFF for table, seat
    // and position, and value 0.
    if (type == 4) {
      expected.byUserState = 1;
      expected.wTable = expected.wSeat = expected.wPosition = 0xFFFF;
      expected.byValue = 0;
    }
    EXPECT_EQ(BytesOf(expected), BytesOf(u));
  }
  {
    SBaseItem i;
    ASSERT_EQ(1, Read(WireFixture("item"), &i));
    EXPECT_EQ(BytesOf(Item()), BytesOf(i));
  }
  {
    SLevelCodeData l;
    // fRate is preset to a non-default value to show that a level read does not touch it.
    l.fRate = 2.0f;
    ASSERT_EQ(1, Read(WireFixture("level"), &l));
    SLevelCodeData expected = Level(5, "初入江湖", 1000, 7);
    expected.fRate = 2.0f;  // the rate and flag keep their values
    EXPECT_EQ(BytesOf(expected), BytesOf(l));
  }
}

TEST(SerializedRecords, UnknownKindsReadAndWriteNothingFurther) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t written;
  };
  SSToCRoomTreeData kind3 = TreeUpdate(7, 1);
  kind3.byKind = 3;
  SSToCRoomTreeData type5 = TreeNode(5);
  SSToCUserStateData user5 = UserState(5);
  int result = -1;
  // Each write stops where the unknown kind or type is met and returns 0: 3, 49 and 5 bytes reach
  // the file instead of a full record.
  EXPECT_EQ(3u, Written(kind3, &result).size());
  EXPECT_EQ(0, result);
  EXPECT_EQ(49u, Written(type5, &result).size());
  EXPECT_EQ(0, result);
  EXPECT_EQ(5u, Written(user5, &result).size());
  EXPECT_EQ(0, result);

  SSToCRoomTreeData r;
  // An unknown kind fails the read with 0 even though bytes remain after the header.
  EXPECT_EQ(0, Read(orvtest::Bytes({3, 7, 0, 1, 2, 3, 4}), &r));
  SSToCUserStateData u;
  EXPECT_EQ(0, Read(orvtest::Bytes({9, 1, 0, 0, 0}), &u));
}

TEST(SerializedRecords, HostileFieldsStayInsideTheRecord) {
  // A table that claims 10 seats: the extra ids are dropped, the count cut.
  std::string bytes = orvtest::Bytes({12, 0, 10, 2});
  for (int i = 0; i < 10; ++i) bytes += orvtest::Bytes({i + 1, 0, 0, 0});
  bytes += orvtest::Bytes({9, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0});
  SSToCTableStateData t;
  ASSERT_EQ(1, Read(bytes, &t));
  EXPECT_EQ(8, +t.bySeatCount);
  EXPECT_EQ(8u, +t.dwUserID[7]);
  EXPECT_EQ(9, +t.byValue);  // still aligned after the dropped ids
  EXPECT_EQ(1, +t.nMinScore);
  EXPECT_EQ(2, +t.nMaxScore);
  // Written back, only the eight seats travel.
  EXPECT_EQ(4u + 8 * 4 + 15, Written(t).size());

  // A prop named with 40 characters travels with a length of 31.
  SBaseItem item = Item();
  // The name is filled with 'x' to the end of the field with no terminator. Bytes 4 and 5 follow
  // the 4-byte item id and hold the 2-byte little-endian length, which is cut to 31.
  memset(item.szName, 'x', sizeof(item.szName));  // unterminated in memory
  std::string written = Written(item);
  EXPECT_EQ(31, written[4]);
  EXPECT_EQ(0, written[5]);
  // A peer's length of 40: 31 kept, the rest dropped, the record aligned.
  std::string hostile = orvtest::Bytes({1, 0, 0, 0, 40, 0}) + std::string(40, 'y') +
                        orvtest::Bytes({3, 0, 0, 0}) + std::string(29, '\0');
  SBaseItem back;
  ASSERT_EQ(1, Read(hostile, &back));
  EXPECT_EQ(std::string(31, 'y'), std::string(back.szName));
  EXPECT_EQ(3u, +back.dwCount);

  // A full text field without terminator reads as one byte shorter.
  std::string level = orvtest::Bytes({5, 0, 0, 0}) + std::string(30, 't') + std::string(8, '\0');
  SLevelCodeData l;
  ASSERT_EQ(1, Read(level, &l));
  EXPECT_EQ(std::string(29, 't'), std::string(l.szTitle));
}

TEST(SerializedRecords, ShortInputFailsTheRecord) {
  // Cuts of 0, 3, 60 and one byte short of the whole each end inside the record, and every one
  // must fail with 0.
  const std::string all = WireFixture("user.type0");
  for (size_t cut : {size_t{0}, size_t{3}, size_t{60}, all.size() - 1}) {
    SCOPED_TRACE(cut);
    SSToCUserStateData u;
    EXPECT_EQ(0, Read(all.substr(0, cut), &u));
  }
  SSToCRoomTreeData r;
  // 92 is one byte short of the 93-byte type 2 form; the other cuts likewise end inside their
  // records.
  EXPECT_EQ(0, Read(WireFixture("tree.type2").substr(0, 92), &r));
  SSToCTableStateData t;
  EXPECT_EQ(0, Read(WireFixture("table.psw").substr(0, 42), &t));
  SBaseItem i;
  EXPECT_EQ(0, Read(WireFixture("item").substr(0, 38), &i));
  SLevelCodeData l;
  EXPECT_EQ(0, Read(WireFixture("level").substr(0, 41), &l));
}

// ---------------------------------------------------------------------------
// Batches

TEST(RecordBatches, EachTypeWrittenAsTheFixtureAndReadBack) {
  {
    // S_Create must come before any write. Each record is preceded by its 2-byte id, so two 7-byte
    // updates make 2 × (2 + 7) = 18 bytes.
    CSToCRoomTreeDataMng w;
    w.S_Create();
    for (auto rec : {TreeUpdate(7, 1234), TreeUpdate(8, 99)}) {
      EXPECT_EQ(1, w.S_WriteID(rec.wNodeID));
      EXPECT_EQ(1, w.S_WriteData(&rec));
    }
    EXPECT_EQ(18u, w.GetDataSize());
    EXPECT_EQ(WireFixture("batch.tree"), Body(w));

    const std::string& body = WireFixture("batch.tree");
    CSToCRoomTreeDataMng r;
    // The last argument is the number of records the reader is to expect.
    ASSERT_EQ(1, r.L_Create(body.data(), static_cast<ULONG>(body.size()), 2));
    EXPECT_TRUE(r.L_IsCreate());
    SSToCRoomTreeData rec;
    EXPECT_EQ(7, r.L_ReadID());
    EXPECT_EQ(1, r.L_ReadData(&rec));
    EXPECT_EQ(1234u, +rec.dwPlayers);
    EXPECT_EQ(8, r.L_ReadID());
    EXPECT_EQ(1, r.L_ReadData(&rec));
    EXPECT_EQ(99u, +rec.dwPlayers);
    // Reading past the expected count yields the 0xFFFF id and puts the manager into its failed
    // state.
    EXPECT_EQ(0xFFFF, r.L_ReadID());  // nothing left
    EXPECT_TRUE(r.IsFailed());
  }
  {
    // The table manager's L_ReadID fills the id through a reference and returns a status, where
    // the tree manager returns the id itself.
    CSToCTableStateDataMng w;
    w.S_Create();
    for (auto rec : {Table(false), Table(true)}) {
      EXPECT_EQ(1, w.S_WriteID(rec.wTableID));
      EXPECT_EQ(1, w.S_WriteData(&rec));
    }
    EXPECT_EQ(WireFixture("batch.table"), Body(w));
    const std::string& body = WireFixture("batch.table");
    CSToCTableStateDataMng r;
    ASSERT_EQ(1, r.L_Create(body.data(), static_cast<ULONG>(body.size()), 2));
    SSToCTableStateData rec;
    WORD id = 0;
    EXPECT_EQ(1, r.L_ReadID(id));
    EXPECT_EQ(12, id);
    EXPECT_EQ(1, r.L_ReadData(&rec));
    EXPECT_EQ(0, +rec.byHasPsw);
    EXPECT_EQ(1, r.L_ReadID(id));
    EXPECT_EQ(1, r.L_ReadData(&rec));
    EXPECT_EQ(BytesOf(Table(true)), BytesOf(rec));
  }
  {
    // User batches write the user id and the change type together before each record; L_ReadIDType
    // returns both before the record is read.
    CSToCUserStateDataMng w;
    w.S_Create();
    for (auto rec : {UserState(0), UserState(2)}) {
      EXPECT_EQ(1, w.S_WriteIDType(rec.sUser.dwUserID, +rec.byChangeType));
      EXPECT_EQ(1, w.S_WriteData(&rec));
    }
    EXPECT_EQ(WireFixture("batch.user"), Body(w));
    const std::string& body = WireFixture("batch.user");
    CSToCUserStateDataMng r;
    ASSERT_EQ(1, r.L_Create(body.data(), static_cast<ULONG>(body.size()), 2));
    SSToCUserStateData rec;
    DWORD id = 0;
    BYTE type = 9;
    for (BYTE expectedType : {0, 2}) {
      EXPECT_EQ(1, r.L_ReadIDType(id, type));
      EXPECT_EQ(4242u, id);
      EXPECT_EQ(expectedType, type);
      EXPECT_EQ(1, r.L_ReadData(&rec));
      EXPECT_EQ(expectedType, +rec.byChangeType);
    }
    // rec is reused across the loop. The type 2 record carries no nickname, so the name read with
    // the type 0 record is still there.
    EXPECT_EQ(std::string("玩家"), std::string(ORV_FieldText(rec.sUser.szNickName)));
  }
  {
    // Item batches have no id before each record; the records follow one another directly.
    CSBaseItemMng w;
    w.S_Create();
    SBaseItem item = Item();
    EXPECT_EQ(1, w.S_WriteData(&item));
    EXPECT_EQ(1, w.S_WriteData(&item));
    EXPECT_EQ(WireFixture("batch.item"), Body(w));
    const std::string& body = WireFixture("batch.item");
    CSBaseItemMng r;
    ASSERT_EQ(1, r.L_Create(body.data(), static_cast<ULONG>(body.size()), 2));
    for (int i = 0; i < 2; ++i) {
      SBaseItem rec;
      EXPECT_EQ(1, r.L_ReadData(&rec));
      EXPECT_EQ(BytesOf(Item()), BytesOf(rec));
    }
  }
  {
    // Level batches likewise carry no ids, only the records.
    CLevelCodeDataMng w;
    w.S_Create();
    for (auto rec : {Level(5, "初入江湖", 1000, 7), Level(6, "小有名气", 5000, 8)}) EXPECT_EQ(1, w.S_WriteData(&rec));
    EXPECT_EQ(WireFixture("batch.level"), Body(w));
    const std::string& body = WireFixture("batch.level");
    CLevelCodeDataMng r;
    ASSERT_EQ(1, r.L_Create(body.data(), static_cast<ULONG>(body.size()), 2));
    SLevelCodeData rec;
    EXPECT_EQ(1, r.L_ReadData(&rec));
    EXPECT_EQ(1, r.L_ReadData(&rec));
    EXPECT_EQ(6u, +rec.dwLevelID);
    EXPECT_EQ(std::string("小有名气"), std::string(ORV_FieldText(rec.szTitle)));
  }
}

TEST(RecordBatches, RefusesTruncatedOvercountedAndUnknownBatches) {
  // Truncated: the second table is cut short.
  const std::string tables = WireFixture("batch.table");
  CSToCTableStateDataMng t;
  // Dropping the last 5 bytes leaves the second table incomplete: its id reads but its data fails
  // and marks the manager failed.
  ASSERT_EQ(1, t.L_Create(tables.data(), static_cast<ULONG>(tables.size() - 5), 2));
  SSToCTableStateData rec;
  WORD id = 0;
  EXPECT_EQ(1, t.L_ReadID(id));
  EXPECT_EQ(1, t.L_ReadData(&rec));
  EXPECT_EQ(1, t.L_ReadID(id));
  EXPECT_EQ(0, t.L_ReadData(&rec));
  EXPECT_TRUE(t.IsFailed());

  // Over-counted: a count of 60000 stops at the end of the payload.
  const std::string levels = WireFixture("batch.level");
  CLevelCodeDataMng l;
  // A count of 60000 is brought down to no more than the payload's byte length, and only the two
  // real records read successfully.
  ASSERT_EQ(1, l.L_Create(levels.data(), static_cast<ULONG>(levels.size()), 60000));
  EXPECT_LE(l.GetNumber(), levels.size());
  int good = 0;
  SLevelCodeData level;
  for (DWORD i = 0; i < l.GetNumber() && l.L_ReadData(&level) == 1; ++i) ++good;
  EXPECT_EQ(2, good);

  // Unknown kind in the middle: the batch stops there, and stays stopped
  // even though the bytes after it would parse.
  std::string tree = WireFixture("batch.tree");
  // Byte 2 is the first record's kind, just after its 2-byte id.
  tree[2] = 3;  // first record's kind
  CSToCRoomTreeDataMng r;
  ASSERT_EQ(1, r.L_Create(tree.data(), static_cast<ULONG>(tree.size()), 2));
  SSToCRoomTreeData node;
  EXPECT_EQ(7, r.L_ReadID());
  EXPECT_EQ(0, r.L_ReadData(&node));
  // Once the unknown kind fails a read, later id and data reads keep failing although the second
  // record is intact.
  EXPECT_EQ(0xFFFF, r.L_ReadID());
  EXPECT_EQ(0, r.L_ReadData(&node));

  // Unknown change type of a user state.
  std::string users = WireFixture("batch.user");
  // Offset 5 is taken here as the record's own change type, past the 4-byte id and the type byte
  // of the header. The header still reads, but the record fails and the batch stops.
  users[5] = 7;
  CSToCUserStateDataMng u;
  ASSERT_EQ(1, u.L_Create(users.data(), static_cast<ULONG>(users.size()), 2));
  SSToCUserStateData user;
  DWORD uid = 0;
  BYTE type = 0;
  EXPECT_EQ(1, u.L_ReadIDType(uid, type));
  EXPECT_EQ(0, u.L_ReadData(&user));
  EXPECT_EQ(0, u.L_ReadIDType(uid, type));
}

TEST(RecordBatches, ManagerLifecycle) {
  // Until S_Create, writes fail, L_ReadID gives 0xFFFF and the data size is 0.
  CSToCRoomTreeDataMng m;
  SSToCRoomTreeData rec = TreeUpdate(1, 2);
  EXPECT_FALSE(m.S_IsCreate());
  EXPECT_EQ(0, m.S_WriteData(&rec));
  EXPECT_EQ(0, m.S_WriteID(1));
  EXPECT_EQ(0xFFFF, m.L_ReadID());
  EXPECT_EQ(0u, m.GetDataSize());

  EXPECT_EQ(1, m.S_Create());
  EXPECT_TRUE(m.S_IsCreate());
  EXPECT_FALSE(m.L_IsCreate());
  EXPECT_EQ(0, m.S_WriteData(static_cast<SSToCRoomTreeData*>(nullptr)));
  // Reading fails while the manager is in storing mode.
  EXPECT_EQ(0, m.L_ReadData(&rec));  // storing
  m.S_WriteData(&rec);
  EXPECT_EQ(7u, m.GetDataSize());
  // A second S_Create empties the buffer, so the next 7-byte record starts from size 0.
  EXPECT_EQ(1, m.S_Create());  // reuses the buffer
  EXPECT_EQ(0u, m.GetDataSize());
  m.S_WriteData(&rec);
  EXPECT_EQ(7u, m.GetDataSize());

  // A null data pointer fails L_Create and leaves the manager not loaded, so L_ReadData also
  // fails.
  EXPECT_EQ(0, m.L_Create(nullptr, 4, 1));
  EXPECT_FALSE(m.L_IsCreate());
  EXPECT_EQ(0, m.L_ReadData(&rec));
  EXPECT_EQ(1, m.L_Destory());
  EXPECT_EQ(0u, m.GetNumber());
  // SetNumber sets the record count directly, outside any load.
  m.SetNumber(5);
  EXPECT_EQ(5u, m.GetNumber());
  EXPECT_EQ(1, m.S_Destory());
}

namespace {

// A game record of two variants.
struct SGameRecord : SSerializeBase {
  // Kind 1 carries a 4-byte value. Any other kind writes or reads only the kind byte and returns
  // 0, which drives the failure paths of S_WriteData and MakeSerializeDataToStruct.
  BYTE kind = 1;
  int value = 0;
  int Serialize(COrvArchive& ar) override {
    if (ar.IsStoring()) {
      ar << kind;
      if (kind != 1) return 0;
      ar << value;
      return 1;
    }
    ar >> kind;
    if (kind != 1) return 0;
    ar >> value;
    return 1;
  }
};

}  // namespace

TEST(RecordBatches, SingleGameRecords) {
  SGameRecord rec;
  rec.value = 77;
  CSerializeBaseMng m;
  m.S_Create();
  EXPECT_EQ(1, m.S_WriteData(&rec));
  const std::string body = Body(m);
  // One kind byte followed by 77 as a 4-byte little-endian int makes 5 bytes.
  EXPECT_EQ(orvtest::Bytes({1, 77, 0, 0, 0}), body);

  SGameRecord back;
  EXPECT_EQ(1, MakeSerializeDataToStruct(&back, body.data(), static_cast<WORD>(body.size())));
  EXPECT_EQ(77, back.value);
  // Each of these fails with 0: 3 bytes stop inside the value, kind 2 is unknown, the data pointer
  // or the record is null, or the length is 0.
  EXPECT_EQ(0, MakeSerializeDataToStruct(&back, body.data(), 3));  // short
  EXPECT_EQ(0, MakeSerializeDataToStruct(&back, "\x02", 1));       // unknown variant
  EXPECT_EQ(0, MakeSerializeDataToStruct(&back, nullptr, 4));
  EXPECT_EQ(0, MakeSerializeDataToStruct(nullptr, body.data(), 4));
  EXPECT_EQ(0, MakeSerializeDataToStruct(&back, body.data(), 0));

  SGameRecord other;
  other.kind = 2;
  m.S_Create();
  // S_WriteData passes on the record's own 0 when the kind is not 1.
  EXPECT_EQ(0, m.S_WriteData(&other));

  // Copying a record copies nothing of the base.
  SGameRecord copy(rec);
  // The copy still carries the derived fields.
  EXPECT_EQ(77, copy.value);
}
