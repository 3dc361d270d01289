// The login-to-room road against the local test double of the platform's
// servers on 127.0.0.1: the lobby program itself (its application object
// and real dialogs, headless), driven by pointer clicks as a player does,
// from the click on the login button until the room shows its tables and
// players: the login, the welcome notice answered, the room tree, a double
// click on the room, entering it. Goal: under 1.5 s.
//
// The lobby is one application per process, so each run is a process of
// its own (this program started again with --road); the best of three is
// reported. Reference beside it, measured in the same run: the same
// requests (tree login, room tree, room login) sent by a plain blocking
// socket that only waits for the answers' frames, with no lobby behind it:
// what the servers and the loopback take.
//
// Then the same road with each set of extreme picture files in the
// lobby's folder (LobbyRoad.h: 24 emoticons of 4096 x 4096, an 8192 x 8192
// background of 11 skins, 1,000 faces of 256 x 256, 1,000 faces with sides
// of 0 and files of 2048 x 2048, and every extreme file at once: the
// background at the skins' side bound, 1,000 faces of their own files at
// 256 for every kind, 8192 x 8192 scroll bars, game logos, header pieces
// and list background, and as emoticons a 64 x 64 PNG whose image data
// carries 1 GiB of zeros after its rows), beside the shipped pictures:
// from the lobby's start to the room tree after the login, at most 1.5
// times the shipped pictures' time (best of three each), and the process's
// peak resident memory within 100 MB of theirs (the largest of the three),
// on to the room's emoticon picker opened by a click (its pictures are
// read then); the picker's time is printed beside the shipped pictures'.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base/OrvNetMsgStruct.h"
#include "base/OrvPkHeader.h"
#include "lobby/room/RoomChatWnd.h"
#include "lobby/select/GameSelectDlg.h"
#include "tests/road/LobbyRoad.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 1500;
constexpr int kRoadRuns = 3;
constexpr int kReferenceRuns = 7;
constexpr WORD kRoom = 101;
// The extreme pictures' goals against the shipped ones'.
constexpr double kPictureTimeFactor = 1.5;
constexpr double kPictureMemoryMb = 100;

using roadtest::EPictures;
const struct {
  EPictures set;
  const char* name;
} kPictureSets[] = {
    {EPictures::kShipped, "the shipped pictures"},
    {EPictures::kEmoticons, "24 emoticons of 4096 x 4096"},
    {EPictures::kBackground, "an 8192 x 8192 Bg_Gradient.bmp"},
    {EPictures::kFaces, "1,000 faces of 256 x 256"},
    {EPictures::kFacesOfZeroSides, "1,000 faces of 2048 x 2048, sides of 0"},
    {EPictures::kEveryExtreme, "every extreme file at once"},
    {EPictures::kEverySkinBitmapAtShare, "every skin bitmap at its share, its own file"},
};

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

orvtest::LobbyDemoData Demo() {
  orvtest::LobbyDemoData demo;
  std::string error;
  if (!orvtest::LobbyServerDouble::LoadDemo(platform::GetProgramFolder() + "lobby_double_demo.ini", &demo, &error)) {
    std::fprintf(stderr, "lobby_road: %s\n", error.c_str());
    std::exit(1);
  }
  return demo;
}

struct Split {
  double notice = -1;  // the welcome notice shows: logged in
  double tree = -1;    // game selection shows the room in its tree
  double room = -1;    // the room shows its tables and players
  double startToTree = -1;  // the tree, from the lobby's start
  double picker = -1;         // the emoticon picker shows, from the click on its button
  double startToPicker = -1;  // the same from the lobby's start
};

