// The running program's name, command line and id; starting programs and
// waiting for them; opening web links.
//
// Limits: see Process.h.
// Depends on: posix_spawn, /proc, waitpid; Sync.h.
#include "platform/core/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Gbk.h"
#include "platform/core/LastError.h"
#include "platform/core/Path.h"

extern char** environ;

namespace platform {

namespace {

// A started program as the reaper and its handle see it: signalled once
// the program has ended and been reaped. pid and pidfd are set before the
// reaper watches it and change no more.
class ProcessObject : public Waitable {
 public:
  ProcessObject() : Waitable(true, false) {}

  pid_t pid = 0;
  int pidfd = -1;  // readable once the program ends; -1 where unsupported
};

// Waits for every program the platform started, so none stays a zombie.
// It waits only for its own children (never "any child"), so code that
// starts and waits for programs by other means is not disturbed.
class Reaper {
 public:
  static Reaper& Instance() {
    static Reaper reaper;
    return reaper;
  }

  void Add(const std::shared_ptr<ProcessObject>& child) {
    std::lock_guard<std::mutex> lock(mutex_);
    children_.push_back(child);
    if (!thread_.Running()) {
      thread_.Join();
      thread_.Start([this] { Run(); });
    }
    wake_.notify_all();
  }

 private:
  void Run() {
    // Wakes at least every 100 ms to notice a stop request.
    constexpr int kSliceMs = 100;
    while (!thread_.StopRequested()) {
      std::vector<std::shared_ptr<ProcessObject>> watched;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (children_.empty()) {
          wake_.wait_for(lock, std::chrono::milliseconds(kSliceMs));
          continue;
        }
        watched = children_;
      }
      std::vector<pollfd> fds;
      for (const auto& c : watched) {
        if (c->pidfd >= 0) fds.push_back(pollfd{c->pidfd, POLLIN, 0});
      }
      // Without pid descriptors, look every 20 ms.
      const int slice = fds.size() == watched.size() ? kSliceMs : 20;
      if (fds.empty()) {
        usleep(slice * 1000);
      } else {
        poll(fds.data(), fds.size(), slice);
      }
      for (const auto& c : watched) {
        int status = 0;
        const pid_t r = waitpid(c->pid, &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) continue;
        if (c->pidfd >= 0) close(c->pidfd);
        c->Set();
        std::lock_guard<std::mutex> lock(mutex_);
        children_.erase(std::find(children_.begin(), children_.end(), c));
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::shared_ptr<ProcessObject>> children_;
  Thread thread_;
};

DWORD SpawnErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case ENOEXEC:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

// Starts `path` with `argv` (UTF-8), in `folder` when not empty, as
// `process`, which the reaper signals when it ends; `search` looks a bare
// program name up in PATH. 0 or an errno value.
int Spawn(const std::string& path, const std::vector<std::string>& argv, const std::string& folder, bool search,
          const std::shared_ptr<ProcessObject>& process) {
  std::vector<char*> args = platform::ExecList(argv);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // Only the standard descriptors pass: sockets, lock files and mappings
  // of this process are none of the new program's business.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // Signals this process ignores (a broken pipe, typically) are the new
  // program's to decide: start it with defaults and nothing blocked.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  const int err = search ? posix_spawnp(&pid, path.c_str(), &actions, &attr, args.data(), environ)
                         : posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err != 0) return err;

  process->pid = pid;
  process->pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  Reaper::Instance().Add(process);
  return 0;
}

bool IsArgBlank(char c) { return c == ' ' || c == '\t'; }

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *prefix) return false;
  }
  return true;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  const char* s = commandLine.c_str();
  const char* end = s + commandLine.size();
  while (true) {
    while (s < end && IsArgBlank(*s)) ++s;
    if (s >= end) break;
    std::string arg;
    bool quoted = false;
    while (s < end && (quoted || !IsArgBlank(*s))) {
      if (*s == '\\') {
        const char* run = s;
        while (run < end && *run == '\\') ++run;
        const size_t count = static_cast<size_t>(run - s);
        if (run < end && *run == '"') {
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg += '"';
            ++run;
          }
        } else {
          arg.append(count, '\\');
        }
        s = run;
      } else if (*s == '"') {
        if (quoted && s + 1 < end && s[1] == '"') {
          arg += '"';
          s += 2;
        } else {
          quoted = !quoted;
          ++s;
        }
      } else {
        // A double-byte character whole: its trail byte may be a '\'.
        const size_t len = (s + 1 < end) ? GbkCharLen(s) : 1;
        arg.append(s, len);
        s += len;
      }
    }
    args.push_back(arg);
  }
  return args;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const auto& arg : arguments) {
    if (!line.empty()) line += ' ';
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
      line += arg;
      continue;
    }
    line += '"';
    size_t backslashes = 0;
    for (const char* p = arg.c_str(); *p != '\0';) {
      const size_t len = GbkCharLen(p);
      if (len == 1 && *p == '\\') {
        ++backslashes;
      } else if (len == 1 && *p == '"') {
        line.append(backslashes * 2 + 1, '\\');
        backslashes = 0;
        line += '"';
      } else {
        line.append(backslashes, '\\');
        backslashes = 0;
        line.append(p, len);
      }
      p += len;
    }
    // Backslashes before the closing quote are doubled so they stay text.
    line.append(backslashes * 2, '\\');
    line += '"';
  }
  return line;
}


