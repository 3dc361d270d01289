// What the lobby takes from outside for a game: a message another process
// sends to the link window (any datagram), and the server's 番 settings
// and table records that seating reads before a game is launched.
#include <cstdint>
#include <cstring>
#include <string>

#include "lobby/link/CopyDataLink.h"
#include "lobby/room/SeatRules.h"
#include "platform/core/CopyData.h"

namespace {

class Room : public IGameLinkRoom {
 public:
  bool IsRoomWindowReady() const override { return true; }
  bool IsRoomVisible() const override { return true; }
  void ShowWaitingPanel() override { ++panels; }
  void ShowRoom() override {}
  int panels = 0;
};

template <class R>
R RecordFrom(const uint8_t* data, size_t size) {
  R record;
  std::memcpy(static_cast<void*>(&record), data, size < sizeof(R) ? size : sizeof(R));
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The link window's messages.
  std::string target;
  platform::CopyDataMessage message;
  if (platform::DecodeCopyData(data, size, &target, &message)) {
    static CLobbyData lobby;
    lobby.m_CurRoom.byAutoSeat = 1;
    CGameLaunch launch(&lobby);
    CCopyDataLink link(&launch, &lobby);
    Room room;
    link.SetRoom(&room);
    const BOOL acted = link.OnGameMessage(message.code);
    if ((acted != FALSE) != (message.code == GAME_LINK_SHOW_PANEL) || room.panels != (acted ? 1 : 0))
      __builtin_trap();
  }

  // The 番 settings and a table record, as the lobby server sends them.
  const SSToCTableFan fan = RecordFrom<SSToCTableFan>(data, size);
  const SSToCTableStateData table =
      RecordFrom<SSToCTableStateData>(size > sizeof fan ? data + sizeof fan : data, size > sizeof fan ? size - sizeof fan : size);
  const double score = static_cast<double>(table.nMinScore) + GetTableRate(table);
  const SFanChooser chooser = BuildFanChooser(fan, score);
  const int options = IsValidTableFan(fan) ? fan.byCount : 0;
  for (int i = 0; i < kNegativeFanButton; ++i)
    if ((chooser.buttons[i].bShown != FALSE) != (i < options)) __builtin_trap();
  RoundRate(GetTableRate(table));
  return 0;
}
