// The lobby's windows connected as the program runs them, headless against
// the local test double of the platform's servers: logged in, game
// selection shows the tree, a double click on a room opens the room with
// its tables and players, a seat click sends the sit-down request and
// leaving returns to game selection; a missing or old game leads to the
// download dialog, broadcasts reach the chat area and the pop-up, player
// pop-ups show faces and seats and close on a click elsewhere, a double
// click opens the next room while the tree comes again, and a 番 choice
// starts the game, which talks with the lobby until it ends. Steps go into the gallery as lobby/road_*.png.
#include "lobby/app/LobbyWiring.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "lobby/core/FaceImageLib.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/MessageBox.h"
#include "lobby/core/UserDataMng.h"
#include "lobby/download/DownloadDlg.h"
#include "lobby/popups/MessageBoxDlg.h"
#include "lobby/room/FindSeatByCondition.h"
#include "lobby/room/SeatSetDlg.h"
#include "lobby/select/QianLiInputDlg.h"
#include "tests/lobby/DownloadTestSupport.h"
#include "tests/lobby/GameSelectWindowTest.h"
#include "tests/lobby/LobbyDemoSet.h"
#include "tests/lobby/LobbyLoopback.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/lobby/LobbyWindowTest.h"
#include "tests/lobby/LobbyUiTestSupport.h"
#include "tests/platform/UiTestSupport.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Gallery.h"
#include "tests/support/HangBound.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using orvtest::DoubleMessage;
using orvtest::LobbyServerDouble;
using platform::ui::Click;

using lobbytest::kRoom3;
using lobbytest::kRoom4;

class LobbyWiringTest : public lobbytest::GameSelectWindowTest {
 protected:
  int AnswerBox(HWND, const char*, int type) override { return type == LOBBY_MB_YESNO ? yesNo_ : IDOK; }

  // Logged in to the double, game selection open with its tree; the
  // player's nickname is his login name.
  void OpenGameSelect(const orvtest::LobbyDemoData& demo) {
    ORV_SafeStrCpy(data_.m_UserData.szNickName, sizeof data_.m_UserData.szNickName, "玩家甲");
    GameSelectWindowTest::OpenGameSelect(demo);
  }

  // The double's rooms ask for the stand-in's version (words 1 and 2: 5.7).
  static orvtest::LobbyDemoData Demo() {
    orvtest::LobbyDemoData demo = LobbyServerDouble::DefaultDemo();
    for (SSToCRoomTreeData& node : demo.tree) {
      node.sVersion.wMajor = 3;
      node.sVersion.wMinor = 5;
      node.sVersion.wBuild = 7;
      node.sVersion.wRevision = 9;
    }
    return demo;
  }

  // In room `id`, with its `users` (the player among them), the skinned
  // boxes installed: on table 5 sits a player who has chosen no 番, so
  // that a seat there brings "该桌还未准备好".
  void EnterBesideAnUnreadyTable(WORD id, int users) {
    orvtest::LobbyDemoData demo = Demo();
    lobbytest::SeatDemoPlayer(demo.rooms[id], 90777, "孙七", 1, 100, 5, 0, 0.0f);
    ASSERT_NO_FATAL_FAILURE(OpenGameSelect(demo));
    CRoomDlg& room = *dlg_->GetWiring().GetRoom();
    dlg_->GetLogic().OnNodeDoubleClick(id);
    ASSERT_TRUE(lobbytest::PumpLobby(
        [&] { return room.IsWindowVisible() && room.GetData().GetUserCount() >= static_cast<size_t>(users); }));
    InstallMessageBoxDlg();
  }

  std::vector<DoubleMessage> Sent(WORD command) const {
    std::vector<DoubleMessage> found;
    for (const DoubleMessage& m : server_->Messages())
      if (m.header.wCommand == command) found.push_back(m);
    return found;
  }

  int yesNo_ = IDNO;  // the player's answer to a question
};

