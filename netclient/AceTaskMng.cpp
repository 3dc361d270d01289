/*
 * Owns the transport's reactor and its single event thread. StartPool creates an epoll reactor and
 * activates one thread; that thread's svc takes ownership of the reactor, releases the start
 * semaphore and runs the event loop, and StartPool returns only after that release. StopPool ends
 * the loop and joins the thread but keeps the reactor. Only the destructor deletes it, so
 * StartPool refuses while a reactor still exists.
 */
#include "netclient/AceTaskMng.h"

#include <algorithm>

#include "netclient/AceHeaders.h"

#include "base/ErrorLogSystem.h"

namespace {
const char kTaskMngSource[] = ".\\AceTaskMng";
// Highest socket number the reactor can watch.
constexpr int kMaxHandles = 65536;
}  // namespace

CAceTaskMng::CAceTaskMng() : m_StartSemaphore(0), m_pReactor(nullptr) {}

CAceTaskMng::~CAceTaskMng() {
  StopPool();
  if (m_pReactor != nullptr) {
    ACE_DEBUG((LM_DEBUG, ACE_TEXT("(%t) Delete Reactor\n")));
    delete m_pReactor;
    m_pReactor = nullptr;
  }
}

int CAceTaskMng::StartPool(int threads) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_Lock);
  // threads is only checked here. The pool always activates exactly one thread.
  if (threads < 1 || m_pReactor != nullptr) return -1;
  ACE_DEBUG((LM_DEBUG, ACE_TEXT("(%t) Create Reactor Type = Dev_Poll (epoll)\n")));
  const size_t size = static_cast<size_t>(std::min(ACE::max_handles(), kMaxHandles));
  // Restarting: a wait that a signal interrupts (a stop and a continue, a
  // debugger attaching) goes on, where it would end the event loop and
  // with it every connection.
  auto* implementation = new ACE_Dev_Poll_Reactor(size, true);
  // The reactor is told to delete its implementation, so deleting m_pReactor on a failure path
  // frees the epoll reactor as well.
  m_pReactor = new ACE_Reactor(implementation, true);
  if (!m_pReactor->initialized()) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%p\n"), ACE_TEXT("unable to create reactor")));
    OutputError(kLogError, kTaskMngSource, __LINE__, "unable to create reactor");
    delete m_pReactor;
    m_pReactor = nullptr;
    return -1;
  }
  // One thread whatever was asked, so every handler's events are dispatched in order on that
  // single thread.
  if (activate(THR_NEW_LWP | THR_JOINABLE, 1) == -1) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%p\n"), ACE_TEXT("unable to activate thread pool")));
    OutputError(kLogError, kTaskMngSource, __LINE__, "unable to activate thread pool");
    delete m_pReactor;
    m_pReactor = nullptr;
    return -1;
  }
  // Blocks until svc has made the event thread the reactor's owner, so handlers registered after
  // StartPool returns are served by a running loop.
  m_StartSemaphore.acquire();
  return 0;
}

int CAceTaskMng::StopPool() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_Lock);
  if (m_pReactor == nullptr) return 0;
  // The loop is ended only when a thread exists; wait() then joins it, and on its own when none
  // was started.
  if (thr_count() > 0) {
    ACE_DEBUG((LM_DEBUG, ACE_TEXT("(%t) Calling End Reactor event loop\n")));
    m_pReactor->end_reactor_event_loop();
  }
  if (wait() == -1) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%p\n"), ACE_TEXT("unable to stop thread pool")));
    return -1;
  }
  return 0;
}

int CAceTaskMng::svc() {
  ACE_DEBUG((LM_DEBUG, ACE_TEXT("(%t) CAceTaskMng started\n")));
  m_pReactor->owner(ACE_Thread::self());
  m_StartSemaphore.release();
  m_pReactor->run_reactor_event_loop();
  ACE_DEBUG((LM_DEBUG, ACE_TEXT("(%t) CAceTaskMng finished\n")));
  return 0;
}
