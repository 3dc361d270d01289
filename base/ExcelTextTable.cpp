/*
 * Reads tab-separated text files into a grid of text cells and answers lookups on it. Each cell is
 * a CExcelString, which owns a malloc'ed text or points at the one shared empty value. A read
 * makes two passes over the file bytes. Measure counts the lines and cells a read would store, so
 * a file beyond the bounds is refused before anything changes. The storing pass then appends rows
 * below those already held, through SetCell. Lookups go through Cell, which gives null for
 * anything outside the grid; the Get overloads fall back to a default, and FindLn and GetDupLns
 * share one scan in Collect.
 */
#include "base/ExcelTextTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/ByteStream.h"
#include "base/ERString.h"
#include "base/ErrorLogSystem.h"

// [SECTION] CExcelString
// [SECTION] Reading
// [SECTION] Lookups

// ---------------------------------------------------------------------------
// [SECTION] CExcelString

namespace {

// Copies exactly `len` bytes and adds a NUL. It throws std::bad_alloc instead of returning null,
// so a failed copy cannot be adopted as a silent empty value.
char* HeapCopy(const char* s, size_t len) {
  char* p = static_cast<char*>(malloc(len + 1));
  if (p == nullptr) throw std::bad_alloc();
  memcpy(p, s, len);
  p[len] = '\0';
  return p;
}

}  // namespace

// The shared empty value: Adopt never frees it, and every empty CExcelString points here.
char CExcelString::m_Default[1] = {'\0'};

CExcelString::CExcelString() : m_pStr(m_Default) {}

// Starts at the shared empty value so that Set's Adopt has nothing to free.
CExcelString::CExcelString(const CExcelString& other) : m_pStr(m_Default) { Set(other.m_pStr); }

CExcelString::CExcelString(const char* text) : m_pStr(m_Default) { Set(text); }

CExcelString::~CExcelString() { Adopt(nullptr); }

// The only place that frees. Any pointer other than m_Default is taken to come from malloc
// (HeapCopy), so m_pStr must never hold memory from elsewhere.
void CExcelString::Adopt(char* text) {
  if (m_pStr != m_Default && m_pStr != nullptr) free(m_pStr);
  m_pStr = text != nullptr ? text : m_Default;
}

void CExcelString::Set(const char* text) {
  // Assigning a string its own text is a no-op. Otherwise, NULL and "" both become the shared
  // empty value rather than a one-byte heap copy.
  if (text == m_pStr) return;
  // Copy before freeing: `text` may point into the current text.
  Adopt(text == nullptr || text[0] == '\0' ? nullptr : HeapCopy(text, strlen(text)));
}

CExcelString& CExcelString::operator=(const CExcelString& other) {
  Set(other.m_pStr);
  return *this;
}

CExcelString& CExcelString::operator=(const char* text) {
  Set(text);
  return *this;
}

CExcelString& CExcelString::operator+=(const CExcelString& other) { return *this += other.m_pStr; }

CExcelString& CExcelString::operator+=(const char* text) {
  if (text == nullptr || text[0] == '\0') return *this;
  // The joined text is built in a std::string first, because `text` may point into m_pStr, which
  // Adopt then frees. For example, "ab" += "cd" gives a new heap "abcd", and the old "ab" is
  // freed.
  const std::string joined = std::string(m_pStr) + text;
  Adopt(HeapCopy(joined.c_str(), joined.size()));
  return *this;
}

// Scans left to right and skips the whole match after each hit, so hits never overlap. "aaa" with
// "aa" → "b" gives "ba" and a count of 1. A NULL newText deletes the matches. The text changes
// only when something matched, and an empty result becomes the shared empty value.
int CExcelString::Replace(const char* oldText, const char* newText) {
  if (oldText == nullptr || oldText[0] == '\0') return 0;
  const size_t oldLen = strlen(oldText);
  std::string out;
  int count = 0;
  const char* p = m_pStr;
  while (*p != '\0') {
    // strncmp stops at the NUL of the remaining text, so a partial match at the end fails without
    // reading past it.
    if (strncmp(p, oldText, oldLen) == 0) {
      if (newText != nullptr) out += newText;
      p += oldLen;
      ++count;
    } else {
      out.push_back(*p++);
    }
  }
  if (count > 0) Adopt(out.empty() ? nullptr : HeapCopy(out.c_str(), out.size()));
  return count;
}

