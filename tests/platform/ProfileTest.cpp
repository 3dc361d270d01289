/*
 * Tests GetPrivateProfileString and WritePrivateProfileString on INI files written into a fresh
 * TempDir per test. They cover how names and values are matched and trimmed, short buffers, path
 * mapping, where writes land, refused writes, files that must not be read, mode and link handling,
 * concurrent writers, and a round trip with Python's configparser. Reads go through Get, which
 * also checks that the returned count agrees with the text actually stored. Lookups always follow
 * writes, so each write case is also checked by reading its value back.
 */
#include "platform/core/Profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/PyIni.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::ReadFile;
using orvtest::TempDir;
using orvtest::WriteFile;

// Reads one value into a buffer of `size` characters, so the call must end its text with a NUL
// within that size. The "<d>" default makes a missing key distinguishable from an empty value.
std::string Get(const std::string& file, const char* section, const char* key, const char* def = "<d>",
                DWORD size = 256) {
  // The buffer starts with no NUL at all, so only a terminator written by the call ends the text
  // taken below.
  std::vector<char> buf(size + 1, 'X');
  const DWORD n = GetPrivateProfileString(section, key, def, buf.data(), size, file.c_str());
  const std::string text(buf.data());
  // The returned count excludes the terminator, so it must equal the length up to the first NUL.
  EXPECT_EQ(text.size(), n);
  return text;
}

// A character whose second byte is ']'.
const std::string kBracketTrail = orvtest::Bytes({0xB0, 0x5D});

// One file's content and one lookup in it. The section is a std::string so it can be built with
// kBracketTrail, and def may be nullptr.
struct LookupCase {
  const char* name;
  std::string content;
  std::string section;
  const char* key;
  const char* def;
  std::string expected;
};

// Duplicates resolve to the first match: in "first section of a name wins", j lives only in the
// second [A], so the default comes back. Quotes are stripped only as a matching pair. In the last
// case, "[x" plus the two-byte character has no real ']', so it starts no section and k=v stays in
// [a].
TEST(PrivateProfile, LookupRules) {
  const LookupCase cases[] = {
      {"blanks around names and value", " [ Skin_Main ] \r\n  BMP_BG = a.bmp \r\n", "Skin_Main", "BMP_BG", "", "a.bmp"},
      {"any letter case", "[Skin_Main]\r\nBMP_BG=a.bmp\r\n", "SKIN_main", "bmp_bg", "", "a.bmp"},
      {"names in the call are trimmed", "[s]\nk=v\n", " s\t", " k ", "", "v"},
      {"tabs are blanks", "[s]\n\tk\t=\tv w\t\n", "s", "k", "", "v w"},
      {"first section of a name wins", "[a]\nk=1\n[A]\nk=2\nj=3\n", "a", "j", "none", "none"},
      {"first key of a name wins", "[a]\nk=1\nK=2\n", "a", "k", "", "1"},
      {"double quotes go", "[a]\nk=\" x \"\n", "a", "k", "", " x "},
      {"single quotes go", "[a]\nk='x'\n", "a", "k", "", "x"},
      {"unmatched quotes stay", "[a]\nk=\"x'\n", "a", "k", "", "\"x'"},
      {"a lone quote stays", "[a]\nk=\"\n", "a", "k", "", "\""},
      {"an empty value is not the default", "[a]\nk=\n", "a", "k", "d", ""},
      {"a key without '=' gives the default", "[a]\nk\n", "a", "k", "d", "d"},
      {"the default loses trailing blanks", "[a]\n", "a", "k", "d \t ", "d"},
      {"comments are not keys", "[a]\n;k=1\n", "a", ";k", "d", "d"},
      {"';' inside a value stays", "[a]\nk=1;2\n", "a", "k", "", "1;2"},
      {"'=' inside a value stays", "[a]\nk=x=y\n", "a", "k", "", "x=y"},
      {"keys before any section are unreachable", "k=1\n[a]\n", "", "k", "d", "d"},
      {"text after ']' is ignored", "[a] ; note\nk=1\n", "a", "k", "", "1"},
      {"a section line without ']' starts nothing", "[a]\n[b\nk=1\n", "a", "k", "", "1"},
      {"last line without a line end", "[a]\r\nk=1", "a", "k", "", "1"},
      {"GBK names and value", "[游戏]\r\n名字=碧澜苑\r\n", "游戏", "名字", "", "碧澜苑"},
      {"']' as a trail byte", "[x" + kBracketTrail + "]\nk=v\n", "x" + kBracketTrail, "k", "", "v"},
      {"NULL default", "[a]\n", "a", "k", nullptr, ""},
      {"']' as a trail byte ends no section name", "[a]\n[x" + kBracketTrail + "\nk=v\n", "a", "k", "d", "v"},
  };
  // The same path is rewritten for every case, so each lookup sees only that case's content.
  TempDir dir;
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "t.ini", c.content);
    EXPECT_EQ(c.expected, Get(dir / "t.ini", c.section.c_str(), c.key, c.def));
  }
}

