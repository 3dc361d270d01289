#include "gamesdk/windows/Poker4GameWnd_2.h"

namespace {

const char kSourceFile[] = ".\\Poker4GameWnd_2";
const int kLineBuildFailure = 732;

// Child ids, by seat (0 right, 1 bottom, 2 left, 3 top).
const DWORD kPlayerId[4] = {7, 6, 5, 4};
const DWORD kReadyMarkFirstId = 48;
const DWORD kChatPicId[4] = {40, 42, 39, 41};
const DWORD kChatTextId[4] = {44, 46, 43, 45};
const int kChatPicAnimation[4] = {200581, 200299, 200580, 200581};
const DWORD kOutPokerId[4] = {15, 14, 13, 12};
const DWORD kUpHandId = 16;
const DWORD kRightHandId = 19;
const DWORD kMyPokerId = 18;
const DWORD kLeftHandId = 17;
const DWORD kNnNumberId[4] = {1012, 1011, 1010, 1009};
const DWORD kNnNiuId[4] = {1016, 1015, 1014, 1013};
const DWORD kReady2FirstId = 1017;
const BYTE kTanPaiBtType[2] = {20, 21};
const BYTE kJiaoZhuangBtType[2] = {22, 23};
const int kReady2Animation = 200205;
// The plate type that carries the stake button.
const BYTE kPlateWithButton = 2;

// Offsets from the seat's anchor, by seat.
const CPoint kChatPicOffset[4] = {CPoint(-250, 0), CPoint(50, -230), CPoint(150, 0), CPoint(-200, 30)};
const CPoint kChatTextOffset[4] = {CPoint(-240, 10), CPoint(60, -220), CPoint(185, 10), CPoint(-190, 40)};
// The played rows and the hands alike.
const CPoint kRowOffset[4] = {CPoint(35, 0), CPoint(0, -35), CPoint(50, 0), CPoint(-15, -30)};
const CPoint kNiuOffset[4] = {CPoint(0, 0), CPoint(0, -35), CPoint(0, 0), CPoint(0, 0)};

CPoint P(int x, int y) { return CPoint(x, y); }
CPoint Add(CPoint a, CPoint b) { return CPoint(a.x + b.x, a.y + b.y); }
void MoveTo(CBaseWnd& ctrl, CPoint at) { ctrl.MoveToXY(at); }

}  // namespace

