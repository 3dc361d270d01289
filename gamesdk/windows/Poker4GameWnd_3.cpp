/*
 * Builds and runs the four-seat 梭哈 window. AnchorTable feeds one process-wide layout that every
 * instance shares; Build creates the controls and logs each checked result by its place in the
 * failure entry; UpdateCtrlPos moves them to the layout's anchors. The betting bar runs through
 * ShowSuoHaBts, EnableSuoHaBts and HideSuoHaBts, and m_bBarShowPending links a delayed show to the
 * later orders that must replace it. A flying card that lands is routed by its seat byte to the
 * hand in m_pHandPoker.
 */
#include "gamesdk/windows/Poker4GameWnd_3.h"

// These namespace-scope definitions give the class's constexpr ids storage wherever they are
// odr-used, which C++ before 17 requires.
constexpr DWORD CPoker4_3GameWnd::kFirstActionBtId;
constexpr DWORD CPoker4_3GameWnd::kFirstStakeBtId;
constexpr DWORD CPoker4_3GameWnd::kFirstGreyBtId;
constexpr DWORD CPoker4_3GameWnd::kBarBgId;
constexpr DWORD CPoker4_3GameWnd::kFirstFlyCardId;
constexpr DWORD CPoker4_3GameWnd::kPotId;

namespace {

const char kPoker4GameWnd3File[] = ".\\Poker4GameWnd_3";
// First argument to LogBuildFailure at the end of Build.
const int kPoker4_3LineBuildFailure = 726;
// The entry names 40 results, most of them always 1.
const int kFailurePositions = 40;

// Child ids and pictures, by seat.
const DWORD kRltPointId[4] = {1002, 1004, 1001, 1003};

// By id 1009 to 1012.
const BYTE kActionBtType[4] = {26, 25, 24, 27};
// Stake button i takes picture type 28 + i (28 to 31) and its greyed twin 46 + i (46 to 49); each
// is passed its number kind with it.
const BYTE kFirstStakeBtType = 28;
const BYTE kFirstGreyBtType = 46;
const BYTE kStakeNumberKind = 7;
const BYTE kGreyNumberKind = 9;
const int kBarBgAnimation = 200483;

// TRUE maps to show type 0 and FALSE to 1, the same encoding that ShowDelayedPart and
// SetShowWindowType_Delay use.
void Show(CBaseWnd& ctrl, BOOL show) { ctrl.SetShowWindowType(show ? 0 : 1); }

}  // namespace

// Entries must stand in EAnchor order, because the enum values index them; entries 6 and 7 are
// A_POINT_TABLE and A_PROP_WND, the two built-in anchors without a key.
std::vector<SWndPosAnchor> CPoker4_3GameWnd::AnchorTable() {
  typedef SWndPosAnchor A;
  std::vector<SWndPosAnchor> a = {
      A::Keyed("StartBt", P(550, 466), P(780, 710)),
      A::Keyed("Player_Up", P(230, -15), P(395, 2)),
      A::Keyed("Player_Left", P(-10, 145), P(20, 260)),
      A::Keyed("Player_Down", P(230, 466), P(395, 710)),
      A::Keyed("Player_Right", P(625, 145), P(910, 260)),
      A::Keyed("ResultWnd", P(145, 37), P(320, 140)),
      A::BuiltIn(P(470, 20), P(770, 20)),
      A::BuiltIn(P(0, 20), P(0, 20)),
      A::Keyed("HandPoker_Up", P(65, 40), P(240, 65)),
      A::Keyed("HandPoker_Left", P(86, 5), P(125, 177)),
      A::Keyed("HandPoker_Down", P(65, 353), P(240, 575)),
      A::Keyed("HandPoker_Right", P(547, 5), P(824, 177)),
      A::Keyed("HandPoker_Zheng_Up", P(65, 40), P(240, 65)),
      A::Keyed("HandPoker_Zheng_Left", P(86, 5), P(125, 177)),
      A::Keyed("HandPoker_Zheng_Down", P(65, 353), P(240, 575)),
      A::Keyed("HandPoker_Zheng_Right", P(547, 5), P(824, 177)),
      // The pot defaults to the corner in a file that lacks it, yet stands
      // at (50, 300) while no file was read.
      {"ShCenter", P(0, 0), P(0, 0), P(50, 300), P(50, 300)},
      A::Keyed("XiaZhuBt", P(225, 310), P(395, 530)),
      A::Keyed("Ready_Up", P(300, 140), P(480, 230)),
      A::Keyed("Ready_Left", P(167, 227), P(235, 345)),
      A::Keyed("Ready_Down", P(300, 300), P(480, 475)),
      A::Keyed("Ready_Right", P(457, 227), P(710, 345)),
      A::Keyed("Watch_Up", P(300, 140), P(480, 230)),
      A::Keyed("Watch_Left", P(167, 227), P(235, 345)),
      A::Keyed("Watch_Down", P(300, 300), P(480, 475)),
      A::Keyed("Watch_Right", P(457, 227), P(710, 345)),
  };
  return a;
}

