// The default skin of game selection, its splash, the props bar and the
// broadcast dialogs:
//   GS_Caption.bmp          the 1024 x 106 banner with the brand
//   GS_Page_<n>_<s>.bmp     the six page buttons, 52 x 50, states Up, Over,
//                           Down: an icon over the label, 冲值 a coin, 主页 a
//                           house, 论坛 speech bubbles, QQ a penguin, 个人资料
//                           a person, 商城 a shopping cart
//   GS_Min_<s>.bmp, GS_Close_<s>.bmp
//                           the caption buttons, 28 x 20
//   GS_InfoOpen_<s>.bmp, GS_InfoClose_<s>.bmp
//                           the own-player pop-up buttons, 50 x 20
//   GS_Table.bmp            the own-player panel, 246 x 79
//   GS_Logo.bmp             the (hidden) logo
//   GS_TreeScroll.bmp       the tree's scroll-bar parts, 117 x 39
//   Loading_Bg.bmp          the splash, 240 x 80
//   QianLi_Input_Bg.bmp     the broadcast input, 300 x 168
//   QianLi_OK_<s>.bmp       its OK button, 86 x 44, states Normal, Hover,
//                           Down, Disabled
//   QianLi_Chat_Bg.bmp      the broadcast pop-up, 520 x 97
//   PropBar_Bg.bmp          the props bar, 230 x 94
//   Item_<id>.bmp, Item_2_<id>.bmp
//                           props 1007 and 1008, 40 x 40, and their
//                           highlight
// and the game logos of "GameLogo\" (16 x 16, one a game of the platform)
// that "GameLogo\game_logo.txt" names.
#include <string>

#include "lobby/tools/SkinPainter.h"

namespace {

constexpr COLORREF kInk = RGB(36, 58, 92);
constexpr COLORREF kLogoKey = RGB(1, 254, 127);

// A loudspeaker (the broadcast prop's picture) in a w-wide box at (x, y).
void Horn(CSkinCanvas& c, int x, int y, int size, COLORREF body, COLORREF wave) {
  const int s = size;
  c.Fill(x, y + s * 3 / 8, s / 4, s / 4, body);
  for (int i = 0; i < s / 3; ++i) c.Fill(x + s / 4 + i, y + s * 3 / 8 - i * 3 / 4, 1, s / 4 + i * 3 / 2, body);
  for (int k = 0; k < 2; ++k) {
    const int r = s / 6 + k * s / 8;
    const int cx = x + s * 2 / 3, cy = y + s / 2;
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = 0; dx <= r; ++dx) {
        const int d = dx * dx + dy * dy;
        if (d <= r * r && d >= (r - 2) * (r - 2) && dx * 2 > (dy < 0 ? -dy : dy)) c.Pixel(cx + dx, cy + dy, wave);
      }
    }
  }
}

const char* const kStates[] = {"Up", "Over", "Down"};

// The page buttons' icons: each fills the 26 x 26 square from (x, y),
// above the button's label, in hard edges as the rest of the skin, so that
// the six tell apart at a glance at their size.
constexpr COLORREF kIconInk = RGB(24, 70, 140);

void CoinIcon(CSkinCanvas& c, int x, int y) {
  const int cx = x + 13, cy = y + 13;
  const COLORREF dark = RGB(156, 98, 0);
  c.Ellipse(cx, cy, 11, 11, dark);
  c.Ellipse(cx, cy, 9, 9, RGB(255, 208, 56));
  // ¥: two arms meeting over a stem with two bars.
  c.Line(cx - 4, cy - 6, cx - 1, cy - 1, dark, 2);
  c.Line(cx + 4, cy - 6, cx + 1, cy - 1, dark, 2);
  c.Fill(cx - 1, cy - 1, 2, 8, dark);
  c.Fill(cx - 4, cy + 1, 8, 1, dark);
  c.Fill(cx - 4, cy + 4, 8, 1, dark);
}

void HouseIcon(CSkinCanvas& c, int x, int y) {
  const int cx = x + 13;
  c.Fill(cx + 5, y + 3, 3, 7, RGB(150, 60, 40));  // the chimney, behind the roof
  c.Triangle(cx - 13, y + 13, cx, y + 1, cx + 13, y + 13, RGB(222, 84, 64));
  c.Fill(cx - 9, y + 13, 18, 12, kSkinWhite);
  c.Fill(cx - 2, y + 17, 5, 8, kIconInk);            // the door
  c.Fill(cx - 7, y + 15, 4, 4, RGB(120, 180, 240));  // the windows
  c.Fill(cx + 4, y + 15, 4, 4, RGB(120, 180, 240));
}

