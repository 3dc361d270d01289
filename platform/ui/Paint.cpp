// Painting: what is invalid, in which order windows paint, and the DCs
// bound to a top-level window's surface.
//
// Windows of one top-level window share its surface, and a window that
// lets its parent show through (the skinned controls copy their parent's
// pixels) must paint after what lies under it. So the layer keeps the
// painter's order: a window paints before its children, children from the
// bottom of the z-order to the top, and
// - invalidating part of a window also invalidates what lies under that
//   part (its ancestors and the siblings below it), so the see-through
//   picture is rebuilt from the bottom;
// - when a window paints, whatever lies over the painted part (its
//   children, the siblings above it) is invalidated in turn.
// While a paint message is being handled, an invalidation does not reach
// under the window, so a parent's paint that invalidates a child cannot
// start an endless round.
//
// A DC from GetDC or GetWindowDC draws at once; it leaves out the siblings
// above the window and its children, which would not be repainted.
//
// Limits: every window DC draws into its top-level window's surface.
// Depends on: pixman; WinPrivate.h.
#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/ui/WinPrivate.h"

namespace platform::ui {

namespace {

int g_paintDepth = 0;
bool g_desktopDirty = true;

struct LiveDC {
  HWND window;
  BitmapObject* surface;
};
std::unordered_map<HDC, LiveDC>& LiveDCs() {
  static auto* m = new std::unordered_map<HDC, LiveDC>;
  return *m;
}

// Windows of a top-level window in painting order.
void PaintOrder(Window* w, std::vector<Window*>* out) {
  if ((w->style & WS_VISIBLE) == 0) return;
  out->push_back(w);
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) PaintOrder(*it, out);
}

bool IsDescendant(const Window* w, const Window* of) {
  for (const Window* a = w; a != nullptr; a = a->parent) {
    if (a == of) return true;
  }
  return false;
}

// Adds `area` (surface coordinates) to the window's update region and
// frame flag, limited to what of it the window covers.
void AddUpdate(Window* v, const Rgn& area, bool erase) {
  if (!v->redraw) return;
  Rgn vis;
  VisibleRegion(v, false, vis.get());
  vis.Intersect(area);
  if (vis.Empty()) return;
  const POINT o = SurfaceOrigin(v);
  const RECT clientSurf = OffsetRectBy(v->client, o.x, o.y);
  Rgn c(vis);
  c.Intersect(clientSurf);
  if (!c.Empty()) {
    c.Translate(-(o.x + v->client.left), -(o.y + v->client.top));
    pixman_region32_union(&v->update, &v->update, c.get());
    v->erase = v->erase || erase;
  }
  Rgn nc(vis);
  nc.Subtract(clientSurf);
  if (!nc.Empty()) v->ncDirty = true;
}

}  // namespace

void MarkDesktopDirty() {
  g_desktopDirty = true;
  if (Backend* b = CurrentBackend()) b->Wake();
}
bool DesktopDirty() { return g_desktopDirty; }
void ClearDesktopDirty() { g_desktopDirty = false; }
bool InPaint() { return g_paintDepth > 0; }
void EnterPaint() { ++g_paintDepth; }
void LeavePaint() { --g_paintDepth; }

void InvalidateScreenArea(Window* w, const pixman_region32_t* screenArea, bool erase, bool frame) {
  if (w == nullptr || w == Desktop() || !IsShown(w)) return;
  Window* top = TopLevelOf(w);
  const POINT t = ScreenOrigin(top);
  Rgn area;
  pixman_region32_copy(area.get(), const_cast<pixman_region32_t*>(screenArea));
  area.Translate(-t.x, -t.y);
  Rgn own;
  VisibleRegion(w, !frame, own.get());
  area.Intersect(own);
  if (area.Empty()) return;
  std::vector<Window*> order;
  PaintOrder(top, &order);
  auto self = std::find(order.begin(), order.end(), w);
  if (self == order.end()) return;
  const bool under = !InPaint();
  for (auto it = order.begin(); it != order.end(); ++it) {
    Window* v = *it;
    const bool inside = IsDescendant(v, w);
    if (!inside && (!under || it > self)) continue;
    AddUpdate(v, area, inside ? erase : true);
  }
}