CWndPosLayout& CPoker4_3GameWnd::Layout() {
  // A function-local static, made on the first call; a LoadWndPosIni through any instance moves
  // the controls of all of them.
  static CWndPosLayout layout(AnchorTable());
  return layout;
}

// The seat-to-hand mapping set here is never reassigned; ClearForStart, AfterChildMove and
// ChangePokerGroup all go through it.
CPoker4_3GameWnd::CPoker4_3GameWnd() : CPokerInterface(kPoker4GameWnd3File, kSeats) {
  m_pHandPoker[0] = &m_RightHand;
  m_pHandPoker[1] = &m_MyPoker;
  m_pHandPoker[2] = &m_LeftHand;
  m_pHandPoker[3] = &m_UpHand;
  // Tells the base which hand is the player's own.
  SetOwnHand(&m_MyPoker);
}

CPoker4_3GameWnd::~CPoker4_3GameWnd() = default;

BOOL CPoker4_3GameWnd::LoadWndPosIni() { return Layout().LoadWndPosIni(); }

// [SECTION] Build

BOOL CPoker4_3GameWnd::Build(CRect& screen, HWND host, WORD gameId) {
  // If the root fails, nothing else is built. The pending flag starts cleared because no delayed
  // show has been ordered yet.
  if (!BuildGameWindow(Layout(), "扑克牌", screen, host, gameId)) return FALSE;
  m_bBarShowPending = 0;

  // The checked results by their place in the failure entry (1-based);
  // every place not checked stays 1.
  BOOL checked[kFailurePositions + 1];
  // Index 0 is unused, so places 1 to 40 index directly; for example, seat 3's panel result lands
  // in checked[31].
  for (BOOL& c : checked) c = 1;

  checked[1] = BuildTimer(P(345, 225));
  // The clock shows whichever seat it counts for.
  m_Timer.SetShow(1, 1, 1, 1);
  checked[2] = BuildStartButton(P(380, 565));
  // The second button's result is not logged.
  BuildSecondButton(P(380, 565));
  checked[3] = BuildFpsText();

  const CPoint playerAt[kSeats] = {P(715, 230), P(373, 546), P(15, 230), P(155, 45)};
  // Seat 3 is place 31 of the entry, seats 2, 1, 0 places 4 to 6.
  const int playerPlace[kSeats] = {6, 5, 4, 31};
  // The panels are built top, left, bottom, right, each result going to its own place in the
  // entry.
  for (int seat = 3; seat >= 0; --seat) {
    CPoint at = playerAt[seat];
    checked[playerPlace[seat]] =
        m_Player[seat].Build(kFourSeatPlayerId[seat], static_cast<BYTE>(seat), at, this, WND_LAYER_4, gameId);
  }
  // Line 2 of the seat-0 panel as built, the home the layout moves it from.
  if (CControlBase* line = m_Player[0].GetLine(2)) m_ptRightLine2Home = line->GetRect().TopLeft();
  // The ready marks take ids 48 to 51 by seat and start at the origin until UpdateCtrlPos moves
  // them.
  for (int seat : {0, 2, 1, 3}) {
    CPoint origin(0, 0);
    m_ReadyMark[seat].Build(48 + static_cast<DWORD>(seat), origin, this, WND_LAYER_4);
    m_ReadyMark[seat].SetInfoType(0);
  }
  for (BYTE seat = 0; seat < kSeats; ++seat) {
    BuildChatBubble(seat, kFourSeatChatPicId[seat], kFourSeatChatTextId[seat], kFourSeatChatPicAnimation[seat]);
  }
  checked[7] = BuildResultWnd(P(200, 75));

  // All four hands start in the same 200 by 120 rectangle at the origin; their real places come
  // from the layout.
  CRect hand(0, 0, 200, 120);
  checked[33] = m_UpHand.Build(kUpHandId, 0, 1, hand, this, WND_LAYER_2, 0);
  checked[11] = m_RightHand.Build(kRightHandId, 0, 1, hand, this, WND_LAYER_2, 0);
  checked[12] = m_MyPoker.Build(kMyPokerId, hand, this, WND_LAYER_2);
  checked[13] = m_LeftHand.Build(kLeftHandId, 0, 1, hand, this, WND_LAYER_2, 0);

  BuildPropShop(CRect(0, 0, 238, 95));

  // Each seat's result points take their id from kRltPointId, so seat 3 gets 1003, and they start
  // closed.
  for (int seat : {3, 2, 1, 0}) {
    CRect rect(0, 0, 500, 100);
    m_RltPoint[seat].Build(kRltPointId[seat], rect, this, WND_LAYER_4);
    m_RltPoint[seat].OpenRltPoint(FALSE);
  }
  // Action button k gets id 1009 + k and picture type kActionBtType[k]; for example, 1011 gets
  // type 24.
  for (int k = 0; k < kActions; ++k) {
    CPoint origin(0, 0);
    m_ActionBt[k].Build(kFirstActionBtId + static_cast<DWORD>(k), origin, this, WND_LAYER_1, kActionBtType[k]);
  }
  for (int i = 0; i < kStakes; ++i) {
    CPoint origin(0, 0);
    const BYTE step = static_cast<BYTE>(i);
    m_StakeBt[i].Build(kFirstStakeBtId + step, origin, this, WND_LAYER_1, kFirstStakeBtType + step,
                       kStakeNumberKind, P(-10, 15));
    m_GreyStakeBt[i].Build(kFirstGreyBtId + step, origin, this, WND_LAYER_1, kFirstGreyBtType + step,
                           kGreyNumberKind, P(-10, 15));
    // The twin is disabled from the start, so it only ever shows an amount.
    m_GreyStakeBt[i].SetEnable(FALSE);
  }
  // Before the background exists: it is hidden here and keeps that.
  HideSuoHaBts();
  for (int k = 0; k < kFlyCards; ++k) {
    CPoint origin(0, 0);
    m_FlyPoker[k].Build(kFirstFlyCardId + static_cast<DWORD>(k), PK_POS_NONE, 0, origin, this, WND_LAYER_2);
    // A seat byte of 0 names the right seat, so a card that flies before the program sets its byte
    // lands in the right hand.
    m_byFlySeat[k] = 0;
  }
  BuildPicCtrl(m_BarBg, kBarBgId, CRect(1, 1, 10, 10), WND_LAYER_2, kBarBgAnimation);
  CPoint potAt(0, 0);
  m_Pot.Build(kPotId, potAt, this, WND_LAYER_3);
  checked[29] = BuildMessageLine();

  // Skipping index 0 passes places 1 to 40. Build returns TRUE whatever the checks found.
  LogBuildFailure(kPoker4_3LineBuildFailure, checked + 1, kFailurePositions, kFailurePositions, FALSE);
  return TRUE;
}

