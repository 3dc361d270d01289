/*
 * Tests the framed panel: a background picture plus nine child parts (four edges, four corners and
 * a centre) laid out against the panel's rectangle. FramedPanel names a solid-coloured picture for
 * every part, so pixel counts show how far each part was stretched. The tests check the part
 * rectangles at several sizes and after SetRect with UpdateSize, and what happens when pictures
 * cannot be remade. They also cover the game table's backgrounds and buttons for the plain panel,
 * dragging by the left button, the close buttons hiding the panel, and building again after
 * Release.
 */
#include "gamesdk/CtrlChildWnd.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/support/LogCapture.h"

using ctrltest::Count;
using ctrltest::Frame;
using ctrltest::GameScope;
using ctrltest::kBlack;
using ctrltest::R;
using scenetest::Journal;
using scenetest::RecordingWnd;

static_assert(!std::is_copy_constructible_v<CCtrlChildWnd> && !std::is_copy_assignable_v<CCtrlChildWnd>);

namespace {

constexpr WORD kChildWndGame = 2002;
// Passed as the flags of a move to mean the left button is held. A move without it never drags.
constexpr UINT kLeftDown = 0x0001;  // MK_LBUTTON

// Frame pictures of the test panel: part 0 the background, 1..9 the frame.
constexpr DWORD kFramePic = 200800;  // + part
constexpr int kEdge = 4;             // edge thickness
constexpr int kCorner = 6;
constexpr int kCentre = 10;
const DWORD kPartColor[10] = {0xFF505050u, 0xFFE03030u, 0xFF30C030u, 0xFF3050E0u, 0xFFE0E030u,
                              0xFF30E0E0u, 0xFFE030E0u, 0xFFF09020u, 0xFFF0F0F0u, 0xFF8030A0u};

// Source sizes of the parts: 0 is the background, 1 and 2 the horizontal edges, 3 and 4 the
// vertical edges, 5..8 the corners and 9 the centre. Parts are stretched to fit, so only the edge
// thickness and the corner and centre sizes show in the result.
CSize PartSize(int part) {
  switch (part) {
    case 0: return CSize(4, 4);
    case 1: case 2: return CSize(8, kEdge);
    case 3: case 4: return CSize(kEdge, 8);
    case 9: return CSize(kCentre, kCentre);
    default: return CSize(kCorner, kCorner);
  }
}

void AddFrame(scenetest::PictureStore& store) {
  for (int part = 0; part < 10; ++part) {
    const CSize size = PartSize(part);
    store.Add(kFramePic + part, size.cx, size.cy,
              std::vector<DWORD>(static_cast<size_t>(size.cx) * size.cy, kPartColor[part]));
  }
}

// A panel whose frame pictures the test names: every part has one.
class FramedPanel : public CCtrlChildWnd {
 public:
  // Part i is the child with id i + 1, as the first test checks.
  CControlBase& Part(int i) { return m_Frame[i]; }

 protected:
  // The frame type is ignored: every type gets the same ten pictures.
  int GetFramePicID(BYTE, BYTE part) const override { return static_cast<int>(kFramePic + part); }
};

// The close and second buttons of the card games.
void AddButtons(scenetest::PictureStore& store) {
  // Types 9 and 18 are the panel's close and second buttons. Only states 0..2 get pictures, and
  // state 0 has its own fill.
  for (BYTE type : {9, 18}) {
    for (BYTE s = 0; s < 3; ++s) {
      store.Add(static_cast<DWORD>(GetButtonPicID(s, type)), 16, 16,
                ctrltest::TextPicture(16, 16, type == 9 ? "X" : "N", s == 0 ? 0xFFA02020u : 0xFFE04040u,
                                      0xFFFFFFFFu));
    }
  }
}

struct PanelStage {
  GameScope game{kChildWndGame};
  orvtest::GfxScene scene{320, 240};
  scenetest::PictureStore store{scene.device()};
  Journal log;
  RecordingWnd root{"root", &log};

