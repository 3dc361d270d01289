// CNetClientMng: the connection manager of a player object, one connection
// per server type (0 tree, 1 lobby, 2 game).
//
// A connection is built directly or through a SOCKS5 proxy (RFC 1928 with
// the user/password method of RFC 1929). Through a proxy, the handshake
// walks one step per reply of the proxy, handled on the owner's thread
// while it processes received packets, and every message of the type but
// the handshake's own waits until the proxy has connected to the server.
// Every eighth Logic call the connections are checked: a logged-in type
// whose connection dropped is rebuilt (the server resumes the session on
// CMD_RECONNECT) until its reconnect deadline, 60 s after the drop; any
// other loss, a refused rebuild and a failed handshake are reported to the
// owner through OnServerCut. A connection that closed is acted on only
// once its owner has handled what it received before the close.
//
// Everything here runs on the owner's thread; connecting blocks it until
// the transport knows the outcome.
#pragma once

#include <netinet/in.h>

#include "netclient/NetPack.h"
#include "platform/core/core.h"

class CAceCCharacter;
class CClientCharacter;
class CWnd;

// Logic calls a proxy handshake may take before it counts as failed.
constexpr int NET_PROXY_COUNTDOWN = 10;
// The client's own keep-alive gives a server this long to answer.
constexpr DWORD NET_PING_TIMEOUT = 5000;
// RFC 1929 carries each credential behind a one-byte length.
constexpr int NET_PROXY_CREDENTIAL_MAX = 255;

class CNetClientMng {
 public:
  CNetClientMng();
  virtual ~CNetClientMng();
  // Copies every setting and state; packets held for a rebuild stay with
  // the original.
  CNetClientMng(const CNetClientMng&) = default;
  CNetClientMng& operator=(const CNetClientMng&) = default;

  // Called when a proxy handshake fails; shows nothing here.
  virtual void OrvMessageBox(CWnd* parent, const char* text, const char* caption, UINT type);

  void SetCharacter(CClientCharacter* owner) { m_pCharacter = owner; }
  CClientCharacter* GetCharacter() const { return m_pCharacter; }

  // Connects `type` to the server (IPv4 address in network byte order,
  // port in host order), directly or to the proxy. 1, or 0 for a bad or
  // already built type or a failed connect. Through a proxy, 1 means the
  // proxy took the connection; the handshake follows in the next Logic
  // calls, and its failure is reported through OnServerCut.
  int BuildByServerType(WORD type, int address, int port);
  // Releases the type's connection and forgets its session, with the
  // messages the owner still has queued for it. 1.
  int ReleaseByServerType(WORD type);
  void Release();
  // Builds a new connection for a logged-in type whose connection dropped
  // and asks the server to resume the session. 1 when rebuilt or already
  // rebuilding, 0 otherwise.
  int ReBuildByServerType(WORD type);
  // The connection check (every eighth Logic call).
  void CheckCut();

  BOOL IsBuildByServerType(WORD type) const;
  // The slot of the type, or NULL.
  CAceCCharacter* GetConnection(WORD type) const;
  int SetIsReBuilding(WORD type, int flag);
  BOOL IsReBuilding(WORD type) const;
  int SetReBuildFailed(WORD type);
  BOOL IsReBuildFailed(WORD type) const;
  void SetLogin(WORD type, int flag);
  BOOL IsLogin(WORD type) const;
  void SetPingReturnTime(WORD type);
  DWORD GetPingReturnTime(WORD type) const;
  void SetCloseing(WORD type);
  BOOL IsCloseing(WORD type) const;

  // Handshake state per type (value first, type second).
  void SetProxySucceed(int value, WORD type);
  void SetProxyOver(int value, WORD type);
  void SetProxyRequest(int value, WORD type);
  void SetLinkRequest(int value, WORD type);
  void SetAuthRequest(int value, WORD type);
  BOOL IsProxySucceed(WORD type) const;
  BOOL IsProxyOver(WORD type) const;
  BOOL IsProxyRequest(WORD type) const;
  BOOL IsLinkRequest(WORD type) const;
  BOOL IsAuthRequest(WORD type) const;
  int GetProxyCountdown(WORD type) const;

