// [SECTION] CPoker4SeatWnd      seats, bubbles, played rows; building, placing
// [SECTION] CPoker4GameWndBase  the 双扣 table: anchors, build, place, hands
// [SECTION] CPoker4GameWnd      its own tables and log lines
#include "gamesdk/windows/Poker4GameWnd.h"

namespace {

const char kPoker4GameWndFile[] = ".\\Poker4GameWnd";
// Values handed to the base for the window's log entries: the first goes to LogBuildFailure, and
// BombLogLine returns the second.
const int kPoker4LineBuildFailure = 671;
const int kPoker4LineBomb = 1219;

// Child ids, by seat (0 right, 1 bottom, 2 left, 3 top).
const DWORD kReadyMarkFirstId = 48;
// Indexed by seat, so seat 0 (right) gets id 15 and seat 3 (top) gets 12. The ready marks instead
// take kReadyMarkFirstId + seat, which is 48 to 51.
const DWORD kPoker4OutPokerId[4] = {15, 14, 13, 12};
const DWORD kPoker4InfoPicId[4] = {23, 22, 21, 20};
const DWORD kPoker4FacePicId[4] = {33, 32, 31, 30};
// Ids of the three opponents' open groups. Their covered groups use kUpHandId, kRightHandId and
// kLeftHandId.
const DWORD kUpHandZhengId = 25;
const DWORD kRightHandZhengId = 28;
const DWORD kLeftHandZhengId = 26;

// Offsets from the seat's anchor, by seat.
const CPoint kPoker4ChatPicOffset[4] = {CPoint(-300, 0), CPoint(50, -230), CPoint(200, 0), CPoint(-200, 30)};
// PlaceSeats adds these to the seat's Player anchor. For seat 0 at anchor (x, y), the bubble goes
// to (x - 300, y) and its text to (x - 290, y + 10).
const CPoint kPoker4ChatTextOffset[4] = {CPoint(-290, 10), CPoint(60, -220), CPoint(235, 10), CPoint(-190, 40)};
// UpdateCtrlPos adds these to the covered groups' Hand anchors. The open groups stand on their own
// Zheng anchors with no offset.
const CPoint kHandOffset[4] = {CPoint(-27, 0), CPoint(0, 0), CPoint(4, 0), CPoint(-254, -60)};
// PlaceReadyMarks adds these to the Ready anchor to place each seat's ready mark.
const CPoint kReadyMarkOffset[4] = {CPoint(15, 0), CPoint(-65, 0), CPoint(0, 0), CPoint(-15, 0)};
// UpdateCtrlPos adds these to the Face anchor of each seat's face picture.
const CPoint kFaceOffset[4] = {CPoint(35, 0), CPoint(0, 0), CPoint(-80, 0), CPoint(-20, 0)};
// Families are placed Up, Left, Down, Right.
const BYTE kPoker4SeatOrder[4] = {3, 2, 1, 0};

}  // namespace

// [SECTION] CPoker4SeatWnd

CPoker4SeatWnd::SeatKeys CPoker4SeatWnd::kPlayerKeys = {"Player_Up", "Player_Left", "Player_Down", "Player_Right"};
// Each family lists its layout-file keys Up, Left, Down, Right. AddFamily pushes them in that
// order, so SeatAnchor(familyUp, seat) reaches seat 3 at the first key and seat 0 at the last.
CPoker4SeatWnd::SeatKeys CPoker4SeatWnd::kOutPokerKeys = {"OutPoker_Up", "OutPoker_Left", "OutPoker_Down",
                                                          "OutPoker_Right"};
CPoker4SeatWnd::SeatKeys CPoker4SeatWnd::kHandPokerKeys = {"HandPoker_Up", "HandPoker_Left", "HandPoker_Down",
                                                           "HandPoker_Right"};
// The open-hand family has its own keys, but AddTableAnchors gives it the covered hand's points.
CPoker4SeatWnd::SeatKeys CPoker4SeatWnd::kHandZhengKeys = {"HandPoker_Zheng_Up", "HandPoker_Zheng_Left",
                                                           "HandPoker_Zheng_Down", "HandPoker_Zheng_Right"};
