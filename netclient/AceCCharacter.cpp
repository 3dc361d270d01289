/*
 * Queues packets both ways between a network handler and the client character that owns this slot,
 * and works out where a proxy's reply ends. Outgoing packets wait in m_SendList under m_csSend,
 * with at most one packet in flight at a time. Incoming ones wait in m_RecvList under m_csRecv;
 * m_bRecvWaiting makes the connector hear only once per batch, until GiveRecvListToClientCharacter
 * hands the batch to the owner. m_csOwner guards the owner pointer and is held for the whole
 * hand-over, so Release cannot clear the owner midway. TakeOverQueues moves another slot's queues
 * into this one and then releases that slot.
 */
#include "netclient/AceCCharacter.h"

#include <cstring>

#include "netclient/AceClientConnector.h"
#include "netclient/AceClientHandler.h"
#include "base/ErrorLogSystem.h"

namespace {
const char kCharacterSource[] = ".\\AceCCharacter";
}

// Returns the length of a complete reply at the front of `bytes`, or 0 while more must arrive. In
// short mode that is two bytes. A connect reply's length depends on its address type: for a name
// of 11 bytes it is 4 + 1 + 11 + 2 = 18, so 17 bytes read so far give 0.
int ACE_ProxyReplySize(BOOL mode, const BYTE* bytes, int count) {
  if (mode == ACE_PROXY_SHORT_REPLY) return count >= 2 ? 2 : 0;
  if (mode != ACE_PROXY_CONNECT_REPLY || count < 4) return 0;
  // VER REP RSV ATYP, the bound address, the bound port.
  int size;
  switch (bytes[3]) {
    case 1:  // IPv4
      size = 4 + 4 + 2;
      break;
    case 4:  // IPv6
      size = 4 + 16 + 2;
      break;
    case 3:  // a name: its length byte, then the name
      // The name's length byte itself must be present before the size can be known.
      if (count < 5) return 0;
      size = 4 + 1 + bytes[4] + 2;
      break;
    default:
      // For any other address type, only the four header bytes are counted.
      return 4;
  }
  return count >= size ? size : 0;
}

CAceCCharacter::CAceCCharacter()
    : m_dwGID(ACE_INVALID_ID),
      m_dwNID(ACE_INVALID_ID),
      m_pHandler(nullptr),
      m_pCharacter(nullptr),
      m_wServerType(ACE_SERVER_TYPE_NONE),
      m_dwExpectedSequence(ORV_SEQUENCE_NONE),
      m_bConnected(FALSE),
      m_dwReuseTime(0),
      m_dwReconnectTime(0),
      m_bProxyMode(FALSE),
      m_pPackInFlight(nullptr) {
  InitializeCriticalSection(&m_csSend);
  InitializeCriticalSection(&m_csRecv);
  InitializeCriticalSection(&m_csOwner);
}

CAceCCharacter::~CAceCCharacter() {
  DestroyPack(m_pPackInFlight);
  DestroyPackList(m_SendList);
  DestroyPackList(m_RecvList);
  DeleteCriticalSection(&m_csOwner);
  DeleteCriticalSection(&m_csRecv);
  DeleteCriticalSection(&m_csSend);
}

void CAceCCharacter::AttachHandler(CAceClientHandler* handler) {
  if (handler == nullptr) return;
  // Clearing the expected sequence lets the first sequenced frame on the new connection set it
  // afresh in OnRecvFrame.
  m_dwExpectedSequence = ORV_SEQUENCE_NONE;
  m_pHandler.store(handler);
  m_bConnected.store(TRUE);
}

void CAceCCharacter::DetachHandler(CAceClientHandler* handler) {
  CAceClientHandler* expected = handler;
  // Detaches only if `handler` is still the current one, so a stale handler cannot clear a newer
  // one or push back the reconnect time.
  if (handler == nullptr || !m_pHandler.compare_exchange_strong(expected, nullptr)) return;
  m_dwReconnectTime.store(GetTickCount() + ACE_RECONNECT_DELAY);
}

