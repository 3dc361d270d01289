// Numbers the lobby reads from its INI, skin and data files that size a
// loop or an allocation (how many faces or props, a font's size, a
// picture's side) are kept within bounds where they are read: a broken or
// hostile file then costs one line in the log, never a loop of two billion
// steps or a gigabyte before the login. The bounds sit well above what an
// install uses (16 faces, 2 props, fonts of 8 to 11 points, faces of 130
// pixels).
#pragma once

#include "base/WinIniFile.h"

// Entries a file may count: faces, props, emoticons.
constexpr int kMaxFileEntries = 1000;

// Text of the skinned controls, in points: the least the skin format
// gives, and the most a control's text is made at.
constexpr int kMinFontPoints = 4;
constexpr int kMaxFontPoints = 300;

// The number at [section] key, kept within low..high: a value beyond either
// end gives that end and one warning in the log naming the file, the key
// and the value. A missing or empty key gives `def`, and so does a value
// equal to it, unchecked: a caller may give a default outside the range to
// tell a missing key apart.
int LoadBoundedInt(const CWinIniFile& ini, const char* section, const char* key, int def, int low, int high);
