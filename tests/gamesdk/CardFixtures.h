// Fixtures of the card-control tests: a bare game window that is also a
// card window, writing down every hook the controls call on it, and the
// test host around it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamesdk/CtrlNumber.h"
#include "gamesdk/CtrlNumberPart.h"
#include "gamesdk/OrvPic.h"
#include "gamesdk/PokerWndHooks.h"
#include "tests/support/GameTestHost.h"

namespace cardtest {

// A card window whose hooks write one line each ("right-play",
// "close-auto", "close-cuo", "xiazhu 100", "open-keypad 0", "box <text>
// | <caption>"), and whose mouse events write "click <id> <type>". Like
// the card windows, it hands an event that hit none of its children to
// its own hand.
class CardWnd : public orvtest::SceneRootWnd, public CPokerWndHooks {
 public:
  void OnMouseRightChuPai() override { calls.push_back("right-play"); }
  void CloseAutoChuPai() override { calls.push_back("close-auto"); }
  void CloseCuoTiShi() override { calls.push_back("close-cuo"); }
  void XiaZhu(float amount) override { calls.push_back("xiazhu " + std::to_string(static_cast<int>(amount))); }
  void OpenXiaZhuAj(BOOL open) override { calls.push_back("open-keypad " + std::to_string(open)); }
  void OrvMessageBox(CWnd*, const char* text, const char* caption, UINT) override {
    calls.push_back(std::string("box ") + text + " | " + caption);
  }
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override {
    if (id == WND_NO_ID && hand != nullptr) {
      hand->OnMouseClick(WND_NO_ID, type, flags, point - hand->GetRect().TopLeft());
      return;
    }
    clicks.push_back(std::to_string(static_cast<int>(id)) + " " + std::to_string(static_cast<int>(type)));
    orvtest::SceneRootWnd::OnMouseClick(id, type, flags, point);
  }
  void AfterChildMove(DWORD childId, DWORD value) override {
    ends.push_back({childId, value});
    if (passEnd != nullptr) passEnd->AfterChildMove(childId, value);
  }

  // Calls of the hooks, in order; cleared by the test when it likes.
  std::vector<std::string> calls;
  std::vector<std::string> clicks;
  std::vector<std::pair<DWORD, DWORD>> ends;
  CBaseWnd* hand = nullptr;
  // Where the ends of the window members' paths go on, as the 梭哈 window
  // passes a flying card's end to the row it flew to.
  CBaseWnd* passEnd = nullptr;
};

// The animation a node shows; -1 for none.
inline long long PicOf(const CBaseWnd& node) {
  COrvPic* pic = node.GetBgPic();
  return pic != nullptr ? static_cast<long long>(pic->GetGifData().dwID) : -1;
}

// The places a number shows, highest first, "-" for the sign.
inline std::string ShownDigits(CCtrlNumber& number) {
  std::string out;
  for (int i = number.GetCount(); i >= 1; --i) {
    auto* part = static_cast<CCtrlNumberPart*>(number.GetChildWnd(static_cast<DWORD>(i)));
    if (part == nullptr || part->GetShowWindowType() != 0 || part->GetBgPic() == nullptr) continue;
    const BYTE d = part->GetNumber();
    out += d <= 9 ? std::string(1, static_cast<char>('0' + d)) : std::string("-");
  }
  return out;
}

// A window that is no card window: the controls must call nothing on it.
class PlainWnd : public orvtest::SceneRootWnd {};

}  // namespace cardtest
