// The 24-byte header in front of every message between a client and a
// server, the three forms a 510-byte frame takes, the server types and the
// command ids with their direction.
//
// Frame forms, told apart by the part marker:
//  - 0xFFFF: one message; the part index repeats the size.
//  - 0xFFFE: several small messages of one server type packed one after
//    another; the part index holds the first message's size, the size field
//    the total. Each following message has a header of its own (marker 0,
//    index 0, sequence 0, global id 0).
//  - N (2..100): part i (1..N) of a message whose payload was cut into
//    slices of 486 bytes; only part 1 carries the parameters.
#pragma once

#include <cstddef>

#include "platform/core/core.h"

#pragma pack(push, 1)

struct ORV_PK_HEADER {
  WORD wPartFlag;     // part marker
  WORD wPartIndex;    // message size / first message size / part index
  WORD wSize;         // bytes of the frame in use, header included
  DWORD dwSequence;   // per server type; ORV_SEQUENCE_NONE is never checked
  WORD wServerType;   // ORV_SERVER_TREE, ORV_SERVER_LOBBY, ORV_SERVER_GAME
  DWORD dwGlobalID;   // the user's id, high bit set towards a game server
  WORD wCommand;      // an ORV_NET_MESSAGE_ID
  WORD wParam1;       // command-specific; 0xFFFF none
  WORD wParam2;
  WORD wParam3;

  // Zero header of an empty message with no command and no parameters; the
  // original left command and parameters unset, which put stray bytes on
  // the wire.
  ORV_PK_HEADER();
  ORV_PK_HEADER(const ORV_PK_HEADER&) = default;
  ORV_PK_HEADER& operator=(const ORV_PK_HEADER&) = default;

  WORD GetCommand() const { return wCommand; }
  // Payload bytes: size − 24 (0 for a size below 24).
  int GetDataSize() const;
  // The payload follows the header in the same buffer; these are only valid
  // for a header that sits at the start of a packet buffer.
  BYTE* GetDataPtr() { return reinterpret_cast<BYTE*>(this) + sizeof(ORV_PK_HEADER); }
  const BYTE* GetConstDataPtr() const { return reinterpret_cast<const BYTE*>(this) + sizeof(ORV_PK_HEADER); }
  bool IsEmpty() const { return wSize <= sizeof(ORV_PK_HEADER); }
};

#pragma pack(pop)

static_assert(sizeof(ORV_PK_HEADER) == 24, "the header is 24 bytes on the wire");
static_assert(offsetof(ORV_PK_HEADER, wPartFlag) == 0, "layout");
static_assert(offsetof(ORV_PK_HEADER, wPartIndex) == 2, "layout");
static_assert(offsetof(ORV_PK_HEADER, wSize) == 4, "layout");
static_assert(offsetof(ORV_PK_HEADER, dwSequence) == 6, "layout");
static_assert(offsetof(ORV_PK_HEADER, wServerType) == 10, "layout");
static_assert(offsetof(ORV_PK_HEADER, dwGlobalID) == 12, "layout");
static_assert(offsetof(ORV_PK_HEADER, wCommand) == 16, "layout");
static_assert(offsetof(ORV_PK_HEADER, wParam1) == 18, "layout");
static_assert(offsetof(ORV_PK_HEADER, wParam2) == 20, "layout");
static_assert(offsetof(ORV_PK_HEADER, wParam3) == 22, "layout");

// Frame geometry.
constexpr int ORV_PK_HEADER_SIZE = 24;
constexpr int ORV_FRAME_SIZE = 510;                                  // every frame on the wire
constexpr int ORV_PACKET_BUFFER_SIZE = 512;                          // a frame's buffer in the client
constexpr int ORV_MAX_FRAME_DATA = ORV_FRAME_SIZE - ORV_PK_HEADER_SIZE;  // 486 payload bytes
constexpr int ORV_MAX_PARTS = 100;
constexpr int ORV_MAX_MESSAGE_DATA = ORV_MAX_FRAME_DATA * ORV_MAX_PARTS;  // 48600
static_assert(ORV_MAX_FRAME_DATA == 486 && ORV_MAX_MESSAGE_DATA == 48600, "frame rules");

constexpr WORD ORV_PART_SINGLE = 0xFFFF;
constexpr WORD ORV_PART_PACKED = 0xFFFE;
constexpr WORD ORV_PARAM_NONE = 0xFFFF;
constexpr DWORD ORV_SEQUENCE_NONE = 0xFFFFFFFFu;

