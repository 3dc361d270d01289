/*
 * Checks the byte and wide string classes and the free text helpers through direct calls, with
 * each expectation fixing one edge case. The string tests cover the shared empty buffer,
 * assignments and appends whose source is the string's own text, replace and find bounds, and a
 * length-prefixed save/load round trip. The helper tests cover bounded copy and append that always
 * terminate, left cuts that keep double-byte characters whole, field counting and cutting by a
 * separator, case folding, substring search, and path splitting. The tests share no state, so they
 * may run in any order.
 */
#include "base/ERString.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

// Default, nullptr and "" construction must all point at the one static m_Default buffer, so the
// checks compare pointers, not text; assigning nullptr to a string that holds text must return it
// to that buffer too.
TEST(CERString, EmptyValueIsTheSharedDefault) {
  CERString a;
  CERString b(nullptr);
  CERString c("");
  for (const CERString* s : {&a, &b, &c}) {
    EXPECT_TRUE(s->IsEmpty());
    EXPECT_EQ(0, s->GetLength());
    EXPECT_EQ(CERString::m_Default, static_cast<const char*>(*s));
  }
  CERString d("x");
  d = nullptr;
  EXPECT_EQ(CERString::m_Default, static_cast<const char*>(d));
}

// Each source below points into the string's own buffer, so the text has to be copied before the
// old buffer is released. Offset 2 of "abcdef" gives "cdef", and appending the string to itself
// doubles it to "cdefcdef".
TEST(CERString, AssignmentFromItsOwnTextCopiesBeforeFreeing) {
  CERString s("abcdef");
  s = static_cast<const char*>(s) + 2;
  EXPECT_EQ(s, "cdef");
  s = static_cast<const char*>(s);
  EXPECT_EQ(s, "cdef");
  s = s;
  EXPECT_EQ(s, "cdef");
  s += static_cast<const char*>(s);
  EXPECT_EQ(s, "cdefcdef");
}

// Appending 200 bytes to 4000 gives 4200, past 4095. Turning each of the 4000 'a' into "xy" adds
// one byte per match, so the length becomes 4200 + 4000 = 8200.
TEST(CERString, JoinsAndReplacementsAreNotLimitedTo4095Characters) {
  CERString s(std::string(4000, 'a').c_str());
  s += std::string(200, 'b').c_str();
  EXPECT_EQ(4200, s.GetLength());
  EXPECT_EQ(4000, s.Replace("a", "xy") / 1);
  EXPECT_EQ(8200, s.GetLength());
}

TEST(CERString, ReplaceAndFind) {
  CERString s("aaa");
  EXPECT_EQ(1, s.Replace("aa", "b"));  // non-overlapping, left to right
  EXPECT_EQ(s, "ba");
  // An empty pattern replaces nothing and returns 0, and so does a pattern that is not there.
  // Replacing the whole text with "" leaves the string empty.
  EXPECT_EQ(0, s.Replace("", "x"));
  EXPECT_EQ(0, s.Replace("zz", "x"));
  EXPECT_EQ(1, s.Replace("ba", ""));
  EXPECT_TRUE(s.IsEmpty());

  const CERString t("hello world");
  // Positions count from zero. Starting at 5 skips the 'o' at 4 and finds the one at 7. A start
  // equal to the length (11) finds no character, but an empty pattern matches there; 12 is past
  // the end and gives -1.
  EXPECT_EQ(4, t.Find('o'));
  EXPECT_EQ(7, t.Find('o', 5));
  EXPECT_EQ(-1, t.Find('o', 11));
  EXPECT_EQ(-1, CERString().Find('a'));
  EXPECT_EQ(6, t.Find("world"));
  EXPECT_EQ(11, t.Find("", 11));
  EXPECT_EQ(-1, t.Find("d", 12));
}

// A saved string is a 4-byte length, the bytes, then a terminator: 4 + 6 + 1 = 11 for this 6-byte
// text and 5 for an empty one. Save and Load move the pointer they are given, so the second record
// is written and read straight after the first. Load replaces "old" with the stored text. A stored
// empty value empties the string, and a limit of 0 reads nothing and returns 0.
TEST(CERString, SavesAndLoadsThroughTheByteStream) {
  const CERString s("碧澜苑");
  EXPECT_EQ(4 + 6 + 1, s.GetSaveSize());
  std::vector<char> bytes(s.GetSaveSize() + CERString().GetSaveSize());
  char* w = bytes.data();
  EXPECT_EQ(11, s.Save(w, static_cast<int>(bytes.size())));
  EXPECT_EQ(5, CERString().Save(w, 5));
  const char* r = bytes.data();
  CERString back("old");
  EXPECT_EQ(11, back.Load(r, static_cast<int>(bytes.size())));
  EXPECT_EQ(back, s);
  EXPECT_EQ(5, back.Load(r, 5));
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_EQ(0, back.Load(r, 0));
}