  PanelStage() {
    AddFrame(store);
    AddButtons(store);
    CRect all = R(0, 0, 320, 240);
    EXPECT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
  }
};

// Where each frame part of a W x H panel lies.
std::vector<CRect> ExpectedChildRects(int W, int H) {
  // Entry 0 is unused; the tests read parts 1..9 only. The centre uses integer halves: for 40 x 30
  // it is (15, 10)-(25, 20), and for 13 x 12 it is (1, 1)-(11, 11).
  return {R(0, 0, 0, 0),
          R(0, 0, W, kEdge),
          R(0, H - kEdge, W, H),
          R(0, 0, kEdge, H),
          R(W - kEdge, 0, W, H),
          R(0, 0, kCorner, kCorner),
          R(W - kCorner, 0, W, kCorner),
          R(0, H - kCorner, kCorner, H),
          R(W - kCorner, H - kCorner, W, H),
          R((W - kCentre) / 2, (H - kCentre) / 2, (W - kCentre) / 2 + kCentre, (H - kCentre) / 2 + kCentre)};
}

}  // namespace

TEST(CtrlChildWnd, FramePartsFitThePanelAtEverySize) {
  struct Case {
    int w, h;
    bool countPixels;  // the centre stays clear of the edges
  };
  // For 13 x 12 the centre reaches into the 4-pixel edges, so colour counts would not add up; the
  // small and flat cases check only the sampled pixels.
  const Case cases[] = {{100, 80, true}, {40, 30, true}, {13, 12, false}, {300, 20, false}};
  for (const Case& c : cases) {
    PanelStage s;
    FramedPanel panel;
    panel.SetHaveCloseBt(FALSE);
    CRect rect = R(10, 10, 10 + c.w, 10 + c.h);
    ASSERT_TRUE(panel.Build(7, rect, &s.root, WND_LAYER_3, 1));
    const std::vector<CRect> want = ExpectedChildRects(c.w, c.h);
    for (int i = 1; i <= 9; ++i) {
      CBaseWnd* part = panel.GetChildWnd(static_cast<DWORD>(i + 1));
      ASSERT_EQ(&panel.Part(i), part) << i;
      EXPECT_EQ(want[i], part->GetRect()) << c.w << "x" << c.h << " part " << i;
      EXPECT_FALSE(part->IsHaveAttr(WND_ATTR_MOUSE));
      EXPECT_EQ(WND_LAYER_4, part->GetWndLayer());
    }
    Frame(s.root, s.scene);
    // Corners over edges, the background stretched under them all.
    EXPECT_EQ(kPartColor[5], s.scene.At(10, 10));
    EXPECT_EQ(kPartColor[8], s.scene.At(10 + c.w - 1, 10 + c.h - 1));
    EXPECT_EQ(kPartColor[9], s.scene.At(10 + c.w / 2, 10 + c.h / 2));
    EXPECT_EQ(kBlack, s.scene.At(10 + c.w, 10 + c.h));
    if (c.countPixels) {
      const CRect all = R(0, 0, 320, 240);
      // For 100 x 80 the top edge shows (100 - 12) * 4 = 352 pixels. The background shows 92 * 72
      // - 100 - 4 * 4 = 6508 pixels.
      EXPECT_EQ((c.w - 2 * kCorner) * kEdge, Count(s.scene, all, kPartColor[1])) << "top edge along the panel";
      EXPECT_EQ((c.w - 2 * kCorner) * kEdge, Count(s.scene, all, kPartColor[2]));
      EXPECT_EQ((c.h - 2 * kCorner) * kEdge, Count(s.scene, all, kPartColor[3]));
      EXPECT_EQ((c.h - 2 * kCorner) * kEdge, Count(s.scene, all, kPartColor[4]));
      // Inside the edges, less the centre and the corners' inner squares.
      EXPECT_EQ((c.w - 2 * kEdge) * (c.h - 2 * kEdge) - kCentre * kCentre - 4 * (kCorner - kEdge) * (kCorner - kEdge),
                Count(s.scene, all, kPartColor[0]));
    }
  }
}

