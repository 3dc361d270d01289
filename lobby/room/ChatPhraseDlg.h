// The two list pickers of the room's chat (quick phrases CChatTextDlg and
// voice phrases CChatWavDlg): a skinned window, created hidden by the chat
// area, holding a list view (1021) of the phrases of "Data\ChatData.ini".
// An item shows its phrase cut to the file's ShowCharNum bytes and "…";
// a click on item i sends phrase i + 1 through the chat (see the two
// pickers) and hides the picker.
#pragma once

#include "lobby/core/ChatRules.h"
#include "lobby/skin/SkinDialog.h"

class CChatPhraseDlg : public CSkinDialog {
 public:
  enum { IDC_LIST = 1021 };
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 220;
  static constexpr COLORREF kListColor = 0xFE8080;

  // Modeless and hidden.
  BOOL Create(CWnd* parent = nullptr);
  using CSkinDialog::Create;
  bool IsCreated() const { return m_bCreated; }

  CListCtrl& GetList() { return m_List; }
  // Where a line built by a pick is kept (the chat area's last line), and
  // the count of lines built.
  void SetLineOut(SChatData* line, int* built) {
    m_pLine = line;
    m_pBuilt = built;
  }
  // What a click on item `item` does (the list's click calls it).
  virtual void OnPicked(int item) = 0;

 protected:
  CChatPhraseDlg(UINT templateId, CWnd* parent, const char* caption, const char* skinFile, int iconSpacingY,
                 CRoomChat* chat, const CChatData* data);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { ShowWindow(SW_HIDE); }
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnListClick(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

  // The phrases this picker lists.
  virtual const SChatPhraseList& GetPhrases() const = 0;

  CRoomChat* m_pChat;
  const CChatData* m_pData;
  SChatData* m_pLine = nullptr;
  int* m_pBuilt = nullptr;

  void CountBuilt(BOOL built) {
    if (built && m_pBuilt != nullptr) ++*m_pBuilt;
  }

 private:
  void PlaceList();

  const char* m_pszCaption;
  const char* m_pszSkinFile;
  int m_nIconSpacingY;
  CListCtrl m_List;
  CImageList m_Images;
  bool m_bCreated = false;
};

// Quick phrases ("快捷回复"): a click sends the phrase.
class CChatTextDlg : public CChatPhraseDlg {
 public:
  enum { IDD = 159 };
  static constexpr char kCaption[] = "快捷回复";
  static constexpr char kSkinFile[] = "Dlg_Chat_Text_Skin.ini";

  CChatTextDlg(CRoomChat* chat, const CChatData* data, CWnd* parent = nullptr)
      : CChatPhraseDlg(IDD, parent, kCaption, kSkinFile, 5, chat, data) {}
  void OnPicked(int item) override;

 protected:
  const SChatPhraseList& GetPhrases() const override { return m_pData->GetWords(); }
};

// Voice phrases ("快捷语音"): a click sends the phrase with its voice id,
// only once a voice set is chosen (none at first: the lobby plays no voice
// and chooses none).
class CChatWavDlg : public CChatPhraseDlg {
 public:
  enum { IDD = 132 };
  static constexpr char kCaption[] = "快捷语音";
  static constexpr char kSkinFile[] = "Dlg_Chat_Wav_Skin.ini";

  CChatWavDlg(CRoomChat* chat, const CChatData* data, CWnd* parent = nullptr)
      : CChatPhraseDlg(IDD, parent, kCaption, kSkinFile, 50, chat, data) {}
  void OnPicked(int item) override;

  int GetVoiceSet() const { return m_nVoiceSet; }
  void SetVoiceSet(int voiceSet) { m_nVoiceSet = voiceSet; }

 protected:
  const SChatPhraseList& GetPhrases() const override { return m_pData->GetWavs(); }

 private:
  int m_nVoiceSet = -1;
};
