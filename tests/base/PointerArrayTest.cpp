#include "base/PointerArray.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr DWORD kNone = CPointerArray::kNoIndex;

int g_items[16];
void* P(int i) { return &g_items[i]; }

// The slots up to the last one held, as item letters, '-' for empty.
std::string Slots(CPointerArray& a) {
  std::string s;
  for (DWORD i = 0; i < a.GetMaxLength(); ++i) {
    void* p = a.GetPointer(i);
    s += p == nullptr ? '-' : static_cast<char>('A' + (static_cast<int*>(p) - g_items));
  }
  while (!s.empty() && s.back() == '-') s.pop_back();
  return s;
}

TEST(CPointerArray, BuildAndRelease) {
  CPointerArray a;
  EXPECT_FALSE(a.IsBuilt());
  EXPECT_EQ(128u, a.GetGrowStep());
  EXPECT_EQ(kNone, a.push_back(P(0)));  // not built
  EXPECT_EQ(E_FAIL, a.InsertPointerAt(P(0), 0, 0, 1));
  EXPECT_EQ(0, a.RemovePointer(P(0)));
  EXPECT_EQ(E_INVALIDARG, a.Build(0, 0, 1, 1, 0));
  ASSERT_EQ(S_OK, a.Build(4, 0, 2, 3, 0));
  EXPECT_TRUE(a.IsBuilt());
  EXPECT_EQ(4u, a.GetMaxLength());
  EXPECT_EQ(0u, a.push_back(P(0)));
  // Building again starts over (the old slots are freed, as the leak
  // checker of the sanitizer build confirms).
  ASSERT_EQ(S_OK, a.Build(2, 1, 2, 3, 0));
  EXPECT_EQ(0u, a.size());
  EXPECT_TRUE(a.IsPacked());
  EXPECT_EQ(nullptr, a.GetPointer(DWORD{0}));
  a.Release();
  EXPECT_FALSE(a.IsBuilt());
  EXPECT_EQ(0u, a.GetMaxLength());
  EXPECT_EQ(100u, a.GetGrowStep());
  EXPECT_FALSE(a.IsPacked());
}

TEST(CPointerArray, StableSlotsKeepTheirIndices) {
  CPointerArray a;
  ASSERT_EQ(S_OK, a.Build(8, 0, 4, 100, 0));
  EXPECT_EQ(0u, a.push_back(P(0)));
  EXPECT_EQ(1u, a.push_back(P(1)));
  EXPECT_EQ(2u, a.push_back(P(2)));
  EXPECT_EQ(1, a.RemovePointer(P(1)));
  EXPECT_EQ(0, a.RemovePointer(P(1)));
  EXPECT_EQ(0, a.RemovePointer(DWORD{1}));  // already empty
  EXPECT_EQ(0, a.RemovePointer(DWORD{3}));  // beyond the used slots
  EXPECT_EQ(0, a.RemovePointer(nullptr));
  EXPECT_EQ("A-C", Slots(a));
  EXPECT_EQ(1u, a.push_back(P(3)));  // the freed slot is reused
  EXPECT_EQ("ADC", Slots(a));
  EXPECT_EQ(3u, a.size());
  EXPECT_EQ(2u, a.GetIndexOfPointer(P(2)));
  EXPECT_EQ(kNone, a.GetIndexOfPointer(P(9)));
  EXPECT_TRUE(a.IsInArray(P(3)));

  // Unique: a held pointer gives its index even behind an empty slot, a
  // new one takes the first empty slot.
  EXPECT_EQ(1, a.RemovePointer(P(0)));
  EXPECT_EQ(2u, a.InsertPointer(P(2), 1));
  EXPECT_EQ(0u, a.InsertPointer(P(4), 1));
  EXPECT_EQ("EDC", Slots(a));
  EXPECT_EQ(kNone, a.InsertPointer(nullptr, 0));
}

TEST(CPointerArray, FullArraysFailOrGrow) {
  CPointerArray a;
  ASSERT_EQ(S_OK, a.Build(2, 0, 3, 100, 0));
  a.InsertPointer(P(0), 0);
  a.InsertPointer(P(1), 0);
  EXPECT_EQ(kNone, a.InsertPointer(P(2), 0));
  EXPECT_EQ(2u, a.InsertPointerGrow(P(2), 0));
  EXPECT_EQ(5u, a.GetMaxLength());

  // A grow step of 0 still makes room.
  CPointerArray z;
  ASSERT_EQ(S_OK, z.Build(1, 1, 0, 0, 0));
  EXPECT_EQ(0u, z.push_back(P(0)));
  EXPECT_EQ(1u, z.push_back(P(1)));
  EXPECT_EQ(2u, z.GetMaxLength());
  EXPECT_EQ(0, z.InsertPointerAt(P(2), 5, 0, 1));
  EXPECT_EQ(6u, z.GetMaxLength());
  EXPECT_EQ(P(2), z.GetPointer(DWORD{5}));
}