TEST_F(LobbyWiringTest, LoginSelectRoomSeatAndBack) {
  // Logged in: game selection opens and makes the room, hidden, and the
  // link window with it.
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect(Demo()));
  CLobbyWiring& w = dlg_->GetWiring();
  ASSERT_TRUE(w.HasRoom());
  CRoomDlg& room = *w.GetRoom();
  EXPECT_TRUE(room.IsOpened());
  EXPECT_FALSE(room.IsWindowVisible());
  ASSERT_NE(w.GetLinkWindow(), nullptr);
  EXPECT_EQ(FindWindow(nullptr, data_.m_strLinkName), w.GetLinkWindow()->m_hWnd);
  for (CWnd* sub : std::vector<CWnd*>{w.GetChat(), w.GetFanChooser(), w.GetOverlay(), w.GetFindSeat(),
                                      w.GetPlayerInfo()}) {
    ASSERT_NE(sub, nullptr);
    EXPECT_NE(sub->m_hWnd, nullptr);
  }
  EXPECT_NE(w.GetPlayerPopup(), nullptr);
  // The own-player pop-up is the lobby's; the shop opens from its button.
  ASSERT_EQ(dlg_->GetHost(), &w);
  ASSERT_NE(dlg_->GetHost()->OwnInfoWindow(), nullptr);
  EXPECT_EQ(dlg_->GetHost()->OwnInfoWindow(), w.GetMeInfo());
  dlg_->GetHost()->ShowShop(CRect(100, 100, 600, 500));
  ASSERT_NE(w.GetShop(), nullptr);
  EXPECT_TRUE(w.GetShop()->IsWindowVisible());
  w.GetShop()->ShowWindow(SW_HIDE);

  CTreeCtrl& tree = dlg_->GetTree();
  HTREEITEM item = dlg_->FindTreeItem(kRoom4, tree.GetRootItem());
  ASSERT_NE(item, nullptr);
  // The game is installed at the rooms' version: no download is offered.
  EXPECT_EQ(tree.GetItemText(dlg_->FindTreeItem(10, tree.GetRootItem())).Find("下载"), -1);
  tree.EnsureVisible(item);
  SaveDesktop("road_1_select.png");

  // A double click on the room: the launcher checks the program, the room
  // opens with its tables and players, game selection hides.
  const CPoint p = ItemPoint(kRoom4);
  {
    // The two clicks come together however busy the machine is: each
    // takes its time as it is queued.
    platform::FakeClock clock(GetTickCount());
    Click(p.x, p.y);
    Click(p.x, p.y);
  }
  ASSERT_TRUE(lobbytest::PumpLobby([&] {
    return room.IsWindowVisible() && room.GetData().GetUserCount() >= 5 && room.IsPropBarFilled();
  }));
  EXPECT_FALSE(dlg_->IsWindowVisible());
  EXPECT_EQ(room.GetGrid().GetTableCount(), 40);
  EXPECT_EQ(room.GetPlayerList().GetItemCount(), 5);
  EXPECT_TRUE(w.GetChat()->IsWindowVisible());
  EXPECT_TRUE(boxes_.empty());
  SaveDesktop("road_2_room.png");

  // A double click on a player of the list shows his pop-up beside it.
  CPlayerListCtrl& list = room.GetPlayerList();
  const int zhang = list.FindPlayerRow(90001);
  ASSERT_GE(zhang, 0);
  CRect rowRect;
  list.GetItemRect(zhang, &rowRect, LVIR_BOUNDS);
  CPoint row(rowRect.left + 30, rowRect.CenterPoint().y);
  list.ClientToScreen(&row);
  {
    platform::FakeClock clock(GetTickCount());
    Click(row.x, row.y);
    Click(row.x, row.y);
  }
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return w.GetPlayerInfo()->IsWindowVisible(); }));
  EXPECT_EQ(w.GetPlayerPopup()->GetView().strText[0].Find("张三"), 0);
  EXPECT_NE(w.GetPlayerPopup()->GetView().strText[4].Find("号桌"), -1);
  SaveDesktop("road_2b_player.png");
  w.GetPlayerInfo()->ShowWindow(SW_HIDE);

  // The room's seat buttons run the seat dialogs: each comes up modal
  // over the room and is cancelled from inside its run.
  for (const auto& button : std::vector<std::pair<UINT, const char*>>{
           {CRoomDlg::IDC_SEAT_SET, CSeatSetDlg::kCaption}, {CRoomDlg::IDC_FIND_SEAT, CFindSeatByCondition::kCaption}}) {
    SCOPED_TRACE(button.second);
    bool seen = false;
    lobbyuitest::CTimerActor actor;
    actor.Start([&] {
      HWND shown = FindWindow(nullptr, button.second);
      if (shown == nullptr || !IsWindowVisible(shown)) return;
      seen = true;
      if (button.first == CRoomDlg::IDC_FIND_SEAT) SaveDesktop("road_2c_find_table.png");
      auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandle(shown));
      ASSERT_NE(dlg, nullptr);
      dlg->EndDialog(IDCANCEL);
    });
    room.SendMessage(WM_COMMAND, button.first, 0);
    EXPECT_TRUE(seen);
  }

  // A click on a free seat goes to seating: the sit-down request leaves
  // and the opener sees the 番 chooser.
  // Table 2 ("- 3 -") is empty: the player opens it.
  CCtrlOneTable* table2 = room.GetGrid().FindShownTable(2);
  ASSERT_NE(table2, nullptr);
  // Seats are drawn by the grid, at their table's cell.
  CPoint seat = room.GetGrid().GetViewportRect().TopLeft() + table2->m_ptCell + table2->GetSeatRect(2).CenterPoint();
  room.GetGrid().ClientToScreen(&seat);
  platform::ui::MouseMove(seat.x, seat.y);
  platform::ui::PumpMessages();
  Click(seat.x, seat.y);
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return !Sent(CMD_SIT_DOWN).empty(); }));
  const DoubleMessage sit = Sent(CMD_SIT_DOWN).front();
  EXPECT_EQ(+sit.header.wServerType, ORV_SERVER_LOBBY);
  EXPECT_EQ(+sit.header.wParam1, kSitDownParam);
  EXPECT_EQ(+sit.header.wParam2, 2);
  EXPECT_EQ(+sit.header.wParam3, 2);
  EXPECT_EQ(+w.GetSeatRules().GetPendingTable(), 2);
  EXPECT_TRUE(w.GetFanChooser()->IsWindowVisible());
  EXPECT_EQ(+w.GetSeatRules().GetPendingSeat(), 2);
  SaveDesktop("road_3_seat.png");

  // Leaving: the room hides, game selection shows again, and takes the
  // keyboard the room had.
  ASSERT_EQ(::GetActiveWindow(), room.m_hWnd);
  room.ReturnToGameSelect();
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return dlg_->IsWindowVisible() && !room.IsWindowVisible(); }));
  EXPECT_EQ(::GetActiveWindow(), dlg_->m_hWnd);
  EXPECT_FALSE(w.GetFanChooser()->IsWindowVisible());
  EXPECT_TRUE(boxes_.empty());
  SaveDesktop("road_4_back.png");

  // An automatic-seat room opens under its overlay and find-seat panel;
  // the panel's "取消" returns to game selection.
  ASSERT_NE(dlg_->FindTreeItem(kRoom3, tree.GetRootItem()), nullptr);
  dlg_->GetLogic().OnNodeDoubleClick(kRoom3);
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return room.IsWindowVisible() && w.GetFindSeat()->IsWindowVisible(); }));
  EXPECT_TRUE(w.GetOverlay()->IsWindowVisible());
  EXPECT_EQ(room.GetGrid().GetSeats(), 3);
  SaveDesktop("road_5_auto_room.png");
  w.GetFindSeat()->SendMessage(WM_COMMAND, CFindSeatDlg::IDC_RETURN, 0);
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return dlg_->IsWindowVisible() && !room.IsWindowVisible(); }));
  EXPECT_FALSE(w.GetFindSeat()->IsWindowVisible());
  EXPECT_FALSE(w.GetOverlay()->IsWindowVisible());
  EXPECT_TRUE(boxes_.empty());
}

