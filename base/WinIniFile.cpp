/*
 * Implements the INI reader and the single-key file functions. Init opens the file through
 * OpenIniFile; for a read, Parse takes lines from ReadLine and stores each value in a map under
 * "section.key", with section and key trimmed and lowercased. The typed getters go through Find,
 * which treats an empty value as missing, then remove blanks and tabs and convert the value.
 * Screen and bounded getters also bound the value and log it once through FirstReport's
 * process-wide set. The reader's setters never touch the map; they call the free functions, which
 * check the file on every call and then use GetPrivateProfileString or WritePrivateProfileString.
 */
#include "base/WinIniFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"

// [SECTION] Text helpers
// [SECTION] Reading files
// [SECTION] CWinIniFile
// [SECTION] Free functions

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Text helpers

constexpr int kMaxLineScan = 50000;  // bytes of one line looked at
// The source name given with __LINE__ to every log call in this file.
const char kWinIniFile[] = ".\\WinIniFile";

// Tests the byte directly against space and '\t' through '\r'. A GBK lead byte, negative as a
// char, therefore never counts as blank.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// When every byte is blank, begin reaches end and the result is "".
std::string Trim(const char* begin, const char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  return std::string(begin, end);
}

// Parse uses this for stored section names and keys, and LookupKey uses it for queries, so case
// and surrounding blanks never affect a match.
std::string TrimLower(const char* begin, const char* end) {
  std::string s = Trim(begin, end);
  platform::GbkMakeLower(&s[0]);
  return s;
}

// Builds the map key the same way Parse does, e.g. (" Server ", "IP") gives "server.ip".
std::string LookupKey(const char* section, const char* key) {
  return TrimLower(section, section + strlen(section)) + "." + TrimLower(key, key + strlen(key));
}

// The value without any blank or tab (neither is ever a trail byte).
std::string Squeeze(const std::string& value) {
  std::string s;
  s.reserve(value.size());
  // Only space and tab are dropped, so "( 1, 2 )" becomes "(1,2)".
  for (char c : value) {
    if (c != ' ' && c != '\t') s.push_back(c);
  }
  return s;
}

// Reads "(%d,%d,...)" as scanf would: up to n numbers, stopping at the
// first mismatch; numbers not read stay 0.
void ScanNumbers(const std::string& text, int* out, int n) {
  // All outputs are zeroed first, so any number that is not reached reads as 0.
  for (int i = 0; i < n; ++i) out[i] = 0;
  const char* p = text.c_str();
  for (int i = 0; i < n; ++i) {
    // No closing ')' is checked: "(10,20" gives 10,20, while "(10;20)" gives 10,0 because ';' is
    // not the ',' expected.
    const char expected = i == 0 ? '(' : ',';
    if (*p != expected) return;
    ++p;
    const char* end = nullptr;
    const int v = platform::StrToL32(p, &end);
    // When StrToL32 consumes nothing, there was no number here, and scanning stops.
    if (end == p) return;
    out[i] = v;
    p = end;
  }
}

// Keeps the low 32 bits, so a sum past INT_MAX wraps modulo 2^32; e.g. 2147483647 + 10 gives
// -2147483639.
int Clip(int64_t v) { return static_cast<int>(static_cast<uint32_t>(v)); }

COLORREF ParseColor(const std::string& value) {
  int c[3];
  ScanNumbers(Squeeze(value), c, 3);
  // Each part keeps its low 8 bits, so 300 becomes 44.
  return RGB(static_cast<BYTE>(c[0]), static_cast<BYTE>(c[1]), static_cast<BYTE>(c[2]));
}

CRect ParseRect(const std::string& value) {
  int r[4];
  ScanNumbers(Squeeze(value), r, 4);
  // A negative width or height counts as 0, and the sums are done in 64 bits before Clip; e.g.
  // "(10,20,-5,30)" gives (10,20,10,50).
  const int64_t w = r[2] > 0 ? r[2] : 0;
  const int64_t h = r[3] > 0 ? r[3] : 0;
  return CRect(r[0], r[1], Clip(r[0] + w), Clip(r[1] + h));
}

