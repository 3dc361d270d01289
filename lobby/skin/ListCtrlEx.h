// A report list that draws its own cells: even and odd rows in colours of
// their own, the selection in the system's highlight colours, and in the
// first column a small face picture from the owner's image list of faces.
// A thumb dragged on its scroll bars scrolls it by pixels.
//
// The face list maps each row to the face it shows, so painting never
// touches the rows' records; the owner rebuilds it when rows change.
//
// A background picture, when set, is tiled over the client area before the
// rows are drawn: it shows under the face column and below the last row.
#pragma once

#include <vector>

#include "platform/afx/afx.h"

class CListCtrlEx : public CListCtrl {
 public:
  // One row's face; nFace -1 shows none.
  struct SFaceEntry {
    DWORD dwUserID;
    int nRow;
    int nFace;
  };

  CListCtrlEx();
  ~CListCtrlEx() override;

  void SetRowColors(COLORREF even, COLORREF odd, COLORREF text) {
    m_crEven = even;
    m_crOdd = odd;
    m_crText = text;
  }
  const std::vector<SFaceEntry>& GetFaceList() const { return m_FaceList; }
  // The face row `row` shows, or -1.
  int GetRowFace(int row) const;
  // The faces' pictures: image `imageOfFace[n]` of `images` (the owner's,
  // kept while the list draws from it; may be null) for face n, none for
  // -1 or a face past the map.
  void SetFaceImages(CImageList* images, const std::vector<int>& imageOfFace);
  // The tiled background from a bitmap file (the list keeps its own
  // copy, no larger than the screen); FALSE when the file gives no
  // picture, which leaves the list's plain background: `refused` (may be
  // null) then says whether the picture door left it out (and logged it).
  BOOL SetBackgroundPicture(const CString& path, BOOL* refused = nullptr);
  HBITMAP GetBackgroundPicture() const { return m_hBackground; }

  COLORREF m_crEven;
  COLORREF m_crOdd;
  COLORREF m_crText;
  COLORREF m_crSelBk;
  COLORREF m_crSelText;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result);
  // One cell's background and text.
  void DrawCell(CDC* dc, int row, const CRect& cell, const CString& text, BOOL selected);
  // The small face of a cell in column 0.
  void DrawFace(CDC* dc, const CRect& cell, int face);
  // Thumb messages: one pixel scroll for the moved axis.
  void ScrollToThumb(UINT message, int thumbPos);
  // The background picture repeated over `area`.
  void TileBackground(CDC* dc, const CRect& area);
  DECLARE_MESSAGE_MAP()

  std::vector<SFaceEntry> m_FaceList;
  CImageList* m_pFaceImages = nullptr;
  std::vector<int> m_FaceImage;

 private:
  HBITMAP m_hBackground = nullptr;
  int m_nBackgroundW = 0;
  int m_nBackgroundH = 0;
};
