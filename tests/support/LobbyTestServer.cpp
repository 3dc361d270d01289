/*
 * Serves the tree-server and room-server protocol on a loopback TCP port, answering from an
 * in-memory data set that DefaultDemo builds or LoadDemo reads from an INI file. The constructor
 * binds the listener, points every room node at that same port and starts a thread in Run. Run
 * polls a wake pipe, the listener and each connection, cuts the bytes into fixed-size frames, lets
 * each connection's FrameReader rebuild messages and hands each message to OnMessage. OnMessage
 * records and counts the message, offers it to the handler and, with auto-answer on, lets Answer
 * reply. Calls from the test thread and the double's thread share connections_, data_ and the
 * counters under the one recursive mutex_.
 */
#include "tests/support/LobbyTestServer.h"

// [SECTION] Bodies
// [SECTION] Data sets
// [SECTION] Set-up and scripting
// [SECTION] Sending
// [SECTION] The double's thread: accepting, reading, taking frames apart
// [SECTION] Answers

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/ERString.h"
#include "base/SerializeBaseMng.h"
#include "base/WinIniFile.h"
#include "platform/core/core.h"

namespace orvtest {

namespace {

using Clock = std::chrono::steady_clock;

// Records a batch holds at most, so that it stays below 48600 bytes.
constexpr size_t kTablesPerBatch = 1000;
constexpr size_t kUsersPerBatch = 300;

// User states the lobby shows.
constexpr BYTE kStateInRoom = 1;
// StateOf sets the on-seat byte only for this state, so a player in the room who has not sat down
// shows no seat.
constexpr BYTE kStateSeated = 4;
// The last byte of a user's state: 1 when he sits on his seat, 0 when he
// only watches the table (the lobby shows "坐下" or "旁观").
constexpr BYTE kOnSeat = 1;

// Used for refusals and for the data file's tips; kChatBroadcast is used only when the broadcast
// item is spent.
constexpr WORD kChatSystem = 4;
constexpr WORD kChatBroadcast = 6;
// Using this item sends its added text to the whole room as a broadcast chat line.
constexpr DWORD kBroadcastItem = 1008;
// Every logged-in user's score, and the score of a data-set player whose Seated line gives none.
constexpr double kStartScore = 1000.0;

// Result codes the double gives (the lobby's texts know them).
constexpr short kBadName = -1004;
// Given when a room login names no node, or a node whose type is not 2.
constexpr short kNoSuchRoom = -2104;

// The value a seat's user ID holds when it is empty; SeatPlayer, OnSitDown, OnFindSeat and Leave
// compare against it.
const DWORD kEmptySeat = 0xFFFFFFFFu;

template <size_t N>
void SetText(char (&field)[N], const std::string& text) {
  // N comes from the field's own array type, so the bound passed to the copy always matches the
  // field.
  ORV_SafeStrCpy(field, static_cast<int>(N), text.c_str());
}

// The table's rate is stored as the bytes of a float inside byFan; memcpy reads it without needing
// byFan to be aligned for a float.
float RateOf(const SSToCTableStateData& table) {
  float rate;
  std::memcpy(&rate, table.byFan, sizeof rate);
  return rate;
}

void SetRate(SSToCTableStateData& table, float rate) { std::memcpy(table.byFan, &rate, sizeof rate); }

template <class Mng, class R, class WriteID>
std::string Batch(const std::vector<R>& records, WriteID writeID) {
  // Each record is copied out of the vector, so the ID callback gets a mutable reference and
  // S_WriteData gets the address of a local rather than of a packed element.
  Mng mng;
  mng.S_Create();
  for (R record : records) {
    writeID(mng, record);
    mng.S_WriteData(&record);
  }
  // The result is the manager's whole buffer, the ID and record of each element in the order
  // given.
  return std::string(reinterpret_cast<const char*>(mng.GetData()), mng.GetDataSize());
}

}  // namespace

// One accepted socket. Its index is its position in connections_ and is the connection number
// tests use; connections are never removed, so a number stays valid after the socket closes.
struct LobbyServerDouble::Connection {
  int index = -1;
  int fd = -1;  // closed by the double's thread only
  bool open = true;
  std::string buffer;
  // Passed by pointer into FrameOrigin, so every frame sent on this connection takes the next
  // number from here.
  DWORD sequence = 1;
  FrameReader reader;
  // Who is on the other end.
  WORD serverType = ORV_SERVER_TREE;
  bool loggedIn = false;
  DWORD userID = 0;
  std::string name;
  // 0xFFFF in room, table or seat means none; Leave checks room against it and resets all three.
  WORD room = 0xFFFF;
  WORD table = 0xFFFF;
  WORD seat = 0xFFFF;
  BYTE state = kStateInRoom;
};

// ---------------------------------------------------------------------------
// [SECTION] Bodies

std::string LobbyServerDouble::TreeBatch(const std::vector<SSToCRoomTreeData>& records) {
  // Tree records are keyed by their node ID.
  return Batch<CSToCRoomTreeDataMng>(records,
                                     [](CSToCRoomTreeDataMng& mng, SSToCRoomTreeData& r) { mng.S_WriteID(r.wNodeID); });
}

std::string LobbyServerDouble::TableBatch(const std::vector<SSToCTableStateData>& tables) {
  return Batch<CSToCTableStateDataMng>(
      tables, [](CSToCTableStateDataMng& mng, SSToCTableStateData& r) { mng.S_WriteID(r.wTableID); });
}

std::string LobbyServerDouble::UserBatch(const std::vector<SSToCUserStateData>& users) {
  return Batch<CSToCUserStateDataMng>(users, [](CSToCUserStateDataMng& mng, SSToCUserStateData& r) {
    // A user record is written with its change type; the answers use 0 when listing, 2 when
    // leaving and 3 when sitting down.
    mng.S_WriteIDType(r.sUser.dwUserID, r.byChangeType);
  });
}

std::string LobbyServerDouble::ItemBatch(const std::vector<SBaseItem>& items) {
  // Items are written without an ID.
  return Batch<CSBaseItemMng>(items, [](CSBaseItemMng&, SBaseItem&) {});
}

// Used for the server notice sent after a successful tree login.
std::string LobbyServerDouble::TextBody(const std::string& gbkText) {
  SSToCMessagebox box;
  SetText(box.szText, gbkText);
  return Raw(box);
}

// The text goes through SChatData's own SetText rather than the bounded copy used for the name.
SChatData LobbyServerDouble::ChatLine(WORD type, const std::string& gbkName, const std::string& gbkText) {
  SChatData chat;
  SetText(chat.szNickName, gbkName);
  chat.wChatType = type;
  chat.SetText(gbkText.c_str());
  return chat;
}

// ---------------------------------------------------------------------------
// [SECTION] Data sets

namespace {

SSToCRoomTreeData MakeNode(WORD id, WORD parent, WORD depth, BYTE type, const std::string& name) {
  SSToCRoomTreeData node;
  // Data-set nodes carry byKind 1; the copies sent to tree clients after a player count changes
  // carry 2.
  node.byKind = 1;
  node.byNodeType = type;
  node.wNodeID = id;
  node.wParentID = parent;
  node.wDepth = depth;
  SetText(node.szName, name);
  return node;
}

// A room of `tables` tables of `seats` seats; `fans` are (lowest score,
// rate) pairs.
void AddRoom(LobbyDemoData& data, SSToCRoomTreeData node, BYTE seats, WORD tables,
             const std::vector<std::pair<int, float>>& fans) {
  // Type 2 is the node type that the constructor, OnRoomLogin and LoadDemo all treat as a room,
  // whatever type the caller passed.
  node.byNodeType = 2;
  node.byValue2 = seats;
  node.wValue = tables;
  DemoRoom room;
  for (WORD i = 0; i < tables; ++i) {
    SSToCTableStateData table;
    // Tables are numbered from 0, so a table's ID is also its index, which SeatPlayer, OnSitDown
    // and Leave rely on.
    table.wTableID = i;
    table.bySeatCount = seats;
    room.tables.push_back(table);
  }
  room.fan.Clear();
  // Fans beyond kMaxEntries are dropped; DefaultDemo's three pairs all fit.
  room.fan.byCount = static_cast<BYTE>(std::min<size_t>(fans.size(), SSToCTableFan::kMaxEntries));
  for (int i = 0; i < room.fan.byCount; ++i) {
    room.fan.dwID[i] = static_cast<DWORD>(fans[static_cast<size_t>(i)].first);
    room.fan.fRate[i] = fans[static_cast<size_t>(i)].second;
  }
  const WORD id = node.wNodeID;  // packed fields are copied, never referenced
  // Rooms are keyed by node ID; a repeated ID replaces the earlier room's tables and players while
  // the tree keeps both nodes.
  data.rooms[id] = room;
  data.tree.push_back(node);
}

// Seats a player of the data set; false when the place does not exist or
// is taken.
bool SeatPlayer(DemoRoom& room, DemoPlayer player) {
  // Rejects a table past the end, a seat past the table's seat count, and a seat already holding a
  // user.
  if (player.table >= room.tables.size()) return false;
  SSToCTableStateData& table = room.tables[player.table];
  if (player.seat >= table.GetSeatCount() || table.dwUserID[player.seat] != kEmptySeat) return false;
  table.dwUserID[player.seat] = player.userID;
  ++table.byPlayerCount;
  // A table with no rate yet gets the room's first fan rate, or 1.0 when the room has no fans; in
  // DefaultDemo that is 1.0.
  if (RateOf(table) <= 0.001f) SetRate(table, room.fan.byCount > 0 ? room.fan.fRate[0] : 1.0f);
  room.players.push_back(player);
  return true;
}

SBaseItem MakeItem(DWORD id, const std::string& name, DWORD count) {
  SBaseItem item;
  item.dwItemID = id;
  SetText(item.szName, name);
  item.dwCount = count;
  return item;
}

// A missing key gives the empty default; the text is read as UTF-8 and turned into GBK, the
// encoding the records carry.
std::string IniText(const CWinIniFile& ini, const char* section, const char* key) {
  char buffer[1024];
  ini.LoadProfileString(buffer, sizeof buffer, section, key, "");
  return platform::Utf8ToGbk(buffer);
}

// "a,b,c" split at commas (no field holds one).
std::vector<std::string> Fields(const std::string& text) {
  // Empty text gives one empty field, and "a," gives "a" and "", since the tail after the last
  // comma is always pushed.
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

}  // namespace

// One zone (1), one game under it (10), and rooms 101 to 103 of 2, 3 and 4 seats with 20, 30 and
// 40 tables, where only room 102 seats players automatically.
LobbyDemoData LobbyServerDouble::DefaultDemo() {
  LobbyDemoData data;
  data.notice = "欢迎使用本地测试替身服务器（平台服务器的本地测试替身）。";
  data.tree.push_back(MakeNode(1, 0, 0, 0, "碧澜苑"));
  SSToCRoomTreeData game = MakeNode(10, 1, 1, 4, "斗地主");
  game.wGameID = 2002;
  SetText(game.szGameName, "Laird");
  data.tree.push_back(game);
  const std::vector<std::pair<int, float>> fans = {{0, 1.0f}, {1000, 2.0f}, {5000, 3.0f}};
  struct RoomSpec {
    WORD id;
    const char* name;
    BYTE seats;
    WORD tables;
    BYTE autoSeat;
  };
  const RoomSpec rooms[] = {{101, "二人房", 2, 20, 0}, {102, "三人房（自动找座）", 3, 30, 1}, {103, "四人房", 4, 40, 0}};
  for (const RoomSpec& spec : rooms) {
    SSToCRoomTreeData node = MakeNode(spec.id, 10, 2, 2, spec.name);
    node.wGameID = 2002;
    SetText(node.szGameName, "Laird");
    node.dwCapacity = 300;
    node.byAutoSeat = spec.autoSeat;
    node.byLoginMode = 2;
    AddRoom(data, node, spec.seats, spec.tables, fans);
  }
  DWORD id = 90001;
  const char* names[] = {"张三", "李四", "王五", "赵六"};
  // For i from 0 to 3, i / 2 gives tables 0, 0, 1, 1 and i % 2 gives seats 0, 1, 0, 1; scores run
  // 800, 1100, 1400, 1700 and IDs 90001 to 90004, all in room 103.
  for (int i = 0; i < 4; ++i) {
    DemoPlayer player;
    player.userID = id++;
    player.name = names[i];
    player.face = i;
    player.score = 800.0 + 300 * i;
    player.table = static_cast<WORD>(i / 2);
    player.seat = static_cast<WORD>(i % 2);
    // The result is not checked: the four places are distinct and lie within room 103's 4 seats
    // and 40 tables.
    SeatPlayer(data.rooms[103], player);
  }
  // Item 1008 is kBroadcastItem, so three broadcasts succeed before its count reaches 0.
  data.items = {MakeItem(1007, "回天符", 1), MakeItem(1008, "千里传音", 3)};
  return data;
}

// Builds into a local data set and assigns *data only once every section has passed, so a failing
// file leaves *data as it was; error may be null.
bool LobbyServerDouble::LoadDemo(const std::string& osPath, LobbyDemoData* data, std::string* error) {
  CWinIniFile ini;
  if (ini.Init(platform::ToSystemPath(osPath).c_str(), 1) != 0) {
    if (error != nullptr) *error = "cannot read " + osPath;
    return false;
  }
  LobbyDemoData demo;
  demo.downPath = IniText(ini, "Double", "DownPath");
  demo.notice = IniText(ini, "Double", "Notice");
  demo.updateFile = IniText(ini, "Double", "UpdateFile");
  const int nodes = ini.LoadProfileInt("Tree", "Count", 0);
  DWORD nextPlayer = 90001;
  for (int n = 1; n <= nodes; ++n) {
    const std::string section = "Node" + std::to_string(n);
    const char* s = section.c_str();
    // A missing ID reads as -1 and is refused; 0xFFFF stands for no room on a connection, so it
    // cannot be a node ID.
    const int id = ini.LoadProfileInt(s, "ID", -1);
    if (id < 0 || id > 0xFFFE) {
      if (error != nullptr) *error = "[" + section + "] needs an ID of 0 to 65534";
      return false;
    }
    SSToCRoomTreeData node =
        MakeNode(static_cast<WORD>(id), static_cast<WORD>(ini.LoadProfileInt(s, "Parent", 0)),
                 static_cast<WORD>(ini.LoadProfileInt(s, "Depth", 0)), static_cast<BYTE>(ini.LoadProfileInt(s, "Type", 0)),
                 IniText(ini, s, "Name"));
    // A node without GameID gets 0xFFFF.
    node.wGameID = static_cast<WORD>(ini.LoadProfileInt(s, "GameID", 0xFFFF));
    SetText(node.szGameName, IniText(ini, s, "GameName"));
    SetText(node.szText, IniText(ini, s, "Text"));
    // Only room nodes (type 2) read the room keys; every other node goes into the tree as read.
    if (node.byNodeType != 2) {
      demo.tree.push_back(node);
      continue;
    }
    node.dwCapacity = ini.LoadProfileDWord(s, "Capacity", 300);
    node.byAutoSeat = static_cast<BYTE>(ini.LoadProfileInt(s, "AutoSeat", 0));
    node.byLoginMode = static_cast<BYTE>(ini.LoadProfileInt(s, "LoginMode", 2));
    const int seats = ini.LoadProfileInt(s, "Seats", 4);
    const int tables = ini.LoadProfileInt(s, "Tables", 10);
    // Up to 3000 tables keeps IDs within a WORD and makes at most three table batches of
    // kTablesPerBatch.
    if (seats < 1 || seats > LobbyServerDouble::kMaxRoomSeats || tables < 1 || tables > 3000) {
      if (error != nullptr)
        *error = "[" + section + "] needs Seats 1-" + std::to_string(LobbyServerDouble::kMaxRoomSeats) +
                 " and Tables 1-3000";
      return false;
    }
    std::vector<std::pair<int, float>> fans;
    // "0:1,1000:2" gives the pairs (0, 1.0) and (1000, 2.0); an option without a colon is skipped,
    // and text atoi or atof cannot read becomes 0.
    for (const std::string& option : Fields(IniText(ini, s, "Fan"))) {
      const size_t colon = option.find(':');
      if (colon == std::string::npos) continue;
      fans.emplace_back(std::atoi(option.substr(0, colon).c_str()),
                        static_cast<float>(std::atof(option.substr(colon + 1).c_str())));
    }
    AddRoom(demo, node, static_cast<BYTE>(seats), static_cast<WORD>(tables), fans);
    // Taken after AddRoom because AddRoom stored a copy of the room in the map.
    DemoRoom& room = demo.rooms[static_cast<WORD>(id)];
    // Seated1, Seated2 and so on are read until the first empty one, so a gap in the numbering
    // ends the list.
    for (int p = 1;; ++p) {
      const std::string line = IniText(ini, s, ("Seated" + std::to_string(p)).c_str());
      if (line.empty()) break;
      const std::vector<std::string> f = Fields(line);
      DemoPlayer player;
      // The ID is taken before the line is checked; numbering runs on across rooms from 90001.
      player.userID = nextPlayer++;
      if (f.size() < 3) {
        if (error != nullptr) *error = "[" + section + "] Seated" + std::to_string(p) + " needs table,seat,name[,score]";
        return false;
      }
      player.table = static_cast<WORD>(std::atoi(f[0].c_str()));
      player.seat = static_cast<WORD>(std::atoi(f[1].c_str()));
      player.name = f[2];
      player.score = f.size() > 3 ? std::atof(f[3].c_str()) : kStartScore;
      // The face is the last decimal digit of the ID, the same rule used for users who log in.
      player.face = static_cast<int>(player.userID % 10);
      if (!SeatPlayer(room, player)) {
        if (error != nullptr) *error = "[" + section + "] Seated" + std::to_string(p) + " names a place that is missing or taken";
        return false;
      }
    }
    // PasswordN names table N, counted from 0 like the table IDs.
    for (int t = 0; t < tables; ++t) {
      const std::string password = IniText(ini, s, ("Password" + std::to_string(t)).c_str());
      if (password.empty()) continue;
      room.tables[static_cast<size_t>(t)].byHasPsw = 1;
      SetText(room.tables[static_cast<size_t>(t)].szPsw, password);
    }
  }
  const int items = ini.LoadProfileInt("Items", "Count", 0);
  for (int i = 1; i <= items; ++i) {
    const std::vector<std::string> f = Fields(IniText(ini, "Items", ("Item" + std::to_string(i)).c_str()));
    if (f.size() < 3) {
      if (error != nullptr) *error = "[Items] Item" + std::to_string(i) + " needs id,name,count";
      return false;
    }
    // atol reads unparsable text as 0.
    demo.items.push_back(MakeItem(static_cast<DWORD>(std::atol(f[0].c_str())), f[1],
                                  static_cast<DWORD>(std::atol(f[2].c_str()))));
  }
  // A file without tree nodes is refused even when it has items.
  if (demo.tree.empty()) {
    if (error != nullptr) *error = "the data set has no [Tree] nodes";
    return false;
  }
  *data = demo;
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Set-up and scripting

LobbyServerDouble::LobbyServerDouble(LobbyDemoData data, int port) : data_(std::move(data)) {
  // Bound to the loopback address only; with port 0 the system picks one, and getsockname reads
  // the port actually bound into port_.
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket failed");
  const int on = 1;
  // Lets a fixed port be bound again right after an earlier run released it.
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t size = sizeof a;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0 ||
      pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(a.sin_port);
  // Rooms are served on this port too.
  for (SSToCRoomTreeData& node : data_.tree) {
    if (node.byNodeType != 2) continue;
    // Room logins therefore come back to this same listener and are told apart only by their
    // command.
    node.dwServerIP = inet_addr("127.0.0.1");
    node.wServerPort = static_cast<WORD>(port_);
    const WORD id = node.wNodeID;
    // Starts at the data set's seated players; operator[] gives a room node without a room entry
    // an empty room here.
    node.dwPlayers = static_cast<DWORD>(data_.rooms[id].players.size());
  }
  // The keep-alive interval is counted from construction.
  lastKeepAlive_ = Clock::now();
  // Started last, once listener_, wake_, port_ and data_ are set, since Run uses them all.
  thread_ = std::thread([this] { Run(); });
}

LobbyServerDouble::~LobbyServerDouble() {
  // The byte on the pipe wakes poll at once instead of after its 50 ms timeout; the join comes
  // before any close so the thread never polls a closed descriptor.
  stop_.store(true);
  const char byte = 0;
  (void)!write(wake_[1], &byte, 1);
  thread_.join();
  for (auto& c : connections_)
    if (c->fd >= 0) close(c->fd);
  close(listener_);
  close(wake_[0]);
  close(wake_[1]);
}

void LobbyServerDouble::SetHandler(Handler handler) {
  // Every setter takes the lock, so it can be called while the double's thread is answering.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  handler_ = std::move(handler);
}

void LobbyServerDouble::SetAutoAnswer(bool on) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  autoAnswer_ = on;
}

void LobbyServerDouble::SetLoginResult(short code) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  loginResult_ = code;
}

void LobbyServerDouble::SetEnterRoomResult(short code) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  enterResult_ = code;
}

