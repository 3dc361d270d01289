// The progress bar ("msctls_progress32"): a range (0 to 100 at first), a
// position kept inside it, and a step that starts over at the bottom once
// it passes the top. Drawn as blocks, or as one smooth bar (PBS_SMOOTH).
//
// Limits: no marquee; steps and positions within the range.
// Depends on: ui.h.
#pragma once

#include "platform/ui/ui.h"

#define PBS_SMOOTH 0x01u
#define PBS_VERTICAL 0x04u

#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)
#define CCM_SETBKCOLOR 0x2001u
#define PBM_SETBKCOLOR CCM_SETBKCOLOR
// The default colour for PBM_SETBARCOLOR and PBM_SETBKCOLOR.
#define CLR_DEFAULT 0xFF000000u

struct PBRANGE {
  int iLow;
  int iHigh;
};
typedef PBRANGE* PPBRANGE;
