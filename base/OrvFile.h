// The abstract byte file of the base library, its disk implementation, and
// the free helpers that load a whole file or take a path apart.
//
// Paths are in system form ("data\LobbyCfg.ini", GBK); they meet the
// operating system through platform::MapPath. Results are HRESULT codes.
#pragma once

#include <cstdio>

#include "platform/core/core.h"

// What the binary archive reads from and writes to.
class COrvVFile {
 public:
  // Seek origins.
  enum { begin = 0, current = 1, end = 2 };

  virtual UINT Read(void* buffer, UINT count) = 0;
  virtual void Write(const void* buffer, UINT count) = 0;
  virtual ULONGLONG Seek(LONGLONG offset, UINT origin) = 0;
  virtual ULONGLONG GetPosition() const = 0;
  virtual ~COrvVFile() = default;
};

// A file on disk over a buffered stream of the run-time library.
class COrvFile : public COrvVFile {
 public:
  // Mode bits of Open: bit 0 storing (clear: loading), bit 1 append.
  enum { modeRead = 0, modeWrite = 1, modeAppend = 2 };

  COrvFile();
  ~COrvFile() override;
  // One stream must never be closed by two objects.
  COrvFile(const COrvFile&) = delete;
  COrvFile& operator=(const COrvFile&) = delete;

  // S_OK, or E_FAIL leaving a previously open stream in use.
  HRESULT Open(const char* path, UINT mode);
  void Close();
  void Flush();

  // Without an open stream these do nothing and answer 0.
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT origin) override;
  ULONGLONG GetPosition() const override;

  BOOL IsStoring() const { return (m_nMode & modeWrite) != 0; }
  BOOL IsLoading() const { return (m_nMode & modeWrite) == 0; }
  BOOL IsOpened() const { return m_pStream != nullptr; }
  const char* GetFilePathname() const { return m_szPathname; }

 private:
  UINT m_nMode;
  FILE* m_pStream;
  char m_szPathname[520];
};

// Reads the whole file into `buffer` of `capacity` bytes: 1, or 0 when an
// argument is NULL, the file cannot be opened, is larger than the buffer or
// is empty.
int ORV_SafeLoadFileToBuffer(const char* path, void* buffer, ULONG capacity);
// The file's length, 0 when it cannot be opened.
ULONG ORV_GetFileLength(const char* path);
// The folder part of `pathname`, its last separator kept ("a\b\c.txt" gives
// "a\b\"; a name without separator stays whole). 0 for NULL or empty.
int ORV_GetPathFromPathname(char* dest, ULONG size, const char* pathname);
// What follows the last separator (the text itself when it has none).
const char* ORV_GetNameFromPathname(const char* pathname);
