// The download dialog: one file over HTTP, HTTPS or FTP into a local file,
// with its progress. The transfer runs on the downloader's worker
// (DownloadWorker.h), which tries the address and then the mirrors of
// "data\downloadserverlist.txt"; every 300 ms the dialog reads the shared
// state through CDownloadMonitor (DownloadMonitor.h), shows it, and ends
// itself with IDOK once the file is complete and its signature verified,
// or IDCANCEL when the download failed, was refused or was cancelled.
//
// The caller sets the request (file name, address, local path) and runs
// the dialog modally; tests may make it modeless with Create. The worker
// owns the download state jointly with the dialog, so closing or
// destroying the dialog at any moment only asks the worker to stop: it
// never writes into the dialog, and it deletes its partial file.
#pragma once

#include <memory>

#include "lobby/download/DownloadMonitor.h"
#include "lobby/download/DownloadWorker.h"
#include "lobby/skin/SkinDialog.h"

// Control ids.
enum {
  IDC_DOWNLOAD_PROGRESS = 1017,
  IDC_DOWNLOAD_DOWNLOADING = 1018,
  IDC_DOWNLOAD_STATUS = 1019,
  IDC_DOWNLOAD_SPEED = 1020,
  IDC_DOWNLOAD_LABEL = 1083,
};

class CDownloadDlg : public CSkinDialog {
 public:
  enum { IDD = 139 };

  explicit CDownloadDlg(CWnd* parent = nullptr);
  ~CDownloadDlg() override;

  // The three inputs (and the folder whose settings apply).
  void SetRequest(const SDownloadRequest& request) { m_Request = request; }
  const SDownloadRequest& GetRequest() const { return m_Request; }

  // Modeless, for tests: the window is made and the download started.
  BOOL Create(CWnd* parent = nullptr);
  using CSkinDialog::Create;
  // IDOK, IDCANCEL, or -1 while it runs.
  int GetEndResult() const { return m_nModalResult; }
  // The state the worker writes; NULL before the dialog opened.
  std::shared_ptr<SDownloadState> GetState() const { return m_pState; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  void Finish(int result);

  SDownloadRequest m_Request;
  std::unique_ptr<CDownloadWorker> m_pWorker;
  std::shared_ptr<SDownloadState> m_pState;
  std::unique_ptr<CDownloadMonitor> m_pMonitor;
  BOOL m_bEnded;

  CProgressCtrl m_Progress;
  CSkinStatic m_stcStatus, m_stcSpeed, m_stcDownloading, m_stcLabel;
  CSkinButton m_btCancel;
};
