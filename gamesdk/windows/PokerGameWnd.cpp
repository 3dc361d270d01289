/*
 * Builds and places the three-seat card window. AnchorTable lists the anchors, Layout turns them
 * into one process-wide CWndPosLayout, and LoadWndPosIni refills that layout from the layout file.
 * Build creates every control at provisional places, and UpdateCtrlPos moves each one to its
 * anchor interpolated for the current window size. Seat arrays run 0 right, 1 bottom, 2 left. The
 * game operations act on controls Build created; SetDiZhuPos stores the seat so a later
 * UpdateCtrlPos can put the mark back beside its moved panel.
 */
#include "gamesdk/windows/PokerGameWnd.h"

#include "gamesdk/GameResTable.h"

namespace {

const char kPokerGameWndFile[] = ".\\PokerGameWnd";
// Handed to LogBuildFailure together with the checked Build results.
const int kPokerLineBuildFailure = 643;

// Child ids, by seat where there are three.
const DWORD kPokerPlayerId[3] = {7, 6, 5};
const DWORD kPokerReadyMarkId[3] = {48, 49, 50};
const DWORD kPokerChatPicId[3] = {40, 42, 39};
const DWORD kPokerChatTextId[3] = {44, 46, 43};
const int kPokerChatPicAnimation[3] = {200581, 200299, 200580};
const DWORD kPokerOutPokerId[3] = {15, 14, 13};
const DWORD kPokerFacePicId[3] = {33, 32, 31};
// Bottom cards, left to right.
const DWORD kDiPaiId[3] = {1003, 1004, 1005};
// Bid buttons; the id and type at the same index belong together.
const DWORD kJiaoPaiBtId[4] = {1006, 1007, 1008, 1009};
const BYTE kJiaoPaiBtType[4] = {10, 11, 12, 13};
const DWORD kJiaoPaiPanelId = 1010;
const DWORD kPokerInfoPicId[3] = {23, 22, 21};
const DWORD kDiZhuMarkId = 1001;
const DWORD kScoreLineId = 1002;

const int kJiaoPaiPanelAnimation = 200677;
const int kDiZhuMarkAnimation = 200108;

}  // namespace

// Entry i must be anchor i of EAnchor, so a new key goes in at the same place in both. The three
// BuiltIn entries at the end are the right-hand buttons, the point table and the prop window, and
// no file changes them.
std::vector<SWndPosAnchor> CPokerGameWnd::AnchorTable() {
  typedef SWndPosAnchor A;
  std::vector<SWndPosAnchor> a = {
      A::Keyed("Compass", P(290, 190), P(463, 300)),
      A::Keyed("StartBt", P(550, 466), P(780, 710)),
      A::Keyed("Player_Left", P(-10, 145), P(20, 260)),
      A::Keyed("Player_Down", P(230, 466), P(395, 710)),
      A::Keyed("Player_Right", P(625, 145), P(910, 260)),
      A::Keyed("ResultWnd", P(145, 37), P(320, 140)),
      A::Keyed("OutPoker_Left", P(162, 110), P(235, 215)),
      A::Keyed("OutPoker_Down", P(271, 263), P(430, 450)),
      A::Keyed("OutPoker_Right", P(363, 110), P(600, 215)),
      A::Keyed("HandPoker_Left", P(86, 5), P(125, 177)),
      A::Keyed("HandPoker_Down", P(65, 343), P(240, 575)),
      A::Keyed("HandPoker_Right", P(547, 5), P(824, 177)),
      A::Keyed("JiaoPaiBt", P(185, 310), P(355, 530)),
      A::Keyed("ChuPaiBt", P(225, 310), P(395, 530)),
      A::Keyed("DiPai", P(240, 6), P(400, 15)),
      A::Keyed("Info_Left", P(167, 127), P(235, 265)),
      A::Keyed("Info_Down", P(300, 300), P(480, 475)),
      A::Keyed("Info_Right", P(457, 127), P(710, 265)),
      A::Keyed("Ready_Left", P(167, 227), P(235, 345)),
      A::Keyed("Ready_Down", P(300, 300), P(480, 475)),
      A::Keyed("Ready_Right", P(457, 227), P(710, 345)),
      // The dealt cards and the bomb default to the corner in a file that
      // lacks them, yet stand at (50, 300) while no file was read.
      {"FaPaiPoker", P(0, 0), P(0, 0), P(50, 300), P(50, 300)},
      {"Bomb", P(0, 0), P(0, 0), P(50, 300), P(50, 300)},
      A::Keyed("Face_Left", P(167, 227), P(235, 345)),
      A::Keyed("Face_Down", P(300, 300), P(480, 475)),
      A::Keyed("Face_Right", P(457, 227), P(710, 345)),
      A::Keyed("Watch_Left", P(167, 227), P(235, 345)),
      A::Keyed("Watch_Down", P(300, 300), P(480, 475)),
      A::Keyed("Watch_Right", P(457, 227), P(710, 345)),
      A::BuiltIn(P(600, 420), P(855, 640)),
      A::BuiltIn(P(470, 25), P(770, 25)),
      A::BuiltIn(P(0, 20), P(0, 20)),
  };
  return a;
}

