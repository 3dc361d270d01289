// The inventory's arithmetic, one table of operations and the counts they
// leave.
#include "lobby/core/UserDataMng.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

// Builds a record with the given id and count; the flag is 1 unless given.
SBaseItem Prop(DWORD id, DWORD count, BYTE flag = 1) {
  SBaseItem item;
  item.dwItemID = id;
  item.dwCount = count;
  item.byFlag = flag;
  return item;
}

// "id:count" for every record, in order.
std::string Counts(const CUserDataMng& mng) {
  std::string text;
  for (const SBaseItem& item : mng.GetItems())
    text += (text.empty() ? "" : " ") + std::to_string(item.dwItemID) + ":" + std::to_string(static_cast<int>(item.dwCount));
  return text;
}

TEST(UserDataMng, Arithmetic) {
  struct Case {
    const char* name;
    std::function<int(CUserDataMng&)> operation;
    int result;
    const char* after;  // starting from "1007:2 1008:0"
  };
  const Case cases[] = {
      {"add a new prop", [](CUserDataMng& m) { return m.AddItem(Prop(1009, 5)); }, 1, "1007:2 1008:0 1009:5"},
      {"add overwrites the same id", [](CUserDataMng& m) { return m.AddItem(Prop(1007, 9)); }, 1, "1007:9 1008:0"},
      {"add refuses id -1", [](CUserDataMng& m) { return m.AddItem(Prop(0xFFFFFFFF, 1)); }, 0, "1007:2 1008:0"},
      {"update an existing prop", [](CUserDataMng& m) { return m.UpdateItem(Prop(1008, 4)); }, 1, "1007:2 1008:4"},
      {"update a missing prop", [](CUserDataMng& m) { return m.UpdateItem(Prop(1010, 4)); }, 0, "1007:2 1008:0"},
      {"decrease", [](CUserDataMng& m) { return m.DecreaseItem(1007); }, 1, "1007:1 1008:0"},
      {"decrease at zero", [](CUserDataMng& m) { return m.DecreaseItem(1008); }, 0, "1007:2 1008:0"},
      {"decrease a missing prop", [](CUserDataMng& m) { return m.DecreaseItem(1010); }, 0, "1007:2 1008:0"},
      {"receive a held prop", [](CUserDataMng& m) { return m.ReceiveItem(Prop(1007, 50)); }, 1, "1007:3 1008:0"},
      {"receive a new prop", [](CUserDataMng& m) { return m.ReceiveItem(Prop(1011, 50)); }, 1, "1007:2 1008:0 1011:1"},
      {"receive id -1", [](CUserDataMng& m) { return m.ReceiveItem(Prop(0xFFFFFFFF, 1)); }, 0, "1007:2 1008:0"},
      {"buy more of a held prop", [](CUserDataMng& m) { return m.AddItemCount(Prop(1008, 50), 4); }, 1,
       "1007:2 1008:4"},
      {"buy a new prop", [](CUserDataMng& m) { return m.AddItemCount(Prop(1012, 0), 3); }, 1, "1007:2 1008:0 1012:3"},
      {"buy id -1", [](CUserDataMng& m) { return m.AddItemCount(Prop(0xFFFFFFFF, 0), 3); }, 0, "1007:2 1008:0"},
      {"clear", [](CUserDataMng& m) { m.ClearItems(); return 1; }, 1, ""},
  };
  // Each case starts from a fresh inventory holding 1007:2 and 1008:0, so its result and counts
  // are its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUserDataMng mng;
    mng.AddItem(Prop(1007, 2));
    mng.AddItem(Prop(1008, 0));
    // Receiving adds one whatever count the prop carries: 1007 goes from 2 to 3, and a new id is
    // appended with 1. Buying takes its count from the second argument, not from the prop's 50.
    EXPECT_EQ(c.operation(mng), c.result);
    EXPECT_EQ(Counts(mng), c.after);
  }
}

TEST(UserDataMng, NegativeCountsMeanNoneLeft) {
  CUserDataMng mng;
  // 0xFFFFFFFF as a count reads as -1 and means that none are left.
  mng.AddItem(Prop(1007, 0xFFFFFFFF));
  EXPECT_EQ(mng.DecreaseItem(1007), 0);
  EXPECT_EQ(mng.UseItem(1007), 0);
  EXPECT_EQ(mng.UseItem(1010), 0);
  EXPECT_EQ(mng.UseItem(0xFFFFFFFF), 0);
  // Neither the refused decrease nor the refused use changed the stored count.
  EXPECT_EQ(Counts(mng), "1007:-1");
}

TEST(UserDataMng, OnlyTheFirstInventoryIsTheLobbys) {
  // An inventory already exists before this test, and the global points at it.
  ASSERT_NE(g_pUserDataMng, nullptr);
  CUserDataMng* lobbys = g_pUserDataMng;
  {
    CUserDataMng another;
    // A second inventory, while it lives and after it is destroyed, leaves the global pointing at
    // the first.
    EXPECT_EQ(g_pUserDataMng, lobbys);
  }
  EXPECT_EQ(g_pUserDataMng, lobbys);
}

}  // namespace
