/*
 * Builds the link names, writes the link block and starts the game program, and answers what the
 * link window and game selection ask about it. StartGameProcess is the launch path: it refuses
 * while the game mutex exists, closes the previous block, resolves the program path, writes a
 * fresh named mapping and starts the program with the link name as its argument, keeping the
 * process handle for HasGameEnded. CheckGameVersion compares the program's version words and may
 * run the download and installer through the callbacks set on the object.
 */
#include "lobby/link/GameLaunch.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "base/FileVersion.h"
#include "lobby/core/MessageBox.h"
#include "lobby/core/SafeName.h"
#include "lobby/download/DownloadMonitor.h"
#include "lobby/login/UpdaterHandOff.h"

const char kGameRunningText[] = "请先退出之前进入的游戏！";
const char kMappingFailedText[] = "无法创建内存映射文件！";
const char kMappingExistsText[] = "内存映射文件已经存在，无法创建!";
const char kMapViewFailedText[] = "无法建立Map View！";
const char kGameUpdateAskText[] = "你需要更新最新的游戏才能进入，您是否现在更新游戏？";
const char kGameDownloadAskText[] = "你需要下载最新的游戏才能进入，您是否现在下载游戏？";

namespace {

const char kGameLaunchSource[] = ".\\RoomDlg";

// Fills `buffer` from the system's random source: true when all of it came.
bool SystemRandomBytes(void* buffer, size_t size) {
  auto* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  // getrandom may return fewer bytes than asked, so it loops from `done`, retrying on EINTR and
  // stopping at an error or a zero return.
  while (done < size) {
    const ssize_t n = getrandom(out + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The device read below continues from `done`, so bytes already got from getrandom are kept.
  if (done == size) return true;
  // Kernels without getrandom still have the device.
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  while (done < size) {
    const ssize_t n = read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  // A short read leaves the buffer partly filled and answers false.
  return done == size;
}

}  // namespace

// [SECTION] Link names

CString MakeLinkName(DWORD processId, int random) {
  CString name;
  // With process 4321 and random 17 this gives "OrvGame_4321_17".
  name.Format("OrvGame_%d_%d", static_cast<int>(processId), random);
  return name;
}

int LinkNameRandom() {
  uint32_t value = 0;
  if (!SystemRandomBytes(&value, sizeof value)) {
    // Without a random source the name is still unique to this run; it is
    // only easier to guess.
    OutputError(kLogError, kGameLaunchSource, __LINE__, "无法读取系统随机数");
    value = GetTickCount() ^ (static_cast<uint32_t>(GetCurrentProcessId()) << 16);
  }
  // Clearing the top bit keeps the result non-negative: 0xFFFFFFFF becomes 0x7FFFFFFF, 2147483647.
  return static_cast<int>(value & 0x7FFFFFFFu);
}

void BuildLinkNames(CLobbyData* data) {
  if (data == nullptr) return;
  // The window and mutex names derive from the link name, so all three change together; a second
  // call draws a new random part.
  data->m_strLinkName = MakeLinkName(GetCurrentProcessId(), LinkNameRandom());
  data->m_strGameWndName = data->m_strLinkName + "_Lobby";
  data->m_strGameMutexName = CString("GameMutexName_") + data->m_strLinkName;
}

// [SECTION] Link block

SCToSLoginData BuildGameLoginData(const CLobbyData& data, WORD table, WORD seat, BYTE kind, BYTE loginMode,
                                  const BYTE fan[4]) {
  SCToSLoginData login;
  login.dwUserID = data.m_dwUserID;
  // The name is copied bounded by its field; the digest is copied as the field's full size of raw
  // bytes.
  ORV_SafeStrCpy(login.szUserName, sizeof login.szUserName, data.m_strUserName);
  memcpy(login.szPswMD5, data.m_szPswMD5, sizeof login.szPswMD5);
  login.wRoomID = data.m_CurRoom.wNodeID;
  login.wGameID = data.m_CurRoom.wGameID;
  login.wTable = table;
  login.wSeat = seat;
  login.bySitKind = kind;
  login.byLoginMode = loginMode;
  login.byIntroType = data.m_byIntroType;
  // The introducer id is reinterpreted as unsigned, so a negative value becomes a large one.
  login.dwIntroID = static_cast<DWORD>(data.m_nIntroID);
  // A null `fan` leaves byFan at the record's default.
  if (fan != nullptr) memcpy(login.byFan, fan, sizeof login.byFan);
  return login;
}

CString GetGameProgramPath(const CString& programFolder, const char* gameName, size_t fieldSize) {
  const CString path = MakeGameProgramPath(programFolder, gameName, fieldSize);
  // An empty path means the name failed the base-name check; callers test IsEmpty.
  if (path.IsEmpty()) OutputError(kLogError, kGameLaunchSource, __LINE__, "房间的游戏名不合法");
  return path;
}

// [SECTION] CGameLaunch

CGameLaunch::CGameLaunch(CLobbyData* data) : m_pData(data) {}

CGameLaunch::~CGameLaunch() {
  // Closing the process handle does not end the game.
  Release();
  if (m_hGameProcess != nullptr) CloseHandle(m_hGameProcess);
}

void CGameLaunch::Release() {
  if (m_hMapping != nullptr) CloseHandle(m_hMapping);
  m_hMapping = nullptr;
}

BOOL CGameLaunch::HasGameEnded() const {
  // A process not yet signalled answers FALSE; with no handle, or once it has exited, the answer
  // rests on the mutex alone.
  if (m_hGameProcess != nullptr && WaitForSingleObject(m_hGameProcess, 0) != WAIT_OBJECT_0) return FALSE;
  return IsGameRunning() ? FALSE : TRUE;
}

int CGameLaunch::IsGameRunning() const {
  if (m_pData == nullptr || m_pData->m_strGameMutexName.IsEmpty()) return 0;
  // Creating the named mutex is the probe: ERROR_ALREADY_EXISTS means another handle, the game's,
  // holds it open. The handle is closed at once, so the lobby never keeps the name alive.
  HANDLE mutex = CreateMutex(nullptr, FALSE, m_pData->m_strGameMutexName);
  if (mutex == nullptr) {
    OutputError(kLogError, kGameLaunchSource, __LINE__, "无法检查游戏互斥量<%u>", static_cast<unsigned>(GetLastError()));
    // A failed probe is logged and counted as not running.
    return 0;
  }
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(mutex);
  return existed ? 1 : 0;
}

LRESULT CGameLaunch::SendToGame() const {
  if (m_pData == nullptr || m_pData->m_strGameWndName.IsEmpty()) return 0;
  HWND game = FindWindow(nullptr, m_pData->m_strGameWndName);
  if (game == nullptr) return 0;
  COPYDATASTRUCT message{GAME_LINK_CALL_GAME, 0, nullptr};
  // SendMessage waits until the game's window procedure returns; the link window goes as WPARAM,
  // naming the sender.
  return SendMessage(game, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hLinkWindow), reinterpret_cast<LPARAM>(&message));
}

int CGameLaunch::LaunchGame(WORD table, WORD seat, BYTE kind, const BYTE fan[4], BYTE loginMode) {
  // A kind of 0 or 5, say, answers 0 before any login record is built.
  if (kind < 1 || kind > 4 || m_pData == nullptr) return 0;
  const SSToCRoomTreeData& room = m_pData->m_CurRoom;
  const SCToSLoginData login = BuildGameLoginData(*m_pData, table, seat, kind, loginMode, fan);
  return StartGameProcess(room.dwServerIP, room.wServerPort, login, room.szGameName, sizeof room.szGameName);
}

BOOL CGameLaunch::WriteLinkBlock(const SGameLinkBlock& block) {
  // A page-file mapping of kGameLinkBlockSize bytes under the link name, the name passed on the
  // command line.
  HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kGameLinkBlockSize,
                                     m_pData->m_strLinkName);
  if (mapping == nullptr) {
    OutputError(kLogError, kGameLaunchSource, __LINE__, "无法创建内存映射文件<%u>", static_cast<unsigned>(GetLastError()));
    ShowMessageBox(BoxOwner(), kMappingFailedText, "", LOBBY_MB_OK);
    return FALSE;
  }
  // GetLastError is read right after CreateFileMapping, before another call can overwrite it.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // Someone made the block first: what it holds is not ours to hand over,
    // and what we write would not be ours alone.
    CloseHandle(mapping);
    OutputError(kLogError, kGameLaunchSource, __LINE__, "内存映射文件已经存在：%s", m_pData->m_strLinkName.GetString());
    ShowMessageBox(BoxOwner(), kMappingExistsText, "", LOBBY_MB_OK);
    return FALSE;
  }
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kGameLinkBlockSize);
  if (view == nullptr) {
    CloseHandle(mapping);
    OutputError(kLogError, kGameLaunchSource, __LINE__, "无法建立Map View<%u>", static_cast<unsigned>(GetLastError()));
    ShowMessageBox(BoxOwner(), kMapViewFailedText, "", LOBBY_MB_OK);
    return FALSE;
  }
  // Only the block's 147 bytes are written; the rest of the fresh mapping stays zero.
  memcpy(view, &block, sizeof block);
  // Unmapping keeps the contents: the mapping handle held below keeps them alive.
  UnmapViewOfFile(view);
  // The block's name lives as long as this handle: until the next launch.
  m_hMapping = mapping;
  return TRUE;
}

