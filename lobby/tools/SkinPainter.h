// The painter of the lobby's default skin: a small build-time program that
// paints the bitmaps the skin files in lobby/install/Skin/ name, and writes
// them as BMP files into the program's "Skin" folder (build/bin/Skin/).
// No bitmap of the default skin is kept in the repository.
//
// How a dialog adds its default skin, without touching anything here:
//   1. Write lobby/install/Skin/Skin_<Name>.ini. It may name the shared
//      bitmaps painted by SkinPaint_Common.cpp (Frame.bmp, Bg_Gradient.bmp,
//      Btn_*.bmp, Chk_*.bmp, Panel_*.bmp) and copy the frame, caption,
//      shape and font sections of Skin_Default.ini; the build copies every
//      INI file of that folder beside the program.
//   2. When it needs bitmaps of its own, add lobby/tools/SkinPaint_<Name>.cpp
//      with one painter:
//
//        #include "lobby/tools/SkinPainter.h"
//        ORV_SKIN_PAINTER(Login) {
//          CSkinCanvas logo(120, 40, kSkinKey);
//          logo.RoundRect(0, 0, 120, 40, 6, kSkinBlue, kSkinOutline);
//          job.Save(logo, "Login_Logo.bmp");
//        }
//
//      Every painter file in lobby/tools/ is built into the painter by
//      itself, and the painter runs them all at build time.
//   3. The dialog loads it: LoadSkin(GetSkinFolder(), "Skin_<Name>.ini").
//
// Colours of the theme are below; kSkinKey is the transparent colour every
// default skin file names as [Shape] ColorKey.
//
// Limits: 24-bit BMP output; hard edges only (the transparent colour and
//   smoothing do not mix).
// Depends on: the drawing layer (platform/gdi).
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

// The theme: blue and white.
constexpr COLORREF kSkinKey = RGB(255, 0, 255);
constexpr COLORREF kSkinOutline = RGB(27, 79, 148);
constexpr COLORREF kSkinBlue = RGB(60, 125, 211);
constexpr COLORREF kSkinLight = RGB(169, 200, 236);
constexpr COLORREF kSkinCaptionTop = RGB(74, 144, 226);
constexpr COLORREF kSkinCaptionBottom = RGB(40, 104, 196);
constexpr COLORREF kSkinHighlight = RGB(141, 189, 242);
constexpr COLORREF kSkinWhite = RGB(255, 255, 255);
constexpr COLORREF kSkinPanelBorder = RGB(184, 205, 232);
constexpr COLORREF kSkinClose = RGB(224, 67, 67);
constexpr COLORREF kSkinCloseDown = RGB(186, 40, 40);

// Where a pixel lies against a w x h rectangle with corners of radius r:
// 0 inside, 1 on its one-pixel outline, 2 outside the rounded corners.
int SkinRoundPlace(int px, int py, int w, int h, int r);

// A colour bitmap to paint on.
class CSkinCanvas {
 public:
  CSkinCanvas(int width, int height, COLORREF fill);
  ~CSkinCanvas();
  CSkinCanvas(const CSkinCanvas&) = delete;
  CSkinCanvas& operator=(const CSkinCanvas&) = delete;

  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  HDC GetDC() const { return m_hDC; }
  COLORREF At(int x, int y) const { return GetPixel(m_hDC, x, y); }