std::vector<SWndPosAnchor> CPoker4_2GameWnd::AnchorTable() {
  typedef SWndPosAnchor A;
  typedef const char* const Keys[4];
  auto family = [](std::vector<SWndPosAnchor>& a, Keys& keys, const CPoint (&min)[4], const CPoint (&max)[4]) {
    for (int k = 0; k < 4; ++k) a.push_back(A::Keyed(keys[k], min[k], max[k]));
  };
  static Keys player = {"Player_Up", "Player_Left", "Player_Down", "Player_Right"};
  static Keys outPoker = {"OutPoker_Up", "OutPoker_Left", "OutPoker_Down", "OutPoker_Right"};
  static Keys hand = {"HandPoker_Up", "HandPoker_Left", "HandPoker_Down", "HandPoker_Right"};
  static Keys handZheng = {"HandPoker_Zheng_Up", "HandPoker_Zheng_Left", "HandPoker_Zheng_Down",
                           "HandPoker_Zheng_Right"};
  static Keys info = {"Info_Up", "Info_Left", "Info_Down", "Info_Right"};
  static Keys niu = {"Niu_Up", "Niu_Left", "Niu_Down", "Niu_Right"};
  static Keys ready2 = {"Ready2_Up", "Ready2_Left", "Ready2_Down", "Ready2_Right"};
  static Keys ready = {"Ready_Up", "Ready_Left", "Ready_Down", "Ready_Right"};
  static Keys face = {"Face_Up", "Face_Left", "Face_Down", "Face_Right"};
  static Keys watch = {"Watch_Up", "Watch_Left", "Watch_Down", "Watch_Right"};
  // The four places of a family, Up, Left, Down, Right.
  const CPoint playerMin[4] = {P(230, -15), P(-10, 145), P(230, 466), P(625, 145)};
  const CPoint playerMax[4] = {P(395, 2), P(20, 260), P(395, 710), P(910, 260)};
  const CPoint outMin[4] = {P(271, 120), P(162, 190), P(271, 263), P(363, 190)};
  const CPoint outMax[4] = {P(430, 180), P(235, 295), P(430, 450), P(600, 295)};
  const CPoint handMin[4] = {P(65, 40), P(86, 5), P(65, 353), P(547, 5)};
  const CPoint handMax[4] = {P(240, 65), P(125, 177), P(240, 575), P(824, 177)};
  const CPoint seatMin[4] = {P(300, 140), P(167, 227), P(300, 300), P(457, 227)};
  const CPoint seatMax[4] = {P(480, 230), P(235, 345), P(480, 475), P(710, 345)};

  std::vector<SWndPosAnchor> a;
  a.push_back(A::Keyed("Compass", P(290, 190), P(463, 300)));
  a.push_back(A::Keyed("StartBt", P(550, 466), P(780, 710)));
  family(a, player, playerMin, playerMax);
  a.push_back(A::Keyed("ResultWnd", P(145, 37), P(320, 140)));
  family(a, outPoker, outMin, outMax);
  family(a, hand, handMin, handMax);
  family(a, handZheng, handMin, handMax);
  // The corner in a file that lacks them, (50, 300) while no file was read.
  a.push_back({"FaPaiPoker", P(0, 0), P(0, 0), P(50, 300), P(50, 300)});
  a.push_back({"Bomb", P(0, 0), P(0, 0), P(50, 300), P(50, 300)});
  a.push_back(A::Keyed("ChuPaiBt", P(225, 310), P(395, 530)));
  a.push_back(A::Keyed("XiaZhuBt", P(225, 310), P(395, 530)));
  a.push_back(A::Keyed("DiPai", P(240, 6), P(400, 15)));
  family(a, info, seatMin, seatMax);
  // The bull results and second ready marks stand at the Min places in
  // both tables until a file is read: a window of the largest size then
  // shows them there.
  for (Keys* keys : {&niu, &ready2}) {
    for (int k = 0; k < 4; ++k) a.push_back({(*keys)[k], seatMin[k], seatMax[k], seatMin[k], seatMin[k]});
  }
  for (Keys* keys : {&ready, &face, &watch}) family(a, *keys, seatMin, seatMax);
  a.push_back(A::BuiltIn(P(470, 20), P(770, 20)));
  a.push_back(A::BuiltIn(P(0, 20), P(0, 20)));
  return a;
}

CWndPosLayout& CPoker4_2GameWnd::Layout() {
  static CWndPosLayout layout(AnchorTable());
  return layout;
}

CPoker4_2GameWnd::CPoker4_2GameWnd() : CPokerInterface(kSourceFile, kSeats) {
  for (BYTE seat = 0; seat < kSeats; ++seat) m_pHandPoker[seat] = DefaultHandRow(seat);
  SetOwnHand(&m_MyPoker);
}

CPoker4_2GameWnd::~CPoker4_2GameWnd() = default;

