// CCtrlNumberPart: one digit place of a number. It owns the ten digit
// pictures and the minus sign of its number kind (a row of the game's digit
// table) and shows one of them, or nothing, as a background it does not
// own. Its size is that of the digit 0; it never takes the pointer.
#pragma once

#include "gamesdk/ControlBase.h"

class COrvPic;

class CCtrlNumberPart : public CControlBase {
 public:
  // Shown by SetNumber with a digit above 9, and by SetNumber_Fu.
  static constexpr BYTE kNoDigit = 255;

  CCtrlNumberPart();
  ~CCtrlNumberPart() override;
  CCtrlNumberPart(const CCtrlNumberPart&) = delete;
  CCtrlNumberPart& operator=(const CCtrlNumberPart&) = delete;

  BOOL Release() override;
  BOOL InvalidateDeviceObjects() override;

  // `point` is the top-left corner in the father's coordinates. 0 when a
  // digit picture is missing (logged) or the node cannot be built; the
  // place shows nothing until SetNumber.
  BOOL Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE numberKind);

  // 0..9 shows that digit, anything else nothing. Returns 1.
  BOOL SetNumber(BYTE digit);
  // Shows the minus sign (nothing for a kind without one). Returns 1.
  BOOL SetNumber_Fu();
  BYTE GetNumber() const { return m_byNumber; }
  BYTE GetNumberKind() const { return m_byNumberKind; }

 private:
  COrvPic* m_pNumPic[10] = {};
  COrvPic* m_pFuPic = nullptr;
  BYTE m_byNumber = kNoDigit;
  BYTE m_byNumberKind = 1;

  void ReleasePics();
};
