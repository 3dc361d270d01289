// Names from the server that become file names: only plain base names
// pass, GBK characters whole (a trail byte 0x5C is no separator).
#include "lobby/core/SafeName.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeName, OnlyPlainBaseNamesPass) {
  struct Case {
    const char* name;
    bool safe;
  };
  const Case cases[] = {
      {"LobbySetup.exe", true},
      {"Setup_游戏.exe", true},
      {"游戏", true},
      {"\x81\x5C.exe", true},       // 乗: its trail byte is 0x5C
      {"a\xD3\x5C" "b", true},      // 覾 between letters
      {"\x81\x7C", true},           // 亅: trail byte '|'
      {"name with blank.exe", true},
      {"...", true},
      {".hidden", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../LobbySetup.exe", false},
      {"..\\..\\Windows\\x.exe", false},
      {"sub/x.exe", false},
      {"sub\\x.exe", false},
      {"/etc/passwd", false},
      {"C:x.exe", false},
      {"x\r\n.exe", false},
      {"tab\there", false},
      {"del\x7F", false},
      {"\x81", false},              // a lead byte at the end
      {"\x81/x", false},            // '/' can never be a trail byte
      {"\x81:x", false},
      {"\x81\x20x", false},
      {"\x80x", false},             // not GBK on its own
      {"x\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSafeBaseName(c.name, 64) != FALSE, c.safe);
  }
}

TEST(SafeName, MustEndWithinItsField) {
  const char field[4] = {'a', 'b', 'c', 'd'};  // no terminator in the field
  EXPECT_FALSE(IsSafeBaseName(field, sizeof field));
  EXPECT_TRUE(IsSafeBaseName("abc", 4));
  EXPECT_FALSE(IsSafeBaseName("abcd", 4));
  EXPECT_FALSE(IsSafeBaseName(nullptr, 4));
  EXPECT_FALSE(IsSafeBaseName("a", 0));
}

}  // namespace
