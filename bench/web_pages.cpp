// What a page costs the lobby, now that pages run in a page process of
// their own.
//
// BM_Pane: each page of the hostile review, of the bounds' edges and of
// the last round (cells of 2,000,000,000 and 10,000,000 columns, words
// made by a linked sheet's content, a wide row over 5,000 rows, 24,000
// z-index values, :not() selectors over 24,000 paragraphs, one 4 MB word,
// 24,000 floats, 256 pictures of 4000 x 4000 pixels) and of the last
// review (1,100 links of 2,000 bytes; 700 relative links under an address
// of 3,500 bytes; a sheet dripping a byte every 15 s; 40 sheets and 300
// pictures on a server that never answers; a page sent a byte a second),
// opened in a real pane with its message loop from a web server of its
// own process (the web pages double; the slow servers in this process),
// then held: the pointer moved over it, the pane
// scrolled, and away to another page. Each prints what became of it
// (shown, refused: the error page by the page's bounds, failed: the error
// page as the page could not be fetched, limit: the error page as the
// page process ran out of memory at its limit, killed: the page process
// ended at its limit of time) and, beside their goals: the time until the
// page's first picture or the error page showed (goal: 1 s, unless killed
// at its limit; for the slow servers, the page's deadline and the answer
// limit after it), the growth
// of the lobby's resident memory at its peak (goal: under 16 MB), and the
// UI thread's longest step by the clock and in its own processor time
// (goal: under 20 ms). A table of all pages against the goals ends the
// run.
//
// BM_Page: the same review and edge pages made (CHtmlPage::FromBytes),
// laid out at the pane's width and drawn in this process, as the page
// process does, with the peak memory it took; beside them, for reference,
// an ordinary shop page of tables, lists and links.
//
// BM_Request: the heaviest pages within every bound a page is held to
// (190,000 Chinese characters of GBK text, in paragraphs of 200 and in
// one; 700 KB of bytes no GBK character has, read as GBK; 99,000 words,
// in paragraphs of 100 and in one), each opened in a bare page process
// as a pane opens it, in the lobby's largest pane (745 x 610), from a
// server of this process: the page process's processor time from the
// request to its first band, and of it in the kernel, the median of
// three processes, beside the goal of a third of a request's budget.
// BM_Phases: the same steps in a fresh process of this program, each
// step's processor time. BM_Read: a long notice of 87,000 pixels in that
// pane, the wheel turned 8 and then 20 notches a second (3 lines a notch)
// for 6 s each, then the pointer moved along its lines 60 times a second
// for 5 s: the page process's processor time a second (goal: 150 ms).
// BM_Hover: GBK notices of 30 and 300 sections whose links change colour
// and take an underline under the pointer (10,904 and 108,914 pixels high
// in that pane), each opened in a bare page process, the band around
// each of three views (the top, the middle, the end) asked for, and the
// pointer moved along the line of every link the view shows, 10 pixels a
// move, from the words before it over it to the words after it and back
// (720 moves, 80 of them hover changes): the page process's processor
// time a move, the median of 5 runs of each notice taken in turn, beside
// the goals of 5 ms and of the longer notice costing at most 1.5 times
// the shorter. BM_Names: a lawful page with a picture on each of 128 host
// names (resolved through a hosts file the page process is given), opened
// in 20 fresh bare page processes: the pictures shown and counted in the
// worst run, and the page process's peak address space beside the goal of
// 384 MB (its limit is 512 MB).
//
// Names looked up from a name server, in a network of the benchmark's own
// (tests/lobby/htmlpage/PrivateNetwork.h), whose name server double
// answers a name's A question with 127.0.0.1 and its AAAA question with
// none. The C library sends the two side by side with sendmmsg, which the
// page process's filter refuses; its handler of refused calls sends them
// by send. BM_Lookups: a lookup's time (both kinds of address, as libcurl
// asks), the server on the same machine, 20 and 100 ms away, the mean of
// 64 names each way, each by a process of the network in the same run:
// the page process's way (confined as it confines itself) beside the
// resolver's own (unconfined, side by side by sendmmsg), goal at most 1.1
// times it, and one question at a time (RES_OPTIONS=single-request, the
// way before), with the questions that came while another waited.
// BM_Names/..._https_names_by_a_name_server_N_ms_away: a lawful page of
// pictures on 64 and 128 https names, the server 0, 20 and 100 ms away,
// opened in 15 fresh page processes and, run by run beside them, in 15
// fresh processes of this program serving it with the page process's own
// code unconfined, its resolver the C library's own way: the pictures
// shown in the worst run (goal: all), the time until they showed, and the
// median of the runs' ratios (goal: at most 1.1).
//
// Lookups one at a time, before (8 cores, load average 50-55): 2.7 ms a
// lookup on the same machine against 1.5 side by side; 43.9 ms from a
// server 20 ms away against 21.5, one round trip more (1.05 of a lookup
// side by side). Every picture on 64 and 128 https names shown in every
// run, in 749 and 1,220 ms (median; 932 and 1,563 the worst), at a peak
// of 192 MB. Both questions at once by send, now (load average 5-6): a
// lookup 1.30, 20.54 and 100.85 ms against the resolver's own 1.35, 20.57
// and 100.68 (one at a time: 2.39, 40.98, 201.06); the pages 0.97-1.04
// times the resolver's own at 0, 20 and 100 ms (64 names 153, 297, 654
// ms; 128 names 311, 499, 1,130), every picture shown in every run; at
// load average 13, 0.95-1.01 times.
//
// The pictures on 128 names (8 cores, load average 14), before: every run
// lost 22 pictures or more, none of them counted, at a peak of 507 MB (a
// heap of the C library's, 64 MB of address space, and a stack of 8 MB for
// each thread libcurl looks a name up on); another time 3 runs of 20 lost
// some. After (load average 18-26, 40 runs): all 128 shown in every run,
// at a peak of 191 MB.
//
// Measured (8 cores, load average under 1), before: the heaviest pages
// 590-680 ms a request (0.9-1.9 s at load average 11-40, past the
// budget), the wheel 100 and 303 ms a second, the pointer 911 ms a
// second (every band and every move went over the whole page). After:
// 270-420 ms a request (the Chinese pages the most), the wheel 17 and 50
// ms a second, the pointer 22 ms a second. What a request spends now:
// litehtml making some 200,000 elements, about half of it (and the fresh
// memory they take, 100-150 ms in the kernel in this virtual machine);
// laying the page out twice, with and without the scroll bar's room
// (70-110 ms); the drawing layer rendering every glyph it measures (some
// 130 ms of the Chinese pages); the page parsed twice, for its bounds and
// by litehtml (10-45 ms).
//
// The pointer over the notices (8 cores, load average 10-17), before:
// 0.87-0.99 and 3.9-5.2 ms a move, the longer 4.0-5.3 times the shorter:
// each hover change went over the whole page three times (litehtml
// finding the element under the pointer again, restyling, and the next
// band measuring again what paints where). After: 0.51-0.67 and 0.60-0.88
// ms, 1.2-1.4 times (once 1.7, at load average 15); most of it is the
// band drawn again after each hover change (4-5 ms, which a busy machine
// makes vary by a fifth), the rest grows only with the blocks side by side
// at the pointer's level (litehtml looks at each child of the element it
// goes into: 0.03-0.07 ms a move more for the longer notice, measured in
// one process), and the first move reads the page's pointer selectors
// (12 ms for the longer).
//
// Measured before the page process (one core): the review's pages refused
// in at most 168 ms and 3 MB; the largest pages within the bounds (38,000
// spans; 99,000 words; 190,000 Chinese characters) 435 ms and 47 MB,
// 191 ms and 42 MB, 190 ms and 46 MB, made on a thread of the lobby and
// drawn on its UI thread, which they held for up to 31 ms; the last
// round's pages took the lobby down (an abort, gigabytes, seconds of UI
// thread for every paint or mouse move).
//
// With the page process (8 cores, load average 4): every page shown or
// refused within 818 ms (spans_38000; small pages 60-120 ms, of which
// 50-60 ms of processor time in the page process: its start, fontconfig,
// the font), the last round's nine killed at the processor time of one
// request after 1.05-1.07 s; the lobby's memory grew by at most 8 MB at
// its peak (a band's copy), the UI thread's longest step 8 ms. With the
// machine loaded (load average 9-14) pages took two to three times as
// long by the clock, their processor time the same.
//
// The last review's pages, before one deadline a page: both link pages
// the error page (an answer of 2.2-2.4 MB refused as a lie); a silent
// server cost 20 s a file, one after another (11 minutes for 32 sheets,
// 85 for 256 pictures), a sheet dripping a byte every 15 s and a page sent
// a byte a second without end. With it (8 cores, load average 60-70): the
// link pages shown in 270-473 ms with the first links that fit, the
// lobby's memory growing 7.5-8.9 MB (the links and a band's copy); the
// dripping sheet, the silent sheets and the silent pictures shown at
// 15.2-15.3 s, the page sent a byte a second the error page at 15.4 s,
// each for 160-240 ms of processor time; the UI thread's longest step
// under 12 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netdb.h>
#include <resolv.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lobby/htmlpage/PageSandbox.h"
#include "lobby/htmlpage/PageServer.h"
#include "lobby/skin/HtmlCtrl.h"
#include "lobby/webpage/HtmlBounds.h"
#include "lobby/webpage/HtmlPage.h"
#include "lobby/webpage/PageChannel.h"
#include "lobby/webpage/PageLinks.h"
#include "platform/image/Image.h"
#include "platform/ui/Desktop.h"
#include "tests/lobby/htmlpage/ConfinedChild.h"
#include "tests/lobby/htmlpage/PrivateNetwork.h"
#include "tests/lobby/htmlpage/RealPageProcess.h"
#include "tests/lobby/webpage/HostilePages.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DnsServerDouble.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/LogWatch.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ProcStat.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 240;
constexpr double kGoalMs = 1000;
constexpr double kGoalRssMb = 16;
constexpr double kGoalUiMs = 20;

