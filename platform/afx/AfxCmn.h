// The class library's wrappers of the common controls: CProgressCtrl,
// CImageList, CHeaderCtrl, CListCtrl, CTreeCtrl and CRichEditCtrl. Each sends
// its control's messages; the behaviour is the control's own
// (platform/controls).
//
// Limits: the members the system's code calls.
// Depends on: AfxWin.h, controls.h.
#pragma once

#include "platform/afx/AfxWin.h"
#include "platform/controls/controls.h"

// CProgressCtrl wraps a window of the "msctls_progress32" class. Each member sends one PBM_
// message and casts the control's answer to its own return type. The `using` line keeps the base
// class's Create overloads callable next to this short one.
class CProgressCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("msctls_progress32", nullptr, style, rect, parent, id);
  }
  // MAKELPARAM packs both limits into one LPARAM, so each limit is cut to 16 bits, with `lower` in
  // the low word. For example, SetRange(0, 100) sends 0 | 100 << 16 = 0x00640000. Wider ranges
  // need SetRange32, which sends `lower` in WPARAM and `upper` in LPARAM.
  void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
  void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
  // The TRUE in WPARAM asks the control to fill the PBRANGE, and both outputs are read from that
  // struct rather than from the return value. The struct starts at zeros, so a send that fills
  // nothing gives 0 and 0.
  void GetRange(int& lower, int& upper) const {
    PBRANGE r{0, 0};
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    lower = r.iLow;
    upper = r.iHigh;
  }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
  // SetPos, OffsetPos, SetStep and StepIt pass the control's answer straight back, which for these
  // messages is the previous position or step.
  int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
  int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
  int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
  int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
  // Both colour setters send the colour in LPARAM with WPARAM 0 and return the previous colour.
  COLORREF SetBarColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, colour)); }
  COLORREF SetBkColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, colour)); }
};

// CImageList owns at most one HIMAGELIST, and its destructor destroys it. Copying is deleted
// because a copy would hold the same handle and both destructors would destroy it.
class CImageList {
 public:
  CImageList() = default;
  virtual ~CImageList() { DeleteImageList(); }
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // NULL whenever no list is held. Create, Attach, Detach and DeleteImageList keep it consistent
  // with ownership, so writing it directly bypasses those rules.
  HIMAGELIST m_hImageList = nullptr;

  // The implicit conversion lets the object be passed wherever an HIMAGELIST is expected.
  operator HIMAGELIST() const { return m_hImageList; }  // NOLINT: as in the original
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  // Any list already held is destroyed first, so calling Create again replaces the list rather
  // than leaking it. Returns TRUE only if ImageList_Create produced a handle; on failure the
  // member stays NULL.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
    DeleteImageList();
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
  }
  // Returns FALSE and does nothing when no list is held. Because the handle is cleared after
  // destruction, a second call, or the destructor after this call, does not destroy the list
  // twice.
  BOOL DeleteImageList() {
    if (m_hImageList == nullptr) return FALSE;
    ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return TRUE;
  }
  // Refuses when a list is already held or `list` is NULL, so an owned list is never overwritten.
  // After a successful Attach, this object destroys the attached handle.
  BOOL Attach(HIMAGELIST list) {
    if (m_hImageList != nullptr || list == nullptr) return FALSE;
    m_hImageList = list;
    return TRUE;
  }
  // Gives ownership back to the caller: the member is cleared so the destructor leaves the list
  // alone. Returns NULL when nothing was held.
  HIMAGELIST Detach() {
    HIMAGELIST l = m_hImageList;
    m_hImageList = nullptr;
    return l;
  }
  // A NULL CBitmap pointer is passed on as a NULL bitmap. The result is the index of the first
  // image added, or -1 on failure.
  int Add(CBitmap* image, CBitmap* mask) {
    return ImageList_Add(m_hImageList, image != nullptr ? static_cast<HBITMAP>(*image) : nullptr,
                         mask != nullptr ? static_cast<HBITMAP>(*mask) : nullptr);
  }
  // Pixels of `maskColour` in the bitmap become the transparent part of the added image.
  int Add(CBitmap* image, COLORREF maskColour) {
    return ImageList_AddMasked(m_hImageList, image != nullptr ? static_cast<HBITMAP>(*image) : nullptr, maskColour);
  }
  BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  BOOL Draw(CDC* dc, int index, POINT at, UINT style);
};

