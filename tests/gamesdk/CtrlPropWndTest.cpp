// The prop bar, its item slots and the info, buy and balance-note panels on
// the game test host, under a game window that writes down every prop hook
// they call: pages and tabs, slot hover, the buy arithmetic and the note,
// and the same controls under a father that is no game window.
#include "gamesdk/CtrlPropWnd.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>

#include "gamesdk/CtrlPropBuy.h"
#include "gamesdk/CtrlPropBuyNote.h"
#include "gamesdk/CtrlPropInfo.h"
#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/gamesdk/HookRecorderWnd.h"
#include "tests/support/LogCapture.h"

using ctrltest::R;
using hooktest::Calls;
using hooktest::Shown;
using hooktest::ShownAnimation;
using orvtest::GameTestHost;

// The bar, its slots and the buy panel must not be copied; these checks stop the build if any of
// the three gains a copy constructor or copy assignment.
static_assert(!std::is_copy_constructible_v<CCtrlPropWnd> && !std::is_copy_assignable_v<CCtrlPropWnd>);
static_assert(!std::is_copy_constructible_v<CCtrlPropItem> && !std::is_copy_assignable_v<CCtrlPropItem>);
static_assert(!std::is_copy_constructible_v<CCtrlPropBuy> && !std::is_copy_assignable_v<CCtrlPropBuy>);

namespace {

// Passed as the first argument of every GameTestHost in this file, together with the 800 by 600
// size where one is given.
constexpr WORD kPropWndCards = 2002;
// The bar's rectangle in scene coordinates is 240 wide and 150 tall from (100, 100). Slot
// rectangles and the tab and button click points below are offsets from its top left.
const CRect kBarRect = R(100, 100, 100 + 240, 100 + 150);

// Where slot k of a page lies in the bar.
CPoint SlotAt(int k) { return CPoint(9 + 41 * (k % 4), 25 + 53 * ((k / 4) % 2)); }

// Members are built in declaration order, so the host exists before the constructor builds the
// recording window and the bar.
struct PropBarStage {
  GameTestHost host{kPropWndCards, 800, 600};
  hooktest::HookRecorderWnd wnd;
  CCtrlPropWnd bar;

  // With no father, the bar is built under the recording window, so every hook it calls lands in
  // wnd. Passing another father builds it under that window instead.
  explicit PropBarStage(CBaseWnd* father = nullptr) {
    EXPECT_TRUE(host.Build(wnd));
    CRect at = kBarRect;
    EXPECT_TRUE(bar.Build(50, at, father != nullptr ? father : &wnd, WND_LAYER_2));
  }
  // Scene point on slot k's picture (clear of its texts).
  CPoint OnSlotPic(int k) const {
    // For slot 1, SlotAt gives (9 + 41, 25) = (50, 25), so the picture point is (100 + 50 + 5, 100
    // + 25 + 5) = (155, 130).
    const CPoint at = SlotAt(k);
    return CPoint(kBarRect.left + at.x + 5, kBarRect.top + at.y + 5);
  }
  // Two items each go into kinds 0 and 1, the third argument being the kind. Kind 2 stays empty,
  // so its tab ends up disabled.
  void FillDefault() {
    bar.AddPropItem(1001, 10, 0, 2, 0, "喇叭");
    bar.AddPropItem(1002, 20, 0, 0, 0, "鲜花");
    bar.AddPropItem(1003, 30, 1, 1, 0, "鸡蛋");
    bar.AddPropItem(1004, 40, 1, 0, 0, "炸弹");
    // Places the slots at the SlotAt positions that the tests hover and click.
    bar.ResetItemPos();
  }
};

}  // namespace

