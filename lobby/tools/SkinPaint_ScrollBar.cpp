// Bitmaps of the skinned scroll bars and the player list's header:
//   ScrollBar.bmp           117 x 39: 9 cells of 13 x 13 a row (up, down,
//                           thumb, track of a vertical bar; left, right,
//                           thumb, track of a horizontal one; the corner),
//                           rows normal, under the pointer, pressed; the
//                           size the room and the game selection load
//   PlayerList_HeadStart.bmp  2 x 16  a header title's left edge
//   PlayerList_HeadSpan.bmp   1 x 16  its middle, stretched
//   PlayerList_HeadEnd.bmp    2 x 16  its right edge
//   PlayerList_HeadDown.bmp   1 x 16  the pressed middle
// A skin names them in [ScrollBarBmp] and [PlayerListHeader].
#include "lobby/tools/SkinPainter.h"

namespace {

constexpr int kCell = 13;
constexpr COLORREF kTrack = RGB(226, 236, 249);
constexpr COLORREF kTrackEdge = RGB(200, 218, 242);

enum ScrollArrow { kUp, kDown, kLeft, kRight };

void ArrowGlyph(CSkinCanvas& c, int x0, int y0, ScrollArrow a, COLORREF colour) {
  // A small filled triangle in the middle of the cell.
  for (int i = 0; i < 4; ++i) {
    const int from = 6 - i, len = 2 * i + 1;
    switch (a) {
      case kUp: c.Fill(x0 + from, y0 + 4 + i, len, 1, colour); break;
      case kDown: c.Fill(x0 + from, y0 + 8 - i, len, 1, colour); break;
      case kLeft: c.Fill(x0 + 4 + i, y0 + from, 1, len, colour); break;
      case kRight: c.Fill(x0 + 8 - i, y0 + from, 1, len, colour); break;
    }
  }
}

struct RowLook {
  COLORREF top;
  COLORREF bottom;
  COLORREF glyph;
};
const RowLook kRows[3] = {
    {RGB(236, 244, 253), kSkinLight, kSkinOutline},
    {RGB(246, 250, 255), kSkinHighlight, kSkinOutline},
    {kSkinBlue, kSkinOutline, kSkinWhite},
};

void ArrowCell(CSkinCanvas& c, int column, int row, ScrollArrow a) {
  const int x = column * kCell, y = row * kCell;
  c.Fill(x, y, kCell, kCell, kTrack);
  c.GradientV(x, y, kCell, kCell, kRows[row].top, kRows[row].bottom);
  c.RoundOutline(x, y, kCell, kCell, 2, kSkinOutline, kTrack);
  ArrowGlyph(c, x, y, a, kRows[row].glyph);
}

// The thumb: caps of 3 pixels at both ends along the bar and a middle that
// tiles, cut from one long thumb painted whole so the pieces meet.
void ThumbCell(CSkinCanvas& c, int column, int row, bool vertical) {
  constexpr int kLong = 40, kCap = 3;
  const int w = vertical ? kCell : kLong, h = vertical ? kLong : kCell;
  CSkinCanvas whole(w, h, kTrack);
  for (int i = 0; i < kCell; ++i) {
    const COLORREF across = CSkinCanvas::Mix(kRows[row].top, kRows[row].bottom, i, kCell - 1);
    if (vertical) whole.Fill(i, 0, 1, h, across);
    else whole.Fill(0, i, w, 1, across);
  }
  if (vertical) whole.RoundOutline(1, 0, kCell - 2, kLong, 3, kSkinOutline, kTrack);
  else whole.RoundOutline(0, 1, kLong, kCell - 2, 3, kSkinOutline, kTrack);
  if (vertical) {
    whole.Fill(0, 0, 1, h, kTrack);
    whole.Fill(kCell - 1, 0, 1, h, kTrack);
  } else {
    whole.Fill(0, 0, w, 1, kTrack);
    whole.Fill(0, kCell - 1, w, 1, kTrack);
  }
  const int x = column * kCell, y = row * kCell, mid = kLong / 2 - (kCell - 2 * kCap) / 2;
  if (vertical) {
    c.Copy(x, y, whole, 0, 0, kCell, kCap);
    c.Copy(x, y + kCap, whole, 0, mid, kCell, kCell - 2 * kCap);
    c.Copy(x, y + kCell - kCap, whole, 0, kLong - kCap, kCell, kCap);
  } else {
    c.Copy(x, y, whole, 0, 0, kCap, kCell);
    c.Copy(x + kCap, y, whole, mid, 0, kCell - 2 * kCap, kCell);
    c.Copy(x + kCell - kCap, y, whole, kLong - kCap, 0, kCap, kCell);
  }
}

void TrackCell(CSkinCanvas& c, int column, int row, bool vertical) {
  const int x = column * kCell, y = row * kCell;
  c.Fill(x, y, kCell, kCell, kTrack);
  if (vertical) {
    c.Fill(x, y, 1, kCell, kTrackEdge);
    c.Fill(x + kCell - 1, y, 1, kCell, kTrackEdge);
  } else {
    c.Fill(x, y, kCell, 1, kTrackEdge);
    c.Fill(x, y + kCell - 1, kCell, 1, kTrackEdge);
  }
}

}  // namespace

ORV_SKIN_PAINTER(ScrollBar) {
  CSkinCanvas bar(9 * kCell, 3 * kCell, kTrack);
  for (int row = 0; row < 3; ++row) {
    ArrowCell(bar, 0, row, kUp);
    ArrowCell(bar, 1, row, kDown);
    ThumbCell(bar, 2, row, true);
    TrackCell(bar, 3, row, true);
    ArrowCell(bar, 4, row, kLeft);
    ArrowCell(bar, 5, row, kRight);
    ThumbCell(bar, 6, row, false);
    TrackCell(bar, 7, row, false);
    bar.Fill(8 * kCell, row * kCell, kCell, kCell, kTrackEdge);
    bar.Fill(8 * kCell + 1, row * kCell + 1, kCell - 2, kCell - 2, kTrack);
  }
  job.Save(bar, "ScrollBar.bmp");

  // The header: a warm gradient with darker edges between titles.
  const COLORREF top = RGB(214, 160, 84), bottom = RGB(168, 112, 44), edge = RGB(122, 78, 28);
  CSkinCanvas start(2, 16, top), span(1, 16, top), end(2, 16, top), down(1, 16, top);
  start.GradientV(0, 0, 2, 16, top, bottom);
  start.Fill(0, 0, 1, 16, RGB(236, 196, 132));
  span.GradientV(0, 0, 1, 16, top, bottom);
  end.GradientV(0, 0, 2, 16, top, bottom);
  end.Fill(1, 0, 1, 16, edge);
  down.GradientV(0, 0, 1, 16, bottom, top);
  job.Save(start, "PlayerList_HeadStart.bmp");
  job.Save(span, "PlayerList_HeadSpan.bmp");
  job.Save(end, "PlayerList_HeadEnd.bmp");
  job.Save(down, "PlayerList_HeadDown.bmp");
}
