// Fonts and text: faces found through fontconfig, glyphs rendered by
// FreeType without smoothing (the original's small CJK faces are bitmap
// faces), GBK text laid out and word-wrapped on character boundaries;
// UTF-16 text drawn and measured on one line.
//
// Limits: no smoothing; "&" prefixes are removed without underlining;
//   WenQuanYi Zen Hei stands in for 宋体.
// Depends on: FreeType, fontconfig; platform/font; GdiPrivate.h.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/core/Gbk.h"
#include "platform/font/Font.h"
#include "platform/gdi/GdiPrivate.h"

namespace platform::gdi {

using font::Glyph;

// The face for a font name, paired with a fallback face. Both may be the same face, or null when
// nothing matched.
struct FontFace {
  FT_Face face = nullptr;
  FT_Face fallback = nullptr;  // CJK face for characters `face` lacks
};

namespace {

std::mutex g_textLock;  // FreeType faces and the caches are not thread-safe
// Created on the first FaceFor call; it stays null if FreeType fails to start.
FT_Library g_ft = nullptr;
std::map<std::string, FT_Face> g_files;  // "path#index" -> face
// Keyed by the GBK face name; entries are never removed, including entries whose faces are null.
std::map<std::string, std::shared_ptr<FontFace>> g_faces;  // face name -> faces
// A rendered glyph is identified by face pointer, pixel size, style bits and code point.
struct GlyphKey {
  FT_Face face;
  int size;
  int style;
  char32_t cp;
  bool operator==(const GlyphKey& o) const {
    return face == o.face && size == o.size && style == o.style && cp == o.cp;
  }
};
struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const {
    // The fields are mixed into one hash value, and collisions are settled by operator==.
    return std::hash<const void*>()(k.face) ^ (static_cast<size_t>(k.cp) * 1315423911u) ^
           (static_cast<size_t>(k.size) << 20) ^ (static_cast<size_t>(k.style) << 28);
  }
};
// Entries are never erased, and references into an unordered_map survive inserts, so the Glyph
// pointers held by Ch stay valid.
std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> g_glyphs;

FT_Face OpenFile(const std::string& path, int index) {
  const std::string key = path + "#" + std::to_string(index);
  auto it = g_files.find(key);
  if (it != g_files.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(g_ft, path.c_str(), index, &face) != 0) face = nullptr;
  // A failed open is cached as null too, so a bad file is not retried.
  g_files[key] = face;
  return face;
}

// The best face for a family name among those covering Chinese text.
FT_Face Match(const std::string& familyUtf8, bool mustCoverCjk) {
  font::FaceFile found;
  // When mustCoverCjk is set, a matched face that does not cover Chinese is refused.
  if (!font::MatchFace(familyUtf8, &found) || (mustCoverCjk && !found.coversCjk)) return nullptr;
  return OpenFile(found.path, found.index);
}

// Must be called under g_textLock. The first call starts fontconfig and FreeType. Every name gets
// a cached entry, even when no face was found.
std::shared_ptr<FontFace> FaceFor(const char* gbkName) {
  const std::string name(gbkName);
  auto it = g_faces.find(name);
  if (it != g_faces.end()) return it->second;
  if (g_ft == nullptr) {
    font::InitFontconfig();
    if (FT_Init_FreeType(&g_ft) != 0) g_ft = nullptr;
  }
  auto faces = std::make_shared<FontFace>();
  if (g_ft != nullptr) {
    // The fallback is the generic sans-serif match without the coverage test. The named face is
    // used only if it covers Chinese, and otherwise the fallback serves as both.
    faces->fallback = Match("sans-serif", false);
    faces->face = Match(platform::GbkToUtf8(name), true);
    if (faces->face == nullptr) faces->face = faces->fallback;
  }
  g_faces[name] = faces;
  return faces;
}

enum Style { kBold = 1, kItalic = 2 };

// Called under g_textLock. Every lookup, a failed one included, leaves an entry, and a failure is
// cached as an empty Glyph with no bits.
const Glyph& GlyphOf(FT_Face face, int size, int style, char32_t cp) {
  const GlyphKey key{face, size, style, cp};
  auto it = g_glyphs.find(key);
  if (it != g_glyphs.end()) return it->second;
  Glyph g;
  // Setting the pixel size changes the shared face itself, which is why size belongs to the key.
  if (face != nullptr && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0) {
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    // Hinting is tuned for one-bit output.
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_FORCE_AUTOHINT) == 0) {
      FT_GlyphSlot slot = face->glyph;
      if (style & kItalic) FT_GlyphSlot_Oblique(slot);
      if (style & kBold) FT_GlyphSlot_Embolden(slot);
      // Glyphs from bitmap strikes are already rendered and are taken as they are.
      if (slot->format == FT_GLYPH_FORMAT_BITMAP || FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0) {
        font::TakeGlyph(slot, &g);
      }
    }
  }
  return g_glyphs.emplace(key, std::move(g)).first->second;
}

