/*
 * Tests for the byte stream helpers. Each Save function writes a value at a moving write cursor
 * and returns the bytes it used. Each Load function reads the value back through a read cursor.
 * Both return 0 when the bytes left cannot hold the value. Texts and buffers carry a 4-byte length
 * before their bytes. The tests check stored sizes, that texts are not written in the clear, that
 * refusals leave cursors and destinations unchanged, and that stored lengths too large for the
 * stream are refused.
 */
#include "base/ByteStream.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A writer and a reader over one buffer, tracking the bytes left.
struct Stream {
  std::vector<char> bytes;
  char* w;
  const char* r;
  explicit Stream(size_t n) : bytes(n), w(bytes.data()), r(bytes.data()) {}
  // The room left runs from the cursor to the end of the buffer, and each call takes it as its
  // limit, so reads follow writes in the same order.
  int wleft() const { return static_cast<int>(bytes.data() + bytes.size() - w); }
  int rleft() const { return static_cast<int>(bytes.data() + bytes.size() - r); }
};

}  // namespace

// Applying jiami twice restores the block. The first 7 bytes come out differently for lengths 7
// and 8, so the transform depends on the length.
TEST(ByteStream, JiamiIsItsOwnInverseAndKeyedByLength) {
  char block[9] = "abcdefgh";
  jiami(block, 8);
  EXPECT_NE(0, memcmp(block, "abcdefgh", 8));
  char shorter[9] = "abcdefgh";
  jiami(shorter, 7);
  EXPECT_NE(0, memcmp(block, shorter, 7));
  jiami(block, 8);
  EXPECT_EQ(0, memcmp(block, "abcdefgh", 8));
}

TEST(ByteStream, ValuesRoundTripAndAreNotStoredInTheClear) {
  Stream s(256);
  const WCHAR wide[] = u"宽字";
  const char data[3] = {1, 2, 3};
  EXPECT_EQ(4, SaveInt(s.w, s.wleft(), -123456));
  EXPECT_EQ(4, SaveFloat(s.w, s.wleft(), 2.5f));
  // Stored as a 4-byte length, then "abc" and its terminator: 4 + 4 = 8.
  EXPECT_EQ(8, SaveStr(s.w, s.wleft(), "abc"));
  EXPECT_EQ(4 + 3 * 2, SaveStrW(s.w, s.wleft(), wide));
  // A buffer stores one byte more than its data after the length; it loads back as a trailing
  // zero.
  EXPECT_EQ(4 + 4, SaveBuffer(s.w, s.wleft(), data, 3));
  // SaveBytes writes no length.
  EXPECT_EQ(3, SaveBytes(s.w, s.wleft(), "xyz", 3));
  // Neither text may appear as plain bytes anywhere in the stream.
  EXPECT_EQ(nullptr, memmem(s.bytes.data(), s.bytes.size(), "abc", 3));
  EXPECT_EQ(nullptr, memmem(s.bytes.data(), s.bytes.size(), "xyz", 3));

  int i = 0;
  float f = 0;
  char text[8];
  char* ptext = text;
  WCHAR wtext[8];
  WCHAR* pw = wtext;
  char buf[4];
  char raw[3];
  EXPECT_EQ(4, LoadInt(s.r, s.rleft(), i));
  EXPECT_EQ(-123456, i);
  EXPECT_EQ(4, LoadFloat(s.r, s.rleft(), f));
  EXPECT_EQ(2.5f, f);
  EXPECT_EQ(8, LoadStr(s.r, s.rleft(), ptext, sizeof(text)));
  EXPECT_STREQ("abc", text);
  EXPECT_EQ(10, LoadStrW(s.r, s.rleft(), pw, 8));
  EXPECT_EQ(std::u16string(wide), std::u16string(wtext));
  EXPECT_EQ(8, LoadBuffer(s.r, s.rleft(), buf, sizeof(buf)));
  EXPECT_EQ(0, memcmp(buf, "\1\2\3\0", 4));
  EXPECT_EQ(3, LoadBytes(s.r, s.rleft(), raw, 3));
  EXPECT_EQ(0, memcmp(raw, "xyz", 3));
}

// A null text or buffer stores only a zero length, whatever size is passed. Loading it gives an
// empty string.
TEST(ByteStream, NullTextsAndBuffersStoreLengthZero) {
  Stream s(16);
  EXPECT_EQ(4, SaveStr(s.w, s.wleft(), nullptr));
  EXPECT_EQ(4, SaveBuffer(s.w, s.wleft(), nullptr, 5));
  char text[4] = "old";
  char* ptext = text;
  EXPECT_EQ(4, LoadStr(s.r, s.rleft(), ptext, 4));
  EXPECT_STREQ("", text);
  char buf[2] = {9, 9};
  EXPECT_EQ(4, LoadBuffer(s.r, s.rleft(), buf, 2));
}

// Given a null pointer and size 0, LoadStr allocates the text with new[], and the caller frees it.
// A zero length leaves the pointer null.
TEST(ByteStream, LoadStrAllocatesExactlyWhenGivenNoBuffer) {
  Stream s(64);
  SaveStr(s.w, s.wleft(), "hello");
  SaveStr(s.w, s.wleft(), nullptr);
  char* text = nullptr;
  EXPECT_EQ(10, LoadStr(s.r, s.rleft(), text, 0));
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("hello", text);
  delete[] text;
  text = nullptr;
  EXPECT_EQ(4, LoadStr(s.r, s.rleft(), text, 0));
  EXPECT_EQ(nullptr, text);
}