void LobbyServerDouble::SetKeepAliveInterval(int ms) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  keepAliveMs_ = ms;
}

void LobbyServerDouble::SetTrace(std::function<void(const std::string&)> trace) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  trace_ = std::move(trace);
}

void LobbyServerDouble::Trace(const std::string& line) {
  // Takes no lock itself; every call in this file is made with mutex_ held.
  if (trace_) trace_(line);
}

std::shared_ptr<LobbyServerDouble::Connection> LobbyServerDouble::Find(int connection) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Null for a negative or unknown number; a closed connection is still found.
  if (connection < 0 || connection >= static_cast<int>(connections_.size())) return nullptr;
  return connections_[static_cast<size_t>(connection)];
}

std::vector<DoubleMessage> LobbyServerDouble::Messages() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Returns a copy, so the caller can read it while the thread keeps recording.
  return messages_;
}

int LobbyServerDouble::Count(WORD command) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto found = counts_.find(command);
  return found != counts_.end() ? found->second : 0;
}

bool LobbyServerDouble::WaitForCount(WORD command, int count, int timeoutMs) const {
  // Polls Count every millisecond and returns true as soon as the count is reached; with a timeout
  // of 0 it checks once.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Count(command) < count) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int LobbyServerDouble::Connections() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return static_cast<int>(connections_.size());
}

