/*
 * Keeps the room's table records and its users, and builds each table's label. Users live in a
 * list in arrival order. An id map and a (table, seat) map hold iterators into that list, and
 * those iterators stay valid while other entries are added or erased. Any change to an entry's
 * table or seat goes unindex, change, reindex, and RemoveUser unindexes before the list entry is
 * erased, so neither map keeps a dead iterator. ApplyUserState is the path that adds, moves and
 * drops users, and it tells the caller what the player list should do.
 */
#include "lobby/room/RoomData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/ErrorLogSystem.h"
#include "lobby/room/SeatRules.h"

namespace {

const char kRoomDataSource[] = ".\\RoomData";

// States 3 to 6, the range FindSeatedUser accepts as occupying a seat.
bool IsSeatedState(BYTE state) { return state >= 3 && state <= 6; }

}  // namespace

// [SECTION] Records and names

CString GetTableNameOf(const SSToCTableStateData& table) {
  if (table.byNegative != 0) return "负分桌";
  // The rate is rounded to the nearest whole number: 1.4 gives 1 and the no-番 label, 2.6 gives 3
  // and "3番桌", and 0.3 rounds to 0 and names nothing.
  const float rate = GetTableRate(table);
  // NaN and huge rates name nothing rather than overflow the conversion.
  if (!(rate > 0.0f) || rate > 1.0e6f) return "";
  const long n = std::lround(rate);
  if (n <= 0) return "";
  if (n == 1) return "无番桌";
  CString name;
  name.Format("%d番桌", static_cast<int>(n));
  return name;
}

// [SECTION] CRoomData

CRoomData::CRoomData() : m_nNextOrder(0) {}

void CRoomData::Reset(WORD tableCount) {
  // Larger counts are logged and clamped to kRoomMaxTables rather than refused.
  if (tableCount > kRoomMaxTables) {
    OutputError(kLogError, kRoomDataSource, __LINE__, "房间桌数超出范围：%u", static_cast<unsigned>(tableCount));
    tableCount = kRoomMaxTables;
  }
  // Every table is replaced with a default record, so nothing from the previous room survives.
  m_Tables.assign(tableCount, SSToCTableStateData());
  m_Users.clear();
  m_ByID.clear();
  m_BySeat.clear();
  m_nNextOrder = 0;
}

const SSToCTableStateData* CRoomData::GetTable(int index) const {
  if (index < 0 || index >= static_cast<int>(m_Tables.size())) return nullptr;
  return &m_Tables[static_cast<size_t>(index)];
}

bool CRoomData::SetTableState(int index, const SSToCTableStateData& record) {
  if (index < 0 || index >= static_cast<int>(m_Tables.size())) {
    // The record's password is never part of the line.
    OutputError(kLogError, kRoomDataSource, __LINE__, "桌子状态的桌号超出范围：%d（共%u桌）", index,
                static_cast<unsigned>(m_Tables.size()));
    return false;
  }
  m_Tables[static_cast<size_t>(index)] = record;
  return true;
}

void CRoomData::ClearTableStates() {
  for (SSToCTableStateData& table : m_Tables) table.Clear();
}

CString CRoomData::GetTableName(int index) const {
  const SSToCTableStateData* table = GetTable(index);
  return table != nullptr ? GetTableNameOf(*table) : CString();
}

bool CRoomData::IsSeatKey(WORD table, WORD seat, uint32_t* key) {
  if (table == kRoomNoTable || seat == kRoomNoSeat) return false;
  *key = (static_cast<uint32_t>(table) << 8) | seat;
  return true;
}

bool CRoomData::IsPlaceValid(const SSToCUserStateData& record, BYTE type) const {
  // Statistics and leaving name no place.
  if (type == 2 || type == 4) return true;
  const WORD table = record.wTable;
  const WORD seat = record.wSeat;
  // The no-table and no-seat markers pass, so a standing user is accepted and simply left out of
  // the seat index.
  const bool tableOk = table == kRoomNoTable || table < m_Tables.size();
  const bool seatOk = seat == kRoomNoSeat || seat < SSToCTableStateData::kMaxSeats;
  if (tableOk && seatOk) return true;
  OutputError(kLogError, kRoomDataSource, __LINE__, "玩家状态的桌号或座位号超出范围：用户%u 类型%u 桌%u 座%u（共%u桌）",
              record.sUser.dwUserID, static_cast<unsigned>(type), static_cast<unsigned>(table),
              static_cast<unsigned>(seat), static_cast<unsigned>(m_Tables.size()));
  return false;
}

