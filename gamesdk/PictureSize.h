// The size of a picture file read from its header, before any of it is
// decoded: the resource manager weighs a package's pictures against their
// bounds before it pays for them. The formats are the device's: BMP, PNG,
// JPEG, DDS, PPM, and TGA for a file with no other signature, told apart
// as the device tells them. Each size is read by the header reader of
// platform/image that the format's decoder reads its header with, so a
// file cannot show one size here and decode to another.
//
// Limits: a file's header within its first bytes, or the whole file where
//   it lies further (a JPEG's frame, a PPM's comments), read by the
//   picture door, which remembers it for the file.
// Depends on: platform/core (paths), platform/image (header readers, the
//   picture door).
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/core.h"

enum class PictureSizeResult {
  kOk,
  kMissing,     // the file cannot be opened, or is no regular file
  kUnreadable,  // no size in the header, or a side of 0
};

PictureSizeResult ReadPictureSize(const BYTE* data, size_t size, DWORD* width, DWORD* height);
// A file at a path in the system's form ("pic\a.png").
PictureSizeResult ReadPictureFileSize(const char* path, DWORD* width, DWORD* height);
// The same at an operating-system path (as MapPath gives it).
PictureSizeResult ReadPictureOsFileSize(const std::string& osPath, DWORD* width, DWORD* height);
