// The see-through overlay of an automatic-seat room: it covers the table
// grid while the find-seat panel (CFindSeatDlg) waits on top of it. Its
// skin gives its colour and transparency. The wheel over it scrolls the
// grid below; a left press drags the room as the skinned body does;
// Escape and Enter do nothing.
#pragma once

#include "lobby/skin/SkinDialog.h"

class CAlphaDlg : public CSkinDialog {
 public:
  enum { IDD = 152 };
  static constexpr char kSkinFile[] = "Skin_Alpha.ini";

  explicit CAlphaDlg(CWnd* parent = nullptr);

  // Modeless and hidden.
  BOOL Create(CWnd* parent = nullptr);
  using CSkinDialog::Create;
  // The window the wheel goes to (the table grid).
  void SetWheelTarget(CWnd* target) { m_pWheelTarget = target; }
  // Covers `rect` (screen coordinates) and shows itself without taking the
  // focus.
  void Cover(const CRect& rect);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  CWnd* m_pWheelTarget = nullptr;
};

// Hands a wheel turn to `target` as its own (nothing without a target).
BOOL ForwardMouseWheel(CWnd* target, UINT flags, short delta, CPoint point);