// These four families are placed over the shared SeatMin and SeatMax points.
CPoker4SeatWnd::SeatKeys CPoker4SeatWnd::kInfoKeys = {"Info_Up", "Info_Left", "Info_Down", "Info_Right"};
CPoker4SeatWnd::SeatKeys CPoker4SeatWnd::kReadyKeys = {"Ready_Up", "Ready_Left", "Ready_Down", "Ready_Right"};
CPoker4SeatWnd::SeatKeys CPoker4SeatWnd::kFaceKeys = {"Face_Up", "Face_Left", "Face_Down", "Face_Right"};
CPoker4SeatWnd::SeatKeys CPoker4SeatWnd::kWatchKeys = {"Watch_Up", "Watch_Left", "Watch_Down", "Watch_Right"};
// Made on first use: a table may be asked for while other files' globals
// are still being made.
const CPoker4SeatWnd::SeatPoints& CPoker4SeatWnd::SeatMin() {
  // Index k pairs with SeatMax()[k] in AddFamily, Up first. For example, the Up seat's anchor runs
  // from (300, 140) to (480, 230).
  static const SeatPoints points = {P(300, 140), P(167, 227), P(300, 300), P(457, 227)};
  return points;
}

const CPoker4SeatWnd::SeatPoints& CPoker4SeatWnd::SeatMax() {
  static const SeatPoints points = {P(480, 230), P(235, 345), P(480, 475), P(710, 345)};
  return points;
}

CPoker4SeatWnd::CPoker4SeatWnd(const char* sourceFile) : CPokerInterface(sourceFile, kSeats) {
  // Every hand entry starts null until a derived constructor points it at a group.
  for (CCtrlPokerGroup*& hand : m_pHandPoker) hand = nullptr;
}

CPoker4SeatWnd::~CPoker4SeatWnd() = default;

// Appends four keyed anchors in key order. A family added when the vector holds n entries
// therefore takes indices n to n + 3, so the enums depend on the order of the calls.
void CPoker4SeatWnd::AddFamily(std::vector<SWndPosAnchor>& anchors, SeatKeys& keys, const SeatPoints& min,
                               const SeatPoints& max) {
  for (int k = 0; k < 4; ++k) anchors.push_back(SWndPosAnchor::Keyed(keys[k], min[k], max[k]));
}

// Pushes exactly 19 anchors in ETableAnchor order, which is A_TABLE_COUNT. Adding, dropping or
// moving a push shifts every index the derived enums number from A_TABLE_COUNT.
void CPoker4SeatWnd::AddTableAnchors(std::vector<SWndPosAnchor>& a) {
  a.push_back(SWndPosAnchor::Keyed("Compass", P(290, 190), P(463, 300)));
  a.push_back(SWndPosAnchor::Keyed("StartBt", P(550, 466), P(780, 710)));
  const CPoint playerMin[4] = {P(230, -15), P(-10, 145), P(230, 466), P(625, 145)};
  const CPoint playerMax[4] = {P(395, 2), P(20, 260), P(395, 710), P(910, 260)};
  AddFamily(a, kPlayerKeys, playerMin, playerMax);
  a.push_back(SWndPosAnchor::Keyed("ResultWnd", P(145, 37), P(320, 140)));
  const CPoint outMin[4] = {P(271, 120), P(162, 190), P(271, 263), P(363, 190)};
  const CPoint outMax[4] = {P(430, 180), P(235, 295), P(430, 450), P(600, 295)};
  AddFamily(a, kOutPokerKeys, outMin, outMax);
  const CPoint handMin[4] = {P(65, 40), P(86, 5), P(65, 353), P(547, 5)};
  const CPoint handMax[4] = {P(240, 65), P(125, 177), P(240, 575), P(824, 177)};
  AddFamily(a, kHandPokerKeys, handMin, handMax);
  // The open-hand family reuses the covered family's handMin and handMax, so both start from the
  // same default points.
  AddFamily(a, kHandZhengKeys, handMin, handMax);
}

