/*
 * Tests the result panel of four rows, each with five text cells and a mark, plus a final picture,
 * a game picture and a close button, all placed from a resultwnd.ini written into the resource
 * path. ResultStage sets the game id through GameScope and writes the layout text before building.
 * It stores pictures for the ids the result and button lookups return and builds a root window, so
 * the panel must be built after all of that. Shown() turns each child's show type into a string,
 * and the open calls are checked against it. Other tests cover parsing, each game's own sections,
 * extreme and out-of-range input, a panel without the file, and texture reference counts across
 * Release, reload and destruction.
 */
#include "gamesdk/CtrlResultWnd.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/gamesdk/CtrlFixtures.h"

using ctrltest::Count;
using ctrltest::Frame;
using ctrltest::GameScope;
using ctrltest::R;
using scenetest::Journal;
using scenetest::RecordingWnd;

// The panel must not be copied; this check stops the build if it gains a copy constructor or copy
// assignment.
static_assert(!std::is_copy_constructible_v<CCtrlResultWnd> && !std::is_copy_assignable_v<CCtrlResultWnd>);

namespace {

// The game id the stages use for the NN sections, as in the case table below.
constexpr WORD kResultNiuNiu = 2008;

// Where the test's file puts cell j of row i, and the mark of row i.
CRect CellRect(int i, int j) { return R(40 + 70 * j, 80 + 50 * i, 40 + 70 * j + 66, 80 + 50 * i + 18); }
// Row i's mark is 20 by 18 at x 12, level with the row's cells. Row 2 gives (12, 180, 32, 198),
// and cell (2, 3) gives (250, 180, 316, 198).
CRect MarkRect(int i) { return R(12, 80 + 50 * i, 12 + 20, 80 + 50 * i + 18); }
// These sizes match the pictures the stage stores: final pictures 110 by 40, the game picture 60
// by 30.
const CRect kFinalRect = R(150, 300, 150 + 110, 300 + 40);
const CRect kGameRect = R(20, 20, 20 + 60, 20 + 30);
// The close button's top left; the file gives it 20 by 20.
const CPoint kClose(370, 14);

// A "resultwnd.ini" with the five sections under `prefix` ("" for the
// sections of games without one); `offset` moves every rectangle, so that
// a test can tell which sections were read.
std::string Layout(const std::string& prefix, int offset = 0, bool oddCase = false) {
  // Writes (left, top, width, height), with the offset added to left only. MarkRect(0) at offset 2
  // becomes (14,80,20,18).
  auto rect = [offset](CRect r) {
    return "(" + std::to_string(r.left + offset) + "," + std::to_string(r.top) + "," + std::to_string(r.Width()) +
           "," + std::to_string(r.Height()) + ")";
  };
  // Without a prefix, the cell section is named BkTxtRect; otherwise its name is the prefix plus
  // TxtRect.
  std::string text = "; result panel layout\r\n[" + (prefix.empty() ? std::string("Bk") : prefix) + "TxtRect]\r\n";
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 5; ++j) {
      // oddCase writes lower-case rect[ keys and a lower-case MeRect section name. The mark keys
      // are always upper-case RECT[, and blanks always sit inside the section brackets.
      text += std::string(oddCase ? "rect[" : "Rect[") + std::to_string(i) + "][" + std::to_string(j) +
              "] = " + rect(CellRect(i, j)) + "\r\n";
    }
  }
  std::string me = prefix + "MeRect";
  if (oddCase) {
    for (char& c : me) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  text += "[ " + me + " ]\r\n";
  for (int i = 0; i < 4; ++i) text += "RECT[" + std::to_string(i) + "]=" + rect(MarkRect(i)) + "\r\n";
  text += "[" + prefix + "FinalPic]\r\nRect[0]=" + rect(kFinalRect) + "\r\nRect[1]=(1,2,3,4)\r\n";
  text += "[" + prefix + "GamePic]\r\nRect[0]=" + rect(kGameRect) + "\r\n";
  // The close rect is one unindexed Rect key, and the offset moves its x as well.
  text += "[" + prefix + "CloseRect]\r\nRect=(" + std::to_string(kClose.x + offset) + "," +
          std::to_string(kClose.y) + ",20,20)\r\n";
  return text;
}

