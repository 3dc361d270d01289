// The default skin of the room's chat area and its pickers:
//   Chat_Face/Word/Wav_<s>.bmp    the picker buttons, 24 x 22, states Up,
//                                 Over, Down, Dis
//   Chat_Send_<s>.bmp            the send button, 58 x 26, states Normal,
//                                 Hover, Down, Disabled
//   Chat_Face_Bg.bmp              the emoticon picker, 244 x 172
//   Chat_Face_Frame.bmp           the frame round the emoticon under the
//                                 pointer, 24 x 24
//   ChatFace\<nn>.gif             24 animated emoticons, 20 x 20, two
//                                 frames each (faces that blink)
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "lobby/tools/SkinPainter.h"

namespace {

constexpr int kFaceCount = 24;
constexpr int kFaceSize = 20;

void Face(CSkinCanvas& c, int x, int y, COLORREF ink) {
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = -6; dx <= 6; ++dx)
      if (dx * dx + dy * dy <= 36 && dx * dx + dy * dy >= 25) c.Pixel(x + dx, y + dy, ink);
  c.Pixel(x - 2, y - 2, ink);
  c.Pixel(x + 2, y - 2, ink);
  c.Line(x - 2, y + 2, x + 2, y + 2, ink);
}

// Three short lines: a list of phrases.
void Lines(CSkinCanvas& c, int x, int y, COLORREF ink) {
  for (int i = 0; i < 3; ++i) c.Line(x - 6, y - 4 + 4 * i, x + 6 - 3 * (i % 2), y - 4 + 4 * i, ink);
}

// A loudspeaker.
void Speaker(CSkinCanvas& c, int x, int y, COLORREF ink) {
  c.Fill(x - 6, y - 2, 3, 5, ink);
  for (int i = 0; i < 4; ++i) c.Line(x - 3 + i, y - 2 - i, x - 3 + i, y + 2 + i, ink);
  c.Line(x + 3, y - 3, x + 4, y + 3, ink);
  c.Line(x + 6, y - 5, x + 7, y + 5, ink);
}

void PickerButtons(CSkinPaintJob& job, const char* name, void (*icon)(CSkinCanvas&, int, int, COLORREF)) {
  struct State {
    const char* suffix;
    COLORREF top, bottom, border, ink;
  };
  const State states[] = {
      {"Up", kSkinWhite, kSkinLight, kSkinPanelBorder, kSkinOutline},
      {"Over", kSkinWhite, kSkinHighlight, kSkinBlue, kSkinOutline},
      {"Down", kSkinHighlight, kSkinBlue, kSkinOutline, kSkinWhite},
      {"Dis", RGB(240, 240, 240), RGB(222, 222, 222), RGB(200, 200, 200), RGB(160, 160, 160)},
  };
  for (const State& s : states) {
    CSkinCanvas button(24, 22, kSkinKey);
    button.GradientV(0, 0, 24, 22, s.top, s.bottom);
    button.RoundOutline(0, 0, 24, 22, 3, s.border, kSkinKey);
    icon(button, 12, 11, s.ink);
    job.Save(button, (std::string("Chat_") + name + "_" + s.suffix + ".bmp").c_str());
  }
}

