// A program that the process tests start. It reports what it was given and
// takes part in the named objects and window messages of another process.
//
//   args OUT            writes its arguments (NUL-separated) to OUT, its
//                       command line to OUT.line, its folder to OUT.cwd and
//                       its open descriptors to OUT.fds
//   mutex NAME READY    takes the named mutex, writes "new" or "exists" to
//                       READY, then waits to be killed
//   mutex-return NAME READY  takes the named mutex, writes "new" or
//                       "exists" to READY and returns from main with the
//                       handle still open
//   window-return TITLE READY  opens a mailbox TITLE, writes "open" to READY
//                       and returns from main with it still open
//   map-create NAME READY  creates a 1024-byte mapping, fills it with
//                       i * 7 + 1, writes "new" or "exists" to READY, waits
//   map-read NAME OUT   copies the named mapping's first 1024 bytes to OUT
//   copydata OWN PEER OUT  opens a mailbox OWN, sends code 2005 with data
//                       "from helper" to PEER, waits up to 10 s for one
//                       message and writes "<code> <sender> <data>" to OUT
//   quit-signals SIG    watches the quit signals with an answer that never
//                       ends the program, raises signal SIG twice and
//                       returns 0 if it is still there
//
// Named "xdg-open", it writes its arguments to the file named by
// $ORV_STUB_OUT instead.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>

#include "platform/core/core.h"

namespace {

// Written whole, then renamed, so a reader never sees half of it.
void Report(const std::string& path, const std::string& text) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
  }
  rename(temp.c_str(), path.c_str());
}

void WaitToBeKilled() {
  for (int i = 0; i < 600; ++i) usleep(100 * 1000);
}

std::string Arguments(int argc, char** argv, int first) {
  std::string all;
  for (int i = first; i < argc; ++i) {
    all += argv[i];
    all += '\0';
  }
  return all;
}

int DumpArguments(int argc, char** argv, const std::string& out) {
  std::string fds;
  if (DIR* d = opendir("/proc/self/fd")) {
    const int own = dirfd(d);
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.' || atoi(e->d_name) == own) continue;
      fds += std::string(e->d_name) + " ";
    }
    closedir(d);
  }
  char cwd[4096] = "";
  if (getcwd(cwd, sizeof(cwd)) == nullptr) cwd[0] = '\0';
  Report(out + ".fds", fds);
  Report(out + ".cwd", cwd);
  Report(out + ".line", GetCommandLine());
  Report(out, Arguments(argc, argv, 1));
  return 0;
}

int CopyData(const std::string& own, const std::string& peer, const std::string& out) {
  platform::CopyDataMailbox mailbox;
  std::string got;
  if (!mailbox.Open(own, [&](const platform::CopyDataMessage& m) {
        got = std::to_string(m.code) + " " + m.senderTitle + " " + m.data;
      })) {
    return 2;
  }
  static const char kData[] = "from helper";
  COPYDATASTRUCT cds{2005, sizeof(kData) - 1, const_cast<char*>(kData)};
  platform::SendCopyData(peer, own, cds);  // a peer that is not there is the test's business
  for (int i = 0; i < 100 && got.empty(); ++i) {
    pollfd p{mailbox.Descriptor(), POLLIN, 0};
    poll(&p, 1, 100);
    mailbox.Dispatch();
  }
  Report(out, got);
  return got.empty() ? 4 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* slash = strrchr(argv[0], '/');
  if (strcmp(slash != nullptr ? slash + 1 : argv[0], "xdg-open") == 0) {
    const char* out = getenv("ORV_STUB_OUT");
    if (out == nullptr) return 1;
    Report(out, Arguments(argc, argv, 1));
    return 0;
  }
  if (argc < 3) return 1;
  const std::string mode = argv[1];
  if (mode == "args") return DumpArguments(argc, argv, argv[argc - 1]);
  if (mode == "mutex" && argc == 4) {
    HANDLE h = CreateMutex(nullptr, FALSE, argv[2]);
    if (h == nullptr) return 2;
    Report(argv[3], GetLastError() == ERROR_ALREADY_EXISTS ? "exists" : "new");
    WaitToBeKilled();
    return 0;
  }
  if (mode == "mutex-return" && argc == 4) {
    // Reachable until the end, as a program's own handles are.
    static HANDLE kept = CreateMutex(nullptr, FALSE, argv[2]);
    if (kept == nullptr) return 2;
    Report(argv[3], GetLastError() == ERROR_ALREADY_EXISTS ? "exists" : "new");
    return 0;
  }
  if (mode == "window-return" && argc == 4) {
    // Never closed, as a window left open at exit.
    static auto* kept = new platform::CopyDataMailbox;
    if (!kept->Open(argv[2], nullptr)) return 2;
    Report(argv[3], "open");
    return 0;
  }
  if (mode == "map-create" && argc == 4) {
    HANDLE h = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1024, argv[2]);
    if (h == nullptr) return 2;
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    auto* view = static_cast<BYTE*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (view == nullptr) return 3;
    if (!existed) {
      for (int i = 0; i < 1024; ++i) view[i] = static_cast<BYTE>(i * 7 + 1);
    }
    UnmapViewOfFile(view);
    Report(argv[3], existed ? "exists" : "new");
    WaitToBeKilled();
    return 0;
  }
  if (mode == "map-read" && argc == 4) {
    HANDLE h = OpenFileMapping(FILE_MAP_READ, FALSE, argv[2]);
    if (h == nullptr) {
      Report(argv[3], "missing");
      return 0;
    }
    const auto* view = static_cast<const char*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 1024));
    if (view == nullptr) return 3;
    Report(argv[3], std::string(view, 1024));
    UnmapViewOfFile(view);
    CloseHandle(h);
    return 0;
  }
  if (mode == "copydata" && argc == 5) return CopyData(argv[2], argv[3], argv[4]);
  if (mode == "quit-signals" && argc == 3) {
    if (!platform::WatchQuitSignals([](int) {})) return 2;
    const int sig = atoi(argv[2]);
    raise(sig);
    raise(sig);
    platform::StopWatchingQuitSignals();
    return 0;
  }
  return 1;
}
