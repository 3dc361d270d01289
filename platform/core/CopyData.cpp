// WM_COPYDATA across processes: mailboxes, sending, and the datagram format.
//
// Limits: see CopyData.h; datagrams from another user or not well formed are
//   dropped.
// Depends on: sockets and file locks of POSIX; LastError.h, UserFolders.h.
//
// A mailbox's socket file goes when the mailbox closes or its process
// exits; those of processes that died are swept by the next process that
// opens a mailbox in the folder.
#include "platform/core/CopyData.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/core/LastError.h"
#include "platform/core/UserFolders.h"

namespace platform {

namespace {

#pragma pack(push, 1)
// Head of a datagram; the target title, the sender title and the data
// follow in this order.
struct CopyDataHeader {
  DWORD magic;  // kCopyDataMagic
  ULONGLONG code;
  DWORD dataSize;
  WORD targetTitleSize;
  WORD senderTitleSize;
};
#pragma pack(pop)
static_assert(sizeof(CopyDataHeader) == 20, "datagram head");
static_assert(offsetof(CopyDataHeader, code) == 4 && offsetof(CopyDataHeader, dataSize) == 12, "datagram head");

constexpr DWORD kCopyDataMagic = 0x3144434F;  // "OCD1"
constexpr size_t kMaxDatagram = sizeof(CopyDataHeader) + 2 * kMaxCopyDataTitle + kMaxCopyData;
const char kMailboxPrefix[] = "win.";

// The socket path of a title, "" when the run-time folder is not usable.
std::string MailboxPath(const std::string& title) {
  const std::string folder = RuntimeFolder();
  const size_t room = sizeof(sockaddr_un{}.sun_path) - 1;
  if (folder.empty() || folder.size() + 1 + 32 > room) return std::string();
  return folder + "/" + ObjectFileName(kMailboxPrefix, title, room - folder.size() - 1);
}

bool MakeAddress(const std::string& path, sockaddr_un* addr) {
  memset(addr, 0, sizeof(*addr));
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr->sun_path)) return false;
  memcpy(addr->sun_path, path.c_str(), path.size());
  return true;
}

// 0 when a live mailbox answers at `path`, else the errno of the attempt.
int Probe(const std::string& path) {
  sockaddr_un addr;
  if (!MakeAddress(path, &addr)) return ENAMETOOLONG;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  const int err = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 ? 0 : errno;
  close(fd);
  return err;
}

// Serialises taking and dropping titles between processes, so a stale
// mailbox is never removed just after someone else took it over.
class RegistrationLock {
 public:
  RegistrationLock() {
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return;
    fd_ = open((folder + "/win.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~RegistrationLock() {
    if (fd_ >= 0) close(fd_);
  }
  RegistrationLock(const RegistrationLock&) = delete;
  RegistrationLock& operator=(const RegistrationLock&) = delete;

 private:
  int fd_ = -1;
};

// The socket file a mailbox bound, as it was when bound: a path that names
// another file by now (the user removed ours, someone took the title over)
// is not ours to remove.
struct MailboxFile {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
};

bool SocketFileAt(const std::string& path, MailboxFile* file) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
  file->path = path;
  file->device = st.st_dev;
  file->inode = st.st_ino;
  return true;
}

bool StillNamed(const MailboxFile& file) {
  MailboxFile now;
  return SocketFileAt(file.path, &now) && now.device == file.device && now.inode == file.inode;
}

// The socket files of the open mailboxes. A process that ends with windows
// open removes their files on its way out; it is kept for the whole run so
// that the exit hook finds it whatever static objects are gone by then.
// Taken inside the registration lock.
struct MailboxRegistry {
  std::mutex lock;
  std::map<const CopyDataMailbox*, MailboxFile> files;
};

MailboxRegistry& OpenMailboxes() {
  static auto* registry = new MailboxRegistry;
  return *registry;
}

void RemoveMailboxFilesAtExit() {
  MailboxRegistry& registry = OpenMailboxes();
  {
    std::lock_guard<std::mutex> guard(registry.lock);
    if (registry.files.empty()) return;
  }
  RegistrationLock registration;
  std::lock_guard<std::mutex> guard(registry.lock);
  for (const auto& open : registry.files)
    if (StillNamed(open.second)) unlink(open.second.path.c_str());
  // The mailboxes no longer own a file: closing one later removes nothing.
  registry.files.clear();
}

// Removes the mailbox sockets in `folder` that nobody receives on: left by
// processes that died. Called with the registration lock held, so no
// window takes or drops a title meanwhile.
void SweepMailboxFiles(const std::string& folder) {
  for (const std::string& name : FolderEntries(folder, kMailboxPrefix)) {
    const std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid() &&
        Probe(path) == ECONNREFUSED) {
      unlink(path.c_str());
    }
  }
}

}  // namespace

std::string EncodeCopyData(const std::string& targetTitle, const std::string& senderTitle, ULONG_PTR code,
                           const void* data, DWORD size) {
  CopyDataHeader head;
  head.magic = kCopyDataMagic;
  head.code = code;
  head.dataSize = size;
  head.targetTitleSize = static_cast<WORD>(targetTitle.size());
  head.senderTitleSize = static_cast<WORD>(senderTitle.size());
  std::string out(reinterpret_cast<const char*>(&head), sizeof(head));
  out += targetTitle;
  out += senderTitle;
  if (size != 0) out.append(static_cast<const char*>(data), size);
  return out;
}