BOOL CPoker4_2GameWnd::LoadWndPosIni() { return Layout().LoadWndPosIni(); }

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
  g_wGameID = gameId;
  LoadWndPosIni();
  if (!CGameWnd::Build(0, "扑克牌", screen, host)) return FALSE;

  BOOL clock = BuildTimer(P(345, 225));
  m_Timer.SetShow(0, 0, 0, 1);  // seats 3, 2, 0, 1: the clock shows for the player only
  BOOL start = BuildStartButton(P(380, 565));
  BuildSecondButton(P(380, 565));
  BOOL fps = BuildFpsText();

  BOOL player[kSeats];
  const CPoint playerAt[kSeats] = {P(715, 230), P(373, 546), P(15, 230), P(155, 45)};
  for (int seat = 3; seat >= 0; --seat) {
    CPoint at = playerAt[seat];
    player[seat] = m_Player[seat].Build(kPlayerId[seat], static_cast<BYTE>(seat), at, this, WND_LAYER_4, gameId);
  }
  for (int seat : {0, 2, 1, 3}) {
    CPoint origin(0, 0);
    m_ReadyMark[seat].Build(kReadyMarkFirstId + static_cast<DWORD>(seat), origin, this, WND_LAYER_4);
    m_ReadyMark[seat].SetInfoType(0);
  }
  for (BYTE seat = 0; seat < kSeats; ++seat) {
    BuildChatBubble(seat, kChatPicId[seat], kChatTextId[seat], kChatPicAnimation[seat]);
  }
  BOOL result = BuildResultWnd(P(200, 75));

  BOOL out[kSeats];
  for (int seat : {3, 0, 1, 2}) {
    CRect row(0, 0, 200, 120);
    out[seat] = m_OutPoker[seat].Build(kOutPokerId[seat], 0, 1, row, this, WND_LAYER_3, 0);
  }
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
  ShowCtrl(m_CuoTiShi, FALSE);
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
  for (int seat = 0; seat < kSeats; ++seat) {
    BuildPicCtrl(m_Ready2[seat], kReady2FirstId + static_cast<DWORD>(seat), CRect(1, 1, 10, 10), WND_LAYER_2,
                 kReady2Animation);
    ShowCtrl(m_Ready2[seat], FALSE);
  }
  BuildPointPerGame(CRect(0, 0, 238, 95));
  BuildPropWnd();
  BuildBuyNote();
  BuildUseErrorNote();
  BuildGiveItemToAll();
  BuildItemHint();
  BOOL message = BuildMessageLine();

  // The entry's forty places; those the window does not check stay 1.
  const BOOL checked[40] = {clock,     start,    fps,       player[2], player[1], player[0], result, out[0],
                            out[1],    out[2],   rightHand, myHand,    leftHand,  1,         1,      1,
                            1,         1,        1,         1,         tanPai[0], tanPai[1], 1,      1,
                            1,         1,        1,         1,         message,   1,         player[3], out[3],
                            upHand,    1,        1,         1,         1,         1,         1,      1};
  LogBuildFailure(kLineBuildFailure, checked, 40, 40, FALSE);
  return TRUE;
}

