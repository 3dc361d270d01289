// The self-drawn report list: cells, faces and thumb scrolling by pixels.
#include "lobby/skin/ListCtrlEx.h"

#include <algorithm>
#include <cstdint>

#include "lobby/skin/SkinBitmap.h"

// Only the custom-draw notice is reflected back here: the list draws its own background, cells and
// faces through it, while thumb scrolling is taken in WindowProc.
BEGIN_MESSAGE_MAP(CListCtrlEx, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CListCtrlEx::OnCustomDraw)
END_MESSAGE_MAP()

CListCtrlEx::CListCtrlEx()
    : m_crEven(RGB(255, 255, 255)),
      m_crOdd(RGB(255, 255, 255)),
      m_crText(RGB(0, 0, 0)),
      m_crSelBk(GetSysColor(COLOR_HIGHLIGHT)),
      m_crSelText(GetSysColor(COLOR_HIGHLIGHTTEXT)) {}

CListCtrlEx::~CListCtrlEx() {
  if (m_hBackground != nullptr) ::DeleteObject(m_hBackground);
}

// The old tile is replaced even when loading fails, so a failed load leaves no background; the
// result is TRUE only when a usable bitmap was kept.
BOOL CListCtrlEx::SetBackgroundPicture(const CString& path, BOOL* refused) {
  // A tile larger than the screen shows no more than the screen's part of
  // it: that part alone is read.
  const platform::image::PictureUse use = SkinPictureUse(
      "列表背景图", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), platform::image::PictureFit::kTopLeft);
  HBITMAP bitmap = LoadSkinPicture(path, use, refused);
  BITMAP info{};
  // A bitmap whose size cannot be read, or that has no width or height, is dropped, since
  // TileBackground steps by that width and height and a step of 0 would never end its loops.
  if (bitmap != nullptr && (::GetObject(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)) {
    ::DeleteObject(bitmap);
    bitmap = nullptr;
  }
  if (m_hBackground != nullptr) ::DeleteObject(m_hBackground);
  m_hBackground = bitmap;
  m_nBackgroundW = bitmap != nullptr ? info.bmWidth : 0;
  m_nBackgroundH = bitmap != nullptr ? info.bmHeight : 0;
  // Before the window exists only the bitmap and its size are kept.
  if (m_hWnd != nullptr) {
    // The picture is the list's background; without one, the list's own.
    SetBkColor(bitmap != nullptr ? CLR_NONE : ::GetSysColor(COLOR_WINDOW));
    Invalidate(FALSE);
  }
  return bitmap != nullptr;
}

// Lays copies of the tile's top-left corner in a grid from the area's top-left, clipping the last
// column and row: an area 250 wide with a tile 100 wide gets copies at x 0, 100 and 200, the last
// 50 wide.
void CListCtrlEx::TileBackground(CDC* dc, const CRect& area) {
  if (m_hBackground == nullptr) return;
  CDC tile;
  tile.CreateCompatibleDC(dc);
  const HGDIOBJ old = tile.SelectObject(static_cast<HGDIOBJ>(m_hBackground));
  for (int y = area.top; y < area.bottom; y += m_nBackgroundH)
    for (int x = area.left; x < area.right; x += m_nBackgroundW)
      dc->BitBlt(x, y, std::min(m_nBackgroundW, area.right - x), std::min(m_nBackgroundH, area.bottom - y), &tile, 0, 0,
                 SRCCOPY);
  // The tile is deselected before the memory DC goes, so the bitmap is free to be selected again
  // on the next paint.
  tile.SelectObject(old);
}

// Gives the face of `row`, or -1 when no entry names it; with entries kept in row order, row 3 is
// found at index 3 at once, and otherwise the first matching entry wins.
int CListCtrlEx::GetRowFace(int row) const {
  // Owners keep the entries in row order, so the row's own place is tried
  // before the search.
  if (row >= 0 && static_cast<size_t>(row) < m_FaceList.size() && m_FaceList[static_cast<size_t>(row)].nRow == row) {
    return m_FaceList[static_cast<size_t>(row)].nFace;
  }
  for (const SFaceEntry& e : m_FaceList) {
    if (e.nRow == row) return e.nFace;
  }
  return -1;
}

void CListCtrlEx::DrawCell(CDC* dc, int row, const CRect& cell, const CString& text, BOOL selected) {
  // Selected rows take the selection colour; others alternate, even rows (0, 2, ...) one colour
  // and odd rows the other.
  dc->FillSolidRect(&cell, selected ? m_crSelBk : ((row % 2) == 0 ? m_crEven : m_crOdd));
  if (text.IsEmpty()) return;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(selected ? m_crSelText : m_crText);
  CRect r = cell;
  // DT_NOPREFIX keeps an '&' in the text as it is instead of underlining the next character.
  dc->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}

