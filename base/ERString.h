// Small owned string classes and the free text helpers used for fixed-size
// text fields: bounded copies and appends that always terminate, the left
// part of a GBK text that never splits a character, separated fields, and
// the parts of a path.
//
// Sizes are the destination's size in characters, terminator included.
// Field and path scans step over double-byte characters, and path helpers
// take '/' as well as '\' for a separator.
#pragma once

#include "platform/core/core.h"

// An owned byte text; the empty value is the shared `m_Default`, never NULL
// after construction. Compares byte by byte.
class CERString {
 public:
  CERString();
  CERString(const CERString& other);
  CERString(const char* text);  // NOLINT: implicit as in the original
  ~CERString();

  // Sets the empty value without freeing (for raw storage).
  void Init() { m_pStr = m_Default; }
  void Set(const char* text);
  CERString& operator=(const CERString& other);
  CERString& operator=(const char* text);
  CERString& operator+=(const CERString& other);
  CERString& operator+=(const char* text);

  // Replaces every non-overlapping occurrence, left to right; the count.
  int Replace(const char* oldText, const char* newText);
  int Find(char ch) const { return Find(ch, 0); }
  int Find(char ch, int start) const;
  int Find(const char* text) const { return Find(text, 0); }
  int Find(const char* text, int start) const;

  bool operator==(const CERString& other) const;
  bool operator==(const char* text) const;
  bool operator!=(const CERString& other) const { return !(*this == other); }
  bool operator!=(const char* text) const { return !(*this == text); }

  bool IsEmpty() const { return m_pStr == nullptr || m_pStr[0] == '\0'; }
  int GetLength() const;
  operator const char*() const { return m_pStr; }  // NOLINT

  // Bytes Save writes: 4 + length + 1 (4 for a NULL pointer).
  int GetSaveSize() const;
  // Through the byte streams (SaveStr / LoadStr); bytes used, 0 on failure.
  int Load(const char*& cursor, int left);
  int Save(char*& cursor, int left) const;

  static char m_Default[1];

 private:
  // Takes ownership of a new[] text, freeing the old one.
  void Adopt(char* text);

  char* m_pStr;
};

// The wide twin: 16-bit characters.
class CERStringW {
 public:
  CERStringW();
  CERStringW(const CERStringW& other);
  CERStringW(const WCHAR* text);  // NOLINT
  virtual ~CERStringW();

  void Init() { m_pStr = m_Default; }
  // Frees the text and sets the empty value.
  void Empty();
  void Set(const WCHAR* text);
  CERStringW& operator=(const CERStringW& other);
  CERStringW& operator=(const WCHAR* text);
  CERStringW& operator+=(const CERStringW& other);
  CERStringW& operator+=(const WCHAR* text);

  int Replace(const WCHAR* oldText, const WCHAR* newText);
  int Find(WCHAR ch) const { return Find(ch, 0); }
  int Find(WCHAR ch, int start) const;
  int Find(const WCHAR* text) const { return Find(text, 0); }
  int Find(const WCHAR* text, int start) const;

  bool operator==(const CERStringW& other) const;
  bool operator==(const WCHAR* text) const;
  bool operator!=(const CERStringW& other) const { return !(*this == other); }
  bool operator!=(const WCHAR* text) const { return !(*this == text); }

  bool IsEmpty() const { return m_pStr == nullptr || m_pStr[0] == 0; }
  int GetLength() const;
  operator const WCHAR*() const { return m_pStr; }  // NOLINT

  // 4 + (length + 1) * 2 (4 for a NULL pointer).
  int GetSaveSize() const;
  int Load(const char*& cursor, int left);
  int Save(char*& cursor, int left) const;

  static WCHAR m_Default[1];

 private:
  void Adopt(WCHAR* text);

  WCHAR* m_pStr;
};

// Bounded copy: the characters written including the terminator (length +
// 1, or size when cut); 0 for a NULL pointer or size < 1 (dest unchanged).
int ORV_SafeStrCpy(char* dest, int size, const char* src);
int ORV_SafeStrCpyW(WCHAR* dest, int size, const WCHAR* src);
// Bounded append: the characters appended when all fit, size minus the old
// length when cut, 0 for an empty source, a NULL pointer or size < 1. A
// destination whose text already fills its size is terminated at its last
// place and nothing is appended.
int ORV_SafeStrCat(char* dest, int size, const char* src);
int ORV_SafeStrCatW(WCHAR* dest, int size, const WCHAR* src);

// The left part of `text` that ends on a character boundary, at least n
// bytes when the text is that long (a double-byte character that begins
// before byte n is taken whole).
CString GetStrLeft(const CString& text, int n);

// Fields of a separated text. The plain forms skip empty fields (runs of
// separators count as one); the Table forms count every separator.
int GetSegmentCount(const char* text, char separator);
int GetSegmentCountTable(const char* text, char separator);
int CutString(const char* text, char* out, int size, int index, char separator);
int CutStringTable(const char* text, char* out, int size, int index, char separator);
// Copies from the start of the index-th non-empty field to the end of the
// text (within `length` bytes), at most `count` bytes; `count` returns the
// bytes copied, and out is terminated after them.
int CutStringGetRemainEx(const char* text, int length, char* out, int& count, int index, char separator);
int CutStringGetRemain(const char* text, char* out, int size, int index, char separator);

void StrMakeUpper(char* text);
// Lower-cases both texts in place; the first position of sub in text or -1.
int FindSubString(char* text, char* sub);
// 0 when `text` begins with `prefix` (an empty prefix included), else 1.
int StrCompare(const char* text, const char* prefix);

// What follows the (n+1)-th separator from the end (n = 0: the file name),
// or the whole path when there are fewer; out unchanged when nothing follows.
void MakeNakedNameIndex(const char* path, char* out, int size, int n);
// The path up to and including its last separator; out unchanged when none.
void MakeNakedPath(const char* path, char* out, int size);
// The name before its last '.' (the whole name when there is none).
void GetFileNameNoExt(const char* name, char* out, int size);
// What follows the last '.'; out unchanged when there is none or nothing.
void GetFileNameExt(const char* name, char* out, int size);
