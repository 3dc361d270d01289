/*
 * Checks the behaviour of CBaseWnd nodes: how a tree of nodes is built, ordered by layer,
 * hit-tested, stepped, drawn and taken down. Most tests build a root with `Make`, hang children
 * under it, and then read either a `Journal` that `RecordingWnd` nodes append to or the pixels of
 * a `GfxScene` after `Frame`. Child rectangles are relative to the father's top-left corner, and
 * the tests check this both for mouse points and for drawn pixels. Texture-backed state (borders,
 * pictures, name text) is only made once a step or draw gets a real device, which the last section
 * checks across device loss and reset.
 */
#include "gamesdk/BaseWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "gamesdk/OrvPic.h"
#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/gamesdk/SceneFixtures.h"
#include "tests/support/LogCapture.h"

using ctrltest::Count;
using ctrltest::Frame;
using ctrltest::kBlack;
using ctrltest::R;
using scenetest::Journal;
using scenetest::RecordingWnd;

namespace {

// Builds `node` or fails the test.
void Make(CBaseWnd& node, DWORD id, CRect rect, CBaseWnd* father, ENUM_WND_LAYER layer = WND_LAYER_7,
          const char* name = "") {
  // ASSERT_TRUE inside a void helper only returns from `Make`: the failure is recorded, but the
  // calling test goes on with an unbuilt node.
  ASSERT_TRUE(node.Build(id, name, rect, father, layer)) << id;
}

// The box of the pixels of one colour in the last frame; empty when none.
CRect Extent(orvtest::GfxScene& scene, DWORD color) {
  // Starts with a box that no pixel can shrink to. Each matching pixel widens it. For example,
  // matches at (3,4) and (5,4) give (3,4,6,5), with the right and bottom edges exclusive.
  CRect box(10000, 10000, -1, -1);
  for (int y = 0; y < scene.frame().Height(); ++y) {
    for (int x = 0; x < scene.frame().Width(); ++x) {
      if (scene.At(x, y) != color) continue;
      box.SetRect(std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                  std::max<LONG>(box.bottom, y + 1));
    }
  }
  // If `right` is still -1, no pixel matched, so an empty rectangle is returned instead of the
  // sentinel.
  return box.right < 0 ? CRect() : box;
}

// A node that shows the size of the texture its name is drawn into.
class TextWnd : public CBaseWnd {
 public:
  // Reads the protected name texture of the base class. The test uses it to check the size chosen
  // for the name text.
  CSize TextTextureSize() const {
    D3DSURFACE_DESC desc{};
    // Gives 0 x 0 when the node has no texture yet or its top level cannot be described.
    if (m_pTextTexture == nullptr || FAILED(m_pTextTexture->GetLevelDesc(0, &desc))) return CSize();
    return CSize(static_cast<int>(desc.Width), static_cast<int>(desc.Height));
  }
};

}  // namespace

// [SECTION] Tree

TEST(BaseWnd, ChildrenRunBackToFrontByLayerAndInOrderOfAdding) {
  Journal log;
  // Node names encode the layer and the order of adding. For example, "7a" and "7b" are both layer
  // 7, and "7a" is added first.
  RecordingWnd root("root", &log), a("7a", &log), b("3", &log), c("7b", &log), d("0", &log);
  Make(root, 100, R(0, 0, 50, 50), nullptr);
  Make(a, 1, R(0, 0, 10, 10), &root, WND_LAYER_7);
  Make(b, 2, R(0, 0, 10, 10), &root, WND_LAYER_3);
  Make(c, 3, R(0, 0, 10, 10), &root, WND_LAYER_7);
  Make(d, 4, R(0, 0, 10, 10), &root, WND_LAYER_0);
  // The root itself records nothing, so the journal holds only the four children.
  for (RecordingWnd* n : {&a, &b, &c, &d}) n->recordRender = n->recordFrameMove = true;

  orvtest::GfxScene scene(16, 16);
  root.FrameMove(scene.device(), 30, 30);
  scene.Begin();
  root.Render(scene.device());
  scene.End();
  // Steps and draws go back to front. Layer 7 is drawn first and layer 0 last, and nodes in the
  // same layer keep their order of adding. All steps come before all draws because FrameMove and
  // Render are separate passes.
  EXPECT_EQ((Journal{"7a: frame", "7b: frame", "3: frame", "0: frame", "7a: render", "7b: render", "3: render",
                     "0: render"}),
            log);

  // Hit-testing runs the other way: the front-most of the overlapping
  // children takes the click, then the next once it is hidden.
  std::vector<std::string> hits;
  // Clicks at a point inside all four children. After each click the child that took it is hidden,
  // so the next click reaches the one behind it.
  for (RecordingWnd* hidden : {&d, &b, &c, &a}) {
    log.clear();
    root.DealMouseClick(MOUSE_LUP, 0, CPoint(5, 5));
    // The hit child logs before the root, because the click rises from the child to its father.
    hits.push_back(log.front());
    // Type 1 hides the node. The mouse test later shows that type 2 keeps it out of hit-testing
    // too.
    hidden->SetShowWindowType(1);
  }
  EXPECT_EQ((std::vector<std::string>{"0: lup from -1 at 5,5", "3: lup from -1 at 5,5", "7b: lup from -1 at 5,5",
                                      "7a: lup from -1 at 5,5"}),
            hits);
  log.clear();
  root.DealMouseClick(MOUSE_LUP, 0, CPoint(5, 5));
  EXPECT_EQ((Journal{"root: lup from -1 at 5,5"}), log) << "hidden children are not hit";

  // Hidden children are neither drawn nor stepped, unless asked to be.
  a.SetShowWindowType(0);
  // `c` stays hidden, but this flag makes it get FrameMove anyway. It still gets no Render.
  c.SetAlwaysFrameMove(TRUE);
  log.clear();
  root.FrameMove(scene.device(), 30, 30);
  scene.Begin();
  root.Render(scene.device());
  scene.End();
  // After the loop a is shown again, c is hidden but always stepped, and b and d are hidden. So a
  // steps and draws, c only steps, and b and d do neither.
  EXPECT_EQ((Journal{"7a: frame", "7b: frame", "7a: render"}), log);
}

