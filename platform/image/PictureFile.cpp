// Picture files read once by their descriptor for the picture door, and
// whole picture files into memory through the core's regular-file reader.
//
// Limits: see PictureFile.h; ReadPictureFile takes files up to
//   kMaxFileBytes, regular files only.
// Depends on: PictureFile.h; platform/core (RegularFile.h); open, fstat,
//   pread.
#include "platform/image/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/RegularFile.h"

namespace platform::image {

namespace {

int64_t Nanoseconds(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity id;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<int64_t>(st.st_size);
  id.modifiedNs = Nanoseconds(st.st_mtim);
  id.changedNs = Nanoseconds(st.st_ctim);
  return id;
}

PictureFile::~PictureFile() { Close(); }

void PictureFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

PictureFile::Opened PictureFile::Open(const std::string& osPath) {
  Close();
  CountFileSystemCalls(1);
  // Without O_NONBLOCK opening a pipe would wait for its writer; O_NOCTTY
  // keeps a terminal named as a picture from becoming ours.
  fd_ = open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    // A socket, or a device without its driver, refuses to open at all.
    return errno == ENXIO || errno == ENODEV ? Opened::kNotRegular : Opened::kMissing;
  }
  struct stat st{};
  CountFileSystemCalls(1);
  if (fstat(fd_, &st) != 0) {
    Close();
    return Opened::kMissing;
  }
  identified_ = true;
  id_ = IdentityOf(st);
  if (!S_ISREG(st.st_mode)) {
    Close();
    return Opened::kNotRegular;
  }
  return Opened::kRegular;
}

bool PictureFile::Read(uint64_t at, size_t n, uint8_t* to) const {
  if (held_) return MemoryBytes(bytes_.data(), bytes_.size())(at, n, to);
  if (fd_ < 0 || at > Size() || n > Size() - at) return false;
  while (n > 0) {
    CountFileSystemCalls(1);
    // The descriptor was opened without waiting; a regular file's reads
    // are whole all the same.
    const ssize_t got = pread(fd_, to, n, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // cut short since it was known
    at += static_cast<uint64_t>(got);
    to += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool PictureFile::HoldIfSmall() {
  if (held_ || Size() > kHeadBytes) return true;
  std::vector<uint8_t> bytes(static_cast<size_t>(Size()));
  // Bytes of a file rewritten while they were read are not held.
  if (!Read(0, bytes.size(), bytes.data()) || !Unchanged()) return false;
  bytes_ = std::move(bytes);
  held_ = true;
  Close();
  return true;
}

ByteSource PictureFile::Source() const {
  return [this](uint64_t at, size_t n, uint8_t* to) { return Read(at, n, to); };
}

namespace {

// The sides a still picture's header states, whether or not a reader
// takes them.
std::pair<int64_t, int64_t> Stated(const PictureHead& head, const uint8_t* data, size_t size) {
  int64_t width = 0, height = 0;
  if (PictureSides(head.format, data, size, &width, &height) != HeaderRead::kSides) return {0, 0};
  return {width, height};
}

}  // namespace

bool PictureFile::ReadHead(PictureHead* head, std::pair<int64_t, int64_t>* stated) {
  *head = PictureHead();
  *stated = {0, 0};
  const size_t first = static_cast<size_t>(std::min<uint64_t>(Size(), kHeadBytes));
  std::vector<uint8_t> bytes(first);
  if (!Read(0, first, bytes.data())) return false;
  if (first == Size()) {
    // All of it: later reads need no descriptor.
    bytes_ = std::move(bytes);
    held_ = true;
    Close();
    const bool read = ReadWholePictureHead(bytes_.data(), bytes_.size(), head, kEveryPictureFile);
    *stated = Stated(*head, bytes_.data(), bytes_.size());
    return read;
  }
  const HeaderRead got = ReadPictureHeadBytes(bytes.data(), bytes.size(), head, kEveryPictureFile);
  if (got != HeaderRead::kShort) {
    *stated = Stated(*head, bytes.data(), bytes.size());
    return got == HeaderRead::kSides;
  }
  // The answer lies further in: read on as far as it lies and no further
  // than its decoder reads (a JPEG's segment headers, a GIF's blocks), the
  // file never held whole.
  if (Size() > kMaxFileBytes) return false;
  const bool read = ReadPictureHeadFrom(Source(), Size(), head, kEveryPictureFile);
  if (read && head->format != PictureFormat::kGif) *stated = {head->width, head->height};
  return read;
}

bool PictureFile::Unchanged() const {
  if (held_) return true;
  if (fd_ < 0) return false;
  struct stat st{};
  CountFileSystemCalls(1);
  return fstat(fd_, &st) == 0 && IdentityOf(st) == id_;
}

bool PictureFile::Refresh() {
  if (held_) return true;
  if (fd_ < 0) return false;
  struct stat st{};
  CountFileSystemCalls(1);
  if (fstat(fd_, &st) != 0) return false;
  id_ = IdentityOf(st);
  return true;
}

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
