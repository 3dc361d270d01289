/*
 * Builds digit displays, their single places and a point bar under a root control, draws a frame
 * into a small scene, and reads back which digit codes lie where. A CCtrlNumber lays out one
 * CCtrlNumberPart per place, the units place at the right. Each part shows one digit picture, the
 * sign or nothing, and the cases trace alignment, sign and leading-zero rules, dropped high digits
 * and the blank value. Texture references are counted around failed builds, so each failure is
 * seen to give back what it took. The point bar runs on a frame clock and is checked through a
 * subclass that names its own pictures and lists the lit points of each colour group.
 */
#include "gamesdk/CtrlNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>
#include <vector>

#include "gamesdk/CtrlNumberPart.h"
#include "gamesdk/CtrlTimerPart.h"
#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/support/LogCapture.h"

using ctrltest::Count;
using ctrltest::Frame;
using ctrltest::GameScope;
using ctrltest::kBlack;
using ctrltest::AddDigits;
using ctrltest::Code;
using ctrltest::kDigitH;
using ctrltest::kDigitW;
using ctrltest::kSlot;
using ctrltest::R;
using ctrltest::Read;

// None of the three controls can be copied or copy-assigned.
static_assert(!std::is_copy_constructible_v<CCtrlNumberPart> && !std::is_copy_assignable_v<CCtrlNumberPart>);
static_assert(!std::is_copy_constructible_v<CCtrlNumber> && !std::is_copy_assignable_v<CCtrlNumber>);
static_assert(!std::is_copy_constructible_v<CCtrlTimerPart> && !std::is_copy_assignable_v<CCtrlTimerPart>);

namespace {

// The card games' kind 3 has a minus sign, kind 2 none.
constexpr WORD kNumberGame = 2001;
constexpr BYTE kWithMinus = 3;
constexpr BYTE kNoMinus = 2;

// A root, a scene and the digit pictures of both kinds.
struct NumberStage {
  // scene is declared before store because store's initializer takes scene's device, and members
  // are built in declaration order.
  GameScope game{kNumberGame};
  orvtest::GfxScene scene{160, 40};
  scenetest::PictureStore store{scene.device()};
  CControlBase root;

  NumberStage() {
    // Both digit kinds go into the store, so one stage serves the cases with and without a sign.
    AddDigits(store, kWithMinus);
    AddDigits(store, kNoMinus);
    CRect all = R(0, 0, 160, 40);
    // The root has no father and covers the whole 160 by 40 scene.
    EXPECT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
  }
};

}  // namespace

