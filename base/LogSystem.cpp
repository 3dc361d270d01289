/*
 * Implements the queued log: WriteLog escapes the text and file name, cuts them into a fixed-size
 * entry, numbers it, appends it to the pending list under m_Lock and signals the write event. The
 * writer thread in WriterMain wakes on that event, swaps the pending list into its own list and
 * writes each entry as one flushed line through the file CreateFileA opens. It reopens the file
 * for an entry marked as the first of a new day. After a failed open the writer keeps its position
 * and retries every kRetryMs. Init must succeed before anything is queued, and Clean stops the
 * writer through the stop event and waits for it.
 */
#include "base/LogSystem.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include <sys/stat.h>

#include "base/ERString.h"

namespace {

// While entries wait for a file that cannot be opened, the writer tries
// again this often.
constexpr DWORD kRetryMs = 200;

const char* const kOverflowText = "日志系统的缓冲列表超出了最大值：1024个，可能是同一时间输出的日志太多了";

// Maps m_byLogType to the file name prefix; every value outside 1 to 4 shares one name.
const char* TypeName(BYTE type) {
  switch (type) {
    case 1: return "S_Game_Dia";
    case 2: return "S_Lobby_Dia";
    case 3: return "C_Game_Dia";
    case 4: return "C_Lobby_Dia";
    default: return "Unknown_Dia";
  }
}

std::string FormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
std::string FormatV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // The measuring pass consumes a va_list, so it runs on a copy and `args` stays unused for the
  // real write.
  const int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A zero length and an encoding error (negative) both give an empty string.
  if (n <= 0) return std::string();
  // One extra byte holds the terminator vsnprintf writes; e.g. "%d" with 42 measures 2, fills 3
  // bytes and is cut back to 2.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatV(format, args);
  va_end(args);
  return out;
}

// Copies at most size - 1 bytes of `src`, never ending inside a
// double-byte character.
void CopyCutLog(char* dest, int size, const char* src) {
  int n = 0;
  if (src != nullptr) {
    while (src[n] != '\0') {
      const int len = static_cast<int>(platform::GbkCharLen(src + n));
      // With size 512 at most 511 bytes fit: a two-byte character starting at byte 510 would end
      // at 512, so the copy stops at 510 and leaves that character out whole.
      if (n + len > size - 1) break;
      n += len;
    }
    memcpy(dest, src, static_cast<size_t>(n));
  }
  // A null source still yields an empty, terminated string; `dest` must hold `size` bytes.
  dest[n] = '\0';
}

// One entry is one line of the file: a line break inside a text is
// written as the two characters "\r" or "\n", so that no text can forge
// entries of its own. Double-byte characters are copied whole (neither
// break is ever a trail byte, so a lead byte before one stands alone).
std::string EscapeLineBreaks(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    const BYTE c = static_cast<BYTE>(*p);
    // Reading p[1] stays in bounds: *p is not the terminator, so p[1] is at worst the terminator,
    // which fails the trail test below.
    const BYTE next = static_cast<BYTE>(p[1]);
    // A pair counts only when the second byte lies in 0x40 to 0xFE without 0x7F; otherwise the
    // lead byte goes out alone and the next byte is examined on its own.
    if (IsDBCSLeadByte(c) && next >= 0x40 && next != 0x7F && next != 0xFF) {
      out.append(p, 2);
      ++p;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += *p;
    }
  }
  return out;
}

std::tm LocalTm(int64_t time) {
  const time_t t = static_cast<time_t>(time);
  std::tm tm{};
  // localtime_r fills the caller's struct, so threads do not share one result.
  localtime_r(&t, &tm);
  return tm;
}

std::tm LocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  std::tm tm{};
  tm.tm_year = st.wYear - 1900;
  tm.tm_mon = st.wMonth - 1;
  tm.tm_mday = st.wDay;
  tm.tm_hour = st.wHour;
  tm.tm_min = st.wMinute;
  tm.tm_sec = st.wSecond;
  tm.tm_wday = st.wDayOfWeek;
  // tm_isdst -1 lets mktime work out whether daylight saving applies.
  tm.tm_isdst = -1;
  return tm;
}

