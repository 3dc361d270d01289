// A log that files entries on a writer thread of its own.
//
// A caller hands over a code, a level, a text, the source file and line;
// the entry is stamped with the time and a running number and queued, and
// the call returns at once. The writer thread appends queued entries to
// "<folder>Err\<type>_<yyyy>_<mm>_<dd>.Err", each file starting with a
// banner; in the daily save mode a new file starts with the first entry
// made on a new day. A line break inside a text or a file name is written
// as the two characters "\r" or "\n": every entry stays one line.
//
// Entries queue in the producers' list under one lock; the writer takes
// the whole list when it has written the previous one, and writes outside
// the lock, so callers never wait for the disk. When a file cannot be
// opened the writer keeps its entries and tries again; meanwhile the
// producers' list is capped and later entries are dropped.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "base/LogicExpression.h"
#include "base/OrvFile.h"
#include "platform/core/core.h"

enum ENUM_LOGSAVEMODE : DWORD {
  LOGSAVEMODE_APPEND = 1,  // one file for the run, appended to
  LOGSAVEMODE_DAILY = 2,   // appended to, a new file each day
  LOGSAVEMODE_CREATE = 3,  // one file for the run, created anew
};

enum ENUM_LOGFILETYPE : DWORD {
  LOGFILETYPE_TEXT = 0,
};

class CLogSystem {
 public:
  // Entries waiting in the producers' list beyond this are dropped.
  static constexpr size_t kMaxPending = 1024;
  static constexpr int kTextSize = 512;  // entry text, terminator included
  static constexpr int kFileSize = 520;  // source file name, terminator included

  CLogSystem(const char* name, const char* text);
  // Stops a running writer (its queue is written first).
  virtual ~CLogSystem();
  CLogSystem(const CLogSystem&) = delete;
  CLogSystem& operator=(const CLogSystem&) = delete;

  // Stops the writer after it has written everything queued, and closes
  // the file. The log cannot be started again. Always 1.
  virtual int Clean();

  // Opens the first file below `folder` (which ends with a separator) and
  // starts the writer: 1, or 0 when the folder is missing, the file cannot
  // be opened, the log runs already or was cleaned.
  int Init(const char* folder, ENUM_LOGSAVEMODE mode, ENUM_LOGFILETYPE fileType, const char* unused);

  // -1 when the log is not running, 0 when the level is below the minimum
  // or the entry was dropped, 1 when queued. `time` (seconds since the
  // epoch) is used when `useGivenTime` is set, else the local clock.
  int WriteLog(DWORD code, DWORD level, const char* text, const char* file, int line, int useGivenTime,
               int64_t time);

  // Type: 1 "S_Game_Dia", 2 "S_Lobby_Dia", 3 "C_Game_Dia", 4 "C_Lobby_Dia",
  // else "Unknown_Dia"; it names the next file opened.
  void SetLogLevel(DWORD minLevel, BYTE logType);
  int CheckOutLogCondition(DWORD unused, DWORD level) const;
  // The minimum level as a decimal text.
  void SetOutLogCondition(const char* condition);
  // Parses and keeps the condition; it is never evaluated.
  int SetBreakCondition(const char* condition);
  int CheckBreakCondition(DWORD, DWORD, DWORD) const { return 0; }
  void EnableOutDebug(int on) { m_dwOutDebug.store(on ? 1 : 0); }
  CString GetCurrentLogFileName() const;

  // Seconds since the epoch of the local clock (the fake one in tests).
  static int64_t CurrentTime();

 private:
  struct SLogItem {
    WORD code;
    char text[kTextSize];
    DWORD level;
    int64_t time;
    char file[kFileSize];
    int line;
    DWORD number;   // the entry counter including this entry
    bool newFile;   // first entry of the next day's file
  };

  void WriterMain();
  // Takes the producers' list when the previous one is written, then
  // writes; false while entries wait for a file that cannot be opened.
  bool SaveQueued();
  bool SwapLists();
  // Closes the current file and opens today's; false on failure.
  bool CreateFileA();
  void WriteLine(const SLogItem& item);

  std::string m_strName;
  std::string m_strText;
  std::string m_strFolder;
  std::string m_strFileName;
  std::atomic<BYTE> m_byLogType{0};
  std::atomic<DWORD> m_dwMinLevel{0};
  std::string m_strOutCondition{"0"};
  std::string m_strBreakCondition;
  CLogicExpression m_BreakExpress;
  DWORD m_dwSaveMode = LOGSAVEMODE_CREATE;
  DWORD m_dwFileType = LOGFILETYPE_TEXT;
  std::atomic<DWORD> m_dwOutDebug{0};

  // Guarded by m_Lock.
  mutable std::mutex m_Lock;
  DWORD m_dwCount = 0;
  bool m_bOverflow = false;
  DWORD m_dwRefDay = 0;
  DWORD m_dwRefMonth = 0;
  std::vector<SLogItem> m_Pending;

  // The writer thread's own (before it starts and after it ends: Init's and
  // Clean's).
  std::vector<SLogItem> m_Writing;
  size_t m_nWritten = 0;
  COrvFile* m_pFile = nullptr;

  std::atomic<bool> m_bRunning{false};
  bool m_bCleaned = false;
  HANDLE m_hEvents[2] = {nullptr, nullptr};  // write, stop
  platform::Thread m_Thread;
};
