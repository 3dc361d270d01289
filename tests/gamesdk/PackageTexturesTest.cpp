// A game package's textures as a whole: within the budget every animation
// shows; past it what fits shows and the rest is logged once; a texture
// nothing shows stays held, neither read nor decoded again when it is
// asked for, until the budget needs its room, and one a picture shows
// never goes; a deal cycling past the budget decodes with the overflow;
// every package of the process shares one budget, from any thread; a file
// is decoded once whatever colour keys its records name it under; the
// device's own formats (TGA, PPM, DDS) pass the picture door as BMP, PNG
// and JPEG do.
#include "gamesdk/PackageTextures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gamesdk/ResMng.h"
#include "gamesdk/TextureBudget.h"
#include "platform/core/RegularFile.h"
#include "platform/gfx/MemoryFrame.h"
#include "platform/image/PictureDoor.h"
#include "tests/support/GfxScene.h"
#include "tests/support/HangBound.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PackageRecords.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextureBudgetCheck.h"

namespace {

constexpr DWORD kFirstPicture = 100000, kFirstAnimation = 200000;

// A manager over a folder of picture files, its own device, and records
// and one-frame animations added one by one; the library's manager comes
// back after each test. After each test the process's budget holds
// exactly the textures its packages hold, with the test's manager and
// without.
class PackageTexturesTest : public ::testing::Test {
 protected:
  void SetUp() override { orvtest::ReadPicturesFrom(m_, dir_.path()); }
  void TearDown() override {
    EXPECT_EQ("", orvtest::TextureBudgetAmiss(CTextureBudget::Process(), faults_));
    m_.SetDevice(nullptr);
    EXPECT_EQ("", orvtest::TextureBudgetAmiss(CTextureBudget::Process(), faults_));
  }

  std::string Pic(const std::string& name) const { return dir_ / ("pic/" + name); }

  // Record k naming `file` under `key`, and animation k of one frame of
  // it; the animation's id.
  DWORD Add(const std::string& file, DWORD key = 0) {
    const DWORD k = static_cast<DWORD>(m_.GetPicList()->size());
    EXPECT_TRUE(orvtest::AddOneFrameAnimation(m_, kFirstPicture + k, file, kFirstAnimation + k, 1, 1, key)) << file;
    return kFirstAnimation + k;
  }

  static IDirect3DTexture8* Shown(COrvPic* pic) { return pic != nullptr ? pic->GetNowTexture() : nullptr; }

  const int faults_ = CTextureBudget::Process().Faults();
  orvtest::KeepLibraryManager keep_;  // made before m_, gone after it
  orvtest::TempDir dir_;
  CResMng m_;
  orvtest::GfxScene scene_{8, 8};
};

// The pixel at (x, y) of a texture.
DWORD TexelAt(IDirect3DTexture8* texture, int x, int y) {
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return 0xDEADBEEFu;
  const DWORD p = static_cast<const DWORD*>(locked.pBits)[static_cast<size_t>(y) * desc.Width + x];
  texture->UnlockRect(0);
  return p;
}

TEST_F(PackageTexturesTest, ManyAnimationsWithinTheBudgetAllShowAndHoldWhatTheyShow) {
  // Sixteen animations of a million pixels each: half the budget.
  std::vector<DWORD> ids;
  for (int i = 0; i < 16; ++i) {
    const std::string name = "f" + std::to_string(i) + ".bmp";
    orvtest::WriteFile(Pic(name), orvtest::MakeMonoBmp(1024, 1024, false, 0x102030u * static_cast<DWORD>(i + 1)));
    ids.push_back(Add(name));
  }
  m_.SetDevice(scene_.device());
  orvtest::LogCapture log;
  std::vector<COrvPic*> pics;
  for (DWORD id : ids) pics.push_back(m_.BuildOrvPic(id, 0, CSize()));
  int shown = 0;
  for (COrvPic* pic : pics) shown += Shown(pic) != nullptr ? 1 : 0;
  EXPECT_EQ(16, shown);
  EXPECT_EQ(16 * 1024 * 1024, m_.GetTextures().Pixels());
  EXPECT_EQ(16 * 1024 * 1024, m_.GetTextures().InUse());
  for (COrvPic*& pic : pics) m_.ReleaseOrvPic(pic);
  EXPECT_EQ(0, m_.GetTextures().InUse());
  EXPECT_EQ(16 * 1024 * 1024, m_.GetTextures().Pixels()) << "kept, within the budget";
  if (log.ok()) {
    EXPECT_EQ(0, orvtest::Occurrences(log.Finish(), "CResMng::"));
  }
}

// Three animations of a picture at the side bound each: two fill the
// budget, the third is left out with one line however often it is built,
// and shows once one of the others is given back, which makes room for it.
TEST_F(PackageTexturesTest, PastTheBudgetWhatFitsShowsAndTheRestIsLoggedOnce) {
  const int side = CPackageTextures::kMaxSide;
  std::vector<DWORD> ids;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "big" + std::to_string(i) + ".bmp";
    orvtest::WriteFile(Pic(name), orvtest::MakeMonoBmp(side, side, false, 0x204060u + static_cast<DWORD>(i)));
    ids.push_back(Add(name));
  }
  m_.SetDevice(scene_.device());
  orvtest::LogCapture log;
  COrvPic* pics[3] = {};
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 3; ++i) {
      COrvPic* pic = m_.BuildOrvPic(ids[static_cast<size_t>(i)], 0, CSize());
      ASSERT_NE(nullptr, pic);
      EXPECT_EQ(i < 2, Shown(pic) != nullptr) << "round " << round << " animation " << i;
      EXPECT_LE(m_.GetTextures().Pixels(), m_.GetTextures().Budget());
      if (pics[i] != nullptr) m_.ReleaseOrvPic(pics[i]);
      pics[i] = pic;
    }
  }
  EXPECT_EQ(2 * int64_t{side} * side, m_.GetTextures().Pixels());
  m_.ReleaseOrvPic(pics[0]);
  COrvPic* third = m_.BuildOrvPic(ids[2], 0, CSize());
  EXPECT_NE(nullptr, Shown(third)) << "room once the first was given back";
  EXPECT_EQ(2 * int64_t{side} * side, m_.GetTextures().Pixels());
  m_.ReleaseOrvPic(third);
  for (COrvPic*& pic : pics) m_.ReleaseOrvPic(pic);
  EXPECT_EQ(0, m_.GetTextures().InUse());
  EXPECT_EQ(2 * int64_t{side} * side, m_.GetTextures().Pixels());
  if (log.ok()) {
    const std::string text = log.Finish();
    EXPECT_EQ(1, orvtest::Occurrences(text, "图片ID<100002>的图片文件<big2.bmp>使本进程同时保有的图片超过33554432像素"))
        << text;
    EXPECT_EQ(1, orvtest::Occurrences(text, "CResMng::")) << text;
  }
}

