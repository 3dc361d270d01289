/*
 * Builds download requests for lobby updates and game installers, and starts downloaded programs.
 * The two Build functions check the name the server gave, create the download folder, and fill in
 * the request: the URL prefix plus the file name, and the local path below that folder.
 * HandOffToUpdater and RunDownloadedInstaller first pass the downloaded file through
 * VerifiedDownload, which checks its name and its signature, and they start nothing when either
 * check fails. The updater receives the download's path as one argument after a dash. It runs from
 * a copy in its own folder when all its files could be copied there.
 */
#include "lobby/login/UpdaterHandOff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/ErrorLogSystem.h"
#include "lobby/core/MessageBox.h"
#include "lobby/core/SafeName.h"
#include "lobby/download/DownloadMonitor.h"
#include "lobby/download/DownloadSignature.h"

const char kDownloadFolder[] = "download\\";
const char* const kUpdaterFiles[4] = {"Updater.exe", "MFC71.dll", "msvcp71.dll", "msvcr71.dll"};

namespace {

const char kUpdaterHandOffSource[] = ".\\LoginDlg";
const char kUpdaterFolder[] = "Updater\\";

bool MakeFolder(const CString& systemFolder) {
  const std::string path = platform::MapPath(systemFolder.str());
  struct stat st {};
  // An existing path counts only when it is a folder; a file of that name fails.
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // EEXIST covers a folder made by another process between the stat and the mkdir.
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// Copies one file over another through a file beside the target, so a
// running copy of the target is replaced, never written into.
bool CopyFileOver(const CString& from, const CString& to) {
  const std::string source = platform::MapPath(from.str());
  const std::string target = platform::MapPath(to.str());
  // The copy is built in "<target>.part" and renamed over the target only once it is complete, so
  // a failed copy leaves the target as it was.
  const std::string temp = target + ".part";
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  struct stat st {};
  if (in < 0) return false;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    return false;
  }
  // The new file takes the source's permission bits, so an executable stays executable.
  const int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, st.st_mode & 0777);
  bool ok = out >= 0;
  char buffer[65536];
  while (ok) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    // An interrupted read is retried; a read of zero bytes is the end of the source and ends the
    // loop with success.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // Writes may be partial, so the chunk is written until all n bytes are out; a zero or failed
    // write stops the whole copy.
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      if (ok) done += w;
    }
  }
  close(in);
  // A failing close can still lose written data, so it fails the copy too.
  if (out >= 0 && close(out) != 0) ok = false;
  if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

// A system path as the operating system writes it, for a program outside
// the system (its arguments leave as UTF-8, so this stays GBK until then).
CString OsPathArgument(const CString& systemPath) {
  return CString(platform::Utf8ToGbk(platform::MapPath(systemPath.str())));
}

