/*
 * Builds, places and resets a two-seat card table on top of CPokerInterface, with C2B2KGameWnd as
 * the one concrete window here. Build makes every control at a provisional spot and records each
 * result in a numbered place table that is logged once. UpdateCtrlPos then moves the controls to
 * the points the anchor table resolves to, and that table's entry order must follow EAnchor.
 * Window seat 0 is the opponent at the top and seat 1 the own player at the bottom, and the
 * per-seat id tables below are indexed the same way. ClearForStart empties both seats through
 * m_pHandPoker, which the constructor wires.
 */
#include "gamesdk/windows/2B2KGameWnd.h"

// Out-of-class definition of the static constexpr array. Before C++17 such a member needs it
// whenever it is odr-used, for example when a reference to an element is taken.
constexpr BYTE CTwoSeatPokerWnd::kPanelSeat[kSeats];

namespace {

// Child ids, by window seat.
const DWORD kTwoSeatPlayerId[2] = {4, 6};
const DWORD kTwoSeatReadyMarkId[2] = {51, 49};
const DWORD kTwoSeatChatPicId[2] = {41, 42};
const DWORD kTwoSeatChatTextId[2] = {45, 46};
const int kTwoSeatChatPicAnimation[2] = {200581, 200299};
const DWORD kTwoSeatOutPokerId[2] = {12, 14};
const DWORD kTopHandId = 16;
const DWORD kTwoSeatFacePicId[2] = {30, 32};
const DWORD kTwoSeatInfoPicId[2] = {20, 22};

// Places of the build-failure entry that name a control (numbered from 1).
enum ECheckedPlace {
  CP_TIMER = 1,
  CP_START_BT = 2,
  CP_FPS = 3,
  CP_PLAYER_DOWN = 5,
  CP_RESULT_WND = 7,
  CP_OUT_POKER_DOWN = 9,
  CP_MY_POKER = 12,
  CP_PLAY_BT = 21,  // 21, 22, 23
  CP_INFO_DOWN = 25,
  CP_MESSAGE_LINE = 29,
  CP_PLAYER_UP = 31,
  CP_OUT_POKER_UP = 32,
  CP_TOP_HAND = 33,
  CP_INFO_UP = 34,
};
// Size of the checked table. It must stay 40 because BuildAfterMessageLine takes BOOL(&)[40].
// Places that neither Build nor that hook writes keep the starting value 1.
const int kTwoSeatPlaces = 40;

const char kSourceFile2B2K[] = ".\\2B2KGameWnd";

}  // namespace

// ---------------------------------------------------------------- anchors

std::vector<SWndPosAnchor> CTwoSeatPokerWnd::AnchorTable() {
  typedef SWndPosAnchor A;
  // One entry per EAnchor value in enum order, 23 in all: twenty keyed entries read from the
  // layout file, then the point table, prop window and right buttons as built-in anchors.
  // Inserting an entry without moving the enum shifts every later anchor.
  std::vector<SWndPosAnchor> a = {
      A::Keyed("Compass", P(290, 190), P(463, 300)),
      A::Keyed("StartBt", P(550, 466), P(780, 710)),
      A::Keyed("Player_Up", P(230, -15), P(395, 2)),
      A::Keyed("Player_Down", P(230, 466), P(395, 710)),
      A::Keyed("ResultWnd", P(145, 37), P(320, 140)),
      A::Keyed("OutPoker_Up", P(271, 120), P(430, 180)),
      A::Keyed("OutPoker_Down", P(271, 263), P(430, 450)),
      A::Keyed("HandPoker_Up", P(65, 40), P(240, 65)),
      A::Keyed("HandPoker_Down", P(65, 353), P(240, 575)),
      A::Keyed("ChuPaiBt", P(225, 310), P(395, 530)),
      A::Keyed("Info_Up", P(300, 140), P(480, 230)),
      A::Keyed("Info_Down", P(300, 300), P(480, 475)),
      A::Keyed("Ready_Up", P(300, 140), P(480, 230)),
      A::Keyed("Ready_Down", P(300, 300), P(480, 475)),
      // The dealt cards and the bomb default to the corner in a file that
      // lacks them, yet stand at (50, 300) while no file was read.
      {"FaPaiPoker", P(0, 0), P(0, 0), P(50, 300), P(50, 300)},
      {"Bomb", P(0, 0), P(0, 0), P(50, 300), P(50, 300)},
      A::Keyed("Face_Up", P(300, 140), P(480, 230)),
      A::Keyed("Face_Down", P(300, 300), P(480, 475)),
      A::Keyed("Watch_Up", P(300, 140), P(480, 230)),
      A::Keyed("Watch_Down", P(300, 300), P(480, 475)),
      A::BuiltIn(P(470, 20), P(770, 20)),
      A::BuiltIn(P(0, 20), P(0, 20)),
      A::BuiltIn(P(600, 420), P(855, 640)),
  };
  return a;
}

