// The own hands in the test host: picking by click, drag and double-click,
// the play request reaching the window's hook, the host's selection calls,
// the hidden first card of 牛牛 and the hole card of 梭哈 with their
// slides stepped frame by frame.
//
// [SECTION] CCtrlMyPoker    layout and picks, mouse picking, the play
//                           request, the hidden first card and its peek
// [SECTION] CCtrlShMyPoker  the hole card: shown by a click, peeked at
// [SECTION] Picture         a card table of rows in every direction
#include "gamesdk/CtrlMyPoker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamesdk/CtrlPokerGif.h"
#include "gamesdk/CtrlShMyPoker.h"
#include "gamesdk/OrvPic.h"
#include "tests/gamesdk/CardFixtures.h"

using cardtest::CardWnd;
using orvtest::GameTestHost;

namespace {

constexpr WORD kMyPokerGame = 2002;
constexpr DWORD kHandId = 18;
// The hand's place in the window; its cards are centred in it.
const CRect kHandRect(100, 400, 700, 480);
// A height where both a raised and a lowered card are hit.
constexpr int kHandHitY = 422;

template <typename Hand>
struct HandStage {
  GameTestHost host{kMyPokerGame};
  CardWnd wnd;
  Hand hand;
  int cardW = 0;

  explicit HandStage(const std::vector<BYTE>& ids, BYTE mode = 255) {
    EXPECT_TRUE(host.Build(wnd));
    CRect rect = kHandRect;
    EXPECT_TRUE(hand.Build(kHandId, rect, &wnd, WND_LAYER_3));
    wnd.hand = &hand;
    hand.SetNowGame(mode);
    for (BYTE id : ids) EXPECT_TRUE(hand.AddAPoker(id, 255, TRUE));
    cardW = host.Package().PictureSize(200041).cx;
    host.Frames(1);
  }
  // The left edge of slot i in the window.
  int Left(int slot) { return kHandRect.left + hand.GetCard(slot).GetRect().left; }
  // A point on the part of slot i no later card covers.
  CPoint On(int slot) { return CPoint(Left(slot) + 5, kHandHitY); }
  std::vector<int> Raised() {
    std::vector<int> out;
    for (int i = 0; i < hand.GetPkNum(); ++i) {
      if (hand.IsSelected(i)) out.push_back(i);
    }
    return out;
  }
  std::vector<int> Tops() {
    std::vector<int> out;
    for (int i = 0; i < hand.GetPkNum(); ++i) out.push_back(hand.GetCard(i).GetRect().top);
    return out;
  }
  std::vector<BYTE> Selected(int room = 30) {
    BYTE ids[30] = {};
    int count = room;
    hand.GetSelectPoker(ids, count);
    return std::vector<BYTE>(ids, ids + count);
  }
  std::vector<BYTE> Shown() {
    BYTE ids[30] = {};
    int count = 30;
    hand.GetPoker(ids, count);
    return std::vector<BYTE>(ids, ids + count);
  }
};

// Ace to five of hearts.
const std::vector<BYTE> kFive = {4, 8, 12, 16, 20};

}  // namespace

// [SECTION] CCtrlMyPoker

