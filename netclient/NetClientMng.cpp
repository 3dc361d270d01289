/*
 * Manages the player's connections for three server types, indexed 0 to 2. Each type holds a
 * transport slot index, a server address, and flags for build, rebuild, login, closing and each
 * SOCKS5 handshake step. BuildByServerType connects directly or through the proxy; the proxy's
 * replies come through OnProxyReply, which steps through method choice, authentication and
 * connect, while ProxyLogic counts the handshake down and cuts it when time runs out. CheckCut and
 * PingLogic cut or rebuild connections whose handler has gone and close those whose pings stopped
 * returning. ReBuildByServerType moves an old slot's queues onto a new connection.
 */
#include "netclient/NetClientMng.h"

#include <arpa/inet.h>

#include <cstring>

#include "netclient/AceCCharacter.h"
#include "netclient/AceClientHandler.h"
#include "netclient/AceGameClient.h"
#include "base/ErrorLogSystem.h"
#include "netclient/character.h"

namespace {

const char kNetClientMngSource[] = ".\\NetClientMng";

// SOCKS5 (RFC 1928) and its user/password method (RFC 1929).
constexpr BYTE kSocksVersion = 0x05;
constexpr BYTE kMethodNone = 0x00;
constexpr BYTE kMethodUserPassword = 0x02;
constexpr BYTE kAuthVersion = 0x01;
constexpr BYTE kCommandConnect = 0x01;
constexpr BYTE kAddressIPv4 = 0x01;

// Only the port is converted to network order; address is stored as given, so callers pass it
// already in network order.
sockaddr_in MakeAddress(int address, int port) {
  sockaddr_in a;
  std::memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = static_cast<in_addr_t>(address);
  return a;
}

}  // namespace

CNetClientMng::CNetClientMng()
    : m_bUseProxy(0),
      m_pCharacter(nullptr),
      m_bBuild(),
      m_bReBuilding(),
      m_bReBuildFailed(),
      m_szProxyUser(),
      m_szProxyPassword(),
      m_bProxyRequest(),
      m_bLinkRequest(),
      m_bAuthRequest(),
      m_bProxySucceed(),
      m_bProxyOver(),
      m_bCloseing(),
      m_dwPingSendTime(),
      m_dwPingReturnTime(),
      m_bLogin() {
  // The transport is made before any manager is complete, so that it is
  // destroyed after every manager with static storage (such objects go in
  // the reverse order of their making): a player that is never released
  // still finds the transport when it lets its connections go at exit.
  GetAceGameClient();
  for (int type = 0; type < 3; ++type) {
    // A slot index of -1 means the type has no connection, and a countdown of -1 means no
    // handshake is under way.
    m_nSlot[type] = -1;
    m_nProxyCountdown[type] = -1;
    m_ServerAddr[type] = MakeAddress(0, 0);
  }
  m_ProxyAddr = MakeAddress(0, 0);
}

CNetClientMng::~CNetClientMng() { ClearProxyAuth(); }

void CNetClientMng::OrvMessageBox(CWnd*, const char*, const char*, UINT) {}

// ---------------------------------------------------------------------------
// Connections

CAceCCharacter* CNetClientMng::SlotAt(int index) const { return GetAceGameClient().GetSlot(index); }

int CNetClientMng::Connect(const sockaddr_in& address, WORD type) {
  const int index = GetAceGameClient().Connect(address, m_pCharacter, type);
  // Every failure code from the transport collapses to -1 here.
  return index >= 0 ? index : -1;
}

int CNetClientMng::ConnectToProxy(WORD type) {
  const int index = Connect(m_ProxyAddr, type);
  if (index < 0) return -1;
  // Nothing comes from a proxy before the greeting: the first reply is
  // the method the proxy chose.
  SlotAt(index)->SetProxyMode(ACE_PROXY_SHORT_REPLY);
  return index;
}