void BubblesIcon(CSkinCanvas& c, int x, int y) {
  // The answered remark behind, its answer in front, each with its tail.
  c.Triangle(x + 3, y + 12, x + 8, y + 12, x + 2, y + 17, kSkinOutline);
  c.RoundRect(x, y + 1, 17, 13, 4, kSkinLight, kSkinOutline);
  c.Triangle(x + 18, y + 22, x + 23, y + 22, x + 24, y + 26, kSkinOutline);
  c.RoundRect(x + 8, y + 9, 18, 15, 4, kSkinWhite, kSkinOutline);
  c.Triangle(x + 19, y + 22, x + 22, y + 22, x + 23, y + 24, kSkinWhite);
  for (int i = 0; i < 3; ++i) c.Fill(x + 12 + 4 * i, y + 15, 2, 2, kIconInk);
}

void PenguinIcon(CSkinCanvas& c, int x, int y) {
  const int cx = x + 13;
  const COLORREF black = RGB(28, 32, 44), orange = RGB(250, 170, 24), red = RGB(220, 36, 36);
  c.Ellipse(cx - 4, y + 24, 3, 1, orange);  // feet
  c.Ellipse(cx + 4, y + 24, 3, 1, orange);
  c.Ellipse(cx, y + 13, 9, 11, black);
  c.Ellipse(cx, y + 18, 6, 5, kSkinWhite);
  c.Ellipse(cx - 3, y + 6, 1, 2, kSkinWhite);
  c.Ellipse(cx + 3, y + 6, 1, 2, kSkinWhite);
  c.Fill(cx - 3, y + 6, 1, 2, black);
  c.Fill(cx + 3, y + 6, 1, 2, black);
  c.Ellipse(cx, y + 10, 3, 1, orange);  // the beak
  c.Fill(cx - 7, y + 13, 15, 2, red);   // the scarf and its end
  c.Fill(cx + 3, y + 15, 3, 4, red);
}

void PersonIcon(CSkinCanvas& c, int x, int y) {
  const int cx = x + 13;
  c.Dome(cx, y + 25, 11, 10, kSkinWhite);  // shoulders
  c.Triangle(cx - 3, y + 15, cx + 3, y + 15, cx, y + 20, kIconInk);  // the collar
  c.Ellipse(cx, y + 7, 5, 5, kSkinWhite);
}

void CartIcon(CSkinCanvas& c, int x, int y) {
  c.Fill(x + 1, y + 4, 5, 2, kSkinWhite);  // the grip
  c.Line(x + 5, y + 4, x + 8, y + 19, kSkinWhite, 2);
  // The basket, wider at its top, with its wires.
  c.Triangle(x + 6, y + 8, x + 25, y + 8, x + 9, y + 18, kSkinWhite);
  c.Triangle(x + 25, y + 8, x + 22, y + 18, x + 9, y + 18, kSkinWhite);
  for (int i = 0; i < 3; ++i) c.Fill(x + 12 + 4 * i, y + 9, 1, 9, kSkinBlue);
  c.Fill(x + 8, y + 13, 16, 1, kSkinBlue);
  c.Fill(x + 8, y + 20, 16, 2, kSkinWhite);
  c.Ellipse(x + 11, y + 24, 2, 2, kSkinWhite);
  c.Ellipse(x + 21, y + 24, 2, 2, kSkinWhite);
}

// Labels as the game-selection dialog's resource names its buttons.
struct SPageButton {
  const char* label;
  void (*icon)(CSkinCanvas& c, int x, int y);
};
const SPageButton kPageButtons[] = {{"冲值", CoinIcon},  {"主页", HouseIcon},      {"论坛", BubblesIcon},
                                    {"QQ", PenguinIcon}, {"个人资料", PersonIcon}, {"商城", CartIcon}};

void PageButtons(CSkinPaintJob& job) {
  const COLORREF tops[] = {RGB(96, 164, 238), RGB(130, 190, 250), RGB(40, 100, 186)};
  const COLORREF bottoms[] = {RGB(44, 108, 200), RGB(70, 140, 226), RGB(52, 118, 204)};
  for (int n = 0; n < 6; ++n) {
    for (int s = 0; s < 3; ++s) {
      const int d = s == 2 ? 1 : 0;  // pressed: everything a pixel down and right
      CSkinCanvas b(52, 50, kSkinKey);
      b.GradientV(0, 0, 52, 50, tops[s], bottoms[s]);
      b.RoundOutline(0, 0, 52, 50, 6, RGB(24, 78, 150), kSkinKey);
      kPageButtons[n].icon(b, 13 + d, 4 + d);
      b.TextCentred(d, 52, 32 + d, kPageButtons[n].label, 12, kSkinWhite);
      job.Save(b, ("GS_Page_" + std::to_string(n) + "_" + kStates[s] + ".bmp").c_str());
    }
  }
}

