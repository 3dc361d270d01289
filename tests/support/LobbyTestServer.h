// LobbyServerDouble: a local test double of the platform's servers. The
// tree server and the lobby server are outside the system; this double
// speaks their side of the protocol well enough to log a lobby in, show it
// a room tree, let it enter rooms, sit down, chat and use props, so that
// the lobby's tests and a person trying the lobby have something to talk
// to. It is no server of the platform and nothing in the product links it.
//
// It listens on 127.0.0.1 (a port the operating system chooses, or a given
// one) and serves tree and lobby connections on the same port: a
// connection is the tree server's once it sends 6901, a room's once it
// sends 6902. It frames, packs and splits messages as the platform does,
// with the project's own records.
//
// What it answers by itself (unless a test's handler answered first):
//   6901 login          3901 with SSToCLoginData_Rt (p1 success, p2 code;
//                       the data set's download path and update file),
//                       then a welcome notice 1008 when the data set has one
//   4101 room tree      1101, the whole tree (p1 count, p2 = 1, p3 = 1)
//   4102 entered/left   1101 player-count updates (p3 = 2) to every tree
//                       connection
//   6902 enter room     3902 (room id at 452), then 1205, 1204 (first batch
//                       with p2 = 1), 1201 and 1012 to the newcomer, 1201
//                       to the others in the room
//   4201 sit down       1201 (type 3, state 4) and 1204 to the room, or a
//                       system chat line 1002 when the seat is taken, the
//                       table unknown or its password wrong
//   4202 find a seat    1203 with a free seat
//   4008 use a prop     1013 (p1 = 1 and one fewer, p1 = 0 when none is
//                       left); prop 1008 also sends the room a broadcast
//                       line 1002 of type 6
//   6801 ping           3801 with the same body
//   6911 reconnect      3911 accepted
//   6905, 6906, a drop  the player leaves the room (1201 type 2, 1204)
// Keep-alives (1004) go out on a timer when one is set. Tests script the
// rest: a handler sees every message first, Send / SendPacked / SendRaw
// push anything (short or malformed bodies included), Drop closes a
// connection.
//
// A demo data set (LoadDemo) describes the tree, the rooms with their
// tables and seated players, the 番 options and the props; the file is
// UTF-8 and its texts go on the wire as GBK. Every wait is bounded.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/OrvNetMsgStruct.h"
#include "base/OrvPkHeader.h"
#include "tests/support/FrameServer.h"
#include "tests/support/HangBound.h"

namespace orvtest {

// A player sitting in a room of the data set (no connection of its own).
struct DemoPlayer {
  DWORD userID = 0;
  std::string name;  // GBK
  int face = 0;
  double score = 0;
  WORD table = 0xFFFF;
  WORD seat = 0xFFFF;
};

struct DemoRoom {
  std::vector<SSToCTableStateData> tables;  // index = table id
  std::vector<DemoPlayer> players;
  SSToCTableFan fan;
};

struct LobbyDemoData {
  std::string downPath = "http://127.0.0.1/download/";
  // The lobby update a login refused with -1111 names (below downPath).
  std::string updateFile;
  std::string notice;  // GBK; sent after a login when not empty
  // Every node of the tree in the order it is sent; rooms (type 2) have
  // an entry in `rooms` under their node id.
  std::vector<SSToCRoomTreeData> tree;
  std::map<WORD, DemoRoom> rooms;
  // The props; the double keeps one stock for all its players.
  std::vector<SBaseItem> items;
};

// A message as the double took it apart.
struct DoubleMessage {
  int connection = -1;
  ORV_PK_HEADER header;
  std::string payload;
};

class LobbyServerDouble {
 public:
  // Sees every received message first, on the double's thread; true when
  // it answered, so that the double does not.
  typedef std::function<bool(LobbyServerDouble&, const DoubleMessage&)> Handler;

  // `port` 0: the operating system chooses. Throws when it cannot listen.
  explicit LobbyServerDouble(LobbyDemoData data = DefaultDemo(), int port = 0);
  ~LobbyServerDouble();
  LobbyServerDouble(const LobbyServerDouble&) = delete;
  LobbyServerDouble& operator=(const LobbyServerDouble&) = delete;

  int port() const { return port_; }

