// Handle maps of the wrappers, and the wrappers' own drawing helpers.
//
// Limits: temporary wrappers live until DeleteTempMap.
// Depends on: AfxGdi.h.
#include "platform/gdi/AfxGdi.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Wrappers attached for good (Attach), by handle.
std::mutex g_permanentLock;
// The map from handles to their permanent wrappers, shared by object and DC wrappers and guarded
// by g_permanentLock. It is allocated once and never freed, so wrappers destroyed during static
// destruction can still look it up.
std::unordered_map<const void*, void*>& Permanent() {
  static auto* map = new std::unordered_map<const void*, void*>;
  return *map;
}

// Returns the handle's permanent wrapper, or null when none is attached; the lock is held only for
// the lookup.
void* FindPermanent(const void* handle) {
  std::lock_guard<std::mutex> g(g_permanentLock);
  auto it = Permanent().find(handle);
  return it == Permanent().end() ? nullptr : it->second;
}

// A null wrapper removes the entry, and a null handle is ignored, so null never becomes a key.
void SetPermanent(const void* handle, void* wrapper) {
  if (handle == nullptr) return;
  std::lock_guard<std::mutex> g(g_permanentLock);
  if (wrapper != nullptr) Permanent()[handle] = wrapper;
  else Permanent().erase(handle);
}

// Temporary wrappers of this thread; they let go of their handle before
// they are deleted.
struct TempMaps {
  // One owned wrapper per handle, objects and DCs in separate maps.
  std::unordered_map<const void*, std::unique_ptr<CGdiObject>> objects;
  std::unordered_map<const void*, std::unique_ptr<CDC>> dcs;
  // Every wrapper's handle is nulled before the wrapper is destroyed. The CGdiObject and CDC
  // destructors delete only a non-null handle, so clearing leaves the underlying objects and DCs
  // alone.
  void Clear() {
    for (auto& e : objects) e.second->m_hObject = nullptr;
    for (auto& e : dcs) e.second->m_hDC = e.second->m_hAttribDC = nullptr;
    objects.clear();
    dcs.clear();
  }
  ~TempMaps() { Clear(); }
};

// thread_local: each thread finds and clears only the temporaries it made, so a wrapper handed out
// on one thread is not found from another.
TempMaps& Temps() {
  thread_local TempMaps maps;
  return maps;
}

// A permanent wrapper is used only if it really is a T; otherwise the thread's temporary is used.
// Example: a handle attached through a plain CGdiObject and asked for as a CBitmap yields a
// temporary CBitmap, and the permanent entry stays as it is.
template <class T>
T* FromHandleOf(const void* handle) {
  if (handle == nullptr) return nullptr;
  if (void* p = FindPermanent(handle)) {
    if (auto* t = dynamic_cast<T*>(static_cast<CGdiObject*>(p))) return t;
  }
  auto& temps = Temps().objects;
  auto it = temps.find(handle);
  // A temporary of another type for the same handle is released, its handle nulled so it deletes
  // nothing, and then replaced, because the map holds one wrapper per handle.
  if (it != temps.end()) {
    if (auto* t = dynamic_cast<T*>(it->second.get())) return t;
    it->second->m_hObject = nullptr;
    temps.erase(it);
  }
  // The new temporary is never entered in the permanent map, so it never owns the handle.
  auto wrapper = std::make_unique<T>();
  wrapper->m_hObject = const_cast<void*>(handle);
  T* raw = wrapper.get();
  temps.emplace(handle, std::move(wrapper));
  return raw;
}

}  // namespace

// ---------------------------------------------------------------------------
// CGdiObject and its classes
// ---------------------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

// Registers this wrapper as the handle's owner, replacing any earlier registration of the same
// handle; a null handle is refused and changes nothing.
BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (object == nullptr) return FALSE;
  m_hObject = object;
  SetPermanent(object, this);
  return TRUE;
}

// The entry is removed only while it still points to this wrapper, so detaching cannot unregister
// another wrapper that attached the same handle later.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h != nullptr && FindPermanent(h) == this) SetPermanent(h, nullptr);
  m_hObject = nullptr;
  return h;
}