// ---------------------------------------------------------------- life

CTwoSeatPokerWnd::CTwoSeatPokerWnd(const char* sourceFile, int buildFailureLine, int bombLine)
    : CPokerInterface(sourceFile, kSeats), m_nBuildFailureLine(buildFailureLine), m_nBombLine(bombLine) {
  // Seat loops reach both hands through one pointer type: seat 0 is the top hand, and seat 1 is
  // the own hand, which is also registered with the base as the player's hand.
  m_pHandPoker[0] = &m_TopHand;
  m_pHandPoker[1] = &m_MyPoker;
  SetOwnHand(&m_MyPoker);
}

CTwoSeatPokerWnd::~CTwoSeatPokerWnd() = default;

BOOL CTwoSeatPokerWnd::Build(CRect& screen, HWND host, WORD gameId) {
  // The layout file is loaded inside BuildGameWindow. Only a failure to make the root window
  // aborts; every later failure is just recorded.
  if (!BuildGameWindow(WndLayout(), Caption(), screen, host, gameId)) return FALSE;

  // Every place starts at 1, so numbers no control uses, such as 4 or 6, never show as failures.
  // check writes place n into index n - 1.
  BOOL checked[kTwoSeatPlaces];
  for (BOOL& place : checked) place = 1;
  auto check = [&checked](int place, BOOL result) { checked[place - 1] = result; };

  check(CP_TIMER, BuildTimer(P(345, 225)));
  // Clock seats 0 and 2 are no seat of this table: a count for them shows
  // no clock in the corner and never runs out.
  m_Timer.SetShow(TRUE, FALSE, FALSE, TRUE);
  check(CP_START_BT, BuildStartButton(P(380, 565)));
  BuildSecondButton(P(380, 565));
  check(CP_FPS, BuildFpsText());

  CPoint topPanel(155, 45);
  // The panel gets its panel place from kPanelSeat, so the top panel is place 3 and the own panel
  // place 1, not its window seat.
  check(CP_PLAYER_UP, m_Player[0].Build(kTwoSeatPlayerId[0], kPanelSeat[0], topPanel, this, WND_LAYER_4, gameId));
  CPoint ownPanel(373, 546);
  check(CP_PLAYER_DOWN, m_Player[1].Build(kTwoSeatPlayerId[1], kPanelSeat[1], ownPanel, this, WND_LAYER_4, gameId));
  for (int seat : {1, 0}) {
    CPoint origin(0, 0);
    m_ReadyMark[seat].Build(kTwoSeatReadyMarkId[seat], origin, this, WND_LAYER_4);
    m_ReadyMark[seat].SetInfoType(0);
  }
  check(CP_RESULT_WND, BuildResultWnd(P(200, 75)));

  CRect row(0, 0, 180, 100);
  check(CP_OUT_POKER_UP, m_OutPoker[0].Build(kTwoSeatOutPokerId[0], 0, 1, row, this, WND_LAYER_2, 0));
  row = CRect(0, 0, 180, 100);
  check(CP_OUT_POKER_DOWN, m_OutPoker[1].Build(kTwoSeatOutPokerId[1], 0, 1, row, this, WND_LAYER_2, 0));
  CRect hand(0, 0, 570, 120);
  check(CP_TOP_HAND, m_TopHand.Build(kTopHandId, 0, 1, hand, this, WND_LAYER_3, 1));
  hand = CRect(0, 0, 570, 120);
  check(CP_MY_POKER, m_MyPoker.Build(kMyPokerId, hand, this, WND_LAYER_2));
  hand = CRect(0, 0, 570, 120);
  m_PokerGif.Build(kPokerGifId, 0, 0, hand, this, WND_LAYER_3, 0);
  BuildBomb(CRect(0, 0, 200, 100));
  for (int seat = 0; seat < kSeats; ++seat) {
    CPoint origin(0, 0);
    m_FacePic[seat].Build(kTwoSeatFacePicId[seat], origin, this, WND_LAYER_2);
  }
  BOOL play[3];
  // Three buttons 90 apart, the same spacing UpdateCtrlPos keeps. Their results fill places 21, 22
  // and 23 in that order.
  const CPoint playAt[3] = {P(0, 0), P(90, 0), P(180, 0)};
  BuildPlayButtons(playAt, CRect(0, 50, 100, 100), play);
  for (int k = 0; k < 3; ++k) check(CP_PLAY_BT + k, play[k]);
  BuildRightButtons(CRect(0, 0, 100, 100));

  BuildPropShop(CRect(0, 0, 238, 95));
  for (BYTE seat = 0; seat < kSeats; ++seat) {
    BuildChatBubble(seat, kTwoSeatChatPicId[seat], kTwoSeatChatTextId[seat], kTwoSeatChatPicAnimation[seat]);
  }
  CPoint origin(0, 0);
  check(CP_INFO_UP, m_InfoPic[0].Build(kTwoSeatInfoPicId[0], origin, this, WND_LAYER_3));
  origin = CPoint(0, 0);
  check(CP_INFO_DOWN, m_InfoPic[1].Build(kTwoSeatInfoPicId[1], origin, this, WND_LAYER_3));
  BuildBeforeMessageLine();
  check(CP_MESSAGE_LINE, BuildMessageLine());
  BuildAfterMessageLine(checked);

  // Count and places are both 40, and no blank is put before places 11, 21 and 31. Nothing is
  // written when every place holds a nonzero value.
  LogBuildFailure(m_nBuildFailureLine, checked, kTwoSeatPlaces, kTwoSeatPlaces, FALSE);

  ResetAutoChuPaiFields();
  m_nExtra1 = -1;
  m_nExtra2 = 0;
  return TRUE;
}

