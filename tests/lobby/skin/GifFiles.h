// GIF files made in memory with giflib for the animated picture tests: a
// logical screen, a global palette and frames of solid colour, each with
// or without a graphic control extension, and comments where asked; and a
// hostile one whose first image's data runs on past what its pixels need.
#pragma once

#include <gif_lib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace giftest {

struct Frame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int colour = 0;         // palette index the frame is filled with
  int delay = 10;         // hundredths of a second
  int disposal = 0;
  bool control = true;    // a graphic control extension before the image
  int transparent = -1;   // palette index, -1 none
  std::string commentAfterControl;  // a comment between the extension and the image
  std::vector<int> pixels;          // when set, the image's indices instead of `colour`
};

inline Frame Solid(int left, int top, int width, int height, int colour, int delay = 10, int disposal = 0) {
  Frame f;
  f.left = left;
  f.top = top;
  f.width = width;
  f.height = height;
  f.colour = colour;
  f.delay = delay;
  f.disposal = disposal;
  return f;
}

// Palette: 0 white, 1 red, 2 green, 3 blue, 4 black, 5 yellow, 6 magenta, 7 cyan.
inline const GifColorType kPalette[8] = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0},   {0, 0, 255},
                                         {0, 0, 0},       {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

inline int WriteToString(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  return length;
}

inline std::string MakeGif(int width, int height, const std::vector<Frame>& frames) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToString, &error);
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(8, kPalette);
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  GifFreeMapObject(map);
  for (const Frame& f : frames) {
    if (f.control) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = f.disposal;
      gcb.DelayTime = f.delay;
      gcb.TransparentColor = f.transparent;
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    if (!f.commentAfterControl.empty()) EGifPutComment(gif, f.commentAfterControl.c_str());
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr);
    std::vector<GifPixelType> line(static_cast<size_t>(f.width));
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        const size_t i = static_cast<size_t>(y * f.width + x);
        line[static_cast<size_t>(x)] = static_cast<GifPixelType>(f.pixels.empty() ? f.colour : f.pixels[i]);
      }
      EGifPutLine(gif, line.data(), f.width);
    }
  }
  EGifCloseFile(gif, &error);
  return out;
}

// A GIF of a 16 x 16 screen and image, then `frames` images of side x
// side; with `overlong` the first image's data runs on past what its 256
// pixels can need, where the walk through its blocks (and its decoder)
// stop.
inline std::string SmallThenLarge(bool overlong, int frames, int side) {
  const std::string small = MakeGif(16, 16, {Solid(0, 0, 16, 16, 1)});
  const std::string large = MakeGif(16, 16, std::vector<Frame>(frames, Solid(0, 0, side, side, 2)));
  const size_t header = 13 + 3 * 8;  // the screen and a colour table of 8
  // Up to the first image's data's end, without its terminator and the
  // trailer.
  std::string gif = small.substr(0, small.size() - 2);
  if (overlong) {
    for (int i = 0; i < 8; ++i) gif += '\xFF' + std::string(255, '\0');
  }
  return gif + '\0' + large.substr(header);
}

// The bytes as movable global memory, freed with the object.
class GlobalBytes {
 public:
  explicit GlobalBytes(const std::string& bytes) : memory_(GlobalAlloc(GMEM_MOVEABLE, bytes.size())), size_(bytes.size()) {
    if (memory_ != nullptr && !bytes.empty()) {
      memcpy(GlobalLock(memory_), bytes.data(), bytes.size());
      GlobalUnlock(memory_);
    }
  }
  ~GlobalBytes() { GlobalFree(memory_); }
  GlobalBytes(const GlobalBytes&) = delete;
  GlobalBytes& operator=(const GlobalBytes&) = delete;
  HGLOBAL get() const { return memory_; }
  DWORD size() const { return static_cast<DWORD>(size_); }

 private:
  HGLOBAL memory_;
  size_t size_;
};

}  // namespace giftest
