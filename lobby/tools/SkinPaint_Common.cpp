// The shared bitmaps of the default skin (Skin_Default.ini shows them all
// in use):
//   Frame.bmp        frame parts and caption buttons of a blue window with
//                    a 30-pixel caption, 4-pixel sides and rounded corners
//                    (radius 5, for [Shape] Type 2 with RoundCorner (10,10))
//   Bg_Gradient.bmp  the client background, stretched (BitmapType 3)
//   Btn_Normal.bmp, Btn_Hover.bmp, Btn_Down.bmp, Btn_Disabled.bmp
//                    an 80 x 28 rounded push button in four states (a
//                    button of another size gets its own, SkinPushButtons)
//   Chk_Normal.bmp, Chk_Hover.bmp, Chk_Checked.bmp, Chk_Disabled.bmp
//                    a 16 x 16 check box (unchecked, hover, checked)
//   Panel_Bg.bmp, Panel_Top.bmp ... Panel_Bottom_Right.bmp
//                    a white panel with a light border and rounded corners
//                    for skinned statics
// Frame.bmp's part rectangles are the ones Skin_Default.ini gives.
#include "lobby/tools/SkinPainter.h"

namespace {

// The frame is cut from a whole window painted once.
constexpr int kWinW = 200, kWinH = 100, kCaption = 30, kSide = 4, kRadius = 5;

COLORREF CaptionRow(int y) {
  if (y == 1) return kSkinHighlight;
  if (y == kCaption - 1) return RGB(42, 95, 168);
  return CSkinCanvas::Mix(kSkinCaptionTop, kSkinCaptionBottom, y - 2, kCaption - 4);
}

COLORREF WindowPixel(int x, int y) {
  if (SkinRoundPlace(x, y, kWinW, kWinH, kRadius) != 0) return kSkinOutline;
  if (y < kCaption) return CaptionRow(y);
  if (x < kSide - 1 || x >= kWinW - kSide + 1 || y >= kWinH - kSide + 1) return kSkinBlue;
  if (x == kSide - 1 || x == kWinW - kSide || y == kWinH - kSide) return kSkinLight;
  return RGB(241, 246, 252);
}

enum Glyph { kMinimise, kClose };

void DrawGlyph(CSkinCanvas& c, int cx, int cy, Glyph g, COLORREF colour) {
  if (g == kClose) {
    c.Line(cx - 4, cy - 4, cx + 4, cy + 4, colour, 2);
    c.Line(cx - 4, cy + 4, cx + 4, cy - 4, colour, 2);
  } else {
    c.Fill(cx - 5, cy + 3, 11, 2, colour);
  }
}

// A caption button image over the caption rows it covers (anchor y 5).
void CaptionButton(CSkinCanvas& frame, int x, Glyph g, COLORREF fill, COLORREF border, int shift) {
  for (int row = 0; row < 20; ++row) frame.Fill(x, row, 28, 1, CaptionRow(5 + row));
  frame.RoundRect(x, 0, 28, 20, 4, fill, border);
  DrawGlyph(frame, x + 14 + shift, 10 + shift, g, kSkinWhite);
}

void PushButton(CSkinPaintJob& job, const std::string& name, int w, int h, int bodyTop, int bodyHeight, COLORREF top,
                COLORREF bottom, COLORREF border, COLORREF shine) {
  CSkinCanvas b(w, h, kSkinKey);
  b.GradientV(0, bodyTop, w, bodyHeight, top, bottom);
  b.Fill(3, bodyTop + 1, w - 6, 1, shine);
  b.RoundOutline(0, bodyTop, w, bodyHeight, 4, border, kSkinKey);
  job.Save(b, name.c_str());
}

void CheckBox(CSkinPaintJob& job, const char* name, COLORREF fill, COLORREF border, bool checked) {
  CSkinCanvas b(16, 16, kSkinKey);
  b.RoundRect(0, 0, 16, 16, 3, fill, border);
  if (checked) {
    b.Line(3, 7, 6, 10, kSkinWhite, 2);
    b.Line(6, 10, 12, 4, kSkinWhite, 2);
  }
  job.Save(b, name);
}

// A 6 x 6 panel corner; (fx, fy) say which corner: 0 left or top, 1 right
// or bottom.
void PanelCorner(CSkinPaintJob& job, const char* name, int fx, int fy) {
  constexpr int kBig = 40, kR = 5;
  CSkinCanvas b(6, 6, kSkinKey);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const int place = SkinRoundPlace(fx == 0 ? x : kBig - 6 + x, fy == 0 ? y : kBig - 6 + y, kBig, kBig, kR);
      if (place != 2) b.Pixel(x, y, place == 1 ? kSkinPanelBorder : kSkinWhite);  // outside stays transparent
    }
  }
  job.Save(b, name);
}

}  // namespace

