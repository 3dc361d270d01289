// The web pane's page process, and a pane that survives it: what the
// process inherits and the limits it runs under, a process killed in the
// middle of a page, pages that run away in it, and a stand-in for it
// (orv_page_standin) that lies or ends in every way the pane must
// survive (a layout after a pointer event too). Each time: the error
// page, one log line saying why, and the next page shows. Also through
// the stand-in: the page's deadline, the processor time the pane counts
// (and a page in use never ended for it), what it gave up, how it is
// confined, and links followed as written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lobby/pagehost/PageProcess.h"
#include "lobby/skin/HtmlCtrl.h"
#include "lobby/webpage/PageChannel.h"
#include "tests/lobby/PageStandIn/StandInHex.h"
#include "tests/lobby/skin/PaneTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Gallery.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LogWatch.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ProcStat.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

using orvtest::ChildrenNamed;
using panetest::CHostWnd;
using panetest::ClickClient;
using panetest::InkIn;
using panetest::PumpUntil;
using panetest::ShownAt;
using standin::Hex;

namespace {

const char kErrorTitle[] = "无法打开网页";
const char kEndedLine[] = "网页进程已终止";
const char kRefusedLine[] = "网页进程有系统调用被拒绝";
constexpr COLORREF kStandInGreen = RGB(0, 0xC0, 0);

// The pane's page process, once it runs: the processes of earlier cases
// are heard for a second as their panes end them, so it is the one left
// when they have gone. Before the pane's own has started, an earlier
// case's would be taken for it: see NoPageProcessLeft.
pid_t OnePageProcess() {
  pid_t pid = 0;
  PumpUntil([&] {
    const std::vector<pid_t> running = ChildrenNamed(kHtmlPageProgram);
    if (running.size() == 1) pid = running.front();
    return pid != 0;
  });
  return pid;
}

// Whether no page process is left (waited for), those of earlier cases
// too, heard for a second as their panes ended them: the next one to run
// is the pane's.
bool NoPageProcessLeft() {
  return PumpUntil([] { return ChildrenNamed(kHtmlPageProgram).empty(); });
}

class PageProcessTest : public panetest::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(std::filesystem::exists(orvtest::BuiltProgram(kHtmlPageProgram)))
        << "the page process " << kHtmlPageProgram << " is not built beside the tests";
    ASSERT_TRUE(host.Make(20, 20, 420, 260));
    ASSERT_TRUE(pane.Create(CRect(10, 10, 410, 250), &host, 1500));
  }

  bool Loaded() {
    return PumpUntil([&] { return !pane.GetBusy(); });
  }
  void Open(const std::string& url) {
    pane.Navigate(url.c_str());
    ASSERT_TRUE(Loaded());
  }
  void SaveGallery(const char* name) {
    UpdateWindow(host.m_hWnd);
    HDC dc = GetDC(host.m_hWnd);
    EXPECT_TRUE(platform::SaveDCPng(dc, orvtest::GalleryPath(name)));
    ReleaseDC(host.m_hWnd, dc);
  }
  bool ShowsTheErrorPage() {
    return pane.GetLocationName() == kErrorTitle && InkIn(pane.m_hWnd, RECT{0, 0, 400, 60}, RGB(255, 255, 255)) > 50;
  }

  CHostWnd host;
  panetest::CRecordingPane pane;
};

// The real page process.
class RealPageProcess : public PageProcessTest {
 protected:
  void SetUp() override {
    PageProcessTest::SetUp();
    LocalReply page;
    page.body = "<html><head><title>ordinary</title></head><body style=\"background-color:#ff0000\">x</body></html>";
    server.Set("/page.html", page);
  }
  void ExpectThePageShows() {
    Open(server.Url("/page.html"));
    EXPECT_STREQ(pane.GetLocationName(), "ordinary");
    EXPECT_EQ(ShownAt(pane.m_hWnd, 200, 200), RGB(255, 0, 0));
  }

  using LocalReply = orvtest::LocalHttpServer::Reply;
  orvtest::LocalHttpServer server;
};

