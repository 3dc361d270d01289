// CAceCCharacter: a connection slot, the meeting point of one TCP
// connection (its handler) and the player object that owns it.
//
// A slot holds the packets waiting to be written and the packets received
// but not yet handed to the owner, each queue behind its own lock, and the
// connection's state. The event thread fills the receive queue and drains
// the send queue; the owner's thread fills the send queue; the network
// thread empties the receive queue into the owner.
//
// Lock order: a slot lock is held only for the list operation itself; the
// write request, the limit check and the hand-over to the owner happen
// after it is released, so the owner's receive lock is never taken inside a
// slot lock.
#pragma once

#include <atomic>

#include "netclient/character.h"
#include "platform/core/core.h"

class CAceClientConnector;
class CAceClientHandler;

// Packets a queue may hold before the connection is closed.
constexpr int ACE_MAX_QUEUE_PACKS = 512;
// Back-pressure keeps each queue of a connection at this many packets: the
// owner keeps in its own send list what does not fit yet, and the handler
// stops reading while the receive queue is this full, until the network
// thread has handed it to the owner. The other half of the limit is room
// for what a reconnection moves in (the reconnect message, the packet that
// was in flight, the old connection's queues).
constexpr int ACE_QUEUE_WINDOW = ACE_MAX_QUEUE_PACKS / 2;
static_assert(ACE_QUEUE_WINDOW >= 2 * ORV_MAX_PARTS, "two of the largest messages leave in one Logic call");
// Received packets an owner may leave unprocessed before the connection that
// brings more counts as flooding and is closed: about 80 of the largest
// messages, far beyond any burst a server sends.
constexpr int ACE_MAX_UNREAD_PACKS = 16 * ACE_MAX_QUEUE_PACKS;
// A released slot is not handed out again for this long.
constexpr DWORD ACE_SLOT_REUSE_DELAY = 30000;
// After a connection closes, its owner may rebuild it for this long.
constexpr DWORD ACE_RECONNECT_DELAY = 60000;
constexpr DWORD ACE_INVALID_ID = 0xFFFFFFFFu;
constexpr WORD ACE_SERVER_TYPE_NONE = 0xFFFF;

// Raw proxy mode: the connection talks to a SOCKS5 proxy, and the mode says
// which reply comes next, so that each reply is read by its exact length
// however its bytes arrive. The connect reply ends the mode: whatever
// follows it is the server's and is read as frames.
constexpr BOOL ACE_PROXY_OFF = 0;
constexpr BOOL ACE_PROXY_SHORT_REPLY = 1;    // method or user/password reply: 2 bytes
constexpr BOOL ACE_PROXY_CONNECT_REPLY = 2;  // 4 bytes, the bound address by its type, 2 bytes of port

// The length of the proxy reply at the start of `bytes` (`count` of them
// there), or 0 while more must arrive. A connect reply with an address
// type SOCKS5 does not know is taken as its first 4 bytes.
int ACE_ProxyReplySize(BOOL mode, const BYTE* bytes, int count);

class CAceCCharacter {
 public:
  CAceCCharacter();
  ~CAceCCharacter();
  CAceCCharacter(const CAceCCharacter&) = delete;
  CAceCCharacter& operator=(const CAceCCharacter&) = delete;

  // A handler was made or re-initialised for this slot: the slot is
  // reserved (connected) and the sequence check starts afresh. NULL is
  // ignored.
  void AttachHandler(CAceClientHandler* handler);
  // The handler closed: the reconnect deadline starts; the slot stays its
  // owner's. A handler that is no longer the attached one changes nothing.
  void DetachHandler(CAceClientHandler* handler);
  // The owner gives the slot up: the connection closes for reuse, both
  // queues are freed and the slot rests for ACE_SLOT_REUSE_DELAY.
  void Release();

  // Owner's thread. The packet belongs to the slot from here on.
  void AddSendPack(ORV_PK_HEADER* pack, BOOL front = FALSE);
  // How many more packets the owner may hand over now (0 while the send
  // queue holds ACE_QUEUE_WINDOW or more).
  int GetSendRoom();
  void SpliceSendList(CPackList& list);
  // Write path: the oldest unsent packet, or NULL.
  ORV_PK_HEADER* PopSendPack();
  // The packet being written stays with the slot until the next one is
  // taken, so a connection that drops mid-write can send it again.
  void SetPackInFlight(ORV_PK_HEADER* pack);
  // Write path, in one step: frees the packet in flight and makes the
  // oldest unsent packet the new one (NULL when none is left).
  ORV_PK_HEADER* NextPackInFlight();