// A fresh bar is closed, with the open button shown at (182, 2) and the close button hidden. No
// kind or page is current (-1). Tab k sits at x 17 + 50k, has id 8 + 2k and button type 56 + k,
// and shows its tab frame until a page is chosen.
TEST(CtrlPropWnd, IsBuiltClosedWithItsTabs) {
  PropBarStage s;
  EXPECT_FALSE(s.bar.IsOpen());
  EXPECT_TRUE(Shown(s.bar.GetOpenButton()));
  EXPECT_FALSE(Shown(s.bar.GetCloseButton()));
  EXPECT_EQ(CPoint(182, 2), s.bar.GetOpenButton().GetRect().TopLeft());
  for (BYTE k = 0; k < 3; ++k) {
    EXPECT_EQ(CPoint(17 + 50 * k, 5), s.bar.GetTabButton(k).GetRect().TopLeft());
    EXPECT_EQ(static_cast<DWORD>(8 + 2 * k), s.bar.GetTabButton(k).GetID());
    EXPECT_EQ(56 + k, s.bar.GetTabButton(k).GetButtonType());
    EXPECT_TRUE(Shown(s.bar.GetTabFrame(k))) << "until a page is chosen";
    EXPECT_EQ(static_cast<DWORD>(GetPropTabPicID(k)), ShownAnimation(s.bar.GetTabFrame(k)));
  }
  EXPECT_EQ(-1, s.bar.GetCurKind());
  EXPECT_EQ(-1, s.bar.GetCurPage());
}

// Seven items of kind 2 go in, plus one of kind 3. Kind 2 takes only six slots, so 1007 is logged
// and dropped, and 1008 of kind 3 gets no slot either. Kind 2's slots get ids 26 to 31 and stay
// hidden until their page opens. A lookup that gives a kind finds the item only under that kind.
TEST(CtrlPropWnd, ItemsFillTheirKindsSlotsAndASeventhIsRefused) {
  orvtest::LogCapture capture;
  PropBarStage s;
  for (int k = 0; k < 7; ++k) s.bar.AddPropItem(1001 + k, 10 + k, 2, k, 500, "道具");
  s.bar.AddPropItem(1008, 5, 3, 1, 0, "无此类");
  EXPECT_EQ(6, s.bar.GetItemCount(2));
  EXPECT_EQ(0, s.bar.GetItemCount(0));
  EXPECT_EQ(nullptr, s.bar.GetPropItem(1007)) << "the seventh never took a slot";
  EXPECT_EQ(nullptr, s.bar.GetPropItem(1008));
  for (int k = 0; k < 6; ++k) {
    CCtrlPropItem* slot = s.bar.GetSlot(2, k);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(static_cast<DWORD>(1001 + k), slot->GetItemID());
    EXPECT_EQ(static_cast<DWORD>(26 + k), slot->GetID());
    EXPECT_FALSE(Shown(*slot));
    EXPECT_EQ(slot, s.bar.GetPropItem(1001 + k, 2));
    EXPECT_EQ(nullptr, s.bar.GetPropItem(1001 + k, 1));
  }
  // The log text is checked only when the capture reports it is in effect.
  if (capture.ok()) {
    const std::string log = capture.Finish();
    EXPECT_NE(std::string::npos, log.find("道具栏已满,道具<1007>类型<2>")) << log;
  }

  // After layout, slot k is 40 by 52 at SlotAt(k). For example, slot 5 gives 9 + 41·1 = 50 and 25
  // + 53·1 = 78, so its rect is (50, 78, 90, 130).
  s.bar.ResetItemPos();
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(R(SlotAt(k).x, SlotAt(k).y, SlotAt(k).x + 40, SlotAt(k).y + 52), s.bar.GetSlot(2, k)->GetRect());
  }
  // Six items fill one page. Kind 0 has no items and so no pages, and the tab of every kind
  // without items is disabled.
  EXPECT_EQ(1, s.bar.GetPageCount(2));
  EXPECT_EQ(0, s.bar.GetPageCount(0));
  EXPECT_FALSE(s.bar.GetTabButton(0).IsEnable()) << "no item of kind 0";
  EXPECT_FALSE(s.bar.GetTabButton(1).IsEnable());
  EXPECT_TRUE(s.bar.GetTabButton(2).IsEnable());
  EXPECT_EQ(CCtrlButton::STATE_DISABLED, s.bar.GetTabButton(1).GetState());

  // UpdatePropHold looks the item up by id and kind. Here 9 reaches slot 2 and its held text,
  // while a wrong kind (1) or an unknown id (4242) changes nothing.
  s.bar.UpdatePropHold(1003, 2, 9);
  EXPECT_EQ(9, s.bar.GetSlot(2, 2)->GetHold());
  EXPECT_STREQ("9", s.bar.GetSlot(2, 2)->GetHeldText().GetName());
  s.bar.UpdatePropHold(1003, 1, 4);
  s.bar.UpdatePropHold(4242, 2, 4);
  EXPECT_EQ(9, s.bar.GetSlot(2, 2)->GetHold()) << "not found: nothing";
}