// Picture colours.
constexpr DWORD kMarkColor = 0xFFF0C020u;
// Final picture k is drawn in kFinalColor[k], so counting a colour tells which final picture is on
// screen.
const DWORD kFinalColor[3] = {0xFFD04040u, 0xFF4040D0u, 0xFF40D040u};
constexpr DWORD kGameColor = 0xFF9050C0u;

struct ResultStage {
  GameScope game;
  orvtest::GfxScene scene{480, 460};
  scenetest::PictureStore store{scene.device()};
  Journal log;
  RecordingWnd root{"root", &log};
  CCtrlResultWnd panel;

  // An empty layout writes no file, so the panel finds no layout to read.
  explicit ResultStage(WORD gameId, const std::string& layout) : game(gameId) {
    if (!layout.empty()) WriteLayout(layout);
    store.Add(200308, 8, 8, ctrltest::BoxPicture(8, 8, 0xFF284060u, 0xFF284060u));
    for (BYTE s = 0; s < 3; ++s) {
      // Each button picture the lookup knows is stored as a 20 by 20 X; ids of -1 are skipped.
      const int id = GetButtonPicID(s, 9);
      if (id != -1) store.Add(static_cast<DWORD>(id), 20, 20, ctrltest::TextPicture(20, 20, "X", 0xFFA02020u, 0xFFFFFFFFu, 2));
    }
    // Result picture kind 0 is the mark, kind 1 the game picture bearing the game id, and kinds 2
    // to 4 the final pictures in kFinalColor[0..2].
    AddResultPic(0, 20, 18, ctrltest::BoxPicture(20, 18, kMarkColor, 0xFF000000u));
    AddResultPic(1, 60, 30, ctrltest::TextPicture(60, 30, std::to_string(gameId), kGameColor, 0xFFFFFFFFu));
    for (int k = 0; k < 3; ++k) {
      AddResultPic(static_cast<BYTE>(k + 2), 110, 40,
                   ctrltest::TextPicture(110, 40, std::to_string(k + 1), kFinalColor[k], 0xFFFFFFFFu, 3));
    }
    CRect all = R(0, 0, 480, 460);
    // The root covers the whole 480 by 460 scene and has no father.
    EXPECT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
  }

  void WriteLayout(const std::string& text) {
    // The layout file is the resource path name plus resultwnd.ini, mapped through
    // platform::MapPath.
    orvtest::WriteFile(platform::MapPath(CResMng::m_pResMng->GetResPathName().GetString() + std::string("resultwnd.ini")),
                       text);
  }

  void AddResultPic(BYTE kind, int w, int h, const std::vector<DWORD>& px) {
    const int id = GetResultPicID(kind);
    if (id != -1) store.Add(static_cast<DWORD>(id), w, h, px);
  }

  bool Build() {
    CPoint at(30, 20);
    // The panel is built at (30, 20) in the root, so scene points add 30 and 20 to panel
    // coordinates.
    return panel.Build(500, at, &root, WND_LAYER_2) != 0;
  }

  // What is shown: the marks of shown rows, the cells shown by row, the
  // final and game pictures.
  std::string Shown() {
    // A child counts as shown when its show type is 0. Rows report a count of shown cells, so
    // kNothingShown reads as no marks, 0 cells per row, and no final or game picture.
    std::string shown = "marks";
    for (int i = 0; i < 4; ++i) {
      if (panel.GetMark(i) != nullptr && panel.GetMark(i)->GetShowWindowType() == 0) shown += " " + std::to_string(i);
    }
    shown += "; cells";
    for (int i = 0; i < 4; ++i) {
      int n = 0;
      for (int j = 0; j < 5; ++j) {
        CControlBase* cell = panel.GetCell(i, j);
        n += cell != nullptr && cell->GetShowWindowType() == 0 ? 1 : 0;
      }
      shown += " " + std::to_string(n);
    }
    shown += "; final " + std::to_string(panel.GetFinalPicCtrl().GetShowWindowType() == 0);
    shown += "; game " + std::to_string(panel.GetGamePicCtrl().GetShowWindowType() == 0);
    return shown;
  }
};

