// The real page process (OrvHtmlPage) for the tests that speak to it bare,
// as a pane would: started as a pane starts it, its answers read as
// frames; or started where the names of a hosts file of the test's own
// resolve (its own user and mount namespaces, that file over /etc/hosts),
// for pages on many host names.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lobby/pagehost/PageProcess.h"
#include "lobby/skin/HtmlCtrl.h"
#include "lobby/webpage/PageChannel.h"
#include "platform/core/Process.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PictureFiles.h"

namespace realpage {

// The page process's arguments that let it connect to the servers of
// `urls`, as a pane's process may connect to its page's.
inline std::vector<std::string> ServersOf(const std::vector<std::string>& urls) {
  std::vector<std::string> arguments;
  for (const std::string& url : urls) {
    for (const std::string& argument : CPageProcess::PageArguments(url)) arguments.push_back(argument);
  }
  return arguments;
}

// Whether this process may make a user namespace with a mount namespace
// of its own (some systems keep them from users).
inline bool MayMakeNamespaces() {
  const pid_t child = fork();
  if (child == 0) _exit(unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace detail {

// The routines below run in a child between fork and exec (or exit), so
// they make system calls only.

inline bool WriteText(const char* path, const char* text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  const bool written = fd >= 0 && write(fd, text, strlen(text)) == static_cast<ssize_t>(strlen(text));
  if (fd >= 0) close(fd);
  return written;
}

// The maps of a user namespace in which this process's user and group are
// root, made before a fork.
struct RootMaps {
  RootMaps() {
    snprintf(uid, sizeof uid, "0 %u 1", static_cast<unsigned>(getuid()));
    snprintf(gid, sizeof gid, "0 %u 1", static_cast<unsigned>(getgid()));
  }
  char uid[64];
  char gid[64];
};

// Makes the calling process root of a user namespace of its own, with the
// other namespaces `flags` names.
inline bool UnshareAsRoot(int flags, const RootMaps& maps) {
  return unshare(CLONE_NEWUSER | flags) == 0 && WriteText("/proc/self/setgroups", "deny") &&
         WriteText("/proc/self/uid_map", maps.uid) && WriteText("/proc/self/gid_map", maps.gid);
}

// Every signal at its default, none blocked.
inline void DefaultSignals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
}

// `channel` on 3 and `memory` on 4 (by way of 10 and 11, so that placing
// the one never closes the other), /dev/null on 0-2.
inline bool PlaceDescriptors(int channel, int memory) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  return null >= 0 && dup2(channel, 10) == 10 && dup2(memory, 11) == 11 &&
         dup2(10, pagechannel::kChannelFd) == pagechannel::kChannelFd &&
         dup2(11, pagechannel::kPictureFd) == pagechannel::kPictureFd && dup2(null, 0) == 0 && dup2(null, 1) == 1 &&
         dup2(null, 2) == 2;
}

// Runs `argv` with `envp` and no descriptor past the pictures'.
[[noreturn]] inline void ExecPlaced(char* const* argv, char* const* envp) {
  for (int fd = pagechannel::kPictureFd + 1; fd < 1024; ++fd) close(fd);
  execve(argv[0], argv, envp);
  _exit(127);
}

// The page program started as SpawnPageProgram starts it (the channel on
// 3, the pictures on 4, /dev/null on 0-2, a session of its own, no signal
// blocked), in namespaces of its own where `hosts` is /etc/hosts.
inline pid_t SpawnWithHosts(const std::string& program, int channel, int memory, const std::string& hosts,
                            const std::vector<std::string>& environment, const std::vector<std::string>& arguments) {
  const RootMaps maps;
  std::vector<std::string> command{program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = platform::ExecList(command);
  std::vector<char*> envp = platform::ExecList(environment);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  DefaultSignals();
  if (!PlaceDescriptors(channel, memory) || setsid() < 0 || !UnshareAsRoot(CLONE_NEWNS, maps) ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount(hosts.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0) {
    _exit(127);
  }
  ExecPlaced(argv.data(), envp.data());
}

// A picture memory of the size the channel names, for a page process;
// `pictures`, when given, receives it mapped for reading (MAP_FAILED when
// it could not be). -1 when it could not be made.
inline int PictureMemory(void** pictures) {
  const int memory = CPageProcess::MakePictureMemory();
  if (memory >= 0 && pictures != nullptr) {
    *pictures = mmap(nullptr, pagechannel::kPictureMemoryBytes, PROT_READ, MAP_SHARED, memory, 0);
  }
  return memory;
}

}  // namespace detail

// Starts the page process on `channel`, its end of the channel, with a
// picture memory of the size the channel names, and `arguments`;
// `pictures`, when given, receives that memory mapped for reading
// (MAP_FAILED when it could not be). With `hosts`, the file's names
// resolve for it (MayMakeNamespaces must hold). Its pid, or -1 when it did
// not start.
inline pid_t Spawn(int channel, void** pictures = nullptr, const std::vector<std::string>& arguments = {},
                   const std::string& hosts = std::string()) {
  const int memory = detail::PictureMemory(pictures);
  if (memory < 0) return -1;
  pid_t pid = -1;
  const std::string program = orvtest::BuiltProgram(kHtmlPageProgram);
  if (hosts.empty()) {
    if (CPageProcess::SpawnPageProgram(program, channel, memory, CPageProcess::PageEnvironment(), &pid, arguments) !=
        0) {
      pid = -1;
    }
  } else {
    pid = detail::SpawnWithHosts(program, channel, memory, hosts, CPageProcess::PageEnvironment(), arguments);
  }
  close(memory);
  return pid;
}

// The pane's side of a page process, bare: the process, the pane's end of
// their channel and the process's picture memory mapped for reading, each
// ended with it (the process killed and waited for).
struct PaneSide {
  PaneSide() = default;
  ~PaneSide() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (channel >= 0) close(channel);
    if (pictures != MAP_FAILED) munmap(pictures, pagechannel::kPictureMemoryBytes);
  }
  PaneSide(const PaneSide&) = delete;
  PaneSide& operator=(const PaneSide&) = delete;

  // Makes the channel and starts the process by `spawn(its end of the
  // channel, &pictures)`, which answers its pid as Spawn does: whether it
  // started with its picture memory.
  template <typename SpawnOn>
  bool Start(SpawnOn spawn) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    channel = pair[0];
    pid = spawn(pair[1], &pictures);
    close(pair[1]);
    return pid > 0 && pictures != MAP_FAILED;
  }

  // Sends `frame` whole on the channel; false when it could not.
  bool Send(const std::string& frame) const {
    for (size_t at = 0; at < frame.size();) {
      const ssize_t n = send(channel, frame.data() + at, frame.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<size_t>(n);
    }
    return true;
  }

  // The colour at (x, y) of the page in `picture`, one the process drew in
  // its memory; white off it.
  COLORREF Pixel(const pagechannel::PictureRecord& picture, int x, int y) const {
    if (x < 0 || x >= picture.width || y < picture.top || y - picture.top >= picture.height) {
      return RGB(255, 255, 255);
    }
    const size_t row = static_cast<size_t>(y - picture.top);
    const BYTE* pixel = static_cast<const BYTE*>(pictures) + picture.slot * pagechannel::kSlotBytes +
                        (row * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
    return RGB(pixel[2], pixel[1], pixel[0]);
  }

  pid_t pid = -1;
  int channel = -1;  // the pane's end
  void* pictures = MAP_FAILED;
};

// A page of pictures on many host names: each 8 x 8 pixels of
// kNamePicture, 16 a row, 20 pixels apart from the page's top left.
struct NamesPage {
  static constexpr COLORREF kNamePicture = RGB(0x33, 0x66, 0xCC);
  // A picture's file.
  static std::string Picture() { return orvtest::MakeBmp24(8, 8, [](int, int) { return 0x3366CCu; }); }

  // Lays the page out with a picture from each of `urls`.
  void LayOut(const std::vector<std::string>& urls) {
    html = "<html><body style=\"margin:0\">";
    middles.clear();
    for (size_t i = 0; i < urls.size(); ++i) {
      const int x = 6 + 20 * static_cast<int>(i % 16);
      const int y = 6 + 20 * static_cast<int>(i / 16);
      middles.emplace_back(x + 4, y + 4);
      html += "<img src=\"" + urls[i] + "\" style=\"position:absolute;left:" + std::to_string(x) +
              "px;top:" + std::to_string(y) + "px\" width=8 height=8>";
    }
    html += "</body></html>";
  }

  std::string html;
  std::string url;    // where it is served, when the routine that made it serves it
  std::string hosts;  // a hosts file's text that names them, when made for one
  std::vector<std::pair<int, int>> middles;  // of each picture, on the page
};

// The page of pictures on `names` host names, all of them 127.0.0.1, its
// pictures served by `server`, and the hosts file that names them.
inline NamesPage PicturesOnNames(orvtest::LocalHttpServer& server, int names) {
  orvtest::LocalHttpServer::Reply picture;
  picture.body = NamesPage::Picture();
  NamesPage page;
  page.hosts = "127.0.0.1 localhost\n";
  std::vector<std::string> urls;
  for (int i = 0; i < names; ++i) {
    const std::string name = "picture" + std::to_string(i) + ".names.test";
    const std::string path = "/p" + std::to_string(i) + ".bmp";
    server.Set(path, picture);
    page.hosts += "127.0.0.1 " + name + "\n";
    urls.push_back("http://" + name + ":" + std::to_string(server.port()) + path);
  }
  page.LayOut(urls);
  return page;
}

// Reads what the channel has, waiting at most `ms` for it, and hands each
// whole frame to `take`; false once the channel has closed.
inline bool ReadFrames(int channel, int ms, pagechannel::FrameReader* reader,
                       const std::function<void(DWORD type, const std::string& payload)>& take) {
  pollfd p{channel, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return true;
  char block[65536];
  const ssize_t n = read(channel, block, sizeof block);
  if (n <= 0) return false;
  reader->Add(block, static_cast<size_t>(n));
  DWORD type = 0;
  std::string payload;
  while (reader->Next(&type, &payload)) take(type, payload);
  return true;
}

}  // namespace realpage
