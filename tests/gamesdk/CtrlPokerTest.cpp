// Cards, card rows and the dealing area in the test host: which picture a
// card shows, where a row puts its cards in each direction, alignment and
// size, the flying card of AddAPoker_Gif and the deal stepped frame by
// frame on the fake clock.
//
// [SECTION] CCtrlPoker       pictures by position type, the mark, logging
// [SECTION] CCtrlPokerGroup  layout, adding and removing, the flying card
// [SECTION] CCtrlPokerGif    limits, seats, the deal frame by frame
#include "gamesdk/CtrlPoker.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "gamesdk/CtrlPokerGif.h"
#include "gamesdk/CtrlPokerGroup.h"
#include "gamesdk/OrvPic.h"
#include "gamesdk/ResMng.h"
#include "tests/gamesdk/CardFixtures.h"
#include "tests/support/LogCapture.h"

using cardtest::CardWnd;
using cardtest::PicOf;
using orvtest::GameTestHost;

namespace {

constexpr WORD kPokerGame = 2002;

// Left (or top) edges of the first `n` cards of a row.
std::vector<int> Edges(CCtrlPokerGroup& row, int n, bool column) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(column ? row.GetCard(i).GetRect().top : row.GetCard(i).GetRect().left);
  return out;
}

// Host, card window and the size of picture 200041, which the layout cases use as the large card's
// size.
struct CardStage {
  GameTestHost host{kPokerGame};
  CardWnd wnd;
  CSize card;

  CardStage() {
    EXPECT_TRUE(host.Build(wnd));
    card = host.Package().PictureSize(200041);
  }
};

}  // namespace

// [SECTION] CCtrlPoker

TEST(CtrlPoker, ShowsTheFaceOrBackOfItsPositionType) {
  CardStage s;
  struct Case {
    const char* what;
    BYTE posType, id;
    long long pic;  // -1: hidden, no picture
  };
  // Ids 84 and 140 show what 4 and 60 show, so a second-pack id is the first-pack id plus 80. Id
  // 57, id 0 face up, position type 0 and an unknown type give no picture.
  const Case cases[] = {
      {"ace of hearts", PK_POS_FACE, 4, 200041},
      {"king of hearts", PK_POS_FACE, 52, 200053},
      {"two of diamonds", PK_POS_FACE, 9, 200007},
      {"queen of clubs", PK_POS_FACE, 50, 200066},
      {"king of spades", PK_POS_FACE, 55, 200032},
      {"small joker", PK_POS_FACE, 56, 200034},
      {"big joker", PK_POS_FACE, 60, 200035},
      {"second-pack ace of hearts", PK_POS_FACE, 84, 200041},
      {"second-pack big joker", PK_POS_FACE, 140, 200035},
      {"no card", PK_POS_FACE, 57, -1},
      {"id 0 face up", PK_POS_FACE, 0, -1},
      {"large back", PK_POS_BACK_LARGE, 0, 200036},
      {"small back", PK_POS_BACK_SMALL, 17, 200123},
      {"position type 0", PK_POS_NONE, 4, -1},
      {"unknown position type", 9, 4, -1},
  };
  // One card is rebuilt through every case, so each case also checks that ReBuild replaces what
  // the case before set.
  CCtrlPoker card;
  CPoint at(30, 40);
  ASSERT_TRUE(card.Build(5, PK_POS_NONE, 0, at, &s.wnd, WND_LAYER_3));
  // A show type of 1 means hidden and 0 means shown.
  EXPECT_EQ(card.GetShowWindowType(), 1) << "a card without a picture hides";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ReBuild returns 1 even when the card ends up without a picture.
    EXPECT_EQ(card.ReBuild(c.posType, c.id), 1);
    EXPECT_EQ(PicOf(card), c.pic);
    EXPECT_EQ(card.GetShowWindowType(), c.pic == -1 ? 1 : 0);
    EXPECT_EQ(card.GetPkID(), c.id);
    EXPECT_EQ(card.GetPosType(), c.posType);
    EXPECT_EQ(card.GetRect().TopLeft(), CPoint(30, 40)) << "the corner stays";
    if (c.pic != -1) {
      // The card takes its picture's size and keeps its corner.
      EXPECT_EQ(card.GetRect().Size(), s.host.Package().PictureSize(static_cast<DWORD>(c.pic)));
    }
  }
}