// Emoticon n as palette indexes: a disc of the n-th colour, eyes, and a
// mouth of one of four shapes; `blink` closes the eyes.
std::vector<GifPixelType> Emoticon(int n, bool blink) {
  std::vector<GifPixelType> px(kFaceSize * kFaceSize, 0);
  auto set = [&px](int x, int y, int colour) {
    if (x >= 0 && y >= 0 && x < kFaceSize && y < kFaceSize) px[static_cast<size_t>(y * kFaceSize + x)] = colour;
  };
  const int fill = 2 + n % 4;
  for (int y = 0; y < kFaceSize; ++y)
    for (int x = 0; x < kFaceSize; ++x) {
      const int d = (2 * x - 19) * (2 * x - 19) + (2 * y - 19) * (2 * y - 19);
      if (d <= 324) set(x, y, d >= 256 ? 1 : fill);
    }
  for (int ex : {6, 13}) {
    set(ex, 7, 1);
    if (blink) {
      set(ex - 1, 7, 1);
      set(ex + 1, 7, 1);
    } else {
      set(ex, 6, 1);
      set(ex, 8, 1);
    }
  }
  switch ((n / 4) % 4) {
    case 0:  // smile
      for (int x = 6; x <= 13; ++x) set(x, x == 6 || x == 13 ? 12 : 13, 1);
      break;
    case 1:  // open mouth
      for (int y = 11; y <= 14; ++y)
        for (int x = 8; x <= 11; ++x) set(x, y, y == 11 || y == 14 || x == 8 || x == 11 ? 1 : 6);
      break;
    case 2:  // frown
      for (int x = 6; x <= 13; ++x) set(x, x == 6 || x == 13 ? 14 : 13, 1);
      break;
    default:  // straight
      for (int x = 7; x <= 12; ++x) set(x, 13, 1);
      break;
  }
  return px;
}

bool WriteEmoticon(const std::string& path, int n) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (gif == nullptr) return false;
  // 0 the background (transparent), 1 ink, 2-5 face colours, 6 red, 7 white.
  const GifColorType colours[8] = {{250, 252, 255}, {60, 40, 20},  {255, 214, 60}, {255, 170, 90},
                                   {150, 210, 255}, {170, 230, 140}, {220, 40, 40}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(8, colours);
  bool ok = map != nullptr && EGifPutScreenDesc(gif, kFaceSize, kFaceSize, 3, 0, map) == GIF_OK;
  GifByteType loop[3] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
       EGifPutExtensionTrailer(gif) == GIF_OK;
  for (int frame = 0; ok && frame < 2; ++frame) {
    // A long open-eyed frame, a short blink; colour 0 transparent.
    const int delay = frame == 0 ? 150 + 10 * n : 15;
    GifByteType control[4] = {0x05, static_cast<GifByteType>(delay & 0xFF), static_cast<GifByteType>(delay >> 8), 0};
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, kFaceSize, kFaceSize, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> px = Emoticon(n, frame == 1);
    for (int y = 0; ok && y < kFaceSize; ++y) ok = EGifPutLine(gif, &px[static_cast<size_t>(y * kFaceSize)], kFaceSize) == GIF_OK;
  }
  if (map != nullptr) GifFreeMapObject(map);
  return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

}  // namespace

ORV_SKIN_PAINTER(Chat) {
  // The room chat's 发送 button is 58 x 26.
  SkinPushButtons(job, "Chat_Send", 58, 26);
  PickerButtons(job, "Face", Face);
  PickerButtons(job, "Word", Lines);
  PickerButtons(job, "Wav", Speaker);

  CSkinCanvas picker(244, 172, kSkinKey);
  picker.GradientV(0, 0, 244, 172, RGB(250, 252, 255), RGB(232, 241, 252));
  picker.RoundOutline(0, 0, 244, 172, 3, kSkinOutline, kSkinKey);
  picker.Fill(6, 144, 232, 1, kSkinPanelBorder);
  job.Save(picker, "Chat_Face_Bg.bmp");

  CSkinCanvas frame(24, 24, kSkinKey);
  frame.Fill(0, 0, 24, 2, RGB(240, 140, 20));
  frame.Fill(0, 22, 24, 2, RGB(240, 140, 20));
  frame.Fill(0, 0, 2, 24, RGB(240, 140, 20));
  frame.Fill(22, 0, 2, 24, RGB(240, 140, 20));
  job.Save(frame, "Chat_Face_Frame.bmp");

  const std::string folder = job.Folder() + "/ChatFace";
  mkdir(folder.c_str(), 0755);
  for (int n = 0; n < kFaceCount; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, n < 10 ? "0%d.gif" : "%d.gif", n);
    if (!WriteEmoticon(folder + "/" + name, n)) {
      std::fprintf(stderr, "orv_skin_painter: cannot write ChatFace/%s\n", name);
      job.Failed();
    }
  }
}
