// The network client writes its errors to the process-wide error log.
#pragma once

#if __has_include("base/ErrorLogSystem.h")
#include "base/ErrorLogSystem.h"
#else
#include <cstdarg>
#include <cstdio>

#include "platform/core/core.h"

// Until the process-wide log is part of the build, entries go to stderr.
__attribute__((format(printf, 4, 5))) inline int OutputError(DWORD code, const char* file, int line,
                                                             const char* format, ...) {
  std::fprintf(stderr, "[0x%X %s:%d] ", code, file, line);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  return 1;
}
__attribute__((format(printf, 4, 5))) inline int OutputWarning(DWORD code, const char* file, int line,
                                                               const char* format, ...) {
  std::fprintf(stderr, "[0x%X %s:%d] ", code, file, line);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  return 1;
}
#endif

// Codes of the network client's entries.
constexpr DWORD NET_LOG_ERROR = 0xE0010000u;
constexpr DWORD NET_LOG_ERROR_EXPECTED = 0xE0010002u;
constexpr DWORD NET_LOG_WARNING = 0x50010000u;
