// orv_lobby_server_double: the local test double of the platform's tree
// and lobby servers as a program, so that a person can run the lobby
// against something. It is no server of the platform.
//
//   orv_lobby_server_double [--port N] [--data FILE] [--keepalive MS]
//                           [--login ANSWER] [--quiet]
//
// Without --port the operating system chooses the port; either way it is
// printed. Without --data it reads "lobby_double_demo.ini" beside the
// program when that exists, else its built-in data set. The data file's
// [Chat] lines go to the room the player entered last as system tips: the
// first a second after entering, then one every Interval seconds in turn.
// --login chooses how every login to the tree server is answered, so that
// a person sees the lobby's refusals: a name from kLoginAnswers (ok,
// wrong-password, update ...) or the answer's code itself (-1 gives the
// lobby's "未定义错误"). "update" names the data set's UpdateFile below its
// DownPath as the lobby update to fetch.
// It runs until it is interrupted.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/WinIniFile.h"
#include "platform/core/core.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/ProgramFolder.h"

namespace {

std::atomic<bool> g_stop{false};
// The chat type the lobby shows as a system tip.
constexpr WORD kChatSystem = 4;

void OnSignal(int) { g_stop.store(true); }

// The login answers by name, with the code the 3901 answer carries.
struct LoginAnswer {
  const char* name;
  short code;
  const char* what;
};
const LoginAnswer kLoginAnswers[] = {
    {"ok", 0, "logged in"},
    {"wrong-password", -3003, "wrong password"},
    {"no-such-user", -3004, "no such user"},
    {"banned", -3010, "account banned"},
    {"in-use", -3006, "account in use"},
    {"twice", -2004, "logged in twice"},
    {"bad-name", -1004, "name too long or not allowed"},
    {"vip", -9999, "VIP account to top up"},
    {"update", -1111, "lobby update required"},
};

int Usage() {
  std::fprintf(stderr,
               "usage: orv_lobby_server_double [--port N] [--data FILE] [--keepalive MS] [--login ANSWER] [--quiet]\n"
               "  ANSWER, how every login is answered: a code (-32768 to 32767, 0 logs in) or one of\n");
  for (const LoginAnswer& a : kLoginAnswers) std::fprintf(stderr, "    %-15s %6d  %s\n", a.name, a.code, a.what);
  return 2;
}

// The answer of a --login argument; false when it names none.
bool ParseLoginAnswer(const std::string& text, LoginAnswer* answer) {
  for (const LoginAnswer& a : kLoginAnswers) {
    if (text == a.name) {
      *answer = a;
      return true;
    }
  }
  char* end = nullptr;
  errno = 0;
  const long code = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || code < -32768 || code > 32767) return false;
  *answer = {"code", static_cast<short>(code), "answered with this code"};
  for (const LoginAnswer& a : kLoginAnswers) {
    if (a.code == code) *answer = a;
  }
  return true;
}

// The system tips of a data file's [Chat] section (GBK).
struct ChatPlan {
  int intervalSeconds = 45;
  std::vector<std::string> lines;
};

ChatPlan ReadChat(const std::string& dataFile) {
  ChatPlan plan;
  CWinIniFile ini;
  if (dataFile.empty() || ini.Init(platform::ToSystemPath(dataFile).c_str(), 1) != 0) return plan;
  plan.intervalSeconds = std::max(5, ini.LoadProfileInt("Chat", "Interval", 45));
  const int count = std::min(100, ini.LoadProfileInt("Chat", "Count", 0));
  for (int i = 1; i <= count; ++i) {
    char text[512] = {};
    ini.LoadProfileString(text, sizeof text, "Chat", ("Line" + std::to_string(i)).c_str(), "");
    if (text[0] != '\0') plan.lines.push_back(platform::Utf8ToGbk(text));
  }
  return plan;
}

}  // namespace

int main(int argc, char* argv[]) {
  int port = 0;
  int keepAlive = 20000;
  bool quiet = false;
  std::string dataFile;
  LoginAnswer login = kLoginAnswers[0];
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
    } else if (i + 1 < argc && arg == "--login") {
      if (!ParseLoginAnswer(argv[++i], &login)) return Usage();
    } else {
      return Usage();
    }
  }
  if (port < 0 || port > 65535) return Usage();

  orvtest::LobbyDemoData data = orvtest::LobbyServerDouble::DefaultDemo();
  if (dataFile.empty() && access((orvtest::ProgramFolder() + "/lobby_double_demo.ini").c_str(), R_OK) == 0)
    dataFile = orvtest::ProgramFolder() + "/lobby_double_demo.ini";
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
    server.SetLoginResult(login.code);
    if (!quiet) server.SetTrace([](const std::string& line) { std::printf("double: %s\n", line.c_str()); });
    std::printf("orv_lobby_server_double: local test double of the platform's servers (not a real server)\n");
    std::printf("listening on 127.0.0.1:%d, data set: %s\n", server.port(),
                dataFile.empty() ? "built in" : dataFile.c_str());
    std::printf("logins: %s (%d)\n", login.what, login.code);
    std::fflush(stdout);
    const ChatPlan chat = ReadChat(dataFile);
    int roomLogins = 0;
    size_t nextLine = 0;
    auto nextChat = std::chrono::steady_clock::time_point::max();
    while (!g_stop.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (chat.lines.empty()) continue;
      const auto now = std::chrono::steady_clock::now();
      const int logins = server.Count(CMD_LOBBY_LOGIN);
      if (logins != roomLogins) {
        roomLogins = logins;
        nextChat = now + std::chrono::seconds(1);
      }
      if (now < nextChat || server.LobbyConnection() < 0) continue;
      const SChatData line = orvtest::LobbyServerDouble::ChatLine(kChatSystem, "系统", chat.lines[nextLine]);
      server.Send(server.LobbyConnection(),
                  orvtest::WireMessage(CMD_CHAT_BROADCAST, orvtest::LobbyServerDouble::Raw(line)));
      nextLine = (nextLine + 1) % chat.lines.size();
      nextChat = now + std::chrono::seconds(chat.intervalSeconds);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orv_lobby_server_double: %s\n", e.what());
    return 1;
  }
  return 0;
}
