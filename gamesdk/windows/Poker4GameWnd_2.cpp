/*
 * Lays out and builds a four-seat card window with stake buttons, bull results and second ready
 * marks on top of CPoker4SeatWnd. AnchorTable extends the shared table anchors with its own
 * families, and Layout keeps one process-wide copy that LoadWndPosIni fills and that Build and
 * UpdateCtrlPos read. Build creates the controls and logs which ones failed, and UpdateCtrlPos
 * moves them to their anchors plus per-seat offsets. Each opponent has a single hand row, so
 * ChangePokerGroup only re-points the opponents' entries at it, leaving the player's entry to the
 * game program. ClearForStart and the Show/Hide calls reset the table between games.
 */
#include "gamesdk/windows/Poker4GameWnd_2.h"

namespace {

const char kPoker4GameWnd2File[] = ".\\Poker4GameWnd_2";
// Passed to LogBuildFailure in Build as this window's build-failure entry.
const int kPoker4_2LineBuildFailure = 732;

// Child ids, by seat (0 right, 1 bottom, 2 left, 3 top).
const DWORD kNnNumberId[4] = {1012, 1011, 1010, 1009};
// Stake plates and bull results by seat, with seat 0 taking the highest id. The second ready marks
// take kReady2FirstId + seat.
const DWORD kNnNiuId[4] = {1016, 1015, 1014, 1013};
const DWORD kReady2FirstId = 1017;
// Types for TanPai and JiaoZhuang buttons 0 and 1, where index k builds button k.
const BYTE kTanPaiBtType[2] = {20, 21};
const BYTE kJiaoZhuangBtType[2] = {22, 23};
const int kReady2Animation = 200205;
// The plate type that carries the stake button.
const BYTE kPlateWithButton = 2;

// Offsets from the seat's anchor, by seat.
const CPoint kPoker4_2ChatPicOffset[4] = {CPoint(-250, 0), CPoint(50, -230), CPoint(150, 0), CPoint(-200, 30)};
// Compared with the 双扣 table, the side seats' bubbles sit 50 pixels nearer the middle.
const CPoint kPoker4_2ChatTextOffset[4] = {CPoint(-240, 10), CPoint(60, -220), CPoint(185, 10), CPoint(-190, 40)};
// The played rows and the hands alike.
const CPoint kRowOffset[4] = {CPoint(35, 0), CPoint(0, -35), CPoint(50, 0), CPoint(-15, -30)};
// Only the Down seat's bull result is lifted, by 35. The others stand on their Niu anchor.
const CPoint kNiuOffset[4] = {CPoint(0, 0), CPoint(0, -35), CPoint(0, 0), CPoint(0, 0)};
// With every offset zero, the ready marks stand exactly on their Ready anchors.
const CPoint kNoOffset[4] = {};
// Families are placed Up, Left, Down, Right.
const BYTE kPoker4_2SeatOrder[4] = {3, 2, 1, 0};

}  // namespace

std::vector<SWndPosAnchor> CPoker4_2GameWnd::AnchorTable() {
  typedef SWndPosAnchor A;
  // Keys for the two families only this window has, in Up, Left, Down, Right order.
  static SeatKeys niu = {"Niu_Up", "Niu_Left", "Niu_Down", "Niu_Right"};
  static SeatKeys ready2 = {"Ready2_Up", "Ready2_Left", "Ready2_Down", "Ready2_Right"};
  std::vector<SWndPosAnchor> a;
  AddTableAnchors(a);
  // The corner in a file that lacks them, (50, 300) while no file was read.
  a.push_back({"FaPaiPoker", P(0, 0), P(0, 0), P(50, 300), P(50, 300)});
  a.push_back({"Bomb", P(0, 0), P(0, 0), P(50, 300), P(50, 300)});
  a.push_back(A::Keyed("ChuPaiBt", P(225, 310), P(395, 530)));
  // XiaZhuBt shares ChuPaiBt's default points.
  a.push_back(A::Keyed("XiaZhuBt", P(225, 310), P(395, 530)));
  a.push_back(A::Keyed("DiPai", P(240, 6), P(400, 15)));
  // Each index is a push position, so here the Info family follows DiPai at indices 24 to 27.
  AddFamily(a, kInfoKeys, SeatMin(), SeatMax());
  // The bull results and second ready marks stand at the Min places in
  // both tables until a file is read: a window of the largest size then
  // shows them there.
  for (SeatKeys* keys : {&niu, &ready2}) {
    // Unlike AddFamily, both trailing points are SeatMin. For example, Niu_Up gets (300, 140)
    // twice, although its range runs to (480, 230).
    for (int k = 0; k < 4; ++k) a.push_back({(*keys)[k], SeatMin()[k], SeatMax()[k], SeatMin()[k], SeatMin()[k]});
  }
  // Ready, Face and Watch come after Niu and Ready2, so their indices differ from
  // CPoker4GameWndBase's.
  for (SeatKeys* keys : {&kReadyKeys, &kFaceKeys, &kWatchKeys}) AddFamily(a, *keys, SeatMin(), SeatMax());
  // The two built-in anchors close the table, after every keyed anchor.
  a.push_back(A::BuiltIn(P(470, 20), P(770, 20)));
  a.push_back(A::BuiltIn(P(0, 20), P(0, 20)));
  return a;
}