TEST(CtrlChildWnd, GrowingAndShrinkingMovesThePartsWithTheRectangle) {
  PanelStage s;
  FramedPanel panel;
  panel.SetHaveCloseBt(FALSE);
  CRect rect = R(20, 20, 120, 100);
  ASSERT_TRUE(panel.Build(7, rect, &s.root, WND_LAYER_3, 1));
  for (CSize size : {CSize(200, 150), CSize(30, 30), CSize(64, 48)}) {
    CRect r = R(20, 20, 20 + size.cx, 20 + size.cy);
    // UpdateSize after each SetRect lays the parts out again, both growing and shrinking.
    panel.SetRect(r);
    panel.UpdateSize();
    const std::vector<CRect> want = ExpectedChildRects(size.cx, size.cy);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(want[i], panel.Part(i).GetRect()) << size.cx << " part " << i;
    Frame(s.root, s.scene);
    EXPECT_EQ(kPartColor[6], s.scene.At(20 + size.cx - 1, 20));
    EXPECT_EQ(kPartColor[7], s.scene.At(20, 20 + size.cy - 1));
    EXPECT_EQ(kPartColor[4], s.scene.At(20 + size.cx - 1, 20 + size.cy / 2));
  }
}

// An edge picture that cannot be made again (an empty panel, no device)
// leaves the part its old picture: the panel still measures, draws and
// grows afterwards.
TEST(CtrlChildWnd, AnEdgeThatCannotBeRemadeKeepsItsPicture) {
  PanelStage s;
  FramedPanel panel;
  panel.SetHaveCloseBt(FALSE);
  CRect empty = R(30, 30, 30, 30);
  // A zero-size panel still builds, and every part holds a picture; the top edge gets the
  // rectangle (0, 0, 0, 4).
  ASSERT_TRUE(panel.Build(7, empty, &s.root, WND_LAYER_3, 1));
  for (int i = 1; i <= 9; ++i) ASSERT_NE(nullptr, panel.Part(i).GetBgPic()) << i;
  EXPECT_EQ(R(0, 0, 0, kEdge), panel.Part(1).GetRect());
  Frame(s.root, s.scene);

  // Without a device nothing can be made either.
  CResMng::m_pResMng->SetDevice(nullptr);
  CRect grown = R(30, 30, 90, 80);
  panel.SetRect(grown);
  panel.UpdateSize();
  CResMng::m_pResMng->SetDevice(s.scene.device());
  for (int i = 1; i <= 9; ++i) ASSERT_NE(nullptr, panel.Part(i).GetBgPic()) << i;
  const std::vector<CRect> want = ExpectedChildRects(60, 50);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(want[i], panel.Part(i).GetRect()) << i;
  // With the device back, a second UpdateSize remakes the edges at full length: (60 - 12) * 4 =
  // 192 top-edge pixels.
  panel.UpdateSize();
  Frame(s.root, s.scene);
  EXPECT_EQ(kPartColor[1], s.scene.At(60, 31));
  EXPECT_EQ(kPartColor[2], s.scene.At(60, 78));
  EXPECT_EQ((60 - 2 * kCorner) * kEdge, Count(s.scene, R(0, 0, 320, 240), kPartColor[1]));
}