TEST_F(RealPageProcess, InheritsOnlyItsChannelAndNoSecretAndRunsWithinItsLimits) {
  const orvtest::ScopedEnv login("ORV_AUTO_LOGIN", "*&1&name&password");
  const orvtest::ScopedEnv proxy("http_proxy", "http://127.0.0.1:9/");
  const orvtest::ScopedEnv lang("LANG", "zh_CN.UTF-8");
  // A descriptor of the lobby's that a started program would keep.
  const int inheritable = open("/dev/null", O_RDONLY);
  ASSERT_GE(inheritable, 0);
  ExpectThePageShows();
  const pid_t pid = OnePageProcess();
  ASSERT_NE(pid, 0);
  const std::string proc = "/proc/" + std::to_string(pid);

  std::map<int, std::string> descriptors;
  for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd")) {
    const std::string target = std::filesystem::read_symlink(entry.path()).string();
    // Its own /proc entries it may read, which it holds so that they stay
    // the ones its confinement names.
    if (target.rfind(proc + "/", 0) == 0) continue;
    descriptors[atoi(entry.path().filename().c_str())] = target;
  }
  ASSERT_EQ(descriptors.size(), 5u);
  for (int fd = 0; fd < 3; ++fd) EXPECT_EQ(descriptors[fd], "/dev/null") << fd;
  EXPECT_EQ(descriptors[pagechannel::kChannelFd].rfind("socket:", 0), 0u) << descriptors[3];
  EXPECT_EQ(descriptors[pagechannel::kPictureFd].rfind("/memfd:", 0), 0u) << descriptors[4];
  close(inheritable);

  const std::string environ = orvtest::ReadFile(proc + "/environ");
  std::set<std::string> names;
  for (size_t at = 0; at < environ.size();) {
    const size_t end = environ.find('\0', at);
    const std::string entry = environ.substr(at, end - at);
    names.insert(entry.substr(0, entry.find('=')));
    at = end == std::string::npos ? environ.size() : end + 1;
  }
  EXPECT_EQ(names.count("ORV_AUTO_LOGIN"), 0u);
  EXPECT_EQ(names.count("http_proxy"), 0u);
  EXPECT_EQ(names.count("HOME"), 0u);
  EXPECT_EQ(names.count("LANG"), 1u);
  // The lobby's home under a name of its own.
  if (getenv("HOME") != nullptr) {
    EXPECT_NE(environ.find(std::string("ORV_LOBBY_HOME=") + getenv("HOME") + '\0'), std::string::npos);
  }
  const std::set<std::string> allowed = {
      "LANG",           "LC_ALL",          "LC_CTYPE",      "FONTCONFIG_FILE", "FONTCONFIG_PATH",
      "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "ASAN_OPTIONS",    "UBSAN_OPTIONS",
      "LSAN_OPTIONS",   "TSAN_OPTIONS",    "ORV_LOBBY_HOME"};
  for (const std::string& name : names) EXPECT_EQ(allowed.count(name), 1u) << name;
  // Its arguments name the port of its page, which it may connect to.
  const std::string commandLine = orvtest::ReadFile(proc + "/cmdline");
  EXPECT_NE(commandLine.find(std::string("\0--ports=") + std::to_string(server.port()) + '\0'), std::string::npos)
      << commandLine;

  const std::string limits = orvtest::ReadFile(proc + "/limits");
  const auto limit = [](const std::string& of, const std::string& name) {
    const size_t at = of.find(name);
    return at == std::string::npos ? std::string() : of.substr(at + 26, 42);
  };
  // No limit of its own on its processor time: the pane counts it, and a
  // limit for its life would end a page being read.
  const std::string lobbyLimits = orvtest::ReadFile("/proc/self/limits");
  EXPECT_EQ(limit(limits, "Max cpu time"), limit(lobbyLimits, "Max cpu time"));
  std::istringstream file(limit(limits, "Max file size"));
  std::string fileSoft, fileHard;
  file >> fileSoft >> fileHard;
  EXPECT_EQ(fileSoft + " " + fileHard, "0 0");
  if (pagechannel::LimitsAddressSpace()) {
    std::istringstream space(limit(limits, "Max address space"));
    unsigned long long spaceSoft = 0;
    space >> spaceSoft;
    EXPECT_EQ(spaceSoft, pagechannel::kAddressSpaceBytes);
  }
}

TEST_F(RealPageProcess, KilledInTheMiddleOfAPageShowsTheErrorPageThenTheNextPageShows) {
  LocalReply stalled;
  stalled.stallBeforeHeaders = true;
  server.Set("/slow.html", stalled);
  // The process killed must be the pane's, which may not have started
  // by the time it is looked for.
  ASSERT_TRUE(NoPageProcessLeft());
  orvtest::LogWatch log;
  pane.Navigate(server.Url("/slow.html").c_str());
  const pid_t pid = OnePageProcess();
  ASSERT_NE(pid, 0);
  EXPECT_TRUE(pane.GetBusy());
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  ASSERT_TRUE(Loaded());
  EXPECT_TRUE(ShowsTheErrorPage());
  EXPECT_STREQ(pane.GetLocationURL(), server.Url("/slow.html").c_str());
  EXPECT_EQ(log.Count(kEndedLine), 1);
  EXPECT_EQ(log.Count("SIGKILL"), 1);
  SaveGallery("skin/webpane_killed.png");
  ExpectThePageShows();
  EXPECT_EQ(ChildrenNamed(kHtmlPageProgram).size(), 1u);  // the killed one is gone
}