// Missing files and null names give the default. Size 4 leaves room for "abc" plus its terminator.
// Size 1 holds only the terminator.
TEST(PrivateProfile, MissingFileNullNamesAndSmallBuffers) {
  TempDir dir;
  EXPECT_EQ("dflt", Get(dir / "none.ini", "a", "k", "dflt"));
  WriteFile(dir / "t.ini", "[a]\nk=abcdef\n");
  EXPECT_EQ("d", Get(dir / "t.ini", nullptr, "k", "d"));
  EXPECT_EQ("d", Get(dir / "t.ini", "a", nullptr, "d"));
  EXPECT_EQ("abc", Get(dir / "t.ini", "a", "k", "", 4));
  EXPECT_EQ("", Get(dir / "t.ini", "a", "k", "", 1));
  char untouched = 'X';
  // A zero size returns 0 and writes no byte, not even a terminator.
  EXPECT_EQ(0u, GetPrivateProfileString("a", "k", "", &untouched, 0, (dir / "t.ini").c_str()));
  EXPECT_EQ('X', untouched);
}

TEST(PrivateProfile, FileNamesAreSystemPaths) {
  TempDir dir;
  std::filesystem::create_directory(dir / "Data");
  WriteFile(dir / "Data/LobbyCfg.ini", "[a]\nk=1\n");
  // Backslashes and a different letter case still reach Data/LobbyCfg.ini, and the write below
  // updates that same LF file.
  const std::string systemPath = dir.path() + "\\data\\lobbycfg.INI";
  EXPECT_EQ("1", Get(systemPath, "a", "k"));
  ASSERT_TRUE(WritePrivateProfileString("a", "j", "2", systemPath.c_str()));
  EXPECT_EQ("[a]\nk=1\nj=2\n", ReadFile(dir / "Data/LobbyCfg.ini"));
}

// An empty `before` means the file does not exist when the write happens.
struct WriteCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST(PrivateProfile, WritesChangeOnlyTheirKey) {
  // The base file mixes CRLF line ends, padded key lines, comments and a blank line. This shows
  // that only the written key's line changes. A replaced line is rewritten as key=value with the
  // file's spelling of the key. A new key goes right after the section's last key, ahead of
  // trailing comments. A new section is appended after a blank line.
  const std::string base = "; head\r\n[a]\r\n  x = 1 \r\n; tail of a\r\n\r\n[b]\r\ny=2\r\n";
  const WriteCase cases[] = {
      {"replace, keeping the file's name of the key", base, "A", "X", "5",
       "; head\r\n[a]\r\nx=5\r\n; tail of a\r\n\r\n[b]\r\ny=2\r\n"},
      {"add after the section's last key", base, "a", "z", "7",
       "; head\r\n[a]\r\n  x = 1 \r\nz=7\r\n; tail of a\r\n\r\n[b]\r\ny=2\r\n"},
      {"add to the last section", base, "b", "w", "",
       "; head\r\n[a]\r\n  x = 1 \r\n; tail of a\r\n\r\n[b]\r\ny=2\r\nw=\r\n"},
      {"add a section at the end", base, "c", "k", "v",
       base + "\r\n[c]\r\nk=v\r\n"},
      {"add to an empty section", "[a]\n[b]\n", "a", "k", "v", "[a]\nk=v\n[b]\n"},
      {"LF files stay LF", "[a]\nx=1\n", "a", "y", "2", "[a]\nx=1\ny=2\n"},
      {"a last line without a line end gets one", "[a]\r\nx=1", "a", "x", "3", "[a]\r\nx=3\r\n"},
      {"only the first section of a name", "[a]\nx=1\n[a]\nx=2\n", "a", "x", "9", "[a]\nx=9\n[a]\nx=2\n"},
      {"new file", "", "s", "k", "碧澜苑", "[s]\r\nk=碧澜苑\r\n"},
  };
  TempDir dir;
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir / "w.ini";
    // Removes the previous case's file so each case starts from `before` or from no file.
    unlink(file.c_str());
    if (!c.before.empty()) WriteFile(file, c.before);
    ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str()));
    EXPECT_EQ(c.after, ReadFile(file));
    // The value passed in must read back, even through the differently cased names of the first
    // case.
    EXPECT_EQ(c.value, Get(file, c.section, c.key));
  }
}

