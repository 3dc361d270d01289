// A double buffer for one paint: drawing goes to a memory bitmap with the
// target's coordinates and reaches the target in one copy when the CMemDC
// goes out of scope, so a control repainted piece by piece never shows a
// half-drawn state.
#pragma once

#include "platform/afx/afx.h"

class CMemDC : public CDC {
 public:
  // A memory DC compatible with `target`, holding a bitmap that covers
  // `rect` (target coordinates). Drawing outside `rect` is lost.
  CMemDC(CDC* target, const CRect& rect);
  // Copies `rect` to the target at the same place, then frees the bitmap.
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

 private:
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
  CDC* m_pDC;
  CRect m_rect;
};
