// The page process's side of a web pane: one page, fetched, made, laid out
// and drawn here, apart from the lobby, so that whatever the page costs
// (a crash, a runaway layout, gigabytes) costs only this process.
//
// It reads the pane's requests from its channel one at a time and answers
// each (see lobby/webpage/PageChannel.h): opening the page (fetched and made
// by CHtmlPage, with its caps and bounds, everything it links by the page's
// deadline from the open request), laying it out at the pane's
// width, drawing a band of it into a picture slot of the shared memory,
// pointer events for the page's hover and active styles. A pointer event
// whose styles move what the page holds (a menu shown on hover, a link
// that grows) lays the page out again, and the pane is sent the page's
// new layout before its picture, as for a new width. Pages run no
// scripts, and a click follows no link here: the pane follows links from
// the rectangles this process sends.
//
// The process lives only as long as its pane: a channel the pane has
// closed, whether noticed while reading a request or while fetching, or
// an answer that cannot be sent, ends it. The calls its filter refuses are
// told as they are refused, by a thread of the sender's (CChannelSender),
// and as it ends, for a pane that has closed only its own side of the
// channel and reads on.
//
// Depends on: CHtmlPage and litehtml; the drawing layer; the channel and
//   its sender.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "lobby/htmlpage/ChannelSender.h"
#include "lobby/webpage/PageChannel.h"
#include "platform/gdi/gdi.h"

class CHtmlPage;

class CPageServer {
 public:
  // `channel` is the socket to the pane; `pictures` the shared memory of
  // kPictureMemoryBytes.
  CPageServer(int channel, BYTE* pictures);
  ~CPageServer();
  CPageServer(const CPageServer&) = delete;
  CPageServer& operator=(const CPageServer&) = delete;

  // Until the pane closes the channel or an answer cannot be sent, the
  // pane sends what it never sends, or the page fails as it is drawn or
  // as the pointer moves over it: the pagechannel::PageExit that says so.
  // The calls its filter refused since it last told them are told as it
  // ends, for a pane that still reads, and the channel is shut.
  int Run();

 private:
  using Request = std::pair<DWORD, std::string>;

  // Run's requests and answers.
  int Serve();

  // The next request: one read while waiting for a slot first, else from
  // the channel. False at the channel's end or on a malformed frame.
  bool NextRequest(Request* request);
  bool ReadFrame(Request* request);
  bool Handle(const Request& request);
  void Open(const pagechannel::OpenRecord& r, const std::string& url);
  void Resize(const pagechannel::ResizeRecord& r);
  void View(const pagechannel::ViewRecord& r);
  void Pointer(const pagechannel::PointerRecord& r);
  // The pane's size from a request, held to the channel's bounds.
  void TakePaneSize(LONG width, LONG paneHeight, LONG barWidth);

  // Lays the page out at the pane's size (taking the scroll bar's room
  // when it is taller than the pane); a page that cannot be becomes the
  // error page. `laidOutAtWidth`: the page has just been laid out again at
  // m_width, as what it holds moved; it is laid out once more only where
  // that changed whether it needs the scroll bar, as a browser does.
  void LayOut(bool laidOutAtWidth = false);
  // Answers request `serial` with the page laid out (LayOut), then, while
  // the pane is there, with the picture of a band of about `wanted` rows
  // around `viewTop` (at most a band's: any more asks for a whole band).
  void ShowLayout(DWORD serial, int viewTop, int wanted, bool laidOutAtWidth = false);
  // False when the layout failed (the page keeps why).
  bool LayOutAt(int width);
  // The layout and as many of the page's links as a frame holds: the
  // first ones, each with its address and areas.
  void SendLayout(DWORD serial);
  // Draws the band from m_bandTop into a free slot and names it.
  bool SendPicture(DWORD serial);
  void SendDone(DWORD serial);
  // Rows of a band `wanted` rows high, for the page and the pane.
  int Rows(int wanted) const;
  // A band of about `wanted` rows around `viewTop`, within the page.
  void PlaceBand(int viewTop, int wanted);
  // Waits for the pane to give a slot back; requests that come meanwhile
  // are kept for later. -1 when the channel ends.
  int FreeSlot();
  // False, and the pane taken for gone, when the frame cannot be sent.
  // The confinement report goes before it when the pane has not had it,
  // or the filter refused calls since; an empty frame sends only that.
  bool Send(const std::string& frame);
  // Tells the pane the process is fetching, at most every kBusyIntervalMs.
  void Busy();
  // Whether the pane has gone: an answer could not be sent, or the pane's
  // end of the channel is closed (looked at without reading, so requests
  // that came meanwhile stay for later).
  bool PaneGone();

  int m_channel;
  CChannelSender m_sender;
  BYTE* m_pictures;
  bool m_slotOwned[pagechannel::kSlots];
  std::deque<Request> m_waiting;
  pagechannel::FrameReader m_reader;
  bool m_closed = false;
  bool m_paneGone = false;

  std::unique_ptr<CHtmlPage> m_page;
  std::string m_url;
  DWORD m_layoutSerial = 0;
  int m_paneWidth = 0;  // without a scroll bar
  int m_paneHeight = 0;
  int m_barWidth = 0;
  int m_width = 0;       // laid out at
  int m_pageHeight = 0;  // as told to the pane
  int m_bandTop = 0;
  int m_bandRows = 0;
  DWORD m_lastBusy = 0;

  HDC m_dc;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_oldBitmap = nullptr;
  int m_bitmapWidth = 0;
  int m_bitmapHeight = 0;
};
