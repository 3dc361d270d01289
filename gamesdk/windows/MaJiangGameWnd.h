// CMaJiangGameWnd: the four-seat mahjong table (徐州麻将 1001, 大众麻将
// 1002, 温州台炮麻将 1004). Seats are screen places: 0 right, 1 bottom (the
// player here), 2 left, 3 top; play passes from seat s to (s + 3) % 4.
// The window holds the wall, the discard pool with its direction marks,
// four hands, the action bar and the choice window, two dice, the turn
// clock, four seat panels with ready pictures and chat bubbles, the start,
// second and right-hand buttons, the points table, the props, the result
// window and the joker (财神) display.
//
// The game program builds it, calls SetScreenRect (only then do the
// controls stand at their layout places), drives its frames and pushes the
// game into the operations below and the public members. It hears of the
// player through OnMouseClick (the buttons' ids) and the mahjong hooks: a
// click on a tile of the own hand asks IsCanChuPai and then DorpAMaJiang,
// which gives up the tile; the hand reports it through OnDorpAMaJiang,
// which flies it into the pool and speaks its name.
//
// Sounds: each seat speaks with its voice (SetPosWavType, 0 or 1; any
// other voice is silent, a seat above 3 speaks with voice 0). Every sound
// here is an effect: heard only while the window is active and its effects
// switch is on, and the resource manager's own switch is on.
//
// [SECTION] Anchors      the layout keys and built-in anchors
// [SECTION] Sounds       the voice blocks and their offsets
// [SECTION] CMaJiangGameWnd
#pragma once

#include <vector>

#include "gamesdk/CtrlChiPengHu.h"
#include "gamesdk/CtrlMajiang.h"
#include "gamesdk/CtrlPKPicInfo.h"
#include "gamesdk/CtrlPaiCheng.h"
#include "gamesdk/CtrlPaiChi.h"
#include "gamesdk/CtrlPlayer.h"
#include "gamesdk/CtrlSelectWnd.h"
#include "gamesdk/CtrlShaiZi.h"
#include "gamesdk/CtrlShouPai.h"
#include "gamesdk/windows/MaJiangInterface.h"
#include "gamesdk/windows/WndPosLayout.h"

class CMaJiangGameWnd : public CMaJiangInterface {
 public:
  // [SECTION] Anchors
  // Index of each anchor in the class's tables, in the order the layout
  // file's keys are read; the last three have no key.
  enum EAnchor {
    A_PAI_CHENG,
    A_PAI_CHI,
    A_SHOU_PAI_UP,
    A_SHOU_PAI_LEFT,
    A_SHOU_PAI_DOWN,
    A_SHOU_PAI_RIGHT,
    A_COMPASS,
    A_START_BT,
    A_SHAI_ZI1,
    A_SHAI_ZI2,
    A_PLAYER_UP,
    A_PLAYER_LEFT,
    A_PLAYER_DOWN,
    A_PLAYER_RIGHT,
    A_CHI_PENG_HU,
    A_SELECT_WND,
    A_RESULT_WND,
    A_INFO_UP,
    A_INFO_LEFT,
    A_INFO_DOWN,
    A_INFO_RIGHT,
    A_READY_UP,
    A_READY_LEFT,
    A_READY_DOWN,
    A_READY_RIGHT,
    A_WATCH_UP,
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

  // Where the wall stands, whatever the window's size.
  static constexpr int kPaiChengX = 294;
  static constexpr int kPaiChengY = 83;

  // [SECTION] Sounds
  // Each voice speaks from its own block of 39 sound ids.
  static constexpr DWORD kVoiceBlock[2] = {300147, 300186};
  static constexpr int kOffsetChi = 10;
  static constexpr int kOffsetGang = 16;
  static constexpr int kOffsetHu = 17;
  static constexpr int kOffsetBuHua = 18;
  static constexpr int kOffsetPeng = 19;
  // The sound of a tile type, a call (action code 2 吃, 4 碰, 8 and 16 杠,
  // 64 and 128 胡) and the flower replacement in a voice; -1 where there
  // is none (flowers, the joker, other types and actions, voices above 1).
  static int GetDropMjWavID(BYTE voice, BYTE tileType);
  static int GetActionMjWavID(BYTE voice, DWORD action);
  static int GetBuHuaMjWavID(BYTE voice);

