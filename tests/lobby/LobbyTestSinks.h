// Sinks that stand in for the lobby's dialogs in the dispatch tests: each
// says whether its window is ready and what it waits for, and writes every
// call it gets into one shared list, so that a test sees what reached
// whom and in which order.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "lobby/core/LobbySinks.h"

namespace lobbytest {

// Calls as "Sink.Method args", in the order they came.
typedef std::vector<std::string> Events;

inline std::string Str(const CString& text) { return text.str(); }

// Whether `item` is among `list`.
inline bool Has(const std::vector<std::string>& list, const std::string& item) {
  // Used by the tests to look for one event among those recorded.
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Reading the state records nothing; only SetLobbyState and EndCurrentModal add events.
class TestShell : public ILobbyShell {
 public:
  explicit TestShell(Events& events) : events_(events) {}
  int GetLobbyState() const override { return state; }
  void SetLobbyState(int value) override {
    state = value;
    events_.push_back("Shell.SetLobbyState " + std::to_string(value));
  }
  void EndCurrentModal(int result) override { events_.push_back("Shell.EndCurrentModal " + std::to_string(result)); }

  // A test may set the state directly to set up a case without recording an event.
  int state = LOBBY_STATE_LOGIN;

 private:
  Events& events_;
};

// The dispatcher reads `ready` and `awaiting`; LoginToDouble sets `awaiting` before sending and
// pumps until `results` holds an answer.
class TestLogin : public ILoginSink {
 public:
  explicit TestLogin(Events& events) : events_(events) {}
  bool IsWindowReady() const override { return ready; }
  bool IsAwaitingLoginAnswer() const override { return awaiting; }
  void OnLoginResult(DWORD userID, WORD success, short code, const SSToCLoginData_Rt& body) override {
    // Clearing `awaiting` here is what ends the wait in LoginToDouble.
    awaiting = false;
    results.push_back(body);
    lastUserID = userID;
    events_.push_back("Login.OnLoginResult " + std::to_string(success) + " " + std::to_string(code));
  }
  bool IsProxyTestPending() const override { return proxyTest; }
  // Clearing the flag records no event.
  void ClearProxyTestPending() override { proxyTest = false; }

  bool ready = true;
  bool awaiting = false;
  bool proxyTest = false;
  DWORD lastUserID = 0;
  std::vector<SSToCLoginData_Rt> results;

 private:
  Events& events_;
};

class TestGameSelect : public IGameSelectSink {
 public:
  explicit TestGameSelect(Events& events) : events_(events) {}
  bool IsWindowReady() const override { return ready; }
  void OnRoomTreeList(const std::vector<SSToCRoomTreeData>& records) override {
    tree = records;
    events_.push_back("GameSelect.OnRoomTreeList " + std::to_string(records.size()));
  }
  // Only counts whose node is already in `tree` are applied, so OnRoomTreeList must come first;
  // the event reports every count received, applied or not.
  void OnRoomTreeUpdate(const std::vector<SRoomPlayerCount>& counts) override {
    for (const SRoomPlayerCount& count : counts)
      for (SSToCRoomTreeData& node : tree)
        if (node.wNodeID == count.wNodeID) node.dwPlayers = count.dwPlayers;
    events_.push_back("GameSelect.OnRoomTreeUpdate " + std::to_string(counts.size()));
  }
  bool IsAwaitingEnterRoomAnswer() const override { return awaiting; }
  void OnEnterRoomResult(WORD success, short code, const SSToCLoginData_Rt& body) override {
    awaiting = false;
    results.push_back(body);
    events_.push_back("GameSelect.OnEnterRoomResult " + std::to_string(success) + " " + std::to_string(code));
  }

  bool ready = true;
  bool awaiting = false;
  std::vector<SSToCRoomTreeData> tree;
  std::vector<SSToCLoginData_Rt> results;

 private:
  Events& events_;
};

// A room with the item list of "Skin_Item.ini" given by the test.
class TestRoom : public IRoomSink {
 public:
  explicit TestRoom(Events& events) : events_(events) {}
  bool IsWindowReady() const override { return ready; }
  void OnUserState(BYTE changeType, const SSToCUserStateData& record) override {
    users.push_back(record);
    events_.push_back("Room.OnUserState " + std::to_string(changeType) + " " + std::to_string(record.sUser.dwUserID));
  }
  void RefreshTableGrid() override { events_.push_back("Room.RefreshTableGrid"); }
  void ClearTableStates() override {
    tables.clear();
    events_.push_back("Room.ClearTableStates");
  }
  void SetTableState(WORD index, const SSToCTableStateData& record) override {
    // A later state for the same index replaces the earlier one, until ClearTableStates empties
    // the map.
    tables[index] = record;
    events_.push_back("Room.SetTableState " + std::to_string(index));
  }
  void SetTableFan(const SSToCTableFan& value) override {
    fan = value;
    events_.push_back("Room.SetTableFan " + std::to_string(value.byCount));
  }
  void OnSeatClick(WORD table, WORD seat, BOOL fromServer) override {
    // fromServer is recorded as a number, 0 or 1.
    events_.push_back("Room.OnSeatClick " + std::to_string(table) + " " + std::to_string(seat) + " " +
                      std::to_string(fromServer));
  }
  // Sets the count outright rather than adding to it, records no event, and returns false for an
  // id not in the list.
  bool UpdateRoomItem(const SBaseItem& item) override {
    const DWORD id = item.dwItemID;  // a packed field: no reference to it
    auto found = itemCounts.find(id);
    if (found == itemCounts.end()) return false;
    found->second = static_cast<int>(item.dwCount);
    return true;
  }
  bool IsPropBarFilled() const override { return barFilled; }
  // The label text is not kept; only the id goes to `bar`.
  void AddPropBarItem(DWORD itemID, int count, const CString&) override {
    bar.push_back(itemID);
    events_.push_back("Room.AddPropBarItem " + std::to_string(itemID) + " " + std::to_string(count));
  }
  void RefreshPropBar() override {
    barFilled = true;
    events_.push_back("Room.RefreshPropBar");
  }
  void DecreaseItemCount(DWORD itemID, int count) override { Change(itemID, -count, "DecreaseItemCount"); }
  void IncreaseItemCount(DWORD itemID, int count) override { Change(itemID, count, "IncreaseItemCount"); }
  void ItemGiven(DWORD itemID) override { Change(itemID, -1, "ItemGiven"); }
  void ItemReceived(DWORD itemID) override { Change(itemID, 1, "ItemReceived"); }
  void OnPropMessage(DWORD itemID, const CString& text) override {
    events_.push_back("Room.OnPropMessage " + std::to_string(itemID) + " " + Str(text));
  }
  // Only the last line is kept, and no event is recorded.
  void SetBroadcastText(const CString& line) override { broadcast = Str(line); }
  void AppendChatText(const CString& text, COLORREF color) override {
    chat.push_back(Str(text));
    chatColors.push_back(color);
    events_.push_back("Room.AppendChatText " + Str(text));
  }

  bool ready = true;
  bool barFilled = false;
  std::map<DWORD, int> itemCounts;  // the room's item list: id -> count
  std::vector<DWORD> bar;
  std::vector<SSToCUserStateData> users;
  std::map<WORD, SSToCTableStateData> tables;
  SSToCTableFan fan;
  std::string broadcast;
  std::vector<std::string> chat;
  std::vector<COLORREF> chatColors;

 private:
  // The event is recorded even for an id not in the list, whose count is then left alone: with a
  // count of 5, DecreaseItemCount(id, 2) leaves 3.
  void Change(DWORD itemID, int delta, const char* what) {
    auto found = itemCounts.find(itemID);
    if (found != itemCounts.end()) found->second += delta;
    events_.push_back(std::string("Room.") + what + " " + std::to_string(itemID));
  }

  // The sink keeps a reference, so the shared list must outlive it.
  Events& events_;
};

}  // namespace lobbytest
