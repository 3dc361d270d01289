// The room tree as data: items from records in any order, texts with
// counts and the download mark, counts from updates, totals, the room-full
// check and the path of a room.
#include "lobby/select/RoomTree.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "tests/support/RoomTreeNode.h"

namespace {

using orvtest::TreeNode;

constexpr BYTE kZone = 0;

// 碧澜苑
//   斗地主 (game 2002)
//     新手区
//       一号房 5/10, 二号房 7/7
//     高手房 3
//   双扣 (game 2003, program missing)
//     双扣房 11
std::vector<SSToCRoomTreeData> Platform() {
  return {
      TreeNode(1, 0, 0, kZone, "碧澜苑"),
      TreeNode(10, 1, 1, ROOM_NODE_GAME, "斗地主", 0, 0, 2002),
      TreeNode(20, 1, 1, ROOM_NODE_GAME, "双扣", 0, 0, 2003),
      TreeNode(100, 10, 2, kZone, "新手区", 0, 0, 2002),
      TreeNode(103, 10, 2, ROOM_NODE_ROOM, "高手房", 3, 100, 2002),
      TreeNode(201, 20, 2, ROOM_NODE_ROOM, "双扣房", 11, 100, 2003),
      TreeNode(101, 100, 3, ROOM_NODE_ROOM, "一号房", 5, 10, 2002),
      TreeNode(102, 100, 3, ROOM_NODE_ROOM, "二号房", 7, 7, 2002),
  };
}

void Prepare(CRoomTree& tree) {
  tree.SetProgramCheck([](const SSToCRoomTreeData& r) { return r.wGameID != 2003; });
  tree.SetLogoImage([](WORD game) { return game == 2002 ? 4 : 0; });
}

WORD IdOf(const CRoomTree& tree, int item) { return tree.GetItemRecord(item)->wNodeID; }

std::string NodeTextOf(const CRoomTree& tree, WORD id) {
  const int item = tree.FindItem(id);
  return item >= 0 ? tree.GetItems()[item].strText.str() : std::string("<none>");
}

DWORD PlayersOf(const CRoomTree& tree, WORD id) { return tree.FindRecord(id)->dwPlayers; }

// Each item's parent node (0 for the top level) and, per parent, its
// children in the order the tree shows them.
struct Shape {
  std::map<WORD, WORD> parentOf;
  std::map<WORD, std::vector<WORD>> children;
};

Shape ShapeOf(const CRoomTree& tree) {
  Shape shape;
  const auto& items = tree.GetItems();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const WORD parent = items[i].nParent >= 0 ? IdOf(tree, items[i].nParent) : 0;
    shape.parentOf[IdOf(tree, i)] = parent;
    shape.children[parent].push_back(IdOf(tree, i));
  }
  return shape;
}

}  // namespace

TEST(RoomTree, ItemsTextsAndImagesOfAFullTree) {
  CRoomTree tree;
  Prepare(tree);
  tree.SetRecords(Platform());

  // Level by level, each level in list order; parents before children.
  std::vector<WORD> order;
  for (int i = 0; i < static_cast<int>(tree.GetItems().size()); ++i) order.push_back(IdOf(tree, i));
  EXPECT_EQ(order, (std::vector<WORD>{1, 10, 20, 100, 103, 201, 101, 102}));

  struct Expect {
    WORD id;
    const char* text;
    int image;
    bool expanded;
  } expects[] = {
      {1, "碧澜苑(26人)", CRoomTree::kTopLevelImage, true},
      {10, "斗地主(15人)", 4, false},
      {20, "双扣(11人)(请双击下载)", 0, false},  // the program is missing: no logo
      {100, "新手区(12人)", 4, false},
      {103, "高手房(3人)", 4, false},
      {201, "双扣房(11人)", 0, false},
      {101, "一号房(5人)", 4, false},
      {102, "二号房(7人)", 4, false},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.id);
    const int item = tree.FindItem(e.id);
    ASSERT_GE(item, 0);
    const SRoomTreeItem& shown = tree.GetItems()[item];
    EXPECT_EQ(shown.strText.str(), e.text);
    EXPECT_EQ(shown.nImage, e.image);
    EXPECT_EQ(shown.bExpanded, e.expanded);
    EXPECT_EQ(tree.GetItemRecord(item), tree.FindRecord(e.id));
  }
  EXPECT_EQ(tree.GetSelectedAfterBuild(), tree.FindItem(1));
  EXPECT_EQ(tree.GetItemRecord(-1), nullptr);
  EXPECT_EQ(tree.GetItemRecord(8), nullptr);
  EXPECT_EQ(tree.FindItem(999), -1);
  EXPECT_EQ(tree.FindRecord(999), nullptr);
}