// The image list is only pointed to, never deleted here; imageOfFace maps a face number to an
// image index, a negative one meaning no image.
void CListCtrlEx::SetFaceImages(CImageList* images, const std::vector<int>& imageOfFace) {
  m_pFaceImages = images;
  m_FaceImage = imageOfFace;
  if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CListCtrlEx::DrawFace(CDC* dc, const CRect& cell, int face) {
  // A face without an image (missing, or left out by the face library)
  // leaves the cell as it is.
  if (m_pFaceImages == nullptr || face < 0 || static_cast<size_t>(face) >= m_FaceImage.size() ||
      m_FaceImage[static_cast<size_t>(face)] < 0) {
    return;
  }
  int width = 0, height = 0;
  ImageList_GetIconSize(m_pFaceImages->GetSafeHandle(), &width, &height);
  // The face is centred in the cell's height, or put at its top when taller: a cell 20 high and
  // icons 16 high give y = top + 2.
  const int y = cell.top + std::max(0, (cell.Height() - height) / 2);
  m_pFaceImages->Draw(dc, m_FaceImage[static_cast<size_t>(face)], CPoint(cell.left, y), ILD_TRANSPARENT);
}

void CListCtrlEx::OnCustomDraw(NMHDR* header, LRESULT* result) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  *result = CDRF_DODEFAULT;
  if (cd == nullptr) return;
  const DWORD stage = cd->nmcd.dwDrawStage;
  // Each stage asks for the next: the whole list's pre-paint tiles the background and asks for
  // items, each item asks for its subitems, and each subitem is drawn here.
  if (stage == CDDS_PREPAINT) {
    TileBackground(CDC::FromHandle(cd->nmcd.hdc), CRect(cd->nmcd.rc));
    *result = CDRF_NOTIFYITEMDRAW;
    return;
  }
  if (stage == CDDS_ITEMPREPAINT) {
    *result = CDRF_NOTIFYSUBITEMDRAW;
    return;
  }
  if (stage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) return;
  const int row = static_cast<int>(cd->nmcd.dwItemSpec);
  const int column = cd->iSubItem;
  CDC* dc = CDC::FromHandle(cd->nmcd.hdc);
  const CRect cell(cd->nmcd.rc);
  if (column == 0) {
    DrawFace(dc, cell, GetRowFace(row));
  } else {
    const BOOL selected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    DrawCell(dc, row, cell, GetItemText(row, column), selected);
  }
  *result = CDRF_SKIPDEFAULT;
}

// Scroll takes pixels, so the thumb position in scroll units is scaled by the content's pixel
// size: nMax 99, nPage 10 and a client 200 high give 2000 pixels, and a thumb moved from 20 to 50
// scrolls 30 * 2000 / 100 = 600 pixels.
void CListCtrlEx::ScrollToThumb(UINT message, int thumbPos) {
  SCROLLINFO h{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  SCROLLINFO v = h;
  ::GetScrollInfo(m_hWnd, SB_HORZ, &h);
  ::GetScrollInfo(m_hWnd, SB_VERT, &v);
  CRect client;
  GetClientRect(&client);
  const auto extent = [](const SCROLLINFO& si, int clientSize) -> int64_t {
    // With no page size the content is taken as the client's size.
    if (si.nPage == 0) return clientSize;
    return (static_cast<int64_t>(si.nMax) + 1) * clientSize / static_cast<int64_t>(si.nPage);
  };
  const bool vertical = message == WM_VSCROLL;
  const SCROLLINFO& si = vertical ? v : h;
  const int64_t content = extent(si, vertical ? client.Height() : client.Width());
  const int64_t units = static_cast<int64_t>(si.nMax) + 1;
  // 64-bit products keep the scaling from overflowing; an empty range scrolls nothing.
  const int pixels = units <= 0 ? 0 : static_cast<int>((static_cast<int64_t>(thumbPos) - si.nPos) * content / units);
  // The other axis stays where it is.
  Scroll(vertical ? CSize(0, pixels) : CSize(pixels, 0));
}

LRESULT CListCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL || message == WM_HSCROLL) {
    const UINT code = LOWORD(static_cast<DWORD>(wParam));
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
      // The position comes from the message's high word, so it is at most 65535 units.
      ScrollToThumb(message, static_cast<int>(HIWORD(static_cast<DWORD>(wParam))));
      return 0;
    }
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}