  // Event thread: one 510-byte frame as read from the connection.
  void OnRecvFrame(const BYTE* frame);
  void AddRecvPack(ORV_PK_HEADER* pack);
  void SpliceRecvList(CPackList& list);
  // Network thread: hands every received packet to the owner, and lets a
  // connection that stopped reading on a full queue read on. An owner that
  // then holds more than ACE_MAX_UNREAD_PACKS unprocessed packets is being
  // flooded: the connection closes (what came stays with the owner).
  void GiveRecvListToClientCharacter();
  // Whether packets the slot received have not reached its owner yet:
  // still queued here, or being handed over now. Once false, everything
  // the connection received before it closed is the owner's.
  bool HasRecvForOwner();
  // Reconnection (called on the new slot): the old slot's packet in flight
  // and unsent packets follow what this slot already holds, its received
  // packets join this slot's, and the old slot is released. With `held`,
  // the unsent packets (the one in flight first) go to the end of that
  // list instead, for a connection that may not carry them yet.
  void TakeOverQueues(CAceCCharacter* old, CPackList* held = nullptr);

  // The connector told when the receive queue gets packets; set once by the
  // connector that holds the slot.
  void SetConnector(CAceClientConnector* connector) { m_pConnector = connector; }
  DWORD GetGID() const { return m_dwGID.load(); }
  void SetGID(DWORD gid) { m_dwGID.store(gid); }
  DWORD GetNID() const { return m_dwNID.load(); }
  void SetNID(DWORD nid) { m_dwNID.store(nid); }
  CAceClientHandler* GetHandler() const { return m_pHandler.load(); }
  CClientCharacter* GetCharacter();
  void SetCharacter(CClientCharacter* owner);
  WORD GetServerType() const { return m_wServerType.load(); }
  void SetServerType(WORD type) { m_wServerType.store(type); }
  BOOL IsConnected() const { return m_bConnected.load(); }
  DWORD GetReuseTime() const { return m_dwReuseTime.load(); }
  // True once the slot may be handed out again.
  bool IsPastReuseTime(DWORD now) const;
  // Forgets a reuse time that has passed, so that ticks compared by signed
  // difference stay meaningful however long the slot then rests.
  void ForgetPastReuseTime(DWORD now);
  DWORD GetReconnectTime() const { return m_dwReconnectTime.load(); }
  // Raw proxy mode (ACE_PROXY_...): the proxy's replies are handed on one
  // by one as CMD_PROXY_REPLY packets, not as frames.
  void SetProxyMode(BOOL mode) { m_bProxyMode.store(mode); }
  BOOL GetProxyMode() const { return m_bProxyMode.load(); }
  BOOL IsProxyMode() const { return m_bProxyMode.load() != ACE_PROXY_OFF ? TRUE : FALSE; }
  int GetSendCount();
  int GetRecvCount();

 private:
  // Closes the attached connection after a queue grew past its limit.
  void CloseForOverflow();

  std::atomic<DWORD> m_dwGID;
  std::atomic<DWORD> m_dwNID;
  CRITICAL_SECTION m_csSend;
  CPackList m_SendList;
  CRITICAL_SECTION m_csRecv;
  CPackList m_RecvList;
  // Whether m_RecvList holds packets, written under m_csRecv: the network
  // thread passes the slots that hold none (nearly all of them) without
  // taking their locks, and is woken when a queue stops being empty.
  std::atomic<bool> m_bRecvWaiting{false};
  // Packets taken from m_RecvList and not yet in the owner's list (set
  // under m_csRecv as they leave it).
  std::atomic<bool> m_bHandingOver{false};
  CAceClientConnector* m_pConnector = nullptr;
  std::atomic<CAceClientHandler*> m_pHandler;
  // Guards the owner across a hand-over, so that once Release returns no
  // packet reaches the old owner.
  CRITICAL_SECTION m_csOwner;
  CClientCharacter* m_pCharacter;
  std::atomic<WORD> m_wServerType;
  // Event thread only (attach runs there too).
  DWORD m_dwExpectedSequence;
  std::atomic<BOOL> m_bConnected;
  std::atomic<DWORD> m_dwReuseTime;
  std::atomic<DWORD> m_dwReconnectTime;
  std::atomic<BOOL> m_bProxyMode;
  ORV_PK_HEADER* m_pPackInFlight;  // under the send lock
};