TEST(CPointerArray, PackedModeClosesGaps) {
  CPointerArray a;
  ASSERT_EQ(S_OK, a.Build(4, 1, 4, 1, 1));
  a.push_back(P(0));
  a.push_back(P(1));
  a.push_back(P(2));
  EXPECT_EQ(1u, a.InsertPointer(P(1), 1));
  EXPECT_EQ(1, a.RemovePointer(DWORD{0}));
  EXPECT_EQ("BC", Slots(a));
  EXPECT_EQ(P(1), a.front());
  EXPECT_EQ(P(2), a.back());
  EXPECT_EQ(2u, a.push_back(P(3)));
  EXPECT_EQ(0u, a.push_front(P(4)));
  EXPECT_EQ("EBCD", Slots(a));
  a.pop_front();
  a.pop_back();
  EXPECT_EQ("BC", Slots(a));
  EXPECT_EQ(1, a.Shrink());  // nothing to do in packed mode
  EXPECT_EQ(4u, a.GetMaxLength());
  a.RemoveAllPointer();
  EXPECT_EQ(nullptr, a.front());
  EXPECT_EQ(nullptr, a.back());
  a.pop_back();
  EXPECT_EQ(4u, a.GetMaxLength());
}

TEST(CPointerArray, PushFrontInStableModeLosesNothing) {
  CPointerArray a;
  ASSERT_EQ(S_OK, a.Build(4, 0, 4, 100, 0));
  a.push_back(P(0));
  a.push_back(P(1));
  a.push_back(P(2));
  a.RemovePointer(P(1));
  // A plain insertion would take slot 1; every held pointer must survive.
  EXPECT_EQ(0u, a.push_front(P(3)));
  EXPECT_EQ("DA-C", Slots(a));
  EXPECT_EQ(3u, a.size());
  // The emptied slot moved with the others and is still the one reused.
  EXPECT_EQ(2u, a.push_back(P(4)));
  EXPECT_EQ("DAEC", Slots(a));
  EXPECT_EQ(0u, a.push_front(P(5)));  // full: grows
  EXPECT_EQ("FDAEC", Slots(a));
  EXPECT_EQ(8u, a.GetMaxLength());
}

TEST(CPointerArray, InsertAt) {
  CPointerArray a;
  ASSERT_EQ(S_OK, a.Build(4, 0, 128, 100, 0));
  a.push_back(P(0));
  a.push_back(P(1));
  EXPECT_EQ(1, a.InsertPointerAt(P(0), 0, 0, 0));  // already there
  EXPECT_EQ(E_FAIL, a.InsertPointerAt(P(2), 0, 0, 0));
  EXPECT_EQ(1, a.InsertPointerAt(P(2), 0, 1, 0));
  EXPECT_EQ(E_FAIL, a.InsertPointerAt(P(3), 2, 0, 0));  // beyond used, no grow
  EXPECT_EQ(E_INVALIDARG, a.InsertPointerAt(nullptr, 0, 1, 0));
  EXPECT_EQ(0, a.InsertPointerAt(P(3), 10, 0, 1));
  EXPECT_EQ(138u, a.GetMaxLength());
  EXPECT_EQ(P(3), a.GetPointer(DWORD{10}));
  EXPECT_EQ(3u, a.size());
  EXPECT_EQ("CB--------D", Slots(a));
  a.RemovePointer(P(1));
  EXPECT_EQ(0, a.InsertPointerAt(P(1), 1, 0, 0));  // into the empty slot
}

TEST(CPointerArray, Compaction) {
  CPointerArray a;
  ASSERT_EQ(S_OK, a.Build(4, 0, 128, 1, 1));
  for (int i = 0; i < 6; ++i) a.push_back(P(i));
  EXPECT_EQ(132u, a.GetMaxLength());
  a.RemovePointer(P(1));
  EXPECT_EQ(132u, a.GetMaxLength());
  a.RemovePointer(P(3));
  EXPECT_EQ(4u, a.GetMaxLength());
  EXPECT_EQ("ACEF", Slots(a));
  EXPECT_EQ(kNone, a.InsertPointer(P(6), 0));  // compacted to exactly full
  EXPECT_EQ(4u, a.push_back(P(6)));

  CPointerArray m;
  ASSERT_EQ(S_OK, m.Build(2, 0, 2, 1, 0));
  for (int i = 0; i < 5; ++i) m.push_back(P(i));
  m.RemovePointer(P(0));
  EXPECT_EQ(1, m.TestShrink());  // one empty slot is within the step
  EXPECT_EQ(6u, m.GetMaxLength());
  m.RemovePointer(P(2));
  EXPECT_EQ(1, m.TestShrink());
  EXPECT_EQ("BDE", Slots(m));
  EXPECT_EQ(3u, m.GetMaxLength());
  m.RemoveAllPointer();
  EXPECT_EQ(0, m.Shrink());
}

}  // namespace
