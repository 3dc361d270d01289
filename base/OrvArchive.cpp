/*
 * Moves fixed-size values between callers and a COrvVFile through one buffer that serves a single
 * direction. Put and Get copy straight into or out of the buffer while it has room or bytes;
 * otherwise StoreSlow flushes first, and LoadSlow refills through FillBuffer. Write and Read send
 * runs of whole buffers directly to or from the file and keep only the remainder buffered. On
 * load, m_lpBufStart to m_lpBufMax bounds the filled part; on store it bounds the whole buffer;
 * m_lpBufCur is the next byte. Every load that comes up short zeroes what is missing and sets
 * m_bShort.
 */
#include "base/OrvArchive.h"

#include <climits>

COrvArchive::COrvArchive(COrvVFile* file, UINT mode, int bufferSize, void* userBuffer)
    : m_nMode(mode), m_bUserBuf(FALSE), m_nBufSize(bufferSize), m_pFile(file) {
  // A caller's buffer under the minimum cannot be used, so an allocated buffer of the minimum size
  // takes its place.
  if (m_nBufSize < kMinBufferSize) {
    m_nBufSize = kMinBufferSize;
    userBuffer = nullptr;
  }
  if (userBuffer != nullptr) {
    m_lpBufStart = static_cast<BYTE*>(userBuffer);
    m_bUserBuf = TRUE;
  } else {
    m_lpBufStart = new BYTE[static_cast<size_t>(m_nBufSize)];
  }
  m_lpBufMax = m_lpBufStart + m_nBufSize;
  // A loading archive starts empty; a storing one with the whole buffer free.
  m_lpBufCur = IsLoading() ? m_lpBufMax : m_lpBufStart;
}

COrvArchive::~COrvArchive() {
  // Close writes pending stored bytes to the file, or on a loading archive seeks the file back
  // over bytes read ahead but not consumed; bNoFlushOnDelete skips both and only drops the file
  // pointer.
  if (m_pFile != nullptr && (m_nMode & bNoFlushOnDelete) == 0) Close();
  m_pFile = nullptr;
  if (!m_bUserBuf) delete[] m_lpBufStart;
}

COrvArchive& COrvArchive::operator>>(bool& v) {
  unsigned char b = 0;
  Get(b);
  v = b != 0;
  return *this;
}

// A long always takes 8 bytes on the wire, matching operator<<, and the 64-bit value is then
// converted to long, which is narrower on some platforms.
COrvArchive& COrvArchive::operator>>(long& v) {
  int64_t t = 0;
  Get(t);
  v = static_cast<long>(t);
  return *this;
}

COrvArchive& COrvArchive::operator>>(unsigned long& v) {
  uint64_t t = 0;
  Get(t);
  v = static_cast<unsigned long>(t);
  return *this;
}

COrvArchive& COrvArchive::operator>>(long long& v) {
  int64_t t = 0;
  Get(t);
  v = t;
  return *this;
}

COrvArchive& COrvArchive::operator>>(unsigned long long& v) {
  uint64_t t = 0;
  Get(t);
  v = t;
  return *this;
}

void COrvArchive::StoreSlow(const void* data, size_t n) {
  if (!IsStoring() || m_lpBufStart == nullptr) return;
  Flush();
  // Put sends at most 8 bytes and the buffer holds at least 128, so after the flush the value
  // always fits.
  if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < n) return;
  memcpy(m_lpBufCur, data, n);
  m_lpBufCur += n;
}

void COrvArchive::LoadSlow(void* data, size_t n) {
  size_t take = 0;
  if (IsLoading() && m_lpBufStart != nullptr) {
    const size_t avail = static_cast<size_t>(m_lpBufMax - m_lpBufCur);
    // FillBuffer moves the unread bytes to the front and reads until the shortfall arrives, the
    // buffer is full or the file ends; whatever is still missing is zeroed below.
    if (avail < n) FillBuffer(static_cast<UINT>(n - avail));
    take = static_cast<size_t>(m_lpBufMax - m_lpBufCur);
    if (take > n) take = n;
    memcpy(data, m_lpBufCur, take);
    m_lpBufCur += take;
  }
  // On a storing archive, or after Abort, nothing is taken, so the whole value loads as zero and
  // the archive turns short.
  if (take < n) {
    memset(static_cast<BYTE*>(data) + take, 0, n - take);
    m_bShort = true;
  }
}

