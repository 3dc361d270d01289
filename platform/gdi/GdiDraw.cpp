// Fills, lines, 3D edges, the focus mark, the disabled look, and the fixed
// system colours and metrics.
//
// Limits: straight lines with square pens; no curves or polygons.
// Depends on: GdiPrivate.h.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/gdi/GdiPrivate.h"

namespace platform::gdi {
// Called with 0 for the screen width and 1 for the height.
int ScreenMetric(int which);  // GdiObjects.cpp
RECT WorkArea();
}  // namespace platform::gdi

using namespace platform::gdi;

namespace {

// The classic scheme, as COLORREF.
const COLORREF kSysColours[] = {
    RGB(212, 208, 200),  // scroll bar
    RGB(58, 110, 165),   // desktop
    RGB(10, 36, 106),    // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(212, 208, 200),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(10, 36, 106),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(212, 208, 200),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(212, 208, 200),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),     // 3D dark shadow
    RGB(212, 208, 200),  // 3D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(181, 181, 181),  // (unused slot)
    RGB(0, 0, 128),      // hot-tracked item
    RGB(166, 202, 240),  // active caption gradient
    RGB(192, 192, 192),  // inactive caption gradient
};
// GetSysColor and GetSysColorBrush accept indexes from 0 up to, but not including, this count.
constexpr int kSysColourCount = sizeof(kSysColours) / sizeof(kSysColours[0]);

// x2 is exclusive, and the line covers one row. Logical coordinates are shifted by the DC origin
// into surface coordinates, as FillArea expects.
void HLine(DcObject* dc, int x1, int x2, int y, COLORREF c) {
  if (x1 >= x2) return;
  FillArea(dc, x1 + dc->origin.x, y + dc->origin.y, x2 + dc->origin.x, y + 1 + dc->origin.y, ToPixel(c));
}

void VLine(DcObject* dc, int x, int y1, int y2, COLORREF c) {
  if (y1 >= y2) return;
  FillArea(dc, x + dc->origin.x, y1 + dc->origin.y, x + 1 + dc->origin.x, y2 + dc->origin.y, ToPixel(c));
}

// One ring of an edge: top and left lines stop one short of the corner,
// bottom and right lines run the full length.
void EdgeRing(DcObject* dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT flags) {
  if (flags & BF_TOP) HLine(dc, r.left, r.right - 1, r.top, topLeft);
  if (flags & BF_LEFT) VLine(dc, r.left, r.top, r.bottom - 1, topLeft);
  if (flags & BF_BOTTOM) HLine(dc, r.left, r.right, r.bottom - 1, bottomRight);
  if (flags & BF_RIGHT) VLine(dc, r.right - 1, r.top, r.bottom, bottomRight);
}

}  // namespace

// A hollow brush reports success without drawing. The rectangle is filled half-open, from left/top
// up to but not including right/bottom.
int FillRect(HDC hdc, const RECT* rect, HBRUSH hbrush) {
  DcObject* dc = AsDC(hdc);
  BrushObject* brush = AsBrush(hbrush);
  if (dc == nullptr || brush == nullptr || rect == nullptr) return 0;
  if (brush->hollow) return 1;
  FillArea(dc, rect->left + dc->origin.x, rect->top + dc->origin.y, rect->right + dc->origin.x,
           rect->bottom + dc->origin.y, ToPixel(brush->colour));
  return 1;
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbrush) {
  DcObject* dc = AsDC(hdc);
  RegionObject* rgn = AsRegion(hrgn);
  BrushObject* brush = AsBrush(hbrush);
  if (dc == nullptr || rgn == nullptr || brush == nullptr) return FALSE;
  if (brush->hollow) return TRUE;
  int n = 0;
  // The region's boxes are treated as logical coordinates and shifted by the DC origin one by one.
  // This function never calls ClipBoxes; FillArea receives each box as is.
  const pixman_box32_t* boxes = pixman_region32_rectangles(&rgn->rgn, &n);
  for (int i = 0; i < n; ++i) {
    FillArea(dc, boxes[i].x1 + dc->origin.x, boxes[i].y1 + dc->origin.y, boxes[i].x2 + dc->origin.x,
             boxes[i].y2 + dc->origin.y, ToPixel(brush->colour));
  }
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr) return FALSE;
  // The stored position is in logical coordinates; the origin is applied only when drawing.
  if (previous != nullptr) *previous = dc->pos;
  dc->pos = POINT{x, y};
  return TRUE;
}