// One character of the text being laid out.
struct Ch {
  // Offsets and lengths count bytes for GBK and 16-bit units for UTF-16. glyph points into
  // g_glyphs, and face is the face it came from.
  int at;      // byte offset in the text
  int len;     // 1 or 2 bytes
  char32_t cp;
  int advance;
  const Glyph* glyph;
  FT_Face face;
};

struct Metrics {
  int ascent = 0;
  int descent = 0;
  int Height() const { return ascent + descent; }
};

// The face, pixel size and style of a DC's font, resolved under the lock.
struct Font {
  // Shared with the font object's cached face pair; null when no font is selected.
  std::shared_ptr<FontFace> faces;
  int size = 12;
  int style = 0;
  bool underline = false;
  Metrics metrics;
};

// Called under g_textLock. With no font selected, the defaults give size 12 and zero ascent and
// descent, so the line height is 0.
Font FontOf(DcObject* dc) {
  Font f;
  FontObject* fo = dc->font;
  if (fo == nullptr) return f;
  // The face pair is looked up once and stored on the font object for later calls.
  if (!fo->face) fo->face = FaceFor(fo->lf.lfFaceName);
  f.faces = fo->face;
  f.size = fo->pixelHeight;
  // A weight of 600 or more renders bold.
  f.style = (fo->lf.lfWeight >= 600 ? kBold : 0) | (fo->lf.lfItalic ? kItalic : 0);
  f.underline = fo->lf.lfUnderline != 0;
  FT_Face face = f.faces->face;
  if (face != nullptr && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(f.size)) == 0) {
    // The metrics are 26.6 fixed point rounded up to whole pixels: 832 gives (832 + 63) >> 6 = 13,
    // and 840 gives 14.
    f.metrics.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    f.metrics.descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  } else {
    // Without a usable face, ascent falls back to the pixel size and descent stays 0.
    f.metrics.ascent = f.size;
  }
  return f;
}

// The face and glyph of a character whose code point is known.
void Shape(const Font& font, Ch* c) {
  // Control characters such as CR, LF and tab keep no glyph and zero advance, so they take no
  // width.
  if (c->cp < 0x20 || !font.faces) return;
  FT_Face face = font.faces->face;
  // The fallback is used only when it has the character; otherwise the primary face stays, even
  // without it.
  if (face == nullptr || FT_Get_Char_Index(face, c->cp) == 0) {
    if (font.faces->fallback != nullptr && FT_Get_Char_Index(font.faces->fallback, c->cp) != 0) {
      face = font.faces->fallback;
    }
  }
  c->face = face;
  c->glyph = &GlyphOf(face, font.size, font.style, c->cp);
  c->advance = c->glyph->advance;
}

