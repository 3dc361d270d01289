// Addresses through the web pane's interface, which is GBK: every address
// the page process sends comes back from GBK as what it fetches, and the
// characters GBK holds read as themselves on the way.
#include "lobby/webpage/PageAddress.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Gbk.h"
#include "tests/support/AddressAsSent.h"

namespace {

// This file's plain literals are GBK, its u8 literals UTF-8.
TEST(PageAddress, ThePanesInterfaceTakesEveryAddressWithoutLoss) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string gbk;
  };
  const Case cases[] = {
      {"ASCII", "http://127.0.0.1:1/a b?q=%D6%D0#x", "http://127.0.0.1:1/a b?q=%D6%D0#x"},
      {"characters GBK holds", u8"http://h/中文/碧澜苑?q=%B1%CC", "http://h/中文/碧澜苑?q=%B1%CC"},
      {"a character GBK lacks", u8"http://h/😀x", "http://h/%F0%9F%98%80x"},
      {"both, side by side", u8"http://h/中😀文", "http://h/中%F0%9F%98%80文"},
      {"a character GBK lacks in an app: link", u8"app:say?😀", "app:say?%F0%9F%98%80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gbk = pageaddress::ToGbk(c.utf8);
    EXPECT_EQ(gbk, c.gbk);
    // What the pane hands the page process is sent as the first address
    // would have been.
    EXPECT_EQ(orvtest::AsSent(platform::GbkToUtf8(gbk)), orvtest::AsSent(c.utf8));
  }
}

}  // namespace