// The text needs 11 bytes. The cases are 3 bytes, too few for the length; 10 bytes, one short; and
// 11 bytes with a 4-byte destination too small for 7 characters.
TEST(ByteStream, RefusalsLeaveTheCursorWhereItWas) {
  Stream s(64);
  SaveStr(s.w, s.wleft(), "abcdef");  // 4 + 7 bytes
  char small[4];
  char* psmall = small;
  struct Case {
    const char* what;
    int left;
    int size;
  } cases[] = {{"three bytes", 3, 8}, {"text cut short", 10, 8}, {"too small", 11, 4}};
  for (const auto& c : cases) {
    const char* cursor = s.bytes.data();
    char dest[8];
    char* pdest = dest;
    EXPECT_EQ(0, LoadStr(cursor, c.left, c.size == 4 ? psmall : pdest, c.size)) << c.what;
    EXPECT_EQ(s.bytes.data(), cursor) << c.what;
  }
  const char* cursor = s.bytes.data();
  int v;
  EXPECT_EQ(0, LoadInt(cursor, 3, v));
  EXPECT_EQ(s.bytes.data(), cursor);
  char out[16];
  EXPECT_EQ(0, LoadBytes(cursor, 3, out, 4));
  EXPECT_EQ(0, LoadBytes(cursor, 3, out, 0));
  char* w = s.bytes.data();
  EXPECT_EQ(0, SaveStr(w, 10, "abcdef"));
  EXPECT_EQ(0, SaveInt(w, 3, 1));
  EXPECT_EQ(s.bytes.data(), w);
}

// Six data bytes are stored as 4 + 7 = 11 bytes. Each of the three loads is refused before it
// writes to dest.
TEST(ByteStream, LoadBufferChecksBeforeTouchingTheDestination) {
  Stream s(64);
  const char data[6] = {1, 2, 3, 4, 5, 6};
  SaveBuffer(s.w, s.wleft(), data, 6);  // stores 7 bytes
  char dest[6] = {9, 9, 9, 9, 9, 9};
  const char* cursor = s.bytes.data();
  EXPECT_EQ(0, LoadBuffer(cursor, s.rleft(), dest, 6));  // needs 7
  EXPECT_EQ(0, LoadBuffer(cursor, 10, dest, 6));         // stream too short
  EXPECT_EQ(0, LoadBuffer(cursor, s.rleft(), nullptr, 64));
  for (char c : dest) EXPECT_EQ(9, c);
  EXPECT_EQ(s.bytes.data(), cursor);
}

// Each stored length exceeds the 28 bytes after it in the 32-byte stream. The text pointer stays
// null, so nothing is allocated.
TEST(ByteStream, HostileLengthsAreRefused) {
  struct Case {
    int storedLength;
  } cases[] = {{65537}, {0x7FFFFFFF}, {100}};
  for (const auto& c : cases) {
    Stream s(32);
    SaveInt(s.w, s.wleft(), c.storedLength);
    char* text = nullptr;
    EXPECT_EQ(0, LoadStr(s.r, s.rleft(), text, 0)) << c.storedLength;
    EXPECT_EQ(nullptr, text);
    WCHAR* wide = nullptr;
    EXPECT_EQ(0, LoadStrW(s.r, s.rleft(), wide, 0)) << c.storedLength;
    char buf[8];
    EXPECT_EQ(0, LoadBuffer(s.r, s.rleft(), buf, 8));
  }
}

// Three stored bytes with no terminator, 7 bytes in all. The loaded text ends as "ab" because a
// terminator takes the last place.
TEST(ByteStream, UnterminatedStoredTextIsTerminated) {
  Stream s(16);
  SaveInt(s.w, s.wleft(), 3);
  char raw[3] = {'a', 'b', 'c'};
  jiami(raw, 3);
  memcpy(s.w, raw, 3);
  char text[8];
  char* p = text;
  EXPECT_EQ(7, LoadStr(s.r, 7, p, 8));
  EXPECT_STREQ("ab", text);
}

TEST(ByteStream, LongTextsAreNotLimitedByAWorkingBuffer) {
  const std::string text(10000, 'q');
  std::vector<char> bytes(GetSaveSizeStr(text.c_str()));
  char* w = bytes.data();
  EXPECT_EQ(static_cast<int>(bytes.size()), SaveStr(w, static_cast<int>(bytes.size()), text.c_str()));
  const char* r = bytes.data();
  char* back = nullptr;
  EXPECT_EQ(static_cast<int>(bytes.size()), LoadStr(r, static_cast<int>(bytes.size()), back, 0));
  EXPECT_EQ(text, back);
  delete[] back;
}

// strfixlength rounds positive sizes up to a multiple of 256 (257 gives 512) and returns 0 and
// negatives unchanged.
TEST(ByteStream, SaveSizes) {
  EXPECT_EQ(4, GetSaveSizeInt());
  EXPECT_EQ(8, GetSaveSizeStr("abc"));
  EXPECT_EQ(4, GetSaveSizeStr(nullptr));
  EXPECT_EQ(4 + 4 * 2, GetSaveSizeStrW(u"abc"));
  EXPECT_EQ(4, GetSaveSizeStrW(nullptr));
  EXPECT_EQ(4 + 10 + 1, GetSaveSizeBuffer("x", 10));
  EXPECT_EQ(4, GetSaveSizeBuffer(nullptr, 10));
  struct Case {
    int n, fixed;
  } cases[] = {{0, 0}, {1, 256}, {255, 256}, {256, 256}, {257, 512}, {-5, -5}};
  for (const auto& c : cases) EXPECT_EQ(c.fixed, strfixlength(c.n)) << c.n;
}