TEST(BaseWnd, ALayerChangeMovesTheNodeAfterItsNewLayer) {
  Journal log;
  RecordingWnd root("root", &log), back("7", &log), mid1("3a", &log), mid2("3b", &log), mover("m", &log);
  Make(root, 100, R(0, 0, 50, 50), nullptr);
  // `mover` is added before `back` in the same layer, so it draws first of all.
  Make(mover, 9, R(0, 0, 10, 10), &root, WND_LAYER_7);
  Make(back, 1, R(0, 0, 10, 10), &root, WND_LAYER_7);
  Make(mid1, 2, R(0, 0, 10, 10), &root, WND_LAYER_3);
  Make(mid2, 3, R(0, 0, 10, 10), &root, WND_LAYER_3);
  for (RecordingWnd* n : {&back, &mid1, &mid2, &mover}) n->recordRender = true;
  orvtest::GfxScene scene(8, 8);
  auto order = [&] {
    log.clear();
    root.Render(scene.device());
    return log;
  };
  EXPECT_EQ((Journal{"m: render", "7: render", "3a: render", "3b: render"}), order());

  // With TRUE the node is taken out and added again, so it goes after every node already in layer
  // 3.
  mover.SetWndLayer(WND_LAYER_3, TRUE);
  EXPECT_EQ(WND_LAYER_3, mover.GetWndLayer());
  EXPECT_EQ((Journal{"7: render", "3a: render", "3b: render", "m: render"}), order());

  mid1.SetWndLayer(WND_LAYER_3, TRUE);
  EXPECT_EQ((Journal{"7: render", "3a: render", "3b: render", "m: render"}), order()) << "same layer: no change";

  // Without reinsertion only the layer changes; it counts at the next add.
  mid2.SetWndLayer(WND_LAYER_0, FALSE);
  // The layer changed to 0 but the list order did not. A layer-0 node drawn in the middle shows
  // that the order is only fixed when the node is added.
  EXPECT_EQ((Journal{"7: render", "3a: render", "3b: render", "m: render"}), order());
  EXPECT_TRUE(root.DelChildWnd(&mid2));
  EXPECT_TRUE(root.AddChildWnd(&mid2));
  // Once added again, `mid2` sorts by its new layer 0 and goes to the front. It is drawn after
  // `m`, which stays in layer 3.
  EXPECT_EQ((Journal{"7: render", "3a: render", "m: render", "3b: render"}), order());
}

TEST(BaseWnd, BuildChecksItsArgumentsAndLogsBadOnes) {
  orvtest::LogCapture capture;
  CBaseWnd root, bad, wide, twice, empty;
  Make(root, 100, R(0, 0, 50, 50), nullptr);
  CRect ok = R(0, 0, 10, 10);
  // The reserved id WND_NO_ID is refused.
  EXPECT_FALSE(bad.Build(WND_NO_ID, "x", ok, &root, WND_LAYER_7));
  CRect backwards = R(10, 0, 7, 10);
  // A rectangle whose right edge is left of its left edge (width -3) is refused. An empty
  // rectangle is accepted, as shown below.
  EXPECT_FALSE(wide.Build(5, "x", backwards, &root, WND_LAYER_7));
  EXPECT_FALSE(bad.IsBuild());
  EXPECT_FALSE(root.DelChildWnd(&bad)) << "a failed build joins no list";
  EXPECT_FALSE(root.DelChildWnd(&wide));

  Make(twice, 7, R(1, 2, 3, 4), &root, WND_LAYER_7, "first");
  CRect other = R(0, 0, 5, 5);
  // A node that is already built refuses a second Build. The checks below show that id, name,
  // rectangle and father keep their first values.
  EXPECT_FALSE(twice.Build(8, "second", other, nullptr, WND_LAYER_0));
  EXPECT_EQ(7u, twice.GetID());
  EXPECT_STREQ("first", twice.GetName());
  EXPECT_EQ(R(1, 2, 3, 4), twice.GetRect());
  EXPECT_EQ(&root, twice.GetFatherWnd());

  CRect zero = R(5, 5, 5, 5);
  // A null name is accepted and read back as an empty string.
  EXPECT_TRUE(empty.Build(9, nullptr, zero, &root, WND_LAYER_7)) << "an empty rectangle builds";
  EXPECT_STREQ("", empty.GetName());

  const std::string log = capture.Finish();
  // Log text is only checked when the capture worked. The two refused builds log their id and
  // size, and the second Build of `twice` logs nothing.
  if (capture.ok()) {
    EXPECT_NE(std::string::npos, log.find("Build参数有误ID<-1> Height<10> Width<10>"));
    EXPECT_NE(std::string::npos, log.find("Build参数有误ID<5> Height<10> Width<-3>"));
    EXPECT_EQ(std::string::npos, log.find("ID<8>")) << "a second build is refused silently";
    EXPECT_NE(std::string::npos, log.find("BaseWnd"));
  }
}

TEST(BaseWnd, ListsHoldEachChildOnceAndOnlyWhileItLives) {
  Journal log;
  RecordingWnd root("root", &log), child("c", &log), other("o", &log);
  Make(root, 100, R(0, 0, 50, 50), nullptr);
  Make(child, 1, R(0, 0, 10, 10), &root);
  Make(other, 2, R(20, 20, 30, 30), &root);
  child.recordRender = true;
  orvtest::GfxScene scene(8, 8);

  // A null child and a child that is already in the list are both refused, so a node can never
  // appear twice in one list.
  EXPECT_FALSE(root.AddChildWnd(nullptr));
  EXPECT_FALSE(root.AddChildWnd(&child)) << "already in the list";
  log.clear();
  root.Render(scene.device());
  // If the duplicate add had been accepted, "c: render" would appear twice here.
  EXPECT_EQ((Journal{"c: render"}), log) << "drawn once";
  EXPECT_EQ(&child, root.GetChildWnd(1));
  EXPECT_EQ(nullptr, root.GetChildWnd(77));
  EXPECT_FALSE(root.DelChildWnd(&root)) << "not a child";
  // Removal by an id that no child has fails in the same way as removal by a pointer that is not
  // in the list.
  EXPECT_FALSE(root.DelChildWnd(77));

  // Taken out once, it is out: a second entry would have stayed behind.
  EXPECT_TRUE(root.DelChildWnd(&child));
  // The first removal took the only entry, so a second removal has nothing to find.
  EXPECT_FALSE(root.DelChildWnd(&child));
  EXPECT_TRUE(root.AddChildWnd(&child));
  EXPECT_TRUE(root.DelChildWnd(1));
  EXPECT_EQ(nullptr, root.GetChildWnd(1));
  // Removing a child from the list does not change its father pointer. Only Release below clears
  // it.
  EXPECT_EQ(&root, child.GetFatherWnd()) << "the lists leave the father pointer alone";
  EXPECT_TRUE(root.AddChildWnd(&child));

  // A node in two lists leaves both when it is released.
  EXPECT_TRUE(other.AddChildWnd(&child));
  // `child` is now in both `root`'s list and `other`'s list. Release takes it out of both and
  // clears its father.
  EXPECT_TRUE(child.Release());
  EXPECT_FALSE(root.DelChildWnd(&child));
  EXPECT_FALSE(other.DelChildWnd(&child));
  EXPECT_EQ(nullptr, child.GetFatherWnd());

  // A node that only stands in a list, never built, leaves it when it is
  // destroyed; the walks below would read freed memory otherwise.
  {
    // This node is never built, so its id stays WND_NO_ID. It is found by that id while it is
    // alive.
    RecordingWnd passing("p", &log);
    passing.recordRender = true;
    EXPECT_TRUE(root.AddChildWnd(&passing));
    EXPECT_EQ(&passing, root.GetChildWnd(WND_NO_ID));
  }
  // Leaving the scope destroyed `passing`, and the destructor removed it from `root`'s list.
  EXPECT_EQ(nullptr, root.GetChildWnd(WND_NO_ID));
  log.clear();
  // Steps, draws and clicks all walk the children. Only the root shows up in the log, so the dead
  // node was really gone.
  root.FrameMove(nullptr, 30, 30);
  root.Render(scene.device());
  root.DealMouseClick(MOUSE_LUP, 0, CPoint(1, 1));
  EXPECT_EQ((Journal{"root: lup from -1 at 1,1"}), log);

  // A father that goes first leaves its children without a father.
  RecordingWnd orphan("orphan", &log);
  {
    RecordingWnd father("f", &log);
    // The father pointer and the list entry are set separately here, without Build.
    orphan.SetFatherWnd(&father);
    EXPECT_TRUE(father.AddChildWnd(&orphan));
  }
  // Destroying `father` cleared `orphan`'s father pointer. The click below reaches only `orphan`
  // and does not climb to the freed father.
  EXPECT_EQ(nullptr, orphan.GetFatherWnd());
  log.clear();
  orphan.DealMouseClick(MOUSE_LUP, 0, CPoint(0, 0));
  EXPECT_EQ((Journal{"orphan: lup from -1 at 0,0"}), log);
  EXPECT_TRUE(orphan.Release());
}

