// The class library's wrappers of the drawing calls: CGdiObject and its
// bitmap, brush, pen, font and region classes, and CDC.
//
// A wrapper owns the handle it created or attached and deletes it with
// itself. FromHandle gives the wrapper attached to a handle, or a temporary
// one that the thread keeps until DeleteTempMap (the window layer calls it
// when its message loop is idle) and that never deletes the handle.
//
// CDC::FillSolidRect and Draw3dRect leave the DC's background colour set to
// the last colour they filled with, as the class library does; code that
// later copies a monochrome mask into the DC sees that colour.
//
// The window DCs (CPaintDC, CClientDC, CWindowDC) come with the class
// library's window classes (platform/afx), on DCs the window layer binds to
// a window's surface. These wrappers stay here because drawing-only code
// needs them too: the graphics layer's fonts are made from a CFont.
//
// Limits: the members the system's code calls.
// Depends on: Gdi.h; platform/core (CString, geometry).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/gdi/Gdi.h"

// Needed because CBitmap::CreateCompatibleBitmap and CFont's point-size methods take a CDC* before
// CDC is defined.
class CDC;

// Base wrapper of one drawing-object handle. Copying is deleted because two wrappers holding one
// handle would both delete it. The destructor runs DeleteObject, so a created or attached handle
// is freed with its wrapper, while the temporaries that FromHandle hands out have their handle
// nulled first.
class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Public so the temporary maps and the Create methods can set it directly; null while no object
  // is held.
  HGDIOBJ m_hObject = nullptr;

  operator HGDIOBJ() const { return m_hObject; }  // NOLINT: as in the original
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // A null handle gives FALSE and leaves the wrapper unchanged, which is how every Create method
  // below reports a failed creation.
  BOOL Attach(HGDIOBJ object);
  // Gives up ownership and returns the handle; FromHandle no longer finds this wrapper for it.
  HGDIOBJ Detach();
  // FALSE when nothing is held; otherwise the result of ::DeleteObject on the detached handle.
  // That fails for a stock object or one still selected into a DC, and the wrapper is left empty
  // either way.
  BOOL DeleteObject();
  int GetObject(int size, void* buffer) const { return ::GetObject(m_hObject, size, buffer); }
  // Destroying this wrapper later calls DeleteObject, which fails for a stock object and so leaves
  // it in place.
  BOOL CreateStockObject(int which) { return Attach(::GetStockObject(which)); }

  // Never creates an object: null gives null, and any other handle gives a wrapper that is
  // permanent or temporary, as the map finds.
  static CGdiObject* FromHandle(HGDIOBJ object);
  // Frees this thread's temporary wrappers (of objects and DCs).
  static void DeleteTempMap();
};

class CBitmap : public CGdiObject {
 public:
  // The typed conversions here and in the other classes are plain casts of m_hObject and do not
  // check the object's kind.
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }  // NOLINT
  static CBitmap* FromHandle(HBITMAP bitmap);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
  }
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  // Returns what GetObject returns for a BITMAP record.
  int GetBitmap(BITMAP* bm) const { return ::GetObject(m_hObject, sizeof(BITMAP), bm); }
  // Rows are laid out as Gdi.h's GetBitmapBits describes; the byte count is passed on as a LONG.
  DWORD GetBitmapBits(DWORD bytes, void* bits) const {
    return static_cast<DWORD>(::GetBitmapBits(*this, static_cast<LONG>(bytes), bits));
  }
  DWORD SetBitmapBits(DWORD bytes, const void* bits) { return static_cast<DWORD>(::SetBitmapBits(*this, bytes, bits)); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // If creation fails the brush stays empty, with a null handle that GetSafeHandle shows.
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT
  static CBrush* FromHandle(HBRUSH brush);
  BOOL CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // If creation fails the pen stays empty, with a null handle.
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }  // NOLINT
  static CPen* FromHandle(HPEN pen);
  BOOL CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
};

class CFont : public CGdiObject {
 public:
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT
  static CFont* FromHandle(HFONT font);
  BOOL CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCSTR face) {
    // Every argument is passed on unchanged, and the face name is GBK.
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                               outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  // Size in tenths of a point, at 96 dots an inch.
  BOOL CreatePointFont(int pointSize, LPCSTR face, CDC* dc = nullptr);
  // Only lfHeight changes: it is read as tenths of a point and replaced by a negative pixel
  // height, and every other field is kept.
  BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
  // Returns what GetObject returns for a LOGFONT record.
  int GetLogFont(LOGFONT* font) const { return ::GetObject(m_hObject, sizeof(LOGFONT), font); }
};