// A texture lives while a picture shows it or a record holds it; once
// nothing does it stays held, and the picture built again shows it with
// neither a decode nor a call on the file system. A file that fails to
// decode is read once.
TEST_F(PackageTexturesTest, ATextureNothingShowsIsKeptAndNotDecodedAgain) {
  const std::vector<DWORD> px(64 * 48, 0xFF336699u);
  ASSERT_TRUE(platform::gfx::SavePng(Pic("a.png"), px.data(), 64, 48, 64));
  const std::string png = orvtest::ReadFile(Pic("a.png"));
  orvtest::WriteFile(Pic("broken.png"), png.substr(0, png.size() / 2));
  const DWORD a = Add("a.png"), broken = Add("broken.png");
  m_.SetDevice(scene_.device());

  COrvPic* first = m_.BuildOrvPic(a, 0, CSize());
  COrvPic* second = m_.BuildOrvPic(a, 1, CSize(10, 10));
  IDirect3DTexture8* texture = Shown(first);
  ASSERT_NE(nullptr, texture);
  EXPECT_EQ(texture, Shown(second));
  EXPECT_EQ(1, m_.GetTextures().Decodes());
  m_.ReleaseOrvPic(first);
  EXPECT_EQ(64 * 48, m_.GetTextures().InUse()) << "the second picture still shows it";
  EXPECT_EQ(texture, m_.GetPicTextureByID(kFirstPicture));
  m_.ReleaseOrvPic(second);
  EXPECT_EQ(64 * 48, m_.GetTextures().InUse()) << "the record holds it";
  EXPECT_TRUE(m_.ReleasePicBmpRes(kFirstPicture));
  EXPECT_EQ(0, m_.GetTextures().InUse());
  EXPECT_EQ(64 * 48, m_.GetTextures().Pixels()) << "kept, though nothing shows it";
  const int doorDecodes = platform::image::PictureDoor::Process().Decodes();
  const int64_t calls = platform::FileSystemCalls();
  COrvPic* again = m_.BuildOrvPic(a, 0, CSize());
  EXPECT_EQ(texture, Shown(again));
  EXPECT_EQ(1, m_.GetTextures().Decodes()) << "not decoded again";
  EXPECT_EQ(doorDecodes, platform::image::PictureDoor::Process().Decodes());
  EXPECT_EQ(calls, platform::FileSystemCalls());
  m_.ReleaseOrvPic(again);

  orvtest::LogCapture log;
  for (int build = 0; build < 2; ++build) {
    COrvPic* pic = m_.BuildOrvPic(broken, 0, CSize());
    EXPECT_EQ(nullptr, Shown(pic));
    m_.ReleaseOrvPic(pic);
  }
  EXPECT_EQ(2, m_.GetTextures().Decodes()) << "the broken file read once";
  if (log.ok()) {
    const std::string text = log.Finish();
    EXPECT_EQ(1, orvtest::Occurrences(text, "游戏图片无法解码")) << text;
    EXPECT_EQ(2, orvtest::Occurrences(text, "的图片文件<broken.png>加载失败")) << text;
  }
}

