// The game framework writes its failures to the process-wide error log.
#pragma once

#include "base/ErrorLogSystem.h"

// Codes of the game framework's entries.
constexpr DWORD GAME_LOG_ERROR = 0xE0010000u;
constexpr DWORD GAME_LOG_WARNING = 0x50010000u;