TEST(CtrlMyPoker, LiesCentredWithPickedCardsRaised) {
  HandStage<CCtrlMyPoker> s(kFive);
  EXPECT_TRUE(s.hand.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_EQ(s.hand.GetCard(0).GetRect().left, (600 - 60 - s.cardW) / 2);
  EXPECT_EQ(s.Tops(), (std::vector<int>{20, 20, 20, 20, 20}));
  EXPECT_EQ(s.hand.SetSelectPoker(1, TRUE), 1);
  EXPECT_EQ(s.hand.SetSelectPokerByID(20, TRUE), 1);
  EXPECT_EQ(s.hand.SetSelectPoker(5, TRUE), 0) << "past the cards";
  EXPECT_EQ(s.hand.SetSelectPokerByID(24, TRUE), 0);
  EXPECT_EQ(s.Tops(), (std::vector<int>{20, 0, 20, 20, 0}));
  s.hand.Refresh();
  EXPECT_EQ(s.Tops(), (std::vector<int>{20, 0, 20, 20, 0})) << "a new layout keeps the picked cards up";
  EXPECT_EQ(s.Selected(), (std::vector<BYTE>{8, 20}));
  BYTE ids[30];
  int count = 30;
  s.hand.GetNoSelectPoker(ids, count);
  EXPECT_EQ(std::vector<BYTE>(ids, ids + count), (std::vector<BYTE>{4, 12, 16}));
  EXPECT_EQ(s.Selected(1), (std::vector<BYTE>{8}));

  // A card put in front moves the picks along with their cards.
  ASSERT_TRUE(s.hand.AddAPoker(24, 0, TRUE));
  EXPECT_EQ(s.Raised(), (std::vector<int>{2, 5}));
  EXPECT_EQ(s.Tops(), (std::vector<int>{20, 20, 0, 20, 20, 0}));
  ASSERT_TRUE(s.hand.DelAPoker(8));
  EXPECT_EQ(s.Raised(), (std::vector<int>{4}));
  EXPECT_EQ(s.Selected(), (std::vector<BYTE>{20}));

  s.hand.SetSelectPoker(0, TRUE);
  s.host.Frames(1);
  s.host.SavePng("cards/own_hand");
}

TEST(CtrlMyPoker, SelectingAllAlsoFlagsTheEmptySlots) {
  HandStage<CCtrlMyPoker> s(kFive);
  EXPECT_EQ(s.hand.SetSelectAllPoker(TRUE), 1);
  const std::vector<BYTE> all = s.Selected();
  ASSERT_EQ(all.size(), 30u) << "callers count on an id for every slot";
  EXPECT_EQ(std::vector<BYTE>(all.begin(), all.begin() + 5), kFive);
  EXPECT_EQ(std::vector<BYTE>(all.begin() + 5, all.end()), std::vector<BYTE>(25, 0));
  EXPECT_EQ(s.Tops(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(s.hand.SetSelectAllPoker(FALSE), 1);
  EXPECT_TRUE(s.Selected().empty());
  EXPECT_EQ(s.Tops(), (std::vector<int>{20, 20, 20, 20, 20}));
}

TEST(CtrlMyPoker, ClickAndDragPickAStretchAndTheSameGesturePutsItDown) {
  HandStage<CCtrlMyPoker> s({4, 8, 12, 16, 20, 24, 28});
  s.host.Click(s.On(0).x, kHandHitY);
  EXPECT_EQ(s.Raised(), (std::vector<int>{0}));
  EXPECT_EQ(s.wnd.calls, (std::vector<std::string>{"close-auto"})) << "picking by hand stops automatic play";

  s.host.Drag(s.On(2), s.On(4));
  EXPECT_EQ(s.Raised(), (std::vector<int>{0, 2, 3, 4}));
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(s.hand.GetCard(i).IsShowMeng()) << "marks go with the release";
  s.host.Drag(s.On(2), s.On(4));
  EXPECT_EQ(s.Raised(), (std::vector<int>{0})) << "all of it was up: it goes down";

  // Two raised and one lowered: all three end up raised.
  s.hand.SetSelectPoker(3, TRUE);
  s.hand.SetSelectPoker(4, TRUE);
  s.host.Drag(s.On(2), s.On(4));
  EXPECT_EQ(s.Raised(), (std::vector<int>{0, 2, 3, 4}));

  // Off the hand onto the empty table: the marked card is still picked.
  s.host.Drag(s.On(1), CPoint(760, 100));
  EXPECT_EQ(s.Raised(), (std::vector<int>{0, 1, 2, 3, 4}));

  // A move with the button up drops every mark.
  s.host.Press(s.On(6).x, kHandHitY);
  EXPECT_TRUE(s.hand.GetCard(6).IsShowMeng());
  s.host.Move(s.On(5).x, kHandHitY);
  EXPECT_FALSE(s.hand.GetCard(6).IsShowMeng());
  // Every event bubbles to the window with the hand's id.
  EXPECT_FALSE(s.wnd.clicks.empty());
  for (const std::string& c : s.wnd.clicks) EXPECT_EQ(c.substr(0, 3), "18 ") << c;
}

TEST(CtrlMyPoker, DoubleClickPicksEveryCardOfThatType) {
  // 7 of hearts, 3 of diamonds, second-pack 7 of spades, 7 of diamonds,
  // king of hearts, second-pack 3 of hearts.
  HandStage<CCtrlMyPoker> s({28, 13, 111, 29, 52, 92});
  s.hand.SetSelectPoker(4, TRUE);
  s.host.DoubleClick(s.On(0).x, kHandHitY);
  EXPECT_EQ(s.Raised(), (std::vector<int>{0, 2, 3, 4})) << "already picked cards stay up";
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(s.hand.GetCard(i).IsShowMeng());
  EXPECT_EQ(CCtrlHandPoker::PokerRankOfID(111), 7);
  EXPECT_EQ(CCtrlHandPoker::PokerRankOfID(57), 0);
  EXPECT_EQ(CCtrlHandPoker::PokerRankOfID(0), 0);
}

TEST(CtrlMyPoker, TheSecondButtonPlaysOverACardAndPutsAllDownElsewhere) {
  HandStage<CCtrlMyPoker> s(kFive);
  s.hand.SetSelectPoker(1, TRUE);
  s.hand.SetSelectPoker(3, TRUE);
  s.host.RightClick(s.On(2).x, kHandHitY);
  EXPECT_EQ(s.wnd.calls, (std::vector<std::string>{"right-play"}));
  EXPECT_EQ(s.Raised(), (std::vector<int>{1, 3})) << "the play request changes no pick";
  EXPECT_EQ(s.wnd.clicks.back(), "18 11") << "and the release reaches the window";

  // Inside the hand beside the cards, and on the empty table.
  s.host.RightClick(kHandRect.left + 5, kHandHitY);
  EXPECT_TRUE(s.Raised().empty());
  s.hand.SetSelectPoker(0, TRUE);
  s.host.RightClick(760, 100);
  EXPECT_TRUE(s.Raised().empty());
  EXPECT_EQ(s.wnd.calls, (std::vector<std::string>{"right-play"}));
}

TEST(CtrlMyPoker, AHandInAWindowWithoutHooksCallsNothing) {
  GameTestHost host(kMyPokerGame);
  cardtest::PlainWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlMyPoker hand;
  CRect rect = kHandRect;
  ASSERT_TRUE(hand.Build(kHandId, rect, &wnd, WND_LAYER_3));
  EXPECT_EQ(hand.GetHooks(), nullptr);
  for (BYTE id : kFive) hand.AddAPoker(id, 255, TRUE);
  const int x = kHandRect.left + hand.GetCard(4).GetRect().left + 5;
  host.Click(x, kHandHitY);
  host.RightClick(x, kHandHitY);
  EXPECT_TRUE(hand.IsSelected(4));
}

TEST(CtrlMyPoker, TheFirstCardHidesAndKeepsItsId) {
  HandStage<CCtrlMyPoker> s(kFive);
  s.hand.SetLookFirst(FALSE);
  EXPECT_FALSE(s.hand.IsLookFirst());
  EXPECT_EQ(s.Shown(), (std::vector<BYTE>{0, 8, 12, 16, 20}));
  EXPECT_EQ(s.hand.GetCard(0).GetPosType(), PK_POS_BACK_LARGE);
  // Hiding it again must not lose the card behind the back.
  s.hand.SetLookFirst(FALSE);
  EXPECT_EQ(s.hand.GetSavedFirstID(), 4);
  s.hand.SetLookFirst(TRUE);
  EXPECT_EQ(s.Shown(), kFive);
  // Turning up a card that already shows its face leaves it.
  s.hand.SetLookFirst(TRUE);
  EXPECT_EQ(s.Shown(), kFive);
  // The show type stays as it was.
  s.hand.GetCard(0).SetShowWindowType(1);
  s.hand.SetLookFirst(FALSE);
  EXPECT_EQ(s.hand.GetCard(0).GetShowWindowType(), 1);

  CCtrlMyPoker empty;
  CRect rect(0, 0, 300, 60);
  ASSERT_TRUE(empty.Build(19, rect, &s.wnd, WND_LAYER_3));
  empty.SetLookFirst(FALSE);
  EXPECT_FALSE(empty.IsLookFirst());
  EXPECT_EQ(empty.GetCard(0).GetShowWindowType(), 1);
}

TEST(CtrlMyPoker, InNiuNiuAPressTurnsTheFirstCardUp) {
  struct Case {
    const char* what;
    BYTE mode;
    bool turnsUp;
  };
  const Case cases[] = {{"牛牛", 1, true}, {"no mode", 255, false}, {"梭哈 mode", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandStage<CCtrlMyPoker> s(kFive, c.mode);
    s.hand.SetLookFirst(FALSE);
    s.host.Press(s.On(2).x, kHandHitY);
    EXPECT_EQ(s.hand.IsLookFirst() != 0, c.turnsUp);
    EXPECT_EQ(s.hand.GetCard(0).GetPkID(), c.turnsUp ? 4 : 0);
    EXPECT_EQ(s.hand.GetCard(2).IsShowMeng() != 0, !c.turnsUp) << "turning up marks nothing";
    EXPECT_EQ(s.wnd.calls, (std::vector<std::string>{c.turnsUp ? "close-cuo" : "close-auto"}));
    s.host.Release(s.On(2).x, kHandHitY);
    // A second-button press turns nothing up outside 牛牛.
    s.hand.SetLookFirst(FALSE);
    s.host.Mouse(MOUSE_RDOWN, s.On(0).x, kHandHitY, GameTestHost::kRightButton);
    EXPECT_EQ(s.hand.IsLookFirst() != 0, c.turnsUp);
    EXPECT_EQ(s.hand.IsCuoPai() != 0, c.turnsUp);
  }
}

TEST(CtrlMyPoker, ThePeekSlidesTheFirstCardHomeOneUnitAFrame) {
  HandStage<CCtrlMyPoker> s(kFive, 1);
  s.hand.SetLookFirst(FALSE);
  const int home = s.hand.GetCard(0).GetRect().left;
  const int second = s.hand.GetCard(1).GetRect().left;
  s.host.Mouse(MOUSE_RDOWN, s.On(3).x, kHandHitY, GameTestHost::kRightButton);
  ASSERT_TRUE(s.hand.IsCuoPai());
  EXPECT_EQ(s.wnd.calls, (std::vector<std::string>{"close-cuo"}));
  EXPECT_EQ(s.hand.GetCard(0).GetPkID(), 4) << "the face shows at once";
  EXPECT_EQ(s.hand.GetCard(0).GetRect().left, second);
  std::vector<int> lefts;
  while (s.hand.IsCuoPai() && lefts.size() < 100) {
    s.host.Frames(1);
    lefts.push_back(s.hand.GetCard(0).GetRect().left);
  }
  std::vector<int> want;
  for (int x = second - 1; x >= home + 1; --x) want.push_back(x);
  want.push_back(home + 1);  // the frame that finds it home
  EXPECT_EQ(lefts, want);
  s.host.Frames(3);
  EXPECT_EQ(s.hand.GetCard(0).GetRect().left, home + 1) << "it rests there until the next layout";
  EXPECT_TRUE(s.hand.IsLookFirst());
  // A second press finds the card turned up: no new peek.
  s.host.Mouse(MOUSE_RDOWN, s.On(3).x, kHandHitY, GameTestHost::kRightButton);
  EXPECT_FALSE(s.hand.IsCuoPai());
}

// [SECTION] CCtrlShMyPoker

TEST(CtrlShMyPoker, AClickShowsTheHoleCardFor700Ms) {
  HandStage<CCtrlShMyPoker> s({4, 8, 12}, 2);
  s.hand.SetLookFirst(FALSE);
  EXPECT_EQ(s.hand.GetCard(0).GetPosType(), PK_POS_BACK_LARGE);
  s.host.Click(s.On(1).x, kHandHitY);
  EXPECT_TRUE(s.wnd.calls.empty()) << "only the hole card answers a click";
  EXPECT_TRUE(s.Raised().empty()) << "the 梭哈 hand picks nothing";
  EXPECT_FALSE(s.hand.GetCard(1).IsShowMeng());
  s.host.Click(s.On(0).x, kHandHitY);
  EXPECT_EQ(s.wnd.calls, (std::vector<std::string>{"right-play"}));
  EXPECT_EQ(s.hand.GetCard(0).GetPkID(), 4);
  // 17 frames of 40 ms: 680 ms, still showing; the 18th ends the time.
  s.host.Frames(17, 40);
  EXPECT_EQ(s.hand.GetCard(0).GetPkID(), 4);
  s.host.Frames(2, 40);
  EXPECT_EQ(s.hand.GetCard(0).GetPkID(), 0);
  EXPECT_EQ(s.hand.GetShowTimeLeft(), -1);
  EXPECT_EQ(s.hand.GetSavedFirstID(), 4);
}

TEST(CtrlShMyPoker, ThePeekSlidesOutHoldsAndSlidesBack) {
  HandStage<CCtrlShMyPoker> s({4, 8, 12}, 2);
  s.hand.SetLookFirst(FALSE);
  const int home = s.hand.GetCard(0).GetRect().left;
  const int second = s.hand.GetCard(1).GetRect().left;
  s.host.Mouse(MOUSE_RDOWN, s.On(2).x, kHandHitY, GameTestHost::kRightButton);
  ASSERT_TRUE(s.hand.IsCuoPai());
  EXPECT_EQ(s.hand.GetCuoStep(), CCtrlShMyPoker::CUO_OUT);
  EXPECT_EQ(s.hand.GetCard(0).GetPkID(), 4);
  int frames = 0;
  while (s.hand.GetCuoStep() == CCtrlShMyPoker::CUO_OUT && frames < 100) {
    s.host.Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, second - (home - 9) + 1);
  EXPECT_EQ(s.hand.GetCard(0).GetRect().left, home - 9);
  s.host.Frames(5);
  EXPECT_EQ(s.hand.GetCard(0).GetRect().left, home - 9) << "held while the button is down";
  s.host.Mouse(MOUSE_RUP, s.On(2).x, kHandHitY);
  EXPECT_EQ(s.hand.GetCuoStep(), CCtrlShMyPoker::CUO_BACK);
  EXPECT_FALSE(s.hand.IsLookFirst());
  EXPECT_EQ(s.hand.GetCard(0).GetPkID(), 0) << "face down again";
  std::vector<int> lefts;
  while (s.hand.GetCuoStep() == CCtrlShMyPoker::CUO_BACK && lefts.size() < 100) {
    s.host.Frames(1);
    lefts.push_back(s.hand.GetCard(0).GetRect().left);
  }
  ASSERT_FALSE(lefts.empty());
  EXPECT_EQ(lefts.front(), home - 8);
  EXPECT_EQ(lefts[lefts.size() - 2], second);
  EXPECT_EQ(lefts.back(), home) << "home again";
  EXPECT_TRUE(s.wnd.calls.empty()) << "the peek calls no hook";
}

TEST(CtrlShMyPoker, TheHoleCardMovesWithItsTrueId) {
  HandStage<CCtrlShMyPoker> s({4, 8, 12}, 2);
  s.hand.SetLookFirst(FALSE);
  ASSERT_TRUE(s.hand.AddAPoker(16, 0, TRUE));
  EXPECT_EQ(s.Shown(), (std::vector<BYTE>{0, 4, 8, 12}));
  EXPECT_EQ(s.hand.GetSavedFirstID(), 16) << "the new first card is the hole card";
  ASSERT_TRUE(s.hand.DelAPoker(4));
  EXPECT_EQ(s.Shown(), (std::vector<BYTE>{0, 8, 12}));
  ASSERT_TRUE(s.hand.DelAPoker(16)) << "found by its true id";
  EXPECT_EQ(s.Shown(), (std::vector<BYTE>{0, 12}));
  EXPECT_EQ(s.hand.GetSavedFirstID(), 8);
}

// [SECTION] Picture

TEST(CtrlMyPoker, CardTablePicture) {
  // The own hand with three cards picked, the opponent's small backs with
  // their count, a column of backs at the left, the cards just played
  // and the dealing area.
  HandStage<CCtrlMyPoker> s({4, 9, 14, 19, 24, 29, 34, 39, 44, 49, 54, 56, 60});
  for (BYTE slot : {BYTE{2}, BYTE{3}, BYTE{4}}) s.hand.SetSelectPoker(slot, TRUE);
  CCtrlPokerGroup top, left, played;
  CRect topRect(250, 40, 550, 100), leftRect(20, 120, 120, 380), playedRect(200, 300, 600, 360);
  ASSERT_TRUE(top.Build(20, 0, 1, topRect, &s.wnd, WND_LAYER_3, 1));
  ASSERT_TRUE(left.Build(21, 1, 1, leftRect, &s.wnd, WND_LAYER_3, 0));
  ASSERT_TRUE(played.Build(22, 0, 1, playedRect, &s.wnd, WND_LAYER_3, 0));
  for (int i = 0; i < 17; ++i) top.AddAPoker(0, 255, TRUE);
  for (int i = 0; i < 8; ++i) left.AddAPoker(0, 255, TRUE);
  for (BYTE id : {BYTE{45}, BYTE{125}, BYTE{46}}) played.AddAPoker(id, 255, TRUE);
  CCtrlPokerGif deal;
  CRect dealRect(560, 140, 780, 200);
  ASSERT_TRUE(deal.Build(23, 0, 1, dealRect, &s.wnd, WND_LAYER_3, 1));
  deal.AddPokerFast(12);
  s.host.Frames(1);
  EXPECT_EQ(top.GetCountNumber().GetShowWindowType(), 0);
  s.host.SavePng("cards/card_table");
}
