// The web pane's litehtml container on the drawing layer.
//
// [SECTION] Addresses and pictures
// [SECTION] Fonts and text
// [SECTION] Backgrounds, borders, markers
// [SECTION] Clipping, viewport, the rest
#include "lobby/webpage/HtmlContainer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>

namespace {

// Pages are laid out at the screen's 96 dots an inch.
constexpr int kDotsPerInch = 96;
// The size litehtml gets from get_default_font_size, in pixels: 12 points at 96 dots an inch.
constexpr int kDefaultFontPixels = 16;
// A repeated background is drawn in at most this many tiles per call.
constexpr int kMaxTiles = 20000;
// Clip rectangles with an open side reach this far.
constexpr int kFar = 1 << 24;

// Only red, green and blue go over; alpha is dropped here and judged by Visible instead.
COLORREF ToColorRef(const litehtml::web_color& c) { return RGB(c.red, c.green, c.blue); }
// Colours more than half transparent are left out; the drawing layer has
// no blending of its own.
bool Visible(const litehtml::web_color& c) { return c.alpha >= 128; }

// Halves each channel, so (200, 100, 50) becomes (100, 50, 25); used to shade the dark sides of
// inset, outset, groove and ridge borders.
COLORREF Darker(COLORREF c) { return RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2); }

// A font family as a style sheet names it: its quotes and blanks go.
std::string Trim(const std::string& s) {
  // Only the ends are trimmed: " 'Foo Sans' " gives "Foo Sans", quotes or blanks inside a name
  // stay, and a name of nothing but blanks and quotes gives "".
  const size_t a = s.find_first_not_of(" \t\r\n\"'");
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(" \t\r\n\"'");
  return s.substr(a, b - a + 1);
}

// A HIMETRIC unit is a hundredth of a millimetre, so 2540 make an inch, or 96 pixels; 2646 gives
// 100, as MulDiv rounds.
int HtmlContainerHimetricToPixels(LONG himetric) { return MulDiv(himetric, kDotsPerInch, 2540); }

// Both sizes start at 0, so a picture that answers neither call measures 0 by 0.
SIZE PictureSize(IPicture* picture) {
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  picture->get_Width(&w);
  picture->get_Height(&h);
  return SIZE{HtmlContainerHimetricToPixels(w), HtmlContainerHimetricToPixels(h)};
}

}  // namespace

// A page measures the same few words and characters again and again: each
// text's width is kept, for as many texts as are worth keeping.
constexpr size_t kMaxKeptWidths = 16384;
// Only texts of up to this many bytes are cached. Longer ones are measured each time and never use
// up the per-font cap of kMaxKeptWidths.
constexpr size_t kMaxKeptTextBytes = 32;

// What litehtml gets as a font handle: create_font hands out this struct's address, and
// delete_font turns it back. Each font keeps its own width cache, keyed by the UTF-8 text.
struct CHtmlContainer::Font {
  HFONT font = nullptr;
  // Numbered from 1 by m_nFonts. It forms the high bits of the glyph keys in m_glyphs, so the same
  // character in two fonts counts twice.
  int id = 0;  // which font of the page
  int ascent = 0;
  int descent = 0;
  int height = 0;
  int xHeight = 0;
  bool strike = false;
  bool overline = false;
  std::unordered_map<std::string, int> widths;
};

// A memory DC on the screen's format, used only to read metrics and widths without a window.
CHtmlContainer::CHtmlContainer() : m_hMeasureDC(CreateCompatibleDC(nullptr)) {}

// Each picture in m_pictures holds the one reference AddPicture took over, released here once.
CHtmlContainer::~CHtmlContainer() {
  for (auto& entry : m_pictures) entry.second->Release();
  DeleteDC(m_hMeasureDC);
}

// ---------------------------------------------------------------------------
// [SECTION] Addresses and pictures
// ---------------------------------------------------------------------------

void CHtmlContainer::SetPageUrl(const std::string& url, pageaddress::Encoding encoding) {
  // The base is cleared so a <base> of an earlier page is not used to resolve this one's
  // addresses.
  m_pageUrl = url;
  m_baseUrl.clear();
  m_encoding = encoding;
}

