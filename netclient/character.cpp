/*
 * Builds, queues, sends and decodes the client character's packets. SYS_Message either adds a
 * small message to the pending frame or splits a large one into numbered parts on m_SendList, and
 * SendLogic numbers each packet and hands it to its type's connection from CNetClientMng. Received
 * frames reach m_RecvList under m_csRecv. ReceiveLogic takes all of them at once and, through
 * ClientRecvPackProcess, handles single frames directly, walks packed frames and joins parts in a
 * buffer per server type. Logic runs a fixed order: proxy countdown, receive, send, the connection
 * check on every eighth call, then the alerts deferred during the call.
 */
#include "netclient/character.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "netclient/AceCCharacter.h"
#include "base/ErrorLogSystem.h"

namespace {

const char kCharacterFileSource[] = ".\\character";

// A level title as it travels in the level table: id, 30 bytes of title,
// threshold, value.
constexpr int kLevelCodeWireSize = 42;
// An alert's text follows one byte of its own and fills at most 300 bytes.
constexpr int kAlertTextMax = 300;

// Connection checks run on every eighth Logic call of the process.
constexpr DWORD kCheckCutEvery = 8;
// Shared by every CClientCharacter of the process, so the eight-call rhythm counts the calls of
// all owners together.
DWORD g_dwLogicCalls = 0;

// A function-local static, so the hook exists on first use whatever the order in which statics are
// initialized; SetServerAlertHook replaces it, and an empty hook sends alerts to the log instead.
ORV_SERVER_ALERT_HOOK& AlertHook() {
  static ORV_SERVER_ALERT_HOOK hook;
  return hook;
}

// Sequence and global id are left at zero here; SendLogic stamps both only when a packet is handed
// to a connection.
void WriteHeader(ORV_PK_HEADER* header, WORD partFlag, WORD partIndex, int size, WORD serverType, WORD command,
                 WORD param1, WORD param2, WORD param3) {
  header->wPartFlag = partFlag;
  header->wPartIndex = partIndex;
  header->wSize = static_cast<WORD>(size);
  header->dwSequence = 0;
  header->wServerType = serverType;
  header->dwGlobalID = 0;
  header->wCommand = command;
  header->wParam1 = param1;
  header->wParam2 = param2;
  header->wParam3 = param3;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Packets

ORV_PK_HEADER* CreatePack() {
  void* memory = ::operator new(ORV_PACKET_BUFFER_SIZE, std::nothrow);
  if (memory == nullptr) return nullptr;
  // Zeroed so that the filler of a frame never carries stray heap bytes.
  std::memset(memory, 0, ORV_PACKET_BUFFER_SIZE);
  // ORV_PK_HEADER must be trivially destructible (checked in DestroyPack), so the placement-new
  // object is freed later with plain operator delete and no destructor call.
  auto* pack = new (memory) ORV_PK_HEADER;
  pack->wPartFlag = 0;
  pack->wPartIndex = 0;
  pack->wSize = 0;
  pack->dwSequence = ORV_SEQUENCE_NONE;
  pack->wServerType = 0;
  // All bits set marks a packet with no owner id yet; SendLogic overwrites it before sending.
  pack->dwGlobalID = 0xFFFFFFFFu;
  return pack;
}

void DestroyPack(ORV_PK_HEADER*& pack) {
  if (pack == nullptr) return;
  static_assert(std::is_trivially_destructible<ORV_PK_HEADER>::value, "packets are raw buffers");
  ::operator delete(static_cast<void*>(pack));
  pack = nullptr;
}

void DestroyPackList(CPackList& list) {
  // Taken by reference, so each pointer in the list is set to NULL before clear() drops it.
  for (ORV_PK_HEADER*& pack : list) DestroyPack(pack);
  list.clear();
}

const char* GetServerName(WORD serverType) {
  switch (serverType) {
    case ORV_SERVER_TREE:
      return "树服务器";
    case ORV_SERVER_LOBBY:
      return "大厅服务器";
    case ORV_SERVER_GAME:
      return "游戏服务器";
    default:
      return "无效值";
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Server alerts

void SetServerAlertHook(ORV_SERVER_ALERT_HOOK hook) { AlertHook() = std::move(hook); }

void CClientCharacter::ShowServerAlert(const CString& text) {
  // With a hook set the text goes only to the hook; otherwise it is written to the log as
  // information.
  if (AlertHook()) {
    AlertHook()(text.GetString());
    return;
  }
  OutputInformation(kLogInformation, text.GetString(), kCharacterFileSource, __LINE__);
}

// ---------------------------------------------------------------------------
// [SECTION] Construction and shutdown

CClientCharacter::CClientCharacter()
    : m_pPendingPack(nullptr),
      m_dwGlobalID(0xFFFFFFFFu),
      m_dwSendSequence(),
      m_bReleased(false),
      m_bInLogic(false) {
  InitializeCriticalSection(&m_csRecv);
  // The value-initialising () zeroes each join buffer, so JoinPart finds part count and index at
  // 0, meaning no join is in progress.
  for (auto& buffer : m_pJoinBuffer) buffer.reset(new BYTE[NET_JOIN_BUFFER_SIZE]());
  // Links the manager back to this object, which it uses to hand over received packets and report
  // cuts through OnServerCut.
  m_NetClientMng.SetCharacter(this);
}

CClientCharacter::~CClientCharacter() {
  if (!m_bReleased) m_NetClientMng.Release();
  {
    // The receive list is emptied under m_csRecv, like every other access to it.
    platform::CsGuard guard(m_csRecv);
    DestroyPackList(m_RecvList);
  }
  DestroyPackList(m_SendList);
  DestroyPack(m_pPendingPack);
  DeleteCriticalSection(&m_csRecv);
}

void CClientCharacter::Release() {
  // Release may be called more than once; after the first call Logic returns at once. m_SendList
  // stays until the destructor.
  if (m_bReleased) return;
  // The slots stop handing packets to this object before the list goes.
  m_NetClientMng.Release();
  {
    platform::CsGuard guard(m_csRecv);
    DestroyPackList(m_RecvList);
  }
  DestroyPack(m_pPendingPack);
  m_bReleased = true;
}

void CClientCharacter::OnServerCut(WORD) {}

void CClientCharacter::Logic() {
  // m_bInLogic stops a nested call (from a message loop run by a handler) from working through the
  // same queues again.
  if (m_bReleased || m_bInLogic) return;
  m_bInLogic = true;
  m_NetClientMng.ProxyLogic();
  ReceiveLogic();
  // A received message may have shut the object down, so sending and the connection check are
  // skipped then.
  if (!m_bReleased) SendLogic();
  if (++g_dwLogicCalls % kCheckCutEvery == 0 && !m_bReleased) m_NetClientMng.CheckCut();
  m_bInLogic = false;
  // A message box runs a message loop of its own, which may call Logic:
  // by now that is an ordinary call.
  std::vector<CString> alerts;
  // Swapped out first, so an alert raised while one is shown goes into a fresh list for the next
  // call rather than into the list being walked.
  alerts.swap(m_PendingAlerts);
  for (const CString& text : alerts) ShowServerAlert(text);
}

void CClientCharacter::EnterCriticalSection_Recv() { EnterCriticalSection(&m_csRecv); }

void CClientCharacter::LeaveCriticalSection_Recv() { LeaveCriticalSection(&m_csRecv); }

int CClientCharacter::SpliceAceRecvList(CPackList& list) {
  platform::CsGuard guard(m_csRecv);
  // splice moves the nodes, so the caller's list is empty afterwards and no packet is copied.
  m_RecvList.splice(m_RecvList.end(), list);
  return static_cast<int>(m_RecvList.size());
}

bool CClientCharacter::HoldsReceived(WORD serverType) {
  platform::CsGuard guard(m_csRecv);
  for (const ORV_PK_HEADER* pack : m_RecvList)
    if (pack != nullptr && pack->wServerType == serverType) return true;
  return false;
}

int CClientCharacter::GetReceivedCount() {
  platform::CsGuard guard(m_csRecv);
  return static_cast<int>(m_RecvList.size());
}

int CClientCharacter::PushRecvPack(ORV_PK_HEADER* pack) {
  platform::CsGuard guard(m_csRecv);
  m_RecvList.push_back(pack);
  return 1;
}

int CClientCharacter::PushSendPack(ORV_PK_HEADER* pack) {
  m_SendList.push_back(pack);
  return 1;
}

int CClientCharacter::GetGongFuName(double score, CString& name, double& scoreOut, CString defaultName) {
  name = defaultName;
  scoreOut = score;
  for (const SLevelCodeData& level : m_LevelList) {
    // Stops at the first entry whose threshold is not below the score, so the name is that of the
    // last entry passed. Example: thresholds 100, 200, 300 and a score of 250 give the title of
    // 200; a score of 50 keeps defaultName.
    if (!(static_cast<double>(level.nScore) < score)) break;
    name = ORV_FieldText(level.szTitle);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Queueing

void CClientCharacter::FlushPending() {
  // A pending frame with part flag 0 holds no message yet; it stays as the buffer for the next
  // small message.
  if (m_pPendingPack == nullptr || m_pPendingPack->wPartFlag == 0) return;
  m_SendList.push_back(m_pPendingPack);
  m_pPendingPack = nullptr;
}

int CClientCharacter::SYS_Message(ORV_NET_MESSAGE_ID id, WORD serverType, WORD param1, WORD param2, WORD param3,
                                  const void* data, WORD size) {
  if (!ORV_IsClientToServerCommand(id)) {
    OutputError(kLogError, kCharacterFileSource, __LINE__, "消息ID有误，发送失败！CmdID<%d>", static_cast<int>(id));
    return 0;
  }
  if (size > ORV_MAX_MESSAGE_DATA) {
    OutputError(kLogError, kCharacterFileSource, __LINE__, "发的数据包太大，超过拆包的范围，发送失败！size<%d>",
                static_cast<int>(size));
    return 0;
  }
  if (serverType >= ORV_SERVER_TYPE_COUNT) {
    OutputError(kLogError, kCharacterFileSource, __LINE__, "服务器类型有误，发送失败！ServerType<%d> CmdID<%d>",
                static_cast<int>(serverType), static_cast<int>(id));
    return 0;
  }
  // With no data the size is forced to 0, so no bytes are copied from a NULL pointer.
  if (data == nullptr) size = 0;
  const auto* bytes = static_cast<const BYTE*>(data);
  const int messageSize = ORV_PK_HEADER_SIZE + size;

  // Small messages of one server type share the pending frame, unless it
  // must wait for a proxy or is a proxy's (written raw, one request each).
  if (m_pPendingPack != nullptr && m_pPendingPack->wPartFlag != 0) {
    // Joining needs room in the frame, the same server type, a type not waiting for its proxy, and
    // neither side being raw proxy bytes; failing any of these sends the pending frame ahead
    // first, so the order of messages is kept.
    const bool joins = m_pPendingPack->wSize + messageSize <= ORV_FRAME_SIZE &&
                       m_pPendingPack->wServerType == serverType && !m_NetClientMng.IsWaitingForProxy(serverType) &&
                       id != CMD_PROXY_BYTES && m_pPendingPack->wCommand != CMD_PROXY_BYTES;
    if (!joins) FlushPending();
  }

  if (messageSize <= ORV_FRAME_SIZE) {
    if (m_pPendingPack == nullptr && (m_pPendingPack = CreatePack()) == nullptr) return 0;
    ORV_PK_HEADER* pending = m_pPendingPack;
    if (pending->wPartFlag == 0) {
      // For a single message the part index holds the message's own size; WalkPacked reads it back
      // as the first message's size once more messages are appended.
      WriteHeader(pending, ORV_PART_SINGLE, static_cast<WORD>(messageSize), messageSize, serverType, id, param1,
                  param2, param3);
      if (size > 0) std::memcpy(pending->GetDataPtr(), bytes, size);
    } else {
      BYTE* at = reinterpret_cast<BYTE*>(pending) + pending->wSize;
      ORV_PK_HEADER header;
      WriteHeader(&header, 0, 0, messageSize, serverType, id, param1, param2, param3);
      std::memcpy(at, &header, sizeof header);
      if (size > 0) std::memcpy(at + ORV_PK_HEADER_SIZE, bytes, size);
      // The frame's wSize grows to cover every message in it, while each inner header keeps its
      // own size.
      pending->wSize = static_cast<WORD>(pending->wSize + messageSize);
      pending->wPartFlag = ORV_PART_PACKED;
    }
    return 1;
  }

  // A large message goes in parts of 486 bytes; all of them are made
  // before any is queued, so that a message is queued whole or not at all.
  const int parts = ORV_PartCount(size);
  // Every part is allocated before any is queued; if one allocation fails, those already made are
  // freed and nothing is sent.
  std::vector<ORV_PK_HEADER*> packs(static_cast<size_t>(parts), nullptr);
  for (ORV_PK_HEADER*& pack : packs) {
    if ((pack = CreatePack()) != nullptr) continue;
    for (ORV_PK_HEADER*& made : packs) DestroyPack(made);
    return 0;
  }
  // The pending frame is queued before the parts, so earlier small messages still leave first.
  FlushPending();
  int offset = 0;
  for (int index = 1; index <= parts; ++index) {
    ORV_PK_HEADER* part = packs[static_cast<size_t>(index - 1)];
    // With ORV_MAX_FRAME_DATA at 486, a 1000-byte body goes as slices of 486, 486 and 28 bytes.
    const int slice = std::min(ORV_MAX_FRAME_DATA, static_cast<int>(size) - offset);
    // Only part 1 carries the parameters.
    const bool first = index == 1;
    WriteHeader(part, static_cast<WORD>(parts), static_cast<WORD>(index), ORV_PK_HEADER_SIZE + slice, serverType, id,
                first ? param1 : ORV_PARAM_NONE, first ? param2 : ORV_PARAM_NONE, first ? param3 : ORV_PARAM_NONE);
    std::memcpy(part->GetDataPtr(), bytes + offset, static_cast<size_t>(slice));
    offset += slice;
    m_SendList.push_back(part);
  }
  return 1;
}

int CClientCharacter::SYS_Message_Ser(ORV_NET_MESSAGE_ID id, WORD serverType, SSerializeBase* record, WORD param1,
                                      WORD param2, WORD param3) {
  if (record == nullptr) return 0;
  // One body at a time, on the owner's thread.
  static CSerializeBaseMng serializer;
  serializer.S_Create();
  serializer.SetNumber(1);
  serializer.S_WriteData(record);
  const DWORD size = serializer.GetDataSize();
  // Checked before the cast to WORD, which would otherwise cut a large size down to a wrong
  // smaller value.
  if (size > static_cast<DWORD>(ORV_MAX_MESSAGE_DATA)) {
    OutputError(kLogError, kCharacterFileSource, __LINE__, "发的数据包太大，超过拆包的范围，发送失败！size<%d>",
                static_cast<int>(size));
    return 0;
  }
  return SYS_Message(id, serverType, param1, param2, param3, serializer.GetData(), static_cast<WORD>(size));
}

void CClientCharacter::SendLogOffMsg(WORD serverType) {
  static const ORV_NET_MESSAGE_ID kLogOff[ORV_SERVER_TYPE_COUNT] = {CMD_TREE_LOGOFF, CMD_LOBBY_LOGOFF,
                                                                     CMD_GAME_LOGOFF};
  if (serverType >= ORV_SERVER_TYPE_COUNT) return;
  // Marked closing and logged out before the log-off is queued, so the connection check does not
  // treat the coming close as a drop to rebuild.
  m_NetClientMng.SetCloseing(serverType);
  m_NetClientMng.SetLogin(serverType, 0);
  SYS_Message(kLogOff[serverType], serverType, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, nullptr, 0);
}

int CClientCharacter::DropQueuedRequests(WORD serverType) {
  int dropped = 0;
  for (auto it = m_SendList.begin(); it != m_SendList.end();) {
    if ((*it)->wServerType != serverType) {
      ++it;
      continue;
    }
    DestroyPack(*it);
    it = m_SendList.erase(it);
    ++dropped;
  }
  // The pending frame counts as one dropped packet whatever number of messages it joined.
  if (m_pPendingPack != nullptr && m_pPendingPack->wPartFlag != 0 && m_pPendingPack->wServerType == serverType) {
    DestroyPack(m_pPendingPack);
    ++dropped;
  }
  return dropped;
}

// ---------------------------------------------------------------------------
// [SECTION] Sending

void CClientCharacter::SendLogic() {
  FlushPending();
  // Messages of one type leave in queue order; a type that cannot send yet
  // keeps its packets without holding back the others. A connection takes
  // only what its queue has room for: the rest waits here, in order and
  // not yet numbered, for a later call.
  CPackList ready[ORV_SERVER_TYPE_COUNT];
  CAceCCharacter* slots[ORV_SERVER_TYPE_COUNT] = {};
  int room[ORV_SERVER_TYPE_COUNT] = {};
  // Counts the types that can take nothing; once all three are blocked, the walk stops early.
  int blocked = 0;
  for (WORD type = 0; type < ORV_SERVER_TYPE_COUNT; ++type) {
    slots[type] = m_NetClientMng.GetConnection(type);
    if (slots[type] != nullptr) room[type] = slots[type]->GetSendRoom();
    // A type without a connection has room 0 and so keeps its packets queued.
    if (room[type] == 0) ++blocked;
  }
  for (auto it = m_SendList.begin(); it != m_SendList.end() && blocked < ORV_SERVER_TYPE_COUNT;) {
    ORV_PK_HEADER* pack = *it;
    const WORD type = pack->wServerType;
    if (type >= ORV_SERVER_TYPE_COUNT || room[type] == 0 ||
        (pack->wCommand != CMD_PROXY_BYTES && m_NetClientMng.IsWaitingForProxy(type))) {
      ++it;
      continue;
    }
    // Numbered only when handed over, so sequences per type stay gapless in send order however
    // long packets wait.
    pack->dwSequence = m_dwSendSequence[type]++;
    pack->dwGlobalID = ORV_GlobalIDFor(m_dwGlobalID, type);
    if (--room[type] == 0) ++blocked;
    auto next = std::next(it);
    ready[type].splice(ready[type].end(), m_SendList, it);
    it = next;
  }
  for (int type = 0; type < ORV_SERVER_TYPE_COUNT; ++type)
    if (!ready[type].empty()) slots[type]->SpliceSendList(ready[type]);
}

// ---------------------------------------------------------------------------
// [SECTION] Receiving

void CClientCharacter::ReceiveLogic() {
  CPackList packs;
  {
    platform::CsGuard guard(m_csRecv);
    // The whole list is taken at once under the lock, so handlers run without holding m_csRecv.
    packs.splice(packs.end(), m_RecvList);
  }
  for (ORV_PK_HEADER*& pack : packs) {
    // A handler may shut the object down; the rest is dropped then.
    if (!m_bReleased) {
      const int result = ClientRecvPackProcess(pack);
      if (result != 1)
        OutputError(kLogError, kCharacterFileSource, __LINE__, "CClientCharacter::ReceiveLogic接受到的消息非法!<%d> CMDID<%d>",
                    result, pack != nullptr ? static_cast<int>(pack->wCommand) : 0);
    }
    // Every packet is freed after its turn, handled or not, including those skipped after a
    // release.
    DestroyPack(pack);
  }
}

int CClientCharacter::ClientRecvPackProcess(ORV_PK_HEADER* pack) {
  if (pack == nullptr || !ORV_IsValidFrameSize(pack->wSize)) return NET_RECV_INVALID;
  if (pack->wServerType >= ORV_SERVER_TYPE_COUNT) return NET_RECV_INVALID;
  // Single frames are handled as they are, packed frames are walked, and any other part flag is
  // the part count of a split message.
  switch (pack->wPartFlag) {
    case ORV_PART_SINGLE:
      ClientMsgExplain(pack);
      return 1;
    case ORV_PART_PACKED:
      return WalkPacked(pack);
    default:
      return JoinPart(pack);
  }
}

int CClientCharacter::WalkPacked(ORV_PK_HEADER* pack) {
  const int total = pack->wSize;
  const WORD serverType = pack->wServerType;
  const DWORD globalID = pack->dwGlobalID;
  // The frame's header is the first message's: its size is in the index.
  pack->wSize = pack->wPartIndex;
  auto* frame = reinterpret_cast<BYTE*>(pack);
  int offset = 0;
  while (offset < total) {
    const int left = total - offset;
    // A header must fit before its size can be read.
    if (left < ORV_PK_HEADER_SIZE) return NET_RECV_PACKED_SHORT;
    auto* message = reinterpret_cast<ORV_PK_HEADER*>(frame + offset);
    const int size = message->wSize;
    // A declared size beyond the frame's remaining bytes stops the walk; messages already handled
    // stay handled.
    if (size > left) return NET_RECV_PACKED_SHORT;
    if (!ORV_IsValidFrameSize(size)) return NET_RECV_PACKED_SIZE;
    // Inner headers carry neither server type nor global id of their own, so the frame's are
    // copied in.
    message->wServerType = serverType;
    message->dwGlobalID = globalID;
    ClientMsgExplain(message);
    offset += size;
  }
  return 1;
}

int CClientCharacter::JoinPart(ORV_PK_HEADER* part) {
  // One join buffer per server type, so parts of different types can arrive interleaved.
  ORV_PK_HEADER* joined = JoinHeader(part->wServerType);
  auto reset = [joined] {
    joined->wPartFlag = 0;
    joined->wPartIndex = 0;
    joined->wSize = 0;
  };
  if (part->wPartIndex == 1) {
    // A part 1 arriving while a join is open means the earlier message lost parts; it is logged
    // and overwritten.
    if (joined->wPartFlag != 0 || joined->wPartIndex != 0)
      OutputError(kLogError, kCharacterFileSource, __LINE__,
                  "收到的拆分包数据不全，共有<%d>包，收到<%d>包。该包被丢弃！CMDID<%d>",
                  static_cast<int>(joined->wPartFlag), static_cast<int>(joined->wPartIndex),
                  static_cast<int>(joined->wCommand));
    std::memcpy(static_cast<void*>(joined), part, part->wSize);
  } else {
    if (part->wPartFlag != joined->wPartFlag || part->wPartIndex > joined->wPartFlag ||
        part->wPartIndex != joined->wPartIndex + 1) {
      OutputError(kLogError, kCharacterFileSource, __LINE__,
                  "收到的拆分包数据不正确！BigType1<%d>,BigType2<%d>,NowType1<%d>,NowType2<%d>,CMDID<%d>",
                  static_cast<int>(joined->wPartFlag), static_cast<int>(joined->wPartIndex),
                  static_cast<int>(part->wPartFlag), static_cast<int>(part->wPartIndex),
                  static_cast<int>(joined->wCommand));
      reset();
      return NET_RECV_PART_ORDER;
    }
    const int slice = part->GetDataSize();
    // NET_JOIN_LIMIT bounds the joined message so the copy stays within the join buffer.
    if (joined->wSize + slice > NET_JOIN_LIMIT) {
      reset();
      return NET_RECV_PART_OVERFLOW;
    }
    std::memcpy(reinterpret_cast<BYTE*>(joined) + joined->wSize, part->GetConstDataPtr(),
                static_cast<size_t>(slice));
    joined->wSize = static_cast<WORD>(joined->wSize + slice);
    joined->wPartIndex = part->wPartIndex;
  }
  // Complete when the index reaches the part count. Example: with 3 parts, parts 1, 2 and 3 fill
  // the buffer and part 3 hands it on, then resets it.
  if (joined->wPartFlag != 0 && joined->wPartFlag == joined->wPartIndex) {
    ClientMsgExplain(joined);
    reset();
  }
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] System commands

int CClientCharacter::ClientMsgExplain(ORV_PK_HEADER* pack) {
  if (pack == nullptr) return 1;
  const WORD type = pack->wServerType;
  switch (pack->wCommand) {
    case CMD_ECHO_REQUEST_A:
    case CMD_ECHO_REQUEST_B:
      SYS_Message(pack->wCommand == CMD_ECHO_REQUEST_A ? CMD_ECHO_REPLY_A : CMD_ECHO_REPLY_B, type, ORV_PARAM_NONE,
                  ORV_PARAM_NONE, ORV_PARAM_NONE, nullptr, 0);
      break;
    case CMD_SERVER_ALERT: {
      const int size = pack->GetDataSize();
      const char* text = reinterpret_cast<const char*>(pack->GetConstDataPtr()) + 1;
      // The first byte of the data is not text; the rest is read up to 300 bytes and ends earlier
      // at a NUL.
      const int room = std::min(size - 1, kAlertTextMax);
      const CString alert = room > 0 ? CString(text, static_cast<int>(strnlen(text, static_cast<size_t>(room))))
                                     : CString();
      // During Logic the alert waits until the call's work is done, since showing it may run a
      // message loop.
      if (m_bInLogic)
        m_PendingAlerts.push_back(alert);
      else
        ShowServerAlert(alert);
      break;
    }
    case CMD_LEVEL_TABLE:
      ExplainLevelTable(pack);
      break;
    case CMD_PING_ANSWER:
      m_NetClientMng.SetPingReturnTime(type);
      break;
    case CMD_PROXY_REPLY:
      m_NetClientMng.OnProxyReply(type, pack);
      break;
    case CMD_TREE_LOGIN_ANSWER:
    case CMD_LOBBY_LOGIN_ANSWER:
    case CMD_GAME_LOGIN_ANSWER:
      // The top bit of the global id is masked off before it is stored for SendLogic's stamping.
      m_dwGlobalID = pack->dwGlobalID & 0x7FFFFFFFu;
      // Only a nonzero first parameter marks the type as logged in, which makes a later dropped
      // connection of the type eligible for a rebuild.
      if (pack->wParam1 != 0) m_NetClientMng.SetLogin(type, 1);
      break;
    case CMD_RECONNECT_ANSWER:
      ExplainReconnectAnswer(pack);
      break;
    default:
      break;
  }
  return 1;
}

void CClientCharacter::ExplainLevelTable(const ORV_PK_HEADER* pack) {
  const int count = pack->wParam2;
  const int size = pack->GetDataSize();
  // The count comes from the server: a table it does not fill is refused
  // whole, and the titles known so far stay.
  if (count * kLevelCodeWireSize > size) {
    OutputError(kLogError, kCharacterFileSource, __LINE__, "等级表数据长度不对，该包被丢弃！Count<%d>Size<%d>", count, size);
    return;
  }
  // A valid table replaces the titles known so far; a count of 0 leaves the list empty.
  m_LevelList.clear();
  CLevelCodeDataMng reader;
  if (count == 0 || !reader.L_Create(pack->GetConstDataPtr(), static_cast<ULONG>(size), static_cast<ULONG>(count)))
    return;
  SLevelCodeData level;
  for (int i = 0; i < count && reader.L_ReadData(&level); ++i) m_LevelList.push_back(level);
  reader.L_Destory();
}

void CClientCharacter::ExplainReconnectAnswer(const ORV_PK_HEADER* pack) {
  DWORD resumed = 0;
  // The data must hold a DWORD with the resumed server type.
  if (pack->GetDataSize() < static_cast<int>(sizeof resumed)) {
    OutputError(kLogError, kCharacterFileSource, __LINE__, "重连应答数据长度不对，该包被丢弃！Size<%d>", pack->GetDataSize());
    return;
  }
  std::memcpy(&resumed, pack->GetConstDataPtr(), sizeof resumed);
  // Only the connection's own server may end its rebuild.
  if (resumed != pack->wServerType) {
    OutputError(kLogError, kCharacterFileSource, __LINE__, "重连应答的服务器类型不对，该包被丢弃！<%u><%d>",
                static_cast<unsigned>(resumed), static_cast<int>(pack->wServerType));
    return;
  }
  const WORD type = static_cast<WORD>(resumed);
  m_NetClientMng.SetIsReBuilding(type, 0);
  // A first parameter other than 1 marks the rebuild as refused; the rebuilding flag is cleared
  // either way.
  if (pack->wParam1 != 1) m_NetClientMng.SetReBuildFailed(type);
}