// "abc" gives 4 + 3 + 1 = 8.
int CExcelString::GetSaveSize() const { return 4 + static_cast<int>(strlen(m_pStr)) + 1; }

int CExcelString::Load(const char*& cursor, int left) {
  char* text = nullptr;
  // LoadStr hands back a new[] buffer, which is copied by Set into a malloc'ed text and then
  // released. When nothing was used, the string keeps its old value.
  const int used = LoadStr(cursor, left, text, 0);
  if (used > 0) Set(text);
  delete[] text;
  return used;
}

int CExcelString::Save(char*& cursor, int left) const { return SaveStr(cursor, left, m_pStr); }

// ---------------------------------------------------------------------------
// [SECTION] Reading

namespace {

const char kTableFile[] = ".\\ExcelTextTable";

}  // namespace

CExcelTextTable::CExcelTextTable(int minRows, int minCols)
    : m_nUsedRows(0), m_nUsedCols(0), m_nMinRows(minRows < 1 ? 1 : minRows), m_nMinCols(minCols < 1 ? 1 : minCols) {}

CExcelTextTable::~CExcelTextTable() = default;

// Drops every row but keeps the growth minima.
void CExcelTextTable::Reset() {
  m_Rows.clear();
  m_nUsedRows = 0;
  m_nUsedCols = 0;
}

namespace {

// Makes `v` hold index `i`, reserving at least `step` more places at a time.
template <typename T>
void GrowTo(std::vector<T>& v, size_t i, int step) {
  if (i < v.size()) return;
  // Reserves the largest of i + 1, size + step and double the capacity. With size 0, capacity 0,
  // step 16 and i 3, it reserves 16 and then resizes to 4. Doubling keeps repeated appends cheap.
  if (i >= v.capacity()) v.reserve(std::max({i + 1, v.size() + static_cast<size_t>(step), v.capacity() * 2}));
  v.resize(i + 1);
}

}  // namespace

// Rows are ragged: each row's size is its highest written column plus one, and skipped rows in
// between are created empty. m_nUsedCols records the widest row.
int CExcelTextTable::SetCell(int row, int col, const char* text) {
  if (row < 0 || col < 0 || text == nullptr) return 0;
  GrowTo(m_Rows, static_cast<size_t>(row), m_nMinRows);
  std::vector<CExcelString>& cells = m_Rows[static_cast<size_t>(row)];
  GrowTo(cells, static_cast<size_t>(col), m_nMinCols);
  cells[static_cast<size_t>(col)] = text;
  if (row + 1 > m_nUsedRows) m_nUsedRows = row + 1;
  if (col + 1 > m_nUsedCols) m_nUsedCols = col + 1;
  return 1;
}

namespace {

// What a read would add to the table: the lines stored and the widest of
// them, counted before anything is stored.
struct TableShape {
  int rows = 0;
  int cols = 0;
};

// Walks the file as the reader does; `key` unscrambles from `start`.
TableShape Measure(const std::string& data, size_t start, BYTE key, int skip, int lastLine) {
  // Must follow the storing pass's line rules exactly, or the bounds check would judge a different
  // table. For "a\tb\r\nc" with skip 0, it counts 2 rows, 2 cells wide.
  TableShape shape;
  int line = 0;
  int col = 0;
  bool pending = false;  // the last line has bytes but no line end
  bool afterCr = false;
  for (size_t pos = start; pos < data.size(); ++pos) {
    const char c = static_cast<char>(static_cast<BYTE>(data[pos]) ^ key);
    // A '\n' right after '\r' belongs to the same line end and is skipped. afterCr is updated
    // before the skip, so "\r\r\n" counts two line ends.
    const bool secondHalf = afterCr && c == '\n';
    afterCr = c == '\r';
    if (secondHalf) continue;
    if (c == '\t') {
      ++col;
      pending = true;
      continue;
    }
    if (c != '\r' && c != '\n') {
      pending = true;
      continue;
    }
    if (line >= skip) {
      ++shape.rows;
      shape.cols = std::max(shape.cols, col + 1);
    }
    ++line;
    col = 0;
    pending = false;
    // The same stop as the reader: after line `lastLine` has ended.
    if (lastLine >= 0 && line > lastLine) return shape;
  }
  // A last line without a line end counts when it had any byte or tab.
  if (pending && line >= skip) {
    ++shape.rows;
    shape.cols = std::max(shape.cols, col + 1);
  }
  return shape;
}

}  // namespace