// Detach takes the handle out of the permanent map before it is deleted, so no lookup returns this
// wrapper for a freed handle.
BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  return ::DeleteObject(Detach());
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return FromHandleOf<CGdiObject>(object); }
void CGdiObject::DeleteTempMap() { Temps().Clear(); }
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return FromHandleOf<CBitmap>(bitmap); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return FromHandleOf<CBrush>(brush); }
CPen* CPen::FromHandle(HPEN pen) { return FromHandleOf<CPen>(pen); }
CFont* CFont::FromHandle(HFONT font) { return FromHandleOf<CFont>(font); }
CRgn* CRgn::FromHandle(HRGN region) { return FromHandleOf<CRgn>(region); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc != nullptr ? dc->m_hDC : nullptr, width, height));
}

// The LOGFONT is zeroed and the face name is copied to at most LF_FACESIZE - 1 bytes, so the last
// byte stays the terminator and a longer name is cut.
BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC* dc) {
  LOGFONT lf{};
  lf.lfHeight = pointSize;
  lf.lfCharSet = DEFAULT_CHARSET;
  if (face != nullptr) strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, dc);
}

// The DC argument is ignored; the conversion always assumes 96 pixels an inch.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC*) {
  if (font == nullptr) return FALSE;
  LOGFONT lf = *font;
  // Tenths of a point to pixels: 720 tenths an inch, 96 pixels an inch.
  lf.lfHeight = -std::abs(MulDiv(lf.lfHeight, 96, 720));
  // Example: 90 tenths gives 90 * 96 / 720 = 12, so lfHeight becomes -12, a character height of 12
  // pixels.
  return CreateFontIndirect(&lf);
}

// ---------------------------------------------------------------------------
// CDC
// ---------------------------------------------------------------------------

CDC::~CDC() {
  if (m_hDC != nullptr) ::DeleteDC(Detach());
}

// Unlike FromHandleOf, a permanent entry is returned as a CDC without a type check, and
// temporaries live in their own map.
CDC* CDC::FromHandle(HDC dc) {
  if (dc == nullptr) return nullptr;
  if (void* p = FindPermanent(dc)) return static_cast<CDC*>(p);
  auto& temps = Temps().dcs;
  auto it = temps.find(dc);
  if (it != temps.end()) return it->second.get();
  auto wrapper = std::make_unique<CDC>();
  wrapper->m_hDC = wrapper->m_hAttribDC = dc;
  CDC* raw = wrapper.get();
  temps.emplace(dc, std::move(wrapper));
  return raw;
}

BOOL CDC::Attach(HDC dc) {
  if (dc == nullptr) return FALSE;
  m_hDC = m_hAttribDC = dc;
  SetPermanent(dc, this);
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h != nullptr && FindPermanent(h) == this) SetPermanent(h, nullptr);
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

// FALSE when nothing is attached; otherwise the DC is unregistered and then deleted.
BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  return ::DeleteDC(Detach());
}

// Each overload returns the wrapper of the previously selected object through FromHandle. That is
// the permanent wrapper if one is attached, else a temporary valid until DeleteTempMap; a null
// previous handle gives null.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap != nullptr ? bitmap->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font != nullptr ? font->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush != nullptr ? brush->m_hObject : nullptr)));
}
CPen* CDC::SelectObject(CPen* pen) {
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen != nullptr ? pen->m_hObject : nullptr)));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, object != nullptr ? object->m_hObject : nullptr));
}
CGdiObject* CDC::SelectStockObject(int which) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(which)));
}
CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}
CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

// A brush is created and deleted on every call, so the DC is left with no new object selected and
// nothing owned.
void CDC::FillSolidRect(LPCRECT rect, COLORREF c) {
  ::SetBkColor(m_hDC, c);
  HBRUSH brush = ::CreateSolidBrush(c);
  ::FillRect(m_hDC, rect, brush);
  ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, c);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

// Example: cx 10, cy 5 at (0, 0): top row width 9, left column height 4, right column at x 9
// height 5, bottom row at y 4 width 10. The bottom-right colour takes the top-right, bottom-right
// and bottom-left corner pixels.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

// Returns the previous position, which stays (0, 0) if MoveToEx does not write it.
CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}

// The extent stays 0 x 0 if the call does not fill it.
CSize CDC::GetTextExtent(LPCSTR text, int length) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32(m_hDC, text, length, &s);
  return CSize(s);
}
