// CPokerInterface: the base of the eight card windows. It is the window the
// card controls report to (CPokerWndHooks: the own hand, the stake keypad),
// adds the hook nobody in the library calls (AutoCloseTimePass), and holds
// what the card tables share beside the common members: the message line,
// the system sounds, and the play-table members (bomb picture, play
// buttons, automatic-hint and automatic-play pictures, right-hand buttons,
// the automatic-play fields). A card window without a bomb or play
// buttons leaves those members unbuilt; every operation on them is then
// harmless.
//
// The hooks are empty here: the game program's own subclass of a window
// overrides the ones it needs.
#pragma once

#include "gamesdk/PokerWndHooks.h"
#include "gamesdk/windows/GameWndCommon.h"

class CCtrlHandPoker;

class CPokerInterface : public CGameWndCommon, public CPokerWndHooks {
 public:
  // Child ids of the play-table members.
  static constexpr DWORD kPlayBtId[3] = {9, 10, 11};
  static constexpr DWORD kBombId = 34;
  static constexpr DWORD kAutoTiShiId = 35;
  static constexpr DWORD kRightBt1Id = 36;
  static constexpr DWORD kAutoChuPaiId = 37;
  static constexpr DWORD kRightBt2Id = 38;
  static constexpr DWORD kMessageLineId = 97;
  // Child ids of the hands and the dealing animation, where a window has them.
  static constexpr DWORD kUpHandId = 16;
  static constexpr DWORD kLeftHandId = 17;
  static constexpr DWORD kMyPokerId = 18;
  static constexpr DWORD kRightHandId = 19;
  static constexpr DWORD kPokerGifId = 29;
  // Child ids and chat animations of the four-seat windows, by seat
  // (0 right, 1 bottom, 2 left, 3 top).
  static constexpr DWORD kFourSeatPlayerId[4] = {7, 6, 5, 4};
  static constexpr DWORD kFourSeatChatPicId[4] = {40, 42, 39, 41};
  static constexpr DWORD kFourSeatChatTextId[4] = {44, 46, 43, 45};
  static constexpr int kFourSeatChatPicAnimation[4] = {200581, 200299, 200580, 200581};

  CPokerInterface(const char* sourceFile, int seatNum);
  ~CPokerInterface() override;
  CPokerInterface(const CPokerInterface&) = delete;
  CPokerInterface& operator=(const CPokerInterface&) = delete;

  // Hooks (CPokerWndHooks gives OnMouseRightChuPai and CloseAutoChuPai).
  virtual void AutoCloseTimePass() {}

  // A click that hit no child first reaches the own hand, at (0, 0).
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  // Sounds 300010-300015 (3: one of 300192-300199), when the window may
  // play effects.
  void PlaySysWav(BYTE index);
  void SetMessageBox(const char* text);

  // The bomb of `bombType`: its picture on the bomb control (the control
  // stays shown or hidden as it was), its sound as the window's effects.
  void ShowBomb(BYTE bombType);
  void ShowChuPaiBt(BOOL a, BOOL b, BOOL c);
  void HideChuPaiBt();
  void ShowAutoTiShi();
  void ShowRightButton(BOOL show);

  int GetAutoChuPai() const { return m_nAutoChuPai; }
  int GetAutoChuPaiValue() const { return m_nAutoChuPaiValue; }

  CControlBase m_MessageLine;
  CControlBase m_Bomb;
  CCtrlButton m_PlayBt[3];
  CControlBase m_AutoTiShi;
  CCtrlButton m_RightBt1;
  CControlBase m_AutoChuPaiPic;
  CCtrlButton m_RightBt2;
  // For the game program; the windows that override CloseAutoChuPai
  // reset the first two.
  int m_nAutoChuPai = 0;
  int m_nAutoChuPaiValue = -1;

 protected:
  // The hand that a click on the empty table reaches; set by the window.
  void SetOwnHand(CCtrlHandPoker* hand) { m_pOwnHand = hand; }
  // The automatic-play fields reset and picture 37 hidden: the form of
  // CloseAutoChuPai in the windows that override it.
  void ResetAutoChuPai();
  // The automatic-play fields as Build leaves them.
  void ResetAutoChuPaiFields() {
    m_nAutoChuPai = 0;
    m_nAutoChuPaiValue = -1;
  }

  BOOL BuildMessageLine();
  // `rect` is the bomb's place before the first layout.
  BOOL BuildBomb(CRect rect);
  // Play buttons 9, 10, 11 at their points, then the automatic-hint
  // picture; all four hidden. The three buttons' results in `results`.
  void BuildPlayButtons(const CPoint (&points)[3], CRect hintRect, BOOL (&results)[3]);
  // Right-hand button 36, the automatic-play picture, button 38; hidden.
  void BuildRightButtons(CRect autoPicRect);
  // The line the missing-bomb entry names.
  virtual int BombLogLine() const = 0;

 private:
  CCtrlHandPoker* m_pOwnHand = nullptr;  // a member of the window
};
