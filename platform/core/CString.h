// CString: the byte string of the original's class library, as the system's
// code uses it. Text is GBK: searches, replacements and case changes step
// over double-byte characters, and only ASCII letters change case.
// Indexes and lengths are in bytes.
//
// Limits: byte strings only; no wide strings.
// Depends on: WinTypes.h; Gbk for the double-byte scans.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/core/WinTypes.h"

class CString {
 public:
  CString() = default;
  CString(const char* text) : s_(text != nullptr ? text : "") {}  // NOLINT: implicit as in the original
  CString(const char* text, int length);
  CString(char ch, int repeat = 1);
  CString(const std::string& text) : s_(text) {}  // NOLINT
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text);
  CString& operator=(char ch);

  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  const char* GetString() const { return s_.c_str(); }
  operator const char*() const { return s_.c_str(); }  // NOLINT: as in the original
  const std::string& str() const { return s_; }

  char GetAt(int index) const;
  void SetAt(int index, char ch);
  char operator[](int index) const { return GetAt(index); }

  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);
  friend CString operator+(const CString& a, char b);

  // strcmp-style: <0, 0, >0.
  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;
  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

  CString& MakeUpper();
  CString& MakeLower();

  // Parts clamped to the text, as the original does.
  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;

  // Byte index of the first match at or after `start` on a character
  // boundary, or -1.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* chars) const;

  // Number of replacements / removals.
  int Replace(char oldCh, char newCh);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  // New length.
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim(char ch);
  CString& TrimLeft(char ch);
  CString& TrimRight(char ch);

  // Next token after `start` separated by any of `delims`; `start` becomes
  // -1 when there is none.
  CString Tokenize(const char* delims, int& start) const;

  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  // Direct access for code that fills the text in place: room for at least
  // `minLength` bytes plus a terminator; ReleaseBuffer takes the new length
  // (-1: up to the first NUL).
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::string s_;
};