  void Pixel(int x, int y, COLORREF c);
  void Fill(int x, int y, int w, int h, COLORREF c);
  // Top to bottom from one colour to the other.
  void GradientV(int x, int y, int w, int h, COLORREF top, COLORREF bottom);
  // A rounded rectangle: a one-pixel border, the inside kept (a gradient or
  // fill painted before), the corners outside the arcs in `outside`.
  void RoundOutline(int x, int y, int w, int h, int radius, COLORREF border, COLORREF outside);
  // A filled rounded rectangle with a border, on what is there.
  void RoundRect(int x, int y, int w, int h, int radius, COLORREF fill, COLORREF border);
  // A straight line `thickness` pixels wide.
  void Line(int x0, int y0, int x1, int y1, COLORREF c, int thickness = 1);
  // Copies w x h from another canvas.
  void Copy(int x, int y, const CSkinCanvas& from, int fromX, int fromY, int w, int h);
  // A filled disc around (cx, cy).
  void Disc(int cx, int cy, int r, COLORREF fill);
  // A filled ellipse around (cx, cy) with radii rx across and ry down,
  // rounder than a disc of the same radius.
  void Ellipse(int cx, int cy, int rx, int ry, COLORREF fill);
  // The upper half of that ellipse, resting on row cy (shoulders, domes).
  void Dome(int cx, int cy, int rx, int ry, COLORREF fill);
  // A filled triangle.
  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, COLORREF fill);
  // Text in 宋体 of `height` pixels and `weight` (400 plain, 700 bold) on
  // what is there: from (x, y), or centred across [x, x + w).
  void Text(int x, int y, const char* text, int height, COLORREF colour, int weight = 400);
  void TextCentred(int x, int w, int y, const char* text, int height, COLORREF colour, int weight = 400);

  // The colour between two at t of steps (0 gives a, steps gives b).
  static COLORREF Mix(COLORREF a, COLORREF b, int t, int steps);

 private:
  // Each pixel by where it lies: inside, on the outline, outside (a NULL
  // colour leaves it).
  void PaintRound(int x, int y, int w, int h, int radius, const COLORREF* inside, COLORREF border,
                  const COLORREF* outside);
  // The ellipse's rows from its top down to `lastRow` (from the centre).
  void EllipseRows(int cx, int cy, int rx, int ry, int lastRow, COLORREF fill);

  int m_nWidth;
  int m_nHeight;
  HDC m_hDC;
  HBITMAP m_hBitmap;
  HGDIOBJ m_hOld;
};

// One run of the painter: where the bitmaps go, and what failed.
class CSkinPaintJob {
 public:
  explicit CSkinPaintJob(std::string folder) : m_strFolder(std::move(folder)) {}
  // Writes the canvas as a 24-bit BMP file named `name` in the folder.
  bool Save(const CSkinCanvas& canvas, const char* name);
  int Failures() const { return m_nFailures; }
  // The folder written to (for files other than bitmaps).
  const std::string& Folder() const { return m_strFolder; }
  // Counts a file a painter could not write itself.
  void Failed() { ++m_nFailures; }
  const std::vector<std::string>& Written() const { return m_Written; }

 private:
  std::string m_strFolder;
  int m_nFailures = 0;
  std::vector<std::string> m_Written;
};

// The shared push button in its four looks, <prefix>_Normal.bmp,
// _Hover.bmp, _Down.bmp and _Disabled.bmp, w x h: a button draws its
// bitmap from its top-left corner and centres its title in its whole
// rectangle, so each button size needs bitmaps of that size. The rounded
// body fills rows [bodyTop, bodyTop + bodyHeight) (all rows for 0); the
// rest is transparent.
void SkinPushButtons(CSkinPaintJob& job, const std::string& prefix, int w, int h, int bodyTop = 0,
                     int bodyHeight = 0);

// Paints the default face set that Face.ini in the job's folder names
// (FacePainter.cpp): `orv_skin_painter --faces <folder>`.
void PaintDefaultFaces(CSkinPaintJob& job);

// The painters of every file, in the order their files were linked.
struct SSkinPainter {
  const char* name;
  void (*paint)(CSkinPaintJob& job);
  SSkinPainter* next;
};
SSkinPainter*& SkinPainters();
struct SSkinPainterRegistration {
  SSkinPainterRegistration(SSkinPainter* painter) {
    painter->next = SkinPainters();
    SkinPainters() = painter;
  }
};

#define ORV_SKIN_PAINTER(Name)                                                    \
  static void SkinPaint_##Name(CSkinPaintJob& job);                              \
  static SSkinPainter g_SkinPainter_##Name = {#Name, &SkinPaint_##Name, nullptr}; \
  static const SSkinPainterRegistration g_SkinPainterReg_##Name(&g_SkinPainter_##Name); \
  static void SkinPaint_##Name(CSkinPaintJob& job)
