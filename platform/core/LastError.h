// The calling thread's last error, as the original's system calls leave it.
// Most calls report failure through their result and the reason here; the
// named-object calls also report a detail of success ("it already existed").
//
// Limits: the error codes the system's code tests, not the original's whole
//   list.
// Depends on: WinTypes.h.
#pragma once

#include "platform/core/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD code);

// Codes of the original platform that callers compare with. The registry
// calls return them as a LONG.
enum : LONG {
  ERROR_SUCCESS = 0,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_ACCESS_DENIED = 5,
  ERROR_INVALID_HANDLE = 6,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_INSUFFICIENT_BUFFER = 122,
  ERROR_ALREADY_EXISTS = 183,
  ERROR_MORE_DATA = 234,
  ERROR_TIMEOUT = 1460,
};