// CHeaderCtrl wraps a "SysHeader32" window. Items are addressed by position, with WPARAM carrying
// the position and LPARAM the HDITEM.
class CHeaderCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SysHeader32", nullptr, style, rect, parent, id);
  }
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  // Returns the index the new item received, or -1 when the control refuses it.
  int InsertItem(int pos, HDITEM* item) {
    return static_cast<int>(SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(pos), reinterpret_cast<LPARAM>(item)));
  }
  BOOL DeleteItem(int pos) { return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(pos))); }
  BOOL GetItem(int pos, HDITEM* item) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(pos), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int pos, HDITEM* item) {
    return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(pos), reinterpret_cast<LPARAM>(item)));
  }
  BOOL GetItemRect(int index, LPRECT rect) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  // The control fills the flags and item fields of `info`; the result is the item index, or -1
  // when the point is on no item.
  int HitTest(LPHDHITTESTINFO info) { return static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
  // Owner-drawn items draw themselves here (the parent's WM_DRAWITEM).
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// CListCtrl wraps a "SysListView32" window. Item members build an LVITEM locally and send it, so
// only the fields named in its mask matter to the control.
class CListCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SysListView32", nullptr, style, rect, parent, id);
  }
  int InsertColumn(int col, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  int InsertColumn(int col, const LVCOLUMN* column) {
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
  }
  BOOL DeleteColumn(int col) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(col))); }
  BOOL GetColumn(int col, LVCOLUMN* column) const {
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
  }
  BOOL SetColumn(int col, const LVCOLUMN* column) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
  }
  int GetColumnWidth(int col) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(col))); }
  BOOL SetColumnWidth(int col, int width) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(col), width));
  }
  int InsertItem(const LVITEM* item) { return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item))); }
  // Goes through the full overload with only LVIF_TEXT in the mask, so the image, state and data
  // zeros that it also passes are ignored.
  int InsertItem(int index, LPCSTR text) { return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0); }
  int InsertItem(int index, LPCSTR text, int image) { return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0); }
  // The braces fill LVITEM in declaration order: mask, iItem, iSubItem, state, stateMask, pszText,
  // cchTextMax, iImage, lParam, iIndent. The const_cast is needed only because the struct's text
  // field is a non-const pointer.
  int InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM data) {
    LVITEM it{mask, index, 0, state, stateMask, const_cast<LPSTR>(text), 0, image, data, 0};
    return InsertItem(&it);
  }
  BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  BOOL GetItem(LVITEM* item) const { return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL SetItem(const LVITEM* item) { return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL SetItem(int index, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM data) {
    LVITEM it{mask, index, subItem, state, stateMask, const_cast<LPSTR>(text), 0, image, data, 0};
    return SetItem(&it);
  }
  // Only iSubItem and pszText are set; the item index travels in WPARAM, as LVM_SETITEMTEXT
  // expects.
  BOOL SetItemText(int index, int subItem, LPCSTR text) {
    LVITEM it{0, 0, subItem, 0, 0, const_cast<LPSTR>(text), 0, 0, 0, 0};
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it)));
  }
  // Copies at most `size` characters into the caller's buffer and returns the length the control
  // reports as copied.
  int GetItemText(int index, int subItem, LPSTR text, int size) const {
    LVITEM it{0, 0, subItem, 0, 0, text, size, 0, 0, 0};
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it)));
  }
  CString GetItemText(int index, int subItem) const;
  // The LVIF_PARAM mask limits the change to the item's lParam, leaving its text, image and state
  // untouched.
  BOOL SetItemData(int index, DWORD_PTR data) { return SetItem(index, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(data)); }
  // A failed GetItem and an item whose data really is 0 both give 0, so the result alone cannot
  // tell them apart.
  DWORD_PTR GetItemData(int index) const {
    LVITEM it{LVIF_PARAM, index, 0, 0, 0, nullptr, 0, 0, 0, 0};
    return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
  }
  // Only the bits set in `mask` change. SetItemState(i, LVIS_SELECTED, LVIS_SELECTED) selects item
  // i; a `state` of 0 with the same mask deselects it.
  BOOL SetItemState(int index, UINT state, UINT mask) {
    LVITEM it{LVIF_STATE, index, 0, state, mask, nullptr, 0, 0, 0, 0};
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it)));
  }
  // The mask goes in LPARAM, and only the state bits it names come back.
  UINT GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
  }
  // An index of -1 starts the search before the first item. The usual selection walk starts with
  // GetNextItem(-1, LVNI_SELECTED) and repeats from each result until it returns -1.
  int GetNextItem(int index, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(index), flags));
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  // A `start` of -1 searches from the first item; the result is the matching index or -1.
  int FindItem(LVFINDINFO* find, int start = -1) const {
    return static_cast<int>(SendMessage(LVM_FINDITEM, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(find)));
  }
  CImageList* SetImageList(CImageList* list, int which);
  HIMAGELIST GetImageList(int which) const {
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(which)));
  }
  // The object that took over the header, else a wrapper of this list's.
  CHeaderCtrl* GetHeaderCtrl() const;
  COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
  BOOL SetBkColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(c))); }
  COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
  BOOL SetTextColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(c))); }
  COLORREF GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
  BOOL SetTextBkColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(c))); }
  // Note the reversed placement: the caller's data goes in WPARAM and the compare function in
  // LPARAM. The function receives the two items' lParam values plus that data.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
  }
  int HitTest(LVHITTESTINFO* info) const { return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
  // iItem is preset to -1 before the test. The hit flags are copied out only when `flags` is
  // given; the return value is the item index.
  int HitTest(POINT pt, UINT* flags = nullptr) const {
    LVHITTESTINFO info{pt, 0, -1, 0};
    const int i = HitTest(&info);
    if (flags != nullptr) *flags = info.flags;
    return i;
  }
  int SubItemHitTest(LVHITTESTINFO* info) {
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  // The rect's left field carries `code` into the message, and the control overwrites the whole
  // rect with the answer. A NULL rect returns FALSE without sending anything.
  BOOL GetItemRect(int index, LPRECT rect, UINT code) const {
    if (rect == nullptr) return FALSE;
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  // The input travels in the output rect: top holds the subitem index and left the area code. Both
  // are replaced by the answer.
  BOOL GetSubItemRect(int index, int subItem, int area, CRect& rect) const {
    rect.top = subItem;
    rect.left = area;
    return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)));
  }
  // When `partialOk` is nonzero, an item that is already partly visible counts as visible and the
  // list does not scroll.
  BOOL EnsureVisible(int index, BOOL partialOk) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk));
  }
  // The horizontal amount goes in WPARAM and the vertical amount in LPARAM.
  BOOL Scroll(SIZE size) { return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy)); }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
  BOOL RedrawItems(int first, int last) {
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last));
  }
  BOOL Update(int index) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(index))); }
  // With WPARAM 0, every extended style bit is replaced by `style`, and the previous styles are
  // returned.
  DWORD SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
  }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // The previous spacing comes back packed as width in the low word and height in the high word.
  // For example, 0x00400050 becomes CSize(80, 64).
  CSize SetIconSpacing(int cx, int cy) {
    const auto old = static_cast<DWORD>(SendMessage(LVM_SETICONSPACING, 0, MAKELPARAM(cx, cy)));
    return CSize(LOWORD(old), HIWORD(old));
  }

 private:
  // Declared mutable so a const member can still change it.
  mutable CHeaderCtrl header_;
};