// What a seating box showed while it was up, the player answering it
// through the input queue as a player would: the clicks (screen points),
// then the key.
struct SSeatingBoxSeen {
  size_t boxes = 0;  // seating boxes seen (the notices left out)
  std::vector<std::string> texts;
  HWND owner = nullptr;
  bool ownerHeld = false;  // the owner took no input while the box was up
};

// Runs `raise`, which brings a seating box, and answers that box.
SSeatingBoxSeen AnswerSeatingBox(const std::function<void()>& raise, const std::vector<CPoint>& clicks, UINT key,
                                  const char* gallery = nullptr) {
  SSeatingBoxSeen seen;
  std::set<HWND> boxes;
  bool pressed = false;
  const auto seating = [] {
    std::vector<CMessageBoxDlg*> open = lobbyuitest::OpenBoxes();
    const std::deque<CMessageBoxDlg*>& notices = GetMessageBoxHost()->GetOpenBoxes();
    open.erase(std::remove_if(open.begin(), open.end(),
                              [&](CMessageBoxDlg* b) {
                                return std::find(notices.begin(), notices.end(), b) != notices.end();
                              }),
               open.end());
    return open;
  };
  lobbyuitest::CTimerActor actor;
  actor.Start([&] {
    const std::vector<CMessageBoxDlg*> open = seating();
    for (CMessageBoxDlg* box : open) boxes.insert(box->m_hWnd);
    if (open.empty() || pressed) return;
    pressed = true;
    seen.owner = ::GetWindow(open.front()->m_hWnd, GW_OWNER);
    seen.ownerHeld = seen.owner != nullptr && !::IsWindowEnabled(seen.owner);
    seen.texts.push_back(lobbyuitest::TextOf(open.front()->GetTextStatic()).str());
    if (gallery != nullptr) lobbyuitest::SaveGallery(gallery);
    for (const CPoint p : clicks) Click(p.x, p.y);
    platform::ui::KeyDown(key);
    platform::ui::KeyUp(key);
  });
  raise();
  EXPECT_TRUE(lobbytest::PumpLobby([&] { return pressed && seating().empty(); }));
  // Whatever the clicks or the key might have set going has had its turn.
  platform::ui::PumpMessages();
  seen.boxes = boxes.size();
  return seen;
}

