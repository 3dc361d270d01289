// The size a picture file declares, from its header, without decoding it:
// what lets a caller hold pictures to a bound before they cost anything.
//
// Limits: BMP, JPEG, PNG and GIF, the formats LoadImage and OleLoadPicture
//   read; the sizes are what the file says, which its decoder may still
//   refuse. A file's header is read by the picture door, which opens it
//   once and remembers what it said.
// Depends on: Gdi.h; platform/core (Path.h), platform/image (PictureDoor.h).
#include "platform/core/Path.h"
#include "platform/gdi/Gdi.h"
#include "platform/image/PictureDoor.h"

namespace platform {

namespace {

void Take(const image::PictureHead& head, PictureInfo* info) {
  info->width = head.width;
  info->height = head.height;
  info->frames = head.frames;
  info->framePixels = head.framePixels;
}

}  // namespace

bool ReadPictureInfo(const void* data, size_t size, PictureInfo* info) {
  if (data == nullptr || info == nullptr) return false;
  *info = PictureInfo();
  image::PictureHead head;
  const bool read = image::ReadWholePictureHead(static_cast<const uint8_t*>(data), size, &head);
  Take(head, info);
  return read;
}

bool ReadPictureFileInfo(const char* path, PictureInfo* info) {
  if (path == nullptr || info == nullptr) return false;
  *info = PictureInfo();
  image::PictureHead head;
  const bool read = image::PictureDoor::Process().ReadHead(MapPath(path), &head);
  // The door tells every format; these are the window layer's.
  switch (head.format) {
    case image::PictureFormat::kBmp:
    case image::PictureFormat::kPng:
    case image::PictureFormat::kJpeg:
    case image::PictureFormat::kGif:
      Take(head, info);
      return read;
    default:
      return false;
  }
}

}  // namespace platform
