// Image lists: a row of same-sized pictures kept by index, each with its
// transparent pixels when the list has a mask (ILC_MASK). The list view
// and the tree view draw their item images from one. Handles that are not
// (or no longer) image lists are refused, never followed.
//
// Limits: 32-bit pictures only; no overlays or drag images.
// Depends on: the drawing layer (gdi.h).
#pragma once

#include "platform/gdi/gdi.h"

struct IMAGELIST_;
typedef IMAGELIST_* HIMAGELIST;

#define ILC_MASK 0x0001u
#define ILC_COLOR 0x0000u
#define ILC_COLOR4 0x0004u
#define ILC_COLOR8 0x0008u
#define ILC_COLOR16 0x0010u
#define ILC_COLOR24 0x0018u
#define ILC_COLOR32 0x0020u

#define ILD_NORMAL 0x0000u
#define ILD_TRANSPARENT 0x0001u

// Pixel depth is always 32 bits here; the colour flags are accepted.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Adds as many images as the bitmap is wide (whole images only); with a
// monochrome mask, its set bits are transparent. Answers the first new
// index, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of the mask colour are transparent (and drawn as nothing).
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
// -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
