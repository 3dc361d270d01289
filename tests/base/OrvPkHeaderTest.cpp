/*
 * Checks ORV_PK_HEADER, the 24-byte header at the front of each frame, against explicit
 * little-endian byte layouts. It also covers the frame size limits, part counts for split
 * payloads, and the marking of game server global ids. The command table is checked against its id
 * ranges.
 */
#include "base/OrvPkHeader.h"

#include <cstring>
#include <set>

#include <gtest/gtest.h>

TEST(OrvPkHeader, NewHeaderIsAnEmptyMessageWithNoCommandOrParameters) {
  ORV_PK_HEADER h;
  // A new header has wSize 24 at byte 4, the header alone with no data, then zeros and 0xFF in the
  // last six bytes.
  const BYTE expected[24] = {0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(0, memcmp(expected, &h, 24));
  EXPECT_TRUE(h.IsEmpty());
  EXPECT_EQ(0, h.GetDataSize());
}

TEST(OrvPkHeader, FieldsSitWhereTheWireHasThem) {
  alignas(4) BYTE buffer[ORV_PACKET_BUFFER_SIZE] = {};
  // Placement new into a zeroed packet-sized buffer lets GetDataPtr and GetDataSize be checked
  // against real memory.
  auto* h = new (buffer) ORV_PK_HEADER;
  h->wPartFlag = 0xFFFE;
  h->wPartIndex = 124;
  h->wSize = 248;
  h->dwSequence = 0x11223344;
  h->wServerType = 1;
  h->dwGlobalID = 0x80000005;
  h->wCommand = CMD_SIT_DOWN;
  h->wParam1 = 5;
  h->wParam2 = 7;
  h->wParam3 = 2;
  const BYTE expected[24] = {0xFE, 0xFF, 124, 0, 248, 0, 0x44, 0x33, 0x22, 0x11, 1, 0, 5, 0, 0, 0x80,
                             0x69, 0x10, 5, 0, 7, 0, 2, 0};
  // Multi-byte fields are little-endian with no padding: the sequence at bytes 6 to 9, server type
  // at 10, global id at 12, command at 16, then the three parameters.
  EXPECT_EQ(0, memcmp(expected, buffer, 24));
  EXPECT_EQ(buffer + 24, h->GetDataPtr());
  // The data size is wSize minus the header: 248 - 24 = 224.
  EXPECT_EQ(224, h->GetDataSize());
  EXPECT_FALSE(h->IsEmpty());
  EXPECT_EQ(CMD_SIT_DOWN, h->GetCommand());
  ORV_PK_HEADER copy;
  copy = *h;
  EXPECT_EQ(0, memcmp(&copy, buffer, 24));
}

TEST(OrvPkHeader, FrameSizeRules) {
  struct Case {
    int size;
    bool valid;
  } cases[] = {{23, false}, {24, true}, {30, true}, {510, true}, {511, false}, {0, false}, {-1, false}};
  // A frame is valid from 24 to 510 bytes inclusive.
  for (const auto& c : cases) EXPECT_EQ(c.valid, ORV_IsValidFrameSize(c.size)) << c.size;
}

TEST(OrvPkHeader, PayloadsSplitInto486ByteParts) {
  struct Case {
    int payload;
    int parts;
  } cases[] = {{0, 1},     {30, 1},    {486, 1},   {487, 2},    {972, 2},
               {973, 3},   {48599, 100}, {48600, 100}, {48601, 0}, {-1, 0}};
  // Parts are the payload divided by 486 rounded up, with an empty payload still taking one part;
  // 973 = 2 * 486 + 1 gives 3, 48600 bytes in 100 parts is the maximum, and larger or negative
  // payloads give 0.
  for (const auto& c : cases) EXPECT_EQ(c.parts, ORV_PartCount(c.payload)) << c.payload;
  // 487 bytes: a full frame and a frame of 24 + 1.
  EXPECT_EQ(510, ORV_PK_HEADER_SIZE + ORV_MAX_FRAME_DATA);
  EXPECT_EQ(25, ORV_PK_HEADER_SIZE + (487 - ORV_MAX_FRAME_DATA));
}

TEST(OrvPkHeader, GlobalIdMarksGameServerMessages) {
  // For the game server the high bit 0x80000000 is set in the global id, while for the tree and
  // lobby it is cleared.
  EXPECT_EQ(0x12345678u, ORV_GlobalIDFor(0x92345678u, ORV_SERVER_TREE));
  EXPECT_EQ(0x12345678u, ORV_GlobalIDFor(0x12345678u, ORV_SERVER_LOBBY));
  EXPECT_EQ(0x92345678u, ORV_GlobalIDFor(0x12345678u, ORV_SERVER_GAME));
}

TEST(OrvPkHeader, CommandTableAgreesWithTheIdRanges) {
  int count = 0;
  const ORV_CMD_INFO* table = ORV_GetCommandTable(&count);
  // The table has 39 rows with strictly increasing ids, and ORV_GetCommandInfo returns each row's
  // own address.
  ASSERT_EQ(39, count);
  std::set<WORD> ids;
  for (int i = 0; i < count; ++i) {
    const ORV_CMD_INFO& row = table[i];
    EXPECT_TRUE(ids.insert(row.id).second) << row.name;
    if (i > 0) {
      EXPECT_LT(table[i - 1].id, row.id);
    }
    EXPECT_EQ(&row, ORV_GetCommandInfo(row.id));
    // Server-to-client and local commands lie in the server-to-client range; client-to-server and
    // proxy commands lie in the other.
    switch (row.direction) {
      case ORV_CMD_DIRECTION::ServerToClient:
      case ORV_CMD_DIRECTION::Local:
        EXPECT_TRUE(ORV_IsServerToClientCommand(row.id)) << row.name;
        break;
      case ORV_CMD_DIRECTION::ClientToServer:
      case ORV_CMD_DIRECTION::ToProxy:
        EXPECT_TRUE(ORV_IsClientToServerCommand(row.id)) << row.name;
        break;
    }
  }
  // An id missing from the table returns null.
  EXPECT_EQ(nullptr, ORV_GetCommandInfo(1003));
  EXPECT_STREQ("CMD_TREE_LOGIN", ORV_GetCommandInfo(6901)->name);
  EXPECT_EQ(ORV_SERVER_TREE, ORV_GetCommandInfo(CMD_ROOM_TREE)->serverType);
  EXPECT_EQ(ORV_CMD_ANY_SERVER, ORV_GetCommandInfo(CMD_PING)->serverType);
}

TEST(OrvPkHeader, RangeEdges) {
  struct Case {
    int id;
    bool toClient, toServer;
  } cases[] = {{1000, false, false}, {1001, true, false}, {3998, true, false}, {3999, false, false},
               {4000, false, false}, {4001, false, true}, {6998, false, true}, {6999, false, false}};
  // Server-to-client ids run from 1001 to 3998 and client-to-server ids from 4001 to 6998; the
  // edges 1000, 3999, 4000 and 6999 belong to neither.
  for (const auto& c : cases) {
    EXPECT_EQ(c.toClient, ORV_IsServerToClientCommand(c.id)) << c.id;
    EXPECT_EQ(c.toServer, ORV_IsClientToServerCommand(c.id)) << c.id;
  }
}