TEST(BaseWnd, ReleaseTakesDownTheSubtreeAndLeavesTheFather) {
  Journal log;
  RecordingWnd top("top", &log), mid("mid", &log), leaf1("l1", &log), leaf2("l2", &log), sibling("s", &log);
  Make(top, 100, R(0, 0, 100, 100), nullptr);
  Make(mid, 1, R(10, 10, 60, 60), &top, WND_LAYER_7, "mid");
  Make(sibling, 2, R(70, 70, 80, 80), &top);
  Make(leaf1, 11, R(0, 0, 5, 5), &mid);
  Make(leaf2, 12, R(5, 5, 9, 9), &mid);
  mid.SetBgColor(0xFF123456u);
  mid.ModifyAttr(WND_ATTR_BGCOLOR, WND_ATTR_MOUSE);

  // Releasing `mid` also releases both its leaves. Each of the three loses its built state,
  // father, id and name, while the sibling and the top node are untouched.
  EXPECT_TRUE(mid.Release());
  for (CBaseWnd* n : {static_cast<CBaseWnd*>(&mid), static_cast<CBaseWnd*>(&leaf1), static_cast<CBaseWnd*>(&leaf2)}) {
    EXPECT_FALSE(n->IsBuild());
    EXPECT_EQ(nullptr, n->GetFatherWnd());
    EXPECT_EQ(WND_NO_ID, n->GetID());
    EXPECT_STREQ("", n->GetName());
  }
  EXPECT_EQ(nullptr, mid.GetChildWnd(11));
  EXPECT_EQ(nullptr, top.GetChildWnd(1));
  EXPECT_EQ(&sibling, top.GetChildWnd(2));
  EXPECT_TRUE(sibling.IsBuild());
  // What describes the look survives, and the node builds again.
  EXPECT_EQ(0xFF123456u, mid.GetBgColor());
  EXPECT_TRUE(mid.IsHaveAttr(WND_ATTR_BGCOLOR));
  EXPECT_FALSE(mid.IsHaveAttr(WND_ATTR_MOUSE));
  CRect again = R(0, 0, 4, 4);
  // A released node can be built again under the same father and is found by its new id.
  EXPECT_TRUE(mid.Build(5, "again", again, &top, WND_LAYER_7));
  EXPECT_EQ(&mid, top.GetChildWnd(5));
}

TEST(BaseWnd, GeometryAttributesAndSettings) {
  CBaseWnd root, mid, leaf;
  Make(root, 100, R(100, 50, 400, 300), nullptr);
  Make(mid, 1, R(10, 20, 110, 120), &root);
  Make(leaf, 2, R(1, 2, 11, 22), &mid);
  EXPECT_EQ(R(100, 50, 400, 300), root.GetWorldRect());
  // World rectangles add up every father's corner. The x edge is 100 + 10 + 1 = 111, the y edge is
  // 50 + 20 + 2 = 72, and the size stays 10 x 20, giving (111,72,121,92).
  EXPECT_EQ(R(111, 72, 121, 92), leaf.GetWorldRect());
  // MoveToXY, MoveToX and MoveToY move the corner and keep the size. OffsetRect adds a delta, and
  // SetRect replaces the rectangle outright.
  leaf.MoveToXY(CPoint(5, 6));
  EXPECT_EQ(R(5, 6, 15, 26), leaf.GetRect());
  leaf.MoveToX(0);
  leaf.MoveToY(1);
  EXPECT_EQ(R(0, 1, 10, 21), leaf.GetRect());
  leaf.OffsetRect(CPoint(-3, 4));
  EXPECT_EQ(R(-3, 5, 7, 25), leaf.GetRect());
  RECT set = {7, 8, 9, 10};
  leaf.SetRect(set);
  EXPECT_EQ(R(7, 8, 9, 10), leaf.GetRect());

  EXPECT_TRUE(leaf.IsHaveAttr(WND_ATTR_MOUSE)) << "a new node takes the mouse";
  // The first argument adds bits and the second removes them.
  leaf.ModifyAttr(WND_ATTR_NAME | WND_ATTR_SIDELINE, WND_ATTR_MOUSE);
  EXPECT_TRUE(leaf.IsHaveAttr(WND_ATTR_NAME));
  EXPECT_TRUE(leaf.IsHaveAttr(WND_ATTR_MOUSE | WND_ATTR_SIDELINE)) << "any of the bits";
  // When the same bit is both added and removed, it ends up removed.
  leaf.ModifyAttr(WND_ATTR_MOUSE, WND_ATTR_MOUSE);
  EXPECT_FALSE(leaf.IsHaveAttr(WND_ATTR_MOUSE)) << "added, then removed";
  leaf.SetAttr(WND_ATTR_NAME | WND_ATTR_SIDELINE, FALSE);
  EXPECT_FALSE(leaf.IsHaveAttr(WND_ATTR_NAME | WND_ATTR_SIDELINE));

  // The second argument of SetName turns WND_ATTR_NAME on or off, and a null name is stored as
  // empty.
  leaf.SetName("abc", FALSE);
  EXPECT_STREQ("abc", leaf.GetName());
  EXPECT_FALSE(leaf.IsHaveAttr(WND_ATTR_NAME));
  leaf.SetName(nullptr, TRUE);
  EXPECT_STREQ("", leaf.GetName());
  EXPECT_TRUE(leaf.IsHaveAttr(WND_ATTR_NAME));

  EXPECT_EQ(1, leaf.GetSideLineWidth());
  leaf.SetSideLineWidth(3);
  EXPECT_EQ(3, leaf.GetSideLineWidth());
  EXPECT_EQ(0xFFFFFFFFu, leaf.GetFontColor());
  leaf.SetFontType(3);
  EXPECT_EQ(3, leaf.GetFontType());
  // Font types 0 to 3 are accepted, and 4 is ignored, keeping 3.
  leaf.SetFontType(4);
  EXPECT_EQ(3, leaf.GetFontType()) << "there are four font types";
  // The font type 9 given here is ignored in the same way, but the colour is taken.
  leaf.InitShowName(FALSE, 0xFF00FF00u, 9);
  EXPECT_EQ(3, leaf.GetFontType());
  EXPECT_EQ(0xFF00FF00u, leaf.GetFontColor());
  // The base UserFunction returns 0xFFFFFFFF whatever its arguments are.
  EXPECT_EQ(0xFFFFFFFFu, leaf.UserFunction(1, 2, 3, 4, 5, nullptr));

  // Segments: DrawLine and DrawCol take the side-line colour of the
  // moment for -1; removing one is not offered.
  DWORD c = 0xFF00FF00u;
  // The counts returned here: 0 when no segment matches the given points and colour, and 1 from
  // clearing all segments.
  EXPECT_EQ(0, leaf.DelRectColorFill(CPoint(0, 0), CPoint(1, 1), c));
  EXPECT_EQ(1, leaf.ClearRectColorFill());
}

