// The give-to-all notice on the game test host: what OpenAll shows, the
// 58-frame count, HideAll, and a notice built again after Release keeping
// no picture of its first life.
#include "gamesdk/CtrlGiveItemToAll.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/gamesdk/HookRecorderWnd.h"

using ctrltest::R;
using hooktest::Shown;
using hooktest::ShownAnimation;
using orvtest::GameTestHost;

// Checked at compile time: a test that copies or assigns a notice would not build.
static_assert(!std::is_copy_constructible_v<CCtrlGiveItemToAll> && !std::is_copy_assignable_v<CCtrlGiveItemToAll>);

namespace {

constexpr WORD kGiveItemCards = 2004;

// Members are built in the order declared, so the host exists before the constructor body builds
// the window and the notice, and the notice is destroyed first.
struct NoticeStage {
  GameTestHost host{kGiveItemCards, 800, 600};
  hooktest::HookRecorderWnd wnd;
  CCtrlGiveItemToAll notice;

  NoticeStage() {
    EXPECT_TRUE(host.Build(wnd));
    CRect at = R(150, 200, 662, 456);
    // The notice gets id 90 on layer 1 at (150,200)-(662,456), a 512 x 256 area, the size its
    // picture control reports in its own coordinates.
    EXPECT_TRUE(notice.Build(90, at, &wnd, WND_LAYER_1));
    // Hidden at once, so each test starts with nothing shown and the count at -1.
    notice.HideAll();
  }
};

}  // namespace

TEST(CtrlGiveItemToAll, IsBuiltWithFourPicturesAndNothingToSee) {
  NoticeStage s;
  EXPECT_EQ(R(0, 0, 512, 256), s.notice.GetPicCtrl().GetRect());
  EXPECT_EQ(R(71, 27, 442, 49), s.notice.GetTextCtrl().GetRect());
  EXPECT_FALSE(s.notice.GetPicCtrl().IsHaveAttr(WND_ATTR_MOUSE));
  for (int t = 0; t < 4; ++t) {
    ASSERT_NE(nullptr, s.notice.GetTypePic(t));
    EXPECT_EQ(static_cast<DWORD>(GetGiveItemToAllPicID(t)), s.notice.GetTypePic(t)->GetGifData().dwID);
  }
  EXPECT_FALSE(Shown(s.notice));
  // A count of -1 means no notice is running.
  EXPECT_EQ(-1, s.notice.GetCountdown());
}

TEST(CtrlGiveItemToAll, ShowsFor57FramesAndHidesDuringThe58th) {
  NoticeStage s;
  s.notice.OpenAll("张三送给大家每人一朵鲜花", 2);
  EXPECT_TRUE(Shown(s.notice));
  EXPECT_TRUE(Shown(s.notice.GetTextCtrl()));
  EXPECT_TRUE(Shown(s.notice.GetPicCtrl()));
  EXPECT_STREQ("张三送给大家每人一朵鲜花", s.notice.GetTextCtrl().GetName());
  EXPECT_EQ(static_cast<DWORD>(GetGiveItemToAllPicID(2)), ShownAnimation(s.notice.GetPicCtrl()));
  EXPECT_EQ(s.notice.GetTypePic(2), s.notice.GetPicCtrl().GetBgPic()) << "shown, not copied";
  // Counting frames: OpenAll starts the count at 58, so 1 + 56 frames leave it at 1, and the 58th
  // frame hides everything and leaves -1.
  s.host.Frames(1);
  s.host.SavePng("seatpanel/give_to_all");
  s.host.Frames(56);
  EXPECT_TRUE(Shown(s.notice)) << "57 frames";
  EXPECT_EQ(1, s.notice.GetCountdown());
  s.host.Frames(1);
  EXPECT_FALSE(Shown(s.notice));
  EXPECT_FALSE(Shown(s.notice.GetTextCtrl()));
  EXPECT_FALSE(Shown(s.notice.GetPicCtrl()));
  EXPECT_EQ(-1, s.notice.GetCountdown()) << "never below -1";
  s.host.Frames(3);
  EXPECT_EQ(-1, s.notice.GetCountdown());

  // A type without a picture keeps the picture control as it was.
  s.notice.OpenAll("x", 7);
  // Type 7 has no picture, so only the text shows and the picture control keeps type 2's picture,
  // still hidden.
  EXPECT_TRUE(Shown(s.notice.GetTextCtrl()));
  EXPECT_FALSE(Shown(s.notice.GetPicCtrl()));
  EXPECT_EQ(s.notice.GetTypePic(2), s.notice.GetPicCtrl().GetBgPic());
  s.host.Frames(10);
  s.notice.OpenAll("y", 1);
  EXPECT_EQ(58, s.notice.GetCountdown()) << "a second notice starts the count again";
  s.host.Frames(10);
  s.notice.HideAll();
  s.host.Frames(100);
  // 58 - 10 frames = 48; the 100 frames after HideAll change nothing.
  EXPECT_EQ(48, s.notice.GetCountdown()) << "a hidden notice gets no frames";
}

TEST(CtrlGiveItemToAll, BuiltAgainAfterReleaseItKeepsNoOldPictures) {
  NoticeStage s;
  const DWORD anim = static_cast<DWORD>(GetGiveItemToAllPicID(0));
  // The first frame's picture of type 0's animation, whose texture the loop watches.
  const DWORD picId = CResMng::m_pResMng->GetGifRes(anim)->listPic.front().dwPicID;
  // Counted before any round, the manager's own reference included, so the final check compares
  // like with like.
  const DWORD texture = ctrltest::TextureRefs(picId);
  ASSERT_GT(texture, 0u);
  for (int round = 0; round < 3; ++round) {
    s.notice.OpenAll("x", 0);
    ASSERT_TRUE(s.notice.Release());
    EXPECT_EQ(nullptr, s.notice.GetTypePic(0)) << "given back with the node";
    CRect at = R(150, 200, 662, 456);
    ASSERT_TRUE(s.notice.Build(90, at, &s.wnd, WND_LAYER_1));
  }
  EXPECT_EQ(texture, ctrltest::TextureRefs(picId)) << "one picture's references, as before";
}
