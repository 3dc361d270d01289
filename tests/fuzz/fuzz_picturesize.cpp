// Reads a picture file's size from its header, from untrusted bytes, as
// the resource manager does before it decodes a package's picture.
#include <cstdint>

#include "gamesdk/PictureSize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DWORD width = 0, height = 0;
  const PictureSizeResult result = ReadPictureSize(data, size, &width, &height);
  if (result == PictureSizeResult::kMissing) __builtin_trap();
  if ((result == PictureSizeResult::kOk) != (width != 0 && height != 0)) __builtin_trap();
  return 0;
}
