// Packets: every frame inside the network client lives in a 512-byte
// buffer that starts with an ORV_PK_HEADER. Whoever takes a packet from a
// list frees it after use.
#pragma once

#include <list>

#include "base/OrvPkHeader.h"

typedef std::list<ORV_PK_HEADER*> CPackList;

// A zeroed 512-byte packet: part marker 0, part index 0, size 0, sequence
// ORV_SEQUENCE_NONE, server type 0, global id 0xFFFFFFFF. NULL when memory
// is short.
ORV_PK_HEADER* CreatePack();
// Frees the packet and sets the pointer to NULL; NULL is fine.
void DestroyPack(ORV_PK_HEADER*& pack);
// Frees every packet of the list and empties it.
void DestroyPackList(CPackList& list);
