// Named mutexes on locked files and named file mappings on POSIX shared
// memory.
//
// Limits: see NamedObjects.h.
// Depends on: flock, shm_open and mmap; LastError.h, UserFolders.h.
#include "platform/core/NamedObjects.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/LastError.h"
#include "platform/core/UserFolders.h"

namespace platform {

namespace {

// Object names longer than this are hashed (below NAME_MAX with room for a
// prefix and the folder's own limits).
constexpr size_t kMaxObjectFileName = 200;

DWORD ObjectErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case ENOSPC:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

bool SetFileLock(int fd, short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// One handle to a named mutex: an open lock file holding a read lock. The
// first handle takes a write lock (which fails while any handle exists) and
// turns it into a read lock atomically, so "did it exist?" has one answer.
class NamedMutex : public KernelObject {
 public:
  explicit NamedMutex(int fd) : fd_(fd) {}
  ~NamedMutex() override { close(fd_); }

 private:
  int fd_;
};

// One handle to a named mapping.
class SharedMemory : public KernelObject {
 public:
  SharedMemory(int fd, size_t size, bool writable, std::string unlinkName)
      : fd_(fd), size_(size), writable_(writable), unlinkName_(std::move(unlinkName)) {}
  ~SharedMemory() override {
    close(fd_);
    if (!unlinkName_.empty()) shm_unlink(unlinkName_.c_str());
  }
  int fd() const { return fd_; }
  size_t size() const { return size_; }
  bool writable() const { return writable_; }

 private:
  int fd_;
  size_t size_;
  bool writable_;
  std::string unlinkName_;  // set for the creating handle
};

SharedMemory* AsSharedMemory(HANDLE h) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
  return dynamic_cast<SharedMemory*>(static_cast<KernelObject*>(h));
}

std::string SharedMemoryName(const std::string& name) {
  return ObjectFileName("/orv." + std::to_string(geteuid()) + ".", name, kMaxObjectFileName);
}

// An existing object is used only when it is ours and closed to others:
// otherwise another user could read what we write, or feed us its data.
bool IsPrivate(int fd, size_t* size) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) return false;
  *size = static_cast<size_t>(st.st_size);
  return true;
}

struct ViewTable {
  std::mutex lock;
  std::map<const void*, size_t> lengths;
};

ViewTable& Views() {
  static ViewTable table;
  return table;
}

}  // namespace

}  // namespace platform

using platform::KernelObject;

HANDLE CreateMutex(void*, BOOL, LPCSTR name) {
  if (name == nullptr || name[0] == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string folder = platform::RuntimeFolder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::string path = folder + "/" + platform::ObjectFileName("mutex.", name, platform::kMaxObjectFileName);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    SetLastError(platform::ObjectErrorFromErrno(errno));
    return nullptr;
  }
  DWORD result = ERROR_SUCCESS;
  if (platform::SetFileLock(fd, F_WRLCK)) {
    platform::SetFileLock(fd, F_RDLCK);  // a change of an own lock cannot fail
  } else {
    result = ERROR_ALREADY_EXISTS;
    // Another creator may hold its write lock for the moment between its
    // two calls; a read lock follows as soon as it is through.
    for (int tries = 0; tries < 1000 && !platform::SetFileLock(fd, F_RDLCK); ++tries) usleep(100);
  }
  SetLastError(result);
  return static_cast<KernelObject*>(new platform::NamedMutex(fd));
}

HANDLE CreateFileMapping(HANDLE file, void*, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name) {
  const unsigned long long size = (static_cast<unsigned long long>(maximumSizeHigh) << 32) | maximumSizeLow;
  const bool writable = protect == PAGE_READWRITE;
  if (file != INVALID_HANDLE_VALUE || (!writable && protect != PAGE_READONLY) || name == nullptr || name[0] == '\0' ||
      size == 0 || size > static_cast<unsigned long long>(SIZE_MAX / 2)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string shmName = platform::SharedMemoryName(name);
  int fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    // The creation mode passed through the umask; make it exact.
    if (fchmod(fd, 0600) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
      const int err = errno;
      close(fd);
      shm_unlink(shmName.c_str());
      SetLastError(platform::ObjectErrorFromErrno(err));
      return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<KernelObject*>(new platform::SharedMemory(fd, static_cast<size_t>(size), writable, shmName));
  }
  if (errno != EEXIST) {
    SetLastError(platform::ObjectErrorFromErrno(errno));
    return nullptr;
  }
  fd = shm_open(shmName.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
  size_t existing = 0;
  if (fd < 0 || !platform::IsPrivate(fd, &existing)) {
    if (fd >= 0) close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  SetLastError(ERROR_ALREADY_EXISTS);
  return static_cast<KernelObject*>(new platform::SharedMemory(fd, existing, writable, std::string()));
}

HANDLE OpenFileMapping(DWORD desiredAccess, BOOL, LPCSTR name) {
  if (name == nullptr || name[0] == '\0' ||
      (desiredAccess != FILE_MAP_READ && desiredAccess != FILE_MAP_WRITE && desiredAccess != FILE_MAP_ALL_ACCESS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool writable = desiredAccess != FILE_MAP_READ;
  const int fd = shm_open(platform::SharedMemoryName(name).c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(platform::ObjectErrorFromErrno(errno));
    return nullptr;
  }
  size_t size = 0;
  if (!platform::IsPrivate(fd, &size)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<KernelObject*>(new platform::SharedMemory(fd, size, writable, std::string()));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, size_t bytes) {
  platform::SharedMemory* shm = platform::AsSharedMemory(mapping);
  if (shm == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const bool write = desiredAccess != FILE_MAP_READ;
  const unsigned long long offset = (static_cast<unsigned long long>(offsetHigh) << 32) | offsetLow;
  const unsigned long long page = static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
  if ((desiredAccess != FILE_MAP_READ && desiredAccess != FILE_MAP_WRITE && desiredAccess != FILE_MAP_ALL_ACCESS) ||
      offset % page != 0 || offset >= shm->size() || bytes > shm->size() - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (write && !shm->writable()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const size_t length = bytes != 0 ? bytes : static_cast<size_t>(shm->size() - offset);
  void* view = mmap(nullptr, length, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, shm->fd(),
                    static_cast<off_t>(offset));
  if (view == MAP_FAILED) {
    SetLastError(platform::ObjectErrorFromErrno(errno));
    return nullptr;
  }
  auto& views = platform::Views();
  std::lock_guard<std::mutex> lock(views.lock);
  views.lengths[view] = length;
  SetLastError(ERROR_SUCCESS);
  return view;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
  auto& views = platform::Views();
  std::lock_guard<std::mutex> lock(views.lock);
  const auto it = views.lengths.find(baseAddress);
  if (it == views.lengths.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  munmap(const_cast<void*>(baseAddress), it->second);
  views.lengths.erase(it);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