// When `base` is given it is itself resolved first, against the <base> or else the page, and `src`
// is then resolved against the result. The inner call passes no base, so this nests only one
// level. A null `src` counts as "".
std::string CHtmlContainer::Resolve(const char* src, const char* base) const {
  // An address keeps what it is written with, quotes and all: litehtml
  // has taken the quotes of style sheets' url() already.
  std::string from = m_baseUrl.empty() ? m_pageUrl : m_baseUrl;
  if (base != nullptr && *base != '\0') from = Resolve(base);
  return pageaddress::Resolve(from, src != nullptr ? src : "", m_encoding);
}

// A null picture is ignored. A second picture for the same address replaces the first and releases
// its reference. Keys must be the resolved addresses FindPicture looks up.
void CHtmlContainer::AddPicture(const std::string& url, IPicture* picture) {
  if (picture == nullptr) return;
  IPicture*& slot = m_pictures[url];
  if (slot != nullptr) slot->Release();
  slot = picture;
}

// It resolves as load_image does, so a picture stored under a wanted address is found again; null
// until AddPicture has given one.
IPicture* CHtmlContainer::FindPicture(const char* src, const char* base) const {
  const auto it = m_pictures.find(Resolve(src, base));
  return it == m_pictures.end() ? nullptr : it->second;
}

// Address and base are joined with a NUL between them, so ("ab", "c") and ("a", "bc") count apart.
// Only the hash is kept, so two pairs whose hashes are equal count once.
void CHtmlContainer::Unparsed(const char* src, const char* base) {
  std::string written = src != nullptr ? src : "";
  written += '\0';
  written += base != nullptr ? base : "";
  m_unparsed.insert(std::hash<std::string>()(written));
}

// Each address is wanted once, found by a linear search; the list stops at kMaxPictures, which
// keeps that search short. Later distinct addresses are only counted, by hash. The redraw flag is
// not used.
void CHtmlContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
  const std::string url = Resolve(src, baseurl);
  if (url.empty()) {
    Unparsed(src, baseurl);
    return;
  }
  if (std::find(m_wanted.begin(), m_wanted.end(), url) != m_wanted.end()) return;
  if (m_wanted.size() < kMaxPictures) {
    m_wanted.push_back(url);
  } else {
    m_pastBound.insert(std::hash<std::string>()(url));
  }
}

// A picture not yet added measures 0 by 0.
void CHtmlContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                    litehtml::size& sz) {
  IPicture* picture = FindPicture(src, baseurl);
  if (picture == nullptr) {
    sz.width = sz.height = 0;
    return;
  }
  const SIZE size = PictureSize(picture);
  sz.width = size.cx;
  sz.height = size.cy;
}

void CHtmlContainer::DrawPicture(HDC dc, IPicture* picture, int x, int y, int width, int height) const {
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  picture->get_Width(&w);
  picture->get_Height(&h);
  // IPicture's HIMETRIC y axis runs upward: the source starts at the bottom (h) with a height of
  // -h so the picture comes out upright, stretched to width by height.
  picture->Render(dc, x, y, width, height, 0, h, w, -h, nullptr);
}

// ---------------------------------------------------------------------------
// [SECTION] Fonts and text
// ---------------------------------------------------------------------------