TEST(CtrlPoker, FacePicturesAreNotReducedAndTheMarkLiesOverTheCard) {
  CardStage s;
  // Called with card id 4; the caller releases the picture it gets back.
  COrvPic* ace = CCtrlPoker::GetOrvPicByPosType(4);
  ASSERT_NE(ace, nullptr);
  EXPECT_EQ(ace->GetGifData().dwID, 200041u);
  CResMng::m_pResMng->ReleaseOrvPic(ace);
  // 84 gives null here although a card built with 84 shows 200041: the second-pack mapping is done
  // by the card, not by this lookup.
  for (BYTE id : {BYTE{0}, BYTE{3}, BYTE{57}, BYTE{61}, BYTE{84}, BYTE{255}}) {
    EXPECT_EQ(CCtrlPoker::GetOrvPicByPosType(id), nullptr) << static_cast<int>(id);
  }

  CCtrlPoker card;
  CPoint at(100, 100);
  ASSERT_TRUE(card.Build(1, PK_POS_FACE, 4, at, &s.wnd, WND_LAYER_3));
  // Child 1 is the mark; it ignores the mouse and starts hidden, while the card itself takes the
  // mouse.
  CBaseWnd* mark = card.GetChildWnd(1);
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_TRUE(card.IsHaveAttr(WND_ATTR_MOUSE)) << "cards report their ids";
  EXPECT_EQ(mark->GetShowWindowType(), 1);
  card.SetShowMeng(TRUE);
  EXPECT_TRUE(card.IsShowMeng());
  EXPECT_EQ(mark->GetShowWindowType(), 0);
  EXPECT_EQ(PicOf(*mark), 200146);
  // The mark survives a change of face.
  card.ReBuild(PK_POS_FACE, 8);
  EXPECT_EQ(mark->GetShowWindowType(), 0);
  s.host.Frames(1);
  // 2 px inside the card's corner, the mark's fill shows over the face.
  EXPECT_EQ(s.host.Pixel(102, 102), s.host.Package().PictureFill(200146));
  card.SetShowMeng(FALSE);
  EXPECT_EQ(mark->GetShowWindowType(), 1);
  s.host.Frames(1);
  // With the mark hidden, id 8's face, picture 200042, shows there.
  EXPECT_EQ(s.host.Pixel(102, 102), s.host.Package().PictureFill(200042));
}

TEST(CtrlPoker, MissingPicturesAreLogged) {
  // Without a device the resource manager makes no picture.
  orvtest::LogCapture log;
  EXPECT_EQ(CCtrlPoker::GetOrvPicByPosType(4), nullptr);
  CControlBase root;
  CRect all(0, 0, 100, 100);
  ASSERT_TRUE(root.Build(1, "", all, nullptr, WND_LAYER_7));
  CCtrlPoker card;
  CPoint at(0, 0);
  // Build still succeeds without pictures; the card just stays hidden.
  ASSERT_TRUE(card.Build(1, PK_POS_BACK_LARGE, 0, at, &root, WND_LAYER_3));
  EXPECT_EQ(card.GetShowWindowType(), 1);
  card.ReBuild(PK_POS_BACK_SMALL, 0);
  const std::string text = log.Finish();
  // If the log was already started in this process its text cannot be captured, and the test is
  // skipped rather than failed.
  if (!log.ok()) GTEST_SKIP() << "the log started earlier in this process";
  // The log names the card id and the picture id that could not be made.
  EXPECT_NE(text.find("<4><200041>"), std::string::npos);
  EXPECT_NE(text.find("CtrlPoker"), std::string::npos);
  EXPECT_NE(text.find("277"), std::string::npos);
  EXPECT_NE(text.find("266"), std::string::npos);
}

// [SECTION] CCtrlPokerGroup

