/*
 * Draws a pot picture that holds, for each of four positions, a bet stack, a gathered stack and an
 * arrival stack, plus a total number; Build creates all of them as children. The plain setters
 * change a stack and then recompute the total from the bet and gathered stacks. The _Gif calls
 * start a flight that carries an end value, and the amounts settle in AfterChildMove when a bet
 * stack reports kEndArrive or kEndToAll. Stacks choose their picture from the minimum stake, so
 * SetMinNumber should come before any amounts are set.
 */
#include "gamesdk/CtrlShCenter.h"

#include <climits>
#include <cstdint>

#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"

namespace {

// Tags the log message written when the pot picture cannot be built.
const char kCtrlShCenterFile[] = ".\\CtrlShCenter";
const int kLineNoPot = 67;
const int kPotPic = 200454;

// Child ids: bets take 2 to 5, gathered stacks 6 to 9, arrivals 10 to 13 and the total 1.
// AfterChildMove recognises bet stacks by their range, so the ranges must not overlap.
const DWORD kFirstBetId = 2;
const DWORD kFirstAllId = 6;
const DWORD kFirstArrivalId = 10;

// Offsets in the pot's own coordinates, indexed by position 0 to 3. The far points, such as 470 or
// -300, are where inbound flights start and where the winner's flight ends.
const POINT kBetPoint[4] = {{188, 95}, {95, 190}, {9, 90}, {100, 20}};
const POINT kAllPoint[4] = {{182, 170}, {30, 190}, {18, 22}, {170, 20}};
const POINT kFarPoint[4] = {{470, 85}, {85, 470}, {-300, 85}, {85, -300}};

// Waits before each position's chips move, so they do not all go at once.
const DWORD kAllInWait[4] = {400, 800, 0, 300};
const DWORD kToAllWait[4] = {700, 800, 500, 600};

const DWORD kArriveMs = 300;
const DWORD kAllInMs = 400;
const DWORD kToAllMs = 100;
const DWORD kToOneMs = 800;
const DWORD kToOneWait = 1000;

CRect Spot(POINT p) { return CRect(p.x, p.y, p.x + 10, p.y + 10); }

// Clamps a 64-bit sum into int, so INT_MAX + 1 becomes INT_MAX. Merging two large stacks therefore
// cannot wrap to a negative amount, which would hide the stack.
int Saturate(int64_t v) { return static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v)); }

}  // namespace

CCtrlShCenter::CCtrlShCenter() = default;

CCtrlShCenter::~CCtrlShCenter() = default;

CPoint CCtrlShCenter::BetPoint(int pos) { return CPoint(kBetPoint[pos].x, kBetPoint[pos].y); }
CPoint CCtrlShCenter::AllPoint(int pos) { return CPoint(kAllPoint[pos].x, kAllPoint[pos].y); }
CPoint CCtrlShCenter::FarPoint(int pos) { return CPoint(kFarPoint[pos].x, kFarPoint[pos].y); }

// The picture is built first so the control takes its size. If the base build fails, the picture
// is released because it was never handed to SetBgPic.
BOOL CCtrlShCenter::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  COrvPic* pot = BuildCtrlPic(kPotPic);
  if (pot == nullptr) {
    OutputError(kLogError, kCtrlShCenterFile, kLineNoPot, "图片没有找到<%d>", kPotPic);
    return 0;
  }
  const CSize size = pot->GetNowSize();
  CRect rect(pt.x, pt.y, pt.x + size.cx, pt.y + size.cy);
  if (!CControlBase::Build(id, "", rect, father, layer)) {
    ReleaseCtrlPic(pot);
    return 0;
  }
  ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  SetBgPicMode(1);
  SetBgPic(pot, TRUE);
  for (int p = 0; p < kPositions; ++p) {
    CPoint bet = BetPoint(p), all = AllPoint(p);
    // The arrival stack sits on the bet's spot, so it can keep the old amount visible there while
    // the bet stack flies in.
    m_Money[p].Build(kFirstBetId + p, bet, this, WND_LAYER_2);
    m_Money[p].SetAlwaysFrameMove(TRUE);
    m_MoneyGif[p].Build(kFirstArrivalId + p, bet, this, WND_LAYER_3);
    m_AllMoney[p].Build(kFirstAllId + p, all, this, WND_LAYER_3);
    m_AllMoney[p].SetAlwaysFrameMove(TRUE);
  }
  CPoint totalAt(60, 132);
  m_Total.Build(1, totalAt, this, WND_LAYER_4, 5, 5);
  return 1;
}

void CCtrlShCenter::UpdateTotal() {
  int64_t sum = 0;
  // Summed in 64 bits: eight stacks near 2,000,000,000 reach 16,000,000,000.
  for (int p = 0; p < kPositions; ++p) sum += int64_t{m_Money[p].GetNumber()} + m_AllMoney[p].GetNumber();
  // The total shows its low digits; the sum of eight stacks may pass what
  // 32 bits hold, and must never become the value that blanks the number.
  if (sum >= 0) {
    // A sum of 1,234,567,890 shows as 234,567,890, and -1,500,000,000 shows as -500,000,000. The
    // remainder is taken on the magnitude so the sign is kept.
    m_Total.SetNumber(static_cast<DWORD>(sum % 1000000000), 3);
  } else {
    m_Total.SetNumberInt(-static_cast<int>((-sum) % 1000000000), 3);
  }
}

BOOL CCtrlShCenter::SetMoneyNumber(BYTE pos, int amount) {
  if (pos >= kPositions) return 0;
  m_Money[pos].SetMoneyNumber(amount);
  UpdateTotal();
  return 1;
}

