// CPoker4GameWnd: the four-seat 双扣 window (双扣 2003, 百变双扣 2004).
// Seats are screen places: 0 right, 1 bottom (the player here), 2 left,
// 3 top. Each opponent's hand is shown by one of two groups, small covered
// backs with the card count or the open cards (shown once the hand is
// revealed); ChangePokerGroup switches between them.
//
// CQ2KGameWnd (千变双扣 2006) is the same window under another name, with
// its own layout tables and log lines: both are CPoker4GameWndBase, which
// holds all the code. What the four seats share with the 牛牛 window
// (CPoker4_2GameWnd) is CPoker4SeatWnd.
//
// The game program builds it, calls SetScreenRect (only then do the
// controls stand at their layout places), drives its frames and pushes
// the game into the operations below and the public members; it hears of
// clicks by overriding OnMouseClick and the hooks of CPokerInterface.
//
// [SECTION] CPoker4SeatWnd      the four-seat card table (also under 牛牛)
// [SECTION] CPoker4GameWndBase  the 双扣 table, its anchors
// [SECTION] CPoker4GameWnd
#pragma once

#include <vector>

#include "gamesdk/CtrlMyPoker.h"
#include "gamesdk/CtrlPKFaceInfo.h"
#include "gamesdk/CtrlPKPicInfo.h"
#include "gamesdk/CtrlPlayer.h"
#include "gamesdk/CtrlPokerGif.h"
#include "gamesdk/CtrlPokerGroup.h"
#include "gamesdk/windows/PokerInterface.h"
#include "gamesdk/windows/WndPosLayout.h"

// [SECTION] CPoker4SeatWnd

// What the four-seat card windows (双扣 and 牛牛) share: the seat panels,
// ready marks, chat bubbles and played rows of four seats, the hand table,
// and how these and the common controls are built and placed.
class CPoker4SeatWnd : public CPokerInterface {
 public:
  static constexpr int kSeats = 4;
  typedef const char* const SeatKeys[4];
  typedef CPoint SeatPoints[4];
  // Layout families, Up, Left, Down, Right: seats 3, 2, 1, 0, so the
  // anchor of a seat is the family's first + 3 - seat.
  static int SeatAnchor(int familyUp, int seat) { return familyUp + 3 - seat; }
  // The anchors every four-seat table starts its tables with
  // (AddTableAnchors); each window goes on from A_TABLE_COUNT.
  enum ETableAnchor {
    A_COMPASS,
    A_START_BT,
    A_PLAYER_UP,
    A_PLAYER_LEFT,
    A_PLAYER_DOWN,
    A_PLAYER_RIGHT,
    A_RESULT_WND,
    A_OUT_POKER_UP,
    A_OUT_POKER_LEFT,
    A_OUT_POKER_DOWN,
    A_OUT_POKER_RIGHT,
    A_HAND_POKER_UP,
    A_HAND_POKER_LEFT,
    A_HAND_POKER_DOWN,
    A_HAND_POKER_RIGHT,
    A_HAND_ZHENG_UP,
    A_HAND_ZHENG_LEFT,
    A_HAND_ZHENG_DOWN,
    A_HAND_ZHENG_RIGHT,
    A_TABLE_COUNT
  };

  ~CPoker4SeatWnd() override;
  CPoker4SeatWnd(const CPoker4SeatWnd&) = delete;
  CPoker4SeatWnd& operator=(const CPoker4SeatWnd&) = delete;

  // Members; arrays are indexed by seat.
  CCtrlPlayer m_Player[kSeats];
  CCtrlPKPicInfo m_ReadyMark[kSeats];
  int m_nSeatValue[kSeats] = {-1, -1, -1, -1};  // for the game program
  CCtrlPokerGroup m_OutPoker[kSeats];
  CCtrlPokerGroup* m_pHandPoker[kSeats];  // the group showing each seat's hand

 protected:
  explicit CPoker4SeatWnd(const char* sourceFile);

  static CPoint Add(CPoint a, CPoint b) { return CPoint(a.x + b.x, a.y + b.y); }

  static SeatKeys kPlayerKeys, kOutPokerKeys, kHandPokerKeys, kHandZhengKeys, kInfoKeys, kReadyKeys, kFaceKeys,
      kWatchKeys;
  // The family's four keyed anchors, each its own default.
  static void AddFamily(std::vector<SWndPosAnchor>& anchors, SeatKeys& keys, const SeatPoints& min,
                        const SeatPoints& max);
  // Every four-seat table's anchors up to the dealt cards: the compass,
  // the start button, the panels, the result window and the played, hand
  // and open-hand families.
  static void AddTableAnchors(std::vector<SWndPosAnchor>& anchors);
  // The places of the Info family, which the Ready, Face and Watch ones
  // share.
  static const SeatPoints& SeatMin();
  static const SeatPoints& SeatMax();

  // The results of the controls built first, which the failure entry
  // names.
  struct SSeatResults {
    BOOL clock;
    BOOL start;
    BOOL fps;
    BOOL player[kSeats];
    BOOL result;
    BOOL out[kSeats];
  };
  // The turn clock (shown for the player only), the start and second
  // buttons, the FPS text, the panels, ready marks, bubbles and the result
  // window.
  void BuildSeatControls(WORD gameId, SSeatResults& results);
  // The played rows, seats 3, 0, 1, 2.
  void BuildOutPoker(CRect rect, ENUM_WND_LAYER layer, SSeatResults& results);