// CTreeCtrl wraps a "SysTreeView32" window. Items are addressed by HTREEITEM, and every navigation
// getter goes through GetNextItem with a TVGN_ code.
class CTreeCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SysTreeView32", nullptr, style, rect, parent, id);
  }
  HTREEITEM InsertItem(LPTVINSERTSTRUCT insert) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(insert)));
  }
  HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM data,
                       HTREEITEM parent, HTREEITEM after) {
    // The braces fill hParent and hInsertAfter, then the item's fields in order: mask, hItem,
    // state, stateMask, pszText, cchTextMax, iImage, iSelectedImage, cChildren, lParam.
    TVINSERTSTRUCT in{parent, after, {mask, nullptr, state, stateMask, const_cast<LPSTR>(text), 0, image, selectedImage, 0, data}};
    return InsertItem(&in);
  }
  // With the default arguments, the item is added at the top level after its last sibling.
  HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
  }
  HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
  }
  BOOL DeleteItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item))); }
  // Deleting TVI_ROOT removes every item in the tree.
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  BOOL Expand(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
  }
  // The code travels in WPARAM and the item in LPARAM; the result is NULL when no such item
  // exists. The root, caret and first-visible getters pass a NULL item because those codes ignore
  // it.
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
  // TVGN_CARET makes the item the selection itself. Select also accepts the other TVGN_ codes that
  // the control supports.
  BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
  BOOL GetItem(TVITEM* item) const { return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL SetItem(TVITEM* item) { return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
  // The braces fill TVITEM as mask, hItem, state, stateMask, pszText, cchTextMax, iImage,
  // iSelectedImage, cChildren, lParam. Failure and stored data of 0 both give 0.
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
  // When GetItem fails, both outputs are left untouched and FALSE is returned.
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
  // Setting stateMask to `mask` asks only for those bits, and the result is masked again. A failed
  // read gives 0.
  UINT GetItemState(HTREEITEM item, UINT mask) const {
    TVITEM it{TVIF_STATE, item, 0, mask, nullptr, 0, 0, 0, 0, 0};
    return GetItem(&it) ? (it.state & mask) : 0;
  }
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEM it{TVIF_STATE, item, state, mask, nullptr, 0, 0, 0, 0, 0};
    return SetItem(&it);
  }
  // The test looks for an inserted child item, so an item with no children inserted answers FALSE
  // whatever its cChildren field says.
  BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  HTREEITEM HitTest(TVHITTESTINFO* info) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  // Same pattern as the list's point hit test: the flags are copied out only when a pointer is
  // given.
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
    // Only the handle reaches the control, so the CImageList must outlive the tree's use of it;
    // its destructor destroys that handle. A NULL `list` sends a NULL handle.
    SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list != nullptr ? list->GetSafeHandle() : nullptr));
    return nullptr;
  }
  HIMAGELIST GetImageList(int which) const {
    return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(which)));
  }
  COLORREF SetBkColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(colour))); }
  COLORREF SetTextColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(colour))); }
  // Returns the previous item height.
  SHORT SetItemHeight(SHORT height) { return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(height))); }
  SHORT GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
  UINT GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
  void SetIndent(UINT indent) { SendMessage(TVM_SETINDENT, indent); }
};

