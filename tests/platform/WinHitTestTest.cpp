// Which window a point finds, tree by tree: the children before their
// parent whatever the parent would answer, and only the window found
// passing the point on (HTTRANSPARENT) to what lies beneath it; hidden and
// disabled children not there for the pointer. Each point is asked of
// WindowFromPoint and then clicked, the click landing where the answer
// said.
#include "platform/afx/afx.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/platform/WinTestSupport.h"

using platform::ui::Click;
using wintest::DesktopTest;

namespace {

enum NodeFlags : unsigned {
  kGlass = 1,     // answers HTTRANSPARENT, as a static without SS_NOTIFY does
  kHidden = 2,
  kDisabled = 4,
};

// One window of a tree; children are placed in their parent's client
// area. Windows made earlier lie in front of their siblings, as a
// dialog's controls do; a later top-level window lies in front.
struct Node {
  const char* label;
  const char* parent;  // nullptr: a top-level window
  RECT rect;
  unsigned flags;
  const char* cls;  // the window class; "Recorder" when null
};

struct Probe {
  POINT at;
  const char* want;  // nullptr: the bare desktop
};

struct Tree {
  const char* what;
  std::vector<Node> nodes;
  std::vector<Probe> probes;
};

// Every window of the tree keeps its label here, and the tests' procedure
// (put in front of each window's own) notes the presses each gets.
struct Seen {
  std::map<HWND, std::string> labels;
  std::map<HWND, WNDPROC> procs;
  std::map<HWND, unsigned> flags;
  std::vector<std::string> presses;
  std::vector<std::string> scrolls;
};
Seen* g_seen = nullptr;

LRESULT NotingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Seen& s = *g_seen;
  if (m == WM_NCHITTEST && (s.flags[h] & kGlass) != 0) return HTTRANSPARENT;
  if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_NCLBUTTONDOWN || m == WM_NCLBUTTONDBLCLK)
    s.presses.push_back(s.labels[h]);
  if (m == WM_VSCROLL && LOWORD(static_cast<DWORD>(w)) != SB_ENDSCROLL)
    s.scrolls.push_back(s.labels[h] + ":" + std::to_string(LOWORD(static_cast<DWORD>(w))) + " from " +
                        s.labels[reinterpret_cast<HWND>(l)]);
  return CallWindowProc(s.procs[h], h, m, w, l);
}

class WinHitTestTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    wintest::RegisterRecorderClass();
    g_seen = &seen_;
  }
  void TearDown() override {
    DesktopTest::TearDown();
    g_seen = nullptr;
  }

  std::map<std::string, HWND> Build(const std::vector<Node>& nodes) {
    std::map<std::string, HWND> made;
    for (const Node& n : nodes) {
      const bool child = n.parent != nullptr;
      DWORD style = (child ? WS_CHILD : WS_POPUP) | ((n.flags & kHidden) != 0 ? 0 : WS_VISIBLE);
      if ((n.flags & kDisabled) != 0) style |= WS_DISABLED;
      const char* cls = n.cls != nullptr ? n.cls : "Recorder";
      if (std::string(cls) == "ScrollBar") style |= SBS_VERT;
      HWND h = CreateWindowEx(0, cls, n.label, style, n.rect.left, n.rect.top, n.rect.right - n.rect.left,
                              n.rect.bottom - n.rect.top, child ? made.at(n.parent) : nullptr, nullptr, nullptr,
                              nullptr);
      EXPECT_NE(h, nullptr) << n.label;
      if (h == nullptr) continue;
      made[n.label] = h;
      seen_.labels[h] = n.label;
      seen_.flags[h] = n.flags;
      seen_.procs[h] = reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC));
      SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NotingProc));
    }
    Pump();
    return made;
  }

  Seen seen_;
};

constexpr unsigned kNone = 0;

