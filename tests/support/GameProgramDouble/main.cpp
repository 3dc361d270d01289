// orv_game_double: the game program double. The platform's game programs
// are outside the system; this test double stands in for one so that the
// lobby has something to start and a person sees a game table. It plays no
// game and talks to no game server.
//
//   orv_game_double -<link name>        (as the lobby starts a game)
//
// It takes the lobby-to-game link as a game does (GameLink.h), reads the
// game id from the link block, opens that game's window (GameWindows.h)
// on the game test package, fills it with a dealt position (the link's
// player named at the bottom seat) and runs its
// frame loop: in an SDL2 window on a display, in a memory frame without
// one (DISPLAY unset, or ORV_HEADLESS set). A game id without a window
// says so and shows nothing.
//
// Environment:
//   ORV_GAME_DOUBLE_PNG=<file>   writes the frame shown as a PNG file once
//                                the window has drawn a few frames (the
//                                file appears whole)
//
// It ends, sending the lobby code 2005 on its way out, when the lobby's
// link window is gone, on code 9 from a test, on the window's close box,
// or on SIGINT or SIGTERM. Exit code 0, or 1 when the link cannot be taken
// (no link block, the game mutex held by another program), 2 for a wrong
// command line.
#include <signal.h>
#include <unistd.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/OrvNetMsgHelper.h"
#include "base/OrvNetMsgStruct.h"
#include "platform/core/Gbk.h"
#include "platform/gfx/MemoryFrame.h"
#include "platform/gfx/SdlHost.h"
#include "tests/support/GameDisplay.h"
#include "tests/support/GameProgramDouble/GameLink.h"
#include "tests/support/GameProgramDouble/GameWindows.h"
#include "tests/support/GameTestHost.h"

namespace {

// [SECTION] The link block as the lobby writes it

#pragma pack(push, 1)
struct SLinkBlock {
  DWORD dwServerIP;
  WORD wServerPort;
  WORD wLaunchValue;
  SCToSLoginData sLogin;
};
#pragma pack(pop)
static_assert(sizeof(SLinkBlock) == orvtest::kGameLinkBlockBytes, "link block layout");

std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop.store(true); }

// Every line of output names the double; GBK text is shown as UTF-8.
void Say(const std::string& gbk) {
  std::printf("orv_game_double: %s\n", platform::GbkToUtf8(gbk).c_str());
  std::fflush(stdout);
}

std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Writes aside, then renames: a reader never sees half a file.
bool WritePng(const std::string& path, const std::vector<DWORD>& pixels, int width, int height) {
  if (pixels.empty() || width <= 0 || height <= 0) return false;
  const std::string aside = path + ".tmp";
  if (!platform::gfx::SavePng(aside, pixels.data(), width, height, width)) return false;
  return rename(aside.c_str(), path.c_str()) == 0;
}

constexpr int kFramesBeforePicture = 3;
constexpr auto kLobbyCheck = std::chrono::milliseconds(500);

// [SECTION] The game table