  void SetUseProxy(int use) { m_bUseProxy = use; }
  int IsUseProxy() const { return m_bUseProxy; }
  // The proxy's IPv4 address (network byte order) and port (host order).
  void SetProxyPara(int address, int port);
  // Copies the proxy credentials. NULL or empty texts clear them. 0 when
  // either is longer than NET_PROXY_CREDENTIAL_MAX bytes: they are then
  // cleared, and the proxy is offered no authentication.
  int SetProxyAuth(const char* user, const char* password);
  // Clears the handshake state of every type that has no connection, so
  // a connection already through keeps its state.
  void ResetProxyPara();
  // Clears the handshake state of one type.
  void ResetProxyPara(WORD type);

  // Connects the type to the proxy and puts the connection in raw proxy
  // mode. 1, or 0 when the connect failed.
  int LinkToProxy(WORD type);
  // Queue the three SOCKS5 requests of the type. 1 when queued.
  int CheckSOCK5ProxyServer(WORD type);
  int SendAuthPara(WORD type);
  int LinkSOCK5DestServer(WORD type);
  // The next handshake step: `reply` holds one reply of the type's proxy.
  void OnProxyReply(WORD type, const ORV_PK_HEADER* reply);
  // Whether the type's messages wait for its proxy handshake.
  bool IsWaitingForProxy(WORD type) const;

  // The handshake countdown (first thing of every Logic call).
  void ProxyLogic();
  // An optional keep-alive of the client's own; Logic does not call it.
  void PingLogic();

  // Hands a packet to the owner as if the type's connection had received
  // it. 1, or 0 (the packet freed) without an owner.
  int ExplainDataMsg(WORD type, ORV_PK_HEADER* pack);
  // Puts the reconnect message of the type first on `slot`'s send queue.
  // 1, or 0 without a slot, a packet or an owner.
  int SendCutReConnMsg(WORD type, CAceCCharacter* slot);

  // Written directly by the lobby before it builds a connection.
  int m_bUseProxy;

 private:
  // Packets that wait for a rebuilt connection's handshake; owned here,
  // so a copy of the manager starts without them.
  struct CHeldPacks {
    CPackList list;
    CHeldPacks() = default;
    CHeldPacks(const CHeldPacks&) {}
    CHeldPacks& operator=(const CHeldPacks&) { return *this; }
    ~CHeldPacks() { DestroyPackList(list); }
  };

  static bool IsValidType(WORD type) { return type < 3; }
  CAceCCharacter* SlotAt(int index) const;
  // A blocking connect of the type to `address`: the slot index or -1.
  int Connect(const sockaddr_in& address, WORD type);
  // Connects the type to the proxy: the slot index (in raw proxy mode) or -1.
  int ConnectToProxy(WORD type);
  // The reconnect message of the type, or NULL.
  ORV_PK_HEADER* MakeCutReConnMsg(WORD type);
  int QueueProxyBytes(WORD type, const BYTE* bytes, int size);
  bool HasProxyAuth() const { return m_szProxyUser[0] != '\0' && m_szProxyPassword[0] != '\0'; }
  void ClearProxyAuth();
  // Releases the type's connection and session; the owner's queue stays.
  void ReleaseConnection(WORD type);
  // Releases the type and tells the owner it is lost. What the owner
  // queued for the type stays until the owner releases the type itself or
  // builds it again.
  void Cut(WORD type);
  // Whether a closed connection of the type brought messages its owner
  // has not handled yet.
  bool HasUnhandledReceived(WORD type, CAceCCharacter* slot) const;

  CClientCharacter* m_pCharacter;
  int m_nSlot[3];
  BOOL m_bBuild[3];
  BOOL m_bReBuilding[3];
  BOOL m_bReBuildFailed[3];
  sockaddr_in m_ServerAddr[3];
  sockaddr_in m_ProxyAddr;
  // Copies; never logged.
  char m_szProxyUser[NET_PROXY_CREDENTIAL_MAX + 1];
  char m_szProxyPassword[NET_PROXY_CREDENTIAL_MAX + 1];
  BOOL m_bProxyRequest[3];
  BOOL m_bLinkRequest[3];
  BOOL m_bAuthRequest[3];
  BOOL m_bProxySucceed[3];
  BOOL m_bProxyOver[3];
  int m_nProxyCountdown[3];
  BOOL m_bCloseing[3];
  DWORD m_dwPingSendTime[3];
  DWORD m_dwPingReturnTime[3];
  BOOL m_bLogin[3];
  // A rebuild through the proxy: the reconnect message and the old
  // connection's unsent packets, in order.
  CHeldPacks m_ReBuildHeld[3];
};
