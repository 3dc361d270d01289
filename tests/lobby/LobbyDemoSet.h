// What the lobby's tests know of the local test double's demo data set:
// its rooms, how it marks an empty seat, and where it listens.
#pragma once

#include <arpa/inet.h>

#include "platform/core/WinTypes.h"

namespace lobbytest {

constexpr WORD kRoom2 = 101;  // 二人房, 20 tables of two seats
constexpr WORD kRoom3 = 102;  // 三人房（自动找座）, 30 tables, the server chooses the seats
constexpr WORD kRoom4 = 103;  // 四人房, 40 tables, four demo players at tables 0 and 1

// A seat no one holds, in a table's player ids.
constexpr DWORD kEmptySeat = 0xFFFFFFFFu;

// The double's address, as the network client takes it.
inline int Loopback() { return static_cast<int>(inet_addr("127.0.0.1")); }

}  // namespace lobbytest