TEST(CtrlNumber, ShowsDigitsSignAndLeadingZerosInEachDisplayType) {
  struct Case {
    const char* what;
    BYTE count;
    BYTE kind;
    bool leftZeros;
    bool isInt;
    long long value;
    BYTE type;
    const char* shown;  // x relative to the number
  };
  // Worked cases: 123456 in three places keeps 456, and INT_MIN's magnitude 2147483648 keeps
  // 483648 in six places and 648 in three, with no sign. INT_MIN / 100000 truncates to -21474,
  // whose five digits leave the sixth place for the sign. INT_MAX left-aligned fills all six
  // places with 483647. With leading zeros on, -7 shows 007 and no sign.
  const Case cases[] = {
      {"right", 3, kWithMinus, false, false, 5, 3, "22:5"},
      {"left", 3, kWithMinus, false, false, 5, 1, "0:5"},
      {"centred, one digit", 3, kWithMinus, false, false, 5, 2, "10:5"},   // 33/2 - 12/2 * 1
      {"centred, two digits", 3, kWithMinus, false, false, 42, 2, "4:4 15:2"},  // 16 - 6 * 2
      {"zero", 3, kWithMinus, false, false, 0, 3, "22:0"},
      {"zero with leading zeros", 3, kWithMinus, true, false, 0, 3, "0:0 11:0 22:0"},
      {"leading zeros, left", 3, kWithMinus, true, false, 7, 1, "0:0 11:0 22:7"},
      {"inner zeros stay", 4, kWithMinus, false, false, 1005, 3, "0:1 11:0 22:0 33:5"},
      {"overflow keeps the low digits", 3, kWithMinus, false, false, 123456, 3, "0:4 11:5 22:6"},
      {"blank", 3, kWithMinus, false, false, 0xFFFFFFFF, 3, ""},
      {"minus, right", 3, kWithMinus, false, true, -7, 3, "11:- 22:7"},
      {"minus, left", 3, kWithMinus, false, true, -7, 1, "0:- 11:7"},
      {"minus, centred", 3, kWithMinus, false, true, -7, 2, "4:- 15:7"},
      {"no room for the sign", 3, kWithMinus, false, true, -123, 3, "0:1 11:2 22:3"},
      {"no sign past leading zeros", 3, kWithMinus, true, true, -7, 3, "0:0 11:0 22:7"},
      {"kind without a sign", 3, kNoMinus, false, true, -5, 3, "22:5"},
      {"positive int", 2, kWithMinus, false, true, 38, 3, "0:3 11:8"},
      {"most negative int", 6, kWithMinus, false, true, INT_MIN, 3, "0:4 11:8 22:3 33:6 44:4 55:8"},
      {"most negative int, three places", 3, kWithMinus, false, true, INT_MIN, 3, "0:6 11:4 22:8"},
      {"sign in the last place", 6, kWithMinus, false, true, INT_MIN / 100000, 3, "0:- 11:2 22:1 33:4 44:7 55:4"},
      {"largest int", 6, kWithMinus, false, true, INT_MAX, 1, "0:4 11:8 22:3 33:6 44:4 55:7"},
  };
  // One stage for every case: each number leaves it as it goes.
  NumberStage s;
  for (const Case& c : cases) {
    CCtrlNumber number;
    CPoint at(20, 10);
    ASSERT_TRUE(number.Build(1, at, &s.root, WND_LAYER_3, c.count, c.kind)) << c.what;
    // The rect depends only on the place count: count * kSlot wide and one digit high, at the
    // build point.
    EXPECT_EQ(R(20, 10, 20 + c.count * kSlot, 10 + kDigitH), number.GetRect()) << c.what;
    number.SetShowLeft0(c.leftZeros);
    if (c.isInt) {
      // The getters return the value as given, even when places dropped digits, as in the 123456
      // case.
      EXPECT_TRUE(number.SetNumberInt(static_cast<int>(c.value), c.type));
      EXPECT_EQ(static_cast<int>(c.value), number.GetNumberInt());
    } else {
      EXPECT_TRUE(number.SetNumber(static_cast<DWORD>(c.value), c.type));
      EXPECT_EQ(static_cast<DWORD>(c.value), number.GetNumber());
    }
    Frame(s.root, s.scene);
    // Read lists "x:code" pairs along row 10, with x counted from 20, the number's left edge.
    EXPECT_EQ(c.shown, Read(s.scene, 10, 20)) << c.what;
  }
}

TEST(CtrlNumber, BlankAndOtherDisplayTypesLeaveThePlacesWhereTheyAre) {
  NumberStage s;
  CCtrlNumber number;
  CPoint at(0, 0);
  ASSERT_TRUE(number.Build(1, at, &s.root, WND_LAYER_3, 3, kWithMinus));
  number.SetNumber(5, 1);
  // Left alignment puts the units digit at x 0, the starting point for the type 7 check.
  ASSERT_EQ(0, number.GetChildWnd(1)->GetRect().left);
  // Type 7 moves nothing: the 8 stays where the left alignment put it.
  number.SetNumber(8, 7);
  Frame(s.root, s.scene);
  EXPECT_EQ("0:8", Read(s.scene, 0));
  // A direct layout uses the stored type.
  number.SetDisType(3);
  // UpdateDisNumber redoes the layout with the type 3 stored by SetDisType, moving the 8 to x 22.
  number.UpdateDisNumber();
  Frame(s.root, s.scene);
  EXPECT_EQ("22:8", Read(s.scene, 0));
  // Blank: no picture in any place; the show types stay.
  number.SetNumber(CCtrlNumber::kBlank, 3);
  Frame(s.root, s.scene);
  EXPECT_EQ("", Read(s.scene, 0));
  EXPECT_EQ(0, number.GetChildWnd(1)->GetShowWindowType());
  EXPECT_EQ(1, number.GetChildWnd(3)->GetShowWindowType());
}

