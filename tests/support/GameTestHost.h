// The game test host: what a game program gives a game scene, headless.
// A memory host window, the software device the scene makes on it, the
// fake clock, a resource manager of the host's own loaded with a test
// package, a frame driver, mouse input and PNG snapshots into the gallery.
//
//   orvtest::GameTestHost host(2002);          // the game id
//   orvtest::SceneRootWnd wnd;                 // or any game window
//   ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 800, 600)));
//   host.Frames(3);                            // 40 ms each on the fake clock
//   host.Click(120, 80);
//   host.SavePng("root/after_click");          // gallery games/root/after_click.png
//   EXPECT_EQ(host.Pixel(5, 5), ...);
//
// The test package holds, for every animation id 200000-200799 and every
// sound id 300000-300299 (a superset of what the per-game tables and the
// controls name), a one-frame animation of a picture that shows its id as
// text on a colour of its own, and a short WAV. Pictures named by the
// per-game tables take the shape of what they stand for (digits narrow,
// frame backgrounds large...) and show it: a button its label, a digit
// its digit, a panel its name, the table a dark felt with nothing on it;
// GameTestPackage says each picture's size and colours. In the cards' package the playing cards are cards: a face of
// 71 x 96 with its rank and suit in the corners and the suit large in the
// middle (the jokers 大王 and 小王), the backs patterned, the small back
// 36 x 48. There is one package per family (mahjong 1001, 1002, 1004;
// cards for every other id), written once into the build's test cache
// (test-cache beside the bin folder, named by a digest of its contents, so
// every test program and every later run shares it) and loaded for each
// host.
//
// A game program has one resource manager, which keeps its sound (the
// device, the window and folder it started on, an item per sound, music
// still looping) until the program ends. A test program runs many scenes,
// so each host stands in the library's manager with a manager of its own
// while it lives, as a game program of its own would have: the scene's
// sound goes with the host and the library's manager is the library's
// again, whatever the test played.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamesdk/GameWnd.h"
#include "gamesdk/ResMng.h"
#include "platform/core/Time.h"
#include "platform/gfx/MemoryFrame.h"
#include "tests/support/TestSupport.h"

namespace orvtest {

// [SECTION] The test package

class GameTestPackage {
 public:
  // Ranges of ids the package holds, first and last included.
  static constexpr DWORD kFirstAnimation = 200000, kLastAnimation = 200799;
  static constexpr DWORD kFirstSound = 300000, kLastSound = 300299;
  static constexpr const char* kResFile = "orvtest.res";
  static constexpr const char* kHeaderFile = "orvtest.h";

  // The package of `gameId`'s family, written on first use.
  static const GameTestPackage& ForGame(WORD gameId);

  // The folder as the resource manager takes it: a system path ending in
  // a backslash.
  const std::string& SystemFolder() const { return systemFolder_; }
  const std::string& OsFolder() const { return osFolder_; }

  bool HasAnimation(DWORD id) const { return pictures_.count(id) != 0; }
  bool HasSound(DWORD id) const { return id >= kFirstSound && id <= kLastSound; }
  // The picture's size; (0, 0) for an id the package lacks.
  CSize PictureSize(DWORD animationId) const;
  // The picture's fill (0xFFRRGGBB): every pixel of it but its one-pixel
  // border and the text in its middle, so (2, 2) inside the picture always
  // has it. 0 for an id the package lacks.
  DWORD PictureFill(DWORD animationId) const;
  DWORD PictureBorder(DWORD animationId) const;
  // Sound ids that are looped music rather than effects.
  bool IsMusic(DWORD soundId) const;
  // The picture's pixels as written (0xAARRGGBB, rows top to bottom).
  std::vector<DWORD> PicturePixels(DWORD animationId) const;

  // The card a picture shows: the card id (4-55, 56 and 60 the jokers) of
  // a face, kCardBack for a back; 0 for a picture of no card.
  static constexpr int kCardBack = -1;
  int CardOf(DWORD animationId) const;

  struct Picture {
    CSize size;
    DWORD fill;
    DWORD border;
    int card = 0;
    // What is painted over the fill (GBK) and how (GameTestHost.cpp's
    // PictureLook): the id where nothing names the picture.
    std::string label = {};
    int look = 0;
  };

 private:
  explicit GameTestPackage(bool mahjong);
  void Plan();
  // The folder of the package, written there when it is not yet.
  std::string Place();
  void Write(const std::string& osFolder) const;
  uint64_t Digest() const;