// Lengths count 16-bit units, so three characters give 3. The save size is a 4-byte length plus (3
// + 1) two-byte units, which is 12. After the cut to "x串" it is 4 + 3 * 2 = 10.
TEST(CERStringW, WideTwin) {
  CERStringW s(u"宽字符");
  EXPECT_EQ(3, s.GetLength());
  EXPECT_EQ(4 + 4 * 2, s.GetSaveSize());
  s += u"串";
  EXPECT_EQ(s, u"宽字符串");
  EXPECT_EQ(2, s.Find(u'符'));
  EXPECT_EQ(1, s.Replace(u"字符", u"x"));
  EXPECT_EQ(s, u"宽x串");
  s = static_cast<const WCHAR*>(s) + 1;
  EXPECT_EQ(s, u"x串");
  std::vector<char> bytes(s.GetSaveSize());
  char* w = bytes.data();
  EXPECT_EQ(10, s.Save(w, 10));
  const char* r = bytes.data();
  CERStringW back;
  EXPECT_EQ(10, back.Load(r, 10));
  EXPECT_EQ(back, s);
  // Empty() returns the string to the shared default buffer, checked by pointer below.
  back.Empty();
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_EQ(CERStringW::m_Default, static_cast<const WCHAR*>(back));
}

// The return is the number of bytes written, terminator included. "abcdef" in 4 bytes keeps "abc"
// plus the terminator (4), "" writes only the terminator (1), and size 1 holds nothing but the
// terminator. A size of 0 or a null pointer on either side returns 0 and writes nothing.
TEST(SafeStr, CopyTruncatesAndAlwaysTerminates) {
  struct Case {
    const char* src;
    int size;
    const char* result;
    int ret;
  } cases[] = {{"abcdef", 4, "abc", 4}, {"abc", 4, "abc", 4}, {"", 4, "", 1}, {"ab", 1, "", 1}};
  for (const auto& c : cases) {
    char dest[16];
    // The 'Z' fill shows any write at index size, one byte past what the call may use.
    memset(dest, 'Z', sizeof(dest));
    EXPECT_EQ(c.ret, ORV_SafeStrCpy(dest, c.size, c.src)) << c.src;
    EXPECT_STREQ(c.result, dest) << c.src;
    EXPECT_EQ('Z', dest[c.size]) << "nothing written past the size";
  }
  char dest[4] = "old";
  EXPECT_EQ(0, ORV_SafeStrCpy(dest, 0, "x"));
  EXPECT_EQ(0, ORV_SafeStrCpy(dest, 4, nullptr));
  EXPECT_EQ(0, ORV_SafeStrCpy(nullptr, 4, "x"));
  EXPECT_STREQ("old", dest);
}

