// Whole picture files into memory.
#include <cstdio>

#include "platform/image/Image.h"

namespace platform::image {

bool ReadPictureFile(const std::string& osPath, std::vector<uint8_t>* bytes, std::string* error) {
  const char* why = nullptr;
  FILE* f = std::fopen(osPath.c_str(), "rb");
  if (f == nullptr) {
    why = "cannot open the file";
  } else {
    const long length = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
      why = "cannot read the file";
    } else if (static_cast<unsigned long>(length) > kMaxFileBytes) {
      why = "file too large for a picture";
    } else {
      bytes->resize(static_cast<size_t>(length));
      if (std::fread(bytes->data(), 1, bytes->size(), f) != bytes->size()) why = "cannot read the file";
    }
    std::fclose(f);
  }
  if (why != nullptr && error != nullptr) *error = why;
  return why == nullptr;
}

}  // namespace platform::image