// Starts `arguments[0]` with `arguments` in the lobby's current folder.
BOOL StartProgram(const std::vector<std::string>& arguments, DWORD* processId) {
  STARTUPINFO startup{};
  startup.cb = 68;
  PROCESS_INFORMATION info{};
  const std::string line = platform::JoinCommandLine(arguments);
  if (!CreateProcess(nullptr, line.c_str(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    OutputError(kLogError, kUpdaterHandOffSource, __LINE__, "无法启动程序<%u>：%s", static_cast<unsigned>(GetLastError()),
                arguments[0].c_str());
    return FALSE;
  }
  if (processId != nullptr) *processId = info.dwProcessId;
  // Only the process id is kept; the process handle is closed at once, and this code does not wait
  // for the child.
  CloseHandle(info.hProcess);
  return TRUE;
}

// The downloaded file "download\<fileName>" once its name and signature
// pass; "" (logged, the player told of a bad signature) otherwise.
CString VerifiedDownload(const CString& programFolder, const char* fileName) {
  // The length passed is strlen + 1, so the terminating NUL lies inside the field that
  // IsSafeBaseName checks.
  if (fileName == nullptr || !IsSafeBaseName(fileName, strlen(fileName) + 1)) {
    OutputError(kLogError, kUpdaterHandOffSource, __LINE__, "下载文件名不合法：%s", fileName != nullptr ? fileName : "");
    return CString();
  }
  const CString path = programFolder + kDownloadFolder + fileName;
  // Only a bad signature is shown to the player; a bad name is only logged.
  if (CheckDownloadedFile(path, programFolder) != SIGNATURE_VALID) {
    ShowMessageBox(nullptr, kBadSignatureText, kDownloadErrorCaption, LOBBY_MB_OK);
    return CString();
  }
  return path;
}

BOOL BuildRequest(const char* urlPrefix, const CString& fileName, const CString& programFolder,
                  SDownloadRequest* request) {
  if (request == nullptr) return FALSE;
  // The folder is made before the request is filled, so a request that returns TRUE points into a
  // folder that exists.
  if (!CreateDownloadFolder(programFolder)) {
    OutputError(kLogError, kUpdaterHandOffSource, __LINE__, "无法创建下载目录：%s%s", programFolder.GetString(), kDownloadFolder);
    return FALSE;
  }
  request->strFileName = fileName;
  // A null prefix gives a URL made of the bare file name.
  request->strUrl = CString(urlPrefix != nullptr ? urlPrefix : "") + fileName;
  request->strLocalPath = programFolder + kDownloadFolder + fileName;
  request->strProgramFolder = programFolder;
  return TRUE;
}

}  // namespace

// [SECTION] Download requests

BOOL CreateDownloadFolder(const CString& programFolder) {
  return MakeFolder(programFolder + kDownloadFolder) ? TRUE : FALSE;
}

BOOL BuildLobbyUpdateRequest(const char* urlPrefix, const char* updateFile, size_t fieldSize,
                             const CString& programFolder, SDownloadRequest* request) {
  if (!IsSafeBaseName(updateFile, fieldSize)) {
    OutputError(kLogError, kUpdaterHandOffSource, __LINE__, "服务器给的更新文件名不合法");
    return FALSE;
  }
  return BuildRequest(urlPrefix, updateFile, programFolder, request);
}

BOOL BuildGameDownloadRequest(const char* urlPrefix, const char* gameName, size_t fieldSize, BOOL update,
                              const CString& programFolder, SDownloadRequest* request) {
  if (!IsSafeBaseName(gameName, fieldSize)) {
    OutputError(kLogError, kUpdaterHandOffSource, __LINE__, "服务器给的游戏名不合法");
    return FALSE;
  }
  CString name;
  // Example: the game "Chess" gives "Update_Chess.exe" for an update and "Setup_Chess.exe"
  // otherwise.
  name.Format(update ? "Update_%s.exe" : "Setup_%s.exe", gameName);
  return BuildRequest(urlPrefix, name, programFolder, request);
}

// [SECTION] Starting downloaded programs

BOOL HandOffToUpdater(const CString& programFolder, const char* fileName, DWORD* processId) {
  const CString download = VerifiedDownload(programFolder, fileName);
  if (download.IsEmpty()) return FALSE;

  // The updater runs from its own folder when it and everything it needs
  // could be copied there, else from the program folder.
  const CString updaterFolder = programFolder + kUpdaterFolder;
  CString startFolder = programFolder;
  bool copied = MakeFolder(updaterFolder);
  // Stops at the first file that fails to copy; any files already copied stay, but the updater
  // then starts from the program folder.
  for (size_t i = 0; copied && i < sizeof kUpdaterFiles / sizeof kUpdaterFiles[0]; ++i) {
    copied = CopyFileOver(programFolder + kUpdaterFiles[i], updaterFolder + kUpdaterFiles[i]);
    if (!copied) {
      OutputError(kLogError, kUpdaterHandOffSource, __LINE__, "无法复制更新程序文件：%s", kUpdaterFiles[i]);
    }
  }
  if (copied) startFolder = updaterFolder;

  const std::vector<std::string> arguments = {(startFolder + kUpdaterFiles[0]).str(),
                                              "-" + OsPathArgument(download).str()};
  return StartProgram(arguments, processId);
}

BOOL RunDownloadedInstaller(const CString& programFolder, const char* fileName, DWORD* processId) {
  const CString download = VerifiedDownload(programFolder, fileName);
  if (download.IsEmpty()) return FALSE;
  const std::string path = platform::MapPath(download.str());
  struct stat st {};
  // Owner read, write and execute are added to whatever bits the file already had, so the
  // installer can be started.
  if (stat(path.c_str(), &st) != 0 || chmod(path.c_str(), (st.st_mode & 0777) | S_IRWXU) != 0) {
    OutputError(kLogError, kUpdaterHandOffSource, __LINE__, "无法启动程序：%s", download.GetString());
    return FALSE;
  }
  return StartProgram({download.str()}, processId);
}