// ---------------------------------------------------------------- placing

void CTwoSeatPokerWnd::UpdateCtrlPos() {
  const CWndPosLayout& layout = WndLayout();
  auto at = [&](int anchor) { return PlaceAt(layout, anchor); };

  CPoint p = at(A_START_BT);
  MoveTo(m_StartBt, p);
  MoveTo(m_SecondBt, P(p.x + 80, p.y));

  p = at(A_PLAYER_UP);
  MoveTo(m_Player[0], p);
  // Chat bubbles hang off the panels: the top one 120 left of and 30 below its panel, the bottom
  // one 50 right of and 230 above it. The text sits 10 right and 10 down from its bubble. For
  // example, a top panel at (230, 100) gives a bubble at (110, 130) and text at (120, 140).
  MoveTo(m_ChatPic[0], P(p.x - 120, p.y + 30));
  MoveTo(m_ChatText[0], P(p.x - 110, p.y + 40));
  p = at(A_PLAYER_DOWN);
  MoveTo(m_Player[1], p);
  MoveTo(m_ChatPic[1], P(p.x + 50, p.y - 230));
  MoveTo(m_ChatText[1], P(p.x + 60, p.y - 220));

  MoveTo(m_ResultWnd, at(A_RESULT_WND));
  MoveTo(m_TopHand, at(A_HAND_POKER_UP));
  MoveTo(m_MyPoker, at(A_HAND_POKER_DOWN));
  MoveTo(m_PokerGif, at(A_FA_PAI_POKER));
  MoveTo(m_Bomb, at(A_BOMB));
  p = at(A_FACE_UP);
  MoveTo(m_FacePic[0], P(p.x + 400, p.y));
  MoveTo(m_FacePic[1], at(A_FACE_DOWN));

  // The points table and the prop bar lie 250 below their anchors.
  p = at(A_POINT_TABLE);
  // Example: if the anchor resolves to (470, 20), the open rect is (472, 270, 710, 365) and the
  // closed rect is (684, 270, 922, 365).
  PlacePointPerGame(CRect(p.x + 2, p.y + 250, p.x + 240, p.y + 345),
                    CRect(p.x + 214, p.y + 250, p.x + 452, p.y + 345));
  p = at(A_PROP_WND);
  // Only the anchor's y is used. The prop window keeps x from 0 to 200 when open and from -181 to
  // 19 when closed, so 19 pixels stay on screen.
  PlacePropWnd(CRect(0, p.y + 250, 200, p.y + 400), CRect(-181, p.y + 250, 19, p.y + 400));
  MoveTo(m_BuyNote, P(432, 220));
  MoveTo(m_UseErrorNote, P(387, 240));
  MoveTo(m_GiveItemToAll, P(250, 200));

  // Clock seat 3 is the top place, clock seat 1 the bottom one.
  m_Timer.SetPos(at(A_WATCH_UP), P(0, 0), P(0, 0), at(A_WATCH_DOWN));

  MoveTo(m_OutPoker[0], at(A_OUT_POKER_UP));
  MoveTo(m_OutPoker[1], at(A_OUT_POKER_DOWN));

  p = at(A_CHU_PAI_BT);
  for (int k = 0; k < 3; ++k) MoveTo(m_PlayBt[k], P(p.x + 90 * k, p.y));
  MoveTo(m_AutoTiShi, P(p.x - 40, p.y - 100));
  MoveTo(m_MessageLine, P(p.x + 50, p.y - 25));

  p = at(A_RIGHT_BT);
  MoveTo(m_RightBt1, P(p.x + 70, p.y));
  MoveTo(m_AutoChuPaiPic, P(p.x + 45, p.y + 10));
  MoveTo(m_RightBt2, P(p.x + 70, p.y + 45));

  MoveTo(m_InfoPic[0], at(A_INFO_UP));
  MoveTo(m_InfoPic[1], at(A_INFO_DOWN));

  p = at(A_READY_UP);
  m_Player[0].SetZhunBeiPos(p);
  MoveTo(m_ReadyMark[0], p);
  p = at(A_READY_DOWN);
  m_Player[1].SetZhunBeiPos(p);
  MoveTo(m_ReadyMark[1], p);

  // The window's own controls are placed after the shared ones, and the base class places its own
  // controls last.
  PlaceOwnControls(layout);
  CGameWnd::UpdateCtrlPos();
}

