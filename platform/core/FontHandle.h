// Font handles: a logical font (face, height, weight) behind an HFONT, so
// that the drawing layers of the lobby and of the game scenes see the same
// fonts. The glyphs themselves are made by whoever draws with the font.
#pragma once

#include <string>

#include "platform/core/WinTypes.h"

namespace platform {

struct FontSpec {
  std::string face;  // GBK, such as "宋体"
  // As the original's logical fonts: below 0 the character (em) height in
  // pixels, above 0 the cell height (ascent plus descent), 0 a default.
  int height = 0;
  int weight = 400;
  bool italic = false;
};

HFONT CreateFontHandle(const FontSpec& spec);
// FALSE for a handle that is not a live font.
BOOL GetFontHandleSpec(HFONT font, FontSpec* spec);
BOOL DeleteFontHandle(HFONT font);

// The logical height of a font of `tenthsOfPoint` on the screen's 96 dots
// per inch: the character height, negative, rounded to the nearest pixel
// (90 gives -12, 98 gives -13).
int PointSizeToHeight(int tenthsOfPoint);

}  // namespace platform