UINT COrvArchive::ReadFile(void* data, UINT count) {
  UINT got = 0;
  while (m_pFile != nullptr && got < count) {
    const UINT n = m_pFile->Read(static_cast<BYTE*>(data) + got, count - got);
    // A file without data answers all bits set; never count that as bytes.
    if (n == 0 || n > count - got) break;
    got += n;
  }
  return got;
}

void COrvArchive::Write(const void* data, UINT count) {
  if (!IsStoring() || data == nullptr || count == 0 || m_lpBufStart == nullptr) return;
  const BYTE* p = static_cast<const BYTE*>(data);
  const UINT room = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
  UINT n = count < room ? count : room;
  memcpy(m_lpBufCur, p, n);
  m_lpBufCur += n;
  p += n;
  count -= n;
  if (count == 0) return;
  Flush();
  // Example: a 128-byte buffer with 28 bytes of room and 300 bytes to write: 28 fill the buffer,
  // it is flushed, 256 go straight to the file and the last 16 are buffered.
  const UINT direct = count - count % static_cast<UINT>(m_nBufSize);
  if (direct > 0 && m_pFile != nullptr) m_pFile->Write(p, direct);
  p += direct;
  count -= direct;
  memcpy(m_lpBufCur, p, count);
  m_lpBufCur += count;
}

UINT COrvArchive::Read(void* data, UINT count) {
  if (data == nullptr || count == 0) return 0;
  BYTE* p = static_cast<BYTE*>(data);
  UINT got = 0;
  if (IsLoading() && m_lpBufStart != nullptr) {
    const UINT avail = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    got = count < avail ? count : avail;
    memcpy(p, m_lpBufCur, got);
    m_lpBufCur += got;
    // Whole buffers' worth straight into the destination.
    UINT missing = count - got;
    // Example: a 4096-byte buffer holding 100 bytes and 10000 asked: 100 come from the buffer,
    // 8192 straight from the file, and the last 1708 through a refilled buffer.
    const UINT direct = missing - missing % static_cast<UINT>(m_nBufSize);
    bool ended = false;
    if (direct > 0) {
      const UINT n = ReadFile(p + got, direct);
      got += n;
      // ReadFile only returns fewer bytes than asked when the file has nothing more, so no refill
      // is tried then.
      ended = n < direct;
    }
    missing = count - got;
    if (!ended && missing > 0) {
      // Less than a buffer still missing: refill the buffer and take them.
      m_lpBufCur = m_lpBufMax = m_lpBufStart;
      // Reads until enough bytes arrived or the buffer is full; bytes beyond those taken stay
      // buffered for the next load.
      while (m_pFile != nullptr && m_lpBufMax < m_lpBufStart + m_nBufSize &&
             static_cast<UINT>(m_lpBufMax - m_lpBufStart) < missing) {
        const UINT room = static_cast<UINT>(m_lpBufStart + m_nBufSize - m_lpBufMax);
        const UINT n = m_pFile->Read(m_lpBufMax, room);
        if (n == 0 || n > room) break;
        m_lpBufMax += n;
      }
      const UINT arrived = static_cast<UINT>(m_lpBufMax - m_lpBufStart);
      const UINT take = missing < arrived ? missing : arrived;
      memcpy(p + got, m_lpBufStart, take);
      m_lpBufCur = m_lpBufStart + take;
      got += take;
    }
  }
  if (got < count) {
    memset(p + got, 0, count - got);
    m_bShort = true;
  }
  return got;
}

void COrvArchive::WriteCount(DWORD count) {
  // Example: 70000 is written as the 2 bytes 0xFFFF followed by 4 bytes of 70000; 0xFFFF itself
  // also takes the long form, because that 2-byte value is the marker.
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
  } else {
    *this << static_cast<WORD>(0xFFFF) << count;
  }
}

