// The drawing layer: the one header the graphics layer, the window layer
// and drawing-only code include.
//
// [SECTION] Gdi       handles, bitmaps, DCs, copies and masks, fills,
//                     regions, fonts and text, system colours and metrics,
//                     BMP files, PNG snapshots
// [SECTION] AfxGdi    the class library's drawing wrappers: CGdiObject,
//                     CBitmap, CBrush, CPen, CFont, CRgn, CDC and their
//                     handle maps
// [SECTION] Picture   global memory, streams, OleLoadPicture and IPicture
//                     (BMP, JPEG, PNG and GIF pictures)
//
// Limits: see each section's header.
// Depends on: platform/core, platform/image, platform/font; pixman, FreeType,
//   fontconfig, giflib. Nothing of windows or controls.
#pragma once

#include "platform/core/core.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/Picture.h"