bool LobbyServerDouble::IsOpen(int connection) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto c = Find(connection);
  // A connection shut down by Drop stays open here until the double's thread has seen its end.
  return c != nullptr && c->open;
}

int LobbyServerDouble::TreeConnection() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The connection that last sent a tree login, set even when that login was refused.
  return treeConnection_;
}

int LobbyServerDouble::LobbyConnection() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The connection that last sent a room login, set even when refused; main's chat loop sends its
  // tips here.
  return lobbyConnection_;
}

DWORD LobbyServerDouble::UserIDOf(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // 0 for a name that has never logged in.
  auto found = users_.find(name);
  return found != users_.end() ? found->second : 0;
}

DWORD LobbyServerDouble::UserFor(const std::string& name) {
  // Takes no lock because only answers, already under mutex_, call it; the same name keeps its ID
  // across tree and room logins.
  auto found = users_.find(name);
  if (found != users_.end()) return found->second;
  users_[name] = nextUser_;
  return nextUser_++;
}

SSToCRoomTreeData* LobbyServerDouble::Node(WORD id) {
  // Linear search; with repeated IDs the first node wins.
  for (SSToCRoomTreeData& node : data_.tree)
    if (node.wNodeID == id) return &node;
  return nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] Sending

bool LobbyServerDouble::SendTo(Connection& c, const WireMessage& message) {
  if (c.fd < 0 || !c.open) return false;
  // The message is split into frames stamped with the connection's server type and user ID; all
  // frames go out in one write under the lock, so another sender's frames cannot come between
  // them.
  const std::vector<std::string> frames = MessageFrames(message, FrameOrigin{c.serverType, c.userID, &c.sequence});
  if (frames.empty()) return false;
  std::string bytes;
  for (const std::string& frame : frames) bytes += frame;
  return SendRaw(c.index, bytes);
}

