/*
 * Gives a message header its empty defaults, derives its payload size, and keeps the table of
 * known commands with the name, direction and server type of each. The table is a fixed array
 * local to this file, in ascending id order. ORV_GetCommandInfo finds a row by a linear scan, and
 * ORV_GetCommandTable hands out the whole array with its row count. Rows live in static storage,
 * so the returned pointers stay valid for the whole run.
 */
#include "base/OrvPkHeader.h"

#include <cstring>

// The size starts at 24, a bare header, so GetDataSize gives 0 and IsEmpty holds until a payload
// is added and the size raised. The parameters start as ORV_PARAM_NONE rather than 0.
ORV_PK_HEADER::ORV_PK_HEADER()
    : wPartFlag(0),
      wPartIndex(0),
      wSize(ORV_PK_HEADER_SIZE),
      dwSequence(0),
      wServerType(0),
      dwGlobalID(0),
      wCommand(0),
      wParam1(ORV_PARAM_NONE),
      wParam2(ORV_PARAM_NONE),
      wParam3(ORV_PARAM_NONE) {}

// Subtracting only when the size exceeds the header keeps a short or corrupt size from giving a
// negative count; for example 510 gives 486, 24 gives 0 and 10 gives 0.
int ORV_PK_HEADER::GetDataSize() const {
  return wSize > ORV_PK_HEADER_SIZE ? static_cast<int>(wSize) - ORV_PK_HEADER_SIZE : 0;
}

namespace {

using D = ORV_CMD_DIRECTION;
// Rows with kAny travel on a connection to any server type, unlike rows that name a single type.
constexpr WORD kAny = ORV_CMD_ANY_SERVER;

// Rows stay in ascending id order, matching the enum, as the header promises for
// ORV_GetCommandTable. A new command needs a row here, or ORV_GetCommandInfo returns nullptr for
// it. CMD_PROXY_REPLY is Local and CMD_PROXY_BYTES is ToProxy, since neither travels as a framed
// server message.
const ORV_CMD_INFO kCommands[] = {
    {CMD_CHAT_BROADCAST, "CMD_CHAT_BROADCAST", D::ServerToClient, kAny},
    {CMD_ECHO_REQUEST_A, "CMD_ECHO_REQUEST_A", D::ServerToClient, kAny},
    {CMD_SERVER_ALERT, "CMD_SERVER_ALERT", D::ServerToClient, kAny},
    {CMD_LEVEL_TABLE, "CMD_LEVEL_TABLE", D::ServerToClient, kAny},
    {CMD_ECHO_REQUEST_B, "CMD_ECHO_REQUEST_B", D::ServerToClient, kAny},
    {CMD_SERVER_NOTICE, "CMD_SERVER_NOTICE", D::ServerToClient, kAny},
    {CMD_KICK, "CMD_KICK", D::ServerToClient, kAny},
    {CMD_ITEM_LIST, "CMD_ITEM_LIST", D::ServerToClient, kAny},
    {CMD_ITEM_USED, "CMD_ITEM_USED", D::ServerToClient, ORV_SERVER_LOBBY},
    {CMD_ITEM_GIVEN, "CMD_ITEM_GIVEN", D::ServerToClient, kAny},
    {CMD_ITEM_RECEIVED, "CMD_ITEM_RECEIVED", D::ServerToClient, kAny},
    {CMD_ITEM_ADDED, "CMD_ITEM_ADDED", D::ServerToClient, kAny},
    {CMD_ROOM_TREE, "CMD_ROOM_TREE", D::ServerToClient, ORV_SERVER_TREE},
    {CMD_USER_STATE, "CMD_USER_STATE", D::ServerToClient, kAny},
    {CMD_SEAT_ASSIGNED, "CMD_SEAT_ASSIGNED", D::ServerToClient, ORV_SERVER_LOBBY},
    {CMD_TABLE_STATE, "CMD_TABLE_STATE", D::ServerToClient, kAny},
    {CMD_TABLE_FAN, "CMD_TABLE_FAN", D::ServerToClient, kAny},
    {CMD_PING_ANSWER, "CMD_PING_ANSWER", D::ServerToClient, kAny},
    {CMD_PROXY_REPLY, "CMD_PROXY_REPLY", D::Local, kAny},
    {CMD_TREE_LOGIN_ANSWER, "CMD_TREE_LOGIN_ANSWER", D::ServerToClient, ORV_SERVER_TREE},
    {CMD_LOBBY_LOGIN_ANSWER, "CMD_LOBBY_LOGIN_ANSWER", D::ServerToClient, ORV_SERVER_LOBBY},
    {CMD_GAME_LOGIN_ANSWER, "CMD_GAME_LOGIN_ANSWER", D::ServerToClient, ORV_SERVER_GAME},
    {CMD_LOGIN_EXTRA, "CMD_LOGIN_EXTRA", D::ServerToClient, kAny},
    {CMD_RECONNECT_ANSWER, "CMD_RECONNECT_ANSWER", D::ServerToClient, kAny},
    {CMD_ECHO_REPLY_A, "CMD_ECHO_REPLY_A", D::ClientToServer, kAny},
    {CMD_ECHO_REPLY_B, "CMD_ECHO_REPLY_B", D::ClientToServer, kAny},
    {CMD_USE_ITEM, "CMD_USE_ITEM", D::ClientToServer, ORV_SERVER_LOBBY},
    {CMD_ROOM_TREE_REQUEST, "CMD_ROOM_TREE_REQUEST", D::ClientToServer, ORV_SERVER_TREE},
    {CMD_TREE_USER_STATUS, "CMD_TREE_USER_STATUS", D::ClientToServer, ORV_SERVER_TREE},
    {CMD_SIT_DOWN, "CMD_SIT_DOWN", D::ClientToServer, ORV_SERVER_LOBBY},
    {CMD_FIND_SEAT, "CMD_FIND_SEAT", D::ClientToServer, ORV_SERVER_LOBBY},
    {CMD_PING, "CMD_PING", D::ClientToServer, kAny},
    {CMD_PROXY_BYTES, "CMD_PROXY_BYTES", D::ToProxy, kAny},
    {CMD_TREE_LOGIN, "CMD_TREE_LOGIN", D::ClientToServer, ORV_SERVER_TREE},
    {CMD_LOBBY_LOGIN, "CMD_LOBBY_LOGIN", D::ClientToServer, ORV_SERVER_LOBBY},
    {CMD_TREE_LOGOFF, "CMD_TREE_LOGOFF", D::ClientToServer, ORV_SERVER_TREE},
    {CMD_LOBBY_LOGOFF, "CMD_LOBBY_LOGOFF", D::ClientToServer, ORV_SERVER_LOBBY},
    {CMD_GAME_LOGOFF, "CMD_GAME_LOGOFF", D::ClientToServer, ORV_SERVER_GAME},
    {CMD_RECONNECT, "CMD_RECONNECT", D::ClientToServer, kAny},
};

}  // namespace

// Returns the first row whose id matches; the ids in the table are unique, so that is the only
// match. An unknown id, including any value outside the enum, yields nullptr.
const ORV_CMD_INFO* ORV_GetCommandInfo(WORD id) {
  for (const auto& row : kCommands) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

const ORV_CMD_INFO* ORV_GetCommandTable(int* count) {
  // The count comes from the array's size at compile time, 39 rows; a null count is accepted when
  // the caller only wants the pointer.
  if (count != nullptr) *count = static_cast<int>(sizeof(kCommands) / sizeof(kCommands[0]));
  return kCommands;
}
