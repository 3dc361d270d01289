/*
 * Exercises COrvFile, a disk file wrapper opened by path and mode flags, together with the free
 * helpers that load a whole file into a caller buffer, measure a file, and split a pathname into
 * folder and name. Each test builds its files in a TempDir and passes their paths through Sys.
 * Results are checked against ReadFile, so the expectations are about the bytes on disk rather
 * than the wrapper's internal state.
 */
#include "base/OrvFile.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/base/FileTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::ReadFile;
using orvtest::TempDir;
using orvtest::WriteFile;

using basetest::Sys;

}  // namespace

TEST(OrvFile, OpenModesTruncateAppendAndRead) {
  TempDir dir;
  WriteFile(dir / "a.bin", "old");
  COrvFile f;
  // A closed file reports storing mode, so IsStoring alone does not tell whether a file is open.
  EXPECT_TRUE(f.IsStoring());  // mode 1 while closed
  EXPECT_FALSE(f.IsOpened());

  // Write combined with Append keeps the three old bytes and adds four after them, giving seven.
  ASSERT_EQ(S_OK, f.Open(Sys(dir, "a.bin").c_str(), COrvFile::modeWrite | COrvFile::modeAppend));
  f.Write("+app", 4);
  f.Close();
  EXPECT_EQ("old+app", ReadFile(dir / "a.bin"));
  // Close clears the remembered pathname to an empty string.
  EXPECT_STREQ("", f.GetFilePathname());

  // Write without Append truncates, so "old+app" is replaced by just "new".
  ASSERT_EQ(S_OK, f.Open(Sys(dir, "a.bin").c_str(), COrvFile::modeWrite));
  f.Write("new", 3);
  f.Close();
  EXPECT_EQ("new", ReadFile(dir / "a.bin"));

  ASSERT_EQ(S_OK, f.Open(Sys(dir, "A.BIN").c_str(), COrvFile::modeRead));  // case-insensitive lookup
  EXPECT_TRUE(f.IsLoading());
  char buf[8] = {};
  // Asking for eight bytes from a three-byte file returns the three actually read, and the zeroed
  // buffer keeps the result terminated for STREQ.
  EXPECT_EQ(3u, f.Read(buf, sizeof(buf)));
  EXPECT_STREQ("new", buf);
  // Seek returns the new position: length 3 minus 2 from the end is 1, and reading one byte then
  // leaves the position at 2.
  EXPECT_EQ(1u, f.Seek(-2, COrvVFile::end));
  EXPECT_EQ(1u, f.Read(buf, 1));
  EXPECT_EQ('e', buf[0]);
  EXPECT_EQ(2u, f.GetPosition());
}

TEST(OrvFile, FailedOpenKeepsThePreviousFile) {
  TempDir dir;
  WriteFile(dir / "a.bin", "abc");
  COrvFile f;
  ASSERT_EQ(S_OK, f.Open(Sys(dir, "a.bin").c_str(), COrvFile::modeRead));
  // A failing Open, whether from a path under a missing folder or from null, returns E_FAIL and
  // leaves the earlier file open at its old position.
  EXPECT_EQ(E_FAIL, f.Open(Sys(dir, "missing\\x.bin").c_str(), COrvFile::modeRead));
  EXPECT_EQ(E_FAIL, f.Open(nullptr, COrvFile::modeRead));
  EXPECT_TRUE(f.IsOpened());
  EXPECT_EQ(Sys(dir, "a.bin"), f.GetFilePathname());
  char c = 0;
  EXPECT_EQ(1u, f.Read(&c, 1));
  EXPECT_EQ('a', c);
}

TEST(OrvFile, ClosedFileAnswersNothing) {
  COrvFile f;
  char c = 0;
  EXPECT_EQ(0u, f.Read(&c, 1));
  f.Write("x", 1);
  // On a closed file Read, Seek and GetPosition all return zero, and Write has no visible effect.
  EXPECT_EQ(0u, f.Seek(5, COrvVFile::begin));
  EXPECT_EQ(0u, f.GetPosition());
}