CWndPosLayout& CPokerGameWnd::Layout() {
  // Constructed on the first call and shared by every instance, so a load through any window
  // changes the anchors of all of them.
  static CWndPosLayout layout(AnchorTable());
  return layout;
}

// m_pHandPoker maps each seat to its hand (0 right, 1 own, 2 left) so ClearForStart can empty the
// hands by seat. The own hand is registered so that clicks on the empty table reach it.
CPokerGameWnd::CPokerGameWnd() : CPokerInterface(kPokerGameWndFile, kSeats) {
  m_pHandPoker[0] = &m_RightHand;
  m_pHandPoker[1] = &m_MyPoker;
  m_pHandPoker[2] = &m_LeftHand;
  SetOwnHand(&m_MyPoker);
}

CPokerGameWnd::~CPokerGameWnd() = default;

// Fills the shared tables only; nothing moves until UpdateCtrlPos runs.
BOOL CPokerGameWnd::LoadWndPosIni() { return Layout().LoadWndPosIni(); }

BOOL CPokerGameWnd::Build(CRect& screen, HWND host, WORD gameId) {
  // Only a failed root returns FALSE. Every position given below is provisional until
  // UpdateCtrlPos.
  if (!BuildGameWindow(Layout(), "扑克牌", screen, host, gameId)) return FALSE;

  BOOL clock = BuildTimer(P(345, 225));
  m_Timer.SetShow(0, 0, 0, 1);
  BOOL start = BuildStartButton(P(380, 565));
  BuildSecondButton(P(380, 565));
  BOOL fps = BuildFpsText();

  BOOL player[kSeats];
  const CPoint playerAt[kSeats] = {P(715, 230), P(373, 546), P(15, 230)};
  // Players are built from seat 2 down to 0, and the checked list below follows that order.
  for (int seat = 2; seat >= 0; --seat) {
    CPoint at = playerAt[seat];
    player[seat] = m_Player[seat].Build(kPokerPlayerId[seat], static_cast<BYTE>(seat), at, this, WND_LAYER_4, gameId);
  }
  // Ready marks are built in seat order 0, 2, 1. Their results are not checked.
  for (int seat : {0, 2, 1}) {
    CPoint origin(0, 0);
    m_ReadyMark[seat].Build(kPokerReadyMarkId[seat], origin, this, WND_LAYER_4);
    m_ReadyMark[seat].SetInfoType(0);
  }
  for (BYTE seat = 0; seat < kSeats; ++seat) {
    BuildChatBubble(seat, kPokerChatPicId[seat], kPokerChatTextId[seat], kPokerChatPicAnimation[seat]);
  }
  BOOL result = BuildResultWnd(P(200, 75));

  BOOL out[kSeats];
  for (int seat = 0; seat < kSeats; ++seat) {
    CRect row(0, 0, 180, 100);
    out[seat] = m_OutPoker[seat].Build(kPokerOutPokerId[seat], 0, 1, row, this, WND_LAYER_2, 0);
  }
  // Both side hands share this 75 x 355 column.
  CRect column(0, 0, 75, 355);
  BOOL rightHand = m_RightHand.Build(kRightHandId, 1, 1, column, this, WND_LAYER_3, 0);
  CRect own(0, 0, 570, 120);
  BOOL myHand = m_MyPoker.Build(kMyPokerId, own, this, WND_LAYER_2);
  BOOL leftHand = m_LeftHand.Build(kLeftHandId, 1, 1, column, this, WND_LAYER_3, 0);
  // The dealing animation reuses the own-hand rect, and its result is not checked.
  m_PokerGif.Build(kPokerGifId, 0, 0, own, this, WND_LAYER_3, 1);
  BuildBomb(CRect(0, 0, 200, 100));
  for (int seat = 0; seat < kSeats; ++seat) {
    CPoint origin(0, 0);
    m_FacePic[seat].Build(kPokerFacePicId[seat], origin, this, WND_LAYER_2);
  }
  BOOL diPai[3];
  for (int k = 0; k < 3; ++k) {
    // Spaced 73 apart, the same step UpdateCtrlPos uses.
    CPoint at(73 * k, 0);
    diPai[k] = m_DiPai[k].Build(kDiPaiId[k], 0, 0, at, this, WND_LAYER_3);
  }
  BOOL jiaoPai[4];
  for (int k = 0; k < 4; ++k) {
    CPoint at(80 * k, 0);
    jiaoPai[k] = m_JiaoPaiBt[k].Build(kJiaoPaiBtId[k], at, this, WND_LAYER_1, kJiaoPaiBtType[k]);
  }
  // The bid buttons stay hidden until the game calls ShowJiaoPaiBt.
  HideJiaoPaiBt();
  BuildPicCtrl(m_JiaoPaiPanel, kJiaoPaiPanelId, CRect(0, 0, 323, 153), WND_LAYER_1, kJiaoPaiPanelAnimation);
  ShowCtrl(m_JiaoPaiPanel, FALSE);
  BOOL play[3];
  const CPoint playAt[3] = {P(0, 0), P(90, 0), P(180, 0)};
  // BuildPlayButtons also hides the three buttons and the hint picture.
  BuildPlayButtons(playAt, CRect(0, 50, 100, 100), play);
  BuildRightButtons(CRect(0, 0, 100, 100));
  BuildPropShop(CRect(0, 0, 238, 95));
  BOOL info[kSeats];
  for (int seat = 0; seat < kSeats; ++seat) {
    CPoint origin(0, 0);
    info[seat] = m_InfoPic[seat].Build(kPokerInfoPicId[seat], origin, this, WND_LAYER_3);
  }
  BOOL mark = BuildPicCtrl(m_DiZhuMark, kDiZhuMarkId, CRect(1, 1, 10, 10), WND_LAYER_3, kDiZhuMarkAnimation);
  // Stores kNoLandlord and hides the mark.
  SetDiZhuPos(kNoLandlord);
  CRect scoreRect(500, 10, 650, 25);
  BOOL score = m_ScoreLine.Build(kScoreLineId, "", scoreRect, this, WND_LAYER_3);
  m_ScoreLine.InitShowName(TRUE, 0xFFFFFFFF, 0);
  m_ScoreLine.SetFontColor(0xFFF0E696);
  BOOL message = BuildMessageLine();

  // 29 results in a fixed order; seat 2 comes first among the players.
  const BOOL checked[] = {clock,     start,    fps,       player[2], player[1],  player[0],  result,    out[0],
                          out[1],    out[2],   rightHand, myHand,    leftHand,   diPai[0],   diPai[1],  diPai[2],
                          jiaoPai[0], jiaoPai[1], jiaoPai[2], jiaoPai[3], play[0], play[1],    play[2],   info[0],
                          info[1],   info[2],  mark,      score,     message};
  // Keeps the array length in step with the count of 29 passed on the next line.
  static_assert(sizeof(checked) / sizeof(checked[0]) == 29, "the checked Build results");
  LogBuildFailure(kPokerLineBuildFailure, checked, 29, 30, TRUE);

  // Auto-play fields go to 0 and -1.
  ResetAutoChuPaiFields();
  m_nExtra1 = -1;
  m_nExtra2 = 0;
  return TRUE;
}