void SkinPushButtons(CSkinPaintJob& job, const std::string& prefix, int w, int h, int bodyTop, int bodyHeight) {
  if (bodyHeight <= 0) bodyHeight = h - bodyTop;
  PushButton(job, prefix + "_Normal.bmp", w, h, bodyTop, bodyHeight, RGB(92, 160, 234), RGB(49, 118, 210),
             RGB(33, 92, 170), RGB(140, 192, 246));
  PushButton(job, prefix + "_Hover.bmp", w, h, bodyTop, bodyHeight, RGB(118, 182, 246), RGB(70, 140, 226),
             RGB(40, 106, 188), RGB(170, 212, 252));
  PushButton(job, prefix + "_Down.bmp", w, h, bodyTop, bodyHeight, RGB(40, 102, 190), RGB(52, 120, 206),
             RGB(24, 72, 140), RGB(40, 102, 190));
  PushButton(job, prefix + "_Disabled.bmp", w, h, bodyTop, bodyHeight, RGB(220, 225, 232), RGB(198, 204, 213),
             RGB(160, 168, 180), RGB(236, 239, 243));
}

ORV_SKIN_PAINTER(Common) {
  // Frame.bmp: parts cut from one painted window, then the caption buttons.
  CSkinCanvas window(kWinW, kWinH, kSkinKey);
  for (int y = 0; y < kWinH; ++y) {
    for (int x = 0; x < kWinW; ++x) window.Pixel(x, y, WindowPixel(x, y));
  }
  CSkinCanvas frame(198, 38, kSkinKey);
  frame.Copy(0, 0, window, 0, 0, 8, kCaption);                   // top-left
  frame.Copy(8, 0, window, 100, 0, 8, kCaption);                 // top
  frame.Copy(16, 0, window, kWinW - 70, 0, 70, kCaption);        // top-right
  frame.Copy(0, 30, window, 0, 40, kSide, 8);                    // left
  frame.Copy(4, 30, window, kWinW - kSide, 40, kSide, 8);        // right
  frame.Copy(8, 30, window, 0, kWinH - kSide, 8, kSide);         // bottom-left
  frame.Copy(16, 30, window, 100, kWinH - kSide, 8, kSide);      // bottom
  frame.Copy(24, 30, window, kWinW - 8, kWinH - kSide, 8, kSide);  // bottom-right
  // The buttons' normal look is the frame itself: their glyphs sit in the
  // top-right corner where the anchors (-62,5) and (-34,5) put them.
  DrawGlyph(frame, 16 + 8 + 14, 5 + 10, kMinimise, kSkinWhite);
  DrawGlyph(frame, 16 + 36 + 14, 5 + 10, kClose, kSkinWhite);
  CaptionButton(frame, 86, kMinimise, RGB(106, 168, 238), kSkinHighlight, 0);
  CaptionButton(frame, 114, kMinimise, RGB(35, 86, 160), kSkinOutline, 1);
  CaptionButton(frame, 142, kClose, kSkinClose, RGB(240, 120, 120), 0);
  CaptionButton(frame, 170, kClose, kSkinCloseDown, RGB(140, 30, 30), 1);
  job.Save(frame, "Frame.bmp");

  CSkinCanvas background(8, 256, kSkinWhite);
  background.GradientV(0, 0, 8, 256, RGB(248, 251, 255), RGB(226, 236, 248));
  job.Save(background, "Bg_Gradient.bmp");

  SkinPushButtons(job, "Btn", 80, 28);

  CheckBox(job, "Chk_Normal.bmp", kSkinWhite, RGB(127, 162, 207), false);
  CheckBox(job, "Chk_Hover.bmp", RGB(236, 244, 253), kSkinBlue, false);
  CheckBox(job, "Chk_Checked.bmp", kSkinBlue, kSkinOutline, true);
  CheckBox(job, "Chk_Disabled.bmp", RGB(232, 235, 239), RGB(170, 176, 186), false);

  CSkinCanvas panel(8, 8, kSkinWhite);
  job.Save(panel, "Panel_Bg.bmp");
  CSkinCanvas across(8, 1, kSkinPanelBorder);
  job.Save(across, "Panel_Top.bmp");
  job.Save(across, "Panel_Bottom.bmp");
  CSkinCanvas down(1, 8, kSkinPanelBorder);
  job.Save(down, "Panel_Left.bmp");
  job.Save(down, "Panel_Right.bmp");
  PanelCorner(job, "Panel_Top_Left.bmp", 0, 0);
  PanelCorner(job, "Panel_Top_Right.bmp", 1, 0);
  PanelCorner(job, "Panel_Bottom_Left.bmp", 0, 1);
  PanelCorner(job, "Panel_Bottom_Right.bmp", 1, 1);
}
