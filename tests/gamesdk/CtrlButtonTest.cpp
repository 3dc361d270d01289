/*
 * Tests the picture button and the number button on a father window that records every mouse event
 * it hears. Each fixture sets the current game, loads solid-coloured state pictures into a picture
 * store and builds a button on the father. Events go in through the father's DealMouseClick. After
 * each one a frame is rendered, and the colour at the button's centre is matched to a state fill,
 * so the test knows which state picture is showing. The father's journal, cut down to event kinds,
 * shows where the event landed. Build-failure cases also count texture references, to check that a
 * failed build hands its pictures back when the button is destroyed.
 */
#include "gamesdk/CtrlButton.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "gamesdk/CtrlNumButton.h"
#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/support/LogCapture.h"

using ctrltest::Frame;
using ctrltest::GameScope;
using ctrltest::kBlack;
using ctrltest::R;
using ctrltest::Read;
using scenetest::Journal;
using scenetest::RecordingWnd;

// Fixtures and arrays hold buttons by value; these asserts break the build if either class becomes
// copyable.
static_assert(!std::is_copy_constructible_v<CCtrlButton> && !std::is_copy_assignable_v<CCtrlButton>);
static_assert(!std::is_copy_constructible_v<CCtrlNumButton> && !std::is_copy_assignable_v<CCtrlNumButton>);

namespace {

// GameScope makes this the current game for as long as a fixture lives, and GetButtonPicID
// resolves picture ids against it.
constexpr WORD kButtonGame = 2001;
// The close button has no disabled picture; 梭哈's 1011 button has all four.
constexpr BYTE kCloseType = 9;
constexpr BYTE kFullType = 24;
// The size of every state picture. The button takes its rectangle from the picture, so a button at
// (20, 20) covers (20, 20)-(60, 40).
constexpr int kW = 40;
constexpr int kH = 20;

// Fill colours of the state pictures.
const DWORD kStateFill[4] = {0xFF3060C0u, 0xFF40A0F0u, 0xFF203080u, 0xFF606060u};
// Indexed by state, the same index that GetButtonPicID takes first; the gallery lays them out in
// this order.
const char* const kStateText[4] = {"N", "H", "P", "D"};

// The four state pictures of a button type in the current game.
void AddButton(scenetest::PictureStore& store, BYTE type, int skipState = -1) {
  // GetButtonPicID returns -1 where the game has no picture for a state, and that state is
  // skipped. skipState drops one state even when it has an id. Its default of -1 never equals
  // 0..3, so by default nothing extra is skipped.
  for (BYTE s = 0; s < 4; ++s) {
    const int id = GetButtonPicID(s, type);
    if (id == -1 || s == skipState) continue;
    store.Add(static_cast<DWORD>(id), kW, kH,
              ctrltest::TextPicture(kW, kH, kStateText[s], kStateFill[s], 0xFFFFFFFFu, 2));
  }
}

// The events that reached a father, as "kind from id".
Journal Kinds(const Journal& log) {
  // Keeps the text after the first ": " and before the first " at ", so a line like "x: ldown from
  // 5 at ..." becomes "ldown from 5".
  Journal kinds;
  for (const std::string& line : log) {
    const size_t colon = line.find(": "), at = line.find(" at ");
    kinds.push_back(line.substr(colon + 2, at - colon - 2));
  }
  return kinds;
}

// A father 200 x 100 with a button at (20, 20).
struct ButtonStage {
  // Members build in declaration order. The game scope comes before anything that looks up ids,
  // the scene before the store that uses its device, and the journal before the root that writes
  // to it. The button is declared last, so it is destroyed first, before its father.
  GameScope game{kButtonGame};
  orvtest::GfxScene scene{200, 100};
  scenetest::PictureStore store{scene.device()};
  Journal log;
  RecordingWnd root{"root", &log};
  CCtrlButton button;

