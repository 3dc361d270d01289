// CAceClientHandler: one TCP connection of the transport.
//
// The handler assembles 510-byte frames from what it reads and hands each
// to its slot, writes the slot's packets one at a time (a frame that goes
// out in pieces is finished before the next packet is taken), watches for a
// write that never ends, and closes; a close for an error first reads what
// the peer sent before the error. Handlers are kept in the connector's
// table and reused for later connections after ACE_SLOT_REUSE_DELAY.
//
// Threads: reads and write continuations run on the event thread; the
// owner's thread starts writes (check_write) and may close; the network
// thread lets a connection read on after it stopped on a full receive
// queue (ResumeReading). Locks, in this order: the handler mutex (open,
// read, write continuation, close), the write mutex (everything about the
// write in flight and the socket), the slot's send or receive lock.
#pragma once

#include <atomic>

#include "netclient/AceHeaders.h"

#include "netclient/AceCCharacter.h"

class CAceClientConnector;

// A read asks for at most one frame; leftovers stay in the assembly buffer.
constexpr int ACE_ASSEMBLY_BUFFER_SIZE = 1024;
constexpr int ACE_ASSEMBLY_LIMIT = 1020;
// A write still unfinished after this long closes the connection.
constexpr DWORD ACE_WRITE_TIMEOUT = 10000;

class CAceClientHandler : public ACE_Event_Handler {
 public:
  // Handlers are made for a slot; this one only reports its misuse.
  CAceClientHandler();
  CAceClientHandler(CAceClientConnector* connector, int index, CAceCCharacter* slot);
  ~CAceClientHandler() override;
  CAceClientHandler(const CAceClientHandler&) = delete;
  CAceClientHandler& operator=(const CAceClientHandler&) = delete;

  // Prepares the handler to serve `slot` and attaches it there.
  void Init(CAceClientConnector* connector, int index, CAceCCharacter* slot);

  // Takes over a connected, non-blocking socket and starts reading. -1
  // when the socket cannot be watched (the socket is then closed).
  int open(ACE_HANDLE handle);
  void addresses(const ACE_INET_Addr& remote);

  // Watches the socket for input; -1 when that cannot be done.
  int initiate_read_stream();
  // After the slot's received packets were handed on: a connection that
  // stopped reading because its slot's receive queue was full reads on.
  void ResumeReading();
  // Whether reading stopped on a full receive queue and has not resumed.
  bool IsReadingPaused() const { return m_bReadPaused.load(); }
  // One read's outcome: `bytes` read into `data` (0: the peer closed),
  // or `error` (an errno value) when the read failed.
  void handle_read_stream(const BYTE* data, int bytes, int error);

  // Takes the slot's next packet and writes it, until the queue is empty
  // or the socket is full (the event thread then finishes the write).
  // `fromCompletion` continues after a finished write; `failed` clears the
  // write state after a failed one.
  int initiate_write_stream(bool fromCompletion, bool failed);
  // Owner's thread, after packets were queued: starts a write when none is
  // in flight, or closes a connection whose write has been stuck for more
  // than ACE_WRITE_TIMEOUT.
  void check_write();

  void close();
  void close_for_reuse();
  // A close for a failed write or a socket error: what the peer sent
  // before it is read and handed on first (see ReadBeforeClose).
  void close_after_error();

  // Reactor upcalls (event thread).
  ACE_HANDLE get_handle() const override;
  int handle_input(ACE_HANDLE handle) override;
  int handle_output(ACE_HANDLE handle) override;
  int handle_close(ACE_HANDLE handle, ACE_Reactor_Mask mask) override;

  int GetIndex() const { return m_nIndex.load(); }
  CAceCCharacter* GetSlot();
  BOOL IsInUse() const { return m_bInUse.load(); }
  BOOL IsOpen() const { return m_bOpen.load(); }
  BOOL IsWriting() const { return m_bWriting.load(); }
  DWORD GetReuseTime() const { return m_dwReuseTime.load(); }
  bool IsPastReuseTime(DWORD now) const;

 private:
  // Write mutex held: takes packets and sends until done, blocked or
  // failed. Returns the error code to log (0 none); `mustClose` when the
  // connection failed.
  int WriteLocked(bool fromCompletion, bool& mustClose);
  // Handler mutex held: the first `size` buffered bytes, one whole proxy
  // reply, go to the slot as a CMD_PROXY_REPLY packet.
  void DeliverProxyReply(CAceCCharacter* slot, int size);
  // Handler mutex held: `bytes` read go into the assembly buffer, and the
  // whole frames and proxy replies in it to `slot` (none without one).
  // False, the buffer emptied, when they overrun it.
  bool Assemble(CAceCCharacter* slot, const BYTE* data, int bytes);
  // Handler mutex held, before a close for an error: the bytes the peer
  // sent before the error are still in the socket; they are read and
  // handed on first, so that its last answer (a proxy's refusal, a
  // server's last message) is heard before the close is.
  void ReadBeforeClose();
  // Write mutex held: sends what is left of the write in flight. 1 when
  // it is all out, 0 when the socket is full, -1 on failure.
  int SendPending();
  // Write mutex held: asks the event thread for (or stops asking for) a
  // writable socket.
  bool WatchWrite(bool on);
  // Handler mutex held, after frames went to the slot: stops reading while
  // the slot's receive queue holds ACE_QUEUE_WINDOW packets or more, so
  // that a burst waits in the socket (and the peer's) instead of piling up.
  void PauseReadingIfFull(CAceCCharacter* slot);
  // Write mutex held: stops watching the socket for `mask`; a socket left
  // with nothing to watch leaves the reactor.
  void Unwatch(ACE_Reactor_Mask mask);
  void LogWriteError(int code, bool noSlot);
  // Marks the handler free for reuse after ACE_SLOT_REUSE_DELAY.
  void MarkForReuse();

  CAceClientConnector* m_pConnector{nullptr};
  std::atomic<int> m_nIndex{-1};
  ACE_HANDLE m_hSocket{ACE_INVALID_HANDLE};  // under both mutexes to change, either to read
  ACE_Recursive_Thread_Mutex m_HandlerLock;
  ACE_Recursive_Thread_Mutex m_WriteLock;
  CAceCCharacter* m_pSlot{nullptr};  // likewise
  std::atomic<BOOL> m_bInUse{FALSE};
  std::atomic<BOOL> m_bWriting{FALSE};
  std::atomic<DWORD> m_dwWriteStart{0};
  std::atomic<BOOL> m_bOpen{FALSE};
  std::atomic<DWORD> m_dwReuseTime{0};
  BYTE* m_pBuffer{nullptr};  // assembly buffer, under the handler mutex
  int m_nBuffered{0};
  // The write in flight: its bytes (inside the slot's packet in flight,
  // which stays until the next write takes its place) and how many are out.
  const BYTE* m_pWriteData{nullptr};
  int m_nWriteLength{0};
  int m_nWritten{0};
  bool m_bWriteWatched{false};
  bool m_bReadWatched{false};
  // Reading stopped on a full receive queue (changed under the write
  // mutex; the event thread reads it without).
  std::atomic<bool> m_bReadPaused{false};
};