// [SECTION] Placement

void CPoker4_3GameWnd::UpdateCtrlPos() {
  const CWndPosLayout& layout = Layout();
  auto at = [&](int anchor) { return PlaceAt(layout, anchor); };

  CPoint p = at(A_START_BT);
  MoveTo(m_StartBt, p);
  // The second button stands 80 units to the right of the start button.
  MoveTo(m_SecondBt, P(p.x + 80, p.y));

  // Per seat: the panel's anchor, then the offsets of the result points,
  // the bubble and the bubble text from it.
  struct SSeatPlace {
    int seat;
    int anchor;
    CPoint rlt, bubble, text;
  };
  const SSeatPlace seats[] = {
      {3, A_PLAYER_UP, P(-60, 10), P(-200, 30), P(-190, 40)},
      {2, A_PLAYER_LEFT, P(0, -45), P(150, 0), P(185, 10)},
      {1, A_PLAYER_DOWN, P(40, -120), P(50, -230), P(60, -220)},
      {0, A_PLAYER_RIGHT, P(-5, 175), P(-250, 0), P(-240, 10)},
  };
  // For example, a right panel anchored at (625, 145) puts its result points at (620, 320).
  for (const SSeatPlace& s : seats) {
    p = at(s.anchor);
    MoveTo(m_Player[s.seat], p);
    MoveTo(m_RltPoint[s.seat], P(p.x + s.rlt.x, p.y + s.rlt.y));
    MoveTo(m_ChatPic[s.seat], P(p.x + s.bubble.x, p.y + s.bubble.y));
    MoveTo(m_ChatText[s.seat], P(p.x + s.text.x, p.y + s.text.y));
  }

  MoveTo(m_ResultWnd, at(A_RESULT_WND));

  // Each hand is offset from its anchor; an up anchor at (65, 40) puts the top hand at (55, -10).
  p = at(A_HAND_POKER_UP);
  MoveTo(m_UpHand, P(p.x - 10, p.y - 50));
  p = at(A_HAND_POKER_LEFT);
  MoveTo(m_LeftHand, P(p.x - 100, p.y + 70));
  p = at(A_HAND_POKER_DOWN);
  MoveTo(m_MyPoker, P(p.x - 100, p.y - 20));
  p = at(A_HAND_POKER_RIGHT);
  MoveTo(m_RightHand, P(p.x + 160, p.y - 85));

  // The bar, left to right, 38 units apart: 1011, 1010, the four stakes,
  // 1009, 1012.
  p = at(A_XIA_ZHU_BT);
  MoveTo(m_BarBg, P(p.x - 225, p.y));
  MoveTo(m_ActionBt[2], P(p.x - 209, p.y - 4));
  MoveTo(m_ActionBt[1], P(p.x - 171, p.y - 4));
  // With the anchor at x = 300, the bar falls at 75 for the background, 91 and 129 for buttons
  // 1011 and 1010, 167, 205, 243 and 281 for the stakes, and 319 and 357 for buttons 1009 and
  // 1012.
  for (int i = 0; i < kStakes; ++i) {
    const CPoint stake(p.x - 133 + 38 * i, p.y - 4);
    MoveTo(m_StakeBt[i], stake);
    MoveTo(m_GreyStakeBt[i], stake);
  }
  MoveTo(m_ActionBt[0], P(p.x + 19, p.y - 4));
  MoveTo(m_ActionBt[3], P(p.x + 57, p.y - 4));
  // These rectangles are read after the moves, so they hold the placed positions.
  for (int k = 0; k < kActions; ++k) m_rcActionBt[k] = m_ActionBt[k].GetRect();
  for (int i = 0; i < kStakes; ++i) m_rcStakeBt[i] = m_StakeBt[i].GetRect();

  MoveTo(m_MessageLine, P(150, 175));

  // The panel's ready position and its mark always get the same point; seat 3 sits 20 left and 65
  // down of its anchor, and seat 0 sits 40 down.
  p = at(A_READY_UP);
  m_Player[3].SetZhunBeiPos(P(p.x - 20, p.y + 65));
  MoveTo(m_ReadyMark[3], P(p.x - 20, p.y + 65));
  p = at(A_READY_LEFT);
  m_Player[2].SetZhunBeiPos(p);
  MoveTo(m_ReadyMark[2], p);
  p = at(A_READY_DOWN);
  m_Player[1].SetZhunBeiPos(p);
  MoveTo(m_ReadyMark[1], p);
  p = at(A_READY_RIGHT);
  m_Player[0].SetZhunBeiPos(P(p.x, p.y + 40));
  MoveTo(m_ReadyMark[0], P(p.x, p.y + 40));

  // The third text line beside the second, in the left and right panels.
  // The right panel's second line stands 15 units left of where it was
  // built, whatever earlier layouts did.
  if (m_Player[0].IsBuild()) {
    CControlBase* line2 = m_Player[0].GetLine(2);
    MoveTo(*line2, P(m_ptRightLine2Home.x - 15, m_ptRightLine2Home.y));
    MoveTo(*m_Player[0].GetLine(3), P(line2->GetRect().left + 80, line2->GetRect().top));
  }
  if (m_Player[2].IsBuild()) {
    const CRect line2 = m_Player[2].GetLine(2)->GetRect();
    MoveTo(*m_Player[2].GetLine(3), P(line2.left + 80, line2.top));
  }

  // Arguments in the order seat 3, 2, 0, 1.
  const CPoint up = at(A_WATCH_UP), left = at(A_WATCH_LEFT), right = at(A_WATCH_RIGHT), down = at(A_WATCH_DOWN);
  m_Timer.SetPos(up, P(left.x + 10, left.y + 42), P(right.x + 40, right.y), P(down.x - 150, down.y - 105));

  p = at(A_POINT_TABLE);
  // Both point rectangles are 238 wide, and the second starts 212 units to the right of the first.
  PlacePointPerGame(CRect(p.x + 2, p.y, p.x + 240, p.y + 95), CRect(p.x + 214, p.y, p.x + 452, p.y + 95));
  p = at(A_PROP_WND);
  PlacePropWnd(CRect(0, p.y + 245, 200, p.y + 395), CRect(-181, p.y + 245, 19, p.y + 395));

  MoveTo(m_BuyNote, P(432, 220));
  MoveTo(m_UseErrorNote, P(387, 240));
  MoveTo(m_GiveItemToAll, P(250, 200));

  p = at(A_SH_CENTER);
  // When no file was read, the anchor (50, 300) puts the pot at (100, 282).
  MoveTo(m_Pot, P(p.x + 50, p.y - 18));
  // The base places its own controls after this table's controls.
  CGameWnd::UpdateCtrlPos();
}

