// The skinned message box behind ShowMessageBox and ShowMessageBoxAsync
// (MessageBox.h), and the link control it shows.
//
// A box's text may carry a link ("text$link text||address", split by
// SplitMessageBoxText): the link is drawn underlined, white, yellow under
// the pointer, and a click opens the address in the user's browser. Only
// http and https addresses ever become links.
//
// Modal boxes run on the calling thread's dialog loop, which keeps every
// window's timers running (the root dialog's network pump included). A
// modal box belongs to the dialog it is shown over (given none, the one in
// use) and is modal to it and to the windows that dialog owns: clicks and
// keys reach the box until it is answered, and it goes with its dialog.
// Asynchronous boxes (server notices) are modeless windows on the UI
// thread: ShowMessageBoxAsync may be called from any thread and only
// queues the text; the box host, a hidden window made by
// InstallMessageBoxDlg, opens the boxes. At most kMaxAsyncBoxes are open
// at once; a newer one closes the oldest.
//
// A notice stays above every window while the player goes on below it,
// and the window on top has every key: while the boxes are installed, the
// message loop gives a key meant for a window that an open notice shows
// above (above its top-level window, over part of it) to the top such
// notice, which takes it as its focused button would (Return and Escape
// answer it, Space presses the button, the rest do nothing). So a key
// pressed to close the box on top never logs the player off nor presses
// a button of the window below.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "lobby/core/MessageBox.h"
#include "lobby/skin/SkinDialog.h"

// Resource and control ids.
constexpr UINT IDD_MESSAGEBOX = 157;
constexpr UINT IDC_MSGBOX_TEXT = 1081;
constexpr UINT IDC_MSGBOX_LINK = 1082;

// A text that opens a web address when clicked: a see-through skinned
// static whose text is underlined and changes colour under the pointer.
class CHyperLink : public CSkinStatic {
 public:
  CHyperLink();

  // Text and target (only http and https addresses are ever opened).
  void SetLink(const char* text, const char* address);
  // Colours: normal, after a visit, under the pointer.
  void SetColours(COLORREF normal, COLORREF visited, COLORREF hover);
  const CString& GetAddress() const { return m_strAddress; }
  BOOL IsHover() const { return m_bHover; }
  BOOL IsVisited() const { return m_bVisited; }
  COLORREF GetTextColour() const;

 protected:
  void DrawTitle(CDC* dc, const CString& text, const CRect& item, CRect& title) override;
  void PreSubclassWindow() override;
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strAddress;
  COLORREF m_crNormal;
  COLORREF m_crVisited;
  COLORREF m_crHover;
  BOOL m_bHover;
  BOOL m_bVisited;
};

class CMessageBoxDlg : public CSkinDialog {
 public:
  // `text` is taken apart at once; a NULL caption keeps the box's own.
  CMessageBoxDlg(const char* text, const char* caption, int type, CWnd* parent = nullptr);

  // Modeless on the UI thread: closing it destroys the window, and the
  // object deletes itself once its window is gone.
  BOOL CreateModeless();

  const CString& GetMessage() const { return m_strMessage; }
  const CString& GetLinkText() const { return m_strLinkText; }
  const CString& GetLinkAddress() const { return m_strLinkAddress; }
  int GetType() const { return m_nType; }
  CSkinStatic& GetTextStatic() { return m_stcText; }
  CHyperLink& GetLinkControl() { return m_Link; }
  CSkinButton& GetButton(int which) { return which == 1 ? m_btFirst : m_btSecond; }
  // The control a key given to the box is for: the focus when the box has
  // it, else its first button, which has the focus as the box opens.
  HWND GetKeyControl();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  void DressButton(CSkinButton& button, UINT id, const char* section, const char* text);
  void Finish(int result);

  CString m_strMessage;
  CString m_strCaption;
  CString m_strLinkText;
  CString m_strLinkAddress;
  bool m_bKeepCaption;
  int m_nType;
  bool m_bModeless;
  CSkinStatic m_stcText;
  CHyperLink m_Link;
  CSkinButton m_btFirst;
  CSkinButton m_btSecond;
};

// How many asynchronous boxes may be open at once.
constexpr size_t kMaxAsyncBoxes = 8;

// The boxes of ShowMessageBoxAsync: texts queued from any thread, opened
// on the UI thread by a hidden window.
class CMessageBoxHost : public CWnd {
 public:
  CMessageBoxHost();
  ~CMessageBoxHost() override;

  // The hidden window; on the UI thread.
  BOOL Make();
  // Any thread: the box opens when the UI thread next reads its queue.
  void Queue(const CString& text, const CString& caption);
  // UI thread: opens what is queued now (the posted wake-up does the same).
  void OpenQueued();
  // The boxes open now, oldest first.
  const std::deque<CMessageBoxDlg*>& GetOpenBoxes() const { return m_Open; }
  // Closes every open box (the host stays).
  void CloseAll();
  // A box's window is gone.
  void Forget(CMessageBoxDlg* box);

 protected:
  afx_msg LRESULT OnWake(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  std::mutex m_Lock;
  std::deque<std::pair<CString, CString>> m_Queued;
  std::deque<CMessageBoxDlg*> m_Open;
};

// On the UI thread: fills the message-box hooks with the skinned box,
// makes the host of the asynchronous boxes and gives the message loop its
// rule for keys under a notice. Remove closes the open boxes, takes the
// rule away and restores the logging defaults.
void InstallMessageBoxDlg();
void RemoveMessageBoxDlg();
// The host while installed, else NULL.
CMessageBoxHost* GetMessageBoxHost();
