// One page of the web pane: fetched through the platform's downloads (http
// and https), its text read as the page declares it (GBK or UTF-8), made
// into a litehtml document together with the style sheets and pictures it
// names. A page that cannot be fetched becomes a short message instead.
//
// A page and everything it links come by one deadline: first the page,
// then the style sheets and pictures its markup names, side by side; the
// document is made with those sheets (one a sheet imports is fetched as
// litehtml asks for it), then the pictures only its styles name
// (backgrounds, list images, those of its :hover and :active styles after
// the others) are fetched side by side; each address counts once against
// the bounds, however often the page names it. What has not come
// by the deadline, or failed to come (its name not found, its server not
// reached, an answer other than 200...), is left out (a sheet unused, a
// picture blank) and counted with why (GivenUp, LeftOutReasons), and so is
// what the page links past the sheets and pictures a page may hold, at an
// address that does not parse, or refused as it is decoded. A page that
// has not come itself by then is the message, which says why.
//
// Pages are made, laid out and drawn in the page process (OrvHtmlPage),
// one page a process, never in the lobby: the lobby makes here only its
// own error page. Loading touches no window.
//
// litehtml was not written for hostile input and throws from deep inside
// (std::bad_alloc first of all): making a page catches every exception and
// gives the error page instead, and LayOut, Draw, Pointer and Guarded do
// the same for the steps that follow. Only memory too short to make even the error
// page comes out, as std::bad_alloc.
#pragma once

#include <litehtml/litehtml.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lobby/webpage/HtmlContainer.h"
#include "lobby/webpage/PageChannel.h"

class CHtmlBounds;
class CPointerRestyle;

class CHtmlPage {
 public:
  // Answers true when the load should end early.
  using StopCheck = std::function<bool()>;

  // The page at `url` (UTF-8, http or https) for a pane of the given size,
  // with all it links fetched within `deadlineMs` from now; nullptr only
  // when `stop` ended the load. `stop` is asked at least every 100 ms
  // while anything is fetched.
  static std::unique_ptr<CHtmlPage> Load(const std::string& url, int width, int height, const StopCheck& stop,
                                         DWORD deadlineMs = pagechannel::kPageDeadlineMs);
  // A page from text already fetched: `bytes` as served, `contentType` the
  // answer's Content-Type (may be empty). Style sheets and pictures are
  // fetched as for Load. A page over the bounds of what a page may cost
  // (CHtmlBounds) is logged and becomes the error page.
  static std::unique_ptr<CHtmlPage> FromBytes(const std::string& url, const std::string& bytes,
                                              const std::string& contentType, int width, int height,
                                              const StopCheck& stop, DWORD deadlineMs = pagechannel::kPageDeadlineMs);
  // The message shown where `url` could not be fetched or shown; `why`
  // (UTF-8), when given, is shown with it.
  static std::unique_ptr<CHtmlPage> ErrorPage(const std::string& url, int width, int height,
                                              const std::string& why = std::string());
  // For the page process: the ports its pages and what they link may be
  // fetched from, those it may connect to; an address of another port is
  // not fetched, and counted as any file that failed. Any port until set
  // (but those browsers never fetch from, which no page fetches).
  static void FetchOnlyFrom(const std::vector<uint16_t>& ports);
  // The message, for a page over the bounds of what a page may cost; logs
  // `why`.
  static std::unique_ptr<CHtmlPage> RefusedPage(const std::string& url, const std::string& why, int width,
                                                int height);

  ~CHtmlPage();
  CHtmlPage(const CHtmlPage&) = delete;
  CHtmlPage& operator=(const CHtmlPage&) = delete;

  CHtmlContainer& Container() { return *m_container; }
  litehtml::document& Document() { return *m_document; }
  const std::string& Url() const { return m_url; }
  // The page is the message about a page that could not be fetched or
  // shown.
  bool Failed() const { return m_failed; }
  // Why (UTF-8), for the error page: what failed in fetching it, or, when
  // Refused(), the bound the page is over. The log line about it is
  // already written where the page was made.
  const std::string& FailureWhy() const { return m_why; }
  bool Refused() const { return m_refused; }
  // Style sheets and pictures the page links that it left out, each once:
  // not come by its deadline, failed to come, past how many a page may
  // hold (kMaxPictures, 32 sheets), at an address that does not parse, or
  // refused as it was decoded.
  DWORD GivenUp() const { return m_givenUp; }
  // Why: how many for each reason, the most first, a port refused named
  // by its reason ("on ports not allowed"); none when none.
  std::vector<pagechannel::GivenUpReason> LeftOutReasons() const;
  // The same in short ("2 not fetched in time; 1 HTTP status 404"); empty
  // when none.
  std::string LeftOutWhy() const;

