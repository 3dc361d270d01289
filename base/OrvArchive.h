// The buffered binary archive: values written to or read from a COrvVFile
// in one direction, little-endian and unpadded, as every self-serialising
// record travels.
//
// Wire form: 1-byte char, unsigned char and bool (any non-zero byte loads as
// true); 2-byte short; 4-byte int, float; 8-byte double and 64-bit integers;
// a count below 0xFFFF as 2 bytes, else 0xFFFF then 4 bytes; a string as a
// 4-byte length and its bytes without terminator; a block as its bytes.
//
// A load is usually a server's bytes: when the input runs out the missing
// bytes load as zero and the archive turns "short" for good, so a record
// reader checks IsShort() once after reading instead of trusting each value.
#pragma once

#include <cstring>

#include "base/OrvFile.h"

class COrvArchive {
 public:
  // Mode bits.
  enum {
    store = 0,
    load = 1,
    bNoFlushOnDelete = 2,
    bNoByteSwap = 4,  // informational: nothing is ever swapped
  };
  static constexpr int kMinBufferSize = 128;

  // A buffer below 128 bytes becomes 128 (a user buffer is then ignored);
  // otherwise `userBuffer` of `bufferSize` bytes is used without being
  // owned, or one is allocated.
  COrvArchive(COrvVFile* file, UINT mode, int bufferSize = 4096, void* userBuffer = nullptr);
  virtual ~COrvArchive();

  bool IsLoading() const { return (m_nMode & load) != 0; }
  bool IsStoring() const { return (m_nMode & load) == 0; }
  bool IsByteSwapping() const { return (m_nMode & bNoByteSwap) == 0; }
  bool IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
  // A load found the input exhausted; sticky.
  bool IsShort() const { return m_bShort; }

  COrvArchive& operator<<(char v) { return Put(v); }
  COrvArchive& operator<<(signed char v) { return Put(v); }
  COrvArchive& operator<<(unsigned char v) { return Put(v); }
  COrvArchive& operator<<(bool v) { return Put(static_cast<unsigned char>(v ? 1 : 0)); }
  COrvArchive& operator<<(short v) { return Put(v); }
  COrvArchive& operator<<(unsigned short v) { return Put(v); }
  COrvArchive& operator<<(int v) { return Put(v); }
  COrvArchive& operator<<(unsigned int v) { return Put(v); }
  COrvArchive& operator<<(float v) { return Put(v); }
  COrvArchive& operator<<(double v) { return Put(v); }
  COrvArchive& operator<<(long v) { return Put(static_cast<int64_t>(v)); }
  COrvArchive& operator<<(unsigned long v) { return Put(static_cast<uint64_t>(v)); }
  COrvArchive& operator<<(long long v) { return Put(static_cast<int64_t>(v)); }
  COrvArchive& operator<<(unsigned long long v) { return Put(static_cast<uint64_t>(v)); }

  COrvArchive& operator>>(char& v) { return Get(v); }
  COrvArchive& operator>>(signed char& v) { return Get(v); }
  COrvArchive& operator>>(unsigned char& v) { return Get(v); }
  COrvArchive& operator>>(bool& v);
  COrvArchive& operator>>(short& v) { return Get(v); }
  COrvArchive& operator>>(unsigned short& v) { return Get(v); }
  COrvArchive& operator>>(int& v) { return Get(v); }
  COrvArchive& operator>>(unsigned int& v) { return Get(v); }
  COrvArchive& operator>>(float& v) { return Get(v); }
  COrvArchive& operator>>(double& v) { return Get(v); }
  COrvArchive& operator>>(long& v);
  COrvArchive& operator>>(unsigned long& v);
  COrvArchive& operator>>(long long& v);
  COrvArchive& operator>>(unsigned long long& v);

  // One loaded value, for fields that cannot be bound to a reference
  // (members of packed records): rec.wTableID = ar.Load<WORD>();
  template <typename T>
  T Load() {
    T v{};
    *this >> v;
    return v;
  }

  void Write(const void* data, UINT count);
  // Bytes delivered; the rest of `data` is zeroed when the input ran out.
  UINT Read(void* data, UINT count);

  void WriteCount(DWORD count);
  DWORD ReadCount();

  void WriteString(const char* text);
  // Keeps at most |size| - 1 characters, always terminated, and consumes
  // the whole stored string so the next value stays aligned.
  char* ReadString(char* dest, UINT size);

  void Flush();
  void FillBuffer(UINT needed);
  void Close();
  void Abort();
  // Straight to the file, buffer untouched: use right after Flush.
  ULONGLONG Seek(LONGLONG offset, UINT origin);

 protected:
  COrvArchive(const COrvArchive&) {}
  COrvArchive& operator=(const COrvArchive&) { return *this; }

 private:
  template <typename T>
  COrvArchive& Put(T v) {
    if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T) || !IsStoring()) {
      StoreSlow(&v, sizeof(T));
      return *this;
    }
    memcpy(m_lpBufCur, &v, sizeof(T));
    m_lpBufCur += sizeof(T);
    return *this;
  }

  template <typename T>
  COrvArchive& Get(T& v) {
    if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T) || !IsLoading()) {
      LoadSlow(&v, sizeof(T));
      return *this;
    }
    memcpy(&v, m_lpBufCur, sizeof(T));
    m_lpBufCur += sizeof(T);
    return *this;
  }

  // Flushes, then stores (nothing on a loading archive).
  void StoreSlow(const void* data, size_t n);
  // Refills, then takes what there is and zeroes the rest.
  void LoadSlow(void* data, size_t n);
  // Reads from the file into `data` until `count` bytes or the file ends.
  UINT ReadFile(void* data, UINT count);

  UINT m_nMode;
  BOOL m_bUserBuf;
  int m_nBufSize;
  COrvVFile* m_pFile;
  BYTE* m_lpBufCur;
  BYTE* m_lpBufMax;
  BYTE* m_lpBufStart;
  bool m_bShort = false;
};
