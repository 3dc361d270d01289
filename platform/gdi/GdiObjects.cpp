// Handles, bitmaps, brushes, pens, stock objects and device contexts.
//
// [SECTION] The object table and stock objects
// [SECTION] Bitmaps and clipping for drawing
// [SECTION] Surface DCs and the screen
// [SECTION] Objects
// [SECTION] DCs
//
// Limits: handles not in the live table are refused; bitmaps up to
//   kMaxBitmapSide a side and kMaxBitmapPixels in all.
// Depends on: GdiPrivate.h.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/gdi/GdiPrivate.h"

namespace platform::gdi {

namespace {

// ---------------------------------------------------------------------------
// [SECTION] The object table and stock objects
// ---------------------------------------------------------------------------

struct Registry {
  // The table of every live handle, mapping each object to the number of DCs holding it selected.
  // Every function that reads or changes `live` takes this lock first.
  std::mutex lock;
  // object -> number of DCs that hold it selected
  std::unordered_map<const GdiObject*, int> live;
};

Registry& Objects() {
  static Registry* r = new Registry;  // outlives static destructors of callers
  return *r;
}

// Only takes the object out of the table, so Lookup refuses its handle from then on. The caller
// still owns the memory and must delete it.
void Unregister(GdiObject* o) {
  std::lock_guard<std::mutex> g(Objects().lock);
  Objects().live.erase(o);
}

// Stock objects are skipped, so their counts stay 0. Objects not in the table are ignored, so a
// handle deleted while selected changes nothing.
void AddSelection(GdiObject* o, int delta) {
  if (o == nullptr || o->stock) return;
  std::lock_guard<std::mutex> g(Objects().lock);
  auto it = Objects().live.find(o);
  if (it != Objects().live.end()) it->second += delta;
}

// An object not in the table reports 0 selections.
int Selections(GdiObject* o) {
  std::lock_guard<std::mutex> g(Objects().lock);
  auto it = Objects().live.find(o);
  return it == Objects().live.end() ? 0 : it->second;
}

// The flag is set before registering, so AddSelection never counts the object and DeleteObject
// refuses it.
template <class T>
T* Stock(T* object) {
  object->stock = true;
  Register(object);
  return object;
}

// Makes a brush without registering it; the caller registers it, through CreateSolidBrush or
// Stock.
BrushObject* MakeBrush(COLORREF c, bool hollow) {
  auto* b = new BrushObject;
  b->colour = c;
  b->hollow = hollow;
  return b;
}

PenObject* MakePen(int style, int width, COLORREF c) {
  auto* p = new PenObject;
  p->style = style;
  // The width is clamped to at least 1, so 0 or -3 both become 1.
  p->width = width < 1 ? 1 : width;
  p->colour = c;
  return p;
}

// Slots are indexed by the stock-object constants. GetStockObject checks the range 0..17, and
// slots left unfilled stay null, so asking for them gives nullptr.
struct StockSet {
  GdiObject* items[18] = {};
  BitmapObject* monoBitmap = nullptr;
};

StockSet& Stocks() {
  // The set is built once, on the first call, by the initializer of a function-local static. C++
  // runs that initializer only once even when several threads call in at the same time. It is
  // never freed.
  static StockSet* s = [] {
    auto* set = new StockSet;
    set->items[WHITE_BRUSH] = Stock(MakeBrush(RGB(255, 255, 255), false));
    set->items[LTGRAY_BRUSH] = Stock(MakeBrush(RGB(192, 192, 192), false));
    set->items[GRAY_BRUSH] = Stock(MakeBrush(RGB(128, 128, 128), false));
    set->items[DKGRAY_BRUSH] = Stock(MakeBrush(RGB(64, 64, 64), false));
    set->items[BLACK_BRUSH] = Stock(MakeBrush(RGB(0, 0, 0), false));
    set->items[NULL_BRUSH] = Stock(MakeBrush(0, true));
    set->items[WHITE_PEN] = Stock(MakePen(PS_SOLID, 1, RGB(255, 255, 255)));
    set->items[BLACK_PEN] = Stock(MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
    set->items[NULL_PEN] = Stock(MakePen(PS_NULL, 1, 0));
    // The two fonts come from CreateFontIndirect and so are set up like any created font. Unlike
    // Stock(), the stock flag is set after the font is already in the table.
    for (int which : {SYSTEM_FONT, DEFAULT_GUI_FONT}) {
      LOGFONT lf{};
      lf.lfHeight = -12;
      lf.lfWeight = which == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
      lf.lfCharSet = GB2312_CHARSET;
      strcpy(lf.lfFaceName, "宋体");
      auto* f = static_cast<FontObject*>(Lookup(CreateFontIndirect(&lf)));
      f->stock = true;
      set->items[which] = f;
    }
    // A 1x1 monochrome bitmap that every new memory DC holds at first. Because it is mono,
    // CreateCompatibleBitmap on a fresh memory DC gives monochrome bitmaps.
    auto* mono = new BitmapObject;
    mono->width = mono->height = 1;
    mono->mono = true;
    mono->px.assign(1, 0);
    set->monoBitmap = Stock(mono);
    return set;
  }();
  return *s;
}

// Lowers the selection count of the object a DC lets go of.
void Deselect(GdiObject* old) { AddSelection(old, -1); }

}  // namespace

// A new entry starts at 0 selections. emplace leaves an existing entry alone, so registering the
// same object twice keeps its count.
void Register(GdiObject* object) {
  std::lock_guard<std::mutex> g(Objects().lock);
  Objects().live.emplace(object, 0);
}

// The handle is only used as a key and is not dereferenced until it is found in the table.
GdiObject* Lookup(const void* handle) {
  if (handle == nullptr) return nullptr;
  std::lock_guard<std::mutex> g(Objects().lock);
  auto* o = static_cast<const GdiObject*>(handle);
  return Objects().live.count(o) != 0 ? const_cast<GdiObject*>(o) : nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] Bitmaps and clipping for drawing
// ---------------------------------------------------------------------------

BitmapObject* NewBitmap(int width, int height, bool mono) {
  // Sizes are checked before any allocation. kMaxBitmapPixels is 1<<26 = 67,108,864, so 8192x8192
  // passes and 8193x8192 is refused.
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return nullptr;
  if (static_cast<int64_t>(width) * height > kMaxBitmapPixels) return nullptr;
  // The nothrow new and the caught bad_alloc make running out of memory return nullptr instead of
  // throwing. The bitmap is registered only after its pixels exist, so a failed bitmap never
  // enters the table.
  auto* b = new (std::nothrow) BitmapObject;
  if (b == nullptr) return nullptr;
  b->width = width;
  b->height = height;
  b->mono = mono;
  try {
    b->px.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    delete b;
    return nullptr;
  }
  Register(b);
  return b;
}

// The area is first clamped to the bitmap. `vis` is already in surface pixels, but `clip` is in DC
// coordinates, so a copy is shifted by the origin before intersecting. For example, with origin
// (10,20) a clip box (0,0)-(5,5) becomes (10,20)-(15,25).
bool ClipBoxes(DcObject* dc, const pixman_box32_t& area, std::vector<pixman_box32_t>* boxes) {
  boxes->clear();
  if (dc->bitmap == nullptr) return false;
  pixman_box32_t bound{std::max(area.x1, 0), std::max(area.y1, 0), std::min(area.x2, dc->bitmap->width),
                       std::min(area.y2, dc->bitmap->height)};
  if (bound.x1 >= bound.x2 || bound.y1 >= bound.y2) return false;
  // With neither region set, the clamped area is the only box.
  if (!dc->hasVis && !dc->hasClip) {
    boxes->push_back(bound);
    return true;
  }
  pixman_region32_t r;
  pixman_region32_init_with_extents(&r, &bound);
  if (dc->hasVis) pixman_region32_intersect(&r, &r, &dc->vis);
  if (dc->hasClip) {
    pixman_region32_t c;
    pixman_region32_init(&c);
    pixman_region32_copy(&c, &dc->clip);
    pixman_region32_translate(&c, dc->origin.x, dc->origin.y);
    pixman_region32_intersect(&r, &r, &c);
    pixman_region32_fini(&c);
  }
  int n = 0;
  // The rectangles point into r's own storage, so they are copied out before pixman_region32_fini
  // frees it.
  const pixman_box32_t* rects = pixman_region32_rectangles(&r, &n);
  boxes->assign(rects, rects + n);
  pixman_region32_fini(&r);
  return !boxes->empty();
}

// Coordinates are surface pixels, with right and bottom exclusive. On a monochrome bitmap the
// colour is first reduced to black or white by MonoOf.
void FillArea(DcObject* dc, int left, int top, int right, int bottom, uint32_t pixel) {
  std::vector<pixman_box32_t> boxes;
  if (!ClipBoxes(dc, pixman_box32_t{left, top, right, bottom}, &boxes)) return;
  BitmapObject* b = dc->bitmap;
  if (b->mono) pixel = MonoOf(pixel);
  for (const auto& box : boxes) {
    for (int y = box.y1; y < box.y2; ++y) std::fill(b->Row(y) + box.x1, b->Row(y) + box.x2, pixel);
  }
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Surface DCs and the screen
// ---------------------------------------------------------------------------

DcObject* NewDC() {
  // A new DC starts with the stock white brush, black pen and system font. Being stock, none of
  // these are counted as selected.
  auto* dc = new DcObject;
  dc->brush = static_cast<BrushObject*>(Stocks().items[WHITE_BRUSH]);
  dc->pen = static_cast<PenObject*>(Stocks().items[BLACK_PEN]);
  dc->font = static_cast<FontObject*>(Stocks().items[SYSTEM_FONT]);
  Register(dc);
  return dc;
}

// A null or non-region handle clears hasVis, and the old `vis` contents are then ignored. A
// region's contents are copied, so the caller keeps its HRGN.
void SetVis(DcObject* dc, HRGN visible) {
  RegionObject* v = AsRegion(visible);
  dc->hasVis = v != nullptr;
  if (v != nullptr) pixman_region32_copy(&dc->vis, &v->rgn);
}

}  // namespace

// memory = false makes SelectObject refuse bitmaps for this DC and keeps DeleteDC from touching
// the surface's selectedIn.
HDC CreateSurfaceDC(HBITMAP surface, POINT origin, HRGN visible) {
  BitmapObject* b = AsBitmap(surface);
  if (b == nullptr) return nullptr;
  DcObject* dc = NewDC();
  dc->memory = false;
  dc->bitmap = b;
  dc->origin = origin;
  SetVis(dc, visible);
  return reinterpret_cast<HDC>(dc);
}

// Only surface DCs accept new bounds; memory DCs return FALSE.
BOOL SetSurfaceDCBounds(HDC hdc, POINT origin, HRGN visible) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr || dc->memory) return FALSE;
  dc->origin = origin;
  SetVis(dc, visible);
  return TRUE;
}

