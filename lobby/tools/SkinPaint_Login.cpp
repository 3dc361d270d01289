// The login dialog's own bitmaps (Skin_Login.ini):
//   Login_Mode_Normal.bmp ... Login_Mode_Disabled.bmp
//                    a 100 x 32 light push button in four states, for the
//                    two big buttons
//   Login_Small_Normal.bmp ... Login_Small_Disabled.bmp
//                    a 60 x 20 light push button for the links and the test
//   Login_Open.bmp, Login_Close.bmp
//                    12 x 12 arrows beside "网络设置": the proxy panel opens
//                    downwards and closes upwards
// The button titles are drawn by the dialog in the skin's dark blue.
#include "lobby/tools/SkinPainter.h"

namespace {

void LightButton(CSkinPaintJob& job, const char* name, int w, int h, COLORREF top, COLORREF bottom, COLORREF border) {
  CSkinCanvas b(w, h, kSkinKey);
  b.GradientV(0, 0, w, h, top, bottom);
  b.Fill(3, 1, w - 6, 1, kSkinWhite);
  b.RoundOutline(0, 0, w, h, 4, border, kSkinKey);
  job.Save(b, name);
}

void ButtonSet(CSkinPaintJob& job, const char* prefix, int w, int h) {
  const std::string p(prefix);
  LightButton(job, (p + "_Normal.bmp").c_str(), w, h, RGB(255, 255, 255), RGB(214, 230, 248), RGB(120, 160, 212));
  LightButton(job, (p + "_Hover.bmp").c_str(), w, h, RGB(255, 255, 255), RGB(190, 218, 250), kSkinBlue);
  LightButton(job, (p + "_Down.bmp").c_str(), w, h, RGB(190, 214, 244), RGB(226, 238, 252), kSkinOutline);
  LightButton(job, (p + "_Disabled.bmp").c_str(), w, h, RGB(242, 244, 247), RGB(226, 230, 236), RGB(186, 192, 202));
}

// A filled triangle pointing down (or up) in a 12 x 12 square.
void LoginArrow(CSkinPaintJob& job, const char* name, bool down) {
  CSkinCanvas b(12, 12, kSkinKey);
  for (int row = 0; row < 6; ++row) {
    const int y = down ? 3 + row : 8 - row;
    b.Fill(1 + row, y, 10 - 2 * row, 1, kSkinBlue);
  }
  job.Save(b, name);
}

}  // namespace

ORV_SKIN_PAINTER(Login) {
  ButtonSet(job, "Login_Mode", 100, 32);
  ButtonSet(job, "Login_Small", 60, 20);
  LoginArrow(job, "Login_Open.bmp", true);
  LoginArrow(job, "Login_Close.bmp", false);
}