TEST(CtrlNumber, BuildTakesOneToSixPlacesThatNeverTakeThePointer) {
  NumberStage s;
  // Counts of 0, 7 and 255 are refused and leave the number unbuilt.
  for (BYTE count : {0, 7, 255}) {
    CCtrlNumber number;
    CPoint at(0, 0);
    EXPECT_FALSE(number.Build(1, at, &s.root, WND_LAYER_3, count, kWithMinus)) << int(count);
    EXPECT_FALSE(number.IsBuild());
  }
  CCtrlNumber number;
  CPoint at(4, 2);
  ASSERT_TRUE(number.Build(1, at, &s.root, WND_LAYER_3, 6, kWithMinus));
  EXPECT_EQ(R(4, 2, 4 + 6 * kSlot, 2 + kDigitH), number.GetRect());
  EXPECT_FALSE(number.IsHaveAttr(WND_ATTR_MOUSE));
  // The six places are children with ids 1 to 6 on the number's layer, and none of them takes the
  // pointer.
  for (DWORD id = 1; id <= 6; ++id) {
    CBaseWnd* place = number.GetChildWnd(id);
    ASSERT_NE(nullptr, place) << id;
    EXPECT_FALSE(place->IsHaveAttr(WND_ATTR_MOUSE));
    EXPECT_EQ(WND_LAYER_3, place->GetWndLayer());
    // Place 0 (id 1) is the units digit, at the right.
    EXPECT_EQ((6 - static_cast<int>(id)) * kSlot, place->GetRect().left) << id;
  }
  // A second Build on a built number is refused.
  EXPECT_FALSE(number.Build(1, at, &s.root, WND_LAYER_3, 6, kWithMinus)) << "built once";

  // A click on the number reaches whatever lies under it.
  scenetest::Journal log;
  scenetest::RecordingWnd father("father", &log);
  CRect all = R(0, 0, 100, 40);
  ASSERT_TRUE(father.Build(200, "", all, nullptr, WND_LAYER_7));
  CCtrlNumber over;
  ASSERT_TRUE(over.Build(3, at, &father, WND_LAYER_3, 2, kWithMinus));
  // The click at (8, 6) lands on the two-place number built at (4, 2), yet the journal holds only
  // the father's own entry.
  father.DealMouseClick(MOUSE_LUP, 0, CPoint(8, 6));
  EXPECT_EQ((scenetest::Journal{"father: lup from -1 at 8,6"}), log);
}

