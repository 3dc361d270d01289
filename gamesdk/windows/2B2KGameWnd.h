// The two-seat card windows: C2B2KGameWnd (二人百变双扣, game 2007) here;
// CNGNGameWnd (the stake game 2010, NGNGameWnd.h) and CPoker2GameWnd
// (关牌, game 2005, Poker2GameWnd.h) build on the same table.
//
// Window seat 0 is the opponent, drawn at the top (layout keys "_Up"),
// seat 1 the player at this computer, at the bottom ("_Down"). Two
// controls keep the library's four places instead: the seat panels sit at
// panel places 3 (top) and 1 (bottom), and the turn clock counts the
// opponent's turn as clock seat 3 and the player's as clock seat 1. The
// clock stays hidden when asked to count for clock seat 0 or 2, which no
// seat of this table has.
//
// CTwoSeatPokerWnd holds what the three windows share: the members, their
// Build, the placement from the layout and ClearForStart. Each window adds
// its own controls through the protected steps, keeps its own anchor
// tables and names itself in its log entries. The game program builds a
// window, calls SetScreenRect (only then do the controls stand at their
// layout places), drives its frames and pushes the game into the
// operations and the public members.
//
// [SECTION] CTwoSeatPokerWnd   the shared table
// [SECTION] Anchors            the layout keys and built-in anchors
// [SECTION] C2B2KGameWnd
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

// [SECTION] CTwoSeatPokerWnd

class CTwoSeatPokerWnd : public CPokerInterface {
 public:
  static constexpr int kSeats = 2;
  // Places of the panels and the clock, by window seat.
  static constexpr BYTE kPanelSeat[kSeats] = {3, 1};

  // [SECTION] Anchors
  // Index of each anchor in a two-seat window's tables, in the order the
  // layout file's keys are read; the last three have no key.
  enum EAnchor {
    A_COMPASS,  // read, places nothing
    A_START_BT,
    A_PLAYER_UP,
    A_PLAYER_DOWN,
    A_RESULT_WND,
    A_OUT_POKER_UP,
    A_OUT_POKER_DOWN,
    A_HAND_POKER_UP,
    A_HAND_POKER_DOWN,
    A_CHU_PAI_BT,
    A_INFO_UP,
    A_INFO_DOWN,
    A_READY_UP,
    A_READY_DOWN,
    A_FA_PAI_POKER,
    A_BOMB,
    A_FACE_UP,
    A_FACE_DOWN,
    A_WATCH_UP,
    A_WATCH_DOWN,
    A_POINT_TABLE,
    A_PROP_WND,
    A_RIGHT_BT,
    A_COUNT
  };
  // The anchors every two-seat window's tables are made from.
  static std::vector<SWndPosAnchor> AnchorTable();

  ~CTwoSeatPokerWnd() override;
  CTwoSeatPokerWnd(const CTwoSeatPokerWnd&) = delete;
  CTwoSeatPokerWnd& operator=(const CTwoSeatPokerWnd&) = delete;

  // FALSE when the root cannot be made; a control that fails to build is
  // logged once and the window runs without it.
  BOOL Build(CRect& screen, HWND host, WORD gameId) override;
  BOOL LoadWndPosIni() { return WndLayout().LoadWndPosIni(); }
  void UpdateCtrlPos() override;
  // Stops the clock, hides the result window, empties both played rows
  // and both hands (the top hand back to the normal spacing), clears the
  // status and face pictures, the play buttons and the message line.
  virtual void ClearForStart();
  void CloseAutoChuPai() override { ResetAutoChuPai(); }

  // The opponent's remaining cards on his panel; other seats do nothing.
  void SetRemainPaiNum(BYTE seat, int count);
  void ShowFace(BYTE seat, BYTE type, BYTE side);

  // Members; arrays are indexed by window seat.
  CCtrlPlayer m_Player[kSeats];
  CCtrlPKPicInfo m_ReadyMark[kSeats];
  CCtrlPokerGroup m_OutPoker[kSeats];
  CCtrlPokerGroup* m_pHandPoker[kSeats];  // the top hand, the own hand
  CCtrlPokerGroup m_TopHand;
  CCtrlMyPoker m_MyPoker;
  CCtrlPokerGif m_PokerGif;
  CCtrlPKPicInfo m_InfoPic[kSeats];
  CCtrlPKFaceInfo m_FacePic[kSeats];
  // For the game program; the library only gives them their first values.
  int m_nSeatValue[kSeats] = {-1, -1};
  int m_nExtra1 = -1;  // -1 after Build
  int m_nExtra2 = 0;   // 0 after Build

 protected:
  // `sourceFile` and the two lines name the window in its log entries.
  CTwoSeatPokerWnd(const char* sourceFile, int buildFailureLine, int bombLine);

  // The class's anchor tables.
  virtual CWndPosLayout& WndLayout() const = 0;
  virtual const char* Caption() const { return "2人扑克牌"; }
  // The window's own controls: built after the status pictures and before
  // the message line; built after the message line; placed after the
  // shared controls; reset for each seat by ClearForStart. `checked` holds
  // the numbered places of the build-failure entry (index 0 is place 1).
  virtual void BuildBeforeMessageLine() {}
  virtual void BuildAfterMessageLine(BOOL (&/*checked*/)[40]) {}
  virtual void PlaceOwnControls(const CWndPosLayout& /*layout*/) {}
  virtual void ClearSeat(int /*seat*/) {}

  int BombLogLine() const override { return m_nBombLine; }

 private:
  int m_nBuildFailureLine;
  int m_nBombLine;
};

// [SECTION] C2B2KGameWnd

class C2B2KGameWnd : public CTwoSeatPokerWnd {
 public:
  // The class's anchor tables, shared by every instance for the process.
  static CWndPosLayout& Layout();

  C2B2KGameWnd();
  ~C2B2KGameWnd() override;
  C2B2KGameWnd(const C2B2KGameWnd&) = delete;
  C2B2KGameWnd& operator=(const C2B2KGameWnd&) = delete;

 protected:
  CWndPosLayout& WndLayout() const override { return Layout(); }
};