// Closes the connection, clears the owner and ids, and destroys every queued packet. The owner is
// cleared under m_csOwner, so this waits for a hand-over already under way.
void CAceCCharacter::Release() {
  if (CAceClientHandler* handler = m_pHandler.load()) handler->close_for_reuse();
  m_bConnected.store(FALSE);
  m_pHandler.store(nullptr);
  m_dwReuseTime.store(GetTickCount() + ACE_SLOT_REUSE_DELAY);
  {
    platform::CsGuard guard(m_csOwner);
    m_pCharacter = nullptr;
  }
  m_dwGID.store(ACE_INVALID_ID);
  m_dwNID.store(ACE_INVALID_ID);
  m_bProxyMode.store(FALSE);
  CPackList sends;
  CPackList receives;
  {
    platform::CsGuard guard(m_csSend);
    sends.splice(sends.end(), m_SendList);
    // The packet in flight is destroyed under the send lock, so NextPackInFlight cannot take or
    // free it at the same time.
    DestroyPack(m_pPackInFlight);
  }
  {
    platform::CsGuard guard(m_csRecv);
    receives.splice(receives.end(), m_RecvList);
    m_bRecvWaiting.store(false, std::memory_order_relaxed);
  }
  // Packets are freed only after the locks are let go, so other threads are not held up while they
  // are destroyed.
  DestroyPackList(sends);
  DestroyPackList(receives);
}

CClientCharacter* CAceCCharacter::GetCharacter() {
  platform::CsGuard guard(m_csOwner);
  return m_pCharacter;
}

void CAceCCharacter::SetCharacter(CClientCharacter* owner) {
  platform::CsGuard guard(m_csOwner);
  m_pCharacter = owner;
}

bool CAceCCharacter::IsPastReuseTime(DWORD now) const {
  const DWORD reuse = m_dwReuseTime.load();
  // A reuse time of 0 means the slot is free now: either it was never released, or
  // ForgetPastReuseTime cleared the time.
  return reuse == 0 || TickDiff(now, reuse) >= 0;
}

void CAceCCharacter::ForgetPastReuseTime(DWORD now) {
  DWORD reuse = m_dwReuseTime.load();
  // The compare-exchange writes 0 only if no later Release has set a new reuse time in the
  // meantime.
  if (reuse != 0 && TickDiff(now, reuse) >= 0) m_dwReuseTime.compare_exchange_strong(reuse, 0);
}

void CAceCCharacter::CloseForOverflow() {
  if (CAceClientHandler* handler = m_pHandler.load()) handler->close_for_reuse();
}

// `front` puts the packet ahead of all queued ones. On overflow the connection is closed, but the
// packet stays queued.
void CAceCCharacter::AddSendPack(ORV_PK_HEADER* pack, BOOL front) {
  if (pack == nullptr) return;
  size_t count;
  {
    platform::CsGuard guard(m_csSend);
    if (front)
      m_SendList.push_front(pack);
    else
      m_SendList.push_back(pack);
    count = m_SendList.size();
  }
  if (CAceClientHandler* handler = m_pHandler.load()) handler->check_write();
  // The count is taken under the lock but checked after it, so the log and the close happen
  // outside it.
  if (count >= static_cast<size_t>(ACE_MAX_QUEUE_PACKS)) {
    OutputError(kLogError, kCharacterSource, __LINE__, "GID<%d>NID<%d>Ace AddSendPack 发送链表长了！3<%d>",
                static_cast<int>(GetGID()), static_cast<int>(GetNID()), static_cast<int>(count));
    CloseForOverflow();
  }
}

void CAceCCharacter::SpliceSendList(CPackList& list) {
  size_t count;
  {
    platform::CsGuard guard(m_csSend);
    m_SendList.splice(m_SendList.end(), list);
    count = m_SendList.size();
  }
  if (CAceClientHandler* handler = m_pHandler.load()) handler->check_write();
  if (count >= static_cast<size_t>(ACE_MAX_QUEUE_PACKS)) {
    OutputError(kLogError, kCharacterSource, __LINE__, "GID<%d>NID<%d>Ace SpliceSendList 发送链表长了！2<%d>",
                static_cast<int>(GetGID()), static_cast<int>(GetNID()), static_cast<int>(count));
    CloseForOverflow();
  }
}

// The free places left in the send window. It is never negative: a queue longer than
// ACE_QUEUE_WINDOW gives 0.
int CAceCCharacter::GetSendRoom() {
  const int count = GetSendCount();
  return count < ACE_QUEUE_WINDOW ? ACE_QUEUE_WINDOW - count : 0;
}

