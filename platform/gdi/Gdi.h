// The 2D drawing calls of the original platform, under the names the lobby's
// code uses: bitmaps, device contexts, copies with raster operations, fills
// and lines, regions, fonts and text, system colours and metrics.
//
// Everything draws into memory. A colour bitmap holds 32-bit pixels, a
// monochrome bitmap one of two values; both are top-down. A device context
// (DC) draws into the bitmap selected into it (a memory DC) or into a
// surface that the window layer binds it to (a window DC). Coordinates are
// relative to the DC; nothing here knows mapping modes.
//
// [SECTION] Handles and records
// [SECTION] Constants
// [SECTION] Objects        create, select, delete, GetObject
// [SECTION] DCs            memory DCs, colours, modes, clipping
// [SECTION] Copies         BitBlt, StretchBlt, pixels, bitmap bits
// [SECTION] Fills, lines   FillRect, lines, 3D edges, DrawState
// [SECTION] Regions
// [SECTION] Text
// [SECTION] System         colours, metrics, work area, device caps
// [SECTION] Files          LoadImage from a BMP file, picture sizes from
//                          their headers, PNG snapshots
//
// Limits: no mapping modes, paths or palettes; solid and null pens only;
//   32-bit colour and one-bit bitmaps only; StretchBlt samples the nearest
//   pixel.
// Depends on: platform/core (types, geometry, locks); platform/image (the
//   picture door).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/Sync.h"
#include "platform/core/WinTypes.h"
#include "platform/image/PictureDoor.h"

// ---------------------------------------------------------------------------
// [SECTION] Handles and records
// ---------------------------------------------------------------------------

// Distinct handle types, so a font cannot be passed where a bitmap belongs;
// every one converts to HGDIOBJ.
struct HBITMAP__;
struct HBRUSH__;
struct HPEN__;
struct HFONT__;
struct HRGN__;
struct HDC__;
struct HINSTANCE__;
typedef HBITMAP__* HBITMAP;
typedef HBRUSH__* HBRUSH;
typedef HPEN__* HPEN;
typedef HFONT__* HFONT;
typedef HRGN__* HRGN;
typedef HDC__* HDC;
typedef void* HGDIOBJ;
typedef HINSTANCE__* HINSTANCE;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

#define LF_FACESIZE 32
struct LOGFONT {
  LONG lfHeight;  // < 0: character height in pixels; > 0: cell height
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];  // GBK
};
typedef LOGFONT* LPLOGFONT;

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
};

// Region data as the platform exports and imports it; region cache files
// store these bytes.
#pragma pack(push, 1)
struct RGNDATAHEADER {
  DWORD dwSize;    // 32
  DWORD iType;     // RDH_RECTANGLES
  DWORD nCount;    // rectangles that follow
  DWORD nRgnSize;  // bytes of the rectangles
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];  // nCount RECTs
};
#pragma pack(pop)
static_assert(sizeof(RECT) == 16, "RECT is four 32-bit values");
static_assert(sizeof(RGNDATAHEADER) == 32, "region data header");
static_assert(offsetof(RGNDATAHEADER, rcBound) == 16, "region data bound");
typedef RGNDATA* LPRGNDATA;

struct NONCLIENTMETRICS {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONT lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONT lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONT lfMenuFont;
  LOGFONT lfStatusFont;
  LOGFONT lfMessageFont;
};

// ---------------------------------------------------------------------------
// [SECTION] Constants
// ---------------------------------------------------------------------------

// GetObjectType
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Raster operations (result = f(source, destination)).
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u

#define TRANSPARENT 1
#define OPAQUE 2

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

#define CLR_INVALID 0xFFFFFFFFu

// Stock objects
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

#define PS_SOLID 0
#define PS_NULL 5

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define GB2312_CHARSET 134
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0

// Region results and combinations
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RDH_RECTANGLES 1

// DrawText
#define DT_TOP 0x0000u
#define DT_LEFT 0x0000u
#define DT_CENTER 0x0001u
#define DT_RIGHT 0x0002u
#define DT_VCENTER 0x0004u
#define DT_BOTTOM 0x0008u
#define DT_WORDBREAK 0x0010u
#define DT_SINGLELINE 0x0020u
#define DT_NOCLIP 0x0100u
#define DT_CALCRECT 0x0400u
#define DT_NOPREFIX 0x0800u
#define DT_END_ELLIPSIS 0x8000u

// DrawState
#define DST_BITMAP 0x0004u
#define DSS_NORMAL 0x0000u
#define DSS_DISABLED 0x0020u

// DrawEdge
#define BDR_RAISEDOUTER 0x0001u
#define BDR_SUNKENOUTER 0x0002u
#define BDR_RAISEDINNER 0x0004u
#define BDR_SUNKENINNER 0x0008u
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001u
#define BF_TOP 0x0002u
#define BF_RIGHT 0x0004u
#define BF_BOTTOM 0x0008u
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)