// One road in this process, with a set of pictures from `store` in the
// lobby's folder (its program folder): its times in ms from the login
// click, the room's negative when it did not open.
Split OneRoad(EPictures set, const std::string& store) {
  orvtest::LobbyServerDouble server(Demo(), 0);
  orvtest::TempDir folder;
  roadtest::LayOutProgramFolder(folder.path(), server.port(), Demo());
  roadtest::PutPictures(folder.path(), set, store);
  // Its log of its own, not the build's folder's a link would lead to.
  std::filesystem::remove(folder / "Err");
  platform::SetProgramFolder(platform::ToSystemPath(folder.path()) + "\\");
  roadtest::CLobbyRun run(folder.path());
  Split split;
  const Clock::time_point begin = Clock::now();
  run.Run([&](roadtest::CLobbyRun& r) {
    if (!r.FillLogin("路人甲", "secret")) {
      std::fprintf(stderr, "lobby_road: the login dialog did not take the server, name and password\n");
      return false;
    }
    const Clock::time_point start = Clock::now();
    r.PressLogin();
    if (!r.AnswerBox([&] { split.notice = Ms(start); }, nullptr)) {
      std::fprintf(stderr, "lobby_road: no welcome notice after the login\n");
      return false;
    }
    if (!r.EnterRoom(kRoom, 4, [&] {
          split.tree = Ms(start);
          split.startToTree = Ms(begin);
        })) {
      std::fprintf(stderr, "lobby_road: the room did not open\n");
      return false;
    }
    split.room = Ms(start);
    // The chat's emoticon picker, whose pictures are read when it first
    // opens; its button waits for the chat's input, which the room keeps
    // closed, so the road opens it first.
    CRoomChatWnd* chat = r.Select()->GetWiring().GetChat();
    if (chat == nullptr || !r.Hand().Run([chat] { chat->EnableInput(TRUE); })) {
      std::fprintf(stderr, "lobby_road: the room has no chat area\n");
      return false;
    }
    const Clock::time_point click = Clock::now();
    r.ClickItem(chat->m_hWnd, CRoomChatWnd::IDC_FACE);
    if (!r.Hand().WaitFor([chat] {
          CChatFaceDlg& picker = chat->GetFacePicker();
          return picker.m_hWnd != nullptr && picker.IsWindowVisible();
        })) {
      std::fprintf(stderr, "lobby_road: the emoticon picker did not open\n");
      return false;
    }
    split.picker = Ms(click);
    split.startToPicker = Ms(begin);
    r.ClickItem(r.Select()->m_hWnd, CGameSelectDlg::IDC_WIN_CLOSE);
    return orvtest::WaitUntil([&] { return r.Ended(); }, roadtest::kStepMs);
  });
  return split;
}

// [SECTION] The reference: a plain socket

