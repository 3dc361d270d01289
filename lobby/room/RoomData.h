// What the room window keeps of the room it shows: the users the lobby
// server reported (in arrival order, at most one entry per user id), one
// table record per table, and the last 番 settings.
//
// Users are indexed by id and the seated ones by (table, seat), so a full
// room (thousands of users and tables) applies its updates and draws its
// grid without scanning the user list.
//
// Server-given table and seat numbers are checked before they index
// anything: a table record beyond the room's table count, and a user record
// naming a table beyond it or a seat beyond the eight a table can hold, are
// ignored and logged. Table passwords travel in the table records; nothing
// here logs them.
//
// [SECTION] Records and names
// [SECTION] CRoomData
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "base/OrvNetMsgStruct.h"
#include "platform/core/core.h"

// [SECTION] Records and names

constexpr WORD kRoomNoTable = 0xFFFF;  // a user who sits nowhere
constexpr WORD kRoomNoSeat = 0xFFFF;
constexpr WORD kRoomMaxTables = 3000;

// User states of SSToCUserStateData::byUserState.
constexpr BYTE kUserStateSeated = 4;
constexpr BYTE kUserStateReady = 5;
constexpr BYTE kUserStatePlaying = 6;

// A table's 番 label: "负分桌", "无番桌", "%d番桌" or empty.
CString GetTableNameOf(const SSToCTableStateData& table);

// What the player list does after a user-state change.
enum ENUM_ROOM_ROW_ACTION {
  ROOM_ROW_NONE = 0,
  ROOM_ROW_ADD = 1,     // add or update the row of the record
  ROOM_ROW_UPDATE = 2,  // rewrite the row of the record
  ROOM_ROW_REMOVE = 3,  // remove the row of the user id
};

// [SECTION] CRoomData

class CRoomData {
 public:
  CRoomData();

  // A new room: `tableCount` default tables (at most 3000), no users.
  void Reset(WORD tableCount);
  WORD GetTableCount() const { return static_cast<WORD>(m_Tables.size()); }

  // The table record, or NULL for an index not below the table count.
  const SSToCTableStateData* GetTable(int index) const;
  // false (and logged) for an index not below the table count.
  bool SetTableState(int index, const SSToCTableStateData& record);
  void ClearTableStates();
  CString GetTableName(int index) const;

  // One user-state change of type 0-4. The action the player list takes and
  // the record it takes it with (the stored entry where there is one); a
  // record naming an impossible table or seat changes nothing (logged).
  ENUM_ROOM_ROW_ACTION ApplyUserState(BYTE type, const SSToCUserStateData& record,
                                      const SSToCUserStateData** row);

  const SSToCUserStateData* FindUser(DWORD userID) const;
  // The first user in arrival order at (table, seat) who is seated, ready
  // or playing (state 3-6); NULL otherwise.
  const SSToCUserStateData* FindSeatedUser(int table, int seat) const;
  size_t GetUserCount() const { return m_Users.size(); }
  // Every user in arrival order.
  std::vector<const SSToCUserStateData*> GetUsers() const;

  SSToCTableFan m_Fan;

 private:
  struct SEntry {
    uint64_t nOrder;
    SSToCUserStateData record;
  };
  typedef std::list<SEntry>::iterator EntryIt;

  // Whether a user record's table and seat may index the room.
  bool IsPlaceValid(const SSToCUserStateData& record, BYTE type) const;
  static bool IsSeatKey(WORD table, WORD seat, uint32_t* key);
  void IndexSeat(EntryIt it);
  void UnindexSeat(EntryIt it);
  void RemoveUser(DWORD userID);

  std::vector<SSToCTableStateData> m_Tables;
  std::list<SEntry> m_Users;
  std::unordered_map<DWORD, EntryIt> m_ByID;
  // (table, seat) -> the users who claim it, in no order.
  std::unordered_map<uint32_t, std::vector<EntryIt>> m_BySeat;
  uint64_t m_nNextOrder;
};
