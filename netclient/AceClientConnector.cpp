/*
 * Makes outgoing TCP connections and hands each finished one a slot and handler. ConnectAndWait
 * opens a non-blocking socket on the caller's thread, records an SConnectAttempt under
 * m_ConnectLock, registers the socket with the reactor for write readiness and blocks on the
 * attempt's own event. The reactor thread finishes the attempt in handle_output or handle_close.
 * CompleteConnect reserves a slot through make_handler, gives it the owner and server type and
 * opens the handler. ReportResult then wakes the caller, or closes a connection whose caller
 * stopped waiting. m_ConnectLock guards the pending map and each attempt's flags; m_TableLock
 * guards the handler table and the round-robin index.
 */
#include "netclient/AceClientConnector.h"

#include <cerrno>
#include <new>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

#include "netclient/AceHeaders.h"

#include "netclient/AceClientHandler.h"
#include "base/ErrorLogSystem.h"

namespace {
const char kConnectorSource[] = ".\\AceClientConnector";
typedef ACE_Guard<ACE_Thread_Mutex> ConnectorGuard;
}  // namespace

// One blocking connect: its socket, its own outcome and wake-up.
struct CAceClientConnector::SConnectAttempt {
  ACE_HANDLE handle = ACE_INVALID_HANDLE;
  HANDLE event = nullptr;
  CClientCharacter* owner = nullptr;
  WORD serverType = ACE_SERVER_TYPE_NONE;
  // Stays a failure until ReportResult stores a slot index or a failure code.
  int result = ACE_CONNECT_FAILED;
  bool done = false;     // the result is set
  // Cleared by a caller that timed out; from then on ReportResult frees the attempt.
  bool waiting = true;   // the caller still waits for it
};

// Starting at the last index makes the first search begin at slot 0: (1999 + 1 + 0) % 2000 = 0.
CAceClientConnector::CAceClientConnector() : m_Handlers(), m_nLastIndex(ACE_SLOT_COUNT - 1) {
  for (CAceCCharacter& slot : m_Slots) slot.SetConnector(this);
}

// Attempts still pending are freed without a result, closing their sockets and events.
CAceClientConnector::~CAceClientConnector() {
  for (auto& entry : m_Connects) {
    ACE_OS::closesocket(entry.second->handle);
    CloseHandle(entry.second->event);
    delete entry.second;
  }
  m_Connects.clear();
  for (CAceClientHandler*& handler : m_Handlers) {
    delete handler;
    handler = nullptr;
  }
}

int CAceClientConnector::MyStart() {
  if (reactor() == nullptr || !reactor()->initialized()) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%p\n"), ACE_TEXT("Connector::open failed")));
    OutputError(kLogError, kConnectorSource, __LINE__, "CAceClientHandler::MyStart 错误！");
    return -1;
  }
  return 1;
}

int CAceClientConnector::ConnectAndWait(const ACE_INET_Addr& address, CClientCharacter* owner, WORD serverType,
                                        DWORD timeout) {
  ACE_Reactor* events = reactor();
  const ACE_HANDLE handle = events != nullptr ? ACE_OS::socket(AF_INET, SOCK_STREAM, 0) : ACE_INVALID_HANDLE;
  if (handle == ACE_INVALID_HANDLE) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%p\n"), ACE_TEXT("Connector::connect failed")));
    return ACE_CONNECT_NOT_STARTED;
  }
  int on = 1;
  ACE_OS::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
  // Non-blocking, so connect returns at once with EINPROGRESS and the reactor reports completion
  // as write readiness.
  ACE::set_flags(handle, ACE_NONBLOCK);

  auto* attempt = new SConnectAttempt;
  attempt->handle = handle;
  // Manual reset, so a result signalled before the wait starts still ends the wait.
  attempt->event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  attempt->owner = owner;
  attempt->serverType = serverType;

  int connected;
  do {
    connected = ACE_OS::connect(handle, static_cast<sockaddr*>(address.get_addr()), address.get_size());
  } while (connected == -1 && errno == EINTR);
  // An immediate success also registers, and handle_output finds it when the socket becomes
  // writable.
  if (connected == -1 && errno != EINPROGRESS) {
    // Refused before it could be waited for (loopback answers at once).
    ACE_OS::closesocket(handle);
    CloseHandle(attempt->event);
    delete attempt;
    return ACE_CONNECT_FAILED;
  }
  {
    ConnectorGuard guard(m_ConnectLock);
    m_Connects[handle] = attempt;
    // Registered under the lock, so a completion finds the attempt.
    if (events->register_handler(handle, this, ACE_Event_Handler::WRITE_MASK) == -1) {
      m_Connects.erase(handle);
      ACE_OS::closesocket(handle);
      CloseHandle(attempt->event);
      delete attempt;
      ACE_ERROR((LM_ERROR, ACE_TEXT("%p\n"), ACE_TEXT("Connector::connect failed")));
      return ACE_CONNECT_NOT_STARTED;
    }
  }

  // The wait's return value is ignored: only the done flag, read under the lock, decides between a
  // result and a timeout.
  WaitForSingleObject(attempt->event, timeout);
  int result = ACE_CONNECT_TIMED_OUT;
  {
    ConnectorGuard guard(m_ConnectLock);
    if (attempt->done) {
      result = attempt->result;
    } else {
      // The completion, whenever it comes, frees the attempt.
      attempt->waiting = false;
      attempt = nullptr;
    }
  }
  if (attempt != nullptr) {
    CloseHandle(attempt->event);
    delete attempt;
  }
  return result;
}