TEST(PrivateProfile, RefusedWritesLeaveTheFileAlone) {
  TempDir dir;
  const std::string file = dir / "w.ini";
  const std::string content = "[a]\nx=1\n";
  WriteFile(file, content);
  const char* f = file.c_str();
  // Line breaks in a value, key or section name are refused, as are null arguments, a blank
  // section and an empty key. The check after these calls shows none of them changed the file.
  EXPECT_FALSE(WritePrivateProfileString("a", "x", "1\n[evil]\nk=v", f));
  EXPECT_FALSE(WritePrivateProfileString("a", "x\r", "1", f));
  EXPECT_FALSE(WritePrivateProfileString("a]\n[b", "x", "1", f));
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "x", "1", f));
  EXPECT_FALSE(WritePrivateProfileString("a", nullptr, "1", f));
  EXPECT_FALSE(WritePrivateProfileString("a", "x", nullptr, f));
  EXPECT_FALSE(WritePrivateProfileString(" ", "x", "1", f));
  EXPECT_FALSE(WritePrivateProfileString("a", "", "1", f));
  EXPECT_EQ(content, ReadFile(file));
  // A file in a folder that does not exist cannot be created.
  EXPECT_FALSE(WritePrivateProfileString("a", "x", "1", (dir / "no/such/folder.ini").c_str()));
}

// Every call reads the whole file: a pipe would block, a device never
// end, a huge file cost its size on each call. Such files read as empty
// and are never written.
TEST(PrivateProfile, OnlyRegularFilesWithinTheBound) {
  TempDir dir;
  const std::string fifo = dir / "pipe.ini";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const std::string folder = dir / "folder.ini";
  std::filesystem::create_directory(folder);
  const std::string big = dir / "big.ini";
  WriteFile(big, "[a]\nx=1\n");
  // Pads with zero bytes, so "[a] x=1" stays at the start but the file is one byte over the bound.
  std::filesystem::resize_file(big, kMaxProfileFileBytes + 1);
  const std::string fits = dir / "fits.ini";
  WriteFile(fits, "[a]\nx=1\n");
  // Exactly at the bound, the file is still read and written.
  std::filesystem::resize_file(fits, kMaxProfileFileBytes);

  struct Case {
    std::string file;
    const char* expect;
    bool writable;
  };
  for (const Case& c : {Case{fifo, "def", false}, Case{"/dev/zero", "def", false}, Case{folder, "def", false},
                        Case{big, "def", false}, Case{fits, "1", true}}) {
    SCOPED_TRACE(c.file);
    char out[16];
    GetPrivateProfileString("a", "x", "def", out, sizeof(out), c.file.c_str());
    EXPECT_STREQ(c.expect, out);
    // /dev/zero is only read, never offered a write.
    if (c.file != "/dev/zero") {
      EXPECT_EQ(c.writable, WritePrivateProfileString("a", "y", "2", c.file.c_str()) != FALSE);
    }
  }
  // The refused write left the oversized file at its size.
  EXPECT_EQ(kMaxProfileFileBytes + 1, std::filesystem::file_size(big));
}