CPoint ParsePoint(const std::string& value) {
  int p[2];
  ScanNumbers(Squeeze(value), p, 2);
  return CPoint(p[0], p[1]);
}

CSize ParseSize(const std::string& value) {
  int s[2];
  ScanNumbers(Squeeze(value), s, 2);
  return CSize(s[0] > 0 ? s[0] : 0, s[1] > 0 ? s[1] : 0);
}

// Geometry beyond what a screen holds, before it is bounded. A negative
// size is the format's own 0, not a value past the bound.
bool OffScreen(int v) { return v < -platform::kCoordLimit || v > platform::kCoordLimit; }
// Only the upper bound is tested, because a negative size reads as 0.
bool Oversized(int v) { return v > platform::kCoordLimit; }

// Whether a value past its bound is reported for the first time: every
// control reads its file through a reader of its own, so the same value of
// the same file would otherwise be logged once a control. Remembered by a
// hash of the file, section, key and value (an edited value is new); once
// kMaxReported are remembered, later ones are logged without being kept.
constexpr size_t kMaxReported = 4096;

bool FirstReport(const char* path, const char* section, const char* key, const std::string& value) {
  // The FNV-1a 64-bit offset basis and prime.
  uint64_t hash = 14695981039346656037ull;
  auto add = [&hash](const std::string& part) {
    for (char c : part) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    // Hashing a separator after each part keeps ("ab","c") and ("a","bc") apart.
    hash = (hash ^ 0xFFu) * 1099511628211ull;  // no GBK text holds 0xFF
  };
  add(path);
  // Section and key are normalised as lookups are, but the value is raw, so changing only its
  // spacing counts as a new value.
  add(TrimLower(section, section + strlen(section)));
  add(TrimLower(key, key + strlen(key)));
  add(value);
  // Never destroyed: readers at exit still find them.
  static std::mutex* const lock = new std::mutex;
  static std::unordered_set<uint64_t>* const reported = new std::unordered_set<uint64_t>;
  std::lock_guard<std::mutex> guard(*lock);
  if (reported->count(hash) != 0) return false;
  if (reported->size() < kMaxReported) reported->insert(hash);
  return true;
}

void LogOffScreen(const char* path, const char* section, const char* key, const std::string& value) {
  if (!FirstReport(path, section, key, value)) return;
  OutputWarning(kLogWarning, kWinIniFile, __LINE__, "INI文件%s中[%s]%s的值%s超出屏幕范围（±%d），已限制", path,
                section, key, value.c_str(), platform::kCoordLimit);
}

// A null buffer or a size of 0 or less leaves the buffer untouched and gives 0. A null text gives
// "". The result is the length stored, which is shorter than the text when the copy is cut.
int CopyText(char* buffer, int size, const char* text) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  if (text == nullptr) return 0;
  ORV_SafeStrCpy(buffer, size, text);
  return static_cast<int>(strlen(buffer));
}

// ---------------------------------------------------------------------------
// [SECTION] Reading files

// A regular file for reading; mode 0 creates a missing one.
FILE* OpenIniFile(const char* path, int mode, platform::RegularFileResult* result) {
  // Both the open and the create below use the mapped path.
  const std::string osPath = platform::MapPath(path);
  FILE* f = platform::OpenRegularFile(osPath, nullptr, result);
  // Only a missing file in mode 0 is created. A file that is not regular, or an open error, leaves
  // f null with the result that Init uses to choose its message.
  if (f == nullptr && *result == platform::RegularFileResult::kMissing && mode == 0) {
    // Opening in "ab" mode creates the file but never truncates one that appeared in the meantime.
    f = fopen(osPath.c_str(), "ab");
    *result = f != nullptr ? platform::RegularFileResult::kOk : platform::RegularFileResult::kError;
  }
  return f;
}

}  // namespace