  // Pictures for both types are loaded whatever type is asked for, so one stage can build either.
  // The button gets id 5, which is the id the journal reports.
  explicit ButtonStage(BYTE type = kCloseType) {
    AddButton(store, kCloseType);
    AddButton(store, kFullType);
    CRect all = R(0, 0, 200, 100);
    EXPECT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
    CPoint at(20, 20);
    EXPECT_TRUE(button.Build(5, at, &root, WND_LAYER_3, type));
  }

  // The state whose picture the last frame shows at the button's centre,
  // -1 for none.
  int Shown() {
    // Renders a frame and samples (22, 22), two pixels inside the button's corner. A colour that
    // matches no state fill must be the scene's black, which the function reports as -1.
    Frame(root, scene);
    const DWORD c = scene.At(22, 22);
    for (int s = 0; s < 4; ++s) {
      if (c == kStateFill[s]) return s;
    }
    EXPECT_EQ(kBlack, c);
    return -1;
  }
};

// One step of a scripted session: the event sent to the father, the state picture expected after
// it, and the kinds of entries the father's journal should then hold.
struct Event {
  ENUM_MOUSE_TYPE type;
  CPoint at;   // in the father
  int shown;   // state picture after it
  Journal reached;  // the father's journal of it
};

void Play(ButtonStage& s, const std::vector<Event>& events) {
  int n = 0;
  for (const Event& e : events) {
    // The journal is cleared before each event, so the comparison sees only what this event
    // caused; n labels the failing step.
    s.log.clear();
    s.root.DealMouseClick(e.type, 0, e.at);
    EXPECT_EQ(e.shown, s.Shown()) << "event " << n;
    EXPECT_EQ(e.reached, Kinds(s.log)) << "event " << n;
    ++n;
  }
}

// kOn lies inside the button's rectangle (20..60, 20..40); kOff lies inside the father but outside
// the button.
const CPoint kOn(30, 25);
const CPoint kOff(150, 80);

}  // namespace

// Move on gives hover (1), left down gives pressed (2), and left up goes back to hover. A double
// click counts as a press. Right-button events leave the picture alone. Moving off goes back to
// normal, and the father's move then names no child (-1).
TEST(CtrlButton, StatePicturesFollowEnterPressReleaseAndLeave) {
  ButtonStage s;
  EXPECT_EQ(R(20, 20, 20 + kW, 20 + kH), s.button.GetRect());
  EXPECT_EQ(CCtrlButton::STATE_NORMAL, s.button.GetState());
  EXPECT_EQ(0, s.Shown());
  Play(s, {
              {MOUSE_MOVE, kOn, 1, {"enter from 5", "move from 5"}},
              {MOUSE_LDOWN, kOn, 2, {"ldown from 5"}},
              {MOUSE_LUP, kOn, 1, {"lup from 5"}},
              {MOUSE_LDBLCLK, kOn, 2, {"ldbl from 5"}},
              {MOUSE_LUP, kOn, 1, {"lup from 5"}},
              {MOUSE_RDOWN, kOn, 1, {"rdown from 5"}},
              {MOUSE_RUP, kOn, 1, {"rup from 5"}},
              {MOUSE_MOVE, kOff, 0, {"leave from 5", "move from -1"}},
          });
}

// After a press, leaving shows normal, and the later left release reaches the father as "lup from
// -1", so it is not the button's release.
TEST(CtrlButton, AReleaseAwayFromTheButtonIsNotItsClick) {
  ButtonStage s;
  Play(s, {
              {MOUSE_MOVE, kOn, 1, {"enter from 5", "move from 5"}},
              {MOUSE_LDOWN, kOn, 2, {"ldown from 5"}},
              {MOUSE_MOVE, kOff, 0, {"leave from 5", "move from -1"}},
              {MOUSE_LUP, kOff, 0, {"lup from -1"}},
          });
}

