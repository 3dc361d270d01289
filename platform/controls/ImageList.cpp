// Image lists. Pictures are kept as their own pixels (and transparency),
// so the bitmaps they came from may be freed at once.
//
// Limits: see ImageList.h.
// Depends on: the drawing layer.
#include "platform/controls/ImageList.h"

#include <mutex>
#include <set>
#include <vector>

struct IMAGELIST_ {
  int cx = 0;
  int cy = 0;
  bool masked = false;
  struct Image {
    std::vector<DWORD> pixels;      // cx * cy, blue green red 0
    std::vector<BYTE> transparent;  // cx * cy, 1 where nothing is drawn
  };
  std::vector<Image> images;
};

namespace {

std::mutex g_listsLock;
// Never destroyed: windows torn down as the program exits (by a static
// object's destructor) still ask it about their lists.
std::set<HIMAGELIST>& Lists() {
  static auto* lists = new std::set<HIMAGELIST>;
  return *lists;
}

// The list behind a handle, or nullptr for anything that is not one.
// Image lists belong to the UI thread, like the controls that use them.
HIMAGELIST ImageListValid(HIMAGELIST list) {
  std::lock_guard<std::mutex> lock(g_listsLock);
  return Lists().count(list) != 0 ? list : nullptr;
}

bool ReadBits(HBITMAP bm, BITMAP* info, std::vector<BYTE>* bits) {
  if (bm == nullptr || GetObject(bm, sizeof(BITMAP), info) == 0 || info->bmWidth <= 0 || info->bmHeight <= 0) {
    return false;
  }
  bits->assign(static_cast<size_t>(info->bmWidthBytes) * static_cast<size_t>(info->bmHeight), 0);
  return GetBitmapBits(bm, static_cast<LONG>(bits->size()), bits->data()) > 0;
}

DWORD PixelOf(const std::vector<BYTE>& bits, const BITMAP& info, int x, int y) {
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(info.bmWidthBytes) + static_cast<size_t>(x) * 4u;
  return static_cast<DWORD>(bits[at]) | (static_cast<DWORD>(bits[at + 1]) << 8) |
         (static_cast<DWORD>(bits[at + 2]) << 16);
}

bool MonoBit(const std::vector<BYTE>& bits, const BITMAP& info, int x, int y) {
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(info.bmWidthBytes) + static_cast<size_t>(x / 8);
  return (bits[at] & (0x80u >> (x % 8))) != 0;
}

// Adds the whole images of `image`; `transparentAt` says which pixels
// (bitmap coordinates) are transparent.
template <class F>
int AddImages(HIMAGELIST list, HBITMAP image, F transparentAt) {
  if ((list = ImageListValid(list)) == nullptr) return -1;
  BITMAP info{};
  std::vector<BYTE> bits;
  if (!ReadBits(image, &info, &bits) || info.bmBitsPixel != 32 || info.bmHeight < list->cy) return -1;
  const int count = info.bmWidth / list->cx;
  if (count == 0) return -1;
  const int first = static_cast<int>(list->images.size());
  for (int n = 0; n < count; ++n) {
    IMAGELIST_::Image img;
    img.pixels.resize(static_cast<size_t>(list->cx) * static_cast<size_t>(list->cy));
    img.transparent.assign(img.pixels.size(), 0);
    for (int y = 0; y < list->cy; ++y) {
      for (int x = 0; x < list->cx; ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(list->cx) + static_cast<size_t>(x);
        const int bx = n * list->cx + x;
        img.pixels[i] = PixelOf(bits, info, bx, y);
        if (list->masked && transparentAt(bx, y, img.pixels[i])) img.transparent[i] = 1;
      }
    }
    list->images.push_back(std::move(img));
  }
  return first;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
  auto* list = new IMAGELIST_;
  list->cx = cx;
  list->cy = cy;
  list->masked = (flags & ILC_MASK) != 0;
  if (initial > 0 && initial < 4096) list->images.reserve(static_cast<size_t>(initial));
  std::lock_guard<std::mutex> lock(g_listsLock);
  Lists().insert(list);
  return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  {
    std::lock_guard<std::mutex> lock(g_listsLock);
    if (Lists().erase(list) == 0) return FALSE;
  }
  delete list;
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  BITMAP maskInfo{};
  std::vector<BYTE> maskBits;
  const bool haveMask = mask != nullptr && ReadBits(mask, &maskInfo, &maskBits) && maskInfo.bmBitsPixel == 1;
  return AddImages(list, image, [&](int x, int y, DWORD) {
    return haveMask && x < maskInfo.bmWidth && y < maskInfo.bmHeight && MonoBit(maskBits, maskInfo, x, y);
  });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour) {
  // COLORREF is red in the low byte; the pixels are blue in the low byte.
  const DWORD key = ((maskColour & 0xFFu) << 16) | (maskColour & 0xFF00u) | ((maskColour >> 16) & 0xFFu);
  return AddImages(list, image, [key](int, int, DWORD pixel) { return pixel == key; });
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  if ((list = ImageListValid(list)) == nullptr) return FALSE;
  if (index == -1) {
    list->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  return (list = ImageListValid(list)) == nullptr ? 0 : static_cast<int>(list->images.size());
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  if ((list = ImageListValid(list)) == nullptr) return FALSE;
  if (cx != nullptr) *cx = list->cx;
  if (cy != nullptr) *cy = list->cy;
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT) {
  if ((list = ImageListValid(list)) == nullptr || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  const IMAGELIST_::Image& img = list->images[static_cast<size_t>(index)];
  // Transparent pixels: the mask keeps the destination (AND with white)
  // and the picture adds nothing there (OR with black).
  std::vector<DWORD> shown(img.pixels);
  const int maskStride = ((list->cx + 15) / 16) * 2;
  std::vector<BYTE> maskBits(static_cast<size_t>(maskStride) * static_cast<size_t>(list->cy), 0);
  bool anyTransparent = false;
  for (int py = 0; py < list->cy; ++py) {
    for (int px = 0; px < list->cx; ++px) {
      const size_t i = static_cast<size_t>(py) * static_cast<size_t>(list->cx) + static_cast<size_t>(px);
      if (img.transparent[i] == 0) continue;
      anyTransparent = true;
      shown[i] = 0;
      maskBits[static_cast<size_t>(py) * static_cast<size_t>(maskStride) + static_cast<size_t>(px / 8)] |=
          static_cast<BYTE>(0x80u >> (px % 8));
    }
  }
  HBITMAP picture = CreateBitmap(list->cx, list->cy, 1, 32, nullptr);
  SetBitmapBits(picture, static_cast<DWORD>(shown.size() * sizeof(DWORD)), shown.data());
  HDC src = CreateCompatibleDC(dc);
  if (!anyTransparent) {
    HGDIOBJ old = SelectObject(src, picture);
    BitBlt(dc, x, y, list->cx, list->cy, src, 0, 0, SRCCOPY);
    SelectObject(src, old);
  } else {
    HBITMAP mask = CreateBitmap(list->cx, list->cy, 1, 1, maskBits.data());
    const COLORREF bk = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF fg = SetTextColor(dc, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(src, mask);
    BitBlt(dc, x, y, list->cx, list->cy, src, 0, 0, SRCAND);
    SelectObject(src, picture);
    BitBlt(dc, x, y, list->cx, list->cy, src, 0, 0, SRCPAINT);
    SelectObject(src, old);
    SetBkColor(dc, bk);
    SetTextColor(dc, fg);
    DeleteObject(mask);
  }
  DeleteDC(src);
  DeleteObject(picture);
  return TRUE;
}
