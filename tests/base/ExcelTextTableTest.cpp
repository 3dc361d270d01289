/*
 * Checks the tab-separated table reader and its owned string type by writing files to a temporary
 * folder and reading them back through Get. A read takes an optional skip and last line index; CR,
 * LF and CR LF each end a line, and a file that starts with the scramble mark has its bytes XORed
 * with the key. Cells longer than 255 bytes are cut and logged. Folders, devices, pipes, oversized
 * files and lines or row totals past the bounds are refused whole, leaving the rows already held.
 * Reads append to those rows until Reset, and the Cell and Dump helpers turn what is held back
 * into text for comparison.
 */
#include "base/ExcelTextTable.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/ByteStream.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::TempDir;
using orvtest::WriteFile;

// Reads one cell through the char-buffer form of Get with a byte limit and an optional default.
// The buffer is one byte longer than the limit and pre-filled with 'X', so any byte Get leaves
// unwritten stays 'X'.
std::string Cell(const CExcelTextTable& t, int row, int col, const char* def = nullptr, int size = 512) {
  std::vector<char> buf(static_cast<size_t>(size) + 1, 'X');
  t.Get(row, col, buf.data(), size, def);
  return buf.data();
}

// Every row as cells joined by '|', rows joined by '/'.
std::string Dump(const CExcelTextTable& t) {
  std::string out;
  for (int r = 0; r < t.GetNumLines(); ++r) {
    if (r > 0) out += '/';
    // Only the first eight columns are read. The "" default makes missing cells empty, and the
    // trimming of trailing '|' turns a row with no cells into "".
    for (int c = 0; c < 8; ++c) {
      if (c > 0) out += '|';
      out += Cell(t, r, c, "");
    }
    while (!out.empty() && out.back() == '|') out.pop_back();
  }
  return out;
}

// -1 for skip or last means no bound. skip is the first line index kept and last is the last one,
// inclusive, so skip 1 with last 1 keeps only the empty middle line. A last before skip keeps
// nothing and returns 0. LF then CR counts as two line ends, while CR then LF is one. An empty
// file, or one holding only the scramble mark, reads successfully with no rows.
TEST(ExcelTextTable, ReadsLinesCellsAndRanges) {
  struct Case {
    const char* name;
    std::string bytes;
    int skip;
    int last;
    int result;
    int lines;
    std::string dump;
  };
  const std::string abc = "a\tb\r\n\r\nc";
  const Case cases[] = {
      {"whole file", abc, -1, -1, 1, 3, "a|b//c"},
      {"one line in the middle", abc, 1, 1, 1, 1, ""},
      {"from a line on", abc, 2, -1, 1, 1, "c"},
      {"up to a line", abc, -1, 0, 1, 1, "a|b"},
      {"last line before skip", abc, 2, 1, 0, 0, ""},
      {"empty cells keep their place", "\t\tx\r1\t\t\r", -1, -1, 1, 2, "||x/1"},
      {"line feeds end lines as CR LF does", "a\tb\n\nc", -1, -1, 1, 3, "a|b//c"},
      {"line feeds after a heading", "名称\t地址\n一区\t127.0.0.1\n二区\t127.0.0.2\n", 1, -1, 1, 2,
       "一区|127.0.0.1/二区|127.0.0.2"},
      {"line feeds up to a line", "a\nb\nc\n", -1, 1, 1, 2, "a/b"},
      {"endings mixed", "a\r\nb\nc\rd", -1, -1, 1, 4, "a/b/c/d"},
      {"LF before CR is two ends", "a\n\rb", -1, -1, 1, 3, "a//b"},
      {"last line without an ending", "a\tb\r\nc\td", -1, -1, 1, 2, "a|b/c|d"},
      {"a trailing tab adds nothing", "a\t", -1, -1, 1, 1, "a"},
      {"empty file", "", -1, -1, 1, 0, ""},
      {"scrambled, nothing after the mark", orvtest::Bytes({0x80}), -1, -1, 1, 0, ""},
      {"GBK cells", "碧澜苑\t游戏\r", -1, -1, 1, 1, "碧澜苑|游戏"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "t.txt", c.bytes);
    // A fresh table for each case, since reads append to the rows already held.
    CExcelTextTable t(50, 4);
    EXPECT_EQ(c.result, t.ReadExcelTable((dir / "t.txt").c_str(), c.skip, c.last));
    EXPECT_EQ(c.lines, t.GetNumLines());
    EXPECT_EQ(c.dump, Dump(t));
  }
}

