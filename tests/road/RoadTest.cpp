// The road a player takes through the lobby, end to end: the lobby program
// itself (its application object, start-up, root loop and real dialogs) in
// this process, the local test double of the platform's servers on
// 127.0.0.1 with a port the system chooses, and the game program double
// that the lobby starts for a seat. A driver thread plays the player with
// pointer clicks and typing at desktop coordinates: login, the room tree,
// entering a room, a seat and the 番 choice, the game's table, a chat line
// from another player, a broadcast prop, leaving the room and logging out.
// Every lobby dialog met on the way, and the game's table, goes into the
// gallery as road/<step>.png (road/display_<step>.png on the display).
//
// Headless (RoadTest) the desktop and the game's table stay in memory; on
// an X server (RoadDisplayTest: the environment's DISPLAY, else an Xvfb of
// the test's own) the lobby shows its desktop and the game double its
// table through SDL2, and the pictures are read back from them.
//
// [SECTION] The UI thread's hand   jobs run from the driver on the UI thread
// [SECTION] The program folder     the lobby's files, the server list, games
// [SECTION] The road               the driver's steps
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/OrvPkHeader.h"
#include "lobby/GameSelectDlg.h"
#include "lobby/LobbyStart.h"
#include "lobby/LobbyWiring.h"
#include "lobby/LoginDlg.h"
#include "lobby/MessageBoxDlg.h"
#include "lobby/OrvLobbyApp.h"
#include "lobby/QianLiChatDlg.h"
#include "lobby/QianLiInputDlg.h"
#include "lobby/RoomChatWnd.h"
#include "lobby/RoomDlg.h"
#include "lobby/SetBeiFanDlg.h"
#include "platform/ui/Desktop.h"
#include "tests/road/RoadSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Gallery.h"
#include "tests/support/GameProgramDouble/GameLink.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualX.h"

