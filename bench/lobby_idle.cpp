// The lobby at rest: the lobby program itself (its application object and
// real dialogs) logged in to the local test double of the platform's
// servers on 127.0.0.1, left alone for 10 s in game selection and then for
// 10 s in a room, with nothing happening; once on the memory frame
// (headless) and once on an X display (the SDL window), when an X server
// can be had: ORV_TEST_DISPLAY, else DISPLAY, else an Xvfb of this run's
// own. For each rest: what the lobby takes of the processor, as a share
// of one core (goal: under 0.5%), and how often its UI thread wakes (its
// voluntary context switches, from /proc) beside what the timers set on it
// ask for (the root dialog's 125 ms pump is one): at rest it wakes no more
// often than they ask. All the lobby's threads' wakes are printed too.
//
// Its two web panes show the demo pages, served by the web pages double in
// this process, each in a page process of its own. Once more on the memory
// frame, the same lobby without its page program (the panes show their
// error page, drawn in the lobby, and no process): with its two panes'
// processes the lobby at rest wakes no more often than without them, and
// the channel threads that watch them do not wake at all.
//
// The lobby runs in a process of its own (this program started again with
// --idle, the server's port, the frame and the site), so the figures are
// the lobby's alone: the server double runs in this process. The road
// driver's hand (a 15 ms timer on the lobby's UI thread) is stopped while
// the lobby rests.
// References beside them, in the same run: this process, the server
// double, over 10 s of the same rest; and a thread that does nothing but
// sleep and wake as often as the lobby's UI thread did, which is the floor
// under the lobby's share: on a busy virtual machine one sleep alone has
// been seen to cost 250 us of processor time and more.
//
// Also printed: what the lobby took before, in one run of this program on
// the developer's 8-core machine (otherwise idle), when its UI
// thread cut every wait to 50 ms (10 ms on a display, where other
// processes' mail was only looked at between waits) and its network thread
// went round every 50 ms; and before that, on the memory frame, when every
// hidden picture woke every 10 ms and every event woke every waiting thread.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/pagehost/PageProcess.h"
#include "lobby/select/GameSelectDlg.h"
#include "lobby/skin/HtmlCtrl.h"
#include "platform/ui/WinPrivate.h"
#include "tests/road/LobbyRoad.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/ProcStat.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualX.h"

namespace {

constexpr double kGoalPercent = 0.5;
constexpr int kIdleMs = 10000;
// What starts on entering a state (pictures, the first paints, the
// servers' lists) is let settle before the rest is measured.
constexpr int kSettleMs = 1500;
constexpr WORD kRoom = 101;

// What the lobby took before, by frame and state: share of a core, and its
// UI thread's and all its threads' wakes a second.
struct Before {
  double percent;
  double wakes;
  double allWakes;
};
struct Frame {
  const char* name;     // as printed
  const char* arg;      // the child's argument
  Before select, room;  // before the UI thread slept until its timers
};
const Frame kMemoryFrame{"memory frame", "memory", {0.73, 26.2, 46.1}, {0.75, 29.5, 49.4}};
const Frame kDisplay{"X display", "display", {1.60, 105.0, 124.8}, {1.77, 104.4, 124.2}};
// Before the pictures and waits rested (memory frame).
constexpr double kBeforeRestSelect = 4.10;
constexpr double kBeforeRestRoom = 5.61;
// What the lobby's threads other than its UI thread woke a second on the
// memory frame, with its two panes' page processes and without them, and
// the panes' channel threads among them, when those read the processes'
// clocks every 500 ms with nothing asked (one run of this program on the
// developer's 8-core machine, loaded by other builds).
struct PanesBefore {
  double withPanes;
  double without;
  double channels;
};
constexpr PanesBefore kPanesBeforeSelect{4.0, 0.0, 4.0};
constexpr PanesBefore kPanesBeforeRoom{4.0, 0.0, 4.0};
// One wake in a rest's 10 s, as a network packet may cause.
constexpr double kOneWake = 1000.0 / kIdleMs;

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

// How often thread `tid` of this process has gone to sleep of itself.
long VoluntarySwitches(const std::string& tid) {
  std::ifstream in("/proc/self/task/" + tid + "/status");
  std::string key;
  long value = -1;
  while (in >> key) {
    if (key == "voluntary_ctxt_switches:") {
      in >> value;
      break;
    }
    in.ignore(1 << 16, '\n');
  }
  return value;
}

// The same, summed over every thread of this process, or over those
// named `name`.
long AllVoluntarySwitches(const char* name = nullptr) {
  long sum = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    const std::string comm = orvtest::ReadIfThere(task.path().string() + "/comm").value_or("");
    if (name != nullptr && comm != name + std::string("\n")) continue;
    sum += std::max(0L, VoluntarySwitches(task.path().filename().string()));
  }
  return sum;
}