// [SECTION] The table

void CPoker4_3GameWnd::ClearForStart() {
  m_Timer.Stop(0);
  Show(m_ResultWnd, FALSE);
  // Each hand is rebuilt, hidden and then shown again, so it ends up visible and empty.
  for (CCtrlPokerGroup* hand : m_pHandPoker) {
    hand->ReBuild();
    Show(*hand, FALSE);
    Show(*hand, TRUE);
  }
  // This also calls off any delayed show of the bar that is still pending.
  HideSuoHaBts();
  m_Pot.Reset();
  m_MessageLine.SetName("", TRUE);
}

void CPoker4_3GameWnd::AfterChildMove(DWORD id, DWORD value) {
  // Ids outside 1013 to 1020 are ignored.
  if (id < kFirstFlyCardId || id >= kFirstFlyCardId + kFlyCards) return;
  const int k = static_cast<int>(id - kFirstFlyCardId);
  // A seat byte beyond the table names no hand: the card only lands.
  const BYTE seat = m_byFlySeat[k];
  if (seat < kSeats) m_pHandPoker[seat]->AfterChildMove(id, value);
  // The flying card is hidden whether or not a hand took the card.
  Show(m_FlyPoker[k], FALSE);
}

void CPoker4_3GameWnd::ShowSuoHaBts(int a, int b, int c, int d, int* amounts, BYTE* enables, DWORD delayMs) {
  for (int i = 0; i < kStakes; ++i) {
    // A given array must hold kStakes (4) entries.
    if (enables != nullptr) m_StakeBt[i].SetEnable(enables[i]);
    if (amounts != nullptr) {
      m_StakeBt[i].SetNumber(amounts[i]);
      m_GreyStakeBt[i].SetNumber(amounts[i]);
    }
  }
  const int enable[kActions] = {a, b, c, d};
  for (int k = 0; k < kActions; ++k) m_ActionBt[k].SetEnable(enable[k]);
  ShowSuoHaBts(delayMs);
}