const char kNothingShown[] = "marks; cells 0 0 0 0; final 0; game 0";

}  // namespace

TEST(CtrlResultWnd, IsLaidOutFromTheGamesSectionsAndBuiltHidden) {
  // The mark section and its keys in other letter cases, blanks around
  // the numbers: all found.
  std::string layout = Layout("NN", 0, true);
  // A second [NNTxtRect] overrides row 3's cells 2 to 4, while cells 0 and 1 keep their CellRect.
  // Blanks around the numbers are read, a width of -5 reads as 0, and a rect with only two numbers
  // gets 0 width and height.
  layout += "[NNTxtRect]\r\nRect[3][2]=( 10 , 20 , 100 , 16 )\r\nRect[3][3]=(10,20,-5,16)\r\nRect[3][4]=(10,20)\r\n";
  ResultStage s(kResultNiuNiu, layout);
  ASSERT_TRUE(s.Build());
  // The panel is 410 by 420 from its point (30, 20) and is built hidden (show type 1).
  EXPECT_EQ(R(30, 20, 30 + 410, 20 + 420), s.panel.GetRect());
  EXPECT_EQ(1, s.panel.GetShowWindowType());
  EXPECT_EQ(kNothingShown, s.Shown());

  // With five cells, row i's mark gets id 21 + 11i and its cells 22 + 12i + j. Row 1 therefore has
  // mark 32 and cells 34 to 38.
  const DWORD markIds[] = {21, 32, 43, 54};
  for (int i = 0; i < 4; ++i) {
    CControlBase* mark = s.panel.GetMark(i);
    ASSERT_NE(nullptr, mark);
    EXPECT_EQ(markIds[i], mark->GetID());
    EXPECT_EQ(MarkRect(i), mark->GetRect());
    EXPECT_NE(nullptr, mark->GetBgPic()) << "each row its own picture";
    EXPECT_FALSE(mark->IsHaveAttr(WND_ATTR_MOUSE));
    for (int j = 0; j < 5; ++j) {
      CControlBase* cell = s.panel.GetCell(i, j);
      ASSERT_NE(nullptr, cell);
      EXPECT_EQ(static_cast<DWORD>(i * 12 + 22 + j), cell->GetID());
      EXPECT_FALSE(cell->IsHaveAttr(WND_ATTR_MOUSE));
      EXPECT_TRUE(cell->IsHaveAttr(WND_ATTR_NAME));
      // Column 0 holds the name in kNameColor; the other columns use kCellColor.
      EXPECT_EQ(j == 0 ? CCtrlResultWnd::kNameColor : CCtrlResultWnd::kCellColor, cell->GetFontColor());
      // Row 3's columns 2 to 4 come from the override and are checked below.
      if (i < 3 || j < 2) {
        EXPECT_EQ(CellRect(i, j), cell->GetRect()) << i << " " << j;
      }
    }
  }
  // Each mark holds its own picture object, not one shared picture.
  EXPECT_NE(s.panel.GetMark(0)->GetBgPic(), s.panel.GetMark(1)->GetBgPic());
  EXPECT_EQ(R(10, 20, 110, 36), s.panel.GetCell(3, 2)->GetRect());
  EXPECT_EQ(R(10, 20, 10, 36), s.panel.GetCell(3, 3)->GetRect()) << "a negative width counts as 0";
  EXPECT_EQ(R(10, 20, 10, 20), s.panel.GetCell(3, 4)->GetRect()) << "numbers not read count as 0";
  EXPECT_EQ(kFinalRect, s.panel.GetFinalPicCtrl().GetRect());
  EXPECT_EQ(CCtrlResultWnd::kFinalPicId, s.panel.GetFinalPicCtrl().GetID());
  EXPECT_EQ(kGameRect, s.panel.GetGamePicCtrl().GetRect());
  EXPECT_EQ(CCtrlResultWnd::kGamePicId, s.panel.GetGamePicCtrl().GetID());
  EXPECT_EQ(nullptr, s.panel.GetGamePicCtrl().GetBgPic()) << "牛牛 has no game picture";
  EXPECT_EQ(kClose, s.panel.GetCloseBt().GetRect().TopLeft());
  EXPECT_EQ(CSize(20, 20), s.panel.GetCloseBt().GetRect().Size());
  // The second close button is not built for this game.
  EXPECT_FALSE(s.panel.GetCloseBt2().IsBuild());
}

