/*
 * Exercises COrvMemoryFile, a growable in-memory file that can also wrap a caller's buffer, load
 * from disk, copy another memory file, and save itself back to disk. The tests check buffer and
 * grow sizes as the allocation rules produce them. They also cover reads and seeks bounded by the
 * data size, and writes past the data that fill the gap with zeros. Saving must replace the target
 * as a whole or not at all. The last test lowers the process file size limit to force a short
 * write, then restores the limit and the SIGXFSZ handler before asserting.
 */
#include "base/OrvMemoryFile.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "tests/base/FileTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::ReadFile;
using orvtest::TempDir;
using orvtest::WriteFile;

using basetest::Sys, basetest::Contents;

}  // namespace

TEST(OrvMemoryFile, SizesAfterCreateAndDestroy) {
  COrvMemoryFile f;
  EXPECT_FALSE(f.IsCreated());
  EXPECT_EQ(4096u, f.GetGrowSize());
  ASSERT_EQ(S_OK, f.Create(0u, 0u));
  // Create(initial, grow) allocates initial plus grow bytes: (100, 1000) gives 1100, and zeros
  // fall back to 4 and 32, giving 36.
  EXPECT_EQ(36u, f.GetBufferSize());
  EXPECT_EQ(0u, f.GetDataSize());
  EXPECT_EQ(32u, f.GetGrowSize());
  ASSERT_EQ(S_OK, f.Create(100, 1000));
  EXPECT_EQ(1100u, f.GetBufferSize());
  f.Destory();
  EXPECT_FALSE(f.IsCreated());
  // After Destory the grow size reads 128, unlike both the 4096 seen before Create and the value
  // passed to Create.
  EXPECT_EQ(128u, f.GetGrowSize());
  EXPECT_EQ(0u, f.GetBufferSize());
}

TEST(OrvMemoryFile, GrowsByNeedPlusGrowSizeAndKeepsData) {
  COrvMemoryFile f;
  ASSERT_EQ(S_OK, f.Create(4, 32));
  f.Write("0123456789", 10);
  // Ten bytes fit in the 36-byte buffer, so the first write does not grow it.
  EXPECT_EQ(36u, f.GetBufferSize());
  std::string big(100, 'x');
  f.Write(big.data(), 100);
  EXPECT_EQ(142u, f.GetBufferSize());  // 110 needed + 32
  // Growing keeps the earlier ten bytes in front of the new hundred.
  EXPECT_EQ("0123456789" + big, Contents(f));

  COrvMemoryFile g;
  ASSERT_EQ(S_OK, g.Create(4, 32));
  g.Write(big.data(), 100);
  // For g, 100 bytes are needed, so the buffer becomes 100 + 32 = 132; growth is sized from the
  // need, not doubled from 36.
  EXPECT_EQ(132u, g.GetBufferSize());
}

TEST(OrvMemoryFile, ReadSeekAndWriteBeyondTheData) {
  COrvMemoryFile f;
  char buf[8];
  // Without a buffer Read returns 0xFFFFFFFF as an error value, whereas Seek and GetPosition
  // return 0.
  EXPECT_EQ(0xFFFFFFFFu, f.Read(buf, 1));  // no buffer
  EXPECT_EQ(0u, f.Seek(5, COrvVFile::begin));
  EXPECT_EQ(0u, f.GetPosition());

  ASSERT_EQ(S_OK, f.Create("abcdefghijklmnopqrst", 20, 0));
  EXPECT_EQ(0u, f.GetPosition());
  // Create from data starts at position 0, and a zero-byte read returns 0.
  EXPECT_EQ(0u, f.Read(buf, 0));
  EXPECT_EQ(8u, f.Read(buf, 8));
  EXPECT_EQ(0, memcmp(buf, "abcdefgh", 8));
  // Seek returns the new position: 8 + 2 = 10 from current, and 20 - 2 = 18 from the end.
  EXPECT_EQ(10u, f.Seek(2, COrvVFile::current));
  EXPECT_EQ(18u, f.Seek(-2, COrvVFile::end));
  // Only two bytes remain after position 18, so an eight-byte request returns 2.
  EXPECT_EQ(2u, f.Read(buf, 8));
  EXPECT_EQ(18u, f.Seek(-2, COrvVFile::end));
  EXPECT_EQ(18u, f.Seek(0, 7));  // unknown origin keeps the position

  // Seeking past the 20-byte data is allowed; reading there returns 0, and writing three bytes at
  // 50 extends the data to 53 with bytes 20 to 49 zero-filled.
  EXPECT_EQ(50u, f.Seek(50, COrvVFile::begin));
  EXPECT_EQ(0u, f.Read(buf, 8));
  f.Write("XYZ", 3);
  EXPECT_EQ(53u, f.GetDataSize());
  const std::string all = Contents(f);
  EXPECT_EQ(std::string(30, '\0'), all.substr(20, 30));
  EXPECT_EQ("XYZ", all.substr(50));
}

