#include "netclient/character.h"

#include <cstring>
#include <new>
#include <type_traits>

ORV_PK_HEADER* CreatePack() {
  void* memory = ::operator new(ORV_PACKET_BUFFER_SIZE, std::nothrow);
  if (memory == nullptr) return nullptr;
  // Zeroed so that the filler of a frame never carries stray heap bytes.
  std::memset(memory, 0, ORV_PACKET_BUFFER_SIZE);
  auto* pack = new (memory) ORV_PK_HEADER;
  pack->wPartFlag = 0;
  pack->wPartIndex = 0;
  pack->wSize = 0;
  pack->dwSequence = ORV_SEQUENCE_NONE;
  pack->wServerType = 0;
  pack->dwGlobalID = 0xFFFFFFFFu;
  return pack;
}

void DestroyPack(ORV_PK_HEADER*& pack) {
  if (pack == nullptr) return;
  static_assert(std::is_trivially_destructible<ORV_PK_HEADER>::value, "packets are raw buffers");
  ::operator delete(static_cast<void*>(pack));
  pack = nullptr;
}

void DestroyPackList(CPackList& list) {
  for (ORV_PK_HEADER*& pack : list) DestroyPack(pack);
  list.clear();
}

CClientCharacter::CClientCharacter() { InitializeCriticalSection(&m_csRecv); }

CClientCharacter::~CClientCharacter() {
  {
    platform::CsGuard guard(m_csRecv);
    DestroyPackList(m_RecvList);
  }
  DeleteCriticalSection(&m_csRecv);
}

void CClientCharacter::EnterCriticalSection_Recv() { EnterCriticalSection(&m_csRecv); }

void CClientCharacter::LeaveCriticalSection_Recv() { LeaveCriticalSection(&m_csRecv); }

void CClientCharacter::SpliceAceRecvList(CPackList& list) {
  platform::CsGuard guard(m_csRecv);
  m_RecvList.splice(m_RecvList.end(), list);
}

int CClientCharacter::PushRecvPack(ORV_PK_HEADER* pack) {
  platform::CsGuard guard(m_csRecv);
  m_RecvList.push_back(pack);
  return 1;
}