// A broken or hostile file: rectangles near the int range come in bounded
// to what a screen holds, and the panel opens and draws.
TEST(CtrlResultWnd, RectanglesNearTheIntRangeAreBoundedToWhatAScreenHolds) {
  // Every coordinate and size read is bounded to platform::kCoordLimit.
  constexpr int kL = platform::kCoordLimit;
  std::string layout = Layout("NN");
  layout += "[NNTxtRect]\r\nRect[0][0]=(2147483647,-2147483648,2147483647,2147483647)\r\n"
            "Rect[0][1]=(-268435456,268435456,268435456,-268435456)\r\n"
            "[NNMeRect]\r\nRect[0]=(99999999999,0,99999999999,18)\r\n"
            "[NNCloseRect]\r\nRect=(2147483647,2147483647,20,20)\r\n";
  ResultStage s(kResultNiuNiu, layout);
  ASSERT_TRUE(s.Build());
  // The cell reads (INT_MAX, INT_MIN, INT_MAX, INT_MAX). Left, top, width and height are each
  // bounded to ±kL, so right = kL + kL = 2kL and bottom = -kL + kL = 0.
  EXPECT_EQ(R(kL, -kL, 2 * kL, 0), s.panel.GetCell(0, 0)->GetRect());
  // Left and width are bounded to -kL and kL, so right = 0. The negative height counts as 0,
  // leaving bottom equal to top, kL.
  EXPECT_EQ(R(-kL, kL, 0, kL), s.panel.GetCell(0, 1)->GetRect());
  // 99999999999 is past the int range, and as both left and width it reads as kL.
  EXPECT_EQ(R(kL, 0, 2 * kL, 18), s.panel.GetMark(0)->GetRect());
  EXPECT_EQ(CPoint(kL, kL), s.panel.GetCloseBt().GetRect().TopLeft());
  // Opening, filling and drawing the panel with these rectangles must complete.
  s.panel.OpenResultWnd("", "", "", "", "");
  s.panel.OpenMe(0);
  s.panel.OpenPerson(0, 5);
  s.panel.SetText(0, 0, "far", 0xFFFFFFFFu);
  Frame(s.root, s.scene);
}