// What one thread that only sleeps and wakes `perSecond` times a second
// takes of a core here, now: the floor under any figure above.
double SleeperPercent(double perSecond, int ms) {
  if (perSecond <= 0) return 0;
  double percent = 0;
  std::thread sleeper([&] {
    std::mutex lock;
    std::condition_variable never;
    const auto period = std::chrono::microseconds(static_cast<long>(1e6 / perSecond));
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> g(lock);
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms)) never.wait_for(g, period);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    percent = 100.0 * (static_cast<double>(b.tv_sec - a.tv_sec) + static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e9) /
              wall;
  });
  sleeper.join();
  return percent;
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

// One rest: the lobby's share of a core, its UI thread's wakes a second
// and all its threads', and what its timers ask for.
struct Rest {
  double percent = -1;
  double wakes = -1;
  double allWakes = -1;
  double channelWakes = -1;  // of the threads that watch page processes
  int pages = 0;             // page processes running
  double asked = 0;          // timer firings a second
  std::string periods;
};

// The lobby at rest with the driver's hand stopped.
std::optional<Rest> LobbyRest(roadtest::CLobbyRun& r) {
  std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
  const HWND hand = r.Hand().m_hWnd;
  Rest rest;
  long ui = -1;
  if (!r.Hand().Run([&] {
        r.Hand().KillTimer(1);
        ui = static_cast<long>(syscall(SYS_gettid));
        for (const UINT period : platform::ui::TimerPeriods()) {
          rest.asked += 1000.0 / period;
          rest.periods += (rest.periods.empty() ? "" : ",") + std::to_string(period);
        }
      })) {
    return std::nullopt;
  }
  const std::string uiTask = std::to_string(ui);
  const long before = VoluntarySwitches(uiTask);
  const long allBefore = AllVoluntarySwitches();
  const long channelsBefore = AllVoluntarySwitches(CPageProcess::kChannelThreadName);
  rest.percent = RestPercent(kIdleMs);
  rest.wakes = static_cast<double>(VoluntarySwitches(uiTask) - before) * 1000.0 / kIdleMs;
  // Less this thread's own: one sleep.
  rest.allWakes = static_cast<double>(AllVoluntarySwitches() - allBefore - 1) * 1000.0 / kIdleMs;
  rest.channelWakes =
      static_cast<double>(AllVoluntarySwitches(CPageProcess::kChannelThreadName) - channelsBefore) * 1000.0 / kIdleMs;
  rest.pages = static_cast<int>(orvtest::ChildrenNamed(kHtmlPageProgram).size());
  ::SetTimer(hand, 1, 15, nullptr);  // carried over to the UI thread
  return rest;
}

