// CClientCharacter: the base of a network user (the lobby's player, the
// game programs' players), one per process.
//
// It owns the connection manager with one connection per server type,
// packs outgoing messages into 510-byte frames (one message, several small
// ones packed together, or a large one split into parts), numbers them per
// server type, hands them to the connection slots, takes received frames
// apart again (packed messages, split parts joined per server type),
// answers the servers' keep-alive probes, keeps the user's global id and
// the level titles, and calls ClientMsgExplain once for every received
// message. Its owner calls Logic regularly from one thread (the UI
// thread); that thread alone touches the send side, the join buffers and
// the level list. The network thread hands received packets over with
// SpliceAceRecvList under the receive lock.
//
// Sections of character.cpp: packets; server alerts; construction and
// shutdown; queueing (SYS_Message); sending; receiving; system commands.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/OrvNetMsgStruct.h"
#include "base/OrvPkHeader.h"
#include "base/SerializeBaseMng.h"
#include "netclient/NetClientMng.h"
#include "netclient/NetPack.h"
#include "platform/core/core.h"

// The display name of a server type: "树服务器", "大厅服务器", "游戏服务器",
// or "无效值".
const char* GetServerName(WORD serverType);

// How a server's alert (CMD_SERVER_ALERT) reaches the user: a plain message
// box with an OK button, which the program that has a window system sets.
// Without one, alerts are written to the error log. An empty hook restores
// that.
typedef std::function<void(const char* text)> ORV_SERVER_ALERT_HOOK;
void SetServerAlertHook(ORV_SERVER_ALERT_HOOK hook);

// Results of ClientRecvPackProcess besides 1.
constexpr int NET_RECV_INVALID = -1;         // no packet, a bad size or server type
constexpr int NET_RECV_PACKED_SHORT = -2;    // a packed message runs past its frame
constexpr int NET_RECV_PACKED_SIZE = -3;     // a packed message's size is not 24..510
constexpr int NET_RECV_PART_ORDER = -5;      // a split part that does not follow
constexpr int NET_RECV_PART_OVERFLOW = -6;   // a split message larger than any sent

// A split message as it is joined: the header of part 1, then the payload.
constexpr int NET_JOIN_LIMIT = ORV_PK_HEADER_SIZE + ORV_MAX_MESSAGE_DATA;  // 48624 bytes used at most
constexpr int NET_JOIN_BUFFER_SIZE = NET_JOIN_LIMIT + 100;

class CClientCharacter {
 public:
  CClientCharacter();
  // Releases the connections when Release was not called, so that no slot
  // keeps a pointer to this object. The transport outlives every player
  // object, static ones included.
  virtual ~CClientCharacter();
  // Packets and locks belong to one object.
  CClientCharacter(const CClientCharacter&) = delete;
  CClientCharacter& operator=(const CClientCharacter&) = delete;

  // Handles one received message; the base handles the system commands.
  // Owners handle theirs and then call the base. 1.
  virtual int ClientMsgExplain(ORV_PK_HEADER* pack);
  // Closes every connection and drops what was received; Logic does
  // nothing afterwards.
  virtual void Release();
  // A connection was lost for good (or never got through its proxy).
  virtual void OnServerCut(WORD serverType);
  // The network pump: proxy step, received messages, sending, and every
  // eighth call the connection check. A call from inside it (a handler, a
  // message box's loop) returns at once; server alerts are shown after the
  // pump is done.
  virtual void Logic();

  // Queues one message (the data is copied; NULL data is an empty
  // payload). 1, or 0 for an id outside 4001..6998, a payload above 48600
  // bytes or a server type above 2.
  int SYS_Message(ORV_NET_MESSAGE_ID id, WORD serverType, WORD param1, WORD param2, WORD param3, const void* data,
                  WORD size);
  // Queues one self-serialising record as a message's payload; 0 for NULL.
  int SYS_Message_Ser(ORV_NET_MESSAGE_ID id, WORD serverType, SSerializeBase* record, WORD param1, WORD param2,
                      WORD param3);
  // Logs off from a server type: no longer watched, not logged in.
  void SendLogOffMsg(WORD serverType);
  // Forgets the messages still queued for a server type, including those
  // in the pending frame. The connection manager calls it when its owner
  // releases the type: a request of the old session (a log-off, a proxy's
  // handshake) would otherwise go out first on the type's next
  // connection. The count dropped.
  int DropQueuedRequests(WORD serverType);

  CNetClientMng* GetMng() { return &m_NetClientMng; }
  DWORD GetGlobalID() const { return m_dwGlobalID; }
  void SetGlobalID(DWORD id) { m_dwGlobalID = id & 0x7FFFFFFFu; }
  // The level title of a score: the title of the last record, walking from
  // the first, whose threshold is below the score; the default when none.
  // `scoreOut` takes the score. 1.
  int GetGongFuName(double score, CString& name, double& scoreOut, CString defaultName);

  void EnterCriticalSection_Recv();
  void LeaveCriticalSection_Recv();
  // Network thread: moves every packet of `list` to the end of the receive
  // list, under the receive lock; `list` is left empty. The number of
  // packets the receive list then holds.
  int SpliceAceRecvList(CPackList& list);
  // Whether messages received from `serverType`'s connections wait for
  // this object's Logic. The connection check acts on a closed connection
  // only once they are handled, so that what a server said before it
  // closed is heard first.
  virtual bool HoldsReceived(WORD serverType);
  // Packets handed over by the network thread that Logic has not taken.
  int GetReceivedCount();
  int PushSendPack(ORV_PK_HEADER* pack);
  int PushRecvPack(ORV_PK_HEADER* pack);
  // The connection manager has a keep-alive of its own.
  void PingLogic() {}

  // The steps of Logic.
  void SendLogic();
  void ReceiveLogic();
  // Takes one received frame apart and explains its messages: 1, or one of
  // the NET_RECV_ results.
  int ClientRecvPackProcess(ORV_PK_HEADER* pack);

 protected:
  CPackList m_RecvList;
  CRITICAL_SECTION m_csRecv;
  CPackList m_SendList;
  // The frame being filled with small messages; NULL until needed.
  ORV_PK_HEADER* m_pPendingPack;
  // Per server type, a split message as it is joined.
  std::unique_ptr<BYTE[]> m_pJoinBuffer[3];
  DWORD m_dwGlobalID;
  CNetClientMng m_NetClientMng;
  std::vector<SLevelCodeData> m_LevelList;
  DWORD m_dwSendSequence[3];

 private:
  ORV_PK_HEADER* JoinHeader(WORD serverType) {
    return reinterpret_cast<ORV_PK_HEADER*>(m_pJoinBuffer[serverType].get());
  }
  // Moves a pending packet that holds messages to the send list.
  void FlushPending();
  // One split part: 1, NET_RECV_PART_ORDER or NET_RECV_PART_OVERFLOW.
  int JoinPart(ORV_PK_HEADER* part);
  int WalkPacked(ORV_PK_HEADER* pack);
  void ExplainLevelTable(const ORV_PK_HEADER* pack);
  void ExplainReconnectAnswer(const ORV_PK_HEADER* pack);
  void ShowServerAlert(const CString& text);

  bool m_bReleased;
  bool m_bInLogic;
  // Alerts that arrived inside Logic, shown once it is done.
  std::vector<CString> m_PendingAlerts;
};
