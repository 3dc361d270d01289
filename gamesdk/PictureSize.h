// The size of a picture file read from its header, before any of it is
// decoded: the resource manager weighs a package's pictures against their
// bounds before it pays for them. The formats are the device's: BMP, PNG,
// JPEG, DDS, PPM, and TGA for a file with no other signature. Each size is
// read from the fields the device's own reader takes it from, so a file
// cannot show one size here and decode to another: BMP, PNG and JPEG by
// the header reader of platform/image, whose decoders the device uses,
// DDS, PPM and TGA here.
//
// Limits: a PPM header within its first kPpmHeadBytes bytes; a file's
//   header within its first bytes, or the whole file where a JPEG's frame
//   lies further (platform/image's ReadPictureHead).
// Depends on: platform/core (paths), platform/image (header reader).
#pragma once

#include <cstddef>

#include "platform/core/core.h"

enum class PictureSizeResult {
  kOk,
  kMissing,     // the file cannot be opened, or is no regular file
  kUnreadable,  // no size in the header, or a side of 0
};

constexpr size_t kPpmHeadBytes = 4096;

PictureSizeResult ReadPictureSize(const BYTE* data, size_t size, DWORD* width, DWORD* height);
// A file at a path in the system's form ("pic\a.png").
PictureSizeResult ReadPictureFileSize(const char* path, DWORD* width, DWORD* height);
