// A network of the test's own, where the page process looks its names up
// as it would on the web: with the C library's resolver, over UDP, from a
// name server at 127.0.0.1:53 (the resolver asks port 53 only), and
// fetches over https from 127.0.0.1:443. The network is a user and network
// namespace made for it, whose loopback no other program reaches, so its
// ports are free whatever the machine runs. Its sockets are made inside
// it and handed to the test, whose servers (DnsServerDouble,
// LocalHttpsServer) serve them on threads of the test's own; a process
// that enters it sees, over the system's files, a resolv.conf naming that
// server, a hosts file of localhost only, a name service that reads files
// then asks the server, and the test's authority as libcurl's
// certificates. HttpsNames serves it as the web of https names.
#pragma once

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lobby/pagehost/PageProcess.h"
#include "lobby/skin/HtmlCtrl.h"
#include "lobby/webpage/PageChannel.h"
#include "platform/core/Process.h"
#include "tests/lobby/htmlpage/RealPageProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DnsServerDouble.h"
#include "tests/support/HangBound.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/TestSupport.h"

namespace privatenet {

namespace detail {

inline sockaddr_in LoopbackAt(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// What the child that makes the network needs, all made before it is.
struct NetworkPlan {
  realpage::detail::RootMaps maps;
  size_t uidBytes = strlen(maps.uid);
  size_t gidBytes = strlen(maps.gid);
  ifreq loopback{};
  sockaddr_in nameServer = LoopbackAt(53);
  sockaddr_in https = LoopbackAt(443);
  int channel = -1;  // the test's end is the other of the pair
  char byte = 'n';
  iovec data{&byte, 1};
  char control[CMSG_SPACE(4 * sizeof(int))] = {};
  msghdr message{};
  int* fds = nullptr;  // the four handed over, in `control`
};

// The routines below run in the child that makes the network, made by
// the clone call itself rather than by fork, and make the kernel's calls
// themselves: a process of more than one thread cannot make a user
// namespace, and ThreadSanitizer starts a thread of its own in a child
// forked from a process of one thread. So no code of a sanitizer's runs
// in the child, and it has one thread whatever build it is of.
#define ORV_NETWORK_CHILD __attribute__((noinline, no_sanitize("thread")))

[[noreturn]] ORV_NETWORK_CHILD inline void EndNetworkChild(int code) {
  syscall(SYS_exit_group, code);
  __builtin_unreachable();
}

ORV_NETWORK_CHILD inline bool WriteKernelFile(const char* path, const char* text, size_t bytes) {
  const long fd = syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CLOEXEC);
  const bool written = fd >= 0 && syscall(SYS_write, fd, text, bytes) == static_cast<long>(bytes);
  if (fd >= 0) syscall(SYS_close, fd);
  return written;
}

// A user and network namespace of the child's own, its user and group
// root there, the loopback up, the name server's and https server's
// sockets bound there; they and the namespaces go to the test.
[[noreturn]] ORV_NETWORK_CHILD inline void MakeNetwork(NetworkPlan& plan) {
  if (syscall(SYS_unshare, CLONE_NEWUSER | CLONE_NEWNET) != 0 ||
      !WriteKernelFile("/proc/self/setgroups", "deny", 4) ||
      !WriteKernelFile("/proc/self/uid_map", plan.maps.uid, plan.uidBytes) ||
      !WriteKernelFile("/proc/self/gid_map", plan.maps.gid, plan.gidBytes)) {
    EndNetworkChild(1);
  }
  const long control = syscall(SYS_socket, AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (control < 0 || syscall(SYS_ioctl, control, SIOCGIFFLAGS, &plan.loopback) != 0) EndNetworkChild(2);
  plan.loopback.ifr_flags = static_cast<short>(plan.loopback.ifr_flags | IFF_UP);
  if (syscall(SYS_ioctl, control, SIOCSIFFLAGS, &plan.loopback) != 0) EndNetworkChild(3);
  const long names = syscall(SYS_socket, AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const long https = syscall(SYS_socket, AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const long user = syscall(SYS_openat, AT_FDCWD, "/proc/self/ns/user", O_RDONLY | O_CLOEXEC);
  const long net = syscall(SYS_openat, AT_FDCWD, "/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
  if (names < 0 || https < 0 || user < 0 || net < 0 ||
      syscall(SYS_bind, names, &plan.nameServer, sizeof plan.nameServer) != 0 ||
      syscall(SYS_bind, https, &plan.https, sizeof plan.https) != 0 || syscall(SYS_listen, https, 256) != 0) {
    EndNetworkChild(4);
  }
  plan.fds[0] = static_cast<int>(names);
  plan.fds[1] = static_cast<int>(https);
  plan.fds[2] = static_cast<int>(user);
  plan.fds[3] = static_cast<int>(net);
  EndNetworkChild(syscall(SYS_sendmsg, plan.channel, &plan.message, 0) == 1 ? 0 : 5);
}

#undef ORV_NETWORK_CHILD

// Where libcurl reads the certificates it trusts.
inline std::string CertificateBundle() {
  std::string bundle = "/etc/ssl/certs/ca-certificates.crt";
  CURL* easy = curl_easy_init();
  char* where = nullptr;
  if (easy != nullptr && curl_easy_getinfo(easy, CURLINFO_CAINFO, &where) == CURLE_OK && where != nullptr) {
    bundle = where;
  }
  curl_easy_cleanup(easy);
  return bundle;
}

}  // namespace detail

class Network {
 public:
  // The sockets it hands over, in this order.
  enum Socket { kNameServer, kHttps, kSockets };

  // `trusted`: the certificates (PEM) libcurl trusts inside. A child of the
  // test makes the namespaces, brings the loopback up, makes the sockets
  // and hands them over with the namespaces, then ends (detail::MakeNetwork);
  // one that cannot is known at once, as it ends.
  explicit Network(const std::string& trusted) {
    const std::pair<std::string, std::string> files[] = {
        {"nameserver 127.0.0.1\n", "/etc/resolv.conf"},
        {"127.0.0.1 localhost\n::1 localhost\n", "/etc/hosts"},
        {"passwd: files\ngroup: files\nhosts: files dns\n", "/etc/nsswitch.conf"},
        {orvtest::ReadFile(trusted), detail::CertificateBundle()},
    };
    for (const auto& file : files) {
      const std::string ours = m_files / std::to_string(m_over.size());
      orvtest::WriteFile(ours, file.first);
      m_over.emplace_back(ours, file.second);
    }
    detail::NetworkPlan plan;
    strcpy(plan.loopback.ifr_name, "lo");
    plan.message.msg_iov = &plan.data;
    plan.message.msg_iovlen = 1;
    plan.message.msg_control = plan.control;
    plan.message.msg_controllen = sizeof plan.control;
    cmsghdr* rights = CMSG_FIRSTHDR(&plan.message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(4 * sizeof(int));
    plan.fds = reinterpret_cast<int*>(CMSG_DATA(rights));
    // Packets, so that the end of a child that could not make the network
    // reads as the channel's end.
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return;
    plan.channel = pair[1];
    const long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (child == 0) detail::MakeNetwork(plan);
    close(pair[1]);
    int fds[kSockets + 2];
    char control[CMSG_SPACE(sizeof fds)] = {};
    char byte = 0;
    iovec data{&byte, 1};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    pollfd p{pair[0], POLLIN, 0};
    const bool came = child > 0 && poll(&p, 1, orvtest::kHangMs) == 1 && recvmsg(pair[0], &message, MSG_CMSG_CLOEXEC) == 1;
    close(pair[0]);
    if (child > 0) waitpid(static_cast<pid_t>(child), nullptr, 0);
    const cmsghdr* handed = came ? CMSG_FIRSTHDR(&message) : nullptr;
    if (handed == nullptr || handed->cmsg_type != SCM_RIGHTS || handed->cmsg_len != CMSG_LEN(sizeof fds)) return;
    memcpy(fds, CMSG_DATA(handed), sizeof fds);
    for (int i = 0; i < kSockets; ++i) m_sockets[i] = fds[i];
    m_userNamespace = fds[kSockets];
    m_netNamespace = fds[kSockets + 1];
  }
  ~Network() {
    for (const int fd : {m_sockets[0], m_sockets[1], m_userNamespace, m_netNamespace}) {
      if (fd >= 0) close(fd);
    }
  }
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  // False when the system keeps user namespaces from users.
  bool ok() const { return m_netNamespace >= 0; }
  // The socket `which`, made in the network, for a server to take over:
  // the name server's (UDP, 127.0.0.1:53), the https server's (TCP,
  // listening on 127.0.0.1:443). -1 once taken.
  int Take(Socket which) {
    const int fd = m_sockets[which];
    m_sockets[which] = -1;
    return fd;
  }

  // Moves the calling process, which must have one thread (a child just
  // forked), into the network, with a mount namespace of its own where the
  // network's files lie over the system's. In a child: system calls only.
  bool Enter() const {
    if (setns(m_userNamespace, CLONE_NEWUSER) != 0 || setns(m_netNamespace, CLONE_NEWNET) != 0 ||
        unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return false;
    }
    for (const auto& over : m_over) {
      if (mount(over.first.c_str(), over.second.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    }
    return true;
  }

  // Starts the page program (or `program`, in its place) in the network
  // as a pane starts it (its channel on 3, its pictures on 4, /dev/null on
  // 0-2, a session of its own, no signal blocked, the page process's
  // environment); `pictures`, when given, receives its picture memory
  // mapped for reading. Its pid, or -1.
  pid_t Spawn(int channel, void** pictures = nullptr, const std::vector<std::string>& arguments = {},
              const std::string& program = std::string()) const {
    const int memory = realpage::detail::PictureMemory(pictures);
    if (memory < 0) return -1;
    std::vector<std::string> command{program.empty() ? orvtest::BuiltProgram(kHtmlPageProgram) : program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::vector<std::string> environment = CPageProcess::PageEnvironment();
    std::vector<char*> argv = platform::ExecList(command);
    std::vector<char*> envp = platform::ExecList(environment);
    const pid_t pid = fork();
    if (pid == 0) {
      realpage::detail::DefaultSignals();
      // Before the descriptors are placed, which could land on the
      // namespaces'.
      if (!Enter()) _exit(127);
      if (!realpage::detail::PlaceDescriptors(channel, memory) || setsid() < 0) _exit(127);
      realpage::detail::ExecPlaced(argv.data(), envp.data());
    }
    close(memory);
    return pid;
  }

 private:
  orvtest::TempDir m_files;
  std::vector<std::pair<std::string, std::string>> m_over;  // a file of ours, the system's it lies over
  int m_sockets[kSockets] = {-1, -1};
  int m_userNamespace = -1;
  int m_netNamespace = -1;
};

// The network as the web of https names, for the tests and the benchmark
// that look names up from a name server: the name server double and an
// https server on threads of this process, the server's certificate for
// every name under names.test, and the pages' own name, page.names.test,
// known. Its servers are null where the network could not be made.
struct HttpsNames {
  HttpsNames() {
    if (!network.ok()) return;
    names = std::make_unique<orvtest::DnsServerDouble>(network.Take(Network::kNameServer));
    https = std::make_unique<orvtest::LocalHttpsServer>(ca, std::vector<int>{network.Take(Network::kHttps)},
                                                        "DNS:*.names.test");
    names->Add("page.names.test", "127.0.0.1");
  }
  bool ok() const { return names != nullptr; }

  // A page of pictures (realpage::NamesPage) on `count` https names of its
  // own, "picture<i>-n<tag>.names.test", each known to the name server,
  // its pictures served; the page served at page.names.test's
  // "/names<tag>.html", its url.
  realpage::NamesPage PicturesOnNames(int count, const std::string& tag) {
    const std::string picture = realpage::NamesPage::Picture();
    std::vector<std::string> urls;
    for (int i = 0; i < count; ++i) {
      const std::string name = "picture" + std::to_string(i) + "-n" + tag + ".names.test";
      const std::string path = "/p" + std::to_string(i) + ".bmp";
      names->Add(name, "127.0.0.1");
      https->Set(path, picture, "image/bmp");
      urls.push_back("https://" + name + path);
    }
    realpage::NamesPage page;
    page.LayOut(urls);
    const std::string path = "/names" + tag + ".html";
    https->Set(path, page.html, "text/html");
    page.url = "https://page.names.test" + path;
    return page;
  }

  orvtest::TestCertificateAuthority ca;
  Network network{ca.caFile()};
  std::unique_ptr<orvtest::DnsServerDouble> names;
  std::unique_ptr<orvtest::LocalHttpsServer> https;
};

}  // namespace privatenet
