// Game selection's room tree with 3,000 rooms: a full tree (1101, p3 = 1:
// the list replaced, totals, every item made with its text) and then a
// player-count update of every room (p3 = 2: the counts, then the totals),
// against the goal of both together in under 100 ms.
//
// The tree: 14 games of 4 zones each below one top-level node, the rooms
// spread over the zones, records arriving in a fixed shuffled order. Game
// nodes are checked for their program as the dialog does (the programs
// are missing here, so each check is a failed look-up of a file).
//
// Beside it, measured in the same run, the reference: the same work done
// by walking the tree from its first item for every record's parent, with
// a list scan per level, per updated count and per summed node.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "lobby/select/GameSelectLogic.h"
#include "lobby/select/RoomTree.h"
#include "tests/support/RoomTreeNode.h"

namespace {

constexpr int kGames = 14;
constexpr int kZonesPerGame = 4;
constexpr int kRooms = 3000;
constexpr int kRuns = 7;
constexpr double kGoalMs = 100.0;

SSToCRoomTreeData Node(WORD id, WORD parent, WORD depth, BYTE type, const char* name, WORD game) {
  return orvtest::TreeNode(id, parent, depth, type, name, 0, 300, game, "Laird");
}

std::vector<SSToCRoomTreeData> Records() {
  std::vector<SSToCRoomTreeData> records;
  records.push_back(Node(1, 0, 0, 0, "碧澜苑", 0xFFFF));
  WORD next = 100;
  std::vector<WORD> zones;
  for (int g = 0; g < kGames; ++g) {
    const WORD game = next++;
    const WORD gameID = static_cast<WORD>(2001 + g % 10);
    records.push_back(Node(game, 1, 1, ROOM_NODE_GAME, "斗地主", gameID));
    for (int z = 0; z < kZonesPerGame; ++z) {
      zones.push_back(next);
      records.push_back(Node(next++, game, 2, 0, "新手区", gameID));
    }
  }
  for (int r = 0; r < kRooms; ++r) {
    const WORD zone = zones[static_cast<size_t>(r) % zones.size()];
    SSToCRoomTreeData room = Node(next++, zone, 3, ROOM_NODE_ROOM, "欢乐房间", 2002);
    room.dwPlayers = static_cast<DWORD>(r % 300);
    records.push_back(room);
  }
  std::mt19937 rng(1101);
  std::shuffle(records.begin(), records.end(), rng);
  return records;
}

std::vector<SRoomPlayerCount> Counts(const std::vector<SSToCRoomTreeData>& records) {
  std::vector<SRoomPlayerCount> counts;
  for (const SSToCRoomTreeData& r : records)
    if (r.byNodeType == ROOM_NODE_ROOM) counts.push_back({r.wNodeID, (r.dwPlayers + 7) % 300});
  return counts;
}

bool ProgramReady(const SSToCRoomTreeData& r) {
  return CompareGameVersion(r.szGameName, r.sVersion, CString(".\\bench_room_tree_no_games\\")) == 0;
}

// The reference: a tree control's items as first-child / next-sibling
// links, found by a depth-first walk from the first item.
class ReferenceTree {
 public:
  void SetRecords(const std::vector<SSToCRoomTreeData>& records) {
    records_ = records;
    UpdateTotals();
    Rebuild();
  }

  void Update(const std::vector<SRoomPlayerCount>& counts) {
    for (const SRoomPlayerCount& c : counts)
      for (SSToCRoomTreeData& r : records_)
        if (r.wNodeID == c.wNodeID) r.dwPlayers = c.dwPlayers;
    UpdateTotals();
  }

  size_t Items() const { return items_.size(); }

 private:
  struct Item {
    WORD id;
    int firstChild = -1, lastChild = -1, next = -1;
    CString text;
  };

  int Find(WORD id, int at) const {
    for (; at >= 0; at = items_[at].next) {
      if (items_[at].id == id) return at;
      const int below = Find(id, items_[at].firstChild);
      if (below >= 0) return below;
    }
    return -1;
  }