TEST(ExcelTextTable, ScrambledFiles) {
  TempDir dir;
  // The file is the mark byte followed by each text byte XORed with the key, and reading it must
  // undo both.
  std::string bytes(1, static_cast<char>(CExcelTextTable::kScrambleMark));
  for (char c : std::string("1001\t徐州麻将\r\n2001\t跑得快\r\n")) {
    bytes.push_back(static_cast<char>(static_cast<BYTE>(c) ^ CExcelTextTable::kScrambleKey));
  }
  WriteFile(dir / "s.txt", bytes);
  CExcelTextTable t;
  ASSERT_EQ(1, t.ReadExcelTable((dir / "s.txt").c_str(), -1, -1));
  EXPECT_EQ("1001|徐州麻将/2001|跑得快", Dump(t));
}

TEST(ExcelTextTable, LongCellsAreCut) {
  TempDir dir;
  WriteFile(dir / "l.txt", std::string(300, 'x') + "\tnext\r" + std::string(255, 'y') + "\r");
  CExcelTextTable t;
  ASSERT_EQ(1, t.ReadExcelTable((dir / "l.txt").c_str(), -1, -1));
  // The 300-byte cell keeps its first 255 bytes while the 255-byte cell is kept whole, which sets
  // the limit at 255. Cutting one cell does not disturb the next cell on the line.
  EXPECT_EQ(std::string(255, 'x'), Cell(t, 0, 0));
  EXPECT_EQ("next", Cell(t, 0, 1));
  EXPECT_EQ(std::string(255, 'y'), Cell(t, 1, 0));
}

TEST(ExcelTextTable, MissingEmptyAndCutFilesAreLogged) {
  orvtest::LogCapture log;
  TempDir dir;
  CExcelTextTable t;
  // A missing file returns 0. An empty file returns 1 but is still logged. The long file has two
  // cells over 255 bytes (256 and 300), reported in one message with the count 2, while its
  // 255-byte cell is not counted.
  EXPECT_EQ(0, t.ReadExcelTable((dir / "none.txt").c_str(), -1, -1));
  WriteFile(dir / "empty.txt", "");
  EXPECT_EQ(1, t.ReadExcelTable((dir / "empty.txt").c_str(), -1, -1));
  WriteFile(dir / "long.txt", std::string(256, 'x') + "\t" + std::string(300, 'y') + "\r" + std::string(255, 'z'));
  EXPECT_EQ(1, t.ReadExcelTable((dir / "long.txt").c_str(), -1, -1));
  // The capture only sees messages when the process-wide log has not already started, so otherwise
  // the checks are skipped.
  if (!log.ok()) GTEST_SKIP() << "the process-wide log already ran in this process";
  const std::string text = log.Finish();
  EXPECT_NE(std::string::npos, text.find("无法打开表格文件：" + (dir / "none.txt")));
  EXPECT_NE(std::string::npos, text.find("表格文件是空的：" + (dir / "empty.txt")));
  EXPECT_NE(std::string::npos, text.find("表格文件" + (dir / "long.txt") + "有2个格子超过255字节，已截断"));
}

TEST(ExcelTextTable, MissingFilesAndBadArguments) {
  TempDir dir;
  CExcelTextTable t;
  EXPECT_EQ(0, t.ReadExcelTable((dir / "none.txt").c_str(), -1, -1));
  EXPECT_EQ(0, t.ReadExcelTable(nullptr, -1, -1));
  EXPECT_EQ(0, t.ReadExcelTable("", -1, -1));
  // A null path, an empty path and a folder all fail and store nothing.
  EXPECT_EQ(0, t.ReadExcelTable(dir.path().c_str(), -1, -1));
  EXPECT_EQ(0, t.GetNumLines());
}

