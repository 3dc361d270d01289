/*
 * Turns the download worker's shared atomic state into what the dialog shows on each timer tick:
 * percent, status text, speed and, once, an end result. Tick reads the state and picks a text.
 * While receiving, it calls Measure, which compares the byte count with the previous tick's sample
 * to get a speed. After enough slow ticks in a row, Measure raises bSlow for the worker to act on.
 * The first non-zero end result is latched, and every later Tick returns it with only the percent.
 */
#include "lobby/download/DownloadMonitor.h"

#include "base/ErrorLogSystem.h"
#include "lobby/download/DownloadSignature.h"

const char kDownloadFailedText[] = "下载失败，请登录碧澜苑官方网站进行下载。";
const char kDownloadErrorCaption[] = "错误";

namespace {

const char kDownloadMonitorSource[] = ".\\DownloadDlg";

// A failure the player is told of before the dialog ends.
void EndWithBox(const char* text, SDownloadView* view) {
  // The dialog shows this box once, then ends with IDCANCEL.
  view->strMessage = text;
  view->strCaption = kDownloadErrorCaption;
  view->nEndResult = IDCANCEL;
}

}  // namespace

CDownloadMonitor::CDownloadMonitor(std::shared_ptr<SDownloadState> state) : m_pState(std::move(state)) {}

CString CDownloadMonitor::GetStateText(DWORD state, ULONGLONG received, ULONGLONG total) {
  switch (state) {
    case DOWNLOAD_STATE_WAITING:
      return "等待下载中...";
    case DOWNLOAD_STATE_STARTING:
      return "启动下载...";
    case DOWNLOAD_STATE_PARSING:
      return "解析URL...";
    case DOWNLOAD_STATE_CONNECTING:
      return "连接服务器中...";
    case DOWNLOAD_STATE_REQUESTING:
    case DOWNLOAD_STATE_REQUESTING_2:
      return "请求下载文件...";
    case DOWNLOAD_STATE_QUERYING:
      return "请求文件信息...";
    case DOWNLOAD_STATE_RECEIVING: {
      CString text;
      // Whole kilobytes, rounded down: 1536 of 10240 bytes reads "1 KB" of "10 KB".
      text.Format("当前状态：已复制 %llu KB （共 %llu KB）", static_cast<unsigned long long>(received / 1024),
                  static_cast<unsigned long long>(total / 1024));
      return text;
    }
    case DOWNLOAD_STATE_FAILED:
      return "下载失败...";
    case DOWNLOAD_STATE_COMPLETE:
      return "下载完成";
    case DOWNLOAD_STATE_SLOW_SWITCH:
      return "速度过慢，寻找其它服务器";
    case DOWNLOAD_STATE_BAD_SIGNATURE:
      return "文件签名无效...";
    default:
      // An unlisted state gives "", which Tick passes on as no status change.
      return "";
  }
}

CString CDownloadMonitor::GetSpeedText(ULONGLONG bytesPerSecond) {
  CString text;
  // Strictly above kDownloadSlowSpeed shows whole KB/s, rounded down; at or below it shows B/s.
  if (bytesPerSecond > kDownloadSlowSpeed) {
    text.Format("当前下载速度: %llu KB/s", static_cast<unsigned long long>(bytesPerSecond / 1024));
  } else {
    text.Format("当前下载速度: %llu B/s", static_cast<unsigned long long>(bytesPerSecond));
  }
  return text;
}

// Only raises the stop flag; the worker reads it and ends on its own.
void CDownloadMonitor::Cancel() { m_pState->bStop = true; }

void CDownloadMonitor::Measure(DWORD now, SDownloadView* view) {
  SDownloadState& state = *m_pState;
  const ULONGLONG received = state.qwReceived.load();
  // A signed difference, so a tick-count wrap between samples still gives a small positive time.
  const int32_t elapsed = TickDiff(now, m_dwSampleTime);
  // Fewer bytes than sampled: the worker began another server's transfer,
  // so this tick only takes a new sample.
  if (m_bSampled && elapsed > 0 && received >= m_qwSampleBytes) {
    // Bytes per second: 51200 more bytes in 500 ms gives 51200 * 1000 / 500 = 102400.
    m_qwSpeed = (received - m_qwSampleBytes) * 1000 / static_cast<ULONGLONG>(elapsed);
    // A fast tick ends the slow run; bSlow is raised only after kDownloadSlowTicks slow ticks
    // while it is down, and the run then restarts.
    if (m_qwSpeed >= kDownloadSlowSpeed) {
      m_nSlowTicks = 0;
      state.bSlow = false;
    } else if (!state.bSlow.load() && ++m_nSlowTicks >= kDownloadSlowTicks) {
      state.bSlow = true;
      m_nSlowTicks = 0;
    }
    view->bSpeed = TRUE;
    view->strSpeed = GetSpeedText(m_qwSpeed);
  }
  // Every receiving tick takes a new sample, so each speed covers only the last interval.
  m_bSampled = true;
  m_dwSampleTime = now;
  m_qwSampleBytes = received;
}

SDownloadView CDownloadMonitor::Tick(DWORD now) {
  SDownloadView view;
  SDownloadState& state = *m_pState;
  view.dwPercent = state.dwPercent.load();
  // Once latched, the state is not read again beyond the percent.
  if (m_nEnded != 0) {
    view.nEndResult = m_nEnded;
    return view;
  }
  const DWORD current = state.dwState.load();
  // Leaving RECEIVING drops the sample, so a later transfer is not measured across the gap.
  if (current != DOWNLOAD_STATE_RECEIVING) m_bSampled = false;
  view.strStatus = GetStateText(current, state.qwReceived.load(), state.qwTotal.load());
  view.bStatus = view.strStatus.IsEmpty() ? FALSE : TRUE;
  switch (current) {
    case DOWNLOAD_STATE_RECEIVING:
      Measure(now, &view);
      break;
    case DOWNLOAD_STATE_FAILED:
      EndWithBox(kDownloadFailedText, &view);
      break;
    case DOWNLOAD_STATE_COMPLETE:
      OutputError(kLogError, kDownloadMonitorSource, __LINE__, "下载成功");
      view.nEndResult = IDOK;
      break;
    case DOWNLOAD_STATE_CANCELLED:
      view.nEndResult = IDCANCEL;
      break;
    case DOWNLOAD_STATE_SLOW_SWITCH:
      // After a server switch the slow flag and run are reset, so the new server is judged afresh.
      state.bSlow = false;
      m_nSlowTicks = 0;
      break;
    case DOWNLOAD_STATE_BAD_SIGNATURE:
      EndWithBox(kBadSignatureText, &view);
      break;
    default:
      break;
  }
  // Zero keeps the download running; any other result is kept for every later tick.
  m_nEnded = view.nEndResult;
  return view;
}