namespace {
// Until SetScreenSize is called, the screen is 1280x1024 and the work area is the whole screen.
struct ScreenInfo {
  std::mutex lock;
  int width = 1280;
  int height = 1024;
  RECT work{0, 0, 1280, 1024};
};
ScreenInfo& Screen() {
  static ScreenInfo s;
  return s;
}
}  // namespace

}  // namespace platform::gdi

namespace platform {

// This resets the work area to the full screen, so SetWorkArea must come after it to take effect.
void SetScreenSize(int width, int height) {
  using platform::gdi::Screen;
  std::lock_guard<std::mutex> g(Screen().lock);
  Screen().width = width;
  Screen().height = height;
  Screen().work = RECT{0, 0, width, height};
}

void SetWorkArea(const RECT& area) {
  using platform::gdi::Screen;
  std::lock_guard<std::mutex> g(Screen().lock);
  Screen().work = area;
}

}  // namespace platform

namespace platform::gdi {

// 0 gives the width; any other value gives the height.
int ScreenMetric(int which) {
  std::lock_guard<std::mutex> g(Screen().lock);
  return which == 0 ? Screen().width : Screen().height;
}

RECT WorkArea() {
  std::lock_guard<std::mutex> g(Screen().lock);
  return Screen().work;
}

}  // namespace platform::gdi

