// The header control ("SysHeader32"): a row of column titles above a list
// view. A click on a title sends HDN_ITEMCLICK; dragging a divider resizes
// the column to its left (HDN_BEGINTRACK, which the parent may refuse by
// answering TRUE, HDN_ITEMCHANGED while it moves, HDN_ENDTRACK). Items
// are drawn by the control, by custom draw (the DC's text colour is kept),
// or by the parent (HDF_OWNERDRAW, WM_DRAWITEM with ODT_HEADER).
//
// Limits: no drag-and-drop of columns, no filters.
// Depends on: ui.h.
#pragma once

#include "platform/ui/ui.h"

#define HDS_HORZ 0x0000u
#define HDS_BUTTONS 0x0002u

#define HDI_WIDTH 0x0001u
#define HDI_HEIGHT HDI_WIDTH
#define HDI_TEXT 0x0002u
#define HDI_FORMAT 0x0004u
#define HDI_LPARAM 0x0008u
#define HDI_ORDER 0x0080u

#define HDF_LEFT 0x0000
#define HDF_RIGHT 0x0001
#define HDF_CENTER 0x0002
#define HDF_JUSTIFYMASK 0x0003
#define HDF_STRING 0x4000
#define HDF_OWNERDRAW 0x8000

#define HDM_FIRST 0x1200u
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)
#define HDM_INSERTITEM (HDM_FIRST + 1)
#define HDM_DELETEITEM (HDM_FIRST + 2)
#define HDM_GETITEM (HDM_FIRST + 3)
#define HDM_SETITEM (HDM_FIRST + 4)
#define HDM_HITTEST (HDM_FIRST + 6)
#define HDM_GETITEMRECT (HDM_FIRST + 7)

#define HDN_FIRST (0u - 300u)
#define HDN_ITEMCHANGING (HDN_FIRST - 0u)
#define HDN_ITEMCHANGED (HDN_FIRST - 1u)
#define HDN_ITEMCLICK (HDN_FIRST - 2u)
#define HDN_DIVIDERDBLCLICK (HDN_FIRST - 5u)
#define HDN_BEGINTRACK (HDN_FIRST - 6u)
#define HDN_ENDTRACK (HDN_FIRST - 7u)
#define HDN_TRACK (HDN_FIRST - 8u)

#define HHT_NOWHERE 0x0001u
#define HHT_ONHEADER 0x0002u
#define HHT_ONDIVIDER 0x0004u

struct HDITEM {
  UINT mask;
  int cxy;
  LPSTR pszText;
  HBITMAP hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  int iOrder;
};
typedef HDITEM* LPHDITEM;

struct NMHEADER {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEM* pitem;
};
typedef NMHEADER* LPNMHEADER;

struct HDHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
};
typedef HDHITTESTINFO* LPHDHITTESTINFO;
