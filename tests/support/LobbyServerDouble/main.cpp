// orv_lobby_server_double: the local test double of the platform's tree
// and lobby servers as a program, so that a person can run the lobby
// against something. It is no server of the platform.
//
//   orv_lobby_server_double [--port N] [--data FILE] [--keepalive MS] [--quiet]
//
// Without --port the operating system chooses the port; either way it is
// printed. Without --data it reads "lobby_double_demo.ini" beside the
// program when that exists, else its built-in data set. It runs until it
// is interrupted.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/core.h"
#include "tests/support/LobbyTestServer.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop.store(true); }

int Usage() {
  std::fprintf(stderr, "usage: orv_lobby_server_double [--port N] [--data FILE] [--keepalive MS] [--quiet]\n");
  return 2;
}

std::string ProgramFolder() {
  char path[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string folder(path, static_cast<size_t>(n));
  return folder.substr(0, folder.rfind('/'));
}

}  // namespace

int main(int argc, char* argv[]) {
  int port = 0;
  int keepAlive = 20000;
  bool quiet = false;
  std::string dataFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quiet") {
      quiet = true;
    } else if (i + 1 < argc && arg == "--port") {
      port = std::atoi(argv[++i]);
    } else if (i + 1 < argc && arg == "--data") {
      dataFile = argv[++i];
    } else if (i + 1 < argc && arg == "--keepalive") {
      keepAlive = std::atoi(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (port < 0 || port > 65535) return Usage();

  orvtest::LobbyDemoData data = orvtest::LobbyServerDouble::DefaultDemo();
  if (dataFile.empty() && access((ProgramFolder() + "/lobby_double_demo.ini").c_str(), R_OK) == 0)
    dataFile = ProgramFolder() + "/lobby_double_demo.ini";
  if (!dataFile.empty()) {
    std::string error;
    if (!orvtest::LobbyServerDouble::LoadDemo(dataFile, &data, &error)) {
      std::fprintf(stderr, "orv_lobby_server_double: %s\n", error.c_str());
      return 1;
    }
  }

  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  try {
    orvtest::LobbyServerDouble server(data, port);
    server.SetKeepAliveInterval(keepAlive);
    if (!quiet) server.SetTrace([](const std::string& line) { std::printf("double: %s\n", line.c_str()); });
    std::printf("orv_lobby_server_double: local test double of the platform's servers (not a real server)\n");
    std::printf("listening on 127.0.0.1:%d, data set: %s\n", server.port(),
                dataFile.empty() ? "built in" : dataFile.c_str());
    std::fflush(stdout);
    while (!g_stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orv_lobby_server_double: %s\n", e.what());
    return 1;
  }
  return 0;
}