TEST(CtrlNumber, AMissingDigitFailsTheBuildWithLogLinesAndGivesEveryPictureBack) {
  orvtest::LogCapture capture;
  GameScope game(kNumberGame);
  orvtest::GfxScene scene(32, 32);
  scenetest::PictureStore store(scene.device());
  // Digits 0..4 of kind 3, so that digit 5 is missing.
  for (int d = 0; d <= 4; ++d) {
    store.Add(static_cast<DWORD>(GetNumberPicID(static_cast<BYTE>(d), kWithMinus)), kDigitW, kDigitH,
              scenetest::Pattern(kDigitW, kDigitH));
  }
  // References to digit 0's texture before any build; every later reference check compares with
  // this count.
  const DWORD zero = ctrltest::PicOf(static_cast<DWORD>(GetNumberPicID(0, kWithMinus)));
  const ULONG before = ctrltest::TextureRefs(zero);
  CControlBase root;
  CRect all = R(0, 0, 32, 32);
  ASSERT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
  {
    CCtrlNumber number;
    CPoint at(0, 0);
    EXPECT_FALSE(number.Build(1, at, &root, WND_LAYER_3, 3, kWithMinus));
    EXPECT_FALSE(number.IsBuild());
    EXPECT_EQ(nullptr, number.GetChildWnd(3)) << "no half-built place stays";
    EXPECT_EQ(before, ctrltest::TextureRefs(zero)) << "the failed number keeps no picture";
    // Setting a number on the failed one touches nothing.
    number.SetNumberInt(-12, 3);

    // A lone place of the same kind also fails, but it keeps references to the digits it loaded
    // until its destructor runs at the end of the block.
    CCtrlNumberPart part;
    EXPECT_FALSE(part.Build(1, at, &root, WND_LAYER_3, kWithMinus));
    EXPECT_GT(ctrltest::TextureRefs(zero), before) << "the failed place holds the digits it made";
  }
  EXPECT_EQ(before, ctrltest::TextureRefs(zero)) << "the destructors gave every picture back";

  // With the rest of the digits a new Build succeeds.
  for (int d = 5; d <= 9; ++d) {
    store.Add(static_cast<DWORD>(GetNumberPicID(static_cast<BYTE>(d), kWithMinus)), kDigitW, kDigitH,
              scenetest::Pattern(kDigitW, kDigitH));
  }
  CCtrlNumber number;
  CPoint at(0, 0);
  EXPECT_TRUE(number.Build(1, at, &root, WND_LAYER_3, 3, kWithMinus));

  // Finish runs in any case; the log lines are checked only when the capture works.
  const std::string log = capture.Finish();
  if (capture.ok()) {
    EXPECT_NE(std::string::npos, log.find("数字图片没有找到<5>")) << log;
    EXPECT_NE(std::string::npos, log.find("数字控件建立失败<2><3>")) << log;
    EXPECT_NE(std::string::npos, log.find("CtrlNumberPart")) << log;
  }
}

TEST(CtrlNumber, APlaceShowsOneDigitTheSignOrNothing) {
  NumberStage s;
  CCtrlNumberPart part;
  CPoint at(3, 4);
  // A place is one digit picture wide and high and keeps its kind; before SetNumber it holds
  // kNoDigit and draws nothing.
  ASSERT_TRUE(part.Build(7, at, &s.root, WND_LAYER_3, kWithMinus));
  EXPECT_EQ(R(3, 4, 3 + kDigitW, 4 + kDigitH), part.GetRect());
  EXPECT_EQ(kWithMinus, part.GetNumberKind());
  EXPECT_EQ(CCtrlNumberPart::kNoDigit, part.GetNumber());
  Frame(s.root, s.scene);
  EXPECT_EQ("", Read(s.scene, 4)) << "nothing before SetNumber";

  struct Step {
    int digit;  // -1: the sign
    const char* shown;
    BYTE number;
  };
  // The sign reads back as 255, the same as the out-of-range 255 step; 10 is stored as given yet
  // draws nothing.
  const Step steps[] = {{9, "3:9", 9}, {-1, "3:-", 255}, {0, "3:0", 0}, {10, "", 10}, {255, "", 255}};
  for (const Step& st : steps) {
    if (st.digit < 0) {
      EXPECT_TRUE(part.SetNumber_Fu());
    } else {
      EXPECT_TRUE(part.SetNumber(static_cast<BYTE>(st.digit)));
    }
    EXPECT_EQ(st.number, part.GetNumber());
    Frame(s.root, s.scene);
    EXPECT_EQ(st.shown, Read(s.scene, 4)) << st.digit;
  }

  // A device reset drops every picture's quads; the next frame makes them.
  part.SetNumber(6);
  Frame(s.root, s.scene);
  // Between the two frames the root's device objects are dropped, and the second frame must still
  // draw the 6.
  s.root.InvalidateDeviceObjects();
  Frame(s.root, s.scene);
  EXPECT_EQ("3:6", Read(s.scene, 4));

  // Release gives the pictures back and forgets the shown one.
  part.Release();
  EXPECT_EQ(nullptr, part.GetBgPic());
  Frame(s.root, s.scene);
  // After Release, no pixel of digit 6's code remains anywhere in the scene.
  EXPECT_EQ(0, Count(s.scene, R(0, 0, 160, 40), Code(6)));
}

