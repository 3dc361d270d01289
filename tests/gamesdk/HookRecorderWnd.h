// A bare game window that writes down every prop and clock hook its
// controls call, one line each ("OpenDisInfo 1003 1"), for the seat-panel,
// prop and clock tests; plus small readers of what a control shows.
#pragma once

#include <string>
#include <vector>

#include "gamesdk/OrvPic.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/GameWndTestSupport.h"

namespace hooktest {

class HookRecorderWnd : public orvtest::SceneRootWnd {
 public:
  void OpenDisInfo(DWORD itemId, BOOL open) override { Note("OpenDisInfo", itemId, open); }
  void CloseDisInfo() override { calls.push_back("CloseDisInfo"); }
  void OpenDisBuy(DWORD itemId, BOOL open) override { Note("OpenDisBuy", itemId, open); }
  void ShowItemDisText(int x, int y, BOOL show) override {
    calls.push_back("ShowItemDisText " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(show));
  }
  void SetBOpenAInfo(BOOL open) override { Note("SetBOpenAInfo", open); }
  void SetBOpenABuy(BOOL open) override { Note("SetBOpenABuy", open); }
  void OpenDisBuyErrorNote(BOOL show) override { Note("OpenDisBuyErrorNote", show); }
  void OpenDisUseErrorNote(BOOL show) override { Note("OpenDisUseErrorNote", show); }
  void UseItem(DWORD itemId, void* data, UINT size) override {
    Note("UseItem", itemId, data == nullptr ? 0 : 1, static_cast<long long>(size));
  }
  void ChargeCoin() override { calls.push_back("ChargeCoin"); }
  void BuyItem(DWORD itemId, int count) override { Note("BuyItem", itemId, count); }
  void OnCenterCompassZero() override { calls.push_back("OnCenterCompassZero"); }

  // The calls so far, and forgets them.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

  std::vector<std::string> calls;

 private:
  template <typename... T>
  void Note(const char* name, T... values) {
    std::string line = name;
    ((line += " " + std::to_string(static_cast<long long>(values))), ...);
    calls.push_back(line);
  }
};

typedef std::vector<std::string> Calls;

// The animation a node shows, 0xFFFFFFFF for none.
inline DWORD ShownAnimation(CBaseWnd& node) {
  COrvPic* pic = node.GetBgPic();
  return pic != nullptr ? pic->GetGifData().dwID : 0xFFFFFFFF;
}

using orvtest::Shown;

inline std::string Text(const CBaseWnd& node) { return node.GetName(); }

}  // namespace hooktest