void CPokerGameWnd::UpdateCtrlPos() {
  const CWndPosLayout& layout = Layout();
  // Each anchor is interpolated from the shared layout for the current size; the controls then add
  // their own offsets.
  auto at = [&](int anchor) { return PlaceAt(layout, anchor); };

  CPoint p = at(A_START_BT);
  MoveTo(m_StartBt, p);
  // The second button sits 80 to the right of the start button.
  MoveTo(m_SecondBt, P(p.x + 80, p.y));

  p = at(A_PLAYER_LEFT);
  MoveTo(m_Player[2], p);
  // Chat bubbles point inward from the panels: +200 for the left panel, -300 for the right one,
  // and 210 above the bottom panel.
  MoveTo(m_ChatPic[2], P(p.x + 200, p.y - 24));
  MoveTo(m_ChatText[2], P(p.x + 235, p.y - 14));
  p = at(A_PLAYER_DOWN);
  MoveTo(m_Player[1], p);
  MoveTo(m_ChatPic[1], P(p.x + 50, p.y - 210));
  MoveTo(m_ChatText[1], P(p.x + 60, p.y - 200));
  p = at(A_PLAYER_RIGHT);
  MoveTo(m_Player[0], p);
  MoveTo(m_ChatPic[0], P(p.x - 300, p.y - 24));
  MoveTo(m_ChatText[0], P(p.x - 290, p.y - 14));

  MoveTo(m_ResultWnd, at(A_RESULT_WND));

  p = at(A_HAND_POKER_LEFT);
  // The left hand moves 40 right of its anchor and the right hand 25 left of its anchor.
  MoveTo(m_LeftHand, P(p.x + 40, p.y));
  MoveTo(m_MyPoker, at(A_HAND_POKER_DOWN));
  p = at(A_HAND_POKER_RIGHT);
  MoveTo(m_RightHand, P(p.x - 25, p.y));

  MoveTo(m_PokerGif, at(A_FA_PAI_POKER));
  MoveTo(m_Bomb, at(A_BOMB));

  MoveTo(m_OutPoker[2], at(A_OUT_POKER_LEFT));
  MoveTo(m_OutPoker[1], at(A_OUT_POKER_DOWN));
  MoveTo(m_OutPoker[0], at(A_OUT_POKER_RIGHT));

  p = at(A_JIAO_PAI_BT);
  // Bid buttons start 30 in and are 80 apart; for example, k = 3 lands at p.x + 270.
  for (int k = 0; k < 4; ++k) MoveTo(m_JiaoPaiBt[k], P(p.x + 30 + 80 * k, p.y));
  MoveTo(m_MessageLine, P(p.x + 130, p.y - 20));

  // The panel stands at a fixed point, not at an anchor.
  MoveTo(m_JiaoPaiPanel, P(357, 256));

  p = at(A_CHU_PAI_BT);
  // Play buttons are 90 apart; the hint picture sits 40 left and 100 above the first button.
  for (int k = 0; k < 3; ++k) MoveTo(m_PlayBt[k], P(p.x + 90 * k, p.y));
  MoveTo(m_AutoTiShi, P(p.x - 40, p.y - 100));

  p = at(A_RIGHT_BT);
  MoveTo(m_RightBt1, P(p.x + 70, p.y));
  MoveTo(m_AutoChuPaiPic, P(p.x + 45, p.y + 10));
  MoveTo(m_RightBt2, P(p.x + 70, p.y + 45));

  p = at(A_POINT_TABLE);
  // Two rects, each 238 wide, 212 apart horizontally.
  PlacePointPerGame(CRect(p.x + 2, p.y, p.x + 240, p.y + 95), CRect(p.x + 214, p.y, p.x + 452, p.y + 95));
  p = at(A_PROP_WND);
  // The prop windows keep a fixed x of 0 and -181; only their y follows the anchor.
  PlacePropWnd(CRect(0, p.y - 20, 200, p.y + 130), CRect(-181, p.y - 20, 19, p.y + 130));

  // These notes stay at fixed points.
  MoveTo(m_BuyNote, P(432, 220));
  MoveTo(m_UseErrorNote, P(387, 240));
  MoveTo(m_GiveItemToAll, P(250, 200));

  MoveTo(m_InfoPic[2], at(A_INFO_LEFT));
  MoveTo(m_InfoPic[1], at(A_INFO_DOWN));
  MoveTo(m_InfoPic[0], at(A_INFO_RIGHT));

  p = at(A_READY_LEFT);
  // The ready anchor goes to the player panel, and the ready mark is offset from it by seat.
  m_Player[2].SetZhunBeiPos(p);
  MoveTo(m_ReadyMark[2], P(p.x - 150, p.y + 170));
  p = at(A_READY_DOWN);
  m_Player[1].SetZhunBeiPos(p);
  MoveTo(m_ReadyMark[1], P(p.x, p.y - 50));
  p = at(A_READY_RIGHT);
  m_Player[0].SetZhunBeiPos(p);
  MoveTo(m_ReadyMark[0], P(p.x + 150, p.y + 120));

  p = at(A_FACE_LEFT);
  MoveTo(m_FacePic[2], P(p.x - 30, p.y));
  p = at(A_FACE_DOWN);
  MoveTo(m_FacePic[1], P(p.x + 25, p.y - 15));
  p = at(A_FACE_RIGHT);
  MoveTo(m_FacePic[0], P(p.x + 30, p.y));

  // Seat 0 is the right place, 1 the bottom, 2 the left; no fourth seat.
  m_Timer.SetPos(P(0, 0), at(A_WATCH_LEFT), at(A_WATCH_RIGHT), at(A_WATCH_DOWN));

  p = at(A_DI_PAI);
  // The same 73 step as in Build, with 30 added before the first card.
  for (int k = 0; k < 3; ++k) MoveTo(m_DiPai[k], P(p.x + 30 + 73 * k, p.y));

  m_ScoreLine.MoveToX(m_rect.Width() - 200);
  // Runs after the player panels have moved, so the mark follows its panel from the stored seat.
  SetDiZhuPos(m_byDiZhuPos);
  // The base placement runs last.
  CGameWnd::UpdateCtrlPos();
}

