// The rich edit control ("RichEdit20A"), as the lobby's chat box uses it:
// text appended at the end (EM_REPLACESEL), coloured, bold or underlined
// by ranges (EM_SETCHARFORMAT), addresses found in the text shown as links
// (EM_AUTOURLDETECT) whose pointer events are offered to the parent as
// EN_LINK (with ENM_LINK in the event mask), and scrolling by lines.
//
// Text is GBK. Positions and lengths count bytes, as WM_GETTEXTLENGTH
// does, so a length read from the control can be used as a position; a
// range never splits a double-byte character. Line breaks ("\r\n", "\r" or
// "\n") are kept as given. The text holds at most 32767 bytes unless
// EM_EXLIMITTEXT says otherwise; what would pass the limit is not inserted.
// The user does not type into it.
//
// Limits: no typing, mouse selection or undo; colours, effects and links by
//   range only.
// Depends on: ui.h, Edit.h.
#pragma once

#include "platform/controls/Edit.h"
#include "platform/ui/ui.h"

#define EM_EXGETSEL (WM_USER + 52)
#define EM_EXLIMITTEXT (WM_USER + 53)
#define EM_EXLINEFROMCHAR (WM_USER + 54)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_GETCHARFORMAT (WM_USER + 58)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETSELTEXT (WM_USER + 62)
#define EM_HIDESELECTION (WM_USER + 63)
#define EM_SETBKGNDCOLOR (WM_USER + 67)
#define EM_SETCHARFORMAT (WM_USER + 68)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_GETTEXTRANGE (WM_USER + 75)
#define EM_AUTOURLDETECT (WM_USER + 91)

#define SCF_DEFAULT 0x0000u
#define SCF_SELECTION 0x0001u
#define SCF_ALL 0x0004u

#define CFM_BOLD 0x00000001u
#define CFM_ITALIC 0x00000002u
#define CFM_UNDERLINE 0x00000004u
#define CFM_LINK 0x00000020u
#define CFM_COLOR 0x40000000u
#define CFE_BOLD 0x00000001u
#define CFE_ITALIC 0x00000002u
#define CFE_UNDERLINE 0x00000004u
#define CFE_LINK 0x00000020u
#define CFE_AUTOCOLOR 0x40000000u

#define ENM_CHANGE 0x00000001u
#define ENM_LINK 0x04000000u
#define EN_LINK 0x070Bu

struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;  // -1: the end of the text
};

struct CHARFORMAT {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  char szFaceName[LF_FACESIZE];
};

struct TEXTRANGE {
  CHARRANGE chrg;
  LPSTR lpstrText;  // room for the range and a terminating zero
};

struct ENLINK {
  NMHDR nmhdr;
  UINT msg;  // the pointer message over the link
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;  // the link
};
