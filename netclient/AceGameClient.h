// CAceGameClient: the transport as a service, of which the library keeps
// one instance (GetAceGameClient).
//
// Build starts the network thread, which starts the event thread and then
// hands each slot's received packets to the slot's owner whenever a slot
// has received some, and every 30 s frees handlers that rested long
// enough; in between it sleeps. Connect blocks until the connect's outcome
// is known.
#pragma once

#include <netinet/in.h>

#include "netclient/AceClientConnector.h"
#include "platform/core/core.h"

// Build results besides 1 (success).
constexpr int ACE_BUILD_BAD_THREADS = -1;
constexpr int ACE_BUILD_NO_THREAD = -2;
constexpr int ACE_BUILD_TIMED_OUT = -8888;
constexpr int ACE_BUILD_NO_EVENT_THREAD = -1001;
constexpr int ACE_BUILD_NO_CONNECTOR = -2001;

// Time between two purges of idle handlers.
constexpr DWORD ACE_PURGE_MS = 30000;

class CAceGameClient : public CAceClientConnector {
 public:
  CAceGameClient();
  // Stops a running service.
  ~CAceGameClient() override;

  // Starts the service (after ending one left from an earlier Build) and
  // waits for it: 1, or one of the ACE_BUILD_ results.
  int Build(int threads);
  // The network thread's body.
  int Run();
  // Asks the network thread to stop and joins it.
  void Stop();
  // Ends the connects under way, then stops.
  void Release();
  void OnClientBuild(int result);

  // Blocking connects; the host may be a name or a dotted address. The
  // slot index, or ACE_CONNECT_NOT_STARTED, ACE_CONNECT_FAILED,
  // ACE_CONNECT_TIMED_OUT.
  int Connect(const sockaddr_in& address, CClientCharacter* owner = nullptr,
              WORD serverType = ACE_SERVER_TYPE_NONE);
  int Connect(CString host, int port, CClientCharacter* owner = nullptr, WORD serverType = ACE_SERVER_TYPE_NONE);

  // One round of the network thread, for programs that drive the
  // transport themselves; LogicMinute frees idle handlers.
  void Logic();
  void LogicMinute();
  void OnSlotReceived() override;

 private:
  int m_nThreads;
  HANDLE m_hStopEvent;
  platform::Thread m_NetThread;
  int m_nBuildResult;  // set before the build event
  HANDLE m_hBuildEvent;
  HANDLE m_hRecvEvent;  // auto-reset: a slot has received packets
};

// The library's transport.
CAceGameClient& GetAceGameClient();
// Builds the library's transport: 1, or 0 with the failure logged.
int AceClientBuild();
// Stops the library's transport. 1.
int AceClientRelease();