// Attempts are collected under the lock and reported after it is released, because ReportResult
// takes the non-recursive m_ConnectLock itself.
void CAceClientConnector::CancelConnects() {
  std::vector<SConnectAttempt*> attempts;
  {
    ConnectorGuard guard(m_ConnectLock);
    for (auto& entry : m_Connects) {
      if (reactor() != nullptr)
        reactor()->remove_handler(entry.first, ACE_Event_Handler::WRITE_MASK | ACE_Event_Handler::DONT_CALL);
      attempts.push_back(entry.second);
    }
    m_Connects.clear();
  }
  for (SConnectAttempt* attempt : attempts) {
    ACE_OS::closesocket(attempt->handle);
    // Callers still waiting wake with ACE_CONNECT_FAILED; attempts whose callers gave up are freed
    // inside ReportResult.
    ReportResult(attempt, ACE_CONNECT_FAILED);
  }
}

int CAceClientConnector::handle_output(ACE_HANDLE handle) {
  SConnectAttempt* attempt = nullptr;
  int error = 0;
  {
    ConnectorGuard guard(m_ConnectLock);
    auto found = m_Connects.find(handle);
    // Not in the map: it was already completed or cancelled.
    if (found == m_Connects.end()) return 0;  // cancelled meanwhile
    int length = sizeof error;
    if (ACE_OS::getsockopt(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == -1)
      error = errno;
    if (error == 0) {
      sockaddr_in peer;
      int size = sizeof peer;
      // With no pending error, ENOTCONN means the connect is still under way, so the socket stays
      // registered and the attempt stays in the map.
      if (ACE_OS::getpeername(handle, reinterpret_cast<sockaddr*>(&peer), &size) == -1) {
        if (errno == ENOTCONN) return 0;  // not finished yet
        error = errno;
      }
    }
    attempt = found->second;
    m_Connects.erase(found);
    // Unregistered under the lock, so the same socket cannot complete twice.
    reactor()->remove_handler(handle, ACE_Event_Handler::WRITE_MASK | ACE_Event_Handler::DONT_CALL);
  }
  CompleteConnect(attempt, error);
  return 0;
}

int CAceClientConnector::handle_close(ACE_HANDLE handle, ACE_Reactor_Mask) {
  // The reactor dropped a connecting socket after an error.
  SConnectAttempt* attempt = nullptr;
  {
    ConnectorGuard guard(m_ConnectLock);
    auto found = m_Connects.find(handle);
    if (found == m_Connects.end()) return 0;
    attempt = found->second;
    m_Connects.erase(found);
  }
  // Any error code sends CompleteConnect down its failure path.
  CompleteConnect(attempt, ECONNREFUSED);
  return 0;
}

void CAceClientConnector::CompleteConnect(SConnectAttempt* attempt, int error) {
  if (error != 0) {
    ACE_OS::closesocket(attempt->handle);
    ReportResult(attempt, ACE_CONNECT_FAILED);
    return;
  }
  // make_handler leaves the chosen slot reserved; NULL when every slot is reserved or resting.
  CAceClientHandler* handler = make_handler();
  if (handler == nullptr) {
    ACE_OS::closesocket(attempt->handle);
    ReportResult(attempt, ACE_CONNECT_FAILED);
    return;
  }
  const int index = handler->GetIndex();
  CAceCCharacter* slot = &m_Slots[index];
  // The owner and server type are set before open starts reading, so the first frame already has
  // its owner.
  slot->SetCharacter(attempt->owner);
  slot->SetServerType(attempt->serverType);
  // A failed open has already closed the socket through close_for_reuse, so only the slot is given
  // back here.
  if (handler->open(attempt->handle) == -1) {
    // Nobody will hold this slot: give it back.
    slot->Release();
    ReportResult(attempt, ACE_CONNECT_FAILED);
    return;
  }
  ACE_INET_Addr remote;
  sockaddr_in peer;
  int size = sizeof peer;
  // The peer address is used only for the debug log.
  if (ACE_OS::getpeername(attempt->handle, reinterpret_cast<sockaddr*>(&peer), &size) == 0) {
    remote.set(&peer, size);
    handler->addresses(remote);
  }
  ReportResult(attempt, index);
}

void CAceClientConnector::ReportResult(SConnectAttempt* attempt, int result) {
  {
    ConnectorGuard guard(m_ConnectLock);
    // The caller is still waiting and frees the attempt itself after reading the result.
    if (attempt->waiting) {
      attempt->result = result;
      attempt->done = true;
      SetEvent(attempt->event);
      return;
    }
  }
  // A non-negative result is a slot index whose caller gave up, so the new connection is dropped.
  if (result >= 0) {
    OutputError(kLogError, kConnectorSource, __LINE__, "连接在等待结束后才完成，已关闭！NID<%d>", result);
    m_Slots[result].Release();
  }
  CloseHandle(attempt->event);
  delete attempt;
}

CAceClientHandler* CAceClientConnector::make_handler() {
  ConnectorGuard guard(m_TableLock);
  const DWORD now = GetTickCount();
  for (int tried = 0; tried < ACE_SLOT_COUNT; ++tried) {
    // Searches round robin from the slot after the last one chosen: after 5 it tries 6 up to 1999,
    // then 0 to 5.
    const int index = (m_nLastIndex + 1 + tried) % ACE_SLOT_COUNT;
    CAceCCharacter& slot = m_Slots[index];
    if (slot.IsConnected() || !slot.IsPastReuseTime(now)) continue;
    CAceClientHandler*& handler = m_Handlers[index];
    if (handler == nullptr) {
      // If allocation fails, the next slot is tried instead.
      handler = new (std::nothrow) CAceClientHandler(this, index, &slot);
      if (handler == nullptr) continue;
    } else if (!handler->IsInUse() && handler->IsPastReuseTime(now)) {
      handler->Init(this, index, &slot);
    } else {
      continue;
    }
    // A slot's NID is its index in the table.
    slot.SetNID(static_cast<DWORD>(index));
    m_nLastIndex = index;
    return handler;
  }
  OutputError(kLogError, kConnectorSource, __LINE__, "make_handler 失败,怎么可能10000个位置都占满了！");
  return nullptr;
}

void CAceClientConnector::PurgeHandlers() {
  ConnectorGuard guard(m_TableLock);
  const DWORD now = GetTickCount();
  for (int index = 0; index < ACE_SLOT_COUNT; ++index) {
    // Reuse times that have passed are dropped before the handlers are checked.
    m_Slots[index].ForgetPastReuseTime(now);
    CAceClientHandler*& handler = m_Handlers[index];
    if (handler != nullptr && !handler->IsInUse() && handler->IsPastReuseTime(now)) {
      delete handler;
      handler = nullptr;
    }
  }
}

void CAceClientConnector::CloseAllHandlers() {
  {
    ConnectorGuard guard(m_TableLock);
    // Every handler is closed before any is deleted.
    for (CAceClientHandler* handler : m_Handlers)
      if (handler != nullptr) handler->close();
  }
  ConnectorGuard guard(m_TableLock);
  for (CAceClientHandler*& handler : m_Handlers) {
    delete handler;
    handler = nullptr;
  }
}

CAceCCharacter* CAceClientConnector::GetSlot(int index) {
  // Indices outside 0..1999 give NULL.
  return index >= 0 && index < ACE_SLOT_COUNT ? &m_Slots[index] : nullptr;
}

CAceClientHandler* CAceClientConnector::GetHandler(int index) {
  ConnectorGuard guard(m_TableLock);
  return index >= 0 && index < ACE_SLOT_COUNT ? m_Handlers[index] : nullptr;
}
