// A web pane page from untrusted bytes: made (CHtmlPage::FromBytes, which
// measures it against the pane's bounds first), laid out at the pane's
// width and drawn, as the pane does (CHtmlPage::LayOut and Draw, which
// turn an exception from inside litehtml into a broken page). The page
// must come back, as itself or as the error page.
//
// An input that begins "!rep\n" describes a large page compactly: each
// following line is a count, a space and a text, the text repeated that
// many times (the page is at most 4 MB, as the pane fetches). So the seeds
// hold pages of 40,000 nested tags or two million words in a few bytes.
//
// Between the layouts, the pointer goes over the page as a person's
// would (pagechannel::PointerKind): to a place and again to the same one,
// to another, pressed there, released at a third, and away; the places and
// the scroll under them follow from the input's bytes, so a run is the
// same for the same input. Each step must answer as the page stands: true
// unless it broke the page, and laid out again only where it changed the
// page. Where the pointer restyled the page, the band under the press is
// drawn then.
//
// Every download the page asks for (style sheets, pictures) goes through a
// proxy on a closed local port and fails at once: the fuzzer never leaves
// the machine.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "lobby/webpage/HtmlPage.h"

namespace {

constexpr size_t kMaxPage = size_t{4} << 20;
constexpr int kPaneWidth = 400, kPaneHeight = 240;

std::string Expand(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (input.compare(0, 5, "!rep\n") != 0) return input;
  std::string page;
  size_t at = 5;
  while (at < input.size()) {
    size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(at, end - at);
    at = end + 1;
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const unsigned long count = strtoul(line.substr(0, space).c_str(), nullptr, 10);
    const std::string text = line.substr(space + 1);
    for (unsigned long i = 0; i < count && page.size() + text.size() <= kMaxPage; ++i) page += text;
  }
  return page;
}

// Numbers that follow from the input alone (FNV-1a of its bytes, then
// splitmix64's steps).
class InputNumbers {
 public:
  InputNumbers(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) state_ = (state_ ^ data[i]) * 0x100000001B3ull;
  }
  // One of 0 to n - 1 (n > 0).
  int Below(int n) {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<int>((z ^ (z >> 31)) % static_cast<uint64_t>(n));
  }

 private:
  uint64_t state_ = 0xCBF29CE484222325ull;
};

// A place in the pane, a few pixels past its edges at most, and the page
// scrolled under it as far as the page goes.
struct PanePoint {
  int x, y, top;
};
PanePoint PlaceIn(InputNumbers& numbers, int pageHeight) {
  PanePoint p;
  p.x = numbers.Below(kPaneWidth + 16) - 8;
  p.y = numbers.Below(kPaneHeight + 16) - 8;
  p.top = numbers.Below(std::max(1, pageHeight - kPaneHeight + 1));
  return p;
}

// Whether the page looks different now.
bool PointerAt(CHtmlPage& page, DWORD kind, const PanePoint& p) {
  bool changed = false;
  bool laidOut = false;
  const bool stepped = page.Pointer(kind, p.x, p.top + p.y, p.x, p.y, &changed, &laidOut);
  if (stepped == page.Broken() || (laidOut && !changed)) __builtin_trap();
  return changed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool offline = [] {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      setenv(name, "http://127.0.0.1:9", 1);
    }
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    return true;
  }();
  (void)offline;
  if (size > kMaxPage) return 0;
  const std::string bytes = Expand(data, size);
  std::unique_ptr<CHtmlPage> page =
      CHtmlPage::FromBytes("http://127.0.0.1:9/page.html", bytes, "", kPaneWidth, kPaneHeight, nullptr);
  if (page == nullptr) __builtin_trap();
  page->LayOut(kPaneWidth);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateBitmap(kPaneWidth, kPaneHeight, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  const litehtml::position clip(0, 0, kPaneWidth, kPaneHeight);
  page->Draw(dc, 0, 0, clip);
  if (!page->Broken()) {
    InputNumbers numbers(data, size);
    const int height = page->Document().height();
    const PanePoint first = PlaceIn(numbers, height), pressed = PlaceIn(numbers, height),
                    released = PlaceIn(numbers, height);
    bool changed = PointerAt(*page, pagechannel::kMove, first);
    changed |= PointerAt(*page, pagechannel::kMove, first);
    changed |= PointerAt(*page, pagechannel::kMove, pressed);
    changed |= PointerAt(*page, pagechannel::kDown, pressed);
    changed |= PointerAt(*page, pagechannel::kUp, released);
    changed |= PointerAt(*page, pagechannel::kLeave, released);
    if (changed) page->Draw(dc, 0, -pressed.top, clip);
  }
  page->LayOut(150);
  page->Draw(dc, 0, -100, clip);
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  return 0;
}
