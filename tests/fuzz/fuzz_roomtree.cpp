// The room tree on untrusted records and counts: ids, parents, depths and
// counts as a faulty server may send them. Every item shows a record, sits
// below an item made before it whose node is its record's parent, and
// every path ends.
//
// Input: one byte n, then n records of 11 bytes (node type, node id,
// parent id, depth, players; little-endian), then count updates of 6 bytes
// (node id, players) to the end.
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "lobby/select/RoomTree.h"

namespace {

constexpr size_t kRecordBytes = 11;
constexpr size_t kCountBytes = 6;

WORD Word(const uint8_t* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
DWORD Dword(const uint8_t* p) { return static_cast<DWORD>(Word(p)) | static_cast<DWORD>(Word(p + 2)) << 16; }

void Check(const CRoomTree& tree) {
  const auto& records = tree.GetRecords();
  const auto& items = tree.GetItems();
  if (items.size() > records.size()) __builtin_trap();
  for (size_t i = 0; i < items.size(); ++i) {
    const SRoomTreeItem& item = items[i];
    if (item.nRecord < 0 || static_cast<size_t>(item.nRecord) >= records.size()) __builtin_trap();
    const SSToCRoomTreeData& r = records[item.nRecord];
    if (r.wDepth == 0) {
      if (item.nParent != -1) __builtin_trap();
    } else {
      if (item.nParent < 0 || static_cast<size_t>(item.nParent) >= i) __builtin_trap();
      if (records[items[item.nParent].nRecord].wNodeID != r.wParentID) __builtin_trap();
    }
    if (static_cast<size_t>(item.strText.GetLength()) != strlen(item.strText)) __builtin_trap();
    const int first = tree.FindItem(r.wNodeID);
    if (first < 0 || static_cast<size_t>(first) > i) __builtin_trap();
  }
  for (const SSToCRoomTreeData& r : records) (void)tree.GetRoomPath(r.wNodeID);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t n = data[0];
  const uint8_t* p = data + 1;
  size_t left = size - 1;
  std::vector<SSToCRoomTreeData> records;
  for (size_t i = 0; i < n && left >= kRecordBytes; ++i, p += kRecordBytes, left -= kRecordBytes) {
    SSToCRoomTreeData r;
    r.byNodeType = p[0];
    r.wNodeID = Word(p + 1);
    r.wParentID = Word(p + 3);
    r.wDepth = Word(p + 5);
    r.dwPlayers = Dword(p + 7);
    r.dwCapacity = 100;
    std::memcpy(r.szName, "node", 5);
    records.push_back(r);
  }
  std::vector<SRoomPlayerCount> counts;
  for (; left >= kCountBytes; p += kCountBytes, left -= kCountBytes) counts.push_back({Word(p), Dword(p + 2)});

  CRoomTree tree;
  tree.SetProgramCheck([](const SSToCRoomTreeData& r) { return (r.wNodeID & 1) == 0; });
  tree.SetRecords(records);
  Check(tree);
  tree.ApplyCounts(counts);
  std::map<WORD, DWORD> last;
  for (const SRoomPlayerCount& c : counts) last[c.wNodeID] = c.dwPlayers;
  for (const auto& [id, players] : last) {
    const SSToCRoomTreeData* r = tree.FindRecord(id);
    // Rooms keep the last count they were given; other nodes, and the
    // first top-level node whatever it is, may take a total.
    if (r != nullptr && r->byNodeType == ROOM_NODE_ROOM && r->wDepth > 0 && r->dwPlayers != players) __builtin_trap();
  }
  tree.Rebuild();
  Check(tree);
  return 0;
}