// Hostile tables: each is refused whole, promptly, and leaves the rows
// already held as they were.
TEST(ExcelTextTable, FilesBeyondTheBoundsAreRefusedWhole) {
  TempDir dir;
  const std::string fifo = dir / "pipe.txt";
  // The pipe is refused without waiting for a writer, which it would have to do if opened for
  // blocking reads.
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));  // no writer: a blocking open would wait for ever
  const std::string huge = dir / "huge.txt";
  WriteFile(huge, "a\r");
  // Sparse: no disk is spent on it.
  ASSERT_EQ(0, ::truncate(huge.c_str(), static_cast<off_t>(CExcelTextTable::kMaxFileBytes) + 1));
  std::string wide;
  // With the final tab the line has kMaxCols + 1 cells, the last one empty. Dropping that tab at
  // the reuse of this text further down leaves exactly kMaxCols, which is read.
  for (int i = 0; i < CExcelTextTable::kMaxCols; ++i) wide += "c\t";
  WriteFile(dir / "wide.txt", wide + "\r");  // one cell more than a line may hold
  // The row bound counts rows already held: the one held row plus kMaxRows empty lines is one too
  // many.
  WriteFile(dir / "flood.txt", std::string(CExcelTextTable::kMaxRows, '\r'));  // with "held": one row too many
  struct Case {
    const char* what;
    std::string path;
  };
  const Case refused[] = {
      {"a named pipe", fifo},
      {"a device", "/dev/zero"},
      {"a folder", dir.path()},
      {"beyond the file size", huge},
      {"a line of too many cells", dir / "wide.txt"},
      {"more rows than a table holds", dir / "flood.txt"},
  };
  WriteFile(dir / "held.txt", "x\ty\r");
  for (const Case& c : refused) {
    // Each case starts from a table holding "x|y", so the refused read can be checked to leave it
    // unchanged.
    CExcelTextTable t(3, 2);
    ASSERT_EQ(1, t.ReadExcelTable((dir / "held.txt").c_str(), -1, -1));
    EXPECT_EQ(0, t.ReadExcelTable(c.path.c_str(), -1, -1)) << c.what;
    ASSERT_EQ(1, t.GetNumLines()) << c.what;
    EXPECT_EQ("x|y", Dump(t)) << c.what;
  }

  // At the bounds a file is read whole; lines that are not stored do not
  // count.
  CExcelTextTable rows;
  ASSERT_EQ(1, rows.ReadExcelTable((dir / "flood.txt").c_str(), 1, -1));
  EXPECT_EQ(CExcelTextTable::kMaxRows - 1, rows.GetNumLines());
  WriteFile(dir / "two.txt", "p\rq\r");
  EXPECT_EQ(0, rows.ReadExcelTable((dir / "two.txt").c_str(), -1, -1)) << "one row over the bound";
  EXPECT_EQ(1, rows.ReadExcelTable((dir / "two.txt").c_str(), -1, 0)) << "its first line is the last row allowed";
  EXPECT_EQ(CExcelTextTable::kMaxRows, rows.GetNumLines());
  EXPECT_EQ("p", Cell(rows, CExcelTextTable::kMaxRows - 1, 0));
  WriteFile(dir / "wide.txt", wide.substr(0, wide.size() - 1) + "\r" + std::string(CExcelTextTable::kMaxRows, '\r'));
  CExcelTextTable cols;
  // last 0 stores only the first line, so the empty lines after it test nothing and only the cell
  // bound applies.
  ASSERT_EQ(1, cols.ReadExcelTable((dir / "wide.txt").c_str(), -1, 0));
  EXPECT_EQ(1, cols.GetNumLines());
  EXPECT_EQ("c", Cell(cols, 0, CExcelTextTable::kMaxCols - 1));
}

TEST(ExcelTextTable, RefusedFilesAreLogged) {
  orvtest::LogCapture log;
  TempDir dir;
  const std::string huge = dir / "huge.txt";
  WriteFile(huge, "");
  ASSERT_EQ(0, ::truncate(huge.c_str(), static_cast<off_t>(CExcelTextTable::kMaxFileBytes) + 1));
  WriteFile(dir / "flood.txt", std::string(CExcelTextTable::kMaxRows + 1, '\r'));
  CExcelTextTable t;
  // The messages name the file and carry the bounds: 4194304 bytes, 65536 rows and 256 columns.
  // kMaxRows + 1 lines are refused even by an empty table.
  EXPECT_EQ(0, t.ReadExcelTable(dir.path().c_str(), -1, -1));
  EXPECT_EQ(0, t.ReadExcelTable(huge.c_str(), -1, -1));
  EXPECT_EQ(0, t.ReadExcelTable((dir / "flood.txt").c_str(), -1, -1));
  if (!log.ok()) GTEST_SKIP() << "the process-wide log already ran in this process";
  const std::string text = log.Finish();
  EXPECT_NE(std::string::npos, text.find("表格文件不是普通文件：" + dir.path()));
  EXPECT_NE(std::string::npos, text.find("表格文件" + huge + "超过4194304字节，不读"));
  EXPECT_NE(std::string::npos, text.find("表格文件" + (dir / "flood.txt") + "超过65536行或256列，不读"));
}

