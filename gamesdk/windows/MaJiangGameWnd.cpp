// [SECTION] Anchors      compiled anchors and the class's tables
// [SECTION] Sounds       tile, call and flower sounds per voice
// [SECTION] Build
// [SECTION] Placement
// [SECTION] Hooks        discards, flowers, automatic play
// [SECTION] Table        dealer marks, dice, joker display, new hand
#include "gamesdk/windows/MaJiangGameWnd.h"

#include "base/games/OrvGameType.h"
#include "gamesdk/CtrlPic.h"
#include "gamesdk/ResMng.h"

// Gives the class's constexpr array a namespace-scope definition; InVoice indexes kVoiceBlock with
// a run-time voice, which needs the array to have storage.
constexpr DWORD CMaJiangGameWnd::kVoiceBlock[2];

// The dice points are shared by every instance. Build places the dice from them, UpdateCtrlPos
// overwrites them from the ShaiZi anchors, and GifMoveShaiZi aims each leg relative to them.
CPoint CMaJiangGameWnd::s_ptShaiZi[2] = {CPoint(370, 250), CPoint(393, 273)};
// Stays 10 by 10 until Build takes the built size of die 0. GifMoveShaiZi uses it as the width and
// height of every target rectangle.
CSize CMaJiangGameWnd::s_szShaiZi = CSize(10, 10);

namespace {

// Handed to CMaJiangInterface as the name this window gives in its log entries.
const char kMaJiangGameWndFile[] = ".\\MaJiangGameWnd";
// The value passed as LogBuildFailure's line argument, so the failure entry of this window is
// always tagged the same way.
const int kMjLineBuildFailure = 568;
// The number of Build results that are checked. The static_assert in Build ties the checked array
// to this count. It is also passed as the number of positions, so no places past the results are
// padded with 1.
const int kCheckedResults = 18;

// Child ids, by seat.
const DWORD kPaiChengId = 1;
const DWORD kPaiChiId = 6;
// Indexed by seat, so the right-hand seat 0 gets id 5 and the top seat 3 gets id 2. The panel ids
// below follow the same reversed pattern.
const DWORD kShouPaiId[4] = {5, 4, 3, 2};
const DWORD kShaiZiId[2] = {10, 11};
const DWORD kMjPlayerId[4] = {15, 14, 13, 12};
const DWORD kReadyPicId[4] = {35, 36, 37, 38};
const DWORD kMjChatPicId[4] = {25, 27, 24, 26};
const DWORD kMjChatTextId[4] = {29, 31, 28, 30};
// Bubble animations by seat; seats 0 and 3 share one.
const int kMjChatPicAnimation[4] = {200639, 200329, 200640, 200639};
const DWORD kRightBtId = 32;
// The type argument given to the right button's Build, not its id, though both are 32.
const BYTE kRightBtType = 32;
const DWORD kAutoChuPaiPicId = 33;
const int kAutoChuPaiAnimation = 200330;
const DWORD kChiPengHuId = 16;
const DWORD kSelectWndId = 17;
const DWORD kPeiMjId[2] = {1001, 1002};
const DWORD kPeiLabelId = 1003;
const int kPeiLabelAnimation = 200365;

// Where Build puts the controls that the layout moves later.
const CPoint kShouPaiAt[4] = {CPoint(655, 80), CPoint(25, 465), CPoint(105, 80), CPoint(155, 45)};
const CPoint kPlayerAt[4] = {CPoint(715, 230), CPoint(373, 546), CPoint(15, 230), CPoint(350, 8)};

// The tiles of a 136-tile wall and of the 144-tile wall with flowers.
BYTE WallTilesOf(WORD gameId) {
  switch (gameId) {
    case 1001:
    case 1002:
      return 136;
    case 1004:
      return 144;
    default:
      return 0;
  }
}

CPoint Plus(CPoint a, int dx, int dy) { return CPoint(a.x + dx, a.y + dy); }

}  // namespace

// [SECTION] Anchors