// A node's world rectangle adds every father's corner: far rectangles (a
// node placed from outside values) saturate at the int range.
TEST(BaseWnd, WorldRectanglesOfFarNodesSaturate) {
  // In each case the root sits at the edge of the int range, so adding the corners of the mid and
  // leaf nodes would overflow. For example, kMax - 5 + 10 + 1 clamps to kMax, and the right edge
  // stays at kMax.
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    CRect root, mid, leaf, world;
  } cases[] = {
      {R(kMax - 5, 0, kMax, 10), R(10, 0, 20, 10), R(1, 2, 3, 4), R(kMax, 2, kMax, 4)},
      {R(kMin, kMin, kMin + 10, kMin + 10), R(-10, -20, 0, 0), R(-1, -2, 3, 4), R(kMin, kMin, kMin, kMin)},
      // 2^31 / 8 and more.
      {R(268435456, -268435456, 268435457, -268435455), R(268435456, -268435456, 268435457, -268435455),
       R(1610612736, -1610612736, 1610612737, -1610612735), R(kMax, kMin, kMax, kMin + 1)},
  };
  // Fresh nodes are used for each case, so no case changes the tree of the next one.
  for (const Case& c : cases) {
    CBaseWnd root, mid, leaf;
    Make(root, 100, c.root, nullptr);
    Make(mid, 1, c.mid, &root);
    Make(leaf, 2, c.leaf, &mid);
    EXPECT_EQ(c.world, leaf.GetWorldRect()) << c.root.left << ", " << c.mid.left << ", " << c.leaf.left;
  }
}

// [SECTION] Mouse

TEST(BaseWnd, ClicksClimbWithEachLevelsIdAndPoint) {
  Journal log;
  RecordingWnd root("root", &log), a("A", &log), a1("A1", &log), b("B", &log), hidden("C", &log), deaf("D", &log);
  Make(root, 100, R(0, 0, 200, 200), nullptr);
  Make(a, 1, R(10, 10, 60, 60), &root);
  Make(a1, 11, R(5, 5, 20, 20), &a);
  Make(b, 2, R(100, 10, 150, 60), &root);
  Make(hidden, 3, R(10, 100, 60, 150), &root);
  Make(deaf, 4, R(100, 100, 150, 150), &root);
  // Type 2 also hides the node from clicks. The hidden and deaf cases below reach only the root.
  hidden.SetShowWindowType(2);
  deaf.SetAttr(WND_ATTR_MOUSE, FALSE);

  struct Case {
    ENUM_MOUSE_TYPE type;
    CPoint at;
    Journal expected;
  };
  // Each level logs its own point and the id of the child the click came from. At (20,20), A at
  // (10,10) sees (10,10), and A1 at (5,5) inside A sees (5,5). Flags (9) pass through unchanged.
  // Right and bottom edges are exclusive, so (30,30) misses A1, whose local right edge is 20, and
  // (150,59) misses B.
  const Case cases[] = {
      {MOUSE_LDOWN, CPoint(20, 20), {"A1: ldown from -1 at 5,5 flags 9", "A: ldown from 11 at 10,10 flags 9",
                                     "root: ldown from 1 at 20,20 flags 9"}},
      {MOUSE_LUP, CPoint(15, 15), {"A1: lup from -1 at 0,0 flags 9", "A: lup from 11 at 5,5 flags 9",
                                   "root: lup from 1 at 15,15 flags 9"}},
      {MOUSE_RDOWN, CPoint(29, 29), {"A1: rdown from -1 at 14,14 flags 9", "A: rdown from 11 at 19,19 flags 9",
                                     "root: rdown from 1 at 29,29 flags 9"}},
      {MOUSE_RUP, CPoint(30, 30), {"A: rup from -1 at 20,20 flags 9", "root: rup from 1 at 30,30 flags 9"}},
      {MOUSE_LDBLCLK, CPoint(149, 59), {"B: ldbl from -1 at 49,49 flags 9", "root: ldbl from 2 at 149,59 flags 9"}},
      {MOUSE_LUP, CPoint(150, 59), {"root: lup from -1 at 150,59 flags 9"}},
      {MOUSE_LUP, CPoint(20, 120), {"root: lup from -1 at 20,120 flags 9"}},    // hidden
      {MOUSE_LUP, CPoint(120, 120), {"root: lup from -1 at 120,120 flags 9"}},  // no mouse
  };
  // A single root is used for all cases. Clicks do not change which child is hovered, so the order
  // of the cases does not matter.
  for (const Case& c : cases) {
    log.clear();
    root.DealMouseClick(c.type, 9, c.at);
    EXPECT_EQ(c.expected, log) << scenetest::MouseName(c.type) << " at " << c.at.x << "," << c.at.y;
  }
}

TEST(BaseWnd, MovesMakeEnterAndLeaveEvents) {
  Journal log;
  RecordingWnd root("root", &log), a("A", &log), a1("A1", &log), b("B", &log);
  Make(root, 100, R(0, 0, 200, 200), nullptr);
  Make(a, 1, R(10, 10, 60, 60), &root);
  Make(a1, 11, R(5, 5, 20, 20), &a);
  Make(b, 2, R(100, 10, 150, 60), &root);

  struct Step {
    const char* what;
    CPoint at;
    Journal expected;
  };
  // For each move, leave events come first, then enter, then move, and each rises from the deepest
  // node to the root. The father adds the child's corner on the way up.
  const Step steps[] = {
      {"into A",
       CPoint(40, 40),
       {"A: enter from -1 at 30,30", "root: enter from 1 at 40,40", "A: move from -1 at 30,30",
        "root: move from 1 at 40,40"}},
      {"within A", CPoint(41, 40), {"A: move from -1 at 31,30", "root: move from 1 at 41,40"}},
      {"into A1 inside A",
       CPoint(20, 20),
       {"A1: enter from -1 at 5,5", "A: enter from 11 at 10,10", "root: enter from 1 at 20,20",
        "A1: move from -1 at 5,5", "A: move from 11 at 10,10", "root: move from 1 at 20,20"}},
      // The leave carries the point as seen from the child entered: here
      // it lands in A1 and rises from there.
      {"from A to B",
       CPoint(110, 20),
       {"A1: leave from -1 at 5,5", "A: leave from 11 at 10,10", "root: leave from 1 at 20,20",
        "B: enter from -1 at 10,10", "root: enter from 2 at 110,20", "B: move from -1 at 10,10",
        "root: move from 2 at 110,20"}},
      // Into empty space: the leave carries the father's own point.
      {"out of B",
       CPoint(80, 80),
       {"B: leave from -1 at 80,80", "root: leave from 2 at 180,90", "root: move from -1 at 80,80"}},
      {"in empty space", CPoint(81, 80), {"root: move from -1 at 81,80"}},
      {"back into B",
       CPoint(149, 59),
       {"B: enter from -1 at 49,49", "root: enter from 2 at 149,59", "B: move from -1 at 49,49",
        "root: move from 2 at 149,59"}},
  };
  for (const Step& s : steps) {
    log.clear();
    root.DealMouseClick(MOUSE_MOVE, 0, s.at);
    EXPECT_EQ(s.expected, log) << s.what;
  }

  // Only moves change the hovered child: a click elsewhere leaves B
  // hovered, and A still takes A1 for hovered, since what A got when the
  // pointer went to B was a leave, not a move: A1 hears of it now.
  log.clear();
  // The click at A-local (30,30) misses A1 and changes no hover. The move that follows leaves B
  // with the A-local point (35,35), which the root sees as 135,45. It then enters A. A still holds
  // A1 as hovered, so A1 gets the leave with A's point (35,35), and the climb adds corners: 40,40
  // and then 50,50.
  root.DealMouseClick(MOUSE_LUP, 0, CPoint(40, 40));
  root.DealMouseClick(MOUSE_MOVE, 0, CPoint(45, 45));
  EXPECT_EQ((Journal{"A: lup from -1 at 30,30", "root: lup from 1 at 40,40", "B: leave from -1 at 35,35",
                     "root: leave from 2 at 135,45", "A: enter from -1 at 35,35", "root: enter from 1 at 45,45",
                     "A1: leave from -1 at 35,35", "A: leave from 11 at 40,40", "root: leave from 1 at 50,50",
                     "A: move from -1 at 35,35", "root: move from 1 at 45,45"}),
            log);

  // A hovered child that has gone gets no leave.
  EXPECT_TRUE(a.Release());
  log.clear();
  // After Release, A is no longer in the list, so the root sends no leave to the hovered child it
  // had.
  root.DealMouseClick(MOUSE_MOVE, 0, CPoint(45, 45));
  EXPECT_EQ((Journal{"root: move from -1 at 45,45"}), log);
}

