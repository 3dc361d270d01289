// Out-of-line members of the control wrappers.
//
// Limits: none beyond the headers.
// Depends on: AfxCtrls.h, AfxCmn.h.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/afx/AfxCmn.h"
#include "platform/afx/AfxCtrls.h"

namespace {

// An owner-drawn control draws itself when its parent hands the control's
// WM_DRAWITEM back to it.
template <class Control>
bool DrawReflected(Control* control, UINT message, LPARAM lParam, LRESULT* result) {
  // Any other message returns false, so the caller passes it on to CWnd::OnChildNotify. For
  // WM_DRAWITEM, lParam is read as the DRAWITEMSTRUCT that came with the parent's message.
  if (message != WM_DRAWITEM) return false;
  control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  // The result pointer is optional; when one is given, it reports the item as drawn.
  if (result != nullptr) *result = TRUE;
  return true;
}

}  // namespace

// The base version draws nothing, yet OnChildNotify still answers TRUE for WM_DRAWITEM. An
// owner-drawn button class therefore has to override DrawItem to paint anything.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (DrawReflected(this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (DrawReflected(this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

int CEdit::GetLine(int line, LPSTR buffer, int size) const {
  // The control reads the buffer's capacity from the buffer's first two bytes. A buffer shorter
  // than two bytes cannot carry that count, so 0 is returned without sending anything.
  if (buffer == nullptr || size < 2) return 0;
  // The count is a WORD, so larger sizes are capped: a 70000-byte buffer is announced as 65535
  // bytes.
  const WORD n = static_cast<WORD>(std::min(size, 0xFFFF));
  memcpy(buffer, &n, sizeof n);
  return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)));
}

void CComboBox::GetLBText(int index, CString& text) const {
  // A negative length means the index was refused. The text is then emptied rather than left
  // holding its old value.
  const int n = GetLBTextLen(index);
  if (n < 0) {
    text.Empty();
    return;
  }
  // One extra zeroed byte holds the terminator, so a length of 5 gets a 6-byte buffer.
  std::string buffer(static_cast<size_t>(n) + 1, '\0');
  GetLBText(index, buffer.data());
  text = buffer.c_str();
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (DrawReflected(this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (DrawReflected(this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT style) {
  // A null device context answers FALSE without touching the image list.
  return dc != nullptr && ImageList_Draw(m_hImageList, index, dc->GetSafeHdc(), at.x, at.y, style);
}

int CListCtrl::InsertColumn(int col, LPCSTR heading, int format, int width, int subItem) {
  LVCOLUMN c{LVCF_TEXT | LVCF_FMT, format, width, const_cast<LPSTR>(heading), 0, subItem};
  // Passing -1 for width or subItem leaves that field out of the mask, so the control does not
  // read it.
  if (width != -1) c.mask |= LVCF_WIDTH;
  if (subItem != -1) c.mask |= LVCF_SUBITEM;
  return InsertColumn(col, &c);
}

CString CListCtrl::GetItemText(int index, int subItem) const {
  // The zero fill makes the result empty if the control writes nothing into the buffer.
  char buffer[1024] = {};
  GetItemText(index, subItem, buffer, sizeof buffer);
  return CString(buffer);
}

// The previous list is not wrapped in an object: answers NULL.
CImageList* CListCtrl::SetImageList(CImageList* list, int which) {
  SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which),
              reinterpret_cast<LPARAM>(list != nullptr ? list->GetSafeHandle() : nullptr));
  return nullptr;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  HWND h = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  if (h == nullptr) return nullptr;
  // A header already wrapped by a permanent CHeaderCtrl is returned as it is. Otherwise the list's
  // own header_ member is pointed at the handle, so every caller gets that same object, which
  // lives only as long as this list object.
  if (auto* attached = dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(h))) return attached;
  header_.m_hWnd = h;
  return &header_;
}

CString CRichEditCtrl::GetSelText() const {
  CHARRANGE r{0, 0};
  GetSel(r);
  // A reversed selection gives a negative span. It is clamped to 0, so the buffer always holds at
  // least the terminator.
  std::string buffer(static_cast<size_t>(std::max<LONG>(0, r.cpMax - r.cpMin)) + 1, '\0');
  SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
  return CString(buffer.c_str());
}

int CRichEditCtrl::GetTextRange(int first, int last, CString& text) const {
  const long length = GetTextLength();
  // The range is clamped into the text. With length 10, first 3 and last -1, it becomes 3..10 and
  // the buffer gets 8 bytes. A first position past last collapses to an empty range.
  if (last < 0 || last > length) last = static_cast<int>(length);
  if (first < 0) first = 0;
  if (first > last) first = last;
  std::string buffer(static_cast<size_t>(last - first) + 1, '\0');
  TEXTRANGE r{{first, last}, buffer.data()};
  // The count the control reports is returned unchanged, while text takes the buffer up to its
  // first zero byte.
  const auto n = static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&r)));
  text = buffer.c_str();
  return n;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  char buffer[1024] = {};
  TVITEM it{TVIF_TEXT, item, 0, 0, buffer, sizeof buffer, 0, 0, 0, 0};
  // A failed lookup gives an empty string rather than whatever the buffer holds.
  return GetItem(&it) ? CString(buffer) : CString();
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  if (rect == nullptr) return FALSE;
  // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT it then fills in. The
  // handle is therefore copied there before the message is sent.
  std::memcpy(rect, &item, sizeof item);
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(textOnly), reinterpret_cast<LPARAM>(rect)));
}
