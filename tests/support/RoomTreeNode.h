// Room-tree records for the tests and the benchmark of game selection.
#pragma once

#include "base/ERString.h"
#include "base/OrvNetMsgStruct.h"

namespace orvtest {

// A node of the room tree: the fields game selection reads, the others at
// their defaults.
inline SSToCRoomTreeData TreeNode(WORD id, WORD parent, WORD depth, BYTE type, const char* name, DWORD players = 0,
                                  DWORD capacity = 100, WORD gameID = 0xFFFF, const char* gameName = "") {
  SSToCRoomTreeData r;
  r.wNodeID = id;
  r.wParentID = parent;
  r.wDepth = depth;
  r.byNodeType = type;
  ORV_SafeStrCpy(r.szName, sizeof r.szName, name);
  r.dwPlayers = players;
  r.dwCapacity = capacity;
  r.wGameID = gameID;
  ORV_SafeStrCpy(r.szGameName, sizeof r.szGameName, gameName);
  return r;
}

}  // namespace orvtest