// [SECTION] Drawing

TEST(BaseWnd, DrawsBackgroundBorderAndSegments) {
  orvtest::GfxScene scene(64, 64);
  CBaseWnd root, box, hidden;
  Make(root, 100, R(0, 0, 64, 64), nullptr);
  Make(box, 1, R(10, 10, 30, 20), &root);
  // The first argument turns on background and border, and nothing is removed.
  box.ModifyAttr(WND_ATTR_BGCOLOR | WND_ATTR_SIDELINE, 0);
  box.SetBgColor(0xFF204060u);
  box.SetSideLineColor(0xFFFF0000u);
  // 0xFFFFFFFF means "the side-line colour at this moment", which is red here. The yellow set next
  // does not change this segment.
  box.DrawLine(CPoint(2, 4), 10, 0xFFFFFFFF);  // the side-line colour
  box.SetSideLineColor(0xFFFFFF00u);
  // A vertical segment of 5 pixels starting at local (15,2), which is world x 25, y 12 to 16.
  box.DrawCol(CPoint(15, 2), 5, 0xFF00FF00u);
  Make(hidden, 2, R(40, 40, 50, 50), &root);
  hidden.ModifyAttr(WND_ATTR_BGCOLOR, 0);
  hidden.SetBgColor(0xFFFFFFFFu);
  hidden.SetShowWindowType(1);
  // `Frame` steps and draws the whole tree, so the box's buffers are filled with the colours set
  // so far.
  Frame(root, scene);

  const DWORD bg = 0xFF204060u, line = 0xFFFFFF00u;
  EXPECT_EQ(bg, scene.At(20, 15));
  EXPECT_EQ(bg, scene.At(11, 11));
  // The border runs along the inside of the box (10..29, 10..19). The right column is at x 29 on
  // row 15, but at x 28 on the top and bottom rows.
  for (POINT p : {POINT{10, 10}, POINT{28, 10}, POINT{10, 19}, POINT{28, 19}, POINT{10, 15}, POINT{29, 15}}) {
    EXPECT_EQ(line, scene.At(p.x, p.y)) << p.x << "," << p.y;
  }
  EXPECT_EQ(kBlack, scene.At(30, 15)) << "the border lies inside the rectangle";
  EXPECT_EQ(kBlack, scene.At(20, 20));
  // The horizontal segment starts at local (2,4), which is world (12,14), and covers 10 pixels in
  // red. Pixel 22 is past its end and shows the background.
  EXPECT_EQ(10, Count(scene, R(12, 14, 22, 15), 0xFFFF0000u)) << "DrawLine in the colour of its time";
  EXPECT_EQ(bg, scene.At(22, 14));
  EXPECT_EQ(5, Count(scene, R(25, 12, 26, 17), 0xFF00FF00u));
  EXPECT_EQ(0, Count(scene, R(40, 40, 50, 50), 0xFFFFFFFFu)) << "hidden";

  // Colours are written into the buffers when they are refilled: after
  // the node moved.
  box.SetBgColor(0xFF0000FFu);
  // The colour set before this frame is not shown yet: the buffers keep the old colour until they
  // are refilled.
  Frame(root, scene);
  EXPECT_EQ(bg, scene.At(20, 15));
  // Moving the node makes the buffers refill, and the new background colour then shows at the
  // shifted spot (21,15).
  box.OffsetRect(CPoint(1, 0));
  Frame(root, scene);
  EXPECT_EQ(0xFF0000FFu, scene.At(21, 15));
}

TEST(BaseWnd, SixteenSegmentsFitTheBorderBuffer) {
  orvtest::GfxScene scene(48, 48);
  CBaseWnd root, box;
  Make(root, 100, R(0, 0, 48, 48), nullptr);
  Make(box, 1, R(4, 4, 44, 44), &root);
  box.ModifyAttr(WND_ATTR_SIDELINE, 0);
  box.SetSideLineColor(0xFF808080u);
  // Sixteen lines of 20 pixels each, two rows apart, so the test expects 320 green pixels.
  for (int i = 0; i < 16; ++i) box.DrawLine(CPoint(2, 2 + 2 * i), 20, 0xFF00FF00u);
  Frame(root, scene);
  EXPECT_EQ(16 * 20, Count(scene, R(0, 0, 48, 48), 0xFF00FF00u));

  // A seventeenth does not fit: the buffer is left as it was, even when
  // the node moves.
  box.DrawLine(CPoint(2, 36), 20, 0xFFFF0000u);
  // The seventeenth segment was refused. Even after the move the buffer keeps its old contents, so
  // no red appears and the green stays at the old place.
  box.OffsetRect(CPoint(1, 1));
  Frame(root, scene);
  EXPECT_EQ(16 * 20, Count(scene, R(0, 0, 48, 48), 0xFF00FF00u));
  EXPECT_EQ(0, Count(scene, R(0, 0, 48, 48), 0xFFFF0000u));
  // The first line was drawn at local (2,2) of the node at (4,4), which is (6,6). After the move
  // it would be at (7,7) if the buffer had been refilled.
  EXPECT_EQ(0xFF00FF00u, scene.At(6, 6)) << "drawn where the node was";

  // Clearing the segments lets the buffer be filled again, so the border is drawn at the node's
  // new corner (5,5).
  box.ClearRectColorFill();
  Frame(root, scene);
  EXPECT_EQ(0, Count(scene, R(0, 0, 48, 48), 0xFF00FF00u));
  EXPECT_EQ(0xFF808080u, scene.At(5, 5)) << "the border in its new place";
}