namespace {

// ErsFileReadLine, telling also whether the line was cut.
int ReadLine(FILE* file, char* buffer, int size, bool* cut) {
  *cut = false;
  // The buffer is emptied before the null-file check, so a caller gets "" even when 0 is returned.
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (file == nullptr) return 0;
  int taken = 0;
  int kept = 0;
  bool ended = false;
  // At most kMaxLineScan bytes are taken per call; whatever is left of a longer line starts the
  // next call.
  while (taken < kMaxLineScan) {
    const int c = fgetc(file);
    if (c == EOF) break;
    ++taken;
    if (c == '\n') {
      ended = true;
      break;
    }
    // Keeps at most size - 1 bytes to leave room for the terminator. Later bytes are consumed but
    // dropped. A "\r" kept before the "\n" is removed later, when Parse trims the value.
    if (buffer != nullptr && kept < size - 1) {
      buffer[kept++] = static_cast<char>(c);
    } else if (c != '\r') {
      *cut = true;  // a dropped "\r" before "\n" loses nothing
    }
  }
  // A line of exactly kMaxLineScan bytes still owns its "\n".
  if (!ended && taken == kMaxLineScan) {
    // Peeks one byte. A "\n" is consumed and counted, so a line of exactly 50000 bytes returns
    // 50001 and no empty line follows it. Any other byte is pushed back to start the next line.
    const int c = fgetc(file);
    if (c == '\n') {
      ++taken;
    } else if (c != EOF) {
      ungetc(c, file);
      *cut = true;
    }
  }
  if (buffer != nullptr && size > 0) buffer[kept] = '\0';
  // An empty line still returns 1 for its "\n", so 0 means only the end of the file.
  return taken;
}

}  // namespace

// The public form drops the cut flag.
int ErsFileReadLine(FILE* file, char* buffer, int size) {
  bool cut = false;
  return ReadLine(file, buffer, size, &cut);
}

// ---------------------------------------------------------------------------
// [SECTION] CWinIniFile

CWinIniFile::CWinIniFile() : m_bInit(0), m_bEncrypted(0) { m_szPath[0] = '\0'; }

CWinIniFile::~CWinIniFile() = default;

HRESULT CWinIniFile::Init(const char* path, int mode) {
  if (path == nullptr || path[0] == '\0') return E_INVALIDARG;
  // For a read, the table is emptied even if the open below fails. Mode 0 keeps whatever an
  // earlier read left in it.
  if (mode != 0) m_Table.clear();
  // The object stays unbound until success, so after a failed Init, IsInit is false and every
  // setter returns E_FAIL.
  m_bInit = 0;
  m_szPath[0] = '\0';
  platform::RegularFileResult result = platform::RegularFileResult::kOk;
  FILE* f = OpenIniFile(path, mode, &result);
  if (f == nullptr) {
    if (result == platform::RegularFileResult::kNotRegular) {
      OutputError(kLogError, kWinIniFile, __LINE__, "INI文件不是普通文件：%s", path);
    } else {
      OutputError(kLogError, kWinIniFile, __LINE__, "无法打开INI文件：%s", path);
    }
    return E_FAIL;
  }
  HRESULT hr = S_OK;
  // Mode 0 opens the file only to make sure it exists.
  if (mode != 0) hr = Parse(f, path);
  fclose(f);
  if (FAILED(hr)) return hr;
  // The path is stored only after the file opened, and read if asked, without error.
  ORV_SafeStrCpy(m_szPath, sizeof(m_szPath), path);
  m_bInit = 1;
  return S_OK;
}

// The log lines then name no file.
HRESULT CWinIniFile::ParseIniFile(FILE* file) { return Parse(file, ""); }