TEST(CtrlButton, ADisabledButtonShowsItsDisabledPictureAndTakesNoEvents) {
  // kFullType has a disabled picture and kCloseType has none; both types run the same script.
  for (BYTE type : {kFullType, kCloseType}) {
    ButtonStage s(type);
    Play(s, {{MOUSE_MOVE, kOn, 1, {"enter from 5", "move from 5"}}});
    s.button.SetEnable(FALSE);
    EXPECT_FALSE(s.button.IsEnable());
    // Disabling clears WND_ATTR_MOUSE, so the father sends mouse events past the button; they show
    // up as "from -1".
    EXPECT_FALSE(s.button.IsHaveAttr(WND_ATTR_MOUSE));
    // Without a disabled picture the button shows nothing but stays.
    const int disabled = type == kFullType ? 3 : -1;
    EXPECT_EQ(disabled, s.Shown()) << int(type);
    Play(s, {
                {MOUSE_LDOWN, kOn, disabled, {"ldown from -1"}},
                {MOUSE_LUP, kOn, disabled, {"lup from -1"}},
                // The father still thinks the pointer is over it.
                {MOUSE_MOVE, kOn, disabled, {"leave from 5", "move from -1"}},
            });
    // Enabling restores the mouse attribute but shows the normal picture. Hover needs a fresh
    // move, which the father reports as a new enter.
    s.button.SetEnable(TRUE);
    EXPECT_TRUE(s.button.IsHaveAttr(WND_ATTR_MOUSE));
    EXPECT_EQ(0, s.Shown()) << "normal, though the pointer is over it";
    Play(s, {{MOUSE_MOVE, kOn, 1, {"enter from 5", "move from 5"}}});
  }
}

// The missing normal picture makes Build fail. The hover and pressed pictures loaded along the way
// keep their textures referenced until the button's destructor runs at the end of the inner block.
TEST(CtrlButton, BuildFailsWithoutANormalPictureAndGivesBackWhatItMade) {
  orvtest::LogCapture capture;
  {
    GameScope game(kButtonGame);
    orvtest::GfxScene scene(64, 64);
    scenetest::PictureStore store(scene.device());
    // skipState 0 leaves out the normal picture only.
    AddButton(store, kCloseType, 0);  // hover and pressed only
    CControlBase root;
    CRect all = R(0, 0, 64, 64);
    ASSERT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
    const DWORD hover = ctrltest::PicOf(static_cast<DWORD>(GetButtonPicID(1, kCloseType)));
    const ULONG before = ctrltest::TextureRefs(hover);
    {
      CCtrlButton button;
      CPoint at(0, 0);
      EXPECT_FALSE(button.Build(5, at, &root, WND_LAYER_3, kCloseType));
      EXPECT_FALSE(button.IsBuild());
      EXPECT_EQ(nullptr, root.GetChildWnd(5));
      EXPECT_GT(ctrltest::TextureRefs(hover), before);
    }
    EXPECT_EQ(before, ctrltest::TextureRefs(hover)) << "the destructor gave the pictures back";

    // Types without an entry for the game, and games of no family.
    struct Case {
      WORD game;
      BYTE type;
    };
    // Each case uses a fresh button, so one refused Build cannot leave the next button already
    // built.
    for (const Case& c : {Case{1001, 10}, Case{2001, 1}, Case{2001, 255}, Case{1003, kCloseType}}) {
      GameScope other(c.game);
      CCtrlButton button;
      CPoint at(0, 0);
      EXPECT_FALSE(button.Build(5, at, &root, WND_LAYER_3, c.type)) << c.game << " " << int(c.type);
    }
  }
  // Finish ends the capture before the checks. The log checks run only when capture.ok(), so the
  // test still passes where output cannot be captured.
  const std::string log = capture.Finish();
  if (capture.ok()) {
    EXPECT_NE(std::string::npos, log.find("[错误]图片没有找到<0>")) << log;
    EXPECT_NE(std::string::npos, log.find(".\\CtrlButton  56")) << log;
  }
}