  // [SECTION] CMaJiangGameWnd
  CMaJiangGameWnd();
  ~CMaJiangGameWnd() override;
  CMaJiangGameWnd(const CMaJiangGameWnd&) = delete;
  CMaJiangGameWnd& operator=(const CMaJiangGameWnd&) = delete;

  // FALSE when the root cannot be made; a control that fails to build is
  // logged and the window runs without it.
  BOOL Build(CRect& screen, HWND host, WORD gameId) override;
  BOOL LoadWndPosIni();
  void UpdateCtrlPos() override;
  // A new hand: wall, pool and hands empty, dice without faces, the joker
  // display empty, discarding off. Seats, clock, bars and result window
  // keep their state.
  virtual void ClearForStart();
  // A release on the use-error note hides it; every event then goes on up.
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  // The mahjong hooks with their scene work.
  void OnDorpAMaJiang(BYTE seat, WORD tileId, CPoint from) override;
  void OnDorpAHua(BYTE seat, WORD tileId, CPoint from) override;
  void CloseAutoChuPai() override;
  // The seat's hand gives up the tile (the own hand that tile, the others
  // their last standing one); FALSE when it has none, or for a seat above
  // 3, which changes nothing.
  BOOL DorpAMaJiang(BYTE seat, WORD tileId, BOOL flag) override;
  BOOL DorpAHua(BYTE seat, WORD tileId) override;
  BOOL IsCanChuPai() override { return m_bCanChuPai; }
  void SetCanChuPai(BOOL can) override { m_bCanChuPai = can; }

  // Sounds, as effects of the window.
  void PlayDropMjWav(BYTE seat, BYTE tileType);
  void PlayActionMjWav(BYTE seat, DWORD action);
  void PlayBuHuaMjWav(BYTE seat);

  // The table.
  // The dealer's seat shows 庄 in the pool, the next three in play order
  // 南, 西, 北; a seat above 3 changes nothing.
  void SetMjFx(BYTE dealerSeat);
  // Both dice fly in from a speck onto their places.
  void GifMoveShaiZi();
  // The two joker tiles and the 财神 label; TRUE.
  BOOL SetMajiang_Pei(BYTE tile1, BYTE tile2);
  void HideMajiang_Pei();
  void SetHavePei(BOOL have);
  BOOL IsHavePei() const { return m_byHavePei; }
  void ShowRightButton(BOOL show);

  BOOL GetLastDorpFlag() const { return m_bLastDorpFlag; }
  static CPoint GetShaiZiPoint(int die) { return s_ptShaiZi[die & 1]; }
  static CSize GetShaiZiSize() { return s_szShaiZi; }

  // Members; arrays are indexed by seat.
  CCtrlPaiCheng m_PaiCheng;
  CCtrlPaiChi m_PaiChi;
  CCtrlShouPai m_ShouPai[kSeats];
  CCtrlShaiZi m_ShaiZi[2];
  CCtrlPlayer m_Player[kSeats];
  CCtrlPKPicInfo m_ReadyPic[kSeats];
  CCtrlButton m_RightBt;
  CControlBase m_AutoChuPaiPic;
  int m_nSeatValue[kSeats] = {-1, -1, -1, -1};  // for the game program
  CCtrlChiPengHu m_ChiPengHu;
  CCtrlSelectWnd m_SelectWnd;
  CCtrlMajiang m_PeiMj[2];
  CControlBase m_PeiLabel;

  // The automatic-play state, for the game program: the library sets the
  // BYTE to 255 on Build and on every discard, resets the rest on
  // CloseAutoChuPai and never reads any of it.
  int m_nAutoChuPai = 0;
  int m_nAutoChuPaiValue[5] = {-1, -1, -1, -1, -1};
  WORD m_wAutoChuPaiMj = 0;
  int m_nAutoChuPaiNext = -1;
  BYTE m_byAutoChuPaiState = 255;
  int m_nAutoChuPaiLast = -1;

 private:
  BOOL m_bCanChuPai = 0;
  BOOL m_bLastDorpFlag = 0;
  BYTE m_byHavePei = 0;

  static CPoint s_ptShaiZi[2];
  static CSize s_szShaiZi;
};
