// What the skinned controls draw with: the skins' bitmaps shared and
// bounded, transparent masks, drawing through them, taking a set of bitmaps
// into slots, the parent's pixels that the see-through controls paint
// over, owner drawing through a memory bitmap of what shows, and the title
// font.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/afx/afx.h"
#include "platform/image/PictureDoor.h"

// One state or border bitmap with its mask.
struct SSkinBitmap {
  HBITMAP hBitmap = nullptr;
  int nWidth = 0;
  int nHeight = 0;
  HBITMAP hMask = nullptr;
  COLORREF crTransparent = 0;
};

// The picture door of the lobby (platform/image/PictureDoor.h): the
// process's door, its refusals and failures written to the error log.
// Every picture the lobby reads from a file passes it.
platform::image::PictureDoor& LobbyPictureDoor();
// The skins' pictures together: kMaxSkinBitmapPixels, no file above
// kMaxSkinBitmapShare (FileBounds.h).
platform::image::PictureCollection& SkinPictures();
// A skin file's use (BMP files up to kMaxSkinBitmapSide a side), named
// `name` in the log: at its own size, or drawn at a fixed size by `fit`.
platform::image::PictureUse SkinPictureUse(const char* name, int drawWidth = 0, int drawHeight = 0,
                                           platform::image::PictureFit fit = platform::image::PictureFit::kOwnSize);
// A picture of a use drawn at a fixed size (a scroll bar's parts, a
// header's pieces, a tile, a logo), through the door: it holds no more than
// that size, so it joins no collection. NULL when the file is missing, or
// when the door left it out (logged once; `refused`, may be null, then
// says so). The caller owns the bitmap.
HBITMAP LoadSkinPicture(const char* path, const platform::image::PictureUse& use, BOOL* refused = nullptr);

// Skin bitmaps from files, shared and bounded together. Every skin, button
// state and static that names a file draws one copy of it: the cache keeps
// a copy a file and use, the file's own pixels for the frames and
// backgrounds the skin window copies, and for the controls a copy whose
// pixels of their transparent colour are black, with its mask beside it,
// as TakeSkinBitmaps makes them. The second copy is made from the first
// when that is held, so a file is decoded once. A copy lives while
// something holds it.
//
// Before a file is decoded it passes the lobby's picture door as a skin
// picture (SkinPictures), a mask counted as a copy of its own (the drawing
// layer holds as many pixels for it): a picture wider or taller than
// kMaxSkinBitmapSide, one whose copies would take more than
// kMaxSkinBitmapShare, or one that would take the copies held past
// kMaxSkinBitmapPixels together (FileBounds.h), is refused with one line in
// the log for the file, however many skins name it; so is a file that is
// no BMP or fails to decode, which is then never read again. A file is
// known by its identity (PictureDoor.h), so one named two ways is one
// copy.
//
// The shared copy of the file at `path` (a system path): its own pixels
// without `key`, else with the colour *key black and a mask kept beside
// it. NULL when the file does not load; `refused` (may be null) then says
// whether a bound refused it. Each bitmap given goes back through
// ReleaseSkinBitmap once.
HBITMAP AcquireSkinBitmap(const char* path, const COLORREF* key, BOOL* refused = nullptr);
// Gives back a shared copy; any other bitmap is deleted.
void ReleaseSkinBitmap(HBITMAP bitmap);
BOOL IsSharedSkinBitmap(HBITMAP bitmap);
// The mask the cache keeps beside a shared copy made for `key`; NULL for
// any other bitmap or colour. The cache deletes it with the copy.
HBITMAP GetSharedSkinMask(HBITMAP bitmap, COLORREF key);
// Deletes bitmaps given away (each distinct one once) and gives back the
// shared copies among them (each as often as it is listed).
void FreeGivenBitmaps(const HBITMAP* bitmaps, int count);
// What the cache holds, and how many files it has decoded.
struct SSkinBitmapCacheStats {
  int nCopies = 0;
  int64_t nPixels = 0;
  int nDecodes = 0;
};
SSkinBitmapCacheStats GetSkinBitmapCacheStats();

