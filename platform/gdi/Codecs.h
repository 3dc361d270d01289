// Picture files behind LoadImage and the OLE picture: BMP, JPEG and PNG,
// and a GIF's first image, decoded from memory through the picture door's
// bytes path (the shared readers of platform/image), held to the drawing
// layer's limits. They take bytes from outside (skin bitmaps, chat faces,
// page pictures) and never read past them: a truncated or lying file is a
// clean failure.
//
// Limits: pictures up to kMaxImageSide a side and kMaxImagePixels in all;
//   run-length BMP and CMYK JPEG are refused.
// Depends on: platform/image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace platform::gdi {

// Pixels 0xAARRGGBB, rows top-down; in the drawing layer alpha is 0
// (transparent) or 255.
using Image = image::Image;

// Largest picture any reader accepts, in pixels and per side.
constexpr int kMaxImageSide = 32767;
constexpr int64_t kMaxImagePixels = image::kMaxPixels;

// Windows bitmap files (see image::DecodeBmp), read opaque: GDI bitmaps
// have no alpha.
bool DecodeBmp(const uint8_t* data, size_t size, Image* out, std::string* error);
bool DecodeJpeg(const uint8_t* data, size_t size, Image* out, std::string* error);
// PNG keeps its alpha: the only picture here whose pixels may be partly
// transparent.
bool DecodePng(const uint8_t* data, size_t size, Image* out, std::string* error);

// Any of those, told by its signature, or a GIF's first image at the
// image's own size: what a picture object shows.
bool DecodePicture(const uint8_t* data, size_t size, Image* out, std::string* error);

// GIF images, as the door's readers give them.
using GifFrame = image::GifFrame;
using GifPicture = image::GifPicture;

}  // namespace platform::gdi
