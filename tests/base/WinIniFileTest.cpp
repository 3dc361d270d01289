/*
 * Exercises CWinIniFile, a reader that loads an INI file into a table at Init and answers typed
 * lookups from that table, along with the free Load and Save functions that take a path and read
 * the file on each call. Most cases write a file into a TempDir, bind a reader with Init (mode 1
 * reads an existing file, mode 0 binds and creates it), then compare returned values and, when
 * LogCapture can take the process log, the log lines. Setters write through to the file while the
 * table loaded at Init stays as it was, so a change is seen only after another Init. The last case
 * checks the format against Python's configparser in both directions.
 */
#include "base/WinIniFile.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/LogCapture.h"
#include "tests/support/PyIni.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::Occurrences;
using orvtest::ReadFile;
using orvtest::TempDir;
using orvtest::WriteFile;

// Each line is one parsing case: CRLF endings, a comment, a key before any section, a header and
// key padded with blanks, numbers past each type's range, partial and malformed tuples, a line
// without '=', an empty key, a section repeated in two cases, names that meet once joined with a
// dot, and empty headers.
const char* kSkin =
    "; a comment line\r\n"
    "orphan=before any section\r\n"
    " [ Skin_Main ] \r\n"
    "  BMP_BG = a.bmp \r\n"
    "Int=42\r\n"
    "IntBlanks= 1 2\r\n"
    "Neg=-7\r\n"
    "Abc=abc\r\n"
    "Num12abc=12abc\r\n"
    "Big=99999999999\r\n"
    "DW=-1\r\n"
    "DWBig=4294967296\r\n"
    "I64=-9000000000\r\n"
    "F=1.5\r\n"
    "Col=(255,0,128)\r\n"
    "ColWrap=(300,0,-1)\r\n"
    "ColPart=(1,2\r\n"
    "Rect=(10, 20, -5, 30)\r\n"
    "RectPart=(1,2)\r\n"
    "RectBad=1,2,3,4\r\n"
    "Pt=( 3 , -4 )\r\n"
    "Sz=(-3,4)\r\n"
    "Empty=\r\n"
    "Semi=a;b\r\n"
    "名字=碧澜苑\r\n"
    "NoEquals\r\n"
    "=novalue\r\n"
    "[dup]\r\n"
    "k=1\r\n"
    "k=2\r\n"
    "[DUP]\r\n"
    "j=3\r\n"
    "[a.b]\r\n"
    "c=first\r\n"
    "[a]\r\n"
    "b.c=second\r\n"
    "[]\r\n"
    "lost=1\r\n"
    "[ ]\r\n"
    "lost2=1\r\n";

// Each case gets a fresh directory with skin.ini written from kSkin and ini_ bound to it in mode
// 1.
class WinIniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "skin.ini", kSkin);
    ASSERT_EQ(S_OK, ini_.Init((dir_ / "skin.ini").c_str(), 1));
  }
  // Reads through a buffer of size+1 bytes prefilled with 'X' and checks the returned count
  // against where the terminator actually landed, so a count that disagrees with what was written
  // fails.
  std::string Str(const char* section, const char* key, const char* def = nullptr, int size = 256) {
    std::vector<char> buf(static_cast<size_t>(size) + 1, 'X');
    const int n = ini_.LoadProfileString(buf.data(), size, section, key, def);
    EXPECT_EQ(static_cast<int>(strlen(buf.data())), n);
    return buf.data();
  }
  TempDir dir_;
  CWinIniFile ini_;
};

