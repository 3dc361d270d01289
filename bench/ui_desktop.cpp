// The window layer's two costs that every frame pays: dispatching window
// messages (sent straight to a procedure, and posted through the queue)
// and composing the desktop, here with five lobby-sized dialogs full of
// controls. Beside them, for scale: calling the procedure directly, and
// copying the five dialogs' pixels into a frame with no window system.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/afx/afx.h"

namespace {

// Handles WM_USER by adding wParam into a static volatile sink, so each call does real work the
// compiler cannot drop, and returns 1; every other message goes to DefWindowProc.
LRESULT CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  static volatile LPARAM sink = 0;
  if (m == WM_USER) {
    sink = sink + static_cast<LPARAM>(w);
    return 1;
  }
  return DefWindowProc(h, m, w, l);
}

HWND CountingWindow() {
  // The lambda runs only on the first call: it registers the class and makes one 10 x 10 popup,
  // and every later call returns that same handle, so the three dispatch benchmarks share a single
  // window.
  static HWND h = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "BenchCounter";
    RegisterClass(&wc);
    return CreateWindowEx(0, "BenchCounter", "counter", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }();
  return h;
}

void BM_SendMessage(benchmark::State& state) {
  HWND h = CountingWindow();
  WPARAM i = 0;
  // Incrementing i gives each message its own wParam; one message per iteration is one item.
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(h, WM_USER, ++i, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendMessage);

void BM_PostAndDispatch(benchmark::State& state) {
  HWND h = CountingWindow();
  // Posting the whole batch before pumping means PumpMessages drains the queue 1000 messages at a
  // time.
  constexpr int kBatch = 1000;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) PostMessage(h, WM_USER, static_cast<WPARAM>(i), 0);
    benchmark::DoNotOptimize(platform::ui::PumpMessages());
  }
  // Items are counted per message, not per iteration, so items per second compares with
  // SendMessage directly: 500 iterations make 500,000 items.
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PostAndDispatch);

