// The codes the program's log lines carry, one a level: the log takes the
// level from a code's top bits and shows its low 16 bits (ErrorLogSystem.h).
// A failure that is part of normal work carries the expected-error code,
// written only while expected failures are shown.
#pragma once

#include "platform/core/core.h"

constexpr DWORD kLogError = 0xE0010000u;
constexpr DWORD kLogWarning = 0x50010000u;
constexpr DWORD kLogInformation = 0x60010000u;
constexpr DWORD kLogErrorExpected = 0xE0010002u;
