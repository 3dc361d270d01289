// What a page costs the web pane: each page of the hostile review (deep
// nesting of b, div, ul/li and tables, long descendant selectors, one
// paragraph of two million words) made (CHtmlPage::FromBytes), laid out at
// the pane's width and drawn, with the peak memory it took; beside them,
// for reference, an ordinary shop page of tables, lists and links. Goal:
// every page under 1 s and 256 MB; a page over the pane's bounds becomes
// the error page ("error_page" 1).
//
// The second group loads each page into a live pane from a local server
// and reports the longest the UI thread spent on any one message, by the
// clock and in its own time (the label names the step), and on a Navigate
// that leaves a page still being made (goal: under 50 ms).
//
// Measured before the bounds (one core; CPU time, peak memory; runs capped
// at 3.5 GB and 90 s): b 5,000 3.9 s, 194 MB; b 10,000 17.8 s, 776 MB; b,
// div and ul/li 40,000 and tables 30,000 past 3.4 GB within 5-20 s (without
// the cap: the stack overflowed); tables 3,000 and the 2,000-part selector
// over 300 divs over 90 s; the 50,000-part selector past 2.6 GB; the 2 M-word
// paragraph 4.3 s, 1.2 GB; in a pane the UI thread held 352 ms at once by
// b 5,000 (laid out there). After: every page of the review refused in at
// most 168 ms CPU (the 4 MB paragraph) and 3 MB; the largest pages within
// the bounds (38,000 spans; 99,000 words; 190,000 Chinese characters)
// 435 ms and 47 MB, 191 ms and 42 MB, 190 ms and 46 MB; the UI thread held
// at most 31 ms of its own time (44 ms by the clock on a busy machine),
// painting; Navigate under 0.3 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <string>
#include <vector>

#include "lobby/skin/HtmlCtrl.h"
#include "lobby/skin/HtmlPage.h"
#include "tests/lobby/skin/HostilePages.h"
#include "tests/support/LocalHttpServer.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 240;

// The process's resident memory (kB): now, and at its peak since the last
// ResetPeak.
long StatusKb(const char* field) {
  FILE* f = fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  long kb = 0;
  const size_t n = strlen(field);
  while (fgets(line, sizeof line, f) != nullptr) {
    if (strncmp(line, field, n) == 0) kb = atol(line + n + 1);
  }
  fclose(f);
  return kb;
}
void ResetPeak() {
  if (FILE* f = fopen("/proc/self/clear_refs", "w")) {
    fputs("5", f);
    fclose(f);
  }
}

void MakeLayOutDraw(benchmark::State& state, const std::string& html) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);
  long peakKb = 0;
  bool failed = false;
  for (auto _ : state) {
    const long before = StatusKb("VmRSS:");
    ResetPeak();
    std::unique_ptr<CHtmlPage> page = CHtmlPage::FromBytes("http://127.0.0.1/p.html", html, "", kWidth, kHeight, nullptr);
    page->Document().render(kWidth);
    const litehtml::position clip(0, 0, kWidth, kHeight);
    page->Document().draw(reinterpret_cast<litehtml::uint_ptr>(dc), 0, 0, &clip);
    failed = page->Failed();
    page.reset();
    peakKb = std::max(peakKb, StatusKb("VmHWM:") - before);
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  state.counters["page_KB"] = static_cast<double>(html.size()) / 1024.0;
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["error_page"] = failed ? 1 : 0;
}

void BM_OrdinaryPageReference(benchmark::State& state) { MakeLayOutDraw(state, hostilepages::OrdinaryPage()); }
BENCHMARK(BM_OrdinaryPageReference)->Unit(benchmark::kMillisecond)->Iterations(3);

// The review's pages, then those at the edges of the bounds.
std::vector<hostilepages::Page> AllPages() {
  std::vector<hostilepages::Page> pages = hostilepages::ReviewPages();
  for (hostilepages::Page& p : hostilepages::EdgePages()) pages.push_back(std::move(p));
  return pages;
}

// One benchmark a page, named `group`/page, running `run` on its text once.
void RegisterEachPage(const char* group, void (*run)(benchmark::State&, const std::string&)) {
  for (const hostilepages::Page& p : AllPages()) {
    const std::string html = p.html;
    benchmark::RegisterBenchmark((std::string(group) + "/" + p.name).c_str(),
                                 [html, run](benchmark::State& state) { run(state, html); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
}

// The longest the UI thread is held by one message while a pane loads
// `path`, and by the Navigate that starts it.
struct PaneHost {
  PaneHost() {
    host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth + 20, kHeight + 20), nullptr, 0);
    pane.Create(CRect(10, 10, 10 + kWidth, 10 + kHeight), &host, 100);
  }
  ~PaneHost() { host.DestroyWindow(); }
  CWnd host;
  CHtmlCtrl pane;
};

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
    longest = std::max(longest, Ms(Clock::now() - t));
    if (spent > longestCpu) {
      longestCpu = spent;
      longestStep = name;
    }
  }
  double longest = 0;
  double longestCpu = 0;
  const char* longestStep = "";
};

void PaneWaits(benchmark::State& state, const std::string& html) {
  orvtest::LocalHttpServer server;
  orvtest::LocalHttpServer::Reply reply;
  reply.body = html;
  server.Set("/page.html", reply);
  reply.body = hostilepages::OrdinaryPage();
  server.Set("/ordinary.html", reply);
  UiWatch ui;
  UiWatch navigate;
  for (auto _ : state) {
    PaneHost h;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
    auto pumpWhileBusy = [&] {
      while (h.pane.GetBusy() && Clock::now() < end) {
        ui.Time("messages while loading", [] { platform::ui::PumpMessages(); });
        Sleep(1);
      }
    };
    navigate.Time("navigate", [&] { h.pane.Navigate(server.Url("/page.html").c_str()); });
    pumpWhileBusy();
    for (int i = 0; i < 20; ++i) {
      ui.Time("scroll and paint", [&] {
        h.pane.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
        h.pane.UpdateWindow();
      });
    }
    // Away to another page, then away again while that one is made.
    navigate.Time("navigate away twice", [&] {
      h.pane.Navigate(server.Url("/page.html").c_str());
      h.pane.Navigate(server.Url("/ordinary.html").c_str());
    });
    pumpWhileBusy();
    ui.Time("destroy", [&] { h.host.DestroyWindow(); });
  }
  state.counters["ui_longest_ms"] = ui.longest;
  state.counters["ui_longest_cpu_ms"] = ui.longestCpu;
  state.counters["navigate_ms"] = navigate.longest;
  state.SetLabel(ui.longestStep);
}

void RegisterPanes() {
  benchmark::RegisterBenchmark("BM_PaneUiWait/ordinary_reference", [](benchmark::State& state) {
    PaneWaits(state, hostilepages::OrdinaryPage());
  })->Unit(benchmark::kMillisecond)->Iterations(1);
  RegisterEachPage("BM_PaneUiWait", &PaneWaits);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterEachPage("BM_Page", &MakeLayOutDraw);
  RegisterPanes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
