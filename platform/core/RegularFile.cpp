// Regular files only, opened without waiting and read within a bound.
//
// Limits: see RegularFile.h.
// Depends on: open, fstat, fcntl, stdio.
#include "platform/core/RegularFile.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<int64_t> g_fileSystemCalls{0};

RegularFileResult Classify(const struct stat& st, size_t maxBytes) {
  if (!S_ISREG(st.st_mode)) return RegularFileResult::kNotRegular;
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return RegularFileResult::kTooLarge;
  return RegularFileResult::kOk;
}

// Both kinds of buffer the readers keep their bytes in.
template <typename Buffer>
RegularFileResult ReadInto(const std::string& osPath, size_t maxBytes, Buffer* data) {
  data->clear();
  uint64_t size = 0;
  RegularFileResult result = RegularFileResult::kOk;
  FILE* f = OpenRegularFile(osPath, &size, &result);
  if (f == nullptr) return result;
  if (size > maxBytes) {
    fclose(f);
    return RegularFileResult::kTooLarge;
  }
  // A file that grows past the bound while it is read is refused as well.
  data->resize(static_cast<size_t>(size));
  data->resize(size > 0 ? fread(&(*data)[0], 1, data->size(), f) : 0);
  char extra[4096];
  size_t n = 0;
  while (result == RegularFileResult::kOk && (n = fread(extra, 1, sizeof(extra), f)) > 0) {
    if (n > maxBytes - data->size()) {
      result = RegularFileResult::kTooLarge;
    } else {
      data->insert(data->end(), extra, extra + n);
    }
  }
  if (result == RegularFileResult::kOk && ferror(f) != 0) result = RegularFileResult::kError;
  fclose(f);
  if (result != RegularFileResult::kOk) data->clear();
  return result;
}

}  // namespace

int64_t FileSystemCalls() { return g_fileSystemCalls.load(std::memory_order_relaxed); }

void CountFileSystemCalls(int calls) { g_fileSystemCalls.fetch_add(calls, std::memory_order_relaxed); }

FILE* OpenRegularFile(const std::string& osPath, uint64_t* size, RegularFileResult* result) {
  CountFileSystemCalls(2);  // open, fstat
  // Without O_NONBLOCK opening a pipe waits for its writer.
  const int fd = open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *result = errno == ENOENT || errno == ENOTDIR ? RegularFileResult::kMissing : RegularFileResult::kError;
    return nullptr;
  }
  struct stat st;
  *result = fstat(fd, &st) != 0 ? RegularFileResult::kError : Classify(st, SIZE_MAX);
  // Reads of a regular file then block as usual.
  if (*result == RegularFileResult::kOk && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    *result = RegularFileResult::kError;
  }
  FILE* f = *result == RegularFileResult::kOk ? fdopen(fd, "rb") : nullptr;
  if (f == nullptr) {
    close(fd);
    if (*result == RegularFileResult::kOk) *result = RegularFileResult::kError;
    return nullptr;
  }
  if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
  return f;
}

RegularFileResult ReadRegularFile(const std::string& osPath, size_t maxBytes, std::string* data) {
  return ReadInto(osPath, maxBytes, data);
}

RegularFileResult ReadRegularFile(const std::string& osPath, size_t maxBytes, std::vector<uint8_t>* data) {
  return ReadInto(osPath, maxBytes, data);
}

RegularFileResult CheckRegularFile(const std::string& osPath, size_t maxBytes) {
  struct stat st;
  CountFileSystemCalls(1);
  if (stat(osPath.c_str(), &st) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? RegularFileResult::kMissing : RegularFileResult::kError;
  }
  return Classify(st, maxBytes);
}

}  // namespace platform