// With TRUE, OpenDisItem(kind, page) shows that page's slots and leaves only that kind's tab frame
// shown.
TEST(CtrlPropWnd, PagesAndTabsShowOneKindAtATime) {
  PropBarStage s;
  s.FillDefault();
  s.bar.OpenDisItem(1, 0, TRUE);
  EXPECT_EQ(1, s.bar.GetCurKind());
  EXPECT_EQ(0, s.bar.GetCurPage());
  EXPECT_TRUE(Shown(*s.bar.GetSlot(1, 0)));
  EXPECT_TRUE(Shown(*s.bar.GetSlot(1, 1)));
  EXPECT_FALSE(Shown(*s.bar.GetSlot(0, 0)));
  EXPECT_TRUE(Shown(s.bar.GetTabFrame(1)));
  EXPECT_FALSE(Shown(s.bar.GetTabFrame(0)));
  EXPECT_FALSE(Shown(s.bar.GetTabFrame(2)));

  // The next page of kind 1 is empty: nothing is left shown.
  s.bar.OnMouseClick(CCtrlPropWnd::kNextPageId, MOUSE_LUP, 0, CPoint(0, 0));
  // Stepping to the empty second page resets kind and page to -1 and hides the slots. The left
  // release itself records CloseDisInfo.
  EXPECT_EQ(-1, s.bar.GetCurKind());
  EXPECT_EQ(-1, s.bar.GetCurPage());
  EXPECT_FALSE(Shown(*s.bar.GetSlot(1, 0)));
  EXPECT_FALSE(Shown(s.bar.GetTabFrame(1)));
  EXPECT_EQ((Calls{"CloseDisInfo"}), s.wnd.Take()) << "every left release";

  // FALSE hides rather than shows. Kind 3 and page -1 are out of range, so none of these three
  // calls makes a kind current.
  s.bar.OpenDisItem(0, 0, FALSE);
  EXPECT_FALSE(Shown(*s.bar.GetSlot(0, 0)));
  EXPECT_EQ(-1, s.bar.GetCurKind());
  s.bar.OpenDisItem(3, 0, TRUE);
  s.bar.OpenDisItem(0, -1, TRUE);
  EXPECT_EQ(-1, s.bar.GetCurKind());

  // Clicking the tabs; tab 2 is disabled and takes no click.
  s.host.Frames(1);
  // Tab k is clicked at (20 + 50k, 7) in the bar, just inside its left edge at 17 + 50k. Tab 2's
  // point at x 150 lies inside that tab too.
  s.host.Click(kBarRect.left + 20, kBarRect.top + 7);
  EXPECT_EQ(0, s.bar.GetCurKind());
  EXPECT_TRUE(Shown(*s.bar.GetSlot(0, 1)));
  s.host.Click(kBarRect.left + 70, kBarRect.top + 7);
  EXPECT_EQ(1, s.bar.GetCurKind());
  EXPECT_FALSE(Shown(*s.bar.GetSlot(0, 1)));
  s.host.Click(kBarRect.left + 150, kBarRect.top + 7);
  EXPECT_EQ(1, s.bar.GetCurKind()) << "the disabled tab of the empty kind 2 takes no click";
  s.host.Frames(1);
  s.host.SavePng("seatpanel/propbar_kind1");
}