// A write through a symlink must change the target, keep the link a link, and keep the target's
// 0640 mode.
TEST(PrivateProfile, WritesKeepModeFollowLinksAndLeaveNoTemporaryFiles) {
  TempDir dir;
  const std::string file = dir / "secret.ini";
  WriteFile(file, "[a]\nx=1\n");
  chmod(file.c_str(), 0640);
  ASSERT_TRUE(symlink("secret.ini", (dir / "link.ini").c_str()) == 0);
  ASSERT_TRUE(WritePrivateProfileString("a", "x", "2", (dir / "link.ini").c_str()));
  struct stat st;
  ASSERT_EQ(0, lstat((dir / "link.ini").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(0, stat(file.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
  EXPECT_EQ("[a]\nx=2\n", ReadFile(file));
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  // Only secret.ini and link.ini remain, so no temporary file was left behind.
  EXPECT_EQ(2, entries);
}

// Four threads each add 25 distinct keys to one section of a file that starts absent. A write that
// replaced the file without seeing another thread's latest keys would drop them, so all 100 must
// read back.
TEST(PrivateProfile, ConcurrentWritersLoseNoKey) {
  TempDir dir;
  const std::string file = dir / "c.ini";
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&file, t] {
      for (int i = 0; i < 25; ++i) {
        const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
        WritePrivateProfileString("s", key.c_str(), "v", file.c_str());
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 25; ++i) {
      const std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
      EXPECT_EQ("v", Get(file, "s", key.c_str())) << key;
    }
  }
}

// MakeFileOwnerOnly must create an empty 0600 file that a later write keeps at 0600. It must also
// narrow an existing 0644 file to 0600 without touching its content, and fail when the folder does
// not exist.
TEST(PrivateProfile, OwnerOnlyFiles) {
  TempDir dir;
  struct stat st;
  const std::string fresh = dir / "new.ini";
  ASSERT_TRUE(platform::MakeFileOwnerOnly(fresh));
  ASSERT_EQ(0, stat(fresh.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
  EXPECT_EQ(0, st.st_size);
  ASSERT_TRUE(WritePrivateProfileString("MySql", "PassWord", "pw", fresh.c_str()));
  ASSERT_EQ(0, stat(fresh.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);

  const std::string old = dir / "old.ini";
  WriteFile(old, "[a]\nx=1\n");
  chmod(old.c_str(), 0644);
  ASSERT_TRUE(platform::MakeFileOwnerOnly(old));
  ASSERT_EQ(0, stat(old.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
  EXPECT_EQ("[a]\nx=1\n", ReadFile(old));
  EXPECT_FALSE(platform::MakeFileOwnerOnly(dir / "no/such/x.ini"));
}

// Files go both ways between us and an independent reader and writer.
TEST(PrivateProfile, AgreesWithConfigparser) {
  if (!orvtest::HavePythonIni()) GTEST_SKIP() << "python3 configparser not available";
  // The values include an empty one, a non-ASCII section, commas with parentheses, and a
  // backslash, so both sides must carry them unchanged.
  const std::vector<orvtest::IniEntry> entries = {
      {"Server", "RoomIP", "10.0.0.1"}, {"Server", "RoomPort", "5010"}, {"大厅", "名称", "碧澜苑 游戏"},
      {"Server", "Empty", ""},          {"Skin", "Rect", "(1, 2, 3, 4)"}, {"Skin", "Path", "Skin\\a.bmp"},
  };
  TempDir dir;
  const std::string ours = dir / "ours.ini";
  for (const auto& e : entries) {
    ASSERT_TRUE(WritePrivateProfileString(std::get<0>(e).c_str(), std::get<1>(e).c_str(), std::get<2>(e).c_str(),
                                          ours.c_str()));
  }
  std::vector<orvtest::IniEntry> read;
  ASSERT_TRUE(orvtest::PythonReadIni(ours, &read));
  std::vector<orvtest::IniEntry> expected = entries;
  // configparser lists by section.
  std::stable_sort(expected.begin(), expected.end(), [](const orvtest::IniEntry& a, const orvtest::IniEntry& b) {
    auto rank = [](const std::string& s) { return s == "Server" ? 0 : s == "Skin" ? 2 : 1; };
    return rank(std::get<0>(a)) < rank(std::get<0>(b));
  });
  EXPECT_EQ(expected, read);

  const std::string theirs = dir / "theirs.ini";
  // The reverse direction: every entry written by configparser must read back through our reader.
  ASSERT_TRUE(orvtest::PythonWriteIni(theirs, entries));
  for (const auto& e : entries) {
    EXPECT_EQ(std::get<2>(e), Get(theirs, std::get<0>(e).c_str(), std::get<1>(e).c_str()));
  }
}

}  // namespace