  // The document laid out at `width` and drawn, as litehtml's render and
  // draw, pointer events as its handlers take them, and any other step on
  // it through Guarded. An exception from inside litehtml ends only the
  // step: it is logged, with FailureWhy() saying what happened, and the
  // answer is false. The page is then broken: its holder shows the error
  // page in its place, and every later step answers false without
  // touching the document.
  //
  // litehtml draws and finds the element under the pointer by going over
  // every element of the page, however little of it is wanted, so Draw
  // and Pointer first set aside the parts of the page that paint nothing
  // near what is wanted; what is drawn, and what the pointer is over,
  // stay as litehtml makes them.
  bool LayOut(int width);
  bool Draw(HDC dc, int x, int y, const litehtml::position& clip);
  // A pointer event (pagechannel::PointerKind) at (x, y) of the page,
  // (clientX, clientY) of the pane; `changed` tells whether the page looks
  // different now. A move that stays over the same element, or any event
  // on a page whose style sheets style no pointer state (:hover, :active,
  // :visited), changes nothing and is not given to litehtml.
  //
  // litehtml restyles after a pointer event by going over the whole page;
  // Pointer sets aside, besides what is far from the pointer, all but what
  // the event may restyle (CPointerRestyle). A restyle that changed only
  // how things paint (colours, backgrounds, underlines) leaves the layout
  // as it was; one that may move anything (a size, a margin, a font,
  // generated content) lays the page out again at its width, as the page
  // then is, and `laidOut`, when given, tells so: the page's height and
  // links may be others now.
  bool Pointer(DWORD kind, int x, int y, int clientX, int clientY, bool* changed, bool* laidOut = nullptr);
  bool Guarded(const std::function<void(litehtml::document&)>& step);
  bool Broken() const { return m_broken; }

 private:
  class Fetcher;

  CHtmlPage() = default;
  // FromBytes, fetching through `fetch`.
  static std::unique_ptr<CHtmlPage> FromFetched(const std::string& url, const std::string& bytes,
                                                const std::string& contentType, int width, int height,
                                                Fetcher* fetch);
  // `bounds` has measured the page and takes the style sheets it links
  // (nullptr: the pane's own page, nothing to measure or fetch);
  // `encoding` is the one the page was read in.
  static std::unique_ptr<CHtmlPage> Make(const std::string& url, const std::string& utf8, int width, int height,
                                         Fetcher* fetch, CHtmlBounds* bounds,
                                         pageaddress::Encoding encoding = pageaddress::Encoding::kUtf8);
  // The page, its style sheets and pictures fetched; may throw as
  // litehtml does.
  static std::unique_ptr<CHtmlPage> MakeUnguarded(const std::string& url, const std::string& utf8, int width,
                                                  int height, Fetcher* fetch, CHtmlBounds* bounds,
                                                  pageaddress::Encoding encoding = pageaddress::Encoding::kUtf8);
  // Decodes the pictures the page wanted, as fetched; false when `fetch`
  // was stopped.
  bool TakePictures(Fetcher* fetch);
  // `count` style sheets or pictures the page links are left out, for
  // `why`; `port`, when not -1, is a port the reason names.
  void LeftOut(const std::string& why, DWORD count = 1, int port = -1);
  // One was not fetched, for `error`, its port refused when
  // `refusedPort` is not -1 (InternetBatch::Result).
  void NotFetched(const std::string& error, int refusedPort);
  // Runs `step` on the document as Guarded does.
  template <typename Step>
  bool Guard(Step&& step);
  // The error page for a page litehtml failed on (`why` is logged).
  static std::unique_ptr<CHtmlPage> BrokenPage(const std::string& url, const std::string& why, int width, int height);

  // What each element with children paints, in document order: the
  // page's rows its subtree may paint on, and where the subtree ends.
  struct Painted {
    litehtml::element* element;
    int64_t top;
    int64_t bottom;
    size_t end;     // the index after its subtree
    bool always;    // painted wherever the page is shown: holds a fixed element
    bool fixed;     // is one: painted wherever the page is shown, all of it
    bool aside;     // may be set aside (no inline parent's boxes are made of it)
  };
  class SetAside;
  // m_painted for the document as laid out and styled now.
  void MeasurePainted();
  // The element under (x, y) of the page, as litehtml finds it.
  litehtml::element::ptr ElementAt(int x, int y, int clientX, int clientY);

  // The document calls its container while it is destroyed, so the
  // container is declared first and goes last.
  std::unique_ptr<CHtmlContainer> m_container;
  litehtml::document::ptr m_document;
  std::string m_url;
  bool m_failed = false;
  bool m_refused = false;
  bool m_broken = false;
  DWORD m_givenUp = 0;
  // What was left out, by why: how many, and the ports the reason names.
  struct LeftOutFor {
    DWORD count = 0;
    std::vector<DWORD> ports;
  };
  std::map<std::string, LeftOutFor> m_leftOut;
  std::string m_why;
  // Whether the page's style sheets may style pointer states at all.
  bool m_pointerStyles = false;
  std::vector<Painted> m_painted;
  bool m_paintedKnown = false;
  // The element litehtml has the pointer over, its :hover set, when known.
  litehtml::element::ptr m_over;
  bool m_overKnown = false;
  // Pressed, and neither released nor left: elements may be :active.
  bool m_mayBeActive = false;
  // litehtml's element under the pointer and those around it hold their
  // pointer states: the pointer has not left since it was told of it.
  bool m_overStated = false;
  // The width the page was last laid out at.
  int m_width = 0;
  // Made at the first pointer event.
  std::unique_ptr<CPointerRestyle> m_restyle;
};

// The text of a page as UTF-8. The encoding is taken from a byte-order
// mark, else the charset of `contentType`, else a <meta> charset near the
// top of the page; GBK, GB2312 and GB18030 read as GBK, UTF-8 as UTF-8.
// Text that declares nothing it knows is UTF-8 when it is valid UTF-8,
// else GBK. `encoding`, when given, is told which it was read as.
std::string HtmlTextToUtf8(const std::string& bytes, const std::string& contentType,
                           pageaddress::Encoding* encoding = nullptr);

// For a process that makes one page, before it does and before it starts
// a thread: its heap made ready for a large page's document, in large
// pages of memory; and its threads' memory bounded, so that many of them
// (libcurl looks each name up on a thread of its own) fit its address
// space: one heap for all of them, and stacks sized for what they run.
void HtmlPageProcessMemory();
