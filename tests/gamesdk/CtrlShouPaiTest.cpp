/*
 * Tests CCtrlShouPai, a row of 25 tile places for one of seats 0 to 3, on a mahjong Table fixture
 * whose hook window records the calls a hand makes. The Hand helper builds a hand with id 20 on
 * its own or a shared table and stores it in the window's dorpInto, which its destructor clears
 * again. The tests cover layout from records for each seat, single takes and drops, a tile flying
 * in, refills that reuse tiles, refused records, raising and clicking under the pointer, and a
 * gallery scene saved as a picture.
 */
#include "gamesdk/CtrlShouPai.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamesdk/CtrlChiPengHu.h"
#include "gamesdk/CtrlPaiCheng.h"
#include "gamesdk/CtrlPaiChi.h"
#include "gamesdk/CtrlSelectWnd.h"
#include "tests/gamesdk/MjFixtures.h"
#include "tests/support/LogCapture.h"

using mjtest::B;
using mjtest::BuiltAndShown;
using mjtest::Calls;
using mjtest::Id;
using mjtest::Pt;
using mjtest::Record;
using mjtest::Table;

namespace {

// A hand of `seat` at `at`, on a table of its own or on one that the
// cases of a test share (a table is a whole scene, the costly part).
struct Hand {
  // Set only when the hand makes its own table. It is declared before table, so it is initialised
  // first and *own is already valid when table binds to it.
  std::unique_ptr<Table> own;
  Table& table;
  mjtest::HookWnd& wnd;
  orvtest::GameTestHost& host;
  CCtrlShouPai hand;
  explicit Hand(BYTE seat, CPoint at = CPoint(100, 650)) : Hand(nullptr, seat, at) {}
  Hand(Table& on, BYTE seat, CPoint at = CPoint(100, 650)) : Hand(&on, seat, at) {}
  ~Hand() {
    // Clears the window's pointer only if it still names this hand, since hands built one after
    // another on a shared table each overwrite it.
    if (wnd.dorpInto == &hand) wnd.dorpInto = nullptr;
  }
  // Both public constructors land here; a null table means build and own a fresh one.
  Hand(Table* on, BYTE seat, CPoint at)
      : own(on == nullptr ? std::make_unique<Table>() : nullptr), table(on == nullptr ? *own : *on),
        wnd(table.wnd),
        host(table.host) {
    EXPECT_TRUE(hand.Build(20, seat, at, &wnd, WND_LAYER_3));
    wnd.dorpInto = &hand;
  }
  // Tops or lefts of the shown tiles in layout order.
  std::vector<int> Xs() const {
    std::vector<int> v;
    for (const SShouPaiMjPointer& e : hand.GetShowList()) v.push_back(e.pMj->GetRect().left);
    return v;
  }
  std::vector<int> Ys() const {
    std::vector<int> v;
    for (const SShouPaiMjPointer& e : hand.GetShowList()) v.push_back(e.pMj->GetRect().top);
    return v;
  }
  // GetPosType of each shown tile, in layout order.
  std::vector<int> Types() const {
    std::vector<int> v;
    for (const SShouPaiMjPointer& e : hand.GetShowList()) v.push_back(e.pMj->GetPosType());
    return v;
  }
};

using Ints = std::vector<int>;

TEST(CtrlShouPai, BuildGivesTwentyFiveHiddenTiles) {
  Hand h(1);
  // Seat 1 at (100, 650) gets an 800 by 80 box and takes the mouse; seat 3 below does not.
  EXPECT_EQ(h.hand.GetRect(), CRect(100, 650, 900, 730));
  EXPECT_TRUE(h.hand.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_EQ(h.hand.GetNumber(), 0u);
  for (int p = 0; p < 25; ++p) {
    EXPECT_FALSE(BuiltAndShown(h.hand.GetPlace(p).ctrlMj)) << p;
    // No place is shown yet, and the tile ids count down from 25 at place 0 to 1 at place 24.
    EXPECT_EQ(h.hand.GetPlace(p).ctrlMj.GetID(), static_cast<DWORD>(25 - p));
  }
  Hand top(3);
  EXPECT_FALSE(top.hand.IsHaveAttr(WND_ATTR_MOUSE));
  CCtrlShouPai bad;
  CPoint at(0, 0);
  // Seat 4 is outside 0 to 3, so Build fails.
  EXPECT_FALSE(bad.Build(1, 4, at, &top.wnd, WND_LAYER_3));
}

// Melds, gaps and kongs as each seat lays them out.
TEST(CtrlShouPai, KongsMeldsAndGaps) {
  Table table;
  {
    Hand h(table, 1);
    SMsgShuPai r = Record({{Id(5, 0), 1}, {Id(5, 1), 1}, {Id(5, 2), 1}, {Id(5, 3), 1}, {Id(7), 41}, {Id(8), 41}}, 4);
    ASSERT_TRUE(h.hand.TakeAllMaJiang_Fast(r));
    // Steps of 36 from x 70; the third kong tile sits over the second at x 106, raised to y -7
    // against 10. The standing tiles after the kong start 5 further out: 142 + 36 + 5 = 183.
    EXPECT_EQ(h.Xs(), Ints({70, 106, 106, 142, 183, 219}));
    EXPECT_EQ(h.Ys(), Ints({10, 10, -7, 10, 10, 10}));
    EXPECT_EQ(h.Types(), Ints({11, 11, 11, 11, 14, 14}));
  }
  {
    // A concealed kong: only its raised third tile face up.
    Hand h(table, 1);
    SMsgShuPai r = Record({{Id(6, 0), 11}, {Id(6, 1), 11}, {Id(6, 2), 11}, {Id(6, 3), 11}}, 4);
    ASSERT_TRUE(h.hand.TakeAllMaJiang_Fast(r));
    // In the concealed kong the step narrows to 33, and only the raised third tile takes type 11;
    // the rest take 15.
    EXPECT_EQ(h.Types(), Ints({15, 15, 11, 15}));
    EXPECT_EQ(h.Xs(), Ints({70, 103, 103, 139}));
    EXPECT_EQ(h.Ys(), Ints({10, 10, -7, 10}));
  }
  {
    // The right-hand seat raises the second tile instead.
    Hand h(table, 0, CPoint(950, 100));
    SMsgShuPai r = Record({{Id(9, 0), 1}, {Id(9, 1), 1}, {Id(9, 2), 1}, {Id(9, 3), 1}}, 4);
    ASSERT_TRUE(h.hand.TakeAllMaJiang_Fast(r));
    // Seat 0 stacks upward in steps of 16 (280, 264, 248), with its raised second tile at 256, 8
    // above the third.
    EXPECT_EQ(h.Ys(), Ints({280, 256, 264, 248}));
    EXPECT_EQ(h.Xs(), Ints({20, 20, 20, 20}));
    SMsgShuPai hidden = Record({{Id(9, 0), 12}, {Id(9, 1), 12}, {Id(9, 2), 12}, {Id(9, 3), 12}}, 4);
    ASSERT_TRUE(h.hand.TakeAllMaJiang_Fast(hidden));
    EXPECT_EQ(h.Types(), Ints({34, 31, 34, 34})) << "seat 0 shows the second face up";
  }
  {
    // The left seat raises its third tile by the step across.
    Hand h(table, 2, CPoint(30, 150));
    SMsgShuPai r = Record({{Id(1, 0), 2}, {Id(1, 1), 2}, {Id(1, 2), 2}, {Id(1, 3), 2}}, 4);
    ASSERT_TRUE(h.hand.TakeAllMaJiang_Fast(r));
    // Seat 2 runs downward at 0, 16 and 32, with the raised third tile at 8, 8 above the second.
    EXPECT_EQ(h.Ys(), Ints({0, 16, 8, 32}));
  }
  {
    // 21 then 22: the meld gap; 41 then 42: none; 41 then 61: the standing gap.
    Hand h(table, 1);
    SMsgShuPai r = Record({{Id(1), 21}, {Id(2), 21}, {Id(3), 21}, {Id(11), 22}, {Id(12), 22}, {Id(13), 22},
                           {Id(21), 41}, {Id(22), 42}, {Id(23), 61}},
                          6);
    ASSERT_TRUE(h.hand.TakeAllMaJiang_Fast(r));
    // Steps of 36, plus 3 where key 21 gives way to 22 (142 + 36 + 3 = 181), plus 5 from 22 to 41
    // (253 + 36 + 5 = 294), nothing from 41 to 42 (294 + 36 = 330) and 5 before 61 (330 + 36 + 5 =
    // 371).
    EXPECT_EQ(h.Xs(), Ints({70, 106, 142, 181, 217, 253, 294, 330, 371}));
  }
  {
    // The top seat runs leftward from (400, 0).
    Hand h(table, 3, CPoint(260, 8));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(h.hand.TakeAMaJiang(0, TRUE));
    // Id 0 is taken three times; each tile lands 19 to the left of the one before.
    EXPECT_EQ(h.Xs(), Ints({400, 381, 362}));
  }
}

TEST(CtrlShouPai, TakingAndDroppingSingleTiles) {
  orvtest::LogCapture capture;
  Hand h(1);
  // Keys 61: a drawn tile goes after the others in the order taken.
  ASSERT_TRUE(h.hand.TakeAMaJiang(Id(3), TRUE));
  ASSERT_TRUE(h.hand.TakeAMaJiang(Id(4), TRUE));
  EXPECT_EQ(h.hand.GetLastMaJiang(), Id(4));
  // Both drawn tiles stand at the plain step of 36 from x 70.
  EXPECT_EQ(h.Xs(), Ints({70, 106}));
  EXPECT_EQ(h.hand.GetPlace(0).wKey, 61);
  EXPECT_EQ(h.hand.GetPlace(0).byState, SHOUPAI_STAND);

  // The window's record is emptied, so only calls from the drops below are checked.
  h.wnd.dorpInto = nullptr;
  h.wnd.Take();
  EXPECT_FALSE(h.hand.DorpAMaJiang(Id(9), TRUE, 1)) << "not held";
  EXPECT_TRUE(h.wnd.Take().empty());
  // The reported point is the hand origin plus the tile's offset: (100 + 70, 650 + 10).
  ASSERT_TRUE(h.hand.DorpAMaJiang(Id(3), TRUE, 1));
  EXPECT_EQ(h.wnd.Take(), Calls({"OnDorpAMaJiang 1 12 170,660"})) << "from where the tile stood";
  EXPECT_EQ(h.Xs(), Ints({70}));
  // FALSE reports the drop through OnDorpAHua instead; Id(4) has moved up to x 70, so the point is
  // unchanged.
  ASSERT_TRUE(h.hand.DorpAMaJiang(Id(4), FALSE, 2));
  EXPECT_EQ(h.wnd.Take(), Calls({"OnDorpAHua 1 16 170,660"})) << "the row closed up";
  EXPECT_EQ(h.hand.GetNumber(), 0u);
  EXPECT_EQ(h.hand.GetLastMaJiang(), 0);

  // Fills all 25 places with Id(1 + i % 9, i / 9); a 26th take is refused and the count stays at
  // 25.
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(h.hand.TakeAMaJiang(Id(1 + i % 9, i / 9), FALSE)) << i;
  EXPECT_FALSE(h.hand.TakeAMaJiang(Id(30), TRUE));
  EXPECT_EQ(h.hand.GetNumber(), 25u);

  // Other seats drop their last standing tile, whatever the id.
  Hand top(3, CPoint(260, 8));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(top.hand.TakeAMaJiang(0, TRUE));
  top.wnd.Take();
  ASSERT_TRUE(top.hand.DorpAMaJiang(Id(27), TRUE, 1));
  // The point is the hand origin moved right by 381, the second x of the row 400, 381, 362; the
  // count drops from 3 to 2.
  EXPECT_EQ(top.wnd.Take(), Calls({"OnDorpAMaJiang 3 108 " + Pt(CPoint(260 + 381, 8))}));
  EXPECT_EQ(top.hand.GetNumber(), 2u);

  const std::string log = capture.Finish();
  // The message checks run only when the capture worked; both warnings searched for must appear in
  // the log.
  if (capture.ok()) {
    EXPECT_NE(log.find("你咋就没有牌可出了捏！"), std::string::npos) << log;
    EXPECT_NE(log.find("你咋就那么多张牌捏！"), std::string::npos) << log;
  }
}

TEST(CtrlShouPai, ATileFliesInFromAScreenPoint) {
  Hand h(1);
  ASSERT_TRUE(h.hand.TakeAMaJiang(Id(3), TRUE));
  ASSERT_TRUE(h.hand.TakeAMaJiangWithGif(CPoint(500, 300), Id(5), TRUE));
  CCtrlMajiang& tile = *h.hand.GetShowList().back().pMj;
  // The new tile starts at the given screen point in world coordinates, and after 10 frames it
  // rests in the second slot, (106, 10) in hand coordinates.
  EXPECT_EQ(tile.GetWorldRect().TopLeft(), CPoint(500, 300));
  h.host.Frames(10);
  EXPECT_EQ(tile.GetRect().TopLeft(), CPoint(106, 10));
}

// Refills reuse the tiles whose id comes back and keep the rest hidden.
TEST(CtrlShouPai, RefillsFromRecords) {
  orvtest::LogCapture capture;
  Hand h(1);
  SMsgShuPai first = Record({{Id(1), 41}, {Id(2), 41}, {Id(3), 41}, {Id(4), 61}}, 0);
  ASSERT_TRUE(h.hand.TakeAllMaJiang_Fast(first));
  CCtrlMajiang* two = h.hand.GetShowList()[1].pMj;
  // Id(2) comes back first in a key-21 meld, so its existing control moves from list index 1 to
  // the front.
  SMsgShuPai second = Record({{Id(2), 21}, {Id(2, 1), 21}, {Id(2, 2), 21}, {Id(5), 41}}, 3);
  ASSERT_TRUE(h.hand.TakeAllMaJiang_Fast(second));
  EXPECT_EQ(h.hand.GetNumber(), 4u);
  EXPECT_EQ(h.hand.GetShowList()[0].pMj, two) << "the same control";
  EXPECT_EQ(two->GetPosType(), MJ_POS_ME_OPEN) << "rebuilt for its new state";
  EXPECT_EQ(h.Types(), Ints({11, 11, 11, 14}));
  int shown = 0;
  // Of the 25 places, only the four in the record are shown.
  for (int p = 0; p < 25; ++p) shown += BuiltAndShown(h.hand.GetPlace(p).ctrlMj) ? 1 : 0;
  EXPECT_EQ(shown, 4) << "the others went hidden";

  SMsgShuPai none = Record({}, 0);
  ASSERT_TRUE(h.hand.TakeAllMaJiang_Fast(none));
  EXPECT_EQ(h.hand.GetNumber(), 0u);

  // 25 different tiles fill the hand.
  std::vector<std::pair<WORD, BYTE>> many;
  // Ids 1 to 9, 11 to 19 and 21 to 27 make 25 distinct tiles, one for each place; here the
  // non-fast TakeAllMaJiang is used, and the warning searched for below must not be logged.
  for (int i = 0; i < 25; ++i) many.push_back({Id(1 + i % 9 + (i / 9) * 10), 41});
  SMsgShuPai full = Record(many, 0);
  ASSERT_TRUE(h.hand.TakeAllMaJiang(full));
  EXPECT_EQ(h.hand.GetNumber(), 25u);
  const std::string log = capture.Finish();
  if (capture.ok()) {
    EXPECT_EQ(log.find("你咋就没有空牌了捏！"), std::string::npos) << log;
  }
}

// Records that a hand cannot hold are refused whole.
TEST(CtrlShouPai, HostileRecordsAreRefused) {
  orvtest::LogCapture capture;
  struct Case {
    const char* what;
    int count;
    int melds;
    BYTE key;
    bool ok;
  };
  // Counts above 25 are refused; an oversized meld count and keys of 250 or 0 are accepted as
  // given.
  const Case cases[] = {
      {"26 tiles", 26, 0, 41, false},
      {"255 tiles", 255, 0, 41, false},
      {"more melds than tiles", 5, 200, 11, true},
      {"keys out of every range", 5, 0, 250, true},
      {"key 0", 5, 0, 0, true},
  };
  Table table;
  for (const Case& c : cases) {
    Hand h(table, 1);
    SMsgShuPai kept = Record({{Id(7), 41}, {Id(8), 41}}, 0);
    ASSERT_TRUE(h.hand.TakeAllMaJiang_Fast(kept));
    SMsgShuPai r;
    r.byHead[1] = static_cast<BYTE>(c.melds);
    r.byNum = static_cast<BYTE>(c.count);
    // All 25 parts are filled, even when byNum is smaller.
    for (int i = 0; i < 25; ++i) {
      r.sPart[i].byPai = static_cast<BYTE>(Id(1 + i % 9, i / 9 % 4));
      r.sPart[i].byGroup = c.key;
    }
    EXPECT_EQ(h.hand.TakeAllMaJiang_Fast(r) != 0, c.ok) << c.what;
    // A refused record must leave the earlier two-tile hand, Id(7) first, untouched.
    if (!c.ok) {
      EXPECT_EQ(h.hand.GetNumber(), 2u) << c.what << ": nothing changed";
      EXPECT_EQ(h.hand.GetShowList()[0].pMj->GetMjID(), Id(7)) << c.what;
    } else {
      EXPECT_EQ(h.hand.GetNumber(), static_cast<DWORD>(c.count)) << c.what;
    }
  }
  const std::string log = capture.Finish();
  // At least one case must have logged the warning searched for.
  if (capture.ok()) {
    EXPECT_NE(log.find("你咋就没有空牌了捏！"), std::string::npos) << log;
  }
}

// The own hand's tiles rise under the pointer, through the host's mouse.
TEST(CtrlShouPai, TheTileUnderThePointerRises) {
  Hand h(1);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(h.hand.TakeAMaJiang(Id(11 + i), FALSE));
  h.hand.Refresh();
  h.host.Frames(1);
  // Tile i stands at x = 100 + 70 + 36i on the screen, y 660 to 730.
  auto middle = [](int i) { return CPoint(100 + 70 + 36 * i + 18, 700); };
  const std::vector<SShouPaiMjPointer>& list = h.hand.GetShowList();
  // Hovering raises the tile from top 10 to 0 and records it as raised; moving to the next tile
  // lowers the first one again.
  h.host.Move(middle(0).x, middle(0).y);
  EXPECT_EQ(list[0].pMj->GetRect().top, 0);
  EXPECT_EQ(h.hand.GetRaised(), list[0].pMj);
  h.host.Move(middle(1).x, middle(1).y);
  EXPECT_EQ(list[0].pMj->GetRect().top, 10);
  EXPECT_EQ(list[1].pMj->GetRect().top, 0);
  h.host.Frames(1);
  h.host.SavePng("mahjong/hand_raised");
  // Away from the hand, no tile stays raised.
  h.host.Move(500, 300);
  EXPECT_EQ(list[1].pMj->GetRect().top, 10);
  EXPECT_EQ(h.hand.GetRaised(), nullptr);

  // A click asks first, then discards through the window.
  h.wnd.Take();
  h.host.Click(middle(2).x, middle(2).y);
  // The clicked tile was raised, so its point is (100 + 70 + 72, 650 + 0) = (242, 650); the
  // automatic play is closed after the discard.
  EXPECT_EQ(h.wnd.Take(), Calls({"IsCanChuPai", "DorpAMaJiang 1 52 0", "OnDorpAMaJiang 1 52 242,650",
                                 "CloseAutoChuPai"}));
  EXPECT_EQ(h.hand.GetNumber(), 4u);
  EXPECT_EQ(h.hand.GetRaised(), nullptr) << "the discarded tile is no longer raised";
  // When IsCanChuPai answers no, the click only asks and closes the automatic play, and no tile
  // leaves.
  h.wnd.canChuPai = FALSE;
  h.host.Click(middle(2).x, middle(2).y);
  EXPECT_EQ(h.wnd.Take(), Calls({"IsCanChuPai", "CloseAutoChuPai"}));
  EXPECT_EQ(h.hand.GetNumber(), 4u);
  // Between the tiles: no tile, only the automatic play ends.
  h.host.Click(100 + 20, 700);
  EXPECT_EQ(h.wnd.Take(), Calls({"CloseAutoChuPai"}));
}

// Each hand remembers its own raised tile, and forgets it when emptied,
// released or gone.
TEST(CtrlShouPai, TheRaisedTileBelongsToItsHand) {
  Hand h(1);
  CCtrlShouPai other;
  CPoint at(100, 500);
  ASSERT_TRUE(other.Build(21, 1, at, &h.wnd, WND_LAYER_3));
  ASSERT_TRUE(h.hand.TakeAMaJiang(Id(3), TRUE));
  ASSERT_TRUE(other.TakeAMaJiang(Id(4), TRUE));
  const DWORD mine = h.hand.GetShowList()[0].pMj->GetID();
  const DWORD theirs = other.GetShowList()[0].pMj->GetID();
  // Enter events are sent straight to each hand's OnMouseClick.
  h.hand.OnMouseClick(mine, MOUSE_ENTER, 0, CPoint(0, 0));
  other.OnMouseClick(theirs, MOUSE_ENTER, 0, CPoint(0, 0));
  EXPECT_EQ(h.hand.GetShowList()[0].pMj->GetRect().top, 0) << "another hand's pointer leaves it raised";
  EXPECT_NE(h.hand.GetRaised(), nullptr);
  // ReBuild forgets only its own hand's raised tile.
  other.ReBuild();
  EXPECT_EQ(other.GetRaised(), nullptr);
  EXPECT_NE(h.hand.GetRaised(), nullptr);
  h.hand.ReBuild();
  EXPECT_EQ(h.hand.GetRaised(), nullptr);

  {
    // A hand that goes while a tile is raised leaves nothing behind that
    // another hand would touch.
    auto gone = std::make_unique<CCtrlShouPai>();
    CPoint at2(100, 400);
    ASSERT_TRUE(gone->Build(22, 1, at2, &h.wnd, WND_LAYER_3));
    ASSERT_TRUE(gone->TakeAMaJiang(Id(5), TRUE));
    gone->OnMouseClick(gone->GetShowList()[0].pMj->GetID(), MOUSE_ENTER, 0, CPoint(0, 0));
    EXPECT_NE(gone->GetRaised(), nullptr);
    // A hand with a raised tile is destroyed; the leave events below on the two remaining hands
    // must not touch it.
    gone.reset();
  }
  other.OnMouseClick(theirs, MOUSE_LEAVE, 0, CPoint(0, 0));
  h.hand.OnMouseClick(WND_NO_ID, MOUSE_LEAVE, 0, CPoint(0, 0));

  ASSERT_TRUE(other.TakeAMaJiang(Id(6), TRUE));
  other.OnMouseClick(other.GetShowList()[0].pMj->GetID(), MOUSE_ENTER, 0, CPoint(0, 0));
  EXPECT_NE(other.GetRaised(), nullptr);
  // Release also forgets the raised tile.
  other.Release();
  EXPECT_EQ(other.GetRaised(), nullptr);
}

// A whole table of the mahjong controls, for people to look at.
TEST(MjTable, Gallery) {
  Table t;
  // This setting applies to every CCtrlMajiang, so it is put back to 0 at the end, where later
  // tests expect it.
  CCtrlMajiang::SetPeiZiContentType1(35);
  CCtrlPaiCheng wall;
  CCtrlPaiChi pool;
  CCtrlShouPai hands[4];
  CCtrlChiPengHu bar;
  CCtrlSelectWnd select;
  CPoint wallAt(287, 190), poolAt(325, 238), barAt(690, 600), selectAt(820, 430);
  ASSERT_TRUE(wall.Build(1, 136, wallAt, &t.wnd, WND_LAYER_4));
  ASSERT_TRUE(pool.Build(2, poolAt, &t.wnd, WND_LAYER_3));
  const CPoint handAt[4] = {CPoint(950, 120), CPoint(100, 680), CPoint(30, 120), CPoint(260, 8)};
  for (BYTE s = 0; s < 4; ++s) {
    CPoint at = handAt[s];
    ASSERT_TRUE(hands[s].Build(10 + s, s, at, &t.wnd, WND_LAYER_3));
  }
  ASSERT_TRUE(bar.Build(3, barAt, &t.wnd, WND_LAYER_2));
  ASSERT_TRUE(select.Build(4, selectAt, &t.wnd, WND_LAYER_1));

  wall.SetHavePei(TRUE);
  SMsgPaiCheng_Pei r;
  // Every tile of the wall starts marked as present.
  std::memset(r.sPaiCheng.byPaiBit, 0xFF, sizeof r.sPaiCheng.byPaiBit);
  r.sPaiCheng.wEndPos = 40;
  r.sPaiCheng.wZhuaPos = 68;
  r.wPeiZiPos = 30;
  r.byPeiZiPai = static_cast<BYTE>(Id(35));
  // 28 tiles drawn from the head, 3 replacement tiles from the tail.
  for (int k = 40; k < 68; ++k) r.sPaiCheng.byPaiBit[k / 8] &= static_cast<BYTE>(~(1u << (k % 8)));
  for (int k = 37; k < 40; ++k) r.sPaiCheng.byPaiBit[k / 8] &= static_cast<BYTE>(~(1u << (k % 8)));
  ASSERT_TRUE(wall.UpdatePaiCheng_Pei(r, 1));

  SMsgShuPai own = Record({{Id(5, 0), 1}, {Id(5, 1), 1}, {Id(5, 2), 1}, {Id(5, 3), 1}, {Id(21), 21}, {Id(22), 21},
                           {Id(23), 21}, {Id(2), 41}, {Id(3), 41}, {Id(3, 1), 41}, {Id(14), 41}, {Id(15), 41},
                           {Id(16), 41}, {Id(35, 1), 41}, {Id(31), 41}, {Id(31, 1), 41}, {Id(27), 61}},
                          7);
  ASSERT_TRUE(hands[1].TakeAllMaJiang_Fast(own));
  SMsgShuPai right = Record({{Id(12, 0), 11}, {Id(12, 1), 11}, {Id(12, 2), 11}, {Id(12, 3), 11}, {0, 41}, {1, 41},
                             {2, 41}, {3, 41}, {0, 41}, {0, 41}, {0, 41}, {0, 41}, {0, 41}, {0, 41}},
                            4);
  ASSERT_TRUE(hands[0].TakeAllMaJiang_Fast(right));
  SMsgShuPai left = Record({{Id(33), 22}, {Id(33, 1), 22}, {Id(33, 2), 22}, {0, 41}, {0, 41}, {0, 41}, {0, 41},
                            {0, 41}, {0, 41}, {0, 41}, {0, 41}, {0, 41}, {0, 41}, {0, 41}},
                           3);
  ASSERT_TRUE(hands[2].TakeAllMaJiang_Fast(left));
  SMsgShuPai top = Record({{Id(25), 23}, {Id(26), 23}, {Id(27), 23}, {Id(8, 0), 2}, {Id(8, 1), 2}, {Id(8, 2), 2},
                           {Id(8, 3), 2}, {0, 41}, {0, 41}, {0, 41}, {0, 41}, {0, 41}, {0, 41}, {0, 41}},
                          7);
  ASSERT_TRUE(hands[3].TakeAllMaJiang_Fast(top));

  const int discards[4] = {9, 12, 7, 11};
  for (BYTE s = 0; s < 4; ++s) {
    for (int i = 0; i < discards[s]; ++i) {
      // For seat 0 and i = 1, this gives Id(1 + 7 % 9 + 10, 0), which is Id(18, 0).
      pool.AddAMaJiang(s, Id(1 + (i * 7 + s * 3) % 9 + (i % 3) * 10, s));
    }
    pool.AddAHua(s, Id(41 + s));
    pool.AddAHua(s, Id(45 + s));
  }
  pool.AddAMaJiang(2, Id(35, 3));
  bar.SetBtState(1, 0, 1, 0, 1);
  // Three choices of three tiles each for the select window.
  BYTE items[3][4] = {{B(3), B(4), B(5), 0}, {B(4, 1), B(5, 1), B(6), 0}, {B(5, 2), B(6, 1), B(7), 0}};
  ASSERT_TRUE(select.SetSelectItem(items, 3, 3));
  t.host.Frames(12);
  // The pointer over the own hand's fourth standing tile raises it.
  const CRect raised = hands[1].GetShowList()[10].pMj->GetWorldRect();
  t.host.Move(raised.CenterPoint().x, raised.CenterPoint().y);
  t.host.Frames(1);
  const std::string path = t.host.SavePng("mahjong/table");
  EXPECT_FALSE(path.empty());
  CCtrlMajiang::SetPeiZiContentType1(0);
}

}  // namespace
