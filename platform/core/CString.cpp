// CString: the byte string, its GBK-aware searches, replacements, case
// changes and formatting.
//
// Limits: lengths and indexes in bytes; Format is the C library's printf.
// Depends on: CString.h, Gbk.h, the C library.
#include "platform/core/CString.h"

#include <cstdio>
#include <cstring>

#include "platform/core/Gbk.h"

namespace {

// Plain byte comparisons, so a GBK lead byte, which is 0x81 or above, never counts as space.
bool IsCStringSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

CString::CString(const char* text, int length) {
  // length is an upper bound and an earlier NUL ends the copy: ("ab\0cd", 5) gives "ab". A null
  // text or a length of 0 or less gives an empty string.
  if (text != nullptr && length > 0) s_.assign(text, strnlen(text, static_cast<size_t>(length)));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) s_.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const char* text) {
  // Copy first: `text` may point into this string.
  std::string copy(text != nullptr ? text : "");
  s_.swap(copy);
  return *this;
}

CString& CString::operator=(char ch) {
  s_.assign(1, ch);
  return *this;
}

char CString::GetAt(int index) const {
  // An index out of range reads as '\0' instead of failing.
  if (index < 0 || index >= GetLength()) return '\0';
  return s_[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index >= 0 && index < GetLength()) s_[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& other) {
  s_ += other.s_;
  return *this;
}

CString& CString::operator+=(const char* text) {
  if (text != nullptr) s_.append(text);
  return *this;
}

CString& CString::operator+=(char ch) {
  s_.push_back(ch);
  return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
CString operator+(const CString& a, const char* b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const char* a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}

// A null text compares as the empty string.
int CString::Compare(const char* text) const { return strcmp(s_.c_str(), text != nullptr ? text : ""); }

int CString::CompareNoCase(const char* text) const { return platform::GbkCompareNoCase(s_.c_str(), text); }

CString& CString::MakeUpper() {
  platform::GbkMakeUpper(s_.data());
  return *this;
}

CString& CString::MakeLower() {
  platform::GbkMakeLower(s_.data());
  return *this;
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  // A count past the end gives the whole string, since substr clips it.
  return CString(s_.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// A negative first becomes 0 and a negative count becomes 0; substr clips any count past the end,
// which is why the one-argument Mid can pass the full length.
CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first >= GetLength()) return CString();
  return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char ch, int start) const {
  // start must lie inside the string and is taken as a character boundary; the result counts from
  // the start of the whole string.
  if (start < 0 || start >= GetLength()) return -1;
  const char* p = platform::GbkFindChar(s_.c_str() + start, ch);
  return p != nullptr ? static_cast<int>(p - s_.c_str()) : -1;
}

int CString::Find(const char* sub, int start) const {
  if (sub == nullptr || start < 0 || start > GetLength()) return -1;
  const char* p = platform::GbkFindString(s_.c_str() + start, sub);
  return p != nullptr ? static_cast<int>(p - s_.c_str()) : -1;
}

int CString::ReverseFind(char ch) const {
  const char* p = platform::GbkFindLastChar(s_.c_str(), ch);
  return p != nullptr ? static_cast<int>(p - s_.c_str()) : -1;
}

int CString::FindOneOf(const char* chars) const {
  if (chars == nullptr) return -1;
  // Only single-byte characters are compared, so a trail byte equal to a listed character is never
  // taken as a match.
  for (const char* p = s_.c_str(); *p != '\0'; p += platform::GbkCharLen(p)) {
    if (platform::GbkCharLen(p) == 1 && strchr(chars, *p) != nullptr) return static_cast<int>(p - s_.c_str());
  }
  return -1;
}

int CString::Replace(char oldCh, char newCh) {
  int count = 0;
  // Steps a whole character at a time, so a trail byte equal to oldCh is left alone.
  for (size_t i = 0; i < s_.size(); i += platform::GbkCharLen(s_.c_str() + i)) {
    if (s_[i] == oldCh && platform::GbkCharLen(s_.c_str() + i) == 1) {
      s_[i] = newCh;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* oldText, const char* newText) {
  if (oldText == nullptr || *oldText == '\0') return 0;
  if (newText == nullptr) newText = "";
  const size_t oldLen = strlen(oldText);
  std::string out;
  int count = 0;
  const char* p = s_.c_str();
  const char* end = p + s_.size();
  // Matches are tried only at character boundaries, and the inserted text is not scanned again. An
  // empty or null oldText replaces nothing.
  while (p < end) {
    if (strncmp(p, oldText, oldLen) == 0) {
      out += newText;
      p += oldLen;
      ++count;
    } else {
      const size_t len = platform::GbkCharLen(p);
      out.append(p, len);
      p += len;
    }
  }
  // The string is only swapped when at least one match was replaced.
  if (count > 0) s_.swap(out);
  return count;
}

int CString::Remove(char ch) {
  std::string out;
  int count = 0;
  // Stops at the first NUL byte, and removes only single-byte characters equal to ch.
  for (const char* p = s_.c_str(); *p != '\0';) {
    const size_t len = platform::GbkCharLen(p);
    if (len == 1 && *p == ch) {
      ++count;
    } else {
      out.append(p, len);
    }
    p += len;
  }
  s_.swap(out);
  return count;
}

int CString::Insert(int index, char ch) {
  const char text[2] = {ch, '\0'};
  return Insert(index, text);
}

int CString::Insert(int index, const char* text) {
  // index is clamped into 0..length; the result is the new length.
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  if (text != nullptr) {
    const std::string copy(text);  // `text` may point into this string
    s_.insert(static_cast<size_t>(index), copy);
  }
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  // erase clips count at the end of the string.
  if (count > 0 && index < GetLength()) s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < s_.size() && IsCStringSpace(s_[i])) ++i;
  s_.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  // Trail bytes are 0x40 or above, so a space at the end is never the
  // second half of a character.
  while (!s_.empty() && IsCStringSpace(s_.back())) s_.pop_back();
  return *this;
}

CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }

CString& CString::TrimLeft(char ch) {
  // The text starts on a character boundary, so a run of single bytes `ch`
  // there is a run of characters.
  size_t i = 0;
  while (i < s_.size() && s_[i] == ch) ++i;
  s_.erase(0, i);
  return *this;
}

CString& CString::TrimRight(char ch) {
  // Find the last character that is not `ch`, walking forward so that a
  // trail byte equal to `ch` is never taken for it.
  size_t keep = 0;
  for (size_t i = 0; i < s_.size();) {
    const size_t len = platform::GbkCharLen(s_.c_str() + i);
    if (!(len == 1 && s_[i] == ch)) keep = i + len;
    i += len;
  }
  s_.resize(keep);
  return *this;
}

// Skips delimiters, takes the run up to the next one, and sets start just past that delimiter, or
// to -1 when no token is left. For "a,," + "b" with "," from 0, the calls give "a" (start 2), then
// "b" (start 4), then an empty string with start -1.
CString CString::Tokenize(const char* delims, int& start) const {
  if (start < 0 || delims == nullptr) {
    start = -1;
    return CString();
  }
  // Only single-byte characters act as delimiters.
  auto isDelim = [&](const char* p) { return platform::GbkCharLen(p) == 1 && *p != '\0' && strchr(delims, *p); };
  const char* base = s_.c_str();
  const char* p = base + (start < GetLength() ? start : GetLength());
  while (*p != '\0' && isDelim(p)) ++p;
  if (*p == '\0') {
    start = -1;
    return CString();
  }
  const char* tokenStart = p;
  while (*p != '\0' && !isDelim(p)) p += platform::GbkCharLen(p);
  CString token(std::string(tokenStart, static_cast<size_t>(p - tokenStart)));
  start = static_cast<int>(p - base) + (*p != '\0' ? 1 : 0);
  return token;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
  CString more;
  va_list args;
  va_start(args, format);
  more.FormatV(format, args);
  va_end(args);
  s_ += more.s_;
}

void CString::FormatV(const char* format, va_list args) {
  if (format == nullptr) {
    s_.clear();
    return;
  }
  va_list copy;
  va_copy(copy, args);
  // Measures on a copy of the va_list, because measuring uses the list up and the second call
  // needs it fresh; a negative result clears the string.
  const int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    s_.clear();
    return;
  }
  std::string out(static_cast<size_t>(n), '\0');
  // Passes n + 1 so the terminator lands in the slot std::string keeps after its n bytes.
  vsnprintf(out.data(), out.size() + 1, format, args);
  s_.swap(out);
}

char* CString::GetBuffer(int minLength) {
  // Grows the buffer with NUL bytes and never shrinks it.
  if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength), '\0');
  return s_.data();
}

char* CString::GetBufferSetLength(int length) {
  s_.resize(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    // -1 cuts the string at its first NUL byte; a length larger than the current size is ignored.
    s_.resize(strnlen(s_.c_str(), s_.size()));
  } else if (static_cast<size_t>(newLength) <= s_.size()) {
    s_.resize(static_cast<size_t>(newLength));
  }
}