using namespace platform::gdi;

// ---------------------------------------------------------------------------
// [SECTION] Objects
// ---------------------------------------------------------------------------

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  // A null handle is allowed, but a non-null one that is not a live DC fails.
  DcObject* dc = AsDC(hdc);
  if (hdc != nullptr && dc == nullptr) return nullptr;
  // A zero width or height gives a 1x1 monochrome bitmap. Negative sizes go on to NewBitmap, which
  // refuses them.
  if (width == 0 || height == 0) return reinterpret_cast<HBITMAP>(NewBitmap(1, 1, true));
  // The result is mono only when the DC is a memory DC whose selected bitmap is mono, such as a
  // fresh CreateCompatibleDC holding the stock mono bitmap.
  const bool mono = dc != nullptr && dc->memory && dc->bitmap != nullptr && dc->bitmap->mono;
  return reinterpret_cast<HBITMAP>(NewBitmap(width, height, mono));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // Only one plane and 1, 24 or 32 bits per pixel are accepted. 24 and 32 both make a colour
  // bitmap.
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)) return nullptr;
  BitmapObject* b = NewBitmap(width, height, bitsPerPixel == 1);
  if (b == nullptr) return nullptr;
  auto h = reinterpret_cast<HBITMAP>(b);
  if (bits != nullptr) {
    // Mono rows are padded to 16-bit words: width 20 gives ((20+15)/16)*2 = 4 bytes. Colour rows
    // take width*4 bytes for both 24 and 32 bits per pixel.
    const LONG stride = b->mono ? ((width + 15) / 16) * 2 : width * 4;
    SetBitmapBits(h, static_cast<DWORD>(stride) * static_cast<DWORD>(height), bits);
  }
  return h;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  // The top byte of the COLORREF is masked off, leaving only the RGB part.
  BrushObject* b = MakeBrush(colour & 0xFFFFFF, false);
  Register(b);
  return reinterpret_cast<HBRUSH>(b);
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style != PS_SOLID && style != PS_NULL) style = PS_SOLID;  // dashes draw solid
  PenObject* p = MakePen(style, width, colour & 0xFFFFFF);
  Register(p);
  return reinterpret_cast<HPEN>(p);
}