// DrawFrameControl
#define DFC_SCROLL 3u
#define DFCS_SCROLLUP 0x0000u
#define DFCS_SCROLLDOWN 0x0001u
#define DFCS_SCROLLLEFT 0x0002u
#define DFCS_SCROLLRIGHT 0x0003u
#define DFCS_INACTIVE 0x0100u
#define DFCS_PUSHED 0x0200u

// System colours
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT

// System metrics
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69

#define SPI_GETNONCLIENTMETRICS 0x0029u
#define SPI_GETWORKAREA 0x0030u

// GetDeviceCaps
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// LoadImage
#define IMAGE_BITMAP 0
#define LR_DEFAULTCOLOR 0x0000u
#define LR_LOADFROMFILE 0x0010u
#define LR_CREATEDIBSECTION 0x2000u

// ---------------------------------------------------------------------------
// [SECTION] Objects
// ---------------------------------------------------------------------------

// A colour bitmap of the DC's kind: colour for a window DC or no DC, the
// kind of the bitmap selected into a memory DC otherwise (a fresh memory DC
// holds a 1 x 1 monochrome bitmap, so its compatible bitmaps are
// monochrome). A zero width or height gives a 1 x 1 monochrome bitmap.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// planes x bits 1 gives a monochrome bitmap, 32 (or 24) a colour one.
// `bits`, when given, are rows as GetBitmapBits returns them.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
HGDIOBJ GetStockObject(int which);
// Deleting a stock object, or an object selected into a DC, fails.
BOOL DeleteObject(HGDIOBJ object);
// BITMAP, LOGFONT; with no buffer, the size needed.
int GetObject(HGDIOBJ object, int size, void* buffer);
DWORD GetObjectType(HGDIOBJ object);

// ---------------------------------------------------------------------------
// [SECTION] DCs
// ---------------------------------------------------------------------------

// A memory DC; `dc` is only a hint (NULL: the screen).
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Returns the previous object of that kind; a region is copied into the
// clip region and the result is a region code. A bitmap already selected
// into another DC cannot be selected.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT objectType);

COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

// The clip region is in DC coordinates; NULL removes it.
int SelectClipRgn(HDC dc, HRGN region);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT rect);

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC dc, int x, int y);

// ---------------------------------------------------------------------------
// [SECTION] Copies
// ---------------------------------------------------------------------------

// SRCCOPY, SRCAND, SRCPAINT. Between a colour and a monochrome bitmap:
// colour to mono, the source DC's background colour becomes 1 (white) and
// every other colour 0; mono to colour, 1 becomes the destination DC's
// background colour and 0 its text colour.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// Nearest-pixel stretching (the colour-on-colour mode); negative extents
// mirror.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int widthSrc, int heightSrc, DWORD rop);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// Rows top-down: colour bitmaps 4 bytes a pixel (blue, green, red, 0),
// monochrome 1 bit a pixel, most significant first, rows padded to 16 bits.
LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);

// ---------------------------------------------------------------------------
// [SECTION] Fills, lines
// ---------------------------------------------------------------------------

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
// DrawEdge with BDR_* and BF_* flags in the system's 3D colours.
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
// DFC_SCROLL only: a scroll bar's arrow button (DFCS_SCROLL* with
// DFCS_PUSHED, DFCS_INACTIVE), as the system's own bars draw theirs.
BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);
// The focus mark: every other pixel of the rectangle's one-pixel ring
// inverted, so that drawing it again takes it away.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
// DST_BITMAP only: `data` is the HBITMAP. DSS_DISABLED draws the bitmap's
// non-white pixels embossed: in the 3D highlight colour one pixel down and
// right, then in the 3D shadow colour in place.
BOOL DrawState(HDC dc, HBRUSH brush, void* callback, LPARAM data, WPARAM wData, int x, int y,
               int width, int height, UINT flags);

// ---------------------------------------------------------------------------
// [SECTION] Regions
// ---------------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// The pixels whose centres lie inside the ellipse inscribed in the
// rectangle.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
// A rectangle whose corners are quarter ellipses of the given size.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int widthEllipse, int heightEllipse);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
// Header then rectangles, in bands from top to bottom, left to right in a
// band. With no buffer: the size needed; with one too small, or on error:
// 0; otherwise `bytes`.
DWORD GetRegionData(HRGN region, DWORD bytes, LPRGNDATA data);
// The union of the rectangles; NULL when the data are malformed (wrong
// header size or type, a count beyond `bytes`, coordinates out of range).
// A transform is not supported and must be NULL.
HRGN ExtCreateRegion(const void* transform, DWORD bytes, const RGNDATA* data);

// ---------------------------------------------------------------------------
// [SECTION] Text
// ---------------------------------------------------------------------------