TEST(CtrlNumber, Gallery) {
  GameScope game(kNumberGame);
  orvtest::GfxScene scene(200, 150);
  scenetest::PictureStore store(scene.device());
  AddDigits(store, kWithMinus);
  CControlBase root;
  CRect all = R(0, 0, 200, 150);
  ASSERT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
  // Gives the gallery a coloured background, and below each number gets a grey side line.
  root.SetBgColor(0xFF305030u);
  root.ModifyAttr(WND_ATTR_BGCOLOR, 0);
  // One row a setting: right, left, centred, leading zeros, minus, overflow.
  CCtrlNumber numbers[6];
  struct Row {
    long long value;
    BYTE type;
    bool zeros;
    bool isInt;
  };
  // On four places: 42 centred, 7 with zeros as 0007, -7 with its sign, and 123456 cut to 3456.
  const Row rows[] = {{5, 3, false, false},  {5, 1, false, false},  {42, 2, false, false},
                      {7, 3, true, false},   {-7, 3, false, true},  {123456, 3, false, false}};
  for (int i = 0; i < 6; ++i) {
    CPoint at(10, 4 + i * 24);
    ASSERT_TRUE(numbers[i].Build(static_cast<DWORD>(i + 1), at, &root, WND_LAYER_3, 4, kWithMinus));
    numbers[i].SetSideLineColor(0xFF808080u);
    numbers[i].ModifyAttr(WND_ATTR_SIDELINE, 0);
    numbers[i].SetShowLeft0(rows[i].zeros);
    if (rows[i].isInt) {
      numbers[i].SetNumberInt(static_cast<int>(rows[i].value), rows[i].type);
    } else {
      numbers[i].SetNumber(static_cast<DWORD>(rows[i].value), rows[i].type);
    }
  }
  CCtrlNumber most;
  CPoint at(80, 4);
  // A six-place number at (80, 4) shows INT_MIN as 483648.
  ASSERT_TRUE(most.Build(10, at, &root, WND_LAYER_3, 6, kWithMinus));
  most.SetNumberInt(INT_MIN, 3);
  Frame(root, scene);
  EXPECT_EQ("0:4 11:8 22:3 33:6 44:4 55:8", Read(scene, 4, 80));
  ctrltest::SaveGallery(scene, "numbers.png");
}

// The point bar.

