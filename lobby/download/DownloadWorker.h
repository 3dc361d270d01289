// The downloader's worker: fetches one file over HTTP, HTTPS or FTP into a
// local file on a thread of its own, trying the download address and then
// the mirrors of "data\downloadserverlist.txt" in order, and fetches the
// file's signature the same way (DownloadSignature.h). The dialog that
// shows its progress reads the shared state through CDownloadMonitor
// (DownloadMonitor.h) and writes only the stop and slow flags.
//
// [SECTION] State       the shared download state and its values
// [SECTION] Request     what the caller hands the worker
// [SECTION] Task        DownloadThreadProc and its steps
// [SECTION] Worker      the thread that runs one download
//
// How a download goes:
//  1. The file name must be a plain base name (SafeName.h); the mirror list
//     is read (row 0 is its header, so a list of only its header row gives
//     the download address alone; an empty file does too); the local file
//     is created or truncated.
//  2. Each entry is tried in order: entry 0 is the download address,
//     entry k is column 1 of row k followed by the file name. Only a 200
//     answer (and, for FTP, a file the server lists) counts; a transfer
//     that ends short of its announced length, a broken connection, an
//     address that does not parse and any scheme but http, https and ftp
//     fail the entry, and the next one is tried. So do a file larger than
//     the size cap (announced or as it comes; the setting [Update]
//     MaxDownloadKB of "data\LobbyCfg.ini", 256 MB without it) and a server
//     that sends no byte for 30 s (the stall time): neither is read
//     further. Every entry starts with an empty local file, so nothing of
//     an abandoned entry stays in it.
//  3. When the monitor sets the slow flag (slower than 1 KB/s for 15 s),
//     the entry being read is dropped for the next one: never the last
//     entry, which runs to its end however slow it is.
//  4. The signature file "<name>.sig" is fetched from the same entries
//     (address and ".sig"), then checked. A signature is 64 bytes, so an
//     entry that brings more fails after the 65th. Only a file whose
//     signature verifies ends as complete; any other is deleted with its
//     signature file and the state says so.
//  5. Stopping (the stop flag): the worker writes nothing more, closes and
//     deletes the partial file, and ends with state 10 without trying
//     further entries. A failed download deletes its partial file too: a
//     truncated installer is no use to anyone, and the next try starts
//     afresh anyway.
//
// The state is owned jointly (shared_ptr) by the worker and whoever shows
// it, and every field is atomic, so a dialog may close at any time: the
// worker keeps its own reference and finishes on its own. The stop flag
// ends a transfer that waits for the server within 100 ms.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/core/core.h"
#include "platform/inet/inet.h"

// [SECTION] State

enum ENUM_DOWNLOAD_STATE {
  DOWNLOAD_STATE_WAITING = 0,        // dialog open, worker not started
  DOWNLOAD_STATE_STARTING = 1,       // (never set)
  DOWNLOAD_STATE_PARSING = 2,        // worker started, reading the mirror list
  DOWNLOAD_STATE_CONNECTING = 3,     // trying servers
  DOWNLOAD_STATE_REQUESTING = 4,     // (never set)
  DOWNLOAD_STATE_REQUESTING_2 = 5,   // (never set)
  DOWNLOAD_STATE_QUERYING = 6,       // (never set)
  DOWNLOAD_STATE_RECEIVING = 7,
  DOWNLOAD_STATE_FAILED = 8,
  DOWNLOAD_STATE_COMPLETE = 9,       // downloaded, and its signature verified
  DOWNLOAD_STATE_CANCELLED = 10,     // stopped on request
  DOWNLOAD_STATE_SLOW_SWITCH = 11,   // a slow server was dropped
  DOWNLOAD_STATE_BAD_SIGNATURE = 12, // downloaded, refused and deleted
};

// One set per running download; see the top of this file.
struct SDownloadState {
  std::atomic<DWORD> dwState{DOWNLOAD_STATE_WAITING};
  std::atomic<DWORD> dwPercent{0};      // 0 to 100
  std::atomic<ULONGLONG> qwTotal{0};    // bytes of the current entry; 0 unknown
  std::atomic<ULONGLONG> qwReceived{0}; // bytes of the current entry so far
  std::atomic<bool> bStop{false};       // set by the dialog: stop
  std::atomic<bool> bSlow{false};       // set by the dialog: drop this server
};

// received × 100 / total in 64 bits, at most 100; 0 while the total is 0.
DWORD GetDownloadPercent(ULONGLONG received, ULONGLONG total);

// [SECTION] Request

struct SDownloadRequest {
  CString strFileName;       // base name of the file, as the server named it
  CString strUrl;            // the full download address
  CString strLocalPath;      // system path of the local file
  // Folder (system form, ending with '\') whose "data\downloadserverlist.txt"
  // and "data\LobbyCfg.ini" apply; empty: the program folder.
  CString strProgramFolder;
  // An entry whose server sends no byte for this long fails (tests shorten it).
  DWORD dwStallMs = 30000;
};

