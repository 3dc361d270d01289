/*
 * Implements the owned byte and wide string classes on shared template helpers, then free helpers
 * for fixed-size text fields, separated fields and paths. Each class holds either one owned new[]
 * text or the shared static empty value. Every change builds the new text first and hands it to
 * Adopt, which frees the old one, so a source that points into the current text is read before it
 * is freed. Save and Load go through the byte-stream string calls. Field and path scans step by
 * platform::GbkCharLen, so no byte inside a double-byte character is taken for a separator.
 */
#include "base/ERString.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/ByteStream.h"

// [SECTION] Shared text operations (byte and wide)
// [SECTION] CERString
// [SECTION] CERStringW
// [SECTION] Bounded copies
// [SECTION] Separated fields
// [SECTION] Paths and names

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Shared text operations (byte and wide)

template <typename Ch>
size_t Len(const Ch* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// A new[] copy of `len` characters of `s`, terminated.
template <typename Ch>
Ch* Dup(const Ch* s, size_t len) {
  // Allocates len + 1 places so the copy is terminated even when `s` goes on past len characters.
  Ch* p = new Ch[len + 1];
  memcpy(p, s, len * sizeof(Ch));
  p[len] = 0;
  return p;
}

template <typename Ch>
bool Equal(const Ch* a, const Ch* b) {
  // NULL and empty compare equal, because either side falls back to a one-character empty text.
  static const Ch kEmpty[1] = {0};
  if (a == nullptr) a = kEmpty;
  if (b == nullptr) b = kEmpty;
  while (*a != 0 && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at the end of a, so the texts are equal only when
  // both reach their terminator together.
  return *a == *b;
}

template <typename Ch>
int FindChar(const Ch* s, Ch ch, int start) {
  const int len = static_cast<int>(Len(s));
  // An empty text or a start outside [0, len) finds nothing; for "abc", a start of 3 gives -1.
  if (len == 0 || start < 0 || start >= len) return -1;
  for (int i = start; i < len; ++i) {
    if (s[i] == ch) return i;
  }
  return -1;
}

template <typename Ch>
int FindText(const Ch* s, const Ch* sub, int start) {
  const size_t len = Len(s);
  // Unlike FindChar, start may equal the length, and an empty sub is found at start itself, so an
  // empty sub with start 3 on "abc" gives 3.
  if (sub == nullptr || start < 0 || static_cast<size_t>(start) > len) return -1;
  const size_t n = Len(sub);
  // The bound i + n <= len keeps each compare inside s, so a sub longer than s finds nothing.
  for (size_t i = static_cast<size_t>(start); i + n <= len; ++i) {
    if (memcmp(s + i, sub, n * sizeof(Ch)) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The text with every non-overlapping `oldText` replaced, or nothing when
// there was no occurrence; `count` receives the replacements.
template <typename Ch>
std::basic_string<Ch> ReplaceAll(const Ch* s, const Ch* oldText, const Ch* newText, int& count) {
  count = 0;
  std::basic_string<Ch> out;
  // A NULL or empty pattern gives an empty result with count 0, which callers read as no change.
  if (oldText == nullptr || oldText[0] == 0) return out;
  const size_t oldLen = Len(oldText);
  const size_t len = Len(s);
  size_t i = 0;
  while (i < len) {
    // After a match the scan resumes past it, so replacing "aa" in "aaa" makes one replacement and
    // keeps the last 'a'.
    if (i + oldLen <= len && memcmp(s + i, oldText, oldLen * sizeof(Ch)) == 0) {
      // A NULL newText deletes the matches.
      if (newText != nullptr) out.append(newText);
      i += oldLen;
      ++count;
    } else {
      out.push_back(s[i++]);
    }
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] CERString

char CERString::m_Default[1] = {'\0'};

CERString::CERString() : m_pStr(m_Default) {}

// Starts from the shared empty value so that the Adopt inside Set never frees an uninitialised
// pointer.
CERString::CERString(const CERString& other) : m_pStr(m_Default) { Set(other.m_pStr); }

CERString::CERString(const char* text) : m_pStr(m_Default) { Set(text); }

CERString::~CERString() {
  // The shared empty value is static storage and must never reach delete[].
  if (m_pStr != m_Default) delete[] m_pStr;
}

void CERString::Adopt(char* text) {
  if (m_pStr != m_Default && m_pStr != nullptr) delete[] m_pStr;
  // NULL becomes the shared empty value, which keeps m_pStr non-NULL.
  m_pStr = text != nullptr ? text : m_Default;
}

void CERString::Set(const char* text) {
  // Setting the pointer already held leaves the text as it is.
  if (text == m_pStr) return;
  // Copy before freeing: `text` may point into the current text.
  Adopt(text == nullptr || text[0] == '\0' ? nullptr : Dup(text, strlen(text)));
}

CERString& CERString::operator=(const CERString& other) {
  Set(other.m_pStr);
  return *this;
}

CERString& CERString::operator=(const char* text) {
  Set(text);
  return *this;
}

CERString& CERString::operator+=(const CERString& other) { return *this += other.m_pStr; }

CERString& CERString::operator+=(const char* text) {
  if (text == nullptr || text[0] == '\0') return *this;
  // The joined text is built in a std::string before Adopt frees the old buffer, so appending the
  // object to itself still reads the old text intact.
  std::string joined(m_pStr != nullptr ? m_pStr : "");
  joined += text;
  Adopt(Dup(joined.c_str(), joined.size()));
  return *this;
}

int CERString::Replace(const char* oldText, const char* newText) {
  int count = 0;
  const std::string out = ReplaceAll(m_pStr, oldText, newText, count);
  // The text is rewritten only when something matched; a result that ends up empty, such as "ab"
  // with "ab" replaced by "", goes back to the shared empty value.
  if (count > 0) Adopt(out.empty() ? nullptr : Dup(out.c_str(), out.size()));
  return count;
}

int CERString::Find(char ch, int start) const { return FindChar(m_pStr, ch, start); }

int CERString::Find(const char* text, int start) const { return FindText(m_pStr, text, start); }

bool CERString::operator==(const CERString& other) const { return Equal(m_pStr, other.m_pStr); }

bool CERString::operator==(const char* text) const { return Equal(m_pStr, text); }

// Counts bytes, not GBK characters.
int CERString::GetLength() const { return m_pStr == nullptr ? 0 : static_cast<int>(strlen(m_pStr)); }

int CERString::GetSaveSize() const { return GetSaveSizeStr(m_pStr); }

// An empty object holds m_Default, not NULL, so it is saved as length 1 with only its terminator
// (5 bytes), not as the 0 length of NULL.
int CERString::Save(char*& cursor, int left) const { return SaveStr(cursor, left, m_pStr); }

int CERString::Load(const char*& cursor, int left) {
  char* text = nullptr;
  // Passing NULL with size 0 makes LoadStr allocate exactly the stored length, and the object then
  // takes over that buffer.
  const int r = LoadStr(cursor, left, text, 0);
  // LoadStr returns 0 only before it allocates, so text is still NULL here and the object keeps
  // its old text.
  if (r == 0) {
    delete[] text;
    return 0;
  }
  // A stored length of 0 leaves text NULL, and a length of 1 gives "", so both end as the shared
  // empty value.
  if (text == nullptr || text[0] == '\0') {
    delete[] text;
    Adopt(nullptr);
  } else {
    Adopt(text);
  }
  return r;
}

// ---------------------------------------------------------------------------
// [SECTION] CERStringW

WCHAR CERStringW::m_Default[1] = {0};

CERStringW::CERStringW() : m_pStr(m_Default) {}

CERStringW::CERStringW(const CERStringW& other) : m_pStr(m_Default) { Set(other.m_pStr); }

CERStringW::CERStringW(const WCHAR* text) : m_pStr(m_Default) { Set(text); }

CERStringW::~CERStringW() {
  if (m_pStr != m_Default) delete[] m_pStr;
}

void CERStringW::Adopt(WCHAR* text) {
  if (m_pStr != m_Default && m_pStr != nullptr) delete[] m_pStr;
  m_pStr = text != nullptr ? text : m_Default;
}

void CERStringW::Empty() { Adopt(nullptr); }

void CERStringW::Set(const WCHAR* text) {
  if (text == m_pStr) return;
  Adopt(text == nullptr || text[0] == 0 ? nullptr : Dup(text, Len(text)));
}

CERStringW& CERStringW::operator=(const CERStringW& other) {
  Set(other.m_pStr);
  return *this;
}

CERStringW& CERStringW::operator=(const WCHAR* text) {
  Set(text);
  return *this;
}

CERStringW& CERStringW::operator+=(const CERStringW& other) { return *this += other.m_pStr; }

CERStringW& CERStringW::operator+=(const WCHAR* text) {
  if (text == nullptr || text[0] == 0) return *this;
  std::u16string joined(m_pStr != nullptr ? m_pStr : u"");
  joined += text;
  // Same order as the byte version: the join is done first, then Adopt frees the old text.
  Adopt(Dup(joined.c_str(), joined.size()));
  return *this;
}

int CERStringW::Replace(const WCHAR* oldText, const WCHAR* newText) {
  int count = 0;
  const std::u16string out = ReplaceAll(m_pStr, oldText, newText, count);
  if (count > 0) Adopt(out.empty() ? nullptr : Dup(out.c_str(), out.size()));
  return count;
}

int CERStringW::Find(WCHAR ch, int start) const { return FindChar(m_pStr, ch, start); }

int CERStringW::Find(const WCHAR* text, int start) const { return FindText(m_pStr, text, start); }

bool CERStringW::operator==(const CERStringW& other) const { return Equal(m_pStr, other.m_pStr); }

bool CERStringW::operator==(const WCHAR* text) const { return Equal(m_pStr, text); }

// Counts 16-bit units.
int CERStringW::GetLength() const { return m_pStr == nullptr ? 0 : static_cast<int>(Len(m_pStr)); }

int CERStringW::GetSaveSize() const { return GetSaveSizeStrW(m_pStr); }

int CERStringW::Save(char*& cursor, int left) const { return SaveStrW(cursor, left, m_pStr); }

int CERStringW::Load(const char*& cursor, int left) {
  WCHAR* text = nullptr;
  // Same ownership path as CERString::Load, with LoadStrW allocating n WCHARs.
  const int r = LoadStrW(cursor, left, text, 0);
  if (r == 0) {
    delete[] text;
    return 0;
  }
  if (text == nullptr || text[0] == 0) {
    delete[] text;
    Adopt(nullptr);
  } else {
    Adopt(text);
  }
  return r;
}

// ---------------------------------------------------------------------------
// [SECTION] Bounded copies

namespace {

template <typename Ch>
int SafeCpy(Ch* dest, int size, const Ch* src) {
  // A size below 1 leaves no room even for the terminator, so nothing is written.
  if (dest == nullptr || src == nullptr || size < 1) return 0;
  const size_t len = Len(src);
  // The text fits when len + 1 <= size: "abc" into size 4 copies four places and returns 4, while
  // into size 3 it becomes "ab" and returns 3.
  if (len < static_cast<size_t>(size)) {
    // memmove, so src may overlap dest.
    memmove(dest, src, (len + 1) * sizeof(Ch));
    return static_cast<int>(len) + 1;
  }
  memmove(dest, src, static_cast<size_t>(size - 1) * sizeof(Ch));
  dest[size - 1] = 0;
  return size;
}

template <typename Ch>
int SafeCat(Ch* dest, int size, const Ch* src) {
  if (dest == nullptr || src == nullptr || size < 1 || src[0] == 0) return 0;
  size_t old = 0;
  while (old < static_cast<size_t>(size) && dest[old] != 0) ++old;
  if (old >= static_cast<size_t>(size)) {
    // The text already fills the buffer: terminate it and add nothing.
    dest[size - 1] = 0;
    return 0;
  }
  const size_t len = Len(src);
  if (old + len < static_cast<size_t>(size)) {
    memmove(dest + old, src, (len + 1) * sizeof(Ch));
    return static_cast<int>(len);
  }
  // fit leaves room for the terminator: appending "xyz" to "ab" in size 5 adds "xy" and returns 5
  // - 2 = 3.
  const size_t fit = static_cast<size_t>(size) - 1 - old;
  memmove(dest + old, src, fit * sizeof(Ch));
  dest[size - 1] = 0;
  return size - static_cast<int>(old);
}

}  // namespace

int ORV_SafeStrCpy(char* dest, int size, const char* src) { return SafeCpy(dest, size, src); }
int ORV_SafeStrCpyW(WCHAR* dest, int size, const WCHAR* src) { return SafeCpy(dest, size, src); }
int ORV_SafeStrCat(char* dest, int size, const char* src) { return SafeCat(dest, size, src); }
int ORV_SafeStrCatW(WCHAR* dest, int size, const WCHAR* src) { return SafeCat(dest, size, src); }

CString GetStrLeft(const CString& text, int n) {
  const int length = text.GetLength();
  if (n < 1 || length == 0) return CString();
  if (n >= length) return text;
  int i = 0;
  while (i < n && i < length) i += IsDBCSLeadByte(static_cast<BYTE>(text.GetAt(i))) ? 2 : 1;
  // A lead byte in the last place would push i past the text, so the cut is held to the text's
  // length.
  return text.Left(i < length ? i : length);
}

// ---------------------------------------------------------------------------
// [SECTION] Separated fields

namespace {

bool IsSeparatorAt(const char* p, char separator) {
  // The byte must also start a one-byte character as platform::GbkCharLen reports it, and since
  // the scans step by whole characters, trail bytes are never tested here.
  return *p == separator && platform::GbkCharLen(p) == 1;
}

// Start and length of the index-th field. `skipEmpty`: runs of separators
// count as one and leading separators are skipped. False when there is no
// such field (or, with skipEmpty, it would be empty).
bool FindField(const char* text, size_t length, int index, char separator, bool skipEmpty, size_t& start,
               size_t& fieldLength) {
  if (text == nullptr || index < 0) return false;
  size_t i = 0;
  int field = 0;
  for (;;) {
    if (skipEmpty) {
      while (i < length && IsSeparatorAt(text + i, separator)) ++i;
      if (i >= length) return false;
    } else if (i > length) {
      return false;
    }
    size_t end = i;
    while (end < length && !IsSeparatorAt(text + end, separator)) {
      const size_t step = platform::GbkCharLen(text + end);
      // A double-byte character cut off by `length` is clamped so that end never passes length.
      end = end + step <= length ? end + step : length;
    }
    if (field == index) {
      start = i;
      fieldLength = end - i;
      return true;
    }
    // The text ended with fields still left to skip, so there is no such field.
    if (end >= length) return false;
    i = end + 1;
    ++field;
  }
}

// Copies `n` bytes cut to size − 1 and terminates.
void CopyCut(char* out, int size, const char* src, size_t n) {
  // size - 1 leaves the place for the terminator; every caller has already checked that size >= 1.
  const size_t fit = n < static_cast<size_t>(size - 1) ? n : static_cast<size_t>(size - 1);
  memmove(out, src, fit);
  out[fit] = '\0';
}

}  // namespace

int GetSegmentCount(const char* text, char separator) {
  if (text == nullptr) return 0;
  int count = 0;
  // Counts the starts of non-empty runs, so "a,,b," gives 2.
  bool inField = false;
  for (const char* p = text; *p != '\0'; p += platform::GbkCharLen(p)) {
    if (IsSeparatorAt(p, separator)) {
      inField = false;
    } else if (!inField) {
      inField = true;
      ++count;
    }
  }
  return count;
}

int GetSegmentCountTable(const char* text, char separator) {
  if (text == nullptr || text[0] == '\0') return 0;
  int separators = 0;
  bool endsWithSeparator = false;
  for (const char* p = text; *p != '\0'; p += platform::GbkCharLen(p)) {
    endsWithSeparator = IsSeparatorAt(p, separator);
    if (endsWithSeparator) ++separators;
  }
  // There are separators + 1 fields, except that a trailing separator does not open another:
  // "a,,b" and "a,,b," both give 3.
  return endsWithSeparator ? separators : separators + 1;
}

int CutString(const char* text, char* out, int size, int index, char separator) {
  if (out == nullptr || size < 1) return 0;
  size_t start = 0, n = 0;
  if (!FindField(text, text != nullptr ? strlen(text) : 0, index, separator, true, start, n)) {
    out[0] = '\0';
    return 0;
  }
  CopyCut(out, size, text + start, n);
  return 1;
}

int CutStringTable(const char* text, char* out, int size, int index, char separator) {
  if (out == nullptr || size < 1) return 0;
  size_t start = 0, n = 0;
  // An empty field, such as field 1 of "a,,b", clears out and returns 0 just as a missing field
  // does.
  if (!FindField(text, text != nullptr ? strlen(text) : 0, index, separator, false, start, n) || n == 0) {
    out[0] = '\0';
    return 0;
  }
  CopyCut(out, size, text + start, n);
  return 1;
}

int CutStringGetRemainEx(const char* text, int length, char* out, int& count, int index, char separator) {
  if (out == nullptr) {
    count = 0;
    return 0;
  }
  size_t start = 0, n = 0;
  // strnlen keeps the scan within `length` bytes even when no terminator falls inside them.
  const size_t len = (text == nullptr || length < 0) ? 0 : strnlen(text, static_cast<size_t>(length));
  // count is read as the room in out, not counting the terminator; a count below 1 copies nothing.
  if (count < 1 || !FindField(text, len, index, separator, true, start, n)) {
    out[0] = '\0';
    count = 0;
    return 0;
  }
  const size_t rest = len - start;
  // Takes the rest of the text from the field's start, separators included, so field 1 of "a,b,c"
  // gives "b,c".
  const size_t copy = rest < static_cast<size_t>(count) ? rest : static_cast<size_t>(count);
  memmove(out, text + start, copy);
  out[copy] = '\0';
  count = static_cast<int>(copy);
  return copy > 0 ? 1 : 0;
}

int CutStringGetRemain(const char* text, char* out, int size, int index, char separator) {
  if (out == nullptr || size < 1) return 0;
  // Keeps one place of out for the terminator, which the Ex form writes after count bytes.
  int count = size - 1;
  if (count == 0) {
    out[0] = '\0';
    return 0;
  }
  return CutStringGetRemainEx(text, text != nullptr ? static_cast<int>(strlen(text)) : 0, out, count, index,
                              separator);
}

void StrMakeUpper(char* text) { platform::GbkMakeUpper(text); }

int FindSubString(char* text, char* sub) {
  if (text == nullptr || sub == nullptr || text[0] == '\0' || sub[0] == '\0') return -1;
  // Both inputs are changed in place, so callers that need the original case must pass copies.
  platform::GbkMakeLower(text);
  platform::GbkMakeLower(sub);
  const char* p = platform::GbkFindString(text, sub);
  return p != nullptr ? static_cast<int>(p - text) : -1;
}

int StrCompare(const char* text, const char* prefix) {
  if (prefix == nullptr || prefix[0] == '\0') return 0;
  if (text == nullptr) return 1;
  // Compares only strlen(prefix) bytes, so "abc" against "ab" gives 0 and "a" against "ab" gives
  // 1.
  return strncmp(text, prefix, strlen(prefix)) == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Paths and names

namespace {

bool IsPathSeparatorAt(const char* p) { return (*p == '\\' || *p == '/') && platform::GbkCharLen(p) == 1; }

}  // namespace

void MakeNakedNameIndex(const char* path, char* out, int size, int n) {
  if (path == nullptr || out == nullptr || size < 1 || n < 0) return;
  std::vector<size_t> seps;  // positions of the separators, in order
  for (const char* p = path; *p != '\0'; p += platform::GbkCharLen(p)) {
    if (IsPathSeparatorAt(p)) seps.push_back(static_cast<size_t>(p - path));
  }
  const char* from = path;
  // Counts separators back from the last one: in "a/b/c.txt", n = 0 starts after the last
  // ("c.txt") and n = 1 after the one before it ("b/c.txt"); with n at or beyond the separator
  // count the whole path is copied.
  if (seps.size() > static_cast<size_t>(n)) from = path + seps[seps.size() - 1 - static_cast<size_t>(n)] + 1;
  // A path that ends in a separator has nothing after it, so out is left untouched.
  if (*from == '\0') return;
  CopyCut(out, size, from, strlen(from));
}

void MakeNakedPath(const char* path, char* out, int size) {
  if (path == nullptr || out == nullptr || size < 1) return;
  const char* last = nullptr;
  for (const char* p = path; *p != '\0'; p += platform::GbkCharLen(p)) {
    if (IsPathSeparatorAt(p)) last = p;
  }
  if (last == nullptr) return;
  // Copies through the separator itself, so "a/b/c.txt" gives "a/b/".
  CopyCut(out, size, path, static_cast<size_t>(last - path) + 1);
}

void GetFileNameNoExt(const char* name, char* out, int size) {
  if (name == nullptr || out == nullptr || size < 1) return;
  // The name is copied first and cut inside out, so the last dot is looked for only in what fit;
  // "a.b.txt" gives "a.b".
  CopyCut(out, size, name, strlen(name));
  char* dot = const_cast<char*>(platform::GbkFindLastChar(out, '.'));
  if (dot != nullptr) *dot = '\0';
}

void GetFileNameExt(const char* name, char* out, int size) {
  if (name == nullptr || out == nullptr || size < 1) return;
  const char* dot = platform::GbkFindLastChar(name, '.');
  // A trailing dot, as in "name.", counts as no extension and leaves out untouched.
  if (dot == nullptr || dot[1] == '\0') return;
  CopyCut(out, size, dot + 1, strlen(dot + 1));
}
