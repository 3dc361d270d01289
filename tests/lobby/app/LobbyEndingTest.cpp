// A lobby ended with pages shown: every page process's refused calls,
// those told early and those told only as it ends, are in the lobby's log
// file once the lobby process has gone, however it ends (SIGTERM, SIGINT,
// its own quit, as the close button asks for it), in every run. The
// lobby's application object in a process of its own (the probe with
// stand-in dialogs, its login dialog holding web panes), from a program
// folder of its own where the page process stand-in is the page program,
// confined as the page process is: each is refused `kill` before its page
// and `reboot` a moment after its pane has closed the channel; one that
// floods the channel as it ends, or tells too late, holds up neither the
// lobby's end nor the others' lines. No page process outlives the lobby,
// and nothing of the lobby stays in the runtime folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lobby/skin/HtmlCtrl.h"
#include "tests/road/RoadSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/ProcStat.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

const char kRefusedLine[] = "网页进程有系统调用被拒绝";
constexpr int kPanes = 4;
constexpr int kRuns = 3;

// The running processes `parent` started as `program`.
std::vector<pid_t> ProgramsOf(pid_t parent, const std::string& program) {
  std::vector<pid_t> found;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    const pid_t pid = static_cast<pid_t>(atoi(e.path().filename().c_str()));
    if (pid <= 0) continue;
    const orvtest::ProcStat stat = orvtest::ReadProcStat(e.path() / "stat");
    if (stat.parent == parent && stat.name == program.substr(0, 15) && stat.state != 'Z') found.push_back(pid);
  }
  return found;
}

// Whether `pid` is a process that has not ended.
bool Runs(pid_t pid) {
  const orvtest::ProcStat stat = orvtest::ReadProcStat("/proc/" + std::to_string(pid) + "/stat");
  return stat.state != 0 && stat.state != 'Z';
}

class LobbyEnding : public ::testing::Test {
 protected:
  LobbyEnding()
      : runtimeEnv_("XDG_RUNTIME_DIR", runtime_.path()),
        headless_("ORV_HEADLESS", "1"),
        stop_("ORV_PROBE_STOP", runtime_ / "stop") {}

  // The probe alone in a folder of its own, with its settings, faces and
  // libraries, the stand-in as its page program.
  void SetUp() override {
    const fs::path probe = orvtest::BuiltProgram("orv_lobby_app_probe");
    fs::copy_file(probe, folder_ / "orv_lobby_app_probe");
    for (const fs::directory_entry& e : fs::directory_iterator(probe.parent_path())) {
      if (e.path().extension() == ".so") fs::create_symlink(e.path(), folder_ / e.path().filename().string());
    }
    for (const char* part : {"data", "Face"}) {
      fs::copy(probe.parent_path() / part, folder_ / part, fs::copy_options::recursive);
    }
    fs::copy_file(orvtest::BuiltProgram("orv_page_standin"), folder_ / kHtmlPageProgram);
  }

  // Starts the lobby with a pane for each of `urls`, waits until each
  // shows its page, ends it by `signal` (0: its own quit), and waits for
  // it to end: its status, what it said, the page processes it had.
  int RunAndEnd(const std::vector<std::string>& urls, int signal, std::string* said, std::vector<pid_t>* processes) {
    std::string pages;
    for (const std::string& url : urls) pages += (pages.empty() ? "" : " ") + url;
    orvtest::ScopedEnv shown("ORV_PROBE_PAGES", pages);
    fs::remove_all(folder_ / "Err");
    fs::remove(runtime_ / "stop");
    orvtest::ChildProcess lobby;
    if (!lobby.Start({folder_ / "orv_lobby_app_probe", "--pages"}, true)) return -2;
    std::string line;
    while (line != "READY" && lobby.ReadLine(&line, orvtest::kHangMs)) *said += line + "\n";
    if (line != "READY") return -3;
    *processes = ProgramsOf(lobby.pid(), kHtmlPageProgram);
    if (signal != 0) {
      if (!lobby.Signal(signal)) return -4;
    } else {
      orvtest::WriteFile(runtime_ / "stop", "");
    }
    while (lobby.ReadLine(&line, orvtest::kHangMs)) *said += line + "\n";
    return lobby.Wait(orvtest::kHangMs);
  }

