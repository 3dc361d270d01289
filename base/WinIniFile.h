// INI files: the reader that reads a file once and answers typed lookups,
// and free functions that read or write one key straight on a file.
//
// Lookups ignore the case of section and key and the blanks around them.
// A missing key and an empty value are the same to every getter: both give
// the default. Numbers, colours "(r,g,b)", rectangles "(x,y,w,h)", points
// and sizes "(a,b)" are read after every blank and tab of the value is
// removed; what cannot be read is 0.
//
// The reader's setters write through to the file but leave what `Init`
// read unchanged: a getter on the same object answers the old value until
// the file is read again.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "platform/core/core.h"

class CWinIniFile {
 public:
  CWinIniFile();
  virtual ~CWinIniFile();

  // Mode 0: bind the file without reading it, creating it empty when it
  // does not exist; other modes: read the whole file. 0, 0x80070057 for a
  // NULL or empty path, 0x80004005 when the file cannot be opened (created)
  // or is not a regular file.
  HRESULT Init(const char* path, int mode);
  BOOL IsInit() const { return m_bInit != 0 && m_szPath[0] != '\0'; }
  DWORD IsEncrypted() const { return m_bEncrypted; }
  const char* GetPath() const { return m_szPath; }

  // Reads an open file into the table (emptied first): at most kMaxLines
  // lines of at most kLineSize - 1 bytes each. 0; 0x80070057 for NULL.
  HRESULT ParseIniFile(FILE* file);

  int LoadProfileInt(const char* section, const char* key, int def) const;
  DWORD LoadProfileDWord(const char* section, const char* key, DWORD def) const;
  LONGLONG LoadProfileInt64(const char* section, const char* key, LONGLONG def) const;
  float LoadProfileFloat(const char* section, const char* key, float def) const;
  double LoadProfileDouble(const char* section, const char* key, double def) const;
  // The length put into `buffer`: the value, else the default, else "",
  // cut to size - 1 bytes.
  int LoadProfileString(char* buffer, int size, const char* section, const char* key, const char* def) const;
  // red + green * 256 + blue * 65536, each part modulo 256.
  COLORREF LoadProfileColor(const char* section, const char* key, COLORREF def) const;
  // (x, y, x + max(w, 0), y + max(h, 0)).
  CRect LoadProfileRect(const char* section, const char* key, CRect def) const;
  CPoint LoadProfilePoint(const char* section, const char* key, CPoint def) const;
  // Negative parts read as 0.
  CSize LoadProfileSize(const char* section, const char* key, CSize def) const;
  // The same for geometry that the reader's caller adds to (layout and skin
  // files), bounded to what a screen holds: x and y within
  // +-platform::kCoordLimit, widths, heights and sizes from 0 to it, so that
  // a rectangle's far edges stay within twice the bound. A value past the
  // bound is logged, once for each file, key and value in the process. The
  // default is given back as it is.
  CRect LoadScreenRect(const char* section, const char* key, CRect def) const;
  CPoint LoadScreenPoint(const char* section, const char* key, CPoint def) const;
  CSize LoadScreenSize(const char* section, const char* key, CSize def) const;
  // A number that sizes a loop or an allocation (a count of records, a
  // font size...), bounded where it is read: a value from lo to hi
  // (lo <= hi) as the file gives it; one beyond gives the nearer bound and
  // is logged, one line naming the file, key and value, once for each file,
  // key and value in the process (every control that reads it would log it
  // again). `beyond`, when given, tells whether it was, for a caller that
  // refuses what the value counts instead: the line then says that
  // `refused` (a name such as "道具列表", or nothing) is not taken. The
  // default is given back as it is.
  int LoadBoundedInt(const char* section, const char* key, int def, int lo, int hi, bool* beyond = nullptr,
                     const char* refused = nullptr) const;

  // 0, or 0x80004005 when the object is not bound or the write fails.
  HRESULT SaveProfileInt(const char* section, const char* key, int value) const;
  HRESULT SaveProfileDWord(const char* section, const char* key, DWORD value) const;
  HRESULT SaveProfileInt64(const char* section, const char* key, LONGLONG value) const;
  HRESULT SaveProfileUInt64(const char* section, const char* key, ULONGLONG value) const;
  HRESULT SaveProfileFloat(const char* section, const char* key, float value) const;
  HRESULT SaveProfileDouble(const char* section, const char* key, double value) const;
  HRESULT SaveProfileString(const char* section, const char* key, const char* value) const;

  // Line limits of the file format.
  static constexpr int kLineSize = 1024;   // a line keeps kLineSize - 1 bytes
  static constexpr int kMaxLines = 50000;  // lines read from a file

 private:
  // ParseIniFile, naming the file `name` in the log.
  HRESULT Parse(FILE* file, const char* name);
  // The value for section and key, or NULL when missing or empty.
  const std::string* Find(const char* section, const char* key) const;

  char m_szPath[520];
  std::map<std::string, std::string> m_Table;  // "section.key" -> value
  DWORD m_bInit;
  DWORD m_bEncrypted;
};

// Single reads and writes straight on a file (a system path), through the
// platform's private-profile functions. Getters give the default for a
// missing or empty value. Each call reads the whole file, so a file that
// is larger than kMaxProfileFileBytes or is not a regular file is refused
// and logged (kMaxProfileFileBytes is the platform's): getters give the
// default, setters fail.
int LoadProfileInt(const char* section, const char* key, const char* file, int def);
DWORD LoadProfileDWord(const char* section, const char* key, const char* file, DWORD def);
LONGLONG LoadProfileInt64(const char* section, const char* key, const char* file, LONGLONG def);
float LoadProfileFloat(const char* section, const char* key, const char* file, float def);
double LoadProfileDouble(const char* section, const char* key, const char* file, double def);
// Clears the buffer and fills it as the member form does; the length.
int LoadProfileString(char* buffer, int size, const char* section, const char* key, const char* file,
                      const char* def);

// 0, or 0x80004005 when the write fails.
HRESULT SaveProfileInt(const char* section, const char* key, const char* file, int value);
HRESULT SaveProfileDWord(const char* section, const char* key, const char* file, DWORD value);
HRESULT SaveProfileInt64(const char* section, const char* key, const char* file, LONGLONG value);
HRESULT SaveProfileUInt64(const char* section, const char* key, const char* file, ULONGLONG value);
HRESULT SaveProfileFloat(const char* section, const char* key, const char* file, float value);
HRESULT SaveProfileDouble(const char* section, const char* key, const char* file, double value);
HRESULT SaveProfileString(const char* section, const char* key, const char* file, const char* value);

// Reads one line up to "\n" (not kept) or the end of the file into
// `buffer`, keeping at most size - 1 bytes; scans at most 50000 bytes, so
// the rest of a longer line is read as the next line. The buffer is always
// terminated (size > 0). Returns the bytes taken from the file, "\n"
// included: 0 only at the end of the file.
int ErsFileReadLine(FILE* file, char* buffer, int size);
