// Layout files that lay a dealt table out on the test package.
//
// The windows' built-in layouts were drawn for the real games' pictures;
// on the test package some of them leave parts off the window (the 梭哈
// right seat's hand past the right edge, the mahjong hands across the
// middle of the table). These are the layout files a game would ship for
// the test package's sizes, shared by the window tests and the game
// program double.
#pragma once

#include <string>

#include "gamesdk/windows/WndPosLayout.h"

namespace orvtest {

// The mahjong table drawn around the wall for the tile sizes of
// GameMjPictures, at 1024 x 768 down to 700 x 500.
std::string MaJiangTableLayout();
// The four-seat 梭哈 table with the right seat's hand, its name and points
// and the pot brought onto the table, at 1024 x 768 down to 700 x 500.
std::string SuoHaTableLayout();

// Writes `text` as a layout file of a temporary folder and reads it into
// `layout`; true when it was read.
bool LoadLayoutText(CWndPosLayout& layout, const std::string& text);

}  // namespace orvtest
