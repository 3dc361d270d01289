// The static control ("Static"): a text label, or an owner-drawn panel
// (SS_OWNERDRAW asks the parent to draw it with WM_DRAWITEM). Without
// SS_NOTIFY a static lets the pointer through to what lies beneath it
// (WM_NCHITTEST answers HTTRANSPARENT); with it, clicks are reported as
// STN_CLICKED and STN_DBLCLK.
//
// Limits: no icons or bitmaps; text or owner-drawn only.
// Depends on: ui.h.
#pragma once

#include "platform/ui/ui.h"

// SS_LEFT and SS_NOPREFIX come with the window layer, whose message boxes
// use them.

#define SS_CENTER 0x0001u
#define SS_RIGHT 0x0002u
#define SS_BLACKRECT 0x0004u
#define SS_WHITERECT 0x0006u
#define SS_SIMPLE 0x000Bu
#define SS_LEFTNOWORDWRAP 0x000Cu
#define SS_OWNERDRAW 0x000Du
#define SS_ETCHEDHORZ 0x0010u
#define SS_TYPEMASK 0x001Fu
#define SS_NOTIFY 0x0100u
#define SS_CENTERIMAGE 0x0200u
#define SS_SUNKEN 0x1000u
#define SS_ENDELLIPSIS 0x4000u

#define STN_CLICKED 0
#define STN_DBLCLK 1
