// Fonts for the device: a logical font is matched to an installed face by
// fontconfig (a face that is not installed, such as "宋体", falls back to
// the best Simplified Chinese face), and its glyphs are made by FreeType as
// one-bit masks, crisp as the original's small bitmap fonts (both through
// platform/font).
//
// Limits: unsmoothed glyphs; DrawText formats the game scenes use.
// Depends on: fontconfig, FreeType; platform/font, platform/gdi (GetObject of
//   a font), SoftDevice.h.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/font/Font.h"
#include "platform/gfx/SoftDevice.h"
#include "platform/gdi/gdi.h"

namespace platform {
namespace gfx {

namespace {

using font::Glyph;

// One face at one pixel size, with the glyphs made so far.
class FaceSize {
 public:
  FaceSize(FT_Face face, int ascent, int lineHeight) : face_(face), ascent_(ascent), lineHeight_(lineHeight) {}
  ~FaceSize() { FT_Done_Face(face_); }
  FaceSize(const FaceSize&) = delete;
  FaceSize& operator=(const FaceSize&) = delete;

  int Ascent() const { return ascent_; }
  int LineHeight() const { return lineHeight_; }
  const Glyph& Get(char32_t ch);

 private:
  FT_Face face_;
  int ascent_, lineHeight_;
  std::map<char32_t, Glyph> glyphs_;
};

const Glyph& FaceSize::Get(char32_t ch) {
  auto it = glyphs_.find(ch);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  const FT_UInt index = FT_Get_Char_Index(face_, ch);
  if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
    const FT_GlyphSlot slot = face_->glyph;
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO && slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
    }
    font::TakeGlyph(slot, &g);
  }
  return glyphs_.emplace(ch, std::move(g)).first->second;
}

// FreeType and fontconfig are used under one lock; faces are shared by
// every font of the same file, index and size.
struct FontEngine {
  std::mutex mutex;
  FT_Library library = nullptr;
  bool ready = false;
  std::map<std::string, std::pair<std::string, int>> matches;  // face name to file and index
  std::map<std::string, std::shared_ptr<FaceSize>> faces;      // "file|index|pixels"
};

FontEngine& Engine() {
  static FontEngine* engine = new FontEngine;  // lives to the end of the process
  return *engine;
}

// The installed file for a face name (UTF-8).
bool MatchFace(FontEngine& e, const std::string& face, std::string* file, int* index) {
  auto cached = e.matches.find(face);
  if (cached != e.matches.end()) {
    *file = cached->second.first;
    *index = cached->second.second;
    return true;
  }
  font::FaceFile found;
  if (!font::MatchFace(face, &found)) return false;
  *file = found.path;
  *index = found.index;
  e.matches[face] = {*file, *index};
  return true;
}

// What the device needs of a GDI font.
struct FontSpec {
  std::string face;  // GBK
  int height;        // below 0 the em in pixels, above 0 the cell, 0 a default
};

std::shared_ptr<FaceSize> OpenFace(const FontSpec& want) {
  FontEngine& e = Engine();
  if (!e.ready) {
    if (!font::InitFontconfig() || FT_Init_FreeType(&e.library) != 0) return nullptr;
    e.ready = true;
    // fontconfig's configuration and caches go with the process.
    std::atexit([] { FcFini(); });
  }
  std::string file;
  int index = 0;
  if (!MatchFace(e, GbkToUtf8(want.face), &file, &index)) return nullptr;
  // Below zero the height is the em; above it the cell, which for these
  // faces is near enough the em as well.
  const int pixels = want.height < 0 ? -want.height : (want.height > 0 ? want.height : 12);
  if (pixels > 512) return nullptr;
  const std::string key = file + "|" + std::to_string(index) + "|" + std::to_string(pixels);
  auto it = e.faces.find(key);
  if (it != e.faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(e.library, file.c_str(), index, &face) != 0) return nullptr;
  // A collection may hold a face of the same design with bitmaps drawn for
  // small sizes; at such a size it is the crisper choice.
  auto hasStrike = [pixels](FT_Face f) {
    for (int i = 0; i < f->num_fixed_sizes; ++i) {
      if (((f->available_sizes[i].y_ppem + 32) >> 6) == pixels) return true;
    }
    return false;
  };
  for (FT_Long other = 0; !hasStrike(face) && other < face->num_faces; ++other) {
    FT_Face candidate = nullptr;
    if (other == index || FT_New_Face(e.library, file.c_str(), other, &candidate) != 0) continue;
    if (hasStrike(candidate)) {
      FT_Done_Face(face);
      face = candidate;
    } else {
      FT_Done_Face(candidate);
    }
  }
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  auto made = std::make_shared<FaceSize>(face, ascent, ascent + descent);
  e.faces[key] = made;
  return made;
}

class SoftFont final : public ID3DXFont {
 public:
  SoftFont(IDirect3DDevice8* device, std::shared_ptr<FaceSize> face) : device_(device), face_(std::move(face)) {
    device_->AddRef();
  }
  ~SoftFont() override { device_->Release(); }

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  INT DrawTextA(LPCSTR text, INT count, RECT* rect, DWORD format, D3DCOLOR color) override {
    if (text == nullptr || rect == nullptr || format != 0) return 0;
    const std::string bytes = count < 0 ? std::string(text) : std::string(text, strnlen(text, count));
    SoftSurface* target = CurrentRenderTarget(device_);
    if (target == nullptr) return 0;
    std::u32string chars;
    const auto* text8 = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t at = 0; at < bytes.size();) {
      char32_t cp = 0;
      at += font::GbkNextChar(text8 + at, bytes.size() - at, &cp);
      chars.push_back(cp);
    }
    FontEngine& e = Engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    const RasterTarget t = target->AsTarget();
    const bool draw = !IsDeviceLost(device_);
    const int clipL = std::max<int>(0, rect->left), clipT = std::max<int>(0, rect->top);
    const int clipR = std::min<int>(t.width, rect->right), clipB = std::min<int>(t.height, rect->bottom);
    int lines = 1;
    int penX = rect->left, lineTop = rect->top;
    for (size_t i = 0; i < chars.size(); ++i) {
      const char32_t ch = chars[i];
      if (ch == '\r' || ch == '\n') {
        if (ch == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n') ++i;
        ++lines;
        penX = rect->left;
        lineTop += face_->LineHeight();
        continue;
      }
      if (ch < 0x20) continue;
      const Glyph& g = face_->Get(ch);
      const int ox = penX + g.left, oy = lineTop + face_->Ascent() - g.top;
      for (int y = 0; draw && y < g.height; ++y) {
        const int py = oy + y;
        if (py < clipT || py >= clipB) continue;
        DWORD* row = t.pixels + static_cast<size_t>(py) * t.pitch;
        for (int x = 0; x < g.width; ++x) {
          const int px = ox + x;
          if (px < clipL || px >= clipR || g.bits[static_cast<size_t>(y) * g.width + x] == 0) continue;
          row[px] = BlendSrcAlpha(color, row[px]);
        }
      }
      penX += g.advance;
    }
    return lines * face_->LineHeight();
  }

 private:
  IDirect3DDevice8* device_;
  std::shared_ptr<FaceSize> face_;
  std::atomic<ULONG> refs_{1};
};

}  // namespace

}  // namespace gfx
}  // namespace platform

HRESULT D3DXCreateFont(IDirect3DDevice8* device, HFONT font, ID3DXFont** result) {
  using namespace platform::gfx;
  if (result != nullptr) *result = nullptr;
  LOGFONT lf{};
  if (device == nullptr || result == nullptr || font == nullptr || GetObjectType(font) != OBJ_FONT ||
      GetObject(font, sizeof(LOGFONT), &lf) != static_cast<int>(sizeof(LOGFONT))) {
    return D3DERR_INVALIDCALL;
  }
  const FontSpec want{std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)), lf.lfHeight};
  std::shared_ptr<FaceSize> face;
  {
    FontEngine& e = Engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    face = OpenFace(want);
  }
  if (!face) return D3DERR_NOTAVAILABLE;
  *result = new SoftFont(device, std::move(face));
  return D3D_OK;
}