  // The most seats a room of a data set may have: what the lobby's table
  // grid takes. A table record names the players of its first eight seats
  // only, so the seats beyond stay empty.
  static constexpr int kMaxRoomSeats = 10;

  // The built-in data set: one game with a 2-, 3- and 4-seat room (the
  // 3-seat room seats the server), seated players, 番 options, two props.
  static LobbyDemoData DefaultDemo();
  // Reads a data set; false with a reason when the file is unusable.
  static bool LoadDemo(const std::string& osPath, LobbyDemoData* data, std::string* error);

  // Scripting.
  void SetHandler(Handler handler);
  // Off: only the handler answers.
  void SetAutoAnswer(bool on);
  // 0: logins succeed; else 3901 with p1 = 0 and p2 = code.
  void SetLoginResult(short code);
  void SetEnterRoomResult(short code);
  // Milliseconds between keep-alives (1004) to every connection; 0 off.
  void SetKeepAliveInterval(int ms);

  // A message to the client on a connection (split into parts when large).
  bool Send(int connection, const WireMessage& message);
  bool SendPacked(int connection, const std::vector<WireMessage>& messages);
  bool SendRaw(int connection, const std::string& bytes);
  void Drop(int connection);

  std::vector<DoubleMessage> Messages() const;
  int Count(WORD command) const;
  bool WaitForCount(WORD command, int count = 1, int timeoutMs = kHangMs) const;
  int Connections() const;
  bool IsOpen(int connection) const;
  // The connection that last asked to log in to the tree server (6901) or
  // to a room (6902); -1 before.
  int TreeConnection() const;
  int LobbyConnection() const;
  // The user id the double gave a login name.
  DWORD UserIDOf(const std::string& name) const;
  // Frames the decoder could not use.
  int Errors() const { return errors_.load(); }
  // One line a message handled, for the program's output.
  void SetTrace(std::function<void(const std::string&)> trace);

  // Bodies as the servers build them.
  template <class R>
  static std::string Raw(const R& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
  }
  static std::string TreeBatch(const std::vector<SSToCRoomTreeData>& records);
  static std::string TableBatch(const std::vector<SSToCTableStateData>& tables);
  static std::string UserBatch(const std::vector<SSToCUserStateData>& users);
  static std::string ItemBatch(const std::vector<SBaseItem>& items);
  static std::string TextBody(const std::string& gbkText);  // SSToCMessagebox / SSToCKickUser
  static SChatData ChatLine(WORD type, const std::string& gbkName, const std::string& gbkText);

 private:
  struct Connection;

  void Run();
  void Accept();
  bool ReadFrom(Connection& c);
  void Decode(Connection& c, const std::string& frame);
  void OnMessage(Connection& c, const ORV_PK_HEADER& header, std::string payload);
  void Answer(Connection& c, const DoubleMessage& m);
  void SendKeepAlives();
  void Leave(Connection& c);
  std::shared_ptr<Connection> Find(int connection) const;
  bool SendTo(Connection& c, const WireMessage& message);
  void Trace(const std::string& line);

  void OnTreeLogin(Connection& c, const DoubleMessage& m);
  void OnRoomLogin(Connection& c, const DoubleMessage& m);
  void OnSitDown(Connection& c, const DoubleMessage& m);
  void OnFindSeat(Connection& c);
  void OnUseItem(Connection& c, const DoubleMessage& m);
  void OnTreeStatus(const DoubleMessage& m, Connection& c);
  void ToRoom(WORD room, const WireMessage& message, const Connection* except);
  void SendRoomState(Connection& c, DemoRoom& room);
  SSToCUserStateData StateOf(const Connection& c, BYTE type) const;
  DWORD UserFor(const std::string& name);
  SSToCRoomTreeData* Node(WORD id);

  LobbyDemoData data_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::recursive_mutex mutex_;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::vector<DoubleMessage> messages_;
  std::map<WORD, int> counts_;
  std::map<std::string, DWORD> users_;
  DWORD nextUser_ = 10001;
  Handler handler_;
  bool autoAnswer_ = true;
  short loginResult_ = 0;
  short enterResult_ = 0;
  int keepAliveMs_ = 0;
  std::chrono::steady_clock::time_point lastKeepAlive_;
  int treeConnection_ = -1;
  int lobbyConnection_ = -1;
  std::atomic<int> errors_{0};
  std::function<void(const std::string&)> trace_;
};

}  // namespace orvtest
