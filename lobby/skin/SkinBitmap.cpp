// The shared skin bitmaps, masks, masked drawing, bitmap slots, the
// parent's pixels and the buffers controls draw through.
//
// [SECTION] Shared skin bitmaps
// [SECTION] Masks, drawing and slots
// [SECTION] What shows, and drawing through buffers
#include "lobby/skin/SkinBitmap.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/ErrorLogSystem.h"
#include "lobby/skin/FileBounds.h"

namespace {

const char kPictureDoorSource[] = ".\\PictureDoor";

// ---------------------------------------------------------------------------
// [SECTION] Shared skin bitmaps
// ---------------------------------------------------------------------------

// One copy of a file for one use: the file's own pixels, or those with a
// transparent colour black and its mask.
struct SSharedCopy {
  platform::image::FileIdentity file;
  bool keyed = false;
  COLORREF key = 0;
  HBITMAP bitmap = nullptr;
  HBITMAP mask = nullptr;
  int holders = 0;
  // What the copy holds of the skins' pictures (SkinPictures, whose sum is
  // the cache's), and what its mask holds: the drawing layer keeps a
  // mask's pixels as it keeps a colour bitmap's.
  platform::image::PictureCharge charge;
  platform::image::PictureCharge maskCharge;
};

struct SSkinBitmapCache {
  std::mutex lock;
  std::map<HBITMAP, std::unique_ptr<SSharedCopy>> copies;
  int decodes = 0;
};

// Never destroyed: controls that outlive the program's statics still give
// their copies back.
SSkinBitmapCache& Cache() {
  static auto* cache = new SSkinBitmapCache;
  return *cache;
}

SSharedCopy* FindCopy(SSkinBitmapCache& cache, const platform::image::FileIdentity& file, const COLORREF* key) {
  for (auto& [handle, copy] : cache.copies) {
    if (copy->file == file && copy->keyed == (key != nullptr) && (key == nullptr || copy->key == *key)) {
      return copy.get();
    }
  }
  return nullptr;
}

// The keyed copies of a file are told apart by their colour, and so are
// their masks; its own pixels are variant 0.
unsigned CopyVariant(const COLORREF* key) { return key == nullptr ? 0u : 1u + (*key & 0xFFFFFFu); }
unsigned MaskVariant(COLORREF key) { return 0x80000000u | (key & 0xFFFFFFu); }

// Whether the door let the picture in; `refused` (may be null) says when
// it left it out (it logged that, once for the file) rather than found no
// file there, which is the caller's to tell.
bool LetIn(const platform::image::PictureAdmission& admission, BOOL* refused) {
  if (admission.Admitted()) return true;
  if (refused != nullptr) *refused = admission.verdict != platform::image::PictureVerdict::kMissing;
  return false;
}

// A copy of the file's own pixels: from the copy held of them, else
// decoded.
HBITMAP MakeCopy(SSkinBitmapCache& cache, platform::image::PictureAdmission* admission) {
  const int width = admission->width, height = admission->height;
  if (SSharedCopy* own = FindCopy(cache, admission->file, nullptr)) {
    HBITMAP copy = CreateBitmap(width, height, 1, 32, nullptr);
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, own->bitmap);
    HGDIOBJ oldTo = copy != nullptr ? SelectObject(to, copy) : nullptr;
    const bool copied = oldFrom != nullptr && oldTo != nullptr && BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
    if (oldFrom != nullptr) SelectObject(from, oldFrom);
    if (oldTo != nullptr) SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    if (copied) return copy;
    if (copy != nullptr) DeleteObject(copy);
  }
  ++cache.decodes;
  return platform::DecodePictureBitmap(admission);
}

HBITMAP CopyMask(HBITMAP mask, int width, int height) {
  HBITMAP copy = CreateBitmap(width, height, 1, 1, nullptr);
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrom = SelectObject(from, mask);
  HGDIOBJ oldTo = SelectObject(to, copy);
  BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  return copy;
}

void LogPictureLine(const std::string& line) {
  OutputWarning(kLogWarning, line.c_str(), kPictureDoorSource, 0);
}

}  // namespace

platform::image::PictureDoor& LobbyPictureDoor() {
  static platform::image::PictureDoor& door = [] () -> platform::image::PictureDoor& {
    platform::image::PictureDoor& d = platform::image::PictureDoor::Process();
    d.SetLogSink(LogPictureLine);
    return d;
  }();
  return door;
}

