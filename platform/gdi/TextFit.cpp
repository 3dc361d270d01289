// The text-fit check that tests turn on: controls hand it the text they
// are about to draw and where they draw it. The text is
// drawn once more, unclipped, into a scratch bitmap, and its ink is found.
//
// Limits: one sink per process; costs a scratch bitmap of the text's size
//   per check, only while the sink is set.
// Depends on: the drawing layer's DCs, bitmaps and DrawText.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace platform {

namespace {

std::atomic<TextFitSink> g_textFitSink{nullptr};

// Scratch room around the text's box, where ink that leaves it lands.
constexpr int kTextFitMargin = 32;

// The ink of `text` laid out in `drawn` (DC coordinates); empty without ink.
RECT TextInk(HDC dc, LPCSTR text, const RECT& drawn, UINT format) {
  RECT layout{0, 0, drawn.right - drawn.left, 0};
  DrawText(dc, text, -1, &layout, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
  const int width = std::max<int>(drawn.right - drawn.left, layout.right) + 2 * kTextFitMargin;
  const int height = std::max<int>(drawn.bottom - drawn.top, layout.bottom) + 2 * kTextFitMargin;
  RECT ink{0, 0, 0, 0};
  HDC scratch = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  if (scratch == nullptr || bitmap == nullptr) {
    if (scratch != nullptr) DeleteDC(scratch);
    if (bitmap != nullptr) DeleteObject(bitmap);
    return ink;
  }
  HGDIOBJ oldBitmap = SelectObject(scratch, bitmap);
  HGDIOBJ oldFont = SelectObject(scratch, GetCurrentObject(dc, OBJ_FONT));
  const RECT all{0, 0, width, height};
  FillRect(scratch, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(scratch, RGB(0, 0, 0));
  SetBkMode(scratch, TRANSPARENT);
  RECT at{kTextFitMargin, kTextFitMargin, kTextFitMargin + (drawn.right - drawn.left),
          kTextFitMargin + (drawn.bottom - drawn.top)};
  DrawText(scratch, text, -1, &at, format | DT_NOCLIP);
  SelectObject(scratch, oldFont);
  SelectObject(scratch, oldBitmap);
  std::vector<DWORD> px(static_cast<size_t>(width) * static_cast<size_t>(height));
  const LONG bytes = static_cast<LONG>(px.size() * sizeof(DWORD));
  if (GetBitmapBits(bitmap, bytes, px.data()) == bytes) {
    bool any = false;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if ((px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 0xFFFFFF) == 0xFFFFFF) {
          continue;
        }
        if (!any) ink = RECT{x, y, x + 1, y + 1};
        any = true;
        ink.left = std::min<LONG>(ink.left, x);
        ink.top = std::min<LONG>(ink.top, y);
        ink.right = std::max<LONG>(ink.right, x + 1);
        ink.bottom = std::max<LONG>(ink.bottom, y + 1);
      }
    }
    if (any) {
      // Back to DC coordinates.
      const LONG dx = drawn.left - kTextFitMargin, dy = drawn.top - kTextFitMargin;
      ink = RECT{ink.left + dx, ink.top + dy, ink.right + dx, ink.bottom + dy};
    }
  }
  DeleteDC(scratch);
  DeleteObject(bitmap);
  return ink;
}

}  // namespace

void SetTextFitSink(TextFitSink sink) { g_textFitSink.store(sink); }

void CheckTextFits(HDC dc, const char* control, LPCSTR text, const RECT& drawn, UINT format, const RECT& box) {
  const TextFitSink sink = g_textFitSink.load();
  if (sink == nullptr || text == nullptr || *text == '\0' || (format & DT_END_ELLIPSIS) != 0) return;
  RECT shows{};
  if (GetClipBox(dc, &shows) == ERROR) return;
  if (box.left < shows.left || box.top < shows.top || box.right > shows.right || box.bottom > shows.bottom) return;
  const RECT ink = TextInk(dc, text, drawn, format);
  if (ink.left >= ink.right) return;
  if ((format & DT_NOCLIP) == 0) {
    shows = RECT{std::max(shows.left, drawn.left), std::max(shows.top, drawn.top), std::min(shows.right, drawn.right),
                 std::min(shows.bottom, drawn.bottom)};
  }
  const int inkWidth = ink.right - ink.left, inkHeight = ink.bottom - ink.top;
  const int width = std::max<int>(shows.right - shows.left, 0), height = std::max<int>(shows.bottom - shows.top, 0);
  if (inkWidth <= width && inkHeight <= height) return;
  char where[128];
  std::snprintf(where, sizeof where, "\" is %d x %d pixels of ink where %d x %d show", inkWidth, inkHeight, width,
                height);
  sink(std::string(control != nullptr ? control : "a control") + " text \"" + text + where);
}

}  // namespace platform
