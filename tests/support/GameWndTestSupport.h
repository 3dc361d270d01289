// What the game window tests share: a log of the sounds the resource
// manager was asked for, tables of texts, a recorder of the hooks a card
// window's controls call, the layout file each test loads, the saved size
// limits, layout files with a distinct value for every key, the checks of
// controls against their anchors and of repeated sizes, and the checks of
// clicks on controls shown alone and on the own hand.
//
// [SECTION] Shown, texts and sounds
// [SECTION] Hooks
// [SECTION] Layout files
// [SECTION] Placement
// [SECTION] Clicks
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gamesdk/BaseWnd.h"
#include "gamesdk/CtrlPoker.h"
#include "gamesdk/CtrlPokerGroup.h"
#include "gamesdk/GameWnd.h"
#include "gamesdk/ResMng.h"
#include "gamesdk/windows/WndPosLayout.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/TestSupport.h"

namespace orvtest {

// [SECTION] Shown, texts and sounds

bool Shown(const CBaseWnd& node);

// Lines of calls or sounds, in order; names of what is shown, in any order.
typedef std::vector<std::string> Lines;
typedef std::set<std::string> NameSet;

// What the resource manager was asked to play and stop, in order, while
// the log lives.
class SoundLog : public CResMng::SoundListener {
 public:
  SoundLog();
  ~SoundLog() override;
  SoundLog(const SoundLog&) = delete;
  SoundLog& operator=(const SoundLog&) = delete;
  bool ok() const { return res_ != nullptr; }
  void OnSoundPlay(DWORD id) override;
  void OnSoundStop(DWORD id) override;
  std::vector<std::string> Take();
  std::vector<std::string> heard;

 private:
  CResMng* res_;
};

// An operation and the text a control shows after it.
struct TextCase {
  std::function<void()> op;
  CBaseWnd* ctrl;
  const char* text;
};
// Runs every case in turn and checks the control's text after each.
void ExpectTexts(const std::vector<TextCase>& cases);

// [SECTION] Hooks

// Records every hook a card window's controls call, then runs the window's
// own version where it has one.
template <class W>
class HookedCardWnd : public W {
 public:
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override {
    if (type == MOUSE_LUP || type == MOUSE_RUP) calls.push_back("click " + std::to_string(id));
    W::OnMouseClick(id, type, flags, point);
  }
  void OnMouseRightChuPai() override { calls.push_back("OnMouseRightChuPai"); }
  void CloseAutoChuPai() override {
    calls.push_back("CloseAutoChuPai");
    W::CloseAutoChuPai();
  }
  void OnCenterCompassZero() override { calls.push_back("OnCenterCompassZero"); }
  std::vector<std::string> calls;
};

// [SECTION] Layout files

// A window test that loads the window class's layout from a file: the
// compiled values before and after every test, so no test sees another's.
class GameWndLayoutTest : public ::testing::Test {
 protected:
  GameWndLayoutTest(CWndPosLayout& layout, const char* compiled) : layout_(layout), compiled_(compiled) {}
  void SetUp() override { LoadLayout(compiled_); }
  void TearDown() override { LoadLayout(compiled_); }

  void LoadLayout(const std::string& text);
  // Loads the compiled values into another class's layout too.
  void LoadCompiled(CWndPosLayout& other);

  TempDir dir_;

 private:
  CWndPosLayout& layout_;
  const char* compiled_;
};

// The window size limits as they were, put back when it goes: loading a
// layout file sets them.
class SavedWndLimits {
 public:
  SavedWndLimits();
  ~SavedWndLimits();
  SavedWndLimits(const SavedWndLimits&) = delete;
  SavedWndLimits& operator=(const SavedWndLimits&) = delete;