// "2007-12-29 23:59:59", as every line and banner shows a time.
std::string Stamp(const std::tm& tm) {
  char buf[64];
  strftime(buf, sizeof(buf), "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// The debugger output of the original: stderr when ORV_DEBUG_OUTPUT is set
// in the environment, else nowhere.
void OutputDebugString(const std::string& text) {
  // Read from the environment once, at the first call; an unset, empty or "0" value disables it.
  static const bool enabled = [] {
    const char* v = getenv("ORV_DEBUG_OUTPUT");
    return v != nullptr && *v != '\0' && strcmp(v, "0") != 0;
  }();
  // Texts are kept in GBK and converted to UTF-8 before they reach stderr.
  if (enabled) fputs(platform::GbkToUtf8(text).c_str(), stderr);
}

}  // namespace

int64_t CLogSystem::CurrentTime() {
  // Built from the local clock's fields and turned into epoch seconds by mktime, the same
  // conversion LocalTm undoes when lines are written.
  std::tm tm = LocalNow();
  // mktime reads TZ again on every call, freeing and copying glibc's copy
  // of it under a lock of glibc's own that ThreadSanitizer cannot see: one
  // lock of ours orders the writers it can see, every thread that logs.
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  return static_cast<int64_t>(mktime(&tm));
}

CLogSystem::CLogSystem(const char* name, const char* text)
    : m_strName(name != nullptr ? name : ""), m_strText(text != nullptr ? text : "") {
  // Both events auto-reset: one SetEvent wakes the writer once, and entries queued meanwhile are
  // taken by that same pass, since it takes the whole list.
  m_hEvents[0] = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  m_hEvents[1] = CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

CLogSystem::~CLogSystem() {
  // Clean leaves m_pFile null, so the delete below frees a file only when Clean was not called,
  // e.g. when Init opened a file but the thread failed to start.
  if (m_bRunning.load() || m_Thread.Running()) Clean();
  delete m_pFile;
  for (HANDLE& h : m_hEvents) {
    if (h != nullptr) CloseHandle(h);
    h = nullptr;
  }
}

int CLogSystem::Init(const char* folder, ENUM_LOGSAVEMODE mode, ENUM_LOGFILETYPE fileType, const char*) {
  if (folder == nullptr || folder[0] == '\0') return 0;
  // m_bCleaned makes a cleaned log refuse to start again; a failed event creation also leaves the
  // log unstartable.
  if (m_bCleaned || m_bRunning.load() || m_hEvents[0] == nullptr || m_hEvents[1] == nullptr) return 0;
  m_dwSaveMode = mode;
  m_dwFileType = fileType;
  // Init turns the debug copy on; EnableOutDebug(0) turns it off.
  m_dwOutDebug.store(1);
  m_strFolder = folder;
  // The first file is opened here, on the caller's thread, before the writer exists, so an
  // unwritable folder fails Init.
  if (!CreateFileA()) return 0;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    // The day of a file is the day it was opened.
    SYSTEMTIME st;
    GetLocalTime(&st);
    m_dwRefDay = st.wDay;
    m_dwRefMonth = st.wMonth;
  }
  // Set before the thread starts, so entries from other threads are accepted meanwhile and wait
  // for the writer's first wake.
  m_bRunning.store(true);
  if (!m_Thread.Start([this] { WriterMain(); })) {
    m_bRunning.store(false);
    return 0;
  }
  return 1;
}

int CLogSystem::Clean() {
  // The stop event makes WriterMain leave its wait and drain the queue; Join waits until that
  // drain ends.
  if (m_Thread.Running()) {
    SetEvent(m_hEvents[1]);
    m_Thread.Join();
  }
  std::lock_guard<std::mutex> lock(m_Lock);
  // Whatever the writer could not write, and the pending list, is discarded here; m_bRunning falls
  // under m_Lock, so a WriteLog past its first check sees it on its second.
  m_bRunning.store(false);
  m_bCleaned = true;
  delete m_pFile;
  m_pFile = nullptr;
  m_Pending.clear();
  m_Writing.clear();
  m_nWritten = 0;
  return 1;
}

int CLogSystem::WriteLog(DWORD code, DWORD level, const char* text, const char* file, int line, int useGivenTime,
                         int64_t time) {
  // Checked without the lock first; it is checked again under m_Lock below, where Clean changes
  // it.
  if (!m_bRunning.load(std::memory_order_acquire)) return -1;
  // Levels below the minimum are filtered before any work; e.g. after SetOutLogCondition("3"),
  // level 2 returns 0.
  if (level < m_dwMinLevel.load()) return 0;

  SLogItem item;
  // Only the low 16 bits are kept; e.g. kLogErrorExpected 0xE0010002 is stored as 0x2.
  item.code = static_cast<WORD>(code & 0xFFFF);
  const std::string escapedText = EscapeLineBreaks(text);
  const std::string escapedFile = EscapeLineBreaks(file);
  // Escaping comes before cutting, so each escaped break counts two bytes toward the 511 that fit.
  CopyCutLog(item.text, kTextSize, escapedText.c_str());
  item.level = level;
  item.time = useGivenTime ? time : CurrentTime();
  const bool hasFile = file != nullptr && file[0] != '\0';
  CopyCutLog(item.file, kFileSize, escapedFile.c_str());
  // Without a file name the line is stored as 0, which makes WriteLine use the short form.
  item.line = hasFile ? line : 0;
  item.newFile = false;

  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_bRunning.load()) return -1;
    // The number is taken before the cap check, so dropped entries still use up numbers and the
    // written numbers show gaps.
    item.number = ++m_dwCount;
    // Past the cap, the first entry is kept with its text replaced by the overflow notice, and
    // later ones are dropped; once the list shrinks the flag clears and the next overflow is noted
    // again.
    if (m_Pending.size() > kMaxPending) {
      if (m_bOverflow) return 0;
      m_bOverflow = true;
      CopyCutLog(item.text, kTextSize, kOverflowText);
    } else {
      m_bOverflow = false;
    }
    if (m_dwSaveMode == LOGSAVEMODE_DAILY) {
      SYSTEMTIME st;
      GetLocalTime(&st);
      if (m_dwRefDay == 0 && m_dwRefMonth == 0) {
        m_dwRefDay = st.wDay;
        m_dwRefMonth = st.wMonth;
      }
      // A day or month differing from the reference marks this entry as the first of a new file:
      // with reference 29/12, an entry at 00:00:01 on 30/12 sets newFile and moves the reference
      // to 30/12. The wall clock decides, even for an entry that carries a given time.
      if (st.wDay != m_dwRefDay || st.wMonth != m_dwRefMonth) {
        item.newFile = true;
        m_dwRefDay = st.wDay;
        m_dwRefMonth = st.wMonth;
      }
    }
    m_Pending.push_back(item);
  }

  if (m_dwOutDebug.load() != 0) {
    OutputDebugString(Format("%s  %s  0x%X  %u  %u  %s  %d\r\n", escapedText.c_str(),
                             Stamp(LocalTm(item.time)).c_str(), code, level, item.number, escapedFile.c_str(), line));
  }
  // Signalled outside the lock; several signals before the writer wakes collapse into one wake,
  // which still takes every queued entry.
  SetEvent(m_hEvents[0]);
  return 1;
}