TEST(RoomTree, RecordsInAnyOrderMakeTheSameTreeWithSiblingsInArrivalOrder) {
  const std::vector<SSToCRoomTreeData> inOrder = Platform();
  std::vector<std::vector<SSToCRoomTreeData>> orders;
  orders.push_back(std::vector<SSToCRoomTreeData>(inOrder.rbegin(), inOrder.rend()));  // children first
  std::mt19937 rng(34);
  for (int i = 0; i < 6; ++i) {
    std::vector<SSToCRoomTreeData> shuffled = inOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    orders.push_back(shuffled);
  }

  CRoomTree reference;
  Prepare(reference);
  reference.SetRecords(inOrder);
  const Shape expected = ShapeOf(reference);

  for (const auto& records : orders) {
    CRoomTree tree;
    Prepare(tree);
    tree.SetRecords(records);
    const Shape shape = ShapeOf(tree);
    EXPECT_EQ(shape.parentOf, expected.parentOf);
    for (const auto& [parent, kids] : shape.children) {
      std::vector<WORD> arrival;
      for (const SSToCRoomTreeData& r : records)
        if (expected.parentOf.at(r.wNodeID) == parent) arrival.push_back(r.wNodeID);
      EXPECT_EQ(kids, arrival) << "children of " << parent;
    }
    for (WORD id : {1, 10, 20, 100, 101, 102, 103, 201}) EXPECT_EQ(NodeTextOf(tree, id), NodeTextOf(reference, id));
  }
}

TEST(RoomTree, RecordsWithoutAParentInTheTreeNeverAppear) {
  std::vector<SSToCRoomTreeData> records = Platform();
  records.push_back(TreeNode(300, 999, 1, kZone, "无主区"));
  records.push_back(TreeNode(301, 300, 2, ROOM_NODE_ROOM, "无主房", 4));
  // A second top level: depth 0 needs no parent.
  records.push_back(TreeNode(2, 77, 0, kZone, "第二组"));
  CRoomTree tree;
  Prepare(tree);
  tree.SetRecords(records);
  EXPECT_EQ(tree.FindItem(300), -1);
  EXPECT_EQ(tree.FindItem(301), -1);
  ASSERT_GE(tree.FindItem(2), 0);
  EXPECT_EQ(tree.GetItems()[tree.FindItem(2)].nParent, -1);
  // The last top-level item is the one selected.
  EXPECT_EQ(tree.GetSelectedAfterBuild(), tree.FindItem(2));
  EXPECT_EQ(tree.GetItems().size(), 9u);
  // The records stay in the list.
  ASSERT_NE(tree.FindRecord(301), nullptr);
  EXPECT_EQ(tree.GetRecords().size(), records.size());
}

TEST(RoomTree, UpdatesChangeCountsAndTotalsButNotTheTexts) {
  CRoomTree tree;
  Prepare(tree);
  tree.SetRecords(Platform());
  ASSERT_FALSE(CRoomTree::IsRoomFull(*tree.FindRecord(101)));
  ASSERT_TRUE(CRoomTree::IsRoomFull(*tree.FindRecord(102)));  // 7 of 7

  tree.ApplyCounts({{101, 10}, {102, 6}, {999, 50}});
  EXPECT_EQ(PlayersOf(tree, 101), 10u);
  EXPECT_TRUE(CRoomTree::IsRoomFull(*tree.FindRecord(101)));
  EXPECT_FALSE(CRoomTree::IsRoomFull(*tree.FindRecord(102)));
  EXPECT_EQ(PlayersOf(tree, 100), 16u);
  EXPECT_EQ(PlayersOf(tree, 10), 19u);
  EXPECT_EQ(PlayersOf(tree, 20), 11u);
  EXPECT_EQ(PlayersOf(tree, 1), 30u);
  // What the tree shows waits for the next build.
  EXPECT_EQ(NodeTextOf(tree, 101), "一号房(5人)");
  EXPECT_EQ(NodeTextOf(tree, 1), "碧澜苑(26人)");
  tree.Rebuild();
  EXPECT_EQ(NodeTextOf(tree, 101), "一号房(10人)");
  EXPECT_EQ(NodeTextOf(tree, 1), "碧澜苑(30人)");

  // Every record of an id takes the count.
  std::vector<SSToCRoomTreeData> twice = Platform();
  twice.push_back(TreeNode(103, 20, 2, ROOM_NODE_ROOM, "高手房", 3));
  tree.SetRecords(twice);
  tree.ApplyCounts({{103, 9}});
  int updated = 0;
  for (const SSToCRoomTreeData& r : tree.GetRecords())
    if (r.wNodeID == 103) updated += r.dwPlayers == 9 ? 1 : 0;
  EXPECT_EQ(updated, 2);
}

