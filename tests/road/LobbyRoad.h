// The lobby program run in this process for the road test and the lobby's
// road benchmark: its application object with the real dialogs on this
// (the UI) thread, a driver thread that acts as the player through the
// desktop's pointer and keys, and the UI thread's hand through which the
// driver looks at windows.
//
// [SECTION] The UI thread's hand   CUiHand
// [SECTION] Windows                small looks at the window layer (UI thread)
// [SECTION] The program folder     LayOutProgramFolder, LayOutLobbyProgram,
//                                  extreme pictures
// [SECTION] The run                CLobbyRun and the steps both roads take
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "lobby/app/LobbyWiring.h"
#include "lobby/app/OrvLobbyApp.h"
#include "lobby/login/LoginDlg.h"
#include "lobby/popups/MessageBoxDlg.h"
#include "lobby/select/GameSelectDlg.h"
#include "tests/support/HangBound.h"
#include "tests/support/LobbyTestServer.h"

namespace roadtest {

// Each step's bound: the sanitizer builds and a busy machine are slow.
constexpr int kStepMs = orvtest::kHangMs;

// [SECTION] The UI thread's hand

// A hidden window whose timer runs the jobs the driver hands it: the
// window layer is the UI thread's alone, and the timer fires inside every
// modal loop the lobby runs. Pointer and keys go in from the driver
// directly (the desktop queues them).
class CUiHand : public CWnd {
 public:
  ~CUiHand() override;
  void Start();
  // From the driver: runs `job` on the UI thread and waits for it; false
  // when it did not run in time (the lobby is gone or stuck).
  bool Run(std::function<void()> job, int ms = kStepMs);
  // Asks `ask` on the UI thread every 20 ms until it answers true.
  bool WaitFor(const std::function<bool()>& ask, int ms = kStepMs);

 protected:
  afx_msg void OnTimer(UINT_PTR);
  DECLARE_MESSAGE_MAP()

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
};

// [SECTION] Windows

// The centre of what shows of a window within its parents.
CPoint CentreOf(HWND window);
bool Shown(const CWnd* window);
CString TextOf(HWND window);
// The visible message box on top, or NULL.
CMessageBoxDlg* TopBox();
// A visible top-level window holding a child of `id`, or NULL.
HWND FindWindowByDialogItem(UINT id);

// [SECTION] The program folder

// The lobby's folder as the build lays it out (links to what the build put
// beside the programs, its own copy of the data settings), with a server
// list of one line naming `port` and every game of `demo` installed as the
// game program double.
void LayOutProgramFolder(const std::filesystem::path& folder, int port, const orvtest::LobbyDemoData& demo);
// The same for the lobby program run in a process of its own: its server
// list names `port` on both lines (an automatic login takes the second),
// and the program itself is linked in (copied where it cannot be), so that
// the folder is the program's own.
void LayOutLobbyProgram(const std::filesystem::path& folder, int port, const orvtest::LobbyDemoData& demo);

// Picture files an outside review put in the lobby's folder, each within
// the platform's own bound but costly together: the 24 emoticons as
// 4096 x 4096 one-frame GIFs; Skin\Bg_Gradient.bmp, the background of 11
// skins, as an 8192 x 8192 1-bit BMP; Face\Face.ini naming 1,000 faces of
// 256 x 256 (their files as large); or naming 1,000 faces with sides of 0
// and files of 2048 x 2048. And every extreme file at once: the background
// at the skins' side bound (4096 x 4096); 1,000 faces of their own files,
// every kind's sides at 256; the scroll bars, game logos, header pieces
// and the list's background as 8192 x 8192 1-bit BMPs; the 24 emoticons a
// 64 x 64 PNG whose image data carries 1 GiB of zeros after its rows. Or
// every skin bitmap at the skins' share for one file (2048 x 2048), each
// its own file, so that none is charged with another.
enum class EPictures {
  kShipped,
  kEmoticons,
  kBackground,
  kFaces,
  kFacesOfZeroSides,
  kEveryExtreme,
  kEverySkinBitmapAtShare
};
// The files the sets link to, made into `store` once.
void MakeExtremePictures(const std::filesystem::path& store);
// Gives a folder laid out by LayOutProgramFolder Skin and Face folders of
// its own, linking the build's files but those of `set`, linked from
// `store` (sets but the two of faces go together; the skin bitmaps at
// their share are written into the folder, one file each). The lobby reads them
// when the folder is its program folder (platform::SetProgramFolder).
void PutPictures(const std::filesystem::path& folder, EPictures set, const std::filesystem::path& store);

// [SECTION] The run

class CLobbyRun {
 public:
  // The lobby's program folder: one laid out by LayOutProgramFolder.
  explicit CLobbyRun(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Runs the lobby on this thread and `drive` on a driver thread. When
  // `drive` answers false the lobby is made to end. Returns once the lobby
  // has ended and the driver is done: what `drive` answered.
  bool Run(const std::function<bool(CLobbyRun&)>& drive, bool display = false);

  CUiHand& Hand() { return hand_; }
  COrvLobbyApp& App() { return *app_; }
  bool Ended() const { return ended_.load(); }
  CLobbyGameSelectDlg* Select() const;
  CLoginDlg* Login() const;

  // Input at desktop coordinates (driver thread).
  void Click(CPoint p);
  void DoubleClick(CPoint p);
  void ClickItem(HWND dialog, UINT id);

  // The steps (driver thread); each false when what it waits for does not
  // come. `onScreen` runs on the UI thread where a picture may be taken.
  // The login dialog with the first server, `name` and `password` typed;
  // the login button is not pressed yet.
  bool FillLogin(const char* name, const char* password);
  void PressLogin();
  // The top message box's first button (确定 or 是) once it shows; its text.
  bool AnswerBox(const std::function<void()>& onScreen, CString* text);
  // Game selection shows the tree with `room`; a double click on it, and
  // the room shows its tables and at least `players` players.
  bool EnterRoom(WORD room, int players, const std::function<void()>& onTree);

 private:
  void Abandon();

  std::filesystem::path folder_;
  COrvLobbyApp* app_ = nullptr;
  CUiHand hand_;
  std::atomic<bool> ended_{false};
};

}  // namespace roadtest