TEST_F(RealPageProcess, APageThatRunsAwayIsEndedAtItsLimitAndTheNextPageShows) {
  struct Case {
    const char* name;
    std::string html;
    bool shown;  // made cheap in the process rather than ended or refused
  };
  std::string floats = "<html><body>";
  for (int i = 0; i < 24000; ++i) floats += "<i style=float:left>x</i>";
  const Case cases[] = {
      {"24,000 floats", floats, false},
      // Once the end of the process by std::bad_alloc; its span is clamped.
      {"a cell of 2,000,000,000 columns", "<html><body><table><tr><td colspan=2000000000>x</td></tr></table>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalReply reply;
    reply.body = c.html;
    server.Set("/away.html", reply);
    orvtest::LogWatch log;
    Open(server.Url("/away.html"));
    EXPECT_EQ(ShowsTheErrorPage(), !c.shown);
    // Ended, or refused in the process before it ran away.
    EXPECT_EQ(log.Count(kEndedLine) + log.Count("网页超出限制"), c.shown ? 0 : 1) << log.Since();
    ExpectThePageShows();
  }
}

// A page of 300 pictures shows the 256 a page may hold, and the log says
// why the other 44 are blank.
TEST_F(RealPageProcess, APageOfMorePicturesThanItMayHoldShowsThoseItHoldsAndTheLogSaysWhy) {
  LocalReply picture;
  picture.body = orvtest::MakeJpeg(10, 10, 90, [](int, int) { return 0x00C000u; });
  // 30 a row, 10 rows: all within the pane.
  std::string html = "<html><body style=\"margin:0\">";
  for (int i = 0; i < 300; ++i) {
    const std::string path = "/p" + std::to_string(i) + ".jpg";
    server.Set(path, picture);
    html += "<img style=\"position:absolute;left:" + std::to_string(i % 30 * 10) + "px;top:" +
            std::to_string(i / 30 * 10) + "px\" src=\"" + path + "\">";
  }
  LocalReply page;
  page.body = html + "</body></html>";
  server.Set("/pictures.html", page);
  orvtest::LogWatch log;
  Open(server.Url("/pictures.html"));
  SaveGallery("skin/webpane_300_pictures.png");
  int shown = 0;
  for (int i = 0; i < 300; ++i) {
    const COLORREF at = ShownAt(pane.m_hWnd, i % 30 * 10 + 5, i / 30 * 10 + 5);
    const bool green = GetGValue(at) > 150 && GetRValue(at) < 80;
    // The first 256, in the page's order.
    EXPECT_EQ(green, i < 256) << i;
    shown += green ? 1 : 0;
  }
  EXPECT_EQ(shown, 256);
  EXPECT_EQ(log.Count(server.Url("/pictures.html") +
                      " 网页部分资源未能取得, 已略去: 44 style sheets and pictures left out (44 past the 256 pictures a "
                      "page may hold)"),
            1)
      << log.Since();
}

// A program built beside the tests in the page process's place: a program
// folder of its own where OrvHtmlPage is that program.
class ProgramInItsPlace : public PageProcessTest {
 protected:
  explicit ProgramInItsPlace(const char* program) : m_program(program) {}
  void SetUp() override {
    PageProcessTest::SetUp();
    const std::string built = orvtest::BuiltProgram(m_program);
    ASSERT_TRUE(std::filesystem::exists(built)) << m_program << " is not built beside the tests";
    std::filesystem::create_symlink(built, folder / kHtmlPageProgram);
    platform::SetProgramFolder(platform::ToSystemPath(folder.path()) + "\\");
  }
  void TearDown() override {
    pane.DestroyWindow();
    platform::SetProgramFolder("");
    PageProcessTest::TearDown();
  }

  orvtest::TempDir folder;

 private:
  const char* m_program;
};

// The stand-in in the page process's place.
class StandInProcess : public ProgramInItsPlace {
 protected:
  StandInProcess() : ProgramInItsPlace("orv_page_standin") {}
  void ExpectAnHonestPage() {
    Open("http://standin.test/honest");
    EXPECT_STREQ(pane.GetLocationName(), "stand-in");
    EXPECT_EQ(ShownAt(pane.m_hWnd, 200, 100), kStandInGreen);
  }
};

// The stand-in's address that writes `bytes` onto the channel before an
// honest page.
std::string Sending(const std::string& bytes) { return "sends-" + Hex(bytes); }

// A confinement report that says it names `count` calls, names `calls`,
// and counts `unnamed` more.
std::string Report(DWORD abi, const std::vector<LONG>& calls, DWORD count, DWORD unnamed) {
  std::string numbers;
  for (const LONG call : calls) numbers.append(reinterpret_cast<const char*>(&call), sizeof call);
  return pagechannel::Frame(pagechannel::kConfinement, pagechannel::ConfinementRecord{abi, count, unnamed}, numbers);
}
std::string Report(DWORD abi, const std::vector<LONG>& calls) {
  return Report(abi, calls, static_cast<DWORD>(calls.size()), 0);
}
// A report of the record's first two fields alone, without its count of
// the calls it does not name.
std::string ReportWithoutItsCount(DWORD abi) {
  const DWORD record[2] = {abi, 0};
  const pagechannel::FrameHeader header{pagechannel::kConfinement, sizeof record};
  return std::string(reinterpret_cast<const char*>(&header), sizeof header) +
         std::string(reinterpret_cast<const char*>(record), sizeof record);
}

TEST_F(StandInProcess, AProcessThatLiesOrEndsShowsTheErrorPageThenTheNextPageShows) {
  ExpectAnHonestPage();
  struct Case {
    std::string lie;
    std::string why;  // in the log line
  };
  const std::string silence = "no answer within " + std::to_string(pagechannel::AnswerLimitMs() / 1000) + " s";
  const Case cases[] = {
      {"height-1e9", "a page 1000000000 pixels high"},
      {"negative-link-count", "4294967295 links"},
      {"picture-over-its-memory", "larger than its slot"},
      {"picture-over-its-band", "rows high"},
      {"title-of-10-mb", "a frame of 10485760 bytes"},
      {"title-over-its-bound", "a title of 1025 bytes"},
      {"title-not-utf8", "a title that is not clean UTF-8"},
      {"address-past-its-frame", "a link address past its frame"},
      {"area-of-no-link", "a link area of no link"},
      {"area-off-the-page", "a link area off the page"},
      {"reasons-past-given-up", "reasons for 3 of 2 left out"},
      {"reason-over-its-bound", "a reason for what was left out of 97 bytes"},
      {"garbage", "a frame of unknown type"},
      {"request-of-its-own", "a request of its own"},
      {"wrong-width", "pixels wide"},
      {"picture-before-layout", "a picture before its layout"},
      {"picture-of-no-request", "a picture nobody asked for"},
      {"slot-7", "a picture in slot 7"},
      {"done-for-open", "done with no layout"},
      {"silent", silence},
      {"exits-42", "the page process ended with exit code 42"},
      {"exits-7", "it could not confine itself (exit code 7)"},
      {"killed-mid-answer", "ended by SIGKILL"},
      {"page-breaks", "the page failed as it was drawn or as the pointer moved over it (exit code 3)"},
      {"crashes", "SIGILL"},
      {"allocates", "SIGABRT"},
      {"floods-busy", "busy frames in"},
      // Confinement reports.
      {"report-of-600-calls", "a confinement report of 600 refused calls"},
      {Sending(Report(6, {SYS_kill, SYS_fcntl}, 3, 0)), "a confinement report cut short"},
      {Sending(ReportWithoutItsCount(6)), "a confinement report cut short"},
      {Sending(Report(6, {SYS_kill, SYS_fcntl}, 1, 0)), "bytes after a confinement report"},
      {Sending(Report(6, {SYS_kill, SYS_fcntl, SYS_kill})), "naming a refused call twice"},
      {Sending(Report(1000, {})), "a confinement report of Landlock ABI 1000"},
      {Sending(Report(6, {}) + Report(5, {SYS_kill})), "a confinement report of another Landlock ABI"},
      {Sending(Report(6, {SYS_kill, SYS_fcntl}) + Report(6, {SYS_kill})), "adds no refused call"},
      {Sending(Report(6, {SYS_kill}) + Report(6, {SYS_kill})), "adds no refused call"},
      {Sending(Report(6, {SYS_kill}) + Report(6, {SYS_fcntl, SYS_socket})), "adds no refused call"},
      // ...and the calls refused past those named.
      {Sending(Report(6, {SYS_kill}, 1, 5) + Report(6, {SYS_kill}, 1, 5)), "adds no refused call"},
      {Sending(Report(6, {SYS_kill, SYS_fcntl}) + Report(6, {SYS_kill}, 1, 9)), "adds no refused call"},
      {Sending(Report(6, {SYS_kill}, 1, 5) + Report(6, {SYS_kill, SYS_fcntl}, 2, 3)),
       "a confinement report of 3 unnamed refused calls after one of 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lie.substr(0, 64));
    if (c.lie == "allocates" && !pagechannel::LimitsAddressSpace()) continue;  // sanitizer builds
    orvtest::LogWatch log;
    Open("http://standin.test/" + c.lie);
    EXPECT_TRUE(ShowsTheErrorPage());
    EXPECT_EQ(log.Count(kEndedLine), 1);
    EXPECT_EQ(log.Count(c.why), 1) << log.Since();
    ExpectAnHonestPage();
  }
}

// A pointer event answered with the page laid out again, as when a hover
// moves what the page holds: a layout within every bound a layout has,
// and its picture, is the pane's page (its scroll range follows it); one
// that lies, or comes where no layout may, ends the process as any lie
// does.
TEST_F(StandInProcess, APointerEventsLayoutIsTakenWithinTheRulesAndALieEndsTheProcess) {
  const auto scrolledHeight = [&] {
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    pane.GetScrollInfo(SB_VERT, &si);
    return si.nMax + 1;
  };
  struct Case {
    const char* page;
    const char* why;  // in the log line; none for an honest answer
  };
  const Case cases[] = {
      {"relays-honestly", nullptr},
      {"relays-height-1e9", "a page 1000000000 pixels high"},
      {"relays-negative-link-count", "4294967295 links"},
      {"relays-wrong-width", "pixels wide"},
      {"relays-twice", "a layout nobody asked for"},
      {"relays-after-done", "a layout nobody asked for"},
      {"relays-then-done", "done with a layout and no picture"},
      {"relays-with-an-old-picture", "a picture of another layout"},
  };
  int x = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    orvtest::LogWatch log;
    Open(std::string("http://standin.test/") + c.page);
    EXPECT_STREQ(pane.GetLocationName(), "stand-in");
    EXPECT_EQ(scrolledHeight(), 3 * 240);
    POINT p{x += 10, 100};
    ClientToScreen(pane.m_hWnd, &p);
    platform::ui::MouseMove(p.x, p.y);
    if (c.why == nullptr) {
      ASSERT_TRUE(PumpUntil([&] { return scrolledHeight() == 5 * 240; }));
      EXPECT_EQ(ShownAt(pane.m_hWnd, 200, 100), kStandInGreen);
      EXPECT_EQ(log.Count(kEndedLine), 0) << log.Since();
      continue;
    }
    ASSERT_TRUE(PumpUntil([&] { return ShowsTheErrorPage(); }));
    EXPECT_EQ(log.Count(kEndedLine), 1);
    EXPECT_EQ(log.Count(c.why), 1) << log.Since();
  }
  // Laid out anew past what a page may cost: the error page, as for a page
  // refused as it opens, and the log says why once.
  orvtest::LogWatch log;
  Open("http://standin.test/relays-refused");
  EXPECT_FALSE(pane.ShowsErrorPage());
  POINT p{20, 100};
  ClientToScreen(pane.m_hWnd, &p);
  platform::ui::MouseMove(p.x, p.y);
  ASSERT_TRUE(PumpUntil([&] { return pane.ShowsErrorPage(); }));
  EXPECT_EQ(log.Count("/relays-refused 网页超出限制, 不予显示: over a bound"), 1) << log.Since();
  EXPECT_EQ(log.Count(kEndedLine), 0);
  ExpectAnHonestPage();
}

TEST_F(StandInProcess, AProcessThatStopsAfterItsPageIsEndedAndTheErrorPageShows) {
  for (const char* way : {"stops-after-page", "closes-channel-after-page"}) {
    SCOPED_TRACE(way);
    orvtest::LogWatch log;
    Open(std::string("http://standin.test/") + way);
    EXPECT_STREQ(pane.GetLocationName(), "stand-in");
    // A new width asks for a layout that never comes.
    pane.SetWindowPos(nullptr, 0, 0, 300, 240, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(PumpUntil([&] { return pane.GetLocationName() == kErrorTitle; }));
    EXPECT_FALSE(pane.GetBusy());
    EXPECT_TRUE(ShowsTheErrorPage());
    EXPECT_EQ(log.Count(kEndedLine), 1);
    pane.SetWindowPos(nullptr, 0, 0, 400, 240, SWP_NOMOVE | SWP_NOZORDER);
    ExpectAnHonestPage();
  }
}

TEST_F(StandInProcess, APageNotLaidOutByItsDeadlineAndAnAnswersTimeIsEndedHoweverBusyItSays) {
  pane.SetPageDeadline(250);
  struct Case {
    const char* page;
    bool shown;
  };
  const Case cases[] = {
      // Busy past the deadline, then its page within an answer's time.
      {"busy-then-honest", true},
      {"busy-for-ever", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    orvtest::LogWatch log;
    Open(std::string("http://standin.test/") + c.page);
    EXPECT_EQ(ShowsTheErrorPage(), !c.shown);
    EXPECT_EQ(pane.GetLocationName() == "stand-in", c.shown);
    EXPECT_EQ(log.Count(kEndedLine), c.shown ? 0 : 1) << log.Since();
    EXPECT_EQ(log.Count("laid out no page by the page's deadline of 0.2 s and"), c.shown ? 0 : 1) << log.Since();
  }
  ExpectAnHonestPage();
}

// The pane's count of processor time with a budget short enough for a
// test.
class ShortBudget : public StandInProcess {
 protected:
  static constexpr DWORD kBudgetMs = 500;
  void SetUp() override {
    StandInProcess::SetUp();
    CPageProcess::SetCpuBudgetForTests(kBudgetMs);
  }
  void TearDown() override {
    CPageProcess::SetCpuBudgetForTests(0);
    StandInProcess::TearDown();
  }
};

TEST_F(ShortBudget, AProcessOverItsProcessorTimeIsEndedHoweverItSpendsIt) {
  pane.SetPageDeadline(2000);
  ExpectAnHonestPage();
  struct Case {
    const char* page;
    const char* why;
  };
  const Case cases[] = {
      {"spins", "over its processor time for one request (0.5 s)"},
      // A fetch's time is left out as far as one core's, and only until
      // the page's deadline.
      {"spins-on-threads-while-busy", "over its processor time for one request (0.5 s)"},
      // Its page shown, it spins with nothing to answer.
      {"spins-when-idle", "spent over 0.5 s of processor time with nothing to answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    orvtest::LogWatch log;
    pane.Navigate((std::string("http://standin.test/") + c.page).c_str());
    ASSERT_TRUE(PumpUntil([&] { return ShowsTheErrorPage(); }));
    EXPECT_FALSE(pane.GetBusy());
    EXPECT_EQ(log.Count(kEndedLine), 1);
    EXPECT_EQ(log.Count(c.why), 1) << log.Since();
    ExpectAnHonestPage();
  }
}

TEST_F(ShortBudget, AProcessAnsweringEveryMoveInTimeWhileSixThreadsSpinIsEndedForMoreThanOneCore) {
  // A budget that an answer's 250 ms on six cores stays well within, so
  // that only the count beyond one core can end it.
  constexpr DWORD kBudget = 6 * kBudgetMs;
  CPageProcess::SetCpuBudgetForTests(kBudget);
  orvtest::LogWatch log;
  Open("http://standin.test/spins-six-threads-while-answering");
  EXPECT_STREQ(pane.GetLocationName(), "stand-in");
  const pid_t pid = OnePageProcess();
  ASSERT_NE(pid, 0);
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  const double cpuBefore = orvtest::ReadProcStat(stat).cpuMs;
  const auto movesBegan = std::chrono::steady_clock::now();
  // The pointer keeps moving, much faster than the moves are answered: a
  // request is always waiting for its answer, none for the process's
  // allowance with nothing to answer.
  int moves = 0;
  const bool ended = PumpUntil([&] {
    POINT p{20 + 10 * (++moves % 2), 100};
    ClientToScreen(pane.m_hWnd, &p);
    platform::ui::MouseMove(p.x, p.y);
    return ShowsTheErrorPage();
  });
  if (!ended) {
    // The process is a session of its own, which a loaded machine may
    // hold to one session's share of the processors: then its threads
    // never had more than a core between them, and it is rightly left
    // alone. It never had more than its budget beyond one core.
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - movesBegan;
    const orvtest::ProcStat now = orvtest::ReadProcStat(stat);
    ASSERT_NE(now.state, 0) << "ended, yet the pane shows no error page";
    EXPECT_LE(now.cpuMs - cpuBefore - wall.count(), kBudget + 500.0) << log.Since();
    EXPECT_EQ(log.Count(kEndedLine), 0) << log.Since();
    return;
  }
  EXPECT_FALSE(pane.GetBusy());
  EXPECT_EQ(log.Count(kEndedLine), 1);
  EXPECT_EQ(log.Count("spent over 3 s of processor time beyond one core's worth"), 1) << log.Since();
  EXPECT_EQ(log.Count("processor time"), 1) << log.Since();
  ExpectAnHonestPage();
}

TEST_F(ShortBudget, AFetchsProcessorTimeIsLeftOutAndAPageInUseIsNeverEndedForWhatItSpends) {
  orvtest::LogWatch log;
  // Twice the budget, spent while it says it is fetching.
  Open("http://standin.test/fetches-costly-then-honest");
  EXPECT_STREQ(pane.GetLocationName(), "stand-in");
  // Each answer costs a third of the budget, all of them together many
  // budgets: laid out again, hovered, scrolled.
  Open("http://standin.test/costly-" + std::to_string(kBudgetMs / 3));
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    pane.SetWindowPos(nullptr, 0, 0, i % 2 == 0 ? 300 : 400, 240, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(Loaded());
    POINT p{20 + 10 * i, 100};
    ClientToScreen(pane.m_hWnd, &p);
    platform::ui::MouseMove(p.x, p.y);
    platform::ui::MouseWheel(i < 6 ? -WHEEL_DELTA : WHEEL_DELTA);
    platform::ui::PumpMessages();
    EXPECT_STREQ(pane.GetLocationName(), "stand-in");
    EXPECT_EQ(ShownAt(pane.m_hWnd, 150, 100), kStandInGreen);
  }
  EXPECT_EQ(log.Count(kEndedLine), 0) << log.Since();
}

TEST_F(StandInProcess, TheCallsAProcessWasRefusedAreLoggedByNameOnceEachAsTheyAreTold) {
  // Told as they grew; 4242 is no call of this architecture.
  const std::string page =
      Sending(Report(6, {}) + Report(6, {SYS_kill}) + Report(6, {SYS_kill, SYS_fcntl, 4242}));
  orvtest::LogWatch log;
  Open("http://standin.test/" + page);
  EXPECT_STREQ(pane.GetLocationName(), "stand-in");
  // In the log while the process lives, each call once.
  EXPECT_EQ(log.Count(page + " " + kRefusedLine + ": kill"), 1) << log.Since();
  EXPECT_EQ(log.Count(page + " " + kRefusedLine + ": fcntl, call 4242"), 1) << log.Since();
  EXPECT_EQ(log.Count(kRefusedLine), 2) << log.Since();
  const pid_t ended = OnePageProcess();
  ExpectAnHonestPage();  // which ends it
  ASSERT_TRUE(PumpUntil([&] { return kill(ended, 0) != 0; }));
  EXPECT_EQ(log.Count(kRefusedLine), 2) << log.Since();
  EXPECT_EQ(log.Count(kEndedLine), 0);
  EXPECT_EQ(log.Count("Landlock"), 0);
}

// A page process whose main thread holds or spins once a library met
// refused calls has told its pane of them, from a thread of its own, by
// the time the pane ends it for silence or for processor time: the log
// names them. (The stand-in is confined as the page process is, and is
// refused `reboot` 20 times at the pane's first request after its page.)
TEST_F(ShortBudget, AProcessThatHoldsOrSpinsAfterRefusedCallsIsEndedAndTheyAreNamed) {
  struct Case {
    const char* page;
    const char* why;
  };
  const Case cases[] = {
      {"refused-then-holds", "the page process gave no answer within"},
      {"refused-then-spins", "over its processor time for one request (0.5 s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    orvtest::LogWatch log;
    const std::string url = std::string("http://standin.test/") + c.page;
    Open(url);
    EXPECT_STREQ(pane.GetLocationName(), "stand-in");
    // The pointer over the page: a request the process never answers.
    POINT p{50, 100};
    ClientToScreen(pane.m_hWnd, &p);
    platform::ui::MouseMove(p.x, p.y);
    ASSERT_TRUE(PumpUntil([&] { return ShowsTheErrorPage(); })) << log.Since();
    EXPECT_EQ(log.Count(url + " " + kRefusedLine + ": reboot"), 1) << log.Since();
    EXPECT_EQ(log.Count(kRefusedLine), 1) << log.Since();
    EXPECT_EQ(log.Count(kEndedLine), 1) << log.Since();
    EXPECT_EQ(log.Count(c.why), 1) << log.Since();
    ExpectAnHonestPage();
  }
}

// A process the pane ends is heard for a second at most, whatever it does
// with it: what it tells honestly as it ends is logged, a lie ends the
// hearing and is not believed, and one that floods the channel or stays
// (as every stand-in does, its channel open) is killed; the next page
// shows, and no process is left. The second is the pane's own: it is
// measured from the pane's ending of the process to its being gone, as
// the pane's thread took it, and holds within a little past it.
TEST_F(StandInProcess, AProcessThePaneEndsIsHeardForASecondAtMostWhateverItSays) {
  constexpr LONG kHearingBoundMs = 1000 + 500;
  struct Case {
    std::string way;
    std::string logged;  // the refused-call line's names, "" for none
  };
  const Case cases[] = {
      {"tells-at-end-" + Hex(Report(6, {SYS_kill, SYS_fcntl})), "kill, fcntl"},
      {"tells-at-end-" + Hex(Report(6, {SYS_kill, SYS_fcntl}, 3, 0)), ""},  // cut short
      {"tells-at-end-" + Hex(Report(6, {SYS_kill}) + Report(6, {SYS_kill})), "kill"},  // adds nothing
      {"floods-at-end", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    orvtest::LogWatch log;
    const std::string url = "http://standin.test/" + c.way;
    Open(url);
    EXPECT_STREQ(pane.GetLocationName(), "stand-in");
    const pid_t ended = OnePageProcess();
    CPageProcess::LongestEndingMsForTests();
    ExpectAnHonestPage();  // which ends it
    LONG endingMs = -1;
    ASSERT_TRUE(PumpUntil([&] {
      endingMs = std::max(endingMs, CPageProcess::LongestEndingMsForTests());
      return endingMs >= 0 && kill(ended, 0) != 0;
    }));
    EXPECT_LE(endingMs, kHearingBoundMs);
    ASSERT_TRUE(PumpUntil([&] { return c.logged.empty() || log.Count(kRefusedLine) > 0; }));
    EXPECT_EQ(log.Count(url + " " + kRefusedLine + ": " + c.logged), c.logged.empty() ? 0 : 1) << log.Since();
    EXPECT_EQ(log.Count(kRefusedLine), c.logged.empty() ? 0 : 1) << log.Since();
    EXPECT_EQ(log.Count(kEndedLine), 0) << log.Since();
    EXPECT_EQ(ChildrenNamed(kHtmlPageProgram).size(), 1u);
  }
}

// What the refused-call lines logged of the page `url` say after their
// head, joined as one list; each line whole, its other fields left out.
std::string RefusedCallsLogged(const std::string& text, const std::string& url) {
  const std::string head = url.substr(0, 256) + " " + kRefusedLine + ": ";
  std::string told;
  for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
    const size_t from = at + head.size();
    const size_t end = text.find("  ", from);  // the line's other fields follow
    told += (told.empty() ? "" : ", ") + text.substr(from, end - from);
  }
  return told;
}

// "call 600, call 601": the names of the numbers from `first` below
// `end`, none of them a call of this architecture's.
std::string UnknownCalls(LONG first, LONG end) {
  std::string names;
  for (LONG call = first; call < end; ++call) {
    names += (names.empty() ? "" : ", ") + std::string("call ") + std::to_string(call);
  }
  return names;
}

TEST_F(StandInProcess, TheCallsAProcessWasRefusedAreLoggedWholeOnAsManyLinesAsTheyTake) {
  // More names than a log line holds: no number is a call of this
  // architecture's past 1,000.
  std::vector<LONG> calls;
  for (LONG call = 5000; call < 5000 + 120; ++call) calls.push_back(call);
  const std::string page = Sending(Report(6, calls));
  orvtest::LogWatch log;
  Open("http://standin.test/" + page);
  ExpectAnHonestPage();  // which ends it
  // Logged in order: the last name comes on the last line.
  ASSERT_TRUE(PumpUntil([&] { return log.Count("call 5119") > 0; }));
  const int lines = log.Count(kRefusedLine);
  EXPECT_GT(lines, 1);
  // Each line whole, the names in order across them.
  EXPECT_EQ(RefusedCallsLogged(log.Since(), "http://standin.test/" + page), UnknownCalls(5000, 5000 + 120));
  EXPECT_EQ(log.Count("call 5119"), 1);
}

// The page process itself in its place, made to be refused 300 different
// calls once confined (orv_page_refusing): 128 before it first tells its
// pane how it is confined, 72 more just after, 100 more after its last
// frame, in a pane nobody touches.
class RefusingPageProcess : public ProgramInItsPlace {
 protected:
  RefusingPageProcess() : ProgramInItsPlace("orv_page_refusing") {}
  void SetUp() override {
    ProgramInItsPlace::SetUp();
    orvtest::LocalHttpServer::Reply page;
    page.body = "<html><head><title>ordinary</title></head><body style=\"background-color:#ff0000\">x</body></html>";
    server.Set("/page.html", page);
  }

  orvtest::LocalHttpServer server;
};

TEST_F(RefusingPageProcess, TheCallsRefusedPastTheNamesItHoldsAndAfterItsLastFrameAreCountedInTheLog) {
  const std::string url = server.Url("/page.html");
  const std::string unnamed = "另有 172 个被拒绝的系统调用未列出名称";
  orvtest::LogWatch log;
  Open(url);
  EXPECT_STREQ(pane.GetLocationName(), "ordinary");
  EXPECT_EQ(ShownAt(pane.m_hWnd, 200, 200), RGB(255, 0, 0));
  // Its lines are logged as it ends, the count of the calls it does not
  // name last.
  pane.DestroyWindow();
  ASSERT_TRUE(PumpUntil([&] { return log.Count("个被拒绝的系统调用未列出名称") > 0; })) << log.Since();
  ASSERT_TRUE(NoPageProcessLeft());
  // The 128 it names, then the count of those past them: 72 that came in
  // a report of its own (the pane took it and ended nothing), 100 that it
  // told as the pane ended it.
  EXPECT_EQ(RefusedCallsLogged(log.Since(), url), UnknownCalls(600, 728) + ", " + unnamed);
  EXPECT_EQ(log.Count(unnamed), 1);
  EXPECT_EQ(log.Count(kEndedLine), 0) << log.Since();
}

TEST_F(StandInProcess, AKernelWithoutLandlockOrItsNetworkRulesIsLoggedOnceARun) {
  CPageProcess::ForgetNoLandlockNoticeForTests();
  orvtest::LogWatch log;
  for (const DWORD abi : {6u, 0u, 0u}) {
    SCOPED_TRACE(abi);
    Open("http://standin.test/" + Sending(Report(abi, {})));
    EXPECT_STREQ(pane.GetLocationName(), "stand-in");
    EXPECT_EQ(log.Count("the page process is confined by its seccomp filter alone"), abi == 0 ? 1 : 0)
        << log.Since();
  }
  EXPECT_EQ(log.Count("内核没有 Landlock"), 1);
  EXPECT_EQ(log.Count("has no network rules"), 0);
  CPageProcess::ForgetNoLandlockNoticeForTests();
  for (const DWORD abi : {3u, 1u, 4u}) {
    SCOPED_TRACE(abi);
    Open("http://standin.test/" + Sending(Report(abi, {})));
    EXPECT_STREQ(pane.GetLocationName(), "stand-in");
  }
  EXPECT_EQ(log.Count("the kernel's Landlock (ABI 3) has no network rules, the page process may connect to any port"),
            1)
      << log.Since();
  EXPECT_EQ(log.Count("has no network rules"), 1);
  EXPECT_EQ(log.Count(kEndedLine), 0);
}

TEST_F(StandInProcess, APageThatGaveUpSomeOfWhatItLinksShowsAndTheLogSaysHowMuchOnce) {
  const char kGivenUpLine[] =
      "/gives-up-3 网页部分资源未能取得, 已略去: 3 style sheets and pictures left out (2 not fetched in time; 1 "
      "Couldn't resolve host name)";
  orvtest::LogWatch log;
  Open("http://standin.test/gives-up-3");
  EXPECT_STREQ(pane.GetLocationName(), "stand-in");
  EXPECT_EQ(ShownAt(pane.m_hWnd, 200, 100), kStandInGreen);
  // Laid out again at a new width, it is the same page with the same loss.
  pane.SetWindowPos(nullptr, 0, 0, 300, 240, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(Loaded());
  EXPECT_EQ(ShownAt(pane.m_hWnd, 200, 100), kStandInGreen);
  pane.SetWindowPos(nullptr, 0, 0, 400, 240, SWP_NOMOVE | SWP_NOZORDER);
  ExpectAnHonestPage();  // which gave up nothing
  EXPECT_EQ(log.Count(kGivenUpLine), 1) << log.Since();
  EXPECT_EQ(log.Count("网页部分资源未能取得"), 1) << log.Since();
  EXPECT_EQ(log.Count(kEndedLine), 0);
}

// 300 pictures on as many ports not allowed and 12 more for two other
// reasons: the line names every reason, then as many ports as it holds,
// whole, and counts the rest.
TEST_F(StandInProcess, TheLogLineOfWhatAPageGaveUpHoldsWholeReasonsAndCountsTheRest) {
  const std::string url = "http://standin.test/gives-up-300";
  orvtest::LogWatch log;
  Open(url);
  EXPECT_STREQ(pane.GetLocationName(), "stand-in");
  ASSERT_TRUE(PumpUntil([&] { return log.Count("网页部分资源未能取得") > 0; }));
  const std::string text = log.Since();
  const std::string head = "[警告]" + url + " 网页部分资源未能取得, 已略去: ";
  const size_t at = text.find(head);
  ASSERT_NE(at, std::string::npos) << text;
  // The line's text, before the log's other fields: had it been longer
  // than a log line holds, the log would have cut its end.
  const std::string line = text.substr(at, text.find("  ", at) - at);
  const std::string said = line.substr(head.size());
  const std::string listed = "312 style sheets and pictures left out (300 on ports not allowed: 10000, 10001, ";
  ASSERT_EQ(said.rfind(listed, 0), 0u) << said;
  const std::regex counted(", (1[0-9]{4}) and ([0-9]+) other ports; 10 not fetched in time; 2 HTTP status 404\\)$");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(said, m, counted)) << said;
  // The ports listed, 10000 up to the last whole one, and those counted
  // make up the 300.
  EXPECT_EQ(std::stoi(m[1]) - 10000 + 1 + std::stoi(m[2]), 300) << said;
  EXPECT_EQ(log.Count("网页部分资源未能取得"), 1);
}

TEST_F(StandInProcess, ALinkIsFollowedAsWrittenWhateverItsCharacters) {
  struct Case {
    const char* name;
    std::string link;     // UTF-8, as the page gives it
    std::string hooked;   // GBK, as OnBeforeNavigate2 and GetLocationURL give it
    std::string fetched;  // UTF-8, as the page process is asked for it
  };
  // This file's plain literals are GBK, its u8 literals UTF-8.
  const std::string echo = "http://standin.test/echo/";
  const std::string ascii = echo + "a-b_c.html?x=1&y=2#top";
  const std::string encoded = echo + "%E4%B8%AD%20x%25";
  const Case cases[] = {
      {"ASCII", ascii, ascii, ascii},
      {"GBK Chinese", echo + u8"商城/价格.html", echo + "商城/价格.html", echo + u8"商城/价格.html"},
      {"a character GBK lacks", echo + u8"😀x", echo + "%F0%9F%98%80x", echo + "%F0%9F%98%80x"},
      {"mixed", echo + u8"价格😀é한?q=中 文", echo + "价格%F0%9F%98%80é%ED%95%9C?q=中 文",
       echo + u8"价格%F0%9F%98%80é%ED%95%9C?q=中 文"},
      {"already percent-encoded", encoded, encoded, encoded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pane.navigations.clear();
    Open("http://standin.test/links-to-" + Hex(c.link));
    ClickClient(pane.m_hWnd, 20, 10);
    ASSERT_TRUE(PumpUntil([&] { return !pane.GetBusy() && pane.GetLocationName() != "stand-in"; }));
    ASSERT_EQ(pane.navigations.size(), 2u);
    EXPECT_EQ(pane.navigations[1], c.hooked);
    EXPECT_EQ(std::string(pane.GetLocationURL()), c.hooked);
    EXPECT_EQ(std::string(pane.GetLocationName()), "opened " + Hex(c.fetched));
  }
}

TEST_F(PageProcessTest, WithoutThePageProgramThePaneShowsTheErrorPageAndSaysWhy) {
  orvtest::TempDir empty;
  platform::SetProgramFolder(platform::ToSystemPath(empty.path()) + "\\");
  orvtest::LogWatch log;
  pane.Navigate("http://127.0.0.1:2/page.html");
  const bool loaded = Loaded();
  platform::SetProgramFolder("");
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(ShowsTheErrorPage());
  EXPECT_EQ(log.Count("网页打开失败"), 1);
  EXPECT_EQ(log.Count(std::string(kHtmlPageProgram) + " could not be started"), 1) << log.Since();
}

// The tests find page processes by reading the /proc entries of every
// process, any of which may end between the listing and the reading, or
// while its entry is read: such an entry reads as gone, never as an error.
TEST(ProcEntries, OfAProcessThatEndedReadAsGone) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (;;) pause();
  }
  const std::string stat = "/proc/" + std::to_string(child) + "/stat";
  const int opened = open(stat.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(opened, 0);
  EXPECT_EQ(orvtest::ReadProcStat(stat).parent, getpid());
  EXPECT_TRUE(orvtest::ReadIfThere(stat).has_value());
  kill(child, SIGKILL);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  ASSERT_GE(opened, 0);
  // Opened again through the descriptor of the entry as it was, the entry
  // opens, and its process is found gone as it is read.
  const std::string reopened = "/proc/self/fd/" + std::to_string(opened);
  for (const std::string& path : {stat, reopened}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(orvtest::ReadIfThere(path).has_value());
    EXPECT_EQ(orvtest::ReadFile(path), "");
    EXPECT_EQ(orvtest::ReadProcStat(path).state, 0);
  }
  close(opened);
}

TEST(PageChannelText, IsMadeCleanAndCutAtACharactersEnd) {
  struct Case {
    const char* name;
    std::string text;
    size_t most;
    std::string clean;
  };
  const std::string zhong = "\xE4\xB8\xAD";  // UTF-8
  const std::string replacement = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"clean text stays", "title " + zhong, 100, "title " + zhong},
      {"cut before a character that does not fit", "ab" + zhong, 4, "ab"},
      {"a broken sequence",
       "a\xE4\xB8"
       "b",
       100, "a" + replacement + replacement + "b"},
      {"a byte that starts nothing", "a\xFF", 100, "a" + replacement},
      {"control characters", std::string("a\x01\x7F\tb\n", 6), 100, "a" + replacement + replacement + "\tb\n"},
      {"NUL goes", std::string("a\0b", 3), 100, "ab"},
      {"a surrogate's bytes", "\xED\xA0\x80", 100, replacement + replacement + replacement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string clean = pagechannel::CleanUtf8(c.text, c.most);
    EXPECT_EQ(clean, c.clean);
    EXPECT_TRUE(pagechannel::IsCleanUtf8(clean));
    EXPECT_LE(clean.size(), c.most);
  }
  EXPECT_FALSE(pagechannel::IsCleanUtf8("a\x01"));
  EXPECT_FALSE(pagechannel::IsCleanUtf8("\xC0\x80"));  // an over-long NUL
}

}  // namespace