// A texture asked for a thousand times while it is held, in each way a
// scene asks (an animation, with or without a colour key in the picture;
// a record; a file of its own by its path), each picture given back before
// the next: the first ask may read the file, the thousand make no call on
// the file system and decode nothing.
TEST_F(PackageTexturesTest, AHeldTextureAskedAThousandTimesMakesNoFileSystemCall) {
  std::vector<DWORD> px(32 * 32, 0xFF204080u);
  px[0] = 0xFFFF00FFu;
  ASSERT_TRUE(platform::gfx::SavePng(Pic("card.png"), px.data(), 32, 32, 32));
  ASSERT_TRUE(platform::gfx::SavePng(Pic("keyed.png"), px.data(), 32, 32, 32));
  ASSERT_TRUE(platform::gfx::SavePng(Pic("own.png"), px.data(), 32, 32, 32));
  const DWORD card = Add("card.png"), keyed = Add("keyed.png", 0xFFFF00FFu);
  m_.SetDevice(scene_.device());
  CString own = (platform::ToSystemPath(dir_.path()) + "\\pic\\own.png").c_str();
  const struct {
    const char* way;
    std::function<IDirect3DTexture8*()> ask;  // a new picture's texture, the picture given back
  } ways[] = {
      {"an animation", [&] {
         COrvPic* pic = m_.BuildOrvPic(card, 0, CSize());
         IDirect3DTexture8* shown = Shown(pic);
         m_.ReleaseOrvPic(pic);
         return shown;
       }},
      {"an animation whose colour key is in the picture", [&] {
         COrvPic* pic = m_.BuildOrvPic(keyed, 0, CSize());
         IDirect3DTexture8* shown = Shown(pic);
         m_.ReleaseOrvPic(pic);
         return shown;
       }},
      {"a record", [&] {
         IDirect3DTexture8* shown = m_.GetPicTextureByID(kFirstPicture);
         m_.ReleasePicBmpRes(kFirstPicture);
         return shown;
       }},
      {"a file of its own", [&] {
         COrvPic* pic = m_.BuildOrvPic(own, 0, CSize(), 0xFFFF00FFu);
         IDirect3DTexture8* shown = Shown(pic);
         m_.ReleaseOrvPic(pic);
         return shown;
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    IDirect3DTexture8* first = way.ask();
    ASSERT_NE(nullptr, first);
    const int decodes = m_.GetTextures().Decodes();
    const int64_t calls = platform::FileSystemCalls();
    int same = 0;
    for (int ask = 0; ask < 1000; ++ask) same += way.ask() == first ? 1 : 0;
    EXPECT_EQ(1000, same);
    EXPECT_EQ(0, platform::FileSystemCalls() - calls);
    EXPECT_EQ(decodes, m_.GetTextures().Decodes());
  }
  EXPECT_EQ(0, m_.GetTextures().InUse());
}

// A folder of square PNG files of one colour each, and a package of its
// own on a budget of its own asking for them by path. When it goes, the
// budget holds exactly what its packages hold, and nothing once its own
// package is gone.
class OwnBudget {
 public:
  OwnBudget(const orvtest::TempDir& dir, int files, int side, int64_t budget, int64_t share = 0)
      : side_(side),
        budget_(budget, share > 0 ? share : budget),
        textures_(std::make_unique<CPackageTextures>(budget_)) {
    for (int i = 0; i < files; ++i) {
      const std::vector<DWORD> px(static_cast<size_t>(side) * side, Colour(i));
      const std::string name = dir / ("own" + std::to_string(i) + ".png");
      EXPECT_TRUE(platform::gfx::SavePng(name, px.data(), side, side, side));
      paths_.push_back(platform::ToSystemPath(name));
    }
  }
  ~OwnBudget() {
    EXPECT_EQ("", orvtest::TextureBudgetAmiss(budget_, 0));
    textures_.reset();
    EXPECT_EQ(0, budget_.Textures());
    EXPECT_EQ("", orvtest::TextureBudgetAmiss(budget_, 0));
  }
  OwnBudget(const OwnBudget&) = delete;
  OwnBudget& operator=(const OwnBudget&) = delete;
  static DWORD Colour(int i) { return 0xFF000000u | (0x203040u * static_cast<DWORD>(i + 1)); }
  int64_t Cost() const { return int64_t{side_} * side_; }
  CTextureBudget& budget() { return budget_; }
  CPackageTextures& textures() { return *textures_; }
  // File i's texture, a new reference; null when there is no room.
  IDirect3DTexture8* Ask(int i, CPackageTextures* package = nullptr) {
    CPackageTextures& by = package != nullptr ? *package : *textures_;
    IDirect3DTexture8* texture = nullptr;
    const DWORD side = static_cast<DWORD>(side_);
    const CPackageTextures::Source source{paths_[static_cast<size_t>(i)].c_str(), side, side, &noKey_};
    const CPackageTextures::Result got = by.Get(source, 0, &texture);
    EXPECT_LE(budget_.Pixels(), budget_.Budget()) << "asked for file " << i;
    return got == CPackageTextures::Result::kMade ? texture : nullptr;
  }
  // Shown, then given back: only the package holds it.
  bool AskAndGiveBack(int i) {
    IDirect3DTexture8* texture = Ask(i);
    if (texture != nullptr) texture->Release();
    return texture != nullptr;
  }

 private:
  const int side_;
  const std::set<DWORD> noKey_{0};
  std::vector<std::string> paths_;
  CTextureBudget budget_;
  std::unique_ptr<CPackageTextures> textures_;
};

// Textures nothing shows are given back when the budget needs their room,
// and no sooner: the budget holds throughout, what is shown is never given
// back, and a file whose texture stayed is not decoded again.
TEST_F(PackageTexturesTest, TexturesNothingShowsMakeRoomAndWhatIsShownStays) {
  constexpr int kSide = 64;
  constexpr int64_t kCost = int64_t{kSide} * kSide;
  OwnBudget own(dir_, 5, kSide, 3 * kCost, kCost);
  CPackageTextures& textures = own.textures();
  textures.SetDevice(scene_.device());
  for (int i : {0, 1, 2}) ASSERT_TRUE(own.AskAndGiveBack(i));
  EXPECT_EQ(3, textures.Decodes());
  EXPECT_EQ(3 * kCost, textures.Pixels());
  ASSERT_TRUE(own.AskAndGiveBack(0));
  EXPECT_EQ(3, textures.Decodes()) << "kept";

  // Files 0 and 1, made first, are kept (7/8 of the budget holds two);
  // the others pass through the rest, and a file asked for again soon
  // after it went takes the room of the one asked for last.
  const struct {
    int file;
    int decodes;  // after the ask
  } steps[] = {{3, 4}, {0, 4}, {1, 4}, {2, 5}, {3, 6}};
  for (const auto& step : steps) {
    SCOPED_TRACE("file " + std::to_string(step.file));
    EXPECT_TRUE(own.AskAndGiveBack(step.file));
    EXPECT_EQ(step.decodes, textures.Decodes());
  }

  // What is shown stays: with three files shown, a fourth has no room.
  IDirect3DTexture8* shown[3] = {own.Ask(0), own.Ask(1), own.Ask(2)};
  for (IDirect3DTexture8* texture : shown) ASSERT_NE(nullptr, texture);
  EXPECT_EQ(nullptr, own.Ask(4));
  EXPECT_EQ(3 * kCost, textures.InUse());
  shown[1]->Release();
  EXPECT_TRUE(own.AskAndGiveBack(4)) << "file 1 given back for it";
  shown[0]->Release();
  shown[2]->Release();
  EXPECT_EQ(0, textures.InUse());
  textures.SetDevice(nullptr);
  EXPECT_EQ(0, textures.Pixels());
  EXPECT_EQ(0, own.budget().Pixels());
}

// A card game's deal: 3,000 cards through its files in turn, the last 28
// shown in a row. Within the budget each file is decoded once; past it,
// the share of the cards decoded again grows with the overflow rather
// than jumping to all of them, and a card whose texture is held makes no
// file-system call.
TEST_F(PackageTexturesTest, ADealCyclingPastTheBudgetDecodesWithTheOverflow) {
  constexpr int kSide = 16, kCards = 3000, kRow = 28;
  constexpr int64_t kCost = int64_t{kSide} * kSide;
  const struct {
    const char* what;
    int files;
    int64_t budget;
    int most;  // decodes
  } cases[] = {
      {"within the budget", 52, 52 * kCost, 52},
      {"2% past it", 52, 52 * kCost * 50 / 51, kCards / 5},
      // The row shown takes more than half the budget: no order decodes
      // fewer than some 2,140.
      {"twice it", 104, 52 * kCost, kCards * 4 / 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    orvtest::TempDir dir;
    OwnBudget own(dir, c.files, kSide, c.budget);
    own.textures().SetDevice(scene_.device());
    std::deque<IDirect3DTexture8*> row;
    int shown = 0, heldCalls = 0;
    for (int card = 0; card < kCards; ++card) {
      const int decodes = own.textures().Decodes();
      const int64_t calls = platform::FileSystemCalls();
      IDirect3DTexture8* texture = own.Ask(card % c.files);
      if (own.textures().Decodes() == decodes) heldCalls += static_cast<int>(platform::FileSystemCalls() - calls);
      if (texture == nullptr) continue;
      ++shown;
      row.push_back(texture);
      if (row.size() > kRow) {
        row.front()->Release();
        row.pop_front();
      }
    }
    EXPECT_EQ(kCards, shown);
    EXPECT_LE(own.textures().Decodes(), c.most);
    EXPECT_GE(own.textures().Decodes(), c.files);
    EXPECT_EQ(0, heldCalls) << "the cards found held";
    for (IDirect3DTexture8* texture : row) texture->Release();
    own.textures().SetDevice(nullptr);
  }
}

// One budget for every package of the process: what one package holds and
// nothing shows makes room for another's, what another shows stays, and a
// file two packages show is counted for each. Every resource manager's
// textures are on the process's budget.
TEST_F(PackageTexturesTest, PackagesShareOneBudget) {
  constexpr int kSide = 32;
  constexpr int64_t kCost = int64_t{kSide} * kSide;
  OwnBudget own(dir_, 6, kSide, 4 * kCost, 2 * kCost);
  CPackageTextures& a = own.textures();
  CPackageTextures b(own.budget());
  a.SetDevice(scene_.device());
  b.SetDevice(scene_.device());
  for (int i : {0, 1, 2, 3}) ASSERT_TRUE(own.AskAndGiveBack(i));
  EXPECT_EQ(4 * kCost, a.Pixels());
  IDirect3DTexture8* bShows[2] = {own.Ask(4, &b), own.Ask(5, &b)};
  for (IDirect3DTexture8* texture : bShows) ASSERT_NE(nullptr, texture);
  EXPECT_EQ(2 * kCost, a.Pixels()) << "two of the first package's given back";
  EXPECT_EQ(2 * kCost, b.Pixels());
  EXPECT_EQ(4 * kCost, own.budget().Pixels());

  // The same file in both: a texture each, both counted.
  IDirect3DTexture8* aShows[2] = {own.Ask(4), own.Ask(0)};
  for (IDirect3DTexture8* texture : aShows) ASSERT_NE(nullptr, texture);
  EXPECT_NE(aShows[0], bShows[0]);
  EXPECT_EQ(4 * kCost, own.budget().Pixels());
  EXPECT_EQ(nullptr, own.Ask(1)) << "all four shown";
  EXPECT_EQ(nullptr, own.Ask(1, &b));
  bShows[1]->Release();
  IDirect3DTexture8* third = own.Ask(1);
  EXPECT_NE(nullptr, third) << "the second package's given back for it";
  EXPECT_EQ(kCost, b.Pixels());
  for (IDirect3DTexture8* texture : {aShows[0], aShows[1], bShows[0], third}) texture->Release();
  b.SetDevice(nullptr);
  EXPECT_EQ(a.Pixels(), own.budget().Pixels());

  CResMng other;
  EXPECT_EQ(&CTextureBudget::Process(), &m_.GetTextures().SharedBudget());
  EXPECT_EQ(&CTextureBudget::Process(), &other.GetTextures().SharedBudget());
}

// Two packages asked for textures from two threads at once, their rows
// shown: every ask is answered, and the budget holds what both packages
// hold, within it.
TEST_F(PackageTexturesTest, PackagesAskedFromTwoThreadsKeepOneBudget) {
  constexpr int kSide = 16, kFiles = 10, kAsks = 400;
  constexpr int64_t kCost = int64_t{kSide} * kSide;
  OwnBudget own(dir_, 2 * kFiles, kSide, 8 * kCost);
  CPackageTextures second(own.budget());
  own.textures().SetDevice(scene_.device());
  second.SetDevice(scene_.device());
  int made[2] = {0, 0};
  auto deal = [&](int which) {
    CPackageTextures* package = which == 0 ? &own.textures() : &second;
    std::deque<IDirect3DTexture8*> row;
    for (int ask = 0; ask < kAsks; ++ask) {
      IDirect3DTexture8* texture = own.Ask(which * kFiles + ask % kFiles, package);
      if (texture == nullptr) continue;
      ++made[which];
      row.push_back(texture);
      if (row.size() > 2) {
        row.front()->Release();
        row.pop_front();
      }
    }
    for (IDirect3DTexture8* texture : row) texture->Release();
  };
  std::thread other(deal, 1);
  deal(0);
  other.join();
  EXPECT_EQ(kAsks, made[0]);
  EXPECT_EQ(kAsks, made[1]);
  EXPECT_EQ(own.textures().Pixels() + second.Pixels(), own.budget().Pixels());
  EXPECT_LE(own.budget().Pixels(), own.budget().Budget());
  second.SetDevice(nullptr);
}

// A texture a control's picture draws (a frame holds its reference) is
// never given back from under it, however many textures are asked for
// past the budget meanwhile: it stays counted, draws its pixels and is
// found again without a decode; with the rest of the budget shown too,
// another file finds no room. Once the picture lets it go, it can go.
TEST_F(PackageTexturesTest, ATextureAPictureDrawsIsNeverGivenBackFromUnderIt) {
  constexpr int kSide = 8;
  constexpr int64_t kCost = int64_t{kSide} * kSide;
  OwnBudget own(dir_, 12, kSide, 4 * kCost);
  CPackageTextures& textures = own.textures();
  textures.SetDevice(scene_.device());
  SResFileGif_PicData frame;
  {
    IDirect3DTexture8* texture = own.Ask(0);
    ASSERT_NE(nullptr, texture);
    frame.SetTexture(texture, kSide, kSide);
    texture->Release();
  }
  // Every other file in turn, twice, each given back at once: new
  // textures and textures made again alike.
  for (int round = 0; round < 2; ++round) {
    for (int i = 1; i < 12; ++i) ASSERT_TRUE(own.AskAndGiveBack(i));
  }
  const int decodes = textures.Decodes();
  EXPECT_GT(decodes, 12) << "past the budget";
  EXPECT_EQ(kCost, textures.InUse());
  scene_.Begin();
  ASSERT_EQ(D3D_OK, scene_.TexQuad(frame.pTexture, 0, 0, 8, 8));
  scene_.End();
  EXPECT_EQ(OwnBudget::Colour(0), scene_.At(4, 4));
  IDirect3DTexture8* again = own.Ask(0);
  EXPECT_EQ(frame.pTexture, again);
  EXPECT_EQ(decodes, textures.Decodes());
  again->Release();

  IDirect3DTexture8* shown[3] = {own.Ask(1), own.Ask(2), own.Ask(3)};
  for (IDirect3DTexture8* texture : shown) ASSERT_NE(nullptr, texture);
  EXPECT_EQ(nullptr, own.Ask(4));
  EXPECT_EQ(4 * kCost, textures.InUse());
  frame.Release(FALSE);
  IDirect3DTexture8* fourth = own.Ask(4);
  EXPECT_NE(nullptr, fourth) << "room once nothing draws file 0";
  EXPECT_EQ(4 * kCost, textures.InUse());
  for (IDirect3DTexture8* texture : {shown[0], shown[1], shown[2], fourth}) texture->Release();
}

// One file of four colours named by 32 records under 32 colour keys, one
// of them through a link: one decode. The keys in the picture get a copy
// each with their colour transparent; the 30 others show the decode.
TEST_F(PackageTexturesTest, ThirtyTwoColourKeysOfOneFileAreOneDecode) {
  const DWORD colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  std::vector<DWORD> px(64 * 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) px[static_cast<size_t>(y) * 64 + x] = colours[(y / 32) * 2 + x / 32];
  }
  ASSERT_TRUE(platform::gfx::SavePng(Pic("four.png"), px.data(), 64, 64, 64));
  ASSERT_EQ(0, ::symlink("four.png", Pic("link.png").c_str()));
  std::vector<DWORD> ids;
  ids.push_back(Add("four.png", colours[0]));
  ids.push_back(Add("link.png", colours[1]));
  for (DWORD i = 2; i < 32; ++i) ids.push_back(Add("FOUR.PNG", 0xFF000000u | (0x010101u * i)));
  m_.SetDevice(scene_.device());
  std::vector<COrvPic*> pics;
  for (DWORD id : ids) pics.push_back(m_.BuildOrvPic(id, 0, CSize()));
  EXPECT_EQ(1, m_.GetTextures().Decodes());
  EXPECT_EQ(3 * 64 * 64, m_.GetTextures().Pixels()) << "the decode and two copies";
  for (COrvPic* pic : pics) ASSERT_NE(nullptr, Shown(pic));
  IDirect3DTexture8* red = Shown(pics[0]);
  IDirect3DTexture8* green = Shown(pics[1]);
  IDirect3DTexture8* plain = Shown(pics[2]);
  EXPECT_NE(red, green);
  EXPECT_NE(red, plain);
  for (size_t i = 3; i < pics.size(); ++i) EXPECT_EQ(plain, Shown(pics[i])) << i;
  EXPECT_EQ(0u, TexelAt(red, 0, 0));
  EXPECT_EQ(colours[1], TexelAt(red, 40, 0));
  EXPECT_EQ(colours[0], TexelAt(green, 0, 0));
  EXPECT_EQ(0u, TexelAt(green, 40, 0));
  EXPECT_EQ(colours[0], TexelAt(plain, 0, 0));
  EXPECT_EQ(colours[3], TexelAt(plain, 40, 40));
  for (COrvPic*& pic : pics) m_.ReleaseOrvPic(pic);
  EXPECT_EQ(0, m_.GetTextures().InUse());
  EXPECT_EQ(3 * 64 * 64, m_.GetTextures().Pixels());
}

// A TGA, PPM or DDS header of a picture that claims `width` x `height`,
// with nothing behind it.
std::string ClaimedSize(std::string header, size_t widthAt, size_t heightAt, int fieldBytes, uint32_t width,
                        uint32_t height) {
  for (int i = 0; i < fieldBytes; ++i) {
    header[widthAt + static_cast<size_t>(i)] = static_cast<char>(width >> (8 * i));
    header[heightAt + static_cast<size_t>(i)] = static_cast<char>(height >> (8 * i));
  }
  return header;
}

// The device's own formats through the package, as the other formats go:
// a picture at the side bound shows, decoded once for the animations that
// show it; one past the side, a header claiming more than any picture the
// device takes and a file that is no TGA are left out from their headers,
// undecoded; one that does not decode (cut short, or compressed) is read
// once. Each is logged once however often its animations are built.
TEST_F(PackageTexturesTest, TgaPpmAndDdsFilesAtAndPastTheirBounds) {
  const int side = CPackageTextures::kMaxSide;
  std::string cutTga = orvtest::MakeTga(64, 64, 0xFF112233u, false);
  cutTga.resize(cutTga.size() / 2);
  std::string cutPpm = orvtest::MakePpm(64, 64, 0x445566u);
  cutPpm.resize(cutPpm.size() / 2);
  struct Row {
    const char* file;
    std::string bytes;
    DWORD shows;       // the texel shown, 0: left out
    const char* line;  // the line of one left out
    int decodes;
  } rows[] = {
      {"at.tga", orvtest::MakeTga(side, 2, 0xFF336699u), 0xFF336699u, nullptr, 1},
      {"past.tga", orvtest::MakeTga(side + 1, 1, 0xFF336699u), 0, "的大小<4097 x 1>超过<4096 x 4096>，不予加载!", 0},
      {"claims.tga", ClaimedSize(orvtest::MakeTga(1, 1, 0, false), 12, 14, 2, 65535, 65535), 0,
       "的大小<65535 x 65535>超过<4096 x 4096>，不予加载!", 0},
      {"cut.tga", cutTga, 0, "游戏图片无法解码（truncated TGA pixels），不予显示：", 1},
      {"noise.tga", "no picture here, nor the header of a TGA", 0, "的文件头读不出图片大小，不予加载!", 0},
      {"at.ppm", orvtest::MakePpm(1, side, 0x445566u), 0xFF445566u, nullptr, 1},
      {"past.ppm", orvtest::MakePpm(side + 1, 1, 0x445566u), 0, "的大小<4097 x 1>超过<4096 x 4096>，不予加载!", 0},
      {"claims.ppm", "P6 1000000 1000000 255\n", 0, "的大小<1000000 x 1000000>超过<4096 x 4096>，不予加载!", 0},
      {"cut.ppm", cutPpm, 0, "游戏图片无法解码（truncated PPM samples），不予显示：", 1},
      {"at.dds", orvtest::MakeDds(side, 2, 0x80778899u), 0x80778899u, nullptr, 1},
      {"past.dds", orvtest::MakeDds(2, side + 1, 0x80778899u), 0, "的大小<2 x 4097>超过<4096 x 4096>，不予加载!", 0},
      {"claims.dds", ClaimedSize(orvtest::MakeDds(1, 1, 0), 16, 12, 4, 0xFFFFFFFFu, 0xFFFFFFFFu), 0,
       "的大小<4294967295 x 4294967295>超过<4096 x 4096>，不予加载!", 0},
      {"compressed.dds", orvtest::MakeDds(4, 4, 0, 0x04), 0, "游戏图片无法解码（compressed DDS files are not read），不予显示：",
       1},
  };
  for (const Row& row : rows) orvtest::WriteFile(Pic(row.file), row.bytes);
  std::vector<DWORD> ids;
  for (const Row& row : rows) ids.push_back(Add(row.file));
  m_.SetDevice(scene_.device());
  for (size_t r = 0; r < std::size(rows); ++r) {
    const Row& row = rows[r];
    SCOPED_TRACE(row.file);
    orvtest::LogCapture log;
    const int before = m_.GetTextures().Decodes();
    // Two animations of the file, both built twice.
    COrvPic* pics[2] = {};
    for (int build = 0; build < 2; ++build) {
      for (COrvPic*& pic : pics) {
        COrvPic* made = m_.BuildOrvPic(ids[r], 0, CSize());
        ASSERT_NE(nullptr, made);
        m_.ReleaseOrvPic(pic);
        pic = made;
      }
    }
    EXPECT_EQ(row.decodes, m_.GetTextures().Decodes() - before);
    IDirect3DTexture8* shown = Shown(pics[0]);
    EXPECT_EQ(shown, Shown(pics[1]));
    EXPECT_EQ(row.shows != 0, shown != nullptr);
    if (shown != nullptr) {
      EXPECT_EQ(row.shows, TexelAt(shown, 0, 0));
    }
    for (COrvPic*& pic : pics) m_.ReleaseOrvPic(pic);
    EXPECT_EQ(0, m_.GetTextures().InUse());
    if (!log.ok()) continue;
    const std::string text = log.Finish();
    const bool undecodable = row.line != nullptr && row.decodes == 1;
    if (row.line != nullptr) {
      EXPECT_EQ(1, orvtest::Occurrences(text, row.line)) << text;
    }
    // The door's line names the file; each build that wanted it says so.
    EXPECT_EQ(undecodable ? 4 : 0, orvtest::Occurrences(text, std::string("的图片文件<") + row.file + ">加载失败"))
        << text;
    EXPECT_EQ(row.line == nullptr ? 0 : (undecodable ? 4 : 1), orvtest::Occurrences(text, "CResMng::")) << text;
  }
}

// One picture file asked for by two of its names as a scene asks for it:
// its path (as a portrait is built from a file), a link to it, another
// spelling of its path, a record of it, a record and its path. Under key
// 0, under a colour key its pixels hold (the portrait's background) and
// under two keys it holds, the second name finds what the first made: no
// texture more, no decode more, the same texture for each key. Under one
// key that is one texture and one decode, whatever the names.
TEST_F(PackageTexturesTest, OneFileAskedByTwoNamesUnderAnyKeyIsTheTexturesOfOneName) {
  constexpr DWORD kKey = 0xFFFF00FFu, kOther = 0xFF00FF00u;
  std::vector<DWORD> px(64 * 64, kKey);
  for (size_t i = 0; i < 16 * 64; ++i) px[i] = kOther;
  for (size_t i = 16 * 64; i < 32 * 64; ++i) px[i] = 0xFF336699u;
  enum class By { kPath, kRecord };
  struct Name {
    By by;
    const char* file;  // '#' stands for the case's number
  };
  const struct {
    const char* way;
    Name first, second;
  } ways[] = {
      {"its path twice", {By::kPath, "f#.png"}, {By::kPath, "f#.png"}},
      {"its path and a link", {By::kPath, "f#.png"}, {By::kPath, "link#.png"}},
      {"its path and another spelling", {By::kPath, "f#.png"}, {By::kPath, "F#.PNG"}},
      {"a record and a link's record", {By::kRecord, "f#.png"}, {By::kRecord, "link#.png"}},
      {"a record and its path", {By::kRecord, "f#.png"}, {By::kPath, "f#.png"}},
      {"its path and a record", {By::kPath, "link#.png"}, {By::kRecord, "f#.png"}},
  };
  const struct {
    const char* what;
    std::vector<DWORD> keys;
  } keyings[] = {{"key 0", {0}}, {"a key the picture holds", {kKey}}, {"two keys it holds", {kKey, kOther}}};
  m_.SetDevice(scene_.device());
  int n = 0;
  for (const auto& keying : keyings) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(keying.what) + ", " + way.way);
      // A file of its own, so that no other case's records name it.
      auto named = [n](const char* file) {
        std::string name = file;
        return name.replace(name.find('#'), 1, std::to_string(n));
      };
      ASSERT_TRUE(platform::gfx::SavePng(Pic(named("f#.png")), px.data(), 64, 64, 64));
      ASSERT_EQ(0, ::symlink(named("f#.png").c_str(), Pic(named("link#.png")).c_str()));
      std::map<std::pair<const Name*, DWORD>, DWORD> records;
      for (const Name* name : {&way.first, &way.second}) {
        if (name->by == By::kRecord) {
          for (DWORD key : keying.keys) records[{name, key}] = Add(named(name->file), key);
        }
      }
      auto ask = [&](const Name& name, DWORD key) {
        CString path = (platform::ToSystemPath(dir_.path()) + "\\pic\\" + named(name.file)).c_str();
        COrvPic* pic = name.by == By::kPath ? m_.BuildOrvPic(path, 0, CSize(), key)
                                            : m_.BuildOrvPic(records.at({&name, key}), 0, CSize());
        IDirect3DTexture8* shown = Shown(pic);
        m_.ReleaseOrvPic(pic);
        return shown;
      };
      const int textures = CTextureBudget::Process().Textures(), decodes = m_.GetTextures().Decodes();
      std::map<DWORD, IDirect3DTexture8*> first;
      for (DWORD key : keying.keys) {
        first[key] = ask(way.first, key);
        ASSERT_NE(nullptr, first[key]) << std::hex << key;
      }
      const int made = CTextureBudget::Process().Textures() - textures, decoded = m_.GetTextures().Decodes() - decodes;
      for (DWORD key : keying.keys) EXPECT_EQ(first[key], ask(way.second, key)) << std::hex << key;
      EXPECT_EQ(made, CTextureBudget::Process().Textures() - textures) << "no texture more";
      EXPECT_EQ(decoded, m_.GetTextures().Decodes() - decodes) << "no decode more";
      if (keying.keys.size() == 1) {
        EXPECT_EQ(1, made);
        EXPECT_EQ(1, decoded);
      }
      EXPECT_EQ(0, m_.GetTextures().InUse());
      // The next case starts with nothing held.
      m_.SetDevice(nullptr);
      m_.SetDevice(scene_.device());
      ++n;
    }
  }
}

