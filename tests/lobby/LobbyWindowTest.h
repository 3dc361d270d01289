// The fixture of tests that open the lobby's own windows against the
// server double: the desktop at the lobby's size, the lobby's data and the
// shell and login sinks set as the program sets them, message boxes
// recorded in boxes_ (and answered by AnswerBox) instead of shown, and at
// the end the test's windows closed (CloseWindows), the double released
// and every global the lobby reads put back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lobby/core/FaceImageLib.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/LobbySinks.h"
#include "lobby/core/MessageBox.h"
#include "lobby/pagehost/PageProcess.h"
#include "platform/ui/Desktop.h"
#include "tests/lobby/LobbyLoopback.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/Gallery.h"
#include "tests/support/LobbyTestServer.h"

namespace lobbytest {

// A player of the double's demo data seated at a table whose 番 is `rate`.
inline void SeatDemoPlayer(orvtest::DemoRoom& room, DWORD id, const char* name, int face, double score, WORD table,
                           WORD seat, float rate) {
  orvtest::DemoPlayer p;
  p.userID = id;
  p.name = name;
  p.face = face;
  p.score = score;
  p.table = table;
  p.seat = seat;
  SSToCTableStateData& t = room.tables[table];
  t.dwUserID[seat] = id;
  ++t.byPlayerCount;
  std::memcpy(t.byFan, &rate, sizeof rate);
  room.players.push_back(p);
}

class LobbyWindowTest : public wintest::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    platform::ui::SetDesktopSize(1024, 768);
    data_.m_strUserName = "玩家甲";
    g_pLobbyData = &data_;
    g_LobbySinks.pShell = &shell_;
    g_LobbySinks.pLogin = &login_;
    SetMessageBoxHooks(
        [this](HWND parent, const char* text, const char* caption, int type) {
          boxes_.push_back(text != nullptr ? text : "");
          return AnswerBox(parent, caption, type);
        },
        [](const CString&, const CString&) {});
  }

  void TearDown() override {
    CloseWindows();
    SetMessageBoxHooks(nullptr, nullptr);
    g_LobbySinks = SLobbySinks();
    ReleaseDouble(server_);
    g_pLobbyData = nullptr;
    g_pFaceImageLib = nullptr;
    // Game selection, wherever a test opens it, names its pages' ports for
    // every page process after it.
    CPageProcess::SetLobbyPages({});
    DesktopTest::TearDown();
  }

  // The test's own windows, closed before anything else goes.
  virtual void CloseWindows() {}
  // The answer to a message box once it is recorded.
  virtual int AnswerBox(HWND, const char*, int) { return IDOK; }

  // The desktop as the player sees it, into the gallery as lobby/<name>.
  static void SaveDesktop(const std::string& name) {
    platform::ui::PumpMessages();
    platform::ui::ComposeDesktop();
    EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath("lobby/" + name)));
  }

  CLobbyData data_;
  std::unique_ptr<orvtest::LobbyServerDouble> server_;
  Events events_;
  TestShell shell_{events_};
  TestLogin login_{events_};
  std::vector<std::string> boxes_;
};

}  // namespace lobbytest
