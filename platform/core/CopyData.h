// WM_COPYDATA between windows of different processes (the lobby's link
// window and the game programs' windows).
//
// A window that other processes must find opens a mailbox under its title:
// a Unix-domain datagram socket in the user's private run-time folder (see
// UserFolders.h), so only the user's own processes can reach it. Others
// find it by title and send it messages; the owner's message loop watches
// the mailbox's descriptor and dispatches what arrived on its own thread.
// A send never waits for the receiver: it is delivered to the mailbox or
// fails at once, and a window that is gone (closed, or its process died)
// fails cleanly. Titles match exactly, byte for byte. A mailbox's socket
// goes when it closes or its process exits; those that processes which
// died left behind, nobody receiving on them, are swept when the next
// process opens a mailbox in the folder.
//
// Limits: titles up to kMaxCopyDataTitle bytes, data up to kMaxCopyData; the
//   user's own processes only; a full mailbox fails the send at once.
// Depends on: Unix-domain datagram sockets in the run-time folder
//   (UserFolders.h).
#pragma once

#include <functional>
#include <string>

#include "platform/core/WinTypes.h"

constexpr UINT WM_COPYDATA = 0x004A;

struct COPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  LPVOID lpData;
};
typedef COPYDATASTRUCT* PCOPYDATASTRUCT;

namespace platform {

// Limits of one message.
constexpr DWORD kMaxCopyData = 64 * 1024;
constexpr size_t kMaxCopyDataTitle = 1024;

// One message as it arrives.
struct CopyDataMessage {
  DWORD senderProcessId = 0;  // as the kernel reports it
  std::string senderTitle;    // the sender's own findable title, "" if none
  ULONG_PTR code = 0;         // dwData
  std::string data;           // the cbData bytes
};

class CopyDataMailbox {
 public:
  using Receiver = std::function<void(const CopyDataMessage&)>;

  CopyDataMailbox() = default;
  ~CopyDataMailbox();
  CopyDataMailbox(const CopyDataMailbox&) = delete;
  CopyDataMailbox& operator=(const CopyDataMailbox&) = delete;

  // Makes the window findable under `title` (closing an earlier title).
  // False when the title is empty or longer than kMaxCopyDataTitle
  // (ERROR_INVALID_PARAMETER), when a live window already has it
  // (ERROR_ALREADY_EXISTS), or when the run-time folder is not usable
  // (ERROR_ACCESS_DENIED). A title left behind by a process that died is
  // taken over.
  bool Open(const std::string& title, Receiver receiver);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Title() const { return title_; }
  // Readable while messages wait; -1 when closed.
  int Descriptor() const { return fd_; }
  // Hands every waiting message to the receiver on the calling thread and
  // answers how many. Datagrams that are not well-formed messages for this
  // title, or that come from another user's process, are dropped. The
  // receiver may close the mailbox.
  int Dispatch();

 private:
  int fd_ = -1;
  std::string title_;
  std::string path_;
  Receiver receiver_;
};

// Whether a live window has the title.
bool FindCopyDataWindow(const std::string& title);

// Sends `message` to the window titled `title`, naming `senderTitle` as the
// sender ("" for none). TRUE once delivered to its mailbox; FALSE with
// ERROR_FILE_NOT_FOUND when no live window has the title,
// ERROR_INVALID_PARAMETER for a title or data over the limits (or data
// missing), ERROR_TIMEOUT when the mailbox is full.
BOOL SendCopyData(const std::string& title, const std::string& senderTitle, const COPYDATASTRUCT& message);

// The datagram of one message, and its reading. Reading accepts only a
// complete, well-formed datagram.
std::string EncodeCopyData(const std::string& targetTitle, const std::string& senderTitle, ULONG_PTR code,
                           const void* data, DWORD size);
bool DecodeCopyData(const void* datagram, size_t size, std::string* targetTitle, CopyDataMessage* message);

}  // namespace platform
