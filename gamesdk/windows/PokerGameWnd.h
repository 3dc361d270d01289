// CPokerGameWnd: the three-seat card window (跑得快 2001, 斗地主 2002).
// Seats are screen places: 0 right, 1 bottom (the player here), 2 left.
// Beside the card table it carries the bidding game: four bid buttons, the
// three bottom cards at the top of the table, the landlord mark beside the
// landlord's panel, the score line (底分, 倍数), the opponents' remaining
// counts and spoken bids.
//
// The game program builds it, calls SetScreenRect (only then do the
// controls stand at their layout places), drives its frames and pushes
// the game into the operations below and the public members; it hears of
// clicks by overriding OnMouseClick and the hooks of CPokerInterface.
//
// [SECTION] Anchors      the layout keys and built-in anchors
// [SECTION] CPokerGameWnd
#pragma once

#include "gamesdk/CtrlMyPoker.h"
#include "gamesdk/CtrlPKFaceInfo.h"
#include "gamesdk/CtrlPKPicInfo.h"
#include "gamesdk/CtrlPlayer.h"
#include "gamesdk/CtrlPoker.h"
#include "gamesdk/CtrlPokerGif.h"
#include "gamesdk/CtrlPokerGroup.h"
#include "gamesdk/windows/PokerInterface.h"
#include "gamesdk/windows/WndPosLayout.h"

class CPokerGameWnd : public CPokerInterface {
 public:
  static constexpr int kSeats = 3;
  static constexpr BYTE kNoLandlord = 255;

  // [SECTION] Anchors
  // Index of each anchor in the class's tables, in the order the layout
  // file's keys are read; the last three have no key.
  enum EAnchor {
    A_COMPASS,
    A_START_BT,
    A_PLAYER_LEFT,
    A_PLAYER_DOWN,
    A_PLAYER_RIGHT,
    A_RESULT_WND,
    A_OUT_POKER_LEFT,
    A_OUT_POKER_DOWN,
    A_OUT_POKER_RIGHT,
    A_HAND_POKER_LEFT,
    A_HAND_POKER_DOWN,
    A_HAND_POKER_RIGHT,
    A_JIAO_PAI_BT,
    A_CHU_PAI_BT,
    A_DI_PAI,
    A_INFO_LEFT,
    A_INFO_DOWN,
    A_INFO_RIGHT,
    A_READY_LEFT,
    A_READY_DOWN,
    A_READY_RIGHT,
    A_FA_PAI_POKER,
    A_BOMB,
    A_FACE_LEFT,
    A_FACE_DOWN,
    A_FACE_RIGHT,
    A_WATCH_LEFT,
    A_WATCH_DOWN,
    A_WATCH_RIGHT,
    A_RIGHT_BT,
    A_POINT_TABLE,
    A_PROP_WND,
    A_COUNT
  };
  // The class's anchor tables, shared by every instance for the process,
  // and the anchors they are made from.
  static CWndPosLayout& Layout();
  static std::vector<SWndPosAnchor> AnchorTable();

  CPokerGameWnd();
  ~CPokerGameWnd() override;
  CPokerGameWnd(const CPokerGameWnd&) = delete;
  CPokerGameWnd& operator=(const CPokerGameWnd&) = delete;

  // FALSE when the root cannot be made; a control that fails to build is
  // logged and the window runs without it.
  BOOL Build(CRect& screen, HWND host, WORD gameId) override;
  BOOL LoadWndPosIni();
  void UpdateCtrlPos() override;
  virtual void ClearForStart();
  void CloseAutoChuPai() override;

  // Bidding and the table.
  // a for 1009, b for 1006, c for 1007, d for 1008.
  void ShowJiaoPaiBt(BOOL a, BOOL b, BOOL c, BOOL d);
  void HideJiaoPaiBt();
  void PlayJiaoPaiWav(BYTE voice, BYTE bid);
  // -1 as the base score empties the line.
  void SetFenShu(int baseScore, int multiple);
  void SetDiZhuPos(BYTE seat);
  BYTE GetDiZhuPos() const { return m_byDiZhuPos; }
  // Opponents only (seats 0 and 2).
  void SetRemainPaiNum(BYTE seat, int count);
  void ShowFace(BYTE seat, BYTE type, BYTE side);

  // Members; arrays are indexed by seat.
  CCtrlPlayer m_Player[kSeats];
  CCtrlPKPicInfo m_ReadyMark[kSeats];
  int m_nSeatValue[kSeats] = {-1, -1, -1};  // for the game program
  CCtrlPokerGroup m_OutPoker[kSeats];
  CCtrlPokerGroup* m_pHandPoker[kSeats];  // right hand, own hand, left hand
  CCtrlPokerGroup m_RightHand;
  CCtrlMyPoker m_MyPoker;
  CCtrlPokerGroup m_LeftHand;
  CCtrlPokerGif m_PokerGif;
  CCtrlButton m_JiaoPaiBt[4];  // 1006 to 1009
  CControlBase m_JiaoPaiPanel;  // picture 1010, for the game program
  CCtrlPKPicInfo m_InfoPic[kSeats];
  CCtrlPKFaceInfo m_FacePic[kSeats];
  CCtrlPoker m_DiPai[3];  // left to right
  CControlBase m_DiZhuMark;
  CControlBase m_ScoreLine;
  // For the game program; Build sets them to -1 and 0.
  int m_nExtra1 = -1;
  int m_nExtra2 = 0;

 protected:
  int BombLogLine() const override { return 1287; }

 private:
  BYTE m_byDiZhuPos = kNoLandlord;
};