// CRichEditCtrl wraps a "RichEdit20A" window. Its selection members come in two forms: plain start
// and end positions, and a CHARRANGE for the EX messages.
class CRichEditCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("RichEdit20A", nullptr, style, rect, parent, id);
  }
  // The start goes in WPARAM and the end in LPARAM. For example, SetSel(0, -1) selects all the
  // text.
  void SetSel(long start, long end) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
  void SetSel(CHARRANGE& range) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
  void GetSel(CHARRANGE& range) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
  // Reads through EM_EXGETSEL. Equal results mean a caret with nothing selected.
  void GetSel(long& start, long& end) const {
    CHARRANGE r{0, 0};
    GetSel(r);
    start = r.cpMin;
    end = r.cpMax;
  }
  // With nothing selected, the text is inserted at the caret. `canUndo` decides whether the change
  // can be undone.
  void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
  }
  // Unlike GetSelectionCharFormat, this member does not set cbSize, so the caller must set it. The
  // format's dwMask picks which attributes are applied.
  BOOL SetSelectionCharFormat(CHARFORMAT& format) {
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
  }
  BOOL SetDefaultCharFormat(CHARFORMAT& format) {
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
  }
  // Sets cbSize before sending, so the caller can pass an uninitialised CHARFORMAT. The result is
  // the mask the control returns.
  DWORD GetSelectionCharFormat(CHARFORMAT& format) const {
    format.cbSize = sizeof(CHARFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
  }
  void HideSelection(BOOL hide, BOOL) { SendMessage(EM_HIDESELECTION, static_cast<WPARAM>(hide)); }
  // The argument order is reversed on the wire: `chars` goes in WPARAM and `lines` in LPARAM.
  BOOL LineScroll(int lines, int chars = 0) {
    return static_cast<BOOL>(SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines));
  }
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
  // The default of -1 means the line that holds the caret. The result is the character index where
  // that line starts.
  int LineIndex(int line = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line))); }
  long LineFromChar(long index) const { return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, index)); }
  // Takes a character index, not a line number. To measure line n, pass LineIndex(n).
  int LineLength(int index = -1) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(index))); }
  long GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
  // When `useSystem` is nonzero, `colour` is ignored and the system colour is used. Returns the
  // previous background colour.
  COLORREF SetBackgroundColor(BOOL useSystem, COLORREF colour) {
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(useSystem), static_cast<LPARAM>(colour)));
  }
  DWORD SetEventMask(DWORD mask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask))); }
  DWORD GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
  // The limit goes in LPARAM. A limit of 0 asks the control for its default limit.
  void LimitText(long bytes = 0) { SendMessage(EM_EXLIMITTEXT, 0, bytes); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly))); }
  CString GetSelText() const;
  int GetTextRange(int first, int last, CString& text) const;
};