int CNetClientMng::BuildByServerType(WORD type, int address, int port) {
  // A type that is already built is refused; it must be released first.
  if (!IsValidType(type) || m_bBuild[type]) return 0;
  if (port < 0 || port > 0xFFFF) return 0;
  m_ServerAddr[type] = MakeAddress(address, port);
  // A new connection starts a new session and a new handshake.
  DestroyPackList(m_ReBuildHeld[type].list);
  m_bReBuilding[type] = FALSE;
  m_bReBuildFailed[type] = FALSE;
  m_bLogin[type] = FALSE;
  ResetProxyPara(type);
  if (m_bUseProxy) {
    // With a proxy, m_nSlot points at the proxy connection. The greeting is queued through the
    // owner, and a failure to queue it releases the connection just made.
    if (!LinkToProxy(type)) return 0;
    m_bProxyRequest[type] = TRUE;
    if (!CheckSOCK5ProxyServer(type)) {
      ReleaseByServerType(type);
      return 0;
    }
    m_nProxyCountdown[type] = NET_PROXY_COUNTDOWN;
  } else {
    const int index = Connect(m_ServerAddr[type], type);
    if (index < 0) return 0;
    m_nSlot[type] = index;
  }
  // Both ping times start at now, so PingLogic does not time out a fresh connection.
  const DWORD now = GetTickCount();
  m_dwPingSendTime[type] = now;
  m_dwPingReturnTime[type] = now;
  m_bCloseing[type] = FALSE;
  m_bBuild[type] = TRUE;
  return 1;
}

int CNetClientMng::ReleaseByServerType(WORD type) {
  if (!IsValidType(type)) return 1;
  ReleaseConnection(type);
  if (m_pCharacter != nullptr) m_pCharacter->DropQueuedRequests(type);
  return 1;
}

void CNetClientMng::ReleaseConnection(WORD type) {
  // m_bCloseing and the server address are kept; BuildByServerType resets the former.
  if (CAceCCharacter* slot = GetConnection(type)) slot->Release();
  m_nSlot[type] = -1;
  m_bBuild[type] = FALSE;
  // What belonged to the connection goes with it, so that a later build of
  // the type starts afresh.
  m_bReBuilding[type] = FALSE;
  m_bReBuildFailed[type] = FALSE;
  m_bLogin[type] = FALSE;
  m_dwPingSendTime[type] = 0;
  m_dwPingReturnTime[type] = 0;
  ResetProxyPara(type);
  DestroyPackList(m_ReBuildHeld[type].list);
}

void CNetClientMng::Release() {
  for (WORD type = 0; type < 3; ++type) ReleaseByServerType(type);
}

void CNetClientMng::Cut(WORD type) {
  ReleaseConnection(type);
  // Unlike ReleaseByServerType, Cut tells the owner that the server is gone.
  if (m_pCharacter != nullptr) m_pCharacter->OnServerCut(type);
}

void CNetClientMng::CheckCut() {
  const DWORD now = GetTickCount();
  for (WORD type = 0; type < 3; ++type) {
    if (!m_bBuild[type] || m_bCloseing[type]) continue;
    CAceCCharacter* slot = GetConnection(type);
    if (slot == nullptr) continue;
    const bool alive = slot->GetHandler() != nullptr;
    // What the connection received before it closed is handled first: a
    // proxy's refusal, a server's last words. The next check acts.
    if (!alive && HasUnhandledReceived(type, slot)) continue;
    // Cut when the handler is gone and the slot's reconnect time has passed, or a rebuild failed.
    // A live handler is left alone. A lost handler before that time is rebuilt when the type was
    // logged in and cut otherwise.
    if ((!alive && TickDiff(now, slot->GetReconnectTime()) > 0) || m_bReBuildFailed[type]) {
      Cut(type);
    } else if (alive) {
      continue;
    } else if (m_bLogin[type]) {
      // While a rebuild is already under way this returns 1 and only refreshes the ping times.
      const int rebuilt = ReBuildByServerType(type);
      OutputWarning(kLogWarning, kNetClientMngSource, __LINE__, "<%s>自动重连<%s>", GetServerName(type),
                    rebuilt ? "成功" : "失败");
    } else {
      Cut(type);
    }
  }
}