TEST(RoomTree, TotalsEdges) {
  // One record: left as it came.
  CRoomTree one;
  one.SetRecords({TreeNode(1, 0, 0, kZone, "碧澜苑", 42)});
  EXPECT_EQ(PlayersOf(one, 1), 42u);

  // Sums stop at the largest count.
  CRoomTree full;
  full.SetRecords({TreeNode(1, 0, 0, kZone, "碧澜苑"), TreeNode(2, 1, 1, ROOM_NODE_ROOM, "甲", 0xFFFFFFF0u),
                   TreeNode(3, 1, 1, ROOM_NODE_ROOM, "乙", 0x100u)});
  EXPECT_EQ(PlayersOf(full, 1), 0xFFFFFFFFu);

  // Only children one level deeper count; a node below another root is
  // not summed.
  CRoomTree skip;
  skip.SetRecords({TreeNode(1, 0, 0, kZone, "碧澜苑"), TreeNode(2, 1, 2, ROOM_NODE_ROOM, "跳级房", 50),
                   TreeNode(3, 1, 1, ROOM_NODE_ROOM, "房", 4), TreeNode(5, 0, 0, kZone, "另一组", 7),
                   TreeNode(6, 5, 1, kZone, "另一区", 8), TreeNode(7, 6, 2, ROOM_NODE_ROOM, "另一房", 1)});
  EXPECT_EQ(PlayersOf(skip, 1), 4u);
  EXPECT_EQ(PlayersOf(skip, 5), 7u);
  EXPECT_EQ(PlayersOf(skip, 6), 8u);

  // A chain of zones as deep as a server likes, and a lattice of repeated
  // ids that a plain recursion would walk 2^40 times.
  std::vector<SSToCRoomTreeData> chain{TreeNode(0, 0, 0, kZone, "根")};
  for (WORD d = 1; d < 20000; ++d) chain.push_back(TreeNode(d, d - 1, d, kZone, "区"));
  chain.push_back(TreeNode(20000, 19999, 20000, ROOM_NODE_ROOM, "房", 6));
  CRoomTree deep;
  deep.SetRecords(chain);
  EXPECT_EQ(PlayersOf(deep, 0), 6u);
  EXPECT_EQ(PlayersOf(deep, 19999), 6u);
  EXPECT_EQ(deep.GetItems().size(), chain.size());

  std::vector<SSToCRoomTreeData> lattice{TreeNode(0, 0, 0, kZone, "根")};
  for (WORD d = 1; d <= 40; ++d) {
    lattice.push_back(TreeNode(d, d - 1, d, kZone, "区"));
    lattice.push_back(TreeNode(d, d - 1, d, kZone, "区"));
  }
  lattice.push_back(TreeNode(41, 40, 41, ROOM_NODE_ROOM, "房", 1));
  CRoomTree wide;
  wide.SetRecords(lattice);
  EXPECT_EQ(PlayersOf(wide, 40), 1u);
  EXPECT_EQ(PlayersOf(wide, 39), 2u);          // both records of 40 count
  EXPECT_EQ(PlayersOf(wide, 0), 0xFFFFFFFFu);  // 2^40, stopped at the largest count
}

TEST(RoomTree, PathOfARoom) {
  std::vector<SSToCRoomTreeData> records = Platform();
  ORV_SafeStrCpy(records[3].szName, sizeof records[3].szName, "新手区(初级)");
  records.push_back(TreeNode(300, 999, 1, kZone, "无主区"));
  records.push_back(TreeNode(301, 300, 2, ROOM_NODE_ROOM, "无主房"));
  CRoomTree tree;
  Prepare(tree);
  tree.SetRecords(records);
  ASSERT_EQ(NodeTextOf(tree, 20), "双扣(11人)(请双击下载)");

  EXPECT_EQ(tree.GetRoomPath(101).str(), "碧澜苑 > 斗地主 > 新手区(初级) > 一号房");
  // The download mark and the counts are no part of a name.
  EXPECT_EQ(tree.GetRoomPath(201).str(), "碧澜苑 > 双扣 > 双扣房");
  EXPECT_EQ(tree.GetRoomPath(1).str(), "碧澜苑");
  EXPECT_EQ(tree.GetRoomPath(301).str(), "无主房");
  EXPECT_EQ(tree.GetRoomPath(999).str(), "");
}