// ---------------------------------------------------------------------------
// Pages

// A page and the files it links, by path below the server's root.
struct BenchPage {
  std::string name;
  std::map<std::string, std::string> files;
  std::string open = "page.html";  // below the page's folder
  std::string url;                 // opened instead, when not empty
  // Waits for what may never come: shown or given up by the page's
  // deadline and the answer limit after it, rather than the second.
  bool deadline = false;
};

BenchPage Single(const std::string& name, const std::string& html) {
  BenchPage page;
  page.name = name;
  page.files["page.html"] = html;
  return page;
}

using hostilepages::Repeat;

// A PNG of `width` x `height` pixels of one colour, with a text chunk that
// makes each picture's bytes its own.
std::string Png(int width, int height, int which) {
  static std::string made;
  if (made.empty()) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF3366CCu);
    const orvtest::TempDir folder;
    platform::image::WritePng(folder / "picture.png", pixels.data(), width, height, width, false);
    made = orvtest::ReadFile(folder / "picture.png");
  }
  const std::string text = std::string("Comment") + '\0' + "picture " + std::to_string(which);
  std::string chunk(4, '\0');
  const uint32_t length = static_cast<uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) chunk[i] = static_cast<char>(length >> (24 - 8 * i));
  const std::string body = "tEXt" + text;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  chunk += body;
  for (int i = 0; i < 4; ++i) chunk += static_cast<char>(crc >> (24 - 8 * i));
  // After the signature (8 bytes) and the header chunk (25).
  return made.substr(0, 33) + chunk + made.substr(33);
}

// The pages of the last round of the review.
std::vector<BenchPage> LastRoundPages() {
  std::vector<BenchPage> pages;
  pages.push_back(Single("colspan_2000000000", "<html><body><table><tr><td colspan=2000000000>x</td></tr></table>"));
  BenchPage words =
      Single("before_words_of_a_400_kb_sheet",
             "<html><head><link rel=stylesheet href=\"words.css\"></head><body>" + Repeat("<p>x</p>", 1000));
  words.files["words.css"] = "p::before { content: \"" + Repeat("w ", 200000) + "\" }";
  pages.push_back(words);
  pages.push_back(Single("colspan_10000000", "<html><body><table><tr><td colspan=10000000>x</td></tr></table>"));
  pages.push_back(Single("colspan_5000_over_5000_rows", "<html><body><table><tr><td colspan=5000>x</td></tr>" +
                                                            Repeat("<tr><td>x</td></tr>", 5000) + "</table>"));
  std::string zindex = "<html><body>";
  for (int i = 0; i < 24000; ++i) {
    zindex += "<div style=\"position:relative;z-index:" + std::to_string(i) + "\">x</div>";
  }
  pages.push_back(Single("z_index_24000", zindex));
  pages.push_back(Single("not_selectors_over_24000_p",
                         "<html><head><style>p:not(:nth-child(2n+1)) { color: red } p:not(.a) { color: blue } "
                         "p:not(#b) { color: green }</style></head><body>" +
                             Repeat("<p>x</p>", 24000)));
  pages.push_back(Single("one_4_mb_word", "<html><body><p>" + std::string(4000000, 'w')));
  pages.push_back(Single("floats_24000", "<html><body>" + Repeat("<i style=float:left>x</i>", 24000)));
  BenchPage pictures;
  pictures.name = "pngs_256_of_4000x4000";
  std::string html = "<html><body>";
  for (int i = 0; i < 256; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    pictures.files[name] = Png(4000, 4000, i);
    html += "<img src=\"" + name + "\" width=10 height=10>";
  }
  pictures.files["page.html"] = html;
  pages.push_back(pictures);
  return pages;
}

// Servers that answer slowly or never, in this process: the web pages
// double answers at once.
struct SlowServers {
  SlowServers() {
    dripping.Set("/sheet.css", orvtest::LocalHttpServer::Dripping(std::string(4096, ' '), 15000));
    bytePerSecond.Set("/page.html", orvtest::LocalHttpServer::Dripping("<html><body>" + Repeat("x ", 20000), 1000));
    // Reached as a page's servers are, whatever their ports.
    CPageProcess::AllowServersForTests({silent.Url("/"), dripping.Url("/")});
  }
  orvtest::SilentHttpServer silent;
  orvtest::LocalHttpServer dripping;
  orvtest::LocalHttpServer bytePerSecond;
};
SlowServers& Slow() {
  static SlowServers servers;
  return servers;
}

// The last review's pages: lawful pages linking more than a layout answer
// holds, and pages whose files come slowly or never.
std::vector<BenchPage> DeadlinePages(const std::string& siteRoot) {
  std::vector<BenchPage> pages;
  // 1,100 links of 2,000 bytes each, in a page of 27 KB.
  const std::string base = siteRoot + "links/" + std::string(2000 - siteRoot.size() - 11, 'b') + "/";
  std::string links = "<html><head><base href=\"" + base + "\"></head><body>";
  for (int i = 0; i < 1100; ++i) links += "<a href=\"" + std::to_string(i) + "\">" + std::to_string(i) + "</a> ";
  pages.push_back(Single("links_1100_of_2000_bytes", links));
  // 700 relative links under an address of 3,500 bytes (in folders of 250
  // characters: a file name is at most 255).
  const std::string name = "links_700_under_a_3500_byte_address";
  size_t left = 3500 - siteRoot.size() - name.size() - std::strlen("/page.html");
  std::string folder;
  for (; left > 251; left -= 251) folder += std::string(250, 'f') + "/";
  folder += std::string(left - 1, 'f') + "/";
  std::string relative = "<html><body>";
  for (int i = 0; i < 700; ++i) relative += "<a href=\"" + std::to_string(i) + "\">" + std::to_string(i) + "</a> ";
  BenchPage under;
  under.name = name;
  under.open = folder + "page.html";
  under.files[under.open] = relative;
  pages.push_back(under);
  SlowServers& slow = Slow();
  BenchPage drip = Single("sheet_dripping_a_byte_every_15_s",
                          "<html><head><link rel=stylesheet href=\"" + slow.dripping.Url("/sheet.css") +
                              "\"></head><body><p>a page whose sheet drips</p>");
  drip.deadline = true;
  pages.push_back(drip);
  std::string sheets = "<html><head>";
  for (int i = 0; i < 40; ++i) {
    sheets += "<link rel=stylesheet href=\"" + slow.silent.Url("/s" + std::to_string(i)) + ".css\">";
  }
  BenchPage silentSheets = Single("sheets_40_silent", sheets + "</head><body><p>forty silent sheets</p>");
  silentSheets.deadline = true;
  pages.push_back(silentSheets);
  std::string pictures = "<html><body>";
  for (int i = 0; i < 300; ++i) {
    pictures += "<img src=\"" + slow.silent.Url("/p" + std::to_string(i)) + ".png\" width=10 height=10>";
  }
  BenchPage silentPictures = Single("pictures_300_silent", pictures);
  silentPictures.deadline = true;
  pages.push_back(silentPictures);
  BenchPage trickle;
  trickle.name = "page_sent_a_byte_a_second";
  trickle.url = slow.bytePerSecond.Url("/page.html");
  trickle.deadline = true;
  pages.push_back(trickle);
  return pages;
}

// The review's pages, those at the edges of the bounds, the last round's.
std::vector<BenchPage> AllPanePages() {
  std::vector<BenchPage> pages;
  for (const hostilepages::Page& p : hostilepages::ReviewPages()) pages.push_back(Single(p.name, p.html));
  for (const hostilepages::Page& p : hostilepages::EdgePages()) pages.push_back(Single(p.name, p.html));
  for (BenchPage& p : LastRoundPages()) pages.push_back(std::move(p));
  return pages;
}

// ---------------------------------------------------------------------------
// Measures