// When the source is cut, the return is the bytes appended plus the terminator: 5 bytes hold
// "abcd" and its end, giving 1 + 1 = 2. When the source fits whole, the return is just the bytes
// appended, so "def" gives 3. An empty source gives 0.
TEST(SafeStr, AppendTruncatesAndAlwaysTerminates) {
  struct Case {
    const char* start;
    const char* src;
    int size;
    const char* result;
    int ret;
  } cases[] = {{"abc", "def", 5, "abcd", 2},
               {"abc", "def", 10, "abcdef", 3},
               {"abc", "", 10, "abc", 0},
               {"abc", "d", 4, "abc", 1},
               {"", "xyz", 3, "xy", 3}};
  for (const auto& c : cases) {
    char dest[16];
    memset(dest, 'Z', sizeof(dest));
    strcpy(dest, c.start);
    EXPECT_EQ(c.ret, ORV_SafeStrCat(dest, c.size, c.src)) << c.start << "+" << c.src;
    EXPECT_STREQ(c.result, dest);
  }
  // A destination whose text already fills its size gets a terminator and
  // nothing more.
  char full[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(0, ORV_SafeStrCat(full, 4, "x"));
  EXPECT_EQ('\0', full[3]);
}

// "abc" plus "defg" is 7 units and fits 8 with its terminator, so it returns 4. After that, "h"
// has no room and only the terminator is counted, giving 1.
TEST(SafeStr, WideForms) {
  WCHAR dest[8];
  EXPECT_EQ(4, ORV_SafeStrCpyW(dest, 4, u"abcdef"));
  EXPECT_EQ(std::u16string(u"abc"), dest);
  EXPECT_EQ(4, ORV_SafeStrCatW(dest, 8, u"defg"));
  EXPECT_EQ(std::u16string(u"abcdefg"), dest);
  EXPECT_EQ(1, ORV_SafeStrCatW(dest, 8, u"h"));
  EXPECT_EQ(std::u16string(u"abcdefg"), dest);
}

// When a cut of n bytes would end after a lead byte, its trail byte is taken too: n = 2 gives 3
// bytes and n = 4 gives 5. Counts of 0 or less give "", and counts past the end give the whole
// text.
TEST(GetStrLeft, NeverSplitsADoubleByteCharacter) {
  const CString text("a中文");  // 1 + 2 + 2 bytes
  struct Case {
    int n;
    int bytes;
  } cases[] = {{0, 0}, {-1, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 5}, {5, 5}, {9, 5}};
  for (const auto& c : cases) EXPECT_EQ(text.Left(c.bytes), GetStrLeft(text, c.n)) << c.n;
  EXPECT_EQ("", GetStrLeft(CString(), 3));
  // A lead byte at the very end is not taken past the text.
  EXPECT_EQ("ab\xD6", GetStrLeft(CString("ab\xD6"), 3));
}

// GetSegmentCount and CutString skip empty fields, whether leading, doubled or trailing. The Table
// forms count every field between separators, empty ones included, but not one after a trailing
// separator. So "a\t\tb" has 3 table fields and 2 plain ones, and index 1 is the empty middle
// field for CutStringTable but "b" for CutString. A found field returns 1, and one past the last
// returns 0 with an empty result. Output is cut to size - 1 bytes, so 4 bytes hold "abc".
TEST(Segments, CountingAndCuttingFields) {
  EXPECT_EQ(2, GetSegmentCount("\ta\t\tb\t", '\t'));
  EXPECT_EQ(0, GetSegmentCount("", '\t'));
  EXPECT_EQ(3, GetSegmentCountTable("a\t\tb", '\t'));
  EXPECT_EQ(2, GetSegmentCount("a\t\tb", '\t'));
  EXPECT_EQ(2, GetSegmentCountTable("a\tb\t", '\t'));
  EXPECT_EQ(0, GetSegmentCountTable("", '\t'));

  char out[8];
  EXPECT_EQ(0, CutStringTable("a\t\tb", out, sizeof(out), 1, '\t'));
  EXPECT_STREQ("", out);
  EXPECT_EQ(1, CutStringTable("a\t\tb", out, sizeof(out), 2, '\t'));
  EXPECT_STREQ("b", out);
  EXPECT_EQ(1, CutString("a\t\tb", out, sizeof(out), 1, '\t'));
  EXPECT_STREQ("b", out);
  EXPECT_EQ(1, CutString("||first|", out, sizeof(out), 0, '|'));
  EXPECT_STREQ("first", out);
  EXPECT_EQ(0, CutString("a|b", out, sizeof(out), 2, '|'));
  EXPECT_STREQ("", out);
  EXPECT_EQ(1, CutString("a|abcdefghij", out, 4, 1, '|'));
  EXPECT_STREQ("abc", out);
}

TEST(Segments, SeparatorsInsideDoubleByteCharactersDoNotCount) {
  // 0x81 0x7C is one character whose trail byte is '|'.
  const char text[] = "\x81\x7C|b";
  // The scan steps a whole character at a time, so the '|' inside the first character does not
  // split it.
  EXPECT_EQ(2, GetSegmentCount(text, '|'));
  char out[8];
  EXPECT_EQ(1, CutString(text, out, sizeof(out), 0, '|'));
  EXPECT_STREQ("\x81\x7C", out);
}

// The Ex form returns the text from the indexed field to the end. count goes in as the room for
// text (terminator excluded) and comes back as the bytes written. Empty fields are skipped, so
// field 1 of "1&&name&pw" is "name" and the remainder is "name&pw" (7). A count of 3 keeps "nam".
// A length of 5 limits the scan to "1&&na", giving "na". An index past the fields gives 0, "" and
// count 0. The plain form takes a buffer size instead, so 4 holds "b c" and 3 holds "b ".
TEST(Segments, RemainFromAField) {
  char out[16];
  int count = 15;
  EXPECT_EQ(1, CutStringGetRemainEx("1&&name&pw", 10, out, count, 1, '&'));
  EXPECT_STREQ("name&pw", out);
  EXPECT_EQ(7, count);
  count = 3;
  EXPECT_EQ(1, CutStringGetRemainEx("1&&name&pw", 10, out, count, 1, '&'));
  EXPECT_STREQ("nam", out);
  EXPECT_EQ(3, count);
  count = 15;
  EXPECT_EQ(1, CutStringGetRemainEx("1&&name&pw", 5, out, count, 1, '&'));  // within the length
  EXPECT_STREQ("na", out);
  count = 15;
  EXPECT_EQ(0, CutStringGetRemainEx("1&2", 3, out, count, 5, '&'));
  EXPECT_STREQ("", out);
  EXPECT_EQ(0, count);
  EXPECT_EQ(1, CutStringGetRemain("a b c", out, 4, 1, ' '));
  EXPECT_STREQ("b c", out);
  EXPECT_EQ(1, CutStringGetRemain("a b c", out, 3, 1, ' '));
  EXPECT_STREQ("b ", out);
}

TEST(TextHelpers, CaseAndPrefix) {
  char text[] = "abc\x81\x61z";
  // Double-byte characters are left alone, so the trail byte 0x61 of 0x81 0x61 stays lower case
  // while the final z becomes Z.
  StrMakeUpper(text);
  EXPECT_STREQ("ABC\x81\x61Z", text);
  char hay[] = "Hello World";
  char needle[] = "WORLD";
  // The search ignores case and lowercases the haystack in place, as the next check shows; an
  // empty needle gives -1. StrCompare returns 0 when the second text is a prefix of the first (the
  // empty text always is) and 1 when "pre" is shorter than "prefix".
  EXPECT_EQ(6, FindSubString(hay, needle));
  EXPECT_STREQ("hello world", hay);
  char empty[] = "";
  EXPECT_EQ(-1, FindSubString(hay, empty));
  EXPECT_EQ(0, StrCompare("prefix-rest", "prefix"));
  EXPECT_EQ(0, StrCompare("anything", ""));
  EXPECT_EQ(1, StrCompare("pre", "prefix"));
}

TEST(PathHelpers, NamesFoldersAndExtensions) {
  char out[32];
  // Index 0 keeps the last path component and each step adds one more before it, with '\' and '/'
  // both read as separators. Text ending in a separator has no name, and the output is left as it
  // was.
  MakeNakedNameIndex("C:\\a\\b\\c.txt", out, sizeof(out), 0);
  EXPECT_STREQ("c.txt", out);
  MakeNakedNameIndex("C:\\a\\b\\c.txt", out, sizeof(out), 1);
  EXPECT_STREQ("b\\c.txt", out);
  MakeNakedNameIndex("name", out, sizeof(out), 0);
  EXPECT_STREQ("name", out);
  MakeNakedNameIndex("/home/x/game", out, sizeof(out), 0);
  EXPECT_STREQ("game", out);
  strcpy(out, "keep");
  MakeNakedNameIndex("C:\\a\\", out, sizeof(out), 0);
  EXPECT_STREQ("keep", out);

  // The folder part keeps everything up to and including the last separator, cut to size - 1
  // bytes, so 5 gives "C:\a". A name with no separator leaves the output as it was.
  MakeNakedPath("C:\\a\\b\\c.txt", out, sizeof(out));
  EXPECT_STREQ("C:\\a\\b\\", out);
  MakeNakedPath("C:\\a\\b\\c.txt", out, 5);
  EXPECT_STREQ("C:\\a", out);
  strcpy(out, "keep");
  MakeNakedPath("c.txt", out, sizeof(out));
  EXPECT_STREQ("keep", out);
  // 0xD5 0x5C ends in '\' but is one character, not a separator.
  MakeNakedPath("dir\\\xD5\x5C.txt", out, sizeof(out));
  EXPECT_STREQ("dir\\", out);

  // The name without extension drops everything from the last dot on, after the name is first cut
  // to the size. The extension is what follows the last dot, and an empty one leaves the output as
  // it was.
  GetFileNameNoExt("a.b.c", out, sizeof(out));
  EXPECT_STREQ("a.b", out);
  GetFileNameNoExt("abc", out, sizeof(out));
  EXPECT_STREQ("abc", out);
  GetFileNameNoExt("ab.cdef", out, 5);  // cut to "ab.c" first, then before its '.'
  EXPECT_STREQ("ab", out);
  GetFileNameExt("a.b.c", out, sizeof(out));
  EXPECT_STREQ("c", out);
  strcpy(out, "keep");
  GetFileNameExt("abc.", out, sizeof(out));
  EXPECT_STREQ("keep", out);
}
