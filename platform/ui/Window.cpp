// Window objects: handles, classes, creation and destruction, the tree and
// z-order, texts and window values, placement, showing, regions and alpha.
//
// [SECTION] Handles
// [SECTION] Calls into windows and the graveyard
// [SECTION] Classes
// [SECTION] Z-order
// [SECTION] Creation and destruction
// [SECTION] The tree
// [SECTION] Texts and window values
// [SECTION] Geometry
// [SECTION] Modules
//
// Limits: handles are never reused while the process lives; window bytes up
//   to what the class asked for.
// Depends on: WinPrivate.h; platform/core (CopyData.h, Process.h).
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/core/Gbk.h"
#include "platform/core/Process.h"
#include "platform/ui/WinPrivate.h"

namespace platform::ui {

// ---------------------------------------------------------------------------
// [SECTION] Handles
// ---------------------------------------------------------------------------

namespace {

// Maps each handle value to its local Window. `next` holds the last value handed out and only
// grows by 4. Handles are therefore multiples of 4 above 0x10000, and no value is ever given out
// twice. Remote handles come from the same counter.
struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, Window*> map;
  uintptr_t next = 0x10000;
};

// Built on first use and never deleted, so handle lookups still work while other statics are being
// destroyed at exit.
HandleTable& Handles() {
  static auto* t = new HandleTable;
  return *t;
}

// The counter steps before it is stored, so the first handle is 0x10004 and the next 0x10008. The
// entry stays until DropHandle erases it.
HWND NewHandle(Window* w) {
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> g(t.lock);
  t.next += 4;
  t.map[t.next] = w;
  return reinterpret_cast<HWND>(t.next);
}

// A window destroyed is found no more, from any thread: its flag and its
// handle go under the lock that Find reads them under.
void DropHandle(Window* w) {
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> g(t.lock);
  // Find refuses a window whose flag is set even if its entry were still present, so setting the
  // flag first leaves no moment where a dying window is returned.
  w->destroyed = true;
  t.map.erase(reinterpret_cast<uintptr_t>(w->handle));
}

// Windows of other processes found by title: a handle each, by title.
// Every sender title in incoming WM_COPYDATA gets a handle, and any
// process may name any sender, so the table is bounded (see RemoteHandle).
struct RemoteEntry {
  std::string title;
  uint64_t used = 0;  // when last looked up, for choosing what to drop
};
// The two maps are kept in step. Each byHandle entry has exactly one byTitle entry mapping its
// title back, and DropRemote removes both. `clock` only grows and is stamped into `used` on each
// lookup, so a larger `used` means a more recent lookup.
struct RemoteTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, RemoteEntry> byHandle;
  std::map<std::string, uintptr_t> byTitle;
  uint64_t clock = 0;
};
RemoteTable& Remotes() {
  static auto* t = new RemoteTable;
  return *t;
}

// An unknown handle is ignored, so a handle already dropped by another thread can be passed again.
void DropRemote(RemoteTable& t, uintptr_t handle) {
  auto it = t.byHandle.find(handle);
  if (it == t.byHandle.end()) return;
  t.byTitle.erase(it->second.title);
  t.byHandle.erase(it);
}

// Scans every entry; on an empty table nothing happens. On equal stamps, the first entry met in
// hash order goes.
void DropLeastRecentRemote(RemoteTable& t) {
  auto oldest = std::min_element(t.byHandle.begin(), t.byHandle.end(),
                                 [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
  if (oldest != t.byHandle.end()) DropRemote(t, oldest->first);
}

// Makes room for one more title: first the titles no live window has
// (their handles answer nothing any more), then, while the table is still
// full, those looked up least recently.
void MakeRoomForRemote() {
  RemoteTable& t = Remotes();
  std::vector<std::pair<uintptr_t, std::string>> titles;
  {
    std::lock_guard<std::mutex> g(t.lock);
    // While there is room this returns at once, so the file-system probes run only when the table
    // is full.
    if (t.byHandle.size() < kMaxRemoteWindows) return;
    // Copies are taken so the lock can be released before probing.
    for (const auto& [handle, entry] : t.byHandle) titles.emplace_back(handle, entry.title);
  }
  // Probing a title touches the file system: not under the lock.
  std::vector<uintptr_t> dead;
  for (const auto& [handle, title] : titles) {
    // A title whose window can no longer be found counts as dead.
    if (!platform::FindCopyDataWindow(title)) dead.push_back(handle);
  }
  // The table may have changed while unlocked. Handles another thread already dropped are ignored,
  // and eviction by recency then runs until there is room for one more.
  std::lock_guard<std::mutex> g(t.lock);
  for (uintptr_t handle : dead) DropRemote(t, handle);
  while (t.byHandle.size() >= kMaxRemoteWindows) DropLeastRecentRemote(t);
}

// Windows already finalised but not yet deleted. Deleting waits until no window procedure is
// running, so a procedure whose window is destroyed during its own call still has a live object.
std::vector<Window*>& Graveyard() {
  static auto* g = new std::vector<Window*>;
  return *g;
}
// Nesting depth of Call; zero means no window procedure is on the stack.
int g_callDepth = 0;

// The hook through which the class library attaches its object to a
// window it creates, before the window's first message.
void (*g_createHook)(HWND, void*) = nullptr;
// Handed back to the hook as its second argument.
void* g_createHookContext = nullptr;

}  // namespace

// Arms the hook for one creation only. CreateWindowEx clears it before calling it, and also when
// creation fails on an unknown class or parent.
void SetCreateHook(void (*hook)(HWND, void*), void* context) {
  g_createHook = hook;
  g_createHookContext = context;
}

// The desktop's own parent is null, so the desktop is never top-level.
bool Window::IsTopLevel() const { return parent == Desktop(); }

LRESULT DesktopProc(HWND h, UINT message, WPARAM wp, LPARAM lp);

// Built once on first call, with the screen size read at that moment. It has no class and no
// parent, its client area equals its rectangle, and it is marked created at once.
Window* Desktop() {
  static Window* d = [] {
    auto* w = new Window;
    w->handle = NewHandle(w);
    w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    const int cw = GetSystemMetrics(SM_CXSCREEN), ch = GetSystemMetrics(SM_CYSCREEN);
    w->rect = RECT{0, 0, cw, ch};
    w->client = w->rect;
    w->proc = DesktopProc;
    w->text = "";
    w->created = true;
    return w;
  }();
  return d;
}

// A null handle returns null without taking the lock. Unknown values, destroyed windows and remote
// handles all give null.
Window* Find(HWND handle) {
  if (handle == nullptr) return nullptr;
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.map.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.map.end() || it->second->destroyed) return nullptr;
  return it->second;
}

// An empty result means the handle is not remote. Each successful lookup refreshes its recency.
std::string RemoteTitle(HWND handle) {
  RemoteTable& t = Remotes();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.byHandle.end()) return std::string();
  it->second.used = ++t.clock;
  return it->second.title;
}

// The fast path is a lookup under the lock. On a miss, room is made without the lock held, and the
// title is looked up again before a new handle is drawn.
HWND RemoteHandle(const std::string& title) {
  RemoteTable& t = Remotes();
  {
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.byTitle.find(title);
    if (it != t.byTitle.end()) {
      t.byHandle[it->second].used = ++t.clock;
      return reinterpret_cast<HWND>(it->second);
    }
  }
  MakeRoomForRemote();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.byTitle.find(title);  // another thread may have added it meanwhile
  // Another thread added this title while the lock was released; its handle is returned without a
  // fresh stamp.
  if (it != t.byTitle.end()) return reinterpret_cast<HWND>(it->second);
  while (t.byHandle.size() >= kMaxRemoteWindows) DropLeastRecentRemote(t);
  // Remote handles come from the same counter as ours, so none collides.
  HandleTable& h = Handles();
  // Drawn under the handle-table lock while the remote lock is held. NewHandle takes only the
  // handle lock, so the two locks are never taken in the opposite order here.
  uintptr_t value;
  {
    std::lock_guard<std::mutex> g2(h.lock);
    h.next += 4;
    value = h.next;
  }
  // Both maps are updated together, keeping them in step.
  t.byTitle[title] = value;
  t.byHandle[value] = RemoteEntry{title, ++t.clock};
  return reinterpret_cast<HWND>(value);
}

