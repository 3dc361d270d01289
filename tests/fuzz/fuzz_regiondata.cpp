// Makes a region from untrusted region data (a skin's region cache file),
// exports it again and draws through it.
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // The cache file's bytes arrive unaligned.
  std::vector<uint8_t> copy(data, data + size);
  HRGN rgn = ExtCreateRegion(nullptr, static_cast<DWORD>(size), reinterpret_cast<const RGNDATA*>(copy.data()));
  if (rgn == nullptr) return 0;
  const DWORD need = GetRegionData(rgn, 0, nullptr);
  std::vector<char> out(need);
  if (GetRegionData(rgn, need, reinterpret_cast<RGNDATA*>(out.data())) != need) __builtin_trap();
  HRGN again = ExtCreateRegion(nullptr, need, reinterpret_cast<const RGNDATA*>(out.data()));
  if (again == nullptr || !EqualRgn(rgn, again)) __builtin_trap();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(32, 32, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  SelectClipRgn(dc, rgn);
  RECT all{-5, -5, 40, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  OffsetRgn(again, 7, -3);
  CombineRgn(again, again, rgn, RGN_XOR);
  FillRgn(dc, again, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
  DeleteObject(again);
  DeleteObject(rgn);
  return 0;
}
