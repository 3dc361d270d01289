// Processes: the running program's name, command line and id, starting
// other programs, and opening web addresses.
//
// Programs are started from an argument vector with posix_spawn, never
// through a shell, so no character of an argument has a meaning beyond
// itself. A command line in the original's form is split into its
// arguments first, by the rules the original's C runtime uses to build
// argv: blanks separate arguments, double quotes group, 2n backslashes
// before a quote give n backslashes and an open/close quote, 2n+1 give n
// backslashes and a literal quote, and other backslashes are plain
// characters (so system paths pass unchanged). GetCommandLine rebuilds
// this process's command line by the same rules, so an argument list
// survives the trip from CreateProcess to the started program's
// GetCommandLine.
//
// Text in the system's code is GBK: arguments leave as UTF-8 and come back
// as GBK, and program paths are system paths (platform::MapPath).
//
// Started programs keep only the standard input, output and error of the
// starter; every other descriptor is closed in them. The platform reaps
// every program it starts, so none is left as a zombie whether or not its
// handle is kept.
//
// Limits: web links open through xdg-open, http and https only.
// Depends on: posix_spawn; Sync.h for the process handles.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Sync.h"
#include "platform/core/WinTypes.h"

// What the starter may ask of the new program's window. Accepted and not
// used: the started program decides for itself.
struct STARTUPINFO {
  DWORD cb;
  DWORD dwFlags;
  WORD wShowWindow;
};
typedef STARTUPINFO* LPSTARTUPINFO;

struct PROCESS_INFORMATION {
  HANDLE hProcess;  // signalled when the program has ended; close it
  HANDLE hThread;   // always NULL: no thread objects of other processes
  DWORD dwProcessId;
  DWORD dwThreadId;  // the id of its first thread, which is its process id
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

DWORD GetCurrentProcessId();

// The full system path of the running program (`module` must be NULL), as
// the folder platform::GetProgramFolder gives plus the program's file name.
// Copies at most size - 1 bytes and always terminates; the result is the
// number of bytes copied, or `size` with ERROR_INSUFFICIENT_BUFFER when the
// name was cut.
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);

// This process's command line (see above), built once; valid for the
// process's life.
LPSTR GetCommandLine();

// Starts a program. The program is `applicationName` when given, else the
// first argument of `commandLine`; a program path without a folder is
// taken from the current folder, not searched for. `environment` must be
// NULL (the new program gets ours); `currentDirectory` NULL keeps ours.
// Handle inheritance, creation flags and `startupInfo` have no effect
// here. `processInformation` may be NULL when its handle is not wanted.
// FALSE with GetLastError() when the program cannot be started (for
// example ERROR_FILE_NOT_FOUND or ERROR_ACCESS_DENIED).
BOOL CreateProcess(LPCSTR applicationName, LPCSTR commandLine, void* processAttributes, void* threadAttributes,
                   BOOL inheritHandles, DWORD creationFlags, void* environment, LPCSTR currentDirectory,
                   LPSTARTUPINFO startupInfo, LPPROCESS_INFORMATION processInformation);

// Results of ShellExecute at or below 32 are failures.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// Opens a web address in the user's browser: `operation` NULL or "open",
// `file` an http:// or https:// address without blanks or control
// characters, no parameters. The address goes to xdg-open as its one
// argument. Anything else is refused (SE_ERR_ACCESSDENIED): a text from a
// server or a chat line can never name a local file or program to run.
// SE_ERR_NOASSOC when xdg-open cannot be started; a value above 32 on
// success.
HINSTANCE ShellExecute(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                       INT showCommand);

namespace platform {

// The arguments of a command line (rules above).
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
// The command line that SplitCommandLine turns back into `arguments`.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// The character set of the user's locale (LC_CTYPE from the environment)
// as iconv names it; "UTF-8" where the locale is plain ASCII ("C", POSIX),
// since terminals and launchers then still hand over UTF-8.
std::string LocaleCodeset();
// One program argument, as it arrived in `codeset`, in the system's code.
// An argument that is not valid in `codeset` but already valid GBK is kept
// as it is. False, with `*out` untouched, when it is neither, or when it is
// valid in `codeset` but holds a character GBK cannot express: the caller
// refuses it rather than pass on a mangled text.
bool ArgumentToSystemCode(const std::string& argument, const std::string& codeset, std::string* out);

// `items` as exec and posix_spawn take an argument or environment list:
// pointers into the strings, which must outlive it, then NULL.
std::vector<char*> ExecList(const std::vector<std::string>& items);

}  // namespace platform