bool CNetClientMng::HasUnhandledReceived(WORD type, CAceCCharacter* slot) const {
  // The slot first: while it still holds packets, the owner's list may not
  // have them yet.
  return slot->HasRecvForOwner() || (m_pCharacter != nullptr && m_pCharacter->HoldsReceived(type));
}

int CNetClientMng::ReBuildByServerType(WORD type) {
  if (!IsValidType(type) || !m_bBuild[type]) return 0;
  // The ping times are refreshed before the rebuilding check, so even a repeated call pushes the
  // ping deadline back.
  const DWORD now = GetTickCount();
  m_dwPingSendTime[type] = now;
  m_dwPingReturnTime[type] = now;
  if (m_bReBuilding[type]) return 1;
  // The old index is kept to restore m_nSlot if the new proxy greeting cannot be queued.
  const int oldIndex = m_nSlot[type];
  CAceCCharacter* old = SlotAt(oldIndex);
  if (old == nullptr) return 0;
  ResetProxyPara(type);

  int index;
  if (m_bUseProxy) {
    index = ConnectToProxy(type);
    if (index < 0) return 0;
    // The greeting leaves on the new connection.
    m_nSlot[type] = index;
    m_bProxyRequest[type] = TRUE;
    if (!CheckSOCK5ProxyServer(type)) {
      // On failure the old slot stays current and the new connection is released.
      m_nSlot[type] = oldIndex;
      ResetProxyPara(type);
      SlotAt(index)->Release();
      return 0;
    }
    m_nProxyCountdown[type] = NET_PROXY_COUNTDOWN;
    // The reconnect message and the old unsent packets wait until the
    // proxy has connected to the server; the received ones move now.
    ORV_PK_HEADER* reconnect = MakeCutReConnMsg(type);
    if (reconnect != nullptr) m_ReBuildHeld[type].list.push_back(reconnect);
    SlotAt(index)->TakeOverQueues(old, &m_ReBuildHeld[type].list);
  } else {
    index = Connect(m_ServerAddr[type], type);
    if (index < 0) return 0;
    CAceCCharacter* slot = SlotAt(index);
    // The reconnect message is queued on the new slot before the old slot's queues are taken over.
    SendCutReConnMsg(type, slot);
    slot->TakeOverQueues(old);
  }
  m_nSlot[type] = index;
  m_bReBuilding[type] = TRUE;
  return 1;
}

ORV_PK_HEADER* CNetClientMng::MakeCutReConnMsg(WORD type) {
  if (m_pCharacter == nullptr) return nullptr;
  ORV_PK_HEADER* pack = CreatePack();
  if (pack == nullptr) return nullptr;
  SCToSCutReConnect body;
  body.wServerType = type;
  body.dwGlobalID = m_pCharacter->GetGlobalID();
  body.dwReserved = 0xFFFFFFFFu;
  // Not numbered, and the header keeps the packet's presets (server type
  // 0, global id 0xFFFFFFFF): the server reads the type from the body.
  pack->wPartFlag = ORV_PART_SINGLE;
  pack->wSize = static_cast<WORD>(ORV_PK_HEADER_SIZE + sizeof body);
  pack->wPartIndex = pack->wSize;
  pack->wCommand = CMD_RECONNECT;
  pack->wParam1 = pack->wParam2 = pack->wParam3 = ORV_PARAM_NONE;
  std::memcpy(pack->GetDataPtr(), &body, sizeof body);
  return pack;
}

int CNetClientMng::SendCutReConnMsg(WORD type, CAceCCharacter* slot) {
  if (slot == nullptr) return 0;
  ORV_PK_HEADER* pack = MakeCutReConnMsg(type);
  if (pack == nullptr) return 0;
  slot->AddSendPack(pack);
  return 1;
}

