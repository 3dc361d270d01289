/*
 * Checks how an adapter's hardware address is chosen, first from a hand-built list and then
 * against the live system. The table test passes lists to ChooseAdapterAddress and compares only
 * the last byte, since every built address starts 02:00:00:00:00. The second test rebuilds the
 * expected choice from the /sys/class/net entries and compares it with what GetAdapterAddress
 * returns.
 */
#include "platform/core/NetAdapter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

using platform::AdapterInfo;

AdapterInfo Adapter(const char* name, bool loopback, bool ethernet, BYTE last) {
  AdapterInfo a;
  a.name = name;
  a.loopback = loopback;
  a.ethernet = ethernet;
  const BYTE address[6] = {0x02, 0, 0, 0, 0, last};
  // A last byte of 0 skips the copy, leaving the address as AdapterInfo default-constructs it; the
  // all-zero case expects such an adapter to be passed over.
  if (last != 0) memcpy(a.address, address, 6);
  return a;
}

TEST(NetAdapter, FirstEthernetInterfaceInNameOrder) {
  struct Case {
    const char* name;
    std::vector<AdapterInfo> adapters;
    int last;  // last byte of the chosen address, -1: none
  };
  const Case cases[] = {
      {"none", {}, -1},
      {"loopback only", {Adapter("lo", true, true, 1)}, -1},
      {"name order, not list order", {Adapter("wlan0", false, true, 3), Adapter("eth1", false, true, 2)}, 2},
      {"loopback and non-Ethernet skipped",
       {Adapter("a_lo", true, true, 1), Adapter("b_tun", false, false, 2), Adapter("c_eth", false, true, 3)},
       3},
      {"all-zero address skipped", {Adapter("eth0", false, true, 0), Adapter("eth1", false, true, 4)}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BYTE out[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    const bool found = platform::ChooseAdapterAddress(c.adapters, out);
    EXPECT_EQ(c.last >= 0, found);
    if (found) {
      const BYTE expected[6] = {0x02, 0, 0, 0, 0, static_cast<BYTE>(c.last)};
      EXPECT_EQ(0, memcmp(expected, out, 6));
    }
  }
}

// The kernel's own listing of the interfaces, read apart from getifaddrs.
TEST(NetAdapter, AgreesWithTheKernelsInterfaceList) {
  const std::filesystem::path net("/sys/class/net");
  if (!std::filesystem::exists(net)) GTEST_SKIP() << "no /sys/class/net";
  std::set<std::string> names;
  // The std::set sorts the names, so the loop below finds the first match in name order, the same
  // order the table test requires.
  for (const auto& e : std::filesystem::directory_iterator(net)) names.insert(e.path().filename().string());
  std::string expected;
  for (const std::string& name : names) {
    const std::filesystem::path dir = net / name;
    const std::string type = orvtest::ReadFile((dir / "type").string());
    const unsigned long flags = strtoul(orvtest::ReadFile((dir / "flags").string()).c_str(), nullptr, 16);
    std::string address = orvtest::ReadFile((dir / "address").string());
    while (!address.empty() && address.back() == '\n') address.pop_back();
    // Type 1 is Ethernet (ARPHRD_ETHER) and flag 0x8 is IFF_LOOPBACK. 17 is the length of
    // "xx:xx:xx:xx:xx:xx", so blank or malformed addresses are skipped.
    if (atoi(type.c_str()) != 1 || (flags & 0x8) != 0 || address.size() != 17 || address == "00:00:00:00:00:00") continue;
    expected = address;
    break;
  }
  BYTE out[6];
  const bool found = platform::GetAdapterAddress(out);
  ASSERT_EQ(!expected.empty(), found);
  if (found) {
    char text[18];
    // Lowercase %02x matches how sysfs writes the address, and 18 bytes hold the 17 characters
    // plus the terminator.
    snprintf(text, sizeof(text), "%02x:%02x:%02x:%02x:%02x:%02x", out[0], out[1], out[2], out[3], out[4], out[5]);
    EXPECT_EQ(expected, text);
  }
}

}  // namespace
