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

inline int BoundSocket(int type, uint16_t port) {
  const int s = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  if (type == SOCK_STREAM && listen(s, 256) != 0) return -1;
  return s;
}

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
  // and hands them over with the namespaces, then ends.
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
    const realpage::detail::RootMaps maps;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
      close(pair[0]);
      if (!realpage::detail::UnshareAsRoot(CLONE_NEWNET, maps)) _exit(1);
      const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      ifreq loopback{};
      strcpy(loopback.ifr_name, "lo");
      if (control < 0 || ioctl(control, SIOCGIFFLAGS, &loopback) != 0) _exit(2);
      loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
      if (ioctl(control, SIOCSIFFLAGS, &loopback) != 0) _exit(3);
      const int fds[] = {detail::BoundSocket(SOCK_DGRAM, 53), detail::BoundSocket(SOCK_STREAM, 443),
                         open("/proc/self/ns/user", O_RDONLY | O_CLOEXEC),
                         open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC)};
      for (const int fd : fds) {
        if (fd < 0) _exit(4);
      }
      char control_[CMSG_SPACE(sizeof fds)] = {};
      char byte = 'n';
      iovec data{&byte, 1};
      msghdr message{};
      message.msg_iov = &data;
      message.msg_iovlen = 1;
      message.msg_control = control_;
      message.msg_controllen = sizeof control_;
      cmsghdr* rights = CMSG_FIRSTHDR(&message);
      rights->cmsg_level = SOL_SOCKET;
      rights->cmsg_type = SCM_RIGHTS;
      rights->cmsg_len = CMSG_LEN(sizeof fds);
      memcpy(CMSG_DATA(rights), fds, sizeof fds);
      _exit(sendmsg(pair[1], &message, 0) == 1 ? 0 : 5);
    }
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
    if (child > 0) waitpid(child, nullptr, 0);
    const cmsghdr* rights = came ? CMSG_FIRSTHDR(&message) : nullptr;
    if (rights == nullptr || rights->cmsg_type != SCM_RIGHTS || rights->cmsg_len != CMSG_LEN(sizeof fds)) return;
    memcpy(fds, CMSG_DATA(rights), sizeof fds);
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