// The arrival stack takes the old amount, the bet stack jumps to the far point and flies home, and
// the new amount is set at once. Example: with a bet of 100 and an amount of 50, the arrival shows
// 100, the flying stack shows 50 and the total counts 50. At kEndArrive the bet holds 150 and the
// arrival is emptied.
BOOL CCtrlShCenter::SetMoneyNumber_Gif(BYTE pos, int amount) {
  if (pos >= kPositions) return 0;
  CCtrlShMoney& bet = m_Money[pos];
  CCtrlShMoney& arrival = m_MoneyGif[pos];
  arrival.SetMoneyNumber(bet.GetNumber());
  arrival.SetShowWindowType(bet.GetShowWindowType());
  bet.MoveToXY(FarPoint(pos));
  CRect target = Spot(kBetPoint[pos]);
  bet.GifMove(2, kArriveMs, target, 0, TRUE, 0, FALSE, TRUE, kEndArrive);
  return SetMoneyNumber(pos, amount);
}

BOOL CCtrlShCenter::SetAllMoneyNumber(BYTE pos, int amount) {
  if (pos >= kPositions) return 0;
  m_AllMoney[pos].SetMoneyNumber(amount);
  UpdateTotal();
  return 1;
}

// The end value 0xFFFFFFFF is none of the ends that AfterChildMove settles, so the new amount
// takes effect immediately.
BOOL CCtrlShCenter::SetAllMoneyNumber_Gif(BYTE pos, int amount) {
  if (pos >= kPositions) return 0;
  CCtrlShMoney& all = m_AllMoney[pos];
  all.MoveToXY(FarPoint(pos));
  CRect target = Spot(kAllPoint[pos]);
  all.GifMove(2, kAllInMs, target, 0, TRUE, kAllInWait[pos], FALSE, TRUE, 0xFFFFFFFF);
  return SetAllMoneyNumber(pos, amount);
}

void CCtrlShCenter::MoneyToAll() {
  for (int p = 0; p < kPositions; ++p) {
    m_AllMoney[p].SetMoneyNumber(Saturate(int64_t{m_AllMoney[p].GetNumber()} + m_Money[p].GetNumber()));
    m_Money[p].SetMoneyNumber(0);
  }
  UpdateTotal();
}

// Only starts the flights. Each bet stack's kEndToAll makes AfterChildMove move its amount, and
// the total stays the same meanwhile.
void CCtrlShCenter::MoneyToAll_Gif() {
  for (int p = 0; p < kPositions; ++p) {
    CRect target = Spot(kAllPoint[p]);
    m_Money[p].GifMove(2, kToAllMs, target, 0, FALSE, kToAllWait[p], FALSE, FALSE, kEndToAll);
  }
}

// Only the gathered stacks fly, so bets must be gathered first. Each kEndToOne blanks the total,
// and the stacks keep their amounts until Reset.
void CCtrlShCenter::AllMoneyToOne_Gif(BYTE pos) {
  if (pos >= kPositions) return;
  for (CCtrlShMoney& all : m_AllMoney) {
    CRect target = Spot(kFarPoint[pos]);
    all.GifMove(2, kToOneMs, target, 0, FALSE, kToOneWait, TRUE, FALSE, kEndToOne);
  }
}

void CCtrlShCenter::AfterChildMove(DWORD childId, DWORD value) {
  if (value == kEndToOne) {
    m_Total.SetNumber(CCtrlNumber::kBlank, 3);
    return;
  }
  // kEndToOne is handled for any child, but the other ends count only from bet stacks, ids 2 to 5.
  if (childId < kFirstBetId || childId >= kFirstBetId + kPositions) return;
  const int p = static_cast<int>(childId - kFirstBetId);
  if (value == kEndToAll) {
    m_AllMoney[p].SetMoneyNumber(Saturate(int64_t{m_AllMoney[p].GetNumber()} + m_Money[p].GetNumber()));
    m_Money[p].SetMoneyNumber(0);
    // The path's last step is still queued behind its end and would put
    // the stack back on the gathered chips: it goes with the jump home.
    const CRect& now = m_Money[p].GetRect();
    CRect home(kBetPoint[p].x, kBetPoint[p].y, kBetPoint[p].x + now.Width(), kBetPoint[p].y + now.Height());
    m_Money[p].GifMove(1, 0, home, 0, TRUE, 0, FALSE, FALSE, 0);
    UpdateTotal();
  } else if (value == kEndArrive) {
    m_MoneyGif[p].SetShowWindowType(1);
    m_Money[p].SetMoneyNumber(Saturate(int64_t{m_MoneyGif[p].GetNumber()} + m_Money[p].GetNumber()));
    m_MoneyGif[p].SetMoneyNumber(0);
    // The total left out the old chips while the new ones flew.
    UpdateTotal();
  }
}

// The total is blanked rather than recomputed, because UpdateTotal would show 0.
void CCtrlShCenter::Reset() {
  for (int p = 0; p < kPositions; ++p) {
    m_AllMoney[p].SetMoneyNumber(0);
    m_Money[p].SetMoneyNumber(0);
    m_MoneyGif[p].SetMoneyNumber(0);
  }
  m_Total.SetNumber(CCtrlNumber::kBlank, 3);
}

void CCtrlShCenter::SetMinNumber(int unit) {
  for (int p = 0; p < kPositions; ++p) {
    m_Money[p].SetMinNumber(unit);
    m_MoneyGif[p].SetMinNumber(unit);
    m_AllMoney[p].SetMinNumber(unit);
  }
}
