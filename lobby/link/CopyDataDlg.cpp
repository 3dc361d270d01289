/*
 * Builds the hidden link window from an in-memory dialog template and passes its WM_COPYDATA codes
 * and timer ticks to the CCopyDataLink it was given. CreateLinkWindow creates it, retitles it with
 * the link name, hands its handle to the launch, then checks that a window of that title can be
 * found. OnInitDialog starts the timer that drives the link's end-of-game check.
 */
#include "lobby/link/CopyDataDlg.h"

#include "base/ErrorLogSystem.h"

namespace {

const char kCopyDataDlgSource[] = ".\\CopyDataDlg";

// The window is never shown; its one text says what it is for.
const DLGITEM kLinkItems[] = {
    {"Static", 0xFFFF, WS_VISIBLE, 0, "不显示，只是接收游戏传输的数据。", {10, 10, 250, 30}},
};
const DLGTEMPLATE kLinkTemplate = {WS_POPUP, 0, "", {0, 0, 260, 40}, kLinkItems,
                                   sizeof kLinkItems / sizeof kLinkItems[0], nullptr, 0};

}  // namespace

BEGIN_MESSAGE_MAP(CCopyDataDlg, CDialog)
ON_WM_COPYDATA()
ON_WM_TIMER()
END_MESSAGE_MAP()

CCopyDataDlg::CCopyDataDlg(CCopyDataLink* link) : m_pLink(link) { m_lpDialogTemplate = &kLinkTemplate; }

BOOL CCopyDataDlg::CreateLinkWindow(const CString& linkName, CGameLaunch* launch) {
  // GetSafeHwnd is non-null after a first successful creation, so a repeated call skips
  // CreateIndirect and only retitles the same window.
  if (GetSafeHwnd() == nullptr && !CreateIndirect(&kLinkTemplate, CWnd::GetDesktopWindow())) {
    OutputError(kLogError, kCopyDataDlgSource, __LINE__, "无法创建游戏连接窗口");
    return FALSE;
  }
  ShowWindow(SW_HIDE);
  SetWindowText(linkName);
  if (launch != nullptr) launch->SetLinkWindow(GetSafeHwnd());
  // The search goes by the new title; on failure the launch already holds the handle.
  if (!platform::FindCopyDataWindow(linkName.str())) {
    OutputError(kLogError, kCopyDataDlgSource, __LINE__, "游戏连接窗口无法被找到：%s", linkName.GetString());
    return FALSE;
  }
  return TRUE;
}

BOOL CCopyDataDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetTimer(kGameLinkTimerID, kGameLinkTimerMs, nullptr);
  return TRUE;
}

BOOL CCopyDataDlg::OnCopyData(CWnd* sender, COPYDATASTRUCT* data) {
  // Only the code in dwData is passed on.
  if (data != nullptr && m_pLink != nullptr) m_pLink->OnGameMessage(data->dwData);
  return CDialog::OnCopyData(sender, data);
}

void CCopyDataDlg::OnTimer(UINT_PTR id) {
  if (id == kGameLinkTimerID && m_pLink != nullptr) m_pLink->OnTimer();
  CDialog::OnTimer(id);
}
