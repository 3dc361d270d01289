// The room window with the real g_LobbyPlayer, network client and game
// selection's logic against the local test double of the platform's
// servers, over loopback: entering a room, its tables and players
// arriving, live user-state, table-state and 番 messages, leaving and
// entering another room, a props list that costs only the props, and a
// room that cannot be built.
//
// [SECTION] Fixture
// [SECTION] Entering
// [SECTION] Live updates
// [SECTION] Leaving and another room
// [SECTION] Wheel and dragging
// [SECTION] Props lists and a room that cannot open
#include "lobby/room/RoomDlg.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "lobby/core/FaceImageLib.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/MessageBox.h"
#include "lobby/room/CtrlOneTable.h"
#include "lobby/select/GameSelectLogic.h"
#include "lobby/skin/FileBounds.h"
#include "lobby/skin/SkinBitmap.h"
#include "tests/lobby/GameSelectTestSupport.h"
#include "tests/lobby/LobbyDemoSet.h"
#include "tests/lobby/LobbyLoopback.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/lobby/LobbyWindowTest.h"
#include "tests/platform/UiTestSupport.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/Gallery.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/LogWatch.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::LobbyServerDouble;
using orvtest::WireMessage;

// [SECTION] Fixture

using lobbytest::kRoom2;
using lobbytest::kRoom3;
using lobbytest::kRoom4;

// Game selection's windows, forwarding to the room as CGameSelectDlg does.
class RoomSelectView : public lobbytest::TestSelectView {
 public:
  void ResetRoom() override {
    TestSelectView::ResetRoom();
    if (room != nullptr) room->ResetForRoom();
  }
  void ShowRoom() override {
    TestSelectView::ShowRoom();
    if (room != nullptr) room->ShowRoom();
  }
  CRoomDlg* room = nullptr;
};

// The room's host, recording what the room asks of it.
class RecordingRoomHost : public IRoomHost {
 public:
  void OnSeatClick(CRoomDlg&, WORD table, WORD seat, BOOL fromServer) override {
    seats.emplace_back(table, seat);
    if (!fromServer) ++clientSeats;
  }
  void CreateSubDialogs(CRoomDlg&) override { ++created; }
  bool IsGameRunning() override { return running; }
  void SendToGame() override { ++fronts; }
  void ShowGameSelect() override { ++shown; }
  void EndLobby() override { ++ended; }

  std::vector<std::pair<WORD, WORD>> seats;
  int clientSeats = 0;  // seats not chosen by the server
  int created = 0;
  bool running = false;
  int fronts = 0;
  int shown = 0;
  int ended = 0;
};

SSToCUserStateData Change(BYTE type, DWORD id, BYTE state, WORD table, WORD seat, const char* name = "过客") {
  SSToCUserStateData u;
  u.byChangeType = type;
  u.sUser.dwUserID = id;
  ORV_SafeStrCpy(u.sUser.szNickName, sizeof u.sUser.szNickName, name);
  u.sUser.nFaceID = static_cast<int>(id % 7);
  u.sUser.sPointA.dScore = 50;
  u.byUserState = state;
  u.wTable = table;
  u.wSeat = seat;
  u.byValue = state >= 4 ? 1 : 0;
  return u;
}

// The chat area as the room sees it: only how often it hid its pickers.
class CountingChat : public IChatBox {
 public:
  void AppendChatText(const CString&, COLORREF) override {}
  CString GetInputText() const override { return CString(); }
  void SetInputText(const CString&) override {}
  void FocusInput() override {}
  void HidePickers() override { ++hidden; }
  int hidden = 0;
};

// Plain windows standing in for the sub-dialogs that seating, the player
// pop-up and the chat area make: the room places and hides them.
struct StandIns {
  explicit StandIns(CWnd* room) {
    const struct {
      CWnd* w;
      CSize size;
    } made[] = {{&overlay, {200, 200}}, {&panel, {300, 110}}, {&fan, {330, 25}}, {&info, {340, 180}}};
    for (const auto& m : made)
      EXPECT_TRUE(m.w->CreateEx(WS_EX_TOOLWINDOW, nullptr, "stand-in", WS_POPUP, CRect(CPoint(0, 0), m.size), room, 0));
  }
  ~StandIns() {
    for (CWnd* w : All())
      if (w->m_hWnd != nullptr) w->DestroyWindow();
  }
  SRoomSubDialogs Subs() { return SRoomSubDialogs{&overlay, &panel, &fan, &info, &chat}; }
  std::vector<CWnd*> All() { return {&overlay, &panel, &fan, &info}; }
  CWnd overlay, panel, fan, info;
  CountingChat chat;
};

CRect ScreenRect(const CWnd& w) {
  CRect r;
  w.GetWindowRect(&r);
  return r;
}

// The small faces of the room's tests: face n of seven in a colour of
// its own.
constexpr int kTestFaces = 7;
COLORREF TestFaceColour(int face) { return RGB(40 + 30 * face, 200 - 25 * face, 60 + 20 * face); }