size_t RemoteWindowCount() {
  RemoteTable& t = Remotes();
  std::lock_guard<std::mutex> g(t.lock);
  return t.byHandle.size();
}

// The walk starts at w's owner, so a window never counts as owning itself, and indirect ownership
// counts: if A owns B and B owns C, OwnedBy(C, A) is true.
bool OwnedBy(const Window* w, const Window* owner) {
  for (const Window* o = w->owner; o != nullptr; o = o->owner) {
    if (o == owner) return true;
  }
  return false;
}

// Climbs to the ancestor whose parent is the desktop. Null stays null, and the desktop or a window
// with no parent is returned as it is.
Window* TopLevelOf(Window* w) {
  while (w != nullptr && w->parent != nullptr && w->parent != Desktop()) w = w->parent;
  return w;
}

// True only if w and every ancestor below the desktop are visible and not minimised; the desktop's
// own style is not checked. Null gives false, and the desktop itself gives true.
bool IsShown(const Window* w) {
  for (const Window* a = w; a != nullptr && a != Desktop(); a = a->parent) {
    if ((a->style & WS_VISIBLE) == 0 || (a->style & WS_MINIMIZE) != 0) return false;
  }
  return w != nullptr;
}

// Mutually recursive with ClientScreenOrigin. `rect` is in the parent's client coordinates and
// `client` is relative to the window's own top-left. Example: a parent at screen (100,50) with
// client at (4,20) has client origin (104,70), so a child with rect.left 10, top 5 starts at
// (114,75).
POINT ScreenOrigin(const Window* w) {
  if (w == nullptr || w == Desktop()) return POINT{0, 0};
  POINT p = ClientScreenOrigin(w->parent);
  return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

POINT ClientScreenOrigin(const Window* w) {
  if (w == nullptr || w == Desktop()) return POINT{0, 0};
  POINT p = ScreenOrigin(w);
  return POINT{p.x + w->client.left, p.y + w->client.top};
}

// Offset from the top-level's outer top-left, which is where w lies in the top-level's surface
// bitmap. A top-level gets (0,0).
POINT SurfaceOrigin(const Window* w) {
  const Window* top = TopLevelOf(const_cast<Window*>(w));
  POINT a = ScreenOrigin(w), b = ScreenOrigin(top);
  return POINT{a.x - b.x, a.y - b.y};
}

// The size comes from `rect` and the origin from the walk up the parents.
RECT ScreenRect(const Window* w) {
  POINT o = ScreenOrigin(w);
  return RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

// `client` is relative to the outer top-left, so it is shifted by the outer screen origin.
RECT ClientScreenRect(const Window* w) {
  POINT o = ScreenOrigin(w);
  return OffsetRectBy(w->client, o.x, o.y);
}

namespace {

// The window's region (window coordinates) moved by (dx, dy), or the
// window's rectangle there when it has none.
void AddShape(const Window* w, int dx, int dy, Rgn* out) {
  const RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  Rgn shape(whole);
  // The region is in window coordinates and is clipped to the window's own rectangle before it is
  // moved.
  if (RegionObject* r = AsRegion(w->region)) shape.Intersect(&r->rgn);
  shape.Translate(dx, dy);
  out->Union(shape);
}

}  // namespace

// Builds, in the surface coordinates of w's top-level, the part of w that its ancestors do not
// clip. Its shape, optionally cut to its client area, is intersected with each ancestor's client
// rectangle and shape. Siblings and other windows stacked above are not subtracted. `out` must be
// an initialised pixman region; its contents are replaced.
void VisibleRegion(const Window* w, bool clientOnly, pixman_region32_t* out) {
  Rgn vis;
  const POINT o = SurfaceOrigin(w);
  AddShape(w, o.x, o.y, &vis);
  if (clientOnly) vis.Intersect(OffsetRectBy(w->client, o.x, o.y));
  // Stops at the top-level, so a top-level's result is only its own shape.
  for (const Window* a = w->parent; a != nullptr && a != Desktop(); a = a->parent) {
    const POINT ao = SurfaceOrigin(a);
    vis.Intersect(OffsetRectBy(a->client, ao.x, ao.y));
    if (a->region != nullptr) {
      Rgn shape;
      AddShape(a, ao.x, ao.y, &shape);
      vis.Intersect(shape);
    }
  }
  pixman_region32_copy(out, vis.get());
}

// ---------------------------------------------------------------------------
// [SECTION] Calls into windows and the graveyard
// ---------------------------------------------------------------------------

LRESULT Call(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window or one without a procedure gives 0 and no call. The depth is counted around the
  // call so CollectGraveyard can tell that a procedure is running.
  if (w == nullptr || w->proc == nullptr) return 0;
  ++g_callDepth;
  const LRESULT r = w->proc(w->handle, message, wParam, lParam);
  --g_callDepth;
  return r;
}

void CollectGraveyard() {
  // Does nothing while any Call is in progress. Windows destroyed inside procedures are freed at
  // the next call made from depth zero.
  if (g_callDepth != 0) return;
  auto& g = Graveyard();
  for (Window* w : g) delete w;
  g.clear();
}

// ---------------------------------------------------------------------------
// [SECTION] Classes
// ---------------------------------------------------------------------------

namespace {

// `byAtom` maps each atom to its lower-case key. Atoms count up from 0xC000 and are not reused.
// Unregistering erases from `byName` only.
struct ClassTable {
  std::map<std::string, WindowClass> byName;  // lower-case names
  std::map<ATOM, std::string> byAtom;
  ATOM nextAtom = 0xC000;
};

ClassTable& Classes() {
  static auto* t = new ClassTable;
  return *t;
}

// Lowers ASCII A–Z only; every other byte, including multibyte text, stays as it is. Null gives an
// empty string.
std::string Lower(const char* s) {
  std::string r(s != nullptr ? s : "");
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

// Integer names are atoms: 0x8002 maps to the key "#32770", other atoms are looked up in `byAtom`,
// and an unknown atom gives an empty key. String names compare case-insensitively.
std::string ClassKey(LPCSTR name) {
  if (name == nullptr) return std::string();
  if (IS_INTRESOURCE(name)) {
    const ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    if (atom == 0x8002) return "#32770";
    auto it = Classes().byAtom.find(atom);
    return it == Classes().byAtom.end() ? std::string() : it->second;
  }
  return Lower(name);
}

}  // namespace

// An empty key never matches, because registration refuses empty keys. The returned pointer into
// the map stays valid until the class is erased.
const WindowClass* FindClass(LPCSTR name) {
  RegisterSystemClasses();
  const std::string key = ClassKey(name);
  auto it = Classes().byName.find(key);
  return it == Classes().byName.end() ? nullptr : &it->second;
}

// Refuses a missing name or procedure, an empty key, or a name already taken in any letter case; 0
// means failure. String names keep the caller's spelling and atom names store the key. The menu
// name is dropped, so no caller pointer is kept.
ATOM RegisterClassInternal(const WNDCLASS* wc) {
  if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) return 0;
  ClassTable& t = Classes();
  const std::string key = ClassKey(wc->lpszClassName);
  if (key.empty() || t.byName.count(key) != 0) return 0;
  WindowClass c;
  c.name = IS_INTRESOURCE(wc->lpszClassName) ? key : std::string(wc->lpszClassName);
  c.wc = *wc;
  c.wc.lpszMenuName = nullptr;
  const ATOM atom = t.nextAtom++;
  t.byName.emplace(key, std::move(c));
  // Repointed after the emplace because moving the string can change its c_str address. Map nodes
  // never move, so the pointer holds while the class exists.
  t.byName[key].wc.lpszClassName = t.byName[key].name.c_str();
  t.byAtom[atom] = key;
  return atom;
}

}  // namespace platform::ui

using namespace platform::ui;

ATOM RegisterClass(const WNDCLASS* wc) {
  UI_CALL(RegisterClass(wc));
  RegisterSystemClasses();
  return RegisterClassInternal(wc);
}

// Walks every window depth-first from the desktop and refuses if any live window uses the class.
// Destroyed windows are unlinked and not seen. FALSE also comes back when no such class exists.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  UI_CALL(UnregisterClass(className, nullptr));
  const std::string key = ClassKey(className);
  // A class with live windows stays.
  std::vector<Window*> stack{Desktop()};
  while (!stack.empty()) {
    Window* w = stack.back();
    stack.pop_back();
    if (w->cls != nullptr && ClassKey(w->cls->name.c_str()) == key) return FALSE;
    for (Window* c : w->children) stack.push_back(c);
  }
  return Classes().byName.erase(key) != 0;
}