int CGameLaunch::StartGameProcess(DWORD serverIP, WORD serverPort, const SCToSLoginData& login, const char* gameName,
                                  size_t fieldSize) {
  if (m_pData == nullptr) return 0;
  // A running game is called forward instead of being started twice; the answer is 0 as for any
  // failure.
  if (IsGameRunning()) {
    ShowMessageBox(BoxOwner(), kGameRunningText, "", LOBBY_MB_OK);
    SendToGame();
    return 0;
  }
  // The old block is closed first: while this lobby still held it, the same name would exist and
  // WriteLinkBlock would stop the launch.
  Release();
  const CString program = GetGameProgramPath(m_pData->m_strProgramFolder, gameName, fieldSize);
  if (program.IsEmpty()) return 0;

  SGameLinkBlock block;
  block.dwServerIP = serverIP;
  block.wServerPort = serverPort;
  block.wLaunchValue = m_pData->m_CurRoom.byLaunchValue;
  block.sLogin = login;
  // On failure its box has been shown and nothing starts.
  if (!WriteLinkBlock(block)) return 0;

  // argv[1] is "-" plus the link name, e.g. "-OrvGame_4321_17".
  const std::vector<std::string> arguments = {program.str(), "-" + m_pData->m_strLinkName.str()};
  const std::string line = platform::JoinCommandLine(arguments);
  STARTUPINFO startup{};
  startup.cb = 68;
  PROCESS_INFORMATION info{};
  if (!CreateProcess(nullptr, line.c_str(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    OutputError(kLogError, kGameLaunchSource, __LINE__, "无法启动游戏<%u>：%s", static_cast<unsigned>(GetLastError()),
                program.GetString());
    return 0;
  }
  // The previous handle is replaced only after a successful start; a failed start keeps it and
  // leaves the started mark as it was.
  if (m_hGameProcess != nullptr) CloseHandle(m_hGameProcess);
  m_hGameProcess = info.hProcess;
  m_dwGameProcessId = info.dwProcessId;
  // The mark the link's timer clears once HasGameEnded answers TRUE.
  m_bGameStarted = TRUE;
  OutputInformation(kLogInformation, kGameLaunchSource, __LINE__, "游戏已启动<%u>：%s", static_cast<unsigned>(info.dwProcessId),
                    program.GetString());
  return 1;
}

int CGameLaunch::CheckGameVersion(const char* gameName, size_t fieldSize, WORD requiredWord1, WORD requiredWord2,
                                  int* downloading) {
  if (m_pData == nullptr) return 1;
  const CString program = GetGameProgramPath(m_pData->m_strProgramFolder, gameName, fieldSize);
  SFileVersion version;
  // An empty path or an unreadable version counts as not installed and leads to the full download
  // offer.
  const bool read = !program.IsEmpty() && SUCCEEDED(ORV_GetModuleVersion(&version, program));
  BOOL update = FALSE;
  // Word 1 is compared with wMinor, word 2 with wBuild. Required 3 and 7: installed minor 3, build
  // 7 answers 0; minor 3, build 5 offers the update; minor 2 offers the full download.
  if (read && version.wMinor == requiredWord1) {
    if (version.wBuild == requiredWord2) return 0;
    update = TRUE;
  }
  // Declining answers 1 like a download; only a matching version answers 0.
  if (ShowMessageBox(BoxOwner(), update ? kGameUpdateAskText : kGameDownloadAskText, "", LOBBY_MB_YESNO) != IDYES) {
    return 1;
  }
  // The flag is 1 only while RunGameDownload runs; its result is not passed on.
  if (downloading != nullptr) *downloading = 1;
  RunGameDownload(gameName, fieldSize, update);
  if (downloading != nullptr) *downloading = 0;
  return 1;
}

int CGameLaunch::CheckGameVersion(const char* gameName, WORD requiredWord1, WORD requiredWord2, BOOL* downloading) {
  // Reads the name within the room record's game-name field.
  return CheckGameVersion(gameName, sizeof(SSToCRoomTreeData::szGameName), requiredWord1, requiredWord2, downloading);
}

int CGameLaunch::RunGameDownload(const char* gameName, size_t fieldSize, BOOL update) {
  SDownloadRequest request;
  // A request that cannot be built shows the download-failed box and answers 0.
  if (!BuildGameDownloadRequest(m_pData->m_strDownURL, gameName, fieldSize, update, m_pData->m_strProgramFolder,
                                &request)) {
    ShowMessageBox(BoxOwner(), kDownloadFailedText, kDownloadErrorCaption, LOBBY_MB_OK);
    return 0;
  }
  // Without a dialog the failure is only logged; no box is shown.
  if (!m_DownloadDialog) {
    OutputError(kLogError, kGameLaunchSource, __LINE__, "没有下载对话框：%s", request.strFileName.GetString());
    return 0;
  }
  // Anything but IDOK answers 0 without running an installer or starting the retry timer.
  if (m_DownloadDialog(request) != IDOK) return 0;
  const BOOL started = RunDownloadedInstaller(m_pData->m_strProgramFolder, request.strFileName);
  // Game selection asks again shortly, whether or not the installer ran.
  if (m_StartRetryTimer) m_StartRetryTimer();
  return started ? 1 : 0;
}
