// The lobby's player object, g_LobbyPlayer: the lobby's connections to the
// tree server (type 0) and the lobby server (type 1), the network pump the
// root dialog's timer runs, and the dispatch of every server message to
// the dialog that owns its effect (through the sinks of LobbySinks.h).
// Every request leaves through SendToServer.
//
// The dispatch checks each body before it reads a record: a body shorter
// than its record is either dropped or copied into a zeroed record of full
// size (where the missing part is a trailing text), and logged either way;
// batches that do not hold the records they announce are dropped whole.
// Texts are terminated within their fields before anyone reads them.
//
// The pump may be entered again from inside a handler, when the handler
// shows a modal message box whose loop keeps the network alive. Received
// messages therefore wait in one queue in arrival order, and whichever
// call of Logic runs takes the oldest first: a nested call goes on with
// the messages the outer one had not reached yet before it takes newer
// ones.
//
// A room is entered when its login (6902) is sent; the entry stays under way
// while its answer has not refused it and the lobby server's connection
// stands (neither released nor logging off). User states (1201) that come
// for the entry under way before the room can take them (before its window
// is made or while it opens) are kept in arrival order and given to the
// room once it can, after it prepared for that room; a batch that no room
// takes and no entry waits for is dropped, and so are kept states whose
// entry ended first, each logged as a warning with its count.
//
// Sections of CLyPlayer.cpp: requests; the pump; records from bodies;
// dispatch; chat and notices; props; room tree and room; answers.
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "base/OrvPkHeader.h"
#include "netclient/character.h"
#include "platform/core/core.h"

class CCLyPlayer : public CClientCharacter {
 public:
  CCLyPlayer();
  ~CCLyPlayer() override;

  // Dispatches one server message, then lets the base do its part: 1, or
  // 0 (logged, the base not called) for an id outside 1001..3998.
  int ClientMsgExplain(ORV_PK_HEADER* pack) override;
  void Release() override;
  // Only logged: the user learns of it when a later request fails.
  void OnServerCut(WORD serverType) override;
  // The network pump (see the top of this file).
  void Logic() override;
  // A message box through ShowMessageBox.
  virtual int ShowMessage(HWND parent, const char* text, const char* caption, int type);
  // Received messages of the type not explained yet, taken apart or not.
  bool HoldsReceived(WORD serverType) override;

  // Messages received and waiting for the pump.
  size_t GetWaitingCount() const { return m_Waiting.size(); }

  // The room entry under way (see the top of this file): its serial, or 0.
  DWORD GetRoomEntry() const;
  // A room login was queued: a new entry begins, and states kept for an
  // earlier one are dropped.
  void BeginRoomEntry();
  // Gives the room the user states kept for the entry under way, once the
  // room can take them; drops them when their entry ended.
  void GiveKeptUserStates();
  size_t GetKeptUserStateCount() const { return m_KeptStates.size(); }

 private:
  // Takes the received frames apart into m_Waiting.
  void TakeReceived();
  // Explains the waiting messages, oldest first.
  void ExplainWaiting();
  void ExplainLobbyMessage(const ORV_PK_HEADER* pack);

  void OnChatMessage(const ORV_PK_HEADER* pack);
  void OnServerNotice(const ORV_PK_HEADER* pack);
  void OnKick(const ORV_PK_HEADER* pack);
  void OnItemList(const ORV_PK_HEADER* pack);
  void OnItemUsed(const ORV_PK_HEADER* pack);
  void OnItemGiven(const ORV_PK_HEADER* pack);
  void OnItemReceived(const ORV_PK_HEADER* pack);
  void OnItemAdded(const ORV_PK_HEADER* pack);
  void OnRoomTree(const ORV_PK_HEADER* pack);
  void OnUserStates(const ORV_PK_HEADER* pack);
  void OnSeatAssigned(const ORV_PK_HEADER* pack);
  void OnTableStates(const ORV_PK_HEADER* pack);
  void OnTableFan(const ORV_PK_HEADER* pack);
  void OnPingAnswer(const ORV_PK_HEADER* pack);
  void OnLoginAnswer(const ORV_PK_HEADER* pack);
  void OnEnterRoomAnswer(const ORV_PK_HEADER* pack);
  // Drops the kept user states, logging their count and `why`.
  void DropKeptUserStates(const char* why);

  // Received messages not explained yet, each a copy of its header and
  // body, oldest first.
  std::deque<std::vector<BYTE>> m_Waiting;
  bool m_bTaking;        // TakeReceived runs: messages are queued, not explained
  bool m_bLyReleased;
  bool m_bInProxyStep;
  bool m_bInCheckCut;
  DWORD m_dwLogicCalls;
  // The last room entry and whether its answer refused it.
  DWORD m_dwRoomEntry;
  bool m_bRoomEntryRefused;
  // User states kept for entry m_dwKeptEntry: change type and record.
  std::vector<std::pair<BYTE, SSToCUserStateData>> m_KeptStates;
  DWORD m_dwKeptEntry;
};

// The lobby's one player object.
extern CCLyPlayer g_LobbyPlayer;

// Queues one request to a server (0xFFFF for unused parameters): non-zero
// when queued.
int SendToServer(ORV_NET_MESSAGE_ID command, WORD serverType, WORD param1, WORD param2, WORD param3,
                 const void* data, WORD size);
CNetClientMng* GetLobbyNetMng();
CCLyPlayer* GetLobbyPlayer();
// The body of a received message when it holds at least `size` bytes,
// else NULL.
const BYTE* GetMsgData(const ORV_PK_HEADER* pack, int size);
