/*
 * Runs the transport as a service. Build starts the network thread and waits on the build event
 * for the result that Run reports through OnClientBuild. Run starts the event thread through
 * CAceTaskMng and the connector, then sleeps on the stop and receive events, handing received
 * packets to their owners and purging idle handlers every ACE_PURGE_MS. Stop wakes and joins that
 * thread, and Release cancels pending connects before stopping.
 */
#include "netclient/AceGameClient.h"

#include <system_error>

#include "netclient/AceHeaders.h"

#include "netclient/AceTaskMng.h"
#include "base/ErrorLogSystem.h"

namespace {
const char kGameClientSource[] = ".\\AceClientConnector";
// How long Build waits for the service, and Stop for the network thread
// before it says so and keeps waiting.
constexpr DWORD kBuildTimeout = 60000;
constexpr DWORD kStopWarning = 10000;
}  // namespace

CAceGameClient::CAceGameClient()
    : m_nThreads(2),
      m_hStopEvent(nullptr),
      m_nBuildResult(-1),
      m_hBuildEvent(nullptr),
      m_hRecvEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}

CAceGameClient::~CAceGameClient() {
  Release();
  if (m_hBuildEvent != nullptr) CloseHandle(m_hBuildEvent);
  CloseHandle(m_hRecvEvent);
}

int CAceGameClient::Build(int threads) {
  if (threads < 1) return ACE_BUILD_BAD_THREADS;
  m_nThreads = threads;
  // Any service left from an earlier Build is ended first, so a second Build replaces the running
  // network thread rather than adding another one.
  Stop();
  if (m_hBuildEvent != nullptr) CloseHandle(m_hBuildEvent);
  // The build event is manual-reset, so a result set before this thread starts waiting is still
  // seen. m_nBuildResult is written before the event is set.
  m_hBuildEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_nBuildResult = -1;
  bool started;
  try {
    started = m_NetThread.Start([this]() { Run(); });
  } catch (const std::system_error&) {
    started = false;
  }
  if (!started) {
    // The stop event is closed and nulled here, so a later Stop returns at once instead of joining
    // a thread that never started.
    CloseHandle(m_hStopEvent);
    m_hStopEvent = nullptr;
    return ACE_BUILD_NO_THREAD;
  }
  // A timeout returns ACE_BUILD_TIMED_OUT without stopping the thread; a later Build or Release
  // still ends it through Stop.
  if (WaitForSingleObject(m_hBuildEvent, kBuildTimeout) != WAIT_OBJECT_0) return ACE_BUILD_TIMED_OUT;
  return m_nBuildResult;
}

void CAceGameClient::OnClientBuild(int result) {
  m_nBuildResult = result;
  SetEvent(m_hBuildEvent);
}

int CAceGameClient::Run() {
  auto* pool = new CAceTaskMng;
  if (pool->StartPool(m_nThreads) == -1) {
    OnClientBuild(ACE_BUILD_NO_EVENT_THREAD);
  } else {
    reactor(pool->GetReactor());
    if (MyStart() == -1) {
      OnClientBuild(ACE_BUILD_NO_CONNECTOR);
    } else {
      OnClientBuild(1);
      // Asleep until a slot receives, the next purge is due or a stop.
      const HANDLE events[2] = {m_hStopEvent, m_hRecvEvent};
      DWORD purged = GetTickCount();
      for (;;) {
        // left is how long remains until purged + ACE_PURGE_MS. When it is 0 or less the purge is
        // due, and the wait only polls before falling through to Logic and the purge.
        const int32_t left = TickDiff(purged + ACE_PURGE_MS, GetTickCount());
        const DWORD woke = WaitForMultipleObjects(2, events, FALSE, left > 0 ? static_cast<DWORD>(left) : 0);
        // Only the receive event or a timeout keeps the loop going. The stop event, a failed wait
        // or a requested stop all end it.
        if ((woke != WAIT_OBJECT_0 + 1 && woke != WAIT_TIMEOUT) || m_NetThread.StopRequested()) break;
        Logic();
        if (TickDiff(GetTickCount(), purged) >= static_cast<int32_t>(ACE_PURGE_MS)) {
          PurgeHandlers();
          purged = GetTickCount();
        }
      }
    }
  }
  CancelConnects();
  // The event loop ends first, so no handler is inside an upcall when the
  // handlers are closed and deleted.
  pool->StopPool();
  CloseAllHandlers();
  reactor(nullptr);
  delete pool;
  return 1;
}

void CAceGameClient::Stop() {
  if (m_hStopEvent == nullptr) return;
  SetEvent(m_hStopEvent);
  m_NetThread.RequestStop();
  // The stop event is set before RequestStop so the network thread wakes from its wait. After
  // kStopWarning the failure to join is logged, and the join then waits without limit.
  if (!m_NetThread.Join(kStopWarning)) {
    OutputError(kLogError, kGameClientSource, __LINE__, "网络线程10秒内没有结束，继续等待！");
    m_NetThread.Join();
  }
  CloseHandle(m_hStopEvent);
  m_hStopEvent = nullptr;
}

void CAceGameClient::Release() {
  CancelConnects();
  Stop();
}

int CAceGameClient::Connect(const sockaddr_in& address, CClientCharacter* owner, WORD serverType) {
  ACE_INET_Addr remote(&address, sizeof address);
  return ConnectAndWait(remote, owner, serverType);
}

int CAceGameClient::Connect(CString host, int port, CClientCharacter* owner, WORD serverType) {
  ACE_INET_Addr remote;
  // The port is range-checked before the cast to u_short, so a value such as 70000 is refused
  // rather than wrapped. The host is resolved here, and a name that fails to resolve also gives
  // ACE_CONNECT_NOT_STARTED.
  if (port < 0 || port > 0xFFFF || remote.set(static_cast<u_short>(port), host.GetString(), 1, AF_INET) == -1)
    return ACE_CONNECT_NOT_STARTED;
  return ConnectAndWait(remote, owner, serverType);
}

void CAceGameClient::Logic() {
  // Each slot's received list goes to its owner on this thread, not the event thread.
  for (int index = 0; index < ACE_SLOT_COUNT; ++index) GetSlot(index)->GiveRecvListToClientCharacter();
}

void CAceGameClient::LogicMinute() { PurgeHandlers(); }

void CAceGameClient::OnSlotReceived() { SetEvent(m_hRecvEvent); }

CAceGameClient& GetAceGameClient() {
  // A function-local static, made on the first call. NetClientMng relies on this to order its
  // destruction after the managers.
  static CAceGameClient client;
  return client;
}

int AceClientBuild() {
  const int result = GetAceGameClient().Build(1);
  if (result == 1) return 1;
  OutputError(kLogError, kGameClientSource, __LINE__, "Ace::Build 失败<%d>", result);
  return 0;
}

int AceClientRelease() {
  GetAceGameClient().Release();
  return 1;
}
