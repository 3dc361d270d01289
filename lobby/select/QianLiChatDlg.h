// The broadcast pop-up of the prop 千里传音: the room queues the broadcast
// lines it receives, and this window shows them one after another, three
// seconds each. It polls the queue every 100 ms (timer 1) while it is
// idle; a line taken off the queue is shown and counted down by a one-
// second timer (timer 0), after which the window hides and polling
// resumes. A click hides the window early (the countdown still runs); the
// window's close message is ignored.
//
// Lines are shown in at most three rows (SetText): up to 30 bytes as they
// are; up to 60 bytes as the first 30, an empty row holding one blank and
// the rest; longer ones as the first 30, the next 26 and "...". Cuts never
// split a double-byte character.
#pragma once

#include <deque>

#include "lobby/skin/SkinDialog.h"

class CQianLiChatDlg : public CSkinDialog {
 public:
  enum { IDD = 167, IDC_TEXT = 1037 };
  enum { TIMER_SHOW = 0, TIMER_POLL = 1 };
  static constexpr char kCaption[] = "千里传音输出";
  static constexpr char kSkinFile[] = "Skin_QianLi_Chat.ini";
  static constexpr int kSeconds = 3;

  explicit CQianLiChatDlg(CWnd* parent = nullptr);

  // Modeless (hidden until a line comes); the queue is the room's.
  BOOL Create(CWnd* parent, std::deque<CString>* queue);
  using CSkinDialog::Create;
  void SetQueue(std::deque<CString>* queue) { m_pQueue = queue; }
  bool IsCreated() const { return m_bCreated; }

  void SetText(const CString& text);
  const CString& GetText() const { return m_strText; }
  // The room queued a line.
  void StartPolling();
  int GetCountdown() const { return m_nCountdown; }

  // The text as it is shown.
  static CString FormatText(const CString& text);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnClose() {}

  DECLARE_MESSAGE_MAP()

 private:
  CSkinStatic m_stcText;
  std::deque<CString>* m_pQueue;
  CString m_strText;
  int m_nCountdown;
  bool m_bCreated;
};
