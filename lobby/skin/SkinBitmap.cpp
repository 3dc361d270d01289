// Masks, masked drawing, bitmap slots and the parent's pixels.
#include "lobby/skin/SkinBitmap.h"

#include <algorithm>

namespace {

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

}  // namespace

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
  for (int i = 0; i < count; ++i) {
    // One bitmap may fill several slots; it goes once.
    bool earlier = false;
    for (int j = 0; j < i; ++j) earlier = earlier || slots[j].hBitmap == slots[i].hBitmap;
    if (own && slots[i].hBitmap != nullptr && !earlier) DeleteObject(slots[i].hBitmap);
    if (slots[i].hMask != nullptr) DeleteObject(slots[i].hMask);
  }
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
      if (slots[i].hMask != nullptr) DeleteObject(slots[i].hMask);
      slots[i] = SSkinBitmap();
    }
  }
  if (own) {
    for (int i = 0; i < count; ++i) {
      bool kept = false, earlier = false;
      for (int j = 0; j < count; ++j) kept = kept || slots[j].hBitmap == bitmaps[i];
      for (int j = 0; j < i; ++j) earlier = earlier || bitmaps[j] == bitmaps[i];
      if (bitmaps[i] != nullptr && !kept && !earlier) DeleteObject(bitmaps[i]);
    }
  }
  return result;
}

void CSkinParentCache::Drop() {
  if (m_hOld != nullptr) {
    m_dc.SelectObject(m_hOld);
    m_hOld = nullptr;
  }
  m_bitmap.DeleteObject();
}

void CSkinParentCache::Copy(CWnd* control, CDC* dc) {
  CWnd* parent = control != nullptr ? control->GetParent() : nullptr;
  if (dc == nullptr || parent == nullptr) return;
  CRect client, at;
  control->GetClientRect(&client);
  control->GetWindowRect(&at);
  parent->ScreenToClient(&at);
  Drop();
  if (m_dc.m_hDC == nullptr && !m_dc.CreateCompatibleDC(dc)) return;
  if (!m_bitmap.CreateBitmap(std::max(client.Width(), 1), std::max(client.Height(), 1), 1, 32, nullptr)) return;
  m_hOld = m_dc.SelectObject(m_bitmap.m_hObject);
  CClientDC parentDC(parent);
  m_dc.BitBlt(0, 0, client.Width(), client.Height(), &parentDC, at.left, at.top, SRCCOPY);
  dc->BitBlt(0, 0, client.Width(), client.Height(), &m_dc, 0, 0, SRCCOPY);
}

void DrawItemBuffered(LPDRAWITEMSTRUCT dis, const std::function<void(CDC* mem, const CRect& local)>& paint) {
  if (dis == nullptr) return;
  CDC* target = CDC::FromHandle(dis->hDC);
  const CRect item(dis->rcItem);
  CDC mem;
  CBitmap canvas;
  if (target == nullptr || !mem.CreateCompatibleDC(target) ||
      !canvas.CreateBitmap(std::max(item.Width(), 1), std::max(item.Height(), 1), 1, 32, nullptr)) {
    return;
  }
  const HGDIOBJ old = mem.SelectObject(canvas.m_hObject);
  mem.SetBkMode(TRANSPARENT);
  paint(&mem, CRect(0, 0, item.Width(), item.Height()));
  target->BitBlt(item.left, item.top, item.Width(), item.Height(), &mem, 0, 0, SRCCOPY);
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
