// The download dialog (see DownloadDlg.h).
#include "lobby/download/DownloadDlg.h"

#include "lobby/core/MessageBox.h"

namespace {

enum { kTimerPoll = 0 };

const DLGITEM kDownloadItems[] = {
    {"Static", IDC_DOWNLOAD_LABEL, WS_VISIBLE | SS_LEFT, 0, "下载进度：", {20, 22, 110, 40}},
    {"msctls_progress32", IDC_DOWNLOAD_PROGRESS, WS_VISIBLE | WS_BORDER, 0, "", {20, 44, 352, 62}},
    {"Static", IDC_DOWNLOAD_STATUS, WS_VISIBLE | SS_LEFT, 0, "当前状态：请求下载中...", {20, 72, 352, 90}},
    {"Static", IDC_DOWNLOAD_SPEED, SS_LEFT, 0, "", {20, 94, 240, 112}},
    {"Static", IDC_DOWNLOAD_DOWNLOADING, SS_LEFT, 0, "正在下载中...", {240, 94, 352, 112}},
    {"Button", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, "取消", {146, 118, 226, 146}},
};

}  // namespace

BEGIN_MESSAGE_MAP(CDownloadDlg, CSkinDialog)
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDownloadDlg::CDownloadDlg(CWnd* parent) : CSkinDialog(IDD, parent), m_bEnded(FALSE) {
  SetTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, "碧澜苑 - 下载", {200, 180, 200 + 372, 180 + 160}, kDownloadItems);
  m_pParentWnd = parent;
}

CDownloadDlg::~CDownloadDlg() {
  if (m_hWnd != nullptr) DestroyWindow();
  // The worker is told to stop and left to end on its own.
  m_pWorker.reset();
}

BOOL CDownloadDlg::Create(CWnd* parent) {
  m_nModalResult = -1;
  return CreateIndirect(&m_Template, parent);
}

BOOL CDownloadDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  m_nModalResult = -1;
  m_bEnded = FALSE;
  m_Progress.SubclassDlgItem(IDC_DOWNLOAD_PROGRESS, this);
  m_stcStatus.SubclassDlgItem(IDC_DOWNLOAD_STATUS, this);
  m_stcSpeed.SubclassDlgItem(IDC_DOWNLOAD_SPEED, this);
  m_stcDownloading.SubclassDlgItem(IDC_DOWNLOAD_DOWNLOADING, this);
  m_stcLabel.SubclassDlgItem(IDC_DOWNLOAD_LABEL, this);
  m_btCancel.SubclassDlgItem(IDCANCEL, this);
  LoadSkin(GetSkinFolder(), "Skin_Download.ini");
  for (CSkinStatic* s : {&m_stcStatus, &m_stcSpeed, &m_stcDownloading, &m_stcLabel}) {
    ApplyDefaultStaticFont(s);
    s->m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
  }
  m_stcDownloading.ShowWindow(SW_HIDE);
  m_stcSpeed.ShowWindow(SW_HIDE);
  ApplyButtonBitmaps(&m_btCancel, "Bt_Cancel", -1);
  ApplyDefaultButtonFont(&m_btCancel, -1);
  PlaceControl(&m_btCancel, "Bt_Cancel");
  m_Progress.SetRange(0, 100);
  m_Progress.SetPos(0);

  // A worker of its own for every run; the last one's is left to end.
  m_pWorker = std::make_unique<CDownloadWorker>();
  m_pState = m_pWorker->GetState();
  m_pState->dwState = DOWNLOAD_STATE_WAITING;
  m_pState->dwPercent = 0;
  m_pMonitor = std::make_unique<CDownloadMonitor>(m_pState);
  SetTimer(kTimerPoll, kDownloadTickMs, nullptr);
  m_pWorker->Start(m_Request);
  return TRUE;
}

void CDownloadDlg::OnTimer(UINT_PTR id) {
  if (id != kTimerPoll || m_pMonitor == nullptr || m_bEnded) return;
  const SDownloadView view = m_pMonitor->Tick(GetTickCount());
  m_Progress.SetPos(static_cast<int>(view.dwPercent));
  if (view.bStatus) m_stcStatus.SetTextAndRedraw(view.strStatus);
  if (view.bSpeed) m_stcSpeed.SetTextAndRedraw(view.strSpeed);
  if (view.nEndResult == 0) return;
  // The box is shown once, before the dialog ends; no tick runs meanwhile.
  m_bEnded = TRUE;
  KillTimer(kTimerPoll);
  if (!view.strMessage.IsEmpty()) ShowMessageBox(m_hWnd, view.strMessage, view.strCaption, LOBBY_MB_OK);
  EndDialog(view.nEndResult);
}

void CDownloadDlg::Finish(int result) {
  m_bEnded = TRUE;
  KillTimer(kTimerPoll);
  EndDialog(result);
}

// Enter does not end a download.
void CDownloadDlg::OnOK() {}

void CDownloadDlg::OnCancel() {
  if (m_pMonitor != nullptr) m_pMonitor->Cancel();
  Finish(IDCANCEL);
}

void CDownloadDlg::OnDestroy() {
  KillTimer(kTimerPoll);
  // However the window goes, the worker stops; it holds its own share of
  // the state and touches nothing of the dialog.
  if (m_pWorker != nullptr) m_pWorker->Stop();
  CSkinDialog::OnDestroy();
}