  bool mahjong_;
  std::unique_ptr<TempDir> tempDir_;  // where there is no build folder
  std::string osFolder_;
  std::string systemFolder_;
  std::map<DWORD, Picture> pictures_;
  std::vector<DWORD> music_;
};

// A picture of `size` drawn as the package draws its named pictures:
// `fill` inside a one-pixel `border`, `gbkText` centred in `ink`, as large
// as fits up to `largest` pixels; a '\n' puts the rest on a second line.
std::vector<DWORD> LabelPicture(CSize size, const std::string& gbkText, DWORD fill, DWORD ink, DWORD border,
                                int largest = 16);

// What the null sink (where the host sends sound) hears: the left channel
// of the mixer's next `frames` frames.
std::vector<int> Hear(DWORD frames);

// [SECTION] The host window

// The memory frame that stands in for the game program's window: it
// keeps the last presented frame and every message the scene sends it.
class GameTestFrame : public platform::gfx::MemoryFrame {
 public:
  struct Message {
    UINT message;
    UINT_PTR wParam;
    LONG_PTR lParam;
  };
  GameTestFrame(int width, int height) : MemoryFrame(width, height) {}
  LONG_PTR HandleMessage(UINT message, UINT_PTR wParam, LONG_PTR lParam) override {
    messages.push_back({message, wParam, lParam});
    return 0;
  }
  std::vector<Message> messages;
};

// [SECTION] Scene root

// A bare game window whose Build makes just the root: the background, the
// device and the main frame. Controls are tested on it.
class SceneRootWnd : public CGameWnd {
 public:
  using CGameWnd::Build;
  BOOL Build(CRect& screen, HWND host, WORD gameId) override;
};

// [SECTION] The host

class GameTestHost {
 public:
  // Sets g_wGameID, sends sound to the null sink, starts the fake clock
  // and makes the host's resource manager the library's, loaded with the
  // family's package.
  explicit GameTestHost(WORD gameId, int width = 800, int height = 600);
  // The host's manager goes, its sound shut down while the host window
  // still stands, and the library's is back. The window is the test's:
  // declare it after the host so it goes first.
  ~GameTestHost();
  GameTestHost(const GameTestHost&) = delete;
  GameTestHost& operator=(const GameTestHost&) = delete;

  WORD GameId() const { return gameId_; }
  HWND Handle() const { return frame_.Handle(); }
  GameTestFrame& Frame() { return frame_; }
  platform::FakeClock& Clock() { return clock_; }
  const GameTestPackage& Package() const { return package_; }
  CGameWnd* Window() const { return wnd_; }
  IDirect3DDevice8* Device() const { return wnd_ != nullptr ? wnd_->GetDevice() : nullptr; }

  // As a game program starts its scene: the host window sized to `rect`,
  // the window's Build(rect, host, game id), SetScreenRect(rect), and the
  // host resized (with OnSize) when the clamped size differs. True when
  // the window is built.
  bool Build(CGameWnd& wnd, CRect rect = CRect(0, 0, 800, 600));
  // The same on another host window (an SdlHost on a display): its size
  // is the caller's, and Pixel and SavePng see nothing of it.
  bool BuildOn(CGameWnd& wnd, CRect rect, HWND window);

  // `count` frames of `frameMs` each: the clock moves, then RunOnce. The
  // number of frames the window drew.
  int Frames(int count = 1, DWORD frameMs = 40);

  // Mouse input in scene coordinates, as the game program passes it to
  // DealMouseClick; flags are the buttons held (1 left, 2 right).
  void Mouse(ENUM_MOUSE_TYPE type, int x, int y, UINT flags = 0);
  void Move(int x, int y, UINT flags = 0) { Mouse(MOUSE_MOVE, x, y, flags); }
  void Press(int x, int y) { Mouse(MOUSE_LDOWN, x, y, kLeftButton); }
  void Release(int x, int y) { Mouse(MOUSE_LUP, x, y); }
  // Move there, press, release.
  void Click(int x, int y);
  void RightClick(int x, int y);
  // Down, up, double click, up, as window messages come.
  void DoubleClick(int x, int y);
  // Press at `from`, `steps` moves with the left button held, release at
  // `to`.
  void Drag(CPoint from, CPoint to, int steps = 4);

  // The last presented frame.
  DWORD Pixel(int x, int y) const { return frame_.Pixel(x, y); }
  // Writes the last presented frame to the gallery as games/<name>.png
  // (name may hold folders); the path written, "" on failure.
  std::string SavePng(const std::string& name) const;

  // The device as a display change leaves it: lost, then ready to reset.
  void LoseDevice();
  void EndDeviceLoss();

  static constexpr UINT kLeftButton = 0x0001;
  static constexpr UINT kRightButton = 0x0002;

 private:
  WORD gameId_;
  platform::FakeClock clock_;
  GameTestFrame frame_;
  const GameTestPackage& package_;
  CResMng* library_;  // put back when the host goes
  // After the frame: the sound it starts on the host window stops first.
  std::unique_ptr<CResMng> res_;
  CGameWnd* wnd_ = nullptr;
};

}  // namespace orvtest
