// A picture file as the picture door reads it: opened once by its path,
// without waiting, kept only when it is a regular file, known by fstat on
// that descriptor and read from it alone, so that nothing read under the
// name can be another file than the one known. A file whose header read
// took all of it is held in memory and its descriptor closed at once.
//
// Every call it makes on the file system (open, fstat, each read) is
// counted with platform::CountFileSystemCalls.
//
// Limits: files up to kMaxFileBytes; a header that lies past kHeadBytes is
//   read on through the file as far as it lies (PictureHeader.h); a file
//   changed in place is told by its size, its modification time and the
//   inode's change time, which the kernel sets on every write (and every
//   chmod, link and rename) and no call sets back; Refresh learns it
//   again, for the door to weigh it as it is then. A write in the same tick of the kernel's clock as the
//   fstat that weighed the file is told where the kernel stamps a change
//   finely once its time was read (multigrain times of ext4, XFS, Btrfs
//   and tmpfs); elsewhere the decoder still makes no picture larger than
//   the header weighed.
// Depends on: Image.h, PictureDoor.h (FileIdentity), PictureHeader.h;
//   platform/core (RegularFile.h); open, fstat, pread.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/image/Image.h"
#include "platform/image/PictureDoor.h"
#include "platform/image/PictureHeader.h"

namespace platform::image {

// What a stat of a regular file tells of it.
FileIdentity IdentityOf(const struct stat& st);

class PictureFile {
 public:
  enum class Opened {
    kRegular,
    kMissing,     // nothing opens there
    kNotRegular,  // a folder, pipe, device or socket: closed at once
  };

  PictureFile() = default;
  ~PictureFile();
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  // Opens the file at an operating-system path and learns it by fstat.
  Opened Open(const std::string& osPath);
  // Whether fstat told what it is: false for a path that refused to open
  // as no regular file can (a socket), whose identity is never known.
  bool Identified() const { return identified_; }
  const FileIdentity& Identity() const { return id_; }
  uint64_t Size() const { return static_cast<uint64_t>(id_.size); }

  // The header as ReadPictureHeadBytes reads it (every format), from the
  // first kHeadBytes, and read on through the file as ReadPictureHeadFrom
  // does only when the answer lies further in; true when it gives a size
  // (a GIF cut short gives the images counted). `stated` gets the sides a
  // still picture's header states, also those no reader takes (but of a
  // header past kHeadBytes), else 0 x 0.
  bool ReadHead(PictureHead* head, std::pair<int64_t, int64_t>* stated);
  // Whether the file is still as fstat last told it: a file changed in
  // place since is not read as the one known. Always so for one held in
  // memory.
  bool Unchanged() const;
  // Learns the file again by fstat on its descriptor, to be weighed as
  // it is now; false when fstat fails.
  bool Refresh();
  // Reads a file of at most kHeadBytes whole, in one call, and holds it
  // (its descriptor closed): its picture is then read from memory, not a
  // row at a time from the file. False when it cannot be read, or was
  // rewritten while it was.
  bool HoldIfSmall();
  // `n` bytes at `at`; false when they are not all there.
  bool Read(uint64_t at, size_t n, uint8_t* to) const;
  // Read() as a source, for as long as this file lives.
  ByteSource Source() const;
  // All of the file when it is held in memory, else null.
  const uint8_t* Memory() const { return held_ ? bytes_.data() : nullptr; }

 private:
  void Close();

  int fd_ = -1;
  bool identified_ = false;
  FileIdentity id_;
  bool held_ = false;
  std::vector<uint8_t> bytes_;
};

}  // namespace platform::image
