// What the scroll-bar and player-list tests share: a bar bitmap whose every
// cell has a colour of its own, a host window that keeps the scroll
// commands and notifications it gets, and the default skin beside the
// test program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/afx/afx.h"
#include "tests/platform/WinTestSupport.h"

namespace scrolltest {

// The room's player list's control id.
constexpr UINT kListId = 1012;

// The colour of cell (column, row) of the synthetic bar bitmap.
inline COLORREF CellColour(int column, int row) {
  return RGB(20 + column * 25, 40 + row * 70, 200 - column * 10);
}

// A 9 x 3 cell bar bitmap with cells `cell` pixels square, each cell
// filled with its colour except a one-pixel dark frame, so tiling shows.
inline HBITMAP MakeBarBitmap(int cell) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 9 * cell, 3 * cell);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 9; ++column) {
      RECT r{column * cell, row * cell, (column + 1) * cell, (row + 1) * cell};
      HBRUSH b = CreateSolidBrush(CellColour(column, row));
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

struct SScrollCommand {
  UINT message;
  UINT code;
  UINT pos;
  HWND bar;
  bool operator==(const SScrollCommand& o) const {
    return message == o.message && code == o.code && pos == o.pos && bar == o.bar;
  }
};

// A top-level window that keeps what its children tell it.
class CRecordingHost : public CWnd {
 public:
  std::vector<SScrollCommand> scrolls;
  std::vector<std::pair<UINT, UINT>> notifies;  // control id, code
  std::vector<UINT> wheels;                     // wheel deltas
  BOOL Make(int x, int y, int width, int height) {
    return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(x, y, x + width, y + height),
                    nullptr, 0);
  }
  std::vector<UINT> Codes() const {
    std::vector<UINT> c;
    for (const auto& s : scrolls) c.push_back(s.code);
    return c;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
      scrolls.push_back({message, LOWORD(static_cast<DWORD>(w)), HIWORD(static_cast<DWORD>(w)), reinterpret_cast<HWND>(l)});
      return 0;
    }
    if (message == WM_NOTIFY) {
      const auto* n = reinterpret_cast<const NMHDR*>(l);
      if (n != nullptr) notifies.emplace_back(static_cast<UINT>(n->idFrom), n->code);
    }
    if (message == WM_MOUSEWHEEL) {
      wheels.push_back(static_cast<UINT>(GET_WHEEL_DELTA_WPARAM(w)));
      return 0;
    }
    return CWnd::WindowProc(message, w, l);
  }
};

// The default skin the build painted beside this test program (OS path).
inline std::string DefaultSkinFile(const char* name) {
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  return (exe.parent_path() / "Skin" / name).string();
}

// A left click at a desktop point, each step handled.
inline void ClickAt(int x, int y) {
  platform::ui::MouseMove(x, y);
  platform::ui::PumpMessages();
  platform::ui::MouseButton(0, true);
  platform::ui::PumpMessages();
  platform::ui::MouseButton(0, false);
  platform::ui::PumpMessages();
}

// Presses the left button at one desktop point and moves to another, each
// step handled; the button stays down.
inline void PressAndMove(const CPoint& from, const CPoint& to) {
  platform::ui::MouseMove(from.x, from.y);
  platform::ui::PumpMessages();
  platform::ui::MouseButton(0, true);
  platform::ui::PumpMessages();
  platform::ui::MouseMove(to.x, to.y);
  platform::ui::PumpMessages();
}

}  // namespace scrolltest
