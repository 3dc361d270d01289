// The process-wide error log and the free writers every module reports
// through.
//
//   OutputError(kLogError, ".\\NetClientMng", __LINE__, "连接失败<%d>", code);
//   OutputWarning(kLogWarning, text, ".\\LoginDlg", __LINE__);  // outside text
//
// Each writer has a printf form and a plain-text form; text that comes from
// outside (a server, a file) goes through the plain form. Until
// InitErrorLogSystem the writers return -1, but the log keeps what they
// wrote (up to CErrorLogSystem::kMaxEarlyLines lines) and writes it, with
// its own times, once it starts: a program reads its settings before it
// knows where its log goes. At exit the log stops by itself, its queue
// written, whether or not its owner released it; writers return -1 from
// then on and nothing is kept.
//
// Levels: OutputError and OutputBadlyError 4, OutputWarning 3,
// OutputInformation 2, whatever the code; the file shows the code's low 16
// bits. The codes 0xE0010002, 0x50010002 and 0x60010002 mark expected
// failures, written only while g_dwShowKnowErr is non-zero.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "base/LogCodes.h"
#include "base/LogSystem.h"

class CErrorLogSystem : public CLogSystem {
 public:
  // Lines kept before the log starts. Past this they are only counted, and
  // one line says how many went; a log that never starts holds no more than
  // these until the program ends, and one cleaned before it started lets
  // them go.
  static constexpr size_t kMaxEarlyLines = 128;

  CErrorLogSystem(const char* name, const char* text);

  // Daily files below `folder`; the lines kept until now are written first.
  int Init(const char* folder, const char* unused);
  // Also ends the keeping of early lines, for good.
  int Clean() override;
  // The level comes from the code's top two bits (GetErrorLevel).
  int WriteError(DWORD code, const char* file, int line, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  // WriteLog with the local clock; before the log starts the line is kept
  // for it (still -1, as the log does not run yet).
  int WriteOrKeep(DWORD code, DWORD level, const char* text, const char* file, int line);

 private:
  enum class Stage { kNotStarted, kRunning, kEnded };
  struct SEarlyLine {
    DWORD code;
    DWORD level;
    std::string text;
    std::string file;
    int line;
    int64_t time;
  };

  // Guards the stage and the early lines; taken before the log's own lock.
  std::mutex m_EarlyLock;
  Stage m_Stage = Stage::kNotStarted;
  std::vector<SEarlyLine> m_Early;
  size_t m_nEarlyDropped = 0;
};

// 1 plus the top two bits of the code: 1 to 4.
DWORD GetErrorLevel(DWORD code);

// Whether the expected-failure codes are written (initially 1).
extern std::atomic<DWORD> g_dwShowKnowErr;

CErrorLogSystem* GetErrorLogSystem();
// Sets the minimum level and the log type (which names the files) of the
// process-wide log; call before InitErrorLogSystem.
void SetLogLevel(DWORD minLevel, BYTE logType);
// 0 when the folder is longer than 260 characters or cannot take the log.
int InitErrorLogSystem(const char* folder);
int ReleaseErrorLogSystem();

int OutputError(DWORD code, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int OutputError(DWORD code, const char* text, const char* file, int line);
int OutputBadlyError(DWORD code, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int OutputBadlyError(DWORD code, const char* text, const char* file, int line);
int OutputWarning(DWORD code, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int OutputWarning(DWORD code, const char* text, const char* file, int line);
int OutputInformation(DWORD code, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int OutputInformation(DWORD code, const char* text, const char* file, int line);
