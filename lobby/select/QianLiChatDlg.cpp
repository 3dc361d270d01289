/*
 * Shows the broadcast lines that the room queues, one at a time, in a hidden pop-up. The deque
 * belongs to the room and is only borrowed through Create or SetQueue. OnInitDialog starts
 * polling. A poll that finds a line shows it, starts the one-second countdown and stops polling.
 * When the countdown ends, the window hides and polling starts again. A poll that finds the queue
 * empty stops, so the room must call StartPolling after queuing.
 */
#include "lobby/select/QianLiChatDlg.h"

#include "base/ERString.h"

namespace {

constexpr DWORD kPollMs = 100;
constexpr DWORD kSecondMs = 1000;
constexpr int kFirstPart = 30;
constexpr int kNextPart = 26;

const DLGITEM kQianLiChatDlgItems[] = {
    {"Static", CQianLiChatDlg::IDC_TEXT, WS_VISIBLE, 0, "", {116, 30, 505, 88}},
};

}  // namespace

BEGIN_MESSAGE_MAP(CQianLiChatDlg, CSkinDialog)
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CQianLiChatDlg::CQianLiChatDlg(CWnd* parent)
    : CSkinDialog(IDD, parent), m_pQueue(nullptr), m_nCountdown(-1), m_bCreated(false) {
  SetTemplate(WS_POPUP | WS_CAPTION, 0, kCaption, {0, 0, 520, 97}, kQianLiChatDlgItems);
}

BOOL CQianLiChatDlg::Create(CWnd* parent, std::deque<CString>* queue) {
  m_pQueue = queue;
  return CreateIndirect(&m_Template, parent);
}

BOOL CQianLiChatDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SetWindowText(kCaption);
  LoadSkin(GetSkinFolder(), kSkinFile);
  m_stcText.SubclassDlgItem(IDC_TEXT, this);
  ApplyStaticFont(&m_stcText, "Stc_Chat");
  m_stcText.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
  m_stcText.SetWindowPos(nullptr, 116, 30, 389, 58, SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();
  m_bCreated = true;
  SetTimer(TIMER_POLL, kPollMs, nullptr);
  return TRUE;
}

CString CQianLiChatDlg::FormatText(const CString& text) {
  if (text.GetLength() <= kFirstPart) return text;
  const CString first = GetStrLeft(text, kFirstPart);
  // GetStrLeft may return fewer than 30 bytes so that a double-byte character is not split, so the
  // rest starts at the real cut.
  const CString rest = text.Mid(first.GetLength());
  // The length test uses the whole text, not the cut. A 45-byte line becomes its first 30 bytes,
  // "\n \n" and the remaining 15.
  if (text.GetLength() <= 2 * kFirstPart) return first + "\n \n" + rest;
  return first + "\n" + GetStrLeft(rest, kNextPart) + "...";
}

void CQianLiChatDlg::SetText(const CString& text) {
  m_strText = FormatText(text);
  if (m_stcText.m_hWnd != nullptr) m_stcText.SetTextAndRedraw(m_strText);
}

void CQianLiChatDlg::StartPolling() {
  if (m_hWnd != nullptr) SetTimer(TIMER_POLL, kPollMs, nullptr);
}

void CQianLiChatDlg::OnTimer(UINT_PTR id) {
  if (id == TIMER_POLL) {
    // Polling ends on an empty queue. It resumes only through StartPolling or the end of a
    // countdown.
    if (m_pQueue == nullptr || m_pQueue->empty()) {
      KillTimer(TIMER_POLL);
      return;
    }
    const CString line = m_pQueue->front();
    m_pQueue->pop_front();
    SetText(line);
    SetTimer(TIMER_SHOW, kSecondMs, nullptr);
    m_nCountdown = kSeconds;
    ShowWindow(SW_SHOWNOACTIVATE);
    KillTimer(TIMER_POLL);
    return;
  }
  if (id == TIMER_SHOW) {
    // With kSeconds = 3, the third tick brings the count to 0 and the line hides after about three
    // seconds.
    if (m_nCountdown > 0) --m_nCountdown;
    if (m_nCountdown > 0) return;
    m_nCountdown = -1;
    KillTimer(TIMER_SHOW);
    ShowWindow(SW_HIDE);
    SetTimer(TIMER_POLL, kPollMs, nullptr);
    return;
  }
  CSkinDialog::OnTimer(id);
}

// Only the window hides. TIMER_SHOW keeps counting, so the next line cannot appear before the
// countdown ends.
void CQianLiChatDlg::OnLButtonDown(UINT, CPoint) { ShowWindow(SW_HIDE); }
