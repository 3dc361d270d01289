// The skin painter program: `orv_skin_painter <folder>` runs every painter
// of lobby/tools/ and writes their bitmaps into the folder (created when
// missing); `orv_skin_painter --faces <folder>` paints the face set that
// the folder's Face.ini names. Exit status 0, or 1 when a bitmap could not
// be written.
//
// [SECTION] Canvas
// [SECTION] BMP files
// [SECTION] Main
#include "lobby/tools/SkinPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

// ---------------------------------------------------------------------------
// [SECTION] Canvas
// ---------------------------------------------------------------------------

CSkinCanvas::CSkinCanvas(int width, int height, COLORREF fill)
    : m_nWidth(std::max(width, 1)), m_nHeight(std::max(height, 1)) {
  // The old bitmap is kept so the destructor can select it back, because a bitmap cannot be
  // deleted while it is selected into a DC. The initialiser clamps width and height to at least 1,
  // so a zero or negative size gives a 1 x 1 canvas.
  m_hDC = CreateCompatibleDC(nullptr);
  m_hBitmap = CreateBitmap(m_nWidth, m_nHeight, 1, 32, nullptr);
  m_hOld = SelectObject(m_hDC, m_hBitmap);
  // The bitmap is created without initial bits, so this fill is what gives every pixel a defined
  // colour (often kSkinKey) before any painter draws.
  Fill(0, 0, m_nWidth, m_nHeight, fill);
}

CSkinCanvas::~CSkinCanvas() {
  // The bitmap is deselected first, then deleted, then the DC is deleted.
  SelectObject(m_hDC, m_hOld);
  DeleteObject(m_hBitmap);
  DeleteDC(m_hDC);
}

COLORREF CSkinCanvas::Mix(COLORREF a, COLORREF b, int t, int steps) {
  if (steps <= 0) return a;
  // Integer arithmetic truncates each channel. For example, red from 0 to 255 at t 1 of 2 steps
  // gives 0 + 255 * 1 / 2 = 127.
  auto part = [&](int ca, int cb) { return static_cast<BYTE>(ca + (cb - ca) * t / steps); };
  return RGB(part(GetRValue(a), GetRValue(b)), part(GetGValue(a), GetGValue(b)), part(GetBValue(a), GetBValue(b)));
}

void CSkinCanvas::Pixel(int x, int y, COLORREF c) {
  // Coordinates off the canvas are dropped, so Disc, Triangle and the others may run over the
  // edges.
  if (x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight) SetPixel(m_hDC, x, y, c);
}

void CSkinCanvas::Fill(int x, int y, int w, int h, COLORREF c) {
  const RECT r{x, y, x + w, y + h};
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(m_hDC, &r, brush);
  DeleteObject(brush);
}

void CSkinCanvas::GradientV(int x, int y, int w, int h, COLORREF top, COLORREF bottom) {
  // Dividing by h - 1 makes the last row exactly `bottom`; with h 5 the rows get 0/4 to 4/4 of the
  // way. With h 1 the divisor becomes 1 and the only row gets `top`.
  for (int row = 0; row < h; ++row) Fill(x, y + row, w, 1, Mix(top, bottom, row, std::max(h - 1, 1)));
}

int SkinRoundPlace(int px, int py, int w, int h, int r) {
  // Only the r x r corner squares use the arc. Elsewhere the outline is just the rectangle's first
  // and last rows and columns.
  const bool left = px < r, right = px >= w - r, top = py < r, bottom = py >= h - r;
  if (!((left || right) && (top || bottom))) {
    return px == 0 || py == 0 || px == w - 1 || py == h - 1 ? 1 : 0;
  }
  // Each arc is centred r pixels in from its corner, and the distance is taken from the pixel's
  // centre (+0.5).
  const double cx = left ? r : w - r, cy = top ? r : h - r;
  const double d = std::hypot(px + 0.5 - cx, py + 0.5 - cy);
  // With r 6: pixel (0,0) is 7.78 away, so it is outside (2). Pixel (2,2) is 4.95 away, past r -
  // 1.2 = 4.8, so it is border (1). Pixel (3,3) is 3.54 away, so it is inside (0).
  if (d > r) return 2;
  return d > r - 1.2 ? 1 : 0;
}

void CSkinCanvas::PaintRound(int x, int y, int w, int h, int radius, const COLORREF* inside, COLORREF border,
                             const COLORREF* outside) {
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      const int place = SkinRoundPlace(px, py, w, h, radius);
      // A null colour leaves the pixel as it is. RoundOutline keeps a gradient painted before it,
      // and RoundRect keeps whatever lies behind its corners.
      const COLORREF* c = place == 0 ? inside : place == 1 ? &border : outside;
      if (c != nullptr) Pixel(x + px, y + py, *c);
    }
  }
}