class RoomDlgTest : public lobbytest::LobbyWindowTest {
 protected:
  void SetUp() override {
    LobbyWindowTest::SetUp();
    data_.m_strProgramFolder = platform::GetProgramFolder();
    for (int n = 1; n <= kTestFaces; ++n)
      orvtest::WriteFile(faces_ / ("s" + std::to_string(n) + ".bmp"),
                         uitest::MakeBmp(16, 16, 24, std::vector<COLORREF>(16 * 16, TestFaceColour(n - 1))));
    data_.m_nFaceNum = kTestFaces;
    data_.m_strSmallFacePath = platform::ToSystemPath(faces_.path()) + "\\s";
    faceLib_.LoadFaceImages(data_);
    g_pFaceImageLib = &faceLib_;
    data_.m_dwUserID = 0;
  }

  void CloseWindows() override {
    view_.room = nullptr;
    room_.reset();
  }

  // The double with players seated in the two- and three-seat rooms too.
  static orvtest::LobbyDemoData Demo() {
    orvtest::LobbyDemoData demo = LobbyServerDouble::DefaultDemo();
    lobbytest::SeatDemoPlayer(demo.rooms[kRoom2], 91001, "小红", 2, 120, 0, 0, 2.0f);
    lobbytest::SeatDemoPlayer(demo.rooms[kRoom2], 91002, "阿强", 1, -40, 0, 1, 2.0f);
    lobbytest::SeatDemoPlayer(demo.rooms[kRoom2], 91003, "老周", 3, 0, 2, 1, 2.0f);
    lobbytest::SeatDemoPlayer(demo.rooms[kRoom3], 92001, "梅梅", 4, 300, 0, 0, 2.0f);
    lobbytest::SeatDemoPlayer(demo.rooms[kRoom3], 92002, "大刘", 5, 10, 0, 2, 2.0f);
    lobbytest::SeatDemoPlayer(demo.rooms[kRoom3], 92003, "小芳", 6, -8, 1, 1, 2.0f);
    return demo;
  }

  void Open() {
    lobbytest::LoginToDouble(server_, Demo(), "玩家甲", login_);
    ASSERT_FALSE(login_.results.empty());
    // What the login dialog keeps of its answer.
    data_.m_UserData.dwUserID = server_->UserIDOf("玩家甲");
    ASSERT_NE(data_.m_UserData.dwUserID, 0u);
    room_ = std::make_unique<CRoomDlg>();
    ASSERT_TRUE(room_->Create());
    ASSERT_TRUE(room_->IsOpened());
    ASSERT_EQ(g_LobbySinks.pRoom, room_.get());
    EXPECT_FALSE(room_->IsWindowVisible());
    view_.room = room_.get();
    g_LobbySinks.pGameSelect = &logic_;
    ASSERT_NE(logic_.Open(), 0);
    ASSERT_TRUE(lobbytest::PumpLobby([&] { return view_.rebuilt >= 1; }));
  }

  // Enters a room and waits until its players arrived.
  void Enter(WORD room, size_t players) {
    view_.events.clear();
    ASSERT_EQ(logic_.EnterRoom(room), 1);
    ASSERT_TRUE(lobbytest::PumpLobby([&] {
      return !view_.events.empty() && view_.events.back() == "ShowRoom" && room_->GetData().GetUserCount() >= players;
    }));
    ASSERT_TRUE(lobbytest::PumpLobby([&] { return room_->IsPropBarFilled(); }));
  }

  void ToRoom(const WireMessage& message) {
    ASSERT_TRUE(server_->Send(server_->LobbyConnection(), message));
  }
  void Users(const std::vector<SSToCUserStateData>& users) {
    ToRoom(WireMessage(CMD_USER_STATE, LobbyServerDouble::UserBatch(users), static_cast<WORD>(users.size())));
  }

  void Save(const char* name) {
    room_->GetGrid().Invalidate(FALSE);
    SaveDesktop(name);
  }
  void OpenWithBackground(const std::string& background, bool held, const char* gallery);
  void OpenWithPictures(int side, const char* gallery);

  orvtest::TempDir faces_;
  CFaceImageLib faceLib_;
  RoomSelectView view_;
  RecordingRoomHost host_;  // outlives room_
  lobbytest::TestInstallCheck install_;
  CGameSelectLogic logic_{&view_, &install_};
  std::unique_ptr<CRoomDlg> room_;
};

// [SECTION] Entering