std::vector<Ch> Characters(const Font& font, const char* text, int length) {
  std::vector<Ch> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  for (int i = 0; i < length;) {
    Ch c{i, 1, U'?', 0, nullptr, nullptr};
    // The decoder's reported length advances the loop, so a double-byte character gets len 2.
    c.len = static_cast<int>(font::GbkNextChar(s + i, static_cast<size_t>(length - i), &c.cp));
    Shape(font, &c);
    out.push_back(c);
    i += c.len;
  }
  return out;
}

// The same from UTF-16; `at` and `len` count 16-bit units.
std::vector<Ch> Characters(const Font& font, const char16_t* text, int length) {
  std::vector<Ch> out;
  for (int i = 0; i < length;) {
    Ch c{i, 1, U'?', 0, nullptr, nullptr};
    const char16_t u = text[i];
    // A high surrogate followed by a low one forms one character: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c.cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      c.len = 2;
    } else if (u < 0xD800 || u >= 0xE000) {
      c.cp = u;
    }
    Shape(font, &c);
    out.push_back(c);
    i += c.len;
  }
  return out;
}

// The sum of advances over the half-open range [from, to).
int Width(const std::vector<Ch>& chars, size_t from, size_t to) {
  int w = 0;
  for (size_t i = from; i < to; ++i) w += chars[i].advance;
  return w;
}

struct Line {
  std::vector<Ch> chars;
  int width = 0;
};

