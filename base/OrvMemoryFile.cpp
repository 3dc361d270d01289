/*
 * Implements the memory file as one heap or caller buffer with a data size, a capacity and a
 * read/write position that may lie past the data. Each Create first releases or replaces the
 * previous buffer through Destory or Adopt. Reserve grows the buffer to what a write needs plus
 * the grow size and keeps the bytes up to the data size. SaveToDiskFile publishes the data through
 * a temporary file and a rename.
 */
#include "base/OrvMemoryFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr DWORD kMinGrow = 32;
constexpr DWORD kDefaultGrow = 4096;
constexpr DWORD kGrowAfterDestroy = 128;

// Grow sizes below 32 are raised to 32, so even a zero grow leaves room for later writes.
DWORD GrowOf(ULONG grow) { return grow < kMinGrow ? kMinGrow : grow; }

// A zero-filled buffer of `size` bytes, or nullptr when memory is short or
// the size does not fit the file's 32-bit counts.
BYTE* NewZeroed(ULONGLONG size) {
  if (size == 0 || size > 0xFFFFFFFFull) return nullptr;
  return new (std::nothrow) BYTE[static_cast<size_t>(size)]();
}

bool WriteAll(int fd, const BYTE* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure too, so the loop cannot spin without progress.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

COrvMemoryFile::COrvMemoryFile()
    : m_lpBuffer(nullptr), m_nPosition(0), m_nDataSize(0), m_nBufferSize(0), m_nGrowSize(kDefaultGrow),
      m_bExtern(FALSE) {}

COrvMemoryFile::~COrvMemoryFile() {
  if (m_lpBuffer != nullptr) Destory();
}

COrvMemoryFile& COrvMemoryFile::operator=(const COrvMemoryFile& other) {
  Create(&other);
  return *this;
}

void COrvMemoryFile::Adopt(BYTE* buffer, DWORD dataSize, DWORD bufferSize, DWORD grow, BOOL external) {
  // An external buffer belongs to its caller, and a buffer adopted again is kept, so neither is
  // freed here.
  if (m_lpBuffer != nullptr && !m_bExtern && m_lpBuffer != buffer) delete[] m_lpBuffer;
  m_lpBuffer = buffer;
  m_nPosition = 0;
  m_nDataSize = dataSize;
  m_nBufferSize = bufferSize;
  m_nGrowSize = grow;
  m_bExtern = external;
}

HRESULT COrvMemoryFile::Reserve(ULONGLONG need) {
  if (m_lpBuffer != nullptr && m_nBufferSize >= need) return S_OK;
  // Example: 100 data bytes in a 100-byte buffer, grow 32, need 150: a new zeroed 182-byte buffer
  // receives the 100 data bytes.
  const ULONGLONG size = need + m_nGrowSize;
  BYTE* grown = NewZeroed(size);
  if (grown == nullptr) return E_OUTOFMEMORY;
  if (m_lpBuffer != nullptr) {
    memcpy(grown, m_lpBuffer, m_nDataSize);
    if (!m_bExtern) delete[] m_lpBuffer;
  }
  m_lpBuffer = grown;
  m_nBufferSize = static_cast<DWORD>(size);
  return S_OK;
}

HRESULT COrvMemoryFile::Create(ULONG size, ULONG grow) {
  Destory();
  m_nGrowSize = GrowOf(grow);
  return Reserve(size < 4 ? 4 : size);
}

HRESULT COrvMemoryFile::Create(const char* path, ULONG grow) {
  if (path == nullptr) return E_FAIL;
  FILE* f = fopen(platform::MapPath(path).c_str(), "rb");
  if (f == nullptr) return E_FAIL;
  struct stat st;
  BYTE* loaded = nullptr;
  size_t got = 0;
  ULONGLONG length = 0;
  // The buffer is sized to the file exactly and the data size is what fread delivered; nothing
  // changes unless at least one byte arrived.
  if (fstat(fileno(f), &st) == 0 && st.st_size > 0 && static_cast<ULONGLONG>(st.st_size) <= kMaxPosition) {
    length = static_cast<ULONGLONG>(st.st_size);
    loaded = NewZeroed(length);
    if (loaded != nullptr) got = fread(loaded, 1, static_cast<size_t>(length), f);
  }
  fclose(f);
  if (loaded == nullptr || got == 0) {
    delete[] loaded;
    return E_FAIL;
  }
  Adopt(loaded, static_cast<DWORD>(got), static_cast<DWORD>(length), GrowOf(grow), FALSE);
  return S_OK;
}

HRESULT COrvMemoryFile::Create(const void* data, ULONG size, ULONG grow) {
  if (data == nullptr) return E_FAIL;
  const DWORD growSize = GrowOf(grow);
  // Copied before the old buffer goes: `data` may lie inside it.
  BYTE* copy = NewZeroed(static_cast<ULONGLONG>(size) + growSize);
  if (copy == nullptr) {
    Destory();
    return E_OUTOFMEMORY;
  }
  memcpy(copy, data, size);
  // Example: 10 bytes with grow 0 get grow 32 and a 42-byte buffer holding 10 data bytes at
  // position 0.
  Adopt(copy, size, size + growSize, growSize, FALSE);
  return S_OK;
}

HRESULT COrvMemoryFile::Create(const COrvMemoryFile* other) {
  if (other == nullptr || other->m_lpBuffer == nullptr) return E_FAIL;
  return Create(other->m_lpBuffer, other->m_nDataSize, other->m_nGrowSize);
}

HRESULT COrvMemoryFile::CreateOnExternBuffer(const void* data, ULONG size) {
  if (data == nullptr || size == 0) return E_FAIL;
  Destory();
  // The caller's buffer must outlive this file; Write refuses to touch it and Destory does not
  // free it.
  Adopt(static_cast<BYTE*>(const_cast<void*>(data)), size, size, kMinGrow, TRUE);
  return S_OK;
}

void COrvMemoryFile::Destory() {
  if (m_lpBuffer != nullptr && !m_bExtern) delete[] m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nPosition = 0;
  m_nDataSize = 0;
  m_nBufferSize = 0;
  m_bExtern = FALSE;
  m_nGrowSize = kGrowAfterDestroy;
}

HRESULT COrvMemoryFile::SaveToDiskFile(const char* path) const {
  if (m_lpBuffer == nullptr || path == nullptr) return E_FAIL;
  const std::string target = platform::MapPath(path);
  std::string temp = target + ".XXXXXX";
  // mkstemp replaces the X's with a unique suffix and creates the file beside the target.
  const int fd = mkstemp(temp.data());  // owner read and write only
  if (fd < 0) return E_FAIL;
  // fsync before the rename puts the bytes on disk before the target name points at them; any
  // failure removes the temporary file and leaves the target as it was.
  bool ok = WriteAll(fd, m_lpBuffer, m_nDataSize) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return E_FAIL;
  }
  return S_OK;
}

