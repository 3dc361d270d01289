// Named mutexes on locked files and named file mappings on POSIX shared
// memory.
//
// Limits: see NamedObjects.h.
// Depends on: open file description locks, shm_open and mmap; LastError.h,
//   UserFolders.h.
#include "platform/core/NamedObjects.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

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

const char kMutexPrefix[] = "mutex.";

// One handle to a named mutex: an open lock file holding a read lock. The
// first handle takes a write lock (which fails while any handle exists) and
// turns it into a read lock atomically, so "did it exist?" has one answer.
//
// The file goes when its last handle does. Whoever removes it holds the
// write lock, so never while a handle exists; and a handle whose file was
// removed between opening and locking it sees that the path names another
// file (or none) and starts again. A process that ends with handles open
// removes their files on its way out; one that died leaves them to the
// sweep of the next process that uses the folder.
class NamedMutex : public KernelObject {
 public:
  NamedMutex(int fd, std::string path);
  ~NamedMutex() override;
  // Removes the file when no other handle, here or elsewhere, holds it.
  // The handle keeps its lock.
  void RemoveIfLast();

 private:
  int fd_;
  std::string path_;
};

struct MutexRegistry {
  std::mutex lock;
  std::set<NamedMutex*> live;
};

// Kept for the whole run, so that the exit hook finds it whatever static
// objects are gone by then.
MutexRegistry& LiveMutexes() {
  static auto* registry = new MutexRegistry;
  return *registry;
}

void RemoveMutexFilesAtExit() {
  MutexRegistry& registry = LiveMutexes();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (NamedMutex* mutex : registry.live) mutex->RemoveIfLast();
}

NamedMutex::NamedMutex(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
  static std::once_flag hooked;
  std::call_once(hooked, [] { atexit(RemoveMutexFilesAtExit); });
  MutexRegistry& registry = LiveMutexes();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.live.insert(this);
}

NamedMutex::~NamedMutex() {
  {
    MutexRegistry& registry = LiveMutexes();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.live.erase(this);
  }
  RemoveIfLast();
  close(fd_);
}

void NamedMutex::RemoveIfLast() {
  if (!SetFileLock(fd_, F_WRLCK)) return;
  if (PathNamesDescriptor(path_, fd_)) unlink(path_.c_str());
  SetFileLock(fd_, F_RDLCK);
}

// Removes the lock files in `folder` that no handle holds: left by
// processes that died. A file that some process has opened but not yet
// locked may go too; that process then starts again on a new file.
void SweepMutexFiles(const std::string& folder) {
  for (const std::string& name : FolderEntries(folder, kMutexPrefix)) {
    const std::string path = folder + "/" + name;
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && SetFileLock(fd, F_WRLCK) &&
        PathNamesDescriptor(path, fd)) {
      unlink(path.c_str());
    }
    close(fd);
  }
}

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

// A handle on a mapping's descriptor; `result` becomes the last error once
// the handle is made.
HANDLE NewMapping(int fd, size_t size, bool writable, std::string unlinkName, DWORD result) {
  HANDLE handle = MakeHandle(std::make_shared<SharedMemory>(fd, size, writable, std::move(unlinkName)));
  if (handle != nullptr) SetLastError(result);
  return handle;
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
  if (platform::FirstVisit(platform::kMutexPrefix, folder)) platform::SweepMutexFiles(folder);
  const std::string path =
      folder + "/" + platform::ObjectFileName(platform::kMutexPrefix, name, platform::kMaxObjectFileName);
  // Each round that starts again follows a removal of the file by another
  // handle or a sweep; a few are plenty.
  for (int round = 0; round < 100; ++round) {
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
      // two calls, or a last handle while it removes the file; a read lock
      // follows as soon as it is through.
      for (int tries = 0; tries < 1000 && !platform::SetFileLock(fd, F_RDLCK); ++tries) usleep(100);
    }
    // Once locked, the file stays while we hold it; but it may have been
    // removed between our open and our lock.
    if (platform::PathNamesDescriptor(path, fd)) {
      HANDLE handle = platform::MakeHandle(std::make_shared<platform::NamedMutex>(fd, path));
      if (handle != nullptr) SetLastError(result);
      return handle;
    }
    close(fd);
  }
  SetLastError(ERROR_ACCESS_DENIED);
  return nullptr;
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
    return platform::NewMapping(fd, static_cast<size_t>(size), writable, shmName, ERROR_SUCCESS);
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
  return platform::NewMapping(fd, existing, writable, std::string(), ERROR_ALREADY_EXISTS);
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
  return platform::NewMapping(fd, size, writable, std::string(), ERROR_SUCCESS);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, size_t bytes) {
  const platform::HandleRef held(mapping);
  const auto* shm = dynamic_cast<const platform::SharedMemory*>(held.get());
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