bool LobbyServerDouble::Send(int connection, const WireMessage& message) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The lock is recursive, so SendTo's nested SendRaw may take it again.
  auto c = Find(connection);
  return c != nullptr && SendTo(*c, message);
}

bool LobbyServerDouble::SendPacked(int connection, const std::vector<WireMessage>& messages) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto c = Find(connection);
  if (c == nullptr || messages.empty()) return false;
  // All the messages share one frame, and with it one sequence number.
  const std::string frame = PackedFrame(messages, FrameOrigin{c->serverType, c->userID, &c->sequence});
  if (frame.empty()) return false;
  return SendRaw(connection, frame);
}

bool LobbyServerDouble::SendRaw(int connection, const std::string& bytes) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto c = Find(connection);
  if (c == nullptr || c->fd < 0 || !c->open) return false;
  return SendAll(c->fd, bytes);
}

void LobbyServerDouble::Drop(int connection) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto c = Find(connection);
  // Returns without effect once the thread has closed the socket.
  if (c == nullptr || c->fd < 0) return;
  // The double's thread sees the end, lets the player leave and closes.
  shutdown(c->fd, SHUT_RDWR);
}

void LobbyServerDouble::ToRoom(WORD room, const WireMessage& message, const Connection* except) {
  // Callers hold mutex_; except skips the sender where the others are to be told of its change.
  for (auto& c : connections_)
    if (c->open && c->serverType == ORV_SERVER_LOBBY && c->room == room && c.get() != except) SendTo(*c, message);
}

