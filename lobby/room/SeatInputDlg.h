// The shape shared by the room's small seat dialogs (the seat settings,
// the password prompt, the find-a-table search): 400 × 100, topmost, a
// label at the top left, input at the top right, OK at (100, bottom - 30) and
// Cancel at (200, bottom - 30), both from the skin sections "Bt_OK" and
// "Bt_Cancel". A derived dialog gives its template items, its skin file
// and its own controls' places.
#pragma once

#include "lobby/skin/SkinDialog.h"

class CSeatInputDlg : public CSkinDialog {
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 100;

  // Modeless, for tests and hosts that keep it; DoModal is the room's way.
  BOOL Create(CWnd* parent = nullptr);
  using CSkinDialog::Create;
  bool IsCreated() const { return m_bCreated; }

 protected:
  CSeatInputDlg(UINT templateId, CWnd* parent, const char* caption, const char* skinFile, const DLGITEM* items,
                UINT itemCount);

  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT type, int cx, int cy);
  // Places the dialog's own controls for the client size.
  virtual void PlaceOwnControls(int cx, int cy) = 0;
  // Subclasses and dresses the dialog's own controls.
  virtual void DressOwnControls() = 0;

  DECLARE_MESSAGE_MAP()

  // Places a child of the dialog by id, keeping its size, in client
  // coordinates.
  void MoveItem(UINT id, int x, int y);
  void MoveItem(UINT id, int x, int y, int w, int h);

  CSkinButton m_btOK;
  CSkinButton m_btCancel;

 private:
  void PlaceControls();

  const char* m_pszCaption;
  const char* m_pszSkinFile;
  bool m_bCreated = false;
};

// The two password dialogs: a label at (10, 9) and a masked edit at the
// top right, 10 pixels in from the right and 4 down.
class CSeatPasswordDlg : public CSeatInputDlg {
 public:
  enum { IDC_LABEL = 1092, IDC_PASSWORD = 1093 };

  CEdit& GetEdit() { return m_Edit; }

 protected:
  CSeatPasswordDlg(UINT templateId, CWnd* parent, const char* caption, const char* skinFile, const DLGITEM* items,
                   UINT itemCount, int editLimit)
      : CSeatInputDlg(templateId, parent, caption, skinFile, items, itemCount), m_nEditLimit(editLimit) {}

  void DressOwnControls() override;
  void PlaceOwnControls(int cx, int cy) override;

  CSkinStatic m_stcLabel;
  CEdit m_Edit;

 private:
  int m_nEditLimit;
};

// The items of a password dialog with its label.
#define ORV_SEAT_PASSWORD_ITEMS(label)                                                                        \
  {"Static", CSeatPasswordDlg::IDC_LABEL, WS_VISIBLE, 0, label, {10, 5, 230, 25}},                           \
      {"Edit", CSeatPasswordDlg::IDC_PASSWORD, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, \
       0, "", {242, 0, 392, 22}},                                                                             \
      {"Button", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {100, 36, 180, 64}},            \
      {"Button", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, "取消", {200, 36, 280, 64}}