  void Insert(int parent, const SSToCRoomTreeData& r, bool needsProgram) {
    Item item;
    item.id = r.wNodeID;
    item.text.Format("%s(%u人)", r.szName, static_cast<unsigned>(r.dwPlayers));
    if (needsProgram) item.text += "(请双击下载)";
    const int index = static_cast<int>(items_.size());
    items_.push_back(item);
    int& first = parent >= 0 ? items_[parent].firstChild : top_;
    int& last = parent >= 0 ? items_[parent].lastChild : topLast_;
    if (first < 0)
      first = index;
    else
      items_[last].next = index;
    last = index;
  }

  void Rebuild() {
    items_.clear();
    top_ = topLast_ = -1;
    WORD deepest = 0;
    for (const SSToCRoomTreeData& r : records_) deepest = std::max(deepest, r.wDepth);
    for (WORD depth = 0; depth <= deepest; ++depth) {
      for (const SSToCRoomTreeData& r : records_) {
        if (r.wDepth != depth) continue;
        const bool needsProgram = r.byNodeType == ROOM_NODE_GAME && !ProgramReady(r);
        if (depth == 0) {
          Insert(-1, r, needsProgram);
          continue;
        }
        const int parent = Find(r.wParentID, top_);
        if (parent >= 0) Insert(parent, r, needsProgram);
      }
    }
  }

  DWORD Sum(WORD id, WORD depth) {
    DWORD total = 0;
    for (SSToCRoomTreeData& r : records_) {
      if (r.wParentID != id || r.wDepth != depth + 1) continue;
      if (r.byNodeType == ROOM_NODE_ROOM) {
        total += r.dwPlayers;
      } else {
        r.dwPlayers = Sum(r.wNodeID, r.wDepth);
        total += r.dwPlayers;
      }
    }
    return total;
  }

  void UpdateTotals() {
    if (records_.size() < 2) return;
    for (SSToCRoomTreeData& r : records_) {
      if (r.wDepth != 0) continue;
      r.dwPlayers = Sum(r.wNodeID, 0);
      break;
    }
  }

  std::vector<SSToCRoomTreeData> records_;
  std::vector<Item> items_;
  int top_ = -1, topLast_ = -1;
};

double Ms(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  const std::vector<SSToCRoomTreeData> records = Records();
  const std::vector<SRoomPlayerCount> counts = Counts(records);

  double full = 1e9, update = 1e9, refFull = 1e9, refUpdate = 1e9;
  size_t items = 0, refItems = 0;
  // Runs alternate; the best of each is kept.
  for (int run = 0; run < kRuns; ++run) {
    CRoomTree tree;
    tree.SetProgramCheck(ProgramReady);
    full = std::min(full, Ms([&] { tree.SetRecords(records); }));
    update = std::min(update, Ms([&] { tree.ApplyCounts(counts); }));
    items = tree.GetItems().size();

    ReferenceTree reference;
    refFull = std::min(refFull, Ms([&] { reference.SetRecords(records); }));
    refUpdate = std::min(refUpdate, Ms([&] { reference.Update(counts); }));
    refItems = reference.Items();
  }
  if (items != records.size() || refItems != records.size()) {
    std::fprintf(stderr, "the trees lost items: %zu and %zu of %zu\n", items, refItems, records.size());
    return 1;
  }
  const double total = full + update;
  std::printf("room_tree_%d_rooms (%zu records): full tree %.2f ms + update of every room %.2f ms = %.2f ms "
              "(goal: under %.0f ms, %s); reference walking the tree per record and scanning the list per count "
              "and node: %.2f ms + %.2f ms = %.2f ms\n",
              kRooms, records.size(), full, update, total, kGoalMs, total < kGoalMs ? "met" : "NOT MET", refFull,
              refUpdate, refFull + refUpdate);
  return 0;
}