// Face names are GBK; "宋体" and other faces that are not installed map to
// the installed CJK font. Negative heights are character heights, positive
// ones cell heights, 0 a default of 12 pixels.
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);
// Text is GBK; `length` -1 means up to the terminator.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// UTF-16 text (a surrogate pair is one character; a lone surrogate shows as
// '?'), for text that GBK cannot hold, such as a web page's. `length` -1
// means up to the terminator.
BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int length);
BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int length, SIZE* size);
// Returns the height of the text; DT_CALCRECT sets the rectangle's right
// and bottom to the text's extent and draws nothing. Word breaks fall after
// spaces and around double-byte characters; a word too long for the line
// breaks between characters, never inside one.
int DrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);

// ---------------------------------------------------------------------------
// [SECTION] System
// ---------------------------------------------------------------------------

// A fixed classic scheme at 96 dpi.
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
int GetSystemMetrics(int index);
// SPI_GETWORKAREA (a RECT) and SPI_GETNONCLIENTMETRICS.
BOOL SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni);
int GetDeviceCaps(HDC dc, int index);
// a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// ---------------------------------------------------------------------------
// [SECTION] Files
// ---------------------------------------------------------------------------

// IMAGE_BITMAP with LR_LOADFROMFILE: `name` is a system path (GBK, '\'),
// mapped to the file system. A BMP of 1, 4, 8, 16, 24 or 32 bits a pixel
// becomes a colour bitmap; a width or height other than 0 stretches it,
// read from the file only in the rows that size takes. The file passes the
// picture door (LoadPictureBitmap) as a bitmap of the drawing layer's side
// in no collection.
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);

namespace platform {
// Screen size and work area in pixels (1280 x 1024, all of it, until set):
// the window layer sets them from its desktop; tests set them to try
// placements. Setting the size resets the work area to the whole screen.
void SetScreenSize(int width, int height);
void SetWorkArea(const RECT& area);
// What a picture file declares of its size, read from its header without
// decoding a pixel, so that a caller holds a picture to its bound before it
// costs anything: a BMP, JPEG, PNG or GIF (the formats LoadImage and
// OleLoadPicture read). A GIF gives its logical screen, and how many images
// it holds with their pixels together, from their descriptors; any other
// picture is one image of its own size. A decoder may still refuse what the
// header declares.
struct PictureInfo {
  int width = 0;
  int height = 0;
  int frames = 0;
  int64_t framePixels = 0;
};
// False when the bytes are none of the four formats, or end before the
// size (a GIF that ends early gives the images counted so far).
bool ReadPictureInfo(const void* data, size_t size, PictureInfo* info);
// The same from a file (system path), through the picture door: it reads
// only the header, but the whole of a GIF and of a JPEG whose frame header
// lies past the first 64 KB, and once a file; false too when it is no
// regular file.
bool ReadPictureFileInfo(const char* path, PictureInfo* info);
// A bitmap from the picture file at a system path, through the picture
// door: weighed by its header for `use` and charged to `collection` (may
// be null) before anything is decoded, then decoded at the size the use
// draws it at. NULL when it is missing, left out (logged once by the door,
// or only handed back with `quiet`) or fails to decode; `admission` (may
// be null) gets the door's answer, and holds the charge for as long as the
// caller keeps it beside the bitmap.
HBITMAP LoadPictureBitmap(const char* path, const image::PictureUse& use, image::PictureCollection* collection,
                          image::PictureAdmission* admission, bool quiet = false);
// The second half of it: the picture of an admission the caller made
// through PictureDoor::Process(), decoded into a bitmap; NULL when it
// fails (the charge is then given back).
HBITMAP DecodePictureBitmap(image::PictureAdmission* admission);
// Writes a bitmap, or what a DC holds, as an opaque PNG file (OS path).
bool SaveBitmapPng(HBITMAP bitmap, const std::string& osPath);
bool SaveDCPng(HDC dc, const std::string& osPath);

// A check for the pictures of what a person sees: while a sink is set,
// controls that draw a text report text that does not fit: the ink of the
// text, laid out in `drawn` with `format` as DrawText lays it out, wider or
// taller than what of it shows (`drawn`, unless DT_NOCLIP, within the DC's
// clip box). `box` is the control's own box: while part of it lies outside
// the clip box (scrolled away, or only part of it being painted) its text
// cannot be judged and is not checked. An ellipsis shortens text on
// purpose: such text is not checked either. Off (no sink) in the programs;
// tests turn it on.
using TextFitSink = void (*)(const std::string& report);
void SetTextFitSink(TextFitSink sink);
// Measures only while a sink is set, with the font selected in `dc`;
// `control` names the control in the report. The report's text is GBK.
void CheckTextFits(HDC dc, const char* control, LPCSTR text, const RECT& drawn, UINT format, const RECT& box);
}  // namespace platform