TEST(ExcelTextTable, ReadsAppendAndResetEmpties) {
  TempDir dir;
  WriteFile(dir / "a.txt", "a\r");
  WriteFile(dir / "b.txt", "b1\rb2\r");
  CExcelTextTable t;
  ASSERT_EQ(1, t.ReadExcelTable((dir / "a.txt").c_str(), -1, -1));
  ASSERT_EQ(1, t.ReadExcelTable((dir / "b.txt").c_str(), -1, -1));
  EXPECT_EQ("a/b1/b2", Dump(t));
  // The copy keeps its own rows, unaffected by Reset on the original. After Reset a missing cell
  // reads as its default.
  CExcelTextTable copy(t);
  t.Reset();
  EXPECT_EQ(0, t.GetNumLines());
  EXPECT_EQ("", Cell(t, 0, 0, ""));
  EXPECT_EQ("a/b1/b2", Dump(copy));
}

TEST(ExcelTextTable, TypedGetsAndDefaults) {
  TempDir dir;
  WriteFile(dir / "n.txt", "12abc\t\t-1\r1.5\t9999999999\t-9000000000\r");
  CExcelTextTable t;
  ASSERT_EQ(1, t.ReadExcelTable((dir / "n.txt").c_str(), -1, -1));
  int i = 0;
  // Leading digits are parsed, so "12abc" gives 12. An empty cell, a missing row or column and
  // negative indexes all give the default. 9999999999 is held at INT32_MAX for int, while "-1" and
  // 9999999999 both give 0xFFFFFFFF for DWORD. LONGLONG holds -9000000000.
  t.Get(0, 0, i, -5);
  EXPECT_EQ(12, i);
  t.Get(0, 1, i, -5);  // empty cell
  EXPECT_EQ(-5, i);
  t.Get(99, 0, i, -6);  // no such row
  EXPECT_EQ(-6, i);
  t.Get(0, 7, i, -7);  // no such column
  EXPECT_EQ(-7, i);
  t.Get(-1, -1, i, -8);
  EXPECT_EQ(-8, i);
  t.Get(1, 1, i, 0);
  EXPECT_EQ(INT32_MAX, i);
  DWORD dw = 0;
  t.Get(0, 2, dw, 7u);
  EXPECT_EQ(0xFFFFFFFFu, dw);
  t.Get(1, 1, dw, 7u);
  EXPECT_EQ(0xFFFFFFFFu, dw);
  LONGLONG i64 = 0;
  t.Get(1, 2, i64, 0);
  EXPECT_EQ(-9000000000LL, i64);
  float f = 0;
  t.Get(1, 0, f, 2.0f);
  EXPECT_FLOAT_EQ(1.5f, f);
  t.Get(0, 1, f, 2.0f);
  EXPECT_FLOAT_EQ(2.0f, f);

  // A limit of 3 bytes keeps two bytes plus the terminator, and a default is cut the same way
  // ("def" becomes "de"). An empty cell uses the default, or gives "" when there is none.
  EXPECT_EQ("12", Cell(t, 0, 0, "d", 3));
  EXPECT_EQ("d", Cell(t, 0, 1, "d"));
  EXPECT_EQ("", Cell(t, 0, 1));
  EXPECT_EQ("de", Cell(t, 5, 5, "def", 3));
}

