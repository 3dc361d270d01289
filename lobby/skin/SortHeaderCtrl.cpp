// The player list's header: painting from the skin bitmaps, the sort arrow
// and the kept column widths.
#include "lobby/skin/SortHeaderCtrl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "lobby/skin/MemDC.h"
#include "lobby/skin/SkinBitmap.h"

namespace {

// Every skin piece is loaded and blitted at this height, and always from row 0 of the control.
constexpr int kPieceHeight = 16;

// Read at the size it is drawn at; a piece left out draws nothing.
HBITMAP LoadPiece(LPCSTR file, int width) {
  // Each piece is loaded already scaled to width x 16, so Blit's source width matches the width
  // given here.
  return LoadSkinPicture(file, SkinPictureUse("表头位图", width, kPieceHeight, platform::image::PictureFit::kScaled));
}

// width is the width drawn on screen and srcWidth is the width the piece was loaded at. When they
// are equal the piece is copied as it is; otherwise it is stretched, for example the 1-pixel span
// piece across a whole title.
void Blit(CDC* dc, HBITMAP bitmap, int x, int width, int srcWidth) {
  if (bitmap == nullptr || width <= 0) return;
  CDC src;
  src.CreateCompatibleDC(dc);
  const HGDIOBJ old = src.SelectObject(static_cast<HGDIOBJ>(bitmap));
  if (width == srcWidth) dc->BitBlt(x, 0, width, kPieceHeight, &src, 0, 0, SRCCOPY);
  else dc->StretchBlt(x, 0, width, kPieceHeight, &src, 0, 0, srcWidth, kPieceHeight, SRCCOPY);
  // The old bitmap is selected back before src is destroyed; the HBITMAP stays owned by the
  // control until FreeBitmaps.
  src.SelectObject(old);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSortHeaderCtrl, CHeaderCtrl)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CSortHeaderCtrl::OnCustomDraw)
END_MESSAGE_MAP()

CSortHeaderCtrl::CSortHeaderCtrl()
    : m_nSortCol(-1),
      m_bSortAsc(TRUE),
      m_bPressed(FALSE),
      m_hStart(nullptr),
      m_hSpan(nullptr),
      m_hEnd(nullptr),
      m_hDown(nullptr) {
  LOGFONT lf{};
  lf.lfHeight = 12;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  std::strcpy(lf.lfFaceName, "宋体");
  m_font.CreateFontIndirect(&lf);
}

CSortHeaderCtrl::~CSortHeaderCtrl() { FreeBitmaps(); }

// Each handle is set to null after it is deleted, so calling this again (SetBitmapFiles followed
// by the destructor) deletes nothing twice.
void CSortHeaderCtrl::FreeBitmaps() {
  for (HBITMAP* b : {&m_hStart, &m_hSpan, &m_hEnd, &m_hDown}) {
    if (*b != nullptr) ::DeleteObject(*b);
    *b = nullptr;
  }
}

// The load widths 2, 1, 2, 1 are the srcWidth values that OnPaint passes to Blit for each piece.
void CSortHeaderCtrl::SetBitmapFiles(LPCSTR start, LPCSTR span, LPCSTR end, LPCSTR down) {
  FreeBitmaps();
  m_hStart = LoadPiece(start, 2);
  m_hSpan = LoadPiece(span, 1);
  m_hEnd = LoadPiece(end, 2);
  m_hDown = LoadPiece(down, 1);
  // Before the window exists there is nothing to repaint; its first WM_PAINT uses the new pieces.
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CSortHeaderCtrl::SetSortArrow(int column, BOOL ascending) {
  m_nSortCol = column;
  m_bSortAsc = ascending;
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CSortHeaderCtrl::Serialize(COrvArchive& ar) {
  // With no window the count is 0, so storing writes only a 0, and loading accepts only a stored
  // count of 0.
  const int count = m_hWnd != nullptr ? GetItemCount() : 0;
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(count);
    for (int i = 0; i < count; ++i) {
      HDITEM item{};
      item.mask = HDI_WIDTH;
      GetItem(i, &item);
      ar << static_cast<DWORD>(item.cxy);
    }
    return;
  }
  DWORD stored = 0;
  ar >> stored;
  // Widths kept for another set of columns are no use.
  if (ar.IsShort() || stored != static_cast<DWORD>(count)) return;
  // All widths are read before any is applied, so an archive that runs short leaves every column
  // unchanged.
  std::vector<DWORD> widths(stored);
  for (DWORD& w : widths) ar >> w;
  if (ar.IsShort()) return;
  for (int i = 0; i < count; ++i) {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    // Widths are clamped to 0x7FFF, so a stored 0xFFFFFFFF becomes 32767 rather than a negative
    // int.
    item.cxy = static_cast<int>(std::min<DWORD>(widths[static_cast<size_t>(i)], 0x7FFF));
    SetItem(i, &item);
  }
}

void CSortHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {
  // The header paints itself whole in OnPaint.
}

void CSortHeaderCtrl::DrawSortArrow(CDC* dc, const CRect& r) const {
  // The arrow is laid out in steps of a quarter of the item's height. For a height of 20, b is 5;
  // ascending runs from (right-10, 5) down to (right-5, 14) and across to (right-17, 14), with its
  // point at the top.
  const int b = r.Height() / 4;
  CPen light, shadow;
  light.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DHILIGHT));
  shadow.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DSHADOW));
  CPen* old = dc->SelectObject(&light);
  if (m_bSortAsc) {
    dc->MoveTo(r.right - 2 * b, b);
    dc->LineTo(r.right - b, r.bottom - b - 1);
    dc->LineTo(r.right - 3 * b - 2, r.bottom - b - 1);
    dc->SelectObject(&shadow);
    dc->MoveTo(r.right - 3 * b - 1, r.bottom - b - 1);
    dc->LineTo(r.right - 2 * b, b - 1);
  } else {
    dc->MoveTo(r.right - b - 1, b);
    dc->LineTo(r.right - 2 * b - 1, r.bottom - b);
    dc->SelectObject(&shadow);
    dc->MoveTo(r.right - 2 * b - 2, r.bottom - b);
    dc->LineTo(r.right - 3 * b - 1, b);
    dc->LineTo(r.right - b - 1, b);
  }
  dc->SelectObject(old);
}

void CSortHeaderCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // An empty client area has nothing to paint, and no zero-size memory DC is built.
  if (client.IsRectEmpty()) return;
  CMemDC dc(&paint, client);
  dc.FillSolidRect(&client, kSortHeaderBack);
  CFont* oldFont = dc.SelectObject(&m_font);
  dc.SetBkMode(TRANSPARENT);
  // White on the skin's pieces; without them (missing, or left out) a
  // plain header of raised items and the system's text colour.
  const bool plain = m_hSpan == nullptr;
  dc.SetTextColor(plain ? ::GetSysColor(COLOR_BTNTEXT) : RGB(255, 255, 255));
  const int count = GetItemCount();
  // The first column as the player sees it: the one that stands leftmost,
  // whatever its index.
  int first = -1, firstLeft = 0;
  // Judging by rect.left rather than by index finds the leftmost column even after the columns are
  // reordered.
  for (int i = 0; i < count; ++i) {
    CRect r;
    if (GetItemRect(i, &r) && (first < 0 || r.left < firstLeft)) {
      first = i;
      firstLeft = r.left;
    }
  }
  for (int i = 0; i < count; ++i) {
    CRect r;
    if (!GetItemRect(i, &r)) continue;
    // Only the leftmost title starts at its own edge. Every other title's start piece straddles
    // the divider at left-1, and a 1-pixel span covers left+1.
    if (i == first) {
      Blit(&dc, m_hStart, r.left, 2, 2);
    } else {
      Blit(&dc, m_hStart, r.left - 1, 2, 2);
      Blit(&dc, m_hSpan, r.left + 1, 1, 1);
    }
    // The middle fills from left+2 to right-2; for an item from 0 to 100 the span is stretched to
    // 96 pixels.
    Blit(&dc, m_hSpan, r.left + 2, r.right - 2 - (r.left + 2), 1);
    Blit(&dc, m_hEnd, r.right - 2, 2, 2);
    if (plain) dc.Draw3dRect(&r, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DSHADOW));
    // GetItem truncates titles to the 63 characters this buffer holds.
    char title[64] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = title;
    item.cchTextMax = sizeof title;
    GetItem(i, &item);
    CRect text = r;
    text.DeflateRect(2, 2);
    dc.DrawText(title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (i == m_nSortCol) DrawSortArrow(&dc, r);
  }
  dc.SelectObject(oldFont);
}

// Returning TRUE skips the erase, because OnPaint fills the whole client area itself.
BOOL CSortHeaderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CSortHeaderCtrl::OnLButtonDown(UINT flags, CPoint point) {
  HDHITTESTINFO hit{point, 0, -1};
  const int item = HitTest(&hit);
  // A title counts as pressed only when the hit test lands on an item and its rect can be read
  // into m_rcPressed.
  m_bPressed = item >= 0 && GetItemRect(item, &m_rcPressed);
  // The base handler still runs, so the header's own click, drag and resize behaviour is kept.
  CHeaderCtrl::OnLButtonDown(flags, point);
  Invalidate(FALSE);
}

void CSortHeaderCtrl::OnLButtonUp(UINT flags, CPoint point) {
  m_bPressed = FALSE;
  // The rect is emptied as well, so GetPressedRect reports nothing after release.
  m_rcPressed.SetRectEmpty();
  CHeaderCtrl::OnLButtonUp(flags, point);
  Invalidate(FALSE);
}

void CSortHeaderCtrl::OnCustomDraw(NMHDR* header, LRESULT* result) {
  auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(header);
  *result = CDRF_DODEFAULT;
  if (cd == nullptr) return;
  // Returning CDRF_NOTIFYITEMDRAW at prepaint makes the header send one notification per item, and
  // each item is then given white text on kSortHeaderBack.
  if (cd->dwDrawStage == CDDS_PREPAINT) {
    *result = CDRF_NOTIFYITEMDRAW;
  } else if (cd->dwDrawStage == CDDS_ITEMPREPAINT) {
    ::SetTextColor(cd->hdc, RGB(255, 255, 255));
    ::SetBkColor(cd->hdc, kSortHeaderBack);
  }
}
