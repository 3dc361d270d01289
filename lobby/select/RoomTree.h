// The room tree of game selection as data: the records of the last full
// room tree (1101, p3 = 1) in arrival order, the items the tree control
// shows made from them, the player counts of later updates (p3 = 2) and
// the totals of the nodes above the rooms. The game-selection dialog
// copies the items into its tree control, one by one in the order given,
// each at the end of its parent's children; every other question (which
// record an item shows, whether a room is full, the path of a room) is
// answered here.
//
// Items are made level by level, depth 0 first, each level in list order,
// so records may arrive in any order: a child that comes before its parent
// still finds it. A record whose parent is not in the tree by then is left
// out. Depth-0 records are top-level items.
//
// Node ids come from the server and are used only as keys: every look-up
// by id goes through an index (the first record, and the first item, made
// for the id), never through a scan of the tree. Depths and counts are
// taken as they come but index nothing; totals add up in 64 bits and stop
// at the largest count a record holds.
//
// Texts: "%s(%u人)" with the name and the players; a game node (type 4)
// whose program is missing or outdated adds "(请双击下载)" and shows no
// logo. The texts are made when the tree is built: a player-count update
// changes the counts that the room-full check reads and the totals, and
// the texts follow at the next build.
//
// [SECTION] Records and items      SetRecords, Rebuild, GetItems, GetItemRecord
// [SECTION] Counts and totals      ApplyCounts, UpdateTotals
// [SECTION] Questions              FindRecord, FindItem, IsRoomFull, GetRoomPath
#pragma once

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/OrvNetMsgStruct.h"
#include "lobby/core/LobbySinks.h"
#include "platform/core/core.h"

// Node types the lobby acts on.
constexpr BYTE ROOM_NODE_ROOM = 2;
constexpr BYTE ROOM_NODE_GAME = 4;

// One item of the tree control.
struct SRoomTreeItem {
  int nRecord;      // the record it shows (GetRecords)
  int nParent;      // the parent item, -1 at the top level
  CString strText;  // as the tree shows it
  int nImage;       // index in the game-logo image list
  bool bExpanded;   // it has a child of depth 1 and opens at once
};

class CRoomTree {
 public:
  // Whether the program a game node needs is installed and current.
  typedef std::function<bool(const SSToCRoomTreeData&)> ProgramCheck;
  // The logo image of a game id; 0 when it has none.
  typedef std::function<int(WORD gameID)> LogoImage;

  // Image of the top-level items.
  static constexpr int kTopLevelImage = 1;

  CRoomTree();

  // Both start as "every program is ready" and "no logo" (image 0).
  void SetProgramCheck(ProgramCheck check) { m_ProgramCheck = std::move(check); }
  void SetLogoImage(LogoImage logo) { m_LogoImage = std::move(logo); }

  // [SECTION] Records and items

  // A full tree: the list becomes `records`, the totals are computed and
  // the items built again.
  void SetRecords(const std::vector<SSToCRoomTreeData>& records);
  // Builds the items again from the list (the texts take the counts and
  // program states of now).
  void Rebuild();
  void Clear();

  const std::vector<SSToCRoomTreeData>& GetRecords() const { return m_Records; }
  const std::vector<SRoomTreeItem>& GetItems() const { return m_Items; }
  // The record an item shows, NULL for an index that is no item.
  const SSToCRoomTreeData* GetItemRecord(int item) const;
  // The item the tree selects after a build (the last top-level item), -1
  // without items.
  int GetSelectedAfterBuild() const { return m_nSelected; }

  // [SECTION] Counts and totals

  // A player-count update: every record of a listed id takes its count (ids
  // not in the list change nothing); then the totals. The item texts stay.
  void ApplyCounts(const std::vector<SRoomPlayerCount>& counts);
  // With at least two records: the first depth-0 record's players become
  // the players of its subtree, where a node's children are the records
  // naming it as parent one level deeper, a room counts its players, and
  // every other node counts its own subtree, which it also keeps as its
  // players.
  void UpdateTotals();

  // [SECTION] Questions

  // The first record, or item, of a node id; NULL or -1 when none.
  const SSToCRoomTreeData* FindRecord(WORD nodeID) const;
  int FindItem(WORD nodeID) const;
  // Players at or above capacity.
  static bool IsRoomFull(const SSToCRoomTreeData& room);
  // "碧澜苑 > 斗地主 > 新手区": the names of the node's items from the top
  // level down to the node. A node without an item of its own starts from
  // its parent's item; a node outside the tree is its name alone.
  CString GetRoomPath(WORD nodeID) const;

 private:
  // The first record of an id, and for each record the next one of the
  // same id (-1 at the end).
  void IndexRecords();
  CString ItemText(const SSToCRoomTreeData& record, bool needsProgram) const;

  std::vector<SSToCRoomTreeData> m_Records;
  std::unordered_map<WORD, int> m_FirstRecord;
  std::vector<int> m_NextSameID;

  std::vector<SRoomTreeItem> m_Items;
  std::unordered_map<WORD, int> m_FirstItem;
  int m_nSelected;

  ProgramCheck m_ProgramCheck;
  LogoImage m_LogoImage;
};
