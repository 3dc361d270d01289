/*
 * Shared helpers for the game window tests: a listener that logs the play and stop requests
 * reaching the resource manager, layout loading through a file in the test's temp folder, a guard
 * that restores the window size limits, generators of layout files with a distinct value for every
 * key, placement checks, and click checks run through a GameTestHost. SoundLog binds to whichever
 * manager is current when it is made, so under a host it should be made after the host and go
 * before it.
 */
#include "tests/support/GameWndTestSupport.h"

#include "platform/core/Path.h"

namespace orvtest {

// Show type 0 is the shown state; any other value counts as hidden, matching the 0 and 1 that
// ExpectEachAloneClicks sets.
bool Shown(const CBaseWnd& node) { return node.GetShowWindowType() == 0; }

void ExpectTexts(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    // Each op runs before its check, so a case sees the effects of every earlier op; streaming the
    // text names the failing case.
    c.op();
    EXPECT_EQ(std::string(c.text), std::string(c.ctrl->GetName())) << c.text;
  }
}

// With no manager current, ok() is false and nothing is logged.
SoundLog::SoundLog() : res_(CResMng::m_pResMng) {
  if (res_ != nullptr) res_->SetSoundListener(this);
}

SoundLog::~SoundLog() {
  // Detaches so the manager never calls a destroyed log; the manager must still exist here.
  if (res_ != nullptr) res_->SetSoundListener(nullptr);
}

void SoundLog::OnSoundPlay(DWORD id) { heard.push_back("play " + std::to_string(id)); }

void SoundLog::OnSoundStop(DWORD id) { heard.push_back("stop " + std::to_string(id)); }

std::vector<std::string> SoundLog::Take() {
  std::vector<std::string> taken;
  // Swapping hands over everything heard and leaves the log empty, so each Take returns only what
  // came since the last one.
  taken.swap(heard);
  return taken;
}

void GameWndLayoutTest::LoadLayout(const std::string& text) {
  WriteFile(dir_ / "layout.ini", text);
  ASSERT_TRUE(layout_.LoadFile(platform::ToSystemPath(dir_ / "layout.ini").c_str()));
}

void GameWndLayoutTest::LoadCompiled(CWndPosLayout& other) {
  WriteFile(dir_ / "layout.ini", compiled_);
  other.LoadFile(platform::ToSystemPath(dir_ / "layout.ini").c_str());
}

// Saved in the order min width, min height, max width, max height; the destructor writes them back
// in the same order.
SavedWndLimits::SavedWndLimits() : v_{MIN_DX_WND_WIDTH, MIN_DX_WND_HEIGHT, MAX_DX_WND_WIDTH, MAX_DX_WND_HEIGHT} {}

SavedWndLimits::~SavedWndLimits() {
  MIN_DX_WND_WIDTH = v_[0];
  MIN_DX_WND_HEIGHT = v_[1];
  MAX_DX_WND_WIDTH = v_[2];
  MAX_DX_WND_HEIGHT = v_[3];
}

// Both coordinates grow with i, so no two keys share a Min value: i=0 gives (11,13), i=2 gives
// (45,31).
CPoint DistinctMin(int i) { return CPoint(11 + 17 * i, 13 + 9 * i); }

CPoint DistinctMax(int i) {
  // Max can fall below Min: i=1 gives Min (28,22) and Max (63,7), so its y runs backwards as the
  // window grows.
  return CPoint(i % 3 == 0 ? 5 + 19 * i : 40 + 23 * i, i % 4 == 1 ? 7 * i : 31 + 15 * i);
}

std::string DistinctLayout(const char* const keys[], int count, CPoint (*minOf)(int), CPoint (*maxOf)(int)) {
  auto section = [&](const char* head, CPoint (*of)(int)) {
    std::string text = head;
    for (int i = 0; i < count; ++i) {
      // Null keys are skipped without renumbering, so each remaining key keeps the values of its
      // anchor index.
      if (keys[i] == nullptr) continue;
      text += std::string(keys[i]) + "=(" + std::to_string(of(i).x) + "," + std::to_string(of(i).y) + ")\n";
    }
    return text;
  };
  // The WndSize lines set the limits to 640x480 and 1000x760, the kLayout constants LayoutPointAt
  // assumes.
  return section("[Min]\nWndSize = ( 640 , 480 )\n", minOf) + section("[Max]\nWndSize=(1000,760)\n", maxOf);
}

CPoint LayoutPointAt(CPoint min, CPoint max, int w, int h) {
  return CPoint(WndPosInterpolate(min.x, max.x, WndPosRatio(w, kLayoutMinW, kLayoutMaxW)),
                WndPosInterpolate(min.y, max.y, WndPosRatio(h, kLayoutMinH, kLayoutMaxH)));
}

void ExpectAtAnchors(const AnchorRow* rows, size_t count, const std::function<CPoint(int)>& anchorAt, int w,
                     int h) {
  for (size_t i = 0; i < count; ++i) {
    const AnchorRow& r = rows[i];
    const CPoint a = anchorAt(r.anchor);
    EXPECT_EQ(CPoint(a.x + r.dx, a.y + r.dy), r.ctrl->GetRect().TopLeft())
        << "id " << r.ctrl->GetID() << " at " << w << "x" << h;
  }
}

std::vector<CRect> ChildRects(CBaseWnd& wnd, bool world, DWORD lastId) {
  std::vector<CRect> all;
  // Ids 1 to lastId-1 are probed; absent ids add nothing, so the rects come in id order of
  // existing children only.
  for (DWORD id = 1; id < lastId; ++id) {
    if (CBaseWnd* child = wnd.GetChildWnd(id)) all.push_back(world ? child->GetWorldRect() : child->GetRect());
  }
  return all;
}

void FillPokerGroup(CCtrlPokerGroup& group, const BYTE* cards, int count) {
  group.ReBuild();
  for (int k = 0; k < count; ++k) group.AddAPoker(cards[k], static_cast<BYTE>(k), FALSE);
  group.Refresh();
}

void ExpectEachAloneClicks(GameTestHost& host, std::vector<std::string>& calls, const std::vector<CBaseWnd*>& targets,
                           const std::vector<CBaseWnd*>& among, const std::function<CPoint(CBaseWnd&)>& where) {
  for (CBaseWnd* target : targets) {
    for (CBaseWnd* other : among) other->SetShowWindowType(other == target ? 0 : 1);
    host.Frames(1);
    calls.clear();
    // calls is cleared after the frame, so only the click's hooks count.
    const CPoint c = where ? where(*target) : target->GetWorldRect().CenterPoint();
    host.Click(c.x, c.y);
    // Exactly one entry: HookedCardWnd logs only on button-up, so the move and press of Click add
    // nothing.
    EXPECT_EQ(std::vector<std::string>{"click " + std::to_string(target->GetID())}, calls) << target->GetID();
  }
}

void ClickEverywhere(GameTestHost& host) {
  // 20 columns (x 5 to 784) by 17 rows (y 5 to 597); nothing is expected, the test only has to
  // survive.
  for (int y = 5; y < 600; y += 37) {
    for (int x = 5; x < 800; x += 41) {
      host.Click(x, y);
      host.RightClick(x, y);
    }
  }
}

}  // namespace orvtest