// Most members work on this region in place and return one of Gdi.h's region codes: ERROR,
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
class CRgn : public CGdiObject {
 public:
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }  // NOLINT
  static CRgn* FromHandle(HRGN region);
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
  BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
  BOOL CreateEllipticRgnIndirect(LPCRECT rect) { return Attach(::CreateEllipticRgnIndirect(rect)); }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
  }
  BOOL CreateFromData(const void* transform, int bytes, const RGNDATA* data) {
    // A negative byte count is refused before the conversion to DWORD could turn it into a huge
    // size.
    return bytes < 0 ? FALSE : Attach(::ExtCreateRegion(transform, static_cast<DWORD>(bytes), data));
  }
  void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
  void SetRectRgn(LPCRECT rect) { ::SetRectRgn(*this, rect->left, rect->top, rect->right, rect->bottom); }
  // Writes the combination of a and b into this region; a null operand passes a null handle.
  int CombineRgn(CRgn* a, CRgn* b, int mode) {
    return ::CombineRgn(*this, a != nullptr ? static_cast<HRGN>(*a) : nullptr,
                        b != nullptr ? static_cast<HRGN>(*b) : nullptr, mode);
  }
  // The source is dereferenced, so it must not be null.
  int CopyRgn(CRgn* source) { return ::CombineRgn(*this, *source, nullptr, RGN_COPY); }
  BOOL EqualRgn(CRgn* other) const { return ::EqualRgn(*this, *other); }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
  int OffsetRgn(POINT p) { return ::OffsetRgn(*this, p.x, p.y); }
  int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(*this, rect); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
  BOOL RectInRegion(LPCRECT rect) const { return ::RectInRegion(*this, rect); }
  int GetRegionData(LPRGNDATA data, int bytes) const {
    // A negative size is passed as 0; without a buffer the result is the size needed.
    return static_cast<int>(::GetRegionData(*this, static_cast<DWORD>(bytes < 0 ? 0 : bytes), data));
  }
};

// Wrapper of a device context. The destructor deletes any DC the wrapper still holds, so a wrapper
// must hold only a DC it created or attached; temporaries have their handles nulled by the temp
// map first.
class CDC {
 public:
  CDC() = default;
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // Every member here sets m_hDC and m_hAttribDC together to the same DC, and all drawing goes
  // through m_hDC.
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;

  operator HDC() const { return m_hDC; }  // NOLINT
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC dc);
  // Clears this thread's temporary DCs and temporary objects alike.
  static void DeleteTempMap() { CGdiObject::DeleteTempMap(); }
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL DeleteDC();
  // A null source asks for a memory DC matching the screen; the new DC belongs to this wrapper and
  // is deleted with it.
  BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc != nullptr ? dc->m_hDC : nullptr)); }

  // Objects
  CBitmap* SelectObject(CBitmap* bitmap);
  CFont* SelectObject(CFont* font);
  CBrush* SelectObject(CBrush* brush);
  CPen* SelectObject(CPen* pen);
  CGdiObject* SelectObject(CGdiObject* object);
  // Returns the raw previous handle with no wrapper.
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  // The region is copied into the clip region, so the CRgn stays with the caller and may be
  // deleted afterwards. A null region removes the clip, and the result is a region code.
  int SelectObject(CRgn* region) { return ::SelectClipRgn(m_hDC, region != nullptr ? static_cast<HRGN>(*region) : nullptr); }
  CGdiObject* SelectStockObject(int which);
  CBitmap* GetCurrentBitmap() const;
  CFont* GetCurrentFont() const;

  // Attributes
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  // Clipping
  int SelectClipRgn(CRgn* region) { return SelectObject(region); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

  // Copies and pixels
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop) {
    // A null source passes a null DC handle.
    return ::BitBlt(m_hDC, x, y, w, h, src != nullptr ? src->m_hDC : nullptr, xSrc, ySrc, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src != nullptr ? src->m_hDC : nullptr, xSrc, ySrc, wSrc, hSrc, rop);
  }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF SetPixel(POINT p, COLORREF c) { return ::SetPixel(m_hDC, p.x, p.y, c); }

  // Fills and lines
  void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr); }
  void FillSolidRect(LPCRECT rect, COLORREF c);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
  // Both the region and the brush are dereferenced, so neither may be null.
  BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
  void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
  // DST_BITMAP is always added to the flags, so callers pass only the DSS_* states; the bitmap
  // travels as the data argument.
  BOOL DrawState(CPoint pt, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr) {
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, pt.x, pt.y, size.cx, size.cy,
                       flags | DST_BITMAP);
  }
  // The bitmap is dereferenced and must not be null; the brush may be null.
  BOOL DrawState(CPoint pt, CSize size, CBitmap* bitmap, UINT flags, CBrush* brush = nullptr) {
    return DrawState(pt, size, static_cast<HBITMAP>(*bitmap), flags,
                     brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr);
  }
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }

  // Text
  int DrawText(LPCSTR text, int length, LPRECT rect, UINT format) { return ::DrawText(m_hDC, text, length, rect, format); }
  int DrawText(const CString& text, LPRECT rect, UINT format) {
    // The length comes from the CString, not from a terminator.
    return ::DrawText(m_hDC, text, text.GetLength(), rect, format);
  }
  BOOL TextOut(int x, int y, LPCSTR text, int length) { return ::TextOut(m_hDC, x, y, text, length); }
  BOOL TextOut(int x, int y, const CString& text) { return ::TextOut(m_hDC, x, y, text, text.GetLength()); }
  CSize GetTextExtent(LPCSTR text, int length) const;
  // Measured with the font selected into the DC.
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
  BOOL GetTextMetrics(TEXTMETRIC* metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
};
