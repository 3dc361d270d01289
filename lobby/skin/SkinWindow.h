// The frame of a skinned lobby window, drawn from its skin file: caption
// band, edges and corners cut from one frame bitmap, the caption text, the
// minimise, maximise and close buttons, the outline (rectangle, ellipse,
// rounded rectangle or the opaque pixels of a shape bitmap, kept in a
// region cache file) and the client background.
//
// A skin file is an INI file in the program's "Skin\" folder; every bitmap
// and region file it names lies beside it. `CSkinWindow` owns no window:
// the skinned dialog (SkinDialog.h) creates one, sends it the window's
// non-client, sizing and background messages, and hands its INI reader to
// the controls, which read their own sections through it.
//
// Sections and keys read here: [Caption] Have, Rect, Font, FontSize,
// TextColor, Align; [Background] HaveMinSize, MinSize, HaveMaxSize,
// MaxSize, HaveBitmap, Bitmap, BitmapType, Alpha, BodyMove, HaveColor,
// Color (Bitmap2 when switching shapes); [Skin] HaveBitmap, Bitmap; the
// frame-part sections of ENUM_SKIN_PART (Have, Rect, Mode);
// [Anchor_Min], [Anchor_Max], [Anchor_Close] (Have, Rect); [Shape] Type,
// RoundCorner, BmpFileName, DataFileName, ColorKey (Size, Size2,
// BmpFileName2 and DataFileName2 when switching shapes).
//
// A skin that cannot be used (no file, or a frame bitmap that it names but
// that does not load) is logged; `IsUsable` then says no, and the dialog
// keeps the platform's own frame and plain drawing.
#pragma once

#include "base/WinIniFile.h"
#include "platform/afx/afx.h"

// Frame parts: slots of the part table. The other slots are never present.
enum ENUM_SKIN_PART {
  SKIN_TOP_LEFT = 0,
  SKIN_TOP = 1,
  SKIN_TOP_RIGHT = 2,
  SKIN_LEFT_TOP = 6,
  SKIN_LEFT = 7,
  SKIN_LEFT_BOTTOM = 8,
  SKIN_RIGHT_TOP = 9,
  SKIN_RIGHT = 10,
  SKIN_RIGHT_BOTTOM = 11,
  SKIN_BOTTOM_LEFT = 12,
  SKIN_BOTTOM = 13,
  SKIN_BOTTOM_RIGHT = 14,
  SKIN_MIN_HOT = 19,
  SKIN_MIN_DOWN = 20,
  SKIN_MAX_HOT = 22,
  SKIN_MAX_DOWN = 23,
  SKIN_CLOSE_HOT = 25,
  SKIN_CLOSE_DOWN = 26,
  SKIN_PART_COUNT = 27,
};

// Caption buttons: slots of the anchor table (0 and 1 are never present).
// Button n shows part 3n + 13 under the pointer and 3n + 14 pressed.
enum ENUM_SKIN_ANCHOR {
  SKIN_ANCHOR_NONE = 0,
  SKIN_ANCHOR_MIN = 2,
  SKIN_ANCHOR_MAX = 3,
  SKIN_ANCHOR_CLOSE = 4,
  SKIN_ANCHOR_COUNT = 5,
};

// How an edge fills its span.
enum ENUM_SKIN_PART_MODE {
  SKIN_MODE_TILE = 0,
  SKIN_MODE_STRETCH = 1,
  SKIN_MODE_CENTRE = 2,  // the top edge only: one copy centred
};

// Outline of the window.
enum ENUM_SKIN_SHAPE {
  SKIN_SHAPE_RECT = 0,
  SKIN_SHAPE_ELLIPSE = 1,
  SKIN_SHAPE_ROUNDRECT = 2,
  SKIN_SHAPE_BITMAP = 3,
};

// Directions of CSkinWindow::AdjustRectByFrame.
enum ENUM_SKIN_ADJUST {
  SKIN_WINDOW_TO_CLIENT = 0,
  SKIN_CLIENT_TO_WINDOW = 1,
};

struct SSkinPart {
  BOOL bHave = FALSE;
  CRect rcPart;  // in the frame bitmap
  BYTE byMode = SKIN_MODE_TILE;
};

struct SSkinAnchor {
  BOOL bHave = FALSE;
  CRect rcAnchor;  // window coordinates; negative x from the right, negative y from the bottom
};

// Most bytes a region cache file may hold; anything larger is refused
// unread (a 2000 x 2000 shape of single-pixel runs stays below it).
constexpr size_t kMaxSkinRegionFileBytes = size_t{48} << 20;