// One lobby in this process against the server double at `port`, its web
// panes showing the pages of `site` ("-": no page program, so no page
// process); prints its rests as "rest <state> <percent> <wakes>
// <all wakes> <channel wakes> <page processes> <asked> <periods>".
bool OneLobby(int port, bool display, const std::string& site) {
  orvtest::TempDir folder;
  roadtest::LayOutProgramFolder(folder.path(), port, Demo());
  if (site == "-") {
    // The panes look for the page program in the program folder, which
    // is this program's: the lobby's own, without it, in its place.
    std::filesystem::remove(folder / kHtmlPageProgram);
    platform::SetProgramFolder(platform::ToSystemPath(folder.path()) + "\\");
  } else {
    std::ofstream settings(folder / "data/LobbyCfg.ini", std::ios::app | std::ios::binary);
    settings << "\r\n[WebPage]\r\nSite=" << site << "\r\n";
  }
  roadtest::CLobbyRun run(folder.path());
  const auto report = [](const char* state, const Rest& rest) {
    std::printf("rest %s %.3f %.2f %.2f %.2f %d %.2f %s\n", state, rest.percent, rest.wakes, rest.allWakes,
                rest.channelWakes, rest.pages, rest.asked, rest.periods.empty() ? "-" : rest.periods.c_str());
    std::fflush(stdout);
  };
  return run.Run(
      [&](roadtest::CLobbyRun& r) {
        bool shown = false;
        r.Hand().Run([&] { shown = platform::ui::DisplayRunning(); });
        if (shown != display) {
          std::fprintf(stderr, "lobby_idle: the lobby %s a display\n", shown ? "opened" : "did not open");
          return false;
        }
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
        const std::optional<Rest> selecting = LobbyRest(r);
        if (!selecting) return false;
        report("select", *selecting);
        if (!r.EnterRoom(kRoom, 4, nullptr)) {
          std::fprintf(stderr, "lobby_idle: the room did not open\n");
          return false;
        }
        const std::optional<Rest> inRoom = LobbyRest(r);
        if (!inRoom) return false;
        report("room", *inRoom);
        r.ClickItem(select->m_hWnd, CGameSelectDlg::IDC_WIN_CLOSE);
        return orvtest::WaitUntil([&] { return r.Ended(); }, roadtest::kStepMs);
      },
      display);
}

struct Rests {
  std::optional<Rest> select, room;
};

// Runs the lobby in a process of its own on `frame`, its panes showing
// `site` (see OneLobby); its rests.
Rests LobbyProcess(int port, const Frame& frame, const std::string& site) {
  Rests rests;
  orvtest::ChildProcess child;
  if (!child.Start({"/proc/self/exe", "--idle", std::to_string(port), frame.arg, site}, true)) return rests;
  std::string line;
  while (child.ReadLine(&line, 120000)) {
    char state[16] = {};
    char periods[256] = {};
    Rest rest;
    if (std::sscanf(line.c_str(), "rest %15s %lf %lf %lf %lf %d %lf %255s", state, &rest.percent, &rest.wakes,
                    &rest.allWakes, &rest.channelWakes, &rest.pages, &rest.asked, periods) != 8) {
      continue;
    }
    rest.periods = periods;
    (std::strcmp(state, "select") == 0 ? rests.select : rests.room) = rest;
  }
  if (child.Wait(120000) != 0) rests = Rests();
  return rests;
}

void Print(const char* state, const Frame& frame, const Rest& rest, const Before& before) {
  const bool cpu = rest.percent < kGoalPercent;
  const bool wakes = rest.wakes <= rest.asked;
  std::printf("lobby_idle_%s, %s (%d s at rest): %.2f%% of one core (goal: under %.1f%%, %s; before: %.2f%%)\n", state,
              frame.name, kIdleMs / 1000, rest.percent, kGoalPercent, cpu ? "met" : "NOT MET", before.percent);
  std::printf("  its UI thread woke %.1f times a second; its timers (%s ms) ask for %.1f (goal: no more, %s; "
              "before: %.1f); all its threads woke %.1f times a second (before: %.1f)\n",
              rest.wakes, rest.periods.c_str(), rest.asked, wakes ? "met" : "NOT MET", before.wakes, rest.allWakes,
              before.allWakes);
}

// The lobby at rest with its two panes' page processes beside the same
// lobby without them. Its UI thread's wakes are left out: they follow its
// timers (printed with each rest), and how often timers that fall due
// together wake it once varies from run to run.
bool PrintPanes(const char* state, const Rest& with, const Rest& without, const PanesBefore& before) {
  const double others = with.allWakes - with.wakes;
  const double othersWithout = without.allWakes - without.wakes;
  const bool met = with.channelWakes == 0 && others <= othersWithout + kOneWake;
  std::printf("lobby_idle_panes_%s, memory frame (%d s at rest): with its %d panes' page processes the lobby's "
              "threads other than its UI thread woke %.1f times a second, without them (%d page processes) %.1f "
              "(goal: no more, give or take one wake, and the panes' channel threads not at all: %s; before: %.1f "
              "against %.1f); the channel threads woke %.1f times a second (before: %.1f)\n",
              state, kIdleMs / 1000, with.pages, others, without.pages, othersWithout, met ? "met" : "NOT MET",
              before.withPanes, before.without, with.channelWakes, before.channels);
  return with.pages == 2 && without.pages == 0;
}

