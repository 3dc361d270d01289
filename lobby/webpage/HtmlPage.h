// One page of the web pane: fetched through the platform's downloads (http
// and https), its text read as the page declares it (GBK or UTF-8), made
// into a litehtml document together with the style sheets and pictures it
// names. A page that cannot be fetched becomes a short message instead.
//
// Pages are made, laid out and drawn in the page process (OrvHtmlPage),
// one page a process, never in the lobby: the lobby makes here only its
// own error page. Loading touches no window.
//
// litehtml was not written for hostile input and throws from deep inside
// (std::bad_alloc first of all): making a page catches every exception and
// gives the error page instead, and LayOut, Draw and Guarded do the same
// for the steps that follow. Only memory too short to make even the error
// page comes out, as std::bad_alloc.
#pragma once

#include <litehtml/litehtml.h>

#include <functional>
#include <memory>
#include <string>

#include "lobby/webpage/HtmlContainer.h"

class CHtmlBounds;

class CHtmlPage {
 public:
  // Answers true when the load should end early.
  using StopCheck = std::function<bool()>;

  // The page at `url` (UTF-8, http or https) for a pane of the given size;
  // nullptr only when `stop` ended the load.
  static std::unique_ptr<CHtmlPage> Load(const std::string& url, int width, int height, const StopCheck& stop);
  // A page from text already fetched: `bytes` as served, `contentType` the
  // answer's Content-Type (may be empty). Style sheets and pictures are
  // fetched as for Load. A page over the bounds of what a page may cost
  // (CHtmlBounds) is logged and becomes the error page.
  static std::unique_ptr<CHtmlPage> FromBytes(const std::string& url, const std::string& bytes,
                                              const std::string& contentType, int width, int height,
                                              const StopCheck& stop);
  // The message shown where `url` could not be fetched or shown.
  static std::unique_ptr<CHtmlPage> ErrorPage(const std::string& url, int width, int height);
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

  // The document laid out at `width` and drawn, as litehtml's render and
  // draw, and any other step on it (pointer events) through Guarded. An
  // exception from inside litehtml ends only the step: it is logged, with
  // FailureWhy() saying what happened, and the answer is false. The page
  // is then broken: its holder shows the error page in its place, and
  // every later step answers false without touching the document.
  bool LayOut(int width);
  bool Draw(HDC dc, int x, int y, const litehtml::position& clip);
  bool Guarded(const std::function<void(litehtml::document&)>& step);
  bool Broken() const { return m_broken; }

 private:
  CHtmlPage() = default;
  // `bounds` has measured the page and takes the style sheets it links
  // (nullptr: the pane's own page, nothing to measure).
  static std::unique_ptr<CHtmlPage> Make(const std::string& url, const std::string& utf8, int width, int height,
                                         const StopCheck& stop, CHtmlBounds* bounds);
  // The page, its pictures fetched; may throw as litehtml does.
  static std::unique_ptr<CHtmlPage> MakeUnguarded(const std::string& url, const std::string& utf8, int width,
                                                  int height, const StopCheck& stop, CHtmlBounds* bounds);
  // Runs `step` on the document as Guarded does.
  template <typename Step>
  bool Guard(Step&& step);
  // The error page for a page litehtml failed on (`why` is logged).
  static std::unique_ptr<CHtmlPage> BrokenPage(const std::string& url, const std::string& why, int width, int height);

  // The document calls its container while it is destroyed, so the
  // container is declared first and goes last.
  std::unique_ptr<CHtmlContainer> m_container;
  litehtml::document::ptr m_document;
  std::string m_url;
  bool m_failed = false;
  bool m_refused = false;
  bool m_broken = false;
  std::string m_why;
};

// The text of a page as UTF-8. The encoding is taken from a byte-order
// mark, else the charset of `contentType`, else a <meta> charset near the
// top of the page; GBK, GB2312 and GB18030 read as GBK, UTF-8 as UTF-8.
// Text that declares nothing it knows is UTF-8 when it is valid UTF-8,
// else GBK.
std::string HtmlTextToUtf8(const std::string& bytes, const std::string& contentType);
