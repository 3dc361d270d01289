// JPEG through libjpeg, read straight into BGRA rows (0xAARRGGBB in memory),
// whole or reduced by libjpeg to 1/2, 1/4 or 1/8 of its size. The file is
// given to libjpeg a piece at a time, metadata segments passed over
// unread, and reading ends with the last row: what is read is bounded by
// the picture (kMarkerRoom and kBytesPerPixel), not by the file.
//
// Limits: grey, YCbCr and RGB files (CMYK and YCCK are refused); a file
//   that ends early is refused, not padded; at most 4096 pixels per byte
//   of the file, and scans within kMaxScans and kScansACoefficient; libjpeg is told to keep its working memory
//   under 256 MB (a progressive file holds its coefficients, 2 bytes a
//   pixel and component before subsampling, beside the picture).
// Depends on: libjpeg (with its BGRA extension); Image.h (SourceReader).
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/Image.h"

namespace platform::image {

namespace {

// What libjpeg is given beyond the picture's coded data: tables, frame and
// scan headers, and the bytes between segments that it reads through
// (metadata segments it passes over cost nothing). JpegSides reads as
// far.
constexpr uint64_t kMarkerRoom = kJpegMarkerRoom;
// The coded data a pixel can need: each coefficient of a block a Huffman
// code of at most 16 bits and a value of at most 11, 216 bytes a block of
// 64 pixels, a zero byte after every 0xFF doubling that, for each of up to
// four components (27 bytes); a progressive file spreads the same bits
// over its scans, each adding its own codes.
constexpr uint64_t kBytesPerPixel = 32;

struct ErrorJump {
  jpeg_error_mgr base;
  jmp_buf jump;
  bool tooManyScans;
  jpeg_progress_mgr progress;
};

// Each scan of a file of several scans costs each block of its components
// over its band of coefficients however few bytes it holds, and libjpeg
// only warns of scans that refine nothing. Before any is decoded, a
// file's scans are weighed from their headers (ScansWithinBounds): at
// most kMaxScans of them, and each coefficient of each block in at most
// kScansACoefficient of them on average: a first scan and up to three
// refinements, as the deepest encoders write them (three for luma, two
// for chroma; libjpeg's own script, three at most), and one to spare.
constexpr int kMaxScans = 64;
constexpr uint64_t kScansACoefficient = 5;

void OnJpegError(j_common_ptr info) { longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }
void OnProgress(j_common_ptr info) {
  if (!info->is_decompressor || reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxScans) return;
  auto* error = reinterpret_cast<ErrorJump*>(info->err);
  error->tooManyScans = true;
  longjmp(error->jump, 1);
}
// Warnings are the reader's own to judge (a file that ends early is seen
// by its source below), never printed.
void OnMessage(j_common_ptr, int) {}

// The file as libjpeg reads it: a buffer at a time from the reader, never
// more than `cap` bytes in all.
struct JpegInput {
  jpeg_source_mgr base;
  SourceReader* r;
  uint64_t given;
  uint64_t cap;
  bool truncated;  // the file ended before libjpeg was done with it
  bool capped;     // libjpeg wanted more than the picture can need
  JOCTET buffer[4096];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
  auto* in = reinterpret_cast<JpegInput*>(info->src);
  size_t n = 0;
  if (in->given < in->cap) {
    n = in->r->ReadSome(in->buffer, static_cast<size_t>(std::min<uint64_t>(sizeof in->buffer, in->cap - in->given)));
  }
  if (n == 0) {
    // As libjpeg does at the end of its data: an end-of-image marker in
    // place of what is not there, which ends the reading.
    if (in->given >= in->cap && in->r->Left() > 0) {
      in->capped = true;
    } else {
      in->truncated = true;
    }
    in->buffer[0] = 0xFF;
    in->buffer[1] = JPEG_EOI;
    n = 2;
  } else {
    in->given += n;
  }
  in->base.next_input_byte = in->buffer;
  in->base.bytes_in_buffer = n;
  return TRUE;
}

// Segments libjpeg passes over (metadata) are passed over in the file,
// unread.
void SkipInput(j_decompress_ptr info, long count) {
  auto* in = reinterpret_cast<JpegInput*>(info->src);
  if (count <= 0) return;
  const auto n = static_cast<uint64_t>(count);
  if (n <= in->base.bytes_in_buffer) {
    in->base.next_input_byte += n;
    in->base.bytes_in_buffer -= n;
    return;
  }
  in->r->Skip(std::min(n - in->base.bytes_in_buffer, in->r->Left()));
  in->base.bytes_in_buffer = 0;
}

// Whether a file's scans are within the bounds above, weighed from their
// headers without decoding any: segments passed over by their lengths,
// and the coded data after each scan header searched for the next marker,
// no further than `cap` bytes.
bool ScansWithinBounds(SourceReader& r, uint64_t cap, const jpeg_decompress_struct& info) {
  uint64_t blocks = 0;
  for (int c = 0; c < info.num_components; ++c) {
    blocks += uint64_t{info.comp_info[c].width_in_blocks} * info.comp_info[c].height_in_blocks;
  }
  const uint64_t most = kScansACoefficient * DCTSIZE2 * blocks;
  uint64_t coefficients = 0;
  int scans = 0;
  r.Limit(cap);
  if (!r.Seek(2)) return true;
  for (;;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(r.Left(), 4096));
    const uint8_t* p = n >= 2 ? r.Look(n) : nullptr;
    if (p == nullptr) return true;
    const auto* ff = static_cast<const uint8_t*>(std::memchr(p, 0xFF, n - 1));
    if (ff == nullptr) {
      r.Skip(n - 1);
      continue;
    }
    r.Skip(static_cast<uint64_t>(ff - p));
    const uint8_t marker = ff[1];
    // Stuffed zeros, fill bytes, restarts and bare markers stand in coded
    // data; a segment has a length that counts itself.
    if (marker == 0x00 || marker == 0xFF || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
      r.Skip(marker == 0xFF ? 1 : 2);
      continue;
    }
    if (marker == 0xD9) return true;
    const uint8_t* segment = r.Look(4);
    if (segment == nullptr) return true;
    const uint32_t length = std::max<uint32_t>(Be16(segment + 2), 2);
    if (marker == 0xDA && ++scans > kMaxScans) return false;
    // A scan's header: up to four components, then the first and last
    // coefficient of its band.
    const uint8_t* scan = marker == 0xDA ? r.Look(std::min<uint64_t>(2 + length, 16)) : nullptr;
    const int count = scan != nullptr && length >= 3 ? scan[4] : 0;
    if (count > 0 && count <= MAX_COMPS_IN_SCAN && length >= 6u + 2u * count) {
      const uint8_t first = scan[5 + 2 * count], last = scan[6 + 2 * count];
      const uint64_t band = last >= first ? last - first + 1u : 1u;
      for (int k = 0; k < count; ++k) {
        for (int c = 0; c < info.num_components; ++c) {
          const jpeg_component_info& ci = info.comp_info[c];
          if (ci.component_id == scan[5 + 2 * k]) coefficients += band * ci.width_in_blocks * ci.height_in_blocks;
        }
      }
      if (coefficients > most) return false;
    }
    if (!r.Skip(2 + uint64_t{length})) return true;
  }
}

// Even a flat picture takes a bit or so for each 8 x 8 block; one that
// claims far more pixels than its bytes can hold is refused before any
// allocation.
constexpr int64_t kMaxPixelsPerByte = 4096;

// The libjpeg calls that may jump back; no object with a destructor lives
// across the jump.
// `minWidth` x `minHeight` above 0: decoded at the smallest of 1/2, 1/4
// and 1/8 that still covers it.
bool ReadJpegRows(jpeg_decompress_struct* info, ErrorJump* error, JpegInput* input, int maxSide, int minWidth,
                  int minHeight, Image* out, const char** why) {
  *why = "bad JPEG data";
  if (setjmp(error->jump) != 0) {
    if (error->tooManyScans) *why = "too many JPEG scans";
    return false;
  }
  jpeg_create_decompress(info);
  // Set once created: creating clears them.
  info->progress = &error->progress;
  info->src = &input->base;
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  const int64_t w = info->image_width, h = info->image_height;
  if (w == 0 || h == 0 || w > maxSide || h > maxSide || w * h > kMaxPixels ||
      static_cast<uint64_t>(w * h) > input->r->Size() * kMaxPixelsPerByte) {
    *why = "bad JPEG size";
    return false;
  }
  if (info->jpeg_color_space != JCS_GRAYSCALE && info->jpeg_color_space != JCS_YCbCr &&
      info->jpeg_color_space != JCS_RGB) {
    *why = "JPEG colour space not read";
    return false;
  }
  input->cap = kMarkerRoom + kBytesPerPixel * static_cast<uint64_t>(w * h);
  // A file of several scans reads them all before its first row: it is
  // refused for them before any is decoded.
  if (info->progressive_mode || info->comps_in_scan < info->num_components) {
    SourceReader again = input->r->Again();
    if (!ScansWithinBounds(again, input->cap, *info)) {
      *why = "too many JPEG scans";
      return false;
    }
  }
  out->format = info->jpeg_color_space == JCS_GRAYSCALE ? PixelFormat::kGrey : PixelFormat::kRgb24;
  info->out_color_space = JCS_EXT_BGRA;
  info->mem->max_memory_to_use = 256L << 20;
  if (minWidth > 0 && minHeight > 0) {
    // libjpeg rounds a reduced side up.
    for (unsigned denom = 8; denom > 1; denom /= 2) {
      if ((w + denom - 1) / denom >= minWidth && (h + denom - 1) / denom >= minHeight) {
        info->scale_num = 1;
        info->scale_denom = denom;
        break;
      }
    }
  }
  jpeg_start_decompress(info);
  out->width = static_cast<int>(info->output_width);
  out->height = static_cast<int>(info->output_height);
  SizePixels(&out->px, static_cast<size_t>(out->width) * static_cast<size_t>(out->height));
  while (info->output_scanline < info->output_height && !input->capped && !input->truncated) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out->px.data() +
                                              static_cast<size_t>(info->output_scanline) * out->width);
    jpeg_read_scanlines(info, &row, 1);
  }
  // The last row is the end: whatever follows it is never read.
  if (input->capped) *why = "JPEG data beyond what its pixels can need";
  if (input->truncated) *why = "truncated JPEG data";
  return !input->capped && !input->truncated;
}

