// The scroll-bar control ("ScrollBar"): arrows, track and thumb, drawn by
// the layer; its commands go to the parent as WM_HSCROLL / WM_VSCROLL with
// the bar's window as the message's control. CScrollBar wraps it.
//
// Limits: no size grips.
// Depends on: ui.h.
#pragma once

#include "platform/ui/ui.h"

// SBM_SETSCROLLINFO and SBM_GETSCROLLINFO come with the window layer, whose
// SetScrollInfo (SB_CTL) sends them.

#define SBS_HORZ 0x0000u
#define SBS_VERT 0x0001u

#define SBM_SETPOS 0x00E0u
#define SBM_GETPOS 0x00E1u
#define SBM_SETRANGE 0x00E2u
#define SBM_GETRANGE 0x00E3u
#define SBM_ENABLE_ARROWS 0x00E4u
#define SBM_SETRANGEREDRAW 0x00E6u
