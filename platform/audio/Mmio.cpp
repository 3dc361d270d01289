// The multimedia-file calls for reading RIFF files: a chunk is a four-byte
// id, a little-endian 32-bit size and the data, padded to an even length;
// a RIFF or LIST chunk's data starts with a four-byte form type.
//
// Sizes are the file's word: nothing here trusts them beyond the file's
// end. Offsets are kept in 64 bits so a size near 4 GB cannot wrap, and a
// chunk header that does not fit whole in the file (or its parent) is not
// found.
//
// Limits: reading only; RIFF files up to 4 GB.
// Depends on: the C library's files; audio.h.
#include <cstdio>
#include <string>

#include "platform/audio/audio.h"

namespace {

const FOURCC kRiff = mmioFOURCC('R', 'I', 'F', 'F');
const FOURCC kList = mmioFOURCC('L', 'I', 'S', 'T');

struct MmioFile {
  FILE* file = nullptr;
  uint64_t size = 0;
  uint64_t position = 0;
};

MmioFile* FromHandle(HMMIO h) { return reinterpret_cast<MmioFile*>(h); }

// Reads exactly `bytes` at the current position; false when the file ends
// first.
bool ReadExact(MmioFile* f, void* buffer, size_t bytes) {
  if (f->position > f->size || f->size - f->position < bytes) return false;
  if (fseeko(f->file, static_cast<off_t>(f->position), SEEK_SET) != 0) return false;
  if (fread(buffer, 1, bytes, f->file) != bytes) return false;
  f->position += bytes;
  return true;
}

DWORD LittleEndian(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

uint64_t PaddedEnd(uint64_t dataOffset, DWORD size) { return dataOffset + size + (size & 1); }

}  // namespace

HMMIO mmioOpen(LPCSTR fileName, LPMMIOINFO info, DWORD flags) {
  if (fileName == nullptr || info != nullptr) return nullptr;
  if ((flags & (MMIO_WRITE | MMIO_READWRITE | MMIO_CREATE)) != 0) return nullptr;
  FILE* file = fopen(platform::MapPath(fileName).c_str(), "rb");
  if (file == nullptr) return nullptr;
  if (fseeko(file, 0, SEEK_END) != 0) {
    fclose(file);
    return nullptr;
  }
  const off_t size = ftello(file);
  if (size < 0) {
    fclose(file);
    return nullptr;
  }
  auto* f = new MmioFile;
  f->file = file;
  f->size = static_cast<uint64_t>(size);
  return reinterpret_cast<HMMIO>(f);
}

MMRESULT mmioClose(HMMIO h, UINT) {
  MmioFile* f = FromHandle(h);
  if (f == nullptr) return MMSYSERR_INVALHANDLE;
  fclose(f->file);
  delete f;
  return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO h, char* buffer, LONG bytes) {
  MmioFile* f = FromHandle(h);
  if (f == nullptr || bytes < 0 || (buffer == nullptr && bytes > 0)) return -1;
  if (f->position >= f->size || bytes == 0) return 0;
  const uint64_t left = f->size - f->position;
  const size_t want = static_cast<uint64_t>(bytes) < left ? static_cast<size_t>(bytes) : static_cast<size_t>(left);
  if (fseeko(f->file, static_cast<off_t>(f->position), SEEK_SET) != 0) return -1;
  const size_t got = fread(buffer, 1, want, f->file);
  f->position += got;
  return static_cast<LONG>(got);
}

MMRESULT mmioDescend(HMMIO h, LPMMCKINFO chunk, LPCMMCKINFO parent, UINT flags) {
  MmioFile* f = FromHandle(h);
  if (f == nullptr) return MMSYSERR_INVALHANDLE;
  if (chunk == nullptr) return MMSYSERR_INVALPARAM;
  const FOURCC wantId = chunk->ckid;
  const FOURCC wantForm = chunk->fccType;
  // The parent's data ends here (its form type, when it has one, is part of
  // the data and already behind the position).
  uint64_t limit = f->size;
  if (parent != nullptr) {
    const uint64_t end = static_cast<uint64_t>(parent->dwDataOffset) + parent->cksize;
    if (end < limit) limit = end;
  }
  for (;;) {
    if (f->position > limit || limit - f->position < 8) return MMIOERR_CHUNKNOTFOUND;
    BYTE header[8];
    if (!ReadExact(f, header, sizeof header)) return MMIOERR_CHUNKNOTFOUND;
    const FOURCC id = LittleEndian(header);
    const DWORD size = LittleEndian(header + 4);
    const uint64_t dataOffset = f->position;
    FOURCC form = 0;
    const bool hasForm = id == kRiff || id == kList;
    if (hasForm) {
      BYTE type[4];
      if (limit - f->position < 4 || !ReadExact(f, type, sizeof type)) return MMIOERR_CHUNKNOTFOUND;
      form = LittleEndian(type);
    }
    bool match = true;
    if ((flags & MMIO_FINDRIFF) != 0) {
      match = id == kRiff && form == wantForm;
    } else if ((flags & MMIO_FINDCHUNK) != 0) {
      match = id == wantId;
    }
    if (match) {
      if (dataOffset > 0xFFFFFFFFu) return MMIOERR_CHUNKNOTFOUND;
      chunk->ckid = id;
      chunk->cksize = size;
      chunk->fccType = form;
      chunk->dwDataOffset = static_cast<DWORD>(dataOffset);
      chunk->dwFlags = 0;
      return MMSYSERR_NOERROR;
    }
    f->position = PaddedEnd(dataOffset, size);
  }
}

MMRESULT mmioAscend(HMMIO h, LPMMCKINFO chunk, UINT) {
  MmioFile* f = FromHandle(h);
  if (f == nullptr) return MMSYSERR_INVALHANDLE;
  if (chunk == nullptr) return MMSYSERR_INVALPARAM;
  f->position = PaddedEnd(chunk->dwDataOffset, chunk->cksize);
  return MMSYSERR_NOERROR;
}
