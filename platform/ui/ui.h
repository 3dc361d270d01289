// The lobby's window-system layer: the one header the toolkit and the lobby
// include. This is its drawing half; the window half (windows, messages,
// timers, dialogs, controls, the display) builds on it.
//
// [SECTION] Gdi      bitmaps, DCs, copies and masks, fills, regions, text,
//                    system colours and metrics, BMP files, PNG snapshots
// [SECTION] Afx      CGdiObject, CBitmap, CBrush, CPen, CFont, CRgn, CDC
// [SECTION] Picture  global memory, streams, OleLoadPicture and IPicture
#pragma once

#include "platform/core/core.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Afx.h"
#include "platform/ui/Picture.h"