litehtml::uint_ptr CHtmlContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                               litehtml::font_style italic, unsigned int decoration,
                                               litehtml::font_metrics* fm) {
  // The first family of the list; the drawing layer puts its CJK face in
  // for families that are not installed.
  std::string family = faceName != nullptr ? faceName : "";
  // Only the first family of the list is used: "'Foo Sans', serif" gives "Foo Sans".
  family = Trim(family.substr(0, family.find(',')));
  if (family.empty()) family = get_default_font_name();
  LOGFONT lf{};
  // A negative height asks GDI for a character height, not a cell height. A size of 0 or less
  // still asks for 1 pixel.
  lf.lfHeight = -std::max(1, size);
  lf.lfWeight = weight;
  lf.lfItalic = italic == litehtml::fontStyleItalic ? 1 : 0;
  lf.lfUnderline = (decoration & litehtml::font_decoration_underline) != 0 ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::string gbk = platform::Utf8ToGbk(family);
  size_t n = 0;
  // Whole GBK characters are copied only while they and a terminating NUL fit in LF_FACESIZE, so a
  // two-byte character is never split. lf starts zeroed, so the name ends in a NUL; at most 31
  // bytes go in.
  while (n < gbk.size() && n + platform::GbkCharLen(gbk.c_str() + n) < LF_FACESIZE) {
    n += platform::GbkCharLen(gbk.c_str() + n);
  }
  memcpy(lf.lfFaceName, gbk.data(), n);

  auto* font = new Font;
  font->font = CreateFontIndirect(&lf);
  font->id = ++m_nFonts;
  font->strike = (decoration & litehtml::font_decoration_linethrough) != 0;
  font->overline = (decoration & litehtml::font_decoration_overline) != 0;
  // The old object is selected back so the new font is not left selected in the measuring DC when
  // delete_font later deletes it.
  HGDIOBJ old = SelectObject(m_hMeasureDC, font->font);
  TEXTMETRIC tm{};
  GetTextMetrics(m_hMeasureDC, &tm);
  SelectObject(m_hMeasureDC, old);
  font->ascent = tm.tmAscent;
  font->descent = tm.tmDescent;
  font->height = tm.tmHeight;
  // TEXTMETRIC gives no x-height; half the ascent stands in, at least 1.
  font->xHeight = std::max<int>(1, tm.tmAscent / 2);
  // Both sums are taken because a font's height and its ascent plus descent need not agree;
  // TallestFont reports the larger.
  m_tallestFont = std::max(m_tallestFont, std::max(font->height, font->ascent + font->descent));
  if (fm != nullptr) {
    fm->ascent = font->ascent;
    fm->descent = font->descent;
    fm->height = font->height;
    fm->x_height = font->xHeight;
    fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
  }
  return reinterpret_cast<litehtml::uint_ptr>(font);
}

// A null handle is ignored.
void CHtmlContainer::delete_font(litehtml::uint_ptr handle) {
  auto* font = reinterpret_cast<Font*>(handle);
  if (font == nullptr) return;
  DeleteObject(font->font);
  delete font;
}

// Texts of up to 32 bytes are looked up in the font's cache first, but only while under the glyph
// budget. Otherwise each new pair of font and UTF-16 unit adds the font's height squared to
// m_glyphBytes. At height 20 that is 400 bytes a glyph, so some 41,943 distinct glyphs reach the
// 16 MB budget.
int CHtmlContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) {
  auto* font = reinterpret_cast<Font*>(handle);
  if (font == nullptr || text == nullptr) return 0;
  const size_t bytes = strlen(text);
  std::string kept;
  if (bytes <= kMaxKeptTextBytes && !GlyphsOverBudget()) {
    kept.assign(text, bytes);
    const auto it = font->widths.find(kept);
    if (it != font->widths.end()) return it->second;
  }
  const std::u16string wide = htmltext::Utf8ToUtf16(text);
  const uint64_t glyphBytes = static_cast<uint64_t>(std::max(1, font->height)) * std::max(1, font->height);
  for (const char16_t c : wide) {
    if (m_glyphs.insert(static_cast<uint64_t>(font->id) << 16 | c).second) m_glyphBytes += glyphBytes;
  }
  // Once over budget a width is only guessed, half the height per UTF-16 unit: 10 units at height
  // 20 give 100. The guess is never cached.
  if (GlyphsOverBudget()) return static_cast<int>(wide.size()) * std::max(1, font->height) / 2;
  HGDIOBJ old = SelectObject(m_hMeasureDC, font->font);
  SIZE size{0, 0};
  GetTextExtentPoint32W(m_hMeasureDC, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(m_hMeasureDC, old);
  // An empty `kept` means the text was too long, was empty, or was over budget at the start, so it
  // is not stored. The cache also stops growing at kMaxKeptWidths entries.
  if (!kept.empty() && font->widths.size() < kMaxKeptWidths) font->widths.emplace(std::move(kept), size.cx);
  return size.cx;
}

void CHtmlContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                               litehtml::web_color color, const litehtml::position& pos) {
  auto* font = reinterpret_cast<Font*>(handle);
  // Nothing at all is drawn once the glyph budget is passed, as drawing would make the drawing
  // layer keep still more glyphs.
  if (font == nullptr || text == nullptr || !Visible(color) || GlyphsOverBudget()) return;
  auto dc = reinterpret_cast<HDC>(hdc);
  ApplyClip(dc);
  const std::u16string wide = htmltext::Utf8ToUtf16(text);
  HGDIOBJ old = SelectObject(dc, font->font);
  SetTextColor(dc, ToColorRef(color));
  SetBkMode(dc, TRANSPARENT);
  // The text's baseline sits its descent above the bottom of its box.
  const int baseline = pos.bottom() - font->descent;
  // TextOutW places the top of the character cell at y, so the ascent is subtracted to bring the
  // baseline where it belongs.
  TextOutW(dc, pos.x, baseline - font->ascent, wide.c_str(), static_cast<int>(wide.size()));
  if (font->strike || font->overline) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    // Underline comes from the font itself (lfUnderline). Strike and overline are one-pixel lines:
    // about half the x-height above the baseline, and at the top of the ascent. Both are as wide
    // as the text as drawn.
    if (font->strike) FillSolid(dc, pos.x, baseline - font->xHeight / 2 - 1, size.cx, 1, color);
    if (font->overline) FillSolid(dc, pos.x, baseline - font->ascent, size.cx, 1, color);
  }
  SelectObject(dc, old);
}

