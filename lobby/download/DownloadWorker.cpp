// The downloader's worker (see DownloadWorker.h).
//
// [SECTION] State
// [SECTION] Mirror list
// [SECTION] Transfers
// [SECTION] The whole download
// [SECTION] Worker threads
#include "lobby/download/DownloadWorker.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "base/ErrorLogSystem.h"
#include "base/ExcelTextTable.h"
#include "lobby/core/SafeName.h"
#include "lobby/download/DownloadSignature.h"

namespace {

const char kDownloadWorkerSource[] = ".\\DownloadDlg";
const char kMirrorListFile[] = "data\\downloadserverlist.txt";
const char kDownloadWorkerConfigFile[] = "data\\LobbyCfg.ini";

// A Content-Length value: decimal digits only, else unknown (0).
ULONGLONG ParseLength(const CString& text) {
  const std::string& s = text.str();
  // At most 19 digits, so the value stays below 10^19 and fits in 64 bits. "1234" gives 1234,
  // while "", "12a" or "-5" give 0, and a total of 0 later turns off the completeness check in
  // Transfer.
  if (s.empty() || s.size() > 19 || s.find_first_not_of("0123456789") != std::string::npos) return 0;
  return strtoull(s.c_str(), nullptr, 10);
}

}  // namespace

// [SECTION] State

DWORD GetDownloadPercent(ULONGLONG received, ULONGLONG total) {
  // An unknown total shows 0 percent for the whole transfer.
  if (total == 0) return 0;
  if (received >= total) return 100;
  // Wide enough that received × 100 never overflows.
  const unsigned __int128 percent = static_cast<unsigned __int128>(received) * 100 / total;
  // Below 100 here because received < total: 3 of 7 bytes gives 300 / 7 = 42.
  return static_cast<DWORD>(percent);
}

ULONGLONG GetMaxDownloadSize(const CString& programFolder) {
  char value[64] = {};
  GetPrivateProfileString("Update", "MaxDownloadKB", "", value, sizeof value, programFolder + kDownloadWorkerConfigFile);
  if (value[0] == '\0') return kDefaultMaxDownloadKB * 1024;
  const std::string text = value;
  // Up to 2^40 KB: far beyond any file, far below an overflow.
  const bool number = text.size() <= 12 && text.find_first_not_of("0123456789") == std::string::npos;
  // Twelve digits allow up to 999,999,999,999, just under 2^40 ≈ 1.0995e12, so the range check
  // below still decides; kb × 1024 is then at most 2^50.
  const ULONGLONG kb = number ? strtoull(value, nullptr, 10) : 0;
  if (kb == 0 || kb > (1ULL << 40)) {
    OutputError(kLogError, kDownloadWorkerSource, __LINE__, "下载大小上限设置无效：%s", value);
    return kDefaultMaxDownloadKB * 1024;
  }
  return kb * 1024;
}

// [SECTION] Mirror list

CDownloadTask::CDownloadTask(std::shared_ptr<SDownloadState> state, const SDownloadRequest& request)
    : m_pState(std::move(state)), m_Request(request) {
  if (m_Request.strProgramFolder.IsEmpty()) m_Request.strProgramFolder = platform::GetProgramFolder();
}

CDownloadTask::~CDownloadTask() { CloseLocal(); }

// Clears the list and its cursor so the same task can load a second list for the signature file.
BOOL CDownloadTask::LoadMirrorList(const CString& url, const CString& fileName) {
  m_Mirrors.clear();
  m_nCurrent = 0;
  m_bExhausted = false;
  const CString path = m_Request.strProgramFolder + kMirrorListFile;
  CExcelTextTable table(kMaxDownloadMirrors, 3);
  if (!table.ReadExcelTable(path, -1, -1)) {
    OutputError(kLogError, kDownloadWorkerSource, __LINE__, "得到参数错误");
    return FALSE;
  }
  // Row 0 is the header; an empty file still leaves the address itself.
  const int count = std::min(std::max(table.GetNumLines(), 1), kMaxDownloadMirrors);
  for (int k = 0; k < count; ++k) {
    SDownloadMirror mirror;
    // Entry 0 is the requested address itself. Each later entry is the prefix in column 1 of that
    // table row with the file name appended.
    if (k == 0) {
      mirror.strAddress = url;
    } else {
      char prefix[256] = {};
      table.Get(k, 1, prefix, sizeof prefix, "");
      mirror.strAddress = CString(prefix) + fileName;
    }
    // An address AfxParseURL cannot split is kept in the list but marked invalid, so TryNextMirror
    // passes over it.
    mirror.bValid = AfxParseURL(mirror.strAddress, mirror.dwServiceType, mirror.strServer, mirror.strObject,
                                mirror.nPort);
    if (mirror.bValid) {
      OutputError(kLogError, kDownloadWorkerSource, __LINE__, "测试地址成功%s", mirror.strAddress.GetString());
    } else {
      OutputError(kLogError, kDownloadWorkerSource, __LINE__, "测试地址失败%s", mirror.strAddress.GetString());
    }
    m_Mirrors.push_back(mirror);
  }
  return TRUE;
}