// Bresenham from the current position up to, not including, the end point.
BOOL LineTo(HDC hdc, int x, int y) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr) return FALSE;
  const POINT from = dc->pos;
  // The current position moves to the end point even when nothing is drawn, because of a null pen
  // or no bitmap.
  dc->pos = POINT{x, y};
  const PenObject* pen = dc->pen;
  if (pen == nullptr || pen->style == PS_NULL || dc->bitmap == nullptr) return TRUE;
  const uint32_t pixel = ToPixel(pen->colour);
  // Each point is a w x w square around the point. For example, width 3 gives half = 1, a square
  // from -1 to +1. Width 2 gives half = 0, so the extra pixel falls to the right and below.
  const int w = pen->width, half = (pen->width - 1) / 2;
  auto plot = [&](int px, int py) {
    const int sx = px + dc->origin.x - half, sy = py + dc->origin.y - half;
    FillArea(dc, sx, sy, sx + w, sy + w, pixel);
  };
  int x0 = from.x, y0 = from.y;
  // Error-term Bresenham: dy is kept negative, so err = dx + dy balances the steps on the two
  // axes, and both steps can happen on a diagonal.
  const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  const int stepX = x0 < x ? 1 : -1, stepY = y0 < y ? 1 : -1;
  int err = dx + dy;
  // A long line crossing far outside the bitmap needs no per-pixel walk
  // there, but lines in the toolkit are short; cap the walk all the same.
  for (int guard = 0; guard < (1 << 16); ++guard) {
    if (x0 == x && y0 == y) break;
    plot(x0, y0);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += stepY;
    }
  }
  return TRUE;
}

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr || rect == nullptr) return FALSE;
  // The caller's rectangle is copied and never written back.
  RECT r = *rect;
  // The outer ring is drawn on the rectangle itself and the inner ring one pixel further in. When
  // an edge sets both the raised and sunken bits, the raised colours win.
  if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
    if (edge & BDR_RAISEDOUTER) EdgeRing(dc, r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW), flags);
    else EdgeRing(dc, r, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT), flags);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
    if (edge & BDR_RAISEDINNER) EdgeRing(dc, r, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW), flags);
    else EdgeRing(dc, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT), flags);
  }
  return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state) {
  const UINT kind = state & 0xFFu;
  // Only scroll-bar arrows are drawn: the low byte of state must be a scroll arrow kind up to
  // DFCS_SCROLLRIGHT.
  if (AsDC(hdc) == nullptr || rect == nullptr || type != DFC_SCROLL || kind > DFCS_SCROLLRIGHT) return FALSE;
  const bool pressed = (state & DFCS_PUSHED) != 0;
  FillRect(hdc, rect, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(hdc, rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // A small triangle pointing the arrow's way, a pixel down and right
  // while pressed.
  const bool vertical = kind == DFCS_SCROLLUP || kind == DFCS_SCROLLDOWN;
  const bool first = kind == DFCS_SCROLLUP || kind == DFCS_SCROLLLEFT;
  const int cx = (rect->left + rect->right) / 2 + (pressed ? 1 : 0);
  const int cy = (rect->top + rect->bottom) / 2 + (pressed ? 1 : 0);
  HBRUSH ink = CreateSolidBrush(GetSysColor((state & DFCS_INACTIVE) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  for (int i = 0; i < 4; ++i) {
    // Rows of half-width i (widths 1, 3, 5, 7) stack up from the tip. Up and left get d = -2, -1,
    // 0, 1, so the tip sits 2 pixels before the centre. Down and right get d = 1, 0, -1, -2, so
    // the tip sits 1 pixel past it.
    const int d = first ? i - 2 : 1 - i;
    const RECT line = vertical ? RECT{cx - i, cy + d, cx + i + 1, cy + d + 1} : RECT{cx + d, cy - i, cx + d + 1, cy + i + 1};
    FillRect(hdc, &line, ink);
  }
  // The ink brush is created and deleted on every call.
  DeleteObject(ink);
  return TRUE;
}

// The dots follow the surface's checkerboard, so marks that meet line up.
BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr || rect == nullptr) return FALSE;
  BitmapObject* target = dc->bitmap;
  if (target == nullptr) return TRUE;
  const int l = rect->left + dc->origin.x, t = rect->top + dc->origin.y;
  const int r = rect->right + dc->origin.x, b = rect->bottom + dc->origin.y;
  if (r <= l || b <= t) return TRUE;
  auto invert = [&](int x1, int y1, int x2, int y2) {
    std::vector<pixman_box32_t> boxes;
    if (x2 <= x1 || y2 <= y1 || !ClipBoxes(dc, pixman_box32_t{x1, y1, x2, y2}, &boxes)) return;
    for (const auto& box : boxes) {
      for (int y = box.y1; y < box.y2; ++y) {
        uint32_t* row = target->Row(y);
        for (int x = box.x1; x < box.x2; ++x) {
          // Only pixels where x + y is even are inverted, by XOR with white. Drawing the same mark
          // twice therefore restores the original pixels.
          if (((x + y) & 1) == 0) row[x] ^= 0xFFFFFFu;
        }
      }
    }
  };
  invert(l, t, r, t + 1);
  if (b - 1 > t) invert(l, b - 1, r, b);
  // The side lines skip the top and bottom rows, so no corner pixel is inverted twice, which would
  // undo it.
  invert(l, t + 1, l + 1, b - 1);
  if (r - 1 > l) invert(r - 1, t + 1, r, b - 1);
  return TRUE;
}

BOOL DrawState(HDC hdc, HBRUSH, void*, LPARAM data, WPARAM, int x, int y, int width, int height, UINT flags) {
  DcObject* dc = AsDC(hdc);
  // data is read as a bitmap handle, and only DST_BITMAP drawing is supported. The brush and
  // callback arguments are ignored.
  BitmapObject* bm = AsBitmap(reinterpret_cast<void*>(data));
  if (dc == nullptr || bm == nullptr || (flags & 0x000F) != DST_BITMAP) return FALSE;
  // A width or height of zero or less means the bitmap's full size. Larger values are cut to the
  // bitmap's size, so the source row and column reads stay inside it.
  if (width <= 0) width = bm->width;
  if (height <= 0) height = bm->height;
  width = std::min(width, bm->width);
  height = std::min(height, bm->height);
  const bool disabled = (flags & DSS_DISABLED) != 0;
  const uint32_t light = ToPixel(GetSysColor(COLOR_3DHILIGHT));
  const uint32_t shadow = ToPixel(GetSysColor(COLOR_3DSHADOW));
  auto pass = [&](int offset, bool embossed, uint32_t colour) {
    std::vector<pixman_box32_t> boxes;
    const int x0 = x + offset + dc->origin.x, y0 = y + offset + dc->origin.y;
    if (!ClipBoxes(dc, pixman_box32_t{x0, y0, x0 + width, y0 + height}, &boxes)) return;
    BitmapObject* target = dc->bitmap;
    for (const auto& b : boxes) {
      for (int yy = b.y1; yy < b.y2; ++yy) {
        const uint32_t* s = bm->Row(yy - y0);
        uint32_t* d = target->Row(yy);
        for (int xx = b.x1; xx < b.x2; ++xx) {
          const uint32_t p = s[xx - x0];
          // A normal pass copies every pixel, converting it to mono for a mono target. An embossed
          // pass treats white source pixels as transparent and paints every other pixel in the
          // given colour.
          if (!embossed) d[xx] = target->mono ? MonoOf(p) : p;
          else if (p != 0xFFFFFFu) d[xx] = target->mono ? MonoOf(colour) : colour;
        }
      }
    }
  };
  if (!disabled) {
    pass(0, false, 0);
  } else {
    // The disabled look comes from two passes: the highlight colour shifted one pixel down and
    // right, then the shadow colour on top at the original position.
    pass(1, true, light);
    pass(0, true, shadow);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// System
// ---------------------------------------------------------------------------

DWORD GetSysColor(int index) {
  // An out-of-range index gives 0, which is black.
  return (index >= 0 && index < kSysColourCount) ? kSysColours[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
  static std::mutex lock;
  // One brush per colour index, created on first request and kept for the life of the process. The
  // mutex guards this lazy creation.
  static HBRUSH brushes[kSysColourCount] = {};
  if (index < 0 || index >= kSysColourCount) return nullptr;
  std::lock_guard<std::mutex> g(lock);
  if (brushes[index] == nullptr) {
    brushes[index] = CreateSolidBrush(kSysColours[index]);
    // Flagged stock through Lookup. Every later call returns this same handle.
    Lookup(brushes[index])->stock = true;
  }
  return brushes[index];
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: return ScreenMetric(0);
    case SM_CYSCREEN: return ScreenMetric(1);
    // The full-screen height is the screen height minus 19, the same value SM_CYCAPTION returns.
    case SM_CYFULLSCREEN: return ScreenMetric(1) - 19;
    case SM_CXMAXIMIZED: return WorkArea().right - WorkArea().left + 8;
    case SM_CYMAXIMIZED: return WorkArea().bottom - WorkArea().top + 8;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CYMENU: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
    // Unlisted indexes return 0.
    default: return 0;
  }
}

namespace {
void CaptionFont(LOGFONT* lf, bool bold) {
  *lf = LOGFONT{};
  lf->lfHeight = -12;
  lf->lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf->lfCharSet = GB2312_CHARSET;
  strcpy(lf->lfFaceName, "宋体");
}
}  // namespace

BOOL SystemParametersInfo(UINT action, UINT, void* data, UINT) {
  if (data == nullptr) return FALSE;
  if (action == SPI_GETWORKAREA) {
    *static_cast<RECT*>(data) = WorkArea();
    return TRUE;
  }
  if (action == SPI_GETNONCLIENTMETRICS) {
    auto* m = static_cast<NONCLIENTMETRICS*>(data);
    // A caller whose cbSize is smaller than this structure gets FALSE and an untouched buffer.
    if (m->cbSize < sizeof(NONCLIENTMETRICS)) return FALSE;
    m->iBorderWidth = 1;
    m->iScrollWidth = m->iScrollHeight = 16;
    m->iCaptionWidth = m->iCaptionHeight = 18;
    m->iSmCaptionWidth = m->iSmCaptionHeight = 15;
    m->iMenuWidth = m->iMenuHeight = 18;
    CaptionFont(&m->lfCaptionFont, true);
    CaptionFont(&m->lfSmCaptionFont, true);
    CaptionFont(&m->lfMenuFont, false);
    CaptionFont(&m->lfStatusFont, false);
    CaptionFont(&m->lfMessageFont, false);
    return TRUE;
  }
  // Any other action returns FALSE.
  return FALSE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DcObject* dc = AsDC(hdc);
  switch (index) {
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    case HORZRES: return ScreenMetric(0);
    case VERTRES: return ScreenMetric(1);
    // Reports 1 bit only for a DC with a mono bitmap selected; every other case, including an
    // unknown DC, reports 32.
    case BITSPIXEL: return (dc != nullptr && dc->bitmap != nullptr && dc->bitmap->mono) ? 1 : 32;
    case PLANES: return 1;
    default: return 0;
  }
}

// Computes a * b / c with a 64-bit product, rounding halves away from zero. For example, (3, 5, 2)
// gives 8 and (-3, 5, 2) gives -8. Division by zero or a result outside int32 gives -1.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t p = int64_t{a} * b;
  const int64_t half = (c < 0 ? -int64_t{c} : int64_t{c}) / 2;
  const bool negative = (p < 0) != (c < 0);
  const int64_t q = ((p < 0 ? -p : p) + half) / (c < 0 ? -int64_t{c} : int64_t{c});
  const int64_t r = negative ? -q : q;
  if (r > INT32_MAX || r < INT32_MIN) return -1;
  return static_cast<int>(r);
}