BOOL CNetClientMng::IsBuildByServerType(WORD type) const { return IsValidType(type) ? m_bBuild[type] : FALSE; }

CAceCCharacter* CNetClientMng::GetConnection(WORD type) const {
  return IsValidType(type) ? SlotAt(m_nSlot[type]) : nullptr;
}

int CNetClientMng::SetIsReBuilding(WORD type, int flag) {
  if (!IsValidType(type)) return 0;
  m_bReBuilding[type] = flag;
  return 1;
}

BOOL CNetClientMng::IsReBuilding(WORD type) const { return IsValidType(type) ? m_bReBuilding[type] : FALSE; }

int CNetClientMng::SetReBuildFailed(WORD type) {
  if (!IsValidType(type)) return 0;
  m_bReBuildFailed[type] = TRUE;
  return 1;
}

BOOL CNetClientMng::IsReBuildFailed(WORD type) const { return IsValidType(type) ? m_bReBuildFailed[type] : FALSE; }

void CNetClientMng::SetLogin(WORD type, int flag) {
  if (IsValidType(type)) m_bLogin[type] = flag;
}

BOOL CNetClientMng::IsLogin(WORD type) const { return IsValidType(type) ? m_bLogin[type] : FALSE; }

void CNetClientMng::SetPingReturnTime(WORD type) {
  if (IsValidType(type)) m_dwPingReturnTime[type] = GetTickCount();
}

DWORD CNetClientMng::GetPingReturnTime(WORD type) const { return IsValidType(type) ? m_dwPingReturnTime[type] : 0; }

void CNetClientMng::SetCloseing(WORD type) {
  if (IsValidType(type)) m_bCloseing[type] = TRUE;
}

BOOL CNetClientMng::IsCloseing(WORD type) const { return IsValidType(type) ? m_bCloseing[type] : FALSE; }

// ---------------------------------------------------------------------------
// Proxy

void CNetClientMng::SetProxySucceed(int value, WORD type) {
  if (IsValidType(type)) m_bProxySucceed[type] = value;
}
void CNetClientMng::SetProxyOver(int value, WORD type) {
  if (IsValidType(type)) m_bProxyOver[type] = value;
}
void CNetClientMng::SetProxyRequest(int value, WORD type) {
  if (IsValidType(type)) m_bProxyRequest[type] = value;
}
void CNetClientMng::SetLinkRequest(int value, WORD type) {
  if (IsValidType(type)) m_bLinkRequest[type] = value;
}
void CNetClientMng::SetAuthRequest(int value, WORD type) {
  if (IsValidType(type)) m_bAuthRequest[type] = value;
}
BOOL CNetClientMng::IsProxySucceed(WORD type) const { return IsValidType(type) ? m_bProxySucceed[type] : FALSE; }
BOOL CNetClientMng::IsProxyOver(WORD type) const { return IsValidType(type) ? m_bProxyOver[type] : FALSE; }
BOOL CNetClientMng::IsProxyRequest(WORD type) const { return IsValidType(type) ? m_bProxyRequest[type] : FALSE; }
BOOL CNetClientMng::IsLinkRequest(WORD type) const { return IsValidType(type) ? m_bLinkRequest[type] : FALSE; }
BOOL CNetClientMng::IsAuthRequest(WORD type) const { return IsValidType(type) ? m_bAuthRequest[type] : FALSE; }
int CNetClientMng::GetProxyCountdown(WORD type) const { return IsValidType(type) ? m_nProxyCountdown[type] : -1; }

void CNetClientMng::SetProxyPara(int address, int port) {
  // An out-of-range port is stored as 0 rather than rejected.
  m_ProxyAddr = MakeAddress(address, port < 0 || port > 0xFFFF ? 0 : port);
}