TEST(BaseWnd, PicturesArePlacedByTheirMode) {
  orvtest::GfxScene scene(64, 64);
  scenetest::PictureStore store(scene.device());
  const std::vector<DWORD> px = scenetest::Pattern(4, 3);
  // A 4 x 3 picture whose frame also carries an offset of (3,5). The mode-1 case uses it: (10 + 3,
  // 10 + 5) = (13,15).
  store.Add(200001, 4, 3, px, 3, 5);
  auto texel = [&px](int x, int y) { return px[static_cast<size_t>(y) * 4 + x]; };

  struct Case {
    BYTE mode;
    CPoint topLeft;  // of the drawn picture
    CSize size;
  };
  const Case cases[] = {
      {0, CPoint(18, 18), CSize(4, 3)},    // centred: (20 - 4) / 2, (20 - 3) / 2
      {1, CPoint(13, 15), CSize(4, 3)},    // at the frame's offset
      {2, CPoint(10, 10), CSize(20, 20)},  // stretched over the node
      {7, CPoint(10, 10), CSize(4, 3)},    // any other: top-left
  };
  for (const Case& c : cases) {
    CBaseWnd root, node;
    Make(root, 100, R(0, 0, 64, 64), nullptr);
    Make(node, 1, R(10, 10, 30, 30), &root);
    node.SetBgPic(200001, TRUE);
    ASSERT_NE(nullptr, node.GetBgPic());
    node.SetBgPicMode(c.mode);
    node.ModifyAttr(WND_ATTR_BGPIC, 0);
    Frame(root, scene);
    const CPoint& p = c.topLeft;
    EXPECT_EQ(texel(0, 0), scene.At(p.x, p.y)) << int(c.mode);
    EXPECT_EQ(texel(3, 2), scene.At(p.x + c.size.cx - 1, p.y + c.size.cy - 1)) << int(c.mode);
    EXPECT_EQ(kBlack, scene.At(p.x - 1, p.y)) << int(c.mode);
    EXPECT_EQ(kBlack, scene.At(p.x + c.size.cx, p.y + c.size.cy - 1)) << int(c.mode);
    // Every pixel outside the picture's own area stays black, so a picture neither spills over nor
    // draws twice.
    EXPECT_EQ(64 * 64 - c.size.cx * c.size.cy, Count(scene, R(0, 0, 64, 64), kBlack)) << int(c.mode);
  }

  // Without the attribute the picture is neither stepped nor drawn.
  CBaseWnd root, node;
  Make(root, 100, R(0, 0, 64, 64), nullptr);
  Make(node, 1, R(10, 10, 30, 30), &root);
  // The picture is set, but WND_ATTR_BGPIC was never added, so the whole scene stays black.
  node.SetBgPic(200001, TRUE);
  Frame(root, scene);
  EXPECT_EQ(64 * 64, Count(scene, R(0, 0, 64, 64), kBlack));
}

// A package's frame may span the whole LONG range and carry any offset:
// placing it in every mode, scaled or not, stays within the range (no
// signed overflow) and draws nothing outside the scene.
TEST(BaseWnd, FramesAndOffsetsAcrossTheWholeRangeArePlacedWithinIt) {
  const LONG lo = std::numeric_limits<LONG>::min(), hi = std::numeric_limits<LONG>::max();
  orvtest::GfxScene scene(64, 64);
  scenetest::PictureStore store(scene.device());
  store.Add(200001, 4, 3, scenetest::Pattern(4, 3));
  // The frame record is changed in place, so every node built in the loop below picks up the new
  // edges and offsets.
  SResFileGif_PicData* frame = CResMng::m_pResMng->GetGif_PicRes(200001, 0);
  ASSERT_NE(nullptr, frame);
  struct Case {
    RECT rcPic;
    LONG offsetX, offsetY;
    CSize size;  // of the frame, saturated
  };
  // Frame sizes are right minus left and bottom minus top, clamped to the LONG range. For example,
  // lo..hi clamps to hi, and the reversed hi..lo clamps to lo.
  const Case cases[] = {
      {{lo, lo, hi, hi}, 0, 0, CSize(hi, hi)},
      {{hi, hi, lo, lo}, 0, 0, CSize(lo, lo)},
      {{0, 0, 4, 3}, hi, hi, CSize(4, 3)},
      {{0, 0, 4, 3}, lo, lo, CSize(4, 3)},
      {{lo, lo, hi, hi}, hi, lo, CSize(hi, hi)},
  };
  for (const Case& c : cases) {
    frame->rcPic = c.rcPic;
    frame->nOffsetX = c.offsetX;
    frame->nOffsetY = c.offsetY;
    for (BYTE mode : {0, 1, 2, 7}) {
      for (float rate : {1.0f, 0.5f, 3.0f}) {
        CBaseWnd root, node;
        Make(root, 100, R(0, 0, 64, 64), nullptr);
        Make(node, 1, R(10, 10, 30, 30), &root);
        node.SetBgPic(200001, TRUE);
        ASSERT_NE(nullptr, node.GetBgPic());
        node.SetBgPicMode(mode);
        node.SetBgPicSizeRate(rate);
        node.ModifyAttr(WND_ATTR_BGPIC, 0);
        // Two frames are run before the size is read.
        Frame(root, scene);
        Frame(root, scene);
        const CSize size = node.GetBgPic()->GetNowSize();
        EXPECT_EQ(c.size.cx, size.cx);
        EXPECT_EQ(c.size.cy, size.cy);
        // In mode 1 with an unscaled 4-wide frame, any non-zero extreme offset pushes the picture
        // wholly out of the 64 x 64 scene.
        if (mode == 1 && c.offsetX != 0 && rate == 1.0f && c.size.cx == 4) {
          EXPECT_EQ(64 * 64, Count(scene, R(0, 0, 64, 64), kBlack)) << "placed far outside the scene";
        }
      }
    }
  }
}

