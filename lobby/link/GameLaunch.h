// Starting a game program and the lobby's half of the link to it.
//
// A game is played in a program of its own: "<name>\<name>.exe" below the
// program folder, where <name> is the game name of the room record. The
// lobby hands it what it needs through a named shared-memory block (the
// link block) and names that block on the program's command line; the two
// then find each other's windows by title (CopyDataLink.h).
//
// [SECTION] Link names    BuildLinkNames
// [SECTION] Link block    SGameLinkBlock, BuildGameLoginData
// [SECTION] CGameLaunch   IsGameRunning, SendToGame, LaunchGame,
//                         StartGameProcess, CheckGameVersion
//
// Names (kept in CLobbyData, built once at start-up):
//   link name          "OrvGame_<process id>_<n>", n a non-negative number
//                      from the system's random source, so another program
//                      cannot guess the block's name ahead of the lobby
//   game window name   the link name followed by "_Lobby": the title the
//                      running game gives its window
//   game mutex name    "GameMutexName_" followed by the link name: held by
//                      the game program for as long as it runs
//
// The link block is created afresh for every launch, readable and writable
// by the user alone; a block of that name that exists already is never
// reused (the launch stops). It stays until the next launch or Release.
//
// The game program is started from an argument vector, never a shell:
//   argv[0]  its path, "<program folder><name>\<name>.exe"
//   argv[1]  "-" followed by the link name
// in the lobby's current folder, with only the standard input, output and
// error passed on. The platform reaps every program it starts, so an ended
// game leaves no zombie; the lobby notices the end through the game mutex.
// A game name that is not a plain base name (SafeName.h) never becomes a
// path: no version is read for it and nothing is started.
#pragma once

#include <cstddef>
#include <functional>

#include "base/OrvNetMsgStruct.h"
#include "lobby/core/LobbyData.h"
#include "lobby/download/DownloadWorker.h"
#include "lobby/select/GameSelectLogic.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

// Texts the launch shows.
extern const char kGameRunningText[];        // "请先退出之前进入的游戏！"
extern const char kMappingFailedText[];      // "无法创建内存映射文件！"
extern const char kMappingExistsText[];      // "内存映射文件已经存在，无法创建!"
extern const char kMapViewFailedText[];      // "无法建立Map View！"
extern const char kGameUpdateAskText[];      // "你需要更新最新的游戏才能进入，您是否现在更新游戏？"
extern const char kGameDownloadAskText[];    // "你需要下载最新的游戏才能进入，您是否现在下载游戏？"

// Codes of the link's messages (WM_COPYDATA dwData; no data).
constexpr ULONG_PTR GAME_LINK_CALL_GAME = 1001;    // lobby -> game: come forward
constexpr ULONG_PTR GAME_LINK_SHOW_PANEL = 2005;   // game -> lobby: show the find-seat panel again

// [SECTION] Link names

// "OrvGame_%d_%d" with the process id and `random`.
CString MakeLinkName(DWORD processId, int random);
// A non-negative number from the system's random source.
int LinkNameRandom();
// Sets the link name (this process's id and LinkNameRandom), the game
// window name and the game mutex name of `data`.
void BuildLinkNames(CLobbyData* data);

// [SECTION] Link block

#pragma pack(push, 1)
// The part of the link block the lobby writes; the rest of its 1024 bytes
// stays zero.
struct SGameLinkBlock {
  DWORD dwServerIP = 0;   // the game server, as the room record holds it
  WORD wServerPort = 0;
  WORD wLaunchValue = 0;  // the room record's byte 181, zero-extended
  SCToSLoginData sLogin;  // the game login record
};
#pragma pack(pop)
static_assert(sizeof(SGameLinkBlock) == 147, "link block layout");
static_assert(offsetof(SGameLinkBlock, wLaunchValue) == 6 && offsetof(SGameLinkBlock, sLogin) == 8, "layout");

constexpr DWORD kGameLinkBlockSize = 1024;

// The game login record for a seat: the record's defaults, then the
// logged-in user's id, name and password digest, the current room's id and
// game id, the seat, its kind, the login mode, the introducer, and the
// chosen 番 value copied bit for bit.
SCToSLoginData BuildGameLoginData(const CLobbyData& data, WORD table, WORD seat, BYTE kind, BYTE loginMode,
                                  const BYTE fan[4]);

