// Tile-shaped pictures for the mahjong controls, on the test package.
//
// The test package draws the mahjong pictures at guessed sizes.
// GameMjPictures gives the pictures the mahjong controls show the shapes of
// what they stand for, on the device of a built window: tiles at their
// real sizes (ivory faces with the rank and suit, 万, 条 or 筒, or the
// wind, dragon or flower by name, in its suit's colour; green backs), the
// joker mark, the action bar and its labelled buttons.
// Each picture's texture is made from a file of ours and put in the place
// of the package's own; the frame shows the whole of it.
//
//   orvtest::GameTestHost host(1001, 1024, 768);
//   CMaJiangGameWnd wnd;
//   host.Build(wnd, CRect(0, 0, 1024, 768));
//   orvtest::GameMjPictures pictures(host.Device());
//   pictures.AddAll();
//   orvtest::RebuildMjControls(wnd, 1001, CRect(0, 0, 1024, 768));
//
// The block-font drawing helpers below also serve the control tests.
#pragma once

#include <string>
#include <vector>

#include "gamesdk/windows/MaJiangGameWnd.h"
#include "platform/gfx/gfx.h"
#include "tests/support/TestSupport.h"

namespace orvtest {

// [SECTION] Block-font pictures

// A width x height picture filled with `fill`, with `text` in a 5 x 7
// block font at `scale` centred in it, in `ink`; row 0 all `code` when code
// is not 0 (a colour a test reads back to tell the pictures apart). The
// font knows the digits, '-', 'N', 'H', 'P', 'D' and 'X'; other characters
// stay blank.
std::vector<DWORD> TextPicture(int width, int height, const std::string& text, DWORD fill, DWORD ink,
                               int scale = 1, DWORD code = 0);
// A solid picture with a one-pixel frame of `edge`.
std::vector<DWORD> BoxPicture(int width, int height, DWORD fill, DWORD edge);

// [SECTION] The mahjong pictures

class GameMjPictures {
 public:
  explicit GameMjPictures(IDirect3DDevice8* device) : device_(device) {}

  // Animation `gifId` of the loaded package shows `px` (w x h) from now
  // on. False when the package lacks it or the texture cannot be made.
  bool Add(DWORD gifId, int w, int h, const std::vector<DWORD>& px);
  // Every picture the mahjong controls show; false when one failed (the
  // rest are still added).
  bool AddAll();

 private:
  IDirect3DDevice8* device_;
  TempDir dir_;
};

// The tile controls keep the pictures they were built with, and the action
// bar and the choice window take their sizes from theirs: builds them
// again over the shaped pictures, as the window built them, and places the
// window's controls for `screen` again.
void RebuildMjControls(CMaJiangGameWnd& wnd, WORD gameId, CRect screen);

}  // namespace orvtest
