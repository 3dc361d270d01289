// Numbers the lobby reads from its INI, skin and data files that size a
// loop or an allocation (how many faces or props, a font's size, a
// picture's side) are kept within bounds where they are read
// (CWinIniFile::LoadBoundedInt): a broken or hostile file then costs one
// line in the log, never a loop of two billion steps or a gigabyte before
// the login. The bounds two readers share stand here, well above what an
// install uses (16 faces, 2 props, fonts of 8 to 11 points).
#pragma once

// Entries a file may count: faces, props, emoticons.
constexpr int kMaxFileEntries = 1000;

// Text of the skinned controls, in points: the least the skin format
// gives, and the most a control's text is made at.
constexpr int kMinFontPoints = 4;
constexpr int kMaxFontPoints = 300;