// Resets the table for a new round: stops the timer, hides the result, empties rows, hands and
// bottom cards, hides buttons and the mark, and blanks the score, message, info and face pictures.
void CPokerGameWnd::ClearForStart() {
  m_Timer.Stop(0);
  ShowCtrl(m_ResultWnd, FALSE);
  for (int seat = 0; seat < kSeats; ++seat) {
    m_OutPoker[seat].ReBuild();
    m_pHandPoker[seat]->ReBuild();
    m_InfoPic[seat].SetInfoType(0);
  }
  HideJiaoPaiBt();
  HideChuPaiBt();
  for (CCtrlPoker& card : m_DiPai) card.ReBuild(0, 0);
  SetFenShu(-1, -1);
  SetDiZhuPos(kNoLandlord);
  m_MessageLine.SetName("", TRUE);
  for (CCtrlPKFaceInfo& face : m_FacePic) face.SetInfoType(0, 0);
}

// Zeroes the auto-play fields and hides the auto-play picture.
void CPokerGameWnd::CloseAutoChuPai() { ResetAutoChuPai(); }

// The argument order is not the index order: a drives button 3 (id 1009), while b, c and d drive
// buttons 0 to 2.
void CPokerGameWnd::ShowJiaoPaiBt(BOOL a, BOOL b, BOOL c, BOOL d) {
  ShowCtrl(m_JiaoPaiBt[3], a);
  ShowCtrl(m_JiaoPaiBt[0], b);
  ShowCtrl(m_JiaoPaiBt[1], c);
  ShowCtrl(m_JiaoPaiBt[2], d);
}