// The region in a region cache file (a system path), or NULL when the file
// is missing, too large, or does not hold a well-formed region: a length
// no larger than what follows it, the 32-byte header of type 1, a
// rectangle count that fills the length exactly, and rectangles with
// left < right and top < bottom inside 16-bit coordinates.
HRGN ReadSkinRegionFile(const char* path);
// Writes the region as a cache file: its byte count, then its region data.
BOOL WriteSkinRegionFile(const char* path, HRGN region);

// The shared copy (SkinBitmap.h) of a bitmap named by a skin (folder +
// name): the file's own pixels, or with `key` those of that colour black
// and a mask kept beside them, for the controls. NULL for an empty name or
// a file that does not load, missing or no regular file (logged once a run
// for its path, however many skins name it), or that a bound refuses
// (logged once for the file). Given back through ReleaseSkinBitmap.
HBITMAP LoadSkinBitmap(const char* folder, const char* name, const COLORREF* key = nullptr);

class CSkinWindow {
 public:
  CSkinWindow();
  virtual ~CSkinWindow();
  CSkinWindow(const CSkinWindow&) = delete;
  CSkinWindow& operator=(const CSkinWindow&) = delete;

  // Reads the skin file folder + file (the folder ends with a separator;
  // one is added when it does not). 1, or 0 when the file cannot be read:
  // then every value keeps its default (no caption, parts, anchors or
  // background, Alpha 255, a rectangular outline). `owner` is the window
  // the skin dresses; it may be NULL.
  int Load(CWnd* owner, const char* folder, const char* file);
  // Read, and its frame bitmap (when it names one) loaded.
  BOOL IsUsable() const { return m_bLoaded && !m_bFrameFault; }
  BOOL IsLoaded() const { return m_bLoaded; }

  // Frame thicknesses, from the parts present.
  int GetTopHeight() const;
  int GetLeftWidth() const;
  int GetRightWidth() const;
  int GetBottomHeight() const;
  void AdjustRectByFrame(CRect& rect, int direction) const;
  // The proposed window rectangle becomes the client rectangle.
  void CalcClientRect(CWnd* window, LPRECT proposed) const;
  // An anchor's rectangle against the window rectangle `window`.
  CRect GetAnchorRect(int anchor, const CRect& window) const;

  // A non-client hit code for a screen point.
  LRESULT HitTest(CWnd* window, CPoint point, BOOL resizable) const;

  // Painting the frame into the window's DC: all of it, or the caption
  // band only.
  void DrawFrame(CWnd* window, CDC* windowDC, BOOL captionOnly);
  void PaintFrame(CWnd* window);
  void OnNcActivate(CWnd* window);
  void RedrawCaption(CWnd* window);
  // The frame of a W x H window with the caption `text` into any DC (its
  // top-left corner is the window's).
  void DrawFrameTo(CDC* dc, int width, int height, const char* text, BOOL captionOnly);
  // The client background; 1.
  BOOL DrawBackground(CWnd* window, CDC* dc);

  // The outline, given to the window; OnSize after every size change.
  void UpdateRegion(CWnd* window);
  void OnSize(CWnd* window);
  // The shape bitmap's region, then saved as the cache file; NULL without
  // a shape bitmap.
  HRGN RegionFromBitmap();
  // The region cache file's region, or NULL when it is missing, malformed
  // or older than the shape bitmap.
  HRGN LoadRegionFile() const;

  // A press in the client area: drag the window when BodyMove is on.
  // `point` is in client coordinates.
  BOOL StartBodyMove(CWnd* window, CPoint point);
  // Caption buttons.
  void OnNcMouseMove(CWnd* window, UINT hitCode);
  BOOL OnNcLButtonDown(CWnd* window, UINT hitCode, CPoint point);
  BOOL OnNcLButtonUp(CWnd* window);
  int GetHotButton() const { return m_nHotButton; }
  int GetPressedButton() const { return m_nPressedButton; }

  // The two shapes of a window that has two.
  void ApplyMainShape(CWnd* window);
  void ApplyAltShape(CWnd* window);

  // A memory DC holding a bitmap at least width x height.
  CDC* GetPaintBuffer(CDC* windowDC, int width, int height);

  // Geometry of the skin file, the controls' sections too, bounded to what
  // a screen holds: corners within +-platform::kCoordLimit, widths and
  // heights from 0 to it (so a rectangle's far edges reach twice as far).
  // Every rectangle and size of a skin is read here; a missing or empty
  // value is all zero.
  CRect ReadRect(const char* section, const char* key) const;
  CSize ReadSize(const char* section, const char* key) const;

