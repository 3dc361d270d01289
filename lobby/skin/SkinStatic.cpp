// The skinned static: taking its nine bitmaps, painting the background,
// borders and title over the parent's pixels.
//
// [SECTION] Construction and set-up
// [SECTION] Painting
// [SECTION] Messages
#include "lobby/skin/SkinStatic.h"

#include <algorithm>
#include <cmath>

#include "lobby/skin/FileBounds.h"
#include "lobby/skin/PlainLook.h"

namespace {

// Pixels of a block read to know its ground: enough to find a picture's
// detail in a label, few enough for every paint.
constexpr int kGroundSamples = 1500;

// Whether `block` of `dc` is all `colour`, read on a grid.
bool AllOf(CDC* dc, const CRect& block, COLORREF colour) {
  // An empty block, or CLR_INVALID as the colour, never counts as uniform. This lets
  // PlainGroundUnder pass an unknown colour straight in without checking it first.
  if (block.IsRectEmpty() || colour == CLR_INVALID) return false;
  const double area = static_cast<double>(block.Width()) * block.Height();
  // The grid step keeps the number of reads near kGroundSamples whatever the block's size. For a
  // 300 x 200 block the area is 60000, and 60000 / 1500 = 40; its square root is about 6.3, so the
  // step is 7. That reads 43 columns by 29 rows, 1247 pixels. A block under 1500 pixels reads
  // every pixel.
  const int step = std::max(1, static_cast<int>(std::ceil(std::sqrt(area / kGroundSamples))));
  for (int y = block.top; y < block.bottom; y += step)
    for (int x = block.left; x < block.right; x += step)
      if (dc->GetPixel(x, y) != colour) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Construction and set-up
// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSkinStatic, CStatic)
  ON_WM_SYSCOLORCHANGE()
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CSkinStatic::CSkinStatic()
    : m_byLayout(SKIN_LAYOUT_OVERLAP),
      m_nImageOffsetX(3),
      m_nImageOffsetY(3),
      m_crBackground(GetSysColor(COLOR_BTNFACE)),
      m_bySizeMode(SKIN_SIZE_KEEP),
      m_bTitle(FALSE),
      m_byEdgeMode(0),
      m_byBgMode(SKIN_BG_TILE),
      m_byTitleAlign(SKIN_TITLE_CENTRE),
      m_bOwnBitmaps(TRUE),
      m_bShared(FALSE),
      m_bSeeThrough(TRUE),
      m_bBorder(FALSE),
      m_crPlainGround(CLR_INVALID),
      m_crTitle(RGB(0, 0, 0)) {}

CSkinStatic::~CSkinStatic() {
  // A shared static's slots belong to the static it copied, so only unshared slots are freed, and
  // then only as far as m_bOwnBitmaps says.
  if (!m_bShared) FreeSkinBitmaps(m_Bitmaps, SKIN_STC_SLOT_COUNT, m_bOwnBitmaps);
}

// Sets the window's width, height or both to the background bitmap's, keeping its place and
// z-order. It does nothing with no background, with SKIN_SIZE_KEEP, or before the window exists.
// Example: SKIN_SIZE_WIDTH with a 120 x 40 bitmap on a 200 x 30 window gives 120 x 30.
void CSkinStatic::ResizeBySizeMode() {
  const SSkinBitmap& bg = m_Bitmaps[SKIN_STC_BG];
  if (bg.hBitmap == nullptr || m_bySizeMode == SKIN_SIZE_KEEP || m_hWnd == nullptr) return;
  CRect r;
  GetWindowRect(&r);
  const int w = m_bySizeMode == SKIN_SIZE_WIDTH || m_bySizeMode == SKIN_SIZE_BOTH ? bg.nWidth : r.Width();
  const int h = m_bySizeMode == SKIN_SIZE_HEIGHT || m_bySizeMode == SKIN_SIZE_BOTH ? bg.nHeight : r.Height();
  SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CSkinStatic::SetBitmaps(COLORREF transparent, BYTE sizeMode, HBITMAP background, HBITMAP top, HBITMAP topLeft,
                            HBITMAP topRight, HBITMAP left, HBITMAP right, HBITMAP bottom, HBITMAP bottomLeft,
                            HBITMAP bottomRight) {
  m_bySizeMode = sizeMode;
  // Borrowed slots are only cleared, never freed, since the other static still draws them; from
  // here this static holds its own slots again.
  if (m_bShared) {
    for (SSkinBitmap& b : m_Bitmaps) b = SSkinBitmap();
    m_bShared = FALSE;
  } else {
    FreeSkinBitmaps(m_Bitmaps, SKIN_STC_SLOT_COUNT, m_bOwnBitmaps);
  }
  const HBITMAP bitmaps[SKIN_STC_SLOT_COUNT] = {background, top,    topLeft,    topRight,   left,
                                                right,      bottom, bottomLeft, bottomRight};
  COLORREF keys[SKIN_STC_SLOT_COUNT];
  // One key serves all nine slots, so every mask is cut against the same transparent colour.
  std::fill(keys, keys + SKIN_STC_SLOT_COUNT, transparent);
  const int result = TakeSkinBitmaps(m_Bitmaps, SKIN_STC_SLOT_COUNT, bitmaps, keys, m_bOwnBitmaps);
  // The resize follows only a complete take; on a failed take the window keeps its size.
  if (result == 0) ResizeBySizeMode();
  // SetBitmaps may run before the window exists, so only an existing window is repainted.
  if (m_hWnd != nullptr) Invalidate();
  return result;
}

int CSkinStatic::CopySkinFrom(CSkinStatic* other) {
  // Copying from nothing or from itself changes nothing and still gives 0. Copying itself would
  // otherwise free the very slots it is about to share.
  if (other == nullptr || other == this) return 0;
  if (!m_bShared) FreeSkinBitmaps(m_Bitmaps, SKIN_STC_SLOT_COUNT, m_bOwnBitmaps);
  // From here the slots are borrowed: the destructor and the next SetBitmaps leave them to the
  // other static.
  m_bShared = TRUE;
  m_bySizeMode = other->m_bySizeMode;
  // Handles and masks are copied as values, so both statics draw the same GDI objects.
  for (int i = 0; i < SKIN_STC_SLOT_COUNT; ++i) m_Bitmaps[i] = other->m_Bitmaps[i];
  ResizeBySizeMode();
  if (m_hWnd != nullptr) Invalidate();
  return 0;
}

int CSkinStatic::SetTextStyle(BOOL titleOn, const char* face, int points, COLORREF colour) {
  m_bTitle = titleOn;
  m_crTitle = colour;
  // CreatePointFont needs an empty CFont, so the previous title font goes first.
  m_fontTitle.DeleteObject();
  // Points come from skins and callers alike: kept where tenths of them fit.
  m_fontTitle.CreatePointFont(std::clamp(points, 1, kMaxFontPoints) * 10, face != nullptr ? face : "");
  if (m_hWnd != nullptr) Invalidate();
  return 0;
}

void CSkinStatic::InvalidateUnder(BOOL erase) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  CRect r;
  GetWindowRect(&r);
  // The static's rectangle in the parent's client coordinates, where the parent must repaint the
  // pixels a see-through static shows.
  parent->ScreenToClient(&r);
  parent->InvalidateRect(r, erase);
}

void CSkinStatic::SetTextAndRedraw(const char* text, BOOL erase) {
  SetWindowText(text != nullptr ? text : "");
  // The parent's area under the control is invalidated, not just the control, so the parent
  // repaints what a see-through static draws over.
  InvalidateUnder(erase);
}

void CSkinStatic::PreSubclassWindow() {
  // Owner draw replaces whatever static type the template gave, so every paint comes through
  // DrawItem; SWP_FRAMECHANGED applies the change at once.
  ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW, SWP_FRAMECHANGED);
  CStatic::PreSubclassWindow();
}

BOOL CSkinStatic::PreTranslateMessage(MSG* msg) { return CStatic::PreTranslateMessage(msg); }

// ---------------------------------------------------------------------------
// [SECTION] Painting
// ---------------------------------------------------------------------------

void CSkinStatic::CopyParentBackground(CDC* dc, CPoint origin) { CopyParentPixels(this, dc, origin); }

void CSkinStatic::DrawItem(LPDRAWITEMSTRUCT dis) {
  // The lambda gets a memory DC and the item's local rectangle. The ground goes in first, either
  // the parent's pixels or the plain fill, then the skin and title over it.
  DrawItemBuffered(dis, [this](CDC* mem, const CRect& local) {
    if (m_bSeeThrough) CopyParentBackground(mem, local.TopLeft());
    else OnDrawBackground(mem, local);
    DrawContent(mem, local);
  });
}

void CSkinStatic::DrawContent(CDC* dc, const CRect& item) {
  if (dc == nullptr) return;
  CString text;
  if (m_hWnd != nullptr) GetWindowText(text);
  // An empty window text draws no title, even with m_bTitle on.
  const BOOL hasTitle = m_bTitle && !text.IsEmpty();
  CRect title = item;
  // Borders go with the background: without it nothing of the skin shows.
  if (m_Bitmaps[SKIN_STC_BG].hBitmap != nullptr) DrawBitmaps(dc, hasTitle, item, title);
  // The title comes after the bitmaps so it lies over them; the border comes last, over both.
  if (hasTitle) DrawTitle(dc, text, item, title);
  if (m_bBorder) OnDrawBorder(dc, item);
}

void CSkinStatic::OnDrawBackground(CDC* dc, const CRect& rect) { dc->FillSolidRect(rect, m_crBackground); }

void CSkinStatic::OnDrawBorder(CDC* dc, const CRect& rect) {
  CRect r = rect;
  // Two nested rectangles in system colours make a two-pixel 3D edge: the outer one from highlight
  // and dark shadow, the inner one from light and shadow.
  dc->Draw3dRect(r, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
  r.DeflateRect(1, 1);
  dc->Draw3dRect(r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DSHADOW));
}

void CSkinStatic::TileSlot(CDC* dc, int slot, int x0, int y0, int x1, int y1) {
  const SSkinBitmap& b = m_Bitmaps[slot];
  // A missing or zero-sized slot draws nothing; a zero step would never end the loops below.
  if (b.hBitmap == nullptr || b.nWidth <= 0 || b.nHeight <= 0) return;
  for (int y = y0; y < y1; y += b.nHeight) {
    for (int x = x0; x < x1; x += b.nWidth) {
      // Tiles at the right and bottom are cut to what is left. A 16-pixel tile over [0, 40) draws
      // at 0, 16 and 32, with widths 16, 16 and 8.
      DrawMaskedBitmap(dc, x, y, std::min(b.nWidth, x1 - x), std::min(b.nHeight, y1 - y), b.hBitmap, b.hMask);
    }
  }
}

void CSkinStatic::StretchSlot(CDC* dc, int slot, int x, int y, int w, int h) {
  const SSkinBitmap& b = m_Bitmaps[slot];
  if (b.hBitmap == nullptr || w <= 0 || h <= 0) return;
  CDC mem;
  if (!mem.CreateCompatibleDC(dc)) return;
  const HGDIOBJ old = mem.SelectObject(b.hBitmap);
  // COLORONCOLOR drops rows and columns when shrinking instead of blending them.
  dc->SetStretchBltMode(COLORONCOLOR);
  dc->StretchBlt(x, y, w, h, &mem, 0, 0, b.nWidth, b.nHeight, SRCCOPY);
  mem.SelectObject(old);
}

void CSkinStatic::DrawBitmaps(CDC* dc, BOOL, const CRect& item, CRect&) {
  const SSkinBitmap& bg = m_Bitmaps[SKIN_STC_BG];
  const CRect& r = item;
  switch (m_byBgMode) {
    case SKIN_BG_STRETCH:
      StretchSlot(dc, SKIN_STC_BG, r.left, r.top, r.Width(), r.Height());
      break;
    case SKIN_BG_CENTRE:
      // Centring uses integer halves, so a bitmap larger than the item gets a negative offset and
      // is cut on both sides. A 100-pixel bitmap in a 60-pixel item starts 20 pixels left of it.
      DrawMaskedBitmap(dc, r.left + (r.Width() - bg.nWidth) / 2, r.top + (r.Height() - bg.nHeight) / 2, bg.nWidth,
                       bg.nHeight, bg.hBitmap, bg.hMask);
      break;
    case SKIN_BG_TOP_LEFT:
      DrawMaskedBitmap(dc, r.left, r.top, bg.nWidth, bg.nHeight, bg.hBitmap, bg.hMask);
      break;
    case SKIN_BG_TOP_CENTRE:
      DrawMaskedBitmap(dc, r.left + (r.Width() - bg.nWidth) / 2, r.top, bg.nWidth, bg.nHeight, bg.hBitmap, bg.hMask);
      break;
    default:
      // SKIN_BG_TILE, and any value outside the enum, tiles.
      TileSlot(dc, SKIN_STC_BG, r.left, r.top, r.right, r.bottom);
      break;
  }
  // Edges across the full spans, then the corners over their ends.
  const SSkinBitmap& top = m_Bitmaps[SKIN_STC_TOP];
  const SSkinBitmap& left = m_Bitmaps[SKIN_STC_LEFT];
  const SSkinBitmap& right = m_Bitmaps[SKIN_STC_RIGHT];
  const SSkinBitmap& bottom = m_Bitmaps[SKIN_STC_BOTTOM];
  if (m_byEdgeMode == 1) {
    // A stretched edge keeps its own thickness across: the top edge keeps its bitmap's height and
    // stretches over the full width.
    StretchSlot(dc, SKIN_STC_TOP, r.left, r.top, r.Width(), top.nHeight);
    StretchSlot(dc, SKIN_STC_LEFT, r.left, r.top, left.nWidth, r.Height());
    StretchSlot(dc, SKIN_STC_RIGHT, r.right - right.nWidth, r.top, right.nWidth, r.Height());
    StretchSlot(dc, SKIN_STC_BOTTOM, r.left, r.bottom - bottom.nHeight, r.Width(), bottom.nHeight);
  } else {
    TileSlot(dc, SKIN_STC_TOP, r.left, r.top, r.right, r.top + top.nHeight);
    TileSlot(dc, SKIN_STC_LEFT, r.left, r.top, r.left + left.nWidth, r.bottom);
    TileSlot(dc, SKIN_STC_RIGHT, r.right - right.nWidth, r.top, r.right, r.bottom);
    TileSlot(dc, SKIN_STC_BOTTOM, r.left, r.bottom - bottom.nHeight, r.right, r.bottom);
  }
  const SSkinBitmap& tl = m_Bitmaps[SKIN_STC_TOP_LEFT];
  const SSkinBitmap& tr = m_Bitmaps[SKIN_STC_TOP_RIGHT];
  const SSkinBitmap& bl = m_Bitmaps[SKIN_STC_BOTTOM_LEFT];
  const SSkinBitmap& br = m_Bitmaps[SKIN_STC_BOTTOM_RIGHT];
  // The corners are drawn last, at their own sizes, so they cover the ends of the edges.
  DrawMaskedBitmap(dc, r.left, r.top, tl.nWidth, tl.nHeight, tl.hBitmap, tl.hMask);
  DrawMaskedBitmap(dc, r.right - tr.nWidth, r.top, tr.nWidth, tr.nHeight, tr.hBitmap, tr.hMask);
  DrawMaskedBitmap(dc, r.left, r.bottom - bl.nHeight, bl.nWidth, bl.nHeight, bl.hBitmap, bl.hMask);
  DrawMaskedBitmap(dc, r.right - br.nWidth, r.bottom - br.nHeight, br.nWidth, br.nHeight, br.hBitmap, br.hMask);
}

void CSkinStatic::DrawTitle(CDC* dc, const CString& text, const CRect& item, CRect& title) {
  // On no picture the plain look holds: a colour that reads on the ground,
  // at least the normal dialog size (a smaller one was the skin's choice
  // for its pictures).
  const COLORREF plain = PlainGroundUnder(dc, item);
  CFont plainFont, fallback;
  CFont* font = &m_fontTitle;
  // The plain size replaces the skin's font only on plain ground, and only when that font is
  // smaller than plain text. If the plain font cannot be made, the skin's font stays.
  if (plain != CLR_INVALID && m_fontTitle.m_hObject != nullptr && SmallerThanPlainText(m_fontTitle)) {
    const PlainFont size = PlainFontOf(m_fontTitle);
    if (plainFont.CreatePointFont(size.points * 10, size.face)) font = &plainFont;
  }
  // The font the DC held before is selected back once the title is drawn.
  CFont* oldFont = SelectTitleFont(dc, font, &fallback);
  UINT format = DT_WORDBREAK | DT_CENTER;
  if (m_byTitleAlign == SKIN_TITLE_TOP_LEFT) {
    title = item;
    format = DT_WORDBREAK | DT_LEFT;
  } else {
    // The wrapped block, centred across, and down by the alignment.
    CRect measured(0, 0, item.Width(), 0);
    dc->DrawText(text, measured, DT_CALCRECT | DT_WORDBREAK);
    title = PlaceTitleBlock(item, measured.Size(), m_byTitleAlign);
  }
  char name[40];
  // The control's dialog id names it in what CheckTextFits is given, beside the text and both
  // rectangles.
  snprintf(name, sizeof name, "skinned static %d", GetDlgCtrlID());
  platform::CheckTextFits(dc->GetSafeHdc(), name, text, title, format, item);
  dc->SetBkMode(TRANSPARENT);
  // On plain ground ReadableOn adjusts the colour against that ground; over a picture the skin's
  // colour stands.
  dc->SetTextColor(plain != CLR_INVALID ? ReadableOn(m_crTitle, plain) : m_crTitle);
  dc->DrawText(text, title, format);
  dc->SelectObject(oldFont);
}

COLORREF CSkinStatic::PlainGroundUnder(CDC* dc, const CRect& block) const {
  if (dc == nullptr) return CLR_INVALID;
  // The static's own fill counts only where it is painted: not see-through and no background
  // bitmap. Otherwise the value is CLR_INVALID, which AllOf rejects, so only m_crPlainGround is
  // tried.
  const COLORREF fill = m_bSeeThrough || GetBgBitmap() != nullptr ? CLR_INVALID : m_crBackground;
  for (const COLORREF plain : {fill, m_crPlainGround})
    if (AllOf(dc, block, plain)) return plain;
  return CLR_INVALID;
}

// ---------------------------------------------------------------------------
// [SECTION] Messages
// ---------------------------------------------------------------------------

void CSkinStatic::OnSysColorChange() {
  CStatic::OnSysColorChange();
  // OnDrawBackground's fill follows the system face colour; a colour an owner set is replaced here
  // too.
  m_crBackground = GetSysColor(COLOR_BTNFACE);
  Invalidate();
}

// A hollow brush from the reflected colour message keeps the system from filling the static's
// background.
HBRUSH CSkinStatic::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH)); }
