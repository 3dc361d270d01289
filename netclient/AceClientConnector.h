// CAceClientConnector: makes the transport's TCP connections and keeps the
// table of 2000 connection slots with their handlers.
//
// A connect is started on the caller's thread and completed on the event
// thread, which chooses a free slot (round robin, skipping slots that rest
// after release), makes or reuses the slot's handler and opens it. The
// caller blocks until its own attempt has an outcome: each attempt carries
// its own result and wake-up, so a late completion is never taken for a
// later attempt's result. An attempt whose caller gave up is closed at once
// when it completes, and its slot released.
#pragma once

#include <map>

#include "netclient/AceHeaders.h"

#include "netclient/AceCCharacter.h"

class CAceClientHandler;

constexpr int ACE_SLOT_COUNT = 2000;
// How long a blocking connect waits for its outcome.
constexpr DWORD ACE_CONNECT_TIMEOUT = 60000;

// Results of a blocking connect besides a slot index.
constexpr int ACE_CONNECT_NOT_STARTED = -1;
constexpr int ACE_CONNECT_FAILED = -2;
constexpr int ACE_CONNECT_TIMED_OUT = -10;

class CAceClientConnector : public ACE_Event_Handler {
 public:
  CAceClientConnector();
  ~CAceClientConnector() override;
  CAceClientConnector(const CAceClientConnector&) = delete;
  CAceClientConnector& operator=(const CAceClientConnector&) = delete;

  // Readies the connector on the reactor set with reactor(): 1, or -1 when
  // there is none to run on.
  int MyStart();

  // Connects and waits up to `timeout` ms for the outcome: the slot index
  // (0..1999), ACE_CONNECT_NOT_STARTED, ACE_CONNECT_FAILED or
  // ACE_CONNECT_TIMED_OUT. The slot gets `owner` and `serverType` before
  // it can deliver its first frame.
  int ConnectAndWait(const ACE_INET_Addr& address, CClientCharacter* owner = nullptr,
                     WORD serverType = ACE_SERVER_TYPE_NONE, DWORD timeout = ACE_CONNECT_TIMEOUT);
  // Ends every connect under way; their callers learn ACE_CONNECT_FAILED.
  void CancelConnects();

  // Chooses a free slot and makes or re-initialises its handler, attached
  // to the slot (reserved). NULL when every slot is reserved or resting.
  CAceClientHandler* make_handler();

  // Deletes the handlers that closed for reuse and rested long enough.
  void PurgeHandlers();
  // Closes every handler, then deletes them all.
  void CloseAllHandlers();

  CAceCCharacter* GetSlot(int index);
  CAceClientHandler* GetHandler(int index);
  // A slot's receive queue stopped being empty (the event thread, or the
  // thread that moves a connection's queues). The game client wakes its
  // network thread; here nothing.
  virtual void OnSlotReceived() {}

  // Reactor upcalls for sockets whose connect is under way.
  int handle_output(ACE_HANDLE handle) override;
  int handle_close(ACE_HANDLE handle, ACE_Reactor_Mask mask) override;

 private:
  struct SConnectAttempt;
  // The socket's connect finished (`error` 0) or failed.
  void CompleteConnect(SConnectAttempt* attempt, int error);
  // Hands the outcome to the waiting caller, or, when it gave up, drops
  // the attempt and releases a slot it got.
  void ReportResult(SConnectAttempt* attempt, int result);

  ACE_Thread_Mutex m_TableLock;
  CAceClientHandler* m_Handlers[ACE_SLOT_COUNT];
  CAceCCharacter m_Slots[ACE_SLOT_COUNT];
  int m_nLastIndex;
  // Connects under way by socket, and the lock that decides each one's
  // outcome once.
  ACE_Thread_Mutex m_ConnectLock;
  std::map<ACE_HANDLE, SConnectAttempt*> m_Connects;
};
