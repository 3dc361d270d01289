// The process-wide error log and the free writers every module reports
// through.
//
//   OutputError(kLogError, ".\\NetClientMng", __LINE__, "连接失败<%d>", code);
//   OutputWarning(kLogWarning, text, ".\\LoginDlg", __LINE__);  // outside text
//
// Each writer has a printf form and a plain-text form; text that comes from
// outside (a server, a file) goes through the plain form. The log is idle
// until InitErrorLogSystem: writers then return -1 and keep nothing. At
// exit the log stops by itself, its queue written, whether or not its owner
// released it; writers return -1 from then on.
//
// Levels: OutputError and OutputBadlyError 4, OutputWarning 3,
// OutputInformation 2, whatever the code; the file shows the code's low 16
// bits. The codes 0xE0010002, 0x50010002 and 0x60010002 mark expected
// failures, written only while g_dwShowKnowErr is non-zero.
#pragma once

#include <atomic>

#include "base/LogCodes.h"
#include "base/LogSystem.h"

class CErrorLogSystem : public CLogSystem {
 public:
  CErrorLogSystem(const char* name, const char* text);

  // Daily files below `folder`.
  int Init(const char* folder, const char* unused);
  // The level comes from the code's top two bits (GetErrorLevel).
  int WriteError(DWORD code, const char* file, int line, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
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
