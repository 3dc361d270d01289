// Opening files that are outside input (tables, INI files, module files,
// pictures). Only regular files are read: a path to a pipe or a device
// would wait for a writer or never end. The file is opened without
// waiting, checked, and only then read; a reader names the most it takes
// and anything larger is refused unread.
//
// Paths are operating-system paths (MapPath in Path.h).
//
// Limits: the whole file is read into memory; a file that grows past the
//   bound while it is read is refused.
// Depends on: open, fstat, fcntl.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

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

// The whole regular file, when it holds at most `maxBytes`; empty otherwise.
RegularFileResult ReadRegularFile(const std::string& osPath, size_t maxBytes, std::string* data);
RegularFileResult ReadRegularFile(const std::string& osPath, size_t maxBytes, std::vector<uint8_t>* data);

// What stands at a path without opening it: kOk for a regular file of at
// most `maxBytes`, kMissing when nothing does.
RegularFileResult CheckRegularFile(const std::string& osPath, size_t maxBytes);

// How many calls on the file system (open, stat, a folder listed) the
// platform's path and file readers have made in this process: what a
// picture already held must not add to. Every reader of this layer and of
// the picture door counts the calls it makes.
int64_t FileSystemCalls();
void CountFileSystemCalls(int calls);

}  // namespace platform
