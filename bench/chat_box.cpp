// Time to append 10,000 chat lines to the room's chat box, each in its
// colour with the newest kept in view (CChatRichEdit::AppendText), as a
// busy room's chat and broadcasts arrive. Beside it, for scale, the same
// lines put in with the rich edit's own insertion alone (no colour, no
// scrolling).
//
// The rich edit lays out only the paragraph an insertion touches and what
// follows it; before it did, it laid the whole box out again for every
// line (8,138 ms for the chat box and 7,874 ms for the reference, measured
// on the same busy machine as the figures this prints).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lobby/skin/ChatRichEdit.h"

namespace {

constexpr int kLines = 10000;

// Lines as the room shows them: a name, a colon and a message of varying
// length, Chinese and ASCII mixed.
std::vector<std::string> ChatLines() {
  static const char* const kNames[] = {"张三", "李四", "碧澜苑管理员", "player_007", "王五"};
  static const char* const kWords[] = {"大家好", "这局打得不错", "再来一局", "谁来斗地主？", "hello", "哈哈",
                                       "千里传音：今晚八点比赛开始", "123456"};
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) {
    std::string line = std::string(kNames[i % 5]) + ": ";
    for (int w = 0; w <= i % 4; ++w) line += kWords[(i * 7 + w) % 8];
    line += "\n";
    lines.push_back(line);
  }
  return lines;
}

struct Room {
  Room() {
    host.CreateEx(0, nullptr, "room", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 320), nullptr, 0);
    box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(10, 10, 410, 310), &host, 100);
  }
  ~Room() { host.DestroyWindow(); }
  CWnd host;
  CChatRichEdit box;
};

void BM_ChatBoxAppendText(benchmark::State& state) {
  const std::vector<std::string> lines = ChatLines();
  for (auto _ : state) {
    Room room;
    for (int i = 0; i < kLines; ++i) {
      room.box.AppendText(lines[static_cast<size_t>(i)].c_str(), i % 3 == 0 ? RGB(255, 0, 0) : RGB(0, 0, 0));
    }
    platform::ui::PumpMessages();
    benchmark::DoNotOptimize(room.box.GetTextLength());
  }
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_ChatBoxAppendText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RichEditReplaceSelReference(benchmark::State& state) {
  const std::vector<std::string> lines = ChatLines();
  for (auto _ : state) {
    Room room;
    for (int i = 0; i < kLines; ++i) {
      const long end = room.box.GetTextLength();
      room.box.SetSel(end, end);
      room.box.ReplaceSel(lines[static_cast<size_t>(i)].c_str());
    }
    platform::ui::PumpMessages();
    benchmark::DoNotOptimize(room.box.GetTextLength());
  }
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_RichEditReplaceSelReference)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