namespace {

// Pictures for the bar: a background and one colour for each group.
constexpr DWORD kBarBackground = 200901;
constexpr DWORD kGroupPic = 200910;  // + group
// The bar background is 20 by 16 and each point 8 by 10.
constexpr int kBarBgW = 20;
constexpr int kBarBgH = 16;
constexpr int kPointW = 8;
constexpr int kPointH = 10;

// One colour for each of groups 0 to 4; callers pass only those.
DWORD GroupColor(int g) {
  static const DWORD colors[] = {0xFF20E040u, 0xFF90E020u, 0xFFE0E020u, 0xFFE09020u, 0xFFE02020u};
  return colors[g];
}

// A bar whose pictures the test names (the game tables have none).
class TestBar : public CCtrlTimerPart {
 public:
  // When set, every point picture id is -1, so Build finds the background but no points.
  bool noPoints = false;
  // Which points are shown: "<group>:<count>", or "" for none; every other
  // point hidden.
  std::string Lit() const {
    // Counts the built, shown points group by group and skips empty groups, so seven lit points of
    // group 1 read "1:7". It also checks that the lit points are the first ones of their group.
    std::string lit;
    for (int g = 0; g < kGroups; ++g) {
      int shown = 0;
      for (int i = 0; i < kSlots; ++i) {
        const CControlBase& point = m_Point[g * kSlots + i];
        shown += point.IsBuild() && point.GetShowWindowType() == 0 ? 1 : 0;
      }
      if (shown == 0) continue;
      if (!lit.empty()) lit += " ";
      lit += std::to_string(g) + ":" + std::to_string(shown);
      // Lit points are the first ones of their group.
      for (int i = 0; i < shown; ++i) EXPECT_EQ(0, m_Point[g * kSlots + i].GetShowWindowType());
    }
    return lit;
  }

 protected:
  // A negative part asks for the background; parts 0 to 4 map to kGroupPic + part, the ids the
  // stage stores.
  int GetTimerPartPicID(int part) const override {
    if (part < 0) return kBarBackground;
    return noPoints ? -1 : static_cast<int>(kGroupPic) + part;
  }
};

struct TimerBarStage {
  orvtest::GfxScene scene{120, 24};
  scenetest::PictureStore store{scene.device()};
  CControlBase root;
  // frames is declared after root and scene, which its initializer takes.
  scenetest::FrameDriver frames{root, scene.device()};
  TestBar bar;

  TimerBarStage() {
    store.Add(kBarBackground, kBarBgW, kBarBgH, ctrltest::BoxPicture(kBarBgW, kBarBgH, 0xFF404040u, 0xFFC0C0C0u));
    for (int g = 0; g < 5; ++g) {
      store.Add(kGroupPic + g, kPointW, kPointH, ctrltest::BoxPicture(kPointW, kPointH, GroupColor(g), 0xFF000000u));
    }
    CRect all = R(0, 0, 120, 24);
    EXPECT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
    CPoint at(4, 4);
    EXPECT_TRUE(bar.Build(1, at, &root, WND_LAYER_3));
  }
};

}  // namespace

TEST(CtrlTimerPart, BuildLaysTenSlotsBesideTheBackground) {
  TimerBarStage s;
  // The bar spans the background and ten point widths: 20 + 10 * 8 = 100 wide and 16 high.
  EXPECT_EQ(R(4, 4, 4 + kBarBgW + 10 * kPointW, 4 + kBarBgH), s.bar.GetRect());
  EXPECT_FALSE(s.bar.IsHaveAttr(WND_ATTR_MOUSE));
  for (int g = 0; g < 5; ++g) {
    for (int i = 0; i < CCtrlTimerPart::PointsInGroup(g); ++i) {
      // Point i of group g has child id g * 10 + i. Every group puts its point i at the same x and
      // at y 3, which is (16 - 10) / 2 here, and every point starts hidden.
      CBaseWnd* point = s.bar.GetChildWnd(static_cast<DWORD>(g * 10 + i));
      ASSERT_NE(nullptr, point) << g << " " << i;
      EXPECT_EQ(R(kBarBgW + i * kPointW, 3, kBarBgW + (i + 1) * kPointW, 3 + kPointH), point->GetRect());
      EXPECT_EQ(1, point->GetShowWindowType());
    }
  }
  EXPECT_EQ(nullptr, s.bar.GetChildWnd(18)) << "group 1 has eight points";
  EXPECT_EQ("", s.bar.Lit());
}