TEST(CtrlPropWnd, SlotsReportClicksAndHoverThroughTheBar) {
  PropBarStage s;
  s.FillDefault();
  s.bar.OpenDisItem(0, 0, TRUE);
  s.host.Frames(1);
  // Clears what opening the page and the first frame recorded, so only the hover and clicks below
  // are compared.
  s.wnd.Take();
  CCtrlPropItem& slot = *s.bar.GetSlot(0, 1);
  const CPoint on = s.OnSlotPic(1);
  // Taken before hovering, because the enter hook reports the slot's world left and its world top
  // plus 40.
  const CRect world = slot.GetWorldRect();

  // Three moves inside the slot swap the hover picture in for the plain one, yet only one
  // ShowItemDisText for the enter is recorded.
  s.host.Move(on.x, on.y);
  s.host.Move(on.x + 1, on.y);
  s.host.Move(on.x + 2, on.y + 1);
  EXPECT_TRUE(slot.IsHover());
  EXPECT_TRUE(Shown(slot.GetHoverPic()));
  EXPECT_FALSE(Shown(slot.GetPic()));
  EXPECT_EQ(static_cast<DWORD>(GetPropItemPicID(1002, 1)), ShownAnimation(slot.GetHoverPic()));
  s.host.Frames(1);
  s.host.SavePng("seatpanel/propbar_hover");

  // A left press and release on the slot records OpenDisInfo, and a right one records OpenDisBuy,
  // both with 1002 1. Neither release is passed up as CloseDisInfo.
  s.host.Mouse(MOUSE_LDOWN, on.x, on.y, GameTestHost::kLeftButton);
  s.host.Mouse(MOUSE_LUP, on.x, on.y);
  s.host.Mouse(MOUSE_RDOWN, on.x, on.y, GameTestHost::kRightButton);
  s.host.Mouse(MOUSE_RUP, on.x, on.y);
  // Off the slot onto the bar's empty part.
  s.host.Move(kBarRect.left + 200, kBarRect.top + 140);
  EXPECT_FALSE(slot.IsHover());
  EXPECT_TRUE(Shown(slot.GetPic()));
  EXPECT_FALSE(Shown(slot.GetHoverPic()));
  EXPECT_EQ((Calls{"ShowItemDisText " + std::to_string(world.left) + " " + std::to_string(world.top + 40) + " 1",
                   "OpenDisInfo 1002 1", "OpenDisBuy 1002 1", "ShowItemDisText 0 0 0"}),
            s.wnd.Take())
      << "one show for the enter however the pictures swap; slots pass no release up";

  // Straight off the bar from a slot: the bar is left, the slot drops its
  // hover picture.
  s.host.Move(on.x, on.y);
  s.host.Move(on.x + 1, on.y + 1);
  EXPECT_TRUE(slot.IsHover());
  // (700, 500) lies outside the bar's 100–340 by 100–250, so the pointer leaves slot and bar at
  // once. The last hook is still the zero ShowItemDisText.
  s.host.Move(700, 500);
  EXPECT_FALSE(slot.IsHover());
  EXPECT_TRUE(Shown(slot.GetPic()));
  const Calls calls = s.wnd.Take();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ("ShowItemDisText 0 0 0", calls.back());
}

// CloseAni(FALSE) puts the bar on the close rect at once. A click 200 in and 6 down lands on the
// button at x 182. Each click toggles IsOpen and swaps the two buttons, and eight frames slide the
// bar to the other rect. Each click records one CloseDisInfo, and the only other hooks come from
// the pointer leaving a button.
TEST(CtrlPropWnd, OpenAndCloseButtonsSlideTheBar) {
  PropBarStage s;
  const CRect open = R(300, 400, 540, 550), closed = R(600, 400, 840, 550);
  s.bar.SetOpenRect(open);
  s.bar.SetCloseRect(closed);
  s.bar.CloseAni(FALSE);
  EXPECT_EQ(closed, s.bar.GetRect());
  EXPECT_FALSE(s.bar.IsOpen());
  s.host.Frames(1);
  // Clear of the third tab, which the test package's wide buttons reach.
  s.host.Click(closed.left + 200, closed.top + 6);
  EXPECT_TRUE(s.bar.IsOpen());
  EXPECT_TRUE(Shown(s.bar.GetCloseButton()));
  EXPECT_FALSE(Shown(s.bar.GetOpenButton()));
  s.host.Frames(8, 40);
  EXPECT_EQ(open, s.bar.GetRect());
  s.host.Click(open.left + 200, open.top + 6);
  EXPECT_FALSE(s.bar.IsOpen());
  s.host.Frames(8, 40);
  EXPECT_EQ(closed, s.bar.GetRect());
  int closes = 0;
  for (const std::string& call : s.wnd.Take()) {
    if (call == "CloseDisInfo") {
      ++closes;
    } else {
      EXPECT_EQ("ShowItemDisText 0 0 0", call) << "the pointer leaving a button";
    }
  }
  EXPECT_EQ(2, closes);
  // HideAll hides the bar itself, not only its children.
  s.bar.HideAll();
  EXPECT_FALSE(Shown(s.bar));
}