// Draws the glyphs of a line with its top-left at (x, y), DC coordinates,
// clipped to the DC and to `limit` (surface pixels) when given.
void DrawLine(DcObject* dc, const Font& font, const Line& line, int x, int y, const pixman_box32_t* limit) {
  if (dc->bitmap == nullptr) return;
  // DC coordinates are shifted by the DC origin into surface pixels.
  const int sx = x + dc->origin.x, sy = y + dc->origin.y;
  // The opaque background covers the line's width by the font height, cut to the limit when one is
  // given.
  pixman_box32_t area{sx, sy, sx + line.width, sy + font.metrics.Height()};
  if (limit != nullptr) {
    area = pixman_box32_t{std::max(area.x1, limit->x1), std::max(area.y1, limit->y1), std::min(area.x2, limit->x2),
                          std::min(area.y2, limit->y2)};
  }
  if (dc->bkMode == OPAQUE) FillArea(dc, area.x1, area.y1, area.x2, area.y2, ToPixel(dc->bk));
  // Glyphs may reach outside the line box (accents, tall CJK glyphs), so
  // they are clipped by the DC and the limit only.
  pixman_box32_t glyphArea{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
  if (limit != nullptr) glyphArea = *limit;
  std::vector<pixman_box32_t> boxes;
  // False means no clip area is left, so nothing is drawn.
  if (!ClipBoxes(dc, glyphArea, &boxes)) return;
  const uint32_t ink = PixelFor(dc->bitmap, dc->text);
  const int baseline = sy + font.metrics.ascent;
  // The whole line is walked again for each clip box, with the pen reset to the line start, and
  // each glyph is cut to the box.
  for (const auto& box : boxes) {
    int pen = sx;
    for (const Ch& c : line.chars) {
      const Glyph* g = c.glyph;
      if (g != nullptr && !g->bits.empty()) {
        const int gx = pen + g->left, gy = baseline - g->top;
        // The glyph bitmap rectangle is intersected with the clip box.
        const int x1 = std::max(gx, box.x1), x2 = std::min(gx + g->width, box.x2);
        const int y1 = std::max(gy, box.y1), y2 = std::min(gy + g->height, box.y2);
        for (int yy = y1; yy < y2; ++yy) {
          // Glyph bits are one byte per pixel, row by row, width bytes to a row.
          const uint8_t* bits = g->bits.data() + static_cast<size_t>((yy - gy) * g->width);
          uint32_t* d = dc->bitmap->Row(yy);
          for (int xx = x1; xx < x2; ++xx) {
            // Only set bits are painted; the rest of the surface shows through.
            if (bits[xx - gx]) d[xx] = ink;
          }
        }
      }
      pen += c.advance;
    }
    if (font.underline) {
      // The underline is one pixel below the baseline and spans the line's width.
      const int uy = baseline + 1;
      if (uy >= box.y1 && uy < box.y2) {
        const int x1 = std::max(sx, box.x1), x2 = std::min(sx + line.width, box.x2);
        for (int xx = x1; xx < x2; ++xx) dc->bitmap->Row(uy)[xx] = ink;
      }
    }
  }
}

// Only single-byte space and tab count as break spaces.
bool IsBreakSpace(const Ch& c) { return c.len == 1 && (c.cp == ' ' || c.cp == '\t'); }

// Splits a paragraph into lines no wider than `width`: after spaces,
// around double-byte characters, and between characters when a word alone
// is too wide. Spaces at a break are dropped.
void Wrap(const std::vector<Ch>& para, int width, std::vector<Line>* lines) {
  // An empty paragraph still yields one empty line, so blank lines take up height.
  size_t start = 0;
  const size_t n = para.size();
  if (n == 0) {
    lines->push_back(Line());
    return;
  }
  while (start < n) {
    size_t i = start;
    int w = 0;
    size_t lastBreak = start;  // a break before index lastBreak (start: none)
    while (i < n) {
      // A break opportunity is recorded before or after any double-byte character and after a
      // break space.
      if (i > start && (para[i].len == 2 || para[i - 1].len == 2 || IsBreakSpace(para[i - 1]))) lastBreak = i;
      // The loop stops at the first character that would overflow. It never stops on a line's
      // first character, so each line holds at least one, and never on a space, so spaces may hang
      // past the width.
      if (w + para[i].advance > width && i > start && !IsBreakSpace(para[i])) break;
      w += para[i].advance;
      ++i;
    }
    size_t end = i;
    // Example with width 30 and advances of 10 in "ab cd": the loop stops at 'c' with lastBreak 3
    // (after the space). The line becomes "ab" with width 20, and the next starts at "cd".
    if (i < n && lastBreak > start) end = lastBreak;
    Line line;
    // Trailing spaces are trimmed only for lines that end before the paragraph's end.
    size_t last = end;
    while (last > start && IsBreakSpace(para[last - 1]) && end < n) --last;
    line.chars.assign(para.begin() + static_cast<ptrdiff_t>(start), para.begin() + static_cast<ptrdiff_t>(last));
    line.width = Width(para, start, last);
    lines->push_back(std::move(line));
    // Spaces at the start of the next line are skipped.
    start = end;
    while (start < n && IsBreakSpace(para[start])) ++start;
  }
}

// Characters are dropped from the end until the line plus "..." fits, then "..." is added. Width
// 50, ten-pixel characters and 15-pixel dots turn a 60-wide line into 30 + 15 = 45. If even "..."
// is too wide, every character goes and the dots are still added.
void Ellipsis(const Font& font, Line* line, int width) {
  if (line->width <= width) return;
  std::vector<Ch> dots = Characters(font, "...", 3);
  const int dotsWidth = Width(dots, 0, dots.size());
  while (!line->chars.empty() && line->width + dotsWidth > width) {
    line->width -= line->chars.back().advance;
    line->chars.pop_back();
  }
  line->chars.insert(line->chars.end(), dots.begin(), dots.end());
  line->width += dotsWidth;
}

// '&' marks the next character as a mnemonic and "&&" is one '&'.
std::string StripPrefixes(const char* text, int length) {
  // "a&b" gives "ab", "&&" gives "&", and a trailing '&' is dropped.
  std::string out;
  out.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    if (text[i] == '&') {
      if (i + 1 < length && text[i + 1] == '&') out.push_back('&');
      ++i;
      if (i >= length || text[i] == '&') continue;
    }
    // A lead byte keeps its trail byte, so a trail byte equal to '&' is never taken as a prefix.
    const size_t len = (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < length) ? 2 : 1;
    out.append(text + i, len);
    i += static_cast<int>(len) - 1;
  }
  return out;
}

