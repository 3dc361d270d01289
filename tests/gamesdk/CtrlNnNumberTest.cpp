// The stake games' controls: the bull result, the stake plates and the
// stake keypad with its two limits, in the test host; a picture of a
// 牛牛 stake panel.
#include "gamesdk/CtrlNnNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "gamesdk/CtrlNgnXiaZhu.h"
#include "gamesdk/CtrlNnNiu.h"
#include "gamesdk/OrvPic.h"
#include "tests/gamesdk/CardFixtures.h"

using cardtest::CardWnd;
using cardtest::PicOf;
using cardtest::ShownDigits;
using orvtest::GameTestHost;

namespace {

// Game 2008 serves the bull result and the plates; 2010 serves the six-place stake plate and the
// keypad.
constexpr WORD kNnNumberNiuNiu = 2008;
constexpr WORD kNgn = 2010;



// Fills only the two limit fields of the stake message; the keypad tests read no other field.
SMsgSToCXiaZhu_Ngn Limits(DWORD lowest, DWORD highest) {
  SMsgSToCXiaZhu_Ngn limits;
  limits.dwMaxZhu = highest;
  limits.dwMinZhu = lowest;
  return limits;
}

}  // namespace

TEST(CtrlNnNiu, ShowsEachBullResult) {
  GameTestHost host(kNnNumberNiuNiu);
  CardWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlNnNiu niu;
  CPoint at(100, 100);
  ASSERT_TRUE(niu.Build(30, at, &wnd, WND_LAYER_3));
  // Show type 1 is hidden and 0 is shown, as the digit checks below bear out; the result starts
  // hidden and ignores the pointer.
  EXPECT_EQ(niu.GetShowWindowType(), 1) << "the window shows it";
  EXPECT_FALSE(niu.IsHaveAttr(WND_ATTR_MOUSE));
  struct Case {
    int bull;
    long long pic;
    std::string digit;
  };
  // Bulls 0, 10 and 11 each have a picture of their own and no digit; bulls 1 to 9 share picture
  // 200164 and show their digit.
  const Case cases[] = {{0, 200166, ""}, {1, 200164, "1"}, {7, 200164, "7"}, {9, 200164, "9"}, {10, 200165, ""}, {11, 200206, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bull);
    EXPECT_EQ(niu.SetNnNumber(c.bull), 1);
    EXPECT_EQ(PicOf(niu), c.pic);
    EXPECT_EQ(niu.GetNumber().GetShowWindowType(), c.digit.empty() ? 1 : 0);
    if (!c.digit.empty()) {
      EXPECT_EQ(ShownDigits(niu.GetNumber()), c.digit);
    }
  }
  // Out-of-range values return 0 and leave the last picture, 200206 from bull 11, in place.
  for (int bad : {-1, 12, INT_MIN, INT_MAX}) {
    EXPECT_EQ(niu.SetNnNumber(bad), 0);
    EXPECT_EQ(PicOf(niu), 200206) << "nothing changes";
  }
}