std::vector<SWndPosAnchor> CMaJiangGameWnd::AnchorTable() {
  typedef SWndPosAnchor A;
  // The Info, Ready and Watch families share their defaults.
  const CPoint seatMin[4] = {P(300, 140), P(167, 227), P(300, 300), P(457, 227)};  // Up, Left, Down, Right
  const CPoint seatMax[4] = {P(480, 230), P(235, 345), P(480, 475), P(710, 345)};
  std::vector<SWndPosAnchor> a = {
      A::Keyed("PaiCheng", P(127, 60), P(300, 170)),
      A::Keyed("PaiChi", P(161, 106), P(334, 216)),
      A::Keyed("ShouPai_Up", P(100, 22), P(265, 80)),
      A::Keyed("ShouPai_Left", P(80, 55), P(80, 55)),
      A::Keyed("ShouPai_Down", P(-35, 410), P(145, 165)),
      A::Keyed("ShouPai_Right", P(585, 50), P(830, 148)),
      A::Keyed("Compass", P(400, 100), P(400, 100)),
      A::Keyed("StartBt", P(300, 390), P(450, 600)),
      A::Keyed("ShaiZi1", P(317, 212), P(490, 322)),
      A::Keyed("ShaiZi2", P(340, 235), P(513, 345)),
      A::Keyed("Player_Up", P(230, -15), P(395, 2)),
      A::Keyed("Player_Left", P(-10, 145), P(20, 260)),
      A::Keyed("Player_Down", P(230, 466), P(395, 710)),
      A::Keyed("Player_Right", P(625, 145), P(910, 260)),
      A::Keyed("ChiPengHu", P(493, 338), P(818, 555)),
      A::Keyed("SelectWnd", P(555, 308), P(860, 540)),
      A::Keyed("ResultWnd", P(145, 37), P(320, 140)),
  };
  const char* const families[3][4] = {{"Info_Up", "Info_Left", "Info_Down", "Info_Right"},
                                      {"Ready_Up", "Ready_Left", "Ready_Down", "Ready_Right"},
                                      {"Watch_Up", "Watch_Left", "Watch_Down", "Watch_Right"}};
  for (const auto& family : families) {
    // Each of the twelve family keys gets the defaults of its side. For example, Ready_Left and
    // Watch_Left both start from (167, 227) and (235, 345).
    for (int k = 0; k < 4; ++k) a.push_back(A::Keyed(family[k], seatMin[k], seatMax[k]));
  }
  // A_RIGHT_BT.
  a.push_back(A::BuiltIn(P(600, 390), P(850, 600)));
  // A_POINT_TABLE.
  a.push_back(A::BuiltIn(P(470, 20), P(770, 20)));
  // A_PROP_WND.
  a.push_back(A::BuiltIn(P(0, 20), P(0, 20)));
  return a;
}

CWndPosLayout& CMaJiangGameWnd::Layout() {
  // The layout is built from AnchorTable on the first call only. LoadWndPosIni and every instance
  // then work on this one object.
  static CWndPosLayout layout(AnchorTable());
  return layout;
}

BOOL CMaJiangGameWnd::LoadWndPosIni() { return Layout().LoadWndPosIni(); }

// [SECTION] Sounds

