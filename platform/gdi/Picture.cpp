// Global memory, memory streams and the picture object.
//
// Limits: memory streams only; pictures as in Codecs.h, decoded through
//   the picture door's bytes path.
// Depends on: Codecs.h, GdiPrivate.h.
#include "platform/gdi/Picture.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "platform/gdi/Codecs.h"
#include "platform/gdi/GdiPrivate.h"

// These identifiers are compared by value in QueryInterface and OleLoadPicture.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

namespace {

struct GlobalBlock {
  std::vector<uint8_t> bytes;
};

std::mutex g_globalLock;
std::unordered_set<GlobalBlock*>& Blocks() {
  // The set is never destroyed, so handle checks still work during static destruction.
  static auto* blocks = new std::unordered_set<GlobalBlock*>;
  return *blocks;
}

// Handles are checked against the live set, so unknown or freed handles give null.
GlobalBlock* AsBlock(HGLOBAL h) {
  std::lock_guard<std::mutex> g(g_globalLock);
  auto* b = static_cast<GlobalBlock*>(h);
  return Blocks().count(b) != 0 ? b : nullptr;
}

// Blocks larger than this are refused rather than risk the process.
constexpr SIZE_T kMaxGlobal = SIZE_T{1} << 30;

class MemoryStream final : public IStream {
 public:
  // When owns is set, the block is freed once the last reference is released. The stream starts
  // with one reference and position 0.
  MemoryStream(HGLOBAL memory, bool owns) : memory_(memory), owns_(owns) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IStream) {
      AddRef();
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Read(void* buffer, ULONG bytes, ULONG* read) override {
    GlobalBlock* b = AsBlock(memory_);
    if (b == nullptr || (buffer == nullptr && bytes != 0)) return E_FAIL;
    // A position past the end leaves nothing to read. Example: a 10-byte block at position 8 asked
    // for 4 copies 2 and returns S_FALSE.
    const size_t left = pos_ < b->bytes.size() ? b->bytes.size() - pos_ : 0;
    const size_t n = std::min<size_t>(bytes, left);
    if (n != 0) memcpy(buffer, b->bytes.data() + pos_, n);
    pos_ += n;
    if (read != nullptr) *read = static_cast<ULONG>(n);
    return n == bytes ? S_OK : S_FALSE;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    GlobalBlock* b = AsBlock(memory_);
    if (b == nullptr) return E_FAIL;
    int64_t base = 0;
    if (origin == STREAM_SEEK_CUR) base = static_cast<int64_t>(pos_);
    else if (origin == STREAM_SEEK_END) base = static_cast<int64_t>(b->bytes.size());
    else if (origin != STREAM_SEEK_SET) return E_INVALIDARG;
    // Rejects seeks that would go before 0 or overflow. Seeking past the end is allowed, and later
    // reads then return 0 bytes.
    if ((move.QuadPart < 0 && base < -move.QuadPart) || (move.QuadPart > 0 && base > INT64_MAX - move.QuadPart)) {
      return E_INVALIDARG;
    }
    pos_ = static_cast<size_t>(base + move.QuadPart);
    if (position != nullptr) position->QuadPart = pos_;
    return S_OK;
  }

 private:
  // Private, so only the final Release deletes the stream.
  ~MemoryStream() override {
    if (owns_) GlobalFree(memory_);
  }
  HGLOBAL memory_;
  bool owns_;
  size_t pos_ = 0;
  std::atomic<ULONG> refs_{1};
};

class Picture final : public IPicture {
 public:
  // The picture owns its decoded pixels and starts with one reference.
  explicit Picture(platform::gdi::Image image) : image_(std::move(image)) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPicture) {
      AddRef();
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override {
    if (width == nullptr) return E_POINTER;
    *width = Himetric(image_.width);
    return S_OK;
  }
  HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override {
    if (height == nullptr) return E_POINTER;
    *height = Himetric(image_.height);
    return S_OK;
  }
  HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                 OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT) override;