HGDIOBJ GetStockObject(int which) {
  // Bounds the index to the 18 slots of StockSet::items.
  if (which < 0 || which >= 18) return nullptr;
  return Stocks().items[which];
}

// Refused: unknown handles, stock objects, DCs (which go through DeleteDC), objects any DC holds
// selected, and bitmaps selected into a memory DC. The handle is unregistered before the delete so
// Lookup cannot find freed memory.
BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* o = Lookup(handle);
  if (o == nullptr || o->stock || o->kind == Kind::DC) return FALSE;
  if (Selections(o) != 0) return FALSE;
  if (o->kind == Kind::Bitmap && static_cast<BitmapObject*>(o)->selectedIn != nullptr) return FALSE;
  Unregister(o);
  delete o;
  return TRUE;
}

// A null buffer returns the size needed, and a buffer that is too small returns 0. Brushes, pens,
// regions and DCs always return 0.
int GetObject(HGDIOBJ handle, int size, void* buffer) {
  GdiObject* o = Lookup(handle);
  if (o == nullptr) return 0;
  if (o->kind == Kind::Bitmap) {
    if (buffer == nullptr) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    auto* b = static_cast<BitmapObject*>(o);
    BITMAP bm{};
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = b->mono ? 1 : 32;
    // Row bytes follow CreateBitmap's stride: a mono bitmap 20 wide reports 4, and a colour one
    // width*4.
    bm.bmWidthBytes = b->mono ? ((b->width + 15) / 16) * 2 : b->width * 4;
    memcpy(buffer, &bm, sizeof bm);
    return sizeof(BITMAP);
  }
  if (o->kind == Kind::Font) {
    if (buffer == nullptr) return sizeof(LOGFONT);
    if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
    memcpy(buffer, &static_cast<FontObject*>(o)->lf, sizeof(LOGFONT));
    return sizeof(LOGFONT);
  }
  return 0;
}

