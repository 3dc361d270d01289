/*
 * Implements the disk file over a stdio stream opened at the path that platform::MapPath produces,
 * plus free helpers that size or load whole files and split paths at the last '\' or '/'. COrvFile
 * keeps the stream, its mode bits and the pathname as given; Close resets all three, and every I/O
 * call does nothing while no stream is open.
 */
#include "base/OrvFile.h"

#include <cstring>
#include <string>

#include <sys/stat.h>

#include "base/ERString.h"

namespace {

FILE* OpenMapped(const char* path, const char* how) {
  return fopen(platform::MapPath(path).c_str(), how);
}

// Last separator ('\' or '/') on a character boundary, or nullptr.
const char* LastSeparator(const char* pathname) {
  // Both separators are searched and the later one wins, so a mixed path such as "a/b\c" splits at
  // the last of either.
  const char* back = platform::GbkFindLastChar(pathname, '\\');
  const char* slash = platform::GbkFindLastChar(pathname, '/');
  if (back == nullptr) return slash;
  if (slash == nullptr) return back;
  return back > slash ? back : slash;
}

}  // namespace

COrvFile::COrvFile() : m_nMode(modeWrite), m_pStream(nullptr) { m_szPathname[0] = '\0'; }

COrvFile::~COrvFile() { Close(); }

HRESULT COrvFile::Open(const char* path, UINT mode) {
  if (path == nullptr) return E_FAIL;
  const char* how = "rb";
  // Storing opens with "wb", which truncates, or with "ab" when modeAppend is set; loading opens
  // with "rb".
  if (mode & modeWrite) how = (mode & modeAppend) ? "ab" : "wb";
  FILE* stream = OpenMapped(path, how);
  if (stream == nullptr) return E_FAIL;
  Close();
  m_pStream = stream;
  m_nMode = mode;
  ORV_SafeStrCpy(m_szPathname, sizeof(m_szPathname), path);
  return S_OK;
}

void COrvFile::Close() {
  if (m_pStream != nullptr) fclose(m_pStream);
  m_pStream = nullptr;
  m_nMode = modeWrite;
  m_szPathname[0] = '\0';
}

void COrvFile::Flush() {
  if (m_pStream != nullptr) fflush(m_pStream);
}

UINT COrvFile::Read(void* buffer, UINT count) {
  if (m_pStream == nullptr || buffer == nullptr || count == 0) return 0;
  return static_cast<UINT>(fread(buffer, 1, count, m_pStream));
}

void COrvFile::Write(const void* buffer, UINT count) {
  if (m_pStream == nullptr || buffer == nullptr || count == 0) return;
  fwrite(buffer, count, 1, m_pStream);
}

ULONGLONG COrvFile::Seek(LONGLONG offset, UINT origin) {
  if (m_pStream == nullptr) return 0;
  static const int whence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // An origin beyond end is ignored, and the current position is returned unchanged.
  if (origin <= 2) fseeko(m_pStream, static_cast<off_t>(offset), whence[origin]);
  return GetPosition();
}

ULONGLONG COrvFile::GetPosition() const {
  if (m_pStream == nullptr) return 0;
  return static_cast<ULONGLONG>(static_cast<LONGLONG>(ftello(m_pStream)));
}

int ORV_SafeLoadFileToBuffer(const char* path, void* buffer, ULONG capacity) {
  if (path == nullptr || buffer == nullptr) return 0;
  FILE* f = OpenMapped(path, "rb");
  if (f == nullptr) return 0;
  int ok = 0;
  struct stat st;
  // A file larger than capacity is rejected whole rather than loaded in part; a read that returns
  // any bytes counts as success.
  if (fstat(fileno(f), &st) == 0 && st.st_size > 0 && static_cast<ULONGLONG>(st.st_size) <= capacity) {
    const size_t length = static_cast<size_t>(st.st_size);
    ok = fread(buffer, 1, length, f) > 0 ? 1 : 0;
  }
  fclose(f);
  return ok;
}

ULONG ORV_GetFileLength(const char* path) {
  if (path == nullptr) return 0;
  FILE* f = OpenMapped(path, "rb");
  if (f == nullptr) return 0;
  struct stat st;
  ULONG length = 0;
  if (fstat(fileno(f), &st) == 0 && st.st_size > 0) length = static_cast<ULONG>(st.st_size);
  fclose(f);
  return length;
}

int ORV_GetPathFromPathname(char* dest, ULONG size, const char* pathname) {
  if (dest == nullptr || pathname == nullptr || pathname[0] == '\0') return 0;
  // The size is clamped to the int range ORV_SafeStrCpy takes; the separator is then looked up in
  // the copy, so dest keeps everything up to and including it.
  ORV_SafeStrCpy(dest, static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size), pathname);
  const char* sep = LastSeparator(dest);
  if (sep != nullptr) dest[sep - dest + 1] = '\0';
  return 1;
}

const char* ORV_GetNameFromPathname(const char* pathname) {
  if (pathname == nullptr) return nullptr;
  const char* sep = LastSeparator(pathname);
  // The result points into pathname itself and stays valid only as long as that text does.
  return sep != nullptr ? sep + 1 : pathname;
}