// Build fails until InitItemInfo has run. The use button shows only when items are held and the
// kind is 1 or 2; holding 2 of kind 0 still shows buy.
TEST(CtrlPropInfo, ButtonsChooseByHeldAndKindAndReportTheChoice) {
  GameTestHost host(kPropWndCards);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlPropInfo early;
  CRect at = R(200, 150, 542, 270);
  EXPECT_FALSE(early.Build(60, at, &wnd, WND_LAYER_1)) << "without its init";
  EXPECT_FALSE(early.IsBuild());

  struct Case {
    DWORD item;
    int held;
    BYTE kind;
    bool use;
  };
  const Case cases[] = {{1001, 0, 1, false}, {1001, 2, 1, true}, {1001, 2, 0, false}, {1001, 3, 2, true}};
  for (const Case& c : cases) {
    CCtrlPropInfo info;
    info.InitItemInfo(c.item, 25, c.held, "道具", c.kind);
    ASSERT_TRUE(info.Build(60, at, &wnd, WND_LAYER_1));
    EXPECT_EQ(c.use, Shown(info.GetUseButton())) << c.held << " held of kind " << int{c.kind};
    EXPECT_EQ(!c.use, Shown(info.GetBuyButton()));
  }

  CCtrlPropInfo info;
  info.InitItemInfo(1003, 25, 0, "鸡蛋", 1);
  ASSERT_TRUE(info.Build(60, at, &wnd, WND_LAYER_1));
  // The price text is the price followed by 碧澜币. Child 1 shows the item's info picture.
  EXPECT_STREQ("25碧澜币", info.GetPriceText().GetName());
  EXPECT_EQ(static_cast<DWORD>(GetPropInfoItemPicID(1003)), ShownAnimation(*info.GetChildWnd(1)));
  EXPECT_TRUE(Shown(info.GetBuyButton()));
  // UpdateHold swaps the buttons without a rebuild: holding 2 shows use.
  info.UpdateHold(2);
  EXPECT_TRUE(Shown(info.GetUseButton()));
  EXPECT_FALSE(Shown(info.GetBuyButton()));
  host.Frames(1);
  host.SavePng("seatpanel/propinfo");

  // Use sits at (230, 90) in the panel. Clicking it hides the panel and records SetBOpenAInfo 0
  // before UseItem 1003 0 0.
  host.Click(200 + 230, 150 + 90);  // use
  EXPECT_FALSE(Shown(info));
  EXPECT_EQ((Calls{"SetBOpenAInfo 0", "UseItem 1003 0 0"}), wnd.Take());
  // Shows the panel again so the next click reaches it.
  info.SetShowWindowType(0);
  host.Click(200 + 300, 150 + 90);  // close, clear of the wide use button
  EXPECT_EQ((Calls{"SetBOpenAInfo 0"}), wnd.Take());
  info.SetShowWindowType(0);
  info.UpdateHold(0);
  // With nothing held, the same spot is the buy button. It records SetBOpenAInfo 0, then
  // OpenDisBuy 1003 1.
  host.Click(200 + 230, 150 + 90);  // buy
  EXPECT_EQ((Calls{"SetBOpenAInfo 0", "OpenDisBuy 1003 1"}), wnd.Take());

  // Item 1007, held 1 of kind 1, shows the use button, yet its click records OpenDisUseErrorNote 1
  // instead of UseItem. It is built in its own rect under id 61, clear of the first panel.
  CCtrlPropInfo noUse;
  noUse.InitItemInfo(1007, 99, 1, "飞吻", 1);
  CRect other = R(200, 300, 542, 420);
  ASSERT_TRUE(noUse.Build(61, other, &wnd, WND_LAYER_1));
  host.Frames(1);
  host.Click(200 + 230, 300 + 90);
  EXPECT_EQ((Calls{"SetBOpenAInfo 0", "OpenDisUseErrorNote 1"}), wnd.Take()) << "never UseItem";
}

