// The lobby's window-system layer: the one header the toolkit and the lobby
// include.
//
// [SECTION] Gdi       bitmaps, DCs, copies and masks, fills, regions, text,
//                     system colours and metrics, BMP files, PNG snapshots
// [SECTION] Afx       CGdiObject, CBitmap, CBrush, CPen, CFont, CRgn, CDC
// [SECTION] Picture   global memory, streams, OleLoadPicture and IPicture
// [SECTION] Win       windows, messages, timers, painting, input, the
//                     non-client model, dialogs, message boxes
// [SECTION] Desktop   the virtual desktop: composition, injected input,
//                     the SDL2 display
// [SECTION] AfxWin    CWnd and message maps, CDialog and data exchange,
//                     window DCs, the application object
// [SECTION] Controls  button, static, edit, combo box, list view, header,
//                     tree view, rich edit, progress bar, scroll bar,
//                     image list
#pragma once

#include "platform/core/core.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Afx.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Win.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/AfxWin.h"
#include "platform/ui/Button.h"
#include "platform/ui/Static.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/TreeCtrl.h"
