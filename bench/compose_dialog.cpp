// Time to compose a 1024 x 768 skinned dialog in memory, the way the skin
// window, the skinned buttons and statics draw it: a frame cut from one
// skin bitmap (corners copied, edges stretched or tiled), a stretched
// client background, masked button bitmaps and a few dozen lines of text.
// Beside it, for scale, one plain copy of a 1024 x 768 frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/afx/afx.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
const COLORREF kKey = RGB(255, 0, 255);

struct Dc {
  explicit Dc(int w, int h) {
    dc = CreateCompatibleDC(nullptr);
    bm = CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bm);
  }
  ~Dc() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
};

// The skin: a 256 x 256 bitmap with a pattern, the frame parts in its top
// rows, eight 80 x 24 button faces with key-coloured corners below.
struct Skin {
  Skin() : skin(256, 256), background(64, 64) {
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        COLORREF c = RGB(static_cast<BYTE>(x), static_cast<BYTE>(y), static_cast<BYTE>(x ^ y));
        if (y >= 64 && x < 80 && ((x % 80) < 3 || (x % 80) > 76) && ((y - 64) % 24 < 3)) c = kKey;
        SetPixel(skin.dc, x, y, c);
      }
    }
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) SetPixel(background.dc, x, y, RGB(200, static_cast<BYTE>(150 + y), static_cast<BYTE>(100 + x)));
    }
    // The button mask once, as the button builds it when it takes its bitmaps.
    HBITMAP monoBm = CreateBitmap(80, 24 * 8, 1, 1, nullptr);
    monoDc = CreateCompatibleDC(nullptr);
    monoOld = SelectObject(monoDc, monoBm);
    SetBkColor(skin.dc, kKey);
    BitBlt(monoDc, 0, 0, 80, 24 * 8, skin.dc, 0, 64, SRCCOPY);
    SetTextColor(skin.dc, RGB(255, 255, 255));
    SetBkColor(skin.dc, RGB(0, 0, 0));
    BitBlt(skin.dc, 0, 64, 80, 24 * 8, monoDc, 0, 0, SRCAND);
    font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  }
  ~Skin() {
    DeleteObject(SelectObject(monoDc, monoOld));
    DeleteDC(monoDc);
    DeleteObject(font);
  }
  Dc skin, background;
  HDC monoDc;
  HGDIOBJ monoOld;
  HFONT font;
};

void Compose(Skin& s, HDC frame) {
  // Client background stretched, then the frame: corners, stretched top
  // and bottom edges, tiled side edges.
  SetStretchBltMode(frame, COLORONCOLOR);
  StretchBlt(frame, 4, 30, kWidth - 8, kHeight - 34, s.background.dc, 0, 0, 64, 64, SRCCOPY);
  BitBlt(frame, 0, 0, 40, 30, s.skin.dc, 0, 0, SRCCOPY);
  BitBlt(frame, kWidth - 40, 0, 40, 30, s.skin.dc, 200, 0, SRCCOPY);
  StretchBlt(frame, 40, 0, kWidth - 80, 30, s.skin.dc, 40, 0, 16, 30, SRCCOPY);
  for (int y = 30; y < kHeight - 4; y += 32) {
    BitBlt(frame, 0, y, 4, 32, s.skin.dc, 0, 30, SRCCOPY);
    BitBlt(frame, kWidth - 4, y, 4, 32, s.skin.dc, 4, 30, SRCCOPY);
  }
  StretchBlt(frame, 0, kHeight - 4, kWidth, 4, s.skin.dc, 0, 60, 16, 4, SRCCOPY);
  // Caption text clipped to its band, away from the caption buttons.
  HGDIOBJ oldFont = SelectObject(frame, s.font);
  SetBkMode(frame, TRANSPARENT);
  SetTextColor(frame, RGB(255, 255, 255));
  ExcludeClipRect(frame, kWidth - 80, 0, kWidth, 30);
  RECT caption{10, 2, kWidth - 10, 28};
  DrawText(frame, "碧澜苑 - 游戏选择 1.0.0.1", -1, &caption, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  SelectClipRgn(frame, nullptr);
  // Twenty masked buttons with centred titles.
  for (int i = 0; i < 20; ++i) {
    const int x = 20 + (i % 10) * 95, y = 60 + (i / 10) * 40, face = i % 8;
    SetTextColor(frame, RGB(0, 0, 0));
    SetBkColor(frame, RGB(255, 255, 255));
    BitBlt(frame, x, y, 80, 24, s.monoDc, 0, face * 24, SRCAND);
    BitBlt(frame, x, y, 80, 24, s.skin.dc, 0, 64 + face * 24, SRCPAINT);
    RECT r{x, y, x + 80, y + 24};
    SetTextColor(frame, RGB(30, 30, 90));
    DrawText(frame, "进入房间", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  // Forty lines of list and chat text: cells with ellipsis, wrapped chat.
  SetTextColor(frame, RGB(0, 0, 0));
  for (int i = 0; i < 30; ++i) {
    RECT cell{790, 150 + i * 16, 1010, 166 + i * 16};
    DrawText(frame, "12345  玩家昵称很长很长很长  功力 1024.5  正在游戏", -1, &cell,
             DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
  }
  for (int i = 0; i < 10; ++i) {
    RECT chat{30, 200 + i * 40, 740, 240 + i * 40};
    DrawText(frame, "[系统提示] 欢迎来到碧澜苑，祝您游戏愉快！Welcome to the lobby, have a good game.", -1, &chat,
             DT_WORDBREAK | DT_LEFT);
  }
  SelectObject(frame, oldFont);
}

void BM_ComposeDialog(benchmark::State& state) {
  Skin skin;
  Dc frame(kWidth, kHeight);
  Compose(skin, frame.dc);  // glyphs cached as after the first paint
  for (auto _ : state) {
    Compose(skin, frame.dc);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeDialog)->Unit(benchmark::kMillisecond);

void BM_PlainFrameCopy(benchmark::State& state) {
  Dc a(kWidth, kHeight), b(kWidth, kHeight);
  for (auto _ : state) {
    BitBlt(b.dc, 0, 0, kWidth, kHeight, a.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainFrameCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