namespace {

// Offsets in a voice's block, by tile type; -1 no sound.
int DropOffsetOf(BYTE tileType) {
  // Tile types 1 to 9 map to offsets 1 to 9, types 11 to 19 to offsets 20 to 28, and types 21 to
  // 29 to offsets 29 to 37. For example, type 13 maps to 22. Together with the honours below and
  // the five call offsets, each of a block's 39 ids, 0 to 38, is used exactly once.
  if (tileType >= 1 && tileType <= 9) return tileType;
  if (tileType >= 11 && tileType <= 19) return 20 + (tileType - 11);
  if (tileType >= 21 && tileType <= 29) return 29 + (tileType - 21);
  switch (tileType) {
    case 31: return 13;  // 东
    case 32: return 14;  // 南
    case 33: return 15;  // 西
    case 34: return 12;  // 北
    case 35: return 38;  // 红中
    case 36: return 0;   // 白板
    case 37: return 11;  // 发财
    // Types 0, 10, 20 and 30, and anything above 37, have no sound.
    default: return -1;
  }
}

int ActionOffsetOf(DWORD action) {
  // Only single codes are matched. A combined value such as 6 (2 | 4) returns -1 and stays silent.
  switch (action) {
    case 2: return CMaJiangGameWnd::kOffsetChi;
    case 4: return CMaJiangGameWnd::kOffsetPeng;
    case 8:
    case 16: return CMaJiangGameWnd::kOffsetGang;
    case 64:
    case 128: return CMaJiangGameWnd::kOffsetHu;
    default: return -1;
  }
}

int InVoice(BYTE voice, int offset) {
  // Both a voice above 1 and a missing offset give -1. Otherwise the block start is added, so
  // voice 1 with offset 22 gives 300186 + 22 = 300208.
  if (voice > 1 || offset < 0) return -1;
  return static_cast<int>(CMaJiangGameWnd::kVoiceBlock[voice]) + offset;
}

}  // namespace

int CMaJiangGameWnd::GetDropMjWavID(BYTE voice, BYTE tileType) { return InVoice(voice, DropOffsetOf(tileType)); }

int CMaJiangGameWnd::GetActionMjWavID(BYTE voice, DWORD action) { return InVoice(voice, ActionOffsetOf(action)); }

int CMaJiangGameWnd::GetBuHuaMjWavID(BYTE voice) { return InVoice(voice, kOffsetBuHua); }

void CMaJiangGameWnd::PlayDropMjWav(BYTE seat, BYTE tileType) {
  // GetPosWavType gives voice 0 to a seat above 3.
  const int id = GetDropMjWavID(GetPosWavType(seat), tileType);
  // A negative id means no sound. PlayWindowEffect still applies CanPlayEffect.
  if (id >= 0) PlayWindowEffect(static_cast<DWORD>(id));
}

void CMaJiangGameWnd::PlayActionMjWav(BYTE seat, DWORD action) {
  const int id = GetActionMjWavID(GetPosWavType(seat), action);
  if (id >= 0) PlayWindowEffect(static_cast<DWORD>(id));
}

void CMaJiangGameWnd::PlayBuHuaMjWav(BYTE seat) {
  // The flower sound once went out whatever the window's effects switch
  // said; a player who switched the effects off heard it all the same. It
  // is heard like every other effect of the window: not while the window
  // is inactive or its effects are switched off.
  const int id = GetBuHuaMjWavID(GetPosWavType(seat));
  if (id >= 0) PlayWindowEffect(static_cast<DWORD>(id));
}

// [SECTION] Build

CMaJiangGameWnd::CMaJiangGameWnd() : CMaJiangInterface(kMaJiangGameWndFile) {}

CMaJiangGameWnd::~CMaJiangGameWnd() = default;