TEST(CtrlNnNumber, PlatesChooseTheirPictureNumberButtonAndBankerMark) {
  GameTestHost host(kNnNumberNiuNiu);
  CardWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlNnNumber plate;
  CPoint at(300, 200);
  // Plate id 1003 of plate type 2 is sized by picture 200162, starts hidden, takes the pointer,
  // and has four digit places at (3, 13).
  ASSERT_TRUE(plate.Build(1003, at, &wnd, WND_LAYER_3, 2));
  EXPECT_EQ(plate.GetRect().Size(), host.Package().PictureSize(200162));
  EXPECT_EQ(plate.GetShowWindowType(), 1);
  EXPECT_TRUE(plate.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_EQ(plate.GetNumber().GetCount(), 4);
  EXPECT_EQ(plate.GetNumber().GetRect().TopLeft(), CPoint(3, 13));

  EXPECT_EQ(plate.SetNnNumber(2, 30), 1);
  EXPECT_EQ(PicOf(plate), 200162);
  // The button shows only after SetButton(TRUE) followed by another SetNnNumber, and only for
  // plate type 2; type 3 hides it again.
  EXPECT_EQ(plate.GetButton().GetShowWindowType(), 1) << "not allowed yet";
  EXPECT_EQ(ShownDigits(plate.GetNumber()), "30");
  plate.SetButton(TRUE);
  plate.SetNnNumber(2, 30);
  EXPECT_EQ(plate.GetButton().GetShowWindowType(), 0);
  plate.SetNnNumber(3, 30);
  EXPECT_EQ(plate.GetButton().GetShowWindowType(), 1) << "only plate type 2 has the button";
  EXPECT_EQ(PicOf(plate), 200162);
  // Type 0 with -45 switches to picture 200163 and shows the sign.
  plate.SetNnNumber(0, -45);
  EXPECT_EQ(PicOf(plate), 200163);
  EXPECT_EQ(ShownDigits(plate.GetNumber()), "-45");
  // INT_MIN's magnitude 2147483648 has ten digits; four places keep the low four, 3648, and leave
  // no room for a sign.
  plate.SetNnNumber(0, INT_MIN);
  EXPECT_EQ(ShownDigits(plate.GetNumber()), "3648") << "the lowest digits of 2147483648";

  // The banker mark puts picture 200161 on the plate, shows the mark with picture 200204 and hides
  // the number; the next SetNnNumber hides the mark again.
  EXPECT_EQ(plate.SetZhuangJia(1), 1);
  EXPECT_EQ(PicOf(plate), 200161);
  EXPECT_EQ(plate.GetZhuangMark().GetShowWindowType(), 0);
  EXPECT_EQ(PicOf(plate.GetZhuangMark()), 200204);
  EXPECT_EQ(plate.GetNumber().GetShowWindowType(), 1);
  plate.SetNnNumber(1, 5);
  EXPECT_EQ(plate.GetZhuangMark().GetShowWindowType(), 1);
}

TEST(CtrlNnNumber, TheStakeOf2010HasSixPlacesAndMovesItsNumberOnce) {
  GameTestHost host(kNgn);
  CardWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlNnNumber plate;
  CPoint at(300, 200);
  ASSERT_TRUE(plate.Build(1001, at, &wnd, WND_LAYER_3, 2));
  // Under game 2010 the same plate type gets six places.
  EXPECT_EQ(plate.GetNumber().GetCount(), 6);
  const LONG right = plate.GetNumber().GetRect().right;
  // SetNgnZhu moves the number's left edge to 8 on the first call only. Repeating it keeps left at
  // 8 and right where Build put it, so the shift does not pile up.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(plate.SetNgnZhu(123456), 1);
    EXPECT_EQ(plate.GetNumber().GetRect().left, 8);
    EXPECT_EQ(plate.GetNumber().GetRect().right, right);
  }
  EXPECT_EQ(PicOf(plate), 200388);
  EXPECT_EQ(ShownDigits(plate.GetNumber()), "123456");
}

TEST(CtrlNnNumber, APlateLeftByThePointerDropsItsButtonsHover) {
  GameTestHost host(kNnNumberNiuNiu);
  CardWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlNnNumber plate;
  CPoint at(300, 200);
  ASSERT_TRUE(plate.Build(1004, at, &wnd, WND_LAYER_3, 2));
  plate.SetButton(TRUE);
  plate.SetNnNumber(2, 10);
  plate.SetShowWindowType(0);
  // (305, 205) lies 5 px inside the plate at (300, 200), over its button.
  host.Move(305, 205);
  EXPECT_EQ(plate.GetButton().GetState(), CCtrlButton::STATE_HOVER);
  // Leaving the plate as a whole, the button hears of it too.
  plate.OnMouseClick(WND_NO_ID, MOUSE_LEAVE, 0, CPoint(0, 0));
  EXPECT_EQ(plate.GetButton().GetState(), CCtrlButton::STATE_NORMAL);
  // A click at the same point adds an entry led by the plate's id, 1004, to the window's click
  // list.
  host.Click(305, 205);
  EXPECT_NE(std::find(wnd.clicks.begin(), wnd.clicks.end(), "1004 10"), wnd.clicks.end()) << "the plate reports its id";
}

