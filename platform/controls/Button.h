// The button control ("Button"): push buttons, the default push button,
// check boxes and owner-drawn buttons. A click (press and release over the
// button, or the space bar) sends BN_CLICKED to the parent in WM_COMMAND;
// an owner-drawn button asks its parent to draw it with WM_DRAWITEM. With
// BS_NOTIFY a double click also sends BN_DOUBLECLICKED.
//
// Limits: no icons or bitmaps on buttons.
// Depends on: ui.h.
#pragma once

#include "platform/ui/ui.h"

// BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BM_GETCHECK, BM_SETCHECK, BM_SETSTYLE and
// BN_CLICKED come with the window layer, whose dialog manager uses them.

#define BS_CHECKBOX 0x0002u
#define BS_AUTOCHECKBOX 0x0003u
#define BS_RADIOBUTTON 0x0004u
#define BS_3STATE 0x0005u
#define BS_AUTO3STATE 0x0006u
#define BS_GROUPBOX 0x0007u
#define BS_AUTORADIOBUTTON 0x0009u
#define BS_OWNERDRAW 0x000Bu
#define BS_TYPEMASK 0x000Fu
#define BS_LEFTTEXT 0x0020u
#define BS_LEFT 0x0100u
#define BS_RIGHT 0x0200u
#define BS_CENTER 0x0300u
#define BS_TOP 0x0400u
#define BS_BOTTOM 0x0800u
#define BS_VCENTER 0x0C00u
#define BS_MULTILINE 0x2000u
#define BS_NOTIFY 0x4000u
#define BS_FLAT 0x8000u

#define BM_GETSTATE 0x00F2u
#define BM_SETSTATE 0x00F3u
#define BM_CLICK 0x00F5u

#define BST_UNCHECKED 0x0000u
#define BST_CHECKED 0x0001u
#define BST_INDETERMINATE 0x0002u
#define BST_PUSHED 0x0004u
#define BST_FOCUS 0x0008u

#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7