TEST(BaseWnd, ScaledPicturesAndTheAlphaSwitch) {
  orvtest::GfxScene scene(64, 64);
  scenetest::PictureStore store(scene.device());
  store.Add(200001, 100, 100, std::vector<DWORD>(100 * 100, 0xFF30C030u));
  store.Add(200002, 4, 3, scenetest::Pattern(4, 3));
  // A picture with a clear left half.
  store.Add(200003, 4, 2, {0x00FFFFFFu, 0x00FFFFFFu, 0xFF0000FFu, 0xFF0000FFu, 0x00FFFFFFu, 0x00FFFFFFu,
                           0xFF0000FFu, 0xFF0000FFu});

  CBaseWnd root, node;
  Make(root, 100, R(0, 0, 64, 64), nullptr);
  Make(node, 1, R(0, 0, 64, 64), &root);
  node.ModifyAttr(WND_ATTR_BGPIC, 0);
  // Mode 3 is none of 0, 1 and 2, so the picture goes at the node's top-left and is only scaled by
  // the rate.
  node.SetBgPicMode(3);
  node.SetBgPic(200001, TRUE);
  struct Case {
    float rate;
    int pixels;  // drawn of the 100 x 100 picture
  };
  // The rate scales the 100 x 100 picture: 0.5 gives 50 x 50 and 0.2 gives 20 x 20. Rates of 0.01,
  // zero and negative all still draw a single pixel.
  for (const Case& c : {Case{0.5f, 50 * 50}, Case{0.01f, 1}, Case{0.0f, 1}, Case{-3.0f, 1}, Case{0.2f, 20 * 20}}) {
    node.SetBgPicSizeRate(c.rate);
    Frame(root, scene);
    EXPECT_EQ(c.pixels, Count(scene, R(0, 0, 64, 64), 0xFF30C030u)) << c.rate;
  }

  // Within a ten-thousandth of 1 the picture is drawn unscaled, texel for
  // pixel; doubled it is filtered.
  const std::vector<DWORD> px = scenetest::Pattern(4, 3);
  node.SetBgPic(200002, TRUE);
  // 1.00005 is within a ten-thousandth of 1, so the 4 x 3 picture is copied texel for pixel and
  // (4,0) stays black.
  node.SetBgPicSizeRate(1.00005f);
  Frame(root, scene);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(px[static_cast<size_t>(y) * 4 + x], scene.At(x, y)) << x << "," << y;
  }
  EXPECT_EQ(kBlack, scene.At(4, 0));
  // At 2.0 the picture covers 8 x 6 pixels, so (7,5) is drawn and (8,5) is not.
  node.SetBgPicSizeRate(2.0f);
  Frame(root, scene);
  EXPECT_NE(kBlack, scene.At(7, 5));
  EXPECT_EQ(kBlack, scene.At(8, 5));
  const DWORD between = scene.At(3, 0);
  EXPECT_NE(px[1], between) << "filtered between texels";
  EXPECT_NE(px[2], between);
  DWORD filter = 0;
  // The draw switches to filtering for scaling, and afterwards the device's magnification filter
  // is back to point.
  scene.device()->GetTextureStageState(0, D3DTSS_MAGFILTER, &filter);
  EXPECT_EQ(static_cast<DWORD>(D3DTEXF_POINT), filter) << "point filtering again after the draw";

  // The picture's own alpha counts while the switch is on.
  node.SetBgPic(200003, TRUE);
  node.SetBgPicSizeRate(1.0f);
  // Cleared to red first. The left half of the picture has zero alpha, so red shows through at
  // (0,0).
  Frame(root, scene, 0xFFFF0000u);
  EXPECT_EQ(0xFFFF0000u, scene.At(0, 0));
  EXPECT_EQ(0xFF0000FFu, scene.At(3, 1));
  // This global switch is reset right after the frame, so the other tests always run with it on.
  g_IsUseAlphaOp = 0;
  Frame(root, scene, 0xFFFF0000u);
  g_IsUseAlphaOp = 1;
  // With the switch off, alpha is ignored, and the clear texel is drawn as its colour, white.
  EXPECT_EQ(0xFFFFFFFFu, scene.At(0, 0)) << "drawn opaque";
}

TEST(BaseWnd, PicturesAreOwnedOrBorrowed) {
  orvtest::GfxScene scene(16, 16);
  scenetest::PictureStore store(scene.device());
  store.Add(200001, 2, 2, scenetest::Pattern(2, 2));
  CResMng& m = *CResMng::m_pResMng;

  CBaseWnd node;
  // TRUE makes the node own the picture it builds from the id. Setting the same id again still
  // leaves a picture in place.
  node.SetBgPic(200001, TRUE);
  COrvPic* first = node.GetBgPic();
  ASSERT_NE(nullptr, first);
  node.SetBgPic(200001, TRUE);
  EXPECT_NE(nullptr, node.GetBgPic());
  // The unknown id leaves no picture, and the owned one from before is dropped.
  node.SetBgPic(200099, TRUE);
  EXPECT_EQ(nullptr, node.GetBgPic()) << "an unknown id leaves no picture";

  // A borrowed picture is forgotten, not freed: its owner frees it.
  COrvPic* borrowed = m.BuildOrvPic(200001, 0, CSize());
  // FALSE means borrowed: the node holds the picture but does not own it.
  node.SetBgPic(borrowed, FALSE);
  node.SetBgPic(borrowed, TRUE);  // the same picture: nothing changes
  // ReleaseBgPic forgets a borrowed picture, and its texture is still live afterwards.
  node.ReleaseBgPic();
  EXPECT_EQ(nullptr, node.GetBgPic());
  EXPECT_NE(nullptr, borrowed->GetNowTexture());
  {
    CBaseWnd holder;
    CRect r = R(0, 0, 4, 4);
    // `holder` is destroyed at the end of the block while it holds the borrowed picture. The check
    // after it shows the texture survives.
    holder.Build(1, "", r, nullptr, WND_LAYER_7);
    holder.SetBgPic(borrowed, FALSE);
  }
  EXPECT_NE(nullptr, borrowed->GetNowTexture());
  // The picture came from the manager, so the manager releases it.
  m.ReleaseOrvPic(borrowed);
  // Owned pictures go with Release and with the node (the sanitiser
  // build reports a leak otherwise).
  CBaseWnd owner;
  CRect r = R(0, 0, 4, 4);
  owner.Build(1, "", r, nullptr, WND_LAYER_7);
  owner.SetBgPic(200001, TRUE);
  // Release frees the owned picture.
  owner.Release();
  EXPECT_EQ(nullptr, owner.GetBgPic());
  // This second owned picture is left for the destructor of `owner` to free.
  owner.SetBgPic(200001, TRUE);
}

// [SECTION] Name text

TEST(BaseWnd, NamesAreDrawnIntoPowerOfTwoTextures) {
  orvtest::GfxScene scene(64, 64);
  struct Case {
    CRect rect;
    CSize texture;
  };
  // Texture sides are the next power of two that holds the node, at least 2, and the width is
  // capped at 1024. For example, 700 x 20 becomes 1024 x 32, 2000 x 3 becomes 1024 x 4, and 513
  // high becomes 1024.
  const Case cases[] = {
      {R(0, 0, 700, 20), CSize(1024, 32)}, {R(0, 0, 1, 1), CSize(2, 2)},     {R(0, 0, 2000, 3), CSize(1024, 4)},
      {R(0, 0, 512, 513), CSize(512, 1024)}, {R(0, 0, 0, 0), CSize(2, 2)},   {R(0, 0, 64, 17), CSize(64, 32)},
  };
  for (const Case& c : cases) {
    CBaseWnd root;
    TextWnd node;
    Make(root, 100, R(0, 0, 64, 64), nullptr);
    Make(node, 1, c.rect, &root, WND_LAYER_7, "a");
    // The name is turned on with font type 0. The texture is made during the frame.
    node.InitShowName(TRUE, 0xFFFFFFFFu, 0);
    Frame(root, scene);
    EXPECT_EQ(c.texture, node.TextTextureSize()) << c.rect.Width() << " x " << c.rect.Height();
  }
}