TEST(OrvFile, SafeLoadFileToBuffer) {
  TempDir dir;
  WriteFile(dir / "five", "12345");
  WriteFile(dir / "empty", "");
  char buf[8];
  struct Case {
    const char* name;
    std::string path;
    void* buffer;
    ULONG capacity;
    int result;
  } cases[] = {
      {"fits exactly", Sys(dir, "five"), buf, 5, 1},
      {"fits", Sys(dir, "five"), buf, 8, 1},
      {"too large", Sys(dir, "five"), buf, 4, 0},
      {"empty file", Sys(dir, "empty"), buf, 8, 0},
      {"missing", Sys(dir, "none"), buf, 8, 0},
      {"no buffer", Sys(dir, "five"), nullptr, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memset(buf, 0, sizeof(buf));
    // The result is 1 only when the file is non-empty and fits the capacity; a four-byte capacity
    // for a five-byte file, an empty file, a missing file or a null buffer all give 0.
    EXPECT_EQ(c.result, ORV_SafeLoadFileToBuffer(c.path.c_str(), c.buffer, c.capacity));
    // Contents are checked only on success; failures are judged by the result alone.
    if (c.result == 1) {
      EXPECT_EQ(0, memcmp(buf, "12345", 5));
    }
  }
  EXPECT_EQ(0, ORV_SafeLoadFileToBuffer(nullptr, buf, 8));
  EXPECT_EQ(5u, ORV_GetFileLength(Sys(dir, "five").c_str()));
  EXPECT_EQ(0u, ORV_GetFileLength(Sys(dir, "none").c_str()));
  EXPECT_EQ(0u, ORV_GetFileLength(nullptr));
}

TEST(OrvFile, PathAndNameOfPathname) {
  // "\x81\x5c" is one GBK character whose second byte is a backslash.
  struct Case {
    const char* pathname;
    const char* path;
    const char* name;
  } cases[] = {
      {"a\\b\\c.txt", "a\\b\\", "c.txt"},
      {"c.txt", "c.txt", "c.txt"},
      {"a\\b\\", "a\\b\\", ""},
      {"a/b/c.txt", "a/b/", "c.txt"},
      {"d\\\x81\x5c.txt", "d\\", "\x81\x5c.txt"},
      {"\x81\x5c", "\x81\x5c", "\x81\x5c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pathname);
    char out[32] = "junk";
    // The path part keeps its trailing separator, and a pathname with no separator comes back
    // whole as both path and name.
    EXPECT_EQ(1, ORV_GetPathFromPathname(out, sizeof(out), c.pathname));
    EXPECT_STREQ(c.path, out);
    // In the GBK rows the split happens at the last real separator, so "\x81\x5c.txt" stays whole
    // as the name.
    EXPECT_STREQ(c.name, ORV_GetNameFromPathname(c.pathname));
  }
  char out[4] = "x";
  // An empty pathname, a null output buffer or a null pathname each return 0.
  EXPECT_EQ(0, ORV_GetPathFromPathname(out, sizeof(out), ""));
  EXPECT_EQ(0, ORV_GetPathFromPathname(nullptr, 4, "a\\b"));
  EXPECT_EQ(0, ORV_GetPathFromPathname(out, sizeof(out), nullptr));
  EXPECT_EQ(1, ORV_GetPathFromPathname(out, sizeof(out), "ab\\cdef"));  // cut to the buffer first
  // With a four-byte buffer the pathname is first cut to "ab\\" (three characters plus the
  // terminator), and that cut string already ends in a separator.
  EXPECT_STREQ("ab\\", out);
  EXPECT_EQ(nullptr, ORV_GetNameFromPathname(nullptr));
  // GetNameFromPathname passes null through as null and returns an empty name for an empty string.
  EXPECT_STREQ("", ORV_GetNameFromPathname(""));
}