void CPoker4_3GameWnd::ShowSuoHaBts(DWORD delayMs) {
  for (CCtrlButton& bt : m_ActionBt) {
    // Once set, the pending flag stays set, since only Build clears it, so every later
    // ShowDelayedPart also issues the 1 ms replacing order.
    if (delayMs == 0) {
      ShowDelayedPart(bt, TRUE);
    } else {
      bt.SetShowWindowType_Delay(0, delayMs);
      m_bBarShowPending = 1;
    }
  }
  for (int i = 0; i < kStakes; ++i) {
    // The stakes ignore the delay: a stake shows either its button or its twin, never both.
    const BOOL enabled = m_StakeBt[i].IsEnable();
    Show(m_StakeBt[i], enabled);
    Show(m_GreyStakeBt[i], !enabled);
  }
  if (delayMs == 0) {
    ShowDelayedPart(m_BarBg, TRUE);
  } else {
    m_BarBg.SetShowWindowType_Delay(0, delayMs);
    m_bBarShowPending = 1;
  }
}

void CPoker4_3GameWnd::EnableSuoHaBts(int enable, int showGreyed) {
  // With showGreyed at 0, the twins keep whatever visibility they had.
  if (enable != 0) return;
  for (CCtrlButton& bt : m_ActionBt) bt.SetEnable(FALSE);
  for (int i = 0; i < kStakes; ++i) {
    m_StakeBt[i].SetEnable(FALSE);
    Show(m_StakeBt[i], FALSE);
    if (showGreyed != 0) Show(m_GreyStakeBt[i], TRUE);
  }
}

