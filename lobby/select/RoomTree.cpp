/*
 * Keeps the server's room-tree records and builds from them the display items and player totals.
 * SetRecords copies the records, indexes them by node id (duplicate ids are chained), sums the
 * players up the tree, and rebuilds the items. ApplyCounts changes counts and totals but not the
 * items, whose texts change only on Rebuild. Items refer to records by index and to their parents
 * by item index; m_FirstItem maps a node id to its first item. The program check and the logo
 * lookup are callbacks that default to "ready" and image 0.
 */
#include "lobby/select/RoomTree.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "base/ErrorLogSystem.h"

namespace {

const char kRoomTreeSource[] = ".\\GameSelectDlg";

// The most a record's player count holds; totals stop there.
constexpr uint64_t kMaxPlayers = 0xFFFFFFFFu;

// A node as the totals see it: its id at its depth.
uint32_t NodeKey(WORD nodeID, WORD depth) { return (static_cast<uint32_t>(depth) << 16) | nodeID; }
// The depth sits in the high 16 bits: id 5 at depth 2 is 0x00020005, so the same id at two depths
// gives two keys.
uint32_t NodeKey(const SSToCRoomTreeData& r) { return NodeKey(r.wNodeID, r.wDepth); }

bool IsRoom(const SSToCRoomTreeData& r) { return r.byNodeType == ROOM_NODE_ROOM; }

}  // namespace

CRoomTree::CRoomTree()
    : m_nSelected(-1), m_ProgramCheck([](const SSToCRoomTreeData&) { return true; }), m_LogoImage([](WORD) { return 0; }) {}

// ---------------------------------------------------------------------------
// [SECTION] Records and items

void CRoomTree::SetRecords(const std::vector<SSToCRoomTreeData>& records) {
  // The records are indexed before anything looks them up. Totals come before Rebuild because the
  // item texts read dwPlayers.
  m_Records = records;
  IndexRecords();
  // The texts show the totals from the first build on.
  UpdateTotals();
  Rebuild();
}

void CRoomTree::Clear() {
  m_Records.clear();
  IndexRecords();
  m_Items.clear();
  m_FirstItem.clear();
  m_nSelected = -1;
}

void CRoomTree::IndexRecords() {
  m_FirstRecord.clear();
  // Every link starts at −1, meaning "no later record with this id".
  m_NextSameID.assign(m_Records.size(), -1);
  // Walked backwards, each record goes in front of the later ones of its id.
  for (int i = static_cast<int>(m_Records.size()) - 1; i >= 0; --i) {
    const WORD id = m_Records[i].wNodeID;
    auto found = m_FirstRecord.find(id);
    // For ids [7, 3, 7], the backward walk leaves first[7] = 0 with next[0] = 2, and first[3] = 1.
    // The chain for id 7 is then 0 → 2 → −1.
    if (found != m_FirstRecord.end()) {
      m_NextSameID[i] = found->second;
      found->second = i;
    } else {
      m_FirstRecord.emplace(id, i);
    }
  }
}