HRESULT CWinIniFile::Parse(FILE* file, const char* name) {
  if (file == nullptr) return E_INVALIDARG;
  // After a read error, the lines parsed so far stay in the table, but Init leaves the object
  // unbound.
  m_Table.clear();
  std::string section;
  char line[kLineSize];
  int lines = 0;
  int cutLines = 0;
  int badLines = 0;
  for (; lines < kMaxLines; ++lines) {
    bool cut = false;
    // Returns 0 only at the end of the file. Blank and comment lines count toward kMaxLines too.
    if (ReadLine(file, line, sizeof(line), &cut) == 0) break;
    if (cut) ++cutLines;
    const char* p = line;
    while (IsBlank(*p)) ++p;
    const size_t len = strlen(p);
    // Skips text shorter than 2 bytes after the leading blanks, such as a lone "[", and any ';'
    // comment.
    if (len < 2 || p[0] == ';') continue;
    if (p[0] == '[') {
      // ']' can be the second byte of a double-byte character.
      const char* close = platform::GbkFindLastChar(p, ']');
      // The section needs at least one byte between the brackets, and text after the last ']' is
      // ignored. "[]" or "[  ]" clears the section, so the keys after it are counted as bad until
      // the next valid header.
      section = (close != nullptr && close - p >= 2) ? TrimLower(p + 1, close) : std::string();
      continue;
    }
    // The search starts after the first byte, so "a=b=c" gives key "a" and value "b=c".
    const char* eq = strchr(p + 1, '=');  // '=' is never a trail byte
    const std::string key = eq != nullptr ? TrimLower(p, eq) : std::string();
    if (key.empty() || section.empty()) {
      ++badLines;  // no key, or a key outside any section
      continue;
    }
    // A later duplicate key replaces the earlier value. Trimming also removes the "\r" of CRLF
    // lines.
    m_Table[section + "." + key] = Trim(eq + 1, p + len);
  }
  if (ferror(file)) {
    OutputError(kLogError, kWinIniFile, __LINE__, "读取INI文件出错：%s", name);
    return E_FAIL;
  }
  // lines is 0 only when the first read hit the end of the file.
  if (lines == 0) OutputWarning(kLogWarning, kWinIniFile, __LINE__, "INI文件是空的：%s", name);
  if (cutLines > 0) {
    OutputWarning(kLogWarning, kWinIniFile, __LINE__, "INI文件%s有%d行超过%d字节，已截断", name, cutLines,
                  kLineSize - 1);
  }
  if (badLines > 0) {
    OutputWarning(kLogWarning, kWinIniFile, __LINE__, "INI文件%s有%d行不是键值或不在节内，已忽略", name, badLines);
  }
  // Peeks one byte to tell a file of exactly kMaxLines lines from a longer one.
  if (lines == kMaxLines && fgetc(file) != EOF) {
    OutputWarning(kLogWarning, kWinIniFile, __LINE__, "INI文件%s超过%d行，其余的行不读", name, kMaxLines);
  }
  return S_OK;
}

const std::string* CWinIniFile::Find(const char* section, const char* key) const {
  if (section == nullptr || key == nullptr) return nullptr;
  const auto it = m_Table.find(LookupKey(section, key));
  // A key written as "key=" gives NULL here, so every getter returns its default.
  if (it == m_Table.end() || it->second.empty()) return nullptr;
  return &it->second;
}

int CWinIniFile::LoadProfileInt(const char* section, const char* key, int def) const {
  const std::string* v = Find(section, key);
  // Blanks inside the number are removed first, so "1 000" is passed on as "1000".
  return v != nullptr ? platform::StrToL32(Squeeze(*v).c_str()) : def;
}

DWORD CWinIniFile::LoadProfileDWord(const char* section, const char* key, DWORD def) const {
  const std::string* v = Find(section, key);
  return v != nullptr ? platform::StrToUL32(Squeeze(*v).c_str()) : def;
}

LONGLONG CWinIniFile::LoadProfileInt64(const char* section, const char* key, LONGLONG def) const {
  const std::string* v = Find(section, key);
  return v != nullptr ? platform::Atoi64(Squeeze(*v).c_str()) : def;
}