namespace {

namespace fs = std::filesystem;
using orvtest::LobbyServerDouble;

// Each step's bound: the sanitizer builds and a busy machine are slow.
constexpr int kStepMs = 30000;
constexpr WORD kRoom = 101;  // 斗地主新手区: 30 tables of three, three players seated
constexpr int kFreeTable = 1;
constexpr DWORD kBroadcastItem = 1008;  // 千里传音

// ---------------------------------------------------------------------------
// [SECTION] The UI thread's hand
// ---------------------------------------------------------------------------

// A hidden window whose timer runs the jobs the driver hands it: the
// window layer is the UI thread's alone, and the timer fires inside every
// modal loop the lobby runs. Pointer and keys go in from the driver
// directly (the desktop queues them).
class CUiHand : public CWnd {
 public:
  ~CUiHand() override {
    if (m_hWnd != nullptr) DestroyWindow();
  }
  void Start() {
    CreateEx(0, "Static", "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
    SetTimer(1, 15, nullptr);
  }
  // From the driver: runs `job` on the UI thread and waits for it; false
  // when it did not run in time (the lobby is gone or stuck).
  bool Run(std::function<void()> job, int ms = kStepMs) {
    auto done = std::make_shared<bool>(false);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back([job, done, this] {
        job();
        std::lock_guard<std::mutex> l(mutex_);
        *done = true;
        cv_.notify_all();
      });
    }
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return *done; });
  }
  // Asks `ask` on the UI thread every 20 ms until it answers true.
  bool WaitFor(const std::function<bool()>& ask, int ms = kStepMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      bool yes = false;
      if (!Run([&] { yes = ask(); }, ms)) return false;
      if (yes) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 protected:
  afx_msg void OnTimer(UINT_PTR) {
    // A job never opens a modal loop, but a message box of the lobby may
    // run one around this tick: no job inside a job.
    if (busy_) return;
    busy_ = true;
    for (;;) {
      std::function<void()> job;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (jobs_.empty()) break;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
    busy_ = false;
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
};

BEGIN_MESSAGE_MAP(CUiHand, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

// The centre of a window on the desktop (UI thread).
CPoint CentreOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool Shown(const CWnd* window) { return window != nullptr && window->m_hWnd != nullptr && window->IsWindowVisible(); }

// The visible message box on top, or NULL (UI thread).
CMessageBoxDlg* TopBox() {
  for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsWindowVisible(h) || GetDlgItem(h, IDC_MSGBOX_TEXT) == nullptr) continue;
    if (auto* box = dynamic_cast<CMessageBoxDlg*>(CWnd::FromHandle(h))) return box;
  }
  return nullptr;
}

CString TextOf(HWND window) {
  char text[2048] = {};
  GetWindowText(window, text, sizeof text);
  return CString(text);
}

// ---------------------------------------------------------------------------
// [SECTION] The program folder
// ---------------------------------------------------------------------------

// The lobby's folder as the build lays it out, but with a server list of
// one line naming the double's port and every game of the data set
// installed as the game program double.
void LayOutProgramFolder(const fs::path& folder, int port, const orvtest::LobbyDemoData& demo) {
  std::string bin = platform::GetProgramFolder();
  std::replace(bin.begin(), bin.end(), '\\', '/');
  fs::create_directories(folder / "data");
  for (const fs::directory_entry& e : fs::directory_iterator(bin)) {
    if (e.path().filename() == "data") {
      for (const fs::directory_entry& f : fs::directory_iterator(e.path()))
        fs::copy_file(f.path(), folder / "data" / f.path().filename());
    } else if (!fs::exists(folder / e.path().filename())) {
      fs::create_symlink(e.path(), folder / e.path().filename());
    }
  }
  std::ofstream list(folder / "data/ServerList.txt", std::ios::trunc);
  list << "No\tName\tAddress\tPort\r\n1\t" << "本地测试替身" << "\t127.0.0.1\t" << port << "\r\n";
  for (const SSToCRoomTreeData& node : demo.tree) {
    const std::string name(node.szGameName, strnlen(node.szGameName, sizeof node.szGameName));
    if (name.empty() || fs::exists(folder / name)) continue;
    fs::create_directories(folder / name);
    fs::create_symlink(orvtest::BuiltProgram("orv_game_double"), folder / name / (name + ".exe"));
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The road
// ---------------------------------------------------------------------------

class Road {
 public:
  explicit Road(bool display) : display_(display), prefix_(display ? "road/display_" : "road/") {}

  // Runs the lobby on this thread while the driver walks the road.
  void Run() {
    orvtest::LobbyDemoData demo;
    std::string error;
    ASSERT_TRUE(LobbyServerDouble::LoadDemo(platform::GetProgramFolder() + "lobby_double_demo.ini", &demo, &error))
        << error;
    server_ = std::make_unique<LobbyServerDouble>(demo, 0);
    LayOutProgramFolder(folder_.path(), server_->port(), demo);
    gamePng_ = orvtest::GalleryPath(prefix_ + "07_game_table.png");
    fs::remove(gamePng_);
    orvtest::ScopedEnv picture("ORV_GAME_DOUBLE_PNG", gamePng_);

    COrvLobbyApp app;
    app_ = &app;
    ConnectLobbyDialogs(&app);
    // The lobby reads its server list and finds its games below its
    // folder: the test's copy of it.
    auto makeLogin = app.m_fnMakeLoginDlg;
    const CString folder = platform::ToSystemPath(folder_.path()) + "\\";
    app.m_fnMakeLoginDlg = [this, makeLogin, folder]() {
      app_->m_LobbyData.m_strProgramFolder = folder;
      return makeLogin();
    };
    hand_.Start();
    std::thread driver([this] {
      Drive();
      if (!finished_) Abandon();
    });
    char name[] = "OrvLobby";
    char* argv[] = {name, nullptr};
    AfxWinMain(1, argv);
    ended_ = true;
    driver.join();
    hand_.DestroyWindow();
    app_ = nullptr;
    EXPECT_TRUE(finished_) << "the road stopped at: " << step_;
  }

 private:
  // Pictures of the desktop, into the gallery (UI thread).
  void Save(const std::string& name) {
    platform::ui::PumpMessages();
    platform::ui::ComposeDesktop();
    const std::string path = orvtest::GalleryPath(prefix_ + name + ".png");
    EXPECT_TRUE(platform::ui::SaveDesktopPng(path)) << path;
  }
  void SaveOnUi(const std::string& name) { hand_.Run([&] { Save(name); }); }

  void Click(CPoint p) {
    platform::ui::MouseMove(p.x, p.y);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    platform::ui::Click(p.x, p.y);
  }
  void ClickItem(HWND dialog, UINT id) {
    CPoint p;
    hand_.Run([&] { p = CentreOf(GetDlgItem(dialog, id)); });
    Click(p);
  }
  // Clicks the top message box's first button (确定 or 是) once it shows;
  // its text.
  bool AnswerBox(const std::string& picture, CString* text) {
    HWND box = nullptr;
    if (!hand_.WaitFor([&] {
          CMessageBoxDlg* top = TopBox();
          if (top == nullptr) return false;
          box = top->m_hWnd;
          *text = TextOf(GetDlgItem(box, IDC_MSGBOX_TEXT));
          Save(picture);
          return true;
        })) {
      return false;
    }
    ClickItem(box, IDOK);
    return hand_.WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
  }

  CLobbyGameSelectDlg* Select() const { return dynamic_cast<CLobbyGameSelectDlg*>(app_->m_pGameSelectDlg.get()); }
  CLoginDlg* Login() const { return dynamic_cast<CLoginDlg*>(app_->m_pLoginDlg.get()); }

  void Drive() {
    // Login: the name and password typed, the login button.
    step_ = "login";
    ASSERT_TRUE(hand_.WaitFor([&] { return Shown(Login()); }));
    if (display_) {
      bool shown = false;
      hand_.Run([&] { shown = platform::ui::DisplayRunning(); });
      EXPECT_TRUE(shown) << "the lobby's desktop is not on the display";
    }
    const HWND login = Login()->m_hWnd;
    // The server from the drop-down list: its first line. The dialog puts
    // the focus on the name a moment after it shows, which closes a list
    // opened before: the list is opened until it stays.
    CRect server;
    bool dropped = false;
    for (int attempt = 0; attempt < 20 && !dropped; ++attempt) {
      ClickItem(login, IDC_LOGIN_COM_SERVER);
      dropped = hand_.WaitFor([&] {
        HWND combo = GetDlgItem(login, IDC_LOGIN_COM_SERVER);
        GetWindowRect(combo, &server);
        return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
      }, 1000);
      if (dropped) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        hand_.Run([&] { dropped = SendDlgItemMessage(login, IDC_LOGIN_COM_SERVER, CB_GETDROPPEDSTATE, 0, 0) != 0; });
      }
    }
    ASSERT_TRUE(dropped);
    Click(CPoint(server.left + 20, server.bottom + 8));
    ASSERT_TRUE(hand_.WaitFor([&] { return SendDlgItemMessage(login, IDC_LOGIN_COM_SERVER, CB_GETCURSEL, 0, 0) == 0; }));
    ClickItem(login, IDC_LOGIN_COM_USERNAME);
    platform::ui::TypeText("路人甲");
    ClickItem(login, IDC_LOGIN_EDIT_PASSWORD);
    platform::ui::TypeText("secret");
    ASSERT_TRUE(hand_.WaitFor([&] { return TextOf(GetDlgItem(login, IDC_LOGIN_EDIT_PASSWORD)).GetLength() == 6; }));
    SaveOnUi("01_login");
    ClickItem(login, IDC_LOGIN_BT_MONEYMODE);

    // The welcome notice, then game selection with the room tree.
    step_ = "notice";
    CString text;
    ASSERT_TRUE(AnswerBox("02_notice", &text));
    EXPECT_NE(text.Find("欢迎"), -1) << platform::GbkToUtf8(text.str());
    step_ = "room tree";
    CLobbyGameSelectDlg* select = Select();
    ASSERT_NE(select, nullptr);
    CPoint roomItem;
    ASSERT_TRUE(hand_.WaitFor([&] {
      if (!Shown(select) || select->GetTree().GetCount() == 0) return false;
      CTreeCtrl& tree = select->GetTree();
      HTREEITEM item = select->FindTreeItem(kRoom, tree.GetRootItem());
      if (item == nullptr) return false;
      tree.EnsureVisible(item);
      CRect r;
      tree.GetItemRect(item, &r, TRUE);
      roomItem = CPoint(r.left + 6, r.CenterPoint().y);
      tree.ClientToScreen(&roomItem);
      return true;
    }));
    SaveOnUi("03_game_select");

    // A double click on the room: the room with its tables and players.
    step_ = "room";
    Click(roomItem);
    platform::ui::Click(roomItem.x, roomItem.y);
    CLobbyWiring& wiring = select->GetWiring();
    ASSERT_TRUE(hand_.WaitFor([&] {
      CRoomDlg* room = wiring.GetRoom();
      return room != nullptr && Shown(room) && room->IsPropBarFilled() && room->GetData().GetUserCount() >= 4;
    }));
    CRoomDlg& room = *wiring.GetRoom();
    SaveOnUi("04_room");

    // An empty table's seat: the player opens the table and chooses 番.
    step_ = "seat";
    CPoint seat;
    ASSERT_TRUE(hand_.Run([&] {
      CCtrlOneTable* table = room.GetGrid().FindShownTable(kFreeTable);
      if (table == nullptr) return;
      seat = room.GetGrid().GetViewportRect().TopLeft() + table->m_ptCell + table->GetSeatRect(0).CenterPoint();
      room.GetGrid().ClientToScreen(&seat);
    }));
    ASSERT_NE(seat, CPoint());
    Click(seat);
    ASSERT_TRUE(hand_.WaitFor([&] { return Shown(wiring.GetFanChooser()); }));
    EXPECT_TRUE(orvtest::WaitUntil([&] { return server_->Count(CMD_SIT_DOWN) == 1; }, kStepMs));
    SaveOnUi("05_fan_choice");

    // The first 番: the lobby starts the game program double, which
    // shows the dealt table.
    step_ = "game";
    CPoint fan;
    hand_.Run([&] { fan = CentreOf(wiring.GetFanChooser()->GetFanButton(0).m_hWnd); });
    Click(fan);
    ASSERT_TRUE(hand_.WaitFor([&] { return wiring.GetLaunch().IsGameStarted() != FALSE; }));
    ASSERT_TRUE(orvtest::WaitUntil([&] { return fs::exists(gamePng_); }, 60000)) << gamePng_;
    EXPECT_GT(roadtest::ColoursOfPng(gamePng_), 20u);
    CString link;
    hand_.Run([&] { link = app_->m_LobbyData.m_strLinkName; });
    EXPECT_TRUE(platform::FindCopyDataWindow(link.str() + "_Lobby"));
    SaveOnUi("06_lobby_while_playing");

    // The player leaves the table: the game ends and the room comes back.
    step_ = "game end";
    const COPYDATASTRUCT end{orvtest::kGameLinkEndNow, 0, nullptr};
    ASSERT_TRUE(platform::SendCopyData(link.str() + "_Lobby", "", end));
    ASSERT_TRUE(hand_.WaitFor([&] {
      return !wiring.GetLaunch().IsGameStarted() && !wiring.GetLaunch().IsGameRunning() && Shown(&room);
    }));

    // Chat: the room's chat box shows the servers' lines (its input stays
    // off: no server takes a player's line), here a system tip.
    step_ = "chat";
    const SChatData line = LobbyServerDouble::ChatLine(4, "系统", "大家好，新手区今晚八点有比赛");
    ASSERT_TRUE(server_->Send(server_->LobbyConnection(), orvtest::WireMessage(CMD_CHAT_BROADCAST, LobbyServerDouble::Raw(line))));
    ASSERT_TRUE(hand_.WaitFor([&] {
      CString text;
      wiring.GetChat()->GetChatBox().GetWindowText(text);
      return text.Find("大家好") != -1;
    }));
    SaveOnUi("08_chat");

    // A prop: the broadcast, asked, typed and seen by the room.
    step_ = "prop";
    CPoint slot;
    ASSERT_TRUE(hand_.Run([&] {
      CStcPropWnd& bar = room.GetPropBar();
      for (int i = 0; i < 8; ++i) {
        if (bar.GetSlotItem(i) != kBroadcastItem) continue;
        slot = bar.GetSlotRect(i).CenterPoint();
        bar.ClientToScreen(&slot);
        break;
      }
    }));
    ASSERT_NE(slot, CPoint());
    Click(slot);
    ASSERT_TRUE(AnswerBox("09_prop_ask", &text));
    HWND input = nullptr;
    ASSERT_TRUE(hand_.WaitFor([&] {
      input = FindWindowByDialogItem(CQianLiInputDlg::IDC_TEXT);
      return input != nullptr;
    }));
    ClickItem(input, CQianLiInputDlg::IDC_TEXT);
    platform::ui::TypeText("今晚八点不见不散");
    ASSERT_TRUE(hand_.WaitFor([&] { return TextOf(GetDlgItem(input, CQianLiInputDlg::IDC_TEXT)).GetLength() > 0; }));
    SaveOnUi("10_prop_input");
    ClickItem(input, IDOK);
    ASSERT_TRUE(hand_.WaitFor([&] {
      HWND shown = FindWindowByDialogItem(CQianLiChatDlg::IDC_TEXT);
      return shown != nullptr && TextOf(GetDlgItem(shown, CQianLiChatDlg::IDC_TEXT)).Find("今晚八点不见不散") != -1;
    }));
    EXPECT_TRUE(orvtest::WaitUntil([&] { return server_->Count(CMD_USE_ITEM) == 1; }, kStepMs));
    SaveOnUi("11_prop_broadcast");

    // Leaving the room: game selection again.
    step_ = "leave";
    ClickItem(room.m_hWnd, CRoomDlg::IDC_RETURN);
    ASSERT_TRUE(hand_.WaitFor([&] { return Shown(select) && !Shown(&room); }));
    SaveOnUi("12_back_to_select");

    // Logging out with the window's X: the lobby says goodbye to the
    // servers and ends.
    step_ = "logout";
    ClickItem(select->m_hWnd, CGameSelectDlg::IDC_WIN_CLOSE);
    ASSERT_TRUE(orvtest::WaitUntil([&] { return ended_.load(); }, kStepMs));
    finished_ = true;
  }

  // A visible top-level window holding a child of `id` (UI thread).
  static HWND FindWindowByDialogItem(UINT id) {
    for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
      if (IsWindowVisible(h) && GetDlgItem(h, id) != nullptr) return h;
    }
    return nullptr;
  }

  // The road broke off: the lobby is made to end so that the test does.
  void Abandon() {
    while (!ended_.load()) {
      hand_.Run([&] {
        if (CMessageBoxDlg* box = TopBox()) box->EndDialog(IDCANCEL);
        GetLobbyShell().SetLobbyState(LOBBY_STATE_QUIT);
        app_->EndCurrentModal(IDCANCEL);
      }, 1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  bool display_;
  std::string prefix_;
  orvtest::TempDir folder_;
  std::unique_ptr<LobbyServerDouble> server_;
  std::string gamePng_;
  COrvLobbyApp* app_ = nullptr;
  CUiHand hand_;
  std::atomic<bool> ended_{false};
  std::atomic<bool> finished_{false};
  std::string step_ = "start";
};

// Each road runs in a process of its own (as CTest runs every case): the
// lobby is one application per process.
class RoadTest : public ::testing::Test {
 protected:
  RoadTest()
      : runtime_("XDG_RUNTIME_DIR", runtimeDir_.path()),
        config_("XDG_CONFIG_HOME", configDir_.path()) {}
  orvtest::TempDir runtimeDir_, configDir_;
  orvtest::ScopedEnv runtime_, config_;
};

TEST_F(RoadTest, LoginRoomSeatGameChatPropLeaveAndLogout) {
  orvtest::ScopedEnv headless("ORV_HEADLESS", "1");
  Road road(false);
  road.Run();
}

class RoadDisplayTest : public RoadTest {};

TEST_F(RoadDisplayTest, TheSameRoadOnAnXServer) {
  orvtest::TestDisplay display;
  std::string why;
  if (!display.Open(&why)) GTEST_SKIP() << "no X server: " << why;
  unsetenv("ORV_HEADLESS");
  Road road(true);
  road.Run();
}

}  // namespace
