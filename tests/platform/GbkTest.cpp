#include "platform/core/Gbk.h"

#include <cstring>

#include <gtest/gtest.h>

// "中\文" style fixtures: 0xD5 0x5C is one GBK character whose trail byte is
// '\'; 0x81 0x7C one whose trail byte is '|'.
static const char kTrailBackslash[] = "a\xD5\x5C" "b\\c";
static const char kTrailBar[] = "\x81\x7C|x";

TEST(Gbk, LeadBytes) {
  EXPECT_FALSE(IsDBCSLeadByte(0x80));
  EXPECT_TRUE(IsDBCSLeadByte(0x81));
  EXPECT_TRUE(IsDBCSLeadByte(0xFE));
  EXPECT_FALSE(IsDBCSLeadByte(0xFF));
  EXPECT_FALSE(IsDBCSLeadByte('A'));
}

TEST(Gbk, ScansStepOverDoubleByteCharacters) {
  EXPECT_EQ(kTrailBackslash + 4, platform::GbkFindChar(kTrailBackslash, '\\'));
  EXPECT_EQ(kTrailBackslash + 4, platform::GbkFindLastChar(kTrailBackslash, '\\'));
  EXPECT_EQ(kTrailBar + 2, platform::GbkFindChar(kTrailBar, '|'));
  EXPECT_EQ(nullptr, platform::GbkFindChar("\xD5\x5C", '\\'));
  EXPECT_EQ(nullptr, platform::GbkFindString("\xD5\x5C" "b", "\x5C" "b"));
  EXPECT_EQ(nullptr, platform::GbkFindChar(nullptr, 'a'));
}

TEST(Gbk, CaseChangesTouchOnlyAsciiLettersThatAreNotTrailBytes) {
  char text[] = "ab\x81\x61z";  // 0x81 0x61: a character whose trail byte is 'a'
  platform::GbkMakeUpper(text);
  EXPECT_STREQ("AB\x81\x61Z", text);
  platform::GbkMakeLower(text);
  EXPECT_STREQ("ab\x81\x61z", text);
  EXPECT_EQ(0, platform::GbkCompareNoCase("Data\\LobbyCfg.INI", "data\\lobbycfg.ini"));
  EXPECT_NE(0, platform::GbkCompareNoCase("\x81\x61", "\x81\x41"));
  EXPECT_LT(platform::GbkCompareNoCase("abc", "abd"), 0);
  EXPECT_GT(platform::GbkCompareNoCase("abcd", "ABC"), 0);
}

TEST(Gbk, ConversionsRoundTrip) {
  const std::string gbk = "碧澜苑 abc";  // compiled as GBK
  EXPECT_EQ(std::string("\xB1\xCC", 2), gbk.substr(0, 2));
  const std::string utf8 = platform::GbkToUtf8(gbk);
  EXPECT_EQ(std::string(u8"碧澜苑 abc", strlen(u8"碧澜苑 abc")), utf8);
  EXPECT_EQ(gbk, platform::Utf8ToGbk(utf8));
  EXPECT_EQ(u"碧澜苑 abc", platform::GbkToUtf16(gbk));
  EXPECT_EQ(gbk, platform::Utf16ToGbk(u"碧澜苑 abc"));
  EXPECT_EQ(U"碧澜苑 abc", platform::GbkToUtf32(gbk));
}

TEST(Gbk, ToATerminalsCharacterSet) {
  const std::string gbk = "碧澜苑 abc";  // compiled as GBK
  struct Case {
    const char* codeset;
    std::string expected;
  };
  const Case cases[] = {
      {"UTF-8", std::string(u8"碧澜苑 abc", strlen(u8"碧澜苑 abc"))},
      {"GB18030", gbk},
      // What the character set lacks becomes '?', a character each: 澜
      // is a simplified form.
      {"BIG5", "\xBA\xD1?\xAD" "b abc"},
      {"ANSI_X3.4-1968", "??? abc"},
      // A name iconv does not know: UTF-8, as most terminals are.
      {"no such codeset", std::string(u8"碧澜苑 abc", strlen(u8"碧澜苑 abc"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(platform::GbkToCodeset(gbk, c.codeset), c.expected);
  }
  EXPECT_EQ(platform::GbkToCodeset("", "UTF-8"), "");
}

TEST(Gbk, BrokenInputIsReplacedNotDropped) {
  EXPECT_EQ("a?b", platform::GbkToUtf8("a\xFF" "b"));
  EXPECT_EQ("a?", platform::GbkToUtf8("a\xD5"));  // lead byte cut off
  EXPECT_EQ("?", platform::Utf8ToGbk("\xF0\x9F\x98\x80"));  // no GBK form
}