float CWinIniFile::LoadProfileFloat(const char* section, const char* key, float def) const {
  const std::string* v = Find(section, key);
  // A value without a number gives 0.0 from atof.
  return v != nullptr ? static_cast<float>(atof(Squeeze(*v).c_str())) : def;
}

double CWinIniFile::LoadProfileDouble(const char* section, const char* key, double def) const {
  const std::string* v = Find(section, key);
  return v != nullptr ? atof(Squeeze(*v).c_str()) : def;
}

int CWinIniFile::LoadProfileString(char* buffer, int size, const char* section, const char* key,
                                   const char* def) const {
  const std::string* v = Find(section, key);
  return CopyText(buffer, size, v != nullptr ? v->c_str() : def);
}

COLORREF CWinIniFile::LoadProfileColor(const char* section, const char* key, COLORREF def) const {
  const std::string* v = Find(section, key);
  return v != nullptr ? ParseColor(*v) : def;
}

CRect CWinIniFile::LoadProfileRect(const char* section, const char* key, CRect def) const {
  const std::string* v = Find(section, key);
  return v != nullptr ? ParseRect(*v) : def;
}

CPoint CWinIniFile::LoadProfilePoint(const char* section, const char* key, CPoint def) const {
  const std::string* v = Find(section, key);
  return v != nullptr ? ParsePoint(*v) : def;
}

CSize CWinIniFile::LoadProfileSize(const char* section, const char* key, CSize def) const {
  const std::string* v = Find(section, key);
  return v != nullptr ? ParseSize(*v) : def;
}

// Bounded before the edges are summed.
CRect CWinIniFile::LoadScreenRect(const char* section, const char* key, CRect def) const {
  const std::string* v = Find(section, key);
  if (v == nullptr) return def;
  int r[4];
  ScanNumbers(Squeeze(*v), r, 4);
  if (OffScreen(r[0]) || OffScreen(r[1]) || Oversized(r[2]) || Oversized(r[3])) {
    // Logs the value as written in the file, before blanks are removed.
    LogOffScreen(m_szPath, section, key, *v);
  }
  return CRect(platform::ClampPoint(CPoint(r[0], r[1])), platform::ClampSize(CSize(r[2], r[3])));
}

CPoint CWinIniFile::LoadScreenPoint(const char* section, const char* key, CPoint def) const {
  const std::string* v = Find(section, key);
  if (v == nullptr) return def;
  const CPoint p = ParsePoint(*v);
  if (OffScreen(p.x) || OffScreen(p.y)) LogOffScreen(m_szPath, section, key, *v);
  return platform::ClampPoint(p);
}

CSize CWinIniFile::LoadScreenSize(const char* section, const char* key, CSize def) const {
  const std::string* v = Find(section, key);
  if (v == nullptr) return def;
  const CSize s = ParseSize(*v);
  if (Oversized(s.cx) || Oversized(s.cy)) LogOffScreen(m_szPath, section, key, *v);
  return platform::ClampSize(s);
}

int CWinIniFile::LoadBoundedInt(const char* section, const char* key, int def, int lo, int hi, bool* beyond,
                                const char* refused) const {
  // Reset first, so a missing key also reports false along with the default.
  if (beyond != nullptr) *beyond = false;
  const std::string* v = Find(section, key);
  if (v == nullptr) return def;
  const int value = platform::StrToL32(Squeeze(*v).c_str());
  // The range is inclusive: with lo 1 and hi 100, "50" gives 50, "0" gives 1, and "250" gives 100.
  if (value >= lo && value <= hi) return value;
  const int bound = value < lo ? lo : hi;
  if (beyond != nullptr) *beyond = true;
  // A repeated value returns the bound without logging, and beyond stays true.
  if (!FirstReport(m_szPath, section, key, *v)) return bound;
  // A caller that passes beyond refuses the data the value counts, so the line names what is
  // refused instead of the bound taken.
  if (beyond != nullptr) {
    OutputWarning(kLogWarning, kWinIniFile, __LINE__, "INI文件%s中[%s]%s的值%s不在%d到%d之内，%s不予采用", m_szPath,
                  section, key, v->c_str(), lo, hi, refused != nullptr ? refused : "");
  } else {
    OutputWarning(kLogWarning, kWinIniFile, __LINE__, "INI文件%s中[%s]%s的值%s不在%d到%d之内，取%d", m_szPath,
                  section, key, v->c_str(), lo, hi, bound);
  }
  return bound;
}