TEST(BaseWnd, NamesShowInTheirColourAndFont) {
  orvtest::GfxScene scene(96, 64);
  CBaseWnd root;
  TextWnd node;
  Make(root, 100, R(0, 0, 96, 64), nullptr);
  Make(node, 1, R(4, 30, 84, 50), &root, WND_LAYER_7, "中中中中");
  node.InitShowName(TRUE, 0xFFFFFF00u, 0);
  Frame(root, scene);
  const CRect small = Extent(scene, 0xFFFFFF00u);
  ASSERT_FALSE(small.IsRectEmpty()) << "the name is drawn";
  // Inside the node, one pixel in from its top-left, clipped two pixels
  // short of its right and bottom edges.
  EXPECT_GE(small.left, 5);
  EXPECT_GE(small.top, 31);
  // The node is 80 x 20 at (4,30), so the text is clipped at x 4 + 78 and y 30 + 18.
  EXPECT_LE(small.right, 4 + 78);
  EXPECT_LE(small.bottom, 30 + 18);
  EXPECT_GT(small.Width(), 30);

  // Colour and font type alone wait for the next name change.
  node.SetFontColor(0xFF00FFFFu);
  // SetFontColor on its own does not redraw the text: the same box still shows in the old colour.
  Frame(root, scene);
  EXPECT_EQ(small, Extent(scene, 0xFFFFFF00u));
  // Setting the name again redraws the text, in the colour set earlier, at the same place.
  node.SetName("中中中中", FALSE);
  Frame(root, scene);
  EXPECT_EQ(small, Extent(scene, 0xFF00FFFFu));
  EXPECT_TRUE(Extent(scene, 0xFFFFFF00u).IsRectEmpty());

  // InitShowName draws again at once; types 1 to 3 are the larger font.
  node.InitShowName(TRUE, 0xFFFFFF00u, 1);
  // InitShowName redraws at once. Font type 1 is wider than type 0.
  Frame(root, scene);
  const CRect large = Extent(scene, 0xFFFFFF00u);
  EXPECT_GT(large.Width(), small.Width());

  // Hidden name: nothing; an empty name draws nothing either.
  node.SetAttr(WND_ATTR_NAME, FALSE);
  // With the name attribute off, nothing is drawn, and an empty name draws nothing either.
  Frame(root, scene);
  EXPECT_TRUE(Extent(scene, 0xFFFFFF00u).IsRectEmpty());
  node.SetName("", TRUE);
  Frame(root, scene);
  EXPECT_TRUE(Extent(scene, 0xFFFFFF00u).IsRectEmpty());

  // The text follows the node.
  node.SetName("中中中中", TRUE);
  node.InitShowName(TRUE, 0xFFFFFF00u, 0);
  // The text moves with the node by the same delta, (3,-20).
  node.OffsetRect(CPoint(3, -20));
  Frame(root, scene);
  CRect moved = small;
  moved.OffsetRect(3, -20);
  EXPECT_EQ(moved, Extent(scene, 0xFFFFFF00u));
}

// [SECTION] Device objects

TEST(BaseWnd, NodesWaitForADeviceAndComeBackAfterAReset) {
  orvtest::GfxScene scene(64, 64);
  scenetest::PictureStore store(scene.device());
  store.Add(200001, 4, 3, scenetest::Pattern(4, 3));
  IDirect3DDevice8* device = scene.device();
  CBaseWnd root, node, child;
  Make(root, 100, R(0, 0, 64, 64), nullptr);
  Make(node, 1, R(4, 4, 60, 40), &root, WND_LAYER_7, "中文");
  Make(child, 2, R(2, 24, 12, 34), &node);
  node.ModifyAttr(WND_ATTR_BGCOLOR | WND_ATTR_SIDELINE | WND_ATTR_BGPIC, 0);
  node.InitShowName(TRUE, 0xFFFFFF00u, 0);
  node.SetBgColor(0xFF203040u);
  node.SetSideLineColor(0xFFFF0000u);
  node.DrawLine(CPoint(1, 20), 30, 0xFF00FF00u);
  node.SetBgPic(200001, TRUE);
  node.SetBgPicMode(3);
  child.ModifyAttr(WND_ATTR_BGCOLOR, 0);
  child.SetBgColor(0xFFC0C0C0u);

  // Before there is a device: steps and draws that do nothing.
  for (int i = 0; i < 3; ++i) {
    // With no device, steps and draws do nothing, and no device objects are made.
    root.FrameMove(nullptr, 30, 30);
    root.Render(nullptr);
  }
  EXPECT_EQ(0, platform::gfx::CountDefaultPoolObjects(device));

  // The first frame with a device makes every buffer and texture. The checks read the background,
  // border, segment, child, name and picture colours.
  Frame(root, scene);
  const std::vector<DWORD> drawn = scene.frame().Pixels();
  EXPECT_EQ(0xFF203040u, scene.At(30, 30));
  EXPECT_EQ(0xFFFF0000u, scene.At(4, 20));
  EXPECT_EQ(0xFF00FF00u, scene.At(10, 24));
  EXPECT_EQ(0xFFC0C0C0u, scene.At(8, 30));
  EXPECT_FALSE(Extent(scene, 0xFFFFFF00u).IsRectEmpty());
  EXPECT_EQ(scenetest::Pattern(4, 3)[5], scene.At(5, 5)) << "the picture, under the border";
  EXPECT_GT(platform::gfx::CountDefaultPoolObjects(device), 0);

  // A step without the device leaves what exists alone.
  root.FrameMove(nullptr, 30, 30);
  // The step without a device did not drop what already exists, so the frame is the same.
  Frame(root, scene);
  EXPECT_EQ(drawn, scene.frame().Pixels());

  // The device is lost: frames draw nothing and nothing breaks; once the
  // loss is over the tree lets go of its objects, the device is reset, and
  // the next frame makes them again.
  platform::gfx::LoseDevice(device);
  // While the device is lost, frames draw nothing and do not fail.
  for (int i = 0; i < 2; ++i) Frame(root, scene);
  platform::gfx::EndDeviceLoss(device);
  // The loss is over, but the device waits for a Reset, which only works once the tree has let go
  // of its device objects.
  EXPECT_EQ(D3DERR_DEVICENOTRESET, device->TestCooperativeLevel());
  // InvalidateDeviceObjects frees them for the whole tree.
  EXPECT_TRUE(root.InvalidateDeviceObjects());
  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  // The Reset succeeds, and the check after it expects no default-pool objects left.
  ASSERT_EQ(D3D_OK, device->Reset(&pp)) << "the tree holds nothing that blocks a reset";
  EXPECT_EQ(0, platform::gfx::CountDefaultPoolObjects(device));
  // Restore followed by one frame gives the same pixels as before the loss.
  EXPECT_TRUE(root.RestoreDeviceObjects(device));
  Frame(root, scene);
  EXPECT_EQ(drawn, scene.frame().Pixels());

  // Drawn without a step first after the reset: what is missing is not
  // drawn, the text is made at once, and the next step brings the rest.
  root.InvalidateDeviceObjects();
  // After this reset the device objects are gone, and this time no step comes before the draw.
  ASSERT_EQ(D3D_OK, device->Reset(&pp));
  scene.Begin();
  root.Render(device);
  scene.End();
  // The background buffer is not made by Render alone, so (30,30) stays black.
  EXPECT_EQ(kBlack, scene.At(30, 30));
  // The step in this frame makes what was missing, and the pixels match the first frame again.
  Frame(root, scene);
  EXPECT_EQ(drawn, scene.frame().Pixels());
}
