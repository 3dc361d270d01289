// What a picture's header declares, read before a pixel is decoded so that
// a caller holds it to a bound before it costs anything: a GIF's logical
// screen, its images and their pixels (walked through its blocks as its
// decoder walks them, and stopping where it stops), any other picture's
// own size. Read from bytes in memory, or from a file through a
// ByteSource, reading only what the answer needs: the first kHeadBytes,
// and past them only a JPEG's segment headers and a GIF's blocks, within
// the bounds their decoders read to.
//
// Limits: as the decoders of Image.h read their headers.
// Depends on: Image.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/image/Image.h"

namespace platform::image {

// What a header declares: a GIF's logical screen, how many images it holds
// and their pixels together; any other picture is one image of its own
// size.
struct PictureHead {
  PictureFormat format = PictureFormat::kUnknown;
  int width = 0;
  int height = 0;
  int frames = 0;
  int64_t framePixels = 0;
};
// From the bytes there are, of a format PictureFormatOf tells among
// `formats`: kSides with the size read, kShort when they end first (a GIF
// that ends before its trailer still gives the images counted so far in
// `head`), kNone when they are no picture of those formats or declare a
// side of 0 or past 2^31 - 1.
HeaderRead ReadPictureHeadBytes(const uint8_t* data, size_t size, PictureHead* head,
                                unsigned formats = kAnyPictureFiles);
// The same from all the bytes a picture has: true when they give a size (a
// GIF cut short gives the images counted).
bool ReadWholePictureHead(const uint8_t* data, size_t size, PictureHead* head, unsigned formats = kAnyPictureFiles);
// The same from a file of `size` bytes read through `read`, never held
// whole.
bool ReadPictureHeadFrom(const ByteSource& read, uint64_t size, PictureHead* head,
                         unsigned formats = kAnyPictureFiles);

// A GIF from the start of `r`: its screen, and its images counted up to
// the trailer, a block it cannot read, or a bound of its decoder (an
// image's data past what its pixels can need, extensions past their room),
// where the decoder stops too: kSides; kShort when the bytes end first,
// with the images counted so far.
HeaderRead GifImages(SourceReader& r, PictureHead* head);

}  // namespace platform::image
