// The room's chat area: the chat box (a rich edit showing lines and the
// room's system tips, links underlined), the input line with its send
// button, and the buttons of the three pickers (voice phrases, quick
// phrases, emoticons). It is a child window the room creates; the chat's
// rules (CRoomChat) check and build each line, and the pickers fill the
// input through them.
//
// The room keeps the input and the four buttons disabled (the lobby sends
// no chat line: no server takes one), so they start disabled; lines from
// the server and tips reach the box either way.
//
// A link clicked in the box opens only when it is an http or https
// address, under the wait cursor.
#pragma once

#include <memory>

#include "lobby/core/ChatRules.h"
#include "lobby/room/ChatFaceDlg.h"
#include "lobby/room/ChatPhraseDlg.h"
#include "lobby/skin/ChatRichEdit.h"
#include "lobby/skin/SkinDialog.h"

class CRoomChatWnd : public CSkinDialog, public IChatBox {
 public:
  enum {
    IDD = 170,
    IDC_CHAT_BOX = 1023,
    IDC_INPUT = 1024,
    IDC_SEND = 1049,
    IDC_WAV = 1050,
    IDC_WORD = 1051,
    IDC_FACE = 1006,
  };
  static constexpr char kSkinFile[] = "Skin_Room_Chat.ini";
  // Typing stops here, well past the longest line, so that an over-long
  // line is still told why it is refused.
  static constexpr int kInputLimit = 1024;
  static constexpr COLORREF kBoxColor = RGB(255, 255, 255);

  explicit CRoomChatWnd(const CLobbyData* data);
  ~CRoomChatWnd() override;

  // The files read when created: the chat data ("Data\ChatData.ini") and
  // the forbidden words ("data\lobbycfg.ini"), below the program folder
  // unless set (system paths).
  void SetDataFiles(const CString& chatData, const CString& lobbyCfg);
  // A child of `parent` at `rect` (its client coordinates).
  BOOL Create(CWnd* parent, const CRect& rect);
  using CSkinDialog::Create;

  // The input line and the four buttons.
  void EnableInput(BOOL enable);

  // IChatBox
  void AppendChatText(const CString& text, COLORREF color) override;
  CString GetInputText() const override;
  void SetInputText(const CString& text) override;
  void FocusInput() override;
  void HidePickers() override;

  // The room's own tips: no header, green.
  void AddSystemTip(const char* text) { m_Chat.AddSystemTip(text, FALSE, kChatTipColor, kChatTipHeaderColor); }

  CRoomChat& GetChat() { return m_Chat; }
  const CChatData& GetChatData() const { return m_ChatData; }
  CChatRichEdit& GetChatBox() { return m_ChatBox; }
  CEdit& GetInput() { return m_Input; }
  CChatWavDlg& GetWavPicker() { return m_dlgWav; }
  CChatTextDlg& GetTextPicker() { return m_dlgText; }
  CChatFaceDlg& GetFacePicker() { return m_dlgFace; }
  // The last line the send path built (it goes nowhere), and how many.
  const SChatData& GetLastLine() const { return m_LastLine; }
  int GetBuiltLines() const { return m_nBuiltLines; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { OnSend(); }
  void OnCancel() override {}
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSend();
  afx_msg void OnShowWav();
  afx_msg void OnShowWord();
  afx_msg void OnShowFace();
  afx_msg void OnLink(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  void PlaceControls(int cx, int cy);
  void ShowPicker(CWnd* picker);

  CString m_strChatDataFile;
  CString m_strLobbyCfgFile;
  CRoomChat m_Chat;
  CChatData m_ChatData;
  SChatData m_LastLine;
  int m_nBuiltLines = 0;
  CChatRichEdit m_ChatBox;
  CEdit m_Input;
  CSkinButton m_btSend;
  CSkinButton m_btWav;
  CSkinButton m_btWord;
  CSkinButton m_btFace;
  CChatWavDlg m_dlgWav;
  CChatTextDlg m_dlgText;
  CChatFaceDlg m_dlgFace;
  bool m_bCreated = false;
};
