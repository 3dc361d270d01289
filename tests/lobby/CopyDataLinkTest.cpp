// What the link window does with a game's messages: the find-seat panel
// comes back only in an automatic-seat room whose window is shown; other
// codes do nothing. (Messages over the real link: GameLaunchTest.)
#include "lobby/CopyDataLink.h"

#include <gtest/gtest.h>

namespace {

// Answers readiness and visibility from its flags and counts panel and show calls.
class Room : public IGameLinkRoom {
 public:
  bool IsRoomWindowReady() const override { return ready; }
  bool IsRoomVisible() const override { return visible; }
  void ShowWaitingPanel() override { ++panels; }
  void ShowRoom() override { ++shown; }

  bool ready = true;
  bool visible = true;
  int panels = 0;
  int shown = 0;
};

// Each case gets fresh data, launch and link; only code 2005 with automatic seats and a ready,
// visible room shows the panel. The 64-bit code checks the whole value is compared, not its low
// half.
TEST(CopyDataLink, TheFindSeatPanelComesBackOnlyInAShownAutomaticSeatRoom) {
  struct Case {
    const char* what;
    ULONG_PTR code;
    BYTE autoSeat;
    bool ready;
    bool visible;
    bool acts;
  };
  const Case cases[] = {
      {"automatic seats, room shown", 2005, 1, true, true, true},
      {"seats chosen by the player", 2005, 0, true, true, false},
      {"room hidden", 2005, 1, true, false, false},
      {"no room window", 2005, 1, false, true, false},
      {"the lobby's own code", 1001, 1, true, true, false},
      {"an unknown code", 0, 1, true, true, false},
      {"a code whose low half is 2005", 0x100000000ull + 2005, 1, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLobbyData data;
    data.m_CurRoom.byAutoSeat = c.autoSeat;
    CGameLaunch launch(&data);
    CCopyDataLink link(&launch, &data);
    Room room;
    room.ready = c.ready;
    room.visible = c.visible;
    // Without a room the link returns FALSE even for a code that would act.
    EXPECT_FALSE(link.OnGameMessage(c.code)) << "no room yet";
    link.SetRoom(&room);
    EXPECT_EQ(link.OnGameMessage(c.code) != FALSE, c.acts);
    EXPECT_EQ(room.panels, c.acts ? 1 : 0);
    // No case brings the room itself up.
    EXPECT_EQ(room.shown, 0);
  }
}

TEST(CopyDataLink, TheTimerShowsNothingBeforeAGameWasStarted) {
  CLobbyData data;
  data.m_strGameMutexName = "GameMutexName_OrvGame_link_test";
  CGameLaunch launch(&data);
  CCopyDataLink link(&launch, &data);
  Room room;
  link.SetRoom(&room);
  // No game was launched under this mutex name, so the timer reports nothing and shows nothing.
  EXPECT_FALSE(link.OnTimer());
  EXPECT_EQ(room.shown, 0);
}

}  // namespace