 private:
  ~Picture() override = default;
  // 96 pixels an inch, 2540 HIMETRIC units an inch.
  static LONG Himetric(int pixels) { return MulDiv(pixels, 2540, 96); }
  platform::gdi::Image image_;
  std::atomic<ULONG> refs_{1};
};

// `over` laid on `under` with `alpha` (1..254) of 255, channel by channel.
uint32_t Blend(uint32_t over, uint32_t under, uint32_t alpha) {
  // Only the three low bytes are blended, and the result's top byte is 0. With over 255, under 0
  // and alpha 128: (32640 + 127) / 255 = 128.
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
    out |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

HRESULT Picture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                        OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT) {
  using namespace platform::gdi;
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr || dc->bitmap == nullptr) return E_INVALIDARG;
  // Zero-sized requests draw nothing and succeed.
  if (cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0) return S_OK;
  const double hmW = Himetric(image_.width), hmH = Himetric(image_.height);
  // A negative cx or cy mirrors the image, with the destination starting at x + cx or y + cy.
  const bool flipX = cx < 0, flipY = cy < 0;
  const int64_t w = std::abs(int64_t{cx}), h = std::abs(int64_t{cy});
  const int64_t left = int64_t{flipX ? x + cx : x} + dc->origin.x;
  const int64_t top = int64_t{flipY ? y + cy : y} + dc->origin.y;
  // The destination is checked in 64 bits so its edges fit the 32-bit clip boxes.
  if (left < INT32_MIN / 2 || top < INT32_MIN / 2 || left + w > INT32_MAX / 2 || top + h > INT32_MAX / 2) {
    return E_INVALIDARG;
  }
  std::vector<pixman_box32_t> boxes;
  if (!ClipBoxes(dc, pixman_box32_t{static_cast<int32_t>(left), static_cast<int32_t>(top),
                                    static_cast<int32_t>(left + w), static_cast<int32_t>(top + h)},
                 &boxes)) {
    return S_OK;
  }
  // Destination pixel i samples the source at its centre.
  auto column = [&](int64_t i) -> int {
    // With xSrc 0 and cxSrc the full width, a destination twice as wide maps pixels 0 and 1 to
    // column 0 and pixel 2 to column 1.
    const double f = (static_cast<double>(flipX ? w - 1 - i : i) + 0.5) / static_cast<double>(w);
    const double px = std::floor((xSrc + f * cxSrc) * image_.width / hmW);
    return (px < 0 || px >= image_.width) ? -1 : static_cast<int>(px);
  };
  auto row = [&](int64_t i) -> int {
    const double f = (static_cast<double>(flipY ? h - 1 - i : i) + 0.5) / static_cast<double>(h);
    // Source y is counted up from the image's bottom edge: ySrc = hmH with cySrc = −hmH maps
    // destination row 0 to source row 0.
    const double py = std::floor((hmH - (ySrc + f * cySrc)) * image_.height / hmH);
    return (py < 0 || py >= image_.height) ? -1 : static_cast<int>(py);
  };
  BitmapObject* target = dc->bitmap;
  for (const auto& b : boxes) {
    // Each box's column map is worked out once and reused for every row.
    std::vector<int> cols(static_cast<size_t>(b.x2 - b.x1));
    for (int xx = b.x1; xx < b.x2; ++xx) cols[static_cast<size_t>(xx - b.x1)] = column(xx - left);
    for (int yy = b.y1; yy < b.y2; ++yy) {
      const int sy = row(yy - top);
      // Rows or columns outside the source leave the destination untouched.
      if (sy < 0) continue;
      const uint32_t* s = image_.px.data() + static_cast<size_t>(sy) * static_cast<size_t>(image_.width);
      uint32_t* d = target->Row(yy);
      for (int xx = b.x1; xx < b.x2; ++xx) {
        const int sx = cols[static_cast<size_t>(xx - b.x1)];
        if (sx < 0) continue;
        const uint32_t p = s[sx];
        const uint32_t alpha = p >> 24;
        if (alpha == 0) continue;  // transparent GIF or PNG pixel
        // Opaque pixels copy their colour, and partly transparent ones blend with what is already
        // there.
        const uint32_t c = alpha == 255 ? (p & 0xFFFFFFu) : Blend(p & 0xFFFFFFu, d[xx], alpha);
        // Monochrome targets get the colour reduced by MonoOf.
        d[xx] = target->mono ? MonoOf(c) : c;
      }
    }
  }
  return S_OK;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  // Flags are ignored. Blocks over 1 GiB, or allocations that fail, give null, and the bytes start
  // zeroed.
  if (bytes > kMaxGlobal) return nullptr;
  auto* b = new (std::nothrow) GlobalBlock;
  if (b == nullptr) return nullptr;
  try {
    b->bytes.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    delete b;
    return nullptr;
  }
  // The block is registered only once fully built.
  std::lock_guard<std::mutex> g(g_globalLock);
  Blocks().insert(b);
  return b;
}