CWndPosLayout& CPoker4_2GameWnd::Layout() {
  // Made on the first call and shared by every instance for the process.
  static CWndPosLayout layout(AnchorTable());
  return layout;
}

CPoker4_2GameWnd::CPoker4_2GameWnd() : CPoker4SeatWnd(kPoker4GameWnd2File) {
  // Each seat's entry starts on its single row, with seat 1 on the player's hand.
  for (BYTE seat = 0; seat < kSeats; ++seat) m_pHandPoker[seat] = DefaultHandRow(seat);
  SetOwnHand(&m_MyPoker);
}

CPoker4_2GameWnd::~CPoker4_2GameWnd() = default;

// Loads into the class-wide tables, so every instance sees the places read.
BOOL CPoker4_2GameWnd::LoadWndPosIni() { return Layout().LoadWndPosIni(); }

// Each seat has one row here, so there is no covered or open choice. Any seat above 3 gives null.
CCtrlPokerGroup* CPoker4_2GameWnd::DefaultHandRow(BYTE seat) {
  switch (seat) {
    case 0:
      return &m_RightHand;
    case 1:
      return &m_MyPoker;
    case 2:
      return &m_LeftHand;
    case 3:
      return &m_UpHand;
    default:
      return nullptr;
  }
}

BOOL CPoker4_2GameWnd::Build(CRect& screen, HWND host, WORD gameId) {
  if (!BuildGameWindow(Layout(), "扑克牌", screen, host, gameId)) return FALSE;

  SSeatResults r;
  BuildSeatControls(gameId, r);
  // Played rows go on layer 3, above the hands on layer 2; 双扣 uses the opposite layers. All hands
  // share one 200 x 120 rectangle.
  BuildOutPoker(CRect(0, 0, 200, 120), WND_LAYER_3, r);
  CRect row(0, 0, 200, 120);
  BOOL upHand = m_UpHand.Build(kUpHandId, 0, 1, row, this, WND_LAYER_2, 0);
  BOOL rightHand = m_RightHand.Build(kRightHandId, 0, 1, row, this, WND_LAYER_2, 0);
  BOOL myHand = m_MyPoker.Build(kMyPokerId, row, this, WND_LAYER_2);
  BOOL leftHand = m_LeftHand.Build(kLeftHandId, 0, 1, row, this, WND_LAYER_2, 0);

  BOOL tanPai[2];
  for (int k = 0; k < 2; ++k) {
    CPoint at(90 * k, 0);
    tanPai[k] = m_TanPaiBt[k].Build(kTanPaiBtId[k], at, this, WND_LAYER_1, kTanPaiBtType[k]);
  }
  // The TanPai buttons are hidden as soon as they are built, and the JiaoZhuang buttons just below
  // are hidden the same way.
  HideTanPaiBt();
  for (int k = 0; k < 2; ++k) {
    CPoint at(90 + 90 * k, 0);
    m_JiaoZhuangBt[k].Build(kJiaoZhuangBtId[k], at, this, WND_LAYER_1, kJiaoZhuangBtType[k]);
  }
  HideJiaoZhuangBt();
  CRect hintRect(0, 0, 400, 100);
  m_CuoTiShi.Build(kCuoTiShiId, "请在牌上点击鼠标左键或者右键翻开第一张牌", hintRect, this, WND_LAYER_1);
  m_CuoTiShi.InitShowName(TRUE, 0xFF00FF00, 0);
  m_CuoTiShi.ModifyAttr(0, WND_ATTR_MOUSE);
  // The hint starts hidden, and CloseCuoTiShi hides it again.
  ShowCtrl(m_CuoTiShi, FALSE);
  // Three stake buttons 90 pixels apart, each a plate of type kPlateWithButton switched to button
  // mode.
  for (int k = 0; k < 3; ++k) {
    CPoint at(90 * k, 0);
    m_XiaZhuBt[k].Build(kXiaZhuBtId[k], at, this, WND_LAYER_1, kPlateWithButton);
    m_XiaZhuBt[k].SetButton(TRUE);
  }
  for (int seat : {3, 0, 1, 2}) {
    CPoint origin(0, 0);
    m_NnNumber[seat].Build(kNnNumberId[seat], origin, this, WND_LAYER_2, kPlateWithButton);
  }
  for (int seat : {3, 0, 1, 2}) {
    CPoint origin(0, 0);
    m_NnNiu[seat].Build(kNnNiuId[seat], origin, this, WND_LAYER_2);
  }
  // The second ready marks are built with their animation picture and hidden at once.
  for (int seat = 0; seat < kSeats; ++seat) {
    BuildPicCtrl(m_Ready2[seat], kReady2FirstId + static_cast<DWORD>(seat), CRect(1, 1, 10, 10), WND_LAYER_2,
                 kReady2Animation);
    ShowCtrl(m_Ready2[seat], FALSE);
  }
  BuildPropShop(CRect(0, 0, 238, 95));
  BOOL message = BuildMessageLine();

  // The entry's forty places; those the window does not check stay 1.
  const BOOL checked[40] = {r.clock,   r.start,   r.fps,       r.player[2], r.player[1], r.player[0], r.result,
                            r.out[0],  r.out[1],  r.out[2],    rightHand,   myHand,      leftHand,    1,
                            1,         1,         1,           1,           1,           1,           tanPai[0],
                            tanPai[1], 1,         1,           1,           1,           1,           1,
                            message,   1,         r.player[3], r.out[3],    upHand,      1,           1,
                            1,         1,         1,           1,           1};
  // The TanPai results take the places where 双扣 records its play buttons. The stake, bull and
  // JiaoZhuang controls are not in the entry.
  LogBuildFailure(kPoker4_2LineBuildFailure, checked, 40, 40, FALSE);
  return TRUE;
}

