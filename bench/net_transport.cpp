// The transport against a plain socket, all on 127.0.0.1:
//  - 510-byte frames per second through the transport to a sink, beside a
//    plain blocking-socket writer measured in the same run;
//  - memory per open slot;
//  - the time to open 1,000 connections to a local server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "netclient/AceClientHandler.h"
#include "netclient/AceGameClient.h"
#include "netclient/AceHeaders.h"
#include "tests/support/ProcessMemory.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 200000;
constexpr int kRuns = 7;
constexpr int kConnections = 1000;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

int Listen(int backlog, sockaddr_in* address) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    std::perror("listen");
    std::exit(1);
  }
  *address = a;
  return fd;
}

// Accepts one connection and reads everything until the writer closes.
class Sink {
 public:
  Sink() : listener_(Listen(4, &address_)) {
    thread_ = std::thread([this] {
      const int fd = accept(listener_, nullptr, nullptr);
      std::vector<char> buffer(1 << 16);
      for (;;) {
        const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        received_.fetch_add(static_cast<long long>(n), std::memory_order_relaxed);
      }
      close(fd);
    });
  }
  ~Sink() {
    thread_.join();
    close(listener_);
  }
  const sockaddr_in& address() const { return address_; }
  void WaitFor(long long bytes) const {
    while (received_.load(std::memory_order_relaxed) < bytes) std::this_thread::yield();
  }

 private:
  sockaddr_in address_;
  int listener_;
  std::thread thread_;
  std::atomic<long long> received_{0};
};

std::string FrameBytes() {
  std::string frame(ORV_FRAME_SIZE, '\0');
  ORV_PK_HEADER header;
  header.wPartFlag = ORV_PART_SINGLE;
  header.wSize = 200;
  header.wPartIndex = 200;
  header.wCommand = CMD_PING;
  std::memcpy(&frame[0], &header, sizeof header);
  return frame;
}

// A blocking socket, one send() per frame, as a program without the
// transport would write.
double PlainFramesPerSecond() {
  Sink sink;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&sink.address()), sizeof(sockaddr_in)) != 0) {
    std::perror("connect");
    std::exit(1);
  }
  const std::string frame = FrameBytes();
  const auto start = Clock::now();
  for (int i = 0; i < kFrames; ++i) {
    size_t done = 0;
    while (done < frame.size()) {
      const ssize_t n = send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
      if (n <= 0) std::exit(1);
      done += static_cast<size_t>(n);
    }
  }
  sink.WaitFor(static_cast<long long>(kFrames) * ORV_FRAME_SIZE);
  const double seconds = Seconds(start);
  close(fd);
  return kFrames / seconds;
}

// Packets made and queued as the player object does, kept below the queue
// limit the way a real owner's pace keeps them.
double TransportFramesPerSecond() {
  Sink sink;
  const int index = GetAceGameClient().Connect(sink.address());
  if (index < 0) {
    std::fprintf(stderr, "connect failed: %d\n", index);
    std::exit(1);
  }
  CAceCCharacter* slot = GetAceGameClient().GetSlot(index);
  const std::string frame = FrameBytes();
  const auto start = Clock::now();
  for (int i = 0; i < kFrames; ++i) {
    if (i % 64 == 0)
      while (slot->GetSendCount() > ACE_MAX_QUEUE_PACKS / 2) std::this_thread::yield();
    ORV_PK_HEADER* pack = CreatePack();
    std::memcpy(static_cast<void*>(pack), frame.data(), 200);
    slot->AddSendPack(pack);
  }
  sink.WaitFor(static_cast<long long>(kFrames) * ORV_FRAME_SIZE);
  const double seconds = Seconds(start);
  slot->Release();
  return kFrames / seconds;
}

void OpenConnections() {
  sockaddr_in address;
  const int listener = Listen(kConnections + 16, &address);
  std::vector<int> accepted;
  std::thread acceptor([&] {
    while (static_cast<int>(accepted.size()) < kConnections) {
      const int fd = accept(listener, nullptr, nullptr);
      if (fd < 0) break;
      accepted.push_back(fd);
      // Each connection says something once, so that it reads as in use.
      send(fd, FrameBytes().data(), ORV_FRAME_SIZE, MSG_NOSIGNAL);
    }
  });

  const long before = orvtest::ProcessMemoryKb("VmRSS:");
  std::vector<int> slots;
  const auto start = Clock::now();
  for (int i = 0; i < kConnections; ++i) {
    const int index = GetAceGameClient().Connect(address);
    if (index < 0) {
      std::fprintf(stderr, "connect %d failed: %d\n", i, index);
      std::exit(1);
    }
    slots.push_back(index);
  }
  const double seconds = Seconds(start);
  acceptor.join();
  // Let every connection read its frame, so its assembly buffer exists
  // (the network thread then frees the frames, which have no owner).
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long after = orvtest::ProcessMemoryKb("VmRSS:");

  std::printf("open_1000_connections: %.1f ms (%.0f connects/s)\n", seconds * 1000, kConnections / seconds);
  std::printf("memory_per_slot: %zu bytes in the table (slot), %zu bytes per open connection "
              "(handler %zu + assembly buffer %d)\n",
              sizeof(CAceCCharacter), sizeof(CAceClientHandler) + ACE_ASSEMBLY_BUFFER_SIZE, sizeof(CAceClientHandler),
              ACE_ASSEMBLY_BUFFER_SIZE);
  std::printf("memory_per_open_connection_measured: %.0f bytes of resident memory\n",
              (after - before) * 1024.0 / kConnections);
  for (int index : slots) GetAceGameClient().GetSlot(index)->Release();
  for (int fd : accepted) close(fd);
  close(listener);
}

}  // namespace

int main() {
  // The transport's per-connection lines would drown the figures.
  ACE_LOG_MSG->priority_mask(LM_ERROR | LM_CRITICAL | LM_ALERT | LM_EMERGENCY, ACE_Log_Msg::PROCESS);
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  if (AceClientBuild() != 1) {
    std::fprintf(stderr, "the transport did not start\n");
    return 1;
  }

  // Runs alternate which writer goes first; the figures are medians, with
  // the best run beside them.
  std::vector<double> plain, transport;
  for (int run = 0; run < kRuns; ++run) {
    if (run % 2 == 0) {
      plain.push_back(PlainFramesPerSecond());
      transport.push_back(TransportFramesPerSecond());
    } else {
      transport.push_back(TransportFramesPerSecond());
      plain.push_back(PlainFramesPerSecond());
    }
  }
  std::sort(plain.begin(), plain.end());
  std::sort(transport.begin(), transport.end());
  const double p = plain[kRuns / 2];
  const double t = transport[kRuns / 2];
  std::printf("plain_blocking_writer: %.0f frames/s (%.1f MB/s; best %.0f)\n", p, p * ORV_FRAME_SIZE / 1e6,
              plain.back());
  std::printf("transport: %.0f frames/s (%.1f MB/s; best %.0f)\n", t, t * ORV_FRAME_SIZE / 1e6, transport.back());
  std::printf("transport_vs_plain: %.0f%% of the median, %.0f%% of the best (goal: at least 80%%)\n", 100.0 * t / p,
              100.0 * transport.back() / plain.back());

  OpenConnections();
  AceClientRelease();
  return 0;
}
