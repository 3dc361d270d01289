// A GBK page's text is read as the system's own reader reads GBK, byte
// for byte, whatever the page holds: every unit a character has, those no
// character has (each '?'), a lead byte cut off at the end.
#include <gtest/gtest.h>

#include <string>

#include "lobby/webpage/HtmlPage.h"
#include "tests/lobby/webpage/HostilePages.h"

namespace {

std::string ReadAsGbk(const std::string& bytes) { return HtmlTextToUtf8(bytes, "text/html; charset=gbk"); }

TEST(HtmlPageText, AGbkPageReadsAsTheSystemReadsGbk) {
  // Every two bytes in order, from every offset, so that each byte comes
  // both leading and trailing.
  std::string everyPair;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      everyPair += static_cast<char>(first);
      everyPair += static_cast<char>(second);
    }
  }
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"every pair of bytes", everyPair},
      {"every pair a byte further on", everyPair.substr(1)},
      {"every pair, each before a space", [&everyPair] {
         std::string spaced;
         for (size_t i = 0; i < everyPair.size(); i += 2) spaced += everyPair.substr(i, 2) + " ";
         return spaced;
       }()},
      {"Chinese text", hostilepages::ChineseText(3000)},
      {"a page of units no character has", hostilepages::InvalidGbk(20000)},
      {"a lead byte at the end", "ab\x81"},
      {"a lead byte before a line break", "\xB0\n\xB0\xA1"},
      {"nothing", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = platform::GbkToUtf8(c.bytes);
    ASSERT_FALSE(expected.empty() && !c.bytes.empty());
    EXPECT_TRUE(ReadAsGbk(c.bytes) == expected);
  }
}

}  // namespace