// Builds in a fixed order and records in r the results the failure entry names. The second button,
// ready marks and bubbles are built, but their results are not recorded.
void CPoker4SeatWnd::BuildSeatControls(WORD gameId, SSeatResults& r) {
  r.clock = BuildTimer(P(345, 225));
  m_Timer.SetShow(0, 0, 0, 1);  // seats 3, 2, 0, 1: the clock shows for the player only
  r.start = BuildStartButton(P(380, 565));
  BuildSecondButton(P(380, 565));
  r.fps = BuildFpsText();
  const CPoint playerAt[kSeats] = {P(715, 230), P(373, 546), P(15, 230), P(155, 45)};
  // Panels are built from seat 3 down to seat 0, each given its seat number and the game id.
  for (int seat = 3; seat >= 0; --seat) {
    CPoint at = playerAt[seat];
    r.player[seat] = m_Player[seat].Build(kFourSeatPlayerId[seat], static_cast<BYTE>(seat), at, this, WND_LAYER_4, gameId);
  }
  // Ready marks are built in the order 0, 2, 1, 3, each with id kReadyMarkFirstId + seat and info
  // type 0.
  for (int seat : {0, 2, 1, 3}) {
    CPoint origin(0, 0);
    m_ReadyMark[seat].Build(kReadyMarkFirstId + static_cast<DWORD>(seat), origin, this, WND_LAYER_4);
    m_ReadyMark[seat].SetInfoType(0);
  }
  for (BYTE seat = 0; seat < kSeats; ++seat) {
    BuildChatBubble(seat, kFourSeatChatPicId[seat], kFourSeatChatTextId[seat], kFourSeatChatPicAnimation[seat]);
  }
  r.result = BuildResultWnd(P(200, 75));
}

// Played rows are built in the order 3, 0, 1, 2. Each seat builds from its own copy of rect, so
// nothing one Build does to its rectangle reaches the next seat.
void CPoker4SeatWnd::BuildOutPoker(CRect rect, ENUM_WND_LAYER layer, SSeatResults& r) {
  for (int seat : {3, 0, 1, 2}) {
    CRect row = rect;
    r.out[seat] = m_OutPoker[seat].Build(kPoker4OutPokerId[seat], 0, 1, row, this, layer, 0);
  }
}

// Seats are visited Up first. The panel goes to its Player anchor, and the bubble and text go to
// that point plus their offsets. For example, a Down anchor at (400, 500) puts seat 1's bubble at
// (450, 270).
void CPoker4SeatWnd::PlaceSeats(const CWndPosLayout& layout, int playerUp, const CPoint (&bubble)[4],
                                const CPoint (&text)[4]) {
  for (BYTE seat : kPoker4SeatOrder) {
    // SeatAnchor gives playerUp + 3 - seat, so seat 3 reads the Up entry and seat 0 reads the
    // Right entry.
    const CPoint p = PlaceAt(layout, SeatAnchor(playerUp, seat));
    MoveTo(m_Player[seat], p);
    MoveTo(m_ChatPic[seat], Add(p, bubble[seat]));
    MoveTo(m_ChatText[seat], Add(p, text[seat]));
  }
}

// The Ready anchor sets the panel's ready position directly and, plus the mark offset, the ready
// mark's place.
void CPoker4SeatWnd::PlaceReadyMarks(const CWndPosLayout& layout, int readyUp, const CPoint (&mark)[4]) {
  for (BYTE seat : kPoker4SeatOrder) {
    const CPoint p = PlaceAt(layout, SeatAnchor(readyUp, seat));
    m_Player[seat].SetZhunBeiPos(p);
    MoveTo(m_ReadyMark[seat], Add(p, mark[seat]));
  }
}

void CPoker4SeatWnd::PlaceTableCommon(const CWndPosLayout& layout, int watchUp, int pointTable, int propWnd) {
  auto at = [&](int anchor) { return PlaceAt(layout, anchor); };
  // The clock takes its places in the order seat 3, 2, 0, 1.
  m_Timer.SetPos(at(SeatAnchor(watchUp, 3)), at(SeatAnchor(watchUp, 2)), at(SeatAnchor(watchUp, 0)),
                 at(SeatAnchor(watchUp, 1)));
  // Both points-table rectangles start on the anchor's row and are 95 high. The second starts 212
  // pixels right of the first.
  CPoint p = at(pointTable);
  PlacePointPerGame(CRect(p.x + 2, p.y, p.x + 240, p.y + 95), CRect(p.x + 214, p.y, p.x + 452, p.y + 95));
  p = at(propWnd);
  // Only the anchor's y is read. Both prop bar rectangles span y + 245 to y + 395, one at x 0 to
  // 200 and the other at x -181 to 19.
  PlacePropWnd(CRect(0, p.y + 245, 200, p.y + 395), CRect(-181, p.y + 245, 19, p.y + 395));
  // The three notes stand at fixed points, whatever the layout.
  MoveTo(m_BuyNote, P(432, 220));
  MoveTo(m_UseErrorNote, P(387, 240));
  MoveTo(m_GiveItemToAll, P(250, 200));
}

