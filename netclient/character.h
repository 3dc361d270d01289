// Packets and the player object as the transport sees them.
//
// Every frame inside the network client lives in a 512-byte packet buffer
// that starts with an ORV_PK_HEADER; whoever takes a packet from a list
// frees it after use.
//
// CClientCharacter is the base of a network user (the lobby's player, the
// game programs' players). The transport needs of it only the receive list:
// the network thread hands a slot's received packets over with
// SpliceAceRecvList, and the owner takes them out under the receive lock on
// its own thread.
#pragma once

#include <list>

#include "base/OrvPkHeader.h"
#include "platform/core/core.h"

typedef std::list<ORV_PK_HEADER*> CPackList;

// A zeroed 512-byte packet: part marker 0, part index 0, size 0, sequence
// ORV_SEQUENCE_NONE, server type 0, global id 0xFFFFFFFF. NULL when memory
// is short.
ORV_PK_HEADER* CreatePack();
// Frees the packet and sets the pointer to NULL; NULL is fine.
void DestroyPack(ORV_PK_HEADER*& pack);
// Frees every packet of the list and empties it.
void DestroyPackList(CPackList& list);

class CClientCharacter {
 public:
  CClientCharacter();
  virtual ~CClientCharacter();
  // Packets and locks belong to one object.
  CClientCharacter(const CClientCharacter&) = delete;
  CClientCharacter& operator=(const CClientCharacter&) = delete;

  void EnterCriticalSection_Recv();
  void LeaveCriticalSection_Recv();
  // Network thread: moves every packet of `list` to the end of the receive
  // list, under the receive lock; `list` is left empty.
  void SpliceAceRecvList(CPackList& list);
  // Appends one packet to the receive list, under the receive lock.
  int PushRecvPack(ORV_PK_HEADER* pack);

 protected:
  CPackList m_RecvList;
  CRITICAL_SECTION m_csRecv;
};