namespace {

// `in` from one iconv encoding to another, refusing (false) any invalid,
// truncated or inexpressible character instead of replacing it.
bool ConvertExactly(const char* to, const char* from, const std::string& in, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = &result[0];
  size_t dstLeft = result.size();
  // A positive count means characters were approximated: that is a change
  // of the text too.
  const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  const bool ok = r == 0 && srcLeft == 0;
  iconv_close(cd);
  if (!ok) return false;
  result.resize(result.size() - dstLeft);
  *out = std::move(result);
  return true;
}

}  // namespace

std::string LocaleCodeset() {
  std::string codeset;
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc != static_cast<locale_t>(0)) {
    const char* name = nl_langinfo_l(CODESET, loc);
    if (name != nullptr) codeset = name;
    freelocale(loc);
  }
  if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII") return "UTF-8";
  return codeset;
}

bool ArgumentToSystemCode(const std::string& argument, const std::string& codeset, std::string* out) {
  std::string check;
  if (ConvertExactly("UTF-32LE", codeset.c_str(), argument, &check)) {
    // Valid where it came from: it must come over whole or not at all.
    std::string converted;
    if (!ConvertExactly("GBK", codeset.c_str(), argument, &converted)) return false;
    *out = std::move(converted);
    return true;
  }
  if (!ConvertExactly("UTF-32LE", "GBK", argument, &check)) return false;
  *out = argument;
  return true;
}

std::vector<char*> ExecList(const std::vector<std::string>& items) {
  std::vector<char*> list;
  list.reserve(items.size() + 1);
  for (const std::string& item : items) list.push_back(const_cast<char*>(item.c_str()));
  list.push_back(nullptr);
  return list;
}

}  // namespace platform

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size) {
  if (module != nullptr || fileName == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const std::string path = platform::GetProgramFolder() +
                           platform::ToSystemPath(platform::BaseName(std::string(exe, static_cast<size_t>(n))));
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const size_t copied = std::min<size_t>(path.size(), size - 1);
  memcpy(fileName, path.data(), copied);
  fileName[copied] = '\0';
  if (copied < path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(copied);
}

LPSTR GetCommandLine() {
  static std::string line = [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < raw.size()) {
      size_t stop = raw.find('\0', start);
      if (stop == std::string::npos) stop = raw.size();
      const std::string arg = raw.substr(start, stop - start);
      args.push_back(args.empty() ? platform::ToSystemPath(arg) : platform::Utf8ToGbk(arg));
      start = stop + 1;
    }
    return platform::JoinCommandLine(args);
  }();
  return line.data();
}

BOOL CreateProcess(LPCSTR applicationName, LPCSTR commandLine, void*, void*, BOOL, DWORD, void* environment,
                   LPCSTR currentDirectory, LPSTARTUPINFO, LPPROCESS_INFORMATION processInformation) {
  std::vector<std::string> args = platform::SplitCommandLine(commandLine != nullptr ? commandLine : "");
  const std::string program = applicationName != nullptr ? std::string(applicationName)
                              : args.empty()             ? std::string()
                                                         : args[0];
  if (environment != nullptr || program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = platform::MapPath(program);
  std::vector<std::string> argv;
  argv.push_back(applicationName != nullptr && !args.empty() ? platform::GbkToUtf8(args[0]) : path);
  for (size_t i = 1; i < args.size(); ++i) argv.push_back(platform::GbkToUtf8(args[i]));
  const std::string folder = currentDirectory != nullptr ? platform::MapPath(currentDirectory) : std::string();

  // The handle first: a program once started is never left without the
  // handle that was asked for.
  const auto process = std::make_shared<platform::ProcessObject>();
  HANDLE handle = nullptr;
  if (processInformation != nullptr && (handle = platform::MakeHandle(process)) == nullptr) return FALSE;
  const int err = platform::Spawn(path, argv, folder, false, process);
  if (err != 0) {
    if (handle != nullptr) CloseHandle(handle);
    SetLastError(platform::SpawnErrorFromErrno(err));
    return FALSE;
  }
  if (processInformation != nullptr) {
    processInformation->hProcess = handle;
    processInformation->hThread = nullptr;
    processInformation->dwProcessId = static_cast<DWORD>(process->pid);
    processInformation->dwThreadId = static_cast<DWORD>(process->pid);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, INT) {
  auto result = [](INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); };
  const bool open = operation == nullptr || operation[0] == '\0' ||
                    (platform::StartsWithNoCase(operation, "open") && operation[4] == '\0');
  if (!open || file == nullptr || (parameters != nullptr && parameters[0] != '\0')) return result(SE_ERR_ACCESSDENIED);
  const size_t scheme = platform::StartsWithNoCase(file, "http://")    ? 7
                        : platform::StartsWithNoCase(file, "https://") ? 8
                                                                       : 0;
  if (scheme == 0 || file[scheme] == '\0') return result(SE_ERR_ACCESSDENIED);
  for (const char* p = file; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 0x20 || c == 0x7F) return result(SE_ERR_ACCESSDENIED);
  }
  const std::string url = platform::GbkToUtf8(file);
  const auto opener = std::make_shared<platform::ProcessObject>();
  if (platform::Spawn("xdg-open", {"xdg-open", url}, std::string(), true, opener) != 0) return result(SE_ERR_NOASSOC);
  return result(33);
}