// ---------------------------------------------------------------- table

void CTwoSeatPokerWnd::ClearForStart() {
  m_Timer.Stop(0);
  ShowCtrl(m_ResultWnd, FALSE);
  for (int seat = 0; seat < kSeats; ++seat) {
    m_OutPoker[seat].ReBuild();
    // Goes through m_pHandPoker, so the top hand and the own hand are reset in the same loop.
    m_pHandPoker[seat]->ReBuild();
    m_pHandPoker[seat]->ChangePaiSize(0);
    m_InfoPic[seat].SetInfoType(0);
    ClearSeat(seat);
  }
  HideChuPaiBt();
  m_MessageLine.SetName("", TRUE);
  for (CCtrlPKFaceInfo& face : m_FacePic) face.SetInfoType(0, 0);
}

void CTwoSeatPokerWnd::SetRemainPaiNum(BYTE seat, int count) {
  // Only seat 0, the opponent, shows a count: 5 gives "剩[5]张", while 0 or a negative count leaves
  // "结束".
  if (seat != 0) return;
  CString text = "结束";
  if (count >= 1) text.Format("剩[%d]张", count);
  m_Player[0].SetText4(text);
}

void CTwoSeatPokerWnd::ShowFace(BYTE seat, BYTE type, BYTE side) {
  if (seat >= kSeats) return;
  // The control takes side first and type second, the reverse of this method's parameter order.
  m_FacePic[seat].SetInfoType(side, type);
}

// ---------------------------------------------------------------- C2B2KGameWnd

CWndPosLayout& C2B2KGameWnd::Layout() {
  // Constructed from AnchorTable on the first call only. Later calls return the same object, so
  // one loaded layout serves every window of this class.
  static CWndPosLayout layout(AnchorTable());
  return layout;
}

C2B2KGameWnd::C2B2KGameWnd() : CTwoSeatPokerWnd(kSourceFile2B2K, 509, 947) {}

C2B2KGameWnd::~C2B2KGameWnd() = default;