TEST_F(RoomDlgTest, EnteringShowsTheRoomsTablesAndPlayers) {
  Open();
  Enter(kRoom4, 5);
  EXPECT_TRUE(room_->IsWindowVisible());
  EXPECT_EQ(room_->GetData().GetTableCount(), 40);
  EXPECT_EQ(room_->GetGrid().GetSeats(), 4);
  EXPECT_EQ(room_->GetGrid().GetTableCount(), 40);
  // Four demo players and the player himself, pinned on top of the list.
  EXPECT_EQ(room_->GetPlayerList().GetItemCount(), 5);
  EXPECT_EQ(room_->GetPlayerList().GetPinnedUser(), data_.m_UserData.dwUserID);
  EXPECT_EQ(room_->GetPlayerList().FindPlayerRow(data_.m_UserData.dwUserID), 0);
  const SSToCUserStateData* zhang = room_->FindSeatedUser(0, 0);
  ASSERT_NE(zhang, nullptr);
  EXPECT_STREQ(zhang->sUser.szNickName, "张三");
  CCtrlOneTable* table0 = room_->GetGrid().FindShownTable(0);
  ASSERT_NE(table0, nullptr);
  CString name;
  table0->GetSeatButton(1)->GetWindowText(name);
  EXPECT_EQ(name, CString("李四"));
  EXPECT_NE(table0->GetSeatKindShown(0), SEAT_KIND_EMPTY);
  EXPECT_EQ(room_->GetPathText(), data_.m_strRoomPath);
  EXPECT_FALSE(room_->GetData().GetTableName(0).IsEmpty());
  EXPECT_TRUE(room_->IsPropBarFilled());

  // Each row shows its player's small face (the id modulo the face
  // count); below the rows the list's tiled background shows.
  CPlayerListCtrl& list = room_->GetPlayerList();
  EXPECT_NE(list.GetImageList(LVSIL_SMALL), nullptr);
  EXPECT_EQ(ImageList_GetImageCount(list.GetImageList(LVSIL_SMALL)), kTestFaces);
  Save("room_4.png");
  for (int row = 0; row < list.GetItemCount(); ++row) {
    SCOPED_TRACE(row);
    CRect cell;
    list.GetSubItemRect(row, 0, LVIR_BOUNDS, cell);
    CPoint at(cell.left + 4, cell.top + 4);
    list.ClientToScreen(&at);
    const int face = list.GetRowRecord(row)->sUser.nFaceID;
    if (face >= 0) {
      EXPECT_EQ(wintest::PixelAt(at.x, at.y), TestFaceColour(face % kTestFaces));
    }
  }
  HBITMAP tile = list.GetBackgroundPicture();
  ASSERT_NE(tile, nullptr);
  CRect last, client;
  list.GetItemRect(list.GetItemCount() - 1, &last, LVIR_BOUNDS);
  list.GetClientRect(&client);
  ASSERT_LT(last.bottom + 20, client.bottom);
  HDC tileDC = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(tileDC, tile);
  for (const CPoint& p : {CPoint(5, last.bottom + 3), CPoint(100, last.bottom + 17), CPoint(37, client.bottom - 2)}) {
    CPoint at = p;
    list.ClientToScreen(&at);
    EXPECT_EQ(wintest::PixelAt(at.x, at.y), GetPixel(tileDC, p.x % 16, p.y % 16)) << p.x << "," << p.y;
  }
  SelectObject(tileDC, old);
  DeleteDC(tileDC);
}

TEST_F(RoomDlgTest, TwoAndThreeSeatRoomsWithPlayers) {
  Open();
  Enter(kRoom2, 4);
  EXPECT_EQ(room_->GetGrid().GetSeats(), 2);
  CCtrlOneTable* t = room_->GetGrid().FindShownTable(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetSeatKindShown(0), SEAT_KIND_WOMAN);
  EXPECT_EQ(t->GetSeatKindShown(1), SEAT_KIND_MAN_NEG);
  EXPECT_EQ(room_->GetGrid().FindShownTable(2)->GetSeatKindShown(1), SEAT_KIND_MAN);
  Save("room_2.png");

  room_->ReturnToGameSelect();
  Enter(kRoom3, 4);
  EXPECT_EQ(room_->GetGrid().GetSeats(), 3);
  EXPECT_EQ(room_->GetGrid().FindShownTable(1)->GetSeatKindShown(1), SEAT_KIND_WOMAN_NEG);
  // The server chooses seats here: the seat buttons are off.
  EXPECT_FALSE(room_->GetDlgItem(CRoomDlg::IDC_SEAT_SET)->IsWindowEnabled());
  EXPECT_FALSE(room_->GetDlgItem(CRoomDlg::IDC_FIND_SEAT)->IsWindowEnabled());
  Save("room_3.png");

  // The server's seat goes to seating; one beyond the room goes nowhere.
  room_->SetHost(&host_);
  const std::vector<std::pair<WORD, WORD>>& seats = host_.seats;
  orvtest::LogWatch log;
  for (auto place : {std::pair<WORD, WORD>{30, 0}, {4, 8}, {4, 2}}) {
    SSToCFindSeat seat;
    seat.wTable = place.first;
    seat.wSeat = place.second;
    ToRoom(WireMessage(CMD_SEAT_ASSIGNED, LobbyServerDouble::Raw(seat)));
  }
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return !seats.empty(); }));
  EXPECT_EQ(seats, (std::vector<std::pair<WORD, WORD>>{{4, 2}}));
  EXPECT_EQ(host_.clientSeats, 0);
  EXPECT_EQ(log.Count("座位超出范围"), 2);
}