HRESULT CWinIniFile::SaveProfileInt(const char* section, const char* key, int value) const {
  // IsInit needs both a successful Init and a stored path. The :: prefix calls the free function
  // of the same name.
  return IsInit() ? ::SaveProfileInt(section, key, m_szPath, value) : E_FAIL;
}

HRESULT CWinIniFile::SaveProfileDWord(const char* section, const char* key, DWORD value) const {
  return IsInit() ? ::SaveProfileDWord(section, key, m_szPath, value) : E_FAIL;
}

HRESULT CWinIniFile::SaveProfileInt64(const char* section, const char* key, LONGLONG value) const {
  return IsInit() ? ::SaveProfileInt64(section, key, m_szPath, value) : E_FAIL;
}

HRESULT CWinIniFile::SaveProfileUInt64(const char* section, const char* key, ULONGLONG value) const {
  return IsInit() ? ::SaveProfileUInt64(section, key, m_szPath, value) : E_FAIL;
}

HRESULT CWinIniFile::SaveProfileFloat(const char* section, const char* key, float value) const {
  return IsInit() ? ::SaveProfileFloat(section, key, m_szPath, value) : E_FAIL;
}

HRESULT CWinIniFile::SaveProfileDouble(const char* section, const char* key, double value) const {
  return IsInit() ? ::SaveProfileDouble(section, key, m_szPath, value) : E_FAIL;
}

HRESULT CWinIniFile::SaveProfileString(const char* section, const char* key, const char* value) const {
  return IsInit() ? ::SaveProfileString(section, key, m_szPath, value) : E_FAIL;
}

// ---------------------------------------------------------------------------
// [SECTION] Free functions

namespace {

// Each call reads the whole file again: one that is not a regular file,
// or larger than any real INI file, is refused and logged. A missing file
// is read as empty, or made by a write.
bool ProfileFileOk(const char* file) {
  // A null file is refused without logging.
  if (file == nullptr) return false;
  // The file is checked again on each call. A missing file is accepted, so getters give their
  // default and a write creates it.
  switch (platform::CheckRegularFile(platform::MapPath(file), kMaxProfileFileBytes)) {
    case platform::RegularFileResult::kOk:
    case platform::RegularFileResult::kMissing:
      return true;
    case platform::RegularFileResult::kTooLarge:
      OutputError(kLogError, kWinIniFile, __LINE__, "INI文件%s超过%u字节，不读写", file,
                  static_cast<unsigned>(kMaxProfileFileBytes));
      return false;
    case platform::RegularFileResult::kNotRegular:
      OutputError(kLogError, kWinIniFile, __LINE__, "INI文件不是普通文件：%s", file);
      return false;
    // An open error falls through to the "cannot open" log below.
    case platform::RegularFileResult::kError:
      break;
  }
  OutputError(kLogError, kWinIniFile, __LINE__, "无法打开INI文件：%s", file);
  return false;
}

// The value read through the platform into `buffer`; "" when missing,
// empty or refused.
void ReadProfile(const char* section, const char* key, const char* file, char* buffer, int size) {
  // Emptied first, so a refused file reads as "".
  buffer[0] = '\0';
  // The empty default makes a missing key and an empty value the same.
  if (ProfileFileOk(file)) GetPrivateProfileString(section, key, "", buffer, static_cast<DWORD>(size), file);
}

// The value, blanks and tabs removed.
std::string ReadValue(const char* section, const char* key, const char* file) {
  // A value read through this buffer keeps at most kLineSize - 1 bytes.
  char buf[CWinIniFile::kLineSize];
  ReadProfile(section, key, file, buf, sizeof(buf));
  // A value made only of blanks becomes "" here, so the caller returns its default.
  return Squeeze(buf);
}

HRESULT WriteIniText(const char* section, const char* key, const char* file, const char* text) {
  if (!ProfileFileOk(file)) return E_FAIL;
  // WritePrivateProfileString returns zero on failure, which becomes E_FAIL.
  return WritePrivateProfileString(section, key, text, file) ? S_OK : E_FAIL;
}

}  // namespace

