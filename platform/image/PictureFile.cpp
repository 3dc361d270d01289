// Whole picture files into memory.
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/image/Image.h"

namespace platform::image {

bool ReadPictureFile(const std::string& osPath, std::vector<uint8_t>* bytes, std::string* error) {
  const char* why = nullptr;
  // Without O_NONBLOCK opening a pipe waits for its writer; only regular
  // files are read.
  const int fd = open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat st;
  if (fd < 0) {
    why = "cannot open the file";
  } else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
    why = "file too large for a picture";
  } else {
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (done != bytes->size()) why = "cannot read the file";
  }
  if (fd >= 0) close(fd);
  if (why != nullptr) bytes->clear();
  if (why != nullptr && error != nullptr) *error = why;
  return why == nullptr;
}

}  // namespace platform::image