// 72 points make an inch: 12 pt gives 16 px.
int CHtmlContainer::pt_to_px(int pt) const { return MulDiv(pt, kDotsPerInch, 72); }

int CHtmlContainer::get_default_font_size() const { return kDefaultFontPixels; }

const litehtml::tchar_t* CHtmlContainer::get_default_font_name() const { return "sans-serif"; }

void CHtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  // ASCII letters only: they are the only ones with case in the pages
  // shown here, and UTF-8 bytes of other characters are never letters.
  bool wordStart = true;
  // For capitalize, a letter is raised only right after a space, tab or newline, or at the start:
  // "hello world" gives "Hello World". A word opening with a non-ASCII byte is never raised, as
  // that byte clears wordStart.
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (tt == litehtml::text_transform_uppercase && u < 0x80) c = static_cast<char>(std::toupper(u));
    if (tt == litehtml::text_transform_lowercase && u < 0x80) c = static_cast<char>(std::tolower(u));
    if (tt == litehtml::text_transform_capitalize && wordStart && u < 0x80) c = static_cast<char>(std::toupper(u));
    wordStart = u == ' ' || u == '\t' || u == '\n';
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Backgrounds, borders, markers
// ---------------------------------------------------------------------------

void CHtmlContainer::FillSolid(HDC dc, int x, int y, int width, int height, const litehtml::web_color& color) const {
  // Empty sizes and colours more than half transparent draw nothing. A brush is made and deleted
  // for every fill.
  if (width <= 0 || height <= 0 || !Visible(color)) return;
  RECT r{x, y, x + width, y + height};
  HBRUSH brush = CreateSolidBrush(ToColorRef(color));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The colour fills the whole clip box. A picture takes the size litehtml gives it, else its own,
// and is not drawn when both are empty or it has not been added.
void CHtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  auto dc = reinterpret_cast<HDC>(hdc);
  const litehtml::position& box = bg.clip_box;
  ApplyClip(dc, &box);
  FillSolid(dc, box.x, box.y, box.width, box.height, bg.color);
  if (bg.image.empty()) return;
  IPicture* picture = FindPicture(bg.image.c_str(), bg.baseurl.c_str());
  if (picture == nullptr) return;
  SIZE size{bg.image_size.width, bg.image_size.height};
  if (size.cx <= 0 || size.cy <= 0) size = PictureSize(picture);
  if (size.cx <= 0 || size.cy <= 0) return;
  const bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
  const bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
  // The first tile at or before the clip box's edge, on the grid through
  // the picture's position.
  auto first = [](int position, int edge, int step) {
    // It steps back whole tiles: position 50, edge 10 and tile 30 give 50 - 2*30 = -10. A position
    // already at or before the edge is kept as it is.
    return position > edge ? position - ((position - edge + step - 1) / step) * step : position;
  };
  const int x0 = repeatX ? first(bg.position_x, box.x, size.cx) : bg.position_x;
  const int y0 = repeatY ? first(bg.position_y, box.y, size.cy) : bg.position_y;
  // On an axis that does not repeat, the end is one past the start, so that loop runs once.
  const int x1 = repeatX ? box.right() : x0 + 1;
  const int y1 = repeatY ? box.bottom() : y0 + 1;
  // Tiles are counted over both loops. A 10-pixel tile over a 2000 by 2000 box would take 40,000,
  // so drawing stops after the first 100 rows.
  int tiles = 0;
  for (int y = y0; y < y1 && tiles < kMaxTiles; y += size.cy) {
    for (int x = x0; x < x1 && tiles < kMaxTiles; x += size.cx, ++tiles) DrawPicture(dc, picture, x, y, size.cx, size.cy);
  }
}