// Returns FALSE only when the scene window cannot be made. A control that fails only shows up in
// the log entry, and the result is still TRUE.
BOOL CMaJiangGameWnd::Build(CRect& screen, HWND host, WORD gameId) {
  if (!BuildGameWindow(Layout(), "麻将", screen, host, gameId)) return FALSE;

  CPoint at(180, 100);
  // The wall tile count comes from the game id, for example 144 for game 1004.
  const BOOL wall = m_PaiCheng.Build(kPaiChengId, WallTilesOf(gameId), at, this, WND_LAYER_4);
  at = P(215, 145);
  const BOOL pool = m_PaiChi.Build(kPaiChiId, at, this, WND_LAYER_4);
  BOOL hand[kSeats];
  // Hands are built from seat 3 down to seat 0. The checked array lists their results in that same
  // order.
  for (int seat = 3; seat >= 0; --seat) {
    at = kShouPaiAt[seat];
    hand[seat] = m_ShouPai[seat].Build(kShouPaiId[seat], static_cast<BYTE>(seat), at, this, WND_LAYER_3);
  }
  const BOOL clock = BuildTimer(P(345, 225));
  const BOOL start = BuildStartButton(P(400, 565));
  // The second button shares the start button's first place, and its result is not checked.
  BuildSecondButton(P(400, 565));
  const BOOL fps = BuildFpsText();
  BOOL die[2];
  for (int k = 0; k < 2; ++k) {
    at = s_ptShaiZi[k];
    die[k] = m_ShaiZi[k].Build(kShaiZiId[k], at, this, WND_LAYER_3);
  }
  // The size is taken from die 0 only when it was built. Otherwise the 10 by 10 default remains
  // for GifMoveShaiZi.
  if (die[0]) s_szShaiZi = m_ShaiZi[0].GetRect().Size();
  BOOL player[kSeats];
  for (int seat = 3; seat >= 0; --seat) {
    at = kPlayerAt[seat];
    player[seat] = m_Player[seat].Build(kMjPlayerId[seat], static_cast<BYTE>(seat), at, this, WND_LAYER_5, gameId);
  }
  // Ready pictures are built in seat order 0, 2, 1, 3, all at the origin. UpdateCtrlPos moves them
  // later, and their results are not checked.
  for (int seat : {0, 2, 1, 3}) {
    at = P(0, 0);
    m_ReadyPic[seat].Build(kReadyPicId[seat], at, this, WND_LAYER_4);
    m_ReadyPic[seat].SetInfoType(0);
  }
  for (BYTE seat = 0; seat < kSeats; ++seat) {
    BuildChatBubble(seat, kMjChatPicId[seat], kMjChatTextId[seat], kMjChatPicAnimation[seat]);
  }
  at = P(0, 0);
  m_RightBt.Build(kRightBtId, at, this, WND_LAYER_1, kRightBtType);
  // The right button starts hidden, and so does the automatic-play picture below it.
  ShowRightButton(FALSE);
  BuildPicCtrl(m_AutoChuPaiPic, kAutoChuPaiPicId, CRect(0, 0, 100, 100), WND_LAYER_1, kAutoChuPaiAnimation);
  ShowCtrl(m_AutoChuPaiPic, FALSE);
  BuildPropShop(CRect(0, 0, 210, 150));
  at = P(604, 369);
  const BOOL bar = m_ChiPengHu.Build(kChiPengHuId, at, this, WND_LAYER_1);
  at = P(634, 369);
  const BOOL select = m_SelectWnd.Build(kSelectWndId, at, this, WND_LAYER_1);
  const BOOL result = BuildResultWnd(P(250, 125));
  for (int k = 0; k < 2; ++k) {
    // The two joker tiles stand 19 px apart, at x = 80 and x = 99, and start empty with
    // MJ_POS_NONE.
    at = P(80 + 19 * k, 20);
    m_PeiMj[k].Build(kPeiMjId[k], MJ_POS_NONE, 0, at, this, WND_LAYER_3);
  }
  CRect labelRect(10, 5, 40, 40);
  m_PeiLabel.Build(kPeiLabelId, "财神", labelRect, this, WND_LAYER_4);
  m_PeiLabel.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  m_PeiLabel.SetBgPicMode(1);
  m_PeiLabel.SetBgPic(BuildCtrlPic(kPeiLabelAnimation), TRUE);
  ShowCtrl(m_PeiLabel, FALSE);

  // Only these 18 results reach the log. The ready pictures, bubbles, right button, automatic-play
  // picture, prop shop, joker tiles and label can fail silently.
  const BOOL checked[] = {wall,      hand[3],   hand[2],   hand[1],   hand[0], pool,   clock, start,  fps,
                          die[0],    die[1],    player[3], player[2], player[1], player[0], bar, select, result};
  static_assert(sizeof(checked) / sizeof(checked[0]) == kCheckedResults, "the checked Build results");
  LogBuildFailure(kMjLineBuildFailure, checked, kCheckedResults, kCheckedResults, TRUE);

  // Sets the automatic-play state to 255 once all controls exist; DorpAMaJiang sets the same value
  // on every discard.
  m_byAutoChuPaiState = 255;
  return TRUE;
}

// [SECTION] Placement