  // Each seat's panel at its Player anchor, bubble and text at their
  // offsets from it.
  void PlaceSeats(const CWndPosLayout& layout, int playerUp, const CPoint (&bubble)[4], const CPoint (&text)[4]);
  // The panels' status pictures at the Ready anchors, the ready marks at
  // their offsets from them.
  void PlaceReadyMarks(const CWndPosLayout& layout, int readyUp, const CPoint (&mark)[4]);
  // The clock's seat places, the points table and prop bar from their
  // anchors, the notes at their fixed places.
  void PlaceTableCommon(const CWndPosLayout& layout, int watchUp, int pointTable, int propWnd);
};

// [SECTION] CPoker4GameWndBase

class CPoker4GameWndBase : public CPoker4SeatWnd {
 public:

  // Index of each anchor in the tables, in the order the layout file's
  // keys are read; a family runs Up, Left, Down, Right (SeatAnchor).
  enum EAnchor {
    A_FA_PAI_POKER = A_TABLE_COUNT,
    A_BOMB,
    A_CHU_PAI_BT,
    A_RIGHT_BT,     // built in
    A_POINT_TABLE,  // built in
    A_PROP_WND,     // built in, only its y is used
    A_DI_PAI,
    A_INFO_UP,
    A_INFO_LEFT,
    A_INFO_DOWN,
    A_INFO_RIGHT,
    A_READY_UP,
    A_READY_LEFT,
    A_READY_DOWN,
    A_READY_RIGHT,
    A_FACE_UP,
    A_FACE_LEFT,
    A_FACE_DOWN,
    A_FACE_RIGHT,
    A_WATCH_UP,
    A_WATCH_LEFT,
    A_WATCH_DOWN,
    A_WATCH_RIGHT,
    A_COUNT
  };
  // The anchors each of the two classes makes its own tables from.
  static std::vector<SWndPosAnchor> AnchorTable();

  ~CPoker4GameWndBase() override;
  CPoker4GameWndBase(const CPoker4GameWndBase&) = delete;
  CPoker4GameWndBase& operator=(const CPoker4GameWndBase&) = delete;

  // FALSE when the root cannot be made; a control that fails to build is
  // logged and the window runs without it.
  BOOL Build(CRect& screen, HWND host, WORD gameId) override;
  // Reads the game's layout file into this class's tables.
  BOOL LoadWndPosIni();
  const CWndPosLayout& WndLayout() const { return m_layout; }
  void UpdateCtrlPos() override;
  // Empties the table for a new game: every opponent ends on his covered
  // hand, shown with whatever cards it still holds.
  virtual void ClearForStart();
  void CloseAutoChuPai() override;

  // Shows a seat's hand by its covered backs (non-zero) or its open cards;
  // the own hand stays. A seat above 3 does nothing.
  void ChangePokerGroup(BYTE seat, BOOL covered);
  // Empties the seat's played row and shows the face `type` of `side`.
  void ShowFace(BYTE seat, BYTE type, BYTE side);
  // The four-seat table shows no remaining counts.
  void SetRemainPaiNum(BYTE /*seat*/, int /*count*/) {}

  // The covered (non-zero) or open group of an opponent's seat; the own
  // hand for seat 1; NULL above 3.
  CCtrlPokerGroup* HandGroup(BYTE seat, BOOL covered);

  // Members; arrays are indexed by seat.
  CCtrlPokerGroup m_UpHand;        // seat 3, covered
  CCtrlPokerGroup m_UpHandZheng;   // seat 3, open
  CCtrlPokerGroup m_RightHand;     // seat 0, covered
  CCtrlPokerGroup m_RightHandZheng;
  CCtrlMyPoker m_MyPoker;
  CCtrlPokerGroup m_LeftHand;      // seat 2, covered
  CCtrlPokerGroup m_LeftHandZheng;
  CCtrlPokerGif m_PokerGif;
  CCtrlPKPicInfo m_InfoPic[kSeats];
  CCtrlPKFaceInfo m_FacePic[kSeats];
  // For the game program; Build sets them to -1 and 0.
  int m_nAutoExtra1 = -1;
  int m_nAutoExtra2 = 0;

 protected:
  // `sourceFile` and the two lines name the window in its log entries;
  // `layout` is the class's own pair of anchor tables.
  CPoker4GameWndBase(const char* sourceFile, int buildLine, int bombLine, CWndPosLayout& layout);
  int BombLogLine() const override { return m_nBombLine; }

 private:
  CWndPosLayout& m_layout;
  int m_nBuildLine;
  int m_nBombLine;
};

// [SECTION] CPoker4GameWnd

class CPoker4GameWnd : public CPoker4GameWndBase {
 public:
  // The class's anchor tables, shared by every instance for the process.
  static CWndPosLayout& Layout();

  CPoker4GameWnd();
  ~CPoker4GameWnd() override;
};