// [SECTION] CPoker4GameWndBase

std::vector<SWndPosAnchor> CPoker4GameWndBase::AnchorTable() {
  // The push order here is EAnchor: the 19 table anchors, then FaPaiPoker at index 19, and so on
  // through the Watch family ending at index 41, one below A_COUNT.
  typedef SWndPosAnchor A;
  std::vector<SWndPosAnchor> a;
  AddTableAnchors(a);
  // The dealt cards and the bomb default to the corner in a file that
  // lacks them, yet stand at (50, 300) while no file was read.
  a.push_back({"FaPaiPoker", P(0, 0), P(0, 0), P(50, 300), P(50, 300)});
  a.push_back({"Bomb", P(0, 0), P(0, 0), P(50, 300), P(50, 300)});
  a.push_back(A::Keyed("ChuPaiBt", P(225, 310), P(395, 530)));
  // These three built-in anchors are A_RIGHT_BT, A_POINT_TABLE and A_PROP_WND, in that order.
  a.push_back(A::BuiltIn(P(600, 420), P(855, 640)));
  a.push_back(A::BuiltIn(P(470, 20), P(770, 20)));
  a.push_back(A::BuiltIn(P(0, 20), P(0, 20)));
  a.push_back(A::Keyed("DiPai", P(240, 6), P(400, 15)));
  // Info, Ready, Face and Watch, in that order, all over the same SeatMin and SeatMax points, fill
  // indices 26 to 41.
  for (SeatKeys* keys : {&kInfoKeys, &kReadyKeys, &kFaceKeys, &kWatchKeys}) AddFamily(a, *keys, SeatMin(), SeatMax());
  return a;
}

// The layout is held by reference, so the tables passed in must outlive the window. Each entry
// starts on what HandGroup(seat, TRUE) returns: the covered group, or m_MyPoker for seat 1.
CPoker4GameWndBase::CPoker4GameWndBase(const char* sourceFile, int buildLine, int bombLine, CWndPosLayout& layout)
    : CPoker4SeatWnd(sourceFile), m_layout(layout), m_nBuildLine(buildLine), m_nBombLine(bombLine) {
  m_pHandPoker[0] = &m_RightHand;
  m_pHandPoker[1] = &m_MyPoker;
  m_pHandPoker[2] = &m_LeftHand;
  m_pHandPoker[3] = &m_UpHand;
  // The own hand given here is the same m_MyPoker that seat 1's entry points at.
  SetOwnHand(&m_MyPoker);
}

CPoker4GameWndBase::~CPoker4GameWndBase() = default;

// Reads into the tables this window was constructed with, so each derived class loads into its own
// layout.
BOOL CPoker4GameWndBase::LoadWndPosIni() { return m_layout.LoadWndPosIni(); }

// UpdateCtrlPos calls this with TRUE to place the covered groups. ChangePokerGroup calls it with
// the caller's choice.
CCtrlPokerGroup* CPoker4GameWndBase::HandGroup(BYTE seat, BOOL covered) {
  switch (seat) {
    case 0:
      return covered ? &m_RightHand : &m_RightHandZheng;
    case 1:
      return &m_MyPoker;
    case 2:
      return covered ? &m_LeftHand : &m_LeftHandZheng;
    case 3:
      return covered ? &m_UpHand : &m_UpHandZheng;
    default:
      return nullptr;
  }
}

