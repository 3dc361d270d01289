// orv_web_pages_double: a local test double of the platform's web site, so
// that the lobby's web panes show pages when the lobby runs against the
// local server double. It serves the files of one folder (the demo pages:
// start page with notices, title advert, game introductions, a picture) to
// GET and HEAD on 127.0.0.1 and nothing else. It is no site of the platform.
//
//   orv_web_pages_double [--port N] [--root FOLDER] [--quiet]
//
// Without --port the operating system chooses the port; either way it is
// printed. Without --root it serves "web_double_pages" beside the program.
// A path names a file below the folder: "/" and a folder give its
// "index.htm"; a query is ignored; a path with "..", a hidden name or a
// link out of the folder is refused (403), anything missing is 404. Files
// without a known extension go out as HTML ("inerui.do" is a page). One
// request at a time, "Connection: close", each bounded in time and size.
// It runs until it is interrupted.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ProgramFolder.h"

namespace {

std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop.store(true); }

constexpr size_t kMaxRequestHead = 8192;
constexpr int kClientTimeoutMs = 3000;
// The demo pages are a few kilobytes; nothing larger is served.
constexpr off_t kMaxFileBytes = 4 * 1024 * 1024;

int Usage() {
  std::fprintf(stderr, "usage: orv_web_pages_double [--port N] [--root FOLDER] [--quiet]\n");
  return 2;
}

std::string ContentType(const std::string& path) {
  const size_t dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (ext == "png") return "image/png";
  if (ext == "gif") return "image/gif";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "css") return "text/css; charset=utf-8";
  if (ext == "txt") return "text/plain; charset=utf-8";
  return "text/html; charset=utf-8";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The file below `root` that a request target names, "" when the target
// may not name one: no "..", no hidden names, no NUL, nothing outside.
std::string FileOf(const std::string& root, std::string target) {
  const size_t query = target.find_first_of("?#");
  if (query != std::string::npos) target.resize(query);
  if (target.empty() || target[0] != '/') return "";
  std::string path;
  for (size_t i = 0; i < target.size(); ++i) {
    if (target[i] == '%') {
      const int hi = i + 2 < target.size() ? HexValue(target[i + 1]) : -1;
      const int lo = hi >= 0 ? HexValue(target[i + 2]) : -1;
      if (lo < 0) return "";
      path += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      path += target[i];
    }
  }
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return "";
  std::istringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (!part.empty() && part[0] == '.') return "";
  }
  std::string file = root + path;
  struct stat st {};
  if (stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) file += (file.back() == '/' ? "" : "/") + std::string("index.htm");
  // Links may not lead out of the folder.
  char* real = realpath(file.c_str(), nullptr);
  if (real == nullptr) return file;  // missing: 404 below
  const std::string resolved = real;
  free(real);
  if (resolved.compare(0, root.size(), root) != 0 || (resolved.size() > root.size() && resolved[root.size()] != '/'))
    return "";
  return resolved;
}

bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

void Answer(int fd, int status, const std::string& type, const std::string& body, bool head) {
  const char* reason = status == 200 ? "OK" : status == 403 ? "Forbidden" : status == 404 ? "Not Found"
                                            : status == 405 ? "Method Not Allowed" : "Bad Request";
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  if (!head) out += body;
  SendAll(fd, out);
}

// The request head, up to the blank line; "" when it does not come whole
// in time or is too large.
std::string ReadHead(int fd) {
  std::string head;
  char buffer[1024];
  while (head.find("\r\n\r\n") == std::string::npos && head.find("\n\n") == std::string::npos) {
    if (head.size() > kMaxRequestHead) return "";
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kClientTimeoutMs) <= 0) return "";
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return "";
    head.append(buffer, static_cast<size_t>(n));
  }
  return head;
}

// Answers one request; the line to print.
std::string Serve(int fd, const std::string& root) {
  const std::string head = ReadHead(fd);
  std::istringstream line(head.substr(0, head.find('\n')));
  std::string method, target, version;
  line >> method >> target >> version;
  if (method.empty() || target.empty() || version.compare(0, 5, "HTTP/") != 0) {
    Answer(fd, 400, "text/plain", "bad request\n", false);
    return "400 (a request it could not read)";
  }
  const bool headOnly = method == "HEAD";
  if (method != "GET" && !headOnly) {
    Answer(fd, 405, "text/plain", "GET and HEAD only\n", false);
    return "405 " + method + " " + target;
  }
  const std::string file = FileOf(root, target);
  if (file.empty()) {
    Answer(fd, 403, "text/plain", "not served\n", headOnly);
    return "403 " + target;
  }
  struct stat st {};
  std::ifstream in(file, std::ios::binary);
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes || !in) {
    // Literals are GBK in this program.
    Answer(fd, 404, "text/html; charset=gbk",
           "<html><head><meta charset=\"gbk\"></head><body><p>本地演示网页替身没有这一页。</p></body></html>\n",
           headOnly);
    return "404 " + target;
  }
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Answer(fd, 200, ContentType(file), body, headOnly);
  return "200 " + target;
}

}  // namespace

int main(int argc, char* argv[]) {
  int port = 0;
  bool quiet = false;
  std::string root = orvtest::ProgramFolder() + "/web_double_pages";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quiet") {
      quiet = true;
    } else if (i + 1 < argc && arg == "--port") {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || value < 0 || value > 65535) return Usage();
      port = static_cast<int>(value);
    } else if (i + 1 < argc && arg == "--root") {
      root = argv[++i];
    } else {
      return Usage();
    }
  }
  char* real = realpath(root.c_str(), nullptr);
  if (real == nullptr) {
    std::fprintf(stderr, "orv_web_pages_double: no folder %s\n", root.c_str());
    return 1;
  }
  root = real;
  free(real);

  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::fprintf(stderr, "orv_web_pages_double: cannot listen on 127.0.0.1:%d: %s\n", port, std::strerror(errno));
    return 1;
  }
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  std::printf("orv_web_pages_double: local demo web pages (a test double, not the platform's web site)\n");
  std::printf("serving %s on http://127.0.0.1:%d/\n", root.c_str(), ntohs(address.sin_port));
  std::fflush(stdout);
  while (!g_stop.load()) {
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    const std::string done = Serve(client, root);
    close(client);
    if (!quiet) {
      std::printf("web double: %s\n", done.c_str());
      std::fflush(stdout);
    }
  }
  close(listener);
  return 0;
}
