// CGameWndCommon: what every game window has, written once. The turn
// clock, the start and second buttons, the FPS text, the result window,
// the prop shop (points table, prop bar, 20 info and 20 buy popups, the
// two notes, the give-to-all notice, the item hint), the chat bubbles of
// each seat, the voice type of each seat, the sound switches and the
// background music. The window classes build these members in their own
// order and place them from their own layouts; the operations on them live
// here.
//
// The card windows and the mahjong window give these controls different
// child ids; each names its set (SGameWndIds) when it is constructed.
//
// Every operation is safe on a control that failed to build (a package
// without the control's pictures): the window logs the failure once in
// its Build and then runs without the control.
//
// [SECTION] Ids          the child ids of the common controls
// [SECTION] CGameWndCommon
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlButton.h"
#include "gamesdk/CtrlGiveItemToAll.h"
#include "gamesdk/CtrlNewTimer.h"
#include "gamesdk/CtrlPointPerGame.h"
#include "gamesdk/CtrlPropBuy.h"
#include "gamesdk/CtrlPropBuyNote.h"
#include "gamesdk/CtrlPropInfo.h"
#include "gamesdk/CtrlPropWnd.h"
#include "gamesdk/CtrlResultWnd.h"
#include "gamesdk/GameWnd.h"
#include "gamesdk/windows/WndPosLayout.h"

// [SECTION] Ids

struct SGameWndIds {
  DWORD dwTimer;
  DWORD dwStartBt;
  DWORD dwSecondBt;
  DWORD dwFps;
  DWORD dwResultWnd;
  DWORD dwPointPerGame;
  DWORD dwPropWnd;
  DWORD dwFirstPropInfo;  // the n-th info popup is this + n
  DWORD dwFirstPropBuy;   // the n-th buy popup is this + n
  DWORD dwUseErrorNote;
  DWORD dwBuyNote;
  DWORD dwGiveItemToAll;
  DWORD dwItemHint;
};

// The eight card windows.
constexpr SGameWndIds kPokerWndIds = {1, 2, 24, 3, 8, 47, 52, 53, 73, 93, 94, 95, 96};
// The mahjong window.
constexpr SGameWndIds kMaJiangWndIds = {7, 8, 19, 9, 18, 34, 39, 40, 60, 80, 81, 82, 83};

// [SECTION] CGameWndCommon

class CGameWndCommon : public CGameWnd {
 public:
  static constexpr int kMaxSeats = 4;
  static constexpr int kPopupNum = 20;
  // Result codes of the log entries.

  // `sourceFile` names the window in its log entries (".\PokerGameWnd");
  // `seatNum` is how many seats its voice types and bubbles serve.
  CGameWndCommon(const SGameWndIds& ids, const char* sourceFile, int seatNum);
  ~CGameWndCommon() override;
  CGameWndCommon(const CGameWndCommon&) = delete;
  CGameWndCommon& operator=(const CGameWndCommon&) = delete;

  // Releases the scene; the popups go with it, so their counts start
  // again at 0 for the next Build.
  BOOL Release() override;

  void OnActivate(BOOL active) override;
  BOOL IsActivate() const { return m_bActivate; }
  void SetFPS(int fps) override;
  BOOL IsStartBtShow() override;

  // Sound.
  void SetMusic(BOOL musicOn, BOOL effectsOn, int musicIndex, BOOL apply) override;
  void PlayBgMidi();
  void StopBgMidi();
  void SetPosWavType(BYTE seat, BYTE voice);
  BYTE GetPosWavType(BYTE seat) const;
  BYTE GetMusicSwitch() const { return m_byMusic; }
  BYTE GetEffectSwitch() const { return m_byEffect; }
  DWORD GetBgSoundID() const { return m_dwBgSoundID; }
  // Effects play only while the window is active and its effects switch
  // is on.
  BOOL CanPlayEffect() const { return m_bActivate && m_byEffect != 0; }
  // Plays `id` as an effect when CanPlayEffect.
  void PlayWindowEffect(DWORD id);

  // Chat: an empty text hides the seat's bubble, any other shows it.
  void OpenChatMsg(BYTE seat, CString text);

  // Props.
  void AddItemForGame(DWORD itemId, int price, BYTE kind, int held, int balance, CString name) override;
  void ResetItemPos() override;
  void DisDefaultProp() override;
  void UpdatePropHold(DWORD itemId, BYTE kind, int held) override;
  void UpdateBalance(int balance) override;
  CCtrlPropWnd* GetPropWnd() override { return &m_PropWnd; }
  void SetBOpenAInfo(BOOL open) override { m_bOpenAInfo = open; }
  BOOL IsOpenAInfo() override { return m_bOpenAInfo; }
  void SetBOpenABuy(BOOL open) override { m_bOpenABuy = open; }
  BOOL IsOpenABuy() override { return m_bOpenABuy; }
  void OpenDisInfo(DWORD itemId, BOOL open) override;
  void CloseDisInfo() override;
  void OpenDisBuy(DWORD itemId, BOOL open) override;
  void CloseDisBuy() override;
  void OpenDisBuyErrorNote(BOOL show) override;
  void OpenDisUseErrorNote(BOOL show) override;
  CCtrlPropBuy* GetPropBuy(DWORD itemId) override;
  CCtrlPropInfo* GetPropInfo(DWORD itemId) override;
  void ShowItemDisText(int x, int y, BOOL show) override;
  int GetPropInfoNum() const { return m_nPropInfoNum; }
  int GetPropBuyNum() const { return m_nPropBuyNum; }