// A box of seating belongs to the room and is modal to it. Through the
// input queue as a player's: the box up, the player clicks a free seat,
// the seat that brought the box and the room's 返回, then presses Return,
// or Escape. The box takes the key and goes; the clicks did nothing, and
// the player is still in the room, which takes input again.
TEST_F(LobbyWiringTest, ASeatingBoxTakesTheClicksOnTheRoomAndTheKeys) {
  ASSERT_NO_FATAL_FAILURE(EnterBesideAnUnreadyTable(kRoom4, 6));
  CLobbyWiring& w = dlg_->GetWiring();
  CRoomDlg& room = *w.GetRoom();
  // Each round's first click passes seating's rate limit.
  DWORD now = GetTickCount();
  w.GetSeatRules().SetClock([&] { return now; });
  CCtrlRoomTable& grid = room.GetGrid();
  const auto seatOnScreen = [&](WORD table, int seat) {
    CCtrlOneTable* shown = grid.FindShownTable(table);
    EXPECT_NE(shown, nullptr) << "table " << table;
    if (shown == nullptr) return CPoint(-1, -1);
    CPoint p = grid.GetViewportRect().TopLeft() + shown->m_ptCell + shown->GetSeatRect(seat).CenterPoint();
    grid.ClientToScreen(&p);
    return p;
  };
  WORD freeTable = 0;
  while (room.GetData().GetTable(freeTable)->byPlayerCount != 0 || grid.FindShownTable(freeTable) == nullptr)
    ASSERT_LT(++freeTable, 40);
  const CPoint answered = seatOnScreen(5, 1);
  const CPoint free = seatOnScreen(freeTable, 0);
  CRect back;
  room.GetDlgItem(CRoomDlg::IDC_RETURN)->GetWindowRect(&back);

  for (const UINT key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key == VK_RETURN ? "Return" : "Escape");
    now += 2 * kSeatRequestIntervalMs;
    const SSeatingBoxSeen seen = AnswerSeatingBox([&] { Click(answered.x, answered.y); },
                                                  {free, answered, back.CenterPoint()}, key,
                                                  key == VK_RETURN ? "road_9_seat_box.png" : nullptr);
    EXPECT_EQ(seen.texts, std::vector<std::string>{kTableNotReadyText});
    EXPECT_EQ(seen.boxes, 1u);
    EXPECT_EQ(seen.owner, room.m_hWnd);
    EXPECT_TRUE(seen.ownerHeld);
    EXPECT_TRUE(room.IsWindowVisible());
    EXPECT_TRUE(room.IsWindowEnabled());
    EXPECT_FALSE(room.IsQuitPending());
    EXPECT_FALSE(dlg_->IsWindowVisible());
    EXPECT_TRUE(Sent(CMD_SIT_DOWN).empty());
  }
  RemoveMessageBoxDlg();
}

// The seat the server chooses in a room of automatic seats may bring a
// seating box while the player reads a server notice: the box still
// belongs to the room, and holds it, not to whatever window is in use.
TEST_F(LobbyWiringTest, ASeatingBoxTheServersSeatBringsBelongsToTheRoomWhateverWindowIsInUse) {
  ASSERT_NO_FATAL_FAILURE(EnterBesideAnUnreadyTable(kRoom3, 2));
  CRoomDlg& room = *dlg_->GetWiring().GetRoom();
  ShowMessageBoxAsync("系统公告：今晚十点维护。", "");
  ASSERT_TRUE(lobbytest::PumpLobby([] { return GetMessageBoxHost()->GetOpenBoxes().size() == 1; }));
  CMessageBoxDlg* notice = GetMessageBoxHost()->GetOpenBoxes().front();
  CRect text;
  notice->GetTextStatic().GetWindowRect(&text);
  Click(text.CenterPoint().x, text.CenterPoint().y);
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return ::GetActiveWindow() == notice->m_hWnd; }));
  CRect back;
  room.GetDlgItem(CRoomDlg::IDC_RETURN)->GetWindowRect(&back);
  SSToCFindSeat seat;
  seat.wTable = 5;
  seat.wSeat = 1;
  const SSeatingBoxSeen seen = AnswerSeatingBox(
      [&] {
        ASSERT_TRUE(server_->Send(server_->LobbyConnection(),
                                  orvtest::WireMessage(CMD_SEAT_ASSIGNED, LobbyServerDouble::Raw(seat))));
      },
      {back.CenterPoint()}, VK_RETURN);
  EXPECT_EQ(seen.texts, std::vector<std::string>{kTableNotReadyText});
  EXPECT_EQ(seen.owner, room.m_hWnd);
  EXPECT_TRUE(seen.ownerHeld);
  EXPECT_TRUE(room.IsWindowVisible()) << "the click on 返回 behind the box did nothing";
  EXPECT_TRUE(room.IsWindowEnabled());
  EXPECT_TRUE(Sent(CMD_SIT_DOWN).empty());
  RemoveMessageBoxDlg();
}