// What /proc says of a process of ours; its state 0 when it is not there,
// has ended, or is not ours.
orvtest::ProcStat OursStat(const std::string& pid) {
  orvtest::ProcStat stat = orvtest::ReadProcStat("/proc/" + pid + "/stat");
  if (stat.parent != getpid() || stat.state == 'Z') stat.state = 0;
  return stat;
}

// The processor time (ms) the page process of this benchmark has taken,
// while it runs: what the page cost, whatever else the machine does. -1
// when none runs (it ended, or was killed).
double PageProcessCpuMs() {
  double ms = -1;
  for (const pid_t pid : orvtest::ChildrenNamed(kHtmlPageProgram)) {
    const orvtest::ProcStat stat = OursStat(std::to_string(pid));
    if (stat.state != 0) ms = stat.cpuMs;
  }
  return ms;
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The UI thread's own time (ms): what it spends, not what the machine's
// other work takes from it.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The longest one step of the UI thread took, by the clock and in its own
// time, and the step.
struct UiWatch {
  template <typename Step>
  void Time(const char* name, Step step) {
    const Clock::time_point t = Clock::now();
    const double cpu = ThreadCpuMs();
    step();
    const double spent = ThreadCpuMs() - cpu;
    const double took = Ms(Clock::now() - t);
    if (took > longest) {
      longest = took;
      longestStep = name;
    }
    longestCpu = std::max(longestCpu, spent);
  }
  double longest = 0;
  double longestCpu = 0;
  const char* longestStep = "";
};

// ---------------------------------------------------------------------------
// The pane

// The web pages double serving a folder of this run's pages, in a process
// of its own, so that serving costs this process nothing.
class PageServer {
 public:
  PageServer() : m_port(orvtest::StartWebPagesDouble(&m_server, {"--root", m_folder.path()})) {}
  void Put(const std::map<std::string, std::string>& files) {
    for (const auto& f : files) {
      const std::string path = m_folder / f.first;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      orvtest::WriteFile(path, f.second);
    }
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path; }
  bool ok() const { return m_port != 0; }

 private:
  orvtest::TempDir m_folder;
  orvtest::ChildProcess m_server;
  int m_port = 0;
};

struct PaneHost {
  explicit PaneHost(int width = kWidth, int height = kHeight) {
    host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, width + 20, height + 20), nullptr, 0);
    pane.Create(CRect(10, 10, 10 + width, 10 + height), &host, 100);
  }
  ~PaneHost() { host.DestroyWindow(); }
  CWnd host;
  CHtmlCtrl pane;
};

struct Figures {
  std::string name;
  double goalMs = kGoalMs;
  std::string result;
  double resultMs = 0;
  double processCpuMs = -1;
  double rssMb = 0;
  double uiMs = 0;
  double uiCpuMs = 0;
  std::string uiStep;
};
std::vector<Figures>& Table() {
  static std::vector<Figures> table;
  return table;
}

PageServer& Server() {
  static PageServer server;
  return server;
}

// What the log says became of the page.
std::string Result(orvtest::LogWatch& log) {
  if (log.Count("网页进程已终止") > 0) return "killed";
  // Out of memory at the address-space limit, and refused for it.
  if (log.Count("网页超出限制") > 0 && log.Count("could not be") > 0) return "limit";
  if (log.Count("网页超出限制") > 0) return "refused";
  if (log.Count("网页打开失败") > 0) return "failed";
  return "shown";
}

void Pane(benchmark::State& state, const BenchPage& page, const std::string& folder) {
  PageServer& server = Server();
  if (!server.ok()) {
    state.SkipWithError("the web pages double did not start");
    return;
  }
  std::map<std::string, std::string> files;
  for (const auto& f : page.files) files[folder + "/" + f.first] = f.second;
  server.Put(files);
  const std::string url = page.url.empty() ? server.Url(folder + "/" + page.open) : page.url;
  Figures figures;
  figures.name = page.name;
  if (page.deadline) figures.goalMs = pagechannel::kPageDeadlineMs + pagechannel::AnswerLimitMs();
  for (auto _ : state) {
    PaneHost h;
    UiWatch ui;
    orvtest::LogWatch log;
    const long before = orvtest::ProcessMemoryKb("VmRSS:");
    orvtest::ResetPeakMemory();
    const auto pump = [&](const char* what) {
      ui.Time(what, [&] {
        platform::ui::PumpMessages();
        h.host.UpdateWindow();
      });
    };
    const Clock::time_point start = Clock::now();
    ui.Time("navigate", [&] { h.pane.Navigate(url.c_str()); });
    while (h.pane.GetBusy() && Clock::now() - start < std::chrono::seconds(60)) {
      pump("messages while loading");
      Sleep(1);
    }
    figures.resultMs = Ms(Clock::now() - start);
    figures.processCpuMs = PageProcessCpuMs();
    // Held: the pointer over it, then scrolled a pane at a time.
    for (int i = 0; i < 40; ++i) {
      ui.Time("pointer move", [&] { platform::ui::MouseMove(10 + (i * 37) % kWidth, 10 + (i * 53) % kHeight); });
      pump("messages while the pointer moves");
      Sleep(2);
    }
    for (int i = 0; i < 12; ++i) {
      ui.Time("scroll and paint", [&] {
        h.pane.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
        h.pane.UpdateWindow();
      });
      for (int k = 0; k < 10; ++k) {
        pump("messages while scrolled");
        Sleep(2);
      }
    }
    ui.Time("scroll and paint", [&] {
      h.pane.SendMessage(WM_VSCROLL, SB_TOP);
      h.pane.UpdateWindow();
    });
    figures.rssMb = static_cast<double>(orvtest::ProcessMemoryKb("VmHWM:") - before) / 1024.0;
    figures.result = Result(log);
    // Away to another page, then away again while that one is made.
    ui.Time("navigate away twice", [&] {
      h.pane.Navigate(url.c_str());
      h.pane.Navigate(server.Url("ordinary/page.html").c_str());
    });
    const Clock::time_point away = Clock::now();
    while (h.pane.GetBusy() && Clock::now() - away < std::chrono::seconds(20)) {
      pump("messages while loading");
      Sleep(1);
    }
    ui.Time("destroy", [&] { h.host.DestroyWindow(); });
    figures.uiMs = ui.longest;
    figures.uiCpuMs = ui.longestCpu;
    figures.uiStep = ui.longestStep;
  }
  state.counters["result_ms"] = figures.resultMs;
  state.counters["result_goal_ms"] = figures.goalMs;
  state.counters["page_process_cpu_ms"] = figures.processCpuMs;
  state.counters["rss_growth_MB"] = figures.rssMb;
  state.counters["rss_goal_MB"] = kGoalRssMb;
  state.counters["ui_longest_ms"] = figures.uiMs;
  state.counters["ui_longest_cpu_ms"] = figures.uiCpuMs;
  state.counters["ui_goal_ms"] = kGoalUiMs;
  state.SetLabel(figures.result + ", longest step: " + figures.uiStep);
  Table().push_back(figures);
}