  const SGameWndIds& GetIds() const { return m_ids; }
  int GetSeatNum() const { return m_nSeatNum; }

  // The members, public as the game program reaches them.
  CCtrlNewTimer m_Timer;
  CCtrlButton m_StartBt;
  CCtrlButton m_SecondBt;
  CControlBase m_FpsText;
  CCtrlResultWnd m_ResultWnd;
  CCtrlPointPerGame m_PointPerGame;
  CCtrlPropWnd m_PropWnd;
  CCtrlPropInfo m_PropInfo[kPopupNum];
  CCtrlPropBuy m_PropBuy[kPopupNum];
  CCtrlPropBuyNote m_BuyNote;
  CControlBase m_UseErrorNote;
  CCtrlGiveItemToAll m_GiveItemToAll;
  CControlBase m_ItemHint;
  CControlBase m_ChatPic[kMaxSeats];
  CControlBase m_ChatText[kMaxSeats];

 protected:
  // The windows' tables and places are written as P(x, y).
  static CPoint P(int x, int y) { return CPoint(x, y); }

  // The start of every window's Build: the game id the resource tables
  // read, the class's layout file, then the scene window itself.
  BOOL BuildGameWindow(CWndPosLayout& layout, const char* caption, CRect& screen, HWND host, WORD gameId);
  // Build steps of the common controls, each as every window makes it;
  // the window calls them in its own order. Each returns the control's
  // Build result.
  BOOL BuildTimer(CPoint point);
  BOOL BuildStartButton(CPoint point);
  BOOL BuildSecondButton(CPoint point);
  BOOL BuildFpsText();
  BOOL BuildResultWnd(CPoint point);
  BOOL BuildPointPerGame(CRect rect);
  BOOL BuildPropWnd();
  BOOL BuildBuyNote();
  BOOL BuildUseErrorNote();
  BOOL BuildGiveItemToAll();
  BOOL BuildItemHint();
  // The prop shop as every window builds it: the points table at
  // `pointRect`, the prop bar, the two notes, the give-to-all notice and the
  // item hint, in that order.
  void BuildPropShop(CRect pointRect);
  // A seat's bubble picture (animation `picId`) and text, both hidden.
  void BuildChatBubble(BYTE seat, DWORD picId, DWORD textId, int animation);
  // A plain picture control of `animation`, shown in picture mode 1 and
  // blind to the mouse.
  BOOL BuildPicCtrl(CControlBase& ctrl, DWORD id, CRect rect, ENUM_WND_LAYER layer, int animation);
  // Sets `ctrl` shown (0) or hidden (1).
  static void ShowCtrl(CBaseWnd& ctrl, BOOL show) { ctrl.SetShowWindowType(show ? 0 : 1); }
  // Puts `ctrl`'s top left at `at`, in window terms.
  static void MoveTo(CBaseWnd& ctrl, CPoint at) { ctrl.MoveToXY(at); }
  // Where `anchor` of `layout` stands at the window's present size.
  CPoint PlaceAt(const CWndPosLayout& layout, int anchor) const {
    return layout.Place(anchor, m_rect.Width(), m_rect.Height());
  }

  // One entry naming the results of the window's checked Build calls when
  // any of them failed: `positions` numbered places, 1 in those past the
  // results; `blankBeforeTens` FALSE writes no blank before 11, 21, 31.
  void LogBuildFailure(int line, const BOOL* results, int count, int positions, BOOL blankBeforeTens);

  // The points table and the prop bar take their open and closed places
  // and are put back, without animation, into the state they are in.
  void PlacePointPerGame(CRect open, CRect closed);
  void PlacePropWnd(CRect open, CRect closed);

  const char* SourceFile() const { return m_pszSourceFile; }

 private:
  SGameWndIds m_ids;
  const char* m_pszSourceFile;
  int m_nSeatNum;
  int m_nPropInfoNum = 0;
  BOOL m_bOpenAInfo = 0;
  int m_nPropBuyNum = 0;
  BOOL m_bOpenABuy = 0;
  BOOL m_bActivate = 1;
  BYTE m_byPosWavType[kMaxSeats] = {};
  BYTE m_byMusic = 0;
  BYTE m_byEffect = 0;
};