int TextLength(LPCSTR text, int length) {
  if (text == nullptr) return 0;
  // A negative length means the text ends at its NUL; otherwise the count stops at the first NUL
  // within length.
  if (length < 0) return static_cast<int>(strlen(text));
  return static_cast<int>(strnlen(text, static_cast<size_t>(length)));
}

int TextLength(const char16_t* text, int length) {
  if (text == nullptr) return 0;
  int n = 0;
  while ((length < 0 || n < length) && text[n] != 0) ++n;
  return n;
}

}  // namespace

}  // namespace platform::gdi

using namespace platform::gdi;

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (lf == nullptr) return nullptr;
  auto* f = new FontObject;
  f->lf = *lf;
  // The face name is forced to end within the array.
  f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  LONG h = lf->lfHeight;
  // A height of 0 becomes a 12-pixel em.
  if (h == 0) h = -12;
  if (h < 0) {
    f->pixelHeight = -h;
  } else {
    // A cell height: the em is the part of it the face's design gives to
    // the em square.
    std::lock_guard<std::mutex> g(g_textLock);
    // Only this branch needs faces, so only this branch takes the lock.
    f->face = FaceFor(f->lf.lfFaceName);
    FT_Face face = f->face->face;
    const int span = face != nullptr ? face->ascender - face->descender : 0;
    // Example: h = 16 with units_per_EM 2048, ascender 1900 and descender −500 gives span 2400 and
    // 16 * 2048 / 2400 = 13 px. Without a usable face, h is used as it is.
    f->pixelHeight = (face != nullptr && span > 0) ? static_cast<int>(int64_t{h} * face->units_per_EM / span) : h;
  }
  // The pixel size is held within 1 to 1024.
  f->pixelHeight = std::clamp(f->pixelHeight, 1, 1024);
  Register(f);
  return reinterpret_cast<HFONT>(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
  // Zero-initialised, so a face name cut at LF_FACESIZE − 1 bytes stays terminated.
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face != nullptr) strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr || tm == nullptr) return FALSE;
  std::lock_guard<std::mutex> g(g_textLock);
  const Font font = FontOf(dc);
  tm->tmAscent = font.metrics.ascent;
  tm->tmDescent = font.metrics.descent;
  tm->tmHeight = font.metrics.Height();
  const std::vector<Ch> x = Characters(font, "x\xD6\xD0", 3);  // "x" and a double-byte character
  // The average width is the advance of "x", and the maximum is the larger of it and the
  // double-byte character's advance.
  tm->tmAveCharWidth = x.empty() ? 0 : x[0].advance;
  tm->tmMaxCharWidth = x.size() < 2 ? tm->tmAveCharWidth : std::max(x[0].advance, x[1].advance);
  return TRUE;
}

namespace {

// One line of GBK (char) or UTF-16 (char16_t) text, measured or drawn.
template <class C>
BOOL Extent(HDC hdc, const C* text, int length, SIZE* size) {
  // A single line with no wrapping: the width is the sum of advances and the height is the font's
  // line height.
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr || size == nullptr) return FALSE;
  length = TextLength(text, length);
  std::lock_guard<std::mutex> g(g_textLock);
  const Font font = FontOf(dc);
  const std::vector<Ch> chars = Characters(font, text, length);
  size->cx = Width(chars, 0, chars.size());
  size->cy = font.metrics.Height();
  return TRUE;
}

template <class C>
BOOL OneLine(HDC hdc, int x, int y, const C* text, int length) {
  // (x, y) is the top-left of the line box, not its baseline, and no limit beyond the DC clip
  // applies.
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr) return FALSE;
  length = TextLength(text, length);
  std::lock_guard<std::mutex> g(g_textLock);
  const Font font = FontOf(dc);
  Line line;
  line.chars = Characters(font, text, length);
  line.width = Width(line.chars, 0, line.chars.size());
  DrawLine(dc, font, line, x, y, nullptr);
  return TRUE;
}

}  // namespace

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int length, SIZE* size) { return Extent(hdc, text, length, size); }
BOOL GetTextExtentPoint32W(HDC hdc, const char16_t* text, int length, SIZE* size) {
  return Extent(hdc, text, length, size);
}
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int length) { return OneLine(hdc, x, y, text, length); }
BOOL TextOutW(HDC hdc, int x, int y, const char16_t* text, int length) { return OneLine(hdc, x, y, text, length); }