// [SECTION] Live updates

TEST_F(RoomDlgTest, UserStateTableStateAndFanUpdatesArriveLive) {
  Open();
  Enter(kRoom4, 5);
  struct Step {
    SSToCUserStateData change;
    int tableSeatKind;  // the kind at table 5, seat 2 afterwards
    bool ready;
    int rows;           // player-list rows afterwards
  };
  const Step steps[] = {
      {Change(0, 70001, 0, kRoomNoTable, kRoomNoSeat), SEAT_KIND_EMPTY, false, 6},
      {Change(3, 70001, 4, 5, 2), 1, false, 6},   // sits down (face 70001 % 7 = 1: a man)
      {Change(3, 70001, 5, 5, 2), 1, true, 6},    // agrees: the raised hand
      {Change(3, 70001, 6, 5, 2), 3, false, 6},   // plays
      {Change(4, 70001, 0, 0, 0), 3, false, 6},   // statistics only
      {Change(3, 70001, 1, kRoomNoTable, kRoomNoSeat), SEAT_KIND_EMPTY, false, 6},  // stands up
      {Change(3, 70009, 4, 5, 2), SEAT_KIND_EMPTY, false, 6},  // unknown user: nothing added
      {Change(0, 70002, 4, 5, 7), SEAT_KIND_EMPTY, false, 7},  // a seat the picture does not have
      {Change(0, 70003, 4, 40, 0), SEAT_KIND_EMPTY, false, 7}, // beyond the tables: ignored
      {Change(0, 70004, 4, 5, 9), SEAT_KIND_EMPTY, false, 7},  // beyond the seats: ignored
      {Change(2, 70001, 0, 0, 0), SEAT_KIND_EMPTY, false, 6},
  };
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    const Step& s = steps[i];
    Users({s.change});
    const DWORD id = s.change.sUser.dwUserID;
    ASSERT_TRUE(lobbytest::PumpLobby([&] {
      const SSToCUserStateData* u = room_->GetData().FindUser(id);
      switch (s.change.byChangeType) {
        case 2: return u == nullptr;
        case 0: return u != nullptr || room_->GetPlayerList().GetItemCount() == s.rows;
        default: return u == nullptr || u->byUserState == s.change.byUserState || s.change.byChangeType == 4;
      }
    })) << "step " << i;
    lobbytest::PumpLobby([] { return false; }, 60);
    CCtrlOneTable* t = room_->GetGrid().FindShownTable(5);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetSeatKindShown(2), s.tableSeatKind) << "step " << i;
    EXPECT_EQ(t->IsReady(2), s.ready) << "step " << i;
    EXPECT_EQ(room_->GetPlayerList().GetItemCount(), s.rows) << "step " << i;
  }
  EXPECT_EQ(room_->GetData().FindUser(70003), nullptr);
  EXPECT_EQ(room_->GetData().FindUser(70004), nullptr);

  // Table states: a password and a rate; one beyond the room is dropped.
  // The password is nowhere in the log.
  orvtest::LogWatch log;
  SSToCTableStateData locked;
  locked.wTableID = 6;
  locked.byHasPsw = 1;
  ORV_SafeStrCpy(locked.szPsw, sizeof locked.szPsw, "pw123456");
  float rate = 4.0f;
  std::memcpy(locked.byFan, &rate, sizeof rate);
  SSToCTableStateData beyond = locked;
  beyond.wTableID = 40;
  ToRoom(WireMessage(CMD_TABLE_STATE, LobbyServerDouble::TableBatch({locked, beyond}), 2, 0));
  // The grid shows it without a user change.
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return room_->GetGrid().FindShownTable(6)->IsLockShown(); }));
  EXPECT_TRUE(room_->GetGrid().FindShownTable(6)->IsLockShown());
  EXPECT_EQ(room_->GetGrid().FindShownTable(6)->GetFanText(), CString("4番桌"));
  EXPECT_EQ(room_->GetData().GetTableCount(), 40);
  EXPECT_NE(log.Since().find("桌子状态的桌号超出范围"), std::string::npos);
  EXPECT_EQ(log.Since().find("pw123456"), std::string::npos);
  // A full batch (p2 = 1) clears every table first.
  SSToCTableStateData plain;
  plain.wTableID = 7;
  ToRoom(WireMessage(CMD_TABLE_STATE, LobbyServerDouble::TableBatch({plain}), 1, 1));
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return room_->GetData().GetTable(6)->byHasPsw == 0; }));

  // 番 settings as they come.
  SSToCTableFan fan;
  fan.byCount = 2;
  fan.fRate[0] = 1;
  fan.fRate[1] = 5;
  fan.dwID[1] = 1000;
  ToRoom(WireMessage(CMD_TABLE_FAN, LobbyServerDouble::Raw(fan)));
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return room_->GetData().m_Fan.byCount == 2; }));
  EXPECT_EQ(+room_->GetData().m_Fan.fRate[1], 5.0f);
  EXPECT_EQ(+room_->GetData().m_Fan.dwID[1], 1000u);
}