TEST_F(WinHitTestTest, ThePointFindsTheDeepestWindowThatTakesIt) {
  const Tree trees[] = {
      {"a scroll bar in a static that lets the point through",
       {{"dialog", nullptr, {0, 0, 400, 300}, kNone, nullptr},
        {"grid", "dialog", {20, 20, 320, 260}, kNone, "Static"},
        {"bar", "grid", {280, 0, 300, 240}, kNone, "ScrollBar"}},
       {{{310, 100}, "bar"}, {{100, 100}, "dialog"}, {{350, 100}, "dialog"}, {{500, 100}, nullptr}}},
      {"glass in glass over a sibling",
       {{"dialog", nullptr, {0, 0, 400, 300}, kNone, nullptr},
        {"outer", "dialog", {10, 10, 260, 260}, kGlass, nullptr},
        {"inner", "outer", {10, 10, 210, 210}, kGlass, nullptr},
        {"leaf", "inner", {20, 20, 60, 60}, kNone, nullptr},
        {"under", "dialog", {150, 150, 350, 290}, kNone, nullptr}},
       {{{60, 60}, "leaf"},      // through two windows that let it through
        {{100, 100}, "dialog"},  // no child there: past both to the dialog
        {{200, 200}, "under"},   // past both to the sibling beneath them
        {{300, 200}, "under"}}},
      {"glass over a sibling",
       {{"dialog", nullptr, {0, 0, 400, 300}, kNone, nullptr},
        {"glass", "dialog", {50, 50, 200, 200}, kGlass, nullptr},
        {"sibling", "dialog", {100, 100, 300, 250}, kNone, nullptr},
        {"button", "sibling", {10, 10, 60, 40}, kNone, nullptr}},
       {{{150, 150}, "sibling"}, {{115, 115}, "button"}, {{60, 60}, "dialog"}, {{250, 200}, "sibling"}}},
      {"a top-level window that lets the point through",
       {{"back", nullptr, {0, 0, 300, 300}, kNone, nullptr},
        {"front", nullptr, {100, 100, 400, 300}, kGlass, nullptr},
        {"knob", "front", {10, 10, 50, 50}, kNone, nullptr}},
       {{{120, 120}, "knob"}, {{200, 200}, "back"}, {{350, 250}, nullptr}}},
      {"hidden and disabled children",
       {{"dialog", nullptr, {0, 0, 400, 300}, kNone, nullptr},
        {"off", "dialog", {10, 10, 110, 110}, kDisabled, nullptr},
        {"off-kid", "off", {0, 0, 50, 50}, kNone, nullptr},
        {"away", "dialog", {200, 10, 300, 110}, kHidden, nullptr},
        {"away-kid", "away", {0, 0, 50, 50}, kNone, nullptr},
        {"beneath", "dialog", {60, 60, 260, 200}, kNone, nullptr},
        {"panel", "dialog", {10, 210, 110, 290}, kNone, nullptr},
        {"spill", "panel", {50, 0, 200, 60}, kNone, nullptr}},
       {{{20, 20}, "dialog"},    // a disabled window's child is not there either
        {{80, 80}, "beneath"},   // past the disabled child to its sibling
        {{210, 20}, "dialog"},   // a hidden window's child is not there
        {{210, 80}, "beneath"},  // past the hidden child to its sibling
        {{80, 220}, "spill"},
        {{150, 220}, "dialog"}}},  // a child is found only inside its parent
  };
  for (const Tree& t : trees) {
    SCOPED_TRACE(t.what);
    const std::map<std::string, HWND> made = Build(t.nodes);
    for (const Probe& p : t.probes) {
      const HWND got = WindowFromPoint(p.at);
      EXPECT_EQ(got, p.want != nullptr ? made.at(p.want) : nullptr)
          << p.at.x << "," << p.at.y << " found " << (got != nullptr ? seen_.labels[got] : "none");
    }
    // Clicks go where the answers said (a click raises the window it
    // lands in: the top-level windows' points come last in their tree).
    for (const Probe& p : t.probes) {
      seen_.presses.clear();
      Click(p.at.x, p.at.y);
      Pump();
      const std::vector<std::string> want = p.want != nullptr ? std::vector<std::string>{p.want}
                                                              : std::vector<std::string>{};
      EXPECT_EQ(seen_.presses, want) << p.at.x << "," << p.at.y;
    }
    Clean();
    seen_ = Seen();
  }
}

// The grid's case whole: a scroll bar in an owner-drawn static without
// SS_NOTIFY takes its arrows' clicks and tells the static.
TEST_F(WinHitTestTest, AScrollBarInAStaticThatLetsThePointThroughScrolls) {
  const std::map<std::string, HWND> made = Build({{"dialog", nullptr, {0, 0, 400, 300}, kNone, nullptr},
                                                  {"grid", "dialog", {20, 20, 320, 260}, kNone, "Static"},
                                                  {"bar", "grid", {280, 0, 300, 240}, kNone, "ScrollBar"}});
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(made.at("bar"), SB_CTL, &si, TRUE);
  Click(310, 255);  // the lower arrow, 5 pixels above the bar's end
  Pump();
  EXPECT_EQ(seen_.presses, std::vector<std::string>{"bar"});
  EXPECT_EQ(seen_.scrolls, std::vector<std::string>{"grid:1 from bar"});
}

}  // namespace