// Runs `work` on a thread of its own within the bound on a hang: a hang
// fails the program at once, as the work still holds what it locked.
void EndsWithinTheHangBound(const std::function<void()>& work) {
  std::promise<void> done;
  std::future<void> ended = done.get_future();
  std::thread worker([&] {
    work();
    done.set_value();
  });
  if (ended.wait_for(std::chrono::milliseconds(orvtest::kHangMs)) != std::future_status::ready) {
    ADD_FAILURE() << "still working after " << orvtest::kHangMs << " ms: a hang";
    std::fflush(stdout);
    std::abort();
  }
  worker.join();
}

// A package asks for one file whose pixels hold its colour key by its
// path and by a link, and goes: nothing of it is left in the budget.
// Another package of the budget then deals through one and a half times
// the budget, the last three cards shown: every card shows, and the deal
// ends.
TEST_F(PackageTexturesTest, APackageGoneLeavesNothingAndAnotherThenDealsPastTheBudget) {
  constexpr int kSide = 16, kFiles = 12, kCards = 600;
  constexpr int64_t kCost = int64_t{kSide} * kSide;
  constexpr DWORD kKey = 0xFFFF00FFu;
  OwnBudget own(dir_, kFiles, kSide, 8 * kCost);
  const std::vector<DWORD> px(kSide * kSide, kKey);
  ASSERT_TRUE(platform::gfx::SavePng(dir_ / "portrait.png", px.data(), kSide, kSide, kSide));
  ASSERT_EQ(0, ::symlink("portrait.png", (dir_ / "portrait-link.png").c_str()));
  {
    CPackageTextures gone(own.budget());
    gone.SetDevice(scene_.device());
    const std::set<DWORD> keys{kKey};
    IDirect3DTexture8* shown[2] = {};
    for (int i = 0; i < 2; ++i) {
      const std::string path = platform::ToSystemPath(dir_ / (i == 0 ? "portrait.png" : "portrait-link.png"));
      const CPackageTextures::Source source{path.c_str(), kSide, kSide, &keys};
      ASSERT_EQ(CPackageTextures::Result::kMade, gone.Get(source, kKey, &shown[i]));
      shown[i]->Release();
    }
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(1, gone.Decodes());
    EXPECT_EQ(1, own.budget().Textures());
  }
  EXPECT_EQ(0, own.budget().Textures()) << "nothing of the package gone";
  EXPECT_EQ(0, own.budget().Pixels());
  own.textures().SetDevice(scene_.device());
  int shown = 0;
  EndsWithinTheHangBound([&] {
    std::deque<IDirect3DTexture8*> row;
    for (int card = 0; card < kCards; ++card) {
      IDirect3DTexture8* texture = own.Ask(card % kFiles);
      if (texture == nullptr) continue;
      ++shown;
      row.push_back(texture);
      if (row.size() > 3) {
        row.front()->Release();
        row.pop_front();
      }
    }
    for (IDirect3DTexture8* texture : row) texture->Release();
  });
  EXPECT_EQ(kCards, shown);
  EXPECT_GT(own.textures().Decodes(), kFiles) << "past the budget";
  EXPECT_EQ(own.budget().Pixels(), own.textures().Pixels());
}

