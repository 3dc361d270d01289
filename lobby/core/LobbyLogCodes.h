// The codes the lobby's log lines carry, by level (the log's own codes for
// an error, a warning and a piece of information).
#pragma once

#include "platform/core/core.h"

constexpr DWORD kLogError = 0xE0010000u;
constexpr DWORD kLogWarning = 0x50010000u;
constexpr DWORD kLogInformation = 0x60010000u;
