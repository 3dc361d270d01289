/*
 * Tests COrvArchive over COrvMemoryFile and COrvFile: the byte layout of stored values, loading
 * them back, and the buffer between the archive and its file. A storing archive keeps bytes in its
 * buffer until it flushes, closes or is destroyed, so Stored lets its archive go out of scope
 * before reading the file. A loading archive fills its buffer from the file ahead of the reads.
 * Reading past the end yields zeros and sets IsShort instead of failing.
 */
#include "base/OrvArchive.h"

#include <cfloat>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/OrvMemoryFile.h"
#include "tests/base/FileTestUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::Bytes;

using basetest::Contents;

// The bytes a storing archive leaves in a memory file.
std::string Stored(const std::function<void(COrvArchive&)>& write) {
  COrvMemoryFile f;
  f.Create(0u, 0u);
  {
    COrvArchive ar(&f, COrvArchive::store);
    write(ar);
  }
  return Contents(f);
}

// A loading archive over a copy of `bytes`.
struct Loader {
  COrvMemoryFile file;
  COrvArchive ar;
  // The comma expression fills the memory file before the archive is built over it; file is
  // declared before ar, so it already exists.
  explicit Loader(const std::string& bytes, int bufferSize = 4096)
      : ar((file.Create(bytes.data(), static_cast<ULONG>(bytes.size()), 0), &file), COrvArchive::load, bufferSize) {}
};

}  // namespace

TEST(OrvArchive, WireFormOfValues) {
  struct Case {
    const char* name;
    std::function<void(COrvArchive&)> write;
    std::string bytes;
  } cases[] = {
      {"char", [](COrvArchive& a) { a << 'A'; }, "A"},
      {"bool", [](COrvArchive& a) { a << true << false; }, Bytes({1, 0})},
      {"short", [](COrvArchive& a) { a << static_cast<short>(-2); }, Bytes({0xFE, 0xFF})},
      {"int", [](COrvArchive& a) { a << 0x01020304; }, Bytes({4, 3, 2, 1})},
      {"float", [](COrvArchive& a) { a << 1.0f; }, Bytes({0, 0, 0x80, 0x3F})},
      {"double", [](COrvArchive& a) { a << 2.0; }, Bytes({0, 0, 0, 0, 0, 0, 0, 0x40})},
      {"int64", [](COrvArchive& a) { a << static_cast<int64_t>(-1); }, std::string(8, '\xFF')},
      {"count 65534", [](COrvArchive& a) { a.WriteCount(65534); }, Bytes({0xFE, 0xFF})},
      {"count 65535", [](COrvArchive& a) { a.WriteCount(65535); }, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
      {"string", [](COrvArchive& a) { a.WriteString("abc"); }, Bytes({3, 0, 0, 0, 'a', 'b', 'c'})},
      {"null string", [](COrvArchive& a) { a.WriteString(nullptr); }, Bytes({0, 0, 0, 0})},
      {"block", [](COrvArchive& a) { a.Write("xy", 2); }, "xy"},
  };
  // Values are stored little-endian with no padding. A count below 65535 takes two bytes, and
  // 65535 or more takes the escape 0xFFFF and then four bytes. A string is a four-byte length and
  // its bytes without a terminator; a null string has length 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.bytes, Stored(c.write));
  }
}