TEST_F(LobbyWiringTest, AMissingOrOutdatedGameIsFetchedThroughTheDownloadDialog) {
  // The rooms ask for build 8 of the game; the stand-in is build 7.
  orvtest::LobbyDemoData demo = Demo();
  for (SSToCRoomTreeData& node : demo.tree) node.sVersion.wBuild = 8;
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect(demo));
  orvtest::LocalHttpServer http;
  data_.m_strDownURL = http.Url("/games/").c_str();
  struct Case {
    const char* what;
    bool installed;
    const char* question;
    const char* file;
  };
  const Case cases[] = {
      {"too old", true, kGameUpdateAskText, "Update_Laird.exe"},
      {"missing", false, kGameDownloadAskText, "Setup_Laird.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.installed) fs::remove_all(folder_ / "Laird");
    // The file comes slowly: the dialog is still at work when it is seen.
    http.Set(std::string("/games/") + c.file, orvtest::LocalHttpServer::Dripping(std::string(200000, 'x')));
    boxes_.clear();
    yesNo_ = IDYES;
    SDownloadRequest seen;
    HWND owner = nullptr;
    bool selectionWaits = false;
    lobbyuitest::CTimerActor actor;
    actor.Start([&] {
      HWND shown = FindWindow(nullptr, "碧澜苑 - 下载");
      if (shown == nullptr || !IsWindowVisible(shown) || !seen.strFileName.IsEmpty()) return;
      auto* download = dynamic_cast<CDownloadDlg*>(CWnd::FromHandle(shown));
      ASSERT_NE(download, nullptr);
      seen = download->GetRequest();
      // Over game selection, which waits for it.
      owner = ::GetWindow(shown, GW_OWNER);
      selectionWaits = !dlg_->IsWindowEnabled();
      if (c.installed) SaveDesktop("road_6_download.png");
      download->PostMessage(WM_COMMAND, IDCANCEL);
    });
    dlg_->GetLogic().OnNodeDoubleClick(kRoom4);
    // The cancelled download's worker notices between reads: let the
    // rest come, so it ends now rather than when the server times out.
    http.Release(200000);
    EXPECT_TRUE(JoinDownloadWorkers(orvtest::kHangMs));
    EXPECT_EQ(boxes_, std::vector<std::string>{c.question});
    EXPECT_EQ(seen.strFileName, c.file);
    EXPECT_EQ(seen.strUrl, data_.m_strDownURL + c.file);
    EXPECT_EQ(seen.strLocalPath, data_.m_strProgramFolder + "download\\" + c.file);
    EXPECT_EQ(owner, dlg_->m_hWnd);
    EXPECT_TRUE(selectionWaits);
    // Cancelled: the player stays in game selection.
    platform::ui::PumpMessages();
    EXPECT_FALSE(dlg_->GetLogic().IsDownloading());
    EXPECT_FALSE(dlg_->GetWiring().GetRoom()->IsWindowVisible());
    EXPECT_TRUE(dlg_->IsWindowVisible());
  }
  EXPECT_TRUE(Sent(CMD_LOBBY_LOGIN).empty()) << "no room was entered";
}

