// Face lookup through fontconfig, one-bit glyph masks through FreeType, and
// GBK text read into code points.
//
// Limits: see Font.h.
// Depends on: fontconfig, FreeType; platform/core (Gbk.h).
#include "platform/font/Font.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

#include "platform/core/Gbk.h"
#include "platform/core/Sanitized.h"

#if ORV_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace platform::font {

namespace {

// fontconfig loses a few bytes while it parses its configuration files
// (once a process); the leak checker is told to look away from them.
struct FontconfigLeaks {
#if ORV_LEAK_CHECKED
  FontconfigLeaks() { __lsan_disable(); }
  ~FontconfigLeaks() { __lsan_enable(); }
#endif
};

// Code points of every lead byte followed by a byte from 0x40 (at
// (lead - 0x81) * 0xC0 + second - 0x40), and of every byte alone.
struct GbkTables {
  std::vector<char32_t> pairs;
  char32_t singles[256];
};

char32_t One(const std::u32string& cps) { return cps.size() == 1 ? cps[0] : U'?'; }

const GbkTables& Tables() {
  static const GbkTables* tables = [] {
    auto* t = new GbkTables;
    for (int b = 0; b < 256; ++b) t->singles[b] = One(platform::GbkToUtf32(std::string(1, static_cast<char>(b))));
    // Every pair in one conversion gives one code point a pair (a pair that
    // does not convert becomes one '?'); pair by pair otherwise.
    std::string all;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int second = 0x40; second <= 0xFF; ++second) {
        all.push_back(static_cast<char>(lead));
        all.push_back(static_cast<char>(second));
      }
    }
    std::u32string cps = platform::GbkToUtf32(all);
    if (cps.size() != all.size() / 2) {
      cps.clear();
      for (size_t i = 0; i < all.size(); i += 2) cps.push_back(One(platform::GbkToUtf32(all.substr(i, 2))));
    }
    t->pairs.assign(cps.begin(), cps.end());
    return t;
  }();
  return *tables;
}

}  // namespace

bool InitFontconfig() {
  static const bool ready = [] {
    [[maybe_unused]] FontconfigLeaks quiet;
    return FcInit() != FcFalse;
  }();
  return ready;
}

bool MatchFace(const std::string& familyUtf8, FaceFile* out) {
  [[maybe_unused]] FontconfigLeaks quiet;
  FcPattern* pattern = FcPatternCreate();
  if (!familyUtf8.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
  }
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* path = nullptr;
  const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
  if (found) {
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcCharSet* chars = nullptr;
    out->path = reinterpret_cast<const char*>(path);
    out->index = index;
    out->coversCjk = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                     FcCharSetHasChar(chars, 0x4E2D) != FcFalse;  // 中
  }
  FcPatternDestroy(match);
  return found;
}

void TakeGlyph(FT_GlyphSlot slot, Glyph* out) {
  const FT_Bitmap& bm = slot->bitmap;
  out->left = slot->bitmap_left;
  out->top = slot->bitmap_top;
  out->width = static_cast<int>(bm.width);
  out->height = static_cast<int>(bm.rows);
  out->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  out->bits.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height), 0);
  for (int y = 0; y < out->height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < out->width; ++x) {
      const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0 : row[x] >= 128;
      out->bits[static_cast<size_t>(y) * static_cast<size_t>(out->width) + static_cast<size_t>(x)] = on ? 1 : 0;
    }
  }
}

size_t GbkNextChar(const unsigned char* s, size_t left, char32_t* cp) {
  const GbkTables& t = Tables();
  if (left >= 2 && IsDBCSLeadByte(s[0]) && s[1] >= 0x40) {
    *cp = t.pairs[static_cast<size_t>(s[0] - 0x81) * 0xC0 + static_cast<size_t>(s[1] - 0x40)];
    return 2;
  }
  *cp = t.singles[s[0]];
  return 1;
}

}  // namespace platform::font