BOOL CDownloadTask::TryNextMirror() {
  const int count = GetMirrorCount();
  if (m_nCurrent < 0 || m_nCurrent >= count) {
    m_bExhausted = true;
    return FALSE;
  }
  while (m_nCurrent < count) {
    // A stop or a broken local file ends the list: no other server helps.
    if (Stopped() || m_bLocalFailed) {
      m_bExhausted = true;
      return FALSE;
    }
    SDownloadMirror& mirror = m_Mirrors[static_cast<size_t>(m_nCurrent)];
    // The cursor moves past the entry before it is tried, so after a success a later call resumes
    // with the next entry.
    const int index = m_nCurrent++;
    if (!mirror.bValid) continue;
    if (DownloadFromMirror(index)) return TRUE;
    // A failed server is marked invalid. When the loop runs out, FALSE is returned without
    // m_bExhausted; the next call sets it at the range check above.
    mirror.bValid = FALSE;
  }
  return FALSE;
}

// [SECTION] Transfers

BOOL CDownloadTask::DownloadFromMirror(int index) {
  if (index < 0 || index >= GetMirrorCount()) return FALSE;
  const SDownloadMirror& mirror = m_Mirrors[static_cast<size_t>(index)];
  // The last entry is never dropped for slowness, since no server follows it.
  const bool last = index == GetMirrorCount() - 1;
  // After a slow server was dropped its text stays until the next transfer.
  if (m_bProgress && m_pState->dwState.load() != DOWNLOAD_STATE_SLOW_SWITCH) {
    m_pState->dwState = DOWNLOAD_STATE_CONNECTING;
  }
  CInternetSession session;
  session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, kDownloadConnectTimeoutMs);
  session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, m_Request.dwStallMs);
  const std::shared_ptr<SDownloadState> state = m_pState;
  // The stop check holds its own copy of the shared state, so the session can see a stop set
  // through CDownloadWorker::Stop.
  session.SetStopCheck([state] { return state->bStop.load(); });
  try {
    switch (mirror.dwServiceType) {
      case AFX_INET_SERVICE_FTP: {
        std::unique_ptr<CFtpConnection> connection(
            session.GetFtpConnection(mirror.strServer, nullptr, nullptr, mirror.nPort, TRUE));
        std::unique_ptr<CInternetFile> remote(
            connection->OpenFile(mirror.strObject, GENERIC_READ, FTP_TRANSFER_TYPE_BINARY));
        CFtpFileFind find(connection.get());
        // The size comes from the FTP listing; an object the listing does not find is treated as
        // missing on this server.
        if (!find.FindFile(mirror.strObject, INTERNET_FLAG_RELOAD)) {
          OutputError(kLogError, kDownloadWorkerSource, __LINE__, "服务器上没有文件：%s", mirror.strAddress.GetString());
          return FALSE;
        }
        find.FindNextFile();
        const ULONGLONG total = find.GetLength();
        find.Close();
        return Transfer(remote.get(), total, last);
      }
      case AFX_INET_SERVICE_HTTP:
      case AFX_INET_SERVICE_HTTPS: {
        const DWORD secure = mirror.dwServiceType == AFX_INET_SERVICE_HTTPS ? INTERNET_FLAG_SECURE : 0;
        std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(mirror.strServer, secure, mirror.nPort));
        std::unique_ptr<CHttpFile> remote(connection->OpenRequest(
            CHttpConnection::HTTP_VERB_GET, mirror.strObject, nullptr, 1, nullptr, nullptr,
            INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NEED_FILE | secure));
        remote->SendRequest();
        DWORD status = 0;
        if (!remote->QueryInfoStatusCode(status) || status != HTTP_STATUS_OK) {
          OutputError(kLogError, kDownloadWorkerSource, __LINE__, "服务器回答%u：%s", static_cast<unsigned>(status),
                      mirror.strAddress.GetString());
          return FALSE;
        }
        CString length;
        // A missing or non-numeric Content-Length gives 0, an unknown total.
        const ULONGLONG total = remote->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, length) ? ParseLength(length) : 0;
        return Transfer(remote.get(), total, last);
      }
      default:
        OutputError(kLogError, kDownloadWorkerSource, __LINE__, "不支持的下载地址：%s", mirror.strAddress.GetString());
        return FALSE;
    }
  } catch (const CInternetException& e) {
    // A cancelled operation is not logged. TryNextMirror still marks the entry invalid, then sees
    // the stop and ends the list.
    if (e.m_dwError == ERROR_INTERNET_OPERATION_CANCELLED) return FALSE;  // stopped: no fault of the server
    OutputError(kLogError, kDownloadWorkerSource, __LINE__, "下载出错<%u>%s：%s", static_cast<unsigned>(e.m_dwError), e.what(),
                mirror.strAddress.GetString());
    return FALSE;
  }
}