void CPoker4_2GameWnd::UpdateCtrlPos() {
  const CWndPosLayout& layout = Layout();
  auto at = [&](int anchor) { return PlaceAt(layout, anchor); };

  CPoint p = at(A_START_BT);
  // Here the start and second buttons sit 15 pixels above the start anchor.
  MoveTo(m_StartBt, P(p.x, p.y - 15));
  MoveTo(m_SecondBt, P(p.x + 80, p.y - 15));
  PlaceSeats(layout, A_PLAYER_UP, kPoker4_2ChatPicOffset, kPoker4_2ChatTextOffset);
  MoveTo(m_ResultWnd, at(A_RESULT_WND));

  for (BYTE seat : kPoker4_2SeatOrder) {
    // Each seat's played row and hand go to their own anchors plus the same offset. For example, a
    // Right anchor at (600, 200) puts seat 0's row at (635, 200).
    MoveTo(m_OutPoker[seat], Add(at(SeatAnchor(A_OUT_POKER_UP, seat)), kRowOffset[seat]));
    // This places the seat's default row, not its entry, which for seat 1 the game program may
    // point elsewhere.
    MoveTo(*DefaultHandRow(seat), Add(at(SeatAnchor(A_HAND_POKER_UP, seat)), kRowOffset[seat]));
  }

  p = at(A_CHU_PAI_BT);
  // TanPai and JiaoZhuang buttons share the same two spots, 90 pixels apart and 15 above the
  // ChuPai anchor.
  MoveTo(m_TanPaiBt[0], P(p.x, p.y - 15));
  MoveTo(m_JiaoZhuangBt[0], P(p.x, p.y - 15));
  MoveTo(m_TanPaiBt[1], P(p.x + 90, p.y - 15));
  MoveTo(m_JiaoZhuangBt[1], P(p.x + 90, p.y - 15));
  MoveTo(m_CuoTiShi, P(p.x + 2, p.y - 20));
  MoveTo(m_MessageLine, P(p.x + 50, p.y - 40));

  p = at(A_XIA_ZHU_BT);
  // Stake buttons start 70 right of the XiaZhu anchor and run 90 apart. For example, an anchor x
  // of 300 gives 370, 460 and 550.
  for (int k = 0; k < 3; ++k) MoveTo(m_XiaZhuBt[k], P(p.x + 70 + 90 * k, p.y));

  for (BYTE seat : kPoker4_2SeatOrder) {
    // The stake plates stand on the Info anchors and the second ready marks on the Ready2 anchors.
    MoveTo(m_NnNumber[seat], at(SeatAnchor(A_INFO_UP, seat)));
    MoveTo(m_NnNiu[seat], Add(at(SeatAnchor(A_NIU_UP, seat)), kNiuOffset[seat]));
    MoveTo(m_Ready2[seat], at(SeatAnchor(A_READY2_UP, seat)));
  }
  // PlaceReadyMarks also sets each panel's ready position from the same Ready anchor.
  PlaceReadyMarks(layout, A_READY_UP, kNoOffset);
  PlaceTableCommon(layout, A_WATCH_UP, A_POINT_TABLE, A_PROP_WND);
  CGameWnd::UpdateCtrlPos();
}

