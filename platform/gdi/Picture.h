// Still pictures through the original platform's picture interface:
// movable global memory, a stream on it, and a picture object loaded from
// the stream that knows its size in HIMETRIC units (0.01 mm) and renders
// itself, stretched, into a DC. BMP, JPEG, PNG and GIF data load; a GIF
// gives its first image, whose transparent pixels leave the target
// unchanged; a PNG's partly transparent pixels are blended onto it.
//
// Limits: still pictures only; a GIF shows its first frame.
// Depends on: Gdi.h.
#pragma once

#include "platform/gdi/Gdi.h"

// ---------------------------------------------------------------------------
// Global memory
// ---------------------------------------------------------------------------

typedef void* HGLOBAL;
typedef size_t SIZE_T;
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);
// NULL on success, the handle when it is not one.
HGLOBAL GlobalFree(HGLOBAL memory);

// ---------------------------------------------------------------------------
// Interfaces
// ---------------------------------------------------------------------------

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
typedef GUID IID;
typedef const IID& REFIID;
inline bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         __builtin_memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}
extern const IID IID_IUnknown;
extern const IID IID_IStream;
extern const IID IID_IPicture;

constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
// The data are not a picture this loader reads.
constexpr HRESULT CTL_E_INVALIDPICTURE = static_cast<HRESULT>(0x800A01E1u);

class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

struct LARGE_INTEGER {
  LONGLONG QuadPart;
};
struct ULARGE_INTEGER {
  ULONGLONG QuadPart;
};
#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

class IStream : public IUnknown {
 public:
  virtual HRESULT Read(void* buffer, ULONG bytes, ULONG* read) = 0;
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
};
typedef IStream* LPSTREAM;

// A stream reading the memory's bytes from the start; with
// `deleteOnRelease` the memory is freed with the stream.
HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream);

typedef LONG OLE_XSIZE_HIMETRIC;
typedef LONG OLE_YSIZE_HIMETRIC;
typedef LONG OLE_XPOS_HIMETRIC;
typedef LONG OLE_YPOS_HIMETRIC;

class IPicture : public IUnknown {
 public:
  virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) = 0;
  virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) = 0;
  // Draws the source part (HIMETRIC, y counted up from the picture's
  // bottom edge, so a negative height runs downward) into the destination
  // rectangle, stretched to the nearest pixel. The usual whole-picture call
  // is Render(dc, x, y, w, h, 0, height, width, -height, NULL).
  virtual HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                         OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT bounds) = 0;
};
typedef IPicture* LPPICTURE;

// Reads `size` bytes from the stream's position and makes a picture of
// them (S_OK), or fails with CTL_E_INVALIDPICTURE.
HRESULT OleLoadPicture(LPSTREAM stream, LONG size, BOOL runMode, REFIID iid, LPVOID* picture);

namespace platform {

// A picture object of pixels the picture door has decoded already (an
// animation's image, a picture decoded from the file it weighed), taken
// as they are: it renders as one OleLoadPicture made of them. One
// reference; null for an empty image.
IPicture* PictureOfPixels(image::Image&& pixels);

}  // namespace platform