void CSkinCanvas::RoundOutline(int x, int y, int w, int h, int radius, COLORREF border, COLORREF outside) {
  PaintRound(x, y, w, h, radius, nullptr, border, &outside);
}

void CSkinCanvas::RoundRect(int x, int y, int w, int h, int radius, COLORREF fill, COLORREF border) {
  PaintRound(x, y, w, h, radius, &fill, border, nullptr);
}

void CSkinCanvas::Line(int x0, int y0, int x1, int y1, COLORREF c, int thickness) {
  // There is one point per pixel along the longer axis. A zero-length line plots just (x0, y0).
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
    const int y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
    for (int t = 0; t < thickness; ++t) {
      // Thick lines grow across their direction.
      if (std::abs(x1 - x0) >= std::abs(y1 - y0)) Pixel(x, y + t, c);
      else Pixel(x + t, y, c);
    }
  }
}

void CSkinCanvas::Copy(int x, int y, const CSkinCanvas& from, int fromX, int fromY, int w, int h) {
  // The source canvas's DC is read directly, and the pixels are copied unchanged.
  BitBlt(m_hDC, x, y, w, h, from.m_hDC, fromX, fromY, SRCCOPY);
}

void CSkinCanvas::Disc(int cx, int cy, int r, COLORREF fill) {
  // Integer offsets are tested against r²; r 0 paints one pixel, and a negative r paints none.
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r) Pixel(cx + x, cy + y, fill);
}

namespace {

// Whether (x, y) from an ellipse's centre lies inside it; half a pixel of
// slack keeps small ones round rather than pointed at their ends.
bool InEllipse(int x, int y, int rx, int ry) {
  // With rx = ry = 2, offset (2,1) gives 4/6.25 + 1/6.25 = 0.8, so it is inside. A Disc of radius
  // 2 leaves it out, since 5 > 4.
  const double ax = rx + 0.5, ay = ry + 0.5;
  return (x * x) / (ax * ax) + (y * y) / (ay * ay) <= 1.0;
}

}  // namespace

void CSkinCanvas::EllipseRows(int cx, int cy, int rx, int ry, int lastRow, COLORREF fill) {
  // With lastRow ry the whole ellipse is drawn; with 0 it stops after the centre row cy.
  for (int y = -ry; y <= lastRow; ++y)
    for (int x = -rx; x <= rx; ++x)
      if (InEllipse(x, y, rx, ry)) Pixel(cx + x, cy + y, fill);
}

void CSkinCanvas::Ellipse(int cx, int cy, int rx, int ry, COLORREF fill) { EllipseRows(cx, cy, rx, ry, ry, fill); }

void CSkinCanvas::Dome(int cx, int cy, int rx, int ry, COLORREF fill) { EllipseRows(cx, cy, rx, ry, 0, fill); }

void CSkinCanvas::Triangle(int x0, int y0, int x1, int y1, int x2, int y2, COLORREF fill) {
  // Every pixel whose centre lies on the inner side of all three edges,
  // whichever way round the corners are given.
  const auto side = [](int ax, int ay, int bx, int by, int px2, int py2) {
    // This is a cross product on doubled coordinates, so a pixel centre (2x+1, 2y+1) compares with
    // the corners without fractions. Its sign tells which side of the edge the pixel lies on; long
    // long keeps the products from overflowing.
    return static_cast<long long>(bx - ax) * (py2 - 2 * ay) - static_cast<long long>(by - ay) * (px2 - 2 * ax);
  };
  const int left = std::min({x0, x1, x2}), right = std::max({x0, x1, x2});
  const int top = std::min({y0, y1, y2}), bottom = std::max({y0, y1, y2});
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const int px2 = 2 * x + 1, py2 = 2 * y + 1;  // the pixel's centre, doubled
      const long long a = side(x0, y0, x1, y1, px2, py2), b = side(x1, y1, x2, y2, px2, py2),
                      c = side(x2, y2, x0, y0, px2, py2);
      // All three signs alike accepts both windings. A centre lying exactly on an edge gives 0 and
      // is painted.
      if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) Pixel(x, y, fill);
    }
  }
}