void CRoomTree::Rebuild() {
  m_Items.clear();
  m_FirstItem.clear();
  m_nSelected = -1;
  m_Items.reserve(m_Records.size());

  // Level by level, each level in list order.
  std::vector<int> order(m_Records.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort puts lower depths first and keeps list order within a depth, so a parent one
  // level up already has its item. A parent that comes later in that order is not found, and its
  // child is counted as an orphan.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return m_Records[a].wDepth < m_Records[b].wDepth; });

  int orphans = 0;
  for (const int index : order) {
    const SSToCRoomTreeData& record = m_Records[index];
    SRoomTreeItem item;
    item.nRecord = index;
    item.nParent = -1;
    item.bExpanded = false;
    // Only game nodes are checked. A game that is not ready gets image 0 and the download suffix
    // instead of its logo.
    const bool needsProgram = record.byNodeType == ROOM_NODE_GAME && !m_ProgramCheck(record);
    if (record.wDepth == 0) {
      item.nImage = kTopLevelImage;
    } else {
      auto parent = m_FirstItem.find(record.wParentID);
      if (parent == m_FirstItem.end()) {
        ++orphans;
        continue;
      }
      item.nParent = parent->second;
      item.nImage = needsProgram ? 0 : m_LogoImage(record.wGameID);
      // Parents of depth-1 items (the top level) are shown expanded.
      if (record.wDepth == 1) m_Items[item.nParent].bExpanded = true;
    }
    item.strText = ItemText(record, needsProgram);
    const int made = static_cast<int>(m_Items.size());
    m_Items.push_back(item);
    // emplace keeps the first item of a repeated id, so later duplicates are never found as
    // parents.
    m_FirstItem.emplace(record.wNodeID, made);
    // With several depth-0 records, the last one ends up selected.
    if (record.wDepth == 0) m_nSelected = made;
  }
  if (orphans > 0)
    OutputWarning(kLogWarning, kRoomTreeSource, __LINE__, "房间树中有%d个节点找不到上级节点，未显示", orphans);
}

CString CRoomTree::ItemText(const SSToCRoomTreeData& record, bool needsProgram) const {
  CString text;
  // A node named "A" with 12 players reads "A(12人)".
  text.Format("%s(%u人)", ORV_FieldText(record.szName).GetString(), static_cast<unsigned>(record.dwPlayers));
  if (needsProgram) text += "(请双击下载)";
  return text;
}

const SSToCRoomTreeData* CRoomTree::GetItemRecord(int item) const {
  // Out-of-range items, −1 included, give null rather than an index error.
  if (item < 0 || item >= static_cast<int>(m_Items.size())) return nullptr;
  return &m_Records[m_Items[item].nRecord];
}

// ---------------------------------------------------------------------------
// [SECTION] Counts and totals

void CRoomTree::ApplyCounts(const std::vector<SRoomPlayerCount>& counts) {
  for (const SRoomPlayerCount& count : counts) {
    auto found = m_FirstRecord.find(count.wNodeID);
    if (found == m_FirstRecord.end()) continue;
    // Every record that shares the id gets the count, not just the first. Ids the tree does not
    // hold are skipped.
    for (int i = found->second; i >= 0; i = m_NextSameID[i]) m_Records[i].dwPlayers = count.dwPlayers;
  }
  UpdateTotals();
}

void CRoomTree::UpdateTotals() {
  // The root is the first depth-0 record. With fewer than two records there is nothing to sum.
  if (m_Records.size() < 2) return;
  auto root = std::find_if(m_Records.begin(), m_Records.end(), [](const SSToCRoomTreeData& r) { return r.wDepth == 0; });
  if (root == m_Records.end()) return;

  // The children of every node, by its key.
  std::unordered_map<uint32_t, std::vector<int>> children;
  for (int i = 0; i < static_cast<int>(m_Records.size()); ++i) {
    const SSToCRoomTreeData& r = m_Records[i];
    // A child is filed under its parent id at one level up, so a parent found at the wrong depth
    // never collects it.
    if (r.wDepth > 0) children[NodeKey(r.wParentID, static_cast<WORD>(r.wDepth - 1))].push_back(i);
  }
  const auto childrenOf = [&](uint32_t key) -> const std::vector<int>* {
    auto found = children.find(key);
    return found != children.end() ? &found->second : nullptr;
  };

  // Sums after their children's, on a stack of our own: a chain of nodes
  // as deep as the server likes costs no call depth. Each node id at each
  // depth is summed once, however many records repeat it.
  std::unordered_map<uint32_t, uint64_t> sums;
  // This is a post-order walk: a node whose non-room children are not yet summed pushes them and
  // is revisited later. A child's key has a depth one greater than its parent's, so the walk
  // cannot loop.
  std::vector<uint32_t> stack{NodeKey(*root)};
  while (!stack.empty()) {
    const uint32_t key = stack.back();
    if (sums.count(key) != 0) {
      stack.pop_back();
      continue;
    }
    const std::vector<int>* kids = childrenOf(key);
    bool ready = true;
    if (kids != nullptr) {
      for (const int c : *kids) {
        if (IsRoom(m_Records[c])) continue;
        const uint32_t kid = NodeKey(m_Records[c]);
        if (sums.count(kid) == 0) {
          stack.push_back(kid);
          ready = false;
        }
      }
    }
    if (!ready) continue;
    uint64_t total = 0;
    if (kids != nullptr) {
      // Rooms add their own counts; other nodes add their computed sums.
      for (const int c : *kids) total += IsRoom(m_Records[c]) ? m_Records[c].dwPlayers : sums[NodeKey(m_Records[c])];
    }
    // Sums are capped: two rooms of 0xFFFFFFFF each total 0x1FFFFFFFE, which is stored as
    // 0xFFFFFFFF.
    sums[key] = std::min(total, kMaxPlayers);
    stack.pop_back();
  }

  // Every node reached below the root keeps its sum.
  root->dwPlayers = static_cast<DWORD>(sums[NodeKey(*root)]);
  std::vector<uint32_t> open{NodeKey(*root)};
  // The seen set makes a key repeated by several records expand only once. Nodes not reachable
  // from the root keep their old counts.
  std::unordered_map<uint32_t, bool> seen{{open.front(), true}};
  while (!open.empty()) {
    const uint32_t key = open.back();
    open.pop_back();
    const std::vector<int>* kids = childrenOf(key);
    if (kids == nullptr) continue;
    for (const int c : *kids) {
      SSToCRoomTreeData& r = m_Records[c];
      // Rooms keep the counts the server gave them.
      if (IsRoom(r)) continue;
      const uint32_t kid = NodeKey(r);
      r.dwPlayers = static_cast<DWORD>(sums[kid]);
      if (seen.emplace(kid, true).second) open.push_back(kid);
    }
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Questions

const SSToCRoomTreeData* CRoomTree::FindRecord(WORD nodeID) const {
  auto found = m_FirstRecord.find(nodeID);
  return found != m_FirstRecord.end() ? &m_Records[found->second] : nullptr;
}

int CRoomTree::FindItem(WORD nodeID) const {
  auto found = m_FirstItem.find(nodeID);
  return found != m_FirstItem.end() ? found->second : -1;
}

// A capacity of 0 makes every room full.
bool CRoomTree::IsRoomFull(const SSToCRoomTreeData& room) { return room.dwPlayers >= room.dwCapacity; }

CString CRoomTree::GetRoomPath(WORD nodeID) const {
  const SSToCRoomTreeData* record = FindRecord(nodeID);
  if (record == nullptr) return CString();
  CString path = ORV_FieldText(record->szName);
  const int item = FindItem(nodeID);
  // A node without an item (an orphan) starts from its parent's item, so the path still shows the
  // levels above it.
  int up = item >= 0 ? m_Items[item].nParent : (record->wDepth > 0 ? FindItem(record->wParentID) : -1);
  // Parents are always made before their children, so this ends.
  for (; up >= 0; up = m_Items[up].nParent)
    path = ORV_FieldText(m_Records[m_Items[up].nRecord].szName) + " > " + path;
  return path;
}
