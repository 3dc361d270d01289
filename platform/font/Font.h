// What the device's and the window layer's text share: installed faces
// found through fontconfig, FreeType glyphs as one-bit masks (crisp as the
// original's small bitmap faces), and GBK text read character by character
// into code points. Each layer keeps its own FreeType library, faces and
// caches under its own lock.
//
// Limits: one-bit glyphs only (no smoothing); faces fontconfig finds, with a
//   Simplified Chinese fallback.
// Depends on: FreeType, fontconfig; platform/core for GBK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform::font {

// Parses fontconfig's configuration once a process; false when it cannot.
bool InitFontconfig();

struct FaceFile {
  std::string path;
  int index = 0;           // face in a collection
  bool coversCjk = false;  // has a glyph for 中
};

// The installed face fontconfig picks for a family name (UTF-8; empty for
// the default) among faces for Simplified Chinese text: a family that is
// not installed, such as "宋体", gets the best such face.
bool MatchFace(const std::string& familyUtf8, FaceFile* out);

struct Glyph {
  int left = 0;  // from the pen position
  int top = 0;   // above the baseline
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<uint8_t> bits;  // 1 where the glyph is inked
};

// The bitmap rendered in `slot` as a glyph: a one-bit bitmap bit by bit,
// any other kind inked where it is at least half covered.
void TakeGlyph(FT_GlyphSlot slot, Glyph* out);

// The character of GBK text at `s` (`left` bytes, at least 1): its code
// point, '?' where it has none, and its length: 2 for a lead byte followed
// by a byte from 0x40, else 1. Character by character this gives what
// platform::GbkToUtf32 gives for the whole text, from tables made once.
size_t GbkNextChar(const unsigned char* s, size_t left, char32_t* cp);

}  // namespace platform::font
