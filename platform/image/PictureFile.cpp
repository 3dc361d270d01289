// Whole picture files into memory, through the core's regular-file reader.
//
// Limits: files up to kMaxFileBytes; regular files only.
// Depends on: platform/core (RegularFile.h).
#include "platform/core/RegularFile.h"
#include "platform/image/Image.h"

namespace platform::image {

bool ReadPictureFile(const std::string& osPath, std::vector<uint8_t>* bytes, std::string* error) {
  const char* why = nullptr;
  switch (ReadRegularFile(osPath, kMaxFileBytes, bytes)) {
    case RegularFileResult::kOk:
      break;
    case RegularFileResult::kMissing:
      why = "cannot open the file";
      break;
    case RegularFileResult::kNotRegular:
      why = "not a regular file";
      break;
    case RegularFileResult::kTooLarge:
      why = "file too large for a picture";
      break;
    case RegularFileResult::kError:
      why = "cannot read the file";
      break;
  }
  if (why != nullptr && error != nullptr) *error = why;
  return why == nullptr;
}

}  // namespace platform::image