// [SECTION] Leaving and another room

TEST_F(RoomDlgTest, ReturningAndEnteringAnotherRoomShowsOnlyTheNewRoom) {
  Open();
  Enter(kRoom4, 5);
  Users({Change(0, 70001, 4, 3, 3, "旧人")});
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return room_->GetData().FindUser(70001) != nullptr; }));

  // While the game runs the player stays, his table password cleared.
  room_->SetHost(&host_);
  host_.running = true;
  const int& fronts = host_.fronts;
  room_->m_strOwnTablePsw = "abc";
  room_->SendMessage(WM_COMMAND, MAKEWPARAM(CRoomDlg::IDC_RETURN, BN_CLICKED), 0);
  EXPECT_EQ(boxes_, std::vector<std::string>{CRoomDlg::kReturnWhilePlaying});
  EXPECT_EQ(fronts, 1);
  EXPECT_TRUE(room_->IsWindowVisible());
  EXPECT_TRUE(room_->m_strOwnTablePsw.IsEmpty());

  host_.running = false;
  const int& shown = host_.shown;
  const int treeRequests = server_->Count(CMD_ROOM_TREE_REQUEST);
  room_->SendMessage(WM_COMMAND, MAKEWPARAM(CRoomDlg::IDC_RETURN, BN_CLICKED), 0);
  EXPECT_FALSE(room_->IsWindowVisible());
  EXPECT_EQ(shown, 1);
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return server_->Count(CMD_ROOM_TREE_REQUEST) > treeRequests; }));
  EXPECT_TRUE(lobbytest::PumpLobby([&] { return server_->Count(CMD_TREE_USER_STATUS) >= 2; }));

  Enter(kRoom2, 4);
  EXPECT_EQ(room_->GetData().GetTableCount(), 20);
  EXPECT_EQ(room_->GetGrid().GetSeats(), 2);
  EXPECT_EQ(room_->GetData().FindUser(70001), nullptr);
  EXPECT_EQ(room_->GetData().FindUser(90001), nullptr);
  EXPECT_EQ(room_->GetPlayerList().FindPlayerRow(90001), -1);
  EXPECT_EQ(room_->GetPlayerList().GetItemCount(), 4);
  EXPECT_EQ(room_->FindSeatedUser(3, 3), nullptr);
  EXPECT_EQ(room_->GetGrid().FindShownTable(3)->GetSeatKindShown(1), SEAT_KIND_EMPTY);
}

TEST_F(RoomDlgTest, QuitEndsTheLobbyAfterItsDelay) {
  Open();
  Enter(kRoom2, 4);
  room_->SetHost(&host_);
  const int& ended = host_.ended;
  shell_.state = LOBBY_STATE_GAME_SELECT;
  // A release on the room hides the chat pickers only.
  StandIns subs(room_.get());
  room_->SetSubDialogs(subs.Subs());
  for (CWnd* w : subs.All()) w->ShowWindow(SW_SHOWNOACTIVATE);
  room_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 300));
  EXPECT_EQ(subs.chat.hidden, 1);
  for (CWnd* w : subs.All()) EXPECT_TRUE(w->IsWindowVisible());
  // Quitting hides the overlay, the panel, the 番 chooser, the player
  // pop-up and the pickers with the room. Its second counts from the
  // click, which the clock read before and after it bounds: half a second
  // after the one is early and a second after the other late enough,
  // however long the test is held up meanwhile.
  const DWORD before = GetTickCount();
  room_->SendMessage(WM_COMMAND, MAKEWPARAM(CRoomDlg::IDC_WIN_CLOSE, BN_CLICKED), 0);
  const DWORD after = GetTickCount();
  EXPECT_TRUE(room_->IsQuitPending());
  EXPECT_FALSE(room_->IsWindowVisible());
  for (CWnd* w : subs.All()) EXPECT_FALSE(w->IsWindowVisible());
  EXPECT_EQ(subs.chat.hidden, 2);
  room_->OnQuitTimer(before + 500);
  EXPECT_EQ(ended, 0);
  room_->OnQuitTimer(after + CRoomDlg::kQuitDelayMs + 10);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(shell_.state, LOBBY_STATE_QUIT);
  EXPECT_FALSE(room_->IsQuitPending());
  // The server has both logoffs: nothing of them is left in the lobby's one
  // player for the next test's connections.
  ASSERT_TRUE(lobbytest::PumpLobby(
      [&] { return server_->Count(CMD_LOBBY_LOGOFF) == 1 && server_->Count(CMD_TREE_LOGOFF) == 1; }));
}

// [SECTION] Wheel and dragging