// One TGA named three ways (its name, another case, a link) is one
// texture, decoded once; a broken one named two ways is read once and
// logged once.
TEST_F(PackageTexturesTest, OneTgaNamedThreeWaysIsOneTextureAndABrokenOneIsReadOnce) {
  orvtest::WriteFile(Pic("a.tga"), orvtest::MakeTga(32, 16, 0xFF224466u));
  ASSERT_EQ(0, ::symlink("a.tga", Pic("link.tga").c_str()));
  std::string broken = orvtest::MakeTga(32, 16, 0xFF224466u, false);
  broken.resize(broken.size() - 1);
  orvtest::WriteFile(Pic("broken.tga"), broken);
  ASSERT_EQ(0, ::symlink("broken.tga", Pic("also-broken.tga").c_str()));
  const DWORD named[3] = {Add("a.tga"), Add("A.TGA"), Add("link.tga")};
  const DWORD bad[2] = {Add("broken.tga"), Add("also-broken.tga")};
  m_.SetDevice(scene_.device());
  orvtest::LogCapture log;
  std::vector<COrvPic*> pics;
  for (DWORD id : named) pics.push_back(m_.BuildOrvPic(id, 0, CSize()));
  ASSERT_NE(nullptr, Shown(pics[0]));
  for (COrvPic* pic : pics) EXPECT_EQ(Shown(pics[0]), Shown(pic));
  EXPECT_EQ(1, m_.GetTextures().Decodes());
  EXPECT_EQ(32 * 16, m_.GetTextures().Pixels());
  for (int round = 0; round < 2; ++round) {
    for (DWORD id : bad) {
      COrvPic* pic = m_.BuildOrvPic(id, 0, CSize());
      EXPECT_EQ(nullptr, Shown(pic));
      m_.ReleaseOrvPic(pic);
    }
  }
  EXPECT_EQ(2, m_.GetTextures().Decodes()) << "the broken file read once";
  for (COrvPic*& pic : pics) m_.ReleaseOrvPic(pic);
  EXPECT_EQ(0, m_.GetTextures().InUse());
  if (log.ok()) {
    const std::string text = log.Finish();
    EXPECT_EQ(1, orvtest::Occurrences(text, "游戏图片无法解码")) << text;
    EXPECT_EQ(0, orvtest::Occurrences(text, "<a.tga>")) << text;
  }
}

}  // namespace
