// The base class of every skinned lobby window.
//
// A skinned dialog owns one CSkinWindow made from its skin file, sends it
// the window's non-client, sizing and background messages, and binds its
// controls to sections of the same file. A derived dialog's OnInitDialog
// calls, in this order: CSkinDialog::OnInitDialog, LoadSkin(GetSkinFolder(),
// "Skin_<Name>.ini"), then for each control it dresses PlaceControl and the
// Apply* helpers. PlaceControl raises the control it places, and Tab and
// Shift+Tab follow the z-order from the top: a dialog places its tab stops
// from the last a person reads to the first (PlaceInReadingOrder).
//
// Control sections: Rect (x, y, w, h in window coordinates; only x and y
// are used), Bmp_Up, Bmp_Down, Bmp_Over, Bmp_Dis (buttons), Bmp_Bg,
// Bmp_Top, Bmp_Top_Left, Bmp_Top_Right, Bmp_Left, Bmp_Right, Bmp_Bottom,
// Bmp_Bottom_Left, Bmp_Bottom_Right (statics), FontName, FontSize, Up,
// Over, Down, Dis (button text) or Color (static text). [BT_Def_Font] and
// [Stc_Def_Font] give the default text styles. A FontSize is kept within
// kMinFontPoints..kMaxFontPoints (FileBounds.h). [Shape] ColorKey is the
// transparent colour of every control bitmap.
//
// Cursor ids: -1 is the program's hand cursor (resource 104), 0 none.
//
// A skin that cannot be used (its file or frame bitmap missing) leaves the
// dialog with the platform's own frame and caption, a plain background and
// plain buttons, so it still works.
#pragma once

#include <cstddef>

#include "lobby/skin/SkinButton.h"
#include "lobby/skin/SkinStatic.h"
#include "lobby/skin/SkinWindow.h"

class CSkinDialog : public CDialog {
 public:
  CSkinDialog();
  explicit CSkinDialog(UINT templateId, CWnd* parent = nullptr);
  ~CSkinDialog() override;

  BOOL OnInitDialog() override;

  // The skin folder of the program: its folder followed by "Skin\".
  static CString GetSkinFolder();

  // 1, or 0 when the skin file cannot be read.
  int LoadSkin(const char* folder, const char* file);
  void LoadDefaultFonts();
  // Moves the control to its section's Rect (window coordinates), keeping
  // its size and raising it above its siblings. 0 without a control or
  // section.
  BOOL PlaceControl(CWnd* control, const char* section);
  // A control and its section, for PlaceInReadingOrder.
  struct SSkinPlace {
    CWnd* pControl;
    const char* pszSection;
  };
  // Places the controls listed in the order a person reads them. Tab
  // follows the z-order from the top, and each placed control is raised,
  // so they are placed from the last to the first.
  void PlaceInReadingOrder(const SSkinPlace* places, size_t count);
  template <size_t N>
  void PlaceInReadingOrder(const SSkinPlace (&places)[N]) {
    PlaceInReadingOrder(places, N);
  }
  BOOL ApplyButtonBitmaps(CSkinButton* button, const char* section, int cursorId);
  BOOL ApplyButtonFont(CSkinButton* button, const char* section, int cursorId);
  BOOL ApplyDefaultButtonFont(CSkinButton* button, int cursorId);
  BOOL ApplyStaticBitmaps(CSkinStatic* control, const char* section, BYTE sizeMode);
  // A static's text style; the static learns the dialog's plain face too.
  BOOL ApplyStaticFont(CSkinStatic* control, const char* section);
  BOOL ApplyDefaultStaticFont(CSkinStatic* control);
  // What the client area shows where no picture lies: the skin's
  // [Background] colour, else the platform's face colour.
  COLORREF GetPlainFace() const;
  // Into `bitmap` (emptied first), the skinned scroll bars' bitmap that
  // [ScrollBarBmp] `key` names in the skin folder, read through the
  // picture door at the size the bars draw it. FALSE without one, which
  // leaves the bars plain: `path` names the file the key gives, and
  // `refused` says whether the door left it out (and logged it), so that
  // the caller tells only of a file that is missing or unreadable.
  BOOL LoadScrollBarBitmap(const char* key, CBitmap* bitmap, CString* path, BOOL* refused);
  // The skin's INI reader, or NULL before LoadSkin.
  CWinIniFile* GetSkinIni();
  CSkinWindow* GetSkinWindow() { return m_pSkinWindow; }
  // A skin is loaded and drawn (see the top of this file).
  BOOL IsSkinned() const { return m_pSkinWindow != nullptr && m_pSkinWindow->IsUsable(); }

  // Default text styles from the skin.
  CString m_strBtFontName;
  int m_nBtFontSize;
  COLORREF m_crBtUp;
  COLORREF m_crBtOver;
  COLORREF m_crBtDown;
  COLORREF m_crBtDis;
  CString m_strStcFontName;
  int m_nStcFontSize;
  COLORREF m_crStc;

 protected:
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg BOOL OnNcActivate(BOOL active);
  afx_msg void OnNcPaint();
  afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
  afx_msg void OnNcLButtonUp(UINT hitTest, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT hitTest, CPoint point);
  afx_msg void OnNcMouseMove(UINT hitTest, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnWindowPosChanging(WINDOWPOS* pos);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* mmi);

  DECLARE_MESSAGE_MAP()

  // Builds the dialog from a template of its own, in place of a resource:
  // the window's style, extended style, caption, client rectangle (its
  // top-left corner is the place relative to the owner) and controls (a
  // static array, used where it stands).
  void SetTemplate(DWORD style, DWORD exStyle, const char* caption, const RECT& rect, const DLGITEM* items,
                   UINT itemCount) {
    m_Template = DLGTEMPLATE{style, exStyle, caption, rect, items, itemCount, nullptr, 0};
    m_lpDialogTemplate = &m_Template;
  }
  void SetTemplate(DWORD style, DWORD exStyle, const char* caption, const RECT& rect) {
    SetTemplate(style, exStyle, caption, rect, nullptr, 0);
  }
  template <size_t N>
  void SetTemplate(DWORD style, DWORD exStyle, const char* caption, const RECT& rect, const DLGITEM (&items)[N]) {
    SetTemplate(style, exStyle, caption, rect, items, static_cast<UINT>(N));
  }

  CSkinWindow* m_pSkinWindow;
  DLGTEMPLATE m_Template{};

 private:
  CString ReadString(const char* section, const char* key, const char* def = "");
  int ReadFontSize(const char* section);
};

// Opens an http or https address in the user's browser; anything else is
// refused and logged. Blanks around the address are ignored; nothing
// happens for an empty text.
void OpenUrl(const char* text);

// Makes the window layered with a constant alpha: 1, or 0 (and no layered
// style) when the platform has no layered windows.
BOOL SetWindowAlpha(CWnd* window, BYTE alpha);
