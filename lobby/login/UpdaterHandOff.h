// Downloads of programs and what follows them: the requests for the lobby
// update named in the login answer and for a game's installer or update,
// the hand-off to the updater program, and the start of a downloaded game
// installer.
//
// [SECTION] Download requests            BuildLobbyUpdateRequest, BuildGameDownloadRequest
// [SECTION] Starting downloaded programs HandOffToUpdater, RunDownloadedInstaller
//
// A downloaded program is started only after its signature verifies again
// right here (DownloadSignature.h); a file that fails is deleted with its
// signature and the player is told kBadSignatureText. Programs start from
// an argument vector through the platform's process start, never through a
// shell: the platform joins the vector into a command line that it splits
// back into exactly these arguments. The started program keeps only the
// standard input, output and error; every file the lobby opens is
// close-on-exec besides.
//
// The updater: the program "Updater.exe" of the program folder, with the
// files it needs, is copied into "Updater\" (so that it can replace the
// originals while it runs) and started from there; when any copy fails it
// starts from the program folder itself. Its arguments:
//   argv[0]  the updater's path
//   argv[1]  "-" followed by the downloaded file's path, in the operating
//            system's form ("/home/user/game/download/LobbySetup.exe")
// It starts in the lobby's current folder, and the lobby does not wait for
// it: the caller quits the lobby (LobbyState 0) once it has started.
#pragma once

#include <cstddef>

#include "lobby/download/DownloadWorker.h"
#include "platform/core/core.h"

// [SECTION] Download requests

// Where downloads go, below the program folder.
extern const char kDownloadFolder[];  // "download\"

// Creates "download\" below `programFolder` when missing: TRUE when it is
// there.
BOOL CreateDownloadFolder(const CString& programFolder);

// The lobby update of a login answer: the file name field (`fieldSize`
// bytes), the address `urlPrefix` + name, the local file
// programFolder + "download\" + name (the folder is created). FALSE
// (logged) when the name is no plain base name or the folder cannot be
// made; the caller then shows kDownloadFailedText.
BOOL BuildLobbyUpdateRequest(const char* urlPrefix, const char* updateFile, size_t fieldSize,
                             const CString& programFolder, SDownloadRequest* request);

// A game's download: "Setup_%s.exe" (the whole game) or, with `update`,
// "Update_%s.exe", with the game name of its field; otherwise as above.
BOOL BuildGameDownloadRequest(const char* urlPrefix, const char* gameName, size_t fieldSize, BOOL update,
                              const CString& programFolder, SDownloadRequest* request);

// [SECTION] Starting downloaded programs

// The updater and the files copied beside it, in the order they are copied.
extern const char* const kUpdaterFiles[4];

// Hands the downloaded lobby update "download\<fileName>" to the updater
// (see the top of this file). TRUE when the updater was started (its
// process id in `processId` when given); FALSE (logged, and the signature
// message shown when that was the reason) when the name, the signature or
// the start failed.
BOOL HandOffToUpdater(const CString& programFolder, const char* fileName, DWORD* processId = nullptr);

// Starts the downloaded game installer "download\<fileName>" with its path
// as its one argument, after the same checks (it is made executable for its
// owner first). TRUE when it was started.
BOOL RunDownloadedInstaller(const CString& programFolder, const char* fileName, DWORD* processId = nullptr);
