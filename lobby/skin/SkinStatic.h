// The owner-drawn label and panel of the skinned lobby windows: a
// background bitmap placed by one of five modes and up to eight border
// bitmaps (four edges, four corners), all drawn through one transparent
// colour over the parent's pixels, and the window text drawn word-wrapped
// in one font and colour. The skin chose them for its pictures: where the
// text lies on no picture (the pictures missing or left out, so the
// parent's plain face shows, or its own plain fill), it takes the plain
// look (PlainLook.h): a colour that reads there, the normal size at least.
//
// It is also the base of the lobby's caption strip, props bar and table
// pictures, which override DrawItem and call DrawContent and
// CopyParentBackground. Owners set the public modes and flags directly.
//
// Ownership as for the skinned button: with m_bOwnBitmaps on, every bitmap
// handed to SetBitmaps becomes the static's; CopySkinFrom shares another
// static's bitmaps, which that static must outlive.
#pragma once

#include "lobby/skin/SkinButton.h"

// Slots of the nine bitmaps.
enum ENUM_SKIN_STC_SLOT {
  SKIN_STC_BG = 0,
  SKIN_STC_TOP = 1,
  SKIN_STC_TOP_LEFT = 2,
  SKIN_STC_TOP_RIGHT = 3,
  SKIN_STC_LEFT = 4,
  SKIN_STC_RIGHT = 5,
  SKIN_STC_BOTTOM = 6,
  SKIN_STC_BOTTOM_LEFT = 7,
  SKIN_STC_BOTTOM_RIGHT = 8,
  SKIN_STC_SLOT_COUNT = 9,
};

// How taking bitmaps resizes the control.
enum ENUM_SKIN_SIZE_MODE {
  SKIN_SIZE_KEEP = 0,
  SKIN_SIZE_WIDTH = 1,
  SKIN_SIZE_HEIGHT = 2,
  SKIN_SIZE_BOTH = 3,
};

// How the background bitmap is placed (other values tile it).
enum ENUM_SKIN_BG_MODE {
  SKIN_BG_TILE = 0,
  SKIN_BG_STRETCH = 1,
  SKIN_BG_CENTRE = 2,
  SKIN_BG_TOP_LEFT = 3,
  SKIN_BG_TOP_CENTRE = 4,
};

class CSkinStatic : public CStatic {
 public:
  CSkinStatic();
  ~CSkinStatic() override;

  // 0; 1 when a bitmap cannot be read, 2 when a mask cannot be made (the
  // static is then left without bitmaps).
  int SetBitmaps(COLORREF transparent, BYTE sizeMode, HBITMAP background, HBITMAP top, HBITMAP topLeft,
                 HBITMAP topRight, HBITMAP left, HBITMAP right, HBITMAP bottom, HBITMAP bottomLeft,
                 HBITMAP bottomRight);
  int CopySkinFrom(CSkinStatic* other);
  // Title on or off, face, size in points (1 to kMaxFontPoints, FileBounds.h;
  // beyond, the nearer end), colour; 0.
  int SetTextStyle(BOOL titleOn, const char* face, int points, COLORREF colour);
  // The title's font as SetTextStyle made it (empty before).
  const CFont& GetTitleFont() const { return m_fontTitle; }
  HBITMAP GetBgBitmap() const { return m_Bitmaps[SKIN_STC_BG].hBitmap; }
  const SSkinBitmap& GetSlot(int slot) const { return m_Bitmaps[slot]; }
  // New text, with the parent's pixels under the control repainted first.
  void SetTextAndRedraw(const char* text, BOOL erase = TRUE);
  void InvalidateUnder(BOOL erase);

  // Paint steps, for subclasses.
  void DrawContent(CDC* dc, const CRect& item);
  // The parent's pixels under the static, its client (0, 0) at `origin`.
  void CopyParentBackground(CDC* dc, CPoint origin);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Set by owners.
  BYTE m_byLayout;        // always 3: the bitmaps cover the control
  int m_nImageOffsetX;
  int m_nImageOffsetY;
  COLORREF m_crBackground;  // OnDrawBackground's fill
  BYTE m_bySizeMode;        // ENUM_SKIN_SIZE_MODE
  BOOL m_bTitle;
  BYTE m_byEdgeMode;        // 1: edges stretched; otherwise tiled
  BYTE m_byBgMode;          // ENUM_SKIN_BG_MODE
  BYTE m_byTitleAlign;      // ENUM_SKIN_TITLE_ALIGN
  BOOL m_bOwnBitmaps;
  BOOL m_bShared;
  BOOL m_bSeeThrough;       // the parent's pixels behind; otherwise OnDrawBackground
  BOOL m_bBorder;           // a sunken 3D border
  // What the parent shows where it has no picture (its dressing dialog's
  // face: CSkinDialog::ApplyStaticFont); CLR_INVALID: not known.
  COLORREF m_crPlainGround;

 protected:
  // Added virtual operations, in this order.
  virtual void OnDrawBackground(CDC* dc, const CRect& rect);
  virtual void OnDrawBorder(CDC* dc, const CRect& rect);
  virtual void DrawBitmaps(CDC* dc, BOOL hasTitle, const CRect& item, CRect& title);
  virtual void DrawTitle(CDC* dc, const CString& text, const CRect& item, CRect& title);

  void PreSubclassWindow() override;

  // The plain ground `block` of `dc` shows, drawn already: the static's own
  // plain fill or m_crPlainGround where the whole block is that colour (no
  // picture lies there); CLR_INVALID otherwise. A title on it takes the
  // plain look (PlainLook.h).
  COLORREF PlainGroundUnder(CDC* dc, const CRect& block) const;

  afx_msg void OnSysColorChange();
  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);

  DECLARE_MESSAGE_MAP()

  SSkinBitmap m_Bitmaps[SKIN_STC_SLOT_COUNT];
  COLORREF m_crTitle;
  CFont m_fontTitle;

 private:
  void ResizeBySizeMode();
  // Tiles w x h copies of the slot through its mask over [x0, x1) x [y0, y1).
  void TileSlot(CDC* dc, int slot, int x0, int y0, int x1, int y1);
  void StretchSlot(CDC* dc, int slot, int x, int y, int w, int h);

};