 private:
  int v_[4];
};

// The limits of every distinct-value layout file: 640x480 to 1000x760.
constexpr int kLayoutMinW = 640;
constexpr int kLayoutMinH = 480;
constexpr int kLayoutMaxW = 1000;
constexpr int kLayoutMaxH = 760;

// Distinct values for the key of anchor i: some run backwards from Min to Max.
CPoint DistinctMin(int i);
CPoint DistinctMax(int i);

// A layout file with the limits above giving the key of every anchor the
// values minOf(i) and maxOf(i); a null key (a built-in anchor) is left out.
std::string DistinctLayout(const char* const keys[], int count, CPoint (*minOf)(int) = DistinctMin,
                           CPoint (*maxOf)(int) = DistinctMax);

// The point an anchor running from min to max takes in a window of w x h
// under the limits above.
CPoint LayoutPointAt(CPoint min, CPoint max, int w, int h);

// [SECTION] Placement

// A control and where it stands: its anchor plus an offset.
struct AnchorRow {
  CBaseWnd* ctrl;
  int anchor;
  int dx, dy;
};

// Every row's control at its anchor (anchorAt) plus its offset, in a window
// of w x h.
void ExpectAtAnchors(const AnchorRow* rows, size_t count, const std::function<CPoint(int)>& anchorAt, int w,
                     int h);
template <size_t N>
void ExpectAtAnchors(const AnchorRow (&rows)[N], const std::function<CPoint(int)>& anchorAt, int w, int h) {
  ExpectAtAnchors(rows, N, anchorAt, w, h);
}

// The places of every child with an id from 1 below lastId, in window terms
// or (world) on the screen.
std::vector<CRect> ChildRects(CBaseWnd& wnd, bool world = false, DWORD lastId = 1100);

// Sets a window to 777x611 twice, then to 1000x760 and back: places() must
// give the same each time. The window is left at 777x611.
template <class W>
void ExpectRepeatedSizesPlaceTheSame(W& wnd, const std::function<std::vector<CRect>()>& places) {
  CRect mid(0, 0, 777, 611);
  wnd.SetScreenRect(mid);
  const std::vector<CRect> first = places();
  wnd.SetScreenRect(mid);
  EXPECT_EQ(first, places()) << "the same size again";
  CRect big(0, 0, 1000, 760);
  wnd.SetScreenRect(big);
  wnd.SetScreenRect(mid);
  EXPECT_EQ(first, places()) << "back from the largest size";
}

// Empties a card group and deals it `count` cards in order.
void FillPokerGroup(CCtrlPokerGroup& group, const BYTE* cards, int count);

// [SECTION] Clicks

// Shows each target alone among `among`, clicks it (at its centre, or at
// where(target)) and expects its id, and nothing else, in calls.
void ExpectEachAloneClicks(GameTestHost& host, std::vector<std::string>& calls, const std::vector<CBaseWnd*>& targets,
                           const std::vector<CBaseWnd*>& among,
                           const std::function<CPoint(CBaseWnd&)>& where = nullptr);

// Both buttons clicked on a grid over the whole 800x600 scene: a window
// must take clicks anywhere, whatever failed to build.
void ClickEverywhere(GameTestHost& host);

// The own hand of a card window holding cards: a press on a card stops
// automatic play, a second-button release on a card asks to play, and a
// second-button click on the empty table at emptyTable drops the hand's
// selection and reaches the window as a click on nothing.
template <class W>
void ExpectOwnHandClicks(GameTestHost& host, HookedCardWnd<W>& wnd, CPoint emptyTable) {
  CCtrlPoker& card = wnd.m_MyPoker.GetCard(0);
  const CPoint at(card.GetWorldRect().left + 3, card.GetWorldRect().bottom - 10);
  wnd.m_nAutoChuPai = 1;
  wnd.m_nAutoChuPaiValue = 5;
  wnd.m_AutoChuPaiPic.SetShowWindowType(0);
  wnd.calls.clear();
  host.Click(at.x, at.y);
  ASSERT_FALSE(wnd.calls.empty());
  EXPECT_EQ("CloseAutoChuPai", wnd.calls[0]);
  EXPECT_EQ(0, wnd.GetAutoChuPai());
  EXPECT_EQ(-1, wnd.GetAutoChuPaiValue());
  EXPECT_FALSE(Shown(wnd.m_AutoChuPaiPic));
  wnd.calls.clear();
  const CPoint raised(card.GetWorldRect().left + 3, card.GetWorldRect().top + 10);  // it went up when picked
  host.RightClick(raised.x, raised.y);
  EXPECT_NE(wnd.calls.end(), std::find(wnd.calls.begin(), wnd.calls.end(), "OnMouseRightChuPai"));

  wnd.m_MyPoker.SetSelectAllPoker(FALSE);
  wnd.m_MyPoker.SetSelectPoker(1, TRUE);
  BYTE ids[64];
  int count = 64;
  wnd.m_MyPoker.GetSelectPoker(ids, count);
  ASSERT_EQ(1, count);
  wnd.calls.clear();
  host.RightClick(emptyTable.x, emptyTable.y);
  count = 64;
  wnd.m_MyPoker.GetSelectPoker(ids, count);
  EXPECT_EQ(0, count);
  EXPECT_NE(wnd.calls.end(), std::find(wnd.calls.begin(), wnd.calls.end(), "click 4294967295"));
}

}  // namespace orvtest