UINT COrvMemoryFile::Read(void* buffer, UINT count) {
  // All bits set marks a missing buffer; COrvArchive's reading loops reject any count larger than
  // asked, so this stops them just as the end of data does.
  if (m_lpBuffer == nullptr) return 0xFFFFFFFFu;
  if (buffer == nullptr || count == 0 || m_nPosition >= m_nDataSize) return 0;
  const ULONGLONG left = m_nDataSize - m_nPosition;
  const UINT n = count < left ? count : static_cast<UINT>(left);
  memcpy(buffer, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return n;
}

void COrvMemoryFile::Write(const void* buffer, UINT count) {
  if (buffer == nullptr || count == 0 || m_lpBuffer == nullptr || m_bExtern) return;
  const ULONGLONG end = m_nPosition + count;
  // Positions past kMaxPosition are refused, so the DWORD data and buffer sizes cannot overflow.
  if (end > kMaxPosition || FAILED(Reserve(end))) return;
  // A write beyond the data leaves a gap that reads as zero bytes, also
  // where an earlier body left bytes in a reused buffer.
  if (m_nPosition > m_nDataSize) memset(m_lpBuffer + m_nDataSize, 0, static_cast<size_t>(m_nPosition - m_nDataSize));
  memcpy(m_lpBuffer + m_nPosition, buffer, count);
  m_nPosition = end;
  if (end > m_nDataSize) m_nDataSize = static_cast<DWORD>(end);
}

ULONGLONG COrvMemoryFile::Seek(LONGLONG offset, UINT origin) {
  if (m_lpBuffer == nullptr) {
    m_nPosition = 0;
    return 0;
  }
  LONGLONG base = 0;
  switch (origin) {
    case begin: base = 0; break;
    case current: base = static_cast<LONGLONG>(m_nPosition); break;
    case end: base = static_cast<LONGLONG>(m_nDataSize); break;
    default: return m_nPosition;
  }
  LONGLONG target = 0;
  // Overflow of base plus offset, a negative target and a target past kMaxPosition all keep the
  // position; example: at 10, offset -20 with current gives -10, refused, so 10 is returned.
  if (__builtin_add_overflow(base, offset, &target) || target < 0 ||
      static_cast<ULONGLONG>(target) > kMaxPosition) {
    return m_nPosition;
  }
  m_nPosition = static_cast<ULONGLONG>(target);
  return m_nPosition;
}

ULONGLONG COrvMemoryFile::GetPosition() const { return m_lpBuffer == nullptr ? 0 : m_nPosition; }
