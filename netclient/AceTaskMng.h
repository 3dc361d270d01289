// CAceTaskMng: the event thread of the transport.
//
// One thread runs ACE's reactor on epoll (ACE_Dev_Poll_Reactor); it
// completes connects, reads, and writes that did not fit in the socket at
// once. (ACE's proactor is no choice on Linux: its AIO-based sockets do
// not complete a write while a read is pending on the same socket.)
#pragma once

#include "netclient/AceHeaders.h"

class CAceTaskMng : public ACE_Task<ACE_MT_SYNCH> {
 public:
  CAceTaskMng();
  // Stops the event thread and frees the reactor.
  ~CAceTaskMng() override;
  CAceTaskMng(const CAceTaskMng&) = delete;
  CAceTaskMng& operator=(const CAceTaskMng&) = delete;

  // Creates the reactor and starts the event thread; returns once it
  // runs. 0, or -1 on failure. The reactor serves from one thread whatever
  // `threads` asks: every handler relies on its events arriving in order.
  int StartPool(int threads);
  // Ends the event loop and waits for the thread.
  int StopPool();
  ACE_Reactor* GetReactor() const { return m_pReactor; }

  int svc() override;

 private:
  ACE_Recursive_Thread_Mutex m_Lock;
  ACE_Thread_Semaphore m_StartSemaphore;
  ACE_Reactor* m_pReactor;
};