TEST(OrvArchive, EveryValueRoundTrips) {
  const std::string bytes = Stored([](COrvArchive& a) {
    a << 'c' << static_cast<signed char>(-5) << static_cast<unsigned char>(250) << true;
    a << static_cast<short>(-300) << static_cast<unsigned short>(65000) << INT_MIN << 4000000000u;
    a << -1.5f << DBL_MAX << static_cast<int64_t>(INT64_MIN) << static_cast<uint64_t>(UINT64_MAX);
    a << static_cast<long long>(-7) << static_cast<unsigned long long>(7);
    a.WriteCount(3);
    a.WriteCount(0xFFFF);
    a.WriteCount(0x12345678);
    a.WriteString("文字");
    a.WriteString("");
  });
  Loader in(bytes);
  char c;
  signed char sc;
  unsigned char uc;
  bool b;
  short s;
  unsigned short us;
  int i;
  unsigned int ui;
  float f;
  double d;
  int64_t i64;
  uint64_t u64;
  long long ll;
  unsigned long long ull;
  in.ar >> c >> sc >> uc >> b >> s >> us >> i >> ui >> f >> d >> i64 >> u64 >> ll >> ull;
  EXPECT_EQ('c', c);
  EXPECT_EQ(-5, sc);
  EXPECT_EQ(250, uc);
  EXPECT_TRUE(b);
  EXPECT_EQ(-300, s);
  EXPECT_EQ(65000, us);
  EXPECT_EQ(INT_MIN, i);
  EXPECT_EQ(4000000000u, ui);
  EXPECT_EQ(-1.5f, f);
  EXPECT_EQ(DBL_MAX, d);
  EXPECT_EQ(INT64_MIN, i64);
  EXPECT_EQ(UINT64_MAX, u64);
  EXPECT_EQ(-7, ll);
  EXPECT_EQ(7u, ull);
  // 0xFFFF takes the escaped form and still reads back whole.
  EXPECT_EQ(3u, in.ar.ReadCount());
  EXPECT_EQ(0xFFFFu, in.ar.ReadCount());
  EXPECT_EQ(0x12345678u, in.ar.ReadCount());
  char text[16];
  EXPECT_STREQ("文字", in.ar.ReadString(text, sizeof(text)));
  EXPECT_STREQ("", in.ar.ReadString(text, sizeof(text)));
  EXPECT_FALSE(in.ar.IsShort());
}

TEST(OrvArchive, LoadedNonZeroByteIsTrue) {
  Loader in(Bytes({2, 0}));
  bool a = false, b = true;
  in.ar >> a >> b;
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
}

TEST(OrvArchive, ReadStringKeepsWhatFitsAndStaysAligned) {
  const std::string bytes = Stored([](COrvArchive& a) {
    a.WriteString("abc");
    a << 'z';
    a.WriteString("defgh");
    a << 'y';
  });
  Loader in(bytes);
  char small[3];
  // Size 3 keeps two characters and the terminator. The unread 'c' is skipped, so the next value
  // is the 'z' after the string.
  EXPECT_STREQ("ab", in.ar.ReadString(small, 3));
  char c = 0;
  in.ar >> c;
  EXPECT_EQ('z', c);
  // A negative size counts by its absolute value.
  char text[4];
  // -4 is taken as 4: "def" and a terminator are kept, and "gh" is skipped.
  EXPECT_STREQ("def", in.ar.ReadString(text, static_cast<UINT>(-4)));
  in.ar >> c;
  EXPECT_EQ('y', c);
  EXPECT_FALSE(in.ar.IsShort());
}

TEST(OrvArchive, ExhaustedInputLoadsZeroAndTurnsShort) {
  {
    Loader in(Bytes({1, 2, 3}));
    int v = -1;
    in.ar >> v;
    EXPECT_EQ(0x030201, v);  // the bytes that exist, the rest zero
    EXPECT_TRUE(in.ar.IsShort());
    unsigned char b = 9;
    in.ar >> b;
    EXPECT_EQ(0, b);
    EXPECT_TRUE(in.ar.IsShort());
  }
  {
    Loader in(Bytes({7}));
    char block[6];
    memset(block, 'x', sizeof(block));
    // Read returns how many bytes really came, 1, and zero-fills the other 5.
    EXPECT_EQ(1u, in.ar.Read(block, sizeof(block)));
    EXPECT_EQ(Bytes({7, 0, 0, 0, 0, 0}), std::string(block, 6));
    EXPECT_TRUE(in.ar.IsShort());
  }
  {
    Loader in(Bytes({0xFF, 0xFF, 1}));
    // After the 0xFFFF escape only the byte 1 is left, so the four-byte count is 1 with zeros
    // above it.
    EXPECT_EQ(1u, in.ar.ReadCount());  // escape with a cut-off u32
    EXPECT_TRUE(in.ar.IsShort());
  }
}