class PlainClient {
 public:
  explicit PlainClient(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval t{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    ok_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~PlainClient() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return ok_; }

  // One single-frame message.
  bool Send(WORD serverType, WORD command, const std::string& payload) {
    ORV_PK_HEADER h;
    h.wPartFlag = ORV_PART_SINGLE;
    h.wSize = static_cast<WORD>(ORV_PK_HEADER_SIZE + payload.size());
    h.wPartIndex = h.wSize;
    h.dwSequence = sequence_++;
    h.wServerType = serverType;
    h.wCommand = command;
    std::string frame(reinterpret_cast<const char*>(&h), sizeof h);
    frame += payload;
    frame.resize(ORV_FRAME_SIZE, '\0');
    return send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
  }

  // Reads frames until a whole message of `command` has come.
  bool WaitFor(WORD command) {
    for (;;) {
      std::string frame(ORV_FRAME_SIZE, '\0');
      size_t got = 0;
      while (got < frame.size()) {
        const ssize_t n = recv(fd_, &frame[got], frame.size() - got, 0);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
      }
      ORV_PK_HEADER h;
      std::memcpy(&h, frame.data(), sizeof h);
      if (h.wPartFlag == ORV_PART_SINGLE) {
        if (h.wCommand == command) return true;
      } else if (h.wPartFlag == ORV_PART_PACKED) {
        int offset = 0;
        while (offset + ORV_PK_HEADER_SIZE <= h.wSize) {
          ORV_PK_HEADER m;
          std::memcpy(&m, frame.data() + offset, sizeof m);
          if (m.wCommand == command) return true;
          const int size = offset == 0 ? h.wPartIndex : m.wSize;
          if (size < ORV_PK_HEADER_SIZE) break;
          offset += size;
        }
      } else {
        if (h.wPartIndex == 1) splitCommand_ = h.wCommand;
        if (h.wPartIndex == h.wPartFlag && splitCommand_ == command) return true;
      }
    }
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
  DWORD sequence_ = 1;
  WORD splitCommand_ = 0;
};

double OneReference(int port) {
  SCToSLoginData login;
  std::strcpy(login.szUserName, "路人乙");
  std::strcpy(login.szPswMD5, "5ebe2294ecd0e0f08eab7690d2a6ee69");
  const std::string body(reinterpret_cast<const char*>(&login), sizeof login);
  const Clock::time_point start = Clock::now();
  PlainClient tree(port);
  if (!tree.ok() || !tree.Send(ORV_SERVER_TREE, CMD_TREE_LOGIN, body) || !tree.WaitFor(CMD_TREE_LOGIN_ANSWER) ||
      !tree.Send(ORV_SERVER_TREE, CMD_ROOM_TREE_REQUEST, "") || !tree.WaitFor(CMD_ROOM_TREE)) {
    return -1;
  }
  login.wRoomID = kRoom;
  const std::string roomBody(reinterpret_cast<const char*>(&login), sizeof login);
  PlainClient room(port);
  if (!room.ok() || !room.Send(ORV_SERVER_LOBBY, CMD_LOBBY_LOGIN, roomBody) || !room.WaitFor(CMD_ITEM_LIST)) return -1;
  return Ms(start);
}

}  // namespace

// A set's runs, each a process of its own: the best times, the largest
// peak memory.
struct SetRuns {
  double best = 1e9, notice = 0, tree = 0, startToTree = 1e9, picker = 1e9, startToPicker = 1e9, rssMb = 0;
};

bool RunSet(EPictures set, const std::string& store, SetRuns* runs) {
  for (int i = 0; i < kRoadRuns; ++i) {
    orvtest::ChildProcess child;
    if (!child.Start({"/proc/self/exe", "--road", std::to_string(static_cast<int>(set)), store}, true)) return false;
    std::string line;
    double ms = -1, notice = 0, tree = 0, startToTree = -1, picker = -1, startToPicker = -1, rss = -1;
    while (child.ReadLine(&line, 60000)) {
      if (line.rfind("road_ms=", 0) == 0) {
        std::sscanf(line.c_str() + 8, "%lf %lf %lf %lf %lf %lf %lf", &ms, &notice, &tree, &startToTree, &picker,
                    &startToPicker, &rss);
      }
    }
    if (child.Wait(60000) != 0 || ms < 0) {
      std::fprintf(stderr, "lobby_road: run %d with set %d did not reach the room\n", i + 1, static_cast<int>(set));
      return false;
    }
    if (ms < runs->best) {
      runs->best = ms;
      runs->notice = notice;
      runs->tree = tree;
    }
    runs->startToTree = std::min(runs->startToTree, startToTree);
    runs->picker = std::min(runs->picker, picker);
    runs->startToPicker = std::min(runs->startToPicker, startToPicker);
    runs->rssMb = std::max(runs->rssMb, rss);
  }
  return true;
}

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], "--road") == 0) {
    const Split split = OneRoad(static_cast<EPictures>(std::atoi(argv[2])), argv[3]);
    std::printf("road_ms=%.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", split.room, split.notice, split.tree,
                split.startToTree, split.picker, split.startToPicker, orvtest::ProcessMemoryKb("VmHWM:") / 1024.0);
    return split.room < 0 ? 1 : 0;
  }
  // The lobby keeps one copy per user and a registry of its own: both in
  // folders of this run.
  orvtest::TempDir runtime, config;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  setenv("ORV_HEADLESS", "1", 1);

  orvtest::TempDir store;
  roadtest::MakeExtremePictures(store.path());
  SetRuns sets[std::size(kPictureSets)];
  for (size_t i = 0; i < std::size(kPictureSets); ++i) {
    if (!RunSet(kPictureSets[i].set, store.path(), &sets[i])) return 1;
  }
  const double best = sets[0].best, bestNotice = sets[0].notice, bestTree = sets[0].tree;

  orvtest::LobbyServerDouble server(Demo(), 0);
  double reference = 1e9;
  for (int i = 0; i < kReferenceRuns; ++i) {
    const double ms = OneReference(server.port());
    if (ms < 0) {
      std::fprintf(stderr, "lobby_road: the plain client did not reach the room\n");
      return 1;
    }
    reference = std::min(reference, ms);
  }
  std::printf("lobby_login_to_room (best of %d): %.1f ms (goal: under %.0f ms, %s; logged in and notice shown "
              "at %.1f ms, room in the tree at %.1f ms); reference, the same requests from a plain socket waiting "
              "only for the answers' frames: %.2f ms\n",
              kRoadRuns, best, kGoalMs, best < kGoalMs ? "met" : "NOT MET", bestNotice, bestTree, reference);
  const SetRuns& shipped = sets[0];
  std::printf("lobby_start_to_room_tree with %s (best of %d): %.1f ms; to the emoticon picker %.1f ms (%.1f ms "
              "from its click); peak RSS (largest of %d): %.1f MB\n",
              kPictureSets[0].name, kRoadRuns, shipped.startToTree, shipped.startToPicker, shipped.picker, kRoadRuns,
              shipped.rssMb);
  for (size_t i = 1; i < std::size(kPictureSets); ++i) {
    const SetRuns& s = sets[i];
    const double timeGoal = kPictureTimeFactor * shipped.startToTree;
    const double memoryGoal = shipped.rssMb + kPictureMemoryMb;
    std::printf("lobby_start_to_room_tree with %s: %.1f ms, %.2f x (goal: at most %.1f x, %.1f ms, %s); "
                "peak RSS %.1f MB, %+.1f MB (goal: within %.0f MB, %.1f MB, %s); the room from the login click at "
                "%.1f ms (%.1f ms with the shipped pictures)\n",
                kPictureSets[i].name, s.startToTree, s.startToTree / shipped.startToTree, kPictureTimeFactor, timeGoal,
                s.startToTree <= timeGoal ? "met" : "NOT MET", s.rssMb, s.rssMb - shipped.rssMb, kPictureMemoryMb,
                memoryGoal, s.rssMb <= memoryGoal ? "met" : "NOT MET", s.best, shipped.best);
    std::printf("lobby_start_to_emoticon_picker with %s: %.1f ms, %.2f x the shipped pictures' %.1f ms; the "
                "picker %.1f ms from its click (%.1f ms with the shipped pictures)\n",
                kPictureSets[i].name, s.startToPicker, s.startToPicker / shipped.startToPicker, shipped.startToPicker,
                s.picker, shipped.picker);
  }
  return 0;
}