  CWinIniFile* GetIni() { return &m_Ini; }
  const CString& GetFolder() const { return m_strFolder; }
  const SSkinPart& GetPart(int part) const { return m_Parts[part]; }
  const SSkinAnchor& GetAnchor(int anchor) const { return m_Anchors[anchor]; }
  BOOL HasCaption() const { return m_bCaption; }
  const CRect& GetCaptionRect() const { return m_rcCaption; }
  int GetCaptionFontSize() const { return m_nCaptionFontSize; }
  BYTE GetCaptionAlign() const { return m_byCaptionAlign; }
  COLORREF GetCaptionColor() const { return m_crCaption; }
  BOOL HasBackgroundColor() const { return m_bHaveColor; }
  COLORREF GetBackgroundColor() const { return m_crBackground; }
  // Shared with every skin that names the file: drawn from, never selected
  // into a DC that keeps it.
  HBITMAP GetBackgroundBitmap() const { return m_hBackground; }
  BYTE GetBitmapType() const { return m_byBitmapType; }
  BYTE GetAlpha() const { return m_byAlpha; }
  BOOL GetBodyMove() const { return m_bBodyMove; }
  BOOL HasMinSize() const { return m_bHaveMinSize; }
  CSize GetMinSize() const { return m_szMin; }
  BOOL HasMaxSize() const { return m_bHaveMaxSize; }
  CSize GetMaxSize() const { return m_szMax; }
  BYTE GetShapeType() const { return m_byShapeType; }
  CSize GetRoundCorner() const { return m_szRoundCorner; }
  const CString& GetShapeBitmap() const { return m_strShapeBmp; }
  const CString& GetShapeData() const { return m_strShapeData; }
  COLORREF GetColorKey() const { return m_crColorKey; }

 private:
  CString ReadString(const char* section, const char* key, const char* def = "") const;
  void LoadCaption();
  void LoadBackground();
  void LoadFrame();
  void LoadShape();
  void ApplyShape(CWnd* window, const char* size, const char* bitmap, const char* data, const char* background);
  // The frame bitmap is shared: selected into the frame DC only while the
  // frame is drawn.
  BOOL SelectFrame();
  void DeselectFrame();
  void SetBackground(HBITMAP bitmap);
  int PartWidth(int part) const;
  int PartHeight(int part) const;
  BOOL Have(int part) const { return m_Parts[part].bHave; }
  void BlitPart(CDC* dc, int part, int x, int y);
  // Fills [from, to) along x (row at y) or along y (column at x) with the
  // part: stretched, or tiled with the last copy cut.
  void FillSpan(CDC* dc, int part, BOOL horizontal, int at, int from, int to, BOOL stretch);
  void DrawCaptionText(CDC* band, int width, const char* text);
  HRGN BuildRegion(int width, int height);

  CString m_strFolder;
  CWinIniFile m_Ini;
  BOOL m_bLoaded;
  BOOL m_bFrameFault;  // the frame bitmap is named but did not load

  HBITMAP m_hFrame;  // shared, as the background
  CDC m_dcFrame;
  HGDIOBJ m_hOldFrame;
  HBITMAP m_hBackground;

  CFont m_fontCaption;
  BOOL m_bCaption;
  CRect m_rcCaption;
  int m_nCaptionFontSize;
  COLORREF m_crCaption;
  BYTE m_byCaptionAlign;

  BOOL m_bHaveColor;
  COLORREF m_crBackground;
  BYTE m_byBitmapType;
  BYTE m_byAlpha;
  BOOL m_bBodyMove;
  BOOL m_bHaveMinSize;
  CSize m_szMin;
  BOOL m_bHaveMaxSize;
  CSize m_szMax;
  int m_nResizeLeft;
  int m_nResizeTop;
  int m_nResizeRight;
  int m_nResizeBottom;

  BYTE m_byShapeType;
  CSize m_szRoundCorner;
  CString m_strShapeBmp;
  CString m_strShapeData;
  COLORREF m_crColorKey;

  int m_nHotButton;
  int m_nPressedButton;

  CDC m_dcPaint;
  CBitmap m_bmpPaint;
  HGDIOBJ m_hOldPaint;
  int m_nPaintWidth;
  int m_nPaintHeight;

  SSkinPart m_Parts[SKIN_PART_COUNT];
  SSkinAnchor m_Anchors[SKIN_ANCHOR_COUNT];
};