TEST_F(WinIniFileTest, NumbersAndTheirDefaults) {
  struct Case {
    const char* key;
    int i;
    DWORD dw;
    LONGLONG i64;
  };
  // Traces: "IntBlanks= 1 2" reads 12; "12abc" stops at the first non-digit; 99999999999 saturates
  // to INT32_MAX as int and 0xFFFFFFFF as DWORD but stays exact as 64-bit; -7 as DWORD wraps to
  // 0xFFFFFFF9, while -9000000000 gives INT32_MIN and 0xFFFFFFFF; "abc" reads 0 rather than the
  // default.
  const Case cases[] = {
      {"int", 42, 42, 42},
      {"IntBlanks", 12, 12, 12},  // every blank goes, even inside
      {"neg", -7, 0xFFFFFFF9u, -7},
      {"abc", 0, 0, 0},
      {"num12abc", 12, 12, 12},
      {"big", INT32_MAX, 0xFFFFFFFFu, 99999999999LL},
      {"dw", -1, 0xFFFFFFFFu, -1},
      {"dwbig", INT32_MAX, 0xFFFFFFFFu, 4294967296LL},
      {"i64", INT32_MIN, 0xFFFFFFFFu, -9000000000LL},
      {"empty", -99, 99, -999},  // empty value: the default
      {"missing", -99, 99, -999},
      {"NoEquals", -99, 99, -999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The three spellings of the section, differing in case and blanks, all find " [ Skin_Main ]
    // ", so section lookup trims blanks and folds case.
    EXPECT_EQ(c.i, ini_.LoadProfileInt("skin_main", c.key, -99));
    EXPECT_EQ(c.dw, ini_.LoadProfileDWord("SKIN_MAIN", c.key, 99));
    EXPECT_EQ(c.i64, ini_.LoadProfileInt64(" Skin_Main ", c.key, -999));
  }
  EXPECT_FLOAT_EQ(1.5f, ini_.LoadProfileFloat("skin_main", "f", 2.0f));
  EXPECT_DOUBLE_EQ(1.5, ini_.LoadProfileDouble("skin_main", "f", 2.0));
  // An empty value gives the default, but unparsable text such as "abc" gives 0.0: only absence or
  // emptiness falls back.
  EXPECT_DOUBLE_EQ(2.0, ini_.LoadProfileDouble("skin_main", "empty", 2.0));
  EXPECT_DOUBLE_EQ(0.0, ini_.LoadProfileDouble("skin_main", "abc", 2.0));
  // A null section or a null key returns the default.
  EXPECT_EQ(5, ini_.LoadProfileInt(nullptr, "int", 5));
  EXPECT_EQ(5, ini_.LoadProfileInt("skin_main", nullptr, 5));
}

TEST_F(WinIniFileTest, ColoursRectanglesPointsAndSizes) {
  const COLORREF def = RGB(1, 1, 1);
  // RGB keeps red in the low byte, so (255,0,128) packs to 0x8000FF. Each part keeps only its low
  // byte, so 300 becomes 0x2C and -1 becomes 0xFF, giving 0xFF002C; missing parts are 0, and text
  // without numbers gives 0, not the default.
  EXPECT_EQ(0x8000FFu, ini_.LoadProfileColor("skin_main", "col", def));
  EXPECT_EQ(0xFF002Cu, ini_.LoadProfileColor("skin_main", "colwrap", def));
  EXPECT_EQ(RGB(1, 2, 0), ini_.LoadProfileColor("skin_main", "colpart", def));
  EXPECT_EQ(def, ini_.LoadProfileColor("skin_main", "empty", def));
  EXPECT_EQ(0u, ini_.LoadProfileColor("skin_main", "abc", def));

  const CRect rdef(9, 9, 9, 9);
  // The four numbers are left, top, width and height: (10, 20, -5, 30) gives right 10+0 because a
  // negative width counts as 0, and bottom 20+30=50. Missing width and height are 0, and a value
  // without parentheses gives an all-zero rect rather than the default.
  EXPECT_EQ(CRect(10, 20, 10, 50), ini_.LoadProfileRect("skin_main", "rect", rdef));
  EXPECT_EQ(CRect(1, 2, 1, 2), ini_.LoadProfileRect("skin_main", "rectpart", rdef));
  EXPECT_EQ(CRect(0, 0, 0, 0), ini_.LoadProfileRect("skin_main", "rectbad", rdef));
  EXPECT_EQ(rdef, ini_.LoadProfileRect("skin_main", "missing", rdef));

  EXPECT_EQ(CPoint(3, -4), ini_.LoadProfilePoint("skin_main", "pt", CPoint(7, 7)));
  EXPECT_EQ(CPoint(7, 7), ini_.LoadProfilePoint("skin_main", "empty", CPoint(7, 7)));
  // A size reads its first two numbers under the same rule, so (-3,4) gives width 0.
  EXPECT_EQ(CSize(0, 4), ini_.LoadProfileSize("skin_main", "sz", CSize(-1, -1)));
  EXPECT_EQ(CSize(-1, -1), ini_.LoadProfileSize("skin_main", "missing", CSize(-1, -1)));
}

// Geometry bounded to what a screen holds: each number clamped before
// the edges are summed, so nothing wraps; the default comes back as given.
// A value past the bound is logged, one line for the three reads of it; a
// negative size is the format's 0 and says nothing.
TEST_F(WinIniFileTest, ScreenGeometryIsBoundedBeforeItIsSummed) {
  // kL is the largest magnitude each number may keep; 1048576 passes unlogged and 1048577 is
  // clamped and logged, so the bound is inclusive.
  constexpr int kL = platform::kCoordLimit;
  // Trace of the fourth case: left -268435456 clamps to -kL, top to kL, width kL gives right 0,
  // and the negative height counts as 0 so bottom stays kL. The size takes the first two numbers:
  // the negative width becomes 0 and the height kL. The "(5,6,1048577,-3)" case logs once although
  // its point and size are in range, because the rect read sees 1048577.
  struct Case {
    const char* value;
    CRect rect;
    CPoint point;
    CSize size;
    int logged;  // lines of the three reads
  } cases[] = {
      {"(10,20,-5,30)", {10, 20, 10, 50}, {10, 20}, {10, 20}, 0},
      {"(2147483647,-2147483648,2147483647,2147483647)", {kL, -kL, 2 * kL, 0}, {kL, -kL}, {kL, 0}, 1},
      {"(0,2147483647,4,1)", {0, kL, 4, kL + 1}, {0, kL}, {0, kL}, 1},
      {"(-268435456,268435456,268435456,-268435456)", {-kL, kL, 0, kL}, {-kL, kL}, {0, kL}, 1},
      {"(99999999999,-99999999999,99999999999,5)", {kL, -kL, 2 * kL, -kL + 5}, {kL, -kL}, {kL, 0}, 1},
      {"(1048576,-1048576,1048576,1048576)", {kL, -kL, 2 * kL, 0}, {kL, -kL}, {kL, 0}, 0},
      {"(1048577,-1048577)", {kL, -kL, kL, -kL}, {kL, -kL}, {kL, 0}, 1},
      {"(5,6,1048577,-3)", {5, 6, 5 + kL, 6}, {5, 6}, {5, 6}, 1},
      {"junk", {0, 0, 0, 0}, {0, 0}, {0, 0}, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    orvtest::LogCapture log;
    // Each case writes its own file and binds a fresh reader, so the expected log line names that
    // file.
    const std::string name = "screen" + std::to_string(n++) + ".ini";
    WriteFile(dir_ / name, std::string("[s]\nv=") + c.value + "\n");
    CWinIniFile ini;
    ASSERT_EQ(S_OK, ini.Init((dir_ / name).c_str(), 1));
    EXPECT_EQ(c.rect, ini.LoadScreenRect("s", "v", CRect(9, 9, 9, 9)));
    EXPECT_EQ(c.point, ini.LoadScreenPoint("s", "v", CPoint(9, 9)));
    EXPECT_EQ(c.size, ini.LoadScreenSize("s", "v", CSize(9, 9)));
    // The expected line names file, section, key and raw value; the three reads above together
    // must produce it exactly `logged` times.
    const std::string line = "INI文件" + (dir_ / name) + "中[s]v的值" + c.value + "超出屏幕范围（±1048576），已限制";
    // When LogCapture cannot take the log in this process, only the returned values are checked.
    if (!log.ok()) continue;
    EXPECT_EQ(c.logged, Occurrences(log.Finish(), line));
  }
  const CRect far(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  // A missing or empty value returns the caller's default as given, even at the INT32 extremes,
  // with no clamping.
  EXPECT_EQ(far, ini_.LoadScreenRect("skin_main", "missing", far));
  EXPECT_EQ(CPoint(INT32_MIN, 1), ini_.LoadScreenPoint("skin_main", "empty", CPoint(INT32_MIN, 1)));
  EXPECT_EQ(CSize(-1, INT32_MAX), ini_.LoadScreenSize("skin_main", "missing", CSize(-1, INT32_MAX)));
}

// Counts and sizes that run loops: within the bounds as written, past
// them the nearer bound, said so and logged once for the file, key and
// value however many readers read it; a caller that refuses instead gets
// a line that says so. A missing or empty value gives the default
// unchecked.
TEST(WinIniFile, BoundedNumbersGiveTheBoundAndOneLogLine) {
  TempDir dir;
  const std::string text =
      "[n]\nzero=0\nneg=-1\nbound=1000\npast=1001\nhuge=2000000000\nmin=-2147483648\n"
      "wide=99999999999\nspaced= 1 000\ntext=abc\nempty=\n";
  // Two files hold the same text: first and second share taken, so the one-line-per-value rule is
  // checked across readers, while refusing has its own path and so its own line.
  const std::string taken = dir / "counts.ini", refused = dir / "refused.ini";
  WriteFile(taken, text);
  WriteFile(refused, text);
  CWinIniFile first, second, refusing;
  ASSERT_EQ(S_OK, first.Init(taken.c_str(), 1));
  ASSERT_EQ(S_OK, second.Init(taken.c_str(), 1));
  ASSERT_EQ(S_OK, refusing.Init(refused.c_str(), 1));
  // Traces: "spaced= 1 000" loses its blanks and reads 1000, which is in bounds; "text=abc" reads
  // 0, in bounds for lo 0; "zero" with lo 1 rises to 1; "neg" and "min" rise to 0; "wide" falls to
  // 1000. Empty and missing give -5 although that is below lo, because the default is not checked.
  struct Case {
    const char* key;
    int lo;
    int value;
    bool beyond;
  } cases[] = {
      {"zero", 0, 0, false},          {"zero", 1, 1, true},        {"neg", 0, 0, true},
      {"bound", 0, 1000, false},      {"past", 0, 1000, true},     {"huge", 0, 1000, true},
      {"min", 0, 0, true},            {"wide", 0, 1000, true},     {"spaced", 0, 1000, false},
      {"text", 0, 0, false},          {"empty", 0, -5, false},     {"missing", 0, -5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.lo));
    orvtest::LogCapture log;
    EXPECT_EQ(c.value, first.LoadBoundedInt("N", c.key, -5, c.lo, 1000));
    EXPECT_EQ(c.value, second.LoadBoundedInt(" n ", c.key, -5, c.lo, 1000)) << "another control, the same value";
    // beyond starts as the opposite of the expected value, so the call is shown to write it in
    // both directions.
    bool beyond = !c.beyond;
    EXPECT_EQ(c.value, first.LoadBoundedInt("n", c.key, -5, c.lo, 1000, &beyond));
    EXPECT_EQ(c.beyond, beyond);
    beyond = !c.beyond;
    // The extra text names the caller in a line saying the value is not taken; the returned value
    // is still the bound.
    EXPECT_EQ(c.value, refusing.LoadBoundedInt("N", c.key, -5, c.lo, 1000, &beyond, "列表"));
    EXPECT_EQ(c.beyond, beyond);
    if (!log.ok()) continue;
    const std::string text = log.Finish();
    // The one line for taken carries the section as the first call spelled it, "N"; the later
    // spellings " n " and "n" add none.
    EXPECT_EQ(c.beyond ? 1 : 0, Occurrences(text, "INI文件" + taken + "中[N]" + c.key + "的值")) << text;
    EXPECT_EQ(0, Occurrences(text, "[n]" + std::string(c.key) + "的值"));
    const std::string bound = "不在" + std::to_string(c.lo) + "到1000之内，";
    EXPECT_EQ(c.beyond ? 1 : 0, Occurrences(text, bound + "取" + std::to_string(c.value)));
    EXPECT_EQ(c.beyond ? 1 : 0, Occurrences(text, "INI文件" + refused + "中[N]" + c.key + "的值"));
    EXPECT_EQ(c.beyond ? 1 : 0, Occurrences(text, bound + "列表不予采用"));
  }
  // The file edited: its new value is news.
  WriteFile(taken, "[n]\npast=1002\n");
  // A fresh reader on the edited file sees 1002, a value not yet logged, so one new line appears
  // even though past was logged before; the second read adds nothing.
  CWinIniFile edited;
  ASSERT_EQ(S_OK, edited.Init(taken.c_str(), 1));
  orvtest::LogCapture log;
  EXPECT_EQ(1000, edited.LoadBoundedInt("n", "past", 0, 0, 1000));
  EXPECT_EQ(1000, edited.LoadBoundedInt("n", "past", 0, 0, 1000));
  if (log.ok()) {
    EXPECT_EQ(1, Occurrences(log.Finish(), "[n]past的值1002不在0到1000之内，取1000"));
  }
}

TEST_F(WinIniFileTest, TextsAndFileStructure) {
  EXPECT_EQ("a.bmp", Str("Skin_Main", "BMP_BG"));
  // Key lookup trims and folds case like section lookup, and the value comes back without its
  // surrounding blanks.
  EXPECT_EQ("a.bmp", Str(" skin_main", "bmp_bg "));
  EXPECT_EQ("a;b", Str("skin_main", "semi"));
  EXPECT_EQ("碧澜苑", Str("skin_main", "名字"));
  // Size 4 holds three characters and the terminator, so "a.bmp" comes back as "a.b" with count 3;
  // the default at size 3 is cut the same way.
  EXPECT_EQ("a.b", Str("skin_main", "bmp_bg", nullptr, 4));
  EXPECT_EQ("dflt", Str("skin_main", "empty", "dflt"));
  EXPECT_EQ("df", Str("skin_main", "missing", "dflt", 3));
  EXPECT_EQ("", Str("skin_main", "missing"));
  // A null buffer returns 0.
  EXPECT_EQ(0, ini_.LoadProfileString(nullptr, 10, "skin_main", "bmp_bg", nullptr));

  EXPECT_EQ("2", Str("dup", "k"));   // a later line replaces the earlier
  EXPECT_EQ("3", Str("dup", "j"));   // repeated sections merge
  EXPECT_EQ("second", Str("a.b", "c"));  // "a.b"+"c" and "a"+"b.c" meet
  // A key before any section and keys under "[]" or "[ ]" belong to no section, so neither "" nor
  // any earlier section finds them.
  EXPECT_EQ("", Str("skin_main", "orphan"));
  EXPECT_EQ("", Str("", "lost"));
  EXPECT_EQ("", Str("", "lost2"));
  EXPECT_EQ("", Str("skin_main", "lost"));
  // An empty key finds nothing, so "=novalue" is not stored under "".
  EXPECT_EQ("", Str("skin_main", ""));
}

TEST(WinIniFile, CaseFoldingNeverTouchesTrailBytes) {
  TempDir dir;
  // 0x81 0x41 and 0x81 0x61 are two different characters.
  WriteFile(dir / "g.ini", orvtest::Bytes({'[', 0x81, 0x41, ']', '\n', 'K', '=', 'v', '\n'}));
  CWinIniFile ini;
  ASSERT_EQ(S_OK, ini.Init((dir / "g.ini").c_str(), 1));
  const std::string same = orvtest::Bytes({0x81, 0x41});
  const std::string other = orvtest::Bytes({0x81, 0x61});
  char buf[8];
  // Only the trail byte differs, and case folding leaves it alone, so one spelling finds "v"
  // (count 1) and the other finds nothing; "k" still matches "K".
  EXPECT_EQ(1, ini.LoadProfileString(buf, sizeof(buf), same.c_str(), "k", ""));
  EXPECT_EQ(0, ini.LoadProfileString(buf, sizeof(buf), other.c_str(), "k", ""));
}

TEST(WinIniFile, LongLinesAndManyLines) {
  TempDir dir;
  // Trace: "k1=" plus 1996 v plus "x" is a 2000-byte line. Lines are cut at 1023 bytes, which
  // leaves 1020 v after "k1=" and loses the x.
  const std::string value2000(2000 - 4, 'v');
  std::string text = "[s]\nk1=" + value2000 + "x\n";
  // A line longer than the scan limit: what lies beyond is the next line.
  text += "k2=" + std::string(50000 - 3, 'w') + "z=5\n";
  text += "k3=after\n";
  WriteFile(dir / "long.ini", text);
  CWinIniFile ini;
  ASSERT_EQ(S_OK, ini.Init((dir / "long.ini").c_str(), 1));
  char buf[4096];
  EXPECT_EQ(1023 - 3, ini.LoadProfileString(buf, sizeof(buf), "s", "k1", ""));
  EXPECT_EQ(std::string(1020, 'v'), buf);
  // "k2=" plus 49997 w fills the 50000-byte scan limit, so the value is 1020 w and the rest,
  // "z=5", parses as a line of its own.
  EXPECT_EQ(1020, ini.LoadProfileString(buf, sizeof(buf), "s", "k2", ""));
  EXPECT_EQ(5, ini.LoadProfileInt("s", "z", 0));
  ini.LoadProfileString(buf, sizeof(buf), "s", "k3", "");
  EXPECT_STREQ("after", buf);

  // Line 50000 is read, line 50001 is not.
  std::string many = "[s]\n" + std::string(49998, '\n') + "a=1\nb=2\n";
  WriteFile(dir / "many.ini", many);
  // Calling Init again on the same reader replaces its table.
  ASSERT_EQ(S_OK, ini.Init((dir / "many.ini").c_str(), 1));
  EXPECT_EQ(1, ini.LoadProfileInt("s", "a", 0));
  EXPECT_EQ(0, ini.LoadProfileInt("s", "b", 0));
}

TEST(WinIniFile, ReadLineLimits) {
  TempDir dir;
  WriteFile(dir / "l.txt", "\nabcdef\nxy");
  FILE* f = fopen((dir / "l.txt").c_str(), "rb");
  ASSERT_NE(nullptr, f);
  char buf[4] = {'X', 'X', 'X', 'X'};
  // The return counts the bytes consumed, newline included, while the buffer keeps at most size-1
  // of them: "abcdef\n" returns 7 and stores "abc". An empty line returns 1, so only end of file
  // or a null stream gives 0.
  EXPECT_EQ(1, ErsFileReadLine(f, buf, sizeof(buf)));
  EXPECT_STREQ("", buf);
  EXPECT_EQ(7, ErsFileReadLine(f, buf, sizeof(buf)));
  EXPECT_STREQ("abc", buf);
  EXPECT_EQ(2, ErsFileReadLine(f, buf, sizeof(buf)));
  EXPECT_STREQ("xy", buf);
  EXPECT_EQ(0, ErsFileReadLine(f, buf, sizeof(buf)));
  EXPECT_STREQ("", buf);
  fclose(f);
  EXPECT_EQ(0, ErsFileReadLine(nullptr, buf, sizeof(buf)));
}

TEST(WinIniFile, InitModesAndFailures) {
  TempDir dir;
  CWinIniFile ini;
  EXPECT_FALSE(ini.IsInit());
  // A null or empty path is E_INVALIDARG; a missing file, a folder, or a mode-0 path whose
  // directory is absent is E_FAIL.
  EXPECT_EQ(E_INVALIDARG, ini.Init(nullptr, 1));
  EXPECT_EQ(E_INVALIDARG, ini.Init("", 1));
  EXPECT_EQ(E_FAIL, ini.Init((dir / "missing.ini").c_str(), 1));
  EXPECT_FALSE(ini.IsInit());
  EXPECT_EQ(E_FAIL, ini.Init(dir.path().c_str(), 1));  // a folder is no INI file
  EXPECT_EQ(E_FAIL, ini.Init((dir / "no/such/x.ini").c_str(), 0));

  WriteFile(dir / "a.ini", "[s]\nk=1\n");
  ASSERT_EQ(S_OK, ini.Init((dir / "a.ini").c_str(), 1));
  EXPECT_TRUE(ini.IsInit());
  // A plain text file reports 0 from IsEncrypted.
  EXPECT_EQ(0u, ini.IsEncrypted());
  // Mode 0 binds (creating the file) and keeps what was read.
  ASSERT_EQ(S_OK, ini.Init((dir / "created.ini").c_str(), 0));
  EXPECT_EQ("", ReadFile(dir / "created.ini"));
  EXPECT_EQ(1, ini.LoadProfileInt("s", "k", 0));
  // A failed read leaves nothing behind.
  EXPECT_EQ(E_FAIL, ini.Init((dir / "missing.ini").c_str(), 1));
  // After the failed read the table is empty and setters return E_FAIL, so the reader is left
  // unbound.
  EXPECT_EQ(0, ini.LoadProfileInt("s", "k", 0));
  EXPECT_EQ(E_FAIL, ini.SaveProfileInt("s", "k", 1));
  // An empty file reads as an empty table.
  ASSERT_EQ(S_OK, ini.Init((dir / "created.ini").c_str(), 1));
  EXPECT_EQ(7, ini.LoadProfileInt("s", "k", 7));
}

TEST(WinIniFile, SettersWriteThroughButTheTableStays) {
  TempDir dir;
  const std::string file = dir / "w.ini";
  WriteFile(file, "[Game]\r\nLevel=3\r\n");
  CWinIniFile ini;
  ASSERT_EQ(S_OK, ini.Init(file.c_str(), 1));
  EXPECT_EQ(S_OK, ini.SaveProfileInt("Game", "Level", -9));
  EXPECT_EQ(S_OK, ini.SaveProfileDWord("Game", "DW", 4000000000u));
  EXPECT_EQ(S_OK, ini.SaveProfileInt64("Game", "I64", -9000000000LL));
  EXPECT_EQ(S_OK, ini.SaveProfileUInt64("Game", "U64", 18000000000000000000ULL));
  EXPECT_EQ(S_OK, ini.SaveProfileFloat("Game", "F", 1.5f));
  EXPECT_EQ(S_OK, ini.SaveProfileDouble("Game", "D", -2.25));
  EXPECT_EQ(S_OK, ini.SaveProfileString("名称", "Text", "碧澜苑"));
  // A value containing a newline is refused, and the file contents checked below show nothing was
  // written for it.
  EXPECT_EQ(E_FAIL, ini.SaveProfileString("Game", "Bad", "a\nb"));
  // The table from Init still holds 3 after -9 was written; only the file changed.
  EXPECT_EQ(3, ini.LoadProfileInt("game", "level", 0));
  // The written form uses CRLF, appends new keys after the section's last key, starts a new
  // section after a blank line, and prints floats with six decimals.
  EXPECT_EQ(
      "[Game]\r\nLevel=-9\r\nDW=4000000000\r\nI64=-9000000000\r\nU64=18000000000000000000\r\n"
      "F=1.500000\r\nD=-2.250000\r\n\r\n[名称]\r\nText=碧澜苑\r\n",
      ReadFile(file));
  ASSERT_EQ(S_OK, ini.Init(file.c_str(), 1));
  EXPECT_EQ(-9, ini.LoadProfileInt("game", "level", 0));
  EXPECT_EQ(4000000000u, ini.LoadProfileDWord("game", "dw", 0));

  // The free readers see the same file.
  const char* f = file.c_str();
  // The free readers take the path after section and key, and fold case the same way.
  EXPECT_EQ(-9, LoadProfileInt("GAME", "LEVEL", f, 0));
  EXPECT_EQ(4000000000u, LoadProfileDWord("game", "dw", f, 0));
  EXPECT_EQ(-9000000000LL, LoadProfileInt64("game", "i64", f, 0));
  EXPECT_FLOAT_EQ(1.5f, LoadProfileFloat("game", "f", f, 0));
  EXPECT_DOUBLE_EQ(-2.25, LoadProfileDouble("game", "d", f, 0));
  EXPECT_EQ(11, LoadProfileInt("game", "missing", f, 11));
  char buf[8];
  memset(buf, 'X', sizeof(buf));
  // The value's byte count, 6, is returned, and it fits the 8-byte buffer with its terminator.
  EXPECT_EQ(6, LoadProfileString(buf, sizeof(buf), "名称", "text", f, "d"));
  EXPECT_STREQ("碧澜苑", buf);
  // A missing key copies the default and returns its length.
  EXPECT_EQ(1, LoadProfileString(buf, sizeof(buf), "名称", "none", f, "d"));
  EXPECT_STREQ("d", buf);
  EXPECT_EQ(0, LoadProfileString(buf, sizeof(buf), "名称", "none", f, nullptr));
  EXPECT_EQ(std::string(8, '\0'), std::string(buf, 8));  // the whole buffer is cleared
  EXPECT_EQ(E_FAIL, SaveProfileInt("s", "k", (dir / "no/such.ini").c_str(), 1));
}

// The free functions read the whole file on every call: a file larger
// than any real INI file, a pipe or a device is refused at once, getters
// give their defaults and setters fail, and the file stays as it was.
TEST(WinIniFile, FreeFunctionsRefuseHugeAndSpecialFiles) {
  orvtest::LogCapture log;
  TempDir dir;
  const std::string big = dir / "big.ini";
  WriteFile(big, "[s]\r\nk=5\r\n");
  // Sparse: no disk is spent on it.
  ASSERT_EQ(0, ::truncate(big.c_str(), static_cast<off_t>(kMaxProfileFileBytes) + 1));
  const std::string fifo = dir / "pipe.ini";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));  // no writer: a blocking open would wait for ever
  // These four paths are each refused before any read: the oversized file, the FIFO, /dev/zero,
  // and a directory.
  for (const std::string& file : {big, fifo, std::string("/dev/zero"), dir.path()}) {
    const char* f = file.c_str();
    EXPECT_EQ(7, LoadProfileInt("s", "k", f, 7)) << file;
    EXPECT_EQ(7u, LoadProfileDWord("s", "k", f, 7)) << file;
    EXPECT_EQ(7, LoadProfileInt64("s", "k", f, 7)) << file;
    EXPECT_EQ(7.0, LoadProfileDouble("s", "k", f, 7)) << file;
    char buf[8];
    EXPECT_EQ(1, LoadProfileString(buf, sizeof(buf), "s", "k", f, "d")) << file;
    EXPECT_STREQ("d", buf);
    EXPECT_EQ(E_FAIL, SaveProfileInt("s", "k", f, 1)) << file;
    EXPECT_EQ(E_FAIL, SaveProfileString("s", "t", f, "x")) << file;
  }
  // The size and the leading text are unchanged, so no refused setter rewrote the file.
  EXPECT_EQ(static_cast<uintmax_t>(kMaxProfileFileBytes) + 1, std::filesystem::file_size(big));
  EXPECT_EQ("[s]\r\nk=5\r\n", ReadFile(big).substr(0, 10)) << "not rewritten";
  // The reader's setters go the same way; a file within the bound is
  // written.
  WriteFile(dir / "w.ini", "[s]\r\nk=5\r\n");
  CWinIniFile ini;
  ASSERT_EQ(S_OK, ini.Init((dir / "w.ini").c_str(), 1));
  // The size is checked again at save time: a file that read fine at Init is refused once it has
  // grown past the limit.
  ASSERT_EQ(0, ::truncate((dir / "w.ini").c_str(), static_cast<off_t>(kMaxProfileFileBytes) + 1));
  EXPECT_EQ(E_FAIL, ini.SaveProfileInt("s", "k", 6));
  // At 16 bytes under the limit the save succeeds, and a free read then finds 6 ahead of the zero
  // padding from truncate.
  ASSERT_EQ(0, ::truncate((dir / "w.ini").c_str(), static_cast<off_t>(kMaxProfileFileBytes) - 16));
  EXPECT_EQ(S_OK, ini.SaveProfileInt("s", "k", 6));
  EXPECT_EQ(6, LoadProfileInt("s", "k", (dir / "w.ini").c_str(), 0));
  // The reader itself opens regular files only.
  EXPECT_EQ(E_FAIL, ini.Init(fifo.c_str(), 1));
  EXPECT_EQ(E_FAIL, ini.Init(fifo.c_str(), 0));
  EXPECT_EQ(E_FAIL, ini.Init("/dev/zero", 1));
  // The capture works only once per process; when the log has already run, the message checks are
  // skipped.
  if (!log.ok()) GTEST_SKIP() << "the process-wide log already ran in this process";
  const std::string text = log.Finish();
  EXPECT_NE(std::string::npos, text.find("INI文件" + big + "超过4194304字节，不读写"));
  EXPECT_NE(std::string::npos, text.find("INI文件不是普通文件：" + fifo));
}

