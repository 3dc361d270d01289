// Names that a server hands the lobby and that become part of a local path
// (the lobby update's file name, a game's name, the file names built from
// it) are accepted only as plain base names, so a server can never make
// the lobby write or start a file outside the folder meant for it.
//
// A plain base name:
//  - is terminated within its record field and is not empty;
//  - holds no '/', '\\' or ':' and no control byte (below 0x20, or 0x7F);
//  - is not "." or "..".
// The scan steps over GBK double-byte characters: a lead byte (0x81-0xFE)
// must be followed by a trail byte (0x40-0xFE except 0x7F), and the pair is
// one character. A trail byte 0x5C is therefore part of a character such
// as "乗" (0x81 0x5C), never a separator; the platform's path mapping cuts
// paths the same way. A lead byte without a valid trail byte, and the
// bytes 0x80 and 0xFF standing alone, are no GBK text and are refused.
#pragma once

#include <cstddef>

#include "platform/core/core.h"

// Whether `name`, read from a field of `fieldSize` bytes, is a plain base
// name (above). NULL or a field of 0 bytes is not.
BOOL IsSafeBaseName(const char* name, size_t fieldSize);

// The program of the game `name`, read from a field of `fieldSize` bytes:
// "<program folder><name>\<name>.exe"; "" when the name is not a plain
// base name.
CString MakeGameProgramPath(const CString& programFolder, const char* name, size_t fieldSize);