// A monochrome mask of the bitmap, white where it has the transparent
// colour and black elsewhere; those pixels of the bitmap become black, so
// the bitmap draws transparently as mask AND target, then bitmap OR
// target. NULL when it cannot be made.
HBITMAP CreateBitmapMask(HBITMAP bitmap, int width, int height, COLORREF transparent);

// A width x height bitmap filled with one colour, taken by `bitmap`
// (emptied first): the stand-in for a picture that is missing from an
// image list, in the list's transparent colour. FALSE when it cannot be made.
BOOL MakeFilledBitmap(CBitmap* bitmap, int width, int height, COLORREF colour);

// Draws width x height of the bitmap from (xSrc, ySrc) at (x, y) through
// its mask (a plain copy without one).
void DrawMaskedBitmap(CDC* dc, int x, int y, int width, int height, HBITMAP bitmap, HBITMAP mask, int xSrc = 0,
                      int ySrc = 0);

// Fills `count` slots (emptied first) from `bitmaps` with their keys: each
// bitmap's size and mask (a shared copy's is the cache's, for the key it
// was made for). 0; 1 when a bitmap cannot be read, 2 when a mask cannot
// be made, and the slots are then left empty. With `own`, every bitmap
// handed over that no slot keeps is freed (FreeGivenBitmaps): it was given
// away, and each slot keeps the one handed over in its place.
int TakeSkinBitmaps(SSkinBitmap* slots, int count, const HBITMAP* bitmaps, const COLORREF* keys, BOOL own);
// Empties the slots, deleting the masks (but the cache's), and freeing the
// bitmaps with `own`.
void FreeSkinBitmaps(SSkinBitmap* slots, int count, BOOL own);

// What a control draws lies within what shows of it: its client area cut
// by each parent's client area and by the desktop, in its own client
// coordinates; empty when nothing of it shows. A control sized by a large
// picture reaches past its parent, and a buffer of its whole size would
// cost what the picture costs again for pixels no one sees.
CRect GetShownClientPart(CWnd* control);

// Copies the parent's pixels under what shows of `control` into `dc`, the
// control's client (0, 0) falling at `origin` in it. Nothing is kept.
void CopyParentPixels(CWnd* control, CDC* dc, CPoint origin);

// Owner drawing without flicker: `paint` draws into a memory DC holding
// only what shows of the item (GetShownClientPart of its control), which is
// then copied to the item. `local` is the item's rectangle in the memory
// DC: its corner lies above or left of (0, 0) where the item reaches past
// what shows, so `paint` draws relative to it.
void DrawItemBuffered(LPDRAWITEMSTRUCT dis, const std::function<void(CDC* mem, const CRect& local)>& paint);

// A colour bitmap a control draws through for one paint, counted while it
// lives (GetSkinBufferStats). Empty when it cannot be made.
class CSkinBuffer {
 public:
  CSkinBuffer(int width, int height);
  ~CSkinBuffer();
  CSkinBuffer(const CSkinBuffer&) = delete;
  CSkinBuffer& operator=(const CSkinBuffer&) = delete;

  CBitmap* Bitmap() { return m_bitmap.m_hObject != nullptr ? &m_bitmap : nullptr; }

 private:
  CBitmap m_bitmap;
  int64_t m_nPixels = 0;
};
// The pixels the controls' buffers hold now, and the most they held at once
// since the last reset: what drawing costs beside the pictures themselves.
struct SSkinBufferStats {
  int64_t nPixels = 0;
  int64_t nPeakPixels = 0;
};
SSkinBufferStats GetSkinBufferStats();
void ResetSkinBufferPeak();

// Selects the title font into the DC, or, when it was never created, a
// 9-point "宋体" made in `fallback`; returns the font it replaced.
CFont* SelectTitleFont(CDC* dc, CFont* title, CFont* fallback);

// Where a title block of `size` goes in `area` for alignments 0 (centred
// both ways), 2 (centred across, at the bottom) and 3 (centred across, at
// the top).
CRect PlaceTitleBlock(const CRect& area, CSize size, BYTE align);