TEST(CtrlChildWnd, TheGameTableGivesBackgroundTitleAndButtons) {
  struct Case {
    BYTE frameType;
    CPoint close, second;
    int background;  // part 0 of the table
  };
  // The button positions and background id vary by frame type; type 1 has no background picture.
  const Case cases[] = {
      {1, CPoint(200 - 27, 7), CPoint(0, 150), -1},
      {2, CPoint(200 - 35, 12), CPoint(15, 150 - 45), 200308},
      {3, CPoint(200, 0), CPoint(0, 150), 200560},
  };
  for (const Case& c : cases) {
    PanelStage s;
    s.store.Add(200308, 4, 4, std::vector<DWORD>(16, 0xFF405060u));
    s.store.Add(200560, 4, 4, std::vector<DWORD>(16, 0xFF604050u));
    // The title picture is 30 x 12. Centred in the 200 x 150 panel of type 3 it starts at (85,
    // 69), so the sample at (95, 79) falls on it.
    s.store.Add(200005, 30, 12, ctrltest::TextPicture(30, 12, "2002", 0xFF000080u, 0xFFFFFFFFu));
    CCtrlChildWnd panel;
    panel.SetHaveCloseBt2(TRUE);
    CRect rect = R(10, 10, 210, 160);
    ASSERT_TRUE(panel.Build(7, rect, &s.root, WND_LAYER_3, c.frameType)) << int(c.frameType);
    EXPECT_EQ(panel.IsHaveAttr(WND_ATTR_BGPIC) != 0, c.background != -1);
    EXPECT_EQ(c.background == -1, panel.GetBgPic() == nullptr);
    ASSERT_EQ(&panel.GetCloseBt(), panel.GetChildWnd(1));
    EXPECT_TRUE(panel.GetCloseBt2().IsBuild());
    EXPECT_EQ(c.close, panel.GetCloseBt().GetRect().TopLeft()) << int(c.frameType);
    EXPECT_EQ(c.second, panel.GetCloseBt2().GetRect().TopLeft()) << int(c.frameType);
    EXPECT_EQ(9, panel.GetCloseBt().GetButtonType());
    EXPECT_EQ(18, panel.GetCloseBt2().GetButtonType());
    // Only frame type 3 has a frame part: the title in the middle.
    for (DWORD id = 2; id <= 9; ++id) EXPECT_EQ(nullptr, panel.GetChildWnd(id)) << id;
    Frame(s.root, s.scene);
    if (c.frameType == 3) {
      EXPECT_EQ(0xFF000080u, s.scene.At(10 + 85, 10 + 69)) << "the title centred";
    }
    if (c.background != -1) {
      // (12, 150) lies near the panel's bottom-left corner, on the background stretched over the
      // panel.
      EXPECT_EQ(c.frameType == 2 ? 0xFF405060u : 0xFF604050u, s.scene.At(12, 150));
    }
  }
}

TEST(CtrlChildWnd, AMissingBackgroundIsLoggedAndLeftOut) {
  orvtest::LogCapture capture;
  {
    PanelStage s;  // no picture 200308 for frame type 2
    CCtrlChildWnd panel;
    CRect rect = R(0, 0, 100, 100);
    // A missing background does not fail Build: the panel is built without the picture or
    // WND_ATTR_BGPIC.
    ASSERT_TRUE(panel.Build(7, rect, &s.root, WND_LAYER_3, 2));
    EXPECT_EQ(nullptr, panel.GetBgPic());
    EXPECT_FALSE(panel.IsHaveAttr(WND_ATTR_BGPIC));
    EXPECT_NE(nullptr, panel.GetChildWnd(1)) << "the close button is there";
    EXPECT_EQ(nullptr, panel.GetChildWnd(10)) << "no second button unless asked";
    CCtrlChildWnd again;
    // A negative width is refused, and so is a second Build of a panel already built.
    CRect bad = R(0, 0, -1, 10);
    EXPECT_FALSE(again.Build(8, bad, &s.root, WND_LAYER_3, 2));
    EXPECT_FALSE(panel.Build(7, rect, &s.root, WND_LAYER_3, 2)) << "built once";
  }
  const std::string log = capture.Finish();
  if (capture.ok()) {
    EXPECT_NE(std::string::npos, log.find("[错误]图片ID没有找到<200308>")) << log;
    EXPECT_NE(std::string::npos, log.find(".\\CtrlChildWnd  230")) << log;
  }
}