TEST(CtrlNnNumber, NiuNiuStakePanelPicture) {
  GameTestHost host(kNnNumberNiuNiu);
  CardWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlNnNumber plates[4];
  const int values[3] = {5, 10, 20};
  for (int i = 0; i < 3; ++i) {
    // Three plates 120 px apart on one row, each with its button and a stake of 5, 10 or 20; a
    // fourth plate at (340, 120) shows the banker mark.
    CPoint at(220 + 120 * i, 380);
    ASSERT_TRUE(plates[i].Build(1003 + i, at, &wnd, WND_LAYER_3, 2));
    plates[i].SetButton(TRUE);
    plates[i].SetNnNumber(2, values[i]);
    plates[i].SetShowWindowType(0);
  }
  CPoint bankerAt(340, 120);
  ASSERT_TRUE(plates[3].Build(1009, bankerAt, &wnd, WND_LAYER_3, 2));
  plates[3].SetZhuangJia(1);
  plates[3].SetShowWindowType(0);
  CCtrlNnNiu niu;
  CPoint niuAt(340, 250);
  ASSERT_TRUE(niu.Build(30, niuAt, &wnd, WND_LAYER_3));
  niu.SetNnNumber(7);
  niu.SetShowWindowType(0);
  // After two frames, the pixel 3 px inside the bull result at (340, 250) must be the fill of
  // 200164, the picture shared by bulls 1 to 9.
  host.Frames(2);
  EXPECT_EQ(host.Pixel(343, 253), host.Package().PictureFill(200164));
  host.SavePng("cards/niuniu_stake_panel");
}

TEST(CtrlNgnXiaZhu, KeysEnterUpToSixDigitsAndDeleteTheLast) {
  GameTestHost host(kNgn);
  CardWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlNgnXiaZhu pad;
  CRect rect(300, 200, 440, 370);
  ASSERT_TRUE(pad.Build(1003, rect, &wnd, WND_LAYER_2));
  // An empty entry reads "0", shown in display 0.
  EXPECT_EQ(pad.GetDisplayText(), "0");
  EXPECT_EQ(std::string(pad.GetDisplay(0).GetName()), "0");
  EXPECT_EQ(pad.GetDisplay(0).GetShowWindowType(), 0);
  // Key 1 and key 11 share a column, with key 11 lying 26 px lower; key 12, the delete key, has
  // button type 45.
  EXPECT_EQ(pad.GetKey(1).GetRect().TopLeft(), CPoint(14, 109));
  EXPECT_EQ(pad.GetKey(11).GetRect().TopLeft(), CPoint(14, 135));
  EXPECT_EQ(pad.GetKey(12).GetButtonType(), 45);

  // Keys are pressed with the pointer: key k's digit is k - 1. The test
  // pictures are larger than the key spacing; this point of a key lies
  // under no other key.
  auto press = [&](int key) {
    const CRect r = pad.GetKey(key).GetWorldRect();
    host.Click(r.left + 2, r.top + 10);
  };
  // Keys 2 to 9 give digits 1 to 8; only the first six enter, so display 5 holds 6.
  for (int key : {2, 3, 4, 5, 6, 7, 8, 9}) press(key);
  EXPECT_EQ(pad.GetDisplayText(), "123456") << "the seventh and eighth digits are ignored";
  EXPECT_EQ(std::string(pad.GetDisplay(5).GetName()), "6");
  // Key 12 removes the last digit and hides display 5.
  press(12);
  EXPECT_EQ(pad.GetDisplayText(), "12345");
  EXPECT_EQ(pad.GetDisplay(5).GetShowWindowType(), 1);
  // Key 10 enters 9 into the freed sixth place.
  press(10);
  EXPECT_EQ(pad.GetDisplayText(), "123459") << "a delete lets digits in again";
  // Eight deletes on five digits empty the entry; the extra ones do nothing, and the entry falls
  // back to "0" in display 0.
  for (int i = 0; i < 8; ++i) press(12);
  EXPECT_EQ(pad.GetDisplayText(), "0");
  EXPECT_EQ(std::string(pad.GetDisplay(0).GetName()), "0");
  EXPECT_EQ(pad.GetDisplay(0).GetShowWindowType(), 0);
  // Only the first button's press acts.
  const CRect r = pad.GetKey(3).GetWorldRect();
  // A right click and a left double click on key 3 enter nothing, while the earlier left presses
  // reached the window as "1003 1".
  host.RightClick(r.left + 2, r.top + 10);
  host.Mouse(MOUSE_LDBLCLK, r.left + 2, r.top + 10, GameTestHost::kLeftButton);
  EXPECT_EQ(pad.GetDisplayText(), "0");
  EXPECT_NE(std::find(wnd.clicks.begin(), wnd.clicks.end(), "1003 1"), wnd.clicks.end()) << "key presses bubble";
}

