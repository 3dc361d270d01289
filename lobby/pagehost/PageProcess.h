// The lobby's side of one page process: a web pane starts one for each
// page it opens (the program OrvHtmlPage beside the lobby), sends it
// requests and takes its answers, and never waits for it.
//
// A thread of its own starts the process, talks to it and watches it:
// requests the pane makes are handed to that thread and written when the
// socket takes them (pointer moves coalesced: one in flight, the newest
// waiting); answers are read there, checked as outside input, pictures
// copied out of the shared memory into a bitmap at once, and the pane's
// window is told by a posted message. The process ends, killed
// (SIGKILL), when it sends what it must not (a lie ends it: nothing it
// sent later is believed; so does a flood of busy answers), when a
// request has no answer within AnswerLimitMs() of the request or its last
// sign of life (it sends signs while it fetches, never while it lays out;
// a process at work is waited for longer, see kWaitPerCpu), when it is
// over its processor time (CPageCpuMeter: the thread reads the process's
// clock of processor time, which the process cannot touch, at each
// request, answer and word of the process, and when a timer on that clock
// goes off; so a process that spends nothing never wakes the thread), or
// when the pane ends it (after a second to end by itself, see below). Its
// signs of life are believed only until the page's deadline: a page not
// laid out by then and the answer limit is ended as for silence, however
// busy it says it is. Whichever way it ends, the pane is told why, unless
// the pane ended it.
//
// The process also tells how it is confined; the lobby logs the calls its
// filter refused by name as they are told, each once (on as many lines
// as they take), so that a line told early is in the log however the
// process or the lobby ends later; how many it refused past the names it
// holds as the process ends; and once per run that the kernel has no
// Landlock, or none of its network rules, and that libcurl's TLS is not
// OpenSSL's. A process the pane ends is first told so by the channel's
// end (the pane closes its side) and given a second to tell the calls
// refused since its last frame, as it does when it ends; one that does
// not end by then is killed. The lobby ends every process this way, and
// waits for their threads, before it lets its log go (EndAll).
//
// The process inherits only its channel (descriptors 3 and 4; 0 to 2 are
// /dev/null) and an environment of its own: the locale and fontconfig's
// settings, and the lobby's home, nothing else of the lobby's (no
// automatic login, no proxy). Its arguments name the ports it may connect
// to beside the web's: those of the lobby's own pages (SetLobbyPages) and
// of the page the lobby opened in the pane, never one a page or a link
// names: a link is opened only on http's or https's own port or one of
// those (RefusedAddress), and no page on a port browsers never fetch
// from.
//
// Depends on: the channel (PageChannel.h); the drawing layer for bitmaps;
//   PostMessage of the window layer; the error log; libseccomp for the
//   names of calls; posix_spawn, memfd, eventfd, the process's clock of
//   processor time and a POSIX timer on it, whose signal (SIGRTMIN + 3)
//   the thread keeps blocked and reads from a signalfd.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lobby/pagehost/PageCpuMeter.h"
#include "lobby/webpage/PageChannel.h"
#include "platform/afx/afx.h"

class CPageProcess {
 public:
  // The name of the threads that talk to page processes, as /proc and
  // top show it.
  static constexpr char kChannelThreadName[] = "OrvPageChannel";
  // The message shown for a page that could not be shown, as a picture.
  struct ErrorPicture {
    HBITMAP bitmap = nullptr;  // the taker's to delete
    int width = 0;
    int height = 0;
    std::string title;  // UTF-8
  };
  // What came from the process, oldest first: a layout, the newest
  // picture, and why it ended.
  struct Answers {
    std::optional<pagechannel::PageLayout> layout;
    // The picture and the record that placed it; the bitmap is the
    // taker's to delete.
    std::optional<pagechannel::PictureRecord> picture;
    HBITMAP bitmap = nullptr;
    std::optional<std::string> ended;  // why (UTF-8)
    bool neverStarted = false;         // ...because the program could not be started
    // Made for the pane as it ended, at the pane's last size.
    ErrorPicture errorPage;
  };

  // The error page for `url` (UTF-8) in a pane of the given size (without
  // a scroll bar), saying `why` when given, made with litehtml in this
  // process: a page of our own.
  static ErrorPicture MakeErrorPage(const std::string& url, int width, int paneHeight,
                                    const std::string& why = std::string());