void CRoomData::IndexSeat(EntryIt it) {
  uint32_t key = 0;
  if (IsSeatKey(it->record.wTable, it->record.wSeat, &key)) m_BySeat[key].push_back(it);
}

void CRoomData::UnindexSeat(EntryIt it) {
  uint32_t key = 0;
  if (!IsSeatKey(it->record.wTable, it->record.wSeat, &key)) return;
  auto found = m_BySeat.find(key);
  if (found == m_BySeat.end()) return;
  std::vector<EntryIt>& list = found->second;
  // Only this user's iterator is removed; other users claiming the same seat keep theirs.
  list.erase(std::remove(list.begin(), list.end(), it), list.end());
  // Empty lists are dropped, so any key present in m_BySeat has at least one claimant.
  if (list.empty()) m_BySeat.erase(found);
}

void CRoomData::RemoveUser(DWORD userID) {
  auto found = m_ByID.find(userID);
  if (found == m_ByID.end()) return;
  // Unindexed while the iterator is still valid, before the list erase would invalidate it.
  UnindexSeat(found->second);
  m_Users.erase(found->second);
  m_ByID.erase(found);
}

ENUM_ROOM_ROW_ACTION CRoomData::ApplyUserState(BYTE type, const SSToCUserStateData& record,
                                               const SSToCUserStateData** row) {
  *row = &record;
  if (type > 4) return ROOM_ROW_NONE;
  if (!IsPlaceValid(record, type)) return ROOM_ROW_NONE;
  const DWORD id = record.sUser.dwUserID;
  switch (type) {
    case 0:
    case 1: {
      // Any earlier entry with this id is dropped first, so an add or re-add gives the user a new
      // arrival number and moves them to the end of the order.
      RemoveUser(id);
      m_Users.push_back(SEntry{m_nNextOrder++, record});
      EntryIt it = std::prev(m_Users.end());
      m_ByID[id] = it;
      IndexSeat(it);
      *row = &it->record;
      return ROOM_ROW_ADD;
    }
    case 2:
      RemoveUser(id);
      return ROOM_ROW_REMOVE;
    default: {
      auto found = m_ByID.find(id);
      // A change for an unknown id asks the list to remove that id's row, with the incoming record
      // as row.
      if (found == m_ByID.end()) return ROOM_ROW_REMOVE;
      EntryIt it = found->second;
      SSToCUserStateData& entry = it->record;
      if (type == 3) {
        // The old seat key must be removed before the place fields change, because UnindexSeat
        // computes the key from the stored record.
        UnindexSeat(it);
        entry.byUserState = record.byUserState;
        entry.wTable = record.wTable;
        entry.wSeat = record.wSeat;
        entry.byValue = record.byValue;
        IndexSeat(it);
      }
      // Both update types copy the points and the net speed; only type 3 also changes state and
      // place.
      entry.sUser.sPointA = record.sUser.sPointA;
      entry.sUser.sPointB = record.sUser.sPointB;
      entry.sUser.wNetSpeed = record.sUser.wNetSpeed;
      *row = &entry;
      return ROOM_ROW_UPDATE;
    }
  }
}

const SSToCUserStateData* CRoomData::FindUser(DWORD userID) const {
  auto found = m_ByID.find(userID);
  return found != m_ByID.end() ? &found->second->record : nullptr;
}

const SSToCUserStateData* CRoomData::FindSeatedUser(int table, int seat) const {
  if (table < 0 || seat < 0 || table >= static_cast<int>(m_Tables.size()) ||
      seat >= SSToCTableStateData::kMaxSeats)
    return nullptr;
  uint32_t key = 0;
  // The return value can be ignored because the range checks above exclude both no-place markers.
  IsSeatKey(static_cast<WORD>(table), static_cast<WORD>(seat), &key);
  auto found = m_BySeat.find(key);
  if (found == m_BySeat.end()) return nullptr;
  const SEntry* best = nullptr;
  for (const EntryIt& it : found->second)
    if (IsSeatedState(it->record.byUserState) && (best == nullptr || it->nOrder < best->nOrder)) best = &*it;
  return best != nullptr ? &best->record : nullptr;
}

std::vector<const SSToCUserStateData*> CRoomData::GetUsers() const {
  std::vector<const SSToCUserStateData*> users;
  users.reserve(m_Users.size());
  // The pointers refer to stored entries and stay valid only until the next change that removes
  // those users.
  for (const SEntry& entry : m_Users) users.push_back(&entry.record);
  return users;
}
