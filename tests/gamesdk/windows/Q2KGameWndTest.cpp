// The 千变双扣 window: what sets it apart from the 双扣 window, whose code it
// runs (everything else is checked on both in Poker4GameWndTest).
#include "gamesdk/windows/Q2KGameWnd.h"

#include <gtest/gtest.h>

#include <string>

#include "gamesdk/GameWnd.h"
#include "platform/core/Path.h"
#include "tests/support/GameDealQ2K.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/GameWndTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

// Both windows share this base's anchor enumeration, so its indexes read either class's layout.
typedef CPoker4GameWndBase Q2KBase;

TEST(Q2KGameWnd, EachClassLoadsItsOwnAnchorTables) {
  const orvtest::SavedWndLimits limits;
  orvtest::TempDir dir;
  orvtest::WriteFile(dir / "a.ini", "[Min]\nStartBt=(1,2)\n[Max]\nStartBt=(3,4)\n");
  orvtest::WriteFile(dir / "b.ini", "[Min]\nStartBt=(5,6)\n[Max]\nStartBt=(7,8)\n");
  // The two classes must own separate layout objects, or loading one file would overwrite the
  // other.
  ASSERT_NE(&CQ2KGameWnd::Layout(), &CPoker4GameWnd::Layout());
  ASSERT_TRUE(CQ2KGameWnd::Layout().LoadFile(platform::ToSystemPath(dir / "a.ini").c_str()));
  ASSERT_TRUE(CPoker4GameWnd::Layout().LoadFile(platform::ToSystemPath(dir / "b.ini").c_str()));
  EXPECT_EQ(CPoint(1, 2), CQ2KGameWnd::Layout().GetMin(Q2KBase::A_START_BT));
  EXPECT_EQ(CPoint(3, 4), CQ2KGameWnd::Layout().GetMax(Q2KBase::A_START_BT));
  EXPECT_EQ(CPoint(5, 6), CPoker4GameWnd::Layout().GetMin(Q2KBase::A_START_BT));

  // Each window places its controls from its own class's tables.
  orvtest::GameTestHost host(2006, 700, 500);
  CQ2KGameWnd q2k;
  ASSERT_TRUE(host.Build(q2k, CRect(0, 0, 700, 500)));
  // At 700x500, StartBt stands at the Min point that a.ini wrote for this class.
  EXPECT_EQ(CPoint(1, 2), q2k.m_StartBt.GetRect().TopLeft());
  // WndLayout returns the class-wide layout, not a copy held by the window.
  EXPECT_EQ(&CQ2KGameWnd::Layout(), &q2k.WndLayout());
  q2k.Release();
  CPoker4GameWnd poker4;
  ASSERT_TRUE(host.Build(poker4, CRect(0, 0, 700, 500)));
  EXPECT_EQ(CPoint(5, 6), poker4.m_StartBt.GetRect().TopLeft());
  poker4.Release();

  // Back to the compiled values for the tests that follow in this process.
  const char compiled[] =
      "[Min]\nFaPaiPoker=(50,300)\nBomb=(50,300)\n[Max]\nFaPaiPoker=(50,300)\nBomb=(50,300)\n";
  orvtest::WriteFile(dir / "c.ini", compiled);
  ASSERT_TRUE(CQ2KGameWnd::Layout().LoadFile(platform::ToSystemPath(dir / "c.ini").c_str()));
  ASSERT_TRUE(CPoker4GameWnd::Layout().LoadFile(platform::ToSystemPath(dir / "c.ini").c_str()));
}

TEST(Q2KGameWnd, LogEntriesNameTheirOwnSourceAndLines) {
  orvtest::LogCapture log;
  {
    // No pictures for 1003: the Build failure entry of each window.
    orvtest::GameTestHost host(1003);
    CQ2KGameWnd q2k;
    ASSERT_TRUE(host.Build(q2k));
    CPoker4GameWnd poker4;
    CRect screen(0, 0, 800, 600);
    // The Poker4 window is built directly, with no host, so its Build failure is logged as well.
    ASSERT_TRUE(poker4.Build(screen, host.Handle(), 1003));
    poker4.Release();
  }
  {
    // A bomb type without a picture.
    orvtest::GameTestHost host(2006);
    CQ2KGameWnd q2k;
    ASSERT_TRUE(host.Build(q2k));
    // Bomb type 250 has no picture: the bomb is left without one, and the missing type is logged
    // in angle brackets.
    q2k.ShowBomb(250);
    EXPECT_EQ(nullptr, q2k.m_Bomb.GetBgPic());
    q2k.Release();
    CPoker4GameWnd poker4;
    CRect screen(0, 0, 800, 600);
    ASSERT_TRUE(poker4.Build(screen, host.Handle(), 2003));
    poker4.ShowBomb(250);
    poker4.Release();
  }
  const std::string text = log.Finish();
  // Entries can only be checked if this capture started the process log.
  if (!log.ok()) GTEST_SKIP() << "the process log was started before";
  // Each entry must carry the name of the class that wrote it, so a failure in shared code is
  // still told apart by window.
  for (const char* entry : {"Q2KGameWnd  664", "Poker4GameWnd  671", "Q2KGameWnd  1212", "Poker4GameWnd  1219"}) {
    EXPECT_NE(std::string::npos, text.find(entry)) << entry << "\n" << text;
  }
  EXPECT_NE(std::string::npos, text.find("炸弹图片没有找到,<250>")) << text;
}

TEST(Q2KGameWnd, ADealtGameMidSize) {
  orvtest::GameTestHost host(2006, 862, 634);
  CQ2KGameWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 862, 634)));
  orvtest::DealQ2K(wnd, 2006);
  // Own hand after dealing: 27 cards.
  EXPECT_EQ(27, wnd.m_MyPoker.GetPkNum());
  host.Frames(3);
  // An empty path from SavePng means no picture was saved.
  EXPECT_FALSE(host.SavePng("q2kwnd/dealt_mid").empty());
}

}  // namespace