TEST_F(LobbyWiringTest, BroadcastsShowOnceInTheChatAreaAndInTurnInThePopUp) {
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect(Demo()));
  CLobbyWiring& w = dlg_->GetWiring();
  CRoomDlg& room = *w.GetRoom();
  dlg_->GetLogic().OnNodeDoubleClick(kRoom4);
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return room.IsWindowVisible() && room.IsPropBarFilled(); }));
  CStcPropWnd& bar = room.GetPropBar();
  int slot = -1;
  for (int i = 0; i < bar.GetShownCount(); ++i)
    if (bar.GetSlotItem(i) == ITEM_ID_QIANLI) slot = i;
  ASSERT_GE(slot, 0);
  const int stock = bar.GetSlotCount(slot);
  ASSERT_GE(stock, 2);
  CQianLiChatDlg* popup = room.GetBroadcastPopup();
  ASSERT_NE(popup, nullptr);

  // The pop-up's seconds are the test's: from the first broadcast on the
  // clock moves only when the test moves it, so however slow the machine,
  // no line is shown and gone before the test has looked.
  platform::FakeClock clock(GetTickCount());
  constexpr UINT kActorMs = 20;

  // Two broadcasts, each typed into the input the prop opens.
  yesNo_ = IDYES;
  const std::vector<std::string> texts = {"今晚八点不见不散", "明天早上九点再来"};
  for (const std::string& text : texts) {
    bool typed = false;
    lobbyuitest::CTimerActor actor;
    actor.Start(
        [&] {
          if (typed) return;
          HWND shown = FindWindow(nullptr, CQianLiInputDlg::kCaption);
          if (shown == nullptr || !IsWindowVisible(shown)) {
            // The click opens the input before any timer comes; should it
            // not, time moves on so that the input's loop can end.
            clock.Advance(kActorMs);
            return;
          }
          auto* input = dynamic_cast<CQianLiInputDlg*>(CWnd::FromHandle(shown));
          ASSERT_NE(input, nullptr);
          input->GetEdit().SetWindowText(text.c_str());
          input->PostMessage(WM_COMMAND, IDOK);
          typed = true;
        },
        kActorMs);
    // The actor's one tick is due: it comes inside the input's loop.
    clock.Advance(kActorMs);
    CPoint p = bar.GetSlotRect(slot).CenterPoint();
    bar.ClientToScreen(&p);
    platform::ui::MouseMove(p.x, p.y);
    Click(p.x, p.y);
    const std::string line = "玩家甲: " + text;
    ASSERT_TRUE(lobbytest::PumpLobby([&] {
      CString shown;
      w.GetChat()->GetChatBox().GetWindowText(shown);
      return shown.str().find(line) != std::string::npos;
    }));
  }
  EXPECT_EQ(boxes_, (std::vector<std::string>{kQianLiAskText, kQianLiAskText}));
  EXPECT_TRUE(lobbytest::PumpLobby([&] { return bar.GetSlotCount(slot) == stock - 2; }));
  EXPECT_EQ(room.GetBroadcastText(), CString("玩家甲: ") + texts[1].c_str());

  // The chat area shows each line once.
  CString chat;
  w.GetChat()->GetChatBox().GetWindowText(chat);
  for (const std::string& text : texts) {
    const std::string all = chat.str();
    const size_t first = all.find(text);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(all.find(text, first + 1), std::string::npos) << "shown twice: " << text;
  }

  // The pop-up shows the lines one after another, each for three seconds,
  // then hides: what it shows after each step of the clock.
  const auto onShow = [&] { return popup->IsWindowVisible() ? popup->GetText() : CString(); };
  const CString first = CQianLiChatDlg::FormatText(CString("玩家甲: ") + texts[0].c_str());
  const CString second = CQianLiChatDlg::FormatText(CString("玩家甲: ") + texts[1].c_str());
  struct Step {
    DWORD ms;
    CString shown;
  };
  const Step steps[] = {
      {0, ""},       {100, first},   {1000, first},  {1000, first}, {1000, ""},
      {100, second}, {1000, second}, {1000, second}, {1000, ""},    {100, ""},
  };
  DWORD at = 0;
  for (const Step& step : steps) {
    at += step.ms;
    SCOPED_TRACE(at);
    clock.Advance(step.ms);
    platform::ui::PumpMessages();
    EXPECT_EQ(onShow(), step.shown);
    if (at == 100) {
      SaveDesktop("road_7_broadcast.png");
      // The whole skin picture shows in the place the room gives the pop-up.
      CRect placed;
      popup->GetWindowRect(&placed);
      EXPECT_EQ(placed.Size(), CSize(520, 97));
      ASSERT_NE(popup->GetSkinWindow(), nullptr);
      BITMAP picture{};
      ASSERT_NE(::GetObject(popup->GetSkinWindow()->GetBackgroundBitmap(), sizeof picture, &picture), 0);
      EXPECT_LE(picture.bmWidth, placed.Width());
      EXPECT_LE(picture.bmHeight, placed.Height());
    }
  }
  EXPECT_TRUE(w.GetProps().GetBroadcastQueue().empty());
}

