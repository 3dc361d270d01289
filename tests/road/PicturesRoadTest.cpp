// The lobby program logs in and opens a room with the extreme picture files
// of an outside review in its folder (LobbyRoad.h: 24 emoticons of 4096 x
// 4096, an 8192 x 8192 background of 11 skins, 1,000 faces of 256 x 256;
// or 1,000 faces with sides of 0 and files of 2048 x 2048; or every extreme
// file at once), each refused or held to its collection's sum with a line
// in its log, never once for every skin or control. Its speed with them is
// bench_lobby_road's.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>

#include "lobby/room/RoomDlg.h"
#include "lobby/skin/SkinBitmap.h"
#include "platform/ui/Desktop.h"
#include "tests/road/LobbyRoad.h"
#include "tests/support/Gallery.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"
#include "tests/support/main/OwnProcess.h"

namespace picturesroad {

namespace fs = std::filesystem;
using roadtest::EPictures;

constexpr WORD kRoom = 101;

// The lobby is one application a process: each run takes a process of its
// own.
class PicturesRoad : public ::testing::Test {
 protected:
  PicturesRoad()
      : runtime_("XDG_RUNTIME_DIR", runtimeDir_.path()),
        config_("XDG_CONFIG_HOME", configDir_.path()),
        headless_("ORV_HEADLESS", "1") {}

  // The road from the login to the room, with `sets` in the lobby's folder,
  // which is its program folder; then its log's text. Game selection and
  // the room go into the gallery as road/pictures_<name>_*.png.
  std::string Walk(std::initializer_list<EPictures> sets, const std::string& name) {
    orvtest::LobbyDemoData demo;
    std::string error;
    EXPECT_TRUE(orvtest::LobbyServerDouble::LoadDemo(platform::GetProgramFolder() + "lobby_double_demo.ini", &demo,
                                                     &error))
        << error;
    orvtest::LobbyServerDouble server(demo, 0);
    roadtest::MakeExtremePictures(store_.path());
    roadtest::LayOutProgramFolder(folder_.path(), server.port(), demo);
    for (EPictures set : sets) roadtest::PutPictures(folder_.path(), set, store_.path());
    // Its log of its own, not the build's folder's a link would lead to.
    fs::remove(folder_ / "Err");
    platform::SetProgramFolder(platform::ToSystemPath(folder_.path()) + "\\");
    roadtest::CLobbyRun run(folder_.path());
    std::string step = "login";
    const bool walked = run.Run([&](roadtest::CLobbyRun& r) {
      if (!r.FillLogin("路人甲", "secret")) return false;
      r.PressLogin();
      if (!r.AnswerBox(nullptr, nullptr)) return false;
      step = "room tree";
      bool tree = false;
      if (!r.EnterRoom(kRoom, 4, [&] {
            tree = true;
            Save(name + "_select");
          })) {
        return false;
      }
      r.Hand().Run([&] {
        Save(name + "_room");
        tables_ = r.Select()->GetWiring().GetRoom()->GetGrid().GetVisibleCount();
      });
      step = "logout";
      r.ClickItem(r.Select()->m_hWnd, CGameSelectDlg::IDC_WIN_CLOSE);
      return orvtest::WaitUntil([&] { return r.Ended(); }, roadtest::kStepMs) && tree;
    });
    platform::SetProgramFolder("");
    EXPECT_TRUE(walked) << "the road stopped at: " << step;
    EXPECT_GT(tables_, 0) << "the room shows its tables";
    // A control draws what shows of it on the screen, one paint at a time.
    const SIZE desktop = platform::ui::GetDesktopSize();
    EXPECT_LE(GetSkinBufferStats().nPeakPixels, 2 * int64_t{desktop.cx} * desktop.cy);
    // The log files the lobby wrote below its folder.
    std::string log;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder_.path())) {
      if (e.is_regular_file() && !e.is_symlink()) log += orvtest::ReadFile(e.path());
    }
    return log;
  }
  // The desktop as it is (UI thread).
  static void Save(const std::string& name) {
    platform::ui::PumpMessages();
    platform::ui::ComposeDesktop();
    EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath("road/pictures_" + name + ".png")));
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  int tables_ = 0;
  orvtest::TempDir runtimeDir_, configDir_, store_, folder_;
  orvtest::ScopedEnv runtime_, config_, headless_;
};