void CPoker4_2GameWnd::ClearForStart() {
  m_Timer.Stop(FALSE);
  ShowCtrl(m_ResultWnd, FALSE);
  for (BYTE seat = 0; seat < kSeats; ++seat) {
    m_OutPoker[seat].ReBuild();
    if (m_pHandPoker[seat] != nullptr) m_pHandPoker[seat]->ReBuild();
    // Opponents return to their single row. For seat 1, this hides and reshows whatever the entry
    // points at.
    ChangePokerGroup(seat, 0);
    ShowCtrl(m_NnNumber[seat], FALSE);
    ShowCtrl(m_NnNiu[seat], FALSE);
    ShowCtrl(m_Ready2[seat], FALSE);
  }
  HideTanPaiBt();
  m_MessageLine.SetName("", TRUE);
}

void CPoker4_2GameWnd::ShowXiaZhuBt(int stake1, int stake2, int stake3) {
  const int stakes[3] = {stake1, stake2, stake3};
  for (int k = 0; k < 3; ++k) {
    // A stake of zero or less hides its button and leaves its number unchanged. For example, (5,
    // 0, 10) shows buttons 0 and 2 with 5 and 10.
    if (stakes[k] > 0) m_XiaZhuBt[k].SetNnNumber(kPlateWithButton, stakes[k]);
    ShowCtrl(m_XiaZhuBt[k], stakes[k] > 0);
  }
}

void CPoker4_2GameWnd::HideXiaZhuBt() {
  for (CCtrlNnNumber& bt : m_XiaZhuBt) ShowCtrl(bt, FALSE);
}

// Each flag shows or hides its own button independently.
void CPoker4_2GameWnd::ShowTanPaiBt(BOOL first, BOOL second) {
  ShowCtrl(m_TanPaiBt[0], first);
  ShowCtrl(m_TanPaiBt[1], second);
}

void CPoker4_2GameWnd::HideTanPaiBt() { ShowTanPaiBt(FALSE, FALSE); }

void CPoker4_2GameWnd::ShowJiaoZhuangBt() {
  for (CCtrlButton& bt : m_JiaoZhuangBt) ShowCtrl(bt, TRUE);
}

void CPoker4_2GameWnd::HideJiaoZhuangBt() {
  for (CCtrlButton& bt : m_JiaoZhuangBt) ShowCtrl(bt, FALSE);
}

// The second argument is unused, since every opponent has only one row.
void CPoker4_2GameWnd::ChangePokerGroup(BYTE seat, int) {
  if (seat >= kSeats) return;
  if (m_pHandPoker[seat] != nullptr) ShowCtrl(*m_pHandPoker[seat], FALSE);
  // The player's entry is the game program's to choose.
  if (seat != 1) m_pHandPoker[seat] = DefaultHandRow(seat);
  if (m_pHandPoker[seat] != nullptr) ShowCtrl(*m_pHandPoker[seat], TRUE);
}

void CPoker4_2GameWnd::CloseCuoTiShi() { ShowCtrl(m_CuoTiShi, FALSE); }