TEST_F(LobbyWiringTest, APlayerPopUpOpensOnItsRowWithHisFaceAndSeatAndClosesOnAClickElsewhere) {
  // Three half-body faces, each of its own colour.
  orvtest::TempDir faces;
  const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 40, 200)};
  for (int n = 1; n <= 3; ++n)
    orvtest::WriteFile(faces / ("h" + std::to_string(n) + ".bmp"),
                       uitest::MakeBmp(60, 80, 24, std::vector<COLORREF>(60 * 80, colours[n - 1])));
  data_.m_nFaceNum = 3;
  data_.m_nHalfFaceWidth = 60;
  data_.m_nHalfFaceHeight = 80;
  const CString prefix = platform::ToSystemPath(faces.path()) + "\\";
  data_.m_strFacePath = prefix + "f";
  data_.m_strSmallFacePath = prefix + "s";
  data_.m_strHalfFacePath = prefix + "h";
  CFaceImageLib library;
  library.LoadFaceImages(data_);
  g_pFaceImageLib = &library;
  // The own face id 5 of three faces is face 3.
  data_.m_UserData.nFaceID = 5;

  // 张三 has face 1, 李四 a negative id (none), 王五 an id one past the
  // last face (the first face).
  orvtest::LobbyDemoData demo = Demo();
  std::vector<orvtest::DemoPlayer>& players = demo.rooms[kRoom4].players;
  ASSERT_GE(players.size(), 3u);
  players[0].face = 1;
  players[1].face = -1;
  players[2].face = 3;
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect(demo));
  CLobbyWiring& w = dlg_->GetWiring();
  ASSERT_NE(w.GetMeInfo(), nullptr);
  EXPECT_EQ(w.GetMeInfo()->GetPicture().GetBgBitmap(), library.GetHalfFace(2));
  EXPECT_NE(library.GetHalfFace(2), nullptr);

  CRoomDlg& room = *w.GetRoom();
  dlg_->GetLogic().OnNodeDoubleClick(kRoom4);
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return room.IsWindowVisible() && room.GetData().GetUserCount() >= 5; }));
  // Through the input queue: a double click on the player's row opens his
  // pop-up, a click on the pop-up leaves it open, a click elsewhere (the
  // list below its rows) closes it.
  CPlayerListCtrl& list = room.GetPlayerList();
  CPlayerInfoDlg& info = *w.GetPlayerInfo();
  const auto onList = [&](int x, int y) {
    CPoint p(x, y);
    list.ClientToScreen(&p);
    return p;
  };
  struct Case {
    const char* who;
    DWORD userID;
    int face;  // -1: none
  };
  const Case cases[] = {{"张三", players[0].userID, 1}, {"李四", players[1].userID, -1}, {"王五", players[2].userID, 0}};
  const orvtest::DemoPlayer* seated[] = {&players[0], &players[1], &players[2]};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.who);
    const int row = list.FindPlayerRow(c.userID);
    ASSERT_GE(row, 0);
    CRect rowRect;
    list.GetItemRect(row, &rowRect, LVIR_BOUNDS);
    const CPoint onRow = onList(rowRect.left + 30, rowRect.CenterPoint().y);
    {
      platform::FakeClock clock(GetTickCount());
      Click(onRow.x, onRow.y);
      Click(onRow.x, onRow.y);
      ASSERT_TRUE(lobbytest::PumpLobby([&] { return info.IsWindowVisible() != FALSE; }));
    }
    const SPlayerInfoView& view = w.GetPlayerPopup()->GetView();
    EXPECT_EQ(view.strText[0], CString(c.who) + "\n\n(学徒)");
    // Seated by the double: his table and "坐下", never "旁观".
    CString state;
    state.Format("状态：%d号桌 坐下", seated[i]->table + 1);
    EXPECT_EQ(view.strText[4], state);
    EXPECT_EQ(view.nFaceIndex, c.face);
    EXPECT_EQ(info.GetPicture().GetBgBitmap(), c.face >= 0 ? library.GetHalfFace(c.face) : nullptr);
    // At the room's size the close button stays inside the frame.
    CRect client;
    info.GetClientRect(&client);
    const CRect close = lobbyuitest::ClientRectOf(info.GetCloseButton());
    EXPECT_TRUE(close.left >= 0 && close.right <= client.right && close.top >= 0 && close.bottom <= client.bottom)
        << close.left << "," << close.top << " " << close.right << "," << close.bottom << " in " << client.right;
    if (c.face >= 0) SaveDesktop("road_8_player_face.png");
    CRect picture;
    info.GetPicture().GetWindowRect(&picture);
    Click(picture.CenterPoint().x, picture.CenterPoint().y);
    platform::ui::PumpMessages();
    EXPECT_TRUE(info.IsWindowVisible()) << "a click on the pop-up";
    CRect last;
    list.GetItemRect(list.GetItemCount() - 1, &last, LVIR_BOUNDS);
    const CPoint below = onList(100, last.bottom + 40);
    Click(below.x, below.y);
    ASSERT_TRUE(lobbytest::PumpLobby([&] { return !info.IsWindowVisible(); })) << "a click elsewhere";
  }
  g_pFaceImageLib = nullptr;
}

