// The first Ethernet adapter's hardware address.
//
// Limits: see NetAdapter.h.
// Depends on: getifaddrs and the packet socket addresses of Linux.
#include "platform/core/NetAdapter.h"

#include <algorithm>
#include <cstring>

#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace platform {

bool ChooseAdapterAddress(std::vector<AdapterInfo> adapters, BYTE address[6]) {
  std::stable_sort(adapters.begin(), adapters.end(),
                   [](const AdapterInfo& a, const AdapterInfo& b) { return a.name < b.name; });
  static const BYTE kZero[6] = {0, 0, 0, 0, 0, 0};
  for (const AdapterInfo& a : adapters) {
    if (a.loopback || !a.ethernet || memcmp(a.address, kZero, 6) == 0) continue;
    memcpy(address, a.address, 6);
    return true;
  }
  return false;
}

bool GetAdapterAddress(BYTE address[6]) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  std::vector<AdapterInfo> adapters;
  // Each interface lists one packet-family entry with its hardware address.
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_PACKET || i->ifa_name == nullptr) continue;
    const sockaddr_ll* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
    AdapterInfo a;
    a.name = i->ifa_name;
    a.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    a.ethernet = ll->sll_hatype == ARPHRD_ETHER && ll->sll_halen == 6;
    if (a.ethernet) memcpy(a.address, ll->sll_addr, 6);
    adapters.push_back(a);
  }
  freeifaddrs(list);
  return ChooseAdapterAddress(adapters, address);
}

}  // namespace platform
