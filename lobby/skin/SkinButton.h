// The owner-drawn push button and check box of the skinned lobby windows.
//
// It shows one of four bitmaps by state (normal, hover, pressed,
// disabled), with one colour of each bitmap transparent so the window
// behind shows through, and draws its window text over or beside the
// bitmap in a colour per state. It tracks the pointer for the hover state,
// shows a hover cursor, and is a check box when its style says so (a
// checked check box shows its pressed bitmap).
//
// Ownership: with the owns-bitmaps flag on (the default) every bitmap
// handed to SetStateBitmaps becomes the button's, whether it keeps it or
// not; a shared skin bitmap (SkinBitmap.h) is given back, not deleted. CopySkinFrom shares another button's bitmaps, masks and cursor,
// which that button must outlive.
//
// A button whose bitmaps could not be had (a failed SetStateBitmaps, or a
// skin that named bitmaps that did not load) draws a plain 3D face with
// its text, so it stays visible and usable.
#pragma once

#include "lobby/skin/SkinBitmap.h"

// The program's own hover cursor: the hand.
constexpr int kSkinHandCursorId = 104;

enum ENUM_SKIN_BTN_STATE {
  SKIN_BTN_NORMAL = 0,
  SKIN_BTN_HOVER = 1,
  SKIN_BTN_PRESSED = 2,
  SKIN_BTN_DISABLED = 3,
  SKIN_BTN_STATE_COUNT = 4,
};

// Layouts of image and title.
enum ENUM_SKIN_LAYOUT {
  SKIN_LAYOUT_IMAGE_LEFT = 0,
  SKIN_LAYOUT_IMAGE_RIGHT = 2,
  SKIN_LAYOUT_OVERLAP = 3,
};

// Title alignments (buttons and statics).
enum ENUM_SKIN_TITLE_ALIGN {
  SKIN_TITLE_CENTRE = 0,
  SKIN_TITLE_TOP_LEFT = 1,
  SKIN_TITLE_BOTTOM = 2,
  SKIN_TITLE_TOP = 3,
};

class CSkinButton : public CButton {
 public:
  CSkinButton();
  ~CSkinButton() override;

  // 0; 1 when a bitmap cannot be read, 2 when a mask cannot be made (the
  // button is then left without bitmaps). Without a normal bitmap the
  // others are not taken. With the resize flag the button takes the normal
  // bitmap's size.
  int SetStateBitmaps(HBITMAP normal, COLORREF normalKey, HBITMAP hover, COLORREF hoverKey, HBITMAP pressed,
                      COLORREF pressedKey, HBITMAP disabled, COLORREF disabledKey);
  // Title on or off, face, size in points (1 to kMaxFontPoints, FileBounds.h;
  // beyond, the nearer end), colours by state; 0.
  int SetTextStyle(BOOL titleOn, const char* face, int points, COLORREF normal, COLORREF hover, COLORREF pressed,
                   COLORREF disabled);
  // The title's font as SetTextStyle made it (empty before).
  const CFont& GetTitleFont() const { return m_fontTitle; }
  // A cursor resource id (-1: the program's hand cursor); 0 removes the
  // cursor. 0, or 1 when the cursor does not load.
  int SetHoverCursor(int cursorId, BOOL repaint);
  void SetImageLeftLayout();
  void SetImageRightLayout();
  // Check boxes only; 0.
  int SetCheck(BOOL checked, BOOL repaint);
  BOOL GetCheck() const { return m_bChecked; }
  int CopySkinFrom(CSkinButton* other);
  void SetTitleAlign(BYTE align) { m_byTitleAlign = align; }
  void SetTitleOffset(int x, int y) { m_nTitleOffsetX = x, m_nTitleOffsetY = y; }
  void SetPlainLook(BOOL plain) { m_bPlainLook = plain; }
  // A title drawn over a plain ground (a table without its picture): its
  // colours where they read there, else black or white, and its font at
  // least the normal dialog size.
  void ReadOnPlainGround(COLORREF ground);

  // The state bitmap and title for the current state flags, into any DC.
  void DrawContent(CDC* dc, const CRect& item);
  // The parent's pixels under the button into the DC, the button's client
  // (0, 0) at `origin` in it.
  void CopyParentBackground(CDC* dc, CPoint origin);

  // State of the last paint, which DrawContent draws; owners that draw a
  // button themselves set them.
  BOOL m_bHover;
  BOOL m_bPressed;
  BOOL m_bFocused;
  BOOL m_bDisabled;

  BOOL IsCheckBox() const { return m_bCheckBox; }
  BOOL IsDefaultButton() const { return m_bDefault; }
  BOOL HasPlainLook() const { return m_bPlainLook; }
  const SSkinBitmap& GetStateBitmap(int state) const { return m_Bitmaps[state]; }
  HCURSOR GetHoverCursor() const { return m_hCursor; }
  BYTE GetLayout() const { return m_byLayout; }
  BOOL GetTitleOn() const { return m_bTitle; }

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // Added virtual operations, in this order.
  virtual void OnDrawBackground(CDC* dc, const CRect& rect);
  virtual void OnDrawBorder(CDC* dc, const CRect& rect);
  virtual void DrawStateIcon(CDC* dc, BOOL hasTitle, const CRect& item, CRect& title, BOOL pressed, BOOL disabled);
  virtual void DrawStateBitmap(CDC* dc, BOOL hasTitle, const CRect& item, CRect& title, BOOL pressed,
                               BOOL disabled);
  virtual void DrawTitle(CDC* dc, const CString& text, const CRect& item, CRect& title, BOOL pressed,
                         BOOL disabled);

  void PreSubclassWindow() override;

  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnEnable(BOOL enable);
  afx_msg void OnCancelMode();
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSysColorChange();
  afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetCheckMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetCheckMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  afx_msg BOOL OnClicked();

  DECLARE_MESSAGE_MAP()

 private:
  void ResizeToNormal();
  void LeaveHover();
  // Image and title rectangles for an image of w x h in the item.
  CPoint PlaceImage(int w, int h, BOOL hasTitle, const CRect& item, CRect& title) const;
  void DrawPlain(CDC* dc, const CRect& item, const CString& text);
  // Where the plain look's text goes in `item`, and how (`format`).
  CRect PlainTextBlock(CDC* dc, const CRect& item, const CString& text, UINT* format) const;
  // The plain face's raised edge, which text keeps inside.
  static constexpr int kPlainEdge = 2;
  void DrawFocusMark(CDC* dc, const CRect& item) const;

  SSkinBitmap m_Bitmaps[SKIN_BTN_STATE_COUNT];
  BOOL m_bOwnBitmaps;
  BOOL m_bShared;
  BOOL m_bResizeToBitmap;
  BYTE m_byLayout;
  int m_nImageOffsetX;
  int m_nImageOffsetY;
  BOOL m_bTitle;
  CFont m_fontTitle;
  COLORREF m_crTitle[SKIN_BTN_STATE_COUNT];
  BYTE m_byTitleAlign;
  int m_nTitleOffsetX;
  int m_nTitleOffsetY;
  HCURSOR m_hCursor;
  BOOL m_bCheckBox;
  BOOL m_bChecked;
  BOOL m_bDefault;
  BOOL m_bGreyDisabled;
  BOOL m_bPlainLook;
  COLORREF m_crFace;
  COLORREF m_crText;
  // Where the last paint put the title, for the focus mark.
  CRect m_rcTitleBlock;
  // The focus went as the button was disabled (from OnKillFocus to
  // OnEnable).
  BOOL m_bFocusLostByDisable;
};