// The copy has no menu name, and its class name points at the stored name.
BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
  UI_CALL(GetClassInfo(nullptr, className, wc));
  const WindowClass* c = FindClass(className);
  if (c == nullptr || wc == nullptr) return FALSE;
  *wc = c->wc;
  return TRUE;
}

// Copies at most size-1 bytes, always terminates, and returns the bytes copied rather than the
// full length. Example: "Edit" with size 3 gives "Ed" and 2.
int GetClassName(HWND h, LPSTR name, int size) {
  UI_CALL(GetClassName(h, name, size));
  Window* w = Find(h);
  if (w == nullptr || w->cls == nullptr || name == nullptr || size <= 0) return 0;
  const int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
  memcpy(name, w->cls->name.data(), static_cast<size_t>(n));
  name[n] = '\0';
  return n;
}

// ---------------------------------------------------------------------------
// [SECTION] Z-order
// ---------------------------------------------------------------------------

namespace platform::ui {
namespace {

// Leaves `parent` unchanged. Without a parent, nothing happens.
void Unlink(Window* w) {
  if (w->parent == nullptr) return;
  auto& v = w->parent->children;
  v.erase(std::remove(v.begin(), v.end(), w), v.end());
}

// Only top-levels can be topmost; a child with the flag counts as not topmost.
bool Topmost(const Window* w) { return w->IsTopLevel() && (w->exStyle & WS_EX_TOPMOST) != 0; }

// Index of the first window of the band (topmost or not) of `w`.
size_t BandStart(Window* parent, const Window* w) {
  if (parent != Desktop() || Topmost(w)) return 0;
  size_t i = 0;
  while (i < parent->children.size() && Topmost(parent->children[i])) ++i;
  return i;
}

// Exclusive end. In [T1, T2, A, B] the topmost band ends at 2 and the normal band at 4.
size_t BandEnd(Window* parent, const Window* w) {
  if (parent != Desktop() || !Topmost(w)) return parent->children.size();
  size_t i = 0;
  while (i < parent->children.size() && Topmost(parent->children[i])) ++i;
  return i;
}

// w is unlinked first, so the indices are computed without it. The three TOP values place it first
// in its band, after any change to its topmost flag. HWND_BOTTOM places it last, and a sibling
// handle places it just below that sibling. An unknown handle, a non-sibling, or w itself places
// it at the top of its band.
void LinkAt(Window* w, Window* parent, HWND after) {
  Unlink(w);
  w->parent = parent;
  auto& v = parent->children;
  if (after == HWND_TOPMOST && parent == Desktop()) w->exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST && parent == Desktop()) w->exStyle &= ~WS_EX_TOPMOST;
  size_t at;
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    at = BandStart(parent, w);
  } else if (after == HWND_BOTTOM) {
    at = BandEnd(parent, w);
  } else {
    Window* x = Find(after);
    auto it = std::find(v.begin(), v.end(), x);
    at = it == v.end() ? BandStart(parent, w) : static_cast<size_t>(it - v.begin()) + 1;
    // Example with [T1, T2, A, B]: a normal window after T1 gets 1, raised to 2; a topmost window
    // after B gets 4, lowered to 2.
    at = std::clamp(at, BandStart(parent, w), BandEnd(parent, w));
  }
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), w);
}

// Owned windows stay above their owner.
void RaiseOwned(Window* owner) {
  // Collected first because LinkAt edits the list being walked.
  std::vector<Window*> owned;
  for (Window* c : Desktop()->children) {
    if (c->owner == owner) owned.push_back(c);
  }
  // Walked bottom-up, so each raised window lands above the ones raised before it, keeping their
  // order. Owned [o1, o2] below the owner ends as o1, o2, owner. A larger iterator means lower in
  // the z-order; an owner not on the desktop gives `end`, so nothing moves.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    auto& v = Desktop()->children;
    auto self = std::find(v.begin(), v.end(), *it);
    auto own = std::find(v.begin(), v.end(), owner);
    if (self > own) {
      LinkAt(*it, Desktop(), HWND_TOP);
      RaiseOwned(*it);
    }
  }
}

}  // namespace
}  // namespace platform::ui

// ---------------------------------------------------------------------------
// [SECTION] Creation and destruction
// ---------------------------------------------------------------------------

namespace platform::ui {
namespace {

// A top-level marks the whole desktop for recomposition. A child exposes its screen rectangle in
// its top-level only when its parent is shown.
void ExposeWindow(Window* w) {
  if (w->IsTopLevel()) {
    MarkDesktopDirty();
    return;
  }
  if (!IsShown(w->parent)) return;
  ExposeScreenRect(ScreenRect(w), TopLevelOf(w));
}

void ReleaseSurface(Window* w);

// The window is cut off from timers, input state, queued messages, its mailbox, its region and its
// surface. Top-levels it owned lose their owner, and the window is unlinked and loses its handle.
// The object goes to the graveyard rather than being deleted, since callers up the stack may still
// hold the pointer.
void Finalize(Window* w) {
  KillTimersOf(w);
  DropInputState(w);
  RemoveMessagesOf(w->handle);
  if (w->mailbox) w->mailbox->Close();
  if (w->region != nullptr) DeleteObject(w->region);
  w->region = nullptr;
  ReleaseSurface(w);
  for (Window* t : Desktop()->children) {
    if (t->owner == w) t->owner = nullptr;
  }
  Unlink(w);
  DropHandle(w);
  Graveyard().push_back(w);
}

// WM_DESTROY reaches the parent before its children, and WM_NCDESTROY after them, so children are
// finalised first. Children are kept as handles and found again, since a procedure may destroy or
// move windows while handling WM_DESTROY.
void DestroyTree(Window* w) {
  Send(w, WM_DESTROY);
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids) {
    if (Window* c = Find(k)) DestroyTree(c);
  }
  Send(w, WM_NCDESTROY);
  Finalize(w);
}

}  // namespace