// The seat controls and played rows are built first because their results fill SSeatResults, which
// the failure entry below reads.
BOOL CPoker4GameWndBase::Build(CRect& screen, HWND host, WORD gameId) {
  if (!BuildGameWindow(m_layout, "扑克牌", screen, host, gameId)) return FALSE;

  SSeatResults r;
  BuildSeatControls(gameId, r);
  BuildOutPoker(CRect(0, 0, 180, 100), WND_LAYER_2, r);
  CRect wide(0, 0, 570, 120);
  CRect column(0, 0, 75, 355);
  // Top hands take the wide 570 x 120 rectangle and side hands the 75 x 355 column. Only the
  // covered hands' and the player's results enter the failure entry.
  BOOL upHand = m_UpHand.Build(kUpHandId, 1, 0, wide, this, WND_LAYER_3, 1);
  m_UpHandZheng.Build(kUpHandZhengId, 0, 1, wide, this, WND_LAYER_3, 0);
  BOOL rightHand = m_RightHand.Build(kRightHandId, 1, 0, column, this, WND_LAYER_3, 1);
  m_RightHandZheng.Build(kRightHandZhengId, 1, 1, column, this, WND_LAYER_3, 0);
  BOOL myHand = m_MyPoker.Build(kMyPokerId, wide, this, WND_LAYER_2);
  BOOL leftHand = m_LeftHand.Build(kLeftHandId, 1, 0, column, this, WND_LAYER_3, 1);
  m_LeftHandZheng.Build(kLeftHandZhengId, 1, 1, column, this, WND_LAYER_3, 0);
  m_PokerGif.Build(kPokerGifId, 0, 0, wide, this, WND_LAYER_3, 1);
  // The four-seat table shows its bomb in front of the played cards.
  BuildBomb(CRect(0, 0, 200, 100));
  if (m_Bomb.IsBuild()) m_Bomb.SetWndLayer(WND_LAYER_1, TRUE);

  // BuildPlayButtons writes one result per button into play. The buttons start 90 pixels apart,
  // and UpdateCtrlPos moves them later.
  BOOL play[3];
  const CPoint playAt[3] = {P(0, 0), P(90, 0), P(180, 0)};
  BuildPlayButtons(playAt, CRect(0, 50, 100, 100), play);
  BuildRightButtons(CRect(0, 0, 100, 100));
  BuildPropShop(CRect(0, 0, 238, 95));
  BOOL info[kSeats];
  // Info and face pictures are built in seat order 3, 0, 1, 2. Only the info results are recorded.
  for (int seat : {3, 0, 1, 2}) {
    CPoint origin(0, 0);
    info[seat] = m_InfoPic[seat].Build(kPoker4InfoPicId[seat], origin, this, WND_LAYER_3);
  }
  for (int seat : {3, 0, 1, 2}) {
    CPoint origin(0, 0);
    m_FacePic[seat].Build(kPoker4FacePicId[seat], origin, this, WND_LAYER_2);
  }
  BOOL message = BuildMessageLine();

  // The entry's forty places; those the window does not check stay 1.
  const BOOL checked[40] = {r.clock,  r.start,  r.fps,     r.player[2], r.player[1], r.player[0], r.result,
                            r.out[0], r.out[1], r.out[2],  rightHand,   myHand,      leftHand,    1,
                            1,        1,        1,         1,           1,           1,           play[0],
                            play[1],  play[2],  info[0],   info[1],     info[2],     1,           1,
                            message,  1,        r.player[3], r.out[3],  upHand,      info[3],     1,
                            1,        1,        1,         1,           1};
  // Position k in checked is entry place k + 1. For example, r.clock is place 1, message is place
  // 29 and r.player[3] is place 31, so moving a result changes which control is reported.
  LogBuildFailure(m_nBuildLine, checked, 40, 40, FALSE);

  // Every Build resets the auto-play fields and sets the two extra fields to the same values a new
  // window starts with.
  ResetAutoChuPaiFields();
  m_nAutoExtra1 = -1;
  m_nAutoExtra2 = 0;
  return TRUE;
}