platform::image::PictureCollection& SkinPictures() {
  static auto* skins = new platform::image::PictureCollection("皮肤位图", kMaxSkinBitmapPixels, kMaxSkinBitmapShare);
  return *skins;
}

platform::image::PictureUse SkinPictureUse(const char* name, int drawWidth, int drawHeight,
                                           platform::image::PictureFit fit) {
  platform::image::PictureUse use;
  use.name = name;
  // The drawing layer's bitmaps are read from BMP files only.
  use.formats = platform::image::kBmpFiles;
  use.maxSide = kMaxSkinBitmapSide;
  use.fit = fit;
  use.drawWidth = drawWidth;
  use.drawHeight = drawHeight;
  return use;
}

HBITMAP LoadSkinPicture(const char* path, const platform::image::PictureUse& use, BOOL* refused) {
  if (refused != nullptr) *refused = FALSE;
  if (path == nullptr || path[0] == '\0') return nullptr;
  platform::image::PictureAdmission admission = LobbyPictureDoor().Admit(path, use, nullptr);
  HBITMAP bitmap = platform::DecodePictureBitmap(&admission);
  if (refused != nullptr) *refused = bitmap == nullptr && admission.verdict != platform::image::PictureVerdict::kMissing;
  return bitmap;
}

HBITMAP AcquireSkinBitmap(const char* path, const COLORREF* key, BOOL* refused) {
  if (refused != nullptr) *refused = FALSE;
  if (path == nullptr || path[0] == '\0') return nullptr;
  SSkinBitmapCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  // The door knows the file, and what a copy of it costs, from its header
  // before anything is decoded; a copy already held is charged once
  // however often it is let in.
  platform::image::PictureUse use = SkinPictureUse("皮肤位图");
  use.variant = CopyVariant(key);
  platform::image::PictureAdmission admission = LobbyPictureDoor().Admit(path, use, &SkinPictures());
  if (!LetIn(admission, refused)) return nullptr;
  const platform::image::FileIdentity file = admission.file;
  if (SSharedCopy* copy = FindCopy(cache, file, key)) {
    ++copy->holders;
    return copy->bitmap;
  }
  // A keyed copy's mask holds as many pixels again, within the same share.
  platform::image::PictureCharge maskCharge;
  if (key != nullptr) {
    use.variant = MaskVariant(*key);
    platform::image::PictureAdmission mask = LobbyPictureDoor().Admit(path, use, &SkinPictures());
    if (!LetIn(mask, refused)) return nullptr;
    maskCharge = std::move(mask.charge);
  }
  HBITMAP bitmap = MakeCopy(cache, &admission);
  BITMAP bm{};
  if (bitmap == nullptr || GetObject(bitmap, sizeof bm, &bm) == 0 || bm.bmWidth != admission.width ||
      bm.bmHeight != admission.height) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    // A failed decoding was logged by the door.
    if (refused != nullptr) *refused = admission.verdict == platform::image::PictureVerdict::kUndecodable;
    return nullptr;
  }
  auto copy = std::make_unique<SSharedCopy>();
  copy->file = file;
  copy->keyed = key != nullptr;
  copy->key = key != nullptr ? *key : 0;
  copy->bitmap = bitmap;
  copy->holders = 1;
  copy->charge = std::move(admission.charge);
  copy->maskCharge = std::move(maskCharge);
  if (key != nullptr) {
    copy->mask = CreateBitmapMask(bitmap, bm.bmWidth, bm.bmHeight, *key);
    if (copy->mask == nullptr) {
      DeleteObject(bitmap);
      return nullptr;
    }
  }
  cache.copies.emplace(bitmap, std::move(copy));
  return bitmap;
}

void ReleaseSkinBitmap(HBITMAP bitmap) {
  if (bitmap == nullptr) return;
  SSkinBitmapCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  const auto at = cache.copies.find(bitmap);
  if (at == cache.copies.end()) {
    DeleteObject(bitmap);
    return;
  }
  SSharedCopy& copy = *at->second;
  if (--copy.holders > 0) return;
  DeleteObject(copy.bitmap);
  if (copy.mask != nullptr) DeleteObject(copy.mask);
  cache.copies.erase(at);
}

