// The class-library wrappers: the one header the toolkit and the lobby
// include. It brings the common controls, the window layer and the drawing
// layer with it.
//
// [SECTION] AfxWin    CWnd and message maps, CDialog and data exchange,
//                     window DCs, the application object
// [SECTION] AfxCtrls  CButton, CStatic, CEdit, CComboBox, CScrollBar
// [SECTION] AfxCmn    CProgressCtrl, CImageList, CHeaderCtrl, CListCtrl,
//                     CTreeCtrl, CRichEditCtrl
//
// Limits: see each section's header.
// Depends on: the common controls (controls.h), the window layer and the
//   drawing layer.
#pragma once

#include "platform/controls/controls.h"
#include "platform/afx/AfxWin.h"
#include "platform/afx/AfxCtrls.h"
#include "platform/afx/AfxCmn.h"