void CaptionButtons(CSkinPaintJob& job) {
  const COLORREF fills[] = {RGB(54, 118, 204), RGB(106, 168, 238), RGB(35, 86, 160)};
  const COLORREF closeFills[] = {RGB(54, 118, 204), kSkinClose, kSkinCloseDown};
  for (int s = 0; s < 3; ++s) {
    CSkinCanvas min(28, 20, kSkinKey);
    min.RoundRect(0, 0, 28, 20, 4, fills[s], kSkinHighlight);
    min.Fill(9, 12, 11, 2, kSkinWhite);
    job.Save(min, (std::string("GS_Min_") + kStates[s] + ".bmp").c_str());
    CSkinCanvas close(28, 20, kSkinKey);
    close.RoundRect(0, 0, 28, 20, 4, closeFills[s], kSkinHighlight);
    close.Line(10, 6, 18, 14, kSkinWhite, 2);
    close.Line(10, 14, 18, 6, kSkinWhite, 2);
    job.Save(close, (std::string("GS_Close_") + kStates[s] + ".bmp").c_str());
    for (int open = 0; open < 2; ++open) {
      CSkinCanvas b(50, 20, kSkinKey);
      b.RoundRect(0, 0, 50, 20, 4, s == 1 ? RGB(236, 244, 253) : kSkinWhite, kSkinPanelBorder);
      for (int i = 0; i < 5; ++i) {
        const int y = open == 1 ? 8 + i : 12 - i;
        b.Fill(25 - 4 + i, y, 9 - 2 * i, 1, kSkinBlue);
      }
      job.Save(b, (std::string(open == 1 ? "GS_InfoOpen_" : "GS_InfoClose_") + kStates[s] + ".bmp").c_str());
    }
  }
}

void GameLogos(CSkinPaintJob& job) {
  // Beside the skin folder: the program folder's "GameLogo\".
  const COLORREF colours[] = {RGB(214, 64, 64),  RGB(230, 140, 40), RGB(60, 160, 80),  RGB(50, 120, 210),
                              RGB(140, 80, 200), RGB(200, 60, 140), RGB(40, 150, 160), RGB(120, 120, 40)};
  const int games[] = {1001, 1002, 1003, 1004, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010};
  int i = 0;
  for (int game : games) {
    CSkinCanvas logo(16, 16, kLogoKey);
    logo.RoundRect(1, 1, 14, 14, 3, colours[i % 8], RGB(30, 30, 60));
    if (game < 2000) {
      logo.Fill(5, 4, 6, 8, kSkinWhite);  // a tile
    } else {
      logo.Fill(4, 5, 8, 6, kSkinWhite);  // a card
      logo.Fill(7, 7, 2, 2, colours[i % 8]);
    }
    job.Save(logo, ("../GameLogo/" + std::to_string(game) + ".bmp").c_str());
    ++i;
  }
}

}  // namespace

ORV_SKIN_PAINTER(GameSelect) {
  CSkinCanvas caption(1024, 106, kSkinWhite);
  caption.GradientV(0, 0, 1024, 106, RGB(72, 142, 224), RGB(30, 88, 176));
  caption.Fill(0, 104, 1024, 2, RGB(22, 66, 140));
  for (int x = 0; x < 1024; x += 4) caption.Fill(x, 0, 2, 1, RGB(110, 170, 240));
  caption.Text(28, 18, "碧澜苑", 40, kSkinWhite, 700);
  caption.Text(32, 66, "棋牌游戏大厅", 14, RGB(210, 230, 252));
  job.Save(caption, "GS_Caption.bmp");

  PageButtons(job);
  CaptionButtons(job);

  CSkinCanvas table(246, 79, kSkinKey);
  table.GradientV(0, 0, 246, 79, RGB(250, 252, 255), RGB(222, 234, 250));
  table.RoundOutline(0, 0, 246, 79, 5, kSkinPanelBorder, kSkinKey);
  table.Fill(22, 18, 36, 36, RGB(236, 242, 250));
  table.RoundOutline(22, 18, 36, 36, 3, kSkinPanelBorder, RGB(236, 242, 250));
  job.Save(table, "GS_Table.bmp");

  CSkinCanvas logo(160, 60, kSkinKey);
  logo.RoundRect(0, 0, 160, 60, 8, kSkinBlue, kSkinOutline);
  job.Save(logo, "GS_Logo.bmp");

  // The tree's scroll bar: up arrow, track, thumb, down arrow, 39 high.
  CSkinCanvas scroll(117, 39, RGB(236, 242, 250));
  for (int part = 0; part < 4; ++part) {
    const int x = part * 29;
    scroll.RoundRect(x + 1, 1, 27, 37, 4, part == 1 ? RGB(236, 242, 250) : kSkinLight, kSkinPanelBorder);
    if (part == 0 || part == 3)
      for (int i = 0; i < 5; ++i) scroll.Fill(x + 10 + i, part == 0 ? 16 + i : 22 - i, 9 - 2 * i, 1, kSkinOutline);
  }
  job.Save(scroll, "GS_TreeScroll.bmp");
  GameLogos(job);
}

