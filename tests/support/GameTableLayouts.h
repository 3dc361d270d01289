// Layout files that lay a dealt table out on the test package.
//
// The windows' built-in layouts were drawn for the real games' pictures;
// on the test package some of them leave parts off the window (the 梭哈
// right seat's hand past the right edge, the mahjong hands across the
// middle of the table) or lay them over each other (the turn clock over
// the play buttons, 牛牛's plates over the cards). These are the layout
// files a game would ship for the test package's sizes, shared by the
// window tests and the game program double, which gives every window one.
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

// The card windows' tables (every card window but 梭哈's): the bottom
// seat's turn clock right of the play buttons instead of over them and
// over the message line, at 1024 x 768 down to 700 x 500.
std::string CardTableLayout();
// The three-seat table as CardTableLayout, with the left seat's played
// cards below its chat bubble.
std::string ThreeSeatTableLayout();
// 牛牛's table as CardTableLayout, with the stake plates and bull marks
// beside their seats' cards instead of over them.
std::string NiuNiuTableLayout();
// The stake table of game 2010 as CardTableLayout, with the stake keypad
// and its backdrop clear of the played cards.
std::string StakeTableLayout();
// 梭哈's table as SuoHaTableLayout, with the bottom seat's clock right of
// the stake bar.
std::string SuoHaDoubleLayout();

// Writes `text` as a layout file of a temporary folder and reads it into
// `layout`; true when it was read.
bool LoadLayoutText(CWndPosLayout& layout, const std::string& text);

}  // namespace orvtest