TEST(CtrlChildWnd, DraggingOnThePanelMovesItButNotOverItsButtons) {
  PanelStage s;
  FramedPanel panel;
  CRect rect = R(50, 40, 150, 120);
  ASSERT_TRUE(panel.Build(7, rect, &s.root, WND_LAYER_3, 1));
  // The close button at (73, 7) in the panel: (123..139, 47..63) in the root.
  ASSERT_EQ(R(73, 7, 89, 23), panel.GetCloseBt().GetRect());
  struct Step {
    ENUM_MOUSE_TYPE type;
    CPoint at;
    UINT flags;
    CPoint topLeft;  // of the panel after it
  };
  // Each held move shifts the panel by the pointer's change since the last move, held or not.
  // (100, 80) to (110, 85) moves it by (10, 5), and (115, 90) to (120, 90) moves it by (5, 0). A
  // move over the close button is skipped, so the next one catches up from (120, 90) to (150, 75),
  // a shift of (30, -15).
  const Step steps[] = {
      {MOUSE_MOVE, CPoint(95, 75), 0, CPoint(50, 40)},  // the pointer comes in
      {MOUSE_LDOWN, CPoint(100, 80), kLeftDown, CPoint(50, 40)},
      {MOUSE_MOVE, CPoint(110, 85), kLeftDown, CPoint(60, 45)},  // follows the pointer
      {MOUSE_MOVE, CPoint(115, 90), 0, CPoint(60, 45)},           // button up: no drag
      {MOUSE_MOVE, CPoint(120, 90), kLeftDown, CPoint(65, 45)},
      {MOUSE_MOVE, CPoint(145, 60), kLeftDown, CPoint(65, 45)},   // over the close button
      {MOUSE_MOVE, CPoint(150, 75), kLeftDown, CPoint(95, 30)},   // catches up from (120, 90)
      {MOUSE_LUP, CPoint(150, 75), 0, CPoint(95, 30)},
  };
  for (size_t n = 0; n < std::size(steps); ++n) {
    s.root.DealMouseClick(steps[n].type, steps[n].flags, steps[n].at);
    EXPECT_EQ(steps[n].topLeft, panel.GetRect().TopLeft()) << "step " << n;
  }
  EXPECT_EQ(CSize(100, 80), panel.GetRect().Size());
  // Show type 0 is shown; the next test sees 1 once a button has hidden the panel.
  EXPECT_EQ(0, panel.GetShowWindowType());
  EXPECT_TRUE(s.log.empty()) << "nothing reaches the father";
  Frame(s.root, s.scene);
  EXPECT_EQ(kPartColor[5], s.scene.At(95, 30)) << "the frame came along";
}

