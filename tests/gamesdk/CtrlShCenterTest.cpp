// The 梭哈 money: chip stacks and their size classes, the centre pot with
// chips flying in, gathered and sent to the winner (stepped frame by frame
// on the fake clock), and the result points; a picture of the table centre.
#include "gamesdk/CtrlShCenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "gamesdk/CtrlShMoney.h"
#include "gamesdk/CtrlShRltPoint.h"
#include "tests/gamesdk/CardFixtures.h"

using cardtest::CardWnd;
using cardtest::PicOf;
using cardtest::ShownDigits;
using orvtest::GameTestHost;

namespace {

// The game id given to every GameTestHost in this file; kPotAt is where PotStage builds the pot.
constexpr WORD kSuoHa = 2009;
const CPoint kPotAt(250, 150);

// Counts the ends the pot hears of, then lets it act on them.
class CountingPot : public CCtrlShCenter {
 public:
  // Records each pair of child id and end value, then passes it on to CCtrlShCenter, so the pot
  // still reacts to the end; tests read log to learn which stack finished and how.
  void AfterChildMove(DWORD childId, DWORD value) override {
    log.push_back({childId, value});
    CCtrlShCenter::AfterChildMove(childId, value);
  }
  std::vector<std::pair<DWORD, DWORD>> log;
};

// One pot built on its own window and host with a minimum stake of 10, after one frame has run the
// first layout. Bets and Gathered read the bet and gathered stacks of positions 0 to 3.
struct PotStage {
  GameTestHost host{kSuoHa};
  CardWnd wnd;
  CountingPot pot;

  PotStage() {
    EXPECT_TRUE(host.Build(wnd));
    CPoint at = kPotAt;
    EXPECT_TRUE(pot.Build(29, at, &wnd, WND_LAYER_5));
    pot.SetMinNumber(10);
    host.Frames(1);
  }
  std::vector<int> Bets() {
    std::vector<int> out;
    for (int p = 0; p < 4; ++p) out.push_back(pot.GetBet(p).GetNumber());
    return out;
  }
  std::vector<int> Gathered() {
    std::vector<int> out;
    for (int p = 0; p < 4; ++p) out.push_back(pot.GetAll(p).GetNumber());
    return out;
  }
};


}  // namespace

TEST(CtrlShMoney, StacksGrowWithTheAmountInMinimumStakes) {
  GameTestHost host(kSuoHa);
  CardWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlShMoney stack;
  CPoint at(100, 100);
  ASSERT_TRUE(stack.Build(2, at, &wnd, WND_LAYER_3));
  // The stack is a 20 by 20 box at its build point, and its amount label sits 20 to the left and
  // 10 down, relative to the stack.
  EXPECT_EQ(stack.GetRect(), CRect(100, 100, 120, 120));
  EXPECT_EQ(stack.GetNumberCtrl().GetRect().TopLeft(), CPoint(-20, 10));
  // Before SetMinNumber no unit is set, so the amount maps to class 0.
  EXPECT_EQ(stack.GetTypeByNumber(500), 0) << "no unit yet";
  stack.SetMinNumber(10);
  struct Case {
    int amount;
    BYTE type;
    long long pic;
  };
  // With a unit of 10, the class rises at 2, 3, 4, 6, 10 and 11 units: 19 is below 2 units and so
  // class 0, 20 is class 1, 100 is class 5, and everything from 110 up to INT_MAX stays at class
  // 6. INT_MIN falls to class 0.
  const Case cases[] = {{19, 0, 200505}, {20, 1, 200504}, {30, 2, 200506}, {40, 3, 200507}, {60, 4, 200508},
                        {100, 5, 200509}, {110, 6, 200512}, {INT_MAX, 6, 200512}, {INT_MIN, 0, 200505}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(stack.GetTypeByNumber(c.amount), c.type);
    EXPECT_EQ(stack.SetMoneyNumber(c.amount), 1);
    EXPECT_EQ(PicOf(stack), c.pic);
    EXPECT_EQ(stack.GetNumber(), c.amount);
    // A stack is shown (0) only for a positive amount; zero and negative amounts keep their number
    // but are hidden (1).
    EXPECT_EQ(stack.GetShowWindowType(), c.amount > 0 ? 0 : 1);
  }
  stack.SetMoneyNumber(-5);
  EXPECT_EQ(stack.GetShowWindowType(), 1);
  EXPECT_EQ(stack.GetNumber(), -5);
  stack.SetMoneyNumber(0);
  EXPECT_EQ(stack.GetShowWindowType(), 1);
  // A zero or negative unit maps every amount to class 0, INT_MIN included.
  stack.SetMinNumber(0);
  EXPECT_EQ(stack.GetTypeByNumber(1000), 0);
  stack.SetMinNumber(-1);
  EXPECT_EQ(stack.GetTypeByNumber(INT_MIN), 0);
}

