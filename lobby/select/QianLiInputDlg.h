// The broadcast input of the prop 千里传音 (1008): the player types the text
// that the whole room will see and confirms it with OK. The text is at
// most kMaxText bytes, the room-wide broadcast's field less its end; the
// edit takes no more. On OK the text goes to the room (OnConfirm), which
// keeps it as its broadcast text and uses the prop (4008); without a room
// hook the inventory sends the request itself. A text of nothing but
// blanks is refused with kEmptyText and the dialog stays open.
#pragma once

#include <functional>

#include "lobby/skin/SkinDialog.h"

class CQianLiInputDlg : public CSkinDialog {
 public:
  enum { IDD = 166, IDC_TEXT = 1038 };
  static constexpr char kCaption[] = "千里传音输入";
  static constexpr char kSkinFile[] = "Skin_QianLi_Input.ini";
  static constexpr int kMaxText = 99;
  static constexpr char kEmptyText[] = "请输入千里传音的内容！";
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 168;

  explicit CQianLiInputDlg(CWnd* parent = nullptr);

  // Modeless, for tests; DoModal is the room's way.
  BOOL Create(CWnd* parent = nullptr);
  using CSkinDialog::Create;
  bool IsCreated() const { return m_bCreated; }

  // The room's use of the prop with the confirmed text.
  std::function<void(const CString& text)> OnConfirm;

  CEdit& GetEdit() { return m_Edit; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSize(UINT type, int cx, int cy);

  DECLARE_MESSAGE_MAP()

 private:
  void PlaceControls();

  CEdit m_Edit;
  CSkinButton m_btOK;
  bool m_bCreated;
};