ORV_PK_HEADER* CAceCCharacter::PopSendPack() {
  platform::CsGuard guard(m_csSend);
  if (m_SendList.empty()) return nullptr;
  ORV_PK_HEADER* pack = m_SendList.front();
  m_SendList.pop_front();
  return pack;
}

// Takes ownership of `pack` and destroys the packet it replaces.
void CAceCCharacter::SetPackInFlight(ORV_PK_HEADER* pack) {
  platform::CsGuard guard(m_csSend);
  DestroyPack(m_pPackInFlight);
  m_pPackInFlight = pack;
}

// The finished packet is freed outside the lock. The front of the queue becomes the new packet in
// flight, and the result is null once the queue is empty.
ORV_PK_HEADER* CAceCCharacter::NextPackInFlight() {
  ORV_PK_HEADER* done;
  ORV_PK_HEADER* next = nullptr;
  {
    platform::CsGuard guard(m_csSend);
    done = m_pPackInFlight;
    if (!m_SendList.empty()) {
      next = m_SendList.front();
      m_SendList.pop_front();
    }
    m_pPackInFlight = next;
  }
  DestroyPack(done);
  return next;
}

// Copies ORV_FRAME_SIZE bytes from `frame`, so the caller must supply at least that many.
void CAceCCharacter::OnRecvFrame(const BYTE* frame) {
  ORV_PK_HEADER* pack = CreatePack();
  if (pack == nullptr) {
    OutputError(kLogError, kCharacterSource, __LINE__, "AddRecvPack new 不出来了,崩溃吧！");
    return;
  }
  std::memcpy(static_cast<void*>(pack), frame, ORV_FRAME_SIZE);
  if (!ORV_IsValidFrameSize(pack->wSize)) {
    OutputError(kLogError, kCharacterSource, __LINE__,
                "GID<%d>NID<%d>收到无效消息包，PackSize 错误，有外挂了！<%d>！", static_cast<int>(GetGID()),
                static_cast<int>(GetNID()), static_cast<int>(pack->wSize));
    DestroyPack(pack);
    return;
  }
  const DWORD sequence = pack->dwSequence;
  // ORV_SEQUENCE_NONE marks an unsequenced frame, and 0 restarts counting. On a mismatch the gap
  // is logged and counting resyncs: expecting 5 but getting 7 leaves 8 expected next.
  if (sequence != ORV_SEQUENCE_NONE) {
    if (sequence == 0) m_dwExpectedSequence = 0;
    if (m_dwExpectedSequence == ORV_SEQUENCE_NONE) m_dwExpectedSequence = sequence;
    if (sequence != m_dwExpectedSequence) {
      OutputError(kLogError, kCharacterSource, __LINE__, "GID<%d>NID<%d>消息错乱了吧！ID顺序检测失败<%d><%d>！",
                  static_cast<int>(GetGID()), static_cast<int>(GetNID()), static_cast<int>(sequence),
                  static_cast<int>(m_dwExpectedSequence));
      m_dwExpectedSequence = sequence;
    }
    ++m_dwExpectedSequence;
  }
  AddRecvPack(pack);
}

void CAceCCharacter::AddRecvPack(ORV_PK_HEADER* pack) {
  if (pack == nullptr) return;
  // Each packet is tagged with this slot's server type before its owner sees it.
  pack->wServerType = GetServerType();
  size_t count;
  bool first;
  {
    platform::CsGuard guard(m_csRecv);
    m_RecvList.push_back(pack);
    count = m_RecvList.size();
    // Only the packet that sets the flag wakes the connector; later ones ride along until the
    // hand-over clears the flag.
    first = !m_bRecvWaiting.exchange(true, std::memory_order_relaxed);
  }
  if (first && m_pConnector != nullptr) m_pConnector->OnSlotReceived();
  if (count >= static_cast<size_t>(ACE_MAX_QUEUE_PACKS)) {
    OutputError(kLogError, kCharacterSource, __LINE__, "GID<%d>NID<%d>Ace AddRecvPack 接收链表长了！1<%d>",
                static_cast<int>(GetGID()), static_cast<int>(GetNID()), static_cast<int>(count));
    CloseForOverflow();
  }
}

