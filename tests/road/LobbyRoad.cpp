/*
 * Runs the lobby application inside the test process on the calling (UI) thread while a driver
 * thread plays the player. The driver hands closures to CUiHand, whose 15 ms timer drains them on
 * the UI thread, and it sends pointer and key input through the desktop. The window helpers
 * measure and read windows on that thread. The folder helpers build a program folder of links to
 * the build's files, copied settings, a server list naming the test server's port and game
 * doubles; PutPictures then swaps chosen skin and face files for links into a store filled by
 * MakeExtremePictures. CLobbyRun::Run points the login dialog at that folder, starts the hand,
 * blocks in AfxWinMain and joins the driver once the lobby ends; a driver that answers false calls
 * Abandon to force the lobby out.
 */
#include "tests/road/LobbyRoad.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "lobby/app/LobbyStart.h"
#include "lobby/room/RoomDlg.h"
#include "platform/ui/Desktop.h"
#include "tests/lobby/skin/GifFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace roadtest {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// [SECTION] The UI thread's hand
// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CUiHand, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CUiHand::~CUiHand() {
  // The window exists only after Start and until Run destroys it, so the handle is checked first.
  if (m_hWnd != nullptr) DestroyWindow();
}

void CUiHand::Start() {
  // A parentless 1 x 1 popup that is never shown and only owns the timer; Start runs on the UI
  // thread, so WM_TIMER lands in that thread's queue and is dispatched inside the lobby's modal
  // loops too.
  CreateEx(0, "Static", "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
  // Timer 1 every 15 ms; OnTimer ignores the id.
  SetTimer(1, 15, nullptr);
}

bool CUiHand::Run(std::function<void()> job, int ms) {
  // If the wait times out, the closure stays queued and runs later; `done` is shared so the flag
  // it sets is still alive after Run has returned.
  auto done = std::make_shared<bool>(false);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back([job, done, this] {
      job();
      // Setting the flag under the same mutex the waiter holds while checking it means the notify
      // cannot slip in between its check and its sleep.
      std::lock_guard<std::mutex> l(mutex_);
      *done = true;
      cv_.notify_all();
    });
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // True only when the job finished within `ms`; on a timeout the job is left in the queue.
  return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return *done; });
}