TEST_F(RoomDlgTest, TheWheelScrollsTheGridAndTheCaptionDragsTheRoom) {
  // On a 1024 x 768 screen the room sits at (0, 0) and stays there.
  data_.m_CurRoom.wValue = 400;
  data_.m_CurRoom.byValue2 = 2;
  {
    CRoomDlg small;
    ASSERT_TRUE(small.Create());
    EXPECT_FALSE(small.IsMovable());
    CRect r;
    small.GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(0, 0));
  }
  platform::ui::SetDesktopSize(1280, 1024);
  room_ = std::make_unique<CRoomDlg>();
  ASSERT_TRUE(room_->Create());
  ASSERT_TRUE(room_->IsMovable());
  // An automatic-seat room: the overlay and the find-seat panel wait over
  // the grid, the grid's scroll bar left free.
  data_.m_CurRoom.byAutoSeat = 1;
  StandIns subs(room_.get());
  room_->SetSubDialogs(subs.Subs());
  room_->ResetForRoom();
  room_->ShowRoom();
  CCtrlRoomTable& grid = room_->GetGrid();
  ASSERT_TRUE(subs.overlay.IsWindowVisible());
  ASSERT_TRUE(subs.panel.IsWindowVisible());
  auto waitsOverTheGrid = [&] {
    const CRect area = ScreenRect(grid), overlay = ScreenRect(subs.overlay), panel = ScreenRect(subs.panel);
    const CRect bar = ScreenRect(*grid.GetDlgItem(CCtrlRoomTable::IDC_SCROLL));
    EXPECT_EQ(overlay, room_->GetWaitingArea());
    EXPECT_EQ(overlay, CRect(area.left, area.top, area.right - GetSystemMetrics(SM_CXVSCROLL) - 2, area.bottom));
    EXPECT_LE(overlay.right, bar.left);
    EXPECT_EQ(panel.Size(), CSize(300, 110));
    EXPECT_EQ(panel.CenterPoint(), overlay.CenterPoint());
  };
  waitsOverTheGrid();
  room_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  room_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(grid.GetScrollPos(), 2);
  room_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(grid.GetScrollPos(), 1);
  room_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);  // other deltas do nothing
  EXPECT_EQ(grid.GetScrollPos(), 1);

  CRect before;
  room_->GetWindowRect(&before);
  EXPECT_EQ(before.TopLeft(), CPoint((1280 - 1024) / 2, (1024 - 768) / 2));
  room_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 50));
  room_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(340, 20));
  room_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(340, 20));
  CRect after;
  room_->GetWindowRect(&after);
  EXPECT_EQ(after.TopLeft(), before.TopLeft() + CPoint(40, -30));
  EXPECT_EQ(after.Size(), CSize(CRoomDlg::kWidth, CRoomDlg::kHeight));
  // The overlay and the panel went along.
  waitsOverTheGrid();
  // A press below the caption strip drags nothing.
  room_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 400));
  room_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(350, 450));
  room_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(350, 450));
  CRect still;
  room_->GetWindowRect(&still);
  EXPECT_EQ(still, after);
}

// [SECTION] Props lists and a room that cannot open

// A copy of the program folder's skin with a props list of its own ("" leaves
// the list out), made the program folder until Leave; the copy stays as
// long as the object, for the pictures the room loads later.
class OwnSkinFolder {
 public:
  // The skin's own props list.
  OwnSkinFolder() : OwnSkinFolder(nullptr) {}
  explicit OwnSkinFolder(const std::string& list) : OwnSkinFolder(&list) {}
  ~OwnSkinFolder() { Leave(); }
  void Leave() { platform::SetProgramFolder(before_); }
  // A file of the copy's skin in place of the skin's own.
  void Put(const std::string& name, const std::string& bytes) const {
    orvtest::WriteFile(dir_ / ("Skin/" + name), bytes);
  }
  std::string SkinFile(const std::string& name) const { return platform::ToSystemPath(dir_ / ("Skin/" + name)); }

 private:
  explicit OwnSkinFolder(const std::string* list) : before_(platform::GetProgramFolder()) {
    const std::filesystem::path skin = std::filesystem::path(dir_.path()) / "Skin";
    std::filesystem::create_directories(skin);
    std::string programOs = before_;
    for (char& c : programOs)
      if (c == '\\') c = '/';
    std::filesystem::copy(programOs + "Skin", skin, std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::directory_iterator(skin)) {
      std::string name = entry.path().filename().string();
      for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      if (name == "skin_item.ini" && list != nullptr) std::filesystem::remove(entry.path());
    }
    if (list != nullptr && !list->empty()) orvtest::WriteFile((skin / "Skin_Item.ini").string(), *list);
    platform::SetProgramFolder(platform::ToSystemPath(dir_.path()) + "\\");
  }

  orvtest::TempDir dir_;
  std::string before_;
};