void LobbyServerDouble::SendKeepAlives() {
  // Checked on every pass of Run, at least every 50 ms; 0 or less turns keep-alives off, and 20000
  // sends an echo request every 20 s to each logged-in connection.
  if (keepAliveMs_ <= 0 || Clock::now() - lastKeepAlive_ < std::chrono::milliseconds(keepAliveMs_)) return;
  lastKeepAlive_ = Clock::now();
  for (auto& c : connections_)
    if (c->open && c->loggedIn) SendTo(*c, WireMessage(CMD_ECHO_REQUEST_A));
}

// ---------------------------------------------------------------------------
// [SECTION] The double's thread: accepting, reading, taking frames apart

void LobbyServerDouble::Run() {
  while (!stop_.load()) {
    // polled runs in step with fds from index 2, which the read loop relies on.
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<Connection>> polled;
    fds.push_back({wake_[0], POLLIN, 0});
    fds.push_back({listener_, POLLIN, 0});
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      SendKeepAlives();
      for (auto& c : connections_)
        if (c->fd >= 0) {
          fds.push_back({c->fd, POLLIN, 0});
          polled.push_back(c);
        }
    }
    // Polling happens without the lock, so test-thread calls are not held for up to 50 ms; a
    // timeout just loops back, which also gives keep-alives their turn.
    if (poll(fds.data(), fds.size(), 50) <= 0) continue;
    if (fds[0].revents != 0) {
      char drain[64];
      // Draining keeps poll from reporting the pipe ready on every later pass.
      while (read(wake_[0], drain, sizeof drain) > 0) {
      }
    }
    if (fds[1].revents != 0) Accept();
    for (size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      Connection& c = *polled[i - 2];
      // A false return means the peer ended or failed: the connection is marked closed, its player
      // leaves the room so others are told, and only then is the socket closed.
      if (ReadFrom(c)) continue;
      c.open = false;
      Leave(c);
      close(c.fd);
      c.fd = -1;
      Trace("connection " + std::to_string(c.index) + " closed");
    }
  }
}

void LobbyServerDouble::Accept() {
  // Non-blocking, so ReadFrom's loop ends on EAGAIN instead of waiting.
  const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  auto c = std::make_shared<Connection>();
  c->fd = fd;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The index is taken under the lock so it always equals the connection's position.
  c->index = static_cast<int>(connections_.size());
  connections_.push_back(c);
  Trace("connection " + std::to_string(c->index) + " accepted");
}

bool LobbyServerDouble::ReadFrom(Connection& c) {
  char buffer[65536];
  bool open = true;
  for (;;) {
    // Reads until the socket is empty; 0 (the peer closed) or any error other than EINTR or EAGAIN
    // ends the connection.
    const ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      c.buffer.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    break;
  }
  // What came before an end still counts.
  size_t at = 0;
  // With two and a half frames buffered, two are decoded and the half stays for the next read.
  while (c.buffer.size() - at >= static_cast<size_t>(ORV_FRAME_SIZE)) {
    Decode(c, c.buffer.substr(at, ORV_FRAME_SIZE));
    at += ORV_FRAME_SIZE;
  }
  c.buffer.erase(0, at);
  return open;
}