void BM_DirectProcedureCall(benchmark::State& state) {
  HWND h = CountingWindow();
  WNDPROC proc = CountingProc;
  // Passing the pointer through DoNotOptimize keeps the compiler from inlining CountingProc, so
  // the loop still makes an indirect call.
  benchmark::DoNotOptimize(proc);
  WPARAM i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(proc(h, WM_USER, ++i, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectProcedureCall);

constexpr int kDialogW = 400, kDialogH = 300;

// Five overlapping dialogs, each with buttons, labels, an edit, a combo
// box, a list of twenty players and a chat box.
std::vector<HWND> FiveDialogs() {
  // The first call builds the dialogs; later calls return copies of the same handles and build
  // nothing.
  static std::vector<HWND> dialogs;
  if (!dialogs.empty()) return dialogs;
  // The desktop is sized before any dialog exists, and the plain-copy benchmark uses the same 1280
  // x 1024.
  platform::ui::SetDesktopSize(1280, 1024);
  static const DLGITEM items[] = {
      {"Static", 100, WS_VISIBLE, 0, "User name", {10, 10, 90, 30}},
      {"Edit", 101, WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, "player", {100, 10, 250, 30}},
      {"ComboBox", 102, WS_VISIBLE | CBS_DROPDOWNLIST, 0, "", {260, 10, 390, 150}},
      {"SysListView32", 103, WS_VISIBLE | LVS_REPORT, 0, "", {10, 40, 390, 190}},
      {"RichEdit20A", 104, WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 0, "", {10, 200, 290, 290}},
      {"Button", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON, 0, "OK", {300, 200, 390, 230}},
      {"Button", IDCANCEL, WS_VISIBLE | BS_PUSHBUTTON, 0, "Cancel", {300, 240, 390, 270}},
      {"Button", 105, WS_VISIBLE | BS_AUTOCHECKBOX, 0, "Remember", {300, 275, 390, 295}},
  };
  for (int d = 0; d < 5; ++d) {
    // The template is static and shared by all five dialogs; only their positions differ.
    static const DLGTEMPLATE t = {WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, "Room", {0, 0, kDialogW, kDialogH}, items,
                                  sizeof items / sizeof items[0], nullptr, 0};
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
    // Each dialog sits 150 px right and 100 px down from the one before: the fifth is at (640,
    // 440), ending at (1040, 740), inside the desktop.
    SetWindowPos(dlg, nullptr, 40 + d * 150, 40 + d * 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND list = GetDlgItem(dlg, 103);
    const char* columns[] = {"ID", "Name", "Score", "State"};
    for (int c = 0; c < 4; ++c) {
      LVCOLUMN col{LVCF_TEXT | LVCF_WIDTH, 0, 90, const_cast<LPSTR>(columns[c]), 0, 0};
      SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    for (int r = 0; r < 20; ++r) {
      const std::string id = std::to_string(10000 + r);
      // Column 0 holds the ID set at insertion; column 1 is filled in a second message, addressed
      // by the row number in wParam.
      LVITEM it{LVIF_TEXT, r, 0, 0, 0, const_cast<LPSTR>(id.c_str()), 0, 0, 0, 0};
      SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
      LVITEM sub{0, 0, 1, 0, 0, const_cast<LPSTR>("a player name"), 0, 0, 0, 0};
      SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&sub));
    }
    HWND chat = GetDlgItem(dlg, 104);
    for (int k = 0; k < 10; ++k) {
      SendMessage(chat, EM_SETSEL, static_cast<WPARAM>(-1), -1);
      SendMessage(chat, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("someone: a line of chat text\r\n"));
    }
    dialogs.push_back(dlg);
  }
  // Composing once here keeps the desktop's first composition out of the compose benchmark's timed
  // loop.
  platform::ui::ComposeDesktop();
  return dialogs;
}

void BM_ComposeFiveDialogs(benchmark::State& state) {
  // Called for its side effect only: the dialogs must exist before composing is timed.
  FiveDialogs();
  for (auto _ : state) benchmark::DoNotOptimize(platform::ui::ComposeDesktop());
}
BENCHMARK(BM_ComposeFiveDialogs)->Unit(benchmark::kMicrosecond);

void BM_RepaintAndComposeFiveDialogs(benchmark::State& state) {
  const std::vector<HWND> dialogs = FiveDialogs();
  for (auto _ : state) {
    // Every dialog, its frame and its children are invalidated each iteration, so each compose
    // follows a full repaint rather than reusing the last one.
    for (HWND d : dialogs) RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    benchmark::DoNotOptimize(platform::ui::ComposeDesktop());
  }
}
BENCHMARK(BM_RepaintAndComposeFiveDialogs)->Unit(benchmark::kMicrosecond);

void BM_PlainCopyOfFiveDialogs(benchmark::State& state) {
  std::vector<uint32_t> frame(1280u * 1024u, 0);
  std::vector<uint32_t> dialog(static_cast<size_t>(kDialogW) * kDialogH, 0x00C0C0C0u);
  for (auto _ : state) {
    std::fill(frame.begin(), frame.end(), 0x00336699u);
    for (int d = 0; d < 5; ++d) {
      const int x = 40 + d * 150, y = 40 + d * 100;
      for (int row = 0; row < kDialogH; ++row) {
        // The destination index is (y + row) * 1280 + x: for the third dialog's first row, 240 *
        // 1280 + 340 = 307,540; each row copies 400 * 4 = 1,600 bytes.
        std::memcpy(&frame[static_cast<size_t>(y + row) * 1280u + static_cast<size_t>(x)],
                    &dialog[static_cast<size_t>(row) * kDialogW], kDialogW * sizeof(uint32_t));
      }
    }
    // Without this, the fills and copies into a frame that is never read could be removed.
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_PlainCopyOfFiveDialogs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
