// The close buttons of the information pop-ups and the prop shop:
//   Info_Close_Normal.bmp, Info_Close_Hover.bmp, Info_Close_Down.bmp
//                    a 20 x 20 round-cornered button with a cross
//   Shop_Close_Normal.bmp, Shop_Close_Hover.bmp, Shop_Close_Down.bmp
//                    a 44 x 70 tab beside the shop page with a cross at
//                    its top; the button's text goes below it
#include "lobby/tools/SkinPainter.h"

namespace {

void Cross(CSkinCanvas& c, int cx, int cy, int half, int shift) {
  c.Line(cx - half + shift, cy - half + shift, cx + half + shift, cy + half + shift, kSkinWhite, 2);
  c.Line(cx - half + shift, cy + half + shift, cx + half + shift, cy - half + shift, kSkinWhite, 2);
}

void SmallClose(CSkinPaintJob& job, const char* name, COLORREF fill, COLORREF border, int shift) {
  CSkinCanvas b(20, 20, kSkinKey);
  b.RoundRect(0, 0, 20, 20, 4, fill, border);
  Cross(b, 10, 10, 4, shift);
  job.Save(b, name);
}

void ShopClose(CSkinPaintJob& job, const char* name, COLORREF top, COLORREF bottom, int shift) {
  CSkinCanvas b(44, 70, kSkinKey);
  b.GradientV(0, 0, 44, 70, top, bottom);
  b.RoundOutline(0, 0, 44, 70, 6, kSkinOutline, kSkinKey);
  Cross(b, 22, 18, 6, shift);
  job.Save(b, name);
}

}  // namespace

ORV_SKIN_PAINTER(Info) {
  SmallClose(job, "Info_Close_Normal.bmp", kSkinBlue, kSkinOutline, 0);
  SmallClose(job, "Info_Close_Hover.bmp", kSkinClose, RGB(240, 120, 120), 0);
  SmallClose(job, "Info_Close_Down.bmp", kSkinCloseDown, RGB(140, 30, 30), 1);
  ShopClose(job, "Shop_Close_Normal.bmp", RGB(92, 160, 234), RGB(49, 118, 210), 0);
  ShopClose(job, "Shop_Close_Hover.bmp", RGB(236, 110, 110), kSkinClose, 0);
  ShopClose(job, "Shop_Close_Down.bmp", kSkinCloseDown, RGB(150, 30, 30), 1);
}