namespace {

// Builds a buy panel for item 1005 at (100, 100), 310 by 164, with the given price and balance.
// Plus, Minus, Buy and Cancel click fixed points in it, and Texts joins the quantity, total and
// balance texts with spaces.
struct BuyStage {
  GameTestHost host{kPropWndCards, 800, 600};
  hooktest::HookRecorderWnd wnd;
  CCtrlPropBuy buy;
  static constexpr int kX = 100, kY = 100;

  BuyStage(int price, int balance, CBaseWnd* father = nullptr) {
    EXPECT_TRUE(host.Build(wnd));
    buy.InitPropBuy(1005, price, balance, "鲜花", 1);
    CRect at = R(kX, kY, kX + 310, kY + 164);
    EXPECT_TRUE(buy.Build(70, at, father != nullptr ? father : &wnd, WND_LAYER_1));
    host.Frames(1);
  }
  void Plus() { host.Click(kX + 290, kY + 47); }
  void Minus() { host.Click(kX + 205, kY + 47); }
  void Buy() { host.Click(kX + 212, kY + 100); }
  void Cancel() { host.Click(kX + 212, kY + 132); }
  std::string Texts() {
    return std::string(buy.GetQuantityText().GetName()) + " " + buy.GetTotalText().GetName() + " " +
           buy.GetBalanceText().GetName();
  }
};

}  // namespace

TEST(CtrlPropBuy, QuantityTotalAndTheBalanceNote) {
  BuyStage s(30, 50);
  // The panel starts at quantity 0 and total 0 beside the balance of 50.
  EXPECT_EQ("0 0 50", s.Texts());
  EXPECT_STREQ("鲜花", s.buy.GetNameText().GetName());
  s.Plus();
  s.Plus();
  // Two steps at price 30 make 2 × 30 = 60, more than the balance of 50. Changing the quantity
  // calls no hook.
  EXPECT_EQ("2 60 50", s.Texts());
  s.host.Frames(1);
  s.host.SavePng("seatpanel/propbuy");
  EXPECT_EQ((Calls{}), s.wnd.Take());

  // Buying over the balance hides the panel and records OpenDisBuyErrorNote 1, then SetBOpenABuy
  // 0, without BuyItem.
  s.Buy();
  EXPECT_FALSE(Shown(s.buy));
  EXPECT_EQ((Calls{"OpenDisBuyErrorNote 1", "SetBOpenABuy 0"}), s.wnd.Take()) << "never BuyItem";
  s.buy.SetShowWindowType(0);
  EXPECT_EQ("2 60 50", s.Texts()) << "kept for the next showing";
  s.Minus();
  // One at 30 fits within 50, so buying records SetBOpenABuy 0, then BuyItem 1005 1. The balance
  // changes only through UpdateBalance.
  EXPECT_EQ("1 30 50", s.Texts());
  s.Buy();
  EXPECT_EQ((Calls{"SetBOpenABuy 0", "BuyItem 1005 1"}), s.wnd.Take());
  EXPECT_EQ(50, s.buy.GetBalance()) << "the game program reports the new balance";
  s.buy.UpdateBalance(20);
  EXPECT_EQ("1 30 20", s.Texts());

  // A refill keeps the quantity; the price changes for the next step.
  s.buy.InitPropBuy(1005, 5, 20, "鲜花", 1);
  s.buy.SetShowWindowType(0);
  // The quantity is still 1 after the refill. Two minus steps stop at 0, and the total of 0 × 5
  // uses the new price. Buying 0 still records BuyItem 1005 0.
  s.Minus();
  s.Minus();
  EXPECT_EQ(0, s.buy.GetQuantity());
  EXPECT_EQ("0 0 20", s.Texts()) << "minus stops at 0";
  s.Buy();
  EXPECT_EQ((Calls{"SetBOpenABuy 0", "BuyItem 1005 0"}), s.wnd.Take());
  s.buy.SetShowWindowType(0);
  // Cancel only hides the panel and records SetBOpenABuy 0.
  s.Cancel();
  EXPECT_FALSE(Shown(s.buy));
  EXPECT_EQ((Calls{"SetBOpenABuy 0"}), s.wnd.Take());

  // DisBalance with FALSE hides the balance text.
  s.buy.DisBalance(7, FALSE);
  EXPECT_FALSE(Shown(s.buy.GetBalanceText()));
}

