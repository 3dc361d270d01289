/*
 * Tests the base candidate store of the computer player through a subclass that supplies only the
 * 2B_2Kou card comparisons. Cand builds candidates, and AddRobChuPai files them into per-type
 * lists held in candidates. The tests read them back through the counting, front and
 * single-candidate queries. The last test checks that Clear empties the store and resets
 * hostCount, that a copy stays independent, and that a derived player can be deleted through a
 * base pointer.
 */
#include "base/games/PKRobotShouPai.h"

#include <memory>

#include <gtest/gtest.h>

#include "base/games/OrvPKData_2B_2Kou.h"

namespace {

// A store with the 3 < ... < K < A < 2 order and nothing else.
class Store : public CPKRobotShouPai {
 public:
  int ComparePai_Type(BYTE a, BYTE b) override { return ComparePai_Type_2B_2Kou(a, b); }
  int ComparePai(SPKChuData& a, SPKChuData& b) override { return ComparePai_2B_2Kou(a, b); }
  int ComparePai(BYTE a, BYTE b) override { return ComparePai_2B_2Kou(a, b); }
};

// Builds a candidate with the given type, value and extra, then adds the card ids one at a time so
// that its count matches the list.
SPKChuData Cand(BYTE type, BYTE value, std::initializer_list<BYTE> cards, BYTE extra = 0) {
  SPKChuData c;
  c.type = type;
  c.value = value;
  c.extra = extra;
  for (BYTE id : cards) c.AddAPk(id);
  return c;
}

TEST(PKRobotStore, FilesInValueOrderKeepingEqualsInFilingOrder) {
  Store store;
  SPKChuData k1 = Cand(1, PK_K, {52}, 1), three = Cand(1, PK_3, {12}), k2 = Cand(1, PK_K, {53}, 2),
             ace = Cand(1, PK_A, {4});
  // Each filing returns 1, and all four singles land in the type 1 list.
  for (SPKChuData* c : {&k1, &three, &k2, &ace}) EXPECT_EQ(store.AddRobChuPai(*c), 1);
  const std::vector<SPKChuData>& list = store.candidates.at(1);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].value, PK_3);
  // The two kings share a value, so extra tells them apart: k1 was filed first and stays first.
  EXPECT_EQ(list[1].extra, 1);
  EXPECT_EQ(list[2].extra, 2);
  EXPECT_EQ(list[3].value, PK_A);
  // GetPkNum counts cards and GetPkNum_Chu counts candidates, and with four singles both are 4.
  EXPECT_EQ(store.GetPkNum(), 4u);
  EXPECT_EQ(store.GetPkNum_Chu(), 4u);
}

TEST(PKRobotStore, RefusesEmptyAndUntypedCandidates) {
  Store store;
  SPKChuData untyped = Cand(0, PK_3, {12}), empty = Cand(2, PK_3, {});
  // A type of 0 and a candidate with no cards are each refused with 0, and nothing is filed.
  EXPECT_EQ(store.AddRobChuPai(untyped), 0);
  EXPECT_EQ(store.AddRobChuPai(empty), 0);
  EXPECT_EQ(store.GetPkNum_Chu(), 0u);
  EXPECT_EQ(store.GetPKChuData_Front(), nullptr);
}

TEST(PKRobotStore, FrontSkipsEmptyLists) {
  Store store;
  store.candidates[1];  // an empty list, as the choosing operations leave them
  SPKChuData pair = Cand(2, PK_9, {36, 37}), triple = Cand(3, PK_5, {20, 21, 22});
  store.AddRobChuPai(triple);
  store.AddRobChuPai(pair);
  ASSERT_NE(store.GetPKChuData_Front(), nullptr);
  // The front is the lowest type whose list is not empty: list 1 is skipped, and the pair, type 2,
  // comes before the triple, type 3.
  EXPECT_EQ(store.GetPKChuData_Front()->type, 2);
  // GetPkNum counts cards, 2 + 3 = 5.
  EXPECT_EQ(store.GetPkNum(), 5u);
}

TEST(PKRobotStore, IsOneChuPai) {
  Store store;
  SPKChuData out;
  EXPECT_EQ(store.IsOneChuPai(&out), 0);
  SPKChuData a = Cand(11, PK_7, {12, 16, 20, 24, 28});
  store.AddRobChuPai(a);
  // With exactly one candidate, IsOneChuPai returns 1, and a null out is accepted.
  EXPECT_EQ(store.IsOneChuPai(nullptr), 1);
  EXPECT_EQ(store.IsOneChuPai(&out), 1);
  EXPECT_EQ(out.type, 11);
  EXPECT_EQ(out.GetCount(), 5);
  SPKChuData b = Cand(1, PK_K, {52});
  store.AddRobChuPai(b);
  EXPECT_EQ(store.IsOneChuPai(&out), 0);
  EXPECT_EQ(out.type, 11);  // the second met, in type order
}

TEST(PKRobotStore, ClearCopyAndDeleteThroughTheBase) {
  auto store = std::make_unique<Store>();
  store->hostCount = 9;
  SPKChuData a = Cand(1, PK_K, {52});
  store->AddRobChuPai(a);
  // The copy is taken before Clear, so clearing the store leaves the copy's candidate in place.
  Store copy(*store);
  EXPECT_EQ(copy.hostCount, 9u);
  EXPECT_EQ(copy.GetPkNum(), 1u);
  store->Clear();
  EXPECT_EQ(store->GetPkNum(), 0u);
  EXPECT_EQ(store->GetPkNum_Chu(), 0u);
  EXPECT_EQ(store->hostCount, 0u);
  EXPECT_EQ(copy.GetPkNum(), 1u);
  // Deleting through the base pointer runs the base class's destructor path for a derived player.
  std::unique_ptr<CPKRobotShouPai> base(new CPKRobotShouPai_2B_2K());
  base.reset();  // deleted through the base class
}

}  // namespace
