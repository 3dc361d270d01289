// Text of the plain look, what a control shows when its skin's pictures
// are missing or left out: the skin chose its colours and sizes for the
// pictures, so on a plain face they may vanish (a pale label meant for a
// dark table) or shrink to a few pixels (a size the pictures' own
// lettering made do with). The plain look keeps a skin's colour where it
// reads on the plain face and its font where it is at least the lobby's
// normal dialog size.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/afx/afx.h"

// The lobby's normal dialog font: 9-point "宋体" (12 pixels).
constexpr int kPlainTextPoints = 9;
constexpr const char kPlainTextFace[] = "宋体";
// Text against its background, as relative luminances compare (1 to 21):
// the least that reads for normal-sized text.
constexpr double kPlainMinContrast = 4.5;

// A colour's relative luminance (0 black to 1 white), its channels taken
// from sRGB to linear light.
inline double RelativeLuminance(COLORREF c) {
  const auto linear = [](int channel) {
    const double v = channel / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(GetRValue(c)) + 0.7152 * linear(GetGValue(c)) + 0.0722 * linear(GetBValue(c));
}

inline double ContrastRatio(COLORREF a, COLORREF b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `text` when it reads on `background`, else black or white, whichever
// stands out more (one of them always reaches 4.5:1).
inline COLORREF ReadableOn(COLORREF text, COLORREF background) {
  if (ContrastRatio(text, background) >= kPlainMinContrast) return text;
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

// Whether a font (none counts as small) is smaller than the lobby's normal
// dialog font.
inline bool SmallerThanPlainText(const CFont& font) {
  LOGFONT lf{};
  if (font.m_hObject == nullptr || font.GetLogFont(&lf) == 0) return true;
  CFont plain;
  LOGFONT normal{};
  if (!plain.CreatePointFont(kPlainTextPoints * 10, kPlainTextFace) || plain.GetLogFont(&normal) == 0) return false;
  return std::abs(lf.lfHeight) < std::abs(normal.lfHeight);
}

// The face and point size a font's text takes in the plain look: its own
// where it is not smaller than the normal dialog font, else the normal
// size, in its face (the normal face for none).
struct PlainFont {
  CString face;
  int points = kPlainTextPoints;
};
inline PlainFont PlainFontOf(const CFont& font) {
  LOGFONT lf{};
  const bool hasFont = font.m_hObject != nullptr && font.GetLogFont(&lf) != 0;
  PlainFont plain;
  plain.face = hasFont ? lf.lfFaceName : kPlainTextFace;
  if (!SmallerThanPlainText(font)) plain.points = MulDiv(std::abs(lf.lfHeight), 72, 96);
  return plain;
}