// Shows the game's window until the double is to end; the exit code.
int RunTable(orvtest::GameLink& link, const gamedouble::GameWindowKind& kind, const std::string& title,
             const std::string& player, const bool& ending, bool& calledForward) {
  const char* pngPath = getenv("ORV_GAME_DOUBLE_PNG");
  const bool headless = getenv("ORV_HEADLESS") != nullptr ||
                        (getenv("DISPLAY") == nullptr && getenv("WAYLAND_DISPLAY") == nullptr);

  // The game's frame clock follows the real one from here.
  const int width = kind.size.cx, height = kind.size.cy;
  orvtest::GameTestHost host(kind.gameId, width, height);
  platform::gfx::SdlHost sdl;
  std::unique_ptr<CGameWnd> wnd = kind.make();
  // The test package holds no layout files: the window's Build finds none
  // and keeps what was read here.
  if (kind.layout != nullptr && !kind.loadLayout(kind.layout())) Say("the layout file could not be read");
  std::string why = "no display";
  const bool onDisplay = !headless && sdl.Open(title, width, height, &why);
  const bool built = onDisplay ? host.BuildOn(*wnd, CRect(0, 0, width, height), sdl.Handle())
                               : host.Build(*wnd, CRect(0, 0, width, height));
  if (!built) {
    Say("the game window did not build");
    return 1;
  }
  if (onDisplay) {
    orvtest::ConnectScene(sdl, *wnd);
    Say("shown on the display");
  } else {
    Say("headless (" + why + "): the table is drawn in memory");
  }
  if (kind.dress != nullptr) kind.dress(*wnd, kind.gameId, CRect(0, 0, width, height));
  kind.deal(*wnd, kind.gameId);
  // The link names only the player at this computer; the other seats keep
  // the deal's names of their places.
  if (!player.empty()) kind.nameOwnSeat(*wnd, player.c_str());

  auto last = std::chrono::steady_clock::now();
  auto lobbyChecked = last;
  int drawn = 0;
  bool pictured = pngPath == nullptr || pngPath[0] == '\0';
  while (!g_stop.load() && !ending) {
    link.Wait(0);
    if (onDisplay) {
      if (!sdl.Pump(20)) {
        Say("the window was closed");
        break;
      }
      if (calledForward) SDL_RaiseWindow(sdl.OsWindow());
    } else {
      usleep(pictured ? 40000 : 10000);
    }
    calledForward = false;
    const auto now = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
    last = now;
    drawn += host.Frames(1, static_cast<DWORD>(ms > 0 ? ms : 1));
    if (!pictured && drawn >= kFramesBeforePicture) {
      pictured = true;
      std::vector<DWORD> pixels;
      int w = 0, h = 0;
      if (onDisplay) {
        sdl.ReadWindow(&pixels, &w, &h);
      } else {
        pixels = host.Frame().Pixels();
        w = host.Frame().Width();
        h = host.Frame().Height();
      }
      Say(WritePng(pngPath, pixels, w, h) ? std::string("frame written to ") + pngPath
                                          : std::string("could not write the frame to ") + pngPath);
    }
    if (now - lobbyChecked >= kLobbyCheck) {
      lobbyChecked = now;
      if (!link.LobbyAlive()) {
        Say("the lobby's link window is gone");
        break;
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  signal(SIGPIPE, SIG_IGN);
  Say("game program double (a test double: it shows a dealt table and plays no game)");

  orvtest::GameLink link;
  if (!link.SetNameFromArgument(argc, argv)) {
    std::fprintf(stderr, "usage: orv_game_double -<link name>\n");
    return 2;
  }
  if (!link.HoldMutex()) {
    Say("another program holds the game mutex of link " + link.Name());
    return 1;
  }
  const std::vector<unsigned char> bytes = link.ReadBlock();
  if (bytes.empty()) {
    Say("no link block " + link.Name());
    return 1;
  }
  SLinkBlock block;
  memcpy(&block, bytes.data(), sizeof block);
  const SCToSLoginData& login = block.sLogin;
  const WORD gameId = login.wGameID;
  char line[512];
  std::snprintf(line, sizeof line, "link %s: game %u %s, room %u, table %u, seat %u, player %s",
                link.Name().c_str(), gameId, GetGameNameByID(gameId), login.wRoomID, login.wTable, login.wSeat,
                Field(login.szUserName, sizeof login.szUserName).c_str());
  Say(line);

  bool ending = false;
  bool calledForward = false;
  const bool findable = link.OpenWindow([&](const platform::CopyDataMessage& m) {
    if (m.code == orvtest::kGameLinkEndNow) {
      Say("asked to end");
      ending = true;
    } else if (m.code == orvtest::kGameLinkCallForward) {
      Say("called forward");
      calledForward = true;
    }
  });
  if (!findable) {
    Say("cannot open the window " + link.WindowTitle());
    return 1;
  }

  int code = 0;
  const gamedouble::GameWindowKind* kind = gamedouble::FindGameWindow(gameId);
  if (kind == nullptr) {
    std::snprintf(line, sizeof line, "no game window for game %u %s yet: nothing is shown", gameId,
                  GetGameNameByID(gameId));
    Say(line);
    auto checked = std::chrono::steady_clock::now();
    while (!g_stop.load() && !ending) {
      link.Wait(100);
      if (std::chrono::steady_clock::now() - checked >= kLobbyCheck) {
        checked = std::chrono::steady_clock::now();
        if (!link.LobbyAlive()) break;
      }
    }
  } else {
    const std::string title = std::string(GetGameNameByID(gameId)) + " - 游戏程序替身（测试用，不玩游戏）";
    code = RunTable(link, *kind, title, Field(login.szUserName, sizeof login.szUserName), ending, calledForward);
  }
  // Back to the lobby: an automatic-seat room offers a seat again.
  link.SendShowPanel();
  Say("ends");
  return code;
}
