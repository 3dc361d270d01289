// The page process's sending side of its channel, and its teller of
// refused calls.
#include "lobby/htmlpage/ChannelSender.h"

#include <sys/socket.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "lobby/htmlpage/PageSandbox.h"
#include "lobby/webpage/PageChannel.h"

CChannelSender::CChannelSender(int channel) : m_channel(channel) {}

CChannelSender::~CChannelSender() {
  if (!m_teller.joinable()) return;
  m_stopping = true;
  pagesandbox::WakeRefusalWaiters();
  m_teller.join();
}

bool CChannelSender::StartTelling() {
  if (m_teller.joinable()) return true;
  try {
    m_teller = std::thread([this] { Tell(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CChannelSender::Tell() {
  for (;;) {
    // The mark is read before the calls are: a call refused while the
    // report goes changes it, and the wait below returns at once.
    const uint32_t mark = pagesandbox::RefusalMark();
    if (m_stopping) return;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      if (!SendReport(false)) return;
    }
    pagesandbox::AwaitRefusalAfter(mark);
  }
}

bool CChannelSender::Send(const std::string& frame) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!SendReport(true)) return false;
  return frame.empty() || SendBytes(frame);
}

bool CChannelSender::SendReport(bool first) {
  if (m_paneGone) return false;
  const std::vector<int> refused = pagesandbox::RefusedCalls();
  const size_t unnamed = pagesandbox::UnnamedRefusedCalls();
  // Only a report that adds a call: the pane takes any other for a lie.
  if (refused.size() + unnamed <= m_refusedTold && (m_told || !first)) return true;
  m_told = true;
  m_refusedTold = refused.size() + unnamed;
  return SendBytes(pagechannel::ConfinementFrame(pagesandbox::LandlockAbi(), refused, unnamed));
}

bool CChannelSender::SendBytes(const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = send(m_channel, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_paneGone = true;
      return false;
    }
    at += static_cast<size_t>(n);
  }
  return true;
}
