// The game windows the game program double knows: for each game id, how
// to make its window and how to fill it with a dealt position.
//
// Adding a window is one line in the table of GameWindows.cpp (beside the
// include of its class and its deal):
//   Entry<C2B2KGameWnd, orvtest::DealC2B2K>(2007),
// A window whose built-in layout leaves parts off the table on the test
// package names the layout file a game would ship, and a window that needs
// pictures shaped beyond the package's says how it is dressed:
//   Entry<CMaJiangGameWnd, orvtest::DealMaJiang>(1001, orvtest::MaJiangTableLayout, DressMaJiang),
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "gamesdk/GameWnd.h"
#include "tests/support/GameTableLayouts.h"

namespace gamedouble {

struct GameWindowKind {
  WORD gameId = 0;
  std::unique_ptr<CGameWnd> (*make)() = nullptr;
  // The size the window opens at.
  CSize size = CSize(800, 600);
  // The text of the layout file the window is to read; NULL for the
  // window's built-in layout.
  std::string (*layout)() = nullptr;
  // Reads layout text into the window class's layout; true when read.
  bool (*loadLayout)(const std::string& text) = nullptr;
  // The window class's layout, shared by all its windows.
  CWndPosLayout& (*classLayout)() = nullptr;
  // Gives a window made by `make`, built and placed on `screen`, what the
  // package lacks for its table; NULL when it lacks nothing.
  void (*dress)(CGameWnd& wnd, WORD gameId, CRect screen) = nullptr;
  // Fills a window made by `make`, built, placed and dressed, with a dealt
  // position.
  void (*deal)(CGameWnd& wnd, WORD gameId) = nullptr;
  // The window's ClearForStart: the table emptied for the next hand.
  void (*clearForStart)(CGameWnd& wnd) = nullptr;
  // Whether the class lets itself be copied (no game window should: a
  // copy's controls would point into the original).
  bool copyable = false;
  // Names the player at the bottom seat (the one at this computer) on its
  // seat panel, in place of the deal's name (GBK).
  void (*nameOwnSeat)(CGameWnd& wnd, const char* name) = nullptr;
};

// Every known window, by game id.
const std::vector<GameWindowKind>& GameWindows();
// The window of `gameId`; NULL when the double has none for it.
const GameWindowKind* FindGameWindow(WORD gameId);

// A table entry for window class W dealt by Deal, laid out by `layout`
// and dressed by `dress` when given, opening at `size`.
template <class W, void (*Deal)(W&, WORD)>
GameWindowKind Entry(WORD gameId, std::string (*layout)() = nullptr,
                     void (*dress)(CGameWnd&, WORD, CRect) = nullptr, CSize size = CSize(800, 600)) {
  GameWindowKind kind;
  kind.gameId = gameId;
  kind.size = size;
  kind.make = []() -> std::unique_ptr<CGameWnd> { return std::make_unique<W>(); };
  kind.layout = layout;
  kind.loadLayout = [](const std::string& text) { return orvtest::LoadLayoutText(W::Layout(), text); };
  kind.classLayout = []() -> CWndPosLayout& { return W::Layout(); };
  kind.dress = dress;
  kind.deal = [](CGameWnd& wnd, WORD id) { Deal(static_cast<W&>(wnd), id); };
  kind.clearForStart = [](CGameWnd& wnd) { static_cast<W&>(wnd).ClearForStart(); };
  kind.copyable = std::is_copy_constructible<W>::value || std::is_copy_assignable<W>::value;
  // Every window keeps the bottom seat's panel at index 1.
  kind.nameOwnSeat = [](CGameWnd& wnd, const char* name) { static_cast<W&>(wnd).m_Player[1].SetText1(name); };
  return kind;
}

}  // namespace gamedouble
