// The room's player pop-up: what it is filled with for a row (the texts
// and the face, none for a face id out of range) and where it stands
// beside the player list, shown without the focus and not left topmost.
#include "lobby/room/RoomPlayerPopup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "tests/lobby/skin/SkinTestSupport.h"

namespace {

class RoomPlayerPopupTest : public skintest::SkinDesktopTest {
 protected:
  void SetUp() override {
    SkinDesktopTest::SetUp();
    ASSERT_TRUE(owner_.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    ASSERT_TRUE(popup_.CreateEx(0, "Static", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // The owner is made active first so the later check that the popup is not the active window
    // shows that Show left activation where it was.
    owner_.SetActiveWindow();
    ORV_SafeStrCpy(user_.szNickName, sizeof user_.szNickName, "玩家乙");
    user_.nFaceID = 3;
    user_.nExp = 77;
    user_.sPointA.dScore = 1234.56;
    user_.sPointA.nWinCount = 5;
    user_.sPointA.nLoseCount = 4;
    user_.sPointA.nDrawCount = 1;
  }
  void TearDown() override {
    popup_.DestroyWindow();
    owner_.DestroyWindow();
    SkinDesktopTest::TearDown();
  }

  CWnd owner_;
  CWnd popup_;
  SSToCUserData user_;
  std::vector<std::string> texts_;
  std::vector<int> faces_;
  // The face handle the fill callback last received; it stays null when the row has no face.
  HBITMAP given_ = nullptr;
};

TEST_F(RoomPlayerPopupTest, FillsPlacesAndShowsThePopup) {
  // This handle is never drawn; it is only compared, to prove the face that was looked up is the
  // one handed to the fill callback.
  HBITMAP picture = reinterpret_cast<HBITMAP>(static_cast<intptr_t>(0x1234));
  CRoomPlayerPopup shower(
      &popup_,
      [this](HBITMAP face, const CString texts[5]) {
        given_ = face;
        texts_.assign(texts, texts + 5);
      },
      [this, picture](int index) {
        faces_.push_back(index);
        return picture;
      });
  const CRect list(500, 100, 780, 500);
  struct Case {
    int rowTop;
    int faceID;
    WORD table;
    int top;
    bool face;
  };
  // The popup is 340 by 180 with its right edge on the list's left (500), so its left is 160. Its
  // top is the row's top unless that would pass the list's bottom. Row 400 would end at 580, so
  // the top becomes 500 - 180 = 320. Row 320 ends exactly at 500 and stays.
  const Case cases[] = {
      {120, 3, 0xFFFF, 120, true},
      {320, 3, 4, 320, true},
      {400, 20, 4, 320, true},  // near the bottom: 180 above the list's bottom; face 20 of 10 is face 0
      {480, -1, 0, 320, false},
  };
  for (const Case& c : cases) {
    faces_.clear();
    user_.nFaceID = c.faceID;
    // With 2 the texts read the sPointA block. 10 is the face count: face 20 wraps to 20 % 10 = 0,
    // and face -1 asks the library nothing.
    ASSERT_TRUE(shower.Show(user_, c.table, "游戏中", 2, 10, "少侠", list, c.rowTop));
    CRect w;
    popup_.GetWindowRect(&w);
    EXPECT_EQ(w, CRect(160, c.top, 500, c.top + 180)) << c.rowTop;
    EXPECT_TRUE(popup_.IsWindowVisible());
    EXPECT_EQ(popup_.GetExStyle() & WS_EX_TOPMOST, 0u);
    EXPECT_NE(GetActiveWindow(), popup_.m_hWnd);
    EXPECT_EQ(given_, c.face ? picture : nullptr) << c.faceID;
    EXPECT_EQ(faces_.size(), c.face ? 1u : 0u);
    if (c.face && !faces_.empty()) {
      EXPECT_EQ(faces_[0], c.faceID % 10);
    }
    ASSERT_EQ(texts_.size(), 5u);
    EXPECT_EQ(texts_[0], "玩家乙\n\n(少侠)");
    EXPECT_EQ(texts_[1], "功力：1234.6");
    EXPECT_EQ(texts_[2], "赢：5 输：4 和：1");
    EXPECT_EQ(texts_[3], "江湖阅历：77");
    // 0xFFFF means not seated; any other table shows one-based, so table 4 reads 5号桌.
    EXPECT_EQ(texts_[4], c.table == 0xFFFF ? "状态：没有坐下游戏中" : "状态：" + std::to_string(c.table + 1) + "号桌 游戏中");
  }
  // Without a window or callbacks, Show refuses and returns false.
  CRoomPlayerPopup none(nullptr, nullptr, nullptr);
  EXPECT_FALSE(none.Show(user_, 0, "", 2, 10, "", list, 0));
}

}  // namespace