// "<program folder><name>\<name>.exe" for a game name read from a field of
// `fieldSize` bytes; "" (logged) when the name is not a plain base name.
CString GetGameProgramPath(const CString& programFolder, const char* gameName, size_t fieldSize);

// [SECTION] CGameLaunch

// Also game selection's check of a room's program (IGameInstallCheck).
class CGameLaunch : public IGameInstallCheck {
 public:
  // Runs the downloader dialog modally for a request: IDOK once the file
  // is downloaded and verified.
  typedef std::function<int(const SDownloadRequest& request)> DOWNLOAD_DIALOG;

  // Works on `data`'s names, program folder, session and current room.
  explicit CGameLaunch(CLobbyData* data);
  virtual ~CGameLaunch();
  CGameLaunch(const CGameLaunch&) = delete;
  CGameLaunch& operator=(const CGameLaunch&) = delete;

  // The link window, named as the sender of the lobby's messages.
  void SetLinkWindow(HWND window) { m_hLinkWindow = window; }
  // The downloader dialog (without one, a download is logged and fails),
  // and what starts game selection's retry timer after an installer was
  // started.
  void SetDownloadDialog(DOWNLOAD_DIALOG dialog) { m_DownloadDialog = std::move(dialog); }
  void SetRetryTimer(std::function<void()> start) { m_StartRetryTimer = std::move(start); }
  // The window the launcher's boxes belong to: the dialog the launch or
  // the check was asked from. Without it they go over the window in use.
  void SetBoxOwner(std::function<HWND()> owner) { m_BoxOwner = std::move(owner); }

  // 1 while a game started by this lobby runs (its mutex is held), else
  // 0. Leaves no mutex behind.
  virtual int IsGameRunning() const;
  // Asks the running game to come forward (code 1001): the result of the
  // message (non-zero once delivered), 0 when no game window exists.
  virtual LRESULT SendToGame() const;
  // Starts the game for a seat: 0 for a kind outside 1 to 4, else the
  // result of StartGameProcess with the current room's server and game.
  virtual int LaunchGame(WORD table, WORD seat, BYTE kind, const BYTE fan[4], BYTE loginMode);
  // Writes the link block and starts the game program (see the top of this
  // file): 1 when it started. A running game is called forward instead
  // ("请先退出之前进入的游戏！"); mapping failures show their texts.
  int StartGameProcess(DWORD serverIP, WORD serverPort, const SCToSLoginData& login, const char* gameName,
                       size_t fieldSize);
  // 0 when the installed game program's version words 1 and 2 are the
  // required ones; otherwise offers the update (word 1 equal) or the full
  // download, runs it when the player agrees (`downloading` is 1 meanwhile)
  // and starts the installer, and answers 1.
  int CheckGameVersion(const char* gameName, size_t fieldSize, WORD requiredWord1, WORD requiredWord2,
                       int* downloading);
  // The same for game selection, with a name from a room record's game
  // name field.
  int CheckGameVersion(const char* gameName, WORD requiredWord1, WORD requiredWord2, BOOL* downloading) override;

  // Closes the link block of the last launch (and lets go of its game
  // program, which runs on).
  void Release();

  // A game was started and the lobby has not seen it end yet.
  BOOL IsGameStarted() const { return m_bGameStarted; }
  void ClearGameStarted() { m_bGameStarted = FALSE; }
  // The last game started has ended: its program has exited and nothing
  // holds the game mutex. A program that is still starting (it has not
  // taken the mutex yet) has not ended.
  BOOL HasGameEnded() const;
  // The process id of the last game started, 0 before.
  DWORD GetGameProcessId() const { return m_dwGameProcessId; }

 private:
  // Creates and writes the link block: TRUE, or FALSE after its box.
  BOOL WriteLinkBlock(const SGameLinkBlock& block);
  int RunGameDownload(const char* gameName, size_t fieldSize, BOOL update);
  HWND BoxOwner() const { return m_BoxOwner ? m_BoxOwner() : nullptr; }

  CLobbyData* m_pData;
  HANDLE m_hMapping = nullptr;
  HANDLE m_hGameProcess = nullptr;  // the last game started
  HWND m_hLinkWindow = nullptr;
  BOOL m_bGameStarted = FALSE;
  DWORD m_dwGameProcessId = 0;
  DOWNLOAD_DIALOG m_DownloadDialog;
  std::function<void()> m_StartRetryTimer;
  std::function<HWND()> m_BoxOwner;
};
