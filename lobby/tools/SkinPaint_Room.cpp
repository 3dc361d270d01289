// The default skin of the room window:
//   Room_Grid.bmp             the table grid's background, 760 x 576
//   Room_Toolbar.bmp          the strip above the grid, 760 x 33
//   Room_ChatBack.bmp         behind the chat box, 228 x 158
//   Room_Zhuan.bmp            the player list's tiled background, 16 x 16
//   Room_Bt_<n>_<s>.bmp       桌子相关, 找座, 返回: 70 x 22, states Up, Over, Down
//   Room_Start_<s>.bmp        the start button, 40 x 20
//   Room_Table_<N>.bmp        a table of N seats with its cell (N = 2, 3, 4):
//                             185 x 172, 185 x 142, 185 x 190
//   Room_Seat_<k>_<s>.bmp     seat pictures of kinds 0-8, 36 x 36, states Up, Over
//   Room_Hand.bmp             a raised hand, 16 x 16
//   Room_Lock.bmp             the password lock, 14 x 16
//   Room_MJ_Game.bmp          a running mahjong game, 22 x 16
// Buttons of the caption, the page buttons, the scroll bars and the props
// are game selection's and the scroll bars' bitmaps.
#include <cstdio>
#include <string>

#include "lobby/tools/SkinPainter.h"

namespace {

constexpr COLORREF kFelt = RGB(46, 139, 87);
constexpr COLORREF kFeltEdge = RGB(120, 78, 40);
constexpr COLORREF kGridBack = RGB(233, 241, 250);

// A person seen from above: head and shoulders in the kind's colours; an
// empty seat is a grey stool.
void Seat(CSkinPaintJob& job, int kind, bool over) {
  CSkinCanvas b(36, 36, kSkinKey);
  if (kind == 0) {
    b.RoundRect(6, 6, 24, 24, 6, over ? RGB(200, 210, 222) : RGB(176, 186, 198), RGB(110, 120, 134));
  } else {
    const bool man = kind == 1 || kind == 3 || kind == 5 || kind == 7;
    const bool negative = kind >= 5;
    const bool playing = kind == 3 || kind == 4 || kind == 7 || kind == 8;
    COLORREF body = man ? RGB(52, 110, 200) : RGB(222, 86, 150);
    if (negative) body = man ? RGB(90, 70, 150) : RGB(170, 60, 110);
    if (over) body = CSkinCanvas::Mix(body, kSkinWhite, 1, 3);
    // The figure ends 8 pixels above the picture's bottom: a name under
    // the seat begins about there.
    b.Disc(18, 18, 10, body);
    b.Disc(18, 7, 6, RGB(250, 214, 170));
    if (playing) b.RoundRect(24, 17, 11, 11, 2, RGB(255, 204, 0), RGB(140, 100, 0));
    if (negative) b.Line(4, 4, 10, 4, RGB(200, 0, 0), 2);
  }
  char name[40];
  std::snprintf(name, sizeof name, "Room_Seat_%d_%s.bmp", kind, over ? "Over" : "Up");
  job.Save(b, name);
}

void Table(CSkinPaintJob& job, int seats, int w, int h, int tx, int ty, int tw, int th) {
  CSkinCanvas b(w, h, kSkinKey);
  b.RoundRect(tx, ty, tw, th, 10, kFelt, kFeltEdge);
  b.RoundOutline(tx + 1, ty + 1, tw - 2, th - 2, 9, kFeltEdge, kSkinKey);
  char name[32];
  std::snprintf(name, sizeof name, "Room_Table_%d.bmp", seats);
  job.Save(b, name);
}

void Button(CSkinPaintJob& job, const char* name, int w, int h, const char* text, COLORREF fill) {
  CSkinCanvas b(w, h, kSkinKey);
  b.GradientV(0, 0, w, h, CSkinCanvas::Mix(fill, kSkinWhite, 1, 2), fill);
  b.RoundOutline(0, 0, w, h, 4, kSkinOutline, kSkinKey);
  b.TextCentred(0, w, (h - 12) / 2 - 1, text, 12, kSkinWhite, 700);
  job.Save(b, name);
}

}  // namespace

