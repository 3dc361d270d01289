// CCtrlShMoney: one stack of chips in 梭哈: a picture that grows with the
// amount counted in minimum stakes, with the amount written beside it.
// Hidden while the amount is 0 or less.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlNumber.h"

class CCtrlShMoney : public CControlBase {
 public:
  CCtrlShMoney();
  ~CCtrlShMoney() override;
  CCtrlShMoney(const CCtrlShMoney&) = delete;
  CCtrlShMoney& operator=(const CCtrlShMoney&) = delete;

  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  // Returns 1.
  BOOL SetMoneyNumber(int amount);
  // The size class 0..6 of an amount.
  BYTE GetTypeByNumber(int amount) const;
  // The minimum stake the size counts in.
  void SetMinNumber(int unit) { m_nMinNumber = unit; }
  int GetNumber() const { return m_Number.GetNumberInt(); }
  CCtrlNumber& GetNumberCtrl() { return m_Number; }

  // The picture of a size class.
  static int PicIDOfType(BYTE type);

 private:
  CCtrlNumber m_Number;
  int m_nMinNumber = 0;
};
