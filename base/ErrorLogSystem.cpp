#include "base/ErrorLogSystem.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

std::atomic<DWORD> g_dwShowKnowErr{1};

namespace {

struct WriterRow {
  const char* prefix;
  DWORD level;
  DWORD knownCode;  // the expected-failure code of this writer
};

const WriterRow kError = {"[错误]", 4, 0xE0010002u};
const WriterRow kBadlyError = {"[严重错误]", 4, 0xE0010002u};
const WriterRow kWarning = {"[警告]", 3, 0x50010002u};
const WriterRow kInformation = {"[信息]", 2, 0x60010002u};

// The log's own level test, made before any formatting.
bool Suppressed(const WriterRow& row, DWORD code) {
  if (code == row.knownCode && g_dwShowKnowErr.load() == 0) return true;
  return GetErrorLogSystem()->CheckOutLogCondition(0, row.level) == 0;
}

int Write(const WriterRow& row, DWORD code, const char* text, const char* file, int line) {
  // The prefix goes in front of the finished text: the caller's text is
  // never read as a format.
  std::string full;
  if (text != nullptr) {
    full = row.prefix;
    full += text;
  }
  return GetErrorLogSystem()->WriteOrKeep(code, row.level, full.c_str(), file, line);
}

int WriteFormatted(const WriterRow& row, DWORD code, const char* file, int line, const char* format, va_list args)
    __attribute__((format(printf, 5, 0)));
int WriteFormatted(const WriterRow& row, DWORD code, const char* file, int line, const char* format, va_list args) {
  if (Suppressed(row, code)) return 0;
  if (format == nullptr) return Write(row, code, nullptr, file, line);
  char text[CLogSystem::kTextSize];
  vsnprintf(text, sizeof(text), format, args);
  return Write(row, code, text, file, line);
}

int WritePlain(const WriterRow& row, DWORD code, const char* text, const char* file, int line) {
  if (Suppressed(row, code)) return 0;
  return Write(row, code, text, file, line);
}

// Built when the library is loaded, so the first writer call never races
// with its construction.
const bool g_bLogBuilt = GetErrorLogSystem() != nullptr;

void StopLogAtExit() { GetErrorLogSystem()->Clean(); }

// A program may end without releasing the log (a tool, an unusual exit
// path): its writer then still waits for entries. The waits' shared state
// is a static object that exit destroys, and a writer waiting on it then
// holds up the exit for ever. So the writer is stopped (its queue written)
// by an exit hook, before that state goes: using the state once here makes
// it before the hook is registered, and exit runs hooks and destroys
// objects in the reverse order of their making.
void StopLogAtExitOnce() {
  static std::once_flag hooked;
  std::call_once(hooked, [] {
    if (HANDLE probe = CreateEvent(nullptr, TRUE, FALSE, nullptr)) {
      SetEvent(probe);
      CloseHandle(probe);
    }
    atexit(StopLogAtExit);
  });
}

}  // namespace

CErrorLogSystem::CErrorLogSystem(const char* name, const char* text) : CLogSystem(name, text) {}

int CErrorLogSystem::Init(const char* folder, const char* unused) {
  // Held while the early lines go out, so that a writer that found the log
  // not yet running cannot keep a line after them that no one would write.
  std::lock_guard<std::mutex> lock(m_EarlyLock);
  if (m_Stage != Stage::kNotStarted) return 0;
  if (CLogSystem::Init(folder, LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, unused) != 1) return 0;
  m_Stage = Stage::kRunning;
  for (const SEarlyLine& early : m_Early) {
    WriteLog(early.code, early.level, early.text.c_str(), early.file.c_str(), early.line, 1, early.time);
  }
  if (m_nEarlyDropped > 0) {
    char text[kTextSize];
    snprintf(text, sizeof(text), "[警告]日志系统启动前的日志超过%u条，其后的%u条没有记录",
             static_cast<unsigned>(kMaxEarlyLines), static_cast<unsigned>(m_nEarlyDropped));
    WriteLog(kLogWarning, kWarning.level, text, ".\\ErrorLogSystem", __LINE__, 0, 0);
  }
  m_Early.clear();
  m_Early.shrink_to_fit();
  m_nEarlyDropped = 0;
  return 1;
}

int CErrorLogSystem::Clean() {
  {
    std::lock_guard<std::mutex> lock(m_EarlyLock);
    m_Stage = Stage::kEnded;
    m_Early.clear();
    m_Early.shrink_to_fit();
    m_nEarlyDropped = 0;
  }
  return CLogSystem::Clean();
}

int CErrorLogSystem::WriteOrKeep(DWORD code, DWORD level, const char* text, const char* file, int line) {
  const int written = WriteLog(code, level, text, file, line, 0, 0);
  if (written != -1) return written;
  std::lock_guard<std::mutex> lock(m_EarlyLock);
  switch (m_Stage) {
    case Stage::kRunning:
      // Started between the two looks.
      return WriteLog(code, level, text, file, line, 0, 0);
    case Stage::kEnded:
      return -1;
    case Stage::kNotStarted:
      break;
  }
  // The level is the started log's to judge: a program sets it from the
  // settings it is reading.
  if (m_Early.size() >= kMaxEarlyLines) {
    ++m_nEarlyDropped;
  } else {
    m_Early.push_back(SEarlyLine{code, level, text != nullptr ? text : "", file != nullptr ? file : "", line,
                                 CurrentTime()});
  }
  return -1;
}

int CErrorLogSystem::WriteError(DWORD code, const char* file, int line, const char* format, ...) {
  char text[kTextSize] = "";
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
  }
  return WriteOrKeep(code, GetErrorLevel(code), text, file, line);
}

DWORD GetErrorLevel(DWORD code) { return 1 + (code >> 30); }

CErrorLogSystem* GetErrorLogSystem() {
  // Never destroyed: writers called from other objects' destructors at
  // exit find it, stopped.
  static CErrorLogSystem* const log = new CErrorLogSystem("ErrorDia", nullptr);
  return log;
}

void SetLogLevel(DWORD minLevel, BYTE logType) { GetErrorLogSystem()->SetLogLevel(minLevel, logType); }

int InitErrorLogSystem(const char* folder) {
  if (folder != nullptr) {
    const size_t length = strlen(folder);
    if (length < 1 || length > MAX_PATH) return 0;
  }
  StopLogAtExitOnce();
  return GetErrorLogSystem()->Init(folder, nullptr);
}

int ReleaseErrorLogSystem() {
  GetErrorLogSystem()->Clean();
  return 1;
}

#define ORV_DEFINE_WRITER(Name, row)                                                \
  int Name(DWORD code, const char* file, int line, const char* format, ...) {      \
    va_list args;                                                                   \
    va_start(args, format);                                                         \
    const int result = WriteFormatted(row, code, file, line, format, args);        \
    va_end(args);                                                                   \
    return result;                                                                  \
  }                                                                                 \
  int Name(DWORD code, const char* text, const char* file, int line) {             \
    return WritePlain(row, code, text, file, line);                                 \
  }

ORV_DEFINE_WRITER(OutputError, kError)
ORV_DEFINE_WRITER(OutputBadlyError, kBadlyError)
ORV_DEFINE_WRITER(OutputWarning, kWarning)
ORV_DEFINE_WRITER(OutputInformation, kInformation)

#undef ORV_DEFINE_WRITER