ORV_SKIN_PAINTER(Room) {
  CSkinCanvas grid(760, 576, kGridBack);
  grid.RoundOutline(0, 0, 760, 576, 4, kSkinPanelBorder, kSkinKey);
  job.Save(grid, "Room_Grid.bmp");

  CSkinCanvas toolbar(760, 33, kSkinKey);
  toolbar.GradientV(0, 0, 760, 33, kSkinLight, kSkinBlue);
  toolbar.RoundOutline(0, 0, 760, 33, 4, kSkinOutline, kSkinKey);
  job.Save(toolbar, "Room_Toolbar.bmp");

  CSkinCanvas chat(228, 158, kSkinWhite);
  chat.RoundOutline(0, 0, 228, 158, 4, kSkinPanelBorder, kSkinKey);
  job.Save(chat, "Room_ChatBack.bmp");

  CSkinCanvas zhuan(16, 16, RGB(250, 244, 255));
  zhuan.Fill(0, 15, 16, 1, RGB(238, 230, 248));
  job.Save(zhuan, "Room_Zhuan.bmp");

  const char* const texts[] = {"桌子相关", "找座", "返回"};
  const char* const states[] = {"Up", "Over", "Down"};
  const COLORREF fills[] = {kSkinBlue, kSkinHighlight, kSkinCaptionBottom};
  for (int n = 0; n < 3; ++n)
    for (int s = 0; s < 3; ++s) {
      char name[40];
      std::snprintf(name, sizeof name, "Room_Bt_%d_%s.bmp", n, states[s]);
      Button(job, name, 70, 22, texts[n], fills[s]);
    }
  const COLORREF startFills[] = {RGB(230, 120, 20), RGB(250, 160, 50), RGB(190, 90, 10)};
  for (int s = 0; s < 3; ++s) {
    char name[40];
    std::snprintf(name, sizeof name, "Room_Start_%s.bmp", states[s]);
    Button(job, name, 40, 20, "开始", startFills[s]);
  }

  // A cell holds its table, seats and names: 185 wide, so four fit in the
  // grid's 741 pixels, and every seat's name (12 bytes, 72 pixels, where
  // the grid puts it) stays inside the cell and off the felt, on another
  // row than the name beside it in the next cell; the bottom
  // seat's name ends above the start button (25 from the cell's bottom),
  // whose row holds the table number. Skin_Room.ini places the seats, and
  // the table's name on the felt, clear of every seat and name.
  Table(job, 2, 185, 172, 52, 54, 80, 44);
  Table(job, 3, 185, 142, 50, 10, 72, 46);
  Table(job, 4, 185, 190, 64, 68, 68, 50);
  for (int kind = 0; kind < 9; ++kind) {
    Seat(job, kind, false);
    Seat(job, kind, true);
  }

  CSkinCanvas hand(16, 16, kSkinKey);
  hand.RoundRect(3, 6, 10, 9, 3, RGB(250, 214, 170), RGB(160, 110, 60));
  for (int f = 0; f < 4; ++f) hand.Fill(4 + 2 * f, 1 + (f == 0 || f == 3 ? 2 : 0), 2, 6, RGB(250, 214, 170));
  job.Save(hand, "Room_Hand.bmp");

  CSkinCanvas lock(14, 16, kSkinKey);
  lock.RoundOutline(3, 0, 8, 10, 3, RGB(90, 90, 90), kSkinKey);
  lock.RoundRect(0, 6, 14, 10, 2, RGB(230, 180, 30), RGB(120, 90, 10));
  lock.Fill(6, 9, 2, 4, RGB(80, 60, 0));
  job.Save(lock, "Room_Lock.bmp");

  CSkinCanvas mj(22, 16, kSkinKey);
  for (int t = 0; t < 3; ++t) mj.RoundRect(t * 7, 0, 7, 16, 1, kSkinWhite, RGB(20, 100, 60));
  mj.Fill(2, 5, 3, 6, RGB(200, 30, 30));
  job.Save(mj, "Room_MJ_Game.bmp");
}
