// The size of a picture file read from its header, before any of it is
// decoded: the resource manager weighs a package's pictures against their
// bounds before it pays for them. The formats are the device's: BMP, PNG,
// JPEG, DDS, PPM, and TGA for a file with no other signature. Each size is
// read from the fields the device's own reader takes it from, so a file
// cannot show one size here and decode to another.
//
// Limits: a JPEG's size is looked for in its first kMaxJpegSegments
//   segments; a PPM header within its first kPpmHeadBytes bytes.
// Depends on: platform/core (paths, regular files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/core/core.h"

enum class PictureSizeResult {
  kOk,
  kMissing,     // the file cannot be opened, or is no regular file
  kUnreadable,  // no size in the header, or a side of 0
};

constexpr int kMaxJpegSegments = 4096;
constexpr size_t kPpmHeadBytes = 4096;

// Reads `size` bytes at `offset` into `out`; false when the source holds
// fewer.
using PictureBytes = std::function<bool(uint64_t offset, size_t size, BYTE* out)>;

PictureSizeResult ReadPictureSize(const PictureBytes& read, DWORD* width, DWORD* height);
PictureSizeResult ReadPictureSize(const BYTE* data, size_t size, DWORD* width, DWORD* height);
// A file at a path in the system's form ("pic\a.png").
PictureSizeResult ReadPictureFileSize(const char* path, DWORD* width, DWORD* height);