TEST(CtrlButton, AButtonBuiltAgainAfterReleaseShowsItsNormalPicture) {
  ButtonStage s;
  EXPECT_EQ(0, s.Shown());
  // Build takes a non-const CPoint&, hence the cast. The call must fail because the button is
  // already built.
  EXPECT_FALSE(s.button.Build(5, const_cast<CPoint&>(kOn), &s.root, WND_LAYER_3, kCloseType)) << "built once";
  // Release takes the button out of its father's children (id 5 is gone) and draws nothing more; a
  // later Build may use another type.
  s.button.Release();
  EXPECT_FALSE(s.button.IsBuild());
  EXPECT_EQ(nullptr, s.root.GetChildWnd(5));
  EXPECT_EQ(-1, s.Shown());
  CPoint at(20, 20);
  ASSERT_TRUE(s.button.Build(5, at, &s.root, WND_LAYER_3, kFullType));
  EXPECT_EQ(kFullType, s.button.GetButtonType());
  EXPECT_EQ(0, s.Shown());

  // A device reset drops the quads of all four pictures; the next frames
  // make them again.
  Play(s, {{MOUSE_MOVE, kOn, 1, {"enter from 5", "move from 5"}}});
  // Hover is still shown after the reset, and the press that follows shows the pressed picture, so
  // pictures other than the current one come back too.
  s.root.InvalidateDeviceObjects();
  EXPECT_EQ(1, s.Shown());
  Play(s, {{MOUSE_LDOWN, kOn, 2, {"ldown from 5"}}});
}

// The number button.

namespace {

// 梭哈's stake buttons: kind 7 digits have no minus sign; kind 3 has one.
constexpr BYTE kNoMinusKind = 7;
// Kinds passed both to AddDigits and to Build; kStakeType is the button type under the digits.
constexpr BYTE kMinusKind = 3;
constexpr BYTE kStakeType = 28;

// Builds no button of its own. Each test declares its number buttons after the stage, so they are
// destroyed before the father they sit on.
struct NumButtonStage {
  GameScope game{kButtonGame};
  orvtest::GfxScene scene{200, 60};
  scenetest::PictureStore store{scene.device()};
  Journal log;
  RecordingWnd root{"root", &log};

  NumButtonStage() {
    AddButton(store, kStakeType);
    ctrltest::AddDigits(store, kNoMinusKind);
    ctrltest::AddDigits(store, kMinusKind);
    CRect all = R(0, 0, 200, 60);
    EXPECT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
  }
};

}  // namespace

TEST(CtrlNumButton, ShowsAThreePlaceNumberThatLeavesThePointerToTheButton) {
  NumButtonStage s;
  CCtrlNumButton withSign, noSign;
  CPoint a(10, 10), b(100, 10);
  ASSERT_TRUE(withSign.Build(7, a, &s.root, WND_LAYER_3, kStakeType, kMinusKind, CPoint(8, 3)));
  ASSERT_TRUE(noSign.Build(8, b, &s.root, WND_LAYER_3, kStakeType, kNoMinusKind, CPoint(8, 3)));
  // The digit control is the button's child with id 1. It has three places and no mouse attribute,
  // which lets presses on the digits fall to the button.
  CBaseWnd* number = withSign.GetChildWnd(1);
  ASSERT_EQ(&withSign.GetNumberCtrl(), number);
  EXPECT_EQ(3, withSign.GetNumberCtrl().GetCount());
  EXPECT_FALSE(number->IsHaveAttr(WND_ATTR_MOUSE));

  struct Case {
    int value;
    const char* withSign;
    const char* noSign;
  };
  // With the sign kind, -5 reads as a minus and a 5, while the other kind shows only the 5. 1234
  // is cut to its last three digits, 2 3 4. 0 shows a single digit.
  const Case cases[] = {{-5, "11:- 22:5", "22:5"}, {1234, "0:2 11:3 22:4", "0:2 11:3 22:4"}, {0, "22:0", "22:0"}};
  for (const Case& c : cases) {
    EXPECT_TRUE(withSign.SetNumber(c.value));
    EXPECT_TRUE(noSign.SetNumber(c.value));
    Frame(s.root, s.scene);
    EXPECT_EQ(c.withSign, Read(s.scene, 13, 18, 90)) << c.value;
    EXPECT_EQ(c.noSign, Read(s.scene, 13, 108, 180)) << c.value;
  }
  // ShowNumber(FALSE) hides the digits; the next SetNumber shows them again without a separate
  // ShowNumber(TRUE).
  withSign.ShowNumber(FALSE);
  Frame(s.root, s.scene);
  EXPECT_EQ("", Read(s.scene, 13, 18, 90));
  withSign.SetNumber(42);
  Frame(s.root, s.scene);
  EXPECT_EQ("11:4 22:2", Read(s.scene, 13, 18, 90)) << "SetNumber shows it again";

  // A press on the digits is the button's.
  s.root.DealMouseClick(MOUSE_LDOWN, 0, CPoint(45, 20));
  EXPECT_EQ((Journal{"ldown from 7"}), Kinds(s.log));
  EXPECT_EQ(CCtrlButton::STATE_PRESSED, withSign.GetState());
}