void LobbyServerDouble::Decode(Connection& c, const std::string& frame) {
  // The reader may need several frames for one message; the callback runs once per complete
  // message.
  const bool ok = c.reader.Take(
      frame, [&](const ORV_PK_HEADER& header, std::string payload, WORD) { OnMessage(c, header, std::move(payload)); });
  // A frame the reader rejects only raises errors_; the connection stays open.
  if (!ok) ++errors_;
}

void LobbyServerDouble::OnMessage(Connection& c, const ORV_PK_HEADER& header, std::string payload) {
  DoubleMessage m;
  m.connection = c.index;
  m.header = header;
  m.payload = std::move(payload);
  const WORD command = header.wCommand;
  // Counted and recorded before the handler runs, so WaitForCount also sees messages a handler
  // takes over.
  ++counts_[command];
  messages_.push_back(m);
  Trace("connection " + std::to_string(c.index) + " sent " + std::to_string(header.wCommand));
  // A handler returning true stops the automatic answer.
  if (handler_ && handler_(*this, m)) return;
  if (autoAnswer_) Answer(c, m);
}

// ---------------------------------------------------------------------------
// [SECTION] Answers

namespace {

template <class R>
bool BodyAs(const DoubleMessage& m, R& record, size_t minimum = sizeof(R)) {
  // Too short a payload gives false; a longer one is cut to sizeof(R), and a shorter one allowed
  // by a lower minimum leaves the rest of the record as constructed.
  if (m.payload.size() < minimum) return false;
  std::memcpy(static_cast<void*>(&record), m.payload.data(), std::min(sizeof(R), m.payload.size()));
  return true;
}

}  // namespace

void LobbyServerDouble::Answer(Connection& c, const DoubleMessage& m) {
  // Commands without a case are recorded but not answered.
  switch (m.header.wCommand) {
    case CMD_TREE_LOGIN:
      OnTreeLogin(c, m);
      break;
    case CMD_ROOM_TREE_REQUEST:
      // The whole tree goes in one batch together with its record count.
      SendTo(c, WireMessage(CMD_ROOM_TREE, TreeBatch(data_.tree), static_cast<WORD>(data_.tree.size()), 1, 1));
      break;
    case CMD_TREE_USER_STATUS:
      OnTreeStatus(m, c);
      break;
    case CMD_LOBBY_LOGIN:
      OnRoomLogin(c, m);
      break;
    case CMD_SIT_DOWN:
      OnSitDown(c, m);
      break;
    case CMD_FIND_SEAT:
      OnFindSeat(c);
      break;
    case CMD_USE_ITEM:
      OnUseItem(c, m);
      break;
    case CMD_PING:
      // The ping's payload is sent back unchanged.
      SendTo(c, WireMessage(CMD_PING_ANSWER, m.payload));
      break;
    case CMD_RECONNECT: {
      SSToCCutReConnect answer;
      SCToSCutReConnect request;
      // The answer names the server type the request gave; a short body leaves the answer's
      // default.
      if (BodyAs(m, request)) answer.dwServerType = request.wServerType;
      SendTo(c, WireMessage(CMD_RECONNECT_ANSWER, Raw(answer), 1));
      break;
    }
    case CMD_TREE_LOGOFF:
    case CMD_LOBBY_LOGOFF:
      Leave(c);
      // The connection stays open, but keep-alives stop once it is no longer logged in.
      c.loggedIn = false;
      break;
    default:
      break;
  }
}

void LobbyServerDouble::OnTreeLogin(Connection& c, const DoubleMessage& m) {
  SCToSLoginData login;
  short code = loginResult_;
  std::string name;
  // Only the fields before the password hash are needed, so a body carrying just the name is
  // enough.
  if (BodyAs(m, login, offsetof(SCToSLoginData, szPswMD5))) name = ORV_FieldText(login.szUserName).str();
  // A forced success with no readable name becomes kBadName.
  if (code == 0 && name.empty()) code = kBadName;
  SSToCLoginData_Rt answer;
  // The download path and update file go out with every answer, refusals included.
  SetText(answer.szDownPath, data_.downPath);
  SetText(answer.szUpdateFile, data_.updateFile);
  treeConnection_ = c.index;
  if (code == 0) {
    c.serverType = ORV_SERVER_TREE;
    c.loggedIn = true;
    c.userID = UserFor(name);
    c.name = name;
    answer.sUser.dwUserID = c.userID;
    SetText(answer.sUser.szNickName, name);
    answer.sUser.nFaceID = static_cast<int>(c.userID % 10);
    answer.sUser.sPointA.dScore = kStartScore;
  }
  // The code travels as a WORD: -3003 arrives as 62533, and success as 0 with the first parameter
  // 1.
  SendTo(c, WireMessage(CMD_TREE_LOGIN_ANSWER, Raw(answer), code == 0 ? 1 : 0, static_cast<WORD>(code)));
  if (code == 0 && !data_.notice.empty()) SendTo(c, WireMessage(CMD_SERVER_NOTICE, TextBody(data_.notice)));
}

void LobbyServerDouble::OnTreeStatus(const DoubleMessage& m, Connection& c) {
  // The room's count changes with the room login; this is only noted.
  Trace("user " + std::to_string(c.userID) + (m.header.wParam1 == 3 ? " entered a room" : " left a room"));
}

SSToCUserStateData LobbyServerDouble::StateOf(const Connection& c, BYTE type) const {
  SSToCUserStateData state;
  // The caller chooses the change type; the score is always kStartScore.
  state.byChangeType = type;
  state.sUser.dwUserID = c.userID;
  SetText(state.sUser.szNickName, c.name);
  state.sUser.nFaceID = static_cast<int>(c.userID % 10);
  state.sUser.sPointA.dScore = kStartScore;
  state.byUserState = c.state;
  state.wTable = c.table;
  state.wSeat = c.seat;
  if (c.state == kStateSeated) state.byValue = kOnSeat;
  return state;
}

