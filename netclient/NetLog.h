// The network client writes its errors to the process-wide error log.
#pragma once

#include "base/ErrorLogSystem.h"

// Codes of the network client's entries.
constexpr DWORD NET_LOG_ERROR = 0xE0010000u;
constexpr DWORD NET_LOG_ERROR_EXPECTED = 0xE0010002u;  // a failure that is part of normal work
constexpr DWORD NET_LOG_WARNING = 0x50010000u;
constexpr DWORD NET_LOG_INFORMATION = 0x60010000u;