// Ends with CGameWnd::UpdateCtrlPos, so the common controls are placed after this window's own.
void CPoker4GameWndBase::UpdateCtrlPos() {
  const CWndPosLayout& layout = m_layout;
  auto at = [&](int anchor) { return PlaceAt(layout, anchor); };

  CPoint p = at(A_START_BT);
  MoveTo(m_StartBt, p);
  // The second button stands 80 pixels right of the start button, at the same height.
  MoveTo(m_SecondBt, P(p.x + 80, p.y));
  PlaceSeats(layout, A_PLAYER_UP, kPoker4ChatPicOffset, kPoker4ChatTextOffset);
  MoveTo(m_ResultWnd, at(A_RESULT_WND));

  // For example, seat 3 with a Hand anchor at (100, 50) gets its covered group at (-154, -10).
  for (BYTE seat : kPoker4SeatOrder) {
    MoveTo(*HandGroup(seat, TRUE), Add(at(SeatAnchor(A_HAND_POKER_UP, seat)), kHandOffset[seat]));
  }
  // Seat 1 has no open group, so A_HAND_ZHENG_DOWN is never read here.
  MoveTo(m_UpHandZheng, at(A_HAND_ZHENG_UP));
  MoveTo(m_LeftHandZheng, at(A_HAND_ZHENG_LEFT));
  MoveTo(m_RightHandZheng, at(A_HAND_ZHENG_RIGHT));

  MoveTo(m_PokerGif, at(A_FA_PAI_POKER));
  MoveTo(m_Bomb, at(A_BOMB));

  for (BYTE seat : kPoker4SeatOrder) MoveTo(m_OutPoker[seat], at(SeatAnchor(A_OUT_POKER_UP, seat)));

  const CPoint chuPai = at(A_CHU_PAI_BT);
  // The three play buttons run right from the ChuPai anchor, 90 pixels apart. The auto-play hint
  // and message line hang off the same point.
  for (int k = 0; k < 3; ++k) MoveTo(m_PlayBt[k], P(chuPai.x + 90 * k, chuPai.y));
  MoveTo(m_AutoTiShi, P(chuPai.x - 40, chuPai.y - 100));
  MoveTo(m_MessageLine, P(chuPai.x + 50, chuPai.y - 25));

  // The two right buttons and the auto-play picture are offsets from the built-in A_RIGHT_BT.
  p = at(A_RIGHT_BT);
  MoveTo(m_RightBt1, P(p.x + 70, p.y + 40));
  MoveTo(m_AutoChuPaiPic, P(p.x + 45, p.y + 50));
  MoveTo(m_RightBt2, P(p.x + 70, p.y + 85));

  for (BYTE seat : kPoker4SeatOrder) MoveTo(m_InfoPic[seat], at(SeatAnchor(A_INFO_UP, seat)));
  PlaceReadyMarks(layout, A_READY_UP, kReadyMarkOffset);
  for (BYTE seat : kPoker4SeatOrder) MoveTo(m_FacePic[seat], Add(at(SeatAnchor(A_FACE_UP, seat)), kFaceOffset[seat]));
  PlaceTableCommon(layout, A_WATCH_UP, A_POINT_TABLE, A_PROP_WND);
  CGameWnd::UpdateCtrlPos();
}

// Hiding the current group before swapping leaves only the chosen group of a seat on show. For
// seat 1, both choices are m_MyPoker, which is hidden and shown again.
void CPoker4GameWndBase::ChangePokerGroup(BYTE seat, BOOL covered) {
  if (seat >= kSeats) return;
  if (m_pHandPoker[seat] != nullptr) ShowCtrl(*m_pHandPoker[seat], FALSE);
  m_pHandPoker[seat] = HandGroup(seat, covered);
  ShowCtrl(*m_pHandPoker[seat], TRUE);
}

void CPoker4GameWndBase::ClearForStart() {
  m_Timer.Stop(FALSE);
  ShowCtrl(m_ResultWnd, FALSE);
  for (BYTE seat = 0; seat < kSeats; ++seat) {
    m_OutPoker[seat].ReBuild();
    // Only the group on show is emptied: a covered hand that an open one
    // replaced comes back with the cards it held.
    if (m_pHandPoker[seat] != nullptr) m_pHandPoker[seat]->ReBuild();
    ChangePokerGroup(seat, TRUE);
    // The info and face pictures go back to type 0, the face to side 0 as well.
    m_InfoPic[seat].SetInfoType(0);
    m_FacePic[seat].SetInfoType(0, 0);
  }
  HideChuPaiBt();
  m_MessageLine.SetName("", TRUE);
}

// Closing auto-play only calls ResetAutoChuPai; this window adds nothing of its own.
void CPoker4GameWndBase::CloseAutoChuPai() { ResetAutoChuPai(); }

// Emptying the played row and clearing the info picture before setting the face leaves the face
// alone in that spot. SetInfoType takes side first, then type.
void CPoker4GameWndBase::ShowFace(BYTE seat, BYTE type, BYTE side) {
  if (seat >= kSeats) return;
  m_OutPoker[seat].ReBuild();
  m_InfoPic[seat].SetInfoType(0);
  m_FacePic[seat].SetInfoType(side, type);
}

// [SECTION] CPoker4GameWnd

CWndPosLayout& CPoker4GameWnd::Layout() {
  // Built from AnchorTable on the first call and kept for the rest of the process. The constructor
  // passes it to the base by reference.
  static CWndPosLayout layout(AnchorTable());
  return layout;
}

// Gives the base this file's name, its two log-entry values and the class's layout.
CPoker4GameWnd::CPoker4GameWnd() : CPoker4GameWndBase(kPoker4GameWndFile, kPoker4LineBuildFailure, kPoker4LineBomb, Layout()) {}

CPoker4GameWnd::~CPoker4GameWnd() = default;