TEST(ExcelTextTable, FindingRows) {
  TempDir dir;
  WriteFile(dir / "f.txt", "05\tx\r5\ty\rshort\r5\tx\r05\tx\r");
  CExcelTextTable t;
  ASSERT_EQ(1, t.ReadExcelTable((dir / "f.txt").c_str(), -1, -1));
  // The number form compares values, so "05" matches 5 at row 0. The text form compares bytes, so
  // "5" first matches at row 1. The first matching row is returned and null text gives -1. No row
  // has a column 2, so that search gives -1.
  EXPECT_EQ(0, t.FindLn(0, 5));
  EXPECT_EQ(1, t.FindLn(0, "5"));
  EXPECT_EQ(-1, t.FindLn(0, "6"));
  EXPECT_EQ(-1, t.FindLn(0, nullptr));
  EXPECT_EQ(1, t.FindLn(1, "y"));  // "short" has no column 1
  EXPECT_EQ(-1, t.FindLn(2, 0));
  EXPECT_EQ(2, t.FindLn(0, 0));    // "short" reads as 0

  int rows[6] = {9, 9, 9, 9, 9, 9};
  // The first max entries are set to 0 and then the matching rows are written from the start, up
  // to max. Four rows hold 5, so rows[4] becomes 0 and rows[5] keeps 9.
  EXPECT_EQ(4, t.GetDupLns(0, 5, rows, 5));
  EXPECT_EQ((std::vector<int>{0, 1, 3, 4, 0, 9}), std::vector<int>(rows, rows + 6));
  EXPECT_EQ(2, t.GetDupLns(1, "x", rows, 2));
  EXPECT_EQ((std::vector<int>{0, 3, 3, 4, 0, 9}), std::vector<int>(rows, rows + 6));  // only 2 cleared
  EXPECT_EQ(0, t.GetDupLns(1, "none", rows, 6));
  EXPECT_EQ(0, t.GetDupLns(1, "x", nullptr, 6));

  // The scan starts at the top, and row 0's "05" is repeated first at row 4, which is returned.
  // Rows 1 and 3 also repeat each other, and row 1's "5" is not taken as a repeat of "05".
  EXPECT_EQ(4, t.CheckDup(0));  // row 4 repeats row 0
  CExcelTextTable unique;
  WriteFile(dir / "u.txt", "a\tb\ra\rb\ta\r");
  ASSERT_EQ(1, unique.ReadExcelTable((dir / "u.txt").c_str(), -1, -1));
  EXPECT_EQ(-1, unique.CheckDup(3));
}

// Mirrors the byte string class: empty values share m_Default, assignment and += may read the
// string's own text, Replace counts matches and ignores an empty pattern, and a copy keeps its own
// text. The save format is the same, giving 4 + 6 + 1 = 11 bytes and 5 for an empty value.
TEST(CExcelString, OwnsItsTextAndStreamsIt) {
  CExcelString a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(CExcelString::m_Default, static_cast<const char*>(a));
  a = "";
  EXPECT_EQ(CExcelString::m_Default, static_cast<const char*>(a));
  a.Set(nullptr);
  EXPECT_TRUE(a.IsEmpty());
  a = "abcabc";
  a = static_cast<const char*>(a) + 3;  // its own text
  EXPECT_STREQ("abc", a);
  a += a;
  EXPECT_STREQ("abcabc", a);
  EXPECT_EQ(2, a.Replace("b", "xx"));
  EXPECT_STREQ("axxcaxxc", a);
  EXPECT_EQ(0, a.Replace("", "y"));
  CExcelString b(a);
  EXPECT_EQ(2, a.Replace("axxc", ""));
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_STREQ("axxcaxxc", b);

  const CExcelString text("碧澜苑");
  EXPECT_EQ(4 + 6 + 1, text.GetSaveSize());
  std::vector<char> bytes(static_cast<size_t>(text.GetSaveSize() + CExcelString().GetSaveSize()));
  char* w = bytes.data();
  EXPECT_EQ(11, text.Save(w, static_cast<int>(bytes.size())));
  EXPECT_EQ(5, CExcelString().Save(w, 5));
  const char* r = bytes.data();
  CExcelString back("old");
  EXPECT_EQ(11, back.Load(r, static_cast<int>(bytes.size())));
  EXPECT_STREQ("碧澜苑", back);
  EXPECT_EQ(5, back.Load(r, 5));
  EXPECT_EQ(CExcelString::m_Default, static_cast<const char*>(back));
  EXPECT_EQ(0, back.Load(r, 0));
}

}  // namespace
