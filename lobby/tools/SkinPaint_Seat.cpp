// The default skin of the room's seat dialogs:
//   BeiFan_Bg.bmp                 the 番 chooser's strip, 330 x 25
//   Fan_Up/Over/Down/Dis.bmp      its buttons, 25 x 12
//   FindSeat_Bg.bmp               the find-seat panel, 300 x 110
// The small input dialogs use the shared frame and buttons.
#include "lobby/tools/SkinPainter.h"

ORV_SKIN_PAINTER(Seat) {
  CSkinCanvas strip(330, 25, kSkinKey);
  strip.GradientV(0, 0, 330, 25, RGB(255, 252, 238), RGB(252, 232, 180));
  strip.RoundOutline(0, 0, 330, 25, 3, RGB(200, 140, 50), kSkinKey);
  job.Save(strip, "BeiFan_Bg.bmp");

  struct State {
    const char* name;
    COLORREF top, bottom, border;
  };
  const State states[] = {
      {"Fan_Up.bmp", RGB(255, 244, 214), RGB(246, 208, 130), RGB(190, 120, 40)},
      {"Fan_Over.bmp", RGB(255, 250, 232), RGB(252, 222, 160), RGB(220, 120, 20)},
      {"Fan_Down.bmp", RGB(230, 140, 40), RGB(196, 100, 20), RGB(150, 70, 10)},
      {"Fan_Dis.bmp", RGB(240, 236, 228), RGB(222, 216, 206), RGB(180, 172, 160)},
  };
  for (const State& s : states) {
    CSkinCanvas button(25, 12, kSkinKey);
    button.GradientV(0, 0, 25, 12, s.top, s.bottom);
    button.RoundOutline(0, 0, 25, 12, 2, s.border, kSkinKey);
    job.Save(button, s.name);
  }

  CSkinCanvas panel(300, 110, kSkinKey);
  panel.GradientV(0, 0, 300, 110, RGB(250, 252, 255), kSkinLight);
  panel.RoundOutline(0, 0, 300, 110, 7, kSkinOutline, kSkinKey);
  panel.Fill(16, 50, 268, 1, kSkinPanelBorder);
  job.Save(panel, "FindSeat_Bg.bmp");
}