ORV_SKIN_PAINTER(Loading) {
  CSkinCanvas bg(240, 80, kSkinKey);
  bg.GradientV(0, 0, 240, 80, RGB(72, 142, 224), RGB(30, 88, 176));
  bg.RoundOutline(0, 0, 240, 80, 6, kSkinOutline, kSkinKey);
  bg.Text(20, 14, "碧澜苑", 20, kSkinWhite, 700);
  bg.Text(20, 48, "正在读取游戏列表，请稍候……", 12, RGB(220, 236, 252));
  job.Save(bg, "Loading_Bg.bmp");
}

ORV_SKIN_PAINTER(QianLi) {
  CSkinCanvas input(300, 168, kSkinKey);
  input.GradientV(0, 0, 300, 168, RGB(248, 251, 255), RGB(218, 232, 250));
  // Rounder than the window's own corners (RoundCorner (14,14)) would leave
  // key-coloured pixels inside them.
  input.RoundOutline(0, 0, 300, 168, 4, kSkinOutline, kSkinKey);
  input.Disc(56, 56, 38, kSkinLight);
  Horn(input, 24, 24, 64, kSkinOutline, kSkinBlue);
  input.TextCentred(6, 100, 104, "千里传音", 14, kInk);
  input.TextCentred(6, 100, 124, "最多99个字节", 12, RGB(90, 110, 140));
  job.Save(input, "QianLi_Input_Bg.bmp");
  // The input's OK button is 86 x 44; its body is a push button of the
  // usual height in the middle.
  SkinPushButtons(job, "QianLi_OK", 86, 44, 6, 32);

  // 97 high: the room places the pop-up 520 x 97, and whatever is painted
  // below that is cut off.
  CSkinCanvas chat(520, 97, kSkinKey);
  chat.GradientV(0, 0, 520, 97, RGB(255, 246, 220), RGB(252, 226, 160));
  chat.RoundOutline(0, 0, 520, 97, 5, RGB(196, 128, 30), kSkinKey);  // inside RoundCorner (18,18), as the input
  Horn(chat, 24, 6, 64, RGB(170, 90, 20), RGB(220, 120, 30));
  chat.TextCentred(4, 104, 72, "千里传音", 14, RGB(140, 70, 10));
  chat.RoundRect(110, 22, 400, 68, 6, RGB(255, 252, 240), RGB(220, 170, 90));
  job.Save(chat, "QianLi_Chat_Bg.bmp");
}

ORV_SKIN_PAINTER(PropBar) {
  CSkinCanvas bar(230, 94, kSkinKey);
  bar.GradientV(0, 0, 230, 94, RGB(246, 249, 254), RGB(224, 235, 249));
  bar.RoundOutline(0, 0, 230, 94, 6, kSkinPanelBorder, kSkinKey);
  bar.TextCentred(4, 44, 30, "道具", 14, kInk);
  job.Save(bar, "PropBar_Bg.bmp");

  struct Prop {
    int id;
    COLORREF fill;
  };
  for (const Prop& p : {Prop{1007, RGB(214, 74, 60)}, Prop{1008, RGB(236, 160, 40)}}) {
    for (int highlight = 0; highlight < 2; ++highlight) {
      CSkinCanvas item(40, 40, kSkinKey);
      item.RoundRect(0, 0, 40, 40, 5, highlight != 0 ? RGB(255, 244, 200) : kSkinWhite,
                     highlight != 0 ? RGB(230, 150, 30) : kSkinPanelBorder);
      if (p.id == 1008) {
        Horn(item, 4, 2, 28, p.fill, RGB(180, 100, 20));
      } else {
        item.RoundRect(8, 4, 18, 24, 2, p.fill, RGB(140, 40, 30));  // a paper charm
        item.Fill(12, 9, 10, 2, RGB(255, 230, 120));
        item.Fill(12, 14, 10, 2, RGB(255, 230, 120));
      }
      job.Save(item, (std::string(highlight != 0 ? "Item_2_" : "Item_") + std::to_string(p.id) + ".bmp").c_str());
    }
  }
}