TEST(CtrlResultWnd, EachGameReadsItsOwnSections) {
  struct Case {
    WORD game;
    const char* prefix;
  };
  const Case cases[] = {{1001, "WENZHOU"}, {2002, "LAIRD"}, {2004, "BIAN2KOU"}, {2005, "GUAN"}, {2006, "QIAN2KOU"},
                        {2007, "2B2KOU"},  {2008, "NN"},    {2009, "SH"},       {2010, "NGN"},  {1003, ""}};
  std::string layout;
  // Game k's sections are written with offset k. Seeing each left edge moved by exactly k shows
  // that a game reads only its own prefix, and 1003 reads the unprefixed sections.
  for (size_t k = 0; k < std::size(cases); ++k) layout += Layout(cases[k].prefix, static_cast<int>(k));
  for (size_t k = 0; k < std::size(cases); ++k) {
    ResultStage s(cases[k].game, layout);
    ASSERT_TRUE(s.Build()) << cases[k].game;
    const int dx = static_cast<int>(k);
    EXPECT_EQ(CellRect(2, 3).left + dx, s.panel.GetCell(2, 3)->GetRect().left) << cases[k].game;
    EXPECT_EQ(MarkRect(3).left + dx, s.panel.GetMark(3)->GetRect().left) << cases[k].game;
    EXPECT_EQ(kFinalRect.left + dx, s.panel.GetFinalPicCtrl().GetRect().left) << cases[k].game;
    EXPECT_EQ(kGameRect.left + dx, s.panel.GetGamePicCtrl().GetRect().left) << cases[k].game;
    // The close button is checked only where the game builds it.
    if (s.panel.GetCloseBt().IsBuild()) {
      EXPECT_EQ(kClose.x + dx, s.panel.GetCloseBt().GetRect().left);
    }
  }
}

TEST(CtrlResultWnd, TheGameProgramFillsAndOpensIt) {
  ResultStage s(kResultNiuNiu, Layout("NN"));
  ASSERT_TRUE(s.Build());
  // SetText sets a cell's name and colour but shows nothing by itself.
  s.panel.SetText(1, 0, "玩家乙", 0xFFFFFFFFu);
  s.panel.SetText(1, 3, "-12", 0xFFFF0000u);
  EXPECT_STREQ("玩家乙", s.panel.GetCell(1, 0)->GetName());
  EXPECT_EQ(0xFFFF0000u, s.panel.GetCell(1, 3)->GetFontColor());
  EXPECT_EQ(kNothingShown, s.Shown()) << "texts alone show nothing";

  struct Step {
    std::function<void()> call;
    const char* shown;
  };
  // OpenPerson(1, 4) shows four cells of row 1, and a later call for two hides none of them.
  // OpenMe keeps a single mark shown. OpenFinalPic(3) is out of range and leaves final picture 1.
  // OpenResultWnd shows the panel itself.
  const Step steps[] = {
      {[&] { s.panel.OpenPerson(1, 4); }, "marks; cells 0 4 0 0; final 0; game 0"},
      {[&] { s.panel.OpenPerson(1, 2); }, "marks; cells 0 4 0 0; final 0; game 0"},  // hides none
      {[&] { s.panel.OpenMe(0); }, "marks 0; cells 0 4 0 0; final 0; game 0"},
      {[&] { s.panel.OpenMe(2); }, "marks 2; cells 0 4 0 0; final 0; game 0"},
      {[&] { s.panel.OpenFinalPic(1); }, "marks 2; cells 0 4 0 0; final 1; game 0"},
      {[&] { s.panel.OpenFinalPic(3); }, "marks 2; cells 0 4 0 0; final 1; game 0"},
      {[&] { s.panel.OpenGamePic(0, TRUE); }, "marks 2; cells 0 4 0 0; final 1; game 1"},
      {[&] { s.panel.OpenResultWnd("", "", "", "", ""); }, "marks 2; cells 0 4 0 0; final 1; game 1"},
  };
  for (size_t n = 0; n < std::size(steps); ++n) {
    steps[n].call();
    EXPECT_EQ(steps[n].shown, s.Shown()) << "step " << n;
  }
  EXPECT_EQ(0, s.panel.GetShowWindowType());
  Frame(s.root, s.scene);
  // Moves the final picture's rect by the panel's (30, 20) into scene coordinates.
  CRect finalArea = kFinalRect;
  finalArea.OffsetRect(30, 20);
  EXPECT_GT(Count(s.scene, finalArea, kFinalColor[1]), 0) << "final picture 1";
  EXPECT_EQ(0, Count(s.scene, finalArea, kFinalColor[0]));
  EXPECT_EQ(kMarkColor, s.scene.At(30 + MarkRect(2).left + 5, 20 + MarkRect(2).top + 5));
  EXPECT_NE(kMarkColor, s.scene.At(30 + MarkRect(0).left + 5, 20 + MarkRect(0).top + 5));

  // -1 hides the final picture (show type 1); 0 then shows picture 0.
  s.panel.OpenFinalPic(-1);
  EXPECT_EQ(1, s.panel.GetFinalPicCtrl().GetShowWindowType());
  s.panel.OpenFinalPic(0);
  Frame(s.root, s.scene);
  EXPECT_GT(Count(s.scene, finalArea, kFinalColor[0]), 0) << "final picture 0";

  // The close button hides it, keeping what it holds, and tells no one.
  const CPoint close = s.panel.GetCloseBt().GetWorldRect().TopLeft() + CPoint(4, 4);
  // Move, press and release go through the root in scene coordinates, four pixels inside the
  // button.
  s.root.DealMouseClick(MOUSE_MOVE, 0, close);
  s.root.DealMouseClick(MOUSE_LDOWN, 1, close);
  s.root.DealMouseClick(MOUSE_LUP, 0, close);
  EXPECT_EQ(1, s.panel.GetShowWindowType());
  EXPECT_TRUE(s.log.empty());
  EXPECT_EQ("marks 2; cells 0 4 0 0; final 1; game 1", s.Shown());
  EXPECT_STREQ("玩家乙", s.panel.GetCell(1, 0)->GetName());
}