BOOL IsSharedSkinBitmap(HBITMAP bitmap) {
  SSkinBitmapCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  return bitmap != nullptr && cache.copies.count(bitmap) != 0;
}

HBITMAP GetSharedSkinMask(HBITMAP bitmap, COLORREF key) {
  SSkinBitmapCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  const auto at = cache.copies.find(bitmap);
  if (bitmap == nullptr || at == cache.copies.end() || !at->second->keyed || at->second->key != key) return nullptr;
  return at->second->mask;
}

void FreeGivenBitmaps(const HBITMAP* bitmaps, int count) {
  for (int i = 0; i < count; ++i) {
    if (bitmaps[i] == nullptr) continue;
    if (IsSharedSkinBitmap(bitmaps[i])) {
      ReleaseSkinBitmap(bitmaps[i]);
      continue;
    }
    bool earlier = false;
    for (int j = 0; j < i; ++j) earlier = earlier || bitmaps[j] == bitmaps[i];
    if (!earlier) DeleteObject(bitmaps[i]);
  }
}

SSkinBitmapCacheStats GetSkinBitmapCacheStats() {
  SSkinBitmapCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  SSkinBitmapCacheStats stats;
  stats.nCopies = static_cast<int>(cache.copies.size());
  stats.nPixels = SkinPictures().Spent();
  stats.nDecodes = cache.decodes;
  return stats;
}

// ---------------------------------------------------------------------------
// [SECTION] Masks, drawing and slots
// ---------------------------------------------------------------------------

HBITMAP CreateBitmapMask(HBITMAP bitmap, int width, int height, COLORREF transparent) {
  if (bitmap == nullptr || width <= 0 || height <= 0) return nullptr;
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  HDC image = CreateCompatibleDC(nullptr);
  HDC mono = CreateCompatibleDC(nullptr);
  HGDIOBJ oldImage = image != nullptr ? SelectObject(image, bitmap) : nullptr;
  HGDIOBJ oldMono = mono != nullptr && mask != nullptr ? SelectObject(mono, mask) : nullptr;
  const bool ok = oldImage != nullptr && oldMono != nullptr;
  if (ok) {
    // Colour to mono: the transparent colour becomes white, the rest black.
    SetBkColor(image, transparent);
    BitBlt(mono, 0, 0, width, height, image, 0, 0, SRCCOPY);
    // Mono to colour with white text on black: the transparent pixels of
    // the bitmap are ANDed to black, the others kept.
    SetTextColor(image, RGB(255, 255, 255));
    SetBkColor(image, RGB(0, 0, 0));
    BitBlt(image, 0, 0, width, height, mono, 0, 0, SRCAND);
  }
  if (oldImage != nullptr) SelectObject(image, oldImage);
  if (oldMono != nullptr) SelectObject(mono, oldMono);
  if (image != nullptr) DeleteDC(image);
  if (mono != nullptr) DeleteDC(mono);
  if (!ok && mask != nullptr) {
    DeleteObject(mask);
    mask = nullptr;
  }
  return mask;
}

void DrawMaskedBitmap(CDC* dc, int x, int y, int width, int height, HBITMAP bitmap, HBITMAP mask, int xSrc,
                      int ySrc) {
  if (dc == nullptr || bitmap == nullptr || width <= 0 || height <= 0) return;
  CDC mem;
  if (!mem.CreateCompatibleDC(dc)) return;
  // The mask's white must stay white and its black black, whatever colours
  // the target DC was left with.
  const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
  const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
  HGDIOBJ old = nullptr;
  if (mask != nullptr) {
    old = mem.SelectObject(mask);
    dc->BitBlt(x, y, width, height, &mem, xSrc, ySrc, SRCAND);
    mem.SelectObject(bitmap);
    dc->BitBlt(x, y, width, height, &mem, xSrc, ySrc, SRCPAINT);
  } else {
    old = mem.SelectObject(bitmap);
    dc->BitBlt(x, y, width, height, &mem, xSrc, ySrc, SRCCOPY);
  }
  if (old != nullptr) mem.SelectObject(old);
  dc->SetBkColor(oldBk);
  dc->SetTextColor(oldText);
}