TEST(CtrlChildWnd, ItsButtonsHideItWithoutTellingTheFather) {
  for (DWORD button : {CCtrlChildWnd::kCloseBtId, CCtrlChildWnd::kCloseBt2Id}) {
    PanelStage s;
    FramedPanel panel;
    panel.SetHaveCloseBt2(TRUE);
    CRect rect = R(10, 10, 210, 160);
    ASSERT_TRUE(panel.Build(7, rect, &s.root, WND_LAYER_3, 2));
    // (Id 10 is also the centre part's; the button is the one that takes
    // the pointer.)
    CBaseWnd* b = button == CCtrlChildWnd::kCloseBtId ? &panel.GetCloseBt() : &panel.GetCloseBt2();
    ASSERT_TRUE(b->IsBuild());
    // A point three pixels inside the button, in root coordinates.
    const CPoint on = b->GetWorldRect().TopLeft() + CPoint(3, 3);
    s.root.DealMouseClick(MOUSE_MOVE, 0, on);
    s.root.DealMouseClick(MOUSE_LDOWN, kLeftDown, on);
    EXPECT_EQ(0, panel.GetShowWindowType()) << "a press does not close";
    s.root.DealMouseClick(MOUSE_LUP, 0, on);
    EXPECT_EQ(1, panel.GetShowWindowType()) << button;
    EXPECT_TRUE(s.log.empty());
    // Shown again by the game, the same panel takes events again.
    panel.SetShowWindowType(0);
    s.root.DealMouseClick(MOUSE_LUP, 0, CPoint(100, 100));
    EXPECT_EQ(0, panel.GetShowWindowType()) << "a release on the panel itself does not close";
  }

  PanelStage s;
  FramedPanel panel;
  CRect rect = R(10, 10, 210, 160);
  ASSERT_TRUE(panel.Build(7, rect, &s.root, WND_LAYER_3, 2));
  // ShowCloseBt switches the close button's show type. A panel built without a close button gets
  // none from ShowCloseBt(TRUE).
  panel.ShowCloseBt(FALSE);
  EXPECT_EQ(1, panel.GetCloseBt().GetShowWindowType());
  panel.ShowCloseBt(TRUE);
  EXPECT_EQ(0, panel.GetCloseBt().GetShowWindowType());
  FramedPanel bare;
  bare.SetHaveCloseBt(FALSE);
  ASSERT_TRUE(bare.Build(8, rect, &s.root, WND_LAYER_3, 2));
  EXPECT_EQ(nullptr, bare.GetChildWnd(1));
  bare.ShowCloseBt(TRUE);
  EXPECT_EQ(nullptr, bare.GetChildWnd(1));
}

TEST(CtrlChildWnd, ReleaseAndBuildAgain) {
  PanelStage s;
  FramedPanel panel;
  CRect rect = R(10, 10, 110, 90);
  ASSERT_TRUE(panel.Build(7, rect, &s.root, WND_LAYER_3, 1));
  // The references the built edge holds; after Release the count must fall below this.
  const ULONG held = ctrltest::TextureRefs(ctrltest::PicOf(kFramePic + 1));
  panel.Release();
  EXPECT_EQ(nullptr, s.root.GetChildWnd(7));
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(panel.Part(i).IsBuild()) << i;
  EXPECT_LT(ctrltest::TextureRefs(ctrltest::PicOf(kFramePic + 1)), held) << "the edge's picture went back";
  ASSERT_TRUE(panel.Build(7, rect, &s.root, WND_LAYER_3, 1));
  Frame(s.root, s.scene);
  EXPECT_EQ(kPartColor[5], s.scene.At(10, 10));
  // One pixel inside the close button at (73, 7) in the rebuilt panel, showing its state 0 fill.
  EXPECT_EQ(0xFFA02020u, s.scene.At(10 + 73 + 1, 10 + 7 + 1)) << "the close button";
}

TEST(CtrlChildWnd, Gallery) {
  PanelStage s;
  FramedPanel panels[3];
  const CRect rects[] = {R(10, 10, 170, 130), R(190, 10, 300, 70), R(190, 90, 230, 120)};
  for (int i = 0; i < 3; ++i) {
    CRect r = rects[i];
    panels[i].SetHaveCloseBt2(i == 0);
    ASSERT_TRUE(panels[i].Build(static_cast<DWORD>(i + 1), r, &s.root, WND_LAYER_3, i == 0 ? 2 : 1));
  }
  // The big one dragged a little to the right and down.
  s.root.DealMouseClick(MOUSE_MOVE, 0, CPoint(60, 60));
  s.root.DealMouseClick(MOUSE_LDOWN, kLeftDown, CPoint(60, 60));
  s.root.DealMouseClick(MOUSE_MOVE, kLeftDown, CPoint(70, 110));
  Frame(s.root, s.scene);
  EXPECT_EQ(R(20, 60, 180, 180), panels[0].GetRect());
  ctrltest::SaveGallery(s.scene, "childwnd.png");
}