void CPokerGameWnd::HideJiaoPaiBt() { ShowJiaoPaiBt(FALSE, FALSE, FALSE, FALSE); }

// A bid above 3 plays nothing. voice picks base 300001 or 300002, and each bid adds 2; for
// example, voice 1 with bid 2 gives 300005.
void CPokerGameWnd::PlayJiaoPaiWav(BYTE voice, BYTE bid) {
  if (bid > 3) return;
  PlayWindowEffect((voice != 0 ? 300001u : 300002u) + 2u * bid);
}

// For example, 3 and 2 show "底分: 3    倍数: 2 "; multiple is ignored when the line is emptied.
void CPokerGameWnd::SetFenShu(int baseScore, int multiple) {
  if (baseScore == -1) {
    m_ScoreLine.SetName("", TRUE);
    return;
  }
  CString text;
  text.Format("底分: %d    倍数: %d ", baseScore, multiple);
  m_ScoreLine.SetName(text, TRUE);
}

// The seat is stored even when it is 3 or more (kNoLandlord included); such a seat hides the mark.
// Otherwise the mark is offset from the top-left of the panel's current rect. For example, a
// bottom panel at (230, 466) puts the mark at (250, 426).
void CPokerGameWnd::SetDiZhuPos(BYTE seat) {
  m_byDiZhuPos = seat;
  if (seat >= kSeats) {
    ShowCtrl(m_DiZhuMark, FALSE);
    return;
  }
  static const CPoint kBesidePanel[kSeats] = {CPoint(5, -95), CPoint(20, -40), CPoint(50, -95)};
  const CRect& panel = m_Player[seat].GetRect();
  ShowCtrl(m_DiZhuMark, TRUE);
  MoveTo(m_DiZhuMark, P(panel.left + kBesidePanel[seat].x, panel.top + kBesidePanel[seat].y));
}

// Any other seat is ignored. A count below 1 shows "结束".
void CPokerGameWnd::SetRemainPaiNum(BYTE seat, int count) {
  if (seat != 0 && seat != 2) return;
  CString text = "结束";
  if (count >= 1) text.Format("剩[%d]张", count);
  m_Player[seat].SetText4(text);
}

// A seat of 3 or more is ignored. The seat's out row and info picture are cleared so the face
// shows alone.
void CPokerGameWnd::ShowFace(BYTE seat, BYTE type, BYTE side) {
  if (seat >= kSeats) return;
  m_OutPoker[seat].ReBuild();
  m_InfoPic[seat].SetInfoType(0);
  m_FacePic[seat].SetInfoType(side, type);
}
