// The hardware address of this machine's network adapter, as the login
// record carries it: the first interface, in name order, that is not
// loopback and has an Ethernet address.
//
// Limits: Ethernet addresses only; none when no such adapter exists.
// Depends on: getifaddrs.
#pragma once

#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

namespace platform {

// One network interface as the choice sees it.
struct AdapterInfo {
  std::string name;
  bool loopback = false;
  bool ethernet = false;  // an Ethernet (6-byte) hardware address
  BYTE address[6] = {0, 0, 0, 0, 0, 0};
};

// The chosen adapter's address into `address`; false when no interface
// qualifies (an all-zero address does not count as one).
bool ChooseAdapterAddress(std::vector<AdapterInfo> adapters, BYTE address[6]);
// The same over the interfaces of this machine.
bool GetAdapterAddress(BYTE address[6]);

}  // namespace platform
