// What the download dialog's 300 ms timer does, apart from its controls:
// each Tick reads the shared download state (DownloadWorker.h) and says
// what the dialog shows (progress, status text, speed text) and whether it
// ends now, with which result and after which message box. The dialog only
// copies the answer into its controls; the speed sampling and the
// slow-server rule live here, driven by the tick times the caller passes.
//
// Slow servers: a tick whose speed is below 1024 bytes a second counts as
// slow; 50 slow ticks in a row (15 s of 300 ms ticks) set the slow flag,
// which asks the worker to drop the server for the next one. A tick of at
// least 1024 bytes a second clears the count and the flag. While the flag
// is set nothing more is counted, so the next server (the worker clears
// the flag when it switches) is judged from a count of 0, whether or not a
// tick saw the switch.
#pragma once

#include <memory>

#include "lobby/core/MessageBox.h"
#include "lobby/download/DownloadWorker.h"
#include "platform/core/core.h"

// The timer's period and the slow rule.
constexpr DWORD kDownloadTickMs = 300;
constexpr ULONGLONG kDownloadSlowSpeed = 1024;  // bytes a second; this much is fast
constexpr int kDownloadSlowTicks = 50;

// The failure box of a failed download.
extern const char kDownloadFailedText[];   // "下载失败，请登录碧澜苑官方网站进行下载。"
extern const char kDownloadErrorCaption[];  // "错误"

// One tick's answer.
struct SDownloadView {
  DWORD dwPercent = 0;       // the progress bar's position
  BOOL bStatus = FALSE;      // TRUE: the status label shows strStatus
  CString strStatus;
  BOOL bSpeed = FALSE;       // TRUE: a speed was measured; the speed label shows strSpeed
  CString strSpeed;
  int nEndResult = 0;        // 0: go on; IDOK or IDCANCEL: end the dialog with it
  CString strMessage;        // not empty: show this box (caption strCaption, OK) before ending
  CString strCaption;
};

class CDownloadMonitor {
 public:
  explicit CDownloadMonitor(std::shared_ptr<SDownloadState> state);

  // One timer tick at `now` (ms, the tick count). Once it has answered an
  // end, later ticks answer the same end again without a box or a log.
  SDownloadView Tick(DWORD now);
  // The cancel button: sets the stop flag (the dialog then ends with
  // IDCANCEL at once).
  void Cancel();

  int GetSlowTicks() const { return m_nSlowTicks; }
  // The last speed measured, in bytes a second.
  ULONGLONG GetSpeed() const { return m_qwSpeed; }

  // The status text of a state; "" for a state without one (10, unknown).
  static CString GetStateText(DWORD state, ULONGLONG received, ULONGLONG total);
  // "当前下载速度: %d KB/s" above 1024 bytes a second, else "... B/s".
  static CString GetSpeedText(ULONGLONG bytesPerSecond);

 private:
  void Measure(DWORD now, SDownloadView* view);

  std::shared_ptr<SDownloadState> m_pState;
  bool m_bSampled = false;
  DWORD m_dwSampleTime = 0;
  ULONGLONG m_qwSampleBytes = 0;
  ULONGLONG m_qwSpeed = 0;
  int m_nSlowTicks = 0;
  int m_nEnded = 0;  // the end result once answered
};