// A top-level's surface matches its outer size. A new surface starts white (0xFFFFFF), and a
// failed allocation leaves none. A resize beyond the limits keeps the old pixels. Otherwise the
// overlapping top-left part is copied and the rest is white. Example: 200x100 to 150x120 copies
// 150 pixels of rows 0–99 and leaves rows 100–119 white.
void EnsureSurface(Window* top) {
  const int w = std::max<int>(0, top->rect.right - top->rect.left);
  const int h = std::max<int>(0, top->rect.bottom - top->rect.top);
  if (w == 0 || h == 0) return;
  BitmapObject* s = top->surface;
  if (s == nullptr) {
    top->surface = NewBitmap(w, h, false);
    if (top->surface != nullptr) std::fill(top->surface->px.begin(), top->surface->px.end(), 0xFFFFFFu);
    return;
  }
  if (s->width == w && s->height == h) return;
  if (static_cast<int64_t>(w) * h > kMaxBitmapPixels || w > kMaxBitmapSide || h > kMaxBitmapSide) return;
  // Resized in place: DCs bound to the surface stay valid.
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFFFFFFu);
  for (int y = 0; y < std::min(h, s->height); ++y) {
    std::copy(s->Row(y), s->Row(y) + std::min(w, s->width), px.data() + static_cast<size_t>(y) * static_cast<size_t>(w));
  }
  s->px.swap(px);
  s->width = w;
  s->height = h;
}

void DetachSurfaceDCs(BitmapObject* surface);  // Paint.cpp

namespace {
// DCs are detached before the bitmap goes, so none is left pointing at freed pixels.
void ReleaseSurface(Window* w) {
  if (w->surface == nullptr) return;
  DetachSurfaceDCs(w->surface);
  DeleteObject(reinterpret_cast<HBITMAP>(w->surface));
  w->surface = nullptr;
}
}  // namespace

// The procedure gets the outer rectangle in parent coordinates in rgrc[0] and returns the client
// rectangle there. Its size is clamped to non-negative and the result is stored relative to the
// window's top-left. Example: rect (10,20,110,220) with a returned (13,45,107,217) gives client
// (3,25,97,197).
void RecalcClient(Window* w) {
  NCCALCSIZE_PARAMS p{};
  p.rgrc[0] = w->rect;
  p.rgrc[1] = w->rect;
  p.rgrc[2] = OffsetRectBy(w->client, w->rect.left, w->rect.top);
  WINDOWPOS pos{w->handle, nullptr, w->rect.left, w->rect.top, w->rect.right - w->rect.left,
                w->rect.bottom - w->rect.top, 0};
  p.lppos = &pos;
  Send(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
  RECT c = p.rgrc[0];
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  w->client = OffsetRectBy(c, -w->rect.left, -w->rect.top);
}

// Only top-levels with a non-empty text keep a mailbox, and an empty text closes it. An open
// mailbox already under this title is left alone; otherwise it is opened under the current text.
void OpenMailboxIfFindable(Window* w) {
  if (!w->IsTopLevel()) return;
  if (w->text.empty()) {
    if (w->mailbox) w->mailbox->Close();
    return;
  }
  if (w->mailbox && w->mailbox->IsOpen() && w->mailbox->Title() == w->text) return;
  OpenMailbox(w);
}

}  // namespace platform::ui