// Rows, columns, cell counts and picture indexes outside the panel's are
// ignored (or cut to the panel's), never used to index its arrays.
TEST(CtrlResultWnd, HostileIndexesAreIgnored) {
  struct Case {
    const char* what;
    std::function<void(CCtrlResultWnd&)> call;
    const char* shown;  // after the call on a panel showing row 0's mark
  };
  const char* const kBase = "marks 0; cells 0 0 0 0; final 0; game 0";
  // Each case starts on a fresh panel showing row 0's mark. Out-of-range rows, columns and picture
  // indexes change nothing, but OpenMe(4) or OpenMe(-1) leaves no mark shown. 99 cells are cut to
  // 5 and -3 cells show none. A row made with 9 cells shows 5, and a row made with -3 has none to
  // show even after OpenPerson(1, 5).
  const Case cases[] = {
      {"row -1", [](CCtrlResultWnd& p) { p.InitResult(-1, 5); }, kBase},
      {"row 4", [](CCtrlResultWnd& p) { p.InitResult(4, 5); }, kBase},
      {"row INT_MIN", [](CCtrlResultWnd& p) { p.InitResult(INT_MIN, 5); }, kBase},
      {"mark of row 4", [](CCtrlResultWnd& p) { p.OpenMe(4); }, "marks; cells 0 0 0 0; final 0; game 0"},
      {"mark of row -1", [](CCtrlResultWnd& p) { p.OpenMe(-1); }, "marks; cells 0 0 0 0; final 0; game 0"},
      {"cells of row 4", [](CCtrlResultWnd& p) { p.OpenPerson(4, 5); }, kBase},
      {"cells of row -1", [](CCtrlResultWnd& p) { p.OpenPerson(-1, 5); }, kBase},
      {"99 cells", [](CCtrlResultWnd& p) { p.OpenPerson(2, 99); }, "marks 0; cells 0 0 5 0; final 0; game 0"},
      {"-3 cells", [](CCtrlResultWnd& p) { p.OpenPerson(2, -3); }, kBase},
      {"text of column 5", [](CCtrlResultWnd& p) { p.SetText(0, 5, "x", 0); }, kBase},
      {"text of column -1", [](CCtrlResultWnd& p) { p.SetText(0, -1, "x", 0); }, kBase},
      {"text of row 4", [](CCtrlResultWnd& p) { p.SetText(4, 0, "x", 0); }, kBase},
      {"text of row -1", [](CCtrlResultWnd& p) { p.SetText(-1, 0, "x", 0); }, kBase},
      {"game picture 1", [](CCtrlResultWnd& p) { p.OpenGamePic(1, TRUE); }, kBase},
      {"game picture -1", [](CCtrlResultWnd& p) { p.OpenGamePic(-1, TRUE); }, kBase},
      {"final picture 3", [](CCtrlResultWnd& p) { p.OpenFinalPic(3); }, kBase},
      {"final picture -2", [](CCtrlResultWnd& p) { p.OpenFinalPic(-2); }, kBase},
      {"final picture INT_MIN", [](CCtrlResultWnd& p) { p.OpenFinalPic(INT_MIN); }, kBase},
      {"nine cells in a row", [](CCtrlResultWnd& p) { p.InitResult(1, 9); p.OpenPerson(1, 9); },
       "marks 0; cells 0 5 0 0; final 0; game 0"},
      {"a row of -3 cells", [](CCtrlResultWnd& p) { p.InitResult(1, -3); p.OpenPerson(1, 5); p.SetText(1, 0, "x", 0); },
       "marks 0; cells 0 0 0 0; final 0; game 0"},
  };
  for (const Case& c : cases) {
    ResultStage s(kResultNiuNiu, Layout("NN"));
    ASSERT_TRUE(s.Build());
    s.panel.OpenMe(0);
    c.call(s.panel);
    EXPECT_EQ(c.shown, s.Shown()) << c.what;
    // Drawing after each case must complete too.
    Frame(s.root, s.scene);
  }

  // A row made again with fewer cells takes their ids from its count.
  ResultStage s(kResultNiuNiu, Layout("NN"));
  ASSERT_TRUE(s.Build());
  // Row 2 is made again with three cells, so its ids follow that count: the mark becomes 35 rather
  // than 43, and cell 2 becomes 40.
  s.panel.InitResult(2, 3);
  EXPECT_EQ(nullptr, s.panel.GetCell(2, 3));
  EXPECT_EQ(static_cast<DWORD>(2 * 7 + 21), s.panel.GetMark(2)->GetID());
  EXPECT_EQ(static_cast<DWORD>(2 * 8 + 22 + 2), s.panel.GetCell(2, 2)->GetID());
  EXPECT_EQ(CellRect(2, 2), s.panel.GetCell(2, 2)->GetRect());
  EXPECT_EQ(nullptr, s.panel.GetCell(-1, 0));
  EXPECT_EQ(nullptr, s.panel.GetMark(4));
}