void CNetClientMng::ClearProxyAuth() {
  explicit_bzero(m_szProxyUser, sizeof m_szProxyUser);
  explicit_bzero(m_szProxyPassword, sizeof m_szProxyPassword);
}

int CNetClientMng::SetProxyAuth(const char* user, const char* password) {
  // Clearing first means a refused pair leaves no credentials at all, so HasProxyAuth then reports
  // none.
  ClearProxyAuth();
  // strnlen stops at NET_PROXY_CREDENTIAL_MAX + 1, so an overlong string is detected without
  // scanning it to the end.
  const size_t userLength = user != nullptr ? strnlen(user, NET_PROXY_CREDENTIAL_MAX + 1) : 0;
  const size_t passwordLength = password != nullptr ? strnlen(password, NET_PROXY_CREDENTIAL_MAX + 1) : 0;
  if (userLength > NET_PROXY_CREDENTIAL_MAX || passwordLength > NET_PROXY_CREDENTIAL_MAX) {
    OutputError(kLogError, kNetClientMngSource, __LINE__, "代理服务器的用户名或密码超过%d字节，不使用验证！",
                NET_PROXY_CREDENTIAL_MAX);
    return 0;
  }
  if (userLength > 0) std::memcpy(m_szProxyUser, user, userLength);
  if (passwordLength > 0) std::memcpy(m_szProxyPassword, password, passwordLength);
  return 1;
}

void CNetClientMng::ResetProxyPara() {
  for (WORD type = 0; type < 3; ++type)
    if (!m_bBuild[type]) ResetProxyPara(type);
}

void CNetClientMng::ResetProxyPara(WORD type) {
  if (!IsValidType(type)) return;
  m_bProxyRequest[type] = FALSE;
  m_bLinkRequest[type] = FALSE;
  m_bAuthRequest[type] = FALSE;
  m_bProxySucceed[type] = FALSE;
  m_bProxyOver[type] = FALSE;
  m_nProxyCountdown[type] = -1;
}

bool CNetClientMng::IsWaitingForProxy(WORD type) const {
  // True from the start of a proxied build until the connect reply has been accepted.
  return m_bUseProxy && IsValidType(type) && !m_bProxySucceed[type];
}

int CNetClientMng::LinkToProxy(WORD type) {
  if (!IsValidType(type)) return 0;
  const int index = ConnectToProxy(type);
  if (index < 0) return 0;
  m_nSlot[type] = index;
  return 1;
}

int CNetClientMng::QueueProxyBytes(WORD type, const BYTE* bytes, int size) {
  if (m_pCharacter == nullptr) return 0;
  return m_pCharacter->SYS_Message(CMD_PROXY_BYTES, type, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, bytes,
                                   static_cast<WORD>(size));
}

int CNetClientMng::CheckSOCK5ProxyServer(WORD type) {
  // User/password is offered only when there is something to offer.
  const BYTE withAuth[] = {kSocksVersion, 2, kMethodNone, kMethodUserPassword};
  // The greeting is the version, the count of methods, then the methods.
  const BYTE withoutAuth[] = {kSocksVersion, 1, kMethodNone};
  return HasProxyAuth() ? QueueProxyBytes(type, withAuth, sizeof withAuth)
                        : QueueProxyBytes(type, withoutAuth, sizeof withoutAuth);
}

int CNetClientMng::SendAuthPara(WORD type) {
  if (!HasProxyAuth()) return 0;
  const size_t userLength = std::strlen(m_szProxyUser);
  const size_t passwordLength = std::strlen(m_szProxyPassword);
  // The request is one version byte, two length bytes and at most NET_PROXY_CREDENTIAL_MAX bytes
  // for each field. For example, user ab and password xyz give 1, 2, a, b, 3, x, y, z, which is 8
  // bytes.
  BYTE request[3 + 2 * NET_PROXY_CREDENTIAL_MAX];
  size_t at = 0;
  request[at++] = kAuthVersion;
  request[at++] = static_cast<BYTE>(userLength);
  std::memcpy(request + at, m_szProxyUser, userLength);
  at += userLength;
  request[at++] = static_cast<BYTE>(passwordLength);
  std::memcpy(request + at, m_szProxyPassword, passwordLength);
  at += passwordLength;
  const int queued = QueueProxyBytes(type, request, static_cast<int>(at));
  // The copy holding the password is wiped once it has been queued.
  explicit_bzero(request, sizeof request);
  return queued;
}