// The UI thread's wakes a second in the room, for the floor; -1 when the
// lobby did not reach its rests.
double Report(const Frame& frame, const Rests& rests) {
  if (!rests.select || !rests.room) {
    std::fprintf(stderr, "lobby_idle: on the %s the lobby did not reach its rests\n", frame.name);
    return -1;
  }
  Print("game_select", frame, *rests.select, frame.select);
  Print("room", frame, *rests.room, frame.room);
  return rests.room->wakes;
}

// The web pages double serving the demo pages in a process of its own;
// the site's address, "" when it did not start.
std::string StartPages(orvtest::ChildProcess* pages) {
  const int port = orvtest::StartWebPagesDouble(pages);
  return port == 0 ? std::string() : "http://127.0.0.1:" + std::to_string(port) + "/";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 4 && std::strcmp(argv[1], "--idle") == 0) {
    return OneLobby(std::atoi(argv[2]), std::strcmp(argv[3], kDisplay.arg) == 0, argv[4]) ? 0 : 1;
  }
  // The lobby keeps one copy per user and a registry of its own: both in
  // folders of this run.
  orvtest::TempDir runtime, config;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  orvtest::LobbyServerDouble server(Demo(), 0);
  orvtest::ChildProcess pages;
  const std::string site = StartPages(&pages);
  if (site.empty()) {
    std::fprintf(stderr, "lobby_idle: the web pages double did not start\n");
    return 1;
  }

  bool ok = true;
  double wakes = 0;
  {
    orvtest::ScopedEnv headless("ORV_HEADLESS", "1");
    const Rests with = LobbyProcess(server.port(), kMemoryFrame, site);
    wakes = Report(kMemoryFrame, with);
    const Rests without = LobbyProcess(server.port(), kMemoryFrame, "-");
    ok = wakes >= 0;
    if (!without.select || !without.room) {
      std::fprintf(stderr, "lobby_idle: without page processes the lobby did not reach its rests\n");
      ok = false;
    } else if (ok) {
      ok = PrintPanes("game_select", *with.select, *without.select, kPanesBeforeSelect);
      ok = PrintPanes("room", *with.room, *without.room, kPanesBeforeRoom) && ok;
    }
  }
  // The display the tests are given, else the user's, else one of our own.
  orvtest::VirtualX ownX;
  std::string display;
  for (const char* name : {"ORV_TEST_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(name);
    if (display.empty() && value != nullptr) display = value;
  }
  std::string why;
  if (display.empty() && ownX.Start(&why)) display = ownX.display;
  if (display.empty()) {
    std::printf("lobby_idle on an X display: not measured, no X server (%s)\n", why.c_str());
  } else {
    orvtest::ScopedEnv x("DISPLAY", display);
    orvtest::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    unsetenv("ORV_HEADLESS");
    const double onDisplay = Report(kDisplay, LobbyProcess(server.port(), kDisplay, site));
    ok = onDisplay >= 0 && ok;
    wakes = std::max(wakes, onDisplay);
  }
  const double reference = RestPercent(kIdleMs);
  const double floor = SleeperPercent(wakes, kIdleMs / 2);
  std::printf("before that, on the memory frame, when pictures and waits did not rest: %.2f%% in game selection, "
              "%.2f%% in the room\n",
              kBeforeRestSelect, kBeforeRestRoom);
  std::printf("reference, the server double's process over the same rest: %.3f%% of one core\n", reference);
  std::printf("reference, a thread that only sleeps and wakes %.1f times a second, here and now: %.3f%% of one core\n",
              wakes, floor);
  return ok ? 0 : 1;
}