void LobbyServerDouble::SendRoomState(Connection& c, DemoRoom& room) {
  // The order is fan, tables, users, items.
  SendTo(c, WireMessage(CMD_TABLE_FAN, Raw(room.fan)));
  for (size_t at = 0; at < room.tables.size(); at += kTablesPerBatch) {
    const size_t end = std::min(room.tables.size(), at + kTablesPerBatch);
    const std::vector<SSToCTableStateData> part(room.tables.begin() + static_cast<long>(at),
                                                room.tables.begin() + static_cast<long>(end));
    // Only the first table batch carries the flag 1; 3000 tables go out as three batches of 1000.
    SendTo(c, WireMessage(CMD_TABLE_STATE, TableBatch(part), static_cast<WORD>(part.size()), at == 0 ? 1 : 0));
  }
  std::vector<SSToCUserStateData> users;
  for (const DemoPlayer& player : room.players) {
    SSToCUserStateData state;
    state.byChangeType = 0;
    state.sUser.dwUserID = player.userID;
    SetText(state.sUser.szNickName, player.name);
    state.sUser.nFaceID = player.face;
    state.sUser.sPointA.dScore = player.score;
    state.byUserState = kStateSeated;
    state.wTable = player.table;
    state.wSeat = player.seat;
    state.byValue = kOnSeat;
    users.push_back(state);
  }
  // c's room is already set by now, so c is listed among the live players too.
  for (auto& other : connections_)
    if (other->open && other->serverType == ORV_SERVER_LOBBY && other->room == c.room) users.push_back(StateOf(*other, 0));
  for (size_t at = 0; at < users.size(); at += kUsersPerBatch) {
    const size_t end = std::min(users.size(), at + kUsersPerBatch);
    const std::vector<SSToCUserStateData> part(users.begin() + static_cast<long>(at),
                                               users.begin() + static_cast<long>(end));
    SendTo(c, WireMessage(CMD_USER_STATE, UserBatch(part), static_cast<WORD>(part.size())));
  }
  SendTo(c, WireMessage(CMD_ITEM_LIST, ItemBatch(data_.items), static_cast<WORD>(data_.items.size())));
}

void LobbyServerDouble::OnRoomLogin(Connection& c, const DoubleMessage& m) {
  SCToSLoginData login;
  // A room login needs the whole body, unlike the tree login.
  const bool read = BodyAs(m, login);
  const std::string name = read ? ORV_FieldText(login.szUserName).str() : std::string();
  SSToCRoomTreeData* node = read ? Node(login.wRoomID) : nullptr;
  // A set enter result replaces success before the room and name are checked.
  short code = enterResult_;
  if (code == 0 && (node == nullptr || node->byNodeType != 2)) code = kNoSuchRoom;
  if (code == 0 && name.empty()) code = kBadName;
  SSToCLoginData_Rt answer;
  SetText(answer.szDownPath, data_.downPath);
  lobbyConnection_ = c.index;
  if (code != 0) {
    // A refusal leaves the connection's server type, room and seat as they were.
    SendTo(c, WireMessage(CMD_LOBBY_LOGIN_ANSWER, Raw(answer), 0, static_cast<WORD>(code)));
    return;
  }
  // A second login first takes the player out of the room he was in.
  Leave(c);
  c.serverType = ORV_SERVER_LOBBY;
  c.loggedIn = true;
  c.userID = UserFor(name);
  c.name = name;
  c.room = node->wNodeID;
  c.table = c.seat = 0xFFFF;
  c.state = kStateInRoom;
  answer.sUser = StateOf(c, 0).sUser;
  answer.wRoomID = node->wNodeID;
  SendTo(c, WireMessage(CMD_LOBBY_LOGIN_ANSWER, Raw(answer), 1, 0));
  SendRoomState(c, data_.rooms[c.room]);
  // Everyone else in the room hears of the newcomer with change type 0; c already got its own
  // listing.
  ToRoom(c.room, WireMessage(CMD_USER_STATE, UserBatch({StateOf(c, 0)}), 1), &c);
  node->dwPlayers += 1;
  SSToCRoomTreeData update = *node;
  update.byKind = 2;
  // Every logged-in tree client gets the node with its new player count.
  for (auto& tree : connections_)
    if (tree->open && tree->loggedIn && tree->serverType == ORV_SERVER_TREE)
      SendTo(*tree, WireMessage(CMD_ROOM_TREE, TreeBatch({update}), 1, 1, 2));
}

void LobbyServerDouble::Leave(Connection& c) {
  // Only a room connection that is in a room has anything to leave.
  if (c.serverType != ORV_SERVER_LOBBY || c.room == 0xFFFF) return;
  DemoRoom& room = data_.rooms[c.room];
  if (c.table < room.tables.size()) {
    SSToCTableStateData& table = room.tables[c.table];
    // The seat is freed only while it still holds this user, so a data-set player on that seat is
    // never cleared.
    if (c.seat < SSToCTableStateData::kMaxSeats && table.dwUserID[c.seat] == c.userID) {
      table.dwUserID[c.seat] = kEmptySeat;
      if (table.byPlayerCount > 0) --table.byPlayerCount;
      ToRoom(c.room, WireMessage(CMD_TABLE_STATE, TableBatch({table}), 1, 0), &c);
    }
  }
  // Others hear of the departure with change type 2.
  ToRoom(c.room, WireMessage(CMD_USER_STATE, UserBatch({StateOf(c, 2)}), 1), &c);
  if (SSToCRoomTreeData* node = Node(c.room)) {
    if (node->dwPlayers > 0) node->dwPlayers -= 1;
    SSToCRoomTreeData update = *node;
    update.byKind = 2;
    for (auto& tree : connections_)
      if (tree->open && tree->loggedIn && tree->serverType == ORV_SERVER_TREE)
        SendTo(*tree, WireMessage(CMD_ROOM_TREE, TreeBatch({update}), 1, 1, 2));
  }
  // state is not reset here; OnRoomLogin sets it again on the next entry.
  c.room = c.table = c.seat = 0xFFFF;
}