int DrawText(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr || rect == nullptr) return 0;
  length = TextLength(text, length);
  // Prefixes are stripped before the lock is taken.
  const std::string plain = (format & DT_NOPREFIX) ? std::string(text != nullptr ? text : "", static_cast<size_t>(length))
                                                   : StripPrefixes(text, length);
  std::lock_guard<std::mutex> g(g_textLock);
  const Font font = FontOf(dc);
  const std::vector<Ch> chars = Characters(font, plain.data(), static_cast<int>(plain.size()));
  const int boxWidth = rect->right - rect->left;
  std::vector<Line> lines;
  if (format & DT_SINGLELINE) {
    Line line;
    for (const Ch& c : chars) {
      // On a single line, CR and LF are dropped rather than breaking.
      if (c.cp != '\r' && c.cp != '\n') line.chars.push_back(c);
    }
    line.width = Width(line.chars, 0, line.chars.size());
    lines.push_back(std::move(line));
  } else {
    size_t start = 0;
    // Running i up to size() flushes the final paragraph, so text ending in a newline gets a
    // trailing empty line.
    for (size_t i = 0; i <= chars.size(); ++i) {
      const bool end = i == chars.size();
      if (!end && chars[i].cp != '\r' && chars[i].cp != '\n') continue;
      std::vector<Ch> para(chars.begin() + static_cast<ptrdiff_t>(start), chars.begin() + static_cast<ptrdiff_t>(i));
      if (format & DT_WORDBREAK) {
        Wrap(para, boxWidth, &lines);
      } else {
        Line line;
        line.width = Width(para, 0, para.size());
        line.chars = std::move(para);
        lines.push_back(std::move(line));
      }
      // A CR directly followed by LF counts as one break.
      if (!end && chars[i].cp == '\r' && i + 1 < chars.size() && chars[i + 1].cp == '\n') ++i;
      start = i + 1;
    }
  }
  if (format & DT_END_ELLIPSIS) {
    for (Line& line : lines) Ellipsis(font, &line, boxWidth);
  }
  const int lineHeight = font.metrics.Height();
  const int total = lineHeight * static_cast<int>(lines.size());
  int maxWidth = 0;
  for (const Line& line : lines) maxWidth = std::max(maxWidth, line.width);
  int top = rect->top;
  if (format & DT_SINGLELINE) {
    // Vertical alignment applies only with DT_SINGLELINE.
    if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) top = rect->bottom - lineHeight;
  }
  // Only measures: right and bottom are set from the widest line and the total height, and nothing
  // is drawn.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + maxWidth;
    rect->bottom = rect->top + total;
    return total;
  }
  pixman_box32_t limit{rect->left + dc->origin.x, rect->top + dc->origin.y, rect->right + dc->origin.x,
                       rect->bottom + dc->origin.y};
  const bool clip = (format & DT_NOCLIP) == 0;
  // With clipping on, an empty rectangle draws nothing but still reports the height.
  if (clip && (limit.x1 >= limit.x2 || limit.y1 >= limit.y2)) return (top - rect->top) + total;
  int y = top;
  for (const Line& line : lines) {
    int x = rect->left;
    // Horizontal alignment is worked out per line from its own width.
    if (format & DT_CENTER) x = rect->left + (boxWidth - line.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - line.width;
    DrawLine(dc, font, line, x, y, clip ? &limit : nullptr);
    y += lineHeight;
  }
  // Returns the height used, counted from rect->top, plus any offset from vertical alignment.
  return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? (top - rect->top) + total : total;
}