TEST(WinIniFile, MissingEmptyAndCutFilesAreLogged) {
  orvtest::LogCapture log;
  TempDir dir;
  CWinIniFile ini;
  EXPECT_EQ(E_FAIL, ini.Init((dir / "missing.ini").c_str(), 1));
  WriteFile(dir / "empty.ini", "");
  EXPECT_EQ(S_OK, ini.Init((dir / "empty.ini").c_str(), 1));
  WriteFile(dir / "long.ini", "[s]\r\nk=" + std::string(1021, 'x') + "\r\nj=" + std::string(1022, 'y') + "\r\n");
  EXPECT_EQ(S_OK, ini.Init((dir / "long.ini").c_str(), 1));
  // Three lines are ignored here: the key before any section, the line without '=', and "=v" with
  // no key. The comment line is not counted.
  WriteFile(dir / "bad.ini", "k=before any section\n[s]\n; fine\nno key here\n=v\nok=1\n");
  EXPECT_EQ(S_OK, ini.Init((dir / "bad.ini").c_str(), 1));
  EXPECT_EQ(1, ini.LoadProfileInt("s", "ok", 0));
  // Binding in mode 0 writes no log line, which is checked below by the absence of "created.ini".
  EXPECT_EQ(S_OK, ini.Init((dir / "created.ini").c_str(), 0));  // nothing to say
  if (!log.ok()) GTEST_SKIP() << "the process-wide log already ran in this process";
  const std::string text = log.Finish();
  EXPECT_NE(std::string::npos, text.find("无法打开INI文件：" + (dir / "missing.ini")));
  EXPECT_NE(std::string::npos, text.find("INI文件是空的：" + (dir / "empty.ini")));
  // Only the line that lost more than its "\r" counts.
  EXPECT_NE(std::string::npos, text.find("INI文件" + (dir / "long.ini") + "有1行超过1023字节，已截断"));
  EXPECT_NE(std::string::npos, text.find("INI文件" + (dir / "bad.ini") + "有3行不是键值或不在节内，已忽略"));
  EXPECT_EQ(std::string::npos, text.find("created.ini"));
  EXPECT_NE(std::string::npos, text.find(".\\WinIniFile"));
}