// Top and bottom span the full width, left and right the full height, so the corners are painted
// twice, in that order.
void CHtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& pos,
                                  bool) {
  auto dc = reinterpret_cast<HDC>(hdc);
  ApplyClip(dc);
  // One side: its rectangle, and whether it runs across (top, bottom).
  auto side = [&](const litehtml::border& border, int x, int y, int width, int height, bool across, bool lit) {
    // None and hidden come first in litehtml's border styles, so both draw nothing.
    if (border.width <= 0 || border.style <= litehtml::border_style_hidden || !Visible(border.color)) return;
    litehtml::web_color color = border.color;
    const bool sunk = border.style == litehtml::border_style_inset || border.style == litehtml::border_style_groove;
    const bool raised = border.style == litehtml::border_style_outset || border.style == litehtml::border_style_ridge;
    // The lit sides are the top and left. Inset and groove darken those, outset and ridge the
    // other two; groove and ridge draw as inset and outset.
    if ((sunk && lit) || (raised && !lit)) {
      const COLORREF dark = Darker(ToColorRef(color));
      color = litehtml::web_color(GetRValue(dark), GetGValue(dark), GetBValue(dark));
    }
    if (border.style == litehtml::border_style_dotted || border.style == litehtml::border_style_dashed) {
      // Dots are squares as long as the border is wide, dashes three widths long, each followed by
      // an equal gap. A 2-pixel dashed side 20 long draws 6 pixels at 0 and 6 at 12.
      const int dash = border.style == litehtml::border_style_dotted ? border.width : 3 * border.width;
      const int length = across ? width : height;
      for (int at = 0; at < length; at += 2 * dash) {
        const int piece = std::min(dash, length - at);
        if (across) FillSolid(dc, x + at, y, piece, height, color);
        else FillSolid(dc, x, y + at, width, piece, color);
      }
      return;
    }
    if (border.style == litehtml::border_style_double && border.width >= 3) {
      // Two lines, each a third of the width, at the outer edges. A double border under 3 pixels
      // wide draws solid.
      const int line = border.width / 3;
      if (across) {
        FillSolid(dc, x, y, width, line, color);
        FillSolid(dc, x, y + height - line, width, line, color);
      } else {
        FillSolid(dc, x, y, line, height, color);
        FillSolid(dc, x + width - line, y, line, height, color);
      }
      return;
    }
    FillSolid(dc, x, y, width, height, color);
  };
  side(b.top, pos.x, pos.y, pos.width, b.top.width, true, true);
  side(b.bottom, pos.x, pos.bottom() - b.bottom.width, pos.width, b.bottom.width, true, false);
  side(b.left, pos.x, pos.y, b.left.width, pos.height, false, true);
  side(b.right, pos.right() - b.right.width, pos.y, b.right.width, pos.height, false, false);
}

void CHtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  auto dc = reinterpret_cast<HDC>(hdc);
  ApplyClip(dc);
  const litehtml::position& p = marker.pos;
  if (!marker.image.empty()) {
    // A picture marker is drawn at its own size, and nothing is drawn until its picture has been
    // added.
    if (IPicture* picture = FindPicture(marker.image.c_str(), marker.baseurl)) {
      const SIZE size = PictureSize(picture);
      DrawPicture(dc, picture, p.x, p.y, size.cx, size.cy);
    }
    return;
  }
  if (!Visible(marker.color) || p.width <= 0 || p.height <= 0) return;
  HBRUSH brush = CreateSolidBrush(ToColorRef(marker.color));
  switch (marker.marker_type) {
    case litehtml::list_style_type_disc:
    case litehtml::list_style_type_circle: {
      HRGN ring = CreateEllipticRgn(p.x, p.y, p.right(), p.bottom());
      // The circle is a one-pixel ring, cut out as the difference of two ellipses. At 2 pixels or
      // less it stays a filled disc.
      if (marker.marker_type == litehtml::list_style_type_circle && p.width > 2 && p.height > 2) {
        HRGN inner = CreateEllipticRgn(p.x + 1, p.y + 1, p.right() - 1, p.bottom() - 1);
        CombineRgn(ring, ring, inner, RGN_DIFF);
        DeleteObject(inner);
      }
      FillRgn(dc, ring, brush);
      DeleteObject(ring);
      break;
    }
    case litehtml::list_style_type_square: {
      RECT r{p.x, p.y, p.right(), p.bottom()};
      FillRect(dc, &r, brush);
      break;
    }
    default:
      break;  // numbered markers come as text
  }
  DeleteObject(brush);
}