  // Starts the page process `program` (an operating-system path) for
  // `url` (UTF-8), in a pane the lobby opened at `lobbyPage` (the page it
  // names, which `url` is or a link led from), of the given size (without
  // a scroll bar);
  // answers are announced by posting `message` to `window` with wParam
  // Id(). The process is asked to open the page with serial 1, and has
  // `pageDeadlineMs` from then for the page and all it links (the page
  // process keeps to kPageDeadlineMs of its own: a shorter one here is for
  // tests of what the pane does past it).
  static std::shared_ptr<CPageProcess> Start(const std::string& program, const std::string& url,
                                             const std::string& lobbyPage, int width, int paneHeight, int barWidth,
                                             HWND window, UINT message,
                                             DWORD pageDeadlineMs = pagechannel::kPageDeadlineMs);
  // The log line (GBK) for a page at `url` (UTF-8) that left out some of
  // what it links, as `layout` says: how many, and why, by reason, each
  // reason and port whole, those that do not fit the line counted.
  static std::string GivenUpLine(const std::string& url, const pagechannel::PageLayout& layout);
  // The processor time a request of the processes started from now on
  // may take: pagechannel::RequestCpuMs(), unless a test of the budget
  // asks for less (0: back to it).
  static void SetCpuBudgetForTests(DWORD ms);
  // Lets the next process whose kernel has no Landlock log it again, as
  // the first of a run does.
  static void ForgetNoLandlockNoticeForTests();
  // Starts `program` as a page process: `channel` becomes its descriptor
  // 3 and `pictures` its 4 (both stay the caller's), /dev/null its 0-2 and
  // nothing else is inherited; no signal blocked or handled, a session of
  // its own, `environment` its whole environment, `arguments` its
  // arguments after its name. 0, or the error.
  static int SpawnPageProgram(const std::string& program, int channel, int pictures,
                              const std::vector<std::string>& environment, pid_t* pid,
                              const std::vector<std::string>& arguments = {});
  // What of this process's environment a page process gets: the locale,
  // fontconfig's settings and the folders it looks in, and the lobby's
  // home under a name of its own.
  static std::vector<std::string> PageEnvironment();
  // The arguments of the page process of a pane the lobby opened at
  // `lobbyPage`: the ports it may connect to beside the web's, those of
  // `lobbyPage` and of the lobby's own pages, but none browsers never
  // fetch from.
  static std::vector<std::string> PageArguments(const std::string& lobbyPage);
  // Why a pane the lobby opened at `lobbyPage` does not open `url` (both
  // UTF-8): a port browsers never fetch from, or one that is neither
  // http's nor https's own nor of the lobby's pages nor of `lobbyPage`;
  // empty when it does (an address that is no http or https address is
  // left to the page process, which says what is wrong with it).
  static std::string RefusedAddress(const std::string& url, const std::string& lobbyPage);
  // The pages the lobby's configuration names (its site, its advert and
  // start pages...: their addresses, whose scheme, host and port count),
  // whose ports every page process started from now on may connect to;
  // none until set.
  static void SetLobbyPages(const std::vector<std::string>& urls);
  // Tests only: the servers of `urls` too, for tests of what a page's
  // slow servers cost (none: back to the site's alone).
  static void AllowServersForTests(const std::vector<std::string>& urls);
  // The page process's picture memory: kPictureMemoryBytes, sealed at that
  // size, so the process cannot shrink it under the lobby's mapping. -1
  // (errno set) when it cannot be made.
  static int MakePictureMemory();
  ~CPageProcess();
  CPageProcess(const CPageProcess&) = delete;
  CPageProcess& operator=(const CPageProcess&) = delete;

  UINT_PTR Id() const { return m_id; }
  // Requests; each answers its serial.
  DWORD Resize(int width, int paneHeight, int barWidth, int viewTop);
  DWORD View(int top, int paneHeight);
  void Pointer(pagechannel::PointerKind kind, int x, int y, int clientX, int clientY);
  // What came since the last call.
  Answers Take();
  // Ends the process and its thread without waiting for either; nothing
  // more is announced. The session is kept until its thread is done.
  static void End(std::shared_ptr<CPageProcess> session);
  bool Ended() const;

  // Sessions ended and left to finish: those whose thread is done are
  // destroyed here. Called as a pane starts a process; at exit the rest
  // are waited for a while.
  static void Sweep();
  // Ends every process as its pane would, hears each one's last word and
  // waits for the threads (a few seconds at most, whatever the processes
  // do), so that what they tell is logged: the lobby calls it before it
  // lets its log go, and it runs at exit for a program that does not.
  static void EndAll();
  // Tests only: the longest time, in milliseconds, from a pane ending its
  // process to the process being gone, since the last call; -1 when no
  // pane ended one.
  static LONG LongestEndingMsForTests();

 private:
  struct Outgoing {
    std::string frame;
    DWORD serial = 0;  // 0: no answer expected
    DWORD type = 0;
    int width = 0;  // of an open or resize: the pane's
    int barWidth = 0;
    int paneHeight = 0;
  };
  struct Sent {
    DWORD serial;
    DWORD type;
    DWORD at;  // tick it was handed to the socket
    // The pane's width and scroll bar its layout may take (a pointer
    // event's: those of the open or resize before it).
    int width;
    int barWidth;
    bool laidOut;  // its layout came
  };
  class Channel;

  CPageProcess(std::string program, std::string url, HWND window, UINT message, DWORD pageDeadlineMs,
               DWORD cpuBudgetMs);
  // A request of `type` with the next serial, and one that carries the
  // pane's size held to the channel's bounds; the frame is the caller's to
  // make.
  Outgoing Request(pagechannel::FrameType type);
  Outgoing Request(pagechannel::FrameType type, int width, int paneHeight, int barWidth);
  void Queue(Outgoing item);
  // Tells the channel thread there is work.
  void WakeThread();
  // Tells the thread to end the process; answers not taken go.
  void Stop();
  // Tells the pane something came.
  void Announce();

  const std::string m_program;
  const std::string m_url;
  const HWND m_window;
  const UINT m_message;
  const DWORD m_pageDeadlineMs;
  const DWORD m_cpuBudgetMs;
  UINT_PTR m_id;
  DWORD m_nextSerial = 1;  // the pane's thread only
  int m_wake = -1;         // eventfd: work for the thread

  mutable std::mutex m_lock;
  // Guarded by m_lock:
  std::deque<Outgoing> m_queue;
  std::optional<Outgoing> m_move;  // the newest pointer move not yet written
  Answers m_answers;
  bool m_ending = false;
  bool m_announced = false;  // a message is on its way to the pane

  platform::Thread m_thread;
};
