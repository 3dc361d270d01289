#include "netclient/AceClientHandler.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "netclient/AceHeaders.h"

#include "netclient/AceClientConnector.h"
#include "base/ErrorLogSystem.h"

namespace {

const char kHandlerSource[] = ".\\AceClientHandler";

typedef ACE_Guard<ACE_Recursive_Thread_Mutex> HandlerGuard;

bool WouldBlock(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

}  // namespace

CAceClientHandler::CAceClientHandler() {
  OutputError(kLogError, kHandlerSource, __LINE__, "Shouldn't use this constructor!");
}

CAceClientHandler::CAceClientHandler(CAceClientConnector* connector, int index, CAceCCharacter* slot) {
  Init(connector, index, slot);
}

CAceClientHandler::~CAceClientHandler() {
  // The reactor is gone or no longer watches this handler by now.
  if (m_hSocket != ACE_INVALID_HANDLE) ACE_OS::closesocket(m_hSocket);
  delete[] m_pBuffer;
}

void CAceClientHandler::Init(CAceClientConnector* connector, int index, CAceCCharacter* slot) {
  {
    HandlerGuard handlerGuard(m_HandlerLock);
    HandlerGuard writeGuard(m_WriteLock);
    m_pConnector = connector;
    m_nIndex.store(index);
    m_hSocket = ACE_INVALID_HANDLE;
    m_pSlot = slot;
    m_bInUse.store(TRUE);
    m_bWriting.store(FALSE);
    m_dwWriteStart.store(0);
    m_bOpen.store(FALSE);
    m_dwReuseTime.store(0);
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_nBuffered = 0;
    m_pWriteData = nullptr;
    m_nWriteLength = 0;
    m_nWritten = 0;
    m_bWriteWatched = false;
    m_bReadWatched = false;
    m_bReadPaused.store(false);
  }
  if (slot != nullptr) slot->AttachHandler(this);
}

CAceCCharacter* CAceClientHandler::GetSlot() {
  HandlerGuard guard(m_WriteLock);
  return m_pSlot;
}

bool CAceClientHandler::IsPastReuseTime(DWORD now) const {
  const DWORD reuse = m_dwReuseTime.load();
  return reuse == 0 || TickDiff(now, reuse) >= 0;
}

int CAceClientHandler::open(ACE_HANDLE handle) {
  HandlerGuard guard(m_HandlerLock);
  {
    HandlerGuard writeGuard(m_WriteLock);
    m_hSocket = handle;
  }
  int on = 1;
  if (ACE_OS::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on) == -1)
    ACE_ERROR((LM_ERROR, ACE_TEXT("%p\n"), ACE_TEXT("set_option")));
  reactor(m_pConnector != nullptr ? m_pConnector->reactor() : nullptr);
  if (initiate_read_stream() == -1) {
    OutputError(kLogError, kHandlerSource, __LINE__, "CAceClientHandler::ACE_Asynch_Read_Stream::open！");
    ACE_ERROR((LM_ERROR, ACE_TEXT("%p\n"), ACE_TEXT("ACE_Asynch_Read_Stream::open")));
    close_for_reuse();
    return -1;
  }
  m_bOpen.exchange(TRUE);
  return 0;
}

void CAceClientHandler::addresses(const ACE_INET_Addr& remote) {
  ACE_TCHAR text[64];
  if (remote.addr_to_string(text, sizeof text / sizeof text[0]) == -1) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%p\n"), ACE_TEXT("addr_to_string")));
    return;
  }
  ACE_DEBUG((LM_DEBUG, ACE_TEXT("(%t) CAceClientHandler %d connected on %s\n"), GetIndex(), text));
}