TEST(OrvArchive, HostileStringLengthsStopAtTheEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
    bool shortAfter;
  } cases[] = {
      {"huge length", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}), "ab", true},
      {"negative length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'}), "", false},
      {"zero length", Bytes({0, 0, 0, 0}), "", false},
      {"length past the end", Bytes({5, 0, 0, 0, 'a', 'b'}), "ab", true},
      {"cut length", Bytes({5, 0}), "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loader in(c.bytes, 128);
    char text[16];
    memset(text, 'x', sizeof(text));
    // A huge length, or one past the end, yields the bytes present and turns the archive short. A
    // length with the sign bit set reads as empty without turning short. A cut length yields empty
    // and short.
    EXPECT_STREQ(c.text, in.ar.ReadString(text, sizeof(text)));
    EXPECT_EQ(c.shortAfter, in.ar.IsShort());
  }
}

TEST(OrvArchive, InputWithoutBufferNeverCountsItsAnswerAsBytes) {
  COrvMemoryFile none;  // Read answers 0xFFFFFFFF
  COrvArchive ar(&none, COrvArchive::load, 128);
  int v = 5;
  // Loads give zero, and Read reports 0 bytes.
  ar >> v;
  EXPECT_EQ(0, v);
  char block[300];
  EXPECT_EQ(0u, ar.Read(block, sizeof(block)));
  char text[4];
  // An empty file afterwards still yields an empty string, and the archive stays short.
  none.Create(0u, 0u);
  EXPECT_STREQ("", ar.ReadString(text, 4));
  EXPECT_TRUE(ar.IsShort());
}

TEST(OrvArchive, BlocksPassLargeRunsStraightToTheFile) {
  struct Case {
    UINT size;
    DWORD inFileBeforeFlush;
  } cases[] = {{100, 0}, {5000, 4096}, {9000, 8192}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string data(c.size, '\0');
    // Bytes vary with their position, so a misplaced run would not compare equal.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    COrvMemoryFile f;
    f.Create(0u, 0u);
    COrvArchive ar(&f, COrvArchive::store);
    ar.Write(data.data(), c.size);
    // 100 bytes stay in the 4096-byte buffer. 5000 bytes send 4096 to the file and keep 904; 9000
    // send 8192 and keep 808.
    EXPECT_EQ(c.inFileBeforeFlush, f.GetDataSize());
    ar.Close();
    EXPECT_EQ(data, Contents(f));

    // Loading it back through a small buffer, in uneven pieces.
    Loader in(data, 128);
    std::string back(c.size, '\0');
    UINT done = 0;
    // Pieces run 1, 4, 13, 40, 121, 364 and so on, so reads fall inside, across and well beyond
    // the 128-byte buffer.
    UINT piece = 1;
    while (done < c.size) {
      const UINT n = std::min(piece, c.size - done);
      EXPECT_EQ(n, in.ar.Read(&back[done], n));
      done += n;
      piece = piece * 3 + 1;
    }
    EXPECT_EQ(data, back);
    EXPECT_FALSE(in.ar.IsShort());
  }
}

TEST(OrvArchive, SmallBufferIsRaisedAndUserBufferIgnored) {
  COrvMemoryFile f;
  f.Create(0u, 0u);
  char user[64];
  memset(user, 'u', sizeof(user));
  {
    // The requested 64 bytes is below the smallest size, so the archive uses its own 128-byte
    // buffer and never writes into the user's.
    COrvArchive ar(&f, COrvArchive::store, 64, user);
    const std::string data(100, 'd');
    ar.Write(data.data(), 100);
    EXPECT_EQ(0u, f.GetDataSize());  // 100 bytes fit the 128-byte buffer
  }
  EXPECT_EQ(std::string(64, 'u'), std::string(user, 64));
  EXPECT_EQ(100u, f.GetDataSize());

  // A large enough user buffer is used as it is.
  char mine[200];
  COrvMemoryFile g;
  g.Create(0u, 0u);
  COrvArchive ar(&g, COrvArchive::store, 200, mine);
  ar << 0x44434241;
  // The int goes straight into the caller's 200-byte buffer, low byte first, before any flush.
  EXPECT_EQ(0, memcmp(mine, "ABCD", 4));
}

