#include "lobby/core/CLyPlayer.h"

#include <cstring>
#include <utility>

#include "base/ErrorLogSystem.h"
#include "base/SerializeBaseMng.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/LobbySinks.h"
#include "lobby/core/MessageBox.h"
#include "lobby/core/UserDataMng.h"
#include "netclient/NetPack.h"

CCLyPlayer g_LobbyPlayer;

namespace {

const char kCLyPlayerSource[] = ".\\CLyPlayer";

// Messages that arrive when nobody waits for them are routine.
constexpr DWORD kLogDropped = 0x60010002u;

// Connection checks run on every eighth call of the pump.
constexpr DWORD kCheckCutEvery = 8;

// Chat types the lobby shows.
constexpr WORD kChatSystem = 4;
constexpr WORD kChatBroadcast = 6;
// A notice needs its type byte and at least one byte of text.
constexpr int kNoticeMinimum = 2;

const COLORREF kBroadcastColor = RGB(0, 0, 255);
const COLORREF kSystemColor = RGB(255, 0, 0);

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Requests

int SendToServer(ORV_NET_MESSAGE_ID command, WORD serverType, WORD param1, WORD param2, WORD param3,
                 const void* data, WORD size) {
  const int queued = g_LobbyPlayer.SYS_Message(command, serverType, param1, param2, param3, data, size);
  if (queued != 0 && command == CMD_LOBBY_LOGIN) g_LobbyPlayer.BeginRoomEntry();
  return queued;
}

CNetClientMng* GetLobbyNetMng() { return g_LobbyPlayer.GetMng(); }

CCLyPlayer* GetLobbyPlayer() { return &g_LobbyPlayer; }

const BYTE* GetMsgData(const ORV_PK_HEADER* pack, int size) {
  if (pack == nullptr || size < 0 || pack->GetDataSize() < size) return nullptr;
  return pack->GetConstDataPtr();
}

CCLyPlayer::CCLyPlayer()
    : m_bTaking(false),
      m_bLyReleased(false),
      m_bInProxyStep(false),
      m_bInCheckCut(false),
      m_dwLogicCalls(0),
      m_dwRoomEntry(0),
      m_bRoomEntryRefused(false),
      m_dwKeptEntry(0) {}

CCLyPlayer::~CCLyPlayer() = default;

int CCLyPlayer::ShowMessage(HWND parent, const char* text, const char* caption, int type) {
  return ShowMessageBox(parent, text, caption, type);
}

void CCLyPlayer::OnServerCut(WORD serverType) {
  OutputError(kLogError, kCLyPlayerSource, __LINE__, "服务器(%s)断开连接", GetServerName(serverType));
}

void CCLyPlayer::Release() {
  m_bLyReleased = true;
  m_Waiting.clear();
  m_KeptStates.clear();
  CClientCharacter::Release();
}

// ---------------------------------------------------------------------------
// [SECTION] The pump

void CCLyPlayer::Logic() {
  if (m_bLyReleased) return;
  if (!m_bInProxyStep) {
    m_bInProxyStep = true;
    m_NetClientMng.ProxyLogic();
    m_bInProxyStep = false;
  }
  TakeReceived();
  ExplainWaiting();
  if (m_bLyReleased) return;
  // A room that became ready since, or an entry that ended.
  GiveKeptUserStates();
  SendLogic();
  // A connection check may connect again, which blocks; it never runs
  // inside itself.
  if (++m_dwLogicCalls % kCheckCutEvery == 0 && !m_bInCheckCut) {
    m_bInCheckCut = true;
    m_NetClientMng.CheckCut();
    m_bInCheckCut = false;
  }
}

void CCLyPlayer::TakeReceived() {
  CPackList packs;
  {
    platform::CsGuard guard(m_csRecv);
    packs.splice(packs.end(), m_RecvList);
  }
  // The base takes frames apart (packed messages, split parts) and hands
  // every message to ClientMsgExplain, which only queues it meanwhile.
  m_bTaking = true;
  for (ORV_PK_HEADER*& pack : packs) {
    const int result = ClientRecvPackProcess(pack);
    if (result != 1)
      OutputError(kLogError, kCLyPlayerSource, __LINE__, "CCLyPlayer::Logic接受到的消息非法!<%d> CMDID<%d>", result,
                  pack != nullptr ? static_cast<int>(pack->wCommand) : 0);
    DestroyPack(pack);
  }
  m_bTaking = false;
}

bool CCLyPlayer::HoldsReceived(WORD serverType) {
  for (const std::vector<BYTE>& message : m_Waiting)
    if (reinterpret_cast<const ORV_PK_HEADER*>(message.data())->wServerType == serverType) return true;
  return CClientCharacter::HoldsReceived(serverType);
}

void CCLyPlayer::ExplainWaiting() {
  while (!m_Waiting.empty() && !m_bLyReleased) {
    // Off the queue before it is explained: a nested pump goes on with
    // the next one.
    std::vector<BYTE> message = std::move(m_Waiting.front());
    m_Waiting.pop_front();
    ClientMsgExplain(reinterpret_cast<ORV_PK_HEADER*>(message.data()));
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Records from bodies

namespace {

// Terminates a text field that a peer filled to its last byte, cutting
// before the last character that does not fit with its terminator.
template <size_t N>
void TerminateText(char (&field)[N]) {
  if (memchr(field, 0, N) != nullptr) return;
  size_t end = 0;
  while (end < N - 1) {
    const size_t length = IsDBCSLeadByte(static_cast<BYTE>(field[end])) ? 2 : 1;
    if (end + length > N - 1) break;
    end += length;
  }
  std::memset(field + end, 0, N - end);
}

void TerminateTexts(SChatData& r) {
  TerminateText(r.szNickName);
  TerminateText(r.szText);
}
void TerminateTexts(SSToCMessagebox& r) { TerminateText(r.szText); }
void TerminateTexts(SBaseItem& r) { TerminateText(r.szName); }
void TerminateTexts(SUseItem& r) {
  TerminateTexts(r.sItem);
  TerminateText(r.sAdd.szText);
}
void TerminateTexts(SGiveItem& r) { TerminateTexts(r.sItem); }
void TerminateTexts(SBuyItem&) {}
void TerminateTexts(SSToCFindSeat&) {}
void TerminateTexts(SSToCTableFan&) {}
void TerminateTexts(SSToCUserData& r) { TerminateText(r.szNickName); }
void TerminateTexts(SSToCLoginData_Rt& r) {
  TerminateText(r.szDownPath);
  TerminateText(r.szUpdateFile);
  TerminateTexts(r.sUser);
}
void TerminateTexts(SSToCRoomTreeData& r) {
  TerminateText(r.szName);
  TerminateText(r.szGameName);
  TerminateText(r.szText);
}
void TerminateTexts(SSToCUserStateData& r) { TerminateTexts(r.sUser); }
void TerminateTexts(SSToCTableStateData& r) { TerminateText(r.szPsw); }

// Copies a body into `record`. A body shorter than the record is taken
// when it holds at least `minimum` bytes, into a record zeroed first;
// otherwise it is dropped. Either way it is logged. False when dropped.
template <class R>
bool ReadBody(const ORV_PK_HEADER* pack, R& record, int minimum) {
  const int full = static_cast<int>(sizeof(R));
  const int size = pack->GetDataSize();
  if (const BYTE* body = GetMsgData(pack, full)) {
    std::memcpy(static_cast<void*>(&record), body, sizeof(R));
  } else if (size < minimum) {
    OutputWarning(kLogWarning, kCLyPlayerSource, __LINE__, "消息<%d>的数据长度%d不足%d，该消息被丢弃", pack->wCommand, size,
                  minimum);
    return false;
  } else {
    std::memset(static_cast<void*>(&record), 0, sizeof(R));
    if (size > 0) std::memcpy(static_cast<void*>(&record), pack->GetConstDataPtr(), static_cast<size_t>(size));
    OutputWarning(kLogWarning, kCLyPlayerSource, __LINE__, "消息<%d>的数据长度%d不足%d，缺少的部分按0处理", pack->wCommand, size,
                  full);
  }
  TerminateTexts(record);
  return true;
}

// Reads `count` records of a batch body, each through `readOne` (false
// when it could not be read). False, logged, when the body does not hold
// them all: a batch is taken whole or not at all.
template <class Mng, class ReadOne>
bool ReadBatch(const ORV_PK_HEADER* pack, int count, ReadOne readOne) {
  if (count == 0) return true;
  const int size = pack->GetDataSize();
  Mng mng;
  bool ok = size > 0 && mng.L_Create(pack->GetConstDataPtr(), static_cast<ULONG>(size), static_cast<ULONG>(count)) &&
            mng.GetNumber() == static_cast<DWORD>(count);
  for (int i = 0; ok && i < count; ++i) ok = readOne(mng) && !mng.IsFailed();
  if (!ok)
    OutputWarning(kLogWarning, kCLyPlayerSource, __LINE__, "消息<%d>的%d条记录无法从%d字节的数据中读出，该消息被丢弃",
                  pack->wCommand, count, size);
  return ok;
}

bool Quitting() { return GetLobbyShell().GetLobbyState() == LOBBY_STATE_QUIT; }

void LogUnwanted(const ORV_PK_HEADER* pack, const char* dialog) {
  OutputInformation(kLogDropped, kCLyPlayerSource, __LINE__, "消息<%d>没有等待它的窗口(%s)，已丢弃", pack->wCommand, dialog);
}

// The sink whose window exists, or NULL (logged).
template <class Sink>
Sink* ReadySink(Sink* sink, const ORV_PK_HEADER* pack, const char* dialog) {
  if (sink == nullptr || Quitting() || !sink->IsWindowReady()) {
    LogUnwanted(pack, dialog);
    return nullptr;
  }
  return sink;
}

// The sink whose window exists and that waits for this answer, or NULL
// (logged).
template <class Sink>
Sink* WaitingSink(Sink* sink, const ORV_PK_HEADER* pack, const char* dialog, bool (Sink::*waits)() const) {
  Sink* ready = ReadySink(sink, pack, dialog);
  if (ready == nullptr || (ready->*waits)()) return ready;
  LogUnwanted(pack, dialog);
  return nullptr;
}

IRoomSink* ReadyRoom(const ORV_PK_HEADER* pack) { return ReadySink(g_LobbySinks.pRoom, pack, "RoomDlg"); }

// The room whose window exists, or NULL; nothing logged.
IRoomSink* RoomIfReady() {
  IRoomSink* room = g_LobbySinks.pRoom;
  return room != nullptr && !Quitting() && room->IsWindowReady() ? room : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Dispatch

int CCLyPlayer::ClientMsgExplain(ORV_PK_HEADER* pack) {
  if (pack == nullptr) return 0;
  if (!ORV_IsServerToClientCommand(pack->wCommand)) {
    OutputError(kLogError, kCLyPlayerSource, __LINE__, "消息类型非法<%d>", static_cast<int>(pack->wCommand));
    return 0;
  }
  if (m_bTaking) {
    const auto* bytes = reinterpret_cast<const BYTE*>(pack);
    m_Waiting.emplace_back(bytes, bytes + pack->wSize);
    return 1;
  }
  ExplainLobbyMessage(pack);
  // The lobby's handling comes first: the login dialog sees its answer
  // before the base marks the connection logged in.
  CClientCharacter::ClientMsgExplain(pack);
  return 1;
}

void CCLyPlayer::ExplainLobbyMessage(const ORV_PK_HEADER* pack) {
  switch (pack->wCommand) {
    case CMD_CHAT_BROADCAST:
      OnChatMessage(pack);
      break;
    case CMD_SERVER_NOTICE:
      OnServerNotice(pack);
      break;
    case CMD_KICK:
      OnKick(pack);
      break;
    case CMD_ITEM_LIST:
      OnItemList(pack);
      break;
    case CMD_ITEM_USED:
      OnItemUsed(pack);
      break;
    case CMD_ITEM_GIVEN:
      OnItemGiven(pack);
      break;
    case CMD_ITEM_RECEIVED:
      OnItemReceived(pack);
      break;
    case CMD_ITEM_ADDED:
      OnItemAdded(pack);
      break;
    case CMD_ROOM_TREE:
      OnRoomTree(pack);
      break;
    case CMD_USER_STATE:
      OnUserStates(pack);
      break;
    case CMD_SEAT_ASSIGNED:
      OnSeatAssigned(pack);
      break;
    case CMD_TABLE_STATE:
      OnTableStates(pack);
      break;
    case CMD_TABLE_FAN:
      OnTableFan(pack);
      break;
    case CMD_PING_ANSWER:
      OnPingAnswer(pack);
      break;
    case CMD_TREE_LOGIN_ANSWER:
      OnLoginAnswer(pack);
      break;
    case CMD_LOBBY_LOGIN_ANSWER:
      OnEnterRoomAnswer(pack);
      break;
    default:
      // The rest of the range is the base's, or nobody's.
      break;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Chat and notices

void CCLyPlayer::OnChatMessage(const ORV_PK_HEADER* pack) {
  SChatData chat;
  if (!ReadBody(pack, chat, sizeof chat)) return;
  IRoomSink* room = ReadyRoom(pack);
  if (room == nullptr) return;
  const CString text = chat.GetText();
  if (chat.wChatType == kChatBroadcast) {
    const CString line = ORV_FieldText(chat.szNickName) + ": " + text;
    room->SetBroadcastText(line);
    room->OnPropMessage(ITEM_ID_QIANLI, line);
    room->AppendChatText(line + "\n", kBroadcastColor);
  } else if (chat.wChatType == kChatSystem) {
    room->AppendChatText("[系统消息]: ", kSystemColor);
    room->AppendChatText(text + "\r\n", kSystemColor);
  }
}

void CCLyPlayer::OnServerNotice(const ORV_PK_HEADER* pack) {
  SSToCMessagebox notice;
  if (!ReadBody(pack, notice, kNoticeMinimum)) return;
  // On a thread of its own, so that the pump keeps running.
  ShowMessageBoxAsync(notice.GetText(), "");
}

void CCLyPlayer::OnKick(const ORV_PK_HEADER* pack) {
  ILobbyShell& shell = GetLobbyShell();
  if (shell.GetLobbyState() == LOBBY_STATE_QUIT) {
    LogUnwanted(pack, "LobbyApp");
    return;
  }
  // A kick acts whatever its body holds.
  SSToCKickUser kick;
  ReadBody(pack, kick, 0);
  const CString text = kick.GetText();
  SendLogOffMsg(ORV_SERVER_LOBBY);
  SendLogOffMsg(ORV_SERVER_TREE);
  // The lobby is leaving before the text is shown: whatever arrives while
  // the box is open reaches no dialog, and a login under way cannot carry
  // on into game selection.
  shell.SetLobbyState(LOBBY_STATE_QUIT);
  shell.EndCurrentModal(IDOK);
  if (!text.IsEmpty()) ShowMessage(nullptr, text, "", LOBBY_MB_OK);
}

// ---------------------------------------------------------------------------
// [SECTION] Props

void CCLyPlayer::OnItemList(const ORV_PK_HEADER* pack) {
  std::vector<SBaseItem> items;
  SBaseItem item;
  const bool ok = ReadBatch<CSBaseItemMng>(pack, pack->wParam1, [&](CSBaseItemMng& mng) {
    if (mng.L_ReadData(&item) == 0) return false;
    TerminateTexts(item);
    items.push_back(item);
    return true;
  });
  if (!ok) return;
  if (g_pUserDataMng != nullptr) {
    g_pUserDataMng->ClearItems();
    for (const SBaseItem& each : items) g_pUserDataMng->AddItem(each);
  }
  IRoomSink* room = ReadyRoom(pack);
  if (room == nullptr) return;
  // The bar is filled from the first list only; later lists change counts.
  const bool filled = room->IsPropBarFilled();
  for (const SBaseItem& each : items) {
    const bool listed = room->UpdateRoomItem(each);
    if (!filled && listed) room->AddPropBarItem(each.dwItemID, static_cast<int>(each.dwCount), ORV_FieldText(each.szName));
  }
  if (!filled) room->RefreshPropBar();
}

void CCLyPlayer::OnItemUsed(const ORV_PK_HEADER* pack) {
  if (pack->wParam1 != 1) return;
  SUseItem use;
  // The text at the end may be cut short; the prop itself must be there.
  if (!ReadBody(pack, use, static_cast<int>(sizeof(SBaseItem)))) return;
  const DWORD id = use.sItem.dwItemID;
  bool held = false;
  if (g_pUserDataMng != nullptr) {
    g_pUserDataMng->DecreaseItem(id);
    held = g_pUserDataMng->FindItem(id) != nullptr;
  }
  IRoomSink* room = ReadyRoom(pack);
  if (room == nullptr) return;
  if (held) room->DecreaseItemCount(id, 1);
  // A broadcast comes back as a chat line of its own.
  if (id != ITEM_ID_QIANLI) room->OnPropMessage(id, ORV_FieldText(use.sAdd.szText));
}

void CCLyPlayer::OnItemGiven(const ORV_PK_HEADER* pack) {
  if (pack->wParam1 != 1) return;
  SGiveItem give;
  if (!ReadBody(pack, give, sizeof give)) return;
  if (g_pUserDataMng != nullptr) g_pUserDataMng->DecreaseItem(give.sItem.dwItemID);
  if (IRoomSink* room = ReadyRoom(pack)) room->ItemGiven(give.sItem.dwItemID);
}

void CCLyPlayer::OnItemReceived(const ORV_PK_HEADER* pack) {
  SGiveItem give;
  if (!ReadBody(pack, give, sizeof give)) return;
  if (g_pUserDataMng != nullptr) g_pUserDataMng->ReceiveItem(give.sItem);
  if (IRoomSink* room = ReadyRoom(pack)) room->ItemReceived(give.sItem.dwItemID);
}

void CCLyPlayer::OnItemAdded(const ORV_PK_HEADER* pack) {
  if (pack->wParam1 != 1) return;
  SBuyItem buy;
  if (!ReadBody(pack, buy, sizeof buy)) return;
  const DWORD count = buy.dwValue[0];
  if (g_pUserDataMng != nullptr && buy.dwItemID != CUserDataMng::kNoItem) {
    SBaseItem item;
    item.dwItemID = buy.dwItemID;
    g_pUserDataMng->AddItemCount(item, count);
  }
  if (IRoomSink* room = ReadyRoom(pack)) room->IncreaseItemCount(buy.dwItemID, static_cast<int>(count));
}

// ---------------------------------------------------------------------------
// [SECTION] Room tree and room

void CCLyPlayer::OnRoomTree(const ORV_PK_HEADER* pack) {
  if (pack->wParam1 == 0 || pack->wParam2 == 0) return;
  std::vector<SSToCRoomTreeData> records;
  std::vector<SRoomPlayerCount> counts;
  // One record for the whole batch: fields a kind does not carry keep the
  // previous record's values.
  SSToCRoomTreeData record;
  const bool ok = ReadBatch<CSToCRoomTreeDataMng>(pack, pack->wParam1, [&](CSToCRoomTreeDataMng& mng) {
    const WORD id = mng.L_ReadID();
    if (mng.IsFailed() || mng.L_ReadData(&record) == 0) return false;
    TerminateTexts(record);
    records.push_back(record);
    counts.push_back({id, record.dwPlayers});
    return true;
  });
  if (!ok) return;
  IGameSelectSink* select = ReadySink(g_LobbySinks.pGameSelect, pack, "GameSelectDlg");
  if (select == nullptr) return;
  if (pack->wParam3 == 1)
    select->OnRoomTreeList(records);
  else if (pack->wParam3 == 2)
    select->OnRoomTreeUpdate(counts);
}

void CCLyPlayer::OnUserStates(const ORV_PK_HEADER* pack) {
  std::vector<std::pair<BYTE, SSToCUserStateData>> changes;
  SSToCUserStateData record;
  const bool ok = ReadBatch<CSToCUserStateDataMng>(pack, pack->wParam1, [&](CSToCUserStateDataMng& mng) {
    DWORD userID = 0;
    BYTE type = 0;
    if (mng.L_ReadIDType(userID, type) == 0 || mng.L_ReadData(&record) == 0) return false;
    TerminateTexts(record);
    changes.emplace_back(type, record);
    return true;
  });
  if (!ok) return;
  IRoomSink* room = RoomIfReady();
  if (room != nullptr) {
    // What came before the room could take it goes first.
    GiveKeptUserStates();
    for (const auto& change : changes) room->OnUserState(change.first, change.second);
    room->RefreshTableGrid();
    return;
  }
  const DWORD entry = GetRoomEntry();
  if (entry == 0) {
    OutputWarning(kLogWarning, kCLyPlayerSource, __LINE__, "没有房间接收，也没有正在进入的房间：消息<%d>的%d条玩家状态被丢弃",
                  pack->wCommand, static_cast<int>(changes.size()));
    return;
  }
  if (m_dwKeptEntry != entry) DropKeptUserStates("之前进入的房间");
  m_dwKeptEntry = entry;
  m_KeptStates.insert(m_KeptStates.end(), changes.begin(), changes.end());
  OutputInformation(kLogInformation, kCLyPlayerSource, __LINE__, "房间窗口还不能接收：消息<%d>的%d条玩家状态先保留",
                    pack->wCommand, static_cast<int>(changes.size()));
}

DWORD CCLyPlayer::GetRoomEntry() const {
  if (m_dwRoomEntry == 0 || m_bRoomEntryRefused || Quitting()) return 0;
  if (!m_NetClientMng.IsBuildByServerType(ORV_SERVER_LOBBY) || m_NetClientMng.IsCloseing(ORV_SERVER_LOBBY)) return 0;
  return m_dwRoomEntry;
}

void CCLyPlayer::BeginRoomEntry() {
  ++m_dwRoomEntry;
  if (m_dwRoomEntry == 0) ++m_dwRoomEntry;
  m_bRoomEntryRefused = false;
  if (!m_KeptStates.empty()) DropKeptUserStates("之前进入的房间");
}

void CCLyPlayer::GiveKeptUserStates() {
  if (m_KeptStates.empty()) return;
  if (GetRoomEntry() != m_dwKeptEntry) {
    DropKeptUserStates("不再进入的房间");
    return;
  }
  IRoomSink* room = RoomIfReady();
  if (room == nullptr) return;
  // Off the list first: a handler may run the pump again.
  std::vector<std::pair<BYTE, SSToCUserStateData>> kept;
  kept.swap(m_KeptStates);
  for (const auto& change : kept) room->OnUserState(change.first, change.second);
  room->RefreshTableGrid();
}

void CCLyPlayer::DropKeptUserStates(const char* why) {
  if (m_KeptStates.empty()) return;
  OutputWarning(kLogWarning, kCLyPlayerSource, __LINE__, "为%s保留的%d条玩家状态被丢弃", why,
                static_cast<int>(m_KeptStates.size()));
  m_KeptStates.clear();
}

void CCLyPlayer::OnSeatAssigned(const ORV_PK_HEADER* pack) {
  SSToCFindSeat seat;
  if (!ReadBody(pack, seat, sizeof seat)) return;
  IRoomSink* room = ReadyRoom(pack);
  if (room == nullptr) return;
  if (g_pLobbyData == nullptr || g_pLobbyData->m_CurRoom.byAutoSeat == 0) {
    LogUnwanted(pack, "RoomDlg without automatic seats");
    return;
  }
  room->OnSeatClick(seat.wTable, seat.wSeat, TRUE);
}

void CCLyPlayer::OnTableStates(const ORV_PK_HEADER* pack) {
  std::vector<std::pair<WORD, SSToCTableStateData>> tables;
  SSToCTableStateData record;
  const bool ok = ReadBatch<CSToCTableStateDataMng>(pack, pack->wParam1, [&](CSToCTableStateDataMng& mng) {
    WORD id = 0;
    if (mng.L_ReadID(id) == 0 || mng.L_ReadData(&record) == 0) return false;
    TerminateTexts(record);
    tables.emplace_back(id, record);
    return true;
  });
  if (!ok) return;
  IRoomSink* room = ReadyRoom(pack);
  if (room == nullptr) return;
  if (pack->wParam2 != 0) room->ClearTableStates();
  for (const auto& table : tables) room->SetTableState(table.first, table.second);
}

void CCLyPlayer::OnTableFan(const ORV_PK_HEADER* pack) {
  SSToCTableFan fan;
  if (!ReadBody(pack, fan, sizeof fan)) return;
  if (IRoomSink* room = ReadyRoom(pack)) room->SetTableFan(fan);
}

// ---------------------------------------------------------------------------
// [SECTION] Answers

void CCLyPlayer::OnPingAnswer(const ORV_PK_HEADER*) {
  ILoginSink* login = g_LobbySinks.pLogin;
  // The network client's own keep-alive is answered by 3801 too.
  if (login == nullptr || Quitting() || !login->IsWindowReady() || !login->IsProxyTestPending()) return;
  login->ClearProxyTestPending();
  ShowMessage(nullptr, "检测成功", "信息", LOBBY_MB_OK);
}

void CCLyPlayer::OnLoginAnswer(const ORV_PK_HEADER* pack) {
  SSToCLoginData_Rt answer;
  ReadBody(pack, answer, 0);
  if (ILoginSink* login = WaitingSink(g_LobbySinks.pLogin, pack, "LoginDlg", &ILoginSink::IsAwaitingLoginAnswer))
    login->OnLoginResult(pack->dwGlobalID, pack->wParam1, static_cast<short>(pack->wParam2), answer);
}

void CCLyPlayer::OnEnterRoomAnswer(const ORV_PK_HEADER* pack) {
  SSToCLoginData_Rt answer;
  ReadBody(pack, answer, 0);
  // A refused entry takes no more states.
  if (pack->wParam1 == 0) m_bRoomEntryRefused = true;
  if (IGameSelectSink* select = WaitingSink(g_LobbySinks.pGameSelect, pack, "GameSelectDlg",
                                            &IGameSelectSink::IsAwaitingEnterRoomAnswer))
    select->OnEnterRoomResult(pack->wParam1, static_cast<short>(pack->wParam2), answer);
}