// The window is built hidden, given its handle and linked into the tree before the hook and any
// message, so procedures can use the handle. After each message it is found again, since a
// procedure may destroy it. WS_VISIBLE is applied last, through ShowWindow.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param) {
  UI_CALL(CreateWindowEx(exStyle, className, windowName, style, x, y, width, height, parentHandle, menu, instance,
                         param));
  ClaimUiThread();
  const WindowClass* cls = FindClass(className);
  if (cls == nullptr) {
    // Clearing it here keeps the armed hook from attaching to a later, unrelated creation.
    g_createHook = nullptr;
    return nullptr;
  }
  Window* parent = Find(parentHandle);
  if (parentHandle != nullptr && parent == nullptr) {
    g_createHook = nullptr;
    return nullptr;
  }
  // A child needs WS_CHILD and a real parent other than the desktop. WS_CHILD without one makes a
  // top-level.
  const bool child = (style & WS_CHILD) != 0 && parent != nullptr && parent != Desktop();
  auto* w = new Window;
  w->cls = cls;
  w->proc = cls->wc.lpfnWndProc;
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = instance;
  if (!child) {
    w->style &= ~WS_CHILD;
    w->style |= WS_CLIPSIBLINGS;
    if ((w->style & WS_POPUP) == 0) w->style |= WS_CAPTION;
    // Owned by the parent's top-level, not by the parent itself.
    w->owner = parent != nullptr && parent != Desktop() ? TopLevelOf(parent) : nullptr;
    parent = Desktop();
  } else {
    w->id = reinterpret_cast<LONG_PTR>(menu);
  }
  // A negative extra-byte count gives no window bytes.
  w->extra.assign(static_cast<size_t>(std::max(0, cls->wc.cbWndExtra)), 0);
  // A default x also overrides y, giving (40,40). A default width gives 400x300 whatever height
  // was passed. Negative sizes clamp to 0 below.
  if (x == CW_USEDEFAULT) x = y = 40;
  if (width == CW_USEDEFAULT) width = 400, height = 300;
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  // The whole window serves as the client area until RecalcClient asks the procedure.
  w->client = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  w->handle = NewHandle(w);
  w->parent = parent;
  if (child) {
    parent->children.push_back(w);  // children start at the bottom: tab order is creation order
  } else {
    // A top-level starts at the top of its band.
    LinkAt(w, Desktop(), HWND_TOP);
  }
  if (g_createHook != nullptr) {
    auto hook = g_createHook;
    g_createHook = nullptr;
    // Cleared before the call, so a window created inside the hook does not get it again.
    hook(w->handle, g_createHookContext);
  }
  const HWND h = w->handle;
  // Carries the caller's style, including WS_VISIBLE, and the parent handle as passed. Position
  // and size are taken after default substitution but before clamping.
  CREATESTRUCT cs{param, instance, menu, parentHandle, height, width, y, x, static_cast<LONG>(style),
                  windowName, cls->name.c_str(), exStyle};
  // A zero result aborts; the window is destroyed unless the procedure already did so.
  if (Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
    if (Find(h) != nullptr) DestroyWindow(h);
    return nullptr;
  }
  if ((w = Find(h)) == nullptr) return nullptr;
  RecalcClient(w);
  if (!w->IsTopLevel()) EnsureSurface(TopLevelOf(w));
  else EnsureSurface(w);
  // Only -1 aborts WM_CREATE.
  if (Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (Find(h) != nullptr) DestroyWindow(h);
    return nullptr;
  }
  if ((w = Find(h)) == nullptr) return nullptr;
  // Set only once WM_CREATE has succeeded.
  w->created = true;
  // WM_SIZE carries the client size and WM_MOVE the client origin in parent coordinates.
  Send(w, WM_SIZE, SIZE_RESTORED,
       MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  Send(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  if ((w = Find(h)) == nullptr) return nullptr;
  OpenMailboxIfFindable(w);
  // Tests the style as passed, since the stored style had WS_VISIBLE removed.
  if ((style & WS_VISIBLE) != 0) ShowWindow(h, SW_SHOW);
  return h;
}

// Owned top-levels go first, each through its own DestroyWindow. The window is then found again,
// since those destructions may run procedures that destroy it. A visible window exposes its area
// and passes activation on before the destroy messages. The desktop is refused.
BOOL DestroyWindow(HWND h) {
  UI_CALL(DestroyWindow(h));
  Window* w = Find(h);
  if (w == nullptr || w == Desktop()) return FALSE;
  if (w->IsTopLevel()) {
    std::vector<HWND> owned;
    for (Window* t : Desktop()->children) {
      if (t->owner == w) owned.push_back(t->handle);
    }
    for (HWND o : owned) DestroyWindow(o);
    if ((w = Find(h)) == nullptr) return TRUE;
  }
  if ((w->style & WS_VISIBLE) != 0) {
    // Layout counts as changed only if the window was really on screen.
    if (IsShown(w)) NoteLayoutChanged();
    ExposeWindow(w);
    w->style &= ~WS_VISIBLE;
    if (w->IsTopLevel() && Input().active == h) ActivateNext(w);
  }
  FocusLost(w);
  DestroyTree(w);
  return TRUE;
}

// A remote handle counts only while its title still has a findable window.
BOOL IsWindow(HWND h) {
  if (Find(h) != nullptr) return TRUE;
  const std::string title = RemoteTitle(h);
  return !title.empty() && platform::FindCopyDataWindow(title) ? TRUE : FALSE;
}

HWND GetDesktopWindow() { return Desktop()->handle; }

// ---------------------------------------------------------------------------
// [SECTION] The tree
// ---------------------------------------------------------------------------

HWND GetParent(HWND h) {
  // A child returns its parent and an owned popup its owner. An overlapped top-level returns null
  // even when owned.
  UI_CALL(GetParent(h));
  Window* w = Find(h);
  if (w == nullptr) return nullptr;
  if ((w->style & WS_CHILD) != 0 && !w->IsTopLevel()) return w->parent->handle;
  if ((w->style & WS_POPUP) != 0 && w->owner != nullptr) return w->owner->handle;
  return nullptr;
}

HWND SetParent(HWND h, HWND newParent) {
  UI_CALL(SetParent(h, newParent));
  Window* w = Find(h);
  // A null new parent means the desktop.
  Window* p = newParent == nullptr ? Desktop() : Find(newParent);
  if (w == nullptr || p == nullptr || w == Desktop()) return nullptr;
  // Starts at the new parent itself, so a window cannot become its own child or a child of its
  // descendant.
  for (Window* a = p; a != nullptr; a = a->parent) {
    if (a == w) return nullptr;  // no cycles
  }
  Window* old = w->parent;
  const HWND oldHandle = old->handle;
  const bool visible = (w->style & WS_VISIBLE) != 0;
  // The old area is exposed before the move; once the move is done, the new area is exposed and
  // repainted.
  if (visible) ExposeWindow(w);
  if (p == Desktop()) {
    // Going to the desktop releases any surface and makes a fresh one at the current size, so the
    // window reaches the top of its band with white pixels.
    ReleaseSurface(w);
    LinkAt(w, p, HWND_TOP);
    w->style &= ~WS_CHILD;
    EnsureSurface(w);
  } else {
    const bool wasTop = w->IsTopLevel();
    Unlink(w);
    w->parent = p;
    // Under a window, it goes first in the list, the top of the z-order. A former top-level loses
    // its surface and owner. WS_CHILD is not set here.
    p->children.insert(p->children.begin(), w);
    if (wasTop) {
      ReleaseSurface(w);
      w->owner = nullptr;
    }
    EnsureSurface(TopLevelOf(w));
  }
  if (visible) {
    ExposeWindow(w);
    InvalidateRect(h, nullptr, TRUE);
    RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
  return oldHandle == Desktop()->handle ? GetDesktopWindow() : oldHandle;
}

HWND GetWindow(HWND h, UINT command) {
  UI_CALL(GetWindow(h, command));
  Window* w = Find(h);
  if (w == nullptr) return nullptr;
  // The first child is the topmost one; GW_HWNDNEXT moves downward in the z-order.
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (command == GW_OWNER) return w->owner != nullptr ? w->owner->handle : nullptr;
  // The desktop has no parent, so the sibling commands give null for it.
  if (w->parent == nullptr) return nullptr;
  auto& v = w->parent->children;
  auto it = std::find(v.begin(), v.end(), w);
  switch (command) {
    case GW_HWNDFIRST: return v.front()->handle;
    case GW_HWNDLAST: return v.back()->handle;
    case GW_HWNDNEXT: return (it + 1) < v.end() ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV: return it > v.begin() ? (*(it - 1))->handle : nullptr;
    default: return nullptr;
  }
}

// A null handle means the desktop, giving its topmost child.
HWND GetTopWindow(HWND h) { return GetWindow(h == nullptr ? GetDesktopWindow() : h, GW_CHILD); }
HWND GetNextWindow(HWND h, UINT command) { return GetWindow(h, command); }

BOOL IsChild(HWND parent, HWND h) {
  UI_CALL(IsChild(parent, h));
  Window* p = Find(parent);
  Window* w = Find(h);
  if (p == nullptr || w == nullptr) return FALSE;
  // Climbs only while WS_CHILD is set, so the chain stops at a top-level, and a window is never
  // its own child. Example: a button in a panel in a dialog is a child of the dialog because the
  // panel carries WS_CHILD.
  for (Window* a = w; a != nullptr && (a->style & WS_CHILD) != 0; a = a->parent) {
    if (a->parent == p) return TRUE;
  }
  return FALSE;
}

HWND GetAncestor(HWND h, UINT flags) {
  UI_CALL(GetAncestor(h, flags));
  Window* w = Find(h);
  if (w == nullptr || w == Desktop()) return nullptr;
  // A top-level gets the desktop's handle here.
  if (flags == GA_PARENT) return w->parent->handle;
  // Any flag other than GA_PARENT gives the top-level ancestor; GA_ROOTOWNER then follows owners
  // to the end of the chain.
  Window* top = TopLevelOf(w);
  if (flags == GA_ROOTOWNER) {
    while (top->owner != nullptr) top = top->owner;
  }
  return top->handle;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  UI_CALL(FindWindow(className, windowName));
  // Searches top-levels only, top of the z-order first, returning the first match. Titles compare
  // exactly. A null class or title matches any. Only with no class and a non-empty title does it
  // fall back to a remote window, returning its remote handle.
  const std::string key = className != nullptr ? ClassKey(className) : std::string();
  for (Window* t : Desktop()->children) {
    if (!key.empty() && (t->cls == nullptr || ClassKey(t->cls->name.c_str()) != key)) continue;
    if (windowName != nullptr && t->text != windowName) continue;
    return t->handle;
  }
  if (className == nullptr && windowName != nullptr && windowName[0] != '\0' &&
      platform::FindCopyDataWindow(windowName)) {
    return RemoteHandle(windowName);
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] Texts and window values
// ---------------------------------------------------------------------------

int GetWindowText(HWND h, LPSTR text, int size) {
  UI_CALL(GetWindowText(h, text, size));
  if (text == nullptr || size <= 0) return 0;
  // The buffer is emptied first, so every failure leaves an empty string. Otherwise the result is
  // whatever the procedure returns for WM_GETTEXT.
  text[0] = '\0';
  Window* w = Find(h);
  if (w == nullptr) return 0;
  return static_cast<int>(Send(w, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND h) {
  UI_CALL(GetWindowTextLength(h));
  return static_cast<int>(Send(Find(h), WM_GETTEXTLENGTH));
}

BOOL SetWindowText(HWND h, LPCSTR text) {
  UI_CALL(SetWindowText(h, text));
  Window* w = Find(h);
  if (w == nullptr) return FALSE;
  // A null text is sent as an empty string; success means the procedure returned non-zero.
  return Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : "")) != 0;
}

namespace platform::ui {
// What DefWindowProc does with WM_SETTEXT: keep the text; a top-level
// window stays findable under it.
void StoreWindowText(Window* w, LPCSTR text) {
  // The mailbox follows the text, so retitling a top-level reopens it and emptying the text closes
  // it.
  w->text = text != nullptr ? text : "";
  OpenMailboxIfFindable(w);
}
}  // namespace platform::ui

LONG_PTR GetWindowLongPtr(HWND h, int index) {
  UI_CALL(GetWindowLongPtr(h, index));
  Window* w = Find(h);
  if (w == nullptr) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // A top-level reports its owner and a child its parent.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->IsTopLevel() ? (w->owner ? w->owner->handle : nullptr) : w->parent->handle);
    case GWLP_ID: return w->id;
    // Styles are sign-extended through LONG.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default:
      // Any other index is a byte offset into the window bytes, and the whole value must fit.
      // Example: with 16 bytes on a 64-bit build, offsets 0–8 work and 9 gives 0. memcpy allows
      // unaligned offsets.
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
      }
      return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value) {
  UI_CALL(SetWindowLongPtr(h, index, value));
  Window* w = Find(h);
  if (w == nullptr) return 0;
  // The old value is read before any change. A zero procedure is ignored, but the old one is still
  // returned.
  LONG_PTR old = GetWindowLongPtr(h, index);
  switch (index) {
    case GWLP_WNDPROC:
      if (value != 0) w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
      if (w->IsTopLevel()) {
        // The owner is taken as the top-level of the given window, and an unknown handle clears
        // it. Children are left unchanged.
        Window* o = Find(reinterpret_cast<HWND>(value));
        w->owner = o != nullptr ? TopLevelOf(o) : nullptr;
      }
      break;
    case GWLP_ID: w->id = value; break;
    case GWL_STYLE: {
      // Only the flags change; their effects wait for SWP_FRAMECHANGED
      // or a repaint, as the caller asks.
      const DWORD s = static_cast<DWORD>(value);
      const bool visibleChanged = ((s ^ w->style) & WS_VISIBLE) != 0;
      w->style = s;
      // Only a change of the visible bit on a top-level touches the desktop.
      if (visibleChanged && w->IsTopLevel()) MarkDesktopDirty();
      break;
    }
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      // Clearing the layered flag resets the window to opaque, with no layered flags.
      if ((w->exStyle & WS_EX_LAYERED) == 0) {
        w->alpha = 255;
        w->lwaFlags = 0;
      }
      if (w->IsTopLevel()) MarkDesktopDirty();
      break;
    case GWLP_USERDATA: w->userData = value; break;
    default:
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        memcpy(w->extra.data() + index, &value, sizeof value);
      } else {
        return 0;
      }
  }
  return old;
}

int GetDlgCtrlID(HWND h) {
  UI_CALL(GetDlgCtrlID(h));
  Window* w = Find(h);
  // Top-levels report 0 whatever id they hold.
  return w == nullptr || w->IsTopLevel() ? 0 : static_cast<int>(w->id);
}

// Only local windows answer. Remote handles give 0 and a process id of 0. The process id is also
// the return value.
DWORD GetWindowThreadProcessId(HWND h, LPDWORD processId) {
  if (processId != nullptr) *processId = 0;
  if (Find(h) == nullptr) return 0;
  const DWORD pid = GetCurrentProcessId();
  if (processId != nullptr) *processId = pid;
  return pid;
}

// ---------------------------------------------------------------------------
// [SECTION] Geometry
// ---------------------------------------------------------------------------

BOOL GetWindowRect(HWND h, LPRECT rect) {
  UI_CALL(GetWindowRect(h, rect));
  Window* w = Find(h);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = ScreenRect(w);
  return TRUE;
}

BOOL GetClientRect(HWND h, LPRECT rect) {
  UI_CALL(GetClientRect(h, rect));
  Window* w = Find(h);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND h, LPPOINT p) {
  UI_CALL(ClientToScreen(h, p));
  Window* w = Find(h);
  if (w == nullptr || p == nullptr) return FALSE;
  const POINT o = ClientScreenOrigin(w);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND h, LPPOINT p) {
  UI_CALL(ScreenToClient(h, p));
  Window* w = Find(h);
  if (w == nullptr || p == nullptr) return FALSE;
  const POINT o = ClientScreenOrigin(w);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

// A null handle means the desktop, whose client origin is (0,0). The return packs dx in the low
// word and dy in the high. Example: from client origin (104,70) to (4,20) every point moves by
// (100,50), and the result is MAKELONG(100,50).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  UI_CALL(MapWindowPoints(from, to, points, count));
  Window* a = from == nullptr ? Desktop() : Find(from);
  Window* b = to == nullptr ? Desktop() : Find(to);
  if (a == nullptr || b == nullptr || points == nullptr) return 0;
  const POINT oa = ClientScreenOrigin(a), ob = ClientScreenOrigin(b);
  const int dx = oa.x - ob.x, dy = oa.y - ob.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL SetWindowPos(HWND h, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  UI_CALL(SetWindowPos(h, insertAfter, x, y, cx, cy, flags));
  Window* w = Find(h);
  if (w == nullptr || w == Desktop()) return FALSE;
  // NOMOVE and NOSIZE substitute the current position and size for the caller's values.
  WINDOWPOS pos{h, insertAfter, x, y, cx, cy, flags};
  if ((flags & SWP_NOMOVE) != 0) pos.x = w->rect.left, pos.y = w->rect.top;
  if ((flags & SWP_NOSIZE) != 0) pos.cx = w->rect.right - w->rect.left, pos.cy = w->rect.bottom - w->rect.top;
  // A show flag on a visible window, or a hide flag on a hidden one, is dropped, so `show` and
  // `hide` below mean a real change.
  if ((w->style & WS_VISIBLE) != 0) pos.flags &= ~SWP_SHOWWINDOW;
  else pos.flags &= ~SWP_HIDEWINDOW;
  if ((flags & SWP_NOSENDCHANGING) == 0) {
    // The procedure may edit `pos` or destroy the window, so the window is found again.
    Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if ((w = Find(h)) == nullptr) return FALSE;
  }
  // Sizes are clamped after the procedure has had its say.
  pos.cx = std::max(0, pos.cx);
  pos.cy = std::max(0, pos.cy);
  const RECT oldRect = w->rect;
  const RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  const bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
                     (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
  const bool frame = (pos.flags & SWP_FRAMECHANGED) != 0;
  const bool show = (pos.flags & SWP_SHOWWINDOW) != 0;
  const bool hide = (pos.flags & SWP_HIDEWINDOW) != 0;
  bool zchanged = false;
  const bool wasShown = IsShown(w);
  const bool redraw = (pos.flags & SWP_NOREDRAW) == 0;

  // A child's old area is exposed before it moves, so the parent repaints what is uncovered.
  // Top-levels are handled through the desktop instead.
  if (wasShown && redraw && (moved || sized || hide || frame) && !w->IsTopLevel()) {
    ExposeScreenRect(ScreenRect(w), TopLevelOf(w));
  }
  if ((pos.flags & SWP_NOZORDER) == 0) {
    // Kept to tell afterwards whether the order really changed, including moves of owned windows.
    const std::vector<Window*> before = w->parent->children;
    LinkAt(w, w->parent, pos.hwndInsertAfter);
    if (w->IsTopLevel()) RaiseOwned(w);
    zchanged = before != w->parent->children;
  }
  // The rectangle is set before RecalcClient, which asks the procedure for the new client area.
  w->rect = newRect;
  if (sized || frame) RecalcClient(w);
  if ((w = Find(h)) == nullptr) return FALSE;
  if (w->IsTopLevel() && (sized || frame)) EnsureSurface(w);
  if (show) w->style |= WS_VISIBLE;
  if (hide) w->style &= ~WS_VISIBLE;
  const bool nowShown = IsShown(w);

  if ((wasShown || nowShown) && (moved || sized || show || hide || zchanged || frame)) NoteLayoutChanged();
  if (w->IsTopLevel()) {
    if (moved || sized || show || hide || zchanged || frame) MarkDesktopDirty();
    // A shown top-level is repainted when its size or frame changed, or when it was just shown
    // with redraw allowed.
    if (nowShown && ((sized || frame) || (show && redraw))) {
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
  } else if (nowShown && redraw && (moved || sized || show || frame || zchanged)) {
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // A child that only changed z-order has its area exposed as well as repainted.
    if (zchanged && !(moved || sized || show || frame)) ExposeScreenRect(ScreenRect(w), TopLevelOf(w));
  }
  // Activation leaves a hidden top-level that was active.
  if (hide && w->IsTopLevel() && Input().active == h) ActivateNext(w);
  if (hide) FocusLost(w);
  // A shown top-level is activated unless the flags or its style forbid it, when it was just shown
  // or the call did not pass SWP_NOZORDER.
  if (w->IsTopLevel() && nowShown && (pos.flags & SWP_NOACTIVATE) == 0 &&
      (show || (pos.flags & SWP_NOZORDER) == 0) && (w->exStyle & WS_EX_NOACTIVATE) == 0) {
    ActivateWindow(w, WA_ACTIVE);
    if ((w = Find(h)) == nullptr) return TRUE;
  }
  // WM_WINDOWPOSCHANGED gets the final rectangle, and NOMOVE or NOSIZE are added for whatever did
  // not change.
  UINT done = pos.flags;
  if (!moved) done |= SWP_NOMOVE;
  if (!sized) done |= SWP_NOSIZE;
  pos.flags = done;
  pos.x = w->rect.left;
  pos.y = w->rect.top;
  pos.cx = w->rect.right - w->rect.left;
  pos.cy = w->rect.bottom - w->rect.top;
  Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

// No z-order change and no activation; repaint false adds SWP_NOREDRAW.
BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(h, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE, a shown top-level is also activated.
BOOL BringWindowToTop(HWND h) { return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace platform::ui {
namespace {

// Where minimised windows are parked, at a size of 160x24.
constexpr int kIconicX = -32000, kIconicY = -32000;

// The window minimised last, with which the OS window was iconified: the
// one to activate when the OS window comes back.
HWND g_activeWhenIconified = nullptr;

void SaveRestore(Window* w) {
  // Saved only from the normal state, so minimising a maximised window keeps the placement from
  // before the maximise.
  if ((w->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0) w->restore = w->rect;
}

// Owned windows go with their owner's minimise and come back with its
// restore, so that a minimised program leaves none of its windows shown.
void HideOwned(Window* owner) {
  // Indirectly owned windows are included. The flag is set after ShowWindow because ShowWindow
  // clears it on entry.
  std::vector<HWND> owned;
  for (Window* t : Desktop()->children) {
    if (IsShown(t) && OwnedBy(t, owner)) owned.push_back(t->handle);
  }
  for (HWND o : owned) {
    ShowWindow(o, SW_HIDE);
    if (Window* t = Find(o)) t->hiddenWithOwner = true;
  }
}

void ShowOwned(Window* owner) {
  std::vector<HWND> owned;
  for (Window* t : Desktop()->children) {
    if (t->hiddenWithOwner && OwnedBy(t, owner)) owned.push_back(t->handle);
  }
  for (HWND o : owned) {
    // Checked again, since showing one window may have shown or changed others. SW_SHOWNA shows
    // without activating or changing the z-order.
    Window* t = Find(o);
    if (t == nullptr || !t->hiddenWithOwner) continue;
    t->hiddenWithOwner = false;
    ShowWindow(o, SW_SHOWNA);
  }
}

// Back from minimised or maximised to the saved placement (on top unless
// `flags` say otherwise).
BOOL RestorePlacement(HWND h, BOOL wasVisible, UINT flags) {
  // The min and max bits are cleared before SetWindowPos, so the frame is computed for the normal
  // state. Owned windows come back only when leaving the minimised state. Returns the earlier
  // visibility.
  Window* w = Find(h);
  if (w == nullptr) return wasVisible;
  if (!wasVisible) Send(w, WM_SHOWWINDOW, TRUE, 0);
  if ((w = Find(h)) == nullptr) return wasVisible;
  const bool wasMinimised = (w->style & WS_MINIMIZE) != 0;
  const RECT r = w->restore;
  w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
  SetWindowPos(h, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_SHOWWINDOW | SWP_FRAMECHANGED | flags);
  if (wasMinimised && (w = Find(h)) != nullptr && w->IsTopLevel()) ShowOwned(w);
  return wasVisible;
}

}  // namespace
}  // namespace platform::ui

BOOL ShowWindow(HWND h, int command) {
  UI_CALL(ShowWindow(h, command));
  Window* w = Find(h);
  if (w == nullptr || w == Desktop()) return FALSE;
  // What the program asks for itself overrides a show with the owner.
  w->hiddenWithOwner = false;
  // The return value is the earlier visibility. Children always get SWP_NOACTIVATE.
  const BOOL wasVisible = (w->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
  const bool top = w->IsTopLevel();
  UINT noActivate = top ? 0 : SWP_NOACTIVATE;
  switch (command) {
    case SW_HIDE:
      // Hiding a hidden window returns FALSE and sends nothing.
      if (!wasVisible) return FALSE;
      Send(w, WM_SHOWWINDOW, FALSE, 0);
      if ((w = Find(h)) == nullptr) return wasVisible;
      SetWindowPos(h, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      if (!wasVisible) Send(w, WM_SHOWWINDOW, TRUE, 0);
      if ((w = Find(h)) == nullptr) return wasVisible;
      // An already minimised window gets at most WM_SHOWWINDOW.
      if ((w->style & WS_MINIMIZE) == 0) {
        SaveRestore(w);
        // Shown no more from here on, wherever it is put.
        if (IsShown(w)) NoteLayoutChanged();
        // Set before SetWindowPos, so the frame is computed for the minimised state and IsShown is
        // false from here on.
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        // Read before the move, which may change activation.
        const bool wasActive = Input().active == h;
        SetWindowPos(h, nullptr, kIconicX, kIconicY, 160, 24,
                     SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        if ((w = Find(h)) == nullptr) return wasVisible;
        if (top) {
          HideOwned(w);
          if ((w = Find(h)) == nullptr) return wasVisible;
        }
        if (wasActive) ActivateNext(w);
        FocusLost(w);
        // The program has one OS window: its own minimise iconifies it,
        // with whatever else is shown, as its window manager's would.
        if (top && CurrentBackend() != nullptr) {
          // Remembered for RestoreIconicTopLevels.
          g_activeWhenIconified = h;
          CurrentBackend()->Minimise();
        }
      }
      return wasVisible;
    }
    case SW_MAXIMIZE: {
      if (!wasVisible) Send(w, WM_SHOWWINDOW, TRUE, 0);
      if ((w = Find(h)) == nullptr) return wasVisible;
      SaveRestore(w);
      // Re-found after this call in case the window went away during the query.
      const MINMAXINFO mm = QueryMinMax(w);
      if ((w = Find(h)) == nullptr) return wasVisible;
      const bool wasMinimised = (w->style & WS_MINIMIZE) != 0;
      w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      SetWindowPos(h, HWND_TOP, mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxSize.x, mm.ptMaxSize.y,
                   SWP_SHOWWINDOW | SWP_FRAMECHANGED | noActivate);
      if (wasMinimised && top && (w = Find(h)) != nullptr) ShowOwned(w);
      return wasVisible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      // Only a minimised or maximised window is restored; any other window is shown as by SW_SHOW.
      if ((w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0) return RestorePlacement(h, wasVisible, noActivate);
      [[fallthrough]];
    case SW_SHOW:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: {
      if (!wasVisible) {
        Send(w, WM_SHOWWINDOW, TRUE, 0);
        if ((w = Find(h)) == nullptr) return wasVisible;
      }
      // SW_SHOW brings a top-level to the top and activates it. SW_SHOWNOACTIVATE still raises a
      // hidden window, while SW_SHOWNA never changes the z-order. Children never change z-order
      // here.
      UINT f = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | noActivate;
      if (command == SW_SHOWNOACTIVATE || command == SW_SHOWNA) f |= SWP_NOACTIVATE;
      if (command == SW_SHOWNA || (wasVisible && command == SW_SHOWNOACTIVATE)) f |= SWP_NOZORDER;
      if (!top) f |= SWP_NOZORDER;
      SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, f);
      return wasVisible;
    }
    default:
      return wasVisible;
  }
}

namespace platform::ui {

// Restores each visible minimised top-level in place, with no activation or z change. It then
// activates the remembered window if still usable, or else the highest usable top-level. The
// remembered handle is cleared either way. False means none was minimised.
bool RestoreIconicTopLevels() {
  std::vector<HWND> iconic;
  const std::vector<Window*>& v = Desktop()->children;
  for (Window* t : v) {
    if ((t->style & (WS_VISIBLE | WS_MINIMIZE)) == (WS_VISIBLE | WS_MINIMIZE)) iconic.push_back(t->handle);
  }
  const HWND wanted = g_activeWhenIconified;
  g_activeWhenIconified = nullptr;
  if (iconic.empty()) return false;
  // Where each was in the stacking order, as the OS window left them.
  for (HWND h : iconic) RestorePlacement(h, TRUE, SWP_NOACTIVATE | SWP_NOZORDER);
  auto usable = [](Window* t) {
    return t != nullptr && IsShown(t) && (t->style & WS_DISABLED) == 0 && (t->exStyle & WS_EX_NOACTIVATE) == 0;
  };
  Window* next = Find(wanted);
  if (!usable(next)) {
    next = nullptr;
    for (Window* t : Desktop()->children) {
      if (usable(t)) {
        next = t;
        break;
      }
    }
  }
  if (next != nullptr) ActivateWindow(next, WA_ACTIVE);
  return true;
}

}  // namespace platform::ui

BOOL IsWindowVisible(HWND h) {
  UI_CALL(IsWindowVisible(h));
  Window* w = Find(h);
  if (w == nullptr) return FALSE;
  // Unlike IsShown, a minimised window still counts as visible; only WS_VISIBLE along the parent
  // chain matters.
  for (Window* a = w; a != nullptr && a != Desktop(); a = a->parent) {
    if ((a->style & WS_VISIBLE) == 0) return FALSE;
  }
  return TRUE;
}

BOOL IsIconic(HWND h) {
  UI_CALL(IsIconic(h));
  Window* w = Find(h);
  return w != nullptr && (w->style & WS_MINIMIZE) != 0;
}

BOOL IsZoomed(HWND h) {
  UI_CALL(IsZoomed(h));
  Window* w = Find(h);
  return w != nullptr && (w->style & WS_MAXIMIZE) != 0;
}

BOOL EnableWindow(HWND h, BOOL enable) {
  UI_CALL(EnableWindow(h, enable));
  Window* w = Find(h);
  if (w == nullptr) return FALSE;
  // Returns the earlier disabled state. A call that keeps the same state sends nothing.
  const BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    Send(w, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Modes are cancelled while the window is still enabled. Focus and capture are then dropped,
    // and WM_ENABLE comes last.
    Send(w, WM_CANCELMODE);
    if ((w = Find(h)) == nullptr) return wasDisabled;
    w->style |= WS_DISABLED;
    FocusLost(w);
    if ((w = Find(h)) == nullptr) return wasDisabled;
    if (Input().capture == h) ReleaseCapture();
    Send(w, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND h) {
  UI_CALL(IsWindowEnabled(h));
  Window* w = Find(h);
  return w != nullptr && (w->style & WS_DISABLED) == 0;
}

int SetWindowRgn(HWND h, HRGN region, BOOL redraw) {
  UI_CALL(SetWindowRgn(h, region, redraw));
  Window* w = Find(h);
  // An invalid handle returns 0 and keeps the current region. The window owns the region it is
  // given: the old one is deleted on replacement, and null clears it.
  if (w == nullptr || (region != nullptr && AsRegion(region) == nullptr)) return 0;
  // Setting the region it already holds changes nothing and returns 1.
  if (w->region == region) return 1;
  const bool shown = IsShown(w);
  if (shown && !w->IsTopLevel()) ExposeScreenRect(ScreenRect(w), TopLevelOf(w));
  if (w->region != nullptr) DeleteObject(w->region);
  w->region = region;
  if (shown) NoteLayoutChanged();
  if (w->IsTopLevel()) MarkDesktopDirty();
  if (shown && redraw) RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
  return 1;
}

int GetWindowRgn(HWND h, HRGN region) {
  UI_CALL(GetWindowRgn(h, region));
  Window* w = Find(h);
  // Copies into the caller's region and returns the CombineRgn result; no region gives ERROR.
  if (w == nullptr || w->region == nullptr || AsRegion(region) == nullptr) return ERROR;
  return CombineRgn(region, w->region, nullptr, RGN_COPY);
}

BOOL SetLayeredWindowAttributes(HWND h, COLORREF key, BYTE alpha, DWORD flags) {
  UI_CALL(SetLayeredWindowAttributes(h, key, alpha, flags));
  Window* w = Find(h);
  if (w == nullptr || (w->exStyle & WS_EX_LAYERED) == 0) return FALSE;
  w->colourKey = key;
  // The colour key is stored in any case; alpha is 255 unless LWA_ALPHA is set.
  w->alpha = (flags & LWA_ALPHA) != 0 ? alpha : 255;
  w->lwaFlags = flags;
  MarkDesktopDirty();
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND h, COLORREF* key, BYTE* alpha, DWORD* flags) {
  UI_CALL(GetLayeredWindowAttributes(h, key, alpha, flags));
  Window* w = Find(h);
  if (w == nullptr || (w->exStyle & WS_EX_LAYERED) == 0) return FALSE;
  if (key != nullptr) *key = w->colourKey;
  if (alpha != nullptr) *alpha = w->alpha;
  if (flags != nullptr) *flags = w->lwaFlags;
  return TRUE;
}

// ---------------------------------------------------------------------------
// [SECTION] Modules
// ---------------------------------------------------------------------------

namespace {
// Only its address is used, as the module handle.
char g_user32;  // the window layer's module handle points here
}

// Only this one module is known, matched ASCII case-insensitively with or without its extension;
// any other name gives null.
HMODULE LoadLibrary(LPCSTR name) {
  if (name == nullptr) return nullptr;
  const std::string n = Lower(name);
  if (n == "user32.dll" || n == "user32") return reinterpret_cast<HMODULE>(&g_user32);
  return nullptr;
}

// TRUE only for this module's handle; nothing is counted or freed.
BOOL FreeLibrary(HMODULE module) { return module == reinterpret_cast<HMODULE>(&g_user32); }

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  // Lookups by ordinal are refused, and only one export is found by name.
  if (module != reinterpret_cast<HMODULE>(&g_user32) || name == nullptr || IS_INTRESOURCE(name)) return nullptr;
  if (strcmp(name, "SetLayeredWindowAttributes") == 0) {
    return reinterpret_cast<FARPROC>(&SetLayeredWindowAttributes);
  }
  return nullptr;
}