DWORD COrvArchive::ReadCount() {
  WORD w = 0;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d = 0;
  *this >> d;
  return d;
}

void COrvArchive::WriteString(const char* text) {
  const DWORD length = text != nullptr ? static_cast<DWORD>(strlen(text)) : 0;
  *this << length;
  // A NULL text writes a zero length, and Write then ignores the NULL pointer with its zero count.
  Write(text, length);
}

char* COrvArchive::ReadString(char* dest, UINT size) {
  int length = 0;
  *this >> length;
  const int asSigned = static_cast<int>(size);
  const int capacity = asSigned == INT_MIN ? INT_MAX : (asSigned < 0 ? -asSigned : asSigned);
  // A zero or negative length stores nothing more, so only the 4-byte length is consumed.
  if (length < 1) {
    if (capacity > 0 && dest != nullptr) dest[0] = '\0';
    return dest;
  }
  UINT keep = 0;
  if (dest != nullptr && capacity > 0) {
    // Example: size 8 and a stored length of 20 keep 7 characters, terminate at dest[7] and skip
    // the other 13.
    keep = static_cast<UINT>(length < capacity - 1 ? length : capacity - 1);
    Read(dest, keep);
    dest[keep] = '\0';
  }
  // The rest is consumed and dropped; a stated length beyond the input
  // stops at its end.
  UINT skip = static_cast<UINT>(length) - keep;
  BYTE scratch[256];
  while (skip > 0 && !m_bShort) {
    const UINT n = skip < sizeof(scratch) ? skip : static_cast<UINT>(sizeof(scratch));
    Read(scratch, n);
    skip -= n;
  }
  return dest;
}

void COrvArchive::Flush() {
  if (m_lpBufStart == nullptr) return;
  if (IsStoring()) {
    if (m_lpBufCur > m_lpBufStart && m_pFile != nullptr) {
      m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
    }
    m_lpBufCur = m_lpBufStart;
  } else {
    // Give the unread bytes back to the file so the next read sees them.
    if (m_lpBufMax != m_lpBufCur && m_pFile != nullptr) {
      m_pFile->Seek(-static_cast<LONGLONG>(m_lpBufMax - m_lpBufCur), COrvVFile::current);
    }
    m_lpBufCur = m_lpBufMax;
  }
}

// Example: a 4096-byte buffer with 10 unread bytes at its end and needed 4: the 10 move to the
// front, then reading continues until at least 14 are present, each call offering all the free
// room.
void COrvArchive::FillBuffer(UINT needed) {
  if (!IsLoading() || m_lpBufStart == nullptr) return;
  const size_t unread = static_cast<size_t>(m_lpBufMax - m_lpBufCur);
  if (m_lpBufCur > m_lpBufStart) {
    memmove(m_lpBufStart, m_lpBufCur, unread);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + unread;
  }
  const size_t want = unread + needed;
  BYTE* const limit = m_lpBufStart + m_nBufSize;
  while (m_pFile != nullptr && m_lpBufMax < limit && static_cast<size_t>(m_lpBufMax - m_lpBufStart) < want) {
    const UINT room = static_cast<UINT>(limit - m_lpBufMax);
    const UINT n = m_pFile->Read(m_lpBufMax, room);
    if (n == 0 || n > room) break;
    m_lpBufMax += n;
  }
}

void COrvArchive::Close() {
  Flush();
  m_pFile = nullptr;
}

// Drops the file without flushing, so stored bytes still buffered are lost; afterwards every store
// does nothing and every load yields zeros and turns the archive short.
void COrvArchive::Abort() {
  m_pFile = nullptr;
  if (!m_bUserBuf) delete[] m_lpBufStart;
  m_lpBufStart = m_lpBufCur = m_lpBufMax = nullptr;
  m_bUserBuf = TRUE;  // nothing left to free
}

ULONGLONG COrvArchive::Seek(LONGLONG offset, UINT origin) {
  return m_pFile != nullptr ? m_pFile->Seek(offset, origin) : 0;
}
