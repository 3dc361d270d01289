#include "platform/core/Path.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(Path, MapsSeparatorsAndFindsComponentsWithoutRegardToCase) {
  orvtest::TempDir dir;
  mkdir((dir / "Data").c_str(), 0700);
  orvtest::WriteFile(dir / "Data/LobbyCfg.ini", "x");
  const std::string root = platform::ToSystemPath(dir.path());
  EXPECT_EQ(dir / "Data/LobbyCfg.ini", platform::MapPath(root + "\\data\\lobbycfg.INI"));
  EXPECT_EQ(dir / "Data/LobbyCfg.ini", platform::MapPath(root + "/DATA/LobbyCfg.ini"));
  // Missing parts are kept as written, so new files can be named.
  EXPECT_EQ(dir / "Data/New/a.txt", platform::MapPath(root + "\\data\\New\\a.txt"));
  EXPECT_EQ(dir / "Data/", platform::MapPath(root + "\\DATA\\"));
}

TEST(Path, GbkNamesBecomeUtf8AndTrailBytesAreNotSeparators) {
  orvtest::TempDir dir;
  // "游戏\" in GBK: 0xD3 0xCE 0xCF 0xB7; "表" is 0xB1 0xED; 0xD5 0x5C ends in '\'.
  const std::string root = platform::ToSystemPath(dir.path());
  EXPECT_EQ(dir / u8"游戏/表", platform::MapPath(root + "\\游戏\\表"));
  const std::string mapped = platform::MapPath(root + "\\\xD5\x5C");
  EXPECT_EQ(std::string::npos, mapped.find('\\'));
  EXPECT_EQ(dir.path().size() + 1 + 3, mapped.size());  // one UTF-8 character, no separator
  EXPECT_EQ("\\home\\\xD3\xCE", platform::ToSystemPath(u8"/home/游"));
}

TEST(Path, ProgramFolderEndsWithASeparatorAndCanBeOverridden) {
  const std::string real = platform::GetProgramFolder();
  ASSERT_FALSE(real.empty());
  EXPECT_EQ('\\', real.back());
  struct stat st;
  EXPECT_EQ(0, stat(platform::MapPath(real).c_str(), &st));
  platform::SetProgramFolder("\\tmp\\game");
  EXPECT_EQ("\\tmp\\game\\", platform::GetProgramFolder());
  platform::SetProgramFolder("");
  EXPECT_EQ(real, platform::GetProgramFolder());
}