void CMaJiangGameWnd::UpdateCtrlPos() {
  const CWndPosLayout& layout = Layout();
  auto at = [&](int anchor) { return PlaceAt(layout, anchor); };

  // The wall ignores its anchor and the window size and stands at the fixed kPaiChengX and
  // kPaiChengY.
  MoveTo(m_PaiCheng, P(kPaiChengX, kPaiChengY));
  MoveTo(m_PaiChi, Plus(at(A_PAI_CHI), -5, -20));

  // Each seat's hand with its chat bubble and text beside it.
  struct SSeatPlace {
    int seat;
    int anchor;
    CPoint hand, bubble, text;
  };
  // Each row offsets a hand, its bubble and its text from one anchor. For example, with the Up
  // anchor at p, seat 3's hand goes to p + (-30, -20) and its bubble to p + (240, -30). The text
  // sits 10 px right of and 10 px below the bubble in every row but Left, where it is 35 px right.
  static const SSeatPlace kSeatPlaces[4] = {
      {3, A_SHOU_PAI_UP, P(-30, -20), P(240, -30), P(250, -20)},
      {2, A_SHOU_PAI_LEFT, P(50, 0), P(50, 40), P(85, 50)},
      {1, A_SHOU_PAI_DOWN, P(10, 10), P(-70, -150), P(-60, -140)},
      {0, A_SHOU_PAI_RIGHT, P(-45, 75), P(-185, 245), P(-175, 255)},
  };
  for (const SSeatPlace& s : kSeatPlaces) {
    const CPoint p = at(s.anchor);
    MoveTo(m_ShouPai[s.seat], Plus(p, s.hand.x, s.hand.y));
    MoveTo(m_ChatPic[s.seat], Plus(p, s.bubble.x, s.bubble.y));
    MoveTo(m_ChatText[s.seat], Plus(p, s.text.x, s.text.y));
  }

  CPoint p = at(A_START_BT);
  // The start button goes 150 px left of its anchor and the second button 70 px left, so they no
  // longer overlap as they did at Build.
  MoveTo(m_StartBt, Plus(p, -150, 0));
  MoveTo(m_SecondBt, Plus(p, -70, 0));

  p = at(A_RIGHT_BT);
  MoveTo(m_RightBt, Plus(p, 70, 110));
  MoveTo(m_AutoChuPaiPic, Plus(p, 45, 120));

  p = at(A_POINT_TABLE);
  // Both rectangles are 238 by 95, and the closed one is shifted 212 px right of the open one. An
  // anchor at (0, 0) gives an open rectangle of (2, 170) to (240, 265).
  PlacePointPerGame(CRect(p.x + 2, p.y + 170, p.x + 240, p.y + 265), CRect(p.x + 214, p.y + 170, p.x + 452, p.y + 265));
  p = at(A_PROP_WND);
  // The closed bar spans x = -181 to 19, so 19 px of its 200 px width stay on screen.
  PlacePropWnd(CRect(0, p.y + 220, 200, p.y + 370), CRect(-181, p.y + 220, 19, p.y + 370));

  // The two notes and the give-to-all notice keep fixed places whatever the window size.
  MoveTo(m_BuyNote, P(432, 220));
  MoveTo(m_UseErrorNote, P(387, 240));
  MoveTo(m_GiveItemToAll, P(250, 200));

  // The dice points serve the throw too; they are set also before the dice
  // exist, so that Build puts the dice there.
  s_ptShaiZi[0] = at(A_SHAI_ZI1);
  s_ptShaiZi[1] = at(A_SHAI_ZI2);
  MoveTo(m_ShaiZi[0], s_ptShaiZi[0]);
  MoveTo(m_ShaiZi[1], s_ptShaiZi[1]);

  MoveTo(m_Player[3], Plus(at(A_PLAYER_UP), 300, 0));
  MoveTo(m_Player[2], Plus(at(A_PLAYER_LEFT), 0, -100));
  MoveTo(m_Player[1], Plus(at(A_PLAYER_DOWN), -450, 0));
  MoveTo(m_Player[0], Plus(at(A_PLAYER_RIGHT), 0, 150));

  // The bar's top-left is set and its out-of-screen position is placed 1 px past the window width.
  // UpdatePos runs only once the bar is built, since this can run before Build.
  CPoint barAt = Plus(at(A_CHI_PENG_HU), -70, -110);
  m_ChiPengHu.SetTopLeft(barAt);
  m_ChiPengHu.SetOutScreenPos(m_rect.Width() + 1);
  if (m_ChiPengHu.IsBuild()) m_ChiPengHu.UpdatePos();
  MoveTo(m_SelectWnd, Plus(at(A_SELECT_WND), 0, -110));
  MoveTo(m_ResultWnd, Plus(at(A_RESULT_WND), -30, 0));

  // The array is indexed by seat, so seat 0 uses the Right anchor shifted 140 px left. Each seat
  // panel's ready position and its ready picture share one point.
  const CPoint ready[4] = {Plus(at(A_READY_RIGHT), -140, 0), Plus(at(A_READY_DOWN), -10, 0),
                           Plus(at(A_READY_LEFT), 140, 0), Plus(at(A_READY_UP), -10, 0)};
  for (int seat : {3, 2, 1, 0}) {
    m_Player[seat].SetZhunBeiPos(ready[seat]);
    MoveTo(m_ReadyPic[seat], ready[seat]);
  }

  // The clock takes seats 3, 2, 0, 1 in this order.
  m_Timer.SetPos(Plus(at(A_WATCH_UP), 350, -15), Plus(at(A_WATCH_LEFT), -100, -20),
                 Plus(at(A_WATCH_RIGHT), -15, 185), Plus(at(A_WATCH_DOWN), -510, 0));

  // The base placement runs last, after every mahjong control has moved.
  CGameWnd::UpdateCtrlPos();
}

