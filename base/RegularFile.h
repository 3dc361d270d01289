// Opening files that are outside input. Only regular files are read: a
// path to a pipe or a device would wait for a writer or never end. The
// file is opened without waiting, checked, and only then read; a reader
// names the most it takes and anything larger is refused unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum class RegularFileResult {
  kOk,
  kMissing,     // no such file
  kNotRegular,  // a folder, pipe, device or socket
  kTooLarge,    // larger than the caller takes
  kError,       // cannot be opened or read
};

// Opens the regular file at an operating-system path for binary reading;
// `size` (may be null) gets its length. NULL unless the result is kOk.
FILE* OpenRegularFile(const std::string& osPath, uint64_t* size, RegularFileResult* result);

// The whole regular file, when it holds at most `maxBytes`.
RegularFileResult ReadRegularFile(const std::string& osPath, size_t maxBytes, std::string* data);

// What stands at a path without opening it: kOk for a regular file of at
// most `maxBytes`, kMissing when nothing does.
RegularFileResult CheckRegularFile(const std::string& osPath, size_t maxBytes);