TEST(CtrlShCenter, TheTotalCountsBetsAndGatheredChips) {
  PotStage s;
  EXPECT_EQ(s.pot.GetRect().Size(), s.host.Package().PictureSize(200454));
  EXPECT_FALSE(s.pot.IsHaveAttr(WND_ATTR_MOUSE));
  for (int p = 0; p < 4; ++p) {
    // Each position's bet stack and arrival stack share BetPoint(p), while the gathered stack sits
    // at AllPoint(p); the bet and gathered stacks move on every frame.
    EXPECT_EQ(s.pot.GetBet(p).GetRect().TopLeft(), CCtrlShCenter::BetPoint(p));
    EXPECT_EQ(s.pot.GetArrival(p).GetRect().TopLeft(), CCtrlShCenter::BetPoint(p));
    EXPECT_EQ(s.pot.GetAll(p).GetRect().TopLeft(), CCtrlShCenter::AllPoint(p));
    EXPECT_TRUE(s.pot.GetBet(p).IsAlwaysFrameMove());
    EXPECT_TRUE(s.pot.GetAll(p).IsAlwaysFrameMove());
  }
  // Position 4 is outside 0 to 3, so both setters return 0 and change nothing.
  EXPECT_EQ(s.pot.SetMoneyNumber(4, 10), 0);
  EXPECT_EQ(s.pot.SetAllMoneyNumber(4, 10), 0);
  EXPECT_EQ(s.pot.SetMoneyNumber(0, 10), 1);
  s.pot.SetMoneyNumber(1, 20);
  s.pot.SetAllMoneyNumber(0, 100);
  s.pot.SetAllMoneyNumber(3, 50);
  // Bets 10 + 20 plus gathered 100 + 50 make 180.
  EXPECT_EQ(s.pot.GetTotal().GetNumber(), 180u);
  // MoneyToAll at once adds each bet onto its own gathered stack and zeroes the bets, giving 100 +
  // 10 = 110 and 0 + 20 = 20; the total stays the same.
  s.pot.MoneyToAll();
  EXPECT_EQ(s.Gathered(), (std::vector<int>{110, 20, 0, 50}));
  EXPECT_EQ(s.Bets(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(s.pot.GetTotal().GetNumber(), 180u);
  EXPECT_EQ(ShownDigits(s.pot.GetTotal()), "180");

  // Extreme amounts: the total keeps its lowest digits and never blanks.
  s.pot.SetMoneyNumber(0, INT_MAX);
  s.pot.SetMoneyNumber(1, INT_MAX);
  // SetAllMoneyNumber replaces position 1's gathered 20 with INT_MAX rather than adding to it.
  s.pot.SetAllMoneyNumber(1, INT_MAX);
  EXPECT_EQ(ShownDigits(s.pot.GetTotal()), "51101") << "3 x 2147483647 + 110 + 50 is 6442451101";
  s.pot.MoneyToAll();
  EXPECT_EQ(s.pot.GetAll(1).GetNumber(), INT_MAX) << "gathering stops at the largest amount";

  // Reset zeroes every stack and leaves the total blank (kBlank), which shows no digits rather
  // than 0.
  s.pot.Reset();
  EXPECT_EQ(s.Gathered(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(s.Bets(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(s.pot.GetTotal().GetNumber(), CCtrlNumber::kBlank);
  EXPECT_EQ(ShownDigits(s.pot.GetTotal()), "");
}

TEST(CtrlShCenter, NewChipsFlyInWhileTheOldOnesStay) {
  PotStage s;
  GameTestHost& host = s.host;
  CountingPot& pot = s.pot;
  pot.SetMoneyNumber(1, 20);
  pot.SetAllMoneyNumber(2, 5);

  // Position 4 is refused with 0, as with the plain setters.
  EXPECT_EQ(pot.SetMoneyNumber_Gif(4, 30), 0);
  EXPECT_EQ(pot.SetMoneyNumber_Gif(1, 30), 1);
  CCtrlShMoney& bet = pot.GetBet(1);
  CCtrlShMoney& arrival = pot.GetArrival(1);
  // The arrival stack takes over the 20 already bet and stays at BetPoint(1), while the new 30
  // starts from FarPoint(1).
  EXPECT_EQ(arrival.GetNumber(), 20);
  EXPECT_EQ(arrival.GetShowWindowType(), 0) << "the old chips stay at the bet point";
  EXPECT_EQ(bet.GetNumber(), 30) << "the flying stack shows the new chips";
  EXPECT_EQ(bet.GetRect().TopLeft(), CCtrlShCenter::FarPoint(1));
  std::vector<int> ys;
  int frames = 0;
  // Steps one frame at a time until the pot hears its first end. The 50-frame cap makes a missing
  // end fail the ASSERT instead of hanging.
  while (pot.log.empty() && frames < 50) {
    host.Frames(1);
    ys.push_back(bet.GetRect().top);
    ++frames;
    if (frames == 3) host.SavePng("cards/suoha_chips_flying");
  }
  ASSERT_EQ(pot.log.size(), 1u);
  // Child id 3 is position 1's bet stack; bet stacks carry ids p + 2, as the gathering order in
  // the next test also shows.
  EXPECT_EQ(pot.log[0], (std::pair<DWORD, DWORD>(3, CCtrlShCenter::kEndArrive)));
  for (size_t i = 1; i < ys.size(); ++i) EXPECT_LE(ys[i], ys[i - 1]) << "it comes up from below";
  // Two more frames let the pot act on the end: the arrival's 20 joins the bet (20 + 30 = 50), the
  // arrival empties and hides, and the total is 50 plus the 5 gathered at position 2.
  host.Frames(2);
  EXPECT_EQ(bet.GetRect().TopLeft(), CCtrlShCenter::BetPoint(1));
  EXPECT_EQ(bet.GetNumber(), 50);
  EXPECT_EQ(bet.GetShowWindowType(), 0);
  EXPECT_EQ(arrival.GetShowWindowType(), 1);
  EXPECT_EQ(arrival.GetNumber(), 0);
  EXPECT_EQ(pot.GetTotal().GetNumber(), 55u) << "the total counts the chips that arrived";
}

TEST(CtrlShCenter, BetsAreGatheredAndThePotGoesToTheWinner) {
  PotStage s;
  GameTestHost& host = s.host;
  CountingPot& pot = s.pot;
  const int bets[4] = {10, 20, 30, 40};
  for (BYTE p = 0; p < 4; ++p) pot.SetMoneyNumber(p, bets[p]);
  pot.SetAllMoneyNumber(0, 100);

  // Each bet slides onto its gathered stack after its own wait (700, 800,
  // 500 and 600 ms): position 2 arrives first, position 1 last.
  pot.MoneyToAll_Gif();
  std::vector<DWORD> order;
  // Runs up to 60 frames, adding each child id once, in the order its first end reaches the log,
  // and stops once all four stacks have ended.
  for (int f = 0; f < 60 && order.size() < 4; ++f) {
    host.Frames(1);
    for (const auto& e : pot.log) {
      if (std::find(order.begin(), order.end(), e.first) == order.end()) order.push_back(e.first);
    }
    if (order.size() == 2) {
      // Half gathered: two bets have moved on, two still wait.
      EXPECT_EQ(pot.GetBet(2).GetNumber(), 0);
      EXPECT_EQ(pot.GetBet(1).GetNumber(), 20);
    }
  }
  // With bet stack ids p + 2, this is positions 2, 3, 0 and 1.
  EXPECT_EQ(order, (std::vector<DWORD>{4, 5, 2, 3}));
  // Two more frames fold the bets in: position 0 ends at 100 + 10 = 110, position 3 at 0 + 40, and
  // the total at 100 + 10 + 20 + 30 + 40 = 200.
  host.Frames(2);
  EXPECT_EQ(pot.GetAll(0).GetNumber(), 110);
  EXPECT_EQ(pot.GetAll(3).GetNumber(), 40);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(pot.GetBet(p).GetNumber(), 0);
    EXPECT_EQ(pot.GetBet(p).GetRect().TopLeft(), CCtrlShCenter::BetPoint(p)) << "back at its bet point";
  }
  EXPECT_EQ(pot.GetTotal().GetNumber(), 200u);
  host.SavePng("cards/suoha_table_centre");

  // And everything to position 3, after a second.
  pot.log.clear();
  // Position 7 does not exist, so nothing moves and no end arrives within 40 frames.
  pot.AllMoneyToOne_Gif(7);
  host.Frames(40);
  EXPECT_TRUE(pot.log.empty()) << "no such position";
  pot.AllMoneyToOne_Gif(3);
  host.Frames(24);
  EXPECT_EQ(pot.GetAll(0).GetRect().TopLeft(), CCtrlShCenter::AllPoint(0)) << "it waits a second first";
  int frames = 0;
  // Runs up to 100 more frames, until all four gathered stacks have reported their end.
  while (pot.log.size() < 4 && frames < 100) {
    host.Frames(1);
    ++frames;
  }
  ASSERT_EQ(pot.log.size(), 4u);
  for (const auto& e : pot.log) EXPECT_EQ(e.second, CCtrlShCenter::kEndToOne);
  // Once everything has gone to the winner, the total is blank rather than 0.
  EXPECT_EQ(pot.GetTotal().GetNumber(), CCtrlNumber::kBlank);
  // Three more frames and each gathered stack is hidden and left at the winner's FarPoint(3).
  host.Frames(3);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(pot.GetAll(p).GetShowWindowType(), 1) << "gone at the winner";
    EXPECT_EQ(pot.GetAll(p).GetRect().TopLeft(), CCtrlShCenter::FarPoint(3));
  }

  // Gathered chips may also fly in from a position.
  EXPECT_EQ(pot.SetAllMoneyNumber_Gif(4, 10), 0);
  // Position 4 is refused; for position 2 the gathered stack starts at FarPoint(2), and after 20
  // frames it rests at AllPoint(2) showing 70.
  EXPECT_EQ(pot.SetAllMoneyNumber_Gif(2, 70), 1);
  EXPECT_EQ(pot.GetAll(2).GetRect().TopLeft(), CCtrlShCenter::FarPoint(2));
  host.Frames(20);
  EXPECT_EQ(pot.GetAll(2).GetRect().TopLeft(), CCtrlShCenter::AllPoint(2));
  EXPECT_EQ(pot.GetAll(2).GetNumber(), 70);
  EXPECT_EQ(pot.GetAll(2).GetShowWindowType(), 0);
}

TEST(CtrlShRltPoint, ShowsASignedResultOfAnySize) {
  GameTestHost host(kSuoHa);
  CardWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlShRltPoint points;
  CRect rect(400, 300, 500, 330);
  ASSERT_TRUE(points.Build(1001, rect, &wnd, WND_LAYER_3));
  EXPECT_EQ(points.GetShowWindowType(), 1) << "closed after Build";
  struct Case {
    int points;
    bool minus;
    std::string digits;
  };
  // Only the last four digits of the magnitude show: INT_MAX gives 3647, and INT_MIN, whose
  // magnitude 2147483648 does not fit an int, gives 3648. The sign picks the lose number with the
  // minus sign or the win number with the plus sign, and zero counts as a win.
  const Case cases[] = {{-120, true, "120"}, {0, false, "0"}, {75, false, "75"},
                        {INT_MAX, false, "3647"}, {INT_MIN, true, "3648"}, {-1, true, "1"}};
  points.OpenRltPoint(TRUE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    EXPECT_EQ(points.SetNumber(c.points), 1);
    CCtrlNumber& shown = c.minus ? points.GetLoseNumber() : points.GetWinNumber();
    CCtrlNumber& hidden = c.minus ? points.GetWinNumber() : points.GetLoseNumber();
    EXPECT_EQ(ShownDigits(shown), c.digits);
    EXPECT_EQ(shown.GetShowWindowType(), 0);
    EXPECT_EQ(hidden.GetShowWindowType(), 1);
    EXPECT_EQ(points.GetMinus().GetShowWindowType(), c.minus ? 0 : 1);
    EXPECT_EQ(points.GetPlus().GetShowWindowType(), c.minus ? 1 : 0);
  }
  points.SetNumber(-120);
  host.Frames(1);
  host.SavePng("cards/suoha_result_points");
  // Closing and reopening hides the sign and both numbers until the next SetNumber, though the
  // control itself is shown.
  points.OpenRltPoint(FALSE);
  points.OpenRltPoint(TRUE);
  EXPECT_EQ(points.GetShowWindowType(), 0);
  EXPECT_EQ(points.GetMinus().GetShowWindowType(), 1);
  EXPECT_EQ(points.GetLoseNumber().GetShowWindowType(), 1);
  EXPECT_EQ(points.GetPlus().GetShowWindowType(), 1);
  EXPECT_EQ(points.GetWinNumber().GetShowWindowType(), 1);
}
