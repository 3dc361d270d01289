// A growable byte file in memory: the body of a message being built or read,
// or a whole disk file loaded at once.
//
// The buffer grows by the grow size beyond what a write needs, so a run of
// small writes reallocates rarely. A file made on a caller's buffer reads
// that buffer and never writes or frees it.
#pragma once

#include "base/OrvFile.h"

class COrvMemoryFile : public COrvVFile {
 public:
  // Positions beyond this are refused: a body never comes near it, and it
  // keeps every size in 32 bits.
  static constexpr ULONGLONG kMaxPosition = 0x7FFFFFFF;

  COrvMemoryFile();
  ~COrvMemoryFile() override;
  // Two files must never own one buffer.
  COrvMemoryFile(const COrvMemoryFile&) = delete;
  // As Create(&other); failures are ignored.
  COrvMemoryFile& operator=(const COrvMemoryFile& other);

  // An empty file with room for max(size, 4) bytes.
  HRESULT Create(ULONG size, ULONG grow);
  // The whole disk file; E_FAIL (and no change) when it is missing or empty.
  HRESULT Create(const char* path, ULONG grow);
  // A copy of `size` bytes of `data`, positioned at the start.
  HRESULT Create(const void* data, ULONG size, ULONG grow);
  HRESULT Create(const COrvMemoryFile* other);
  // Reads the caller's bytes in place; writes do nothing.
  HRESULT CreateOnExternBuffer(const void* data, ULONG size);
  void Destory();

  // Replaces the file at `path` with the data: written to a temporary file
  // beside it, then renamed over it, so a failure never leaves it cut short.
  HRESULT SaveToDiskFile(const char* path) const;

  // 0xFFFFFFFF without a buffer; else the bytes copied (0 at the end).
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  // A position below 0 or beyond kMaxPosition is refused (position kept).
  ULONGLONG Seek(LONGLONG offset, UINT origin) override;
  ULONGLONG GetPosition() const override;

  const BYTE* GetData() const { return m_lpBuffer; }
  DWORD GetDataSize() const { return m_nDataSize; }
  DWORD GetBufferSize() const { return m_nBufferSize; }
  DWORD GetGrowSize() const { return m_nGrowSize; }
  BOOL IsCreated() const { return m_lpBuffer != nullptr; }
  BOOL IsExternBuffer() const { return m_bExtern; }

 private:
  // Room for `need` bytes in all (grow size added when it must grow).
  HRESULT Reserve(ULONGLONG need);
  void Adopt(BYTE* buffer, DWORD dataSize, DWORD bufferSize, DWORD grow, BOOL external);

  BYTE* m_lpBuffer;
  ULONGLONG m_nPosition;  // may lie beyond the data; reads there find nothing
  DWORD m_nDataSize;
  DWORD m_nBufferSize;
  DWORD m_nGrowSize;
  BOOL m_bExtern;
};