BOOL CDownloadTask::Transfer(CInternetFile* remote, ULONGLONG total, bool lastEntry) {
  // Each transfer starts from an empty local file. If emptying it fails, the local file is broken,
  // and TryNextMirror stops trying servers.
  if (!RewindLocal()) {
    m_bLocalFailed = true;
    OutputError(kLogError, kDownloadWorkerSource, __LINE__, "无法写入文件：%s", m_Request.strLocalPath.GetString());
    return FALSE;
  }
  // A size announced above the cap is refused before any byte is read; the next server is tried.
  if (total > m_qwMaxSize) {
    OutputError(kLogError, kDownloadWorkerSource, __LINE__, "文件超过大小上限：%llu > %llu",
                static_cast<unsigned long long>(total), static_cast<unsigned long long>(m_qwMaxSize));
    return FALSE;
  }
  SDownloadState& state = *m_pState;
  // Only the main download reports progress; the signature fetch leaves the dialog's state
  // untouched.
  if (m_bProgress) {
    state.qwTotal = total;
    state.qwReceived = 0;
    state.dwPercent = 0;
    state.bSlow = false;  // a request about an earlier server
    state.dwState = DOWNLOAD_STATE_RECEIVING;
  }
  ULONGLONG received = 0;
  char block[kDownloadBlockSize];
  for (bool end = false; !end;) {
    // A block is filled piece by piece and every piece counted at once:
    // the platform's reads wait until they are full, and whole blocks
    // landing now and then would look fast to the timer however slowly
    // the server sends.
    size_t filled = 0;
    while (filled < sizeof block) {
      if (Stopped()) return FALSE;
      // Never more than one byte past the cap is asked for: that byte is
      // the proof of a file too large.
      const ULONGLONG room = m_qwMaxSize + 1 - received;
      // With the 64-byte signature cap and 60 bytes received, room is 5. If all 5 arrive, received
      // reaches 65, goes over the cap and fails below.
      const size_t piece = static_cast<size_t>(std::min<ULONGLONG>(kDownloadReadPiece, room));
      const UINT n = remote->Read(block + filled, static_cast<UINT>(std::min(piece, sizeof block - filled)));
      if (Stopped()) return FALSE;  // nothing is written once stopped
      // A read of 0 is the end of the data; the partly filled block is still written below.
      if (n == 0) {
        end = true;
        break;
      }
      filled += n;
      received += n;
      if (received > m_qwMaxSize) {
        OutputError(kLogError, kDownloadWorkerSource, __LINE__, "文件超过大小上限：%llu 字节以上",
                    static_cast<unsigned long long>(m_qwMaxSize));
        return FALSE;
      }
      if (m_bProgress) {
        state.qwReceived = received;
        state.dwPercent = GetDownloadPercent(received, total);
      }
    }
    if (filled > 0 && !WriteLocal(block, filled)) {
      m_bLocalFailed = true;
      OutputError(kLogError, kDownloadWorkerSource, __LINE__, "无法写入文件：%s", m_Request.strLocalPath.GetString());
      return FALSE;
    }
    // Slowness is only checked between whole blocks, never after the last one or on the last
    // server. Clearing the flag, emptying the file and returning FALSE drops this server; the
    // SLOW_SWITCH text stays until the next transfer.
    if (m_bProgress && !end && !lastEntry && state.bSlow.load()) {
      state.bSlow = false;
      RewindLocal();
      state.dwState = DOWNLOAD_STATE_SLOW_SWITCH;
      OutputError(kLogError, kDownloadWorkerSource, __LINE__, "速度过慢，寻找其它服务器");
      return FALSE;
    }
  }
  // With an unknown total, any length up to the cap is accepted; with a known one, a short body
  // fails this server.
  if (total != 0 && received != total) {
    OutputError(kLogError, kDownloadWorkerSource, __LINE__, "下载不完整：%llu / %llu",
                static_cast<unsigned long long>(received), static_cast<unsigned long long>(total));
    return FALSE;
  }
  remote->Close();
  return TRUE;
}