// The review's file: one prop more than a list may hold. The room opens,
// shows its tables and players, and its props bar stays empty when the
// server's props list comes; the log says the list was refused.
TEST_F(RoomDlgTest, APropsListPastItsBoundCostsThePropsNotTheRoom) {
  orvtest::LogWatch log;
  OwnSkinFolder folder("[Total]\r\nItemNum=1001\r\n[Item0]\r\nItemID=1007\r\n");
  Open();
  folder.Leave();
  Enter(kRoom4, 5);
  EXPECT_TRUE(room_->IsOpened());
  EXPECT_TRUE(room_->IsWindowVisible());
  EXPECT_EQ(room_->GetGrid().GetTableCount(), 40);
  EXPECT_EQ(room_->GetPlayerList().GetItemCount(), 5);
  EXPECT_TRUE(room_->GetItems().empty());
  EXPECT_TRUE(room_->IsPropBarFilled());
  EXPECT_EQ(room_->GetPropBar().GetShownCount(), 0);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(log.Count("[Total]ItemNum的值1001不在0到1000之内，道具列表不予采用"), 1);
  EXPECT_EQ(log.Count("ItemNum的值1001不在0到1000之内，取"), 0);
  Save("room_props_refused.png");
}

// Other lists: one without its count, or far past the bound, costs the
// props as well; a list file that is not there at all is a broken install,
// and the room refuses as a whole, as it does for its other skin files.
TEST_F(RoomDlgTest, PropsListFilesTheRoomOpensWithOrNot) {
  const struct {
    const char* list;
    bool opens;
  } cases[] = {
      {"[Total]\r\nCount=2\r\n", true},
      {"[Total]\r\nItemNum=2000000000\r\n", true},
      {"", false},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    OwnSkinFolder folder(c.list);
    CRoomDlg room;
    room.SetHost(&host_);
    ASSERT_TRUE(room.Create());
    folder.Leave();
    EXPECT_EQ(host_.created, ++made);
    EXPECT_TRUE(room.GetItems().empty());
    EXPECT_EQ(room.IsOpened(), c.opens);
    EXPECT_EQ(room.IsWindowReady(), c.opens);
    EXPECT_EQ(g_LobbySinks.pRoom == &room, c.opens);
    // What a room that did not open holds exists all the same.
    EXPECT_NE(room.GetGrid().m_hWnd, nullptr);
    EXPECT_NE(room.GetPlayerList().m_hWnd, nullptr);
    if (c.opens) {
      EXPECT_TRUE(boxes_.empty());
      continue;
    }
    room.ResetForRoom();
    room.ShowRoom();
    EXPECT_FALSE(room.IsWindowVisible());
    EXPECT_EQ(boxes_, std::vector<std::string>{CRoomDlg::kCannotOpenText});
    EXPECT_EQ(host_.shown, 1);
    boxes_.clear();
  }
}

// [SECTION] Pictures past their bounds

// The review's skin: its background (the picture of eleven skins, held by
// the login dialog and the windows that wear it) at the side bound. Past
// the share of one file it is left out; at the share it is held, and the
// rest of the skins' sum still holds every picture of the room: its tables
// and their seats.
void RoomDlgTest::OpenWithBackground(const std::string& background, bool held, const char* gallery) {
  OwnSkinFolder folder;
  folder.Put("Bg_Gradient.bmp", background);
  orvtest::LogWatch log;
  HBITMAP bg = AcquireSkinBitmap(folder.SkinFile("Bg_Gradient.bmp").c_str(), nullptr);
  EXPECT_EQ(bg != nullptr, held);
  EXPECT_EQ(log.Count("超过皮肤位图每个文件"), held ? 0 : 1);
  Open();
  Enter(kRoom4, 5);
  EXPECT_EQ(log.Count("使皮肤位图合计超过"), 0);
  CCtrlOneTable_Res* holder = room_->GetGrid().GetHolder();
  ASSERT_NE(holder, nullptr);
  EXPECT_NE(holder->GetTablePicture().GetBgBitmap(), nullptr);
  for (int seat = 0; seat < 4; ++seat) {
    for (int kind : {SEAT_KIND_EMPTY, SEAT_KIND_MAN, SEAT_KIND_WOMAN}) {
      ASSERT_NE(holder->GetSeatPicture(seat, kind), nullptr);
      EXPECT_NE(holder->GetSeatPicture(seat, kind)->GetStateBitmap(0).hBitmap, nullptr) << seat << "," << kind;
    }
  }
  EXPECT_LE(SkinPictures().Spent(), kMaxSkinBitmapPixels);
  Save(gallery);
  CloseWindows();
  ReleaseSkinBitmap(bg);
}

TEST_F(RoomDlgTest, ABackgroundOf4096By4096IsLeftOutAndTheRoomShowsItsTablesAndSeats) {
  const int side = kMaxSkinBitmapSide;
  OpenWithBackground(orvtest::MakeMonoBmp(side, side, false, 0x3C78C8), false, "room_background_4096x4096.png");
}

TEST_F(RoomDlgTest, ABackgroundOf4096By1024IsHeldAndTheRoomShowsItsTablesAndSeats) {
  const int side = kMaxSkinBitmapSide;
  const int rows = static_cast<int>(kMaxSkinBitmapShare / side);
  OpenWithBackground(orvtest::MakeMonoBmp(side, rows, false, 0x3C78C8), true, "room_background_4096x1024.png");
}