TEST(CtrlTimerPart, RunsDownOnePointASecondThroughTheColourGroups) {
  TimerBarStage s;
  // A down run lights the whole range at once: ten points of group 0, rate 10.
  ASSERT_TRUE(s.bar.SetMjTimer(0, 10, CCtrlTimerPart::TIMER_DOWN));
  EXPECT_EQ("0:10", s.bar.Lit()) << "full at once";
  EXPECT_EQ(10, s.bar.GetRate());
  // What is lit a little after each full second.
  const char* const after[] = {"0:9", "1:8", "1:7", "2:6", "2:5", "3:4", "3:3", "4:2", "4:1", ""};
  std::vector<std::string> seen;
  // The first 50 ms offsets every check: 900 ms later the second is not yet over, and 100 ms after
  // that it is.
  s.frames.Step(50);
  for (int second = 1; second <= 10; ++second) {
    s.frames.Step(100, 9);
    EXPECT_EQ(10 - second + 1, s.bar.GetRate()) << "not before the second is over: " << second;
    s.frames.Step(100);
    seen.push_back(s.bar.Lit());
    EXPECT_EQ(10 - second, s.bar.GetNowValue()) << second;
    EXPECT_EQ(CCtrlTimerPart::TIMER_DOWN, s.bar.GetMode()) << second;
  }
  EXPECT_EQ(std::vector<std::string>(std::begin(after), std::end(after)), seen);
  // The end is noticed one step after the last point went out.
  s.frames.Step(100, 9);
  EXPECT_EQ(CCtrlTimerPart::TIMER_DOWN, s.bar.GetMode());
  s.frames.Step(100);
  EXPECT_EQ(CCtrlTimerPart::TIMER_STOP, s.bar.GetMode());
  EXPECT_EQ(0.0f, s.bar.GetNowValue_F());
}

TEST(CtrlTimerPart, FillsUpFreezesAndRefusesBadRanges) {
  TimerBarStage s;
  ASSERT_TRUE(s.bar.SetMjTimer(10, 14, CCtrlTimerPart::TIMER_UP));
  EXPECT_EQ("", s.bar.Lit());
  EXPECT_EQ(10, s.bar.GetNowValue());
  // A 4-unit range steps every 400 ms by 0.4.
  s.frames.Step(100, 5);
  // The one step due by 500 ms brings the value to 10.4, which is 0.4 of a 4-unit range, a tenth,
  // so rate 1 lights one point in group 4.
  EXPECT_EQ(1, s.bar.GetRate());
  EXPECT_EQ("4:1", s.bar.Lit());
  EXPECT_FLOAT_EQ(10.4f, s.bar.GetNowValue_F());
  s.frames.Step(100, 4 * 6);  // six more steps
  // Seven steps of 0.4 give 12.8, seven tenths of the range, shown as seven points of group 1.
  EXPECT_EQ(7, s.bar.GetRate());
  EXPECT_EQ("1:7", s.bar.Lit());

  // Frozen: nothing moves until the next call.
  ASSERT_TRUE(s.bar.SetMjTimer(0, 1, CCtrlTimerPart::TIMER_FREEZE));
  s.frames.Step(100, 30);
  EXPECT_EQ("1:7", s.bar.Lit());
  EXPECT_EQ(CCtrlTimerPart::TIMER_FREEZE, s.bar.GetMode());

  // Refused: nothing changes.
  EXPECT_FALSE(s.bar.SetMjTimer(0, 10, 4));
  EXPECT_FALSE(s.bar.SetMjTimer(10, 0, CCtrlTimerPart::TIMER_UP));
  EXPECT_EQ(CCtrlTimerPart::TIMER_FREEZE, s.bar.GetMode());
  EXPECT_EQ("1:7", s.bar.Lit());

  // An empty range stops and empties the bar.
  ASSERT_TRUE(s.bar.SetMjTimer(5, 5, CCtrlTimerPart::TIMER_UP));
  EXPECT_EQ(CCtrlTimerPart::TIMER_STOP, s.bar.GetMode());
  EXPECT_EQ("", s.bar.Lit());
  EXPECT_EQ(0, s.bar.GetRate());

  // A range as wide as an int steps without overflow.
  ASSERT_TRUE(s.bar.SetMjTimer(INT_MIN, INT_MAX, CCtrlTimerPart::TIMER_DOWN));
  // It is full at once, as in any down run.
  EXPECT_EQ("0:10", s.bar.Lit());
}

