// The message box's body: a deep blue gradient under white text
// (MsgBox_Bg.bmp, stretched by Skin_MsgBox.ini).
#include "lobby/tools/SkinPainter.h"

ORV_SKIN_PAINTER(MsgBox) {
  CSkinCanvas body(8, 256, kSkinBlue);
  body.GradientV(0, 0, 8, 256, RGB(52, 112, 196), RGB(24, 64, 132));
  job.Save(body, "MsgBox_Bg.bmp");
}