int CNetClientMng::LinkSOCK5DestServer(WORD type) {
  if (!IsValidType(type)) return 0;
  // The handler must know the next reply is the connect reply before the
  // request can leave.
  if (CAceCCharacter* slot = GetConnection(type)) slot->SetProxyMode(ACE_PROXY_CONNECT_REPLY);
  // The request is version, connect command, a reserved 0 and the IPv4 address type, then 4
  // address bytes and 2 port bytes. Both are copied from the sockaddr, which already holds them in
  // network order.
  BYTE request[10] = {kSocksVersion, kCommandConnect, 0x00, kAddressIPv4};
  std::memcpy(request + 4, &m_ServerAddr[type].sin_addr.s_addr, 4);
  std::memcpy(request + 8, &m_ServerAddr[type].sin_port, 2);
  return QueueProxyBytes(type, request, sizeof request);
}

void CNetClientMng::OnProxyReply(WORD type, const ORV_PK_HEADER* reply) {
  if (!IsValidType(type) || reply == nullptr) return;
  const BYTE* bytes = reply->GetConstDataPtr();
  const int size = reply->GetDataSize();
  // A missing byte reads as -1, so a short reply matches no expected value and fails.
  const int byte0 = size > 0 ? bytes[0] : -1;
  const int byte1 = size > 1 ? bytes[1] : -1;
  if (m_bProxyRequest[type]) {
    // The proxy must choose a method that was offered.
    if (byte0 == kSocksVersion && byte1 == kMethodUserPassword && HasProxyAuth()) {
      m_bAuthRequest[type] = TRUE;
      if (!SendAuthPara(type)) m_bProxySucceed[type] = FALSE;
    } else if (byte0 == kSocksVersion && byte1 == kMethodNone) {
      m_bLinkRequest[type] = TRUE;
      if (!LinkSOCK5DestServer(type)) m_bProxySucceed[type] = FALSE;
    } else {
      OutputError(kLogError, kNetClientMngSource, __LINE__, "代理服务器请求失败");
      m_bProxySucceed[type] = FALSE;
      return;
    }
    OutputInformation(kLogInformation, kNetClientMngSource, __LINE__, "代理服务器请求成功");
    m_bProxyRequest[type] = FALSE;
  } else if (m_bAuthRequest[type]) {
    // A status of 0 is success; anything else, or a reply of one byte, fails.
    if (byte1 != 0) {
      OutputError(kLogError, kNetClientMngSource, __LINE__, "代理服务器验证失败");
      m_bProxySucceed[type] = FALSE;
      return;
    }
    m_bLinkRequest[type] = TRUE;
    if (!LinkSOCK5DestServer(type)) m_bProxySucceed[type] = FALSE;
    OutputInformation(kLogInformation, kNetClientMngSource, __LINE__, "代理服务器验证成功");
    m_bAuthRequest[type] = FALSE;
  } else if (m_bLinkRequest[type]) {
    // The reply's address type must be 1, 3 or 4, and the reply must be exactly as long as
    // ACE_ProxyReplySize computes for that type.
    const bool knownAddress = size > 3 && (bytes[3] == 1 || bytes[3] == 3 || bytes[3] == 4);
    if (byte0 != kSocksVersion || byte1 != 0 || !knownAddress ||
        ACE_ProxyReplySize(ACE_PROXY_CONNECT_REPLY, bytes, size) != size) {
      OutputError(kLogError, kNetClientMngSource, __LINE__, "目的服务器连接失败");
      m_bProxySucceed[type] = FALSE;
      return;
    }
    OutputInformation(kLogInformation, kNetClientMngSource, __LINE__, "目的服务器连接成功");
    m_bProxySucceed[type] = TRUE;
    m_bLinkRequest[type] = FALSE;
    CAceCCharacter* slot = GetConnection(type);
    if (slot == nullptr) return;
    // From here the handler assembles ordinary frames instead of proxy replies.
    slot->SetProxyMode(ACE_PROXY_OFF);
    // A rebuilt connection first resumes the session, then sends what the
    // old one left, before anything the owner queues from now on.
    if (!m_ReBuildHeld[type].list.empty()) slot->SpliceSendList(m_ReBuildHeld[type].list);
  }
}

