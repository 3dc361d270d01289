// The size a picture file declares, from its header, without decoding it:
// what lets a caller hold pictures to a bound before they cost anything.
//
// Limits: BMP, JPEG, PNG and GIF, the formats LoadImage and OleLoadPicture
//   read; the sizes are what the file says, which its decoder may still
//   refuse. The header is read by platform/image's reader, which the
//   picture door and the device's resource manager share.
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
  const bool read = image::ReadPictureFileHead(MapPath(path), &head);
  Take(head, info);
  return read;
}

}  // namespace platform
