// CCtrlNgnXiaZhu: the stake keypad of game 2010. Ten digit keys, a delete
// key and an OK key under a display of up to six digits. OK checks the
// amount against the two limits the server sent: a stake within them goes
// to the window's XiaZhu hook and the window is asked to close the
// keypad; any other is reported through the window's OrvMessageBox and
// the digits stay for correcting. Only ClearLast empties the entry.
#pragma once

#include "base/games/OrvPKMsgStruct_Guan.h"
#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlButton.h"
#include "gamesdk/PokerWndHooks.h"

class CCtrlNgnXiaZhu : public CControlBase {
 public:
  static constexpr int kKeys = 12;
  static constexpr int kDigits = 6;
  static constexpr DWORD kKeyOk = 11;
  static constexpr DWORD kKeyDelete = 12;

  CCtrlNgnXiaZhu();
  ~CCtrlNgnXiaZhu() override;
  CCtrlNgnXiaZhu(const CCtrlNgnXiaZhu&) = delete;
  CCtrlNgnXiaZhu& operator=(const CCtrlNgnXiaZhu&) = delete;

  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  BOOL Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);
  // The highest and the lowest stake the entry may have.
  void SetMaxAndMinZhu(SMsgSToCXiaZhu_Ngn limits);
  // Empties the entry; the display shows "0".
  void ClearLast();

  float GetZhuNum() const { return m_fZhuNum; }
  float GetMaxZhu() const { return m_fMaxZhu; }
  float GetMinZhu() const { return m_fMinZhu; }
  // The digits shown, most significant first ("0" for none).
  CString GetDisplayText() const;
  CCtrlButton& GetKey(int key) { return m_Key[key - 1]; }
  CControlBase& GetDisplay(int i) { return m_Show[i]; }

 protected:
  // The top-left corner of a key; other keys leave `pt` as it is.
  static void ConvertAjIDToPosNum(DWORD key, CPoint* pt);
  void CalZhuNum();
  BOOL CheckZhuNum();

 private:
  void OnDigit(int digit);
  void OnDelete();
  void OnOk();
  void ShowZero();

  CCtrlButton m_Key[kKeys];
  CControlBase m_Back;
  int m_nLast = -1;
  int m_nNum[kDigits] = {-1, -1, -1, -1, -1, -1};
  CControlBase m_Show[kDigits];
  float m_fZhuNum = 0;
  BOOL m_bCanInput = 1;
  float m_fMaxZhu = 0;
  float m_fMinZhu = 0;
  CPokerWndHooks* m_pHooks = nullptr;
};