// ---------------------------------------------------------------------------
// [SECTION] Clipping, viewport, the rest
// ---------------------------------------------------------------------------

void CHtmlContainer::ApplyClip(HDC dc, const litehtml::position* extra) const {
  // The clip is reset, then narrowed by every rectangle of the stack in turn. An empty stack and
  // no `extra` leave the DC unclipped.
  SelectClipRgn(dc, nullptr);
  for (const litehtml::position& c : m_clips) IntersectClipRect(dc, c.x, c.y, c.right(), c.bottom());
  if (extra != nullptr) IntersectClipRect(dc, extra->x, extra->y, extra->right(), extra->bottom());
}

// Radii are not used. An axis litehtml marks not valid spans -2^24 to 2^24 pixels, which leaves it
// unclipped in effect.
void CHtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool validX,
                              bool validY) {
  litehtml::position clip = pos;
  if (!validX) {
    clip.x = -kFar;
    clip.width = 2 * kFar;
  }
  if (!validY) {
    clip.y = -kFar;
    clip.height = 2 * kFar;
  }
  m_clips.push_back(clip);
}

void CHtmlContainer::del_clip() {
  // A del_clip without a matching set_clip is ignored.
  if (!m_clips.empty()) m_clips.pop_back();
}

void CHtmlContainer::SetViewport(int width, int height) {
  m_viewWidth = width;
  m_viewHeight = height;
}

void CHtmlContainer::get_client_rect(litehtml::position& client) const {
  client = litehtml::position(0, 0, m_viewWidth, m_viewHeight);
}

void CHtmlContainer::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = m_viewWidth;
  media.height = m_viewHeight;
  // The device size is the real screen's, not the pane's.
  media.device_width = GetSystemMetrics(SM_CXSCREEN);
  media.device_height = GetSystemMetrics(SM_CYSCREEN);
  media.color = 8;
  media.color_index = 0;
  media.monochrome = 0;
  media.resolution = kDotsPerInch;
}

void CHtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "zh";
  culture = "zh-CN";
}

void CHtmlContainer::set_caption(const litehtml::tchar_t* caption) { m_caption = caption != nullptr ? caption : ""; }

void CHtmlContainer::set_base_url(const litehtml::tchar_t* baseUrl) {
  // Clearing comes first so the new base resolves against the page address, not an older base. A
  // null or empty base leaves the page address in use.
  m_baseUrl.clear();
  if (baseUrl != nullptr && *baseUrl != '\0') m_baseUrl = Resolve(baseUrl);
}

void CHtmlContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void CHtmlContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
  // A link within the page itself would only move the view; the pane does
  // not keep anchors, so it stays.
  if (url == nullptr || *url == '\0' || *url == '#' || !m_onAnchorClick) return;
  // The callback is called only for an address that resolves.
  const std::string address = Resolve(url);
  if (!address.empty()) m_onAnchorClick(address);
}

void CHtmlContainer::set_cursor(const litehtml::tchar_t* cursor) { m_cursor = cursor != nullptr ? cursor : ""; }

void CHtmlContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
  // Cleared first so that every early return leaves litehtml an empty sheet: no fetcher, an
  // address that does not parse, or a failed fetch.
  text.clear();
  if (!m_fetchStyleSheet) return;
  const std::string absolute = Resolve(url.c_str(), baseurl.empty() ? nullptr : baseurl.c_str());
  if (absolute.empty()) {
    Unparsed(url.c_str(), baseurl.c_str());
    return;
  }
  std::string body;
  if (!m_fetchStyleSheet(absolute, &body)) return;
  // A UTF-8 byte-order mark is dropped. A body that is not valid UTF-8 is taken as GBK and
  // converted.
  if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
  text = htmltext::IsValidUtf8(body) ? body : platform::GbkToUtf8(body);
  // Set to the sheet's own address so the sheet's relative url() and @import addresses resolve
  // against it, not the page.
  baseurl = absolute;
}

std::shared_ptr<litehtml::element> CHtmlContainer::create_element(const litehtml::tchar_t*,
                                                                  const litehtml::string_map&,
                                                                  const std::shared_ptr<litehtml::document>&) {
  // Null lets litehtml make each element itself.
  return nullptr;
}