// Two at 1500000000 would be 3000000000, past INT_MAX (2147483647). The total is held at INT_MAX,
// which stays above the 2000000000 balance, so buying gives the error note. A wrapped negative
// total would sit below the balance.
TEST(CtrlPropBuy, AHugeTotalNeverWrapsIntoTheBalance) {
  BuyStage s(1500000000, 2000000000);
  s.Plus();
  EXPECT_EQ(1500000000, s.buy.GetTotal());
  s.Plus();
  EXPECT_EQ(INT_MAX, s.buy.GetTotal()) << "held at the largest int";
  s.Buy();
  EXPECT_EQ((Calls{"OpenDisBuyErrorNote 1", "SetBOpenABuy 0"}), s.wnd.Take());
}

// The note's button at (20, 66) records ChargeCoin and hides the note. The one at (100, 66) only
// hides it and records nothing. Child 1 shows the note picture.
TEST(CtrlPropBuyNote, RechargeAsksTheWindowAndCloseOnlyHides) {
  GameTestHost host(kPropWndCards);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlPropBuyNote note;
  CRect at = R(300, 250, 476, 340);
  ASSERT_TRUE(note.Build(80, at, &wnd, WND_LAYER_1));
  EXPECT_EQ(static_cast<DWORD>(GetPropBuyNotePicID()), ShownAnimation(*note.GetChildWnd(1)));
  host.Frames(1);
  host.SavePng("seatpanel/propbuynote");
  host.Click(300 + 20, 250 + 66);
  EXPECT_FALSE(Shown(note));
  EXPECT_EQ((Calls{"ChargeCoin"}), wnd.Take());
  note.SetShowWindowType(0);
  host.Click(300 + 100, 250 + 66);
  EXPECT_FALSE(Shown(note));
  EXPECT_EQ((Calls{}), wnd.Take());
}

// The bar and a buy panel sit under a plain CControlBase frame. Hovering, the slot clicks, a tab
// click, plus and buy still act on the controls: kind 0 becomes current and the buy panel hides.
// No hook reaches the recording window.
TEST(CtrlPropWnd, UnderAFatherThatIsNoGameWindowTheControlsWorkAndCallNoOne) {
  GameTestHost host(kPropWndCards);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CControlBase frame;
  CRect all = R(0, 0, 800, 600);
  ASSERT_TRUE(frame.Build(9, "", all, &wnd, WND_LAYER_5));
  CCtrlPropWnd bar;
  CRect at = kBarRect;
  ASSERT_TRUE(bar.Build(50, at, &frame, WND_LAYER_2));
  bar.AddPropItem(1001, 10, 0, 1, 0, "喇叭");
  bar.ResetItemPos();
  bar.OpenDisItem(0, 0, TRUE);
  CCtrlPropBuy buy;
  buy.InitPropBuy(1001, 10, 100, "喇叭", 0);
  CRect buyAt = R(400, 300, 710, 464);
  ASSERT_TRUE(buy.Build(70, buyAt, &frame, WND_LAYER_1));
  host.Frames(1);
  // Slot 0's picture point, the same as OnSlotPic(0): (100 + 9 + 5, 100 + 25 + 5) = (114, 130).
  const CPoint on(kBarRect.left + 9 + 5, kBarRect.top + 25 + 5);
  host.Move(on.x, on.y);
  EXPECT_TRUE(bar.GetSlot(0, 0)->IsHover());
  host.Click(on.x, on.y);
  host.RightClick(on.x, on.y);
  host.Click(kBarRect.left + 20, kBarRect.top + 7);
  host.Click(400 + 290, 300 + 47);
  host.Click(400 + 212, 300 + 100);
  EXPECT_EQ(0, bar.GetCurKind());
  EXPECT_FALSE(Shown(buy)) << "the panel still does its own part";
  EXPECT_EQ((Calls{}), wnd.Take());
}