TEST_F(PicturesRoad, TheLobbyLogsInWithHugeEmoticonsAHugeBackgroundAndAThousandFaces) {
  if (orvtest::RanInAProcessOfItsOwn()) return;
  const std::string log = Walk({EPictures::kEmoticons, EPictures::kBackground, EPictures::kFaces}, "huge");
  // The background once, not once for each of its skins; the 1,000 faces,
  // each kind one file named 1,000 ways, one picture a kind within the
  // sum; the emoticons never read on the way.
  EXPECT_EQ(Count(log, "皮肤位图 8192 x 8192 的边长超过"), 1);
  EXPECT_EQ(Count(log, "头像合计超过"), 0);
  EXPECT_LE(Count(log, "不予显示"), 4);
  EXPECT_EQ(Count(log, "表情"), 0);
}

class PicturesRoadOfEveryExtreme : public PicturesRoad {};

TEST_F(PicturesRoadOfEveryExtreme, TheLobbyLogsInWithEveryExtremeFileAtOnce) {
  if (orvtest::RanInAProcessOfItsOwn()) return;
  const std::string log = Walk({EPictures::kEveryExtreme}, "every_extreme");
  // One 8192 x 8192 file as scroll bars, header pieces, list background
  // and logos: one line, whatever use or name asks for it; the background
  // at the side past one file's share of the skins; 1,000 faces of their
  // own files past the faces' sum in one line; the emoticons not read on
  // the way.
  EXPECT_EQ(Count(log, "8192 x 8192 的边长超过 4096"), 1);
  EXPECT_EQ(Count(log, "皮肤位图 4096 x 4096 超过皮肤位图每个文件"), 1);
  EXPECT_EQ(Count(log, "头像合计超过"), 1);
  EXPECT_EQ(Count(log, "读取失败"), 0);
  EXPECT_EQ(Count(log, "表情"), 0);
}

class PicturesRoadOfZeroSides : public PicturesRoad {};

TEST_F(PicturesRoadOfZeroSides, TheLobbyLogsInWithAThousandFacesOfTheirOwnLargeSize) {
  if (orvtest::RanInAProcessOfItsOwn()) return;
  const std::string log = Walk({EPictures::kFacesOfZeroSides}, "zero_sides");
  EXPECT_GE(Count(log, "个头像文件的边长超过"), 1);
  EXPECT_LE(Count(log, "不予显示"), 4);
}

class PicturesRoadOfSkinBitmapsAtShare : public PicturesRoad {};

TEST_F(PicturesRoadOfSkinBitmapsAtShare, TheLobbyLogsInWithEverySkinBitmapAtItsShare) {
  if (orvtest::RanInAProcessOfItsOwn()) return;
  const std::string log = Walk({EPictures::kEverySkinBitmapAtShare}, "skin_share");
  // A file left out in one line for each bound it meets, however many
  // skins and controls name it; the room's tables shown without their
  // pictures (Walk).
  std::set<std::string> lines, files;
  for (size_t at = log.find("不予显示："); at != std::string::npos; at = log.find("不予显示：", at + 1)) {
    const size_t from = log.rfind(']', at) + 1, path = at + std::strlen("不予显示：");
    const size_t to = log.find_first_of(" \t\r\n", path);
    EXPECT_TRUE(lines.insert(log.substr(from, to - from)).second) << log.substr(from, to - from);
    files.insert(log.substr(path, to - path));
  }
  // Most of them: four at their share fill the skins' sum.
  size_t bitmaps = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(folder_ / "Skin")) bitmaps += e.path().extension() == ".bmp";
  EXPECT_GE(2 * files.size(), bitmaps);
  EXPECT_EQ(Count(log, "读取失败"), 0);
}

}  // namespace picturesroad
