// Messages per second through the player object (CClientCharacter) to the
// test server on 127.0.0.1, for small messages (100 bytes: four packed in a
// frame) and large ones (10,000 bytes: 21 parts each), counted when the
// server has taken them apart. Beside each: the same frames written by a
// plain blocking socket to a server of the same kind, measured in the same
// run.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "netclient/AceCCharacter.h"
#include "netclient/AceGameClient.h"
#include "netclient/character.h"
#include "tests/support/FrameServer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr WORD kCommand = 4500;

struct Load {
  const char* name;
  int payload;
  int messages;
  int perTick;  // messages queued between two Logic calls
};

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

bool WaitForMessages(const orvtest::FrameServer& server, long long count) {
  return orvtest::FrameServer::WaitFor([&] { return server.MessageCount() >= count; }, 120000);
}

// The player object, and what it still holds because its connection's
// queue is full.
class BenchPlayer : public CClientCharacter {
 public:
  size_t Backlog() const { return m_SendList.size(); }
};

double PlayerMessagesPerSecond(const Load& load) {
  orvtest::FrameServer server;
  server.SetEcho(false);
  server.SetKeepMessages(false);
  BenchPlayer player;
  if (player.GetMng()->BuildByServerType(ORV_SERVER_TREE, static_cast<int>(inet_addr("127.0.0.1")), server.port()) !=
      1) {
    std::fprintf(stderr, "connect failed\n");
    std::exit(1);
  }
  CAceCCharacter* slot = player.GetMng()->GetConnection(ORV_SERVER_TREE);
  const std::string payload(static_cast<size_t>(load.payload), 'm');
  const auto start = Clock::now();
  for (int sent = 0; sent < load.messages || player.Backlog() > 0;) {
    // An owner's pace: its next Logic call comes once the connection has
    // written half of what it took, and it queues more once the connection
    // has taken everything it queued before.
    while (slot->GetSendCount() > ACE_QUEUE_WINDOW / 2) std::this_thread::yield();
    if (player.Backlog() == 0)
      for (int i = 0; i < load.perTick && sent < load.messages; ++i, ++sent)
        player.SYS_Message(static_cast<ORV_NET_MESSAGE_ID>(kCommand), ORV_SERVER_TREE, 1, 2, 3, payload.data(),
                           static_cast<WORD>(payload.size()));
    player.Logic();
  }
  if (!WaitForMessages(server, load.messages)) {
    std::fprintf(stderr, "the server did not get every message\n");
    std::exit(1);
  }
  const double seconds = Seconds(start);
  player.Release();
  return load.messages / seconds;
}

// The frames the player object makes for the load, built once.
std::string FramesOf(const Load& load) {
  std::string frames;
  const int size = ORV_PK_HEADER_SIZE + load.payload;
  if (load.payload <= ORV_MAX_FRAME_DATA) {
    const int perFrame = ORV_FRAME_SIZE / size;
    for (int sent = 0; sent < load.messages;) {
      std::string frame;
      for (int i = 0; i < perFrame && sent < load.messages; ++i, ++sent) {
        ORV_PK_HEADER h;
        h.wPartFlag = frame.empty() ? ORV_PART_SINGLE : 0;
        h.wPartIndex = frame.empty() ? static_cast<WORD>(size) : 0;
        h.wSize = static_cast<WORD>(size);
        h.wCommand = kCommand;
        frame += std::string(reinterpret_cast<const char*>(&h), sizeof h) + std::string(load.payload, 'm');
      }
      if (frame.size() > static_cast<size_t>(size)) {
        const WORD total = static_cast<WORD>(frame.size());
        const WORD packed = ORV_PART_PACKED;
        std::memcpy(&frame[0], &packed, 2);
        std::memcpy(&frame[4], &total, 2);
      }
      frame.resize(ORV_FRAME_SIZE, '\0');
      frames += frame;
    }
    return frames;
  }
  const int parts = ORV_PartCount(load.payload);
  for (int m = 0; m < load.messages; ++m) {
    for (int i = 1; i <= parts; ++i) {
      const int slice = std::min(ORV_MAX_FRAME_DATA, load.payload - (i - 1) * ORV_MAX_FRAME_DATA);
      ORV_PK_HEADER h;
      h.wPartFlag = static_cast<WORD>(parts);
      h.wPartIndex = static_cast<WORD>(i);
      h.wSize = static_cast<WORD>(ORV_PK_HEADER_SIZE + slice);
      h.wCommand = kCommand;
      std::string frame = std::string(reinterpret_cast<const char*>(&h), sizeof h) + std::string(slice, 'm');
      frame.resize(ORV_FRAME_SIZE, '\0');
      frames += frame;
    }
  }
  return frames;
}

// A blocking socket that writes the prepared frames, one send() per frame.
double PlainMessagesPerSecond(const Load& load, const std::string& frames) {
  orvtest::FrameServer server;
  server.SetEcho(false);
  server.SetKeepMessages(false);
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  const sockaddr_in address = server.address();
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::perror("connect");
    std::exit(1);
  }
  const auto start = Clock::now();
  for (size_t at = 0; at < frames.size(); at += ORV_FRAME_SIZE) {
    size_t done = 0;
    while (done < static_cast<size_t>(ORV_FRAME_SIZE)) {
      const ssize_t n = send(fd, frames.data() + at + done, ORV_FRAME_SIZE - done, MSG_NOSIGNAL);
      if (n <= 0) std::exit(1);
      done += static_cast<size_t>(n);
    }
  }
  if (!WaitForMessages(server, load.messages)) {
    std::fprintf(stderr, "the server did not get every message\n");
    std::exit(1);
  }
  const double seconds = Seconds(start);
  close(fd);
  return load.messages / seconds;
}

}  // namespace

int main() {
  if (AceClientBuild() != 1) {
    std::fprintf(stderr, "the transport did not start\n");
    return 1;
  }
  const Load loads[] = {
      {"small_100_bytes_packed", 100, 400000, 400},
      {"large_10000_bytes_split", 10000, 4000, 10},
  };
  for (const Load& load : loads) {
    const std::string frames = FramesOf(load);
    double player = 0;
    double plain = 0;
    // Runs alternate, the best of each is kept.
    for (int run = 0; run < kRuns; ++run) {
      player = std::max(player, PlayerMessagesPerSecond(load));
      plain = std::max(plain, PlainMessagesPerSecond(load, frames));
    }
    std::printf("%s: %.0f messages/s through CClientCharacter (%.1f MB/s of payload); "
                "plain blocking socket writing the same frames: %.0f messages/s\n",
                load.name, player, player * load.payload / 1e6, plain);
  }
  AceClientRelease();
  return 0;
}
