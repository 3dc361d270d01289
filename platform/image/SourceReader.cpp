// Byte sources and the buffered reader every decoder reads its file
// through: bytes in memory read in place, or a source (a file's
// descriptor) read a buffer at a time, never past the reader's limit.
//
// Limits: one buffer of at most SourceReader::kBufferBytes a reader.
// Depends on: Image.h; pread.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/image/Image.h"

namespace platform::image {

ByteSource MemoryBytes(const uint8_t* data, size_t size) {
  return [data, size](uint64_t at, size_t n, uint8_t* to) {
    if (at > size || n > size - at) return false;
    std::copy(data + at, data + at + n, to);
    return true;
  };
}

ByteSource FileBytes(int fd) {
  return [fd](uint64_t at, size_t n, uint8_t* to) {
    while (n > 0) {
      if (at > static_cast<uint64_t>(INT64_MAX) - n) return false;
      const ssize_t got = pread(fd, to, n, static_cast<off_t>(at));
      if (got <= 0) return false;
      to += got;
      at += static_cast<uint64_t>(got);
      n -= static_cast<size_t>(got);
    }
    return true;
  };
}

SourceReader::SourceReader(const ByteSource& source, uint64_t size) : source_(&source), size_(size) {}

SourceReader::SourceReader(const uint8_t* data, size_t size) : data_(data), len_(size), size_(size) {}

bool SourceReader::Short(uint64_t n) {
  // Past the limit but within the source: the reader's own bound.
  if (limit_ < size_ && pos_ <= size_ && n <= size_ - pos_) capped_ = true;
  return false;
}

bool SourceReader::Fill(size_t n) {
  if (source_ == nullptr) return false;
  if (buffer_.empty()) buffer_.resize(static_cast<size_t>(std::min<uint64_t>(kBufferBytes, size_)));
  // Reading on from within the last buffer, twice as much as then; after a
  // jump (a segment or chunk passed over unread), a little: a reader that
  // only looks at headers between jumps reads little more than them.
  // Nothing past the limit is read.
  const bool onward = len_ > 0 && pos_ >= at_ && pos_ <= at_ + len_;
  const size_t want = std::max(n, onward ? 2 * len_ : kFirstFillBytes);
  const size_t fill = static_cast<size_t>(std::min<uint64_t>(std::min(want, buffer_.size()), Left()));
  if (fill == 0 || !(*source_)(pos_, fill, buffer_.data())) {
    len_ = 0;
    return false;
  }
  data_ = buffer_.data();
  at_ = pos_;
  len_ = fill;
  return true;
}

const uint8_t* SourceReader::TakeSlowly(size_t n) {
  if (n > Left()) {
    Short(n);
    return nullptr;
  }
  if (n > kBufferBytes || !Fill(n)) return nullptr;
  pos_ += n;
  return data_;
}

bool SourceReader::Read(uint8_t* to, size_t n) {
  if (n > Left()) return Short(n);
  while (n > 0) {
    // What the buffer holds here first, large reads straight from the
    // source.
    if (pos_ >= at_ && pos_ - at_ < len_) {
      const size_t k = std::min(n, len_ - static_cast<size_t>(pos_ - at_));
      std::memcpy(to, data_ + (pos_ - at_), k);
      to += k;
      n -= k;
      pos_ += k;
    } else if (source_ != nullptr && n >= kBufferBytes) {
      if (!(*source_)(pos_, n, to)) return false;
      pos_ += n;
      n = 0;
    } else if (!Fill(1)) {
      return false;
    }
  }
  return true;
}

size_t SourceReader::ReadSome(uint8_t* to, size_t n) {
  n = static_cast<size_t>(std::min<uint64_t>(n, Left()));
  return Read(to, n) ? n : 0;
}

bool SourceReader::Skip(uint64_t n) {
  if (n > Left()) return Short(n);
  pos_ += n;
  return true;
}

bool SourceReader::Seek(uint64_t at) {
  if (at > End()) {
    if (limit_ < size_ && at <= size_) capped_ = true;
    return false;
  }
  pos_ = at;
  return true;
}

}  // namespace platform::image
