// Fetching and making the web pane's pages.
//
// [SECTION] The default style sheet
// [SECTION] Encodings
// [SECTION] Fetching
// [SECTION] Pages
// [SECTION] Drawing and pointing at part of a page
// [SECTION] The page process's memory
#include "lobby/webpage/HtmlPage.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/ErrorLogSystem.h"
#include "lobby/webpage/HtmlBounds.h"
#include "lobby/webpage/PointerRestyle.h"
#include "platform/core/Sanitized.h"
#include "platform/image/PictureDoor.h"
#include "platform/inet/inet.h"

namespace {

const char kHtmlPageSource[] = ".\\HtmlCtrl";

// What one page may bring; more is refused rather than risk the process.
constexpr size_t kMaxPageBytes = size_t{4} << 20;
constexpr size_t kMaxStyleSheetBytes = size_t{1} << 20;
constexpr size_t kMaxPictureBytes = size_t{8} << 20;
constexpr size_t kMaxStyleSheets = 32;
// A page may name a sheet again (linked twice, imported by two sheets): it
// counts once against kMaxStyleSheets, and is taken again as browsers take
// it, sheets named again this many times more at most in all, which ends
// a sheet that imports itself, or two that import each other.
constexpr size_t kMaxStyleSheetsAgain = kMaxStyleSheets;
// All the pictures of one page together, as fetched and as decoded.
constexpr size_t kMaxPictureBytesPerPage = size_t{32} << 20;
constexpr int64_t kMaxPicturePixelsPerPage = int64_t{16} << 20;
// No one picture above a quarter of them (a 2,560 x 1,600 photo fits): the
// rest of the page's pictures keep three quarters.
constexpr int64_t kMaxPicturePixelsShare = kMaxPicturePixelsPerPage / 4;
// A pane's page should come quickly; a silent server is given up sooner
// than a download's (and a page's deadline comes sooner still).
constexpr DWORD kTimeoutMs = 20000;
// The linked style sheets fetched at once may together hold this much:
// more than all of a page's sheets may add up to (HtmlBoundsLimits), so
// that a page over that bound is refused as before, and no more.
constexpr size_t kMaxStyleSheetBytesFetched = 2 * kMaxStyleSheetBytes;

// Why what a page links is left out, past what a fetch says.
const std::string kPastPictures =
    "past the " + std::to_string(CHtmlContainer::kMaxPictures) + " pictures a page may hold";
const std::string kPastSheets = "past the " + std::to_string(kMaxStyleSheets) + " style sheets a page may hold";
const char kUnparsed[] = "at an address that does not parse";
const char kOnBadPorts[] = "on ports browsers never fetch from";
const char kOnPortsNotAllowed[] = "on ports not allowed";
const char kNoMemory[] = "out of memory";
const char kLargerThanItsHeader[] = "refused at decode: larger than its header says";

// ---------------------------------------------------------------------------
// [SECTION] The default style sheet
// ---------------------------------------------------------------------------

// How elements look before a page's own styles: block elements, margins,
// headings, lists, tables and links as browsers show them.
const char kDefaultStyleSheet[] = R"CSS(
html, body, div, p, address, blockquote, center, form, hr, ul, ol, dl, dd, dt, pre,
h1, h2, h3, h4, h5, h6, fieldset, header, footer, section, article, nav, aside, main,
figure, figcaption, noframes, menu, dir { display: block; }
head, script, style, title, meta, link, base, noscript, template, param, area, map { display: none; }
body { margin: 8px; }
p, blockquote, ul, ol, dl, pre, figure, menu, dir { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; font-weight: bold; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; font-weight: bold; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; font-weight: bold; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; font-weight: bold; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; font-weight: bold; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
pre, code, kbd, samp, tt, xmp, listing { font-family: monospace; }
pre, xmp, listing { white-space: pre; }
center { text-align: center; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
nobr { white-space: nowrap; }
a { color: #0000ee; text-decoration: underline; cursor: pointer; }
hr { border-style: inset; border-width: 1px; border-color: #c0c0c0; margin-top: 0.5em; margin-bottom: 0.5em; }
ul, ol, menu, dir { padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
ul ul ul, ol ul ul { list-style-type: square; }
li { display: list-item; }
dd { margin-left: 40px; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
table[border] { border-style: outset; border-color: #c0c0c0; }
table[border] td, table[border] th { border-style: inset; border-width: 1px; border-color: #c0c0c0; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
col { display: table-column; }
colgroup { display: table-column-group; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
br { display: block; }
input, select, textarea, button { display: inline-block; }
)CSS";

litehtml::context& Context() {
  static litehtml::context* context = [] {
    auto* c = new litehtml::context;
    c->load_master_stylesheet(kDefaultStyleSheet);
    return c;
  }();
  return *context;
}

// ---------------------------------------------------------------------------
// [SECTION] Encodings
// ---------------------------------------------------------------------------

enum class Charset { kUnknown, kUtf8, kGbk };

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

Charset CharsetNamed(const std::string& name) {
  const std::string n = Lower(name);
  if (n == "utf-8" || n == "utf8") return Charset::kUtf8;
  if (n == "gbk" || n == "gb2312" || n == "gb18030" || n == "cp936" || n == "x-gbk" || n == "euc-cn") return Charset::kGbk;
  return Charset::kUnknown;
}

// The value after "charset=" in `text` (lower case), up to a quote,
// blank, ';' or '>'.
std::string CharsetParameter(const std::string& text) {
  const std::string lower = Lower(text);
  const size_t at = lower.find("charset");
  if (at == std::string::npos) return std::string();
  size_t i = at + 7;
  while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t')) ++i;
  if (i >= lower.size() || lower[i] != '=') return std::string();
  ++i;
  while (i < lower.size() && (lower[i] == ' ' || lower[i] == '"' || lower[i] == '\'')) ++i;
  const size_t end = lower.find_first_of("\"'; \t\r\n/>", i);
  return lower.substr(i, end == std::string::npos ? std::string::npos : end - i);
}

// A charset a <meta> element near the top declares: <meta charset=...>
// or <meta http-equiv="Content-Type" content="...; charset=...">.
Charset MetaCharset(const std::string& bytes) {
  const std::string head = Lower(bytes.substr(0, 4096));
  for (size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5)) {
    const size_t end = head.find('>', at);
    const std::string tag = head.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const Charset c = CharsetNamed(CharsetParameter(tag));
    if (c != Charset::kUnknown) return c;
  }
  return Charset::kUnknown;
}

// GBK read as platform::GbkToUtf8 reads it, from a table that reader
// fills once: it goes back to the system's converter after each unit no
// character has ('?'), and a page of them costs it more than the page's
// layout.
class GbkReader {
 public:
  GbkReader() {
    // Every two-byte unit, then every byte that does not lead one, each
    // followed by a line break to tell where its reading ends.
    std::string units;
    for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
      for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        units += static_cast<char>(lead);
        units += static_cast<char>(trail);
        units += '\n';
      }
    }
    for (int b = 0; b < 256; ++b) {
      if (b >= kFirstLead && b <= kLastLead) continue;
      units += static_cast<char>(b);
      units += '\n';
    }
    const std::string read = platform::GbkToUtf8(units);
    size_t at = 0;
    const auto next = [&read, &at](Utf8* out) {
      const size_t end = read.find('\n', at + 1);  // a line break may be the unit itself
      if (end == std::string::npos || end - at > sizeof out->bytes) return false;
      out->length = static_cast<uint8_t>(end - at);
      memcpy(out->bytes, read.data() + at, out->length);
      at = end + 1;
      return true;
    };
    for (Utf8& u : m_pairs) {
      if (!next(&u)) return;
    }
    for (int b = 0; b < 256; ++b) {
      if (b >= kFirstLead && b <= kLastLead) continue;
      if (!next(&m_bytes[b])) return;
    }
    m_ready = at == read.size();
  }

  std::string ToUtf8(const std::string& gbk) const {
    if (!m_ready) return platform::GbkToUtf8(gbk);
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    const auto* s = reinterpret_cast<const unsigned char*>(gbk.data());
    const size_t n = gbk.size();
    for (size_t i = 0; i < n;) {
      const unsigned char b = s[i];
      if (b < kFirstLead || b > kLastLead) {
        Append(m_bytes[b], &out);
        ++i;
      } else if (i + 1 < n && s[i + 1] >= kFirstTrail) {
        // A lead and any byte that may trail one are a unit, read or not.
        Append(m_pairs[static_cast<size_t>(b - kFirstLead) * kTrails + (s[i + 1] - kFirstTrail)], &out);
        i += 2;
      } else {
        out += '?';
        ++i;
      }
    }
    return out;
  }

 private:
  static constexpr int kFirstLead = 0x81;
  static constexpr int kLastLead = 0xFE;
  static constexpr int kFirstTrail = 0x40;
  static constexpr int kLastTrail = 0xFF;
  static constexpr size_t kTrails = kLastTrail - kFirstTrail + 1;
  struct Utf8 {
    uint8_t length = 0;
    char bytes[4] = {};
  };
  static void Append(const Utf8& u, std::string* out) { out->append(u.bytes, u.length); }

  Utf8 m_pairs[(kLastLead - kFirstLead + 1) * kTrails];
  Utf8 m_bytes[256];
  bool m_ready = false;
};

std::string GbkToUtf8(const std::string& gbk) {
  static const GbkReader reader;
  return reader.ToUtf8(gbk);
}


// Thrown by the container's fetch of a linked style sheet, from inside
// litehtml's building of a document, when the sheet takes the page over
// its bounds: building stops there rather than make what is refused.
struct OverBounds {
  std::string why;
};

const char kOutOfMemory[] = "more memory than a page may take";

// What an exception out of litehtml meant: a page over what it may cost,
// or a fault in litehtml. Kept without allocating: memory may have run out.
struct Failure {
  bool cost = false;
  char why[160] = "";
};

// Runs `step`; false, with `failure` filled in, when it threw.
template <typename Step>
bool Catching(Step&& step, Failure* failure) {
  try {
    step();
    return true;
  } catch (const OverBounds& over) {
    failure->cost = true;
    snprintf(failure->why, sizeof failure->why, "%s", over.why.c_str());
  } catch (const std::bad_alloc&) {
    failure->cost = true;
    snprintf(failure->why, sizeof failure->why, "%s", kOutOfMemory);
  } catch (const std::length_error&) {
    failure->cost = true;
    snprintf(failure->why, sizeof failure->why, "%s", kOutOfMemory);
  } catch (const std::exception& e) {
    snprintf(failure->why, sizeof failure->why, "litehtml failed: %s", e.what());
  } catch (...) {
    snprintf(failure->why, sizeof failure->why, "litehtml failed");
  }
  return false;
}

std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string HtmlTextToUtf8(const std::string& bytes, const std::string& contentType, pageaddress::Encoding* encoding) {
  if (encoding != nullptr) *encoding = pageaddress::Encoding::kUtf8;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
  Charset charset = CharsetNamed(CharsetParameter(contentType));
  if (charset == Charset::kUnknown) charset = MetaCharset(bytes);
  if (charset == Charset::kUnknown) charset = htmltext::IsValidUtf8(bytes) ? Charset::kUtf8 : Charset::kGbk;
  if (encoding != nullptr && charset == Charset::kGbk) *encoding = pageaddress::Encoding::kGbk;
  return charset == Charset::kGbk ? GbkToUtf8(bytes) : bytes;
}

// ---------------------------------------------------------------------------
// [SECTION] Fetching
// ---------------------------------------------------------------------------

namespace {

// Why the picture door refused a fetched picture, as the page says it.
std::string RefusedAtDecode(platform::image::PictureVerdict verdict) {
  using platform::image::PictureVerdict;
  switch (verdict) {
    case PictureVerdict::kUnreadable: return "refused at decode: no picture of a format read here";
    case PictureVerdict::kUndecodable: return "refused at decode: corrupt";
    case PictureVerdict::kPastSide: return "refused at decode: wider or taller than a picture may be";
    case PictureVerdict::kPastShare: return "refused at decode: more pixels than one picture may have";
    case PictureVerdict::kPastBudget: return "refused at decode: past the pixels a page's pictures may have";
    default: return "refused at decode";
  }
}

// Set once, before the process's only page is made.
std::vector<INTERNET_PORT>& FetchPorts() {
  static std::vector<INTERNET_PORT> ports;
  return ports;
}

}  // namespace

void CHtmlPage::FetchOnlyFrom(const std::vector<uint16_t>& ports) {
  FetchPorts().assign(ports.begin(), ports.end());
}

// What one page fetches, by its deadline, the stop check asked
// throughout: the page, then its sheets and pictures side by side, each
// kind within its bounds, kept by address until the page is made.
class CHtmlPage::Fetcher {
 public:
  using Result = platform::InternetBatch::Result;

  Fetcher(const StopCheck& stop, DWORD deadlineMs)
      : m_stop(stop), m_deadline(Clock::now() + std::chrono::milliseconds(deadlineMs)) {}

  Result FetchPage(const std::string& url) {
    std::vector<Result> page = Run({{url, kPage}});
    return std::move(page.front());
  }
  // Those of `sheets` and `pictures` not fetched yet, side by side.
  void FetchAll(const std::vector<std::string>& sheets, const std::vector<std::string>& pictures) {
    std::vector<Wanted> wanted;
    for (const std::string& url : sheets) {
      if (m_sheets.count(url) == 0) wanted.push_back({url, kSheet});
    }
    for (const std::string& url : pictures) {
      if (m_pictures.count(url) == 0) wanted.push_back({url, kPicture});
    }
    std::vector<Result> results = Run(wanted);
    for (size_t i = 0; i < wanted.size(); ++i) {
      const bool sheet = wanted[i].kind == kSheet;
      (sheet ? m_sheetBytes : m_pictureBytes) += results[i].body.size();
      (sheet ? m_sheets : m_pictures).emplace(wanted[i].url, std::move(results[i]));
    }
  }
  // A sheet as fetched: fetched now when it was not (one the page's
  // sheets import).
  const Result& Sheet(const std::string& url) {
    FetchAll({url}, {});
    return m_sheets[url];
  }
  // A picture FetchAll fetched; its body is the caller's to take.
  Result& Picture(const std::string& url) { return m_pictures[url]; }
  // The stop check ended a fetch: the page is not wanted any more.
  bool Stopped() const { return m_stopped; }

 private:
  using Clock = std::chrono::steady_clock;
  enum Kind { kPage, kSheet, kPicture };
  struct Wanted {
    std::string url;
    Kind kind;
  };

  std::vector<Result> Run(const std::vector<Wanted>& wanted) {
    std::vector<Result> out(wanted.size());
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
    if (m_stopped || left <= 0) {
      for (Result& r : out) {
        r.error = m_stopped ? "stopped" : "not fetched in time";
        r.givenUp = !m_stopped;
      }
      return out;
    }
    if (wanted.empty()) return out;
    platform::InternetSettings settings;
    settings.agent = "OrvLobby";
    settings.connectTimeoutMs = kTimeoutMs;
    settings.receiveTimeoutMs = kTimeoutMs;
    settings.stop = m_stop;
    platform::InternetBatch batch(settings);
    batch.AllowPorts(FetchPorts());
    batch.SetPoolLimit(kSheet, kMaxStyleSheetBytesFetched - m_sheetBytes);
    batch.SetPoolLimit(kPicture, kMaxPictureBytesPerPage - m_pictureBytes);
    for (const Wanted& w : wanted) {
      const size_t limit = w.kind == kPage ? kMaxPageBytes : w.kind == kSheet ? kMaxStyleSheetBytes : kMaxPictureBytes;
      batch.Add(w.url, limit, w.kind);
    }
    m_stopped = !batch.Run(static_cast<DWORD>(left));
    out = std::move(batch.Results());
    return out;
  }

  StopCheck m_stop;
  Clock::time_point m_deadline;
  bool m_stopped = false;
  std::map<std::string, Result> m_sheets;
  std::map<std::string, Result> m_pictures;
  // As fetched, whether used or not.
  size_t m_sheetBytes = 0;
  size_t m_pictureBytes = 0;
};

// ---------------------------------------------------------------------------
// [SECTION] Pages
// ---------------------------------------------------------------------------

namespace {

// Whether `selector` comes into force only under the pointer: one of its
// compounds names :hover or :active.
bool NamesPointerState(const litehtml::css_selector& selector) {
  for (const litehtml::css_selector* s = &selector; s != nullptr; s = s->m_left.get()) {
    for (const litehtml::css_attribute_selector& a : s->m_right.m_attrs) {
      if (a.condition == litehtml::select_pseudo_class &&
          (a.val.find("hover") != std::string::npos || a.val.find("active") != std::string::npos)) {
        return true;
      }
    }
  }
  return false;
}

// The pictures (address and base, as litehtml gives them to load_image)
// that `selector` declares for `e`: its background and its list marker.
std::vector<std::pair<std::string, std::string>> PicturesDeclared(const litehtml::css_selector& selector,
                                                                  const litehtml::element* e) {
  litehtml::style declared;
  declared.add(selector.m_style.c_str(), selector.m_baseurl.c_str(), e);
  std::vector<std::pair<std::string, std::string>> pictures;
  for (const char* property : {"background-image", "list-style-image"}) {
    const char* value = declared.get_property(property);
    if (value == nullptr || *value == '\0') continue;
    litehtml::tstring url;
    litehtml::css::parse_css_url(value, url);
    const char* base = declared.get_property((std::string(property) + "-baseurl").c_str());
    if (!url.empty()) pictures.emplace_back(url, base != nullptr ? base : "");
  }
  return pictures;
}

// Asks `container` for the pictures the page's pointer states bring into
// force (a:hover's background, li:hover's list image), as litehtml asks
// for them when it restyles the page under the pointer, which is long
// after the page's pictures are fetched: so they are fetched with the
// others, within the page's bound, and counted when left out. A
// selector's pictures are read once, unless they may differ by element
// (var()).
void AskPointerStatePictures(const litehtml::element::ptr& root, CHtmlContainer& container) {
  std::set<const litehtml::css_selector*> read;
  std::vector<litehtml::element::ptr> open = {root};
  while (!open.empty()) {
    const litehtml::element::ptr e = std::move(open.back());
    open.pop_back();
    if (e == nullptr) continue;
    for (size_t i = e->get_children_count(); i-- > 0;) open.push_back(e->get_child(static_cast<int>(i)));
    const litehtml::used_selector::vector* kept = CPointerRestyle::KeptSelectors(e.get());
    if (kept == nullptr) continue;
    for (const litehtml::used_selector::ptr& used : *kept) {
      const litehtml::css_selector* selector = used->m_selector.get();
      if (used->m_used || selector == nullptr) continue;
      const bool byElement = selector->m_style.find("var(") != std::string::npos;
      if ((!byElement && !read.insert(selector).second) || !NamesPointerState(*selector)) continue;
      for (const auto& picture : PicturesDeclared(*selector, e.get())) {
        container.load_image(picture.first.c_str(), picture.second.c_str(), true);
      }
    }
  }
}

}  // namespace

CHtmlPage::~CHtmlPage() {
  m_over.reset();
  m_document.reset();
}

std::unique_ptr<CHtmlPage> CHtmlPage::Make(const std::string& url, const std::string& utf8, int width, int height,
                                           Fetcher* fetch, CHtmlBounds* bounds, pageaddress::Encoding encoding) {
  std::unique_ptr<CHtmlPage> page;
  Failure failure;
  if (Catching([&] { page = MakeUnguarded(url, utf8, width, height, fetch, bounds, encoding); }, &failure)) return page;
  return failure.cost ? RefusedPage(url, failure.why, width, height) : BrokenPage(url, failure.why, width, height);
}

std::unique_ptr<CHtmlPage> CHtmlPage::MakeUnguarded(const std::string& url, const std::string& utf8, int width,
                                                    int height, Fetcher* fetch, CHtmlBounds* bounds,
                                                    pageaddress::Encoding encoding) {
  std::unique_ptr<CHtmlPage> page(new CHtmlPage);
  page->m_why.reserve(sizeof Failure::why);
  page->m_url = url;
  page->m_container = std::make_unique<CHtmlContainer>();
  CHtmlContainer& container = *page->m_container;
  container.SetPageUrl(url, encoding);
  container.SetViewport(width, height);
  // Each sheet not fetched, once, with why and the port refused (-1
  // none); those asked for within the bound, and past it.
  std::map<std::string, std::pair<std::string, int>> sheetsNotFetched;
  std::set<std::string> sheetsAsked;
  std::set<std::string> sheetsPastBound;
  if (fetch != nullptr && bounds != nullptr) {
    // What the page names, at the addresses the container will resolve
    // them to as litehtml asks.
    if (!bounds->BaseAddress().empty()) container.set_base_url(bounds->BaseAddress().c_str());
    const auto resolved = [&container](const std::vector<std::string>& named, size_t most) {
      std::vector<std::string> out;
      for (const std::string& address : named) {
        if (out.size() == most) break;
        const std::string url = container.Resolve(address.c_str());
        if (!url.empty() && std::find(out.begin(), out.end(), url) == out.end()) out.push_back(url);
      }
      return out;
    };
    const std::vector<std::string> sheets = resolved(bounds->LinkedStyleSheets(), kMaxStyleSheets);
    const std::vector<std::string> pictures = resolved(bounds->LinkedPictures(), CHtmlContainer::kMaxPictures);
    container.set_base_url(nullptr);
    fetch->FetchAll(sheets, pictures);
    if (fetch->Stopped()) return nullptr;
  }
  size_t sheetsAgain = 0;
  if (fetch != nullptr) {
    container.m_fetchStyleSheet = [&](const std::string& sheet, std::string* text) {
      // An address counts once against the bound, however often the page
      // names it.
      if (sheetsAsked.count(sheet) != 0) {
        if (++sheetsAgain > kMaxStyleSheetsAgain) return false;
      } else if (sheetsAsked.size() == kMaxStyleSheets) {
        sheetsPastBound.insert(sheet);
        return false;
      } else {
        sheetsAsked.insert(sheet);
      }
      const platform::InternetBatch::Result& f = fetch->Sheet(sheet);
      if (!f.error.empty()) {
        sheetsNotFetched.emplace(sheet, std::make_pair(f.error, f.refusedPort));
        return false;
      }
      if (bounds != nullptr) {
        std::string over = bounds->AddStyleSheet(f.body);
        if (!over.empty()) throw OverBounds{std::move(over)};
      }
      *text = f.body;
      return true;
    };
  }
  {
    // The lobby makes its error pages on its panes' channel threads, and
    // the default style sheet every page starts from is litehtml's shared
    // state: one page is made at a time.
    static std::mutex making;
    std::lock_guard<std::mutex> hold(making);
    page->m_document = litehtml::document::createFromUTF8(utf8.c_str(), &container, &Context());
  }
  container.m_fetchStyleSheet = nullptr;
  if (fetch != nullptr && fetch->Stopped()) return nullptr;
  for (const auto& sheet : sheetsNotFetched) page->NotFetched(sheet.second.first, sheet.second.second);
  page->LeftOut(kPastSheets, static_cast<DWORD>(sheetsPastBound.size()));
  page->m_pointerStyles = bounds != nullptr && bounds->StylesPointerStates();
  std::string over;
  if (container.GlyphsOverBudget()) over = CHtmlContainer::kOverGlyphBudget;
  if (over.empty() && bounds != nullptr) over = bounds->CheckLayout(page->m_document->root());
  if (!over.empty()) {
    return RefusedPage(url, over, width, height);
  }
  if (fetch != nullptr && page->m_pointerStyles) AskPointerStatePictures(page->m_document->root(), container);
  if (fetch != nullptr && !page->TakePictures(fetch)) return nullptr;
  return page;
}

bool CHtmlPage::TakePictures(Fetcher* fetch) {
  const std::vector<std::string>& wanted = m_container->GetWantedPictures();
  // Those the page named are here already.
  fetch->FetchAll({}, wanted);
  if (fetch->Stopped()) return false;
  // Decoding a picture takes its pixels' memory and time: each passes the
  // picture door by its header first, within what the page has left and
  // its share of it. What the page keeps is charged until it goes.
  platform::image::PictureCollection pictures("网页图片", kMaxPicturePixelsPerPage, kMaxPicturePixelsShare);
  std::vector<platform::image::PictureCharge> kept;
  platform::image::PictureUse use;
  use.name = "网页图片";
  // The picture loader reads BMP, PNG, JPEG and the first image of a GIF.
  use.formats = platform::image::kAnyPictureFiles;
  platform::image::PictureDoor& door = platform::image::PictureDoor::Process();
  // Those asked for past the bound, and at addresses that do not parse,
  // as the document was made: it asks for no more.
  LeftOut(kPastPictures, static_cast<DWORD>(std::min<size_t>(m_container->PicturesPastBound(), UINT32_MAX)));
  LeftOut(kUnparsed, static_cast<DWORD>(std::min<size_t>(m_container->UnparsedAddresses(), UINT32_MAX)));
  for (const std::string& url : wanted) {
    platform::InternetBatch::Result& fetched = fetch->Picture(url);
    // Each picture's bytes go once it is decoded.
    const std::string body = std::move(fetched.body);
    if (!fetched.error.empty()) {
      NotFetched(fetched.error, fetched.refusedPort);
      continue;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(body.data());
    // Named in the log as the page's other lines name addresses.
    platform::image::PictureAdmission admission =
        door.AdmitBytes(data, body.size(), platform::Utf8ToGbk(url), use, &pictures, true);
    if (!admission.Admitted()) {
      if (!admission.line.empty()) OutputWarning(kLogWarning, admission.line.c_str(), kHtmlPageSource, __LINE__);
      LeftOut(RefusedAtDecode(admission.verdict));
      continue;
    }
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, body.size());
    if (memory == nullptr) {
      LeftOut(kNoMemory);
      continue;
    }
    memcpy(GlobalLock(memory), body.data(), body.size());
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
      GlobalFree(memory);
      LeftOut(kNoMemory);
      continue;
    }
    IPicture* picture = nullptr;
    if (SUCCEEDED(OleLoadPicture(stream, static_cast<LONG>(body.size()), FALSE, IID_IPicture,
                                 reinterpret_cast<LPVOID*>(&picture)))) {
      OLE_XSIZE_HIMETRIC w = 0;
      OLE_YSIZE_HIMETRIC h = 0;
      picture->get_Width(&w);
      picture->get_Height(&h);
      // What it holds is what its header was weighed by, never more.
      const int64_t pixels = int64_t{MulDiv(w, 96, 2540)} * MulDiv(h, 96, 2540);
      if (pixels <= admission.charge.Pixels()) {
        m_container->AddPicture(url, picture);
        kept.push_back(std::move(admission.charge));
      } else {
        picture->Release();
        LeftOut(kLargerThanItsHeader);
      }
    } else {
      door.ReportUndecodable(&admission, "", true);
      if (!admission.line.empty()) OutputWarning(kLogWarning, admission.line.c_str(), kHtmlPageSource, __LINE__);
      LeftOut(RefusedAtDecode(admission.verdict));
    }
    stream->Release();
  }
  return true;
}

void CHtmlPage::LeftOut(const std::string& why, DWORD count, int port) {
  if (count == 0) return;
  m_givenUp += std::min(count, UINT32_MAX - m_givenUp);
  LeftOutFor& reason = m_leftOut[why];
  reason.count += std::min(count, UINT32_MAX - reason.count);
  const DWORD named = static_cast<DWORD>(port);
  if (port >= 0 && std::find(reason.ports.begin(), reason.ports.end(), named) == reason.ports.end()) {
    reason.ports.push_back(named);
  }
}

void CHtmlPage::NotFetched(const std::string& error, int refusedPort) {
  // Refused ports are one reason each way, however many ports.
  if (refusedPort < 0) {
    LeftOut(error);
  } else {
    LeftOut(platform::IsBadPort(static_cast<INTERNET_PORT>(refusedPort)) ? kOnBadPorts : kOnPortsNotAllowed, 1,
            refusedPort);
  }
}

std::vector<pagechannel::GivenUpReason> CHtmlPage::LeftOutReasons() const {
  std::vector<pagechannel::GivenUpReason> reasons;
  for (const auto& entry : m_leftOut) {
    pagechannel::GivenUpReason reason;
    reason.count = entry.second.count;
    reason.why = entry.first;
    reason.ports = entry.second.ports;
    reasons.push_back(std::move(reason));
  }
  std::stable_sort(reasons.begin(), reasons.end(), [](const auto& a, const auto& b) { return a.count > b.count; });
  return reasons;
}

std::string CHtmlPage::LeftOutWhy() const { return pagechannel::GivenUpText(LeftOutReasons()); }

std::unique_ptr<CHtmlPage> CHtmlPage::FromBytes(const std::string& url, const std::string& bytes,
                                                const std::string& contentType, int width, int height,
                                                const StopCheck& stop, DWORD deadlineMs) {
  Fetcher fetch(stop, deadlineMs);
  return FromFetched(url, bytes, contentType, width, height, &fetch);
}

std::unique_ptr<CHtmlPage> CHtmlPage::FromFetched(const std::string& url, const std::string& bytes,
                                                  const std::string& contentType, int width, int height,
                                                  Fetcher* fetch) {
  pageaddress::Encoding encoding = pageaddress::Encoding::kUtf8;
  const std::string utf8 = HtmlTextToUtf8(bytes, contentType, &encoding);
  // The page is measured before litehtml sees it: litehtml's cost grows
  // with nesting, words and selectors far faster than with the bytes.
  CHtmlBounds bounds;
  std::string over;
  std::string mended;
  Failure failure;
  const bool measured = Catching(
      [&] {
        over = bounds.CheckPage(utf8);
        if (over.empty()) over = bounds.AddStyleSheet(kDefaultStyleSheet);
        if (over.empty()) mended = bounds.Mended(utf8);
      },
      &failure);
  if (!measured) over = failure.why;
  if (!over.empty()) {
    return RefusedPage(url, over, width, height);
  }
  return Make(url, mended, width, height, fetch, &bounds, encoding);
}

std::unique_ptr<CHtmlPage> CHtmlPage::Load(const std::string& url, int width, int height, const StopCheck& stop,
                                           DWORD deadlineMs) {
  Fetcher fetch(stop, deadlineMs);
  platform::InternetBatch::Result f = fetch.FetchPage(url);
  if (fetch.Stopped()) return nullptr;
  if (!f.error.empty()) {
    OutputWarning(kLogWarning, (platform::Utf8ToGbk(url) + " 网页打开失败: " + f.error).c_str(), kHtmlPageSource, __LINE__);
    std::unique_ptr<CHtmlPage> page = ErrorPage(url, width, height, f.error);
    page->m_why = f.error;
    return page;
  }
  return FromFetched(url, f.body, f.contentType, width, height, &fetch);
}

std::unique_ptr<CHtmlPage> CHtmlPage::RefusedPage(const std::string& url, const std::string& why, int width,
                                                  int height) {
  OutputWarning(kLogWarning, (platform::Utf8ToGbk(url) + " 网页超出限制, 不予显示: " + why).c_str(), kHtmlPageSource,
                __LINE__);
  std::unique_ptr<CHtmlPage> page = ErrorPage(url, width, height);
  page->m_refused = true;
  page->m_why = why;
  return page;
}

std::unique_ptr<CHtmlPage> CHtmlPage::BrokenPage(const std::string& url, const std::string& why, int width,
                                                 int height) {
  OutputWarning(kLogWarning, (platform::Utf8ToGbk(url) + " 网页无法显示: " + why).c_str(), kHtmlPageSource, __LINE__);
  std::unique_ptr<CHtmlPage> page = ErrorPage(url, width, height);
  page->m_why = why;
  return page;
}

// The error page is the pane's own small page: it is made unguarded, so
// that a failure to make even it goes to the caller rather than round
// again.
std::unique_ptr<CHtmlPage> CHtmlPage::ErrorPage(const std::string& url, int width, int height,
                                                const std::string& why) {
  const std::string because = why.empty() ? "" : "<p style=\"color:#808080\">" + HtmlEscape(why) + "</p>";
  const std::string html = "<html><head><title>" + platform::GbkToUtf8("无法打开网页") +
                           "</title></head><body style=\"margin:12px;font-size:12px;color:#333333;"
                           "background-color:#ffffff\"><p>" +
                           platform::GbkToUtf8("无法打开网页，请稍后再试。") + "</p>" + because +
                           "<p style=\"color:#808080\">" + HtmlEscape(url) + "</p></body></html>";
  std::unique_ptr<CHtmlPage> page = MakeUnguarded(url, html, width, height, nullptr, nullptr);
  page->m_failed = true;
  return page;
}

bool CHtmlPage::Guarded(const std::function<void(litehtml::document&)>& step) {
  return Guard([&step](litehtml::document& document) { step(document); });
}

template <typename Step>
bool CHtmlPage::Guard(Step&& step) {
  if (m_broken || m_document == nullptr) return false;
  Failure failure;
  if (Catching([&] { step(*m_document); }, &failure)) return true;
  m_broken = true;
  // What the failed step made stays with the document: memory may still
  // be short, even for the log line. Why fits the room kept for it.
  m_why.assign(failure.why, std::min(strlen(failure.why), m_why.capacity()));
  try {
    OutputWarning(kLogWarning, (platform::Utf8ToGbk(m_url) + " 网页无法显示: " + m_why).c_str(), kHtmlPageSource,
                  __LINE__);
  } catch (const std::bad_alloc&) {
  }
  return false;
}

bool CHtmlPage::LayOut(int width) {
  m_paintedKnown = false;
  m_width = width;
  return Guard([width](litehtml::document& document) { document.render(width); });
}

// ---------------------------------------------------------------------------
// [SECTION] Drawing and pointing at part of a page
// ---------------------------------------------------------------------------

namespace {

// Rows of the page, from the lowest to the highest added.
struct Rows {
  int64_t top = INT64_MAX;
  int64_t bottom = INT64_MIN;
  void Add(int64_t a, int64_t b) {
    top = std::min(top, std::min(a, b));
    bottom = std::max(bottom, std::max(a, b));
  }
  void Add(const Rows& r) {
    top = std::min(top, r.top);
    bottom = std::max(bottom, r.bottom);
  }
};

// The rows an element paints on itself, its children apart, placed from
// `origin` as litehtml places it: its border box, the boxes of an inline
// element's lines, a list item's marker beside its first line.
void OwnRows(litehtml::element& e, int64_t origin, Rows* rows) {
  const litehtml::position& p = e.get_position();
  rows->Add(origin + p.y - e.padding_top() - e.border_top(), origin + p.bottom() + e.padding_bottom() + e.border_bottom());
  const litehtml::style_display display = e.get_display();
  if (display == litehtml::display_inline || display == litehtml::display_table_row) {
    litehtml::position::vector boxes;
    e.get_inline_boxes(boxes);
    for (const litehtml::position& b : boxes) rows->Add(origin + b.y, origin + b.bottom());
  }
  if (display == litehtml::display_list_item) rows->Add(origin + p.y, origin + p.y + e.line_height());
}

bool IsTableGroupOrRow(litehtml::style_display d) {
  return d == litehtml::display_table_row_group || d == litehtml::display_table_header_group ||
         d == litehtml::display_table_footer_group || d == litehtml::display_table_row;
}

}  // namespace

// Sets aside, for its life, the parts of the page that paint nothing on
// the page's rows [top, bottom) nor a glyph's reach around them, and
// nothing `touched` holds: litehtml passes over what is set aside
// (skipped) in drawing, in finding the element under the pointer and in
// restyling after a pointer event, and nowhere else in those steps.
class CHtmlPage::SetAside {
 public:
  // No rows of the page: what `touched` holds alone stays.
  static constexpr int64_t kNoRows = INT64_MAX / 4;

  SetAside(CHtmlPage& page, int64_t top, int64_t bottom, const CPointerRestyle::Touched* touched = nullptr) {
    if (!page.m_paintedKnown) page.MeasurePainted();
    const int64_t reach = 2 * int64_t{page.m_container->TallestFont()} + 1;
    top -= reach;
    bottom += reach;
    const std::vector<Painted>& painted = page.m_painted;
    // The root stays.
    for (size_t i = 1; i < painted.size();) {
      const Painted& p = painted[i];
      if (touched != nullptr && touched->inside.count(p.element) != 0) {
        // What may be restyled stays whole, and the way down to it.
        i = touched->rootSet.count(p.element) != 0 ? p.end : i + 1;
        continue;
      }
      if (p.fixed) {
        // Drawn where the pane shows it, and all it holds with it.
        i = p.end;
        continue;
      }
      if (p.always || !p.aside || (p.bottom >= top && p.top <= bottom)) {
        ++i;
        continue;
      }
      if (!p.element->skip()) {
        p.element->skip(true);
        m_set.push_back(p.element);
      }
      i = p.end;
    }
  }
  ~SetAside() {
    for (litehtml::element* e : m_set) e->skip(false);
  }
  SetAside(const SetAside&) = delete;
  SetAside& operator=(const SetAside&) = delete;

 private:
  std::vector<litehtml::element*> m_set;
};

void CHtmlPage::MeasurePainted() {
  m_painted.clear();
  litehtml::element::ptr root = m_document->root();
  // Each element with children, open while its children are measured,
  // with where they are placed from: as litehtml draws them (a table's
  // groups, rows and cells from the table) and as it finds them under the
  // pointer (from their parent).
  struct Frame {
    litehtml::element::ptr element;
    size_t painted;
    size_t next;
    size_t children;
    int64_t drawY;
    int64_t findY;
    int64_t tableY;
    bool boxesOfChildren;  // its own boxes are made of its children's
    Rows rows;
  };
  std::vector<Frame> open;
  const auto visit = [this, &open](litehtml::element::ptr e, int64_t drawY, int64_t findY, int64_t tableY,
                                   bool parentBoxes) {
    Rows rows;
    OwnRows(*e, drawY, &rows);
    OwnRows(*e, findY, &rows);
    // Drawn where the pane shows it, whatever part of the page that is.
    const bool fixed = e->get_element_position() == litehtml::element_position_fixed;
    if (fixed) {
      for (const Frame& f : open) m_painted[f.painted].always = true;
    }
    const size_t children = e->get_children_count();
    if (children == 0) {
      if (!open.empty()) open.back().rows.Add(rows);
      return;
    }
    const int64_t y = e->get_position().y;
    const litehtml::style_display display = e->get_display();
    const bool table = display == litehtml::display_table || display == litehtml::display_inline_table;
    const int64_t childTableY = table ? drawY + y : tableY;
    const int64_t childDrawY = table || IsTableGroupOrRow(display) ? childTableY : drawY + y;
    const bool boxesOfChildren = display == litehtml::display_inline || display == litehtml::display_table_row;
    // A table draws its groups and rows whether set aside or not: what
    // the cells hold is set aside instead.
    m_painted.push_back({e.get(), 0, 0, 0, fixed, fixed, !parentBoxes && !IsTableGroupOrRow(display)});
    open.push_back({std::move(e), m_painted.size() - 1, 0, children, childDrawY, findY + y, childTableY,
                    boxesOfChildren, rows});
  };
  if (root != nullptr) visit(std::move(root), 0, 0, 0, false);
  while (!open.empty()) {
    Frame& f = open.back();
    if (f.next < f.children) {
      litehtml::element::ptr child = f.element->get_child(static_cast<int>(f.next++));
      if (child != nullptr) visit(std::move(child), f.drawY, f.findY, f.tableY, f.boxesOfChildren);
      continue;
    }
    Painted& p = m_painted[f.painted];
    p.top = f.rows.top;
    p.bottom = f.rows.bottom;
    p.end = m_painted.size();
    const Rows rows = f.rows;
    open.pop_back();
    if (!open.empty()) open.back().rows.Add(rows);
  }
  m_paintedKnown = true;
}

litehtml::element::ptr CHtmlPage::ElementAt(int x, int y, int clientX, int clientY) {
  SetAside aside(*this, y, y + 1);
  return m_document->root()->get_element_by_point(x, y, clientX, clientY);
}

bool CHtmlPage::Draw(HDC dc, int x, int y, const litehtml::position& clip) {
  return Guard([&](litehtml::document& document) {
    SetAside aside(*this, int64_t{clip.top()} - y, int64_t{clip.bottom()} - y);
    document.draw(reinterpret_cast<litehtml::uint_ptr>(dc), x, y, &clip);
  });
}

bool CHtmlPage::Pointer(DWORD kind, int x, int y, int clientX, int clientY, bool* changed, bool* laidOut) {
  *changed = false;
  if (laidOut != nullptr) *laidOut = false;
  if (m_broken || m_document == nullptr) return false;
  if (!m_pointerStyles || kind > pagechannel::kUp) return true;
  bool moved = false;
  const bool stepped = Guard([&](litehtml::document& document) {
    litehtml::element::ptr over;
    if (kind != pagechannel::kLeave) over = ElementAt(x, y, clientX, clientY);
    // litehtml sets :hover on the element and those around it as the
    // pointer comes over it; while it stays, nothing changes.
    if (kind == pagechannel::kMove && m_overKnown && over == m_over) return;
    if (m_restyle == nullptr) m_restyle = std::make_unique<CPointerRestyle>(document.root());
    // Pressing sets :active on the element under the pointer and those
    // around it; releasing, or the pointer's leaving, takes it away.
    const bool pressing = m_mayBeActive || kind == pagechannel::kDown || kind == pagechannel::kUp;
    litehtml::element::ptr before;
    if (m_overStated) before = std::const_pointer_cast<litehtml::element>(document.get_over_element());
    const CPointerRestyle::Touched touched = m_restyle->TouchedBy(before, over, pressing);
    const CPointerRestyle::Watch watch(touched);
    {
      // Where litehtml looks for the element under the pointer, and what
      // the event may restyle.
      const bool at = kind != pagechannel::kLeave;
      SetAside aside(*this, at ? y : SetAside::kNoRows, at ? y + 1 : -SetAside::kNoRows, &touched);
      litehtml::position::vector redraw;
      switch (kind) {
        case pagechannel::kMove: *changed = document.on_mouse_over(x, y, clientX, clientY, redraw); break;
        case pagechannel::kLeave: *changed = document.on_mouse_leave(redraw); break;
        case pagechannel::kDown: *changed = document.on_lbutton_down(x, y, clientX, clientY, redraw); break;
        case pagechannel::kUp: *changed = document.on_lbutton_up(x, y, clientX, clientY, redraw); break;
        default: break;
      }
    }
    const bool foreseen =
        (kind == pagechannel::kLeave || document.get_over_element() == over) && CPointerRestyle::AsForeseen(touched);
    if (kind == pagechannel::kMove) {
      m_over = std::move(over);
      m_overKnown = true;
    } else {
      // Left, or pressed where the element under the pointer may not have
      // been told it is over it: the next move tells litehtml.
      m_over.reset();
      m_overKnown = false;
    }
    if (kind != pagechannel::kMove) m_mayBeActive = kind == pagechannel::kDown;
    m_overStated = kind != pagechannel::kLeave;
    if (!foreseen) {
      // litehtml changed states where they were not foreseen: the whole
      // page restyled as they now are, and laid out again.
      litehtml::position::vector redraw;
      *changed = document.root()->find_styles_changes(redraw, 0, 0) || *changed;
      moved = *changed;
      if (moved) CPointerRestyle::ForgetPlaces(document.root());
    } else {
      moved = *changed && watch.Moved(*m_restyle);
      if (moved) {
        for (const litehtml::element::ptr& root : touched.roots) CPointerRestyle::ForgetPlaces(root);
      }
    }
  });
  if (!stepped || !moved) return stepped;
  // Restyled into another size or place: laid out again as it now is
  // (and what paints where measured again, as the restyle may have made
  // some of it anew).
  m_paintedKnown = false;
  if (m_width <= 0) return true;
  if (!LayOut(m_width)) return false;
  if (laidOut != nullptr) *laidOut = true;
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] The page process's memory
// ---------------------------------------------------------------------------

// The process's address space is bounded (kAddressSpaceBytes), and each
// thread costs it more than it uses: left to itself the C library gives a
// thread that allocates a heap of its own, 64 MB of address space (128 MB
// while it places it), and a stack of the size the stack limit says, 8 MB
// as a rule. With a lookup on a thread for each of 16 names fetched at
// once, a page of pictures on many names reached the limit, and the
// lookups that could not start a thread failed as if their names did not
// resolve. So every thread allocates from the one heap (the process draws
// on one core, its threads mostly wait for the network), and a thread's
// stack is kThreadStackBytes: a name looked up through the resolver's
// files and its name server ran in 16 KB. The sanitizers' instrumentation
// takes far more of a stack (ThreadSanitizer's overflowed 256 KB in a
// lookup), and their builds bound no address space: theirs are 4 MB.
constexpr size_t kThreadStackBytes = platform::kSanitized ? size_t{4} << 20 : size_t{256} << 10;

void HtmlPageProcessMemory() {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) == 0) {
    if (pthread_attr_setstacksize(&attr, kThreadStackBytes) == 0) pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
  }
  if (platform::kSanitized) return;  // the sanitizers' allocator is not the C library's
  mallopt(M_ARENA_MAX, 1);
  // A large page's document touches some 80 MB of fresh memory, and in a
  // virtual machine each 4 KB page first touched costs tens of
  // microseconds, more than making the document itself takes: the heap is
  // grown once and kept, and the kernel asked to back it with 2 MB pages,
  // a fault each (the heaviest lawful pages take half the processor time
  // with it). Large blocks come from it too, rather than from a mapping of
  // their own each time they grow.
  constexpr size_t kHeapBytes = size_t{128} << 20;
  constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHeapBytes));
  mallopt(M_MMAP_MAX, 0);
  void* block = malloc(kHeapBytes);
  mallopt(M_MMAP_MAX, 65536);
  if (block == nullptr) return;
  const auto at = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (at + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (at + kHeapBytes) & ~(kLargePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  free(block);
}