LPVOID GlobalLock(HGLOBAL memory) {
  GlobalBlock* b = AsBlock(memory);
  if (b == nullptr) return nullptr;
  // A zero-byte block has no data pointer to give, so the block's own address is returned as a
  // non-null pointer.
  return b->bytes.empty() ? static_cast<LPVOID>(b) : b->bytes.data();
}

// No lock count is kept; the result only reports whether the handle is live.
BOOL GlobalUnlock(HGLOBAL memory) { return AsBlock(memory) != nullptr ? TRUE : FALSE; }

SIZE_T GlobalSize(HGLOBAL memory) {
  GlobalBlock* b = AsBlock(memory);
  return b == nullptr ? 0 : b->bytes.size();
}

// An unknown handle is returned unchanged to signal failure, and success returns null.
HGLOBAL GlobalFree(HGLOBAL memory) {
  GlobalBlock* b = static_cast<GlobalBlock*>(memory);
  {
    std::lock_guard<std::mutex> g(g_globalLock);
    // The handle is removed from the set under the lock before deletion, so AsBlock no longer
    // finds it.
    if (Blocks().erase(b) == 0) return memory;
  }
  delete b;
  return nullptr;
}

// A null block is replaced by a new empty block that the stream owns. The caller receives the
// stream's only reference.
HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream) {
  if (stream == nullptr) return E_POINTER;
  *stream = nullptr;
  if (memory == nullptr) {
    memory = GlobalAlloc(GMEM_MOVEABLE, 0);
    deleteOnRelease = TRUE;
  } else if (AsBlock(memory) == nullptr) {
    return E_INVALIDARG;
  }
  *stream = new MemoryStream(memory, deleteOnRelease != FALSE);
  return S_OK;
}

// Reads up to size bytes from the stream's current position. Only IPicture or IUnknown can be
// asked for, and the caller receives the picture's one reference.
HRESULT OleLoadPicture(LPSTREAM stream, LONG size, BOOL, REFIID iid, LPVOID* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (stream == nullptr || size <= 0) return E_INVALIDARG;
  if (!(iid == IID_IPicture) && !(iid == IID_IUnknown)) return E_NOINTERFACE;
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  ULONG read = 0;
  if (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(size), &read))) return CTL_E_INVALIDPICTURE;
  // A short read is kept, so the decoder sees only the bytes actually read.
  bytes.resize(read);
  platform::gdi::Image image;
  if (!platform::gdi::DecodePicture(bytes.data(), bytes.size(), &image, nullptr)) return CTL_E_INVALIDPICTURE;
  *out = static_cast<IPicture*>(new Picture(std::move(image)));
  return S_OK;
}

IPicture* platform::PictureOfPixels(image::Image&& pixels) {
  // The pixel count must equal width times height, or null is returned.
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.px.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height)) {
    return nullptr;
  }
  return new Picture(std::move(pixels));
}