int CAceClientHandler::initiate_read_stream() {
  HandlerGuard guard(m_HandlerLock);
  HandlerGuard writeGuard(m_WriteLock);
  if (m_bReadWatched) return 0;
  if (m_hSocket == ACE_INVALID_HANDLE || reactor() == nullptr) return -1;
  if (reactor()->register_handler(m_hSocket, this, ACE_Event_Handler::READ_MASK) == -1) {
    OutputError(kLogError, kHandlerSource, __LINE__, "CAceClientHandler::initiate_read_stream！");
    ACE_ERROR((LM_ERROR, ACE_TEXT("%p\n"), ACE_TEXT("read")));
    return -1;
  }
  m_bReadWatched = true;
  return 0;
}

void CAceClientHandler::Unwatch(ACE_Reactor_Mask mask) {
  // Removing (not just cancelling) the last event keeps no entry for a
  // socket the reactor no longer watches, which a later socket with the
  // same number would otherwise inherit.
  if (m_hSocket != ACE_INVALID_HANDLE && reactor() != nullptr)
    reactor()->remove_handler(m_hSocket, mask | ACE_Event_Handler::DONT_CALL);
}

void CAceClientHandler::PauseReadingIfFull(CAceCCharacter* slot) {
  if (slot->GetRecvCount() < ACE_QUEUE_WINDOW) return;
  HandlerGuard writeGuard(m_WriteLock);
  // Counted again under the write mutex, which ResumeReading takes after
  // the queue was handed on: one of the two sees the other's work.
  if (!m_bReadWatched || slot->GetRecvCount() < ACE_QUEUE_WINDOW) return;
  Unwatch(ACE_Event_Handler::READ_MASK);
  m_bReadWatched = false;
  m_bReadPaused.store(true);
}

void CAceClientHandler::ResumeReading() {
  {
    // Always under the write mutex: a pause decided just before the queue
    // was handed on is seen here, or saw the emptied queue itself.
    HandlerGuard writeGuard(m_WriteLock);
    if (!m_bReadPaused.load() || !m_bOpen.load() || m_pSlot == nullptr) return;
    if (m_pSlot->GetRecvCount() >= ACE_QUEUE_WINDOW) return;
    m_bReadPaused.store(false);
    if (m_hSocket != ACE_INVALID_HANDLE && reactor() != nullptr &&
        reactor()->register_handler(m_hSocket, this, ACE_Event_Handler::READ_MASK) != -1) {
      m_bReadWatched = true;
      return;
    }
  }
  // A connection that can read no more is no use: closing takes the
  // handler mutex, which comes before the write mutex.
  OutputError(kLogError, kHandlerSource, __LINE__, "CAceClientHandler::initiate_read_stream！");
  close_for_reuse();
}

int CAceClientHandler::handle_input(ACE_HANDLE) {
  HandlerGuard guard(m_HandlerLock);
  if (!m_bOpen.load() || m_bReadPaused.load()) return 0;
  BYTE data[ORV_FRAME_SIZE];
  ssize_t bytes;
  do {
    bytes = ACE_OS::recv(m_hSocket, reinterpret_cast<char*>(data), ORV_FRAME_SIZE);
  } while (bytes < 0 && errno == EINTR);
  if (bytes < 0) {
    const int error = errno;
    if (WouldBlock(error)) return 0;
    if (error == ECONNRESET)
      ACE_DEBUG((LM_DEBUG, ACE_TEXT("(%t) CAceClientHandler %d, peer closed\n"), GetIndex()));
    handle_read_stream(nullptr, 0, error);
    return 0;
  }
  handle_read_stream(data, static_cast<int>(bytes), 0);
  return 0;
}

void CAceClientHandler::handle_read_stream(const BYTE* data, int bytes, int error) {
  HandlerGuard guard(m_HandlerLock);
  CAceCCharacter* slot = GetSlot();
  const bool ok = error == 0 && bytes > 0 && data != nullptr && Assemble(slot, data, bytes);
  if (ok && slot != nullptr) {
    // The reactor keeps watching the socket: the next read follows by
    // itself while the handler is open and the slot has room.
    PauseReadingIfFull(slot);
    return;
  }
  if (ok) OutputError(kLogError, kHandlerSource, __LINE__, "pCharacter 为空！");
  close_for_reuse();
}