void CMaJiangGameWnd::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  // Only a left-button release on the use-error note hides it. Every event, that one included, is
  // still passed to CMaJiangInterface.
  if (type == MOUSE_LUP && id == GetIds().dwUseErrorNote) ShowCtrl(m_UseErrorNote, FALSE);
  CMaJiangInterface::OnMouseClick(id, type, flags, point);
}

// [SECTION] Hooks

BOOL CMaJiangGameWnd::DorpAMaJiang(BYTE seat, WORD tileId, BOOL flag) {
  // A seat the table does not have: nothing is given up, nothing recorded.
  if (seat >= kSeats) return FALSE;
  // The flag is kept for GetLastDorpFlag before the hand is asked, so it is recorded even when the
  // hand has no tile to give up.
  m_bLastDorpFlag = flag;
  m_byAutoChuPaiState = 255;
  // DorpAHua calls the same hand method with 2 where a discard passes 1.
  return m_ShouPai[seat].DorpAMaJiang(tileId, TRUE, 1);
}

BOOL CMaJiangGameWnd::DorpAHua(BYTE seat, WORD tileId) {
  if (seat >= kSeats) return FALSE;
  return m_ShouPai[seat].DorpAMaJiang(tileId, TRUE, 2);
}

void CMaJiangGameWnd::OnDorpAMaJiang(BYTE seat, WORD tileId, CPoint from) {
  m_PaiChi.AddAMaJiangWithGif(from, seat, tileId);
  // The tile type is the tile id divided by 4, so id 20 is type 5. An id that IsValidMjID rejects
  // gives type 0, which has no sound.
  PlayDropMjWav(seat, IsValidMjID(tileId) ? static_cast<BYTE>(tileId / 4) : 0);
}

void CMaJiangGameWnd::OnDorpAHua(BYTE seat, WORD tileId, CPoint from) {
  m_PaiChi.AddAHuaWithGif(from, seat, tileId);
  PlayBuHuaMjWav(seat);
}

void CMaJiangGameWnd::CloseAutoChuPai() {
  // Puts every automatic-play field back to its declared default except m_byAutoChuPaiState, which
  // is left as it is.
  m_nAutoChuPai = 0;
  for (int& value : m_nAutoChuPaiValue) value = -1;
  m_wAutoChuPaiMj = 0;
  m_nAutoChuPaiNext = -1;
  m_nAutoChuPaiLast = -1;
  ShowCtrl(m_AutoChuPaiPic, FALSE);
}