void CLogSystem::WriterMain() {
  bool backlog = false;
  for (;;) {
    // With a backlog the wait times out after kRetryMs, so a failed open is retried even without
    // new entries; otherwise it sleeps until an entry or a stop arrives.
    const DWORD r = WaitForMultipleObjects(2, m_hEvents, FALSE, backlog ? kRetryMs : INFINITE);
    // Stop (index 1) or a failed wait ends the loop; a timeout and the write event both lead to
    // another save attempt.
    if (r == WAIT_OBJECT_0 + 1 || r == WAIT_FAILED) break;
    backlog = !SaveQueued();
  }
  // Stopping: everything queued goes out, unless no file can be opened.
  while (SaveQueued()) {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Pending.empty()) break;
  }
}

bool CLogSystem::SwapLists() {
  std::lock_guard<std::mutex> lock(m_Lock);
  // False with nothing pending, which SaveQueued reports as done.
  if (m_Pending.empty()) return false;
  // Swapping hands the producers the writer's emptied vector, so its capacity is reused.
  m_Writing.swap(m_Pending);
  m_Pending.clear();
  m_nWritten = 0;
  return true;
}

bool CLogSystem::SaveQueued() {
  // The writer's list is replaced only once every entry in it is written: after a failed open
  // m_nWritten still points at the unwritten entry and the next call resumes there, while new
  // entries pile into m_Pending.
  if (m_nWritten >= m_Writing.size()) {
    m_Writing.clear();
    m_nWritten = 0;
    if (!SwapLists()) return true;
  }
  for (; m_nWritten < m_Writing.size(); ++m_nWritten) {
    SLogItem& item = m_Writing[m_nWritten];
    // A null file means the last open failed, so each entry retries it; newFile clears only once a
    // file is open, so a failed daily switch is retried with the same entry.
    if (item.newFile || m_pFile == nullptr) {
      if (!CreateFileA()) return false;
      item.newFile = false;
    }
    WriteLine(item);
  }
  m_Writing.clear();
  m_nWritten = 0;
  return true;
}