void LobbyServerDouble::OnSitDown(Connection& c, const DoubleMessage& m) {
  auto refuse = [&](const char* text) {
    // Refusals go to this connection only, as a system chat line.
    SendTo(c, WireMessage(CMD_CHAT_BROADCAST, Raw(ChatLine(kChatSystem, "", text))));
  };
  if (c.serverType != ORV_SERVER_LOBBY || c.room == 0xFFFF) return;
  DemoRoom& room = data_.rooms[c.room];
  // The table and seat come from the header parameters, not from the body.
  const WORD tableID = m.header.wParam2;
  const WORD seat = m.header.wParam3;
  // Asking for the seat one already holds is refused as taken, since the check below comes before
  // the old seat is freed.
  if (tableID >= room.tables.size() || seat >= room.tables[tableID].GetSeatCount()) {
    refuse("没有这个座位！");
    return;
  }
  SSToCTableStateData& table = room.tables[tableID];
  if (table.dwUserID[seat] != kEmptySeat) {
    refuse("您要坐的位置已经有人坐下！请另选位置！");
    return;
  }
  SCToSTablePsw password;
  // With a minimum of 0 this never fails; without a body the password record keeps its default.
  BodyAs(m, password, 0);
  const std::string typed = password.byHasPsw != 0 ? ORV_FieldText(password.szPsw).str() : std::string();
  // A table without a password lets anyone sit, whatever was typed.
  if (table.byHasPsw != 0 && typed != ORV_FieldText(table.szPsw).str()) {
    refuse("桌子密码不正确！");
    return;
  }
  // Off the old seat first.
  if (c.table < room.tables.size()) {
    SSToCTableStateData& old = room.tables[c.table];
    if (c.seat < SSToCTableStateData::kMaxSeats && old.dwUserID[c.seat] == c.userID) {
      old.dwUserID[c.seat] = kEmptySeat;
      if (old.byPlayerCount > 0) --old.byPlayerCount;
      // A table left empty loses its password and rate, so the next first player sets them anew.
      if (old.byPlayerCount == 0) {
        old.byHasPsw = 0;
        std::memset(old.szPsw, 0, sizeof old.szPsw);
        SetRate(old, 0.0f);
      }
      // Sent to everyone, the mover included.
      ToRoom(c.room, WireMessage(CMD_TABLE_STATE, TableBatch({old}), 1, 0), nullptr);
    }
  }
  if (table.byPlayerCount == 0) {
    // The first player opens the table: its password and 番 are theirs.
    SetRate(table, room.fan.byCount > 0 ? room.fan.fRate[0] : 1.0f);
    if (!typed.empty()) {
      table.byHasPsw = 1;
      SetText(table.szPsw, typed);
    }
  }
  table.dwUserID[seat] = c.userID;
  ++table.byPlayerCount;
  c.table = tableID;
  c.seat = seat;
  c.state = kStateSeated;
  // Change type 3 goes to the whole room, c included.
  ToRoom(c.room, WireMessage(CMD_USER_STATE, UserBatch({StateOf(c, 3)}), 1), nullptr);
  ToRoom(c.room, WireMessage(CMD_TABLE_STATE, TableBatch({table}), 1, 0), nullptr);
}

void LobbyServerDouble::OnFindSeat(Connection& c) {
  if (c.serverType != ORV_SERVER_LOBBY || c.room == 0xFFFF) return;
  DemoRoom& room = data_.rooms[c.room];
  // A table that others have opened first, then an empty one.
  for (int pass = 0; pass < 2; ++pass) {
    for (const SSToCTableStateData& table : room.tables) {
      const bool opened = table.byPlayerCount > 0;
      if ((pass == 0) != opened || table.byHasPsw != 0) continue;
      for (int s = 0; s < table.GetSeatCount(); ++s) {
        if (table.dwUserID[s] != kEmptySeat) continue;
        SSToCFindSeat seat;
        seat.wTable = table.wTableID;
        seat.wSeat = static_cast<WORD>(s);
        // Only a seat is proposed; nothing is taken here and the table stays unchanged.
        SendTo(c, WireMessage(CMD_SEAT_ASSIGNED, Raw(seat)));
        return;
      }
    }
  }
  SendTo(c, WireMessage(CMD_CHAT_BROADCAST, Raw(ChatLine(kChatSystem, "", "没有空座位了！"))));
}

void LobbyServerDouble::OnUseItem(Connection& c, const DoubleMessage& m) {
  SUseItem use;
  // Only the item part of the body is required.
  if (!BodyAs(m, use, sizeof(SBaseItem))) return;
  auto& items = data_.items;
  auto found = std::find_if(items.begin(), items.end(),
                            [&](const SBaseItem& item) { return item.dwItemID == use.sItem.dwItemID; });
  const bool ok = found != items.end() && static_cast<int>(found->dwCount) > 0;
  if (ok) {
    // Counts live in the shared data set, so every connection draws on the same stock.
    found->dwCount -= 1;
    use.sItem = *found;
  }
  // The answer carries the item with its new count on success, and the request as sent on failure.
  SendTo(c, WireMessage(CMD_ITEM_USED, Raw(use), ok ? 1 : 0));
  if (ok && use.sItem.dwItemID == kBroadcastItem && c.room != 0xFFFF) {
    const std::string text = ORV_FieldText(use.sAdd.szText).str();
    // The sender's name goes with the text, and the sender hears the broadcast too.
    ToRoom(c.room, WireMessage(CMD_CHAT_BROADCAST, Raw(ChatLine(kChatBroadcast, c.name, text))), nullptr);
  }
}

}  // namespace orvtest