// [SECTION] Table

void CMaJiangGameWnd::ClearForStart() {
  m_PaiCheng.ReBuild();
  m_PaiChi.ReBuild();
  for (CCtrlShouPai& hand : m_ShouPai) hand.ReBuild();
  // Dice keep their places and size; only their faces are cleared.
  for (CCtrlShaiZi& die : m_ShaiZi) die.SetNumber(CCtrlShaiZi::kNoFace);
  m_bCanChuPai = FALSE;
  // Clears both joker tiles and hides the label, as HideMajiang_Pei does on its own.
  HideMajiang_Pei();
}

void CMaJiangGameWnd::SetMjFx(BYTE dealerSeat) {
  if (dealerSeat >= kSeats) return;
  // 庄 for the dealer, then 南, 西, 北 in play order.
  m_PaiChi.SetMjFX(dealerSeat, 5);
  BYTE seat = dealerSeat;
  for (BYTE type = 2; type <= 4; ++type) {
    seat = static_cast<BYTE>((seat + 3) % 4);
    m_PaiChi.SetMjFX(seat, type);
  }
}

void CMaJiangGameWnd::GifMoveShaiZi() {
  const int w = s_szShaiZi.cx;
  const int h = s_szShaiZi.cy;
  // Each die grows from a speck while it flies in, rises, and drops onto
  // its place.
  struct SLeg {
    BYTE type;
    DWORD ms;
    CPoint offset[2];  // from each die's point
    float accel;
  };
  // For each die, three GifMove calls are issued from its point. For die 0 at (370, 250), the
  // targets are (290, 230), (330, 170) and then (370, 250) itself, each w by h.
  static const SLeg kLegs[3] = {
      {1, 500, {P(-80, -20), P(-80, -60)}, 10000.0f},
      {2, 100, {P(-40, -80), P(-40, -85)}, -10000.0f},
      {2, 50, {P(0, 0), P(0, 0)}, 10000.0f},
  };
  // Both dice start as 3 by 3 rectangles, 2 px apart, before the first leg.
  CRect speck[2] = {CRect(10, 10, 13, 13), CRect(12, 10, 15, 13)};
  for (int k = 0; k < 2; ++k) m_ShaiZi[k].SetRect(speck[k]);
  for (const SLeg& leg : kLegs) {
    for (int k = 0; k < 2; ++k) {
      const CPoint to = Plus(s_ptShaiZi[k], leg.offset[k].x, leg.offset[k].y);
      CRect target(to.x, to.y, to.x + w, to.y + h);
      m_ShaiZi[k].GifMove(leg.type, leg.ms, target, leg.accel, FALSE, 0, FALSE, FALSE, 0xFFFFFFFF);
    }
  }
}

BOOL CMaJiangGameWnd::SetMajiang_Pei(BYTE tile1, BYTE tile2) {
  // Both tiles are rebuilt as MJ_POS_ME_SMALL and the label is shown; the result is TRUE on every
  // call.
  m_PeiMj[0].ReBuild(MJ_POS_ME_SMALL, tile1);
  m_PeiMj[1].ReBuild(MJ_POS_ME_SMALL, tile2);
  ShowCtrl(m_PeiLabel, TRUE);
  return TRUE;
}

void CMaJiangGameWnd::HideMajiang_Pei() {
  for (CCtrlMajiang& tile : m_PeiMj) tile.ReBuild(MJ_POS_NONE, 0);
  ShowCtrl(m_PeiLabel, FALSE);
}

void CMaJiangGameWnd::SetHavePei(BOOL have) {
  // The flag is stored as 0 or 1 for IsHavePei and passed on to the wall as given.
  m_byHavePei = have ? 1 : 0;
  m_PaiCheng.SetHavePei(have);
}

void CMaJiangGameWnd::ShowRightButton(BOOL show) { ShowCtrl(m_RightBt, show); }