void RegisterPanes() {
  Server().Put({{"ordinary/page.html", hostilepages::OrdinaryPage()}});
  BenchPage ordinary = Single("ordinary_reference", hostilepages::OrdinaryPage());
  std::vector<BenchPage> pages = AllPanePages();
  for (BenchPage& p : DeadlinePages(Server().Url(""))) pages.push_back(std::move(p));
  pages.insert(pages.begin(), ordinary);
  // A warm pane first: fonts, the error page's first making.
  pages.insert(pages.begin(), Single("warm_up", "<html><body>x"));
  for (const BenchPage& p : pages) {
    benchmark::RegisterBenchmark(("BM_Pane/" + p.name).c_str(),
                                 [p](benchmark::State& state) { Pane(state, p, p.name); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
}

void PrintTable() {
  if (Table().empty()) return;
  // "ms": until the page's first picture, or the error page's, showed.
  printf("\n%-40s %-8s %8s %8s %8s %8s %11s %7s\n", "page", "result", "ms", "goal ms", "cpu ms", "RSS MB",
         "UI step ms", "goals");
  printf("%-40s %-8s %8s %8.0f %8s %8.0f %11.0f\n", "(goal)", "", "", kGoalMs, "", kGoalRssMb, kGoalUiMs);
  for (const Figures& f : Table()) {
    if (f.name == "warm_up") continue;
    const bool timeMet = f.resultMs < f.goalMs || f.result == "killed" || f.result == "limit";
    const bool met = timeMet && f.rssMb < kGoalRssMb && f.uiMs < kGoalUiMs;
    const std::string cpu = f.processCpuMs < 0 ? "-" : std::to_string(static_cast<int>(f.processCpuMs));
    printf("%-40s %-8s %8.0f %8.0f %8s %8.1f %11.1f %7s\n", f.name.c_str(), f.result.c_str(), f.resultMs, f.goalMs,
           cpu.c_str(), f.rssMb, f.uiMs, met ? "met" : "MISSED");
  }
}

// ---------------------------------------------------------------------------
// Pages made in this process, as the page process makes them

void MakeLayOutDraw(benchmark::State& state, const std::string& html) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);
  long peakKb = 0;
  bool failed = false;
  for (auto _ : state) {
    const long before = orvtest::ProcessMemoryKb("VmRSS:");
    orvtest::ResetPeakMemory();
    std::unique_ptr<CHtmlPage> page =
        CHtmlPage::FromBytes("http://127.0.0.1/p.html", html, "", kWidth, kHeight, nullptr);
    page->Document().render(kWidth);
    const litehtml::position clip(0, 0, kWidth, kHeight);
    page->Document().draw(reinterpret_cast<litehtml::uint_ptr>(dc), 0, 0, &clip);
    failed = page->Failed();
    page.reset();
    peakKb = std::max(peakKb, orvtest::ProcessMemoryKb("VmHWM:") - before);
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  state.counters["page_KB"] = static_cast<double>(html.size()) / 1024.0;
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["error_page"] = failed ? 1 : 0;
}

void RegisterPages() {
  benchmark::RegisterBenchmark("BM_Page/ordinary_reference",
                               [](benchmark::State& state) { MakeLayOutDraw(state, hostilepages::OrdinaryPage()); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  std::vector<hostilepages::Page> pages = hostilepages::ReviewPages();
  for (hostilepages::Page& p : hostilepages::EdgePages()) pages.push_back(std::move(p));
  for (const hostilepages::Page& p : pages) {
    const std::string html = p.html;
    benchmark::RegisterBenchmark((std::string("BM_Page/") + p.name).c_str(),
                                 [html](benchmark::State& state) { MakeLayOutDraw(state, html); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
}

// ---------------------------------------------------------------------------
// One request: the heaviest lawful pages, opened in a bare page process

// The lobby's largest pane (the game selection's page), where notices are
// read; its scroll bar as the pane sends it.
constexpr int kReadWidth = 745;
constexpr int kReadHeight = 610;
// A request may take a third of its budget: the rest is room for a
// loaded machine.
constexpr double kRequestGoalMs = pagechannel::kRequestCpuMs / 3.0;

// The address of `html` on a server of this process that says nothing of
// its encoding, as many sites serve GBK pages (the web pages double says
// UTF-8): the page's own <meta> or its bytes tell.
std::string Site(const std::string& path, const std::string& html) {
  static orvtest::LocalHttpServer site;
  orvtest::LocalHttpServer::Reply reply;
  reply.body = html;
  reply.headers = "Content-Type: text/html\r\n";
  site.Set(path, reply);
  return site.Url(path);
}

// This program run as a page process with the option below: the page
// process's own code serving the pane on the channel it inherits as
// OrvHtmlPage does, under its limits and fetching from the same ports,
// but not confined: its resolver asks the C library's own way. The
// reference of the pages on names looked up from a name server.
constexpr char kUnconfinedOption[] = "--page-process-unconfined";

int ServeUnconfined(int argc, char** argv) {
  using namespace pagechannel;
  if (!pagesandbox::EndWithParent()) return kExitNoTie;
  if (!ApplyPageProcessLimits()) return kExitNoLimits;
  void* memory = mmap(nullptr, kPictureMemoryBytes, PROT_READ | PROT_WRITE, MAP_SHARED, kPictureFd, 0);
  if (memory == MAP_FAILED) return kExitNoPane;
  std::vector<uint16_t> fetched(std::begin(pagesandbox::kWebPorts), std::end(pagesandbox::kWebPorts));
  const std::vector<uint16_t> ports = pagesandbox::PortsFromArguments(argc, argv);
  fetched.insert(fetched.end(), ports.begin(), ports.end());
  CHtmlPage::FetchOnlyFrom(fetched);
  CPageServer server(kChannelFd, static_cast<BYTE*>(memory));
  return server.Run();
}

// The page process started as a pane starts it for the page at `url`
// (which names the port it may connect to), spoken to bare, its
// processor time read from /proc.
class BareProcess {
 public:
  // With `hosts`, the names of that hosts file resolve for the process.
  explicit BareProcess(const std::string& url, const std::string& hosts = std::string()) {
    m_side.Start([&](int channel, void** pictures) {
      return realpage::Spawn(channel, pictures, realpage::ServersOf({url}), hosts);
    });
  }
  // In `network`, where it looks names up from the network's name server;
  // unless `confined`, this program in its place, serving pages as it does
  // but unconfined (see ServeUnconfined).
  explicit BareProcess(const privatenet::Network& network, bool confined = true) {
    const std::string program = confined ? std::string() : std::filesystem::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> arguments =
        confined ? std::vector<std::string>{} : std::vector<std::string>{kUnconfinedOption};
    m_side.Start([&](int channel, void** pictures) { return network.Spawn(channel, pictures, arguments, program); });
  }

  bool ok() const { return m_side.pid > 0 && m_side.channel >= 0; }
  // -1 once it has gone.
  double CpuMs() const { return Stat().cpuMs; }
  // The same from the process's own clock, to the microsecond rather than
  // the kernel's tick; -1 once it has gone.
  double CpuClockMs() const {
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(m_side.pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return -1;
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
  }
  double SystemMs() const { return Stat().systemMs; }
  // The most address space it has held (MB); -1 once it has gone.
  double PeakMb() const {
    const std::string status = orvtest::ReadFile("/proc/" + std::to_string(m_side.pid) + "/status");
    const size_t at = status.find("VmPeak:");
    return at == std::string::npos ? -1 : std::atof(status.c_str() + at + 7) / 1024.0;
  }
  // The colour at (x, y) of the page in the last picture that came (white
  // off it): read as it came, before its slot went back.
  COLORREF Pixel(int x, int y) const {
    const auto found = m_pixels.find({x, y});
    return found == m_pixels.end() ? RGB(255, 255, 255) : found->second;
  }
  // The points Pixel reads; taken from each picture as it comes.
  void Watch(const std::vector<std::pair<int, int>>& points) { m_watched = points; }
  // Waits until it has started and waits for its first request: asleep,
  // its processor time standing still.
  bool Idle() {
    double last = -2;
    for (int i = 0; i < 500; ++i) {
      const orvtest::ProcStat stat = OursStat(std::to_string(m_side.pid));
      if (stat.state == 0) return false;
      if (stat.state == 'S' && stat.cpuMs == last) return true;
      last = stat.cpuMs;
      Sleep(20);
    }
    return false;
  }
  void Send(const std::string& frame) { m_side.Send(frame); }
  // Reads answers until the picture of `serial` has come (its slot given
  // back at once, as the pane does), within `ms`.
  bool Pictured(DWORD serial, int ms) {
    bool pictured = false;
    return Answered(serial, ms, &pictured) && pictured;
  }
  // Reads answers until that of `serial` has come, a picture or "done",
  // within `ms`; `pictured` tells which.
  bool Answered(DWORD serial, int ms, bool* pictured) {
    const Clock::time_point start = Clock::now();
    bool answered = false;
    *pictured = false;
    while (!answered && Clock::now() - start < std::chrono::milliseconds(ms)) {
      const auto take = [&](DWORD type, const std::string& payload) {
        if (type == pagechannel::kLayout) {
          pagechannel::ParseLayout(payload, &layout);
        } else if (type == pagechannel::kPicture) {
          pagechannel::PictureRecord r{};
          if (!pagechannel::ParsePicture(payload, &r).empty()) return;
          TakePixels(r);
          Send(pagechannel::Frame(pagechannel::kRelease, pagechannel::ReleaseRecord{r.slot}));
          if (r.serial == serial) answered = *pictured = true;
        } else if (type == pagechannel::kDone) {
          pagechannel::DoneRecord r{};
          if (pagechannel::ParseDone(payload, &r).empty() && r.serial == serial) answered = true;
        }
      };
      const bool open = realpage::ReadFrames(m_side.channel, 50, &m_reader, take);
      if (!open) return false;
    }
    return answered;
  }

  pagechannel::PageLayout layout;

 private:
  orvtest::ProcStat Stat() const {
    orvtest::ProcStat stat = OursStat(std::to_string(m_side.pid));
    if (stat.state == 0) stat.cpuMs = stat.systemMs = -1;
    return stat;
  }
  void TakePixels(const pagechannel::PictureRecord& r) {
    m_pixels.clear();
    if (m_side.pictures == MAP_FAILED) return;
    for (const std::pair<int, int>& point : m_watched) m_pixels[point] = m_side.Pixel(r, point.first, point.second);
  }

  realpage::PaneSide m_side;
  pagechannel::FrameReader m_reader;
  std::vector<std::pair<int, int>> m_watched;
  std::map<std::pair<int, int>, COLORREF> m_pixels;
};

struct RequestFigures {
  std::string name;
  double kb = 0;
  double cpuMs = -1;  // the median of the runs
  double systemMs = -1;  // of it, in the kernel
  std::string result;
  std::string why;
};
std::vector<RequestFigures>& RequestTable() {
  static std::vector<RequestFigures> table;
  return table;
}

// The page's open, as one request: fetched from a server of this
// process, made, laid out and its first band drawn, in processor time of
// the page process from the request to the band (the median of three
// processes).
void Request(benchmark::State& state, const hostilepages::Page& page) {
  const std::string url = Site(std::string("/request/") + page.name + ".html", page.html);
  RequestFigures figures;
  figures.name = page.name;
  figures.kb = static_cast<double>(page.html.size()) / 1024.0;
  std::vector<std::pair<double, double>> runs;
  for (auto _ : state) {
    for (int run = 0; run < 3; ++run) {
      BareProcess process(url);
      if (!process.ok() || !process.Idle()) {
        state.SkipWithError("the page process did not start");
        return;
      }
      const double before = process.CpuMs();
      const double systemBefore = process.SystemMs();
      process.Send(pagechannel::Frame(pagechannel::kOpen,
                                      pagechannel::OpenRecord{1, kReadWidth, kReadHeight, GetSystemMetrics(SM_CXVSCROLL)},
                                      url));
      const bool pictured = process.Pictured(1, 30000);
      const double after = process.CpuMs();
      const double system = process.SystemMs() - systemBefore;
      figures.result = !pictured                                         ? "killed"
                       : (process.layout.flags & pagechannel::kRefused) ? "refused"
                       : (process.layout.flags & pagechannel::kFailed)  ? "failed"
                                                                          : "shown";
      figures.why = process.layout.why;
      if (!pictured || after < 0) break;
      runs.emplace_back(after - before, system);
    }
  }
  if (!runs.empty()) {
    std::sort(runs.begin(), runs.end());
    figures.cpuMs = runs[runs.size() / 2].first;
    figures.systemMs = runs[runs.size() / 2].second;
  }
  state.counters["page_KB"] = figures.kb;
  state.counters["request_cpu_ms"] = figures.cpuMs;
  state.counters["goal_ms"] = kRequestGoalMs;
  state.counters["of_budget"] = figures.cpuMs / pagechannel::kRequestCpuMs;
  state.SetLabel(figures.result + (figures.why.empty() ? "" : ": " + figures.why));
  RequestTable().push_back(figures);
}

// The heaviest pages within every bound a page is held to, of the kinds
// that came nearest the budget.
std::vector<hostilepages::Page> HeaviestLawfulPages() {
  return {
      {"chinese_190000_in_paragraphs_of_200", hostilepages::ChineseParagraphs(190000, 200)},
      {"chinese_190000_in_one_paragraph", hostilepages::ChineseParagraphs(190000, 190000)},
      {"invalid_gbk_700_kb", hostilepages::InvalidGbk(700 * 1024)},
      {"words_99000_in_paragraphs_of_100", hostilepages::WordParagraphs(99000, 100)},
      {"words_99000_in_one_paragraph", hostilepages::WordParagraphs(99000, 99000)},
  };
}

// Where one request's time goes: its steps as the page process takes
// them, in a fresh process of this program (as the page process is fresh:
// no font, no glyph known yet), each in that thread's processor time: the
// text read as UTF-8, the page measured against its bounds, the document
// made (read and measured again, parsed, styled, checked), laid out at the
// pane's width and again without the scroll bar's room, its links
// collected, the first band drawn.
constexpr char kPhasesOption[] = "--phases-of";

// In the fresh process: the steps of the page `name`, a line each.
int PrintPhases(const std::string& name) {
  for (const hostilepages::Page& page : HeaviestLawfulPages()) {
    if (page.name != name) continue;
    HtmlPageProcessMemory();
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const int width = kReadWidth - bar;
    const int band = pagechannel::BandHeight(width, kReadHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, band, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto step = [](const char* what, const std::function<void()>& work) {
      const double start = ThreadCpuMs();
      work();
      printf("%s=%.1f\n", what, ThreadCpuMs() - start);
    };
    std::string utf8;
    step("decode", [&] { utf8 = HtmlTextToUtf8(page.html, "text/html"); });
    step("measure", [&] { CHtmlBounds().CheckPage(utf8); });
    std::unique_ptr<CHtmlPage> made;
    step("make", [&] {
      made = CHtmlPage::FromBytes("http://127.0.0.1/p.html", page.html, "text/html", kReadWidth, kReadHeight, nullptr);
    });
    step("layout", [&] {
      made->Container().SetViewport(kReadWidth, kReadHeight);
      made->LayOut(kReadWidth);
    });
    step("layout_without_the_bar", [&] {
      made->Container().SetViewport(width, kReadHeight);
      made->LayOut(width);
    });
    step("links", [&] { CollectPageLinks(made->Container(), made->Document().root()); });
    step("band", [&] {
      RECT all{0, 0, width, band};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      made->Draw(dc, 0, 0, litehtml::position(0, 0, width, band));
      SelectClipRgn(dc, nullptr);
    });
    printf("shown=%d\n", made->Failed() ? 0 : 1);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
  }
  return 1;
}

struct PhaseFigures {
  std::string name;
  std::vector<std::pair<std::string, double>> ms;
};
std::vector<PhaseFigures>& PhaseTable() {
  static std::vector<PhaseFigures> table;
  return table;
}

void Phases(benchmark::State& state, const hostilepages::Page& page) {
  PhaseFigures figures;
  figures.name = page.name;
  for (auto _ : state) {
    orvtest::ChildProcess child;
    if (!child.Start({"/proc/self/exe", kPhasesOption, page.name}, true)) {
      state.SkipWithError("could not start this program again");
      return;
    }
    std::string line;
    while (child.ReadLine(&line, 60000)) {
      const size_t at = line.find('=');
      if (at == std::string::npos) continue;
      figures.ms.emplace_back(line.substr(0, at), atof(line.c_str() + at + 1));
      state.counters[line.substr(0, at)] = figures.ms.back().second;
    }
  }
  PhaseTable().push_back(figures);
}

void PrintPhaseTable() {
  if (PhaseTable().empty()) return;
  printf("\nwhere one request's time goes (ms of processor time, in a fresh process):\n");
  for (const PhaseFigures& f : PhaseTable()) {
    printf("%-40s", f.name.c_str());
    for (const auto& step : f.ms) printf(" %s %.0f", step.first.c_str(), step.second);
    printf("\n");
  }
}

void RegisterRequests() {
  for (const hostilepages::Page& p : HeaviestLawfulPages()) {
    benchmark::RegisterBenchmark((std::string("BM_Request/") + p.name).c_str(),
                                 [p](benchmark::State& state) { Request(state, p); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark((std::string("BM_Phases/") + p.name).c_str(),
                                 [p](benchmark::State& state) { Phases(state, p); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
}

void PrintRequestTable() {
  if (RequestTable().empty()) return;
  printf("\n%-40s %-8s %8s %8s %10s %8s %10s %7s\n", "one request (open)", "result", "page KB", "cpu ms",
         "in kernel", "goal ms", "of budget", "goal");
  for (const RequestFigures& f : RequestTable()) {
    printf("%-40s %-8s %8.0f %8.0f %10.0f %8.0f %9.0f%% %7s\n", f.name.c_str(), f.result.c_str(), f.kb, f.cpuMs,
           f.systemMs, kRequestGoalMs, 100.0 * f.cpuMs / pagechannel::kRequestCpuMs,
           f.result == "shown" && f.cpuMs >= 0 && f.cpuMs <= kRequestGoalMs ? "met" : "MISSED");
  }
  printf("(goal: at most a third of a request's budget of %d ms of processor time)\n", pagechannel::kRequestCpuMs);
}

// ---------------------------------------------------------------------------
// Pictures on many host names

// A lawful page with a picture on each of this many host names, opened
// this many times, each in a fresh page process, from a server of this
// process; the names resolve through a hosts file the process is given
// (in namespaces of its own). Each name is looked up on a thread of
// libcurl's, as any name is.
constexpr int kPictureNames = 128;
constexpr int kNamesRuns = 20;
// The page process's peak address space, with room below its limit.
constexpr double kNamesGoalMb = 384;

struct NamesFigures {
  int runs = 0;
  int runsLosing = 0;       // runs that showed fewer than all the pictures
  int leastShown = -1;      // pictures shown in the worst run
  int leastCounted = -1;    // shown or counted as not fetched, in the worst run
  double peakMbLeast = -1;  // the page process's peak address space
  double peakMbMost = -1;
  std::string why;  // the first run's note on what it left out, if any
};
std::vector<NamesFigures>& NamesTable() {
  static std::vector<NamesFigures> table;
  return table;
}

void Names(benchmark::State& state) {
  if (!realpage::MayMakeNamespaces()) {
    state.SkipWithError("no user namespace to give the page process a hosts file of its own");
    return;
  }
  static orvtest::LocalHttpServer server;
  const realpage::NamesPage names = realpage::PicturesOnNames(server, kPictureNames);
  orvtest::LocalHttpServer::Reply page;
  page.body = names.html;
  page.headers = "Content-Type: text/html\r\n";
  server.Set("/names.html", page);
  const std::string url = server.Url("/names.html");
  const orvtest::TempDir folder;
  orvtest::WriteFile(folder / "hosts", names.hosts);
  NamesFigures figures;
  for (auto _ : state) {
    for (int run = 0; run < kNamesRuns; ++run) {
      BareProcess process(url, folder / "hosts");
      if (!process.ok() || !process.Idle()) {
        state.SkipWithError("the page process did not start");
        return;
      }
      process.Watch(names.middles);
      process.Send(pagechannel::Frame(pagechannel::kOpen, pagechannel::OpenRecord{1, kWidth, kHeight, 16}, url));
      const bool pictured = process.Pictured(1, 30000);
      const double peak = process.PeakMb();
      int shown = 0;
      for (const std::pair<int, int>& at : names.middles) {
        shown += process.Pixel(at.first, at.second) == realpage::NamesPage::kNamePicture;
      }
      const int counted = shown + static_cast<int>(process.layout.givenUp);
      ++figures.runs;
      if (!pictured || shown < kPictureNames) ++figures.runsLosing;
      if (figures.leastShown < 0 || shown < figures.leastShown) figures.leastShown = shown;
      if (figures.leastCounted < 0 || counted < figures.leastCounted) figures.leastCounted = counted;
      if (figures.peakMbLeast < 0 || peak < figures.peakMbLeast) figures.peakMbLeast = peak;
      figures.peakMbMost = std::max(figures.peakMbMost, peak);
      if (figures.why.empty()) figures.why = pagechannel::GivenUpText(process.layout.reasons);
    }
  }
  state.counters["runs"] = figures.runs;
  state.counters["runs_losing"] = figures.runsLosing;
  state.counters["least_shown"] = figures.leastShown;
  state.counters["peak_MB"] = figures.peakMbMost;
  state.counters["goal_MB"] = kNamesGoalMb;
  NamesTable().push_back(figures);
}

void PrintNamesTable() {
  if (NamesTable().empty()) return;
  printf("\n%-40s %6s %8s %8s %8s %13s %8s %7s\n", "pictures on 128 host names", "runs", "losing", "shown",
         "counted", "peak MB", "goal MB", "goal");
  for (const NamesFigures& f : NamesTable()) {
    const std::string peaks = std::to_string(static_cast<int>(f.peakMbLeast)) + "-" +
                              std::to_string(static_cast<int>(f.peakMbMost));
    printf("%-40s %6d %8d %8d %8d %13s %8.0f %7s\n", "page process, each run fresh", f.runs, f.runsLosing,
           f.leastShown, f.leastCounted, peaks.c_str(), kNamesGoalMb,
           f.runsLosing == 0 && f.peakMbMost <= kNamesGoalMb ? "met" : "MISSED");
    if (!f.why.empty()) printf("  (what a run left out: %s)\n", f.why.c_str());
  }
  printf("(shown and counted: in the worst run, of %d; goal: every picture shown in every run, the page process's "
         "peak address space at most %.0f MB)\n",
         kPictureNames, kNamesGoalMb);
}

// ---------------------------------------------------------------------------
// Names looked up from a name server: the page process's way beside the
// resolver's own

// A network of the benchmark's own (PrivateNetwork.h), its name server and
// https server on threads of this process, where processes look names up
// as on the web.
privatenet::HttpsNames& TheNamesNetwork() {
  static privatenet::HttpsNames network;
  return network;
}

// Round trips to the name server: on the same machine, across a network,
// across the world.
constexpr int kRoundTripsMs[] = {0, 20, 100};
constexpr int kLookups = 64;
// How much longer than the resolver's own way a lookup, and a page of
// pictures on many names, may take in the page process.
constexpr double kNamesGoalRatio = 1.1;

struct LookupFigures {
  int roundTripMs = 0;
  double confinedMs = -1;  // the page process's way: confined, both questions by send
  double besideMs = -1;    // the resolver's own: unconfined, side by side by sendmmsg
  double oneByOneMs = -1;  // one question at a time (RES_OPTIONS=single-request), the way before
  int confinedBeside = 0;  // questions that came while another waited, confined
  int besideBeside = 0;    // ... unconfined
  int refused = -1;        // calls the filter refused the confined lookups
};
std::vector<LookupFigures>& LookupTable() {
  static std::vector<LookupFigures> table;
  return table;
}

// The mean time (ms) of a lookup of each of `names` (both kinds of
// address, as libcurl asks), one name after another; -1 when one failed.
double MeanLookupMs(const std::vector<std::string>& names) {
  double total = 0;
  for (const std::string& name : names) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const Clock::time_point start = Clock::now();
    const int error = getaddrinfo(name.c_str(), "443", &hints, &found);
    total += Ms(Clock::now() - start);
    if (found != nullptr) freeaddrinfo(found);
    if (error != 0) return -1;
  }
  return total / static_cast<double>(names.size());
}

// The same in a process of the network, unconfined, its questions side
// by side (the C library's own way) or one at a time.
double LookupMs(const privatenet::Network& network, const std::vector<std::string>& names, bool oneAtATime) {
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (!network.Enter()) _exit(1);
    if (oneAtATime) {
      setenv("RES_OPTIONS", "single-request", 1);
    } else {
      unsetenv("RES_OPTIONS");
    }
    res_init();
    const double mean = MeanLookupMs(names);
    _exit(write(channel[1], &mean, sizeof mean) == sizeof mean ? 0 : 2);
  }
  close(channel[1]);
  double mean = -1;
  if (child < 0 || read(channel[0], &mean, sizeof mean) != sizeof mean) mean = -1;
  close(channel[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return mean;
}

// The same in a process of the network confined as the page process
// confines itself; `refused`: how many calls its filter refused it.
double ConfinedLookupMs(const privatenet::Network& network, const std::vector<std::string>& names, int* refused) {
  const confined::Outcome outcome = confined::Run(
      [&names] {
        const double mean = MeanLookupMs(names);
        return mean < 0 ? -1L : static_cast<long>(mean * 1000.0);
      },
      [&network] {
        if (!network.Enter()) _exit(9);
        unsetenv("RES_OPTIONS");
        res_init();
      });
  *refused = outcome.reported ? static_cast<int>(outcome.refused.size()) : -1;
  return outcome.reported && outcome.result >= 0 ? static_cast<double>(outcome.result) / 1000.0 : -1;
}

void Lookups(benchmark::State& state, int roundTripMs) {
  privatenet::HttpsNames& net = TheNamesNetwork();
  if (!net.ok()) {
    state.SkipWithError("no user and network namespace for a network of the benchmark's own");
    return;
  }
  net.names->SetDelay(roundTripMs);
  LookupFigures figures;
  figures.roundTripMs = roundTripMs;
  for (auto _ : state) {
    // Names not looked up before, in each way: nothing keeps an answer.
    for (const char* way : {"beside", "confined", "one"}) {
      std::vector<std::string> names;
      for (int i = 0; i < kLookups; ++i) {
        names.push_back("lookup" + std::to_string(i) + "-" + way + std::to_string(roundTripMs) + ".names.test");
        net.names->Add(names.back(), "127.0.0.1");
      }
      const int before = net.names->besideAnother();
      if (strcmp(way, "confined") == 0) {
        figures.confinedMs = ConfinedLookupMs(net.network, names, &figures.refused);
        figures.confinedBeside = net.names->besideAnother() - before;
      } else if (strcmp(way, "beside") == 0) {
        figures.besideMs = LookupMs(net.network, names, false);
        figures.besideBeside = net.names->besideAnother() - before;
      } else {
        figures.oneByOneMs = LookupMs(net.network, names, true);
      }
    }
  }
  state.counters["page_process_ms"] = figures.confinedMs;
  state.counters["resolvers_own_ms"] = figures.besideMs;
  LookupTable().push_back(figures);
}

bool WithinNamesGoal(double ms, double referenceMs) {
  return ms > 0 && referenceMs > 0 && ms <= kNamesGoalRatio * referenceMs;
}

void PrintLookupTable() {
  if (LookupTable().empty()) return;
  printf("\n%-34s %12s %14s %7s %7s %12s %9s %7s\n", "a lookup (A and AAAA), name server", "page process",
         "resolver's own", "ratio", "goal", "one by one", "together", "result");
  for (const LookupFigures& f : LookupTable()) {
    const double ratio = f.besideMs > 0 ? f.confinedMs / f.besideMs : -1;
    const std::string together = std::to_string(f.confinedBeside) + " / " + std::to_string(f.besideBeside);
    printf("%-34s %12.2f %14.2f %7.2f %7.2f %12.2f %9s %7s\n", (std::to_string(f.roundTripMs) + " ms away").c_str(),
           f.confinedMs, f.besideMs, ratio, kNamesGoalRatio, f.oneByOneMs, together.c_str(),
           WithinNamesGoal(f.confinedMs, f.besideMs) && f.refused == 0 ? "met" : "MISSED");
  }
  printf("(ms, the mean of %d lookups each way, one name after another, each way by a process of the network in "
         "the same run: the page process's way, confined as it confines itself, its filter's handler sending the "
         "C library's side-by-side questions by send; the resolver's own, unconfined, side by side by sendmmsg; "
         "one by one, RES_OPTIONS=single-request, the way before. Together: questions that came while another of "
         "the same client waited, the page process's way / the resolver's own. Goal: at most %.1f times the "
         "resolver's own, no call refused)\n",
         kLookups, kNamesGoalRatio);
}

// The page of pictures on `count` https names, each looked up from the
// name server a round trip away, opened in fresh page processes, and, run
// by run beside them, in fresh processes of this program serving pages as
// the page process does but unconfined (its resolver the C library's own
// way): every picture shown, the time until they showed.
constexpr int kNameServerRuns = 15;

struct NameServerFigures {
  int names = 0;
  int roundTripMs = 0;
  int runs = 0;
  int runsLosing = 0;
  int leastShown = -1;
  std::vector<double> ms;           // until the picture came, each run
  std::vector<double> referenceMs;  // ... unconfined
  double peakMb = -1;
  std::string why;
};
std::vector<NameServerFigures>& NameServerTable() {
  static std::vector<NameServerFigures> table;
  return table;
}

void NamesByNameServer(benchmark::State& state, int count, int roundTripMs) {
  privatenet::HttpsNames& net = TheNamesNetwork();
  if (!net.ok()) {
    state.SkipWithError("no user and network namespace for a network of the benchmark's own");
    return;
  }
  net.names->SetDelay(roundTripMs);
  NameServerFigures figures;
  figures.names = count;
  figures.roundTripMs = roundTripMs;
  for (auto _ : state) {
    for (int run = 0; run < kNameServerRuns; ++run) {
      // Each way first by turns, so that neither always meets what the
      // other left (the server's sessions, the machine's caches).
      for (const bool confinedWay : {run % 2 == 0, run % 2 != 0}) {
        // Names of this run's own: the process looks each up anew anyway.
        const realpage::NamesPage page = net.PicturesOnNames(
            count, std::to_string(count) + "d" + std::to_string(roundTripMs) + (confinedWay ? "c" : "u") +
                       std::to_string(run));
        BareProcess process(net.network, confinedWay);
        if (!process.ok() || !process.Idle()) {
          state.SkipWithError("the page process did not start");
          return;
        }
        process.Watch(page.middles);
        const Clock::time_point start = Clock::now();
        process.Send(
            pagechannel::Frame(pagechannel::kOpen, pagechannel::OpenRecord{1, kWidth, kHeight, 16}, page.url));
        const bool pictured = process.Pictured(1, 30000);
        (confinedWay ? figures.ms : figures.referenceMs).push_back(pictured ? Ms(Clock::now() - start) : -1);
        if (!confinedWay) continue;
        figures.peakMb = std::max(figures.peakMb, process.PeakMb());
        int shown = 0;
        for (const std::pair<int, int>& at : page.middles) {
          shown += process.Pixel(at.first, at.second) == realpage::NamesPage::kNamePicture;
        }
        ++figures.runs;
        if (!pictured || shown < count) ++figures.runsLosing;
        if (figures.leastShown < 0 || shown < figures.leastShown) figures.leastShown = shown;
        if (figures.why.empty()) figures.why = pagechannel::GivenUpText(process.layout.reasons);
      }
    }
  }
  state.counters["runs_losing"] = figures.runsLosing;
  state.counters["least_shown"] = figures.leastShown;
  NameServerTable().push_back(figures);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

void PrintNameServerTable() {
  if (NameServerTable().empty()) return;
  printf("\n%-34s %5s %7s %6s %12s %14s %7s %7s %9s %8s %7s\n", "pictures on https names, name server", "runs",
         "losing", "shown", "page process", "resolver's own", "ratio", "goal", "worst ms", "peak MB", "result");
  for (const NameServerFigures& f : NameServerTable()) {
    const double median = Median(f.ms);
    const double reference = Median(f.referenceMs);
    const double worst = f.ms.empty() ? -1 : *std::max_element(f.ms.begin(), f.ms.end());
    // Each run's two ways side by side, so that a machine busier in one
    // run than in another weighs on both alike.
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(f.ms.size(), f.referenceMs.size()); ++i) {
      if (f.ms[i] > 0 && f.referenceMs[i] > 0) ratios.push_back(f.ms[i] / f.referenceMs[i]);
    }
    const double ratio = ratios.size() == f.ms.size() ? Median(ratios) : -1;
    printf("%-34s %5d %7d %6d %12.0f %14.0f %7.2f %7.2f %9.0f %8.0f %7s\n",
           (std::to_string(f.names) + " names, " + std::to_string(f.roundTripMs) + " ms away").c_str(), f.runs,
           f.runsLosing, f.leastShown, median, reference, ratio, kNamesGoalRatio, worst, f.peakMb,
           f.runsLosing == 0 && ratio > 0 && ratio <= kNamesGoalRatio ? "met" : "MISSED");
    if (!f.why.empty()) printf("  (what a run left out: %s)\n", f.why.c_str());
  }
  printf("(ms until the page's pictures showed, the median of %d runs each way, run by run in the same run of the "
         "benchmark: the page process, each run fresh, its names new to it; the resolver's own, the same page "
         "served by the page process's code in a fresh process of this program, unconfined, its resolver asking "
         "the C library's own way. Ratio: the median of the runs' ratios, each run's page process to its "
         "resolver's own. Shown: in the page process's worst run. Goal: every picture shown in every run, the "
         "ratio at most %.1f)\n",
         kNameServerRuns, kNamesGoalRatio);
}

// ---------------------------------------------------------------------------
// Reading a long page: wheel scrolling and the pointer over its links

// A long notice: sections of a heading and four paragraphs, about 87,000
// pixels high in the pane.
constexpr int kNoticeSections = 240;
// Notches a second of a wheel turned steadily as one reads, and spun to
// get on, each 3 lines of the pane.
constexpr int kReadingNotches = 8;
constexpr int kSpinningNotches = 20;
constexpr int kScrollSeconds = 6;
// Pointer moves a second (a mouse reports at least this often), each a
// few pixels along the lines.
constexpr int kMovesPerSecond = 60;
constexpr int kHoverSeconds = 5;
// Processor time of the page process a second of reading.
constexpr double kReadGoalMs = 150;

struct ReadFigures {
  std::string what;
  double cpuMsPerSecond = -1;
  std::string detail;
};
std::vector<ReadFigures>& ReadTable() {
  static std::vector<ReadFigures> table;
  return table;
}

// Runs `step` every 1000 / `perSecond` ms for `seconds`, pumping the
// pane's messages and painting between, as a screen would: the page
// process's processor time a second (-1 when it went).
double CpuPerSecondWhile(PaneHost& h, int perSecond, int seconds, const std::function<void(int)>& step) {
  const double before = PageProcessCpuMs();
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < perSecond * seconds; ++i) {
    step(i);
    const Clock::time_point next = start + std::chrono::milliseconds(1000LL * (i + 1) / perSecond);
    while (Clock::now() < next) {
      platform::ui::PumpMessages();
      h.host.UpdateWindow();
      Sleep(2);
    }
  }
  const double after = PageProcessCpuMs();
  if (before < 0 || after < 0) return -1;
  return (after - before) / (Ms(Clock::now() - start) / 1000.0);
}

void Read(benchmark::State& state) {
  const std::string url = Site("/read/notice.html", hostilepages::LongNotice(kNoticeSections));
  for (auto _ : state) {
    PaneHost h(kReadWidth, kReadHeight);
    h.pane.Navigate(url.c_str());
    const Clock::time_point start = Clock::now();
    while (h.pane.GetBusy() && Clock::now() - start < std::chrono::seconds(60)) {
      platform::ui::PumpMessages();
      h.host.UpdateWindow();
      Sleep(1);
    }
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    h.pane.GetScrollInfo(SB_VERT, &si);
    const int pageHeight = si.nMax + 1;
    // Settled: its first band in.
    CpuPerSecondWhile(h, 10, 1, [](int) {});
    std::vector<ReadFigures> figures;
    for (const int notches : {kReadingNotches, kSpinningNotches}) {
      const double scrolled = CpuPerSecondWhile(h, notches, kScrollSeconds, [&](int) {
        h.pane.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(100, 100));
      });
      figures.push_back({"wheel scrolling, " + std::to_string(notches) + " notches a second", scrolled,
                         "page " + std::to_string(pageHeight) + " px"});
      state.counters["scroll_cpu_ms_a_second_at_" + std::to_string(notches)] = scrolled;
    }
    // Along the lines the pane shows, over words and links.
    const double hovered = CpuPerSecondWhile(h, kMovesPerSecond, kHoverSeconds, [&](int i) {
      const int along = i * 9;
      platform::ui::MouseMove(10 + 20 + along % (kReadWidth - 60), 10 + 30 + (along / (kReadWidth - 60)) * 11 % 550);
    });
    figures.push_back({"pointer over the page, " + std::to_string(kMovesPerSecond) + " moves a second", hovered, ""});
    h.host.DestroyWindow();
    state.counters["hover_cpu_ms_a_second"] = hovered;
    state.counters["goal_ms_a_second"] = kReadGoalMs;
    ReadTable() = figures;
  }
}

void PrintReadTable() {
  if (ReadTable().empty()) return;
  printf("\n%-50s %16s %16s %7s\n", "reading a long page", "cpu ms a second", "goal", "");
  for (const ReadFigures& f : ReadTable()) {
    printf("%-50s %16.0f %16.0f %7s %s\n", f.what.c_str(), f.cpuMsPerSecond, kReadGoalMs,
           f.cpuMsPerSecond >= 0 && f.cpuMsPerSecond <= kReadGoalMs ? "met" : "MISSED", f.detail.c_str());
  }
}

// ---------------------------------------------------------------------------
// The pointer over a long notice's links

// Notices of 30 and 300 sections, some 13,600 and 136,000 pixels high in
// the lobby's largest pane, whose links change colour and take an
// underline under the pointer.
constexpr int kShortNoticeSections = 30;
constexpr int kLongNoticeSections = 300;
// In each of three views (the page's top, middle and end), the pointer
// goes along the line of each link the view shows, a few pixels a move:
// from the words before it, over it, to the words after it, and back.
constexpr int kHoverStepPx = 10;
constexpr int kHoverReachPx = 30;
// Processor time of the page process a move, and how much more a move
// over the longer notice may cost than over the shorter.
constexpr double kHoverGoalMs = 5;
constexpr double kHoverGrowthGoal = 1.5;

// Runs of each notice, one after the other in turn, so that a machine
// busy with other work weighs on both alike; the median is taken.
constexpr int kHoverRuns = 5;

struct HoverFigures {
  int sections = 0;
  int pageHeight = 0;
  int moves = 0;    // a run
  int changes = 0;  // moves that changed the page: a band drawn again
  std::vector<double> msPerMove;  // each run's
  double Median() const {
    if (msPerMove.empty()) return -1;
    std::vector<double> sorted = msPerMove;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};
std::vector<HoverFigures>& HoverTable() {
  static std::vector<HoverFigures> table;
  return table;
}

// One run: the notice at `url` opened in a bare page process as the pane
// opens it, then for each view the band around it asked for, as the pane
// asks, and the pointer moved over it, each move answered before the
// next; the page process's processor time a move is added to `figures`.
// What went wrong, or "".
std::string HoverRun(const std::string& url, HoverFigures* figures) {
  BareProcess process(url);
  if (!process.ok() || !process.Idle()) return "the page process did not start";
  DWORD serial = 1;
  process.Send(pagechannel::Frame(
      pagechannel::kOpen, pagechannel::OpenRecord{serial, kReadWidth, kReadHeight, GetSystemMetrics(SM_CXVSCROLL)},
      url));
  if (!process.Pictured(serial, 30000) || process.layout.flags != 0) return "the notice was not shown";
  const int width = process.layout.width;
  const int height = process.layout.height;
  const int band = pagechannel::BandHeight(width, kReadHeight);
  figures->pageHeight = height;
  figures->moves = figures->changes = 0;
  double cpuMs = 0;
  for (const int viewTop : {0, (height - kReadHeight) / 2, height - kReadHeight}) {
    const int bandTop = std::clamp(viewTop - (band - kReadHeight) / 2, 0, std::max(0, height - band));
    process.Send(pagechannel::Frame(pagechannel::kView, pagechannel::ViewRecord{++serial, bandTop, kReadHeight}));
    if (!process.Pictured(serial, 10000)) return "no band came";
    std::vector<std::pair<int, int>> path;
    for (const pagechannel::LinkArea& a : process.layout.areas) {
      const int y = (a.top + a.bottom) / 2;
      if (y < viewTop + 10 || y >= viewTop + kReadHeight - 10) continue;
      const int from = std::max<int>(0, a.left - kHoverReachPx);
      const int to = std::min<int>(width - 1, a.right + kHoverReachPx);
      for (int x = from; x <= to; x += kHoverStepPx) path.emplace_back(x, y);
      for (int x = to; x >= from; x -= kHoverStepPx) path.emplace_back(x, y);
    }
    const double before = process.CpuClockMs();
    for (const auto& [x, y] : path) {
      process.Send(pagechannel::Frame(
          pagechannel::kPointer, pagechannel::PointerRecord{++serial, pagechannel::kMove, x, y, x, y - viewTop}));
      bool pictured = false;
      if (!process.Answered(serial, 10000, &pictured)) return "a move had no answer";
      ++figures->moves;
      figures->changes += pictured ? 1 : 0;
    }
    const double after = process.CpuClockMs();
    if (before < 0 || after < 0) return "the page process went";
    cpuMs += after - before;
  }
  if (figures->moves == 0) return "no link to move over";
  figures->msPerMove.push_back(cpuMs / figures->moves);
  return std::string();
}

void Hover(benchmark::State& state) {
  std::vector<HoverFigures> notices;
  std::vector<std::string> urls;
  for (const int sections : {kShortNoticeSections, kLongNoticeSections}) {
    notices.emplace_back();
    notices.back().sections = sections;
    urls.push_back(Site("/hover/notice_" + std::to_string(sections) + ".html", hostilepages::LongNotice(sections)));
  }
  for (auto _ : state) {
    for (int run = 0; run < kHoverRuns; ++run) {
      for (size_t i = 0; i < notices.size(); ++i) {
        const std::string wrong = HoverRun(urls[i], &notices[i]);
        if (!wrong.empty()) {
          state.SkipWithError(wrong.c_str());
          return;
        }
      }
    }
  }
  for (const HoverFigures& f : notices) {
    state.counters["cpu_ms_a_move_" + std::to_string(f.sections)] = f.Median();
  }
  state.counters["goal_ms"] = kHoverGoalMs;
  HoverTable() = notices;
}

void RegisterHover() {
  benchmark::RegisterBenchmark("BM_Hover/notices_of_30_and_300_sections", Hover)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

void PrintHoverTable() {
  if (HoverTable().empty()) return;
  const double shorter = HoverTable().front().Median();
  printf("\n%-40s %9s %7s %8s %12s %8s %14s %7s\n", "the pointer over a notice's links", "page px", "moves",
         "changes", "cpu ms/move", "goal ms", "of the shorter", "goal");
  for (const HoverFigures& f : HoverTable()) {
    const double ms = f.Median();
    const double growth = shorter > 0 ? ms / shorter : -1;
    const bool met = ms >= 0 && ms <= kHoverGoalMs && growth >= 0 && growth <= kHoverGrowthGoal;
    printf("%-40s %9d %7d %8d %12.2f %8.0f %13.2fx %7s\n",
           ("notice of " + std::to_string(f.sections) + " sections").c_str(), f.pageHeight, f.moves, f.changes, ms,
           kHoverGoalMs, growth, met ? "met" : "MISSED");
  }
  printf("(goals: at most %.0f ms of the page process's processor time a move, and the longer notice at most %.1f "
         "times the shorter; the median of %d runs each, in turn)\n",
         kHoverGoalMs, kHoverGrowthGoal, kHoverRuns);
}

std::vector<std::function<void()>>& EndActions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

}  // namespace

// The log the benchmark watches stops as a test program's does, at the
// end.
void orvtest::AtTestsEnd(std::function<void()> done) { EndActions().push_back(std::move(done)); }

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], kPhasesOption) == 0) return PrintPhases(argv[2]);
  if (argc >= 2 && strcmp(argv[1], kUnconfinedOption) == 0) return ServeUnconfined(argc, argv);
  RegisterPanes();
  RegisterPages();
  RegisterRequests();
  benchmark::RegisterBenchmark("BM_Names/pictures_on_128_names", Names)->Unit(benchmark::kMillisecond)->Iterations(1);
  for (const int roundTrip : kRoundTripsMs) {
    benchmark::RegisterBenchmark(("BM_Lookups/name_server_" + std::to_string(roundTrip) + "_ms_away").c_str(),
                                 [roundTrip](benchmark::State& state) { Lookups(state, roundTrip); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  for (const int roundTrip : kRoundTripsMs) {
    for (const int count : {64, 128}) {
      benchmark::RegisterBenchmark(("BM_Names/pictures_on_" + std::to_string(count) +
                                    "_https_names_by_a_name_server_" + std::to_string(roundTrip) + "_ms_away")
                                       .c_str(),
                                   [count, roundTrip](benchmark::State& state) {
                                     NamesByNameServer(state, count, roundTrip);
                                   })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    }
  }
  benchmark::RegisterBenchmark("BM_Read/long_notice", Read)->Unit(benchmark::kMillisecond)->Iterations(1);
  RegisterHover();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  PrintRequestTable();
  PrintPhaseTable();
  PrintNamesTable();
  PrintLookupTable();
  PrintNameServerTable();
  PrintReadTable();
  PrintHoverTable();
  for (auto& done : EndActions()) done();
  return 0;
}