DWORD GetObjectType(HGDIOBJ handle) {
  GdiObject* o = Lookup(handle);
  if (o == nullptr) return 0;
  switch (o->kind) {
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Pen: return OBJ_PEN;
    case Kind::Font: return OBJ_FONT;
    case Kind::Region: return OBJ_REGION;
    case Kind::DC: return static_cast<DcObject*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] DCs
// ---------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC hint) {
  // The hint is only checked for being a live DC; nothing is taken from it.
  if (hint != nullptr && AsDC(hint) == nullptr) return nullptr;
  DcObject* dc = NewDC();
  dc->bitmap = Stocks().monoBitmap;
  return reinterpret_cast<HDC>(dc);
}

// For a memory DC, the selected bitmap is freed to be selected elsewhere. Brush, pen and font
// counts drop, but those objects are not deleted.
BOOL DeleteDC(HDC hdc) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr) return FALSE;
  if (dc->memory && dc->bitmap != nullptr && !dc->bitmap->stock) dc->bitmap->selectedIn = nullptr;
  Deselect(dc->brush);
  Deselect(dc->pen);
  Deselect(dc->font);
  Unregister(dc);
  delete dc;
  return TRUE;
}

// Returns the object that was selected before. Bitmaps go only into memory DCs: reselecting the
// current one returns it unchanged, and a bitmap already held by another DC is refused. Stock
// bitmaps never get selectedIn set, so any number of DCs can hold them.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
  DcObject* dc = AsDC(hdc);
  GdiObject* o = Lookup(handle);
  if (dc == nullptr || o == nullptr) return nullptr;
  switch (o->kind) {
    case Kind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      if (!dc->memory) return nullptr;
      if (b == dc->bitmap) return b;
      if (b->selectedIn != nullptr) return nullptr;
      BitmapObject* old = dc->bitmap;
      if (old != nullptr && !old->stock) old->selectedIn = nullptr;
      if (!b->stock) b->selectedIn = dc;
      dc->bitmap = b;
      return old;
    }
    case Kind::Brush: {
      GdiObject* old = dc->brush;
      // Raising the new count before lowering the old one keeps the count of an object selected
      // again into the same DC from dropping in between; the net change is 0.
      AddSelection(o, 1);
      Deselect(old);
      dc->brush = static_cast<BrushObject*>(o);
      return old;
    }
    case Kind::Pen: {
      GdiObject* old = dc->pen;
      AddSelection(o, 1);
      Deselect(old);
      dc->pen = static_cast<PenObject*>(o);
      return old;
    }
    case Kind::Font: {
      GdiObject* old = dc->font;
      AddSelection(o, 1);
      Deselect(old);
      dc->font = static_cast<FontObject*>(o);
      return old;
    }
    case Kind::Region:
      // Region selection returns SelectClipRgn's region kind, cast to a handle, rather than an
      // object.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(handle))));
    case Kind::DC:
      return nullptr;
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr) return nullptr;
  switch (type) {
    case OBJ_BITMAP: return dc->bitmap;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_PEN: return dc->pen;
    case OBJ_FONT: return dc->font;
    default: return nullptr;
  }
}

// Generates a setter that stores the value and returns the old one, and a getter. Both return
// `invalid` for a handle that is not a live DC.
#define DC_SETTER(Name, Getter, field, Type, invalid)  \
  Type Name(HDC hdc, Type value) {                      \
    DcObject* dc = AsDC(hdc);                           \
    if (dc == nullptr) return invalid;                  \
    Type old = dc->field;                               \
    dc->field = value;                                  \
    return old;                                         \
  }                                                     \
  Type Getter(HDC hdc) {                                \
    DcObject* dc = AsDC(hdc);                           \
    return dc == nullptr ? invalid : dc->field;         \
  }

DC_SETTER(SetBkColor, GetBkColor, bk, COLORREF, CLR_INVALID)
DC_SETTER(SetTextColor, GetTextColor, text, COLORREF, CLR_INVALID)
#undef DC_SETTER

int SetBkMode(HDC hdc, int mode) {
  DcObject* dc = AsDC(hdc);
  // Only TRANSPARENT and OPAQUE are taken. The swap leaves the old mode in `mode` for the return.
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  std::swap(dc->bkMode, mode);
  return mode;
}

int GetBkMode(HDC hdc) {
  DcObject* dc = AsDC(hdc);
  return dc == nullptr ? 0 : dc->bkMode;
}

