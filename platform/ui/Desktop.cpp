// The desktop frame: every shown top-level window's surface, bottom to
// top, through its window region and with its layered alpha.
//
// Limits: alpha is per window (layered windows), not per pixel.
// Depends on: pixman; WinPrivate.h.
#include <pixman.h>

#include <algorithm>

#include "platform/ui/WinPrivate.h"

namespace platform::ui {

namespace {

// Keeps one frame bitmap the size of the desktop and refills it on each ComposeFrame: every window
// waiting to paint is painted first, then the frame is filled with the background colour and each
// shown top-level surface is drawn over it. Desktop()->children is walked from its end, so earlier
// entries are drawn later and land on top. Each surface is clipped to its screen rectangle, to its
// window region moved to screen coordinates, and to the frame. Layered windows with LWA_ALPHA
// below 255 blend OVER through a solid alpha mask, and all others are copied with SRC.
BitmapObject* g_frame = nullptr;
uint32_t g_background = 0x3A6EA5;  // a quiet blue where no window is
Backend* g_backend = nullptr;

// The frame is made on first use; after that the same object is reused when the size changes, its
// pixels reallocated and zeroed. Sides below 1 are raised to 1, so a 0 x 0 desktop still gives a 1
// x 1 frame.
BitmapObject* Frame() {
  const SIZE s = GetDesktopSize();
  if (g_frame == nullptr) {
    g_frame = NewBitmap(std::max<LONG>(1, s.cx), std::max<LONG>(1, s.cy), false);
  } else if (g_frame->width != s.cx || g_frame->height != s.cy) {
    g_frame->width = std::max<LONG>(1, s.cx);
    g_frame->height = std::max<LONG>(1, s.cy);
    // The product is taken in size_t so a large width times height cannot overflow int.
    g_frame->px.assign(static_cast<size_t>(g_frame->width) * static_cast<size_t>(g_frame->height), 0);
  }
  return g_frame;
}

void Compose(BitmapObject* frame) {
  std::fill(frame->px.begin(), frame->px.end(), g_background);
  // Wraps the frame's own pixels, one 32-bit word each, so the stride is width * 4; the x8 format
  // ignores the top byte.
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, frame->width, frame->height, frame->px.data(),
                                                 frame->width * 4);
  const std::vector<Window*>& tops = Desktop()->children;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* t = *it;
    if (!IsShown(t) || t->surface == nullptr) continue;
    const RECT r = ScreenRect(t);
    BitmapObject* s = t->surface;
    Rgn clip(r);
    // A window region is kept in window coordinates; it is moved by the window's screen origin
    // before it narrows the clip.
    if (RegionObject* rg = AsRegion(t->region)) {
      Rgn shape;
      pixman_region32_copy(shape.get(), &rg->rgn);
      shape.Translate(r.left, r.top);
      clip.Intersect(shape);
    }
    clip.Intersect(RECT{0, 0, frame->width, frame->height});
    if (clip.Empty()) continue;
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, s->width, s->height, s->px.data(), s->width * 4);
    // The clip on the destination limits the composite to the visible shape; it is reset below so
    // it does not restrict the next window.
    pixman_image_set_clip_region32(dst, clip.get());
    const bool translucent = (t->exStyle & WS_EX_LAYERED) != 0 && (t->lwaFlags & LWA_ALPHA) != 0 && t->alpha < 255;
    if (translucent) {
      // Multiplying by 257 maps 0..255 onto pixman's 0..65535, e.g. alpha 128 gives 32896.
      const pixman_color_t a{0, 0, 0, static_cast<uint16_t>(t->alpha * 257)};
      pixman_image_t* mask = pixman_image_create_solid_fill(&a);
      pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, r.left, r.top, s->width, s->height);
      pixman_image_unref(mask);
    } else {
      // Opaque windows replace the pixels under them inside the clip.
      pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, r.left, r.top, s->width, s->height);
    }
    pixman_image_set_clip_region32(dst, nullptr);
    pixman_image_unref(src);
  }
  pixman_image_unref(dst);
}

}  // namespace

Backend* CurrentBackend() { return g_backend; }
void SetBackend(Backend* b) { g_backend = b; }

void SetDesktopSize(int width, int height) {
  width = std::clamp(width, 1, kMaxBitmapSide);
  height = std::clamp(height, 1, kMaxBitmapSide);
  platform::SetScreenSize(width, height);
  OnUi([&] {
    Desktop()->rect = RECT{0, 0, width, height};
    Desktop()->client = Desktop()->rect;
    MarkDesktopDirty();
  });
}

SIZE GetDesktopSize() { return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void SetDesktopColour(COLORREF colour) {
  OnUi([&] {
    g_background = ToPixel(colour);
    MarkDesktopDirty();
  });
}

// Paints what waits and composes; the frame stays the layer's.
BitmapObject* ComposeFrame() {
  // The guard caps painting at 100000 windows per frame, so a window that keeps asking to be
  // painted cannot hang composition.
  for (int guard = 0; guard < 100000; ++guard) {
    Window* next = NextToPaint();
    if (next == nullptr) break;
    DispatchPaint(next);
  }
  CollectGraveyard();
  BitmapObject* f = Frame();
  if (f != nullptr) Compose(f);
  // The dirty mark is cleared only after the frame is composed.
  ClearDesktopDirty();
  return f;
}

HBITMAP ComposeDesktop() {
  // The frame object itself is handed out as the bitmap, so it is overwritten by the next
  // composition.
  return OnUi([] { return reinterpret_cast<HBITMAP>(ComposeFrame()); });
}

bool SaveDesktopPng(const std::string& osPath) {
  return OnUi([&] { return platform::SaveBitmapPng(reinterpret_cast<HBITMAP>(ComposeFrame()), osPath); });
}

}  // namespace platform::ui