bool CAceClientHandler::Assemble(CAceCCharacter* slot, const BYTE* data, int bytes) {
  if (m_pBuffer == nullptr) {
    m_pBuffer = new (std::nothrow) BYTE[ACE_ASSEMBLY_BUFFER_SIZE];
    m_nBuffered = 0;
    if (m_pBuffer == nullptr) return false;
  }
  if (m_nBuffered + bytes > ACE_ASSEMBLY_LIMIT) {
    OutputError(kLogError, kHandlerSource, __LINE__, "怎么这么长！<%d>", m_nBuffered + bytes);
    m_nBuffered = 0;
    return false;
  }
  std::memcpy(m_pBuffer + m_nBuffered, data, static_cast<size_t>(bytes));
  m_nBuffered += bytes;
  if (slot == nullptr) return true;
  // A proxy's replies come first, each handed on once all of it is here;
  // what follows the connect reply is the server's.
  while (slot->IsProxyMode()) {
    const BOOL mode = slot->GetProxyMode();
    const int size = ACE_ProxyReplySize(mode, m_pBuffer, m_nBuffered);
    if (size == 0) break;
    if (mode == ACE_PROXY_CONNECT_REPLY) slot->SetProxyMode(ACE_PROXY_OFF);
    DeliverProxyReply(slot, size);
  }
  while (!slot->IsProxyMode() && m_nBuffered >= ORV_FRAME_SIZE) {
    slot->OnRecvFrame(m_pBuffer);
    m_nBuffered -= ORV_FRAME_SIZE;
    std::memmove(m_pBuffer, m_pBuffer + ORV_FRAME_SIZE, static_cast<size_t>(m_nBuffered));
  }
  return true;
}

void CAceClientHandler::ReadBeforeClose() {
  CAceCCharacter* slot = GetSlot();
  if (slot == nullptr || !m_bOpen.load()) return;
  BYTE data[ORV_FRAME_SIZE];
  // Past the window a live connection pauses at (it has no later reads to
  // wait for), but short of the limit that counts as a flood: a read adds
  // at most two frames.
  while (m_hSocket != ACE_INVALID_HANDLE && slot->GetRecvCount() < ACE_MAX_QUEUE_PACKS - 2) {
    const ssize_t bytes = ACE_OS::recv(m_hSocket, reinterpret_cast<char*>(data), ORV_FRAME_SIZE, MSG_DONTWAIT);
    if (bytes < 0 && errno == EINTR) continue;
    if (bytes <= 0 || !Assemble(slot, data, static_cast<int>(bytes))) return;
  }
}

void CAceClientHandler::close_after_error() {
  HandlerGuard guard(m_HandlerLock);
  ReadBeforeClose();
  close_for_reuse();
}

void CAceClientHandler::DeliverProxyReply(CAceCCharacter* slot, int size) {
  // The reply becomes one local packet, as a frame of its own.
  BYTE frame[ORV_FRAME_SIZE] = {};
  auto* header = reinterpret_cast<ORV_PK_HEADER*>(frame);
  const int kept = std::min(size, ORV_MAX_FRAME_DATA);
  header->wPartFlag = ORV_PART_SINGLE;
  header->wSize = static_cast<WORD>(kept + ORV_PK_HEADER_SIZE);
  header->wPartIndex = header->wSize;
  header->dwSequence = ORV_SEQUENCE_NONE;
  header->wServerType = ACE_SERVER_TYPE_NONE;
  header->dwGlobalID = 0xFFFFFFFFu;
  header->wCommand = CMD_PROXY_REPLY;
  header->wParam1 = header->wParam2 = header->wParam3 = ORV_PARAM_NONE;
  std::memcpy(frame + ORV_PK_HEADER_SIZE, m_pBuffer, static_cast<size_t>(kept));
  m_nBuffered -= size;
  std::memmove(m_pBuffer, m_pBuffer + size, static_cast<size_t>(m_nBuffered));
  slot->OnRecvFrame(frame);
}

