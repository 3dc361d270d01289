#include "lobby/skin/MemDC.h"

#include <algorithm>

// The drawing layer has no viewport origin, so the bitmap reaches from the
// target's (0,0) to the rectangle's far corner: drawing keeps the target's
// coordinates whatever the rectangle's origin (the toolkit's own use is a
// rectangle at the origin, where the bitmap is exactly the rectangle).
CMemDC::CMemDC(CDC* target, const CRect& rect) : m_pDC(target), m_rect(rect) {
  m_rect.NormalizeRect();
  m_rect.left = std::max<LONG>(m_rect.left, 0);
  m_rect.top = std::max<LONG>(m_rect.top, 0);
  CreateCompatibleDC(target);
  const int width = std::max<LONG>(m_rect.right, 1), height = std::max<LONG>(m_rect.bottom, 1);
  if (m_bitmap.CreateCompatibleBitmap(target, width, height)) m_pOldBitmap = SelectObject(&m_bitmap);
}

CMemDC::~CMemDC() {
  if (m_pOldBitmap != nullptr && !m_rect.IsRectEmpty()) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
  }
  if (m_pOldBitmap != nullptr) SelectObject(m_pOldBitmap);
  DeleteDC();
}