void CPoker4_2GameWnd::UpdateCtrlPos() {
  const CWndPosLayout& layout = Layout();
  const int w = m_rect.Width();
  const int h = m_rect.Height();
  auto at = [&](int anchor) { return layout.Place(anchor, w, h); };
  // Families are placed Up, Left, Down, Right.
  const int seatOrder[4] = {3, 2, 1, 0};

  CPoint p = at(A_START_BT);
  MoveTo(m_StartBt, P(p.x, p.y - 15));
  MoveTo(m_SecondBt, P(p.x + 80, p.y - 15));

  for (int seat : seatOrder) {
    p = at(SeatAnchor(A_PLAYER_UP, seat));
    MoveTo(m_Player[seat], p);
    MoveTo(m_ChatPic[seat], Add(p, kChatPicOffset[seat]));
    MoveTo(m_ChatText[seat], Add(p, kChatTextOffset[seat]));
  }
  MoveTo(m_ResultWnd, at(A_RESULT_WND));

  for (int seat : seatOrder) MoveTo(m_OutPoker[seat], Add(at(SeatAnchor(A_OUT_POKER_UP, seat)), kRowOffset[seat]));
  for (BYTE seat : seatOrder) {
    MoveTo(*DefaultHandRow(seat), Add(at(SeatAnchor(A_HAND_POKER_UP, seat)), kRowOffset[seat]));
  }

  p = at(A_CHU_PAI_BT);
  MoveTo(m_TanPaiBt[0], P(p.x, p.y - 15));
  MoveTo(m_JiaoZhuangBt[0], P(p.x, p.y - 15));
  MoveTo(m_TanPaiBt[1], P(p.x + 90, p.y - 15));
  MoveTo(m_JiaoZhuangBt[1], P(p.x + 90, p.y - 15));
  MoveTo(m_CuoTiShi, P(p.x + 2, p.y - 20));
  MoveTo(m_MessageLine, P(p.x + 50, p.y - 40));

  p = at(A_XIA_ZHU_BT);
  for (int k = 0; k < 3; ++k) MoveTo(m_XiaZhuBt[k], P(p.x + 70 + 90 * k, p.y));

  for (int seat : seatOrder) MoveTo(m_NnNumber[seat], at(SeatAnchor(A_INFO_UP, seat)));
  for (int seat : seatOrder) MoveTo(m_NnNiu[seat], Add(at(SeatAnchor(A_NIU_UP, seat)), kNiuOffset[seat]));
  for (int seat : seatOrder) MoveTo(m_Ready2[seat], at(SeatAnchor(A_READY2_UP, seat)));
  for (int seat : seatOrder) {
    p = at(SeatAnchor(A_READY_UP, seat));
    m_Player[seat].SetZhunBeiPos(p);
    MoveTo(m_ReadyMark[seat], p);
  }
  // The clock takes its places in the order seat 3, 2, 0, 1.
  m_Timer.SetPos(at(A_WATCH_UP), at(A_WATCH_LEFT), at(A_WATCH_RIGHT), at(A_WATCH_DOWN));

  p = at(A_POINT_TABLE);
  PlacePointPerGame(CRect(p.x + 2, p.y, p.x + 240, p.y + 95), CRect(p.x + 214, p.y, p.x + 452, p.y + 95));
  p = at(A_PROP_WND);
  PlacePropWnd(CRect(0, p.y + 245, 200, p.y + 395), CRect(-181, p.y + 245, 19, p.y + 395));
  MoveTo(m_BuyNote, P(432, 220));
  MoveTo(m_UseErrorNote, P(387, 240));
  MoveTo(m_GiveItemToAll, P(250, 200));
  CGameWnd::UpdateCtrlPos();
}

void CPoker4_2GameWnd::ClearForStart() {
  m_Timer.Stop(FALSE);
  ShowCtrl(m_ResultWnd, FALSE);
  for (BYTE seat = 0; seat < kSeats; ++seat) {
    m_OutPoker[seat].ReBuild();
    if (m_pHandPoker[seat] != nullptr) m_pHandPoker[seat]->ReBuild();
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
    if (stakes[k] > 0) m_XiaZhuBt[k].SetNnNumber(kPlateWithButton, stakes[k]);
    ShowCtrl(m_XiaZhuBt[k], stakes[k] > 0);
  }
}

void CPoker4_2GameWnd::HideXiaZhuBt() {
  for (CCtrlNnNumber& bt : m_XiaZhuBt) ShowCtrl(bt, FALSE);
}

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

void CPoker4_2GameWnd::ChangePokerGroup(BYTE seat, int) {
  if (seat >= kSeats) return;
  if (m_pHandPoker[seat] != nullptr) ShowCtrl(*m_pHandPoker[seat], FALSE);
  // The player's entry is the game program's to choose.
  if (seat != 1) m_pHandPoker[seat] = DefaultHandRow(seat);
  if (m_pHandPoker[seat] != nullptr) ShowCtrl(*m_pHandPoker[seat], TRUE);
}

void CPoker4_2GameWnd::CloseCuoTiShi() { ShowCtrl(m_CuoTiShi, FALSE); }
