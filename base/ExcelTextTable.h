// Tab-separated text tables: lists kept as spreadsheets (server lists, game
// logos, mirrors, the fan table, robot chat lines), one row a line and one
// cell between tabs, read into a grid of text cells.
//
// File format: bytes; "\t" ends a cell; "\r\n", "\n" or "\r" ends a cell
// and its line (files saved on Windows and on Linux read alike), and the
// last line needs no end; no quoting. A cell keeps at most kMaxCell bytes. A first byte 0x80 marks a
// scrambled file: every following byte is XORed with kScrambleKey.
//
// Tables are outside input, so the reader is bounded: only regular files
// are read (a pipe or a device is refused at once), of at most
// kMaxFileBytes, and a read that would leave the table with more than
// kMaxRows rows or give a line more than kMaxCols cells is refused whole,
// logged, and leaves the table as it was. What a table holds in memory is
// then a small multiple of its files.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/core.h"

// An owned text on the C heap; the empty value is the shared `m_Default`.
class CExcelString {
 public:
  CExcelString();
  CExcelString(const CExcelString& other);
  CExcelString(const char* text);  // NOLINT: implicit as in the original
  ~CExcelString();

  bool IsEmpty() const { return m_pStr == nullptr || m_pStr[0] == '\0'; }
  // NULL and "" both give the empty value.
  void Set(const char* text);
  CExcelString& operator=(const CExcelString& other);
  CExcelString& operator=(const char* text);
  CExcelString& operator+=(const CExcelString& other);
  CExcelString& operator+=(const char* text);
  // Replaces every non-overlapping occurrence, left to right; the count.
  int Replace(const char* oldText, const char* newText);
  operator const char*() const { return m_pStr; }  // NOLINT

  // 4 + length + 1: the bytes Save writes.
  int GetSaveSize() const;
  // Through the byte streams (SaveStr / LoadStr); bytes used, 0 on failure.
  int Load(const char*& cursor, int left);
  int Save(char*& cursor, int left) const;

  static char m_Default[1];

 private:
  // Takes a malloc'ed text (NULL: the empty value), freeing the old one.
  void Adopt(char* text);

  char* m_pStr;
};

class CExcelTextTable {
 public:
  // Growth minima: rows and cells reserved at least at a time (below 1: 1).
  explicit CExcelTextTable(int minRows = 1, int minCols = 1);
  virtual ~CExcelTextTable();
  CExcelTextTable(const CExcelTextTable&) = default;
  CExcelTextTable& operator=(const CExcelTextTable&) = default;

  // Appends the file's lines below the rows held: lines before `skip` are
  // not stored, and reading stops after line `lastLine` when it is >= 0.
  // 1, or 0 when lastLine < skip (both set), the file cannot be opened or
  // is not a regular file, or it is beyond the bounds above.
  int ReadExcelTable(const char* path, int skip, int lastLine);
  int GetNumLines() const { return m_nUsedRows; }

  // The cell, else the default, else "", cut to size - 1 bytes. A cell
  // that is empty or outside the table gives the default.
  void Get(int row, int col, char* buffer, int size, const char* def) const;
  void Get(int row, int col, int& value, int def) const;
  void Get(int row, int col, float& value, float def) const;
  void Get(int row, int col, DWORD& value, DWORD def) const;
  void Get(int row, int col, LONGLONG& value, LONGLONG def) const;

  // The first row whose cell in `col` reads (atoi) as `value`, or equals
  // `text` exactly; -1 when none. Rows without that column are skipped.
  int FindLn(int col, int value) const;
  int FindLn(int col, const char* text) const;
  // Clears `capacity` entries of `rows`, then lists every matching row in
  // order, at most `capacity`; returns how many.
  int GetDupLns(int col, int value, int* rows, int capacity) const;
  int GetDupLns(int col, const char* text, int* rows, int capacity) const;
  // The first row equal cell for cell to an earlier one (earlier row
  // first), or -1. Whole rows are compared; `col` has no effect.
  int CheckDup(int col) const;

  void Reset();

  static constexpr int kMaxCell = 255;       // bytes kept of a cell
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;
  static constexpr int kMaxRows = 65536;     // rows a table holds
  static constexpr int kMaxCols = 256;       // cells of a line
  static constexpr BYTE kScrambleMark = 0x80;  // first byte of a scrambled file
  static constexpr BYTE kScrambleKey = 0xA7;   // XORed into its other bytes

 private:
  // Stores `text` at (row, col), growing the grid. 0 for a negative index
  // or NULL text, else 1.
  int SetCell(int row, int col, const char* text);
  const CExcelString* Cell(int row, int col) const;
  template <typename Match>
  int Collect(int col, Match match, int* rows, int capacity) const;

  std::vector<std::vector<CExcelString>> m_Rows;
  int m_nUsedRows;
  int m_nUsedCols;
  int m_nMinRows;
  int m_nMinCols;
};
