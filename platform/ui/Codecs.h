// Picture file readers and the PNG writer behind LoadImage, the OLE picture
// and the snapshots. They take bytes from outside (skin bitmaps, chat faces)
// and never read past them: a truncated or lying file is a clean failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::ui {

// Pixels 0xAARRGGBB, rows top-down; alpha is 0 (transparent) or 255.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> px;
};

// Largest picture any reader accepts, in pixels and per side.
constexpr int kMaxImageSide = 32767;
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

// Windows bitmap files: 1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed
// or with bit-field masks, bottom-up or top-down.
bool DecodeBmp(const uint8_t* data, size_t size, Image* out, std::string* error);
bool DecodeJpeg(const uint8_t* data, size_t size, Image* out, std::string* error);

// One image of a GIF with what its graphic control extension said.
struct GifFrame {
  int left = 0;
  int top = 0;
  int delay = -1;        // hundredths of a second; -1 without an extension
  int disposal = 0;      // 0..7
  int transparent = -1;  // colour index, -1 none
  Image image;           // the image's own rectangle; transparent pixels alpha 0
};
struct GifPicture {
  int width = 0;  // logical screen
  int height = 0;
  std::vector<GifFrame> frames;
};
// Reads up to `maxFrames` images.
bool DecodeGif(const uint8_t* data, size_t size, GifPicture* out, std::string* error, int maxFrames = 4096);

// An opaque 8-bit RGB PNG of pixels 0x..RRGGBB.
bool WritePng(const std::string& osPath, int width, int height, const uint32_t* px, int stride);

bool ReadWholeFile(const std::string& osPath, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace platform::ui