void CAceCCharacter::SpliceRecvList(CPackList& list) {
  size_t count;
  bool first;
  {
    platform::CsGuard guard(m_csRecv);
    m_RecvList.splice(m_RecvList.end(), list);
    count = m_RecvList.size();
    // An empty splice neither sets the flag nor wakes the connector.
    first = count != 0 && !m_bRecvWaiting.exchange(true, std::memory_order_relaxed);
  }
  if (first && m_pConnector != nullptr) m_pConnector->OnSlotReceived();
  if (count >= static_cast<size_t>(ACE_MAX_QUEUE_PACKS)) {
    OutputError(kLogError, kCharacterSource, __LINE__, "GID<%d>NID<%d>Ace SpliceRecvList 接收链表长了！1<%d>",
                static_cast<int>(GetGID()), static_cast<int>(GetNID()), static_cast<int>(count));
    CloseForOverflow();
  }
}

// Moves the waiting packets to the owner, or destroys them if there is none. It then either
// resumes reading or closes the connection if the owner holds too many unread packets.
void CAceCCharacter::GiveRecvListToClientCharacter() {
  // Packets that arrive after this look wake the network thread again.
  if (!m_bRecvWaiting.load(std::memory_order_relaxed)) return;
  int unread = 0;
  {
    // The owner stays fixed for the whole hand-over: Release waits for it.
    platform::CsGuard owner(m_csOwner);
    CPackList packs;
    {
      platform::CsGuard guard(m_csRecv);
      if (m_RecvList.empty()) return;
      packs.splice(packs.end(), m_RecvList);
      m_bRecvWaiting.store(false, std::memory_order_relaxed);
      // m_bHandingOver covers the time when packets have left this queue but have not yet reached
      // the owner; HasRecvForOwner relies on it.
      m_bHandingOver.store(true);
    }
    if (m_pCharacter == nullptr) {
      OutputWarning(kLogWarning, kCharacterSource, __LINE__, "GiveRecvListToClientCharacter！<%d>",
                    static_cast<int>(packs.size()));
      DestroyPackList(packs);
    } else {
      unread = m_pCharacter->SpliceAceRecvList(packs);
    }
    m_bHandingOver.store(false);
  }
  CAceClientHandler* handler = m_pHandler.load();
  if (handler == nullptr) return;
  if (unread > ACE_MAX_UNREAD_PACKS) {
    OutputError(kLogError, kCharacterSource, __LINE__, "GID<%d>NID<%d>Ace 未处理的接收包太多，断开连接！<%d>",
                static_cast<int>(GetGID()), static_cast<int>(GetNID()), unread);
    CloseForOverflow();
    return;
  }
  handler->ResumeReading();
}

bool CAceCCharacter::HasRecvForOwner() {
  // Read under the lock the hand-over takes its packets under: either the
  // packets are still here, or the flag that they left is already set.
  platform::CsGuard guard(m_csRecv);
  return !m_RecvList.empty() || m_bHandingOver.load();
}

// `held`, when given, receives the old slot's outgoing packets instead of this slot's send queue.
void CAceCCharacter::TakeOverQueues(CAceCCharacter* old, CPackList* held) {
  if (old == nullptr || old == this) return;
  // A connection still writing from the old packet in flight ends first.
  if (CAceClientHandler* handler = old->m_pHandler.load()) handler->close_for_reuse();
  {
    platform::CsGuard guard(old->m_csSend);
    if (old->m_pPackInFlight != nullptr) {
      // The packet in flight goes back to the front of the send queue, so it leads the packets
      // moved below and is sent again first.
      old->m_SendList.push_front(old->m_pPackInFlight);
      old->m_pPackInFlight = nullptr;
    }
  }
  SetGID(old->GetGID());
  CPackList packs;
  {
    platform::CsGuard guard(old->m_csRecv);
    packs.splice(packs.end(), old->m_RecvList);
    old->m_bRecvWaiting.store(false, std::memory_order_relaxed);
  }
  // SpliceRecvList wakes the connector for the packets moved from the old slot.
  SpliceRecvList(packs);
  {
    platform::CsGuard guard(old->m_csSend);
    packs.splice(packs.end(), old->m_SendList);
  }
  if (held != nullptr)
    held->splice(held->end(), packs);
  else
    SpliceSendList(packs);
  // Release runs last, once both queues are empty, so it destroys no moved packet.
  old->Release();
}

int CAceCCharacter::GetSendCount() {
  platform::CsGuard guard(m_csSend);
  return static_cast<int>(m_SendList.size());
}

int CAceCCharacter::GetRecvCount() {
  platform::CsGuard guard(m_csRecv);
  return static_cast<int>(m_RecvList.size());
}