void CNetClientMng::ProxyLogic() {
  if (!m_bUseProxy) return;
  for (WORD type = 0; type < 3; ++type) {
    // Only a handshake under way counts down.
    if (!m_bBuild[type] || m_bProxyOver[type] || m_nProxyCountdown[type] < 0) continue;
    if (m_bProxySucceed[type]) {
      m_bProxyOver[type] = TRUE;
      m_nProxyCountdown[type] = -1;
      OutputInformation(kLogInformation, kNetClientMngSource, __LINE__, "代理服务器配置成功");
      continue;
    }
    // The countdown falls by one on each call. From 2 it reaches 1 and then 0, and the third call
    // without success fails the handshake.
    if (--m_nProxyCountdown[type] >= 0) continue;
    m_nProxyCountdown[type] = -1;
    m_bProxyOver[type] = TRUE;
    static const char kFailed[] = "代理服务器配置失败";
    OutputError(kLogError, kFailed, kNetClientMngSource, __LINE__);
    OrvMessageBox(nullptr, kFailed, nullptr, 0);
    // The connection never reached the server: it is lost.
    Cut(type);
  }
}

void CNetClientMng::PingLogic() {
  const DWORD now = GetTickCount();
  for (WORD type = 0; type < 3; ++type) {
    // Connections that are closing or being rebuilt are not pinged.
    if (!m_bBuild[type] || m_bCloseing[type] || m_bReBuilding[type]) continue;
    CAceCCharacter* slot = GetConnection(type);
    CAceClientHandler* handler = slot != nullptr ? slot->GetHandler() : nullptr;
    if (handler == nullptr) continue;
    if (TickDiff(now, m_dwPingReturnTime[type]) > static_cast<int32_t>(NET_PING_TIMEOUT)) {
      // The handler is closed for reuse instead of the connection being cut; CheckCut then sees
      // the handler gone. The return time is reset so the timeout is not logged again on each
      // call.
      handler->close_for_reuse();
      m_dwPingReturnTime[type] = now;
      OutputError(kLogError, kNetClientMngSource, __LINE__, "服务器没有响应，设置断开<%d>", static_cast<int>(type));
      continue;
    }
    if (m_pCharacter == nullptr) {
      OutputError(kLogError, kNetClientMngSource, __LINE__, "m_pCharacter为空！");
      continue;
    }
    m_dwPingSendTime[type] = now;
    // The ping carries its send tick as its payload.
    m_pCharacter->SYS_Message(CMD_PING, type, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, &now, sizeof now);
  }
}

int CNetClientMng::ExplainDataMsg(WORD type, ORV_PK_HEADER* pack) {
  if (pack == nullptr) return 0;
  if (m_pCharacter == nullptr) {
    // The pack is consumed either way: destroyed when there is no owner, handed to the owner
    // otherwise.
    DestroyPack(pack);
    return 0;
  }
  // The type is stamped on the pack, so the owner can tell which connection it came from.
  pack->wServerType = type;
  m_pCharacter->PushRecvPack(pack);
  return 1;
}
