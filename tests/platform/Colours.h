// The pure colours the drawing and painting tests paint with and look for.
#pragma once

#include "platform/core/WinTypes.h"

namespace uitest {

inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace uitest