void CLogSystem::WriteLine(const SLogItem& item) {
  const std::string time = Stamp(LocalTm(item.time));
  std::string line;
  // Entries with neither a file nor a line get the short form.
  if (item.file[0] != '\0' || item.line != 0) {
    line = Format("%s  %s  0x%X  %u  %u  %s  %d\r\n", item.text, time.c_str(), item.code, item.level, item.number,
                  item.file, item.line);
  } else {
    line = Format("%s  %s  0x%X  %u  %u\r\n", item.text, time.c_str(), item.code, item.level, item.number);
  }
  m_pFile->Write(line.data(), static_cast<UINT>(line.size()));
  // Each line is flushed before the next is written.
  m_pFile->Flush();
}

bool CLogSystem::CreateFileA() {
  // The old file is closed first, so on failure m_pFile stays null and SaveQueued retries the open
  // at its next entry.
  delete m_pFile;
  m_pFile = nullptr;
  const std::string folder = m_strFolder + "Err\\";
  // mkdir's result is ignored: an existing folder is the usual case, and a folder that cannot be
  // made shows up as a failed open.
  mkdir(platform::MapPath(folder).c_str(), 0755);
  const std::tm now = LocalNow();
  char date[32];
  strftime(date, sizeof(date), "_%Y_%m_%d", &now);
  // E.g. folder "logs/", type 1, on 2007-12-29 gives "logs/Err\S_Game_Dia_2007_12_29.Err" before
  // mapping.
  const std::string name = folder + TypeName(m_byLogType.load()) + date + ".Err";
  COrvFile* file = new COrvFile;
  // Append for the append and daily modes; the create mode passes modeWrite alone.
  const UINT how = (m_dwSaveMode == LOGSAVEMODE_APPEND || m_dwSaveMode == LOGSAVEMODE_DAILY)
                       ? (COrvFile::modeWrite | COrvFile::modeAppend)
                       : COrvFile::modeWrite;
  if (FAILED(file->Open(name.c_str(), how))) {
    delete file;
    return false;
  }
  // Every successful open writes the banner, including a reopen after a failed attempt.
  const std::string banner = Format(
      "\r\n**************************** %s 新的一天，新的日志 *************************\r\n", Stamp(now).c_str());
  file->Write(banner.data(), static_cast<UINT>(banner.size()));
  file->Flush();
  m_pFile = file;
  // Only the name is set under m_Lock, since GetCurrentLogFileName reads it from other threads.
  std::lock_guard<std::mutex> lock(m_Lock);
  m_strFileName = name;
  return true;
}

void CLogSystem::SetLogLevel(DWORD minLevel, BYTE logType) {
  m_dwMinLevel.store(minLevel);
  m_byLogType.store(logType);
}

// The code is ignored: only the level is compared, against the same minimum WriteLog uses.
int CLogSystem::CheckOutLogCondition(DWORD, DWORD level) const { return level >= m_dwMinLevel.load() ? 1 : 0; }

void CLogSystem::SetOutLogCondition(const char* condition) {
  m_strOutCondition = condition != nullptr ? condition : "";
  // atoi gives 0 for a text without a leading number, which lets every level through.
  m_dwMinLevel.store(static_cast<DWORD>(atoi(m_strOutCondition.c_str())));
}

int CLogSystem::SetBreakCondition(const char* condition) {
  m_strBreakCondition = condition != nullptr ? condition : "";
  // SetExpress gives 0 for a null or empty condition and for one with too many variables, else 1.
  return m_BreakExpress.SetExpress(condition);
}

CString CLogSystem::GetCurrentLogFileName() const {
  // Locked because the writer thread replaces the name whenever it opens a file.
  std::lock_guard<std::mutex> lock(m_Lock);
  return CString(m_strFileName);
}