// [SECTION] Task

// Time allowed for connecting to one server: 5 s (a 5 ms limit, as once set, fails every real connection).
constexpr DWORD kDownloadConnectTimeoutMs = 5000;
// Bytes written at a time, and the most read at a time (see Transfer).
constexpr UINT kDownloadBlockSize = 2048;
constexpr size_t kDownloadReadPiece = 256;
// Entries beyond this many rows of the mirror list are not read.
constexpr int kMaxDownloadMirrors = 200;
// The size cap without the setting [Update] MaxDownloadKB, in KB.
constexpr ULONGLONG kDefaultMaxDownloadKB = 256 * 1024;

// The size cap of the installation below `programFolder`, in bytes: the
// setting when it is a whole number of KB above 0 (another value is logged
// and the default applies).
ULONGLONG GetMaxDownloadSize(const CString& programFolder);

// One entry of the mirror list.
struct SDownloadMirror {
  CString strAddress;
  DWORD dwServiceType = AFX_INET_SERVICE_UNK;
  CString strServer;
  CString strObject;
  INTERNET_PORT nPort = 0;
  BOOL bValid = FALSE;
};

// One download, step by step, on the calling thread.
class CDownloadTask {
 public:
  CDownloadTask(std::shared_ptr<SDownloadState> state, const SDownloadRequest& request);
  ~CDownloadTask();
  CDownloadTask(const CDownloadTask&) = delete;
  CDownloadTask& operator=(const CDownloadTask&) = delete;

  // The whole download (see the top of this file); the final state: 9, 8,
  // 10 or 12.
  DWORD Run();

  // Builds the entries for `url` and `fileName` from the mirror list: FALSE
  // (logged) when the list cannot be read.
  BOOL LoadMirrorList(const CString& url, const CString& fileName);
  // Tries the entries from the current one on until one succeeds (TRUE);
  // FALSE when they all failed, and from then on IsExhausted().
  BOOL TryNextMirror();
  // One entry's transfer into the open local file.
  BOOL DownloadFromMirror(int index);

  int GetMirrorCount() const { return static_cast<int>(m_Mirrors.size()); }
  const SDownloadMirror& GetMirror(int index) const { return m_Mirrors[static_cast<size_t>(index)]; }
  int GetCurrentIndex() const { return m_nCurrent; }
  bool IsExhausted() const { return m_bExhausted; }

 private:
  // Fetches the entries into `localPath` (created or truncated), each
  // failing once it brings more than `maxSize` bytes; with `progress`, the
  // shared state follows it. 1 done, 0 every entry failed, -1 the local
  // file failed (logged).
  int FetchAll(const CString& localPath, bool progress, ULONGLONG maxSize);
  BOOL Transfer(CInternetFile* remote, ULONGLONG total, bool lastEntry);
  bool OpenLocal(const CString& localPath);
  bool RewindLocal();
  bool WriteLocal(const void* data, size_t size);
  bool CloseLocal();
  // The final state, set and returned.
  DWORD Finish(DWORD state);
  bool Stopped() const { return m_pState->bStop.load(); }

  std::shared_ptr<SDownloadState> m_pState;
  SDownloadRequest m_Request;
  std::vector<SDownloadMirror> m_Mirrors;
  int m_nCurrent = 0;
  bool m_bExhausted = false;
  bool m_bProgress = true;
  bool m_bLocalFailed = false;
  ULONGLONG m_qwMaxSize = kDefaultMaxDownloadKB * 1024;  // of the file being fetched
  int m_nLocal = -1;
};

// The worker's body: runs the download of `request` with `state`; the
// final state.
DWORD DownloadThreadProc(std::shared_ptr<SDownloadState> state, SDownloadRequest request);

// [SECTION] Worker

// Runs DownloadThreadProc on a thread of its own. Destroying the worker
// stops the download and never waits for it: a thread still busy is kept
// aside until it ends and is joined by JoinDownloadWorkers (or at exit).
class CDownloadWorker {
 public:
  CDownloadWorker();
  ~CDownloadWorker();
  CDownloadWorker(const CDownloadWorker&) = delete;
  CDownloadWorker& operator=(const CDownloadWorker&) = delete;

  // The state this worker's download writes (shared with the monitor).
  std::shared_ptr<SDownloadState> GetState() const { return m_pState; }
  // Starts the download; FALSE when one was started already.
  BOOL Start(const SDownloadRequest& request);
  // Sets the stop flag.
  void Stop();
  // Waits at most `milliseconds` for the thread: TRUE when it has ended.
  BOOL Join(DWORD milliseconds);
  BOOL IsRunning() const;

 private:
  std::shared_ptr<SDownloadState> m_pState;
  std::unique_ptr<platform::Thread> m_pThread;
};

// Waits at most `milliseconds` in all for the threads of destroyed workers
// (call before the error log is released at shutdown): TRUE when none is
// left.
BOOL JoinDownloadWorkers(DWORD milliseconds);
