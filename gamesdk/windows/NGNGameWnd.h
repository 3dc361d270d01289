// CNGNGameWnd: the table of the two-seat stake game 2010. The two-seat
// card table of C2B2KGameWnd (seat 0 the opponent at the top, seat 1 the
// player) with a stake plate beside each seat, the stake keypad on which
// the player enters his stake, and a backdrop shown with the keypad.
//
// One stake: the game program sets the keypad's limits through the member
// (SetMaxAndMinZhu) and opens it with OpenXiaZhuAj(TRUE); the player types
// an amount and confirms. An amount outside the limits is reported through
// the window's OrvMessageBox and the keypad stays open for correcting; a
// valid one reaches the XiaZhu hook, after which the keypad closes itself
// through OpenXiaZhuAj(FALSE). Both reach the window through the card
// window hooks (CPokerWndHooks), as the keypad finds them on its father.
#pragma once

#include "gamesdk/CtrlNgnXiaZhu.h"
#include "gamesdk/CtrlNnNumber.h"
#include "gamesdk/windows/2B2KGameWnd.h"

class CNGNGameWnd : public CTwoSeatPokerWnd {
 public:
  static constexpr DWORD kXiaZhuNumId[kSeats] = {1001, 1002};
  static constexpr DWORD kXiaZhuAjId = 1003;
  static constexpr DWORD kXiaZhuBackId = 1004;

  // The class's anchor tables, shared by every instance for the process.
  static CWndPosLayout& Layout();

  CNGNGameWnd();
  ~CNGNGameWnd() override;
  CNGNGameWnd(const CNGNGameWnd&) = delete;
  CNGNGameWnd& operator=(const CNGNGameWnd&) = delete;

  // The player confirmed a stake within the keypad's limits; the game
  // program's subclass sends it.
  void XiaZhu(float /*amount*/) override {}
  // Shows (non-zero) or hides the keypad and its backdrop together.
  void OpenXiaZhuAj(BOOL open) override;
  // Shows (non-zero) or hides both stake plates.
  void ShowHisZhu(BOOL show);

  CCtrlNnNumber m_XiaZhuNum[kSeats];  // the host fills them (SetNgnZhu)
  CCtrlNgnXiaZhu m_XiaZhuAj;
  CControlBase m_XiaZhuBack;

 protected:
  CWndPosLayout& WndLayout() const override { return Layout(); }
  void BuildBeforeMessageLine() override;
  void PlaceOwnControls(const CWndPosLayout& layout) override;
  // A new hand hides the seat's stake plate; the keypad stays as it is.
  void ClearSeat(int seat) override { ShowCtrl(m_XiaZhuNum[seat], FALSE); }
};
