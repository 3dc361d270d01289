// The lobby at rest: the lobby program itself (its application object and
// real dialogs, headless) logged in to the local test double of the
// platform's servers on 127.0.0.1, left alone for 10 s in game selection
// and then for 10 s in a room, with nothing happening. What it takes of the
// processor meanwhile, as a share of one core. Goal: under 1% in both.
//
// The lobby runs in a process of its own (this program started again with
// --idle and the server's port), so the figure is the lobby's alone: the
// server double runs in this process. The road driver's hand (a 15 ms
// timer on the lobby's UI thread) is stopped while the lobby rests.
// Reference beside it, in the same run: this process, the server double,
// over 10 s of the same rest. Also printed: what the lobby took before its
// animated pictures and waits learnt to rest (measured on the developer's
// 8-core machine with this program: 4.1% in game selection, 5.6% in the
// room), when every hidden picture woke every 10 ms and every event woke
// every waiting thread.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "lobby/select/GameSelectDlg.h"
#include "tests/road/LobbyRoad.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr double kGoalPercent = 1.0;
constexpr int kIdleMs = 10000;
// What starts on entering a state (pictures, the first paints, the
// servers' lists) is let settle before the rest is measured.
constexpr int kSettleMs = 1500;
constexpr WORD kRoom = 101;
constexpr double kBeforeSelect = 4.10;
constexpr double kBeforeRoom = 5.61;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The share of one core this process takes over `ms` of doing nothing
// itself (the calling thread sleeps).
double RestPercent(int ms) {
  const double before = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return 100.0 * (ProcessCpuSeconds() - before) / wall;
}

orvtest::LobbyDemoData Demo() {
  orvtest::LobbyDemoData demo;
  std::string error;
  if (!orvtest::LobbyServerDouble::LoadDemo(platform::GetProgramFolder() + "lobby_double_demo.ini", &demo, &error)) {
    std::fprintf(stderr, "lobby_idle: %s\n", error.c_str());
    std::exit(1);
  }
  return demo;
}

// The lobby at rest with the driver's hand stopped; its share of a core.
double LobbyRest(roadtest::CLobbyRun& r) {
  std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
  const HWND hand = r.Hand().m_hWnd;
  if (!r.Hand().Run([&] { r.Hand().KillTimer(1); })) return -1;
  const double percent = RestPercent(kIdleMs);
  ::SetTimer(hand, 1, 15, nullptr);  // carried over to the UI thread
  return percent;
}

struct Rest {
  double select = -1;
  double room = -1;
};

// One lobby in this process against the server double at `port`.
Rest OneLobby(int port) {
  orvtest::TempDir folder;
  roadtest::LayOutProgramFolder(folder.path(), port, Demo());
  roadtest::CLobbyRun run(folder.path());
  Rest rest;
  run.Run([&](roadtest::CLobbyRun& r) {
    if (!r.FillLogin("路人甲", "secret")) {
      std::fprintf(stderr, "lobby_idle: the login dialog did not take the server, name and password\n");
      return false;
    }
    r.PressLogin();
    if (!r.AnswerBox(nullptr, nullptr)) {
      std::fprintf(stderr, "lobby_idle: no welcome notice after the login\n");
      return false;
    }
    CLobbyGameSelectDlg* select = r.Select();
    if (select == nullptr ||
        !r.Hand().WaitFor([&] { return roadtest::Shown(select) && select->GetTree().GetCount() > 0; })) {
      std::fprintf(stderr, "lobby_idle: game selection did not show its tree\n");
      return false;
    }
    rest.select = LobbyRest(r);
    if (!r.EnterRoom(kRoom, 4, nullptr)) {
      std::fprintf(stderr, "lobby_idle: the room did not open\n");
      return false;
    }
    rest.room = LobbyRest(r);
    r.ClickItem(select->m_hWnd, CGameSelectDlg::IDC_WIN_CLOSE);
    return orvtest::WaitUntil([&] { return r.Ended(); }, roadtest::kStepMs);
  });
  return rest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--idle") == 0) {
    const Rest rest = OneLobby(std::atoi(argv[2]));
    std::printf("idle_percent=%.3f %.3f\n", rest.select, rest.room);
    return rest.select < 0 || rest.room < 0 ? 1 : 0;
  }
  // The lobby keeps one copy per user and a registry of its own: both in
  // folders of this run.
  orvtest::TempDir runtime, config;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  setenv("ORV_HEADLESS", "1", 1);

  orvtest::LobbyServerDouble server(Demo(), 0);
  orvtest::ChildProcess child;
  if (!child.Start({"/proc/self/exe", "--idle", std::to_string(server.port())}, true)) return 1;
  std::string line;
  double select = -1, room = -1;
  while (child.ReadLine(&line, 120000)) {
    if (line.rfind("idle_percent=", 0) == 0) std::sscanf(line.c_str() + 13, "%lf %lf", &select, &room);
  }
  if (child.Wait(120000) != 0 || select < 0 || room < 0) {
    std::fprintf(stderr, "lobby_idle: the lobby did not reach its rests\n");
    return 1;
  }
  const double reference = RestPercent(kIdleMs);
  const auto verdict = [](double p) { return p < kGoalPercent ? "met" : "NOT MET"; };
  std::printf("lobby_idle_game_select (%d s at rest): %.2f%% of one core (goal: under %.0f%%, %s; before the "
              "pictures and waits rested: %.2f%%)\n",
              kIdleMs / 1000, select, kGoalPercent, verdict(select), kBeforeSelect);
  std::printf("lobby_idle_room (%d s at rest): %.2f%% of one core (goal: under %.0f%%, %s; before: %.2f%%)\n",
              kIdleMs / 1000, room, kGoalPercent, verdict(room), kBeforeRoom);
  std::printf("reference, the server double's process over the same rest: %.3f%% of one core\n", reference);
  return 0;
}
