/*
 * Checks CString: parts taken with out-of-range arguments are clamped, and searching, replacing,
 * removing and trimming treat a lead byte and its trail as one character even when the trail
 * equals an ASCII sign. It also checks ASCII-only case folding, tokenizing, Format beyond a small
 * buffer, direct buffer access, and arguments that point into the string itself.
 */
#include "platform/core/CString.h"

#include <cstring>

#include <gtest/gtest.h>

TEST(CString, PartsAreClampedToTheText) {
  const CString s("abcdef");
  EXPECT_EQ("abc", s.Left(3));
  EXPECT_EQ("", s.Left(-1));
  EXPECT_EQ("abcdef", s.Left(99));
  EXPECT_EQ("ef", s.Right(2));
  EXPECT_EQ("abcdef", s.Right(99));
  EXPECT_EQ("cdef", s.Mid(2));
  EXPECT_EQ("cd", s.Mid(2, 2));
  EXPECT_EQ("", s.Mid(9));
  // A negative start counts as 0.
  EXPECT_EQ("ab", s.Mid(-3, 2));
  // Index 6 is the length itself, where the terminator is found.
  EXPECT_EQ('\0', s.GetAt(6));
}

TEST(CString, SearchesRespectDoubleByteCharacters) {
  // 0xD5 0x5C: one character whose trail byte is '\'.
  const CString path("dir\xD5\x5C\\file.txt");
  // "dir" fills 0 to 2 and the pair 0xD5 0x5C fills 3 and 4, so the first real '\' is at 5.
  EXPECT_EQ(5, path.Find('\\'));
  EXPECT_EQ(5, path.ReverseFind('\\'));
  // A '\' that is only the trail byte of a pair is never found.
  EXPECT_EQ(-1, CString("\xD5\x5C").Find('\\'));
  EXPECT_EQ(6, path.Find("file"));
  EXPECT_EQ(-1, path.Find("x", 99));
  EXPECT_EQ(-1, CString("\x81\x7C").FindOneOf("|"));
  EXPECT_EQ(5, path.FindOneOf("\\x"));
}

TEST(CString, ReplaceAndRemoveKeepCharactersWhole) {
  CString s("a\xD5\x5C\\b\\");
  EXPECT_EQ(2, s.Replace('\\', '/'));
  EXPECT_EQ("a\xD5\x5C/b/", s);
  CString t("one, two, three");
  EXPECT_EQ(2, t.Replace(", ", "|"));
  EXPECT_EQ("one|two|three", t);
  // An empty pattern replaces nothing and leaves the text as it was.
  EXPECT_EQ(0, t.Replace("", "x"));
  CString u("x\xD5\x5C\\x");
  EXPECT_EQ(1, u.Remove('\\'));
  EXPECT_EQ("x\xD5\x5Cx", u);
}

TEST(CString, CaseFoldsAsciiOnly) {
  CString s("Ab\x81\x61z");
  s.MakeUpper();
  // 0x61 follows the lead byte 0x81, so it is a trail byte and is not upper-cased.
  EXPECT_EQ("AB\x81\x61Z", s);
  EXPECT_EQ(0, CString("Skin_Login.INI").CompareNoCase("skin_login.ini"));
  EXPECT_LT(CString("a").Compare("b"), 0);
}

TEST(CString, TrimAndTokenize) {
  CString s("  x y \t\r\n");
  EXPECT_EQ("x y", s.Trim());
  CString t("**a*");
  EXPECT_EQ("a", t.Trim('*'));
  CString u("a\x81*");  // after a lead byte, '*' is the second half of a character
  u.TrimRight('*');
  EXPECT_EQ("a\x81*", u);
  const CString list("1&&name&pw");
  int pos = 0;
  // Separators in a row are skipped as one, so "&&" gives no empty token. After the last token the
  // result is empty and pos becomes -1.
  EXPECT_EQ("1", list.Tokenize("&", pos));
  EXPECT_EQ("name", list.Tokenize("&", pos));
  EXPECT_EQ("pw", list.Tokenize("&", pos));
  EXPECT_EQ("", list.Tokenize("&", pos));
  EXPECT_EQ(-1, pos);
}

TEST(CString, FormatGrowsAsNeeded) {
  CString s;
  s.Format("%d-%s", 42, std::string(5000, 'x').c_str());
  // "42-" is 3 bytes, plus 5000, giving 5003.
  EXPECT_EQ(5003, s.GetLength());
  s.AppendFormat("%c", '!');
  EXPECT_EQ('!', s[5003]);
}

TEST(CString, BufferAccess) {
  CString s("abc");
  char* p = s.GetBuffer(10);
  strcpy(p, "hello");
  s.ReleaseBuffer();
  EXPECT_EQ("hello", s);
  s.GetBufferSetLength(2);
  // GetBufferSetLength(2) then ReleaseBuffer(2) cuts "hello" to "he".
  s.ReleaseBuffer(2);
  EXPECT_EQ("he", s);
}

TEST(CString, SelfAssignmentAndInsertFromItself) {
  CString s("abcdef");
  // The pointer aims into the string's own buffer, two bytes in.
  s = s.GetString() + 2;
  EXPECT_EQ("cdef", s);
  s.Insert(0, s.GetString());
  EXPECT_EQ("cdefcdef", s);
  // From "cdefcdef", deleting 3 characters at index 1 removes "def", leaving "ccdef".
  s.Delete(1, 3);
  EXPECT_EQ("ccdef", s);
}
