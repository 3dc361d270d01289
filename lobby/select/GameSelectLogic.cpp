/*
 * Keeps the room tree from the tree server's full lists and count updates, and hands each rebuild
 * to the view. Entering a room checks the game's program, rebuilds the lobby-server connection
 * with the chosen proxy, sends the login, then waits for the result or a deadline. Logging out
 * hides the view, sends the log-off and ends the modal run after a delay. The caller passes `now`
 * to EnterRoom, Logout and OnTimer, and deadlines are checked only in OnTimer. A global table from
 * the program folder maps game ids to logo images.
 */
#include "lobby/select/GameSelectLogic.h"

#include <arpa/inet.h>

#include <cstring>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "base/OrvNetMsgHelper.h"
#include "lobby/core/CLyPlayer.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/MessageBox.h"
#include "lobby/core/SafeName.h"
#include "netclient/NetClientMng.h"

namespace {

// Source name given to every log call in this file.
const char kGameSelectLogicSource[] = ".\\GameSelectDlg";

const char kDownloadingText[] = "正在下载游戏，不能进入房间！";
const char kRoomFullText[] = "该区人数已满！请选择其他区进入！";
const char kConnectFailedText[] = "连接服务器失败！请稍后再试！";
const char kUndefinedErrorText[] = "未定义错误。";

// 4102's first parameter: the player entered a room.
constexpr WORD kStatusEnteredRoom = 3;
// 4101's third parameter: the whole tree.
constexpr WORD kTreeRequestFull = 1;
// Rows of the game-logo table, its header included.
constexpr int kGameLogoRows = 200;

// Uses the lobby data's folder when it exists and the platform's otherwise, so version checks also
// work before the lobby data is set.
CString GameSelectLogicProgramFolder() {
  return g_pLobbyData != nullptr ? g_pLobbyData->m_strProgramFolder : CString(platform::GetProgramFolder());
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Game program and logos

int CompareGameVersion(const char* gameName, const SFileVersion& required) {
  return CompareGameVersion(gameName, required, GameSelectLogicProgramFolder());
}

// Returns 0 only when the installed program's wMinor and wBuild both equal the required ones;
// other version fields are not compared. For example, wMinor 2 and 2 with wBuild 7 and 8 gives 1.
// Any failure returns 1, the same as a mismatch.
int CompareGameVersion(const char* gameName, const SFileVersion& required, const CString& programFolder) {
  // The name comes from the server, in a room record's field, and becomes
  // a path: it must end within that field.
  const CString path = MakeGameProgramPath(programFolder, gameName, sizeof(SSToCRoomTreeData::szGameName));
  // An empty path means the name could not become a path, so it counts as not installed.
  if (path.IsEmpty()) return 1;
  SFileVersion installed;
  if (ORV_GetModuleVersion(&installed, path) != S_OK) return 1;
  return installed.wMinor == required.wMinor && installed.wBuild == required.wBuild ? 0 : 1;
}

CExcelTextTable g_GameLogoTable;
const char kGameLogoTableFile[] = "GameLogo\\game_logo.txt";

// Reads rows 0 to 199 (kGameLogoRows - 1 is the last row). On failure the table is reset, so later
// lookups find nothing, and 0 is returned.
int LoadGameLogoTable(const CString& programFolder) {
  g_GameLogoTable.Reset();
  const CString path = programFolder + kGameLogoTableFile;
  if (g_GameLogoTable.ReadExcelTable(path, 0, kGameLogoRows - 1) != 1) {
    g_GameLogoTable.Reset();
    OutputError(kLogError, kGameSelectLogicSource, __LINE__, "找不到游戏列表配置文件(%s)", path.GetString());
    return 0;
  }
  return 1;
}

// Row 0 is the header, so a game in row 5 gets image 4. A result below 1 (not found, or the
// header) gives image 0.
int GetGameLogoImage(WORD gameID) {
  const int row = g_GameLogoTable.FindLn(0, static_cast<int>(gameID));
  return row >= 1 ? row - 1 : 0;
}

// ---------------------------------------------------------------------------
// [SECTION] The logic

CGameSelectLogic::CGameSelectLogic(IGameSelectView* view, IGameInstallCheck* install)
    : m_pView(view),
      m_pInstall(install),
      m_bDownloading(FALSE),
      m_bEnterPending(false),
      m_bLogoutPending(false),
      m_wRetryGameID(kNoRetry) {
  // The tree's own program check goes through CompareGameVersion alone, never through the install
  // check.
  m_Tree.SetProgramCheck(
      [](const SSToCRoomTreeData& r) { return CompareGameVersion(r.szGameName, r.sVersion) == 0; });
  m_Tree.SetLogoImage(GetGameLogoImage);
}

// Clears pending enter and logout state so a reopened dialog inherits no old deadlines, then asks
// for the whole tree and returns the send's result.
int CGameSelectLogic::Open() {
  m_bDownloading = FALSE;
  m_bEnterPending = false;
  m_EnterDeadline.Clear();
  m_bLogoutPending = false;
  m_LogoutDeadline.Clear();
  return SendToServer(CMD_ROOM_TREE_REQUEST, ORV_SERVER_TREE, ORV_PARAM_NONE, ORV_PARAM_NONE, kTreeRequestFull,
                      nullptr, 0);
}

bool CGameSelectLogic::IsWindowReady() const { return m_pView != nullptr && m_pView->IsWindowReady(); }

void CGameSelectLogic::OnRoomTreeList(const std::vector<SSToCRoomTreeData>& records) {
  m_Tree.SetRecords(records);
  Rebuilt();
}

// Count updates change the records without calling Rebuilt, so the view is not notified.
void CGameSelectLogic::OnRoomTreeUpdate(const std::vector<SRoomPlayerCount>& counts) { m_Tree.ApplyCounts(counts); }

void CGameSelectLogic::Rebuilt() {
  if (m_pView != nullptr) m_pView->OnTreeRebuilt(m_Tree);
}

int CGameSelectLogic::ShowMessage(const char* text) {
  return ShowMessageBox(m_pView != nullptr ? m_pView->GetDialogWindow() : nullptr, text, "", LOBBY_MB_OK);
}

// An unsafe name leaves result at 1, a failed check. Any nonzero result makes this game the retry
// target, replacing an earlier one. The install check may set m_bDownloading through the pointer.
bool CGameSelectLogic::CheckProgram(const SSToCRoomTreeData& record) {
  int result = 1;
  if (!IsSafeBaseName(record.szGameName, sizeof record.szGameName)) {
    OutputWarning(kLogWarning, kGameSelectLogicSource, __LINE__, "节点<%u>的游戏名不能作为文件名，不能检查游戏程序",
                  static_cast<unsigned>(record.wNodeID));
  } else if (m_pInstall != nullptr) {
    result = m_pInstall->CheckGameVersion(record.szGameName, record.sVersion.wMinor, record.sVersion.wBuild,
                                          &m_bDownloading);
  } else {
    result = CompareGameVersion(record.szGameName, record.sVersion);
  }
  if (result == 0) return true;
  m_wRetryGameID = record.wGameID;
  return false;
}

// The lobby's own proxy takes precedence over the user's. ResetProxyPara runs in every branch,
// including when the proxy is turned off.
void CGameSelectLogic::SetProxyForLobby() {
  CNetClientMng* mng = GetLobbyNetMng();
  const CLobbyData& data = *g_pLobbyData;
  if (data.m_nUseOurProxy == 1) {
    mng->SetProxyPara(static_cast<int>(inet_addr(data.m_strOurProxyIP)), data.m_nOurProxyPort);
    mng->SetProxyAuth(data.m_strOurProxyUser, data.m_strOurProxyPsw);
    mng->m_bUseProxy = 1;
  } else if (data.m_nUseProxy == 1) {
    mng->SetProxyPara(static_cast<int>(inet_addr(data.m_strProxyIP)), static_cast<int>(data.m_dwProxyPort));
    mng->SetProxyAuth(data.m_strProxyUser, data.m_strProxyPsw);
    mng->m_bUseProxy = 1;
  } else {
    mng->m_bUseProxy = 0;
  }
  mng->ResetProxyPara();
}

// Returns 1 only once the login has been sent. Each refusal returns 0, with a message for
// downloading, a full room or a failed connection.
int CGameSelectLogic::EnterRoom(WORD nodeID, DWORD now) {
  const SSToCRoomTreeData* found = m_Tree.FindRecord(nodeID);
  if (found == nullptr || found->byNodeType != ROOM_NODE_ROOM) return 0;
  if (m_bDownloading) {
    ShowMessage(kDownloadingText);
    return 0;
  }
  if (m_bEnterPending) return 0;
  if (g_pLobbyData == nullptr) {
    OutputError(kLogError, kGameSelectLogicSource, __LINE__, "没有大厅数据，不能进入房间");
    return 0;
  }
  if (!CheckProgram(*found)) return 0;
  // The check may have run a download while the network pump went on:
  // what counts is the room as it stands now.
  found = m_Tree.FindRecord(nodeID);
  if (found == nullptr || found->byNodeType != ROOM_NODE_ROOM || m_bEnterPending) return 0;
  // A copy, so later tree replacements cannot change the room used for the login and stored as the
  // current room.
  const SSToCRoomTreeData room = *found;
  if (CRoomTree::IsRoomFull(room)) {
    ShowMessage(kRoomFullText);
    return 0;
  }

  CNetClientMng* mng = GetLobbyNetMng();
  // Drops any earlier lobby connection before building one to this room's server.
  mng->ReleaseByServerType(ORV_SERVER_LOBBY);
  SetProxyForLobby();
  // Address 0 would reach this machine, port 0 nothing: neither is a
  // server's.
  if (room.dwServerIP == 0 || room.wServerPort == 0 ||
      mng->BuildByServerType(ORV_SERVER_LOBBY, static_cast<int>(room.dwServerIP), room.wServerPort) != 1) {
    ShowMessage(kConnectFailedText);
    return 0;
  }

  const CLobbyData& data = *g_pLobbyData;
  SCToSLoginData login;
  login.dwUserID = data.m_dwUserID;
  ORV_SafeStrCpy(login.szUserName, sizeof login.szUserName, data.m_strUserName);
  std::memcpy(login.szPswMD5, data.m_szPswMD5, sizeof login.szPswMD5);
  login.wRoomID = nodeID;
  login.wGameID = room.wGameID;
  login.byIntroType = data.m_byIntroType;
  login.dwIntroID = static_cast<DWORD>(data.m_nIntroID);
  login.byReserved = 0;
  // Without a view, the field keeps the value it got when `login` was constructed.
  login.byLoginMode = m_pView != nullptr ? m_pView->GetLoginMode() : login.byLoginMode;
  if (SendToServer(CMD_LOBBY_LOGIN, ORV_SERVER_LOBBY, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, &login,
                   sizeof login) == 0) {
    // Releases the connection just built so it does not stay open after a failed send.
    mng->ReleaseByServerType(ORV_SERVER_LOBBY);
    ShowMessage(kConnectFailedText);
    return 0;
  }
  // While pending, further EnterRoom calls return 0 until the result arrives or OnTimer sees the
  // deadline pass.
  m_bEnterPending = true;
  m_EnterDeadline.Start(kEnterRoomTimeout, now);

  // Set before the answer arrives, so OnTimer's timeout log names this room's node.
  g_pLobbyData->m_CurRoom = room;
  g_pLobbyData->m_strRoomPath = m_Tree.GetRoomPath(nodeID);
  if (m_pView != nullptr) m_pView->ResetRoom();
  return 1;
}

// On success it reports status 3 to the tree server, hides the dialog, takes the room id from the
// reply, adopts the room's login mode and shows the room. On failure the undefined-error text gets
// the code added, for example "[-5]".
void CGameSelectLogic::OnEnterRoomResult(WORD success, short code, const SSToCLoginData_Rt& body) {
  m_bEnterPending = false;
  m_EnterDeadline.Clear();
  if (success != 0) {
    SendToServer(CMD_TREE_USER_STATUS, ORV_SERVER_TREE, kStatusEnteredRoom, ORV_PARAM_NONE, ORV_PARAM_NONE, nullptr, 0);
    if (m_pView != nullptr) m_pView->HideDialog();
    if (g_pLobbyData != nullptr) {
      g_pLobbyData->m_CurRoom.wNodeID = body.wRoomID;
      if (m_pView != nullptr) m_pView->SetLoginMode(g_pLobbyData->m_CurRoom.byLoginMode);
    }
    if (m_pView != nullptr) m_pView->ShowRoom();
    return;
  }
  const char* text = GetLoginReturnErrorCode(code);
  CString message = text;
  if (std::strcmp(text, kUndefinedErrorText) == 0) message.Format("进入房间失败[%d]：%s", code, text);
  ShowMessage(message);
}

// Node id 0 opens the start page and a game node opens its intro with the game id. Rooms and
// unknown items return the default command.
SAppCommand CGameSelectLogic::OnTreeClick(int item) const {
  SAppCommand command;
  const SSToCRoomTreeData* record = m_Tree.GetItemRecord(item);
  if (record == nullptr) return command;
  if (record->wNodeID == 0) {
    command.eCommand = APP_CMD_START_PAGE;
  } else if (record->byNodeType == ROOM_NODE_GAME) {
    command.eCommand = APP_CMD_GAME_INTRO;
    command.wValue = record->wGameID;
  }
  return command;
}

// While downloading, both kinds of node are refused. A game node only runs the program check,
// which may start a download; a room node is entered.
void CGameSelectLogic::OnTreeDoubleClick(int item, DWORD now) {
  if (m_bDownloading) {
    ShowMessage(kDownloadingText);
    return;
  }
  const SSToCRoomTreeData* record = m_Tree.GetItemRecord(item);
  if (record == nullptr) return;
  if (record->byNodeType == ROOM_NODE_GAME) {
    // A copy: the check's download lets new trees arrive.
    const SSToCRoomTreeData game = *record;
    CheckProgram(game);
  } else if (record->byNodeType == ROOM_NODE_ROOM) {
    EnterRoom(record->wNodeID, now);
  }
}

void CGameSelectLogic::OnNodeDoubleClick(WORD nodeID, DWORD now) { OnTreeDoubleClick(m_Tree.FindItem(nodeID), now); }

// After this call, quitting happens only in OnTimer, once kLogoutDelay has passed.
void CGameSelectLogic::Logout(DWORD now) {
  if (m_pView != nullptr) m_pView->HideDialog();
  m_bLogoutPending = true;
  m_LogoutDeadline.Start(kLogoutDelay, now);
  GetLobbyPlayer()->SendLogOffMsg(ORV_SERVER_TREE);
}

// A passed logout deadline returns at once, so the enter deadline is not checked in that tick. An
// enter timeout releases the lobby connection and shows the connection failure.
void CGameSelectLogic::OnTimer(DWORD now) {
  if (m_bLogoutPending && m_LogoutDeadline.HasPassed(now)) {
    m_bLogoutPending = false;
    m_LogoutDeadline.Clear();
    ILobbyShell& shell = GetLobbyShell();
    shell.SetLobbyState(LOBBY_STATE_QUIT);
    shell.EndCurrentModal(IDCANCEL);
    return;
  }
  if (m_bEnterPending && m_EnterDeadline.HasPassed(now)) {
    m_bEnterPending = false;
    m_EnterDeadline.Clear();
    GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_LOBBY);
    OutputWarning(kLogWarning, kGameSelectLogicSource, __LINE__, "进入房间<%u>的请求%u毫秒内没有回答，已放弃",
                  static_cast<unsigned>(g_pLobbyData != nullptr ? g_pLobbyData->m_CurRoom.wNodeID : 0),
                  static_cast<unsigned>(kEnterRoomTimeout));
    ShowMessage(kConnectFailedText);
  }
}

// Returns true when nothing is waiting or a record of the retried game now passes the check; the
// rebuild lets the tree's program marks change. It returns false while no such record passes,
// including when the game has left the tree.
bool CGameSelectLogic::OnRetryTimer() {
  if (m_wRetryGameID == kNoRetry) return true;
  for (const SSToCRoomTreeData& record : m_Tree.GetRecords()) {
    if (record.wGameID != m_wRetryGameID || CompareGameVersion(record.szGameName, record.sVersion) != 0) continue;
    m_wRetryGameID = kNoRetry;
    m_Tree.Rebuild();
    Rebuilt();
    return true;
  }
  return false;
}