TEST(CtrlTimerPart, WithoutPicturesTheBuildFailsAndLogs) {
  orvtest::LogCapture capture;
  {
    GameScope game(kNumberGame);
    orvtest::GfxScene scene(32, 32);
    scenetest::PictureStore store(scene.device());
    CControlBase root;
    CRect all = R(0, 0, 32, 32);
    ASSERT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
    CCtrlTimerPart plain;  // the game tables have no bar pictures
    CPoint at(0, 0);
    EXPECT_FALSE(plain.Build(1, at, &root, WND_LAYER_3));

    // A background without points: the background is given back.
    store.Add(kBarBackground, kBarBgW, kBarBgH, scenetest::Pattern(kBarBgW, kBarBgH));
    // The background's references before the failing Build; after it, the count must be back at
    // this value.
    const ULONG before = ctrltest::TextureRefs(ctrltest::PicOf(kBarBackground));
    TestBar bar;
    bar.noPoints = true;
    EXPECT_FALSE(bar.Build(1, at, &root, WND_LAYER_3));
    EXPECT_EQ(before, ctrltest::TextureRefs(ctrltest::PicOf(kBarBackground)));
  }
  // The log is read after the block, once every control is destroyed; its lines are checked only
  // when the capture works.
  const std::string log = capture.Finish();
  if (capture.ok()) {
    EXPECT_NE(std::string::npos, log.find("Timer图片没有找到<-1>")) << log;
    EXPECT_NE(std::string::npos, log.find("Timer点图片没有找到<0><0><-1>")) << log;
  }
}

TEST(CtrlTimerPart, Gallery) {
  // Four bars at four moments of a ten-second run.
  orvtest::GfxScene scene(120, 96);
  scenetest::PictureStore store(scene.device());
  store.Add(kBarBackground, kBarBgW, kBarBgH, ctrltest::BoxPicture(kBarBgW, kBarBgH, 0xFF404040u, 0xFFC0C0C0u));
  for (int g = 0; g < 5; ++g) {
    store.Add(kGroupPic + g, kPointW, kPointH, ctrltest::BoxPicture(kPointW, kPointH, GroupColor(g), 0xFF000000u));
  }
  CControlBase root;
  CRect all = R(0, 0, 120, 96);
  ASSERT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
  TestBar bars[4];
  const int rates[] = {10, 7, 4, 1};
  for (int i = 0; i < 4; ++i) {
    CPoint at(4, 4 + 22 * i);
    ASSERT_TRUE(bars[i].Build(static_cast<DWORD>(i + 1), at, &root, WND_LAYER_3));
    // Run up to the rate, then frozen there.
    scenetest::FrameDriver driver(bars[i]);
    bars[i].SetMjTimer(0, 10, CCtrlTimerPart::TIMER_UP);
    driver.Step(1001, rates[i]);
    bars[i].SetMjTimer(0, 10, CCtrlTimerPart::TIMER_FREEZE);
    EXPECT_EQ(rates[i], bars[i].GetRate());
  }
  Frame(root, scene);
  // Each point's box shows (8 - 2) * (10 - 2) = 48 pixels of its group colour: the top bar has ten
  // group-0 points, and the bottom bar at y 70 has one group-4 point.
  EXPECT_EQ(10 * (kPointW - 2) * (kPointH - 2), Count(scene, R(0, 0, 120, 24), GroupColor(0)));
  EXPECT_EQ(1 * (kPointW - 2) * (kPointH - 2), Count(scene, R(0, 70, 120, 96), GroupColor(4)));
  ctrltest::SaveGallery(scene, "timerbar.png");
}