  // The log the lobby wrote in its folder, every file of it.
  std::string Log() const {
    std::string log;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder_ / "Err", ec)) {
      log += orvtest::ReadFile(e.path());
    }
    return log;
  }

  orvtest::TempDir runtime_;
  orvtest::TempDir folder_;
  orvtest::ScopedEnv runtimeEnv_;
  orvtest::ScopedEnv headless_;
  orvtest::ScopedEnv stop_;
};

TEST_F(LobbyEnding, EveryPageProcesssRefusedCallsAreLoggedHoweverTheLobbyEnds) {
  std::vector<std::string> urls;
  for (int i = 0; i < kPanes; ++i) {
    // `reboot` 200 ms after the pane closed the channel.
    urls.push_back("http://standin.test/pane" + std::to_string(i) + "/tells-early-and-late-200");
  }
  struct Case {
    const char* name;
    int signal;  // 0: the lobby's own quit
  };
  const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"its own quit", 0}};
  for (const Case& c : cases) {
    for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run + 1));
      std::string said;
      std::vector<pid_t> processes;
      ASSERT_EQ(RunAndEnd(urls, c.signal, &said, &processes), 0) << said;
      EXPECT_EQ(processes.size(), static_cast<size_t>(kPanes));
      const std::string log = Log();
      for (const std::string& url : urls) {
        EXPECT_EQ(orvtest::Occurrences(log, url + " " + kRefusedLine + ": kill"), 1) << url << "\n" << log;
        EXPECT_EQ(orvtest::Occurrences(log, url + " " + kRefusedLine + ": reboot"), 1) << url << "\n" << log;
      }
      EXPECT_EQ(orvtest::Occurrences(log, kRefusedLine), 2 * kPanes) << log;
      for (const pid_t pid : processes) EXPECT_FALSE(Runs(pid)) << pid;
      EXPECT_EQ(roadtest::NamedObjectFiles(runtime_.path()), std::vector<std::string>{});
    }
  }
}

// Page processes that flood the channel as the lobby ends, or tell their
// last word only after the second they are heard for, hold up neither the
// lobby's end nor another's last word: they are killed, what they told in
// time is logged, the rest is not, and nothing of them is left.
TEST_F(LobbyEnding, APageProcessThatFloodsOrTellsTooLateAsTheLobbyEndsIsKilledAndTheOthersAreLogged) {
  const std::string told = "http://standin.test/told/tells-early-and-late-200";
  const std::string late = "http://standin.test/late/tells-early-and-late-3000";
  const std::string floods = "http://standin.test/floods/floods-at-end";
  std::string said;
  std::vector<pid_t> processes;
  ASSERT_EQ(RunAndEnd({told, late, floods}, SIGTERM, &said, &processes), 0) << said;
  EXPECT_EQ(processes.size(), 3u);
  const std::string log = Log();
  EXPECT_EQ(orvtest::Occurrences(log, told + " " + kRefusedLine + ": kill"), 1) << log;
  EXPECT_EQ(orvtest::Occurrences(log, told + " " + kRefusedLine + ": reboot"), 1) << log;
  EXPECT_EQ(orvtest::Occurrences(log, late + " " + kRefusedLine + ": kill"), 1) << log;
  EXPECT_EQ(orvtest::Occurrences(log, kRefusedLine), 3) << log;
  for (const pid_t pid : processes) EXPECT_FALSE(Runs(pid)) << pid;
  EXPECT_EQ(roadtest::NamedObjectFiles(runtime_.path()), std::vector<std::string>{});
}

}  // namespace