// Server types; per-type state is kept in arrays of ORV_SERVER_TYPE_COUNT.
constexpr WORD ORV_SERVER_TREE = 0;
constexpr WORD ORV_SERVER_LOBBY = 1;
constexpr WORD ORV_SERVER_GAME = 2;
constexpr int ORV_SERVER_TYPE_COUNT = 3;

// A frame's size field is valid from a bare header up to a full frame.
constexpr bool ORV_IsValidFrameSize(int size) { return size >= ORV_PK_HEADER_SIZE && size <= ORV_FRAME_SIZE; }

// Frames a payload travels in: 1 up to 486 bytes, ceil(n / 486) beyond,
// 0 for a payload too large to send (more than 48600 bytes) or negative.
constexpr int ORV_PartCount(int payload) {
  if (payload < 0 || payload > ORV_MAX_MESSAGE_DATA) return 0;
  if (payload <= ORV_MAX_FRAME_DATA) return 1;
  return (payload + ORV_MAX_FRAME_DATA - 1) / ORV_MAX_FRAME_DATA;
}

// The global id a message carries towards a server type: the high bit
// marks messages to a game server.
constexpr DWORD ORV_GlobalIDFor(DWORD userID, WORD serverType) {
  return serverType == ORV_SERVER_GAME ? (userID | 0x80000000u) : (userID & 0x7FFFFFFFu);
}

enum ORV_NET_MESSAGE_ID : WORD {
  // Server to client.
  CMD_CHAT_BROADCAST = 1002,
  CMD_ECHO_REQUEST_A = 1004,
  CMD_SERVER_ALERT = 1005,
  CMD_LEVEL_TABLE = 1006,
  CMD_ECHO_REQUEST_B = 1007,
  CMD_SERVER_NOTICE = 1008,
  CMD_KICK = 1009,
  CMD_ITEM_LIST = 1012,
  CMD_ITEM_USED = 1013,
  CMD_ITEM_GIVEN = 1014,
  CMD_ITEM_RECEIVED = 1015,
  CMD_ITEM_ADDED = 1016,
  CMD_ROOM_TREE = 1101,
  CMD_USER_STATE = 1201,
  CMD_SEAT_ASSIGNED = 1203,
  CMD_TABLE_STATE = 1204,
  CMD_TABLE_FAN = 1205,
  CMD_PING_ANSWER = 3801,
  CMD_PROXY_REPLY = 3802,  // made locally from a SOCKS5 proxy's answer, never sent by a server
  CMD_TREE_LOGIN_ANSWER = 3901,
  CMD_LOBBY_LOGIN_ANSWER = 3902,
  CMD_GAME_LOGIN_ANSWER = 3903,
  CMD_LOGIN_EXTRA = 3910,
  CMD_RECONNECT_ANSWER = 3911,
  // Client to server.
  CMD_ECHO_REPLY_A = 4004,
  CMD_ECHO_REPLY_B = 4006,
  CMD_USE_ITEM = 4008,
  CMD_ROOM_TREE_REQUEST = 4101,
  CMD_TREE_USER_STATUS = 4102,
  CMD_SIT_DOWN = 4201,
  CMD_FIND_SEAT = 4202,
  CMD_PING = 6801,
  CMD_PROXY_BYTES = 6802,  // SOCKS5 handshake bytes, written raw without header or filler
  CMD_TREE_LOGIN = 6901,
  CMD_LOBBY_LOGIN = 6902,
  CMD_TREE_LOGOFF = 6905,
  CMD_LOBBY_LOGOFF = 6906,
  CMD_GAME_LOGOFF = 6907,
  CMD_RECONNECT = 6911,
};

// Direction of a command id by its range.
constexpr bool ORV_IsServerToClientCommand(int id) { return id >= 1001 && id <= 3998; }
constexpr bool ORV_IsClientToServerCommand(int id) { return id >= 4001 && id <= 6998; }

enum class ORV_CMD_DIRECTION : BYTE { ServerToClient, ClientToServer, Local, ToProxy };

// One row of the command table. serverType is ORV_CMD_ANY_SERVER where the
// command travels on any connection.
struct ORV_CMD_INFO {
  WORD id;
  const char* name;
  ORV_CMD_DIRECTION direction;
  WORD serverType;
};
constexpr WORD ORV_CMD_ANY_SERVER = 0xFFFF;

// The row of a known command, or nullptr.
const ORV_CMD_INFO* ORV_GetCommandInfo(WORD id);
// Every row, in id order; `count` receives the number of rows.
const ORV_CMD_INFO* ORV_GetCommandTable(int* count);