void ExposeScreenRect(const RECT& r, Window* top) {
  if (top == nullptr || !IsShown(top)) return;
  Rgn area(r);
  InvalidateScreenArea(top, area.get(), true, true);
}

Window* NextToPaint() {
  for (Window* top : Desktop()->children) {
    if (!IsShown(top)) continue;
    std::vector<Window*> order;
    PaintOrder(top, &order);
    for (Window* v : order) {
      if (!v->redraw) continue;
      bool hiddenAncestor = false;
      for (Window* a = v->parent; a != nullptr && a != Desktop(); a = a->parent) {
        if (!a->redraw) hiddenAncestor = true;
      }
      if (hiddenAncestor) continue;
      if (v->ncDirty || v->HasUpdate()) return v;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// DCs
// ---------------------------------------------------------------------------

namespace {

BitmapObject* Dummy() {
  static BitmapObject* d = NewBitmap(1, 1, false);
  return d;
}

// A DC on the window's surface. `client`: origin at the client area;
// `limit` (surface coordinates) cuts what may be drawn; `direct` leaves out
// the siblings above and the children.
HDC MakeDC(Window* w, bool client, const Rgn* limit, bool direct) {
  Window* top = TopLevelOf(w);
  if (top != nullptr && top != Desktop()) EnsureSurface(top);
  BitmapObject* surface = (top != nullptr && top->surface != nullptr) ? top->surface : Dummy();
  const POINT o = SurfaceOrigin(w);
  POINT origin = client ? POINT{o.x + w->client.left, o.y + w->client.top} : o;
  Rgn vis;
  if (IsShown(w) && surface != Dummy()) {
    VisibleRegion(w, client, vis.get());
    if (limit != nullptr) vis.Intersect(*limit);
    const bool clipChildren = direct || (w->style & WS_CLIPCHILDREN) != 0;
    if (clipChildren) {
      for (Window* c : w->children) {
        if ((c->style & WS_VISIBLE) == 0) continue;
        Rgn cv;
        VisibleRegion(c, false, cv.get());
        vis.Subtract(cv);
      }
    }
    if (direct) {
      for (Window* a = w; a != nullptr && a->parent != nullptr && a->parent != Desktop(); a = a->parent) {
        for (Window* s : a->parent->children) {
          if (s == a) break;  // only those above
          if ((s->style & WS_VISIBLE) == 0) continue;
          Rgn sv;
          VisibleRegion(s, false, sv.get());
          vis.Subtract(sv);
        }
      }
    }
  }
  RegionObject* r = static_cast<RegionObject*>(Lookup(CreateRectRgn(0, 0, 0, 0)));
  pixman_region32_copy(&r->rgn, vis.get());
  HDC dc = CreateSurfaceDC(reinterpret_cast<HBITMAP>(surface), origin, reinterpret_cast<HRGN>(r));
  DeleteObject(reinterpret_cast<HRGN>(r));
  if (dc != nullptr) LiveDCs()[dc] = LiveDC{w->handle, surface};
  return dc;
}

HDC DesktopDC() {
  HBITMAP frame = ComposeDesktop();
  HDC dc = CreateSurfaceDC(frame, POINT{0, 0}, nullptr);
  if (dc != nullptr) LiveDCs()[dc] = LiveDC{nullptr, reinterpret_cast<BitmapObject*>(frame)};
  return dc;
}

}  // namespace

void DetachSurfaceDCs(BitmapObject* surface) {
  for (auto& e : LiveDCs()) {
    if (e.second.surface != surface) continue;
    if (DcObject* dc = AsDC(e.first)) {
      dc->bitmap = Dummy();
      pixman_region32_clear(&dc->vis);
      dc->hasVis = true;
    }
    e.second.surface = Dummy();
  }
}

}  // namespace platform::ui

using namespace platform::ui;

HDC GetDC(HWND h) {
  UI_CALL(GetDC(h));
  if (h == nullptr || h == GetDesktopWindow()) return DesktopDC();
  Window* w = Find(h);
  if (w == nullptr) return nullptr;
  return MakeDC(w, true, nullptr, true);
}

HDC GetWindowDC(HWND h) {
  UI_CALL(GetWindowDC(h));
  if (h == nullptr || h == GetDesktopWindow()) return DesktopDC();
  Window* w = Find(h);
  if (w == nullptr) return nullptr;
  return MakeDC(w, false, nullptr, true);
}

int ReleaseDC(HWND, HDC dc) {
  UI_CALL(ReleaseDC(nullptr, dc));
  auto it = LiveDCs().find(dc);
  if (it == LiveDCs().end()) return 0;
  LiveDCs().erase(it);
  DeleteDC(dc);
  MarkDesktopDirty();
  return 1;
}

HWND WindowFromDC(HDC dc) {
  UI_CALL(WindowFromDC(dc));
  auto it = LiveDCs().find(dc);
  return it == LiveDCs().end() ? nullptr : (it->second.window != nullptr ? it->second.window : GetDesktopWindow());
}

HDC BeginPaint(HWND h, LPPAINTSTRUCT ps) {
  UI_CALL(BeginPaint(h, ps));
  Window* w = Find(h);
  if (w == nullptr || ps == nullptr) return nullptr;
  NotePaintBegun();
  *ps = PAINTSTRUCT{};
  if (w->ncDirty) {
    w->ncDirty = false;
    Send(w, WM_NCPAINT, 1, 0);
    if ((w = Find(h)) == nullptr) return nullptr;
  }
  Rgn area;
  pixman_region32_copy(area.get(), &w->update);
  pixman_region32_clear(&w->update);
  const bool erase = w->erase;
  w->erase = false;
  const RECT bounds = area.Bounds();
  const POINT o = SurfaceOrigin(w);
  area.Translate(o.x + w->client.left, o.y + w->client.top);
  HDC dc = MakeDC(w, true, &area, false);
  ps->hdc = dc;
  ps->rcPaint = bounds;
  // What lies over the painted part is painted again after it.
  if (!area.Empty()) {
    std::vector<Window*> order;
    Window* top = TopLevelOf(w);
    std::function<void(Window*)> collect = [&](Window* v) {
      if ((v->style & WS_VISIBLE) == 0) return;
      order.push_back(v);
      for (auto it = v->children.rbegin(); it != v->children.rend(); ++it) collect(*it);
    };
    collect(top);
    auto self = std::find(order.begin(), order.end(), w);
    const bool clipChildren = (w->style & WS_CLIPCHILDREN) != 0;
    for (auto it = self == order.end() ? order.end() : self + 1; it != order.end(); ++it) {
      Window* v = *it;
      bool descendant = false;
      for (Window* a = v->parent; a != nullptr; a = a->parent) descendant = descendant || a == w;
      if (descendant && clipChildren) continue;
      if (!v->redraw || !IsShown(v)) continue;
      Rgn vis;
      VisibleRegion(v, false, vis.get());
      vis.Intersect(area);
      if (vis.Empty()) continue;
      const POINT vo = SurfaceOrigin(v);
      const RECT clientSurf = OffsetRectBy(v->client, vo.x, vo.y);
      Rgn c(vis);
      c.Intersect(clientSurf);
      if (!c.Empty()) {
        c.Translate(-clientSurf.left, -clientSurf.top);
        pixman_region32_union(&v->update, &v->update, c.get());
        v->erase = true;
      }
      vis.Subtract(clientSurf);
      if (!vis.Empty()) v->ncDirty = true;
    }
  }
  if (erase) {
    ps->fErase = Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 ? TRUE : FALSE;
  }
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  UI_CALL(EndPaint(nullptr, ps));
  if (ps == nullptr || ps->hdc == nullptr) return FALSE;
  LiveDCs().erase(ps->hdc);
  DeleteDC(ps->hdc);
  MarkDesktopDirty();
  return TRUE;
}

BOOL InvalidateRect(HWND h, const RECT* rect, BOOL erase) {
  if (!IsUiThread()) {
    // Queued: a worker that repaints a picture must not wait for the UI.
    const bool whole = rect == nullptr;
    const RECT r = whole ? RECT{} : *rect;
    OnUiAsync([=] { InvalidateRect(h, whole ? nullptr : &r, erase); });
    return TRUE;
  }
  UINT flags = RDW_INVALIDATE | (erase ? RDW_ERASE : 0);
  return RedrawWindow(h, rect, nullptr, flags);
}

BOOL InvalidateRgn(HWND h, HRGN region, BOOL erase) {
  UI_CALL(InvalidateRgn(h, region, erase));
  return RedrawWindow(h, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND h, const RECT* rect) {
  UI_CALL(ValidateRect(h, rect));
  return RedrawWindow(h, rect, nullptr, RDW_VALIDATE);
}

BOOL RedrawWindow(HWND h, const RECT* rect, HRGN region, UINT flags) {
  UI_CALL(RedrawWindow(h, rect, region, flags));
  Window* w = h == nullptr ? nullptr : Find(h);
  if (w == nullptr) {
    if (h != nullptr) return FALSE;
    // The whole desktop: every top-level window.
    std::vector<HWND> tops;
    for (Window* t : Desktop()->children) tops.push_back(t->handle);
    for (HWND t : tops) RedrawWindow(t, nullptr, nullptr, flags | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
  }
  if (w == Desktop()) return RedrawWindow(nullptr, rect, region, flags);
  // The area in client coordinates, then on the screen.
  Rgn area;
  const bool frame = (flags & RDW_FRAME) != 0;
  if (region != nullptr) {
    RegionObject* r = AsRegion(region);
    if (r == nullptr) return FALSE;
    pixman_region32_copy(area.get(), &r->rgn);
  } else if (rect != nullptr) {
    area.Set(*rect);
  } else if (frame) {
    area.Set(RECT{-w->client.left, -w->client.top, w->rect.right - w->rect.left - w->client.left,
                  w->rect.bottom - w->rect.top - w->client.top});
  } else {
    area.Set(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top});
  }
  const POINT co = ClientScreenOrigin(w);
  area.Translate(co.x, co.y);
  if ((flags & RDW_INVALIDATE) != 0) {
    InvalidateScreenArea(w, area.get(), (flags & RDW_ERASE) != 0, frame);
  }
  if ((flags & RDW_VALIDATE) != 0) {
    Rgn cl(area);
    cl.Translate(-co.x, -co.y);
    pixman_region32_subtract(&w->update, &w->update, cl.get());
    if (frame) w->ncDirty = false;
    if ((flags & RDW_ALLCHILDREN) != 0) {
      for (Window* c : w->children) {
        pixman_region32_clear(&c->update);
        c->ncDirty = false;
      }
    }
  }
  if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) != 0) PaintNow(w);
  return TRUE;
}

BOOL UpdateWindow(HWND h) {
  UI_CALL(UpdateWindow(h));
  Window* w = Find(h);
  if (w == nullptr) return FALSE;
  PaintNow(w);
  return TRUE;
}

BOOL GetUpdateRect(HWND h, LPRECT rect, BOOL erase) {
  UI_CALL(GetUpdateRect(h, rect, erase));
  Window* w = Find(h);
  if (w == nullptr) return FALSE;
  Rgn u;
  pixman_region32_copy(u.get(), &w->update);
  if (rect != nullptr) *rect = u.Bounds();
  return u.Empty() ? FALSE : TRUE;
}

namespace platform::ui {

void PaintNow(Window* w) {
  // Everything that waits, in painting order, until nothing of this
  // window's tree is left; other windows wait for the loop.
  Window* top = TopLevelOf(w);
  for (int guard = 0; guard < 10000; ++guard) {
    Window* next = NextToPaint();
    if (next == nullptr || TopLevelOf(next) != top) break;
    DispatchPaint(next);
  }
}

}  // namespace platform::ui
