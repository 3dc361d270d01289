// The tree view ("SysTreeView32"): items under items, each with a text, an
// image and a selected image from the tree's image list, and item data.
// A click on an item selects it (TVN_SELCHANGING, which the parent may
// refuse, then TVN_SELCHANGED) and sends NM_CLICK; a click on an item's
// button, or a double click the parent leaves alone, opens or closes it
// (TVN_ITEMEXPANDING / TVN_ITEMEXPANDED). Item handles are never reused:
// a handle of a deleted item is refused, never followed.
#pragma once

#include "platform/ui/ImageList.h"
#include "platform/ui/Win.h"

// Item handles are pointers to a type that is never defined, so code can only compare them and
// pass them back through the messages below, never look inside.
struct TREEITEM_;
typedef TREEITEM_* HTREEITEM;

#define TVS_HASBUTTONS 0x0001u
#define TVS_HASLINES 0x0002u
#define TVS_LINESATROOT 0x0004u
#define TVS_SHOWSELALWAYS 0x0020u

#define TVIF_TEXT 0x0001u
#define TVIF_IMAGE 0x0002u
#define TVIF_PARAM 0x0004u
#define TVIF_STATE 0x0008u
#define TVIF_HANDLE 0x0010u
#define TVIF_SELECTEDIMAGE 0x0020u
#define TVIF_CHILDREN 0x0040u

#define TVIS_SELECTED 0x0002u
#define TVIS_BOLD 0x0010u
#define TVIS_EXPANDED 0x0020u

// These four handles are made from negative integers rather than real items: TVI_ROOT as parent
// inserts at top level (and DeleteAllItems deletes it), and the other three go in
// TVINSERTSTRUCT::hInsertAfter.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD)))

// TVE_TOGGLE is 3, the two other codes' bits together (1 | 2).
#define TVE_COLLAPSE 0x0001u
#define TVE_EXPAND 0x0002u
#define TVE_TOGGLE 0x0003u

// The relation codes that GetNextItem sends; ROOT, CARET and FIRSTVISIBLE need no starting item,
// so the wrappers pass nullptr for them.
#define TVGN_ROOT 0x0000u
#define TVGN_NEXT 0x0001u
#define TVGN_PREVIOUS 0x0002u
#define TVGN_PARENT 0x0003u
#define TVGN_CHILD 0x0004u
#define TVGN_FIRSTVISIBLE 0x0005u
#define TVGN_NEXTVISIBLE 0x0006u
#define TVGN_PREVIOUSVISIBLE 0x0007u
#define TVGN_CARET 0x0009u

#define TVSIL_NORMAL 0

#define TVHT_NOWHERE 0x0001u
#define TVHT_ONITEMICON 0x0002u
#define TVHT_ONITEMLABEL 0x0004u
#define TVHT_ONITEMINDENT 0x0008u
#define TVHT_ONITEMBUTTON 0x0010u
#define TVHT_ONITEMRIGHT 0x0020u
#define TVHT_ONITEMSTATEICON 0x0040u
// TVHT_ONITEM is 0x02 | 0x04 | 0x40 = 0x46: a hit on the icon, the label or the state icon, but
// not on the indent, the button or the space right of the item.
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)

#define TVC_UNKNOWN 0x0000u
#define TVC_BYMOUSE 0x0001u
#define TVC_BYKEYBOARD 0x0002u

// Each message is TV_FIRST plus an offset, e.g. TVM_GETNEXTITEM is 0x1100 + 10 = 0x110A.
#define TV_FIRST 0x1100u
#define TVM_INSERTITEM (TV_FIRST + 0)
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETITEM (TV_FIRST + 12)
#define TVM_SETITEM (TV_FIRST + 13)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_SETITEMHEIGHT (TV_FIRST + 27)
#define TVM_GETITEMHEIGHT (TV_FIRST + 28)
#define TVM_SETBKCOLOR (TV_FIRST + 29)
#define TVM_SETTEXTCOLOR (TV_FIRST + 30)

// The arithmetic is unsigned, so the codes wrap below zero and count downward, e.g. TVN_SELCHANGED
// is 0u - 402u; compare them with NMHDR::code, which is also a UINT.
#define TVN_FIRST (0u - 400u)
#define TVN_SELCHANGING (TVN_FIRST - 1u)
#define TVN_SELCHANGED (TVN_FIRST - 2u)
#define TVN_ITEMEXPANDING (TVN_FIRST - 5u)
#define TVN_ITEMEXPANDED (TVN_FIRST - 6u)
#define TVN_DELETEITEM (TVN_FIRST - 9u)

// The wrappers below set mask to just the fields they fill or want back, and zero the rest.
struct TVITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
typedef TVITEM* LPTVITEM;

// Fields are filled by position in the brace initialisers of CTreeCtrl, both here and in TVITEM,
// so reordering either struct silently shifts the values every wrapper passes.
struct TVINSERTSTRUCT {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEM item;
};
typedef TVINSERTSTRUCT* LPTVINSERTSTRUCT;