TEST(CtrlResultWnd, WithoutTheFileEverythingIsEmptyAndNoPictureIsMade) {
  // Without a layout file, every mark and cell rect is empty, no mark or final picture is loaded
  // and the close button sits at (0, 0). Opening those parts and passing null strings must still
  // draw.
  ResultStage s(kResultNiuNiu, "");
  ASSERT_TRUE(s.Build());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(R(0, 0, 0, 0), s.panel.GetMark(i)->GetRect());
    EXPECT_EQ(nullptr, s.panel.GetMark(i)->GetBgPic());
    for (int j = 0; j < 5; ++j) EXPECT_EQ(R(0, 0, 0, 0), s.panel.GetCell(i, j)->GetRect());
  }
  EXPECT_EQ(nullptr, s.panel.GetFinalPicCtrl().GetBgPic());
  EXPECT_EQ(CPoint(0, 0), s.panel.GetCloseBt().GetRect().TopLeft());
  // Opening what has no picture shows nothing and breaks nothing.
  s.panel.OpenMe(1);
  s.panel.OpenFinalPic(2);
  s.panel.OpenGamePic(0, TRUE);
  s.panel.OpenResultWnd(nullptr, nullptr, nullptr, nullptr, nullptr);
  Frame(s.root, s.scene);
}

