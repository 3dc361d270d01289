// A game window's layout file from untrusted bytes: read into the layout of
// every game window class, then every anchor placed at the file's limits
// and far outside them, and a window of each class (never built: no device
// or pictures needed) laid out at those sizes. Placed anchors must stay
// within what a screen holds.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "gamesdk/windows/2B2KGameWnd.h"
#include "gamesdk/windows/MaJiangGameWnd.h"
#include "gamesdk/windows/NGNGameWnd.h"
#include "gamesdk/windows/Poker2GameWnd.h"
#include "gamesdk/windows/Poker4GameWnd.h"
#include "gamesdk/windows/Poker4GameWnd_2.h"
#include "gamesdk/windows/Poker4GameWnd_3.h"
#include "gamesdk/windows/PokerGameWnd.h"
#include "gamesdk/windows/Q2KGameWnd.h"
#include "platform/core/Path.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

// The layout file of this process, removed at exit.
const std::string& LayoutPath() {
  static const std::string path = orvfuzz::ScratchFolder("layout") + "/layout.ini";
  return path;
}

struct SWindowClass {
  CWndPosLayout& (*layout)();
  std::unique_ptr<CGameWnd> (*make)();
};

template <class W>
SWindowClass ClassOf() {
  return {[]() -> CWndPosLayout& { return W::Layout(); },
          []() -> std::unique_ptr<CGameWnd> { return std::make_unique<W>(); }};
}

const SWindowClass kClasses[] = {
    ClassOf<CMaJiangGameWnd>(), ClassOf<CPokerGameWnd>(),    ClassOf<CPoker2GameWnd>(),
    ClassOf<CPoker4GameWnd>(),  ClassOf<CQ2KGameWnd>(),      ClassOf<C2B2KGameWnd>(),
    ClassOf<CPoker4_2GameWnd>(), ClassOf<CPoker4_3GameWnd>(), ClassOf<CNGNGameWnd>(),
};

bool OnAScreen(CPoint p) {
  return p.x >= -platform::kCoordLimit && p.x <= platform::kCoordLimit && p.y >= -platform::kCoordLimit &&
         p.y <= platform::kCoordLimit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  if (FILE* f = fopen(LayoutPath().c_str(), "wb")) {
    if (size > 0) fwrite(data, 1, size, f);
    fclose(f);
  }
  // One window of each class for the whole run: they take new sizes as
  // often as asked.
  static std::unique_ptr<CGameWnd> windows[sizeof kClasses / sizeof kClasses[0]];
  for (size_t k = 0; k < sizeof kClasses / sizeof kClasses[0]; ++k) {
    CWndPosLayout& layout = kClasses[k].layout();
    if (!layout.LoadFile(platform::ToSystemPath(LayoutPath()).c_str())) __builtin_trap();
    const CSize sizes[] = {CSize(MIN_DX_WND_WIDTH, MIN_DX_WND_HEIGHT), CSize(MAX_DX_WND_WIDTH, MAX_DX_WND_HEIGHT),
                           CSize(INT_MAX, INT_MIN), CSize(0, 0)};
    for (int i = 0; i < layout.GetCount(); ++i) {
      for (const CSize s : sizes) {
        if (!OnAScreen(layout.Place(i, s.cx, s.cy))) __builtin_trap();
      }
    }
    if (!windows[k]) windows[k] = kClasses[k].make();
    for (CRect screen : {CRect(0, 0, 0, 0), CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), CRect(0, 0, 800, 600)}) {
      windows[k]->SetScreenRect(screen);
    }
  }
  return 0;
}
