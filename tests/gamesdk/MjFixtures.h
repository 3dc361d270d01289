// Fixtures of the mahjong control tests: a scene root that is also a
// mahjong window and writes down every hook call, on the game test host of
// a mahjong game.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamesdk/CtrlShouPai.h"
#include "gamesdk/GameResTable.h"
#include "gamesdk/MaJiangHooks.h"
#include "gamesdk/ResMng.h"
#include "platform/gfx/MemoryFrame.h"
#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/support/GameMjPictures.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/TestSupport.h"

namespace mjtest {

constexpr WORD kGame = 1001;

// Hook calls as a window wrote them down, in order.
typedef std::vector<std::string> Calls;

inline std::string Pt(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Every hook call as "name args". When `dorpInto` is set, the window's
// DorpAMaJiang hook discards from that hand as the mahjong window does.
class HookWnd : public orvtest::SceneRootWnd, public CMaJiangHooks {
 public:
  std::vector<std::string> calls;
  BOOL canChuPai = TRUE;
  CCtrlShouPai* dorpInto = nullptr;

  void OnDorpAMaJiang(BYTE seat, WORD tileId, CPoint from) override {
    calls.push_back("OnDorpAMaJiang " + std::to_string(seat) + " " + std::to_string(tileId) + " " + Pt(from));
  }
  void OnDorpAHua(BYTE seat, WORD tileId, CPoint from) override {
    calls.push_back("OnDorpAHua " + std::to_string(seat) + " " + std::to_string(tileId) + " " + Pt(from));
  }
  void OnBnClickedChi() override { calls.push_back("51 Chi"); }
  void OnBnClickedPeng() override { calls.push_back("52 Peng"); }
  void OnBnClickedGang() override { calls.push_back("53 Gang"); }
  void OnBnClickedHu() override { calls.push_back("54 Hu"); }
  void OnBnClickedTing() override { calls.push_back("55 Ting"); }
  void OnBnClickedCancelChi() override { calls.push_back("56 CancelChi"); }
  void OnBnClickedSelectWnd(BYTE group) override { calls.push_back("SelectWnd " + std::to_string(group)); }
  void CloseAutoChuPai() override { calls.push_back("CloseAutoChuPai"); }
  BOOL DorpAMaJiang(BYTE seat, WORD tileId, BOOL flag) override {
    calls.push_back("DorpAMaJiang " + std::to_string(seat) + " " + std::to_string(tileId) + " " +
                    std::to_string(flag));
    if (dorpInto != nullptr) dorpInto->DorpAMaJiang(tileId, TRUE, 1);
    return TRUE;
  }
  BOOL IsCanChuPai() override {
    calls.push_back("IsCanChuPai");
    return canChuPai;
  }
  // The calls so far, emptied.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
};

// Tile-shaped pictures on the host's manager.
using MjPictures = orvtest::GameMjPictures;

// A host of game 1001 with the hook window built on it; `shaped` gives the
// mahjong pictures their shapes.
struct Table {
  orvtest::GameTestHost host{kGame, 1024, 768};
  HookWnd wnd;
  std::unique_ptr<MjPictures> pictures;
  explicit Table(bool shaped = true) {
    EXPECT_TRUE(host.Build(wnd, CRect(0, 0, 1024, 768)));
    pictures = std::make_unique<MjPictures>(host.Device());
    if (shaped) {
      EXPECT_TRUE(pictures->AddAll());
    }
  }
};

// A tile id of type `type`, copy `copy`.
inline WORD Id(int type, int copy = 0) { return static_cast<WORD>(type * 4 + copy); }
// The same as the byte the choice window and the records carry.
inline BYTE B(int type, int copy = 0) { return static_cast<BYTE>(type * 4 + copy); }

// A hand record of (tile id, group key) entries, the first `melds` melds.
inline SMsgShuPai Record(const std::vector<std::pair<WORD, BYTE>>& tiles, int melds) {
  SMsgShuPai r;
  r.byHead[1] = static_cast<BYTE>(melds);
  r.byNum = static_cast<BYTE>(tiles.size());
  for (size_t i = 0; i < tiles.size() && i < 25; ++i) {
    r.sPart[i].byPai = static_cast<BYTE>(tiles[i].first);
    r.sPart[i].byGroup = tiles[i].second;
  }
  return r;
}

inline std::string Rect(const CRect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right), static_cast<int>(r.bottom));
  return text;
}

// Built and shown: a control never built counts as hidden.
inline bool BuiltAndShown(const CBaseWnd& w) { return w.IsBuild() && w.GetShowWindowType() == 0; }

}  // namespace mjtest