bool DecodeCopyData(const void* datagram, size_t size, std::string* targetTitle, CopyDataMessage* message) {
  CopyDataHeader head;
  if (datagram == nullptr || size < sizeof(head)) return false;
  memcpy(&head, datagram, sizeof(head));
  if (head.magic != kCopyDataMagic || head.targetTitleSize > kMaxCopyDataTitle ||
      head.senderTitleSize > kMaxCopyDataTitle || head.dataSize > kMaxCopyData ||
      size != sizeof(head) + head.targetTitleSize + head.senderTitleSize + head.dataSize) {
    return false;
  }
  const char* p = static_cast<const char*>(datagram) + sizeof(head);
  targetTitle->assign(p, head.targetTitleSize);
  p += head.targetTitleSize;
  message->senderTitle.assign(p, head.senderTitleSize);
  p += head.senderTitleSize;
  message->data.assign(p, head.dataSize);
  message->code = static_cast<ULONG_PTR>(head.code);
  return true;
}

CopyDataMailbox::~CopyDataMailbox() { Close(); }

bool CopyDataMailbox::Open(const std::string& title, Receiver receiver) {
  Close();
  if (title.empty() || title.size() > kMaxCopyDataTitle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::string path = MailboxPath(title);
  sockaddr_un addr;
  if (path.empty() || !MakeAddress(path, &addr)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  RegistrationLock lock;
  const std::string folder = RuntimeFolder();
  if (FirstVisit(kMailboxPrefix, folder)) SweepMailboxFiles(folder);
  auto bindIt = [&] { return bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0; };
  bool bound = bindIt();
  if (!bound && errno == EADDRINUSE) {
    if (Probe(path) == 0) {
      close(fd);
      SetLastError(ERROR_ALREADY_EXISTS);
      return false;
    }
    unlink(path.c_str());  // left by a window whose process died
    bound = bindIt();
  }
  const int on = 1;
  if (!bound || setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0) {
    if (bound) unlink(path.c_str());
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  MailboxFile file;
  if (SocketFileAt(path, &file)) {
    static std::once_flag hooked;
    std::call_once(hooked, [] { atexit(RemoveMailboxFilesAtExit); });
    MailboxRegistry& registry = OpenMailboxes();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.files[this] = file;
  }
  fd_ = fd;
  title_ = title;
  path_ = path;
  receiver_ = std::move(receiver);
  SetLastError(ERROR_SUCCESS);
  return true;
}

void CopyDataMailbox::Close() {
  if (fd_ < 0) return;
  {
    RegistrationLock lock;
    MailboxRegistry& registry = OpenMailboxes();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto it = registry.files.find(this);
    if (it != registry.files.end()) {
      if (StillNamed(it->second)) unlink(it->second.path.c_str());
      registry.files.erase(it);
    }
    close(fd_);
  }
  fd_ = -1;
  title_.clear();
  path_.clear();
  receiver_ = nullptr;
}

int CopyDataMailbox::Dispatch() {
  std::vector<char> buffer(kMaxDatagram + 1);
  int delivered = 0;
  while (fd_ >= 0) {
    iovec iov{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof(control);
    const ssize_t n = recvmsg(fd_, &msg, MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;  // nothing more waiting
    }
    // The kernel names the sender: only the user's own processes count.
    const cmsghdr* c = CMSG_FIRSTHDR(&msg);
    if (c == nullptr || c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_CREDENTIALS) continue;
    ucred sender;
    memcpy(&sender, CMSG_DATA(c), sizeof(sender));
    std::string target;
    CopyDataMessage message;
    if (sender.uid != geteuid() || static_cast<size_t>(n) > buffer.size() || (msg.msg_flags & MSG_TRUNC) != 0 ||
        !DecodeCopyData(buffer.data(), static_cast<size_t>(n), &target, &message) || target != title_) {
      continue;
    }
    message.senderProcessId = static_cast<DWORD>(sender.pid);
    // A copy: the receiver may close the mailbox, which drops receiver_.
    const Receiver receiver = receiver_;
    ++delivered;
    if (receiver) receiver(message);
  }
  return delivered;
}

bool FindCopyDataWindow(const std::string& title) {
  if (title.empty() || title.size() > kMaxCopyDataTitle) return false;
  const std::string path = MailboxPath(title);
  return !path.empty() && Probe(path) == 0;
}

BOOL SendCopyData(const std::string& title, const std::string& senderTitle, const COPYDATASTRUCT& message) {
  if (title.empty() || title.size() > kMaxCopyDataTitle || senderTitle.size() > kMaxCopyDataTitle ||
      message.cbData > kMaxCopyData || (message.cbData != 0 && message.lpData == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = MailboxPath(title);
  sockaddr_un addr;
  if (path.empty() || !MakeAddress(path, &addr)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const std::string datagram = EncodeCopyData(title, senderTitle, message.dwData, message.lpData, message.cbData);
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  ssize_t sent;
  do {
    sent = sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr),
                  sizeof(addr));
  } while (sent < 0 && errno == EINTR);
  const int err = errno;
  close(fd);
  if (sent == static_cast<ssize_t>(datagram.size())) {
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  SetLastError(err == EAGAIN || err == EWOULDBLOCK ? ERROR_TIMEOUT
               : err == EMSGSIZE || err == ENOBUFS ? ERROR_INVALID_PARAMETER
                                                   : ERROR_FILE_NOT_FOUND);
  return FALSE;
}

}  // namespace platform
