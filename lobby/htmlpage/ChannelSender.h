// The page process's sending side of its channel to the pane: every frame
// goes whole, under one lock, after the report of how the process is
// confined when one is due (before the first frame, and whenever its
// filter refused a call it had not refused before, named or past the
// names it holds).
//
// A thread of its own tells the calls refused as they are refused, under
// the same lock, whatever the process's other threads are doing: a page
// whose main thread holds or spins after a library met a refused call
// has told its pane by the time the pane ends it for silence or
// processor time, as it would have told it before its next frame.
//
// Depends on: the channel's frames (PageChannel.h); the confinement's
//   record of refused calls (PageSandbox.h).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class CChannelSender {
 public:
  // `channel`: the socket to the pane, which stays the caller's.
  explicit CChannelSender(int channel);
  // Stops the thread that tells refused calls and waits for it.
  ~CChannelSender();
  CChannelSender(const CChannelSender&) = delete;
  CChannelSender& operator=(const CChannelSender&) = delete;

  // Starts the thread that tells refused calls as they are refused, once;
  // false when it could not be started.
  bool StartTelling();
  // Sends `frame` whole, after the confinement report when one is due;
  // an empty frame sends only that. False, and the pane taken for gone,
  // when it could not be sent.
  bool Send(const std::string& frame);
  // Whether a send found the pane gone.
  bool PaneGone() const { return m_paneGone.load(); }

 private:
  // The teller's thread: a report each time calls are refused, until the
  // sender ends.
  void Tell();
  // Sends the report when it is due (`first`: a first report is due
  // though nothing was refused); false when the pane has gone. Under
  // m_lock.
  bool SendReport(bool first);
  bool SendBytes(const std::string& bytes);

  const int m_channel;
  std::mutex m_lock;  // one frame at a time on the channel
  // Guarded by m_lock:
  bool m_told = false;       // a report was sent
  size_t m_refusedTold = 0;  // different calls refused, named or not, as last told
  std::atomic<bool> m_paneGone{false};
  std::atomic<bool> m_stopping{false};
  std::thread m_teller;
};
