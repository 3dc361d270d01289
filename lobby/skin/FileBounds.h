// Numbers the lobby reads from its INI, skin and data files that size a
// loop or an allocation (how many faces or props, a font's size, a
// picture's side) are kept within bounds where they are read
// (CWinIniFile::LoadBoundedInt): a broken or hostile file then costs one
// line in the log, never a loop of two billion steps or a gigabyte before
// the login. The bounds two readers share stand here, well above what an
// install uses (16 faces, 2 props, fonts of 8 to 11 points).
#pragma once

#include <cstdint>

// Entries a file may count: faces, props, emoticons.
constexpr int kMaxFileEntries = 1000;

// Pictures read from files are held to a bound fit for where they are
// drawn, and each collection of them to a budget for its sum, both checked
// on the file's header before anything is decoded: a picture past either
// is left out with one line in the log, and everything else is shown.
//
// Skin bitmaps: a side no longer than a screen's, and the copies the skins
// share (one a file, SkinBitmap.h) together with the masks of the
// controls' copies, which the drawing layer holds as it holds a colour
// bitmap; the default skin's files take 1.2 million pixels, the largest
// of them (the room's grid) 0.44 million, and the copies and masks held
// with game selection and the room open 1.76 million. No one file's copies
// may take more than a quarter of the sum: a background of 4,096 x 1,024
// or 2,048 x 2,048 is shown (a control's picture, with its mask, half
// that), and still leaves seven times what the default skin holds for
// every other picture; a 4,096 x 4,096 one is left out rather than
// shutting out the rest.
constexpr int kMaxSkinBitmapSide = 1 << 12;
constexpr int64_t kMaxSkinBitmapPixels = int64_t{1} << 24;
constexpr int64_t kMaxSkinBitmapShare = kMaxSkinBitmapPixels / 4;
// Faces, drawn at 16 to 130 pixels: the longest side one is made at, and
// that its file may have (CFaceImageLib holds the faces' sum).
constexpr int kMaxFacePictureSide = 256;
// Emoticons, drawn 20 x 20: a side of a few hundred pixels, and what one
// page of the picker decodes together (each picture's screen and frames);
// no one picture above an eighth of the page (a 256 x 256 one of three
// frames at most), which leaves seven eighths for the rest of the page,
// sixty times what the default skin's 24 take (28,800).
constexpr int kMaxChatFaceSide = 256;
constexpr int64_t kMaxChatFacePagePixels = int64_t{1} << 21;
constexpr int64_t kMaxChatFaceShare = kMaxChatFacePagePixels / 8;

// Text of the skinned controls, in points: the least the skin format
// gives, and the most a control's text is made at.
constexpr int kMinFontPoints = 4;
constexpr int kMaxFontPoints = 300;