int SetStretchBltMode(HDC hdc, int mode) {
  DcObject* dc = AsDC(hdc);
  // Modes outside BLACKONWHITE..HALFTONE are refused with 0.
  if (dc == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  std::swap(dc->stretchMode, mode);
  return mode;
}

int GetStretchBltMode(HDC hdc) {
  DcObject* dc = AsDC(hdc);
  return dc == nullptr ? 0 : dc->stretchMode;
}

namespace {

// The kind follows the rectangle count: 0 is NULLREGION, 1 is SIMPLEREGION, and more is
// COMPLEXREGION.
int RegionKind(const pixman_region32_t* r) {
  const int n = pixman_region32_n_rects(const_cast<pixman_region32_t*>(r));
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Everything a DC could reach, in DC coordinates: the start of a clip
// region that only excludes.
void WholeArea(DcObject* dc, pixman_region32_t* out) {
  // With origin (10,20) and a 100x50 bitmap, the rect starts at (-10,-20) and is 100x50, covering
  // the whole surface in DC coordinates. A DC with no bitmap gets a 1x1 area. `out` is already
  // initialized, so it is finished before being set up again.
  const int w = dc->bitmap != nullptr ? dc->bitmap->width : 1;
  const int h = dc->bitmap != nullptr ? dc->bitmap->height : 1;
  pixman_region32_fini(out);
  pixman_region32_init_rect(out, -dc->origin.x, -dc->origin.y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h));
}

// With no clip set the whole DC can be drawn, which is reported as SIMPLEREGION.
int ClipResult(DcObject* dc) {
  if (!dc->hasClip) return SIMPLEREGION;
  return RegionKind(&dc->clip);
}

}  // namespace

// A null region removes clipping altogether. A region's contents are copied, so the caller keeps
// its HRGN.
int SelectClipRgn(HDC hdc, HRGN region) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr) return ERROR;
  if (region == nullptr) {
    dc->hasClip = false;
    pixman_region32_clear(&dc->clip);
    return SIMPLEREGION;
  }
  RegionObject* r = AsRegion(region);
  if (r == nullptr) return ERROR;
  pixman_region32_copy(&dc->clip, &r->rgn);
  dc->hasClip = true;
  return ClipResult(dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr) return ERROR;
  // The first exclusion starts from the whole reachable area, so there is something to subtract
  // from. An empty rectangle leaves the clip unchanged but still marks it as set.
  if (!dc->hasClip) WholeArea(dc, &dc->clip);
  dc->hasClip = true;
  if (left < right && top < bottom) {
    pixman_region32_t ex;
    pixman_region32_init_rect(&ex, left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top));
    pixman_region32_subtract(&dc->clip, &dc->clip, &ex);
    pixman_region32_fini(&ex);
  }
  return ClipResult(dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr) return ERROR;
  if (!dc->hasClip) WholeArea(dc, &dc->clip);
  dc->hasClip = true;
  if (left < right && top < bottom) {
    pixman_region32_intersect_rect(&dc->clip, &dc->clip, left, top, static_cast<unsigned>(right - left),
                                   static_cast<unsigned>(bottom - top));
  } else {
    pixman_region32_clear(&dc->clip);
  }
  return ClipResult(dc);
}

int GetClipBox(HDC hdc, LPRECT rect) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr || rect == nullptr) return ERROR;
  std::vector<pixman_box32_t> boxes;
  // This area stands for no limit; ClipBoxes clamps it to the bitmap. The halved values are large
  // but kept off the int32 extremes.
  const pixman_box32_t all{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
  if (!ClipBoxes(dc, all, &boxes)) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // The boxes' bounding box is built in surface pixels, then shifted back to DC coordinates by
  // subtracting the origin. One box is SIMPLEREGION and more is COMPLEXREGION.
  RECT r{boxes[0].x1, boxes[0].y1, boxes[0].x2, boxes[0].y2};
  for (const auto& b : boxes) {
    r.left = std::min(r.left, b.x1);
    r.top = std::min(r.top, b.y1);
    r.right = std::max(r.right, b.x2);
    r.bottom = std::max(r.bottom, b.y2);
  }
  *rect = RECT{r.left - dc->origin.x, r.top - dc->origin.y, r.right - dc->origin.x, r.bottom - dc->origin.y};
  return boxes.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
