// What the skinned controls draw with: transparent masks, drawing through
// them, taking a set of bitmaps into slots, the copy of the parent's pixels
// that the see-through controls paint over, owner drawing through a memory
// bitmap, and the title font.
#pragma once

#include <functional>

#include "platform/afx/afx.h"

// One state or border bitmap with its mask.
struct SSkinBitmap {
  HBITMAP hBitmap = nullptr;
  int nWidth = 0;
  int nHeight = 0;
  HBITMAP hMask = nullptr;
  COLORREF crTransparent = 0;
};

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
// bitmap's size and mask. 0; 1 when a bitmap cannot be read, 2 when a mask
// cannot be made, and the slots are then left empty. With `own`, every
// bitmap handed over that no slot keeps is deleted: it was given away.
int TakeSkinBitmaps(SSkinBitmap* slots, int count, const HBITMAP* bitmaps, const COLORREF* keys, BOOL own);
// Empties the slots, deleting the masks, and the bitmaps with `own`.
void FreeSkinBitmaps(SSkinBitmap* slots, int count, BOOL own);

// The parent's pixels under a control, kept in a bitmap of the control's
// size that is made anew for every copy.
class CSkinParentCache {
 public:
  CSkinParentCache() = default;
  ~CSkinParentCache() { Drop(); }
  CSkinParentCache(const CSkinParentCache&) = delete;
  CSkinParentCache& operator=(const CSkinParentCache&) = delete;

  // Copies the parent's pixels under `control` into the cache and from it
  // into `dc` at (0, 0).
  void Copy(CWnd* control, CDC* dc);
  void Drop();

 private:
  CDC m_dc;
  CBitmap m_bitmap;
  HGDIOBJ m_hOld = nullptr;
};

// Owner drawing without flicker: `paint` draws into a memory DC of the
// item's size (transparent text background; `local` is its rectangle),
// which is then copied to the item.
void DrawItemBuffered(LPDRAWITEMSTRUCT dis, const std::function<void(CDC* mem, const CRect& local)>& paint);

// Selects the title font into the DC, or, when it was never created, a
// 9-point "宋体" made in `fallback`; returns the font it replaced.
CFont* SelectTitleFont(CDC* dc, CFont* title, CFont* fallback);

// Where a title block of `size` goes in `area` for alignments 0 (centred
// both ways), 2 (centred across, at the bottom) and 3 (centred across, at
// the top).
CRect PlaceTitleBlock(const CRect& area, CSize size, BYTE align);