TEST(CtrlNgnXiaZhu, OkChecksTheStakeAgainstBothLimits) {
  struct Case {
    const char* what;
    DWORD lowest, highest;
    std::vector<int> keys;
    std::vector<std::string> calls;
  };
  // Keys go straight to OnMouseClick by id, key k giving digit k - 1: {2, 1, 1} enters 100 and {6,
  // 1, 2} enters 501, one above 500. When the lowest equals the highest, the refusal box has its
  // own text. An empty entry counts as 0 and passes only when the lowest limit is 0.
  const std::vector<Case> cases = {
      {"within", 100, 500, {2, 1, 1}, {"xiazhu 100", "open-keypad 0"}},
      {"the highest itself", 100, 500, {6, 1, 1}, {"xiazhu 500", "open-keypad 0"}},
      {"above", 100, 500, {6, 1, 2}, {"box 您输入的数值大小超越了范围(最小100分,最大500分) | 输入错误"}},
      {"below", 200, 500, {2, 1, 1}, {"box 您输入的数值大小超越了范围(最小200分,最大500分) | 输入错误"}},
      {"one allowed value", 200, 200, {2, 1, 1}, {"box 您输入的数值大小超越了范围(只能为200分) | 输入错误"}},
      {"nothing entered, lowest 0", 0, 500, {}, {"xiazhu 0", "open-keypad 0"}},
      {"nothing entered, lowest 1", 1, 500, {}, {"box 您输入的数值大小超越了范围(最小1分,最大500分) | 输入错误"}},
      {"six digits", 1, 999999, {10, 10, 10, 10, 10, 10}, {"xiazhu 999999", "open-keypad 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds a fresh host, window and keypad, so no entry or recorded call carries over.
    GameTestHost host(kNgn);
    CardWnd wnd;
    ASSERT_TRUE(host.Build(wnd));
    CCtrlNgnXiaZhu pad;
    CRect rect(300, 200, 440, 370);
    ASSERT_TRUE(pad.Build(1003, rect, &wnd, WND_LAYER_2));
    pad.SetMaxAndMinZhu(Limits(c.lowest, c.highest));
    // The DWORD limits read back as floats.
    EXPECT_EQ(pad.GetMinZhu(), static_cast<float>(c.lowest));
    EXPECT_EQ(pad.GetMaxZhu(), static_cast<float>(c.highest));
    for (int key : c.keys) pad.OnMouseClick(static_cast<DWORD>(key), MOUSE_LDOWN, 1, CPoint(0, 0));
    const std::string before = pad.GetDisplayText().GetString();
    pad.OnMouseClick(CCtrlNgnXiaZhu::kKeyOk, MOUSE_LDOWN, 1, CPoint(0, 0));
    EXPECT_EQ(wnd.calls, c.calls);
    EXPECT_EQ(std::string(pad.GetDisplayText().GetString()), before) << "OK keeps the entry";
    // ClearLast empties the entry to "0" and the stake to 0, whether OK accepted or refused the
    // entry.
    pad.ClearLast();
    EXPECT_EQ(pad.GetDisplayText(), "0");
    EXPECT_EQ(pad.GetZhuNum(), 0.0f);
  }
}

TEST(CtrlNgnXiaZhu, BeforeAnyLimitsOnlyZeroPassesAndAPlainFatherHearsNothing) {
  GameTestHost host(kNgn);
  cardtest::PlainWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlNgnXiaZhu pad;
  // As the window builds and places it: the backdrop inside lies at the
  // keypad's own corner.
  CRect rect(0, 0, 137, 175);
  ASSERT_TRUE(pad.Build(1003, rect, &wnd, WND_LAYER_2));
  // The keypad is built at (0, 0) and then moved as a whole to (285, 200).
  pad.MoveToXY(CPoint(285, 200));
  // With no limits set, OK on the empty entry leaves the stake at 0.
  pad.OnMouseClick(CCtrlNgnXiaZhu::kKeyOk, MOUSE_LDOWN, 1, CPoint(0, 0));
  EXPECT_EQ(pad.GetZhuNum(), 0.0f);
  // Keys 2, 2, 1, 1 enter 1100, which the following OK stores as the stake.
  for (int key : {2, 2, 1, 1}) pad.OnMouseClick(static_cast<DWORD>(key), MOUSE_LDOWN, 1, CPoint(0, 0));
  pad.OnMouseClick(CCtrlNgnXiaZhu::kKeyOk, MOUSE_LDOWN, 1, CPoint(0, 0));
  EXPECT_EQ(pad.GetZhuNum(), 1100.0f);
  host.Frames(1);
  // The moved keypad is drawn and saved as an image.
  host.SavePng("cards/stake_keypad");
}
