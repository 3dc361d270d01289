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
// Every download the page asks for (style sheets, pictures) goes through a
// proxy on a closed local port and fails at once: the fuzzer never leaves
// the machine.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "lobby/webpage/HtmlPage.h"

namespace {

constexpr size_t kMaxPage = size_t{4} << 20;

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
  std::unique_ptr<CHtmlPage> page = CHtmlPage::FromBytes("http://127.0.0.1:9/page.html", bytes, "", 400, 240, nullptr);
  if (page == nullptr) __builtin_trap();
  page->LayOut(400);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateBitmap(400, 240, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  const litehtml::position clip(0, 0, 400, 240);
  page->Draw(dc, 0, 0, clip);
  page->LayOut(150);
  page->Draw(dc, 0, -100, clip);
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  return 0;
}