TEST(WinIniFile, CopiesAreIndependent) {
  TempDir dir;
  WriteFile(dir / "a.ini", "[s]\nk=1\n");
  WriteFile(dir / "b.ini", "[s]\nk=2\n");
  CWinIniFile a;
  ASSERT_EQ(S_OK, a.Init((dir / "a.ini").c_str(), 1));
  // The copy takes its own table and path, so re-initialising a afterwards leaves b reading a.ini.
  CWinIniFile b(a);
  ASSERT_EQ(S_OK, a.Init((dir / "b.ini").c_str(), 1));
  EXPECT_EQ(1, b.LoadProfileInt("s", "k", 0));
  EXPECT_EQ(2, a.LoadProfileInt("s", "k", 0));
  EXPECT_STREQ((dir / "a.ini").c_str(), b.GetPath());
}

TEST(WinIniFile, ReadsWhatConfigparserWritesAndTheReverse) {
  if (!orvtest::HavePythonIni()) GTEST_SKIP() << "python3 configparser not available";
  const std::vector<orvtest::IniEntry> entries = {
      {"Skin_Main", "BMP_BG", "Skin\\bg.bmp"}, {"Skin_Main", "Rect", "(10, 20, 30, 40)"},
      {"Skin_Main", "Color", "(255,0,128)"},   {"大厅", "名称", "碧澜苑游戏"},
      {"Server", "Port", "5010"},
  };
  TempDir dir;
  // configparser writes the entries, and CWinIniFile must read them back, including the non-ASCII
  // section and the backslash in the path value.
  ASSERT_TRUE(orvtest::PythonWriteIni(dir / "theirs.ini", entries));
  CWinIniFile ini;
  ASSERT_EQ(S_OK, ini.Init((dir / "theirs.ini").c_str(), 1));
  char buf[64];
  ini.LoadProfileString(buf, sizeof(buf), "skin_main", "bmp_bg", "");
  EXPECT_STREQ("Skin\\bg.bmp", buf);
  // "(10, 20, 30, 40)" is left, top, width and height, so right is 10+30 and bottom 20+40.
  EXPECT_EQ(CRect(10, 20, 40, 60), ini.LoadProfileRect("skin_main", "rect", CRect()));
  EXPECT_EQ(0x8000FFu, ini.LoadProfileColor("skin_main", "color", 0));
  ini.LoadProfileString(buf, sizeof(buf), "大厅", "名称", "");
  EXPECT_STREQ("碧澜苑游戏", buf);
  EXPECT_EQ(5010, ini.LoadProfileInt("server", "port", 0));

  const std::string ours = dir / "ours.ini";
  ASSERT_EQ(S_OK, ini.Init(ours.c_str(), 0));
  for (const auto& e : entries) {
    ASSERT_EQ(S_OK, ini.SaveProfileString(std::get<0>(e).c_str(), std::get<1>(e).c_str(), std::get<2>(e).c_str()));
  }
  // SaveProfileInt replaces the existing Port line, so configparser reads one Port with 6010 and
  // the entry order is kept.
  ASSERT_EQ(S_OK, ini.SaveProfileInt("Server", "Port", 6010));
  std::vector<orvtest::IniEntry> read;
  ASSERT_TRUE(orvtest::PythonReadIni(ours, &read));
  const std::vector<orvtest::IniEntry> expected = {
      {"Skin_Main", "BMP_BG", "Skin\\bg.bmp"}, {"Skin_Main", "Rect", "(10, 20, 30, 40)"},
      {"Skin_Main", "Color", "(255,0,128)"},   {"大厅", "名称", "碧澜苑游戏"},
      {"Server", "Port", "6010"},
  };
  EXPECT_EQ(expected, read);
}

}  // namespace