bool Decode(SourceReader& r, int maxSide, int minWidth, int minHeight, Image* out, std::string* error) {
  uint8_t soi[2] = {0, 0};
  if (r.Size() < 4 || !r.Read(soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8 || !r.Seek(0)) {
    return Refuse(error, "not a JPEG file");
  }
  jpeg_decompress_struct info{};
  ErrorJump jump{};
  info.err = jpeg_std_error(&jump.base);
  jump.base.error_exit = OnJpegError;
  jump.base.emit_message = OnMessage;
  jump.progress.progress_monitor = OnProgress;
  auto input = std::make_unique<JpegInput>();
  input->base.init_source = InitSource;
  input->base.fill_input_buffer = FillInput;
  input->base.skip_input_data = SkipInput;
  input->base.resync_to_restart = jpeg_resync_to_restart;
  input->base.term_source = TermSource;
  input->r = &r;
  input->cap = kMarkerRoom;
  const char* why = nullptr;
  const bool ok = ReadJpegRows(&info, &jump, input.get(), maxSide, minWidth, minHeight, out, &why);
  jpeg_destroy_decompress(&info);
  if (!ok) {
    out->px.clear();
    if (error != nullptr) *error = why;
    return false;
  }
  for (uint32_t& p : out->px) p |= 0xFF000000u;
  return true;
}

}  // namespace

bool DecodeJpeg(const ByteSource& read, uint64_t size, int maxSide, Image* out, std::string* error) {
  SourceReader r(read, size);
  return Decode(r, maxSide, 0, 0, out, error);
}

bool DecodeJpeg(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error) {
  SourceReader r(data, size);
  return Decode(r, maxSide, 0, 0, out, error);
}

bool DecodeJpegReduced(const ByteSource& read, uint64_t size, int maxSide, int minWidth, int minHeight, Image* out,
                       std::string* error) {
  SourceReader r(read, size);
  return Decode(r, maxSide, minWidth, minHeight, out, error);
}

bool DecodeJpegReduced(const uint8_t* data, size_t size, int maxSide, int minWidth, int minHeight, Image* out,
                       std::string* error) {
  SourceReader r(data, size);
  return Decode(r, maxSide, minWidth, minHeight, out, error);
}

}  // namespace platform::image