namespace {

// Draws with a 宋体 font of the height and weight selected into `dc`.
template <typename DRAW>
void WithFont(HDC dc, int height, int weight, COLORREF colour, DRAW draw) {
  // A negative height asks for that character height rather than cell height.
  HFONT font = CreateFont(-height, 0, 0, 0, weight, 0, 0, 0, 134, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(dc, font);
  // TRANSPARENT leaves the background under the glyphs untouched.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  draw();
  // The old font is selected back before DeleteObject, which cannot free a selected font.
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace

void CSkinCanvas::Text(int x, int y, const char* text, int height, COLORREF colour, int weight) {
  // `text` must be NUL-terminated, since its length comes from strlen.
  WithFont(m_hDC, height, weight, colour,
           [&] { TextOut(m_hDC, x, y, text, static_cast<int>(std::strlen(text))); });
}

void CSkinCanvas::TextCentred(int x, int w, int y, const char* text, int height, COLORREF colour, int weight) {
  WithFont(m_hDC, height, weight, colour, [&] {
    // The box is four pixels taller than the font and is used only for horizontal centring; the
    // text's top sits at y.
    RECT r{x, y, x + w, y + height + 4};
    DrawText(m_hDC, text, -1, &r, DT_CENTER | DT_SINGLELINE);
  });
}

// ---------------------------------------------------------------------------
// [SECTION] BMP files
// ---------------------------------------------------------------------------

namespace {

void Put16(std::vector<BYTE>& b, size_t at, uint16_t v) {
  // Both helpers write little-endian, as the BMP format stores numbers.
  b[at] = static_cast<BYTE>(v & 0xFF);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<BYTE>((v >> (8 * i)) & 0xFF);
}

// A bottom-up 24-bit BMP of 0x00RRGGBB pixels, rows top-down.
std::vector<BYTE> EncodeBmp(const std::vector<uint32_t>& px, int w, int h) {
  // Each row is padded to a multiple of 4 bytes; for example, w 5 gives 15 bytes rounded up to 16.
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  // There are 54 bytes of headers (14 for the file, 40 for the info header). The zero fill leaves
  // compression and the palette fields at 0.
  std::vector<BYTE> b(54 + stride * static_cast<size_t>(h), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(w));
  // A positive height marks the rows as stored bottom-up.
  Put32(b, 22, static_cast<uint32_t>(h));
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  Put32(b, 34, static_cast<uint32_t>(stride * static_cast<size_t>(h)));
  for (int y = 0; y < h; ++y) {
    // Source row y goes to file row h - 1 - y, so the top row is written last.
    BYTE* row = b.data() + 54 + stride * static_cast<size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      // The bytes are written blue, green, red, which is the low byte of 0x00RRGGBB first.
      row[3 * x] = static_cast<BYTE>(p & 0xFF);
      row[3 * x + 1] = static_cast<BYTE>((p >> 8) & 0xFF);
      row[3 * x + 2] = static_cast<BYTE>((p >> 16) & 0xFF);
    }
  }
  return b;
}

}  // namespace

bool CSkinPaintJob::Save(const CSkinCanvas& canvas, const char* name) {
  const int w = canvas.Width(), h = canvas.Height();
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  // The canvas's own bitmap is the one currently selected into its DC.
  HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(canvas.GetDC(), OBJ_BITMAP));
  const LONG bytes = static_cast<LONG>(px.size() * sizeof(uint32_t));
  // Four bytes per pixel are expected, and anything shorter than the whole bitmap counts as a
  // failure.
  bool ok = GetBitmapBits(bitmap, bytes, px.data()) == bytes;
  if (ok) {
    const std::vector<BYTE> file = EncodeBmp(px, w, h);
    const std::string path = m_strFolder + "/" + name;
    FILE* out = std::fopen(path.c_str(), "wb");
    ok = out != nullptr && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // The file is closed even after a failed write, and a close error also fails the save, since
    // buffered data is only flushed then.
    if (out != nullptr) ok = std::fclose(out) == 0 && ok;
  }
  if (ok) {
    // Only saved names are recorded; a failure is reported and counted, and the job goes on.
    m_Written.push_back(name);
  } else {
    std::fprintf(stderr, "orv_skin_painter: cannot write %s\n", name);
    ++m_nFailures;
  }
  return ok;
}

SSkinPainter*& SkinPainters() {
  // This is a function-local static, so registrations running in other files' static initialisers
  // find the list initialised whatever order files initialise in.
  static SSkinPainter* first = nullptr;
  return first;
}

// ---------------------------------------------------------------------------
// [SECTION] Main
// ---------------------------------------------------------------------------

int main(int argc, char** argv) {
  // `--faces` needs exactly three arguments, and the plain form exactly two; a usage error exits
  // with 2, unlike the 1 for failed bitmaps.
  const bool faces = argc == 3 && std::strcmp(argv[1], "--faces") == 0;
  if (argc != 2 && !faces) {
    std::fprintf(stderr, "usage: orv_skin_painter <output folder>\n       orv_skin_painter --faces <face folder>\n");
    return 2;
  }
  const char* folder = argv[argc - 1];
  std::error_code ec;
  // The error_code overload does not throw. An existing folder is fine, and one that could not be
  // made shows up as failed saves.
  std::filesystem::create_directories(folder, ec);
  CSkinPaintJob job(folder);
  if (faces) {
    PaintDefaultFaces(job);
  } else {
    // Every registered painter runs even after an earlier one failed a save.
    for (SSkinPainter* p = SkinPainters(); p != nullptr; p = p->next) p->paint(job);
  }
  return job.Failures() == 0 ? 0 : 1;
}