int LoadProfileInt(const char* section, const char* key, const char* file, int def) {
  const std::string v = ReadValue(section, key, file);
  return v.empty() ? def : platform::StrToL32(v.c_str());
}

DWORD LoadProfileDWord(const char* section, const char* key, const char* file, DWORD def) {
  const std::string v = ReadValue(section, key, file);
  return v.empty() ? def : platform::StrToUL32(v.c_str());
}

LONGLONG LoadProfileInt64(const char* section, const char* key, const char* file, LONGLONG def) {
  const std::string v = ReadValue(section, key, file);
  return v.empty() ? def : platform::Atoi64(v.c_str());
}

float LoadProfileFloat(const char* section, const char* key, const char* file, float def) {
  const std::string v = ReadValue(section, key, file);
  return v.empty() ? def : static_cast<float>(atof(v.c_str()));
}

double LoadProfileDouble(const char* section, const char* key, const char* file, double def) {
  const std::string v = ReadValue(section, key, file);
  return v.empty() ? def : atof(v.c_str());
}

int LoadProfileString(char* buffer, int size, const char* section, const char* key, const char* file,
                      const char* def) {
  if (buffer == nullptr || size <= 0) return 0;
  // The whole buffer is cleared. The default is copied only when nothing was read; a null default
  // leaves "".
  memset(buffer, 0, static_cast<size_t>(size));
  ReadProfile(section, key, file, buffer, size);
  if (buffer[0] == '\0' && def != nullptr) ORV_SafeStrCpy(buffer, size, def);
  return static_cast<int>(strlen(buffer));
}

HRESULT SaveProfileInt(const char* section, const char* key, const char* file, int value) {
  char text[32];
  // The longest int, "-2147483648", takes 11 characters, well within 32.
  snprintf(text, sizeof(text), "%d", value);
  return WriteIniText(section, key, file, text);
}

HRESULT SaveProfileDWord(const char* section, const char* key, const char* file, DWORD value) {
  char text[32];
  snprintf(text, sizeof(text), "%u", value);
  return WriteIniText(section, key, file, text);
}

HRESULT SaveProfileInt64(const char* section, const char* key, const char* file, LONGLONG value) {
  char text[32];
  snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
  return WriteIniText(section, key, file, text);
}

HRESULT SaveProfileUInt64(const char* section, const char* key, const char* file, ULONGLONG value) {
  char text[32];
  snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
  return WriteIniText(section, key, file, text);
}

HRESULT SaveProfileFloat(const char* section, const char* key, const char* file, float value) {
  // Written with "%f" and six decimals, so 0.5f is saved as "0.500000" and 1e-7f as "0.000000".
  return SaveProfileDouble(section, key, file, static_cast<double>(value));
}

HRESULT SaveProfileDouble(const char* section, const char* key, const char* file, double value) {
  // "%f" of a huge double runs to over 300 digits.
  char text[512];
  // DBL_MAX prints as 309 digits plus ".000000", 316 characters, which fits the 512-byte buffer.
  snprintf(text, sizeof(text), "%f", value);
  return WriteIniText(section, key, file, text);
}

HRESULT SaveProfileString(const char* section, const char* key, const char* file, const char* value) {
  return WriteIniText(section, key, file, value);
}