int CExcelTextTable::ReadExcelTable(const char* path, int skip, int lastLine) {
  if (path == nullptr || path[0] == '\0') return 0;
  // With skip ≥ 1 and lastLine below it, no line could be stored, so the call is refused.
  if (skip >= 1 && lastLine >= 0 && lastLine < skip) return 0;
  std::string data;
  switch (platform::ReadRegularFile(platform::MapPath(path), kMaxFileBytes, &data)) {
    case platform::RegularFileResult::kOk:
      break;
    case platform::RegularFileResult::kMissing:
    case platform::RegularFileResult::kError:
      OutputError(kLogError, kTableFile, __LINE__, "无法打开表格文件：%s", path);
      return 0;
    case platform::RegularFileResult::kNotRegular:
      OutputError(kLogError, kTableFile, __LINE__, "表格文件不是普通文件：%s", path);
      return 0;
    case platform::RegularFileResult::kTooLarge:
      OutputError(kLogError, kTableFile, __LINE__, "表格文件%s超过%u字节，不读", path,
                  static_cast<unsigned>(kMaxFileBytes));
      return 0;
  }
  // An empty file is only a warning: the call still returns 1 and leaves the table unchanged.
  if (data.empty()) OutputWarning(kLogWarning, kTableFile, __LINE__, "表格文件是空的：%s", path);

  size_t pos = 0;
  BYTE key = 0;
  // Without the mark, the key stays 0, and XOR with 0 leaves bytes as they are, so one loop serves
  // both kinds of file.
  if (!data.empty() && static_cast<BYTE>(data[0]) == kScrambleMark) {
    key = kScrambleKey;
    pos = 1;
  }
  // Bounds first, so that a file beyond them leaves the table as it was.
  const TableShape shape = Measure(data, pos, key, skip, lastLine);
  // Written as a subtraction so the sum cannot overflow. With 65530 rows held, 10 new rows are
  // refused.
  if (shape.rows > kMaxRows - m_nUsedRows || shape.cols > kMaxCols) {
    OutputError(kLogError, kTableFile, __LINE__, "表格文件%s超过%d行或%d列，不读", path, kMaxRows, kMaxCols);
    return 0;
  }
  // New rows start below those held, and `row` moves only on stored lines, so skipped lines take
  // no row.
  int row = m_nUsedRows;
  int col = 0;
  int line = 0;  // lines ended so far: the index of the current line
  char cell[kMaxCell + 1];
  int cellLen = 0;
  int cutCells = 0;
  bool cutting = false;
  auto stored = [&] { return line >= skip; };
  // Stores the cell (an empty one too) only for stored lines, then resets the length and the cut
  // flag for the next cell.
  auto store = [&] {
    cell[cellLen] = '\0';
    if (stored()) SetCell(row, col, cell);
    cellLen = 0;
    cutting = false;
  };
  bool stop = false;
  bool afterCr = false;
  for (; pos < data.size() && !stop; ++pos) {
    const char c = static_cast<char>(static_cast<BYTE>(data[pos]) ^ key);
    const bool secondHalf = afterCr && c == '\n';
    afterCr = c == '\r';
    switch (c) {
      case '\t':
        store();
        ++col;
        break;
      case '\n':
        // "\r\n" is one line end.
        if (secondHalf) break;
        // A '\n' not preceded by '\r' ends the line just as '\r' does.
        [[fallthrough]];
      case '\r':
        store();
        if (stored()) ++row;
        ++line;
        if (lastLine >= 0 && line > lastLine) stop = true;
        col = 0;
        break;
      default:
        // Longer cells are cut; the rest of the cell is dropped.
        if (cellLen < kMaxCell) {
          cell[cellLen++] = c;
        } else if (!cutting) {
          // Each cut cell is counted once, however much is dropped from it.
          cutting = true;
          ++cutCells;
        }
        break;
    }
  }
  // A last line without an end is stored only when its cell has bytes; SetCell then raises
  // m_nUsedRows, so that line still counts as a row.
  if (!stop && cellLen > 0) store();
  if (cutCells > 0) {
    OutputWarning(kLogWarning, kTableFile, __LINE__, "表格文件%s有%d个格子超过%d字节，已截断", path, cutCells,
                  kMaxCell);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Lookups

const CExcelString* CExcelTextTable::Cell(int row, int col) const {
  // Negative indices, rows past the used count and columns past a short row all give null.
  if (row < 0 || col < 0 || row >= m_nUsedRows) return nullptr;
  const std::vector<CExcelString>& cells = m_Rows[static_cast<size_t>(row)];
  if (static_cast<size_t>(col) >= cells.size()) return nullptr;
  return &cells[static_cast<size_t>(col)];
}

void CExcelTextTable::Get(int row, int col, char* buffer, int size, const char* def) const {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = '\0';
  const CExcelString* c = Cell(row, col);
  // An empty cell takes the default exactly as a missing one does.
  const char* text = (c != nullptr && !c->IsEmpty()) ? static_cast<const char*>(*c) : def;
  if (text != nullptr) ORV_SafeStrCpy(buffer, size, text);
}

void CExcelTextTable::Get(int row, int col, int& value, int def) const {
  const CExcelString* c = Cell(row, col);
  value = (c != nullptr && !c->IsEmpty()) ? platform::Atoi32(*c) : def;
}

void CExcelTextTable::Get(int row, int col, float& value, float def) const {
  const CExcelString* c = Cell(row, col);
  value = (c != nullptr && !c->IsEmpty()) ? static_cast<float>(atof(*c)) : def;
}

void CExcelTextTable::Get(int row, int col, DWORD& value, DWORD def) const {
  const CExcelString* c = Cell(row, col);
  value = (c != nullptr && !c->IsEmpty()) ? platform::StrToUL32(*c) : def;
}

void CExcelTextTable::Get(int row, int col, LONGLONG& value, LONGLONG def) const {
  const CExcelString* c = Cell(row, col);
  value = (c != nullptr && !c->IsEmpty()) ? platform::Atoi64(*c) : def;
}

template <typename Match>
int CExcelTextTable::Collect(int col, Match match, int* rows, int capacity) const {
  int found = 0;
  for (int r = 0; r < m_nUsedRows; ++r) {
    if (rows != nullptr && found >= capacity) break;
    const CExcelString* c = Cell(r, col);
    if (c == nullptr || !match(static_cast<const char*>(*c))) continue;
    if (rows == nullptr) return r;
    rows[found++] = r;
  }
  return rows == nullptr ? -1 : found;
}

int CExcelTextTable::FindLn(int col, int value) const {
  return Collect(col, [value](const char* s) { return platform::Atoi32(s) == value; }, nullptr, 0);
}

int CExcelTextTable::FindLn(int col, const char* text) const {
  if (text == nullptr) return -1;
  return Collect(col, [text](const char* s) { return strcmp(s, text) == 0; }, nullptr, 0);
}

int CExcelTextTable::GetDupLns(int col, int value, int* rows, int capacity) const {
  if (rows == nullptr || capacity <= 0) return 0;
  // Unused slots read 0 afterwards, which is also a valid row index; only the returned count tells
  // them apart.
  memset(rows, 0, sizeof(int) * static_cast<size_t>(capacity));
  return Collect(col, [value](const char* s) { return platform::Atoi32(s) == value; }, rows, capacity);
}

int CExcelTextTable::GetDupLns(int col, const char* text, int* rows, int capacity) const {
  if (rows == nullptr || capacity <= 0) return 0;
  memset(rows, 0, sizeof(int) * static_cast<size_t>(capacity));
  if (text == nullptr) return 0;
  return Collect(col, [text](const char* s) { return strcmp(s, text) == 0; }, rows, capacity);
}

// Pairs are tried in order of the earlier row, then the later one. For rows A, B, B, A, the result
// is 3, found through row 0, before the pair 1 and 2 is reached.
int CExcelTextTable::CheckDup(int /*col*/) const {
  auto equal = [](const std::vector<CExcelString>& a, const std::vector<CExcelString>& b) {
    // Rows of different lengths differ even when the extra cells are empty. The reader stores
    // "x\t" as two cells and "x" as one, so these rows are not equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (strcmp(a[i], b[i]) != 0) return false;
    }
    return true;
  };
  for (int i = 0; i < m_nUsedRows; ++i) {
    for (int j = i + 1; j < m_nUsedRows; ++j) {
      if (equal(m_Rows[static_cast<size_t>(i)], m_Rows[static_cast<size_t>(j)])) return j;
    }
  }
  return -1;
}