TEST_F(LobbyWiringTest, ADoubleClickOpensTheNextRoomWhenTheTreeComesAgainMeanwhile) {
  // Leaving a room asks the tree server for the tree again; the double
  // sends it whole, and it may arrive between the two clicks of the
  // player's next double click.
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect(Demo()));
  CLobbyWiring& w = dlg_->GetWiring();
  CRoomDlg& room = *w.GetRoom();
  CTreeCtrl& tree = dlg_->GetTree();
  const auto clickOn = [](CWnd* control) {
    ASSERT_NE(control, nullptr);
    CRect r;
    control->GetWindowRect(&r);
    Click(r.CenterPoint().x, r.CenterPoint().y);
    platform::ui::PumpMessages();
  };
  struct Visit {
    WORD room;
    int seats;
    std::function<void()> leave;
  };
  const Visit visits[] = {
      {kRoom4, 4, [&] { clickOn(room.GetDlgItem(CRoomDlg::IDC_RETURN)); }},
      {kRoom3, 3, [&] { clickOn(w.GetFindSeat()->GetDlgItem(CFindSeatDlg::IDC_RETURN)); }},
      {kRoom4, 4, [&] { clickOn(room.GetDlgItem(CRoomDlg::IDC_RETURN)); }},
  };
  bool left = false;
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.room);
    HTREEITEM item = dlg_->FindTreeItem(v.room, tree.GetRootItem());
    ASSERT_NE(item, nullptr);
    const CPoint p = ItemPoint(v.room);
    const size_t logins = Sent(CMD_LOBBY_LOGIN).size();
    {
      // The two clicks come together however busy the machine is.
      platform::FakeClock clock(GetTickCount());
      Click(p.x, p.y);
      platform::ui::PumpMessages();
      if (left) {
        ASSERT_TRUE(lobbytest::PumpLobby([&] { return dlg_->FindTreeItem(v.room, tree.GetRootItem()) != item; }))
            << "the tree did not come again";
      }
      Click(p.x, p.y);
      ASSERT_TRUE(lobbytest::PumpLobby(
          [&] { return room.IsWindowVisible() && room.GetGrid().GetSeats() == v.seats; }))
          << "the double click did not open the room";
    }
    EXPECT_EQ(Sent(CMD_LOBBY_LOGIN).size(), logins + 1);
    // Only the windows' messages: the tree's answer waits for the pump.
    v.leave();
    ASSERT_TRUE(dlg_->IsWindowVisible());
    ASSERT_FALSE(room.IsWindowVisible());
    left = true;
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(LobbyWiringTest, AFanChoiceStartsTheGameWhichTalksWithTheLobbyUntilItEnds) {
  const std::string recordFile = folder_ / "standin.txt";
  orvtest::ScopedEnv env("ORV_GAME_STANDIN_RECORD", recordFile);
  const auto record = [&] {
    std::vector<std::string> lines;
    std::istringstream in(orvtest::ReadFile(recordFile));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  const auto recorded = [&](const std::string& line) {
    const std::vector<std::string> lines = record();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect(Demo()));
  CLobbyWiring& w = dlg_->GetWiring();
  CRoomDlg& room = *w.GetRoom();
  dlg_->GetLogic().OnNodeDoubleClick(kRoom4);
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return room.IsWindowVisible() && room.GetData().GetUserCount() >= 5; }));

  // The opener of the empty table 2 chooses his 番 and the game starts.
  CCtrlOneTable* table2 = room.GetGrid().FindShownTable(2);
  ASSERT_NE(table2, nullptr);
  CPoint seat = room.GetGrid().GetViewportRect().TopLeft() + table2->m_ptCell + table2->GetSeatRect(2).CenterPoint();
  room.GetGrid().ClientToScreen(&seat);
  platform::ui::MouseMove(seat.x, seat.y);
  Click(seat.x, seat.y);
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return w.GetFanChooser()->IsWindowVisible(); }));
  CRect fan;
  w.GetFanChooser()->GetFanButton(0).GetWindowRect(&fan);
  Click(fan.CenterPoint().x, fan.CenterPoint().y);
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return recorded("window=" + data_.m_strGameWndName.str()); }));
  EXPECT_TRUE(recorded("arg=-" + data_.m_strLinkName.str()));
  EXPECT_TRUE(recorded("mutex=held"));
  EXPECT_FALSE(recorded("block=missing"));
  EXPECT_TRUE(w.GetLaunch().IsGameStarted());
  EXPECT_EQ(w.GetLaunch().IsGameRunning(), 1);
  EXPECT_FALSE(w.GetFanChooser()->IsWindowVisible());

  // Leaving while it runs is refused and calls the game forward through
  // the lobby's link window.
  room.SendMessage(WM_COMMAND, CRoomDlg::IDC_RETURN, 0);
  EXPECT_TRUE(lobbytest::PumpLobby([&] { return recorded("got=1001 from=" + data_.m_strLinkName.str()); }));
  EXPECT_EQ(boxes_, std::vector<std::string>{CRoomDlg::kReturnWhilePlaying});
  EXPECT_TRUE(room.IsWindowVisible());

  // The game ends (the test tells it to); the lobby notices.
  const COPYDATASTRUCT end{9, 0, nullptr};
  EXPECT_NE(platform::SendCopyData(data_.m_strGameWndName.str(), "", end), FALSE);
  EXPECT_TRUE(lobbytest::PumpLobby([&] { return !w.GetLaunch().IsGameStarted(); }));
  EXPECT_TRUE(recorded("end"));
  EXPECT_EQ(w.GetLaunch().IsGameRunning(), 0);
  EXPECT_TRUE(room.IsWindowVisible());
}

}  // namespace