bool CUiHand::WaitFor(const std::function<bool()>& ask, int ms) {
  // The deadline spans all asks, but each Run also gets the full `ms`, so a stuck UI thread can
  // stretch the call to about twice `ms`.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    bool yes = false;
    // A Run that times out means the timer is not being served, so the wait gives up at once
    // instead of asking again.
    if (!Run([&] { yes = ask(); }, ms)) return false;
    if (yes) return true;
    // The pause is on the driver thread; the UI thread keeps running between asks.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void CUiHand::OnTimer(UINT_PTR) {
  // A job never opens a modal loop, but a message box of the lobby may run
  // one around this tick: no job inside a job.
  if (busy_) return;
  // busy_ is read and written only on the UI thread, so it needs no lock.
  busy_ = true;
  for (;;) {
    std::function<void()> job;
    {
      // The lock covers only the queue; job() runs unlocked because each wrapper locks mutex_
      // itself to set its flag, and a std::mutex cannot be taken twice.
      std::lock_guard<std::mutex> lock(mutex_);
      if (jobs_.empty()) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
  busy_ = false;
}

// ---------------------------------------------------------------------------
// [SECTION] Windows
// ---------------------------------------------------------------------------

CPoint CentreOf(HWND window) {
  // What shows of it: a control larger than its parent (sized by a large
  // picture) is clicked where a player sees it.
  CRect r;
  GetWindowRect(window, &r);
  // Climbs while the current window is a child, clipping the rectangle to each parent's client
  // area; it stops at a top-level window, whose parent is only its owner. Example: a control at
  // screen 0..800 inside a client area of 100..400 on both axes gives the centre (250, 250).
  for (HWND parent = GetParent(window); parent != nullptr && (GetWindowLong(window, GWL_STYLE) & WS_CHILD) != 0;
       window = parent, parent = GetParent(parent)) {
    CRect client;
    GetClientRect(parent, &client);
    POINT corner{0, 0};
    // The client rectangle is relative to the parent's own origin; mapping its corner to the
    // screen moves it into the same space as r.
    ClientToScreen(parent, &corner);
    client.OffsetRect(corner);
    r.IntersectRect(r, client);
  }
  return r.CenterPoint();
}

// A null pointer or a CWnd with no window yet counts as not shown, so a wait may ask before the
// dialog exists.
bool Shown(const CWnd* window) { return window != nullptr && window->m_hWnd != nullptr && window->IsWindowVisible(); }

CString TextOf(HWND window) {
  // GetWindowText stops at 2047 characters plus the terminator.
  char text[2048] = {};
  GetWindowText(window, text, sizeof text);
  return CString(text);
}

CMessageBoxDlg* TopBox() {
  // Top-level windows in Z order from the top, so the first match is the topmost box.
  for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    // The text control marks a box cheaply; the dynamic_cast then keeps only windows whose MFC
    // object is a CMessageBoxDlg.
    if (!IsWindowVisible(h) || GetDlgItem(h, IDC_MSGBOX_TEXT) == nullptr) continue;
    if (auto* box = dynamic_cast<CMessageBoxDlg*>(CWnd::FromHandle(h))) return box;
  }
  return nullptr;
}

HWND FindWindowByDialogItem(UINT id) {
  for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (IsWindowVisible(h) && GetDlgItem(h, id) != nullptr) return h;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] The program folder
// ---------------------------------------------------------------------------

void LayOutProgramFolder(const fs::path& folder, int port, const orvtest::LobbyDemoData& demo) {
  std::string bin = platform::GetProgramFolder();
  // Forward slashes for the std::filesystem walk of the build's folder.
  std::replace(bin.begin(), bin.end(), '\\', '/');
  fs::create_directories(folder / "data");
  for (const fs::directory_entry& e : fs::directory_iterator(bin)) {
    if (e.path().filename() == "data") {
      // The settings the build puts there; not what a lobby run there wrote
      // since (its saved accounts would fill in the login dialog).
      for (const char* file : {"LobbyCfg.ini", "ChatData.ini", "downloadserverlist.txt"})
        fs::copy_file(e.path() / file, folder / "data" / file, fs::copy_options::overwrite_existing);
    } else if (!fs::exists(folder / e.path().filename())) {
      // Entries already in the folder stay, so laying out the same folder again does not fail on
      // existing links.
      fs::create_symlink(e.path(), folder / e.path().filename());
    }
  }
  // The table reader takes lines ending in CR LF.
  std::ofstream list(folder / "data/ServerList.txt", std::ios::trunc | std::ios::binary);
  // A header line, then one tab-separated server line naming the test server's port.
  list << "No\tName\tAddress\tPort\r\n1\t本地测试替身\t127.0.0.1\t" << port << "\r\n";
  for (const SSToCRoomTreeData& node : demo.tree) {
    // szGameName may fill its array without a terminator; strnlen keeps the read inside it.
    const std::string name(node.szGameName, strnlen(node.szGameName, sizeof node.szGameName));
    // Unnamed nodes are skipped, and a game folder made by an earlier node or call is not made
    // again.
    if (name.empty() || fs::exists(folder / name)) continue;
    fs::create_directories(folder / name);
    // Each game gets the double program, named after the game with ".exe".
    fs::create_symlink(orvtest::BuiltProgram("orv_game_double"), folder / name / (name + ".exe"));
  }
}

void LayOutLobbyProgram(const fs::path& folder, int port, const orvtest::LobbyDemoData& demo) {
  LayOutProgramFolder(folder, port, demo);
  // Truncates the one-line list just written and writes two lines, both naming `port`.
  std::ofstream list(folder / "data/ServerList.txt", std::ios::trunc | std::ios::binary);
  list << "No\tName\tAddress\tPort\r\n";
  for (int line = 1; line <= 2; ++line) list << line << "\t本地测试替身\t127.0.0.1\t" << port << "\r\n";
  // Closed so the file is complete before the program is linked in.
  list.close();
  // LayOutProgramFolder linked the build's OrvLobby here like every other entry; the link goes
  // before a hard link can take its name.
  fs::remove(folder / "OrvLobby");
  std::error_code ec;
  fs::create_hard_link(orvtest::BuiltProgram("OrvLobby"), folder / "OrvLobby", ec);
  // A hard link fails across filesystems; a copy stands in for it then.
  if (ec) fs::copy_file(orvtest::BuiltProgram("OrvLobby"), folder / "OrvLobby");
}

void MakeExtremePictures(const fs::path& store) {
  fs::create_directories(store);
  orvtest::WriteFile(store / "emoticon.gif", giftest::MakeGif(4096, 4096, {giftest::Solid(0, 0, 4096, 4096, 3)}));
  orvtest::WriteFile(store / "Bg_Gradient.bmp", orvtest::MakeMonoBmp(8192, 8192, false, 0x3C78C8));
  orvtest::WriteFile(store / "face256.bmp", orvtest::MakeMonoBmp(256, 256, false, 0xC87830));
  orvtest::WriteFile(store / "face2048.bmp", orvtest::MakeMonoBmp(2048, 2048, false, 0xC87830));
  orvtest::WriteFile(store / "Bg_Gradient4096.bmp", orvtest::MakeMonoBmp(4096, 4096, false, 0x3C78C8));
  orvtest::WriteFile(store / "picture8192.bmp", orvtest::MakeMonoBmp(8192, 8192, false, 0x808080));
  orvtest::WriteFile(store / "surplus.png", orvtest::MakePngWithSurplus(0xC8783CFFu, 1024));
  fs::create_directories(store / "faces");
  const std::string face = orvtest::MakeMonoBmp(256, 256, false, 0x30C878);
  // The same bytes written 1,000 times, so each face is a file of its own.
  for (int n = 1; n <= 1000; ++n) orvtest::WriteFile(store / "faces" / (std::to_string(n) + ".bmp"), face);
}

namespace {

// A folder in place of the link LayOutProgramFolder made, linking what the
// linked folder holds; a folder already its own stays.
void OwnFolder(const fs::path& link) {
  // A folder that is already real is kept, so calling this twice is harmless.
  if (!fs::is_symlink(link)) return;
  const fs::path target = fs::read_symlink(link);
  fs::remove(link);
  fs::create_directories(link);
  for (const fs::directory_entry& e : fs::directory_iterator(target)) {
    // Every entry becomes its own link, so replacing one later removes a link, never the build's
    // file.
    fs::create_symlink(e.path(), link / e.path().filename());
  }
}

// How the 1,000 faces of each kind are given.
enum class EFaceSides { kShipped, kZero, kBound };

// 1,000 faces of each kind, every file `file` (a folder: face n its file
// n): at 256 x 256 (and the shipped sizes of small and half faces), with
// sides of 0, or every kind at 256 x 256.
void PutFaces(const fs::path& face, EFaceSides sides, const fs::path& file) {
  const struct {
    const char* kind;
    const char* width;
    const char* height;
  } kinds[] = {{"Face", "256", "256"}, {"SmallFace", "16", "16"}, {"HalfFace", "120", "130"}};
  std::string ini = "[Face]\r\nFaceNum=1000\r\n";
  for (const auto& k : kinds) {
    const std::string kind = k.kind;
    // kZero gives "0", kBound "256", and kShipped the kind's own sides, e.g. SmallFace 16 x 16.
    const std::string width = sides == EFaceSides::kZero ? "0" : (sides == EFaceSides::kBound ? "256" : k.width);
    const std::string height = sides == EFaceSides::kZero ? "0" : (sides == EFaceSides::kBound ? "256" : k.height);
    // E.g. "SmallFaceWidth=16", "SmallFaceHeight=16" and "SmallFacePath=SmallFaces\".
    ini += kind + "Width=" + width + "\r\n" + kind + "Height=" + height + "\r\n" + kind + "Path=" + kind + "s\\\r\n";
    fs::create_directories(face / (kind + "s"));
    for (int n = 1; n <= 1000; ++n) {
      const std::string name = std::to_string(n) + ".bmp";
      // Given a folder, face n links to its file n; given a file, all 1,000 names of a kind link
      // to that one file.
      fs::create_symlink(fs::is_directory(file) ? file / name : file, face / (kind + "s") / name);
    }
  }
  // The old entry is a link to the build's Face.ini; removing it first makes the write create a
  // new file here instead of writing through the link.
  fs::remove(face / "Face.ini");
  orvtest::WriteFile(face / "Face.ini", ini);
}

}  // namespace

void PutPictures(const fs::path& folder, EPictures set, const fs::path& store) {
  // The shipped set keeps Skin and Face as links to the build's folders.
  if (set == EPictures::kShipped) return;
  const fs::path skin = folder / "Skin", face = folder / "Face";
  OwnFolder(skin);
  OwnFolder(face);
  // create_symlink fails on an existing path, and the old link is removed rather than written
  // through to the build's file.
  const auto put = [](const fs::path& at, const fs::path& file) {
    fs::remove(at);
    fs::create_symlink(file, at);
  };
  switch (set) {
    case EPictures::kEmoticons:
      // Removing the ChatFace link leaves the build's folder alone; a real folder then takes its
      // place.
      fs::remove(skin / "ChatFace");
      fs::create_directories(skin / "ChatFace");
      for (int i = 0; i < 24; ++i) {
        // Names 00 to 23: i = 7 gives "07.gif".
        fs::create_symlink(store / "emoticon.gif", skin / "ChatFace" / ((i < 10 ? "0" : "") + std::to_string(i) + ".gif"));
      }
      break;
    case EPictures::kBackground:
      fs::remove(skin / "Bg_Gradient.bmp");
      fs::create_symlink(store / "Bg_Gradient.bmp", skin / "Bg_Gradient.bmp");
      break;
    case EPictures::kFaces:
      PutFaces(face, EFaceSides::kShipped, store / "face256.bmp");
      break;
    case EPictures::kFacesOfZeroSides:
      PutFaces(face, EFaceSides::kZero, store / "face2048.bmp");
      break;
    case EPictures::kEveryExtreme: {
      put(skin / "Bg_Gradient.bmp", store / "Bg_Gradient4096.bmp");
      for (const char* name : {"ScrollBar.bmp", "GS_TreeScroll.bmp", "PlayerList_HeadStart.bmp",
                               "PlayerList_HeadSpan.bmp", "PlayerList_HeadEnd.bmp", "PlayerList_HeadDown.bmp",
                               "Room_Zhuan.bmp"}) {
        // All seven names link to the one 8192 x 8192 file.
        put(skin / name, store / "picture8192.bmp");
      }
      const fs::path logos = folder / "GameLogo";
      // GameLogo is made a folder of its own so its bitmap links can be swapped.
      OwnFolder(logos);
      for (const fs::directory_entry& e : fs::directory_iterator(logos)) {
        if (e.path().extension() == ".bmp") put(e.path(), store / "picture8192.bmp");
      }
      fs::remove(skin / "ChatFace");
      fs::create_directories(skin / "ChatFace");
      for (int i = 0; i < 24; ++i) {
        // The PNG is linked under .gif names.
        fs::create_symlink(store / "surplus.png", skin / "ChatFace" / ((i < 10 ? "0" : "") + std::to_string(i) + ".gif"));
      }
      // The store's faces folder, so each face is its own file.
      PutFaces(face, EFaceSides::kBound, store / "faces");
      break;
    }
    case EPictures::kEverySkinBitmapAtShare: {
      // One file a name (a file shared by names would be charged once),
      // made in the store the first time.
      const fs::path own = store / "skin_share";
      // Checked before the folder is made: only the first call into a store writes the bitmaps,
      // and later calls link the ones already there.
      const bool made = fs::exists(own);
      fs::create_directories(own);
      const std::string bitmap = orvtest::MakeMonoBmp(2048, 2048, false, 0x6090C0);
      for (const fs::directory_entry& e : fs::directory_iterator(skin)) {
        if (e.path().extension() != ".bmp") continue;
        if (!made) orvtest::WriteFile(own / e.path().filename(), bitmap);
        put(e.path(), own / e.path().filename());
      }
      break;
    }
    case EPictures::kShipped:
      break;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The run
// ---------------------------------------------------------------------------

bool CLobbyRun::Run(const std::function<bool(CLobbyRun&)>& drive, bool display) {
  // The application lives on this stack frame; app_ points to it only during Run.
  COrvLobbyApp app;
  app_ = &app;
  ConnectLobbyDialogs(&app);
  // The lobby reads its server list and finds its games below its folder:
  // the run's own.
  auto makeLogin = app.m_fnMakeLoginDlg;
  const CString folder = platform::ToSystemPath(folder_.string()) + "\\";
  // The program folder is set each time a login dialog is made, just before the original factory
  // runs.
  app.m_fnMakeLoginDlg = [this, makeLogin, folder]() {
    app_->m_LobbyData.m_strProgramFolder = folder;
    return makeLogin();
  };
  std::optional<orvtest::ScopedEnv> headless;
  // ORV_HEADLESS is set only when `display` is false, for the span of this call.
  if (!display) headless.emplace("ORV_HEADLESS", "1");
  // The hand exists before the driver starts, so the driver's first Run has a timer to serve it.
  hand_.Start();
  bool walked = false;
  // The closure captures locals by reference; the join below keeps them alive until it ends.
  std::thread driver([&] {
    walked = drive(*this);
    if (!walked) Abandon();
  });
  char name[] = "OrvLobby";
  char* argv[] = {name, nullptr};
  // Blocks on this thread until the lobby exits.
  AfxWinMain(1, argv);
  // Set before the join, so an Abandon loop on the driver sees it and stops.
  ended_ = true;
  driver.join();
  // No timer may fire a job once the application is gone.
  hand_.DestroyWindow();
  // The program's end leaves its quit in this thread's queue, where the
  // process's end would take it. The thread goes on, and the next lobby
  // run on it would see every modal loop it opens end at once.
  MSG quit;
  while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  app_ = nullptr;
  return walked;
}

CLobbyGameSelectDlg* CLobbyRun::Select() const {
  // Null when there is no selection dialog or it is another type.
  return dynamic_cast<CLobbyGameSelectDlg*>(app_->m_pGameSelectDlg.get());
}

CLoginDlg* CLobbyRun::Login() const { return dynamic_cast<CLoginDlg*>(app_->m_pLoginDlg.get()); }

void CLobbyRun::Click(CPoint p) {
  platform::ui::MouseMove(p.x, p.y);
  // The pointer moves first and waits 30 ms; in DoubleClick the second click follows the first at
  // once.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  platform::ui::Click(p.x, p.y);
}

void CLobbyRun::DoubleClick(CPoint p) {
  Click(p);
  platform::ui::Click(p.x, p.y);
}

void CLobbyRun::ClickItem(HWND dialog, UINT id) {
  CPoint p;
  // Measured on the UI thread; the click itself goes from the driver through the desktop.
  hand_.Run([&] { p = CentreOf(GetDlgItem(dialog, id)); });
  Click(p);
}

bool CLobbyRun::FillLogin(const char* name, const char* password) {
  if (!hand_.WaitFor([&] { return Shown(Login()); })) return false;
  const HWND login = Login()->m_hWnd;
  // The dialog moves the focus to the password box once, a moment after
  // it shows, and that would close a list opened before: the server's
  // list is opened once the focus has moved.
  if (!hand_.WaitFor([&] { return GetFocus() == GetDlgItem(login, IDC_LOGIN_EDIT_PASSWORD); })) return false;
  // The server from the drop-down list: its first line.
  CRect server;
  ClickItem(login, IDC_LOGIN_COM_SERVER);
  if (!hand_.WaitFor([&] {
        HWND combo = GetDlgItem(login, IDC_LOGIN_COM_SERVER);
        GetWindowRect(combo, &server);
        return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
      })) {
    return false;
  }
  // The list hangs below the combo: 8 px under its bottom and 20 px in from its left is the first
  // line, e.g. a bottom at 300 gives y = 308.
  Click(CPoint(server.left + 20, server.bottom + 8));
  // Selection index 0 confirms the first line was taken.
  if (!hand_.WaitFor([&] { return SendDlgItemMessage(login, IDC_LOGIN_COM_SERVER, CB_GETCURSEL, 0, 0) == 0; }))
    return false;
  ClickItem(login, IDC_LOGIN_COM_USERNAME);
  platform::ui::TypeText(name);
  ClickItem(login, IDC_LOGIN_EDIT_PASSWORD);
  platform::ui::TypeText(password);
  // Typed keys arrive later; the wait ends once the password's length and the name's text are both
  // in place.
  return hand_.WaitFor([&] {
    return TextOf(GetDlgItem(login, IDC_LOGIN_EDIT_PASSWORD)).GetLength() == static_cast<int>(strlen(password)) &&
           TextOf(GetDlgItem(login, IDC_LOGIN_COM_USERNAME)) == name;
  });
}

void CLobbyRun::PressLogin() { ClickItem(Login()->m_hWnd, IDC_LOGIN_BT_MONEYMODE); }

bool CLobbyRun::AnswerBox(const std::function<void()>& onScreen, CString* text) {
  HWND box = nullptr;
  if (!hand_.WaitFor([&] {
        CMessageBoxDlg* top = TopBox();
        if (top == nullptr) return false;
        box = top->m_hWnd;
        // Text and `onScreen` run on the UI thread while the box is still shown, before the click.
        if (text != nullptr) *text = TextOf(GetDlgItem(box, IDC_MSGBOX_TEXT));
        if (onScreen) onScreen();
        return true;
      })) {
    return false;
  }
  ClickItem(box, IDOK);
  // The box counts as answered once it is destroyed or hidden.
  return hand_.WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
}

bool CLobbyRun::EnterRoom(WORD room, int players, const std::function<void()>& onTree) {
  CLobbyGameSelectDlg* select = Select();
  if (select == nullptr) return false;
  CPoint item;
  if (!hand_.WaitFor([&] {
        // Waits for a filled tree with no message box covering it.
        if (!Shown(select) || select->GetTree().GetCount() == 0 || TopBox() != nullptr) return false;
        CTreeCtrl& tree = select->GetTree();
        HTREEITEM found = select->FindTreeItem(room, tree.GetRootItem());
        if (found == nullptr) return false;
        // Scrolled into view before it is measured.
        tree.EnsureVisible(found);
        CRect r;
        tree.GetItemRect(found, &r, TRUE);
        // TRUE measures the text only: 6 px inside its left edge, at mid height, mapped to the
        // screen.
        item = CPoint(r.left + 6, r.CenterPoint().y);
        tree.ClientToScreen(&item);
        if (onTree) onTree();
        return true;
      })) {
    return false;
  }
  DoubleClick(item);
  CLobbyWiring& wiring = select->GetWiring();
  return hand_.WaitFor([&] {
    CRoomDlg* shown = wiring.GetRoom();
    // The room is ready once it shows, its prop bar is filled and it holds at least `players`
    // users.
    return shown != nullptr && Shown(shown) && shown->IsPropBarFilled() &&
           shown->GetData().GetUserCount() >= static_cast<size_t>(players);
  });
}

void CLobbyRun::Abandon() {
  // Each pass closes the top box and the current modal loop, and another may open after it, so
  // passes repeat every 100 ms until AfxWinMain has returned.
  while (!ended_.load()) {
    hand_.Run(
        [&] {
          if (CMessageBoxDlg* box = TopBox()) box->EndDialog(IDCANCEL);
          GetLobbyShell().SetLobbyState(LOBBY_STATE_QUIT);
          app_->EndCurrentModal(IDCANCEL);
        },
        1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace roadtest