TEST(CtrlPokerGroup, LaysCardsOutInEveryDirectionSizeAndCount) {
  CardStage s;
  // w and h are the large card's size; smallH is the small back's height.
  const int w = s.card.cx, h = s.card.cy;
  const int smallH = s.host.Package().PictureSize(200123).cy;  // the small back
  struct Case {
    const char* what;
    BYTE direction, alignment, small;
    int count;
    CSize area;
    int across;                // the other coordinate of every card
    std::vector<int> along;    // the first cards' edges along the run
  };
  // Large cards step 15 px along a row and 16 px down a column; small cards step 2. Centring puts
  // the first card at half the free space: three cards span 30 + w, so it sits at (200 - 30 - w) /
  // 2; thirty cards span 29 x 15 = 435 plus w. In a too-narrow area the half is negative and C++
  // division rounds toward zero. The small centred column centres nine 2 px gaps, 18.
  const std::vector<Case> cases = {
      {"row from the corner", 0, 0, 0, 3, CSize(200, 100), 0, {0, 15, 30}},
      {"centred row", 0, 1, 0, 3, CSize(200, 100), 0, {(200 - 30 - w) / 2, (200 - 30 - w) / 2 + 15, (200 - 30 - w) / 2 + 30}},
      {"centred single card", 0, 1, 0, 1, CSize(200, 100), 0, {(200 - w) / 2}},
      {"centred full row", 0, 1, 0, 30, CSize(600, 100), 0, {(600 - 435 - w) / 2, (600 - 435 - w) / 2 + 15}},
      // Truncated toward zero, not floored.
      {"row wider than its area", 0, 1, 0, 30, CSize(200, 100), 0, {-((435 + w - 200) / 2), -((435 + w - 200) / 2) + 15}},
      {"column from the corner", 1, 0, 0, 3, CSize(100, 200), 0, {0, 16, 32}},
      {"centred column", 1, 1, 0, 3, CSize(100, 200), 0, {(200 - 32 - h) / 2, (200 - 32 - h) / 2 + 16, (200 - 32 - h) / 2 + 32}},
      {"small row piles up after six steps", 0, 0, 1, 10, CSize(200, 100), 0, {0, 2, 4, 6, 8, 10, 12, 12, 12, 12}},
      {"small centred column", 1, 1, 1, 10, CSize(100, 200), 0,
       {(200 - 18 - smallH) / 2, (200 - 18 - smallH) / 2 + 2, (200 - 18 - smallH) / 2 + 4}},
      {"alignment 2 starts at the corner", 0, 2, 0, 2, CSize(200, 100), 0, {0, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCtrlPokerGroup row;
    CRect rect(50, 60, 50 + c.area.cx, 60 + c.area.cy);
    ASSERT_TRUE(row.Build(7, c.direction, c.alignment, rect, &s.wnd, WND_LAYER_3, c.small));
    EXPECT_FALSE(row.IsHaveAttr(WND_ATTR_MOUSE));
    // Back cards, id 0, go to slot 255, past any end, so each is appended; Refresh lays the row
    // out before the rectangles are read.
    for (int i = 0; i < c.count; ++i) ASSERT_TRUE(row.AddAPoker(0, 255, FALSE));
    row.Refresh();
    EXPECT_EQ(row.GetPkNum(), c.count);
    // Only the first cards' edges are checked, since `along` may be shorter than count.
    EXPECT_EQ(Edges(row, static_cast<int>(c.along.size()), c.direction != 0), c.along);
    for (int i = 0; i < c.count; ++i) {
      const CRect& r = row.GetCard(i).GetRect();
      EXPECT_EQ(c.direction != 0 ? r.left : r.top, c.across) << "card " << i;
      EXPECT_EQ(row.GetCard(i).GetPosType(), c.small ? PK_POS_BACK_SMALL : PK_POS_BACK_LARGE);
    }
    // Small rows show their count 5 right of and 15 below the last card's corner; large rows hide
    // it.
    CCtrlNumber& number = row.GetCountNumber();
    if (c.small) {
      const CRect& last = row.GetCard(c.count - 1).GetRect();
      EXPECT_EQ(number.GetShowWindowType(), 0);
      EXPECT_EQ(number.GetRect().TopLeft(), CPoint(last.left + 5, last.top + 15));
      EXPECT_EQ(number.GetNumber(), static_cast<DWORD>(c.count));
    } else {
      EXPECT_EQ(number.GetShowWindowType(), 1);
    }
    row.Release();
  }
}

TEST(CtrlPokerGroup, AddsAndRemovesCardsAndRefusesWhatIsNoCard) {
  CardStage s;
  CCtrlPokerGroup row;
  CRect rect(50, 60, 450, 160);
  ASSERT_TRUE(row.Build(7, 0, 1, rect, &s.wnd, WND_LAYER_3, 0));
  // Ids 57, 3 and 137 (57 + 80) return 0 and add nothing.
  EXPECT_EQ(row.AddAPoker(57, 0, TRUE), 0);
  EXPECT_EQ(row.AddAPoker(3, 0, TRUE), 0);
  EXPECT_EQ(row.AddAPoker(137, 0, TRUE), 0);  // 57 of the second pack
  EXPECT_EQ(row.GetPkNum(), 0);
  ASSERT_TRUE(row.AddAPoker(84, 0, TRUE));
  EXPECT_EQ(PicOf(row.GetCard(0)), 200041) << "a second-pack card shows the first pack's face";
  EXPECT_EQ(row.GetCard(0).GetPkID(), 84);
  ASSERT_TRUE(row.AddAPoker(8, 200, TRUE));  // past the end: appended
  ASSERT_TRUE(row.AddAPoker(12, 1, TRUE));   // between
  ASSERT_TRUE(row.AddAPoker(0, 0, TRUE));    // a back in front
  BYTE ids[30] = {};
  int count = 30;
  // count goes in as the room in ids and comes out as the number written.
  row.GetPoker(ids, count);
  // Front to back: the back inserted at slot 0, then 84, then 12 inserted at slot 1, then 8
  // appended.
  EXPECT_EQ(std::vector<BYTE>(ids, ids + count), (std::vector<BYTE>{0, 84, 12, 8}));
  EXPECT_EQ(row.GetCard(0).GetPosType(), PK_POS_BACK_LARGE);

  count = 2;
  row.GetPoker(ids, count);
  EXPECT_EQ(count, 2) << "no more than the room";
  count = 0;
  row.GetPoker(ids, count);
  EXPECT_EQ(count, 0);
  count = 5;
  row.GetPoker(nullptr, count);
  EXPECT_EQ(count, 5) << "nothing happens without a buffer";

  // 52 is not in the row, so nothing is removed.
  EXPECT_EQ(row.DelAPoker(52), 0);
  ASSERT_TRUE(row.DelAPoker(12));
  ASSERT_TRUE(row.DelAPoker(0));  // the first card, whatever it is
  count = 30;
  row.GetPoker(ids, count);
  EXPECT_EQ(std::vector<BYTE>(ids, ids + count), (std::vector<BYTE>{84, 8}));
  // Slot 2 lies past the two cards left and is hidden.
  EXPECT_EQ(row.GetCard(2).GetShowWindowType(), 1);
  // Two cards centred in the 400 px row: (400 - 15 - w) / 2.
  EXPECT_EQ(row.GetCard(0).GetRect().left, (400 - 15 - s.card.cx) / 2) << "laid out again";

  // Fills the row up to 30 cards; the 31st is refused.
  for (int i = row.GetPkNum(); i < 30; ++i) ASSERT_TRUE(row.AddAPoker(4, 0, FALSE));
  EXPECT_EQ(row.AddAPoker(4, 0, TRUE), 0) << "a row holds 30 cards";
  // ReBuild empties the row and returns 1.
  EXPECT_EQ(row.ReBuild(), 1);
  EXPECT_EQ(row.GetPkNum(), 0);
  count = 30;
  row.GetPoker(ids, count);
  EXPECT_EQ(count, 0);
}

TEST(CtrlPokerGroup, AFlyingCardBringsTheNewCardToItsSlot) {
  CardStage s;
  CCtrlPokerGroup row;
  CRect rect(100, 300, 500, 400);
  ASSERT_TRUE(row.Build(7, 0, 0, rect, &s.wnd, WND_LAYER_3, 0));
  CCtrlPoker fly;
  CPoint nowhere(0, 0);
  ASSERT_TRUE(fly.Build(40, PK_POS_NONE, 0, nowhere, &s.wnd, WND_LAYER_1));
  s.wnd.passEnd = &row;
  CPoint from(700, 20);
  // The flying card starts from this point.
  row.SetGifBeginPos(from);
  ASSERT_TRUE(row.AddAPoker(4, 0, TRUE));
  ASSERT_TRUE(row.AddAPoker(8, 1, TRUE));
  s.host.Frames(1);

  // Asked for slot 200 of a row of two: the card goes to slot 2.
  EXPECT_EQ(row.AddAPoker_Gif(12, 200, 80, &fly), 1);
  EXPECT_EQ(row.GetFeiPoker(), &fly);
  EXPECT_EQ(row.GetPkNum(), 3);
  EXPECT_EQ(row.GetCard(2).GetShowWindowType(), 1) << "held back until the flying card arrives";
  // The flying card takes the new card's id and starts at the begin point.
  EXPECT_EQ(fly.GetPkID(), 12);
  EXPECT_EQ(fly.GetRect().TopLeft(), from);
  // Slot 2 of a row at (100, 300) with 15 px steps: x = 100 + 2 x 15.
  const CPoint target(100 + 30, 300);
  std::vector<CPoint> path;
  // Steps one frame at a time, at most 20, until an end event arrives.
  for (int f = 0; f < 20 && s.wnd.ends.empty(); ++f) {
    s.host.Frames(1);
    path.push_back(fly.GetRect().TopLeft());
  }
  ASSERT_EQ(s.wnd.ends.size(), 1u);
  // The single end event carries 40, the flying card's id, and 2, the new card's slot.
  EXPECT_EQ(s.wnd.ends[0], (std::pair<DWORD, DWORD>(40, 2)));
  EXPECT_EQ(path.front(), from) << "it waits 80 ms first";
  // The card in the slot shows once the flight ends.
  EXPECT_EQ(row.GetCard(2).GetShowWindowType(), 0);
  s.host.Frames(1);
  EXPECT_EQ(fly.GetRect().TopLeft(), target);
  EXPECT_EQ(fly.GetRect().Size(), s.card) << "the flying card keeps its size";
  // x never grows on the way from 700 to 130.
  for (size_t i = 1; i < path.size(); ++i) EXPECT_LE(path[i].x, path[i - 1].x) << "it only comes nearer";

  // Without a flying card the card shows in place at once; a refused card
  // sends nothing.
  EXPECT_EQ(row.AddAPoker_Gif(16, 0, 0, nullptr), 1);
  EXPECT_EQ(row.GetCard(0).GetShowWindowType(), 0);
  EXPECT_EQ(row.GetCard(0).GetPkID(), 16);
  // Id 57 is refused: the call still returns 1, but the count stays 4, the three before plus id
  // 16.
  EXPECT_EQ(row.AddAPoker_Gif(57, 0, 0, &fly), 1);
  EXPECT_EQ(row.GetPkNum(), 4);
}

// [SECTION] CCtrlPokerGif

TEST(CtrlPokerGif, FillsTheStackWithinItsLimits) {
  CardStage s;
  CCtrlPokerGif deal;
  CRect rect(100, 100, 700, 200);
  ASSERT_TRUE(deal.Build(9, 0, 0, rect, &s.wnd, WND_LAYER_3, 0));
  // 120 cards at once are refused even on an empty stack.
  EXPECT_EQ(deal.AddPokerFast(120), 0);
  // Counts of none or fewer add nothing, and a huge count does not wrap.
  for (int n : {0, -1, -200, INT_MIN, INT_MAX}) {
    EXPECT_EQ(deal.AddPokerFast(n), 0) << n;
    EXPECT_EQ(deal.GetPkNum(), 0) << n;
  }
  // AddPokerFast takes n only while the total stays below 120: 0 + 120 is refused, 119 is taken,
  // then 119 + 1 is refused.
  EXPECT_EQ(deal.AddPokerFast(119), 1);
  EXPECT_EQ(deal.GetPkNum(), 119);
  EXPECT_EQ(deal.AddPokerFast(1), 0);
  EXPECT_EQ(deal.AddAPoker(4, 0), 1) << "AddAPoker may fill the last slot";
  EXPECT_EQ(deal.GetPkNum(), 120);
  // The stack is full at 120, and a further card is refused.
  EXPECT_EQ(deal.AddAPoker(0, 0), 0);

  ASSERT_TRUE(deal.ReBuild());
  EXPECT_EQ(deal.GetPkNum(), 0);
  // 57 is still no card after ReBuild.
  EXPECT_EQ(deal.AddAPoker(57, 0), 0);
  ASSERT_TRUE(deal.AddPokerFast(3));
  ASSERT_TRUE(deal.AddAPoker(88, 1));  // a face takes 10 more
  std::vector<int> xs;
  for (int i = 0; i < 5; ++i) xs.push_back(deal.GetCard(i).GetRect().left);
  // Backs step 8 px, and the step after the face at slot 1 is 18: 0, 8, 8 + 18 = 26, then 34 and
  // 42.
  EXPECT_EQ(xs, (std::vector<int>{0, 8, 26, 34, 42}));
  // 88 is 8 + 80 and shows picture 200042.
  EXPECT_EQ(PicOf(deal.GetCard(1)), 200042);
  // After ChangePaiSize(1), GetPKSpaceX(3) reports 4, and once refreshed slot 2 moves from 26 to
  // 18.
  deal.ChangePaiSize(1);
  EXPECT_EQ(deal.GetPKSpaceX(3), 4);
  deal.Refresh();
  EXPECT_EQ(deal.GetCard(2).GetRect().left, 18);
  // Removing 88 shifts slot 2's back into slot 1 and hides slot 3, past the three cards left.
  EXPECT_EQ(deal.DelAPoker(88), 1);
  EXPECT_EQ(deal.GetPkNum(), 3);
  EXPECT_EQ(deal.GetCard(1).GetPkID(), 0);
  EXPECT_EQ(deal.GetCard(3).GetShowWindowType(), 1);
}

TEST(CtrlPokerGif, SeatsAreFlaggedOnlyFromAValidFirstSeat) {
  CardStage s;
  CCtrlPokerGif deal;
  CRect rect(100, 100, 700, 200);
  ASSERT_TRUE(deal.Build(9, 0, 0, rect, &s.wnd, WND_LAYER_3, 0));
  ASSERT_TRUE(deal.AddPokerFast(8));
  // First seat 5 is refused, so no seat counts as flagged.
  deal.SetWantPlayer(5, TRUE, TRUE, TRUE, TRUE);
  EXPECT_EQ(deal.GetWantPlayerNum(), 0);
  // Seat 3 flagged, seat 0 first: nothing is dealt.
  deal.SetWantPlayer(0, TRUE, FALSE, FALSE, FALSE);
  EXPECT_EQ(deal.GetWantPlayerNum(), 1);
  const CRect before = deal.GetCard(7).GetRect();
  // With an unflagged first seat, BeginGif moves nothing: after 10 frames the top card keeps its
  // place and stays shown.
  deal.BeginGif(2);
  s.host.Frames(10);
  EXPECT_EQ(deal.GetCard(7).GetRect(), before);
  EXPECT_EQ(deal.GetCard(7).GetShowWindowType(), 0);
  deal.SetPaiEndPos(4, CPoint(1, 1));
  // Seat 4 is not stored, so seat 3's end point stays (0, 0).
  EXPECT_EQ(deal.GetPaiEndPos(3), CPoint(0, 0));
}

TEST(CtrlPokerGif, DealsFromTheTopToTheFlaggedSeatsInTurnFrameByFrame) {
  struct Case {
    const char* what;
    int seconds;
    std::vector<int> departFrame;  // of the 8 cards in the order they leave
  };
  // 1 s over 8 cards: 125 ms apart; with 40 ms frames the card waiting w
  // ms moves in frame w / 40 rounded up, plus one.
  const Case cases[] = {
      {"one second", 1, {1, 5, 8, 11, 14, 17, 20, 23}},
      {"negative seconds deal at once", -3, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"no time at all", 0, {1, 1, 1, 1, 1, 1, 1, 1}},
  };
  // Card 1 waits 125 ms: 125 / 40 rounds up to 4, plus one gives frame 5. Card 2 waits 250 ms, 7 +
  // 1 = 8. With zero or negative seconds every card moves in frame 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CardStage s;
    CCtrlPokerGif deal;
    CRect rect(300, 250, 500, 350);
    ASSERT_TRUE(deal.Build(9, 0, 1, rect, &s.wnd, WND_LAYER_3, 0));
    ASSERT_TRUE(deal.AddPokerFast(8));
    // Seats 1 and 3 receive; seat 3 first.
    deal.SetWantPlayer(3, TRUE, FALSE, TRUE, FALSE);
    EXPECT_EQ(deal.GetWantPlayerNum(), 2);
    const CPoint end[4] = {CPoint(0, 0), CPoint(380, 500), CPoint(0, 0), CPoint(380, 20)};
    deal.SetPaiEndPos(1, end[1]);
    deal.SetPaiEndPos(3, end[3]);
    // One frame before the deal so the start rectangles are those of the laid-out stack.
    s.host.Frames(1);
    CRect start[8];
    for (int i = 0; i < 8; ++i) start[i] = deal.GetCard(i).GetRect();
    deal.BeginGif(c.seconds);
    std::vector<int> departed(8, 0);
    // A card's depart frame is the first frame after which its rectangle differs from its start.
    for (int f = 1; f <= 40; ++f) {
      s.host.Frames(1, 40);
      for (int i = 0; i < 8; ++i) {
        if (departed[i] == 0 && deal.GetCard(i).GetRect() != start[i]) departed[i] = f;
      }
      // Saves a picture part way through the one-second deal.
      if (f == 12 && c.seconds == 1) s.host.SavePng("cards/deal_under_way");
    }
    std::vector<int> order;
    // Slot 7 is the top card and leaves first, so the slots are read from 7 down.
    for (int i = 7; i >= 0; --i) order.push_back(departed[i]);
    EXPECT_EQ(order, c.departFrame);
    for (int i = 0; i < 8; ++i) {
      CCtrlPoker& card = deal.GetCard(i);
      // The top card (slot 7) goes to seat 3, the next to seat 1, ...
      const CPoint want = (7 - i) % 2 == 0 ? end[3] : end[1];
      // Each card hides on arrival but keeps its world place at its seat's end point and its size.
      EXPECT_EQ(card.GetShowWindowType(), 1) << "card " << i << " hides when it arrives";
      EXPECT_EQ(card.GetWorldRect().TopLeft(), want) << "card " << i;
      EXPECT_EQ(card.GetRect().Size(), s.card);
    }
  }
}

TEST(CtrlPokerGif, AFannedCardGoesAmongTheFirstSeatsTurns) {
  CardStage s;
  CCtrlPokerGif deal;
  CRect rect(100, 100, 700, 200);
  ASSERT_TRUE(deal.Build(9, 0, 0, rect, &s.wnd, WND_LAYER_3, 0));
  ASSERT_TRUE(deal.AddPokerFast(4));
  // With only four cards SetFanPai adds nothing.
  deal.SetFanPai(8, 0);
  EXPECT_EQ(deal.GetPkNum(), 4) << "only with more than four cards";
  ASSERT_TRUE(deal.AddPokerFast(8));
  deal.SetWantPlayer(1, FALSE, FALSE, TRUE, FALSE);
  // A fixed seed makes rand's choice repeatable.
  srand(7);
  deal.SetFanPai(8, 0);
  // One card of id 8 joins the twelve.
  ASSERT_EQ(deal.GetPkNum(), 13);
  // With first seat 1 and 12 cards: 1 + 12 - 0 = 13 is past the last slot, 12, so it means 12; 1 +
  // 12 - 4 = 9; 1 + 12 - 8 = 5.
  int at = -1;
  for (int i = 0; i < 13; ++i) {
    if (deal.GetCard(i).GetPkID() == 8) at = i;
  }
  // Slot first seat + count - 4 b for b in 0..2, the first past the end
  // meaning the end.
  EXPECT_TRUE(at == 12 || at == 9 || at == 5) << at;
}