TEST(OrvArchive, FlushOfLoadingArchiveGivesUnreadBytesBack) {
  Loader in("0123456789");
  char c = 0;
  in.ar >> c;
  EXPECT_EQ('0', c);
  // The first load pulled all 10 bytes into the buffer; Flush seeks the file back over the 9
  // unread ones.
  EXPECT_EQ(10u, in.file.GetPosition());
  in.ar.Flush();
  EXPECT_TRUE(in.ar.IsBufferEmpty());
  EXPECT_EQ(1u, in.file.GetPosition());
  in.ar >> c;
  EXPECT_EQ('1', c);
  in.ar.Flush();
  // After a Flush the archive can seek its file and read again from the start.
  EXPECT_EQ(0u, in.ar.Seek(0, COrvVFile::begin));
  in.ar >> c;
  EXPECT_EQ('0', c);
}

TEST(OrvArchive, NoFlushOnDeleteLosesBufferedBytes) {
  COrvMemoryFile f;
  f.Create(0u, 0u);
  { COrvArchive ar(&f, COrvArchive::store | COrvArchive::bNoFlushOnDelete); ar << 1; }
  EXPECT_EQ(0u, f.GetDataSize());
  { COrvArchive ar(&f, COrvArchive::store); ar << 1; }
  EXPECT_EQ(4u, f.GetDataSize());
}

TEST(OrvArchive, WrongDirectionAndAbortedArchivesDoNothing) {
  COrvMemoryFile f;
  f.Create("abcd", 4, 0);
  COrvArchive load(&f, COrvArchive::load);
  // A loading archive ignores stores, so the file still holds "abcd", which loads as 0x64636261.
  load << 0x11111111;
  load.Write("zz", 2);
  int v = 0;
  load >> v;
  EXPECT_EQ(0x64636261, v);

  COrvMemoryFile g;
  g.Create(0u, 0u);
  COrvArchive store(&g, COrvArchive::store);
  store >> v;
  EXPECT_EQ(0, v);
  EXPECT_TRUE(store.IsShort());
  // After Abort, stores and Flush write nothing.
  store.Abort();
  store << 5;
  store.Write("abc", 3);
  store.Flush();
  EXPECT_EQ(0u, g.GetDataSize());
}

TEST(OrvArchive, DiskFileRoundTrip) {
  orvtest::TempDir dir;
  const std::string path = platform::ToSystemPath(dir / "values.bin");
  {
    COrvFile f;
    ASSERT_EQ(S_OK, f.Open(path.c_str(), COrvFile::modeWrite));
    COrvArchive ar(&f, COrvArchive::store);
    // 5000 pairs of 4 and 2 bytes plus the string make 30007 bytes, far more than one buffer.
    for (int i = 0; i < 5000; ++i) ar << i << static_cast<short>(i);
    ar.WriteString("end");
  }
  COrvFile f;
  ASSERT_EQ(S_OK, f.Open(path.c_str(), COrvFile::modeRead));
  COrvArchive ar(&f, COrvArchive::load, 128);
  for (int i = 0; i < 5000; ++i) {
    int a = -1;
    short b = -1;
    ar >> a >> b;
    ASSERT_EQ(i, a);
    ASSERT_EQ(static_cast<short>(i), b);
  }
  char text[8];
  EXPECT_STREQ("end", ar.ReadString(text, sizeof(text)));
  EXPECT_FALSE(ar.IsShort());
  int past = 1;
  ar >> past;
  // Only a read past the string's end turns the archive short.
  EXPECT_TRUE(ar.IsShort());
}
