#include "tests/support/GameTableLayouts.h"

#include <vector>

#include "gamesdk/windows/MaJiangGameWnd.h"
#include "platform/core/Path.h"
#include "tests/support/TestSupport.h"

namespace orvtest {

namespace {

std::string Line(const char* key, CPoint p) {
  return std::string(key) + "=(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")\n";
}

// The largest table, in the order of the class's keyed anchors.
const CPoint kMaJiangMax[] = {
    {300, 170}, {327, 145}, {330, 40},  {150, 100}, {140, 650}, {745, 45},  {400, 100}, {610, 560},
    {450, 240}, {490, 250}, {420, 10},  {20, 500},  {460, 600}, {880, 370}, {670, 680}, {660, 580},
    {330, 150}, {480, 230}, {235, 345}, {480, 475}, {710, 345}, {480, 230}, {235, 345}, {480, 475},
    {710, 345}, {50, 25},   {320, 440}, {1010, 470}, {775, 255},
};
static_assert(sizeof(kMaJiangMax) / sizeof(kMaJiangMax[0]) == CMaJiangGameWnd::A_RIGHT_BT,
              "one place for every keyed anchor");

}  // namespace

std::string MaJiangTableLayout() {
  const std::vector<SWndPosAnchor> anchors = CMaJiangGameWnd::AnchorTable();
  std::string text = "[Max]\nWndSize=(1024,768)\n";
  for (int i = 0; i < CMaJiangGameWnd::A_RIGHT_BT; ++i) text += Line(anchors[i].pszKey, kMaJiangMax[i]);
  text += "[Min]\nWndSize=(700,500)\n";
  for (int i = 0; i < CMaJiangGameWnd::A_RIGHT_BT; ++i) {
    CPoint p(kMaJiangMax[i].x * 700 / 1024, kMaJiangMax[i].y * 500 / 768);
    // The wall keeps its place at every size: the right hand stays right
    // of it.
    if (i == CMaJiangGameWnd::A_SHOU_PAI_RIGHT) p = CPoint(705, 45);
    text += Line(anchors[i].pszKey, p);
  }
  return text;
}

std::string SuoHaTableLayout() {
  return "[Min]\nWndSize=(700,500)\nPlayer_Right=(575,145)\nHandPoker_Right=(380,250)\nShCenter=(170,150)\n"
         "[Max]\nWndSize=(1024,768)\nPlayer_Right=(860,260)\nHandPoker_Right=(600,330)\nShCenter=(330,260)\n";
}

namespace {

// A layout file that puts each key where `at` says for a window of 800 x
// 600, and in proportion at every size from 700 x 500 to 1024 x 768.
struct SPlace {
  const char* key;
  CPoint at;
};

std::string ProportionalLayout(const std::vector<SPlace>& places) {
  std::string min = "[Min]\nWndSize=(700,500)\n", max = "[Max]\nWndSize=(1024,768)\n";
  for (const SPlace& p : places) {
    min += Line(p.key, CPoint(p.at.x * 700 / 800, p.at.y * 500 / 600));
    max += Line(p.key, CPoint(p.at.x * 1024 / 800, p.at.y * 768 / 600));
  }
  return min + max;
}

// The bottom seat's turn clock right of the play buttons, not over them
// and the message line.
const SPlace kOwnClock = {"Watch_Down", CPoint(522, 333)};

}  // namespace

std::string CardTableLayout() { return ProportionalLayout({kOwnClock}); }

std::string ThreeSeatTableLayout() {
  // The left seat's played cards below its chat bubble.
  return ProportionalLayout({kOwnClock, {"OutPoker_Left", CPoint(170, 195)}});
}

std::string NiuNiuTableLayout() {
  // The banker's and the right seat's plates and bull marks beside their
  // cards, the own plate right of the own hand.
  return ProportionalLayout({kOwnClock,
                             {"Info_Up", CPoint(480, 150)},
                             {"Niu_Up", CPoint(370, 212)},
                             {"Info_Right", CPoint(640, 292)},
                             {"Niu_Right", CPoint(645, 260)},
                             {"Info_Down", CPoint(300, 470)}});
}

std::string StakeTableLayout() {
  // The keypad (and its backdrop above it) left of the played cards.
  return ProportionalLayout({kOwnClock, {"Info_Down", CPoint(215, 330)}});
}

std::string SuoHaDoubleLayout() {
  // The bottom seat's clock hangs 150 left of and 105 above its anchor.
  return "[Min]\nWndSize=(700,500)\nPlayer_Right=(575,145)\nHandPoker_Right=(380,250)\nShCenter=(170,150)\n"
         "Watch_Down=(621,404)\n"
         "[Max]\nWndSize=(1024,768)\nPlayer_Right=(860,260)\nHandPoker_Right=(600,330)\nShCenter=(330,260)\n"
         "Watch_Down=(909,621)\n";
}

bool LoadLayoutText(CWndPosLayout& layout, const std::string& text) {
  TempDir dir;
  WriteFile(dir / "layout.ini", text);
  return layout.LoadFile(platform::ToSystemPath(dir / "layout.ini").c_str()) != FALSE;
}

}  // namespace orvtest
