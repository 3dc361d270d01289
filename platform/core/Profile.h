// The private-profile INI functions: single reads and writes of one key in
// an INI file named by each call, with the lookup rules of the original
// platform.
//
// Files are GBK text; lines end at "\n", a "\r" before it is white space.
// A line whose first non-blank byte is ';' is a comment. "[name]" starts a
// section (the name runs to the last ']' of the line); any other line is a
// key, "name=value" (a line without '=' is a key without a value). Section
// and key names, both in the file and in a call, are trimmed of white space
// and compared without regard to ASCII case. The first section of a name is
// the only one searched, and the first key of a name in it wins. Values are
// trimmed; a value quoted with a matching pair of ' or " loses the quotes.
//
// Writes replace the value of the key's line, or add the key at the end of
// its section, or add the section at the end of the file; every other byte
// of the file is kept. The new file is written beside the old one and then
// renamed over it, so a reader sees either the old or the new file; the
// file keeps its permissions, and a new file is created with the
// process's default ones. Line endings follow the file (CR LF for a new
// one).
//
// File names are system paths (Path.h); a relative name is taken from the
// current folder.
//
// Limits: values with line breaks are not written; only regular files of
//   at most kMaxProfileFileBytes are read (others read as empty and are
//   never written).
// Depends on: the file system; Gbk.h, Path.h, RegularFile.h.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/WinTypes.h"

// The largest INI file the profile functions take: far beyond any real
// settings file, and every call reads the whole file.
constexpr size_t kMaxProfileFileBytes = size_t{4} << 20;

// Copies the value of `key` in `section` into `out` (at most size - 1
// bytes, always terminated when size > 0) and returns the bytes copied. A
// missing file, section or key (or a key without '=') gives `def` with its
// trailing blanks removed (NULL: ""). An empty value gives "". A NULL
// section or key finds nothing.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, DWORD size, LPCSTR file);

// Sets `key` in `section` to `value`, creating the section and the file
// when missing. FALSE when an argument is NULL, when the section or key
// name is empty, when a text holds a line break (it would turn into lines of
// its own), or when the file cannot be read or written.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

namespace platform {

// Creates `file` (system path) empty when it does not exist and limits it
// to its owner (read and write for the owner only), for settings files that
// hold secrets. Later profile writes keep that mode. false when the file
// cannot be created or its mode set.
bool MakeFileOwnerOnly(const std::string& file);

}  // namespace platform