// Scroll bars, header pieces and the list's background are read at the
// size they are drawn at, whatever their files' size; past the skins' side
// they are left out with a line a file, their places drawn plain, and the
// room opens as with them.
void RoomDlgTest::OpenWithPictures(int side, const char* gallery) {
  const bool read = side <= kMaxSkinBitmapSide;
  OwnSkinFolder folder;
  // 1-bit pictures of the side; past it only their headers.
  const std::string big = orvtest::MakeMonoBmp(side, side, !read, 0x808080);
  for (const char* name : {"ScrollBar.bmp", "PlayerList_HeadStart.bmp", "PlayerList_HeadSpan.bmp",
                           "PlayerList_HeadEnd.bmp", "PlayerList_HeadDown.bmp", "Room_Zhuan.bmp"}) {
    folder.Put(name, big);
  }
  orvtest::LogWatch log;
  Open();
  Enter(kRoom4, 5);
  EXPECT_TRUE(room_->IsOpened());
  EXPECT_EQ(room_->GetGrid().GetTableCount(), 40);
  EXPECT_EQ(room_->GetPlayerList().GetItemCount(), 5);
  // The scroll bars' file is named twice, and logged once.
  EXPECT_EQ(log.Count("的边长超过"), read ? 0 : 6);
  EXPECT_EQ(log.Count("读取失败"), 0);
  HBITMAP tile = room_->GetPlayerList().GetBackgroundPicture();
  EXPECT_EQ(tile != nullptr, read);
  if (tile != nullptr) {
    BITMAP bm{};
    GetObject(tile, sizeof bm, &bm);
    EXPECT_EQ(CSize(bm.bmWidth, bm.bmHeight), CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  }
  Save(gallery);
  CloseWindows();
}

TEST_F(RoomDlgTest, BarsHeaderPiecesAndTheListBackgroundAtTheSideAreReadAtTheSizeDrawn) {
  OpenWithPictures(kMaxSkinBitmapSide, "room_pictures_at_the_side.png");
}

TEST_F(RoomDlgTest, BarsHeaderPiecesAndTheListBackgroundPastTheSideAreLeftOutAndTheRoomOpens) {
  OpenWithPictures(8192, "room_pictures_past_the_side.png");
}

// The faces' list at its extremes: 1,000 faces, every side at its bound,
// of 1,000 files or of one file named 1,000 ways. The room's list holds an
// image only for each picture the library kept, at the size it draws, and
// together with the library within the faces' budget.
TEST_F(RoomDlgTest, TheSmallFaceListHoldsOnlyThePicturesTheFaceLibraryKept) {
  const int side = CFaceImageLib::kMaxFaceSide;
  const struct {
    const char* what;
    bool oneFile;
    int sides;  // of every kind
    int images;
  } cases[] = {
      // Each small face and its copy cost 2 x 256 x 256: 32 fit.
      {"1,000 files at 256", false, side, static_cast<int>(CFaceImageLib::kMaxFacePixels / (2 * side * side))},
      {"one file named 1,000 ways at 256", true, side, 1},
      {"1,000 files at sides of 0", false, 0, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    orvtest::TempDir dir;
    const std::string face = orvtest::MakeMonoBmp(side, side, false, 0x3C78C8);
    orvtest::WriteFile(dir / "one.bmp", face);
    for (int n = 1; n <= 1000; ++n) {
      const std::string name = dir / ("s" + std::to_string(n) + ".bmp");
      if (c.oneFile) {
        std::filesystem::create_symlink(dir / "one.bmp", name);
      } else {
        orvtest::WriteFile(name, face);
      }
    }
    CLobbyData data;
    data.m_nFaceNum = 1000;
    data.m_nFaceWidth = data.m_nFaceHeight = c.sides;
    data.m_nSmallFaceWidth = data.m_nSmallFaceHeight = c.sides;
    data.m_nHalfFaceWidth = data.m_nHalfFaceHeight = c.sides;
    data.m_strFacePath = platform::ToSystemPath(dir / "none");
    data.m_strSmallFacePath = platform::ToSystemPath(dir.path()) + "\\s";
    CFaceImageLib faces;
    faces.LoadFaceImages(data);
    g_pFaceImageLib = &faces;
    CRoomDlg room;
    room.SetHost(&host_);
    ASSERT_TRUE(room.Create());
    HIMAGELIST list = room.GetPlayerList().GetImageList(LVSIL_SMALL);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), c.images);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    const int drawn = c.sides > 0 ? c.sides : CFaceImageLib::kDefaultWidth[CFaceImageLib::FACE_SMALL];
    EXPECT_EQ(CSize(cx, cy), CSize(drawn, drawn));
    EXPECT_LE(faces.GetPixels(), CFaceImageLib::kMaxFacePixels);
    EXPECT_GE(faces.GetPixels(), int64_t{c.images} * 2 * drawn * drawn) << "the list's copies counted";
    room.DestroyWindow();
    g_pFaceImageLib = &faceLib_;
  }
}

}  // namespace