TEST(CtrlNumButton, WithoutDigitPicturesTheButtonStillBuilds) {
  NumButtonStage s;
  CCtrlNumButton button;
  CPoint at(10, 10);
  // Kind 1 has no digit pictures, so the number control stays unbuilt. The button still builds,
  // and SetNumber still reports success while drawing nothing.
  ASSERT_TRUE(button.Build(7, at, &s.root, WND_LAYER_3, kStakeType, 1, CPoint(8, 3)));  // kind 1 has no pictures here
  EXPECT_FALSE(button.GetNumberCtrl().IsBuild());
  EXPECT_TRUE(button.SetNumber(12));
  Frame(s.root, s.scene);
  EXPECT_EQ("", Read(s.scene, 13));
}

// Lays out every state and three number buttons and saves the scene as a picture to look at; only
// the disabled button's pixel is checked.
TEST(CtrlButton, Gallery) {
  GameScope game(kButtonGame);
  orvtest::GfxScene scene(240, 90);
  scenetest::PictureStore store(scene.device());
  AddButton(store, kFullType);
  AddButton(store, kStakeType);
  ctrltest::AddDigits(store, kMinusKind);
  CControlBase root;
  CRect all = R(0, 0, 240, 90);
  ASSERT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
  root.SetBgColor(0xFF205020u);
  root.ModifyAttr(WND_ATTR_BGCOLOR, 0);
  // Normal, hover, pressed and disabled, left to right.
  CCtrlButton buttons[4];
  for (int i = 0; i < 4; ++i) {
    CPoint at(10 + 55 * i, 10);
    ASSERT_TRUE(buttons[i].Build(static_cast<DWORD>(i + 1), at, &root, WND_LAYER_3, kFullType));
  }
  // Hover and press are given straight to the buttons with WND_NO_ID instead of going through the
  // father's routing.
  buttons[1].OnMouseClick(WND_NO_ID, MOUSE_ENTER, 0, CPoint(1, 1));
  buttons[2].OnMouseClick(WND_NO_ID, MOUSE_LDOWN, 0, CPoint(1, 1));
  buttons[3].SetEnable(FALSE);
  // Number buttons: a stake, a negative number, one cut to three places.
  CCtrlNumButton numbers[3];
  const int values[] = {500, -7, 1234};
  for (int i = 0; i < 3; ++i) {
    CPoint at(10 + 75 * i, 45);
    ASSERT_TRUE(numbers[i].Build(static_cast<DWORD>(i + 10), at, &root, WND_LAYER_3, kStakeType, kMinusKind, CPoint(2, 1)));
    numbers[i].SetNumber(values[i]);
  }
  Frame(root, scene);
  // Two pixels inside the fourth button, at x = 10 + 165 + 2 = 177, the disabled fill must show.
  EXPECT_EQ(kStateFill[3], scene.At(10 + 55 * 3 + 2, 12));
  ctrltest::SaveGallery(scene, "buttons.png");
}