TEST(OrvMemoryFile, RefusesNegativeAndAbsurdPositions) {
  COrvMemoryFile f;
  ASSERT_EQ(S_OK, f.Create("abcd", 4, 0));
  // Every case below must leave the position at 3: results below zero (3 - 4, 4 - 5), offsets at
  // or above 0x80000000 including one whose low 32 bits alone look valid, and extreme 64-bit
  // values whose sums would overflow.
  f.Seek(3, COrvVFile::begin);
  struct Case {
    LONGLONG offset;
    UINT origin;
  } cases[] = {
      {-1, COrvVFile::begin},
      {-4, COrvVFile::current},
      {-5, COrvVFile::end},
      {0x80000000LL, COrvVFile::begin},
      {0x100000003LL, COrvVFile::begin},  // low 32 bits would be 3
      {INT64_MAX, COrvVFile::current},
      {INT64_MIN, COrvVFile::end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(3u, f.Seek(c.offset, c.origin));
  }
  // The largest accepted position is 0x7FFFFFFF; a one-byte write there would end beyond it, so
  // the data size stays at 4.
  EXPECT_EQ(0x7FFFFFFFu, f.Seek(0x7FFFFFFF, COrvVFile::begin));
  f.Write("x", 1);  // would pass the largest position: nothing happens
  EXPECT_EQ(4u, f.GetDataSize());
}

TEST(OrvMemoryFile, CreateFromFileDataOtherAndExternBuffer) {
  TempDir dir;
  WriteFile(dir / "f.bin", "file bytes");
  WriteFile(dir / "empty", "");
  COrvMemoryFile f;
  ASSERT_EQ(S_OK, f.Create("keep", 4, 0));
  // Each failed Create (missing file, empty file, null path) returns E_FAIL and leaves the "keep"
  // contents in place.
  EXPECT_EQ(E_FAIL, f.Create(Sys(dir, "none").c_str(), 0));
  EXPECT_EQ(E_FAIL, f.Create(Sys(dir, "empty").c_str(), 0));
  EXPECT_EQ(E_FAIL, f.Create(static_cast<const char*>(nullptr), 0));
  EXPECT_EQ("keep", Contents(f));
  ASSERT_EQ(S_OK, f.Create(Sys(dir, "f.bin").c_str(), 0));
  EXPECT_EQ("file bytes", Contents(f));
  // Loading from disk sizes the buffer to the file exactly, ten bytes, with grow size 32.
  EXPECT_EQ(10u, f.GetBufferSize());
  EXPECT_EQ(32u, f.GetGrowSize());

  EXPECT_EQ(E_FAIL, f.Create(static_cast<const void*>(nullptr), 3, 0));
  COrvMemoryFile empty;
  COrvMemoryFile g;
  // Copying from an uncreated or a null memory file fails, while a successful copy has storage of
  // its own, shown by the differing data pointers.
  EXPECT_EQ(E_FAIL, g.Create(&empty));
  EXPECT_EQ(E_FAIL, g.Create(static_cast<const COrvMemoryFile*>(nullptr)));
  ASSERT_EQ(S_OK, g.Create(&f));
  EXPECT_EQ("file bytes", Contents(g));
  EXPECT_NE(f.GetData(), g.GetData());
  // Copying a file's own bytes into itself.
  ASSERT_EQ(S_OK, g.Create(g.GetData() + 5, 5, 0));
  EXPECT_EQ("bytes", Contents(g));
  // Self-assignment leaves the contents intact, and assigning f then copies its ten bytes.
  g = g;
  EXPECT_EQ("bytes", Contents(g));
  g = f;
  EXPECT_EQ("file bytes", Contents(g));

  char caller[4] = {'a', 'b', 'c', 'd'};
  COrvMemoryFile e;
  // An extern buffer needs both a non-null pointer and a non-zero size.
  EXPECT_EQ(E_FAIL, e.CreateOnExternBuffer(nullptr, 4));
  EXPECT_EQ(E_FAIL, e.CreateOnExternBuffer(caller, 0));
  ASSERT_EQ(S_OK, e.CreateOnExternBuffer(caller, 4));
  EXPECT_TRUE(e.IsExternBuffer());
  e.Write("zz", 2);
  // The two-byte write leaves the caller's bytes as "abcd", and a later eight-byte read returns 4,
  // the full extern size.
  EXPECT_EQ(0, memcmp(caller, "abcd", 4));
  char buf[4];
  EXPECT_EQ(4u, e.Read(buf, 8));
  e.Destory();  // the caller's buffer is not freed (the sanitizer build checks)
  EXPECT_FALSE(e.IsExternBuffer());
}

TEST(OrvMemoryFile, SaveToDiskFileReplacesWholeOrNotAtAll) {
  TempDir dir;
  COrvMemoryFile f;
  // Saving an uncreated file fails, while an empty created one still writes an empty file.
  EXPECT_EQ(E_FAIL, f.SaveToDiskFile(Sys(dir, "out.bin").c_str()));
  ASSERT_EQ(S_OK, f.Create(0u, 0u));
  EXPECT_EQ(S_OK, f.SaveToDiskFile(Sys(dir, "out.bin").c_str()));
  EXPECT_TRUE(std::filesystem::exists(dir / "out.bin"));
  EXPECT_EQ("", ReadFile(dir / "out.bin"));

  WriteFile(dir / "out.bin", "previous contents");
  const std::string body(10000, 'b');
  f.Write(body.data(), static_cast<UINT>(body.size()));
  EXPECT_EQ(S_OK, f.SaveToDiskFile(Sys(dir, "out.bin").c_str()));
  EXPECT_EQ(body, ReadFile(dir / "out.bin"));
  // A successful save leaves the file with owner read and write permission only.
  EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            std::filesystem::status(dir / "out.bin").permissions());

  // A path under a missing folder makes the save fail.
  EXPECT_EQ(E_FAIL, f.SaveToDiskFile(Sys(dir, "no\\such\\folder.bin").c_str()));

  // A write that stops short (here: the file size limit) fails and leaves
  // the old file whole, with no temporary file behind.
  WriteFile(dir / "out.bin", "previous contents");
  struct rlimit old;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
  // SIGXFSZ is ignored so that passing the 4096-byte limit with 10000 bytes makes the write fail
  // instead of ending the process.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  const HRESULT hr = f.SaveToDiskFile(Sys(dir, "out.bin").c_str());
  // The limit and handler are restored right after the save, before the results are checked, so
  // later tests run with the original limit.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(E_FAIL, hr);
  EXPECT_EQ("previous contents", ReadFile(dir / "out.bin"));
  int entries = 0;
  // The iterator counts everything in dir, so exactly one entry means out.bin stands alone.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(1, entries);
}