TEST(CtrlResultWnd, EveryPictureGoesBackOnReleaseReloadAndDestruction) {
  GameScope game(kResultNiuNiu);
  // PicOf gives the texture behind a result picture id; counts taken before the panel is built are
  // the baseline.
  const DWORD markPic = ctrltest::PicOf(static_cast<DWORD>(GetResultPicID(0)));
  const DWORD finalPic = ctrltest::PicOf(static_cast<DWORD>(GetResultPicID(2)));
  ResultStage s(kResultNiuNiu, Layout("NN"));
  const ULONG marks = ctrltest::TextureRefs(markPic), finals = ctrltest::TextureRefs(finalPic);
  {
    CCtrlResultWnd panel;
    CPoint at(0, 0);
    ASSERT_TRUE(panel.Build(9, at, &s.root, WND_LAYER_2));
    const ULONG built = ctrltest::TextureRefs(markPic);
    // Building adds four references to the mark texture, one for each row's picture.
    EXPECT_EQ(marks + 4, built) << "four mark pictures";
    // Read again: the new pictures replace the old ones everywhere.
    panel.LoadParameters((CResMng::m_pResMng->GetResPathName() + "resultwnd.ini").GetString());
    // Reading the file again leaves the count unchanged, so each old picture was given back when
    // replaced.
    EXPECT_EQ(built, ctrltest::TextureRefs(markPic));
    panel.OpenMe(3);
    panel.OpenFinalPic(0);
    panel.OpenResultWnd("", "", "", "", "");
    Frame(s.root, s.scene);
    EXPECT_EQ(kMarkColor, s.scene.At(MarkRect(3).left + 5, MarkRect(3).top + 5));
    EXPECT_GT(Count(s.scene, kFinalRect, kFinalColor[0]), 0);

    panel.Release();
    s.scene.device()->SetTexture(0, nullptr);  // the device holds the last texture drawn
    // Release brings both counts back to the baseline once the device drops its texture. Building
    // again brings the mark count back to built.
    EXPECT_EQ(marks, ctrltest::TextureRefs(markPic));
    EXPECT_EQ(finals, ctrltest::TextureRefs(finalPic));
    Frame(s.root, s.scene);
    ASSERT_TRUE(panel.Build(9, at, &s.root, WND_LAYER_2));
    EXPECT_EQ(built, ctrltest::TextureRefs(markPic));
  }
  // The panel's destruction at the end of the scope gives back the rebuilt pictures too.
  EXPECT_EQ(marks, ctrltest::TextureRefs(markPic));
  EXPECT_EQ(finals, ctrltest::TextureRefs(finalPic));
}

TEST(CtrlResultWnd, Gallery) {
  // GUAN is game 2005's prefix. Every row gets a name and four score cells, and all five cells are
  // opened. Mark 0, final 0 and game picture 0 are shown before two frames are drawn and saved.
  ResultStage s(2005, Layout("GUAN"));
  ASSERT_TRUE(s.Build());
  const char* const names[4] = {"东家老王", "南风", "西门吹雪", "北斗七星"};
  const char* const scores[4][4] = {{"+120", "3", "1", "胜"}, {"-40", "1", "0", "负"},
                                    {"-40", "0", "0", "负"},  {"-40", "2", "0", "负"}};
  for (int i = 0; i < 4; ++i) {
    s.panel.SetText(i, 0, names[i], CCtrlResultWnd::kNameColor);
    for (int j = 1; j < 5; ++j) s.panel.SetText(i, j, scores[i][j - 1], CCtrlResultWnd::kCellColor);
    s.panel.OpenPerson(i, 5);
  }
  s.panel.OpenMe(0);
  s.panel.OpenFinalPic(0);
  s.panel.OpenGamePic(0, TRUE);
  s.panel.OpenResultWnd("", "", "", "", "");
  Frame(s.root, s.scene);
  Frame(s.root, s.scene);
  // Both probes add the panel's (30, 20) to panel coordinates.
  EXPECT_EQ(kMarkColor, s.scene.At(30 + MarkRect(0).left + 5, 20 + MarkRect(0).top + 5));
  EXPECT_EQ(kGameColor, s.scene.At(30 + kGameRect.left + 1, 20 + kGameRect.top + 1));
  ctrltest::SaveGallery(s.scene, "resultwnd.png");
}
