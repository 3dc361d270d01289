// The lobby's default face set, painted at build time like the skin:
// `orv_skin_painter --faces <folder>` reads Face.ini in the folder (the
// build copies lobby/install/Face/Face.ini there first) and paints, for
// each face n of FaceNum, the files the face library loads:
//   <FacePath>n.bmp       the face, FaceWidth x FaceHeight, a portrait on a
//                         rounded tile; the corners are the library's
//                         transparent colour RGB(0, 128, 128), which its
//                         masks cut away
//   <SmallFacePath>n.bmp  the small face of the player list,
//                         SmallFaceWidth x SmallFaceHeight, opaque (the
//                         list copies it as it is)
//   <HalfFacePath>n.bmp   the half-body picture of the information pop-ups,
//                         HalfFaceWidth x HalfFaceHeight, an opaque framed
//                         portrait (a see-through picture takes whatever
//                         its pop-up showed before it was first painted)
// A path ending in '\' is a sub-folder, created when missing. Face id f is
// file f mod FaceNum + 1 and the room seats odd ids as men, even ids as
// women: with an even FaceNum, even file numbers are men and odd ones
// women, so a face always matches its seat picture.
//
// Limits: eight men and eight women of different looks, repeated past
//   sixteen faces; kinds with a zero size are not painted.
// Depends on: the painter's canvas, the platform's profile reader.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "lobby/tools/SkinPainter.h"
#include "platform/core/Profile.h"