bool CDownloadTask::OpenLocal(const CString& localPath) {
  CloseLocal();
  // O_TRUNC empties a file left from an earlier run; the descriptor stays open across all servers
  // of one FetchAll.
  m_nLocal = open(platform::MapPath(localPath.str()).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY,
                  0644);
  return m_nLocal >= 0;
}

bool CDownloadTask::RewindLocal() {
  return m_nLocal >= 0 && lseek(m_nLocal, 0, SEEK_SET) == 0 && ftruncate(m_nLocal, 0) == 0;
}

bool CDownloadTask::WriteLocal(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // Partial writes continue from where they stopped, and an interrupted write is retried. A
    // write of 0 bytes or an error reports failure.
    const ssize_t n = write(m_nLocal, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Nothing open counts as closed. The result of close is passed on so FetchAll can refuse a
// finished file whose close failed.
bool CDownloadTask::CloseLocal() {
  if (m_nLocal < 0) return true;
  const int result = close(m_nLocal);
  m_nLocal = -1;
  return result == 0;
}

// [SECTION] The whole download

int CDownloadTask::FetchAll(const CString& localPath, bool progress, ULONGLONG maxSize) {
  m_bProgress = progress;
  m_qwMaxSize = maxSize;
  m_bLocalFailed = false;
  if (!OpenLocal(localPath)) {
    OutputError(kLogError, kDownloadWorkerSource, __LINE__, "无法创建文件：%s", localPath.GetString());
    return -1;
  }
  bool done = false;
  while (!done && !m_bExhausted) done = TryNextMirror() != FALSE;
  const bool closed = CloseLocal();
  if (m_bLocalFailed || (done && !closed)) return -1;
  return done ? 1 : 0;
}

DWORD CDownloadTask::Finish(DWORD state) {
  m_pState->dwState = state;
  return state;
}

DWORD CDownloadTask::Run() {
  SDownloadState& state = *m_pState;
  state.dwPercent = 0;
  state.qwTotal = 0;
  state.qwReceived = 0;
  state.bSlow = false;
  state.dwState = DOWNLOAD_STATE_PARSING;

  const CString& name = m_Request.strFileName;
  const CString& localPath = m_Request.strLocalPath;
  // The name is appended to each server prefix and to the ".sig" request, so it is checked before
  // any list is loaded.
  if (!IsSafeBaseName(name, static_cast<size_t>(name.GetLength()) + 1) || localPath.IsEmpty()) {
    OutputError(kLogError, kDownloadWorkerSource, __LINE__, "下载文件名不合法：%s", name.GetString());
    return Finish(DOWNLOAD_STATE_FAILED);
  }
  if (!LoadMirrorList(m_Request.strUrl, name)) return Finish(DOWNLOAD_STATE_FAILED);
  if (Stopped()) return Finish(DOWNLOAD_STATE_CANCELLED);

  state.dwState = DOWNLOAD_STATE_CONNECTING;
  const int fetched = FetchAll(localPath, true, GetMaxDownloadSize(m_Request.strProgramFolder));
  if (fetched != 1) {
    // A partial or empty main file is removed after any failure, including a stop.
    DeleteDownloadedFile(localPath);
    if (Stopped()) return Finish(DOWNLOAD_STATE_CANCELLED);
    OutputError(kLogError, kDownloadWorkerSource, __LINE__, "不能得到可用的服务器");
    return Finish(DOWNLOAD_STATE_FAILED);
  }

  // The signature, from the same servers.
  const CString signaturePath = GetSignaturePath(localPath);
  // The signature list is loaded afresh from the same addresses with ".sig" appended. The 64-byte
  // cap makes a longer signature file fail on each server, so a mismatch gives 0 here.
  const int signed_ = LoadMirrorList(m_Request.strUrl + ".sig", name + ".sig")
                          ? FetchAll(signaturePath, false, kDownloadSignatureSize)
                          : 0;
  if (Stopped()) {
    DeleteDownloadedFile(localPath);
    return Finish(DOWNLOAD_STATE_CANCELLED);
  }
  // A local write failure is reported as a plain failure, not as a bad signature.
  if (signed_ == -1) {
    DeleteDownloadedFile(localPath);
    return Finish(DOWNLOAD_STATE_FAILED);
  }
  if (signed_ == 0) {
    OutputError(kLogError, kDownloadWorkerSource, __LINE__, "得不到签名文件，已删除：%s", localPath.GetString());
    DeleteDownloadedFile(localPath);
    return Finish(DOWNLOAD_STATE_BAD_SIGNATURE);
  }
  // CheckDownloadedFile deletes both files and logs the reason itself when the check fails.
  if (CheckDownloadedFile(localPath, m_Request.strProgramFolder) != SIGNATURE_VALID) {
    return Finish(DOWNLOAD_STATE_BAD_SIGNATURE);
  }
  return Finish(DOWNLOAD_STATE_COMPLETE);
}

DWORD DownloadThreadProc(std::shared_ptr<SDownloadState> state, SDownloadRequest request) {
  CDownloadTask task(std::move(state), request);
  return task.Run();
}

// [SECTION] Worker threads

namespace {

// Threads of workers destroyed while their download still ran.
struct SParkedThreads {
  std::mutex lock;
  std::vector<std::unique_ptr<platform::Thread>> threads;

  // Joins those that have ended.
  void ReapLocked() {
    // Join(0) succeeds only for ended threads; erasing them destroys their Thread objects.
    threads.erase(std::remove_if(threads.begin(), threads.end(), [](const auto& t) { return t->Join(0); }),
                  threads.end());
  }
};

SParkedThreads& Parked() {
  static SParkedThreads parked;  // joins what is left at exit
  return parked;
}

}  // namespace

CDownloadWorker::CDownloadWorker() : m_pState(std::make_shared<SDownloadState>()) {}

// The destructor does not wait. It asks for a stop and, if the thread still runs, parks it; the
// thread keeps its own copy of the shared state.
CDownloadWorker::~CDownloadWorker() {
  Stop();
  if (m_pThread && !m_pThread->Join(0)) {
    SParkedThreads& parked = Parked();
    std::lock_guard<std::mutex> lock(parked.lock);
    parked.threads.push_back(std::move(m_pThread));
  }
}

BOOL CDownloadWorker::Start(const SDownloadRequest& request) {
  // A worker starts at most once: a second Start answers FALSE even after the first thread has
  // ended.
  if (m_pThread) return FALSE;
  {
    SParkedThreads& parked = Parked();
    std::lock_guard<std::mutex> lock(parked.lock);
    // Ended threads of earlier workers are joined and freed on each Start.
    parked.ReapLocked();
  }
  m_pThread = std::make_unique<platform::Thread>();
  std::shared_ptr<SDownloadState> state = m_pState;
  // The state pointer and the request are captured by value, so the thread does not depend on this
  // worker staying alive.
  return m_pThread->Start([state, request] { DownloadThreadProc(state, request); }) ? TRUE : FALSE;
}

void CDownloadWorker::Stop() { m_pState->bStop = true; }

// A worker that was never started counts as joined.
BOOL CDownloadWorker::Join(DWORD milliseconds) { return !m_pThread || m_pThread->Join(milliseconds) ? TRUE : FALSE; }

BOOL CDownloadWorker::IsRunning() const { return m_pThread && m_pThread->Running() ? TRUE : FALSE; }

BOOL JoinDownloadWorkers(DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  // One deadline is shared by all parked threads, bounding the total wait. With 1000 ms, if the
  // first thread takes 700 ms, the second gets about 300 ms and any later one 0.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  SParkedThreads& parked = Parked();
  std::lock_guard<std::mutex> lock(parked.lock);
  for (auto& thread : parked.threads) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    thread->Join(static_cast<DWORD>(std::max<long long>(left, 0)));
  }
  parked.ReapLocked();
  // TRUE only when every parked thread has ended and been freed.
  return parked.threads.empty() ? TRUE : FALSE;
}