void FreeSkinBitmaps(SSkinBitmap* slots, int count, BOOL own) {
  std::vector<HBITMAP> bitmaps;
  for (int i = 0; i < count; ++i) {
    bitmaps.push_back(slots[i].hBitmap);
    const bool cacheMask = slots[i].hMask == GetSharedSkinMask(slots[i].hBitmap, slots[i].crTransparent);
    if (slots[i].hMask != nullptr && !cacheMask) DeleteObject(slots[i].hMask);
  }
  if (own) FreeGivenBitmaps(bitmaps.data(), count);
  for (int i = 0; i < count; ++i) slots[i] = SSkinBitmap();
}

int TakeSkinBitmaps(SSkinBitmap* slots, int count, const HBITMAP* bitmaps, const COLORREF* keys, BOOL own) {
  for (int i = 0; i < count; ++i) slots[i] = SSkinBitmap();
  int result = 0;
  for (int i = 0; i < count && result == 0; ++i) {
    if (bitmaps[i] == nullptr) continue;
    SSkinBitmap& s = slots[i];
    s.hBitmap = bitmaps[i];
    s.crTransparent = keys[i];
    BITMAP bm{};
    if (GetObject(s.hBitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0 || bm.bmBitsPixel == 1) {
      result = 1;
      break;
    }
    s.nWidth = bm.bmWidth;
    s.nHeight = bm.bmHeight;
    if (IsSharedSkinBitmap(s.hBitmap)) {
      // A shared copy is masked once, for the colour it was made for.
      s.hMask = GetSharedSkinMask(s.hBitmap, s.crTransparent);
      if (s.hMask == nullptr) result = 2;
      continue;
    }
    // The same bitmap in a second slot has already lost its transparent
    // colour: it takes a copy of the first slot's mask.
    for (int j = 0; j < i && s.hMask == nullptr; ++j) {
      if (slots[j].hBitmap == s.hBitmap) s.hMask = CopyMask(slots[j].hMask, s.nWidth, s.nHeight);
    }
    if (s.hMask == nullptr) s.hMask = CreateBitmapMask(s.hBitmap, s.nWidth, s.nHeight, s.crTransparent);
    if (s.hMask == nullptr) result = 2;
  }
  if (result != 0) {
    for (int i = 0; i < count; ++i) {
      if (slots[i].hMask != nullptr && !IsSharedSkinBitmap(slots[i].hBitmap)) DeleteObject(slots[i].hMask);
      slots[i] = SSkinBitmap();
    }
  }
  if (own) {
    // What no slot keeps in its place goes; a bitmap given away twice, one
    // kept, stays if it is not shared.
    std::vector<HBITMAP> given;
    for (int i = 0; i < count; ++i) {
      if (bitmaps[i] == nullptr || slots[i].hBitmap == bitmaps[i]) continue;
      bool kept = false;
      for (int j = 0; j < count; ++j) kept = kept || slots[j].hBitmap == bitmaps[i];
      if (!kept || IsSharedSkinBitmap(bitmaps[i])) given.push_back(bitmaps[i]);
    }
    FreeGivenBitmaps(given.data(), static_cast<int>(given.size()));
  }
  return result;
}

// ---------------------------------------------------------------------------
// [SECTION] What shows, and drawing through buffers
// ---------------------------------------------------------------------------

namespace {

struct SSkinBufferCount {
  std::mutex lock;
  SSkinBufferStats stats;
};

SSkinBufferCount& BufferCount() {
  static auto* count = new SSkinBufferCount;
  return *count;
}

}  // namespace

CRect GetShownClientPart(CWnd* control) {
  if (control == nullptr || control->m_hWnd == nullptr) return CRect();
  CRect shown;
  control->GetClientRect(&shown);
  CPoint corner(0, 0);
  control->ClientToScreen(&corner);
  shown.OffsetRect(corner);
  // A child shows within its parent's client area, a top-level window
  // within the desktop.
  for (CWnd* w = control; (w->GetStyle() & WS_CHILD) != 0;) {
    CWnd* parent = w->GetParent();
    if (parent == nullptr) break;
    CRect client;
    parent->GetClientRect(&client);
    CPoint at(0, 0);
    parent->ClientToScreen(&at);
    client.OffsetRect(at);
    shown.IntersectRect(shown, client);
    w = parent;
  }
  shown.IntersectRect(shown, CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  if (shown.IsRectEmpty()) return CRect();
  shown.OffsetRect(-corner.x, -corner.y);
  return shown;
}

void CopyParentPixels(CWnd* control, CDC* dc, CPoint origin) {
  CWnd* parent = control != nullptr ? control->GetParent() : nullptr;
  if (dc == nullptr || parent == nullptr) return;
  const CRect shown = GetShownClientPart(control);
  if (shown.IsRectEmpty()) return;
  // The control's client (0, 0) in the parent's client area.
  CPoint at(0, 0);
  control->ClientToScreen(&at);
  parent->ScreenToClient(&at);
  CClientDC parentDC(parent);
  dc->BitBlt(origin.x + shown.left, origin.y + shown.top, shown.Width(), shown.Height(), &parentDC,
             at.x + shown.left, at.y + shown.top, SRCCOPY);
}

CSkinBuffer::CSkinBuffer(int width, int height) {
  if (width <= 0 || height <= 0 || !m_bitmap.CreateBitmap(width, height, 1, 32, nullptr)) return;
  m_nPixels = int64_t{width} * height;
  SSkinBufferCount& count = BufferCount();
  std::lock_guard<std::mutex> hold(count.lock);
  count.stats.nPixels += m_nPixels;
  count.stats.nPeakPixels = std::max(count.stats.nPeakPixels, count.stats.nPixels);
}

CSkinBuffer::~CSkinBuffer() {
  SSkinBufferCount& count = BufferCount();
  std::lock_guard<std::mutex> hold(count.lock);
  count.stats.nPixels -= m_nPixels;
}

SSkinBufferStats GetSkinBufferStats() {
  SSkinBufferCount& count = BufferCount();
  std::lock_guard<std::mutex> hold(count.lock);
  return count.stats;
}

void ResetSkinBufferPeak() {
  SSkinBufferCount& count = BufferCount();
  std::lock_guard<std::mutex> hold(count.lock);
  count.stats.nPeakPixels = count.stats.nPixels;
}

void DrawItemBuffered(LPDRAWITEMSTRUCT dis, const std::function<void(CDC* mem, const CRect& local)>& paint) {
  if (dis == nullptr) return;
  CDC* target = CDC::FromHandle(dis->hDC);
  const CRect item(dis->rcItem);
  CRect shown = item;
  if (CWnd* control = dis->hwndItem != nullptr ? CWnd::FromHandle(dis->hwndItem) : nullptr) {
    shown.IntersectRect(item, GetShownClientPart(control));
  }
  if (target == nullptr || shown.IsRectEmpty()) return;
  CSkinBuffer canvas(shown.Width(), shown.Height());
  CDC mem;
  if (canvas.Bitmap() == nullptr || !mem.CreateCompatibleDC(target)) return;
  CBitmap* old = mem.SelectObject(canvas.Bitmap());
  mem.SetBkMode(TRANSPARENT);
  CRect local = item;
  local.OffsetRect(-shown.left, -shown.top);
  paint(&mem, local);
  target->BitBlt(shown.left, shown.top, shown.Width(), shown.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(old);
}

CFont* SelectTitleFont(CDC* dc, CFont* title, CFont* fallback) {
  if (title->m_hObject != nullptr) return dc->SelectObject(title);
  if (fallback->m_hObject == nullptr) fallback->CreatePointFont(90, "宋体");
  return dc->SelectObject(fallback);
}

CRect PlaceTitleBlock(const CRect& area, CSize size, BYTE align) {
  CRect block;
  block.left = area.left + (area.Width() - size.cx) / 2;
  block.right = block.left + size.cx;
  if (align == 2) block.top = area.bottom - size.cy;
  else if (align == 3) block.top = area.top;
  else block.top = area.top + (area.Height() - size.cy) / 2;
  block.bottom = block.top + size.cy;
  return block;
}

BOOL MakeFilledBitmap(CBitmap* bitmap, int width, int height, COLORREF colour) {
  bitmap->DeleteObject();
  if (!bitmap->CreateBitmap(width, height, 1, 32, nullptr)) return FALSE;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CGdiObject* old = dc.SelectObject(bitmap);
  dc.FillSolidRect(0, 0, width, height, colour);
  dc.SelectObject(old);
  return TRUE;
}