namespace {

constexpr COLORREF kFaceTileKey = RGB(0, 128, 128);
constexpr COLORREF kPortraitSkin = RGB(250, 218, 186);
constexpr COLORREF kPortraitInk = RGB(40, 34, 30);
constexpr COLORREF kPortraitMouth = RGB(196, 72, 72);

struct SPortraitLook {
  COLORREF hair;
  COLORREF shirt;
  COLORREF tile;
};

// Men first, women second, eight looks each.
const SPortraitLook kPortraitLooks[2][8] = {
    {{RGB(36, 30, 26), RGB(52, 110, 200), RGB(214, 230, 248)},
     {RGB(90, 60, 36), RGB(46, 140, 90), RGB(220, 240, 226)},
     {RGB(20, 20, 24), RGB(120, 80, 170), RGB(232, 224, 244)},
     {RGB(110, 110, 116), RGB(200, 110, 40), RGB(248, 234, 214)},
     {RGB(60, 40, 20), RGB(180, 50, 50), RGB(248, 222, 222)},
     {RGB(30, 30, 30), RGB(40, 60, 90), RGB(222, 228, 236)},
     {RGB(140, 90, 40), RGB(30, 150, 150), RGB(214, 244, 240)},
     {RGB(50, 36, 30), RGB(110, 130, 40), RGB(236, 242, 214)}},
    {{RGB(40, 28, 24), RGB(222, 86, 150), RGB(250, 224, 236)},
     {RGB(120, 70, 30), RGB(236, 160, 40), RGB(252, 240, 214)},
     {RGB(24, 20, 22), RGB(60, 160, 190), RGB(218, 240, 246)},
     {RGB(150, 90, 50), RGB(170, 60, 110), RGB(244, 226, 236)},
     {RGB(30, 24, 20), RGB(150, 100, 200), RGB(236, 228, 250)},
     {RGB(100, 50, 30), RGB(230, 110, 90), RGB(252, 230, 222)},
     {RGB(20, 20, 20), RGB(70, 150, 80), RGB(226, 244, 224)},
     {RGB(170, 120, 60), RGB(60, 100, 190), RGB(224, 234, 250)}},
};

bool InEllipse(int x, int y, double cx, double cy, double rx, double ry) {
  const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

void FillEllipse(CSkinCanvas& c, double cx, double cy, double rx, double ry, COLORREF colour) {
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (InEllipse(x, y, cx, cy, rx, ry)) c.Pixel(x, y, colour);
}

// Head and shoulders filling a w x h area of the canvas from (0, 0),
// the head's centre at `headY` of the height.
void Portrait(CSkinCanvas& c, bool man, const SPortraitLook& look, double headY) {
  const int w = c.Width(), h = c.Height();
  const double cx = w / 2.0;
  const double r = std::min(w * 0.24, h * 0.22);
  const double cy = h * headY;
  // Long hair falls behind the shoulders.
  if (!man) {
    FillEllipse(c, cx, cy + r * 0.1, r * 1.3, r * 1.25, look.hair);
    for (int y = static_cast<int>(cy); y < std::min(h, static_cast<int>(cy + r * 1.9)); ++y)
      c.Fill(static_cast<int>(cx - r * 1.3), y, static_cast<int>(r * 2.6) + 1, 1, look.hair);
  }
  // Shoulders and neck.
  FillEllipse(c, cx, h + r * 0.55, w * 0.46, r * 2.2, look.shirt);
  c.Fill(static_cast<int>(cx - r * 0.35), static_cast<int>(cy + r * 0.6), static_cast<int>(r * 0.7) + 1,
         static_cast<int>(r * 0.9), kPortraitSkin);
  // A collar: white for men, the shirt's lighter colour for women.
  const COLORREF collar = man ? RGB(250, 250, 250) : CSkinCanvas::Mix(look.shirt, kSkinWhite, 1, 2);
  const double collarY = cy + r * 1.45;
  if (collarY < h) FillEllipse(c, cx, collarY, r * 0.55, r * 0.3, collar);
  // Short hair is a cap a little above the face.
  if (man) FillEllipse(c, cx, cy - r * 0.18, r * 1.06, r * 1.0, look.hair);
  FillEllipse(c, cx, cy, r * 0.92, r, kPortraitSkin);
  // The fringe over the forehead.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (InEllipse(x, y, cx, cy, r * 0.92, r) && y + 0.5 < cy - r * (man ? 0.5 : 0.4) &&
          InEllipse(x, y, cx, cy - r * 0.18, r * 1.06, r))
        c.Pixel(x, y, look.hair);
  // Eyes, cheeks and mouth, at least a pixel each.
  const int eye = std::max(1, static_cast<int>(r / 7));
  const int eyeY = static_cast<int>(cy - r * 0.05);
  const int eyeDx = std::max(2, static_cast<int>(r * 0.4));
  c.Fill(static_cast<int>(cx) - eyeDx - eye / 2, eyeY, eye, eye + (r > 10 ? 1 : 0), kPortraitInk);
  c.Fill(static_cast<int>(cx) + eyeDx - eye / 2, eyeY, eye, eye + (r > 10 ? 1 : 0), kPortraitInk);
  if (!man && r > 6) {
    FillEllipse(c, cx - r * 0.55, cy + r * 0.3, r * 0.16, r * 0.1, RGB(244, 168, 168));
    FillEllipse(c, cx + r * 0.55, cy + r * 0.3, r * 0.16, r * 0.1, RGB(244, 168, 168));
  }
  const int mouthW = std::max(2, static_cast<int>(r * (man ? 0.5 : 0.4)));
  c.Fill(static_cast<int>(cx) - mouthW / 2, static_cast<int>(cy + r * 0.5), mouthW, std::max(1, eye - (man ? 1 : 0)),
         kPortraitMouth);
}

std::string FaceProfileText(const std::string& ini, const char* key) {
  char value[260] = {};
  GetPrivateProfileString("Face", key, "", value, sizeof value, ini.c_str());
  std::string text = value;
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

int FaceProfileInt(const std::string& ini, const char* key) {
  char value[32] = {};
  GetPrivateProfileString("Face", key, "0", value, sizeof value, ini.c_str());
  return std::atoi(value);
}

enum EFaceKind { kTile, kSmall, kHalf };

void PaintFace(CSkinPaintJob& job, const std::string& prefix, int w, int h, EFaceKind kind, int n) {
  const bool man = n % 2 == 0;
  const SPortraitLook& look = kPortraitLooks[man ? 0 : 1][((n - 1) / 2) % 8];
  const COLORREF border = CSkinCanvas::Mix(look.tile, kSkinOutline, 1, 3);
  CSkinCanvas face(w, h, kind == kTile ? kFaceTileKey : look.tile);
  if (kind == kTile) face.RoundRect(0, 0, w, h, std::max(2, w / 8), look.tile, border);
  Portrait(face, man, look, kind == kHalf ? 0.38 : 0.42);
  // The border again over the shoulders, so they end at it.
  if (kind == kTile) {
    face.RoundOutline(0, 0, w, h, std::max(2, w / 8), border, kFaceTileKey);
  } else if (kind == kHalf) {
    face.Fill(0, 0, w, 1, border);
    face.Fill(0, h - 1, w, 1, border);
    face.Fill(0, 0, 1, h, border);
    face.Fill(w - 1, 0, 1, h, border);
  }
  const std::string name = prefix + std::to_string(n) + ".bmp";
  const std::filesystem::path folder = std::filesystem::path(job.Folder()) / name;
  std::error_code ec;
  std::filesystem::create_directories(folder.parent_path(), ec);
  job.Save(face, name.c_str());
}

}  // namespace

void PaintDefaultFaces(CSkinPaintJob& job) {
  const std::string ini = job.Folder() + "/Face.ini";
  // The lobby reads no more faces, nor larger ones, than these; the
  // painter keeps to them too, so a slip in Face.ini fails the build
  // rather than painting for ever.
  constexpr int kMostFaces = 1000;
  constexpr int kMostFaceSide = 256;
  const int count = FaceProfileInt(ini, "FaceNum");
  if (count <= 0 || count > kMostFaces) {
    std::fprintf(stderr, "orv_skin_painter: %s names %d faces, not 1 to %d\n", ini.c_str(), count, kMostFaces);
    job.Failed();
    return;
  }
  struct SKind {
    EFaceKind kind;
    const char* path;
    const char* width;
    const char* height;
  };
  const SKind kinds[] = {{kTile, "FacePath", "FaceWidth", "FaceHeight"},
                         {kSmall, "SmallFacePath", "SmallFaceWidth", "SmallFaceHeight"},
                         {kHalf, "HalfFacePath", "HalfFaceWidth", "HalfFaceHeight"}};
  for (const SKind& k : kinds) {
    const int w = FaceProfileInt(ini, k.width), h = FaceProfileInt(ini, k.height);
    if (w <= 0 || h <= 0) continue;
    if (w > kMostFaceSide || h > kMostFaceSide) {
      std::fprintf(stderr, "orv_skin_painter: %s gives faces of %d x %d, over %d a side\n", ini.c_str(), w, h,
                   kMostFaceSide);
      job.Failed();
      return;
    }
    const std::string prefix = FaceProfileText(ini, k.path);
    for (int n = 1; n <= count; ++n) PaintFace(job, prefix, w, h, k.kind, n);
  }
}