// HitTest(POINT) fills only pt and reads flags and hItem back.
struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};
typedef TVHITTESTINFO* LPTVHITTESTINFO;

// hdr comes first, so a WM_NOTIFY LPARAM read as LPNMHDR can be cast to this struct once its code
// is one of the TVN_ codes.
struct NMTREEVIEW {
  NMHDR hdr;
  UINT action;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;

#include "platform/core/CString.h"
#include "platform/ui/AfxWin.h"

// Declares no fields: every method is a SendMessage to the control's window, so two wrappers of
// one window see the same items.
class CTreeCtrl : public CWnd {
 public:
  using CWnd::Create;
  // The using declaration keeps CWnd's other Create overloads visible, since declaring this one
  // would hide them; this one only fixes the class name.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SysTreeView32", nullptr, style, rect, parent, id);
  }
  // The message's result is the new item's handle itself, reinterpreted from LRESULT.
  HTREEITEM InsertItem(LPTVINSERTSTRUCT insert) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(insert)));
  }
  HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM data,
                       HTREEITEM parent, HTREEITEM after) {
    // hItem, cchTextMax and cChildren are zero; const_cast is needed only because pszText is
    // non-const, as TVITEM serves both reading and writing.
    TVINSERTSTRUCT in{parent, after, {mask, nullptr, state, stateMask, const_cast<LPSTR>(text), 0, image, selectedImage, 0, data}};
    return InsertItem(&in);
  }
  // Only TVIF_TEXT is in the mask, so the zero images are not set; InsertItem("a") appends "a" as
  // the last top-level item.
  HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
  }
  HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
  }
  BOOL DeleteItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  BOOL Expand(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
  }
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
  BOOL Select(HTREEITEM item, UINT code) { return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item))); }
  BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
  BOOL GetItem(TVITEM* item) const { return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL SetItem(TVITEM* item) { return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
  // A refused handle and data that really is 0 both answer 0, so callers cannot tell them apart.
  DWORD_PTR GetItemData(HTREEITEM item) const {
    TVITEM it{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
    return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
  }
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM it{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data)};
    return SetItem(&it);
  }
  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, LPCSTR text) {
    TVITEM it{TVIF_TEXT, item, 0, 0, const_cast<LPSTR>(text), 0, 0, 0, 0, 0};
    return SetItem(&it);
  }
  // On failure the outputs are left untouched and FALSE is returned.
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    TVITEM it{TVIF_IMAGE | TVIF_SELECTEDIMAGE, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
    if (!GetItem(&it)) return FALSE;
    image = it.iImage;
    selectedImage = it.iSelectedImage;
    return TRUE;
  }
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEM it{TVIF_IMAGE | TVIF_SELECTEDIMAGE, item, 0, 0, nullptr, 0, image, selectedImage, 0, 0};
    return SetItem(&it);
  }
  // The answer is masked again, so only the asked bits come back: GetItemState(h, TVIS_EXPANDED)
  // gives 0x20 or 0.
  UINT GetItemState(HTREEITEM item, UINT mask) const {
    TVITEM it{TVIF_STATE, item, 0, mask, nullptr, 0, 0, 0, 0, 0};
    return GetItem(&it) ? (it.state & mask) : 0;
  }
  // To clear a bit, name it in mask with state 0, e.g. SetItemState(h, 0, TVIS_BOLD).
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEM it{TVIF_STATE, item, state, mask, nullptr, 0, 0, 0, 0, 0};
    return SetItem(&it);
  }
  // Asks for a first child, so only real children count, whatever an item's TVIF_CHILDREN count
  // says.
  BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  HTREEITEM HitTest(TVHITTESTINFO* info) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  // info.flags is read even when `flags` is null; test it against TVHT_ONITEM to tell a hit on the
  // item from one on its indent or button.
  HTREEITEM HitTest(POINT pt, UINT* flags = nullptr) const {
    TVHITTESTINFO info{pt, 0, nullptr};
    HTREEITEM item = HitTest(&info);
    if (flags != nullptr) *flags = info.flags;
    return item;
  }
  BOOL EnsureVisible(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item))); }
  UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
  UINT GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
  // The previous list is not wrapped in an object: answers NULL.
  CImageList* SetImageList(CImageList* list, int which) {
    // A null list sends a null handle; `which` is normally TVSIL_NORMAL (0).
    SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list != nullptr ? list->GetSafeHandle() : nullptr));
    return nullptr;
  }
  // Answers the raw handle, not a CImageList, just as SetImageList keeps no wrapper.
  HIMAGELIST GetImageList(int which) const {
    return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(which)));
  }
  COLORREF SetBkColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(colour))); }
  COLORREF SetTextColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(colour))); }
  SHORT SetItemHeight(SHORT height) { return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(height))); }
  SHORT GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
  UINT GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
  void SetIndent(UINT indent) { SendMessage(TVM_SETINDENT, indent); }
};
