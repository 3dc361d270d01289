// The lobby's dispatch of server messages on untrusted frames: every
// handled command with any parameters and body, one frame after another
// (single, packed and split frames; a short last one is filled with
// zeros), with every dialog's window ready and waiting. Each record a
// dialog receives must have its texts terminated within their fields.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "lobby/core/CLyPlayer.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/LobbySinks.h"
#include "lobby/core/MessageBox.h"

namespace {

template <size_t N>
void CheckText(const char (&field)[N]) {
  if (memchr(field, 0, N) == nullptr) __builtin_trap();
}

void CheckText(const CString& text) {
  if (strlen(text.GetString()) != static_cast<size_t>(text.GetLength())) __builtin_trap();
}

class Shell : public ILobbyShell {
 public:
  int GetLobbyState() const override { return state; }
  void SetLobbyState(int value) override { state = value; }
  void EndCurrentModal(int) override {}
  int state = LOBBY_STATE_LOGIN;
};

class Login : public ILoginSink {
 public:
  bool IsWindowReady() const override { return true; }
  bool IsAwaitingLoginAnswer() const override { return true; }
  void OnLoginResult(DWORD, WORD, short, const SSToCLoginData_Rt& body) override {
    CheckText(body.szDownPath);
    CheckText(body.szUpdateFile);
    CheckText(body.sUser.szNickName);
  }
  bool IsProxyTestPending() const override { return true; }
  void ClearProxyTestPending() override {}
};

class GameSelect : public IGameSelectSink {
 public:
  bool IsWindowReady() const override { return true; }
  void OnRoomTreeList(const std::vector<SSToCRoomTreeData>& records) override {
    for (const SSToCRoomTreeData& r : records) {
      CheckText(r.szName);
      CheckText(r.szGameName);
      CheckText(r.szText);
    }
  }
  void OnRoomTreeUpdate(const std::vector<SRoomPlayerCount>&) override {}
  bool IsAwaitingEnterRoomAnswer() const override { return true; }
  void OnEnterRoomResult(WORD, short, const SSToCLoginData_Rt& body) override { CheckText(body.szDownPath); }
};

class Room : public IRoomSink {
 public:
  bool IsWindowReady() const override { return true; }
  void OnUserState(BYTE, const SSToCUserStateData& record) override { CheckText(record.sUser.szNickName); }
  void RefreshTableGrid() override {}
  void ClearTableStates() override {}
  void SetTableState(WORD, const SSToCTableStateData& record) override {
    CheckText(record.szPsw);
    if (record.bySeatCount > SSToCTableStateData::kMaxSeats) __builtin_trap();
  }
  void SetTableFan(const SSToCTableFan&) override {}
  void OnSeatClick(WORD, WORD, BOOL) override {}
  bool UpdateRoomItem(const SBaseItem& item) override {
    CheckText(item.szName);
    return true;
  }
  bool IsPropBarFilled() const override { return filled; }
  void AddPropBarItem(DWORD, int, const CString& name) override { CheckText(name); }
  void RefreshPropBar() override { filled = true; }
  void DecreaseItemCount(DWORD, int) override {}
  void IncreaseItemCount(DWORD, int) override {}
  void ItemGiven(DWORD) override {}
  void ItemReceived(DWORD) override {}
  void OnPropMessage(DWORD, const CString& text) override { CheckText(text); }
  void SetBroadcastText(const CString& line) override { CheckText(line); }
  void AppendChatText(const CString& text, COLORREF) override { CheckText(text); }
  bool filled = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Shell shell;
  static Login login;
  static GameSelect select;
  static Room room;
  static CLobbyData lobbyData;
  static const bool ready = [] {
    g_LobbySinks = {&shell, &login, &select, &room};
    g_pLobbyData = &lobbyData;
    lobbyData.m_CurRoom.byAutoSeat = 1;
    SetMessageBoxHooks([](HWND, const char*, const char*, int) { return IDOK; },
                       [](const CString&, const CString&) {});
    // The lobby's own player is not used here; released now, it leaves
    // the network client alone when the program ends.
    g_LobbyPlayer.Release();
    return true;
  }();
  (void)ready;
  shell.state = LOBBY_STATE_LOGIN;
  room.filled = false;

  CCLyPlayer player;
  for (size_t at = 0; at < size; at += ORV_FRAME_SIZE) {
    ORV_PK_HEADER* pack = CreatePack();
    std::memcpy(static_cast<void*>(pack), data + at, std::min<size_t>(ORV_FRAME_SIZE, size - at));
    player.PushRecvPack(pack);
  }
  player.Logic();  // no connection: what it sends stays queued
  return 0;
}