int CAceClientHandler::SendPending() {
  while (m_nWritten < m_nWriteLength) {
    const ssize_t sent = ACE_OS::send(m_hSocket, reinterpret_cast<const char*>(m_pWriteData) + m_nWritten,
                                      static_cast<size_t>(m_nWriteLength - m_nWritten), MSG_NOSIGNAL);
    if (sent > 0) {
      m_nWritten += static_cast<int>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && WouldBlock(errno)) return 0;
    return -1;
  }
  return 1;
}

bool CAceClientHandler::WatchWrite(bool on) {
  if (on == m_bWriteWatched) return true;
  if (m_hSocket == ACE_INVALID_HANDLE || reactor() == nullptr) return !on;
  if (!on) {
    Unwatch(ACE_Event_Handler::WRITE_MASK);
  } else if (reactor()->register_handler(m_hSocket, this, ACE_Event_Handler::WRITE_MASK) == -1) {
    return false;
  }
  m_bWriteWatched = on;
  return true;
}

void CAceClientHandler::LogWriteError(int code, bool noSlot) {
  if (noSlot) {
    OutputError(kLogErrorExpected, kHandlerSource, __LINE__, "Write 正常失败！ ErrCode<%d>GID<%d>NID<%d>", code, -2,
                -2);
    return;
  }
  CAceCCharacter* slot = GetSlot();
  OutputError(kLogError, kHandlerSource, __LINE__, "Write 失败！ErrCode<%d>GID<%d>NID<%d>", code,
              slot != nullptr ? static_cast<int>(slot->GetGID()) : -2,
              slot != nullptr ? static_cast<int>(slot->GetNID()) : -2);
}

int CAceClientHandler::WriteLocked(bool fromCompletion, bool& mustClose) {
  if (!fromCompletion && m_bWriting.load()) return 0;
  int code = 0;
  for (;;) {
    m_bWriting.store(FALSE);
    if (!m_bOpen.load() || m_pSlot == nullptr) break;
    // The finished packet is freed; the new one stays with the slot until
    // it is out.
    ORV_PK_HEADER* pack = m_pSlot->NextPackInFlight();
    if (pack == nullptr) break;
    const bool raw = pack->wCommand == CMD_PROXY_BYTES;
    if (pack->wSize > ORV_FRAME_SIZE || (raw && pack->wSize < ORV_PK_HEADER_SIZE)) {
      code = -4;
      LogWriteError(code, false);
      continue;
    }
    if (raw) {
      // SOCKS5 bytes go to the proxy as they are, without header or filler.
      m_pWriteData = pack->GetConstDataPtr();
      m_nWriteLength = pack->wSize - ORV_PK_HEADER_SIZE;
    } else {
      // The whole frame goes out; its filler is zeroed, so that nothing
      // but the message leaves.
      const size_t used = std::max<size_t>(pack->wSize, ORV_PK_HEADER_SIZE);
      std::memset(reinterpret_cast<BYTE*>(pack) + used, 0, ORV_FRAME_SIZE - used);
      m_pWriteData = reinterpret_cast<const BYTE*>(pack);
      m_nWriteLength = ORV_FRAME_SIZE;
    }
    m_nWritten = 0;
    if (m_nWriteLength == 0) continue;
    m_bWriting.store(TRUE);
    const int sent = SendPending();
    if (sent > 0) continue;  // out at once: as a completion, take the next
    if (sent == 0) {
      // The write waits for the socket from now: the watchdog's start.
      // (A write that went out at once never needs it, so the clock is
      // read only here.)
      m_dwWriteStart.store(GetTickCount());
      if (WatchWrite(true)) return code;
      code = -5;
      LogWriteError(code, false);
    }
    m_bWriting.store(FALSE);
    mustClose = true;
    break;
  }
  WatchWrite(false);
  return code;
}

