// The room's player list: 13 columns (face, id, nickname, score, level,
// network speed, win rate, break rate, wins, losses, draws, state, online
// time), one row per player with a copy of his record, the user himself
// pinned on top, sorting by a clicked column.
//
// Which statistics block a row shows follows the login mode (2: block A,
// else block B); the level title of a score, the face count and the faces'
// images are given by the owner, so the list needs nothing of the lobby.
//
// A face index at or above the face count shows that index modulo the
// count; a negative one (or a count of 0) shows no face.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "base/OrvNetMsgStruct.h"
#include "lobby/skin/ListCtrlEx.h"
#include "lobby/skin/SortHeaderCtrl.h"

#pragma pack(push, 1)
// A row's record: the user, then his state, table and seat in the room.
struct SPlayerListRow {
  SSToCUserData sUser;
  BYTE byState;   // 4 seated or watching, 5 ready, 6 playing
  WORD wTable;
  WORD wSeat;
  BYTE bySeated;  // 1: sitting at the table, else watching it
};
#pragma pack(pop)
static_assert(sizeof(SPlayerListRow) == 138, "row record");
static_assert(offsetof(SPlayerListRow, byState) == 132 && offsetof(SPlayerListRow, wTable) == 133 &&
                  offsetof(SPlayerListRow, wSeat) == 135 && offsetof(SPlayerListRow, bySeated) == 137,
              "row record layout");

constexpr int kPlayerColumnCount = 13;
constexpr DWORD kNoPinnedUser = 0xFFFFFFFFu;
extern const char kPlayerDefaultLevel[];  // "学徒"

// The heading of a column ("错误列" for any other number).
CString GetPlayerColumnName(int column);
// "坐下" / "旁观" (state 4, by the seated flag), "同意游戏" (5), "正在游戏" (6), else "".
CString GetPlayerStatusText(BYTE state, BYTE seated);
// The statistics block a row shows under a login mode.
const SUserPointData& GetPlayerPoints(const SPlayerListRow& row, BYTE loginMode);
// Negative, 0 or positive: the pinned user first in either direction, then
// the column's key, reversed when descending. Scores less than 1 apart are
// equal. A row compared with itself is equal.
int ComparePlayers(int column, BOOL ascending, DWORD pinnedUser, const SPlayerListRow* a, const SPlayerListRow* b,
                   BYTE loginMode);

class CPlayerListCtrl : public CListCtrlEx {
 public:
  using LevelNameFn = std::function<CString(double score)>;

  CPlayerListCtrl();
  ~CPlayerListCtrl() override;

  void SetLoginMode(BYTE mode) { m_byLoginMode = mode; }
  BYTE GetLoginMode() const { return m_byLoginMode; }
  // Face count of the face settings: a row shows its player's face id
  // modulo it (its picture from the list's face images).
  void SetFaceCount(int faceCount);
  // The level title of a score; without one every score is "学徒".
  void SetLevelNames(LevelNameFn names) { m_fnLevelName = std::move(names); }
  // Where the mouse wheel goes (the room, which scrolls its tables);
  // without one, the list's top-level window.
  void SetWheelTarget(HWND target) { m_hWheelTarget = target; }

  int InsertColumns();
  // With `pin` the record's user becomes the pinned one. 1, or 0.
  int AddOrUpdatePlayer(const SPlayerListRow& record, BOOL pin);
  // A row outside the list means the row of the record's user. 1, or 0
  // when there is none.
  int UpdatePlayer(const SPlayerListRow& record, int row);
  int RemovePlayer(DWORD userID);
  void RemoveAllPlayers();
  // The row of a user, or -1.
  int FindPlayerRow(DWORD userID) const;
  const SPlayerListRow* GetRowRecord(int row) const;

  CString GetPlayerCellText(const SPlayerListRow& row, int column) const;
  // What a click on a column does: the same column turns the direction,
  // another sorts by it ascending.
  void SortByColumn(int column);
  void SortAgain();

  int GetSortColumn() const { return m_nSortCol; }
  BOOL IsAscending() const { return m_bSortAsc; }
  DWORD GetPinnedUser() const { return m_dwPinnedUser; }
  CSortHeaderCtrl& GetSortHeader() { return m_HeaderCtrl; }

  static int ComparePlayersCallback(LPARAM a, LPARAM b, LPARAM list);

 protected:
  void PreSubclassWindow() override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  // A row's record and where it stands. The record comes first, so the
  // slot's address is the record's address the list's item data holds.
  struct SRowSlot {
    SPlayerListRow record;
    int row;
  };

  void TakeHeader();
  void SetCells(int row, const SPlayerListRow& record);
  void RebuildFaceList();
  int FaceOf(const SPlayerListRow& record) const;
  // Rows from `from` on took the places given by their order again.
  void RenumberFrom(int from);
  void FreeRows();

  int m_nSortCol;
  BOOL m_bSortAsc;
  DWORD m_dwPinnedUser;
  BYTE m_byLoginMode;
  int m_nFaceCount;
  LevelNameFn m_fnLevelName;
  HWND m_hWheelTarget;
  CSortHeaderCtrl m_HeaderCtrl;
  // The rows in the list's order and by user, so finding, adding, updating
  // and removing one never walks the list's items.
  std::vector<SRowSlot*> m_Rows;
  std::unordered_map<DWORD, SRowSlot*> m_RowByUser;
};
