// Addresses as a page writes them, resolved as browsers resolve them; and
// through the web pane's interface, which is GBK: every address the page
// process sends comes back from GBK as what it fetches, and the
// characters GBK holds read as themselves on the way.
#include "lobby/webpage/PageAddress.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Gbk.h"
#include "tests/support/AddressAsSent.h"

namespace {

// This file's plain literals are GBK, its u8 literals UTF-8.
TEST(PageAddress, IsResolvedAsBrowsersResolveIt) {
  const std::string base = "http://h/d/e/f.html?q=1#frag";
  using pageaddress::Encoding;
  struct Case {
    const char* name;
    std::string written;  // UTF-8
    std::string resolved;
    Encoding page = Encoding::kUtf8;
  };
  const Case cases[] = {
      {"a file beside the page", "g.html", "http://h/d/e/g.html"},
      {"quotes kept", "/q?x='a'\"/\"", "http://h/q?x=%27a%27%22/%22"},
      {"quotes in the path", "\"/end'\"", "http://h/d/e/%22/end'%22"},
      {"backslashes are slashes", "..\\x\\y", "http://h/d/x/y"},
      {"a backslash in the query stays", "/p?a\\b", "http://h/p?a\\b"},
      {"a server after two backslashes", "\\\\other\\x", "http://other/x"},
      {"a stray percent sign stays", "/a%zz%/%?%#%", "http://h/a%zz%/%?%#%"},
      {"dot segments written as escapes", "%2e%2E/x/%2e/.%2e/y/%2E.", "http://h/d/"},
      {"dots past the root", "/a/../../../b/./c/..", "http://h/b/"},
      {"the path escapes what browsers escape", "/p`{}^|[]\"<>", "http://h/p%60%7B%7D%5E|[]%22%3C%3E"},
      {"the query less", "?a=`{}^|[]\"<>'", "http://h/d/e/f.html?a=`{}^|[]%22%3C%3E%27"},
      {"the fragment its own", "#a `{}\"<>'", "http://h/d/e/f.html?q=1#a%20%60{}%22%3C%3E'"},
      {"control characters as their bytes", "/a\001b\177?c\037#d\002e", "http://h/a%01b%7F?c%1F#d%02e"},
      {"tabs and line breaks removed, blanks at the ends dropped", " \x01/a\tb\nc\r d \x1F", "http://h/abc%20d"},
      {"nothing: the page itself", "", "http://h/d/e/f.html?q=1"},
      {"a query alone", "?", "http://h/d/e/f.html?"},
      {"scheme and host in lower case, the scheme's own port dropped", "HTTP://EXAMPLE.com:80/A",
       "http://example.com/A"},
      {"https and its own port", "https://h:0443", "https://h/"},
      {"another port", "http://h:08080/x", "http://h:8080/x"},
      {"a port past 65535", "http://h:65536/", ""},
      {"a port that is no number", "http://h:8o/", ""},
      {"no host", "http:///", ""},
      {"a space in the host", "http://a b/", ""},
      {"a host escaped", "http://%41.b/", "http://a.b/"},
      {"an IPv4 address written short", "http://0x7F.1:81", "http://127.0.0.1:81/"},
      {"an IPv4 address past its bounds", "http://256.256.256.256/", ""},
      {"an IPv6 address", "http://[0:0:0:0:0:FFFF:7f00:1]:90/", "http://[::ffff:7f00:1]:90/"},
      {"an IPv6 address ending in IPv4", "http://[::127.0.0.1]/", "http://[::7f00:1]/"},
      {"an IPv6 address unclosed", "http://[::1/", ""},
      {"user and password", "http://us er:p@ss:w@h/", "http://us%20er:p%40ss%3Aw@h/"},
      {"the page's scheme without slashes is relative", "http:g", "http://h/d/e/g"},
      {"another scheme without slashes is not", "https:other", "https://other/"},
      {"a server of the page's scheme", "//o:81/", "http://o:81/"},
      {"app: links keep their text", " app:buy?\"x\"#\\ ", "app:buy?\"x\"#\\"},
      {"a scheme of one letter is one", "c:\\x", "c:\\x"},
      {"characters beyond ASCII kept in UTF-8", u8"/中?文#节", u8"http://h/中?文#节"},
      {"GBK page: the query in GBK, ASCII trail bytes as they are", u8"/中?q=中丂", u8"http://h/中?q=%D6%D0%81@",
       Encoding::kGbk},
      {"GBK page: a character GBK lacks as a reference", u8"?e=😀", "http://h/d/e/f.html?e=%26%23128512%3B",
       Encoding::kGbk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string resolved = pageaddress::Resolve(base, c.written, c.page);
    EXPECT_EQ(resolved, c.resolved);
    // Resolved once is resolved.
    EXPECT_EQ(pageaddress::Resolve(base, resolved, c.page), resolved.empty() ? "http://h/d/e/f.html?q=1" : resolved);
  }
  // Against no page, or one that is not on the web, only an address of
  // its own is one.
  EXPECT_EQ(pageaddress::Resolve("", "x", Encoding::kUtf8), "");
  EXPECT_EQ(pageaddress::Resolve("app:x", "x", Encoding::kUtf8), "");
  EXPECT_EQ(pageaddress::Resolve("", "http://h", Encoding::kUtf8), "http://h/");
}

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