int CAceClientHandler::initiate_write_stream(bool fromCompletion, bool failed) {
  bool mustClose = false;
  int code = 0;
  bool noSlot = false;
  {
    HandlerGuard guard(m_WriteLock);
    if (failed) {
      m_bWriting.store(FALSE);
      WatchWrite(false);
      return 0;
    }
    noSlot = m_pSlot == nullptr;
    if (!noSlot) code = WriteLocked(fromCompletion, mustClose);
  }
  if (noSlot) LogWriteError(4, true);
  // Closing takes the handler mutex, which comes before the write mutex.
  if (mustClose) close_after_error();
  return code;
}

void CAceClientHandler::check_write() {
  bool stuck = false;
  bool mustClose = false;
  bool noSlot = false;
  {
    // Under the write mutex a write in flight is one that waits for the
    // socket, and its start time is its own.
    HandlerGuard guard(m_WriteLock);
    if (m_bWriting.load())
      stuck = TickDiff(GetTickCount(), m_dwWriteStart.load()) > static_cast<int32_t>(ACE_WRITE_TIMEOUT);
    else if (m_pSlot == nullptr)
      noSlot = true;
    else
      WriteLocked(false, mustClose);
  }
  if (noSlot) LogWriteError(4, true);
  if (mustClose) close_after_error();
  if (!stuck) return;
  CAceCCharacter* slot = GetSlot();
  OutputError(kLogError, kHandlerSource, __LINE__, "Write 没有返回，断开连接！<%d><%d>",
              slot != nullptr ? static_cast<int>(slot->GetGID()) : -2,
              slot != nullptr ? static_cast<int>(slot->GetNID()) : -2);
  close_for_reuse();
}

int CAceClientHandler::handle_output(ACE_HANDLE) {
  HandlerGuard guard(m_HandlerLock);
  bool mustClose = false;
  {
    HandlerGuard writeGuard(m_WriteLock);
    if (!m_bOpen.load() || !m_bWriting.load()) {
      WatchWrite(false);
      return 0;
    }
    const int sent = SendPending();
    if (sent == 0) return 0;  // still more than the socket takes
    if (sent > 0) {
      WriteLocked(true, mustClose);
    } else {
      m_bWriting.store(FALSE);
      WatchWrite(false);
      mustClose = true;
    }
  }
  if (mustClose) close_after_error();
  return 0;
}

int CAceClientHandler::handle_close(ACE_HANDLE handle, ACE_Reactor_Mask) {
  // Only reached when the reactor itself drops the socket after an error.
  HandlerGuard guard(m_HandlerLock);
  {
    HandlerGuard writeGuard(m_WriteLock);
    if (handle != m_hSocket || !m_bOpen.load()) return 0;
    m_bReadWatched = false;
    m_bWriteWatched = false;
  }
  close_after_error();
  return 0;
}

ACE_HANDLE CAceClientHandler::get_handle() const { return m_hSocket; }

void CAceClientHandler::MarkForReuse() {
  m_dwReuseTime.store(GetTickCount() + ACE_SLOT_REUSE_DELAY);
  m_bInUse.store(FALSE);
}

void CAceClientHandler::close() {
  HandlerGuard guard(m_HandlerLock);
  m_bOpen.exchange(FALSE);
  CAceCCharacter* slot;
  {
    HandlerGuard writeGuard(m_WriteLock);
    slot = m_pSlot;
    if (m_hSocket != ACE_INVALID_HANDLE) {
      if ((m_bReadWatched || m_bWriteWatched) && reactor() != nullptr)
        reactor()->remove_handler(m_hSocket, ACE_Event_Handler::ALL_EVENTS_MASK | ACE_Event_Handler::DONT_CALL);
      ACE_OS::closesocket(m_hSocket);
      m_hSocket = ACE_INVALID_HANDLE;
    }
    m_bReadWatched = false;
    m_bWriteWatched = false;
    m_bReadPaused.store(false);
    m_bWriting.store(FALSE);
    m_pSlot = nullptr;
  }
  if (slot != nullptr) slot->DetachHandler(this);
  m_nIndex.store(-1);
}

void CAceClientHandler::close_for_reuse() {
  HandlerGuard guard(m_HandlerLock);
  MarkForReuse();
  close();
}
