// What the two player-information pop-ups share (CMeInfoDlg in game
// selection, CPlayerInfoDlg in the room): a picture static 1087 that shows
// a face the face library owns, five text statics 1088-1092 (name and
// kung-fu, skill, wins/losses/draws, experience, state) drawn left-aligned
// from their top-left corners in the skin's default static font, and a
// layout of client positions applied at initialisation, after each
// content change and after each size change. Closing only hides the
// window.
#pragma once

#include "lobby/skin/SkinDialog.h"

constexpr UINT IDC_INFO_PICTURE = 1087;
constexpr UINT IDC_INFO_TEXT_FIRST = 1088;  // 1088-1092
constexpr int kInfoTextCount = 5;
constexpr UINT IDC_INFO_CLOSE = 1031;

// Client positions of the controls.
struct SInfoLayout {
  POINT ptPicture;
  POINT ptName;       // text 1088
  POINT ptFirstLine;  // text 1089; 1090-1092 follow every nLineStep pixels
  int nLineStep;
  BOOL bHasClose;
  POINT ptClose;
};

class CInfoPopupDlg : public CSkinDialog {
 public:
  CInfoPopupDlg(UINT templateId, const DLGTEMPLATE* dialog, const char* skinFile, const SInfoLayout& layout,
                CWnd* parent);

  // The picture (not owned; NULL: none) and the five texts, in the order
  // of statics 1088 to 1092.
  void SetInfo(HBITMAP picture, const CString texts[kInfoTextCount]);
  // Empties the five texts and repaints.
  void ClearInfo();
  void ApplyLayout();
  BOOL IsCreated() const { return m_bCreated; }

  CSkinStatic& GetPicture() { return m_stcPicture; }
  CSkinStatic& GetText(int i) { return m_stcText[i]; }

  BOOL OnInitDialog() override;

 protected:
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnClose();
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  // The close button, when the layout has one.
  CSkinButton m_btClose;

 private:
  const char* m_pszSkinFile;
  SInfoLayout m_Layout;
  BOOL m_bCreated;
  CSkinStatic m_stcPicture;
  CSkinStatic m_stcText[kInfoTextCount];
};