void CPoker4_3GameWnd::HideSuoHaBts() {
  for (CCtrlButton& bt : m_ActionBt) ShowDelayedPart(bt, FALSE);
  for (int i = 0; i < kStakes; ++i) {
    Show(m_StakeBt[i], FALSE);
    Show(m_GreyStakeBt[i], FALSE);
  }
  ShowDelayedPart(m_BarBg, FALSE);
  // The buttons are disabled after being hidden, so a later one-argument ShowSuoHaBts shows the
  // stakes only as greyed twins until something enables them again.
  for (CCtrlButton& bt : m_ActionBt) bt.SetEnable(FALSE);
  for (CCtrlNumButton& bt : m_StakeBt) bt.SetEnable(FALSE);
}

void CPoker4_3GameWnd::ShowDelayedPart(CControlBase& part, BOOL show) {
  const BYTE type = show ? 0 : 1;
  part.SetShowWindowType(type);
  // A bar offered with a delay and taken back (or offered again at once)
  // before the delay ran out would otherwise pop up (or stay) as the old
  // order said: the pending order is replaced by this one.
  if (m_bBarShowPending) part.SetShowWindowType_Delay(type, 1);
}

void CPoker4_3GameWnd::OpenRltPoint(BYTE seat, int open) {
  // Seats 4 and up are ignored.
  if (seat < kSeats) m_RltPoint[seat].OpenRltPoint(open);
}

void CPoker4_3GameWnd::SetRltPoint(BYTE seat, int points) {
  if (seat < kSeats) m_RltPoint[seat].SetNumber(points);
}

// The seat's hand through m_pHandPoker is hidden and shown again; the int is ignored.
void CPoker4_3GameWnd::ChangePokerGroup(BYTE seat, int) {
  if (seat >= kSeats) return;
  Show(*m_pHandPoker[seat], FALSE);
  Show(*m_pHandPoker[seat], TRUE);
}

void CPoker4_3GameWnd::SetRemainPaiNum(BYTE, int) {}
