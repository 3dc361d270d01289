/*
 * Tests CResMng in five areas: its package format, its load error codes, the header of macros it
 * generates, looking up and editing records, and turning picture records into textures and COrvPic
 * animations on a device. Package bytes are built by hand with PackageBytes and fed through
 * SerializeBytes over a memory file, so loading is checked without touching disk. The file tests
 * work in a TempDir named in system path form with a trailing backslash. ResMngTest saves and
 * restores CResMng::m_pResMng around each test, because constructing a manager changes it. Tests
 * that need textures make a GfxScene and pass its device to SetDevice; some set it back to null
 * before the scene ends.
 */
#include "gamesdk/ResMng.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "base/OrvMemoryFile.h"
#include "tests/support/GfxScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

// Package bytes built by hand, as another writer would lay them out.
class PackageBytes {
 public:
  // Appends one byte, keeping only the low 8 bits of v.
  PackageBytes& U8(int v) {
    s_ += static_cast<char>(v);
    return *this;
  }
  // Little-endian: the low byte goes first, so U16(0x1234) appends 0x34 then 0x12.
  PackageBytes& U16(int v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  // Two U16 halves, low half first, so U32(1001) (0x3E9) appends E9 03 00 00.
  PackageBytes& U32(DWORD v) { return U16(static_cast<int>(v & 0xFFFF)).U16(static_cast<int>(v >> 16)); }
  // The float's bits are copied unchanged, so NaN and infinity reach the package exactly as the
  // error cases need.
  PackageBytes& F32(float f) {
    DWORD v;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  // Fixed 128-byte text field. Shorter text is padded with zeros. Text of 128 bytes or more is cut
  // to 128 and keeps no terminator, which the "name without terminator" case relies on.
  PackageBytes& Text(const std::string& t) {
    std::string field = t;
    field.resize(128, '\0');
    s_ += field;
    return *this;
  }
  // The 420-byte package header: version, 1001, picture count, picture folder (bytes 0 to 139);
  // animation version and count (140 to 147); 1001, sound count, sound folder (148 to 283); 1001,
  // video count, empty video folder (284 to 419). The round-trip test reads its offsets 8, 140,
  // 144, 152 and 288 from this layout.
  PackageBytes& Header(DWORD version, DWORD pics, DWORD gifVersion, DWORD gifs, DWORD wavs, DWORD vdos = 0) {
    return U32(version).U32(1001).U32(pics).Text("pic").U32(gifVersion).U32(gifs).U32(1001).U32(wavs).Text("wav")
        .U32(1001).U32(vdos).Text("");
  }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

// Loads bytes into m through a load-mode archive over a memory file. It returns Serialize's code:
// 1 when loading succeeds, otherwise the negative error codes checked below. The archive is closed
// before the result is returned.
int SerializeBytes(CResMng& m, const std::string& bytes) {
  COrvMemoryFile file;
  file.Create(bytes.data(), static_cast<ULONG>(bytes.size()), 64);
  COrvArchive ar(&file, COrvArchive::load, 4096);
  const int r = m.Serialize(ar);
  ar.Close();
  return r;
}

// A frame record for an animation. x and y are its draw offsets, which the 1001 layout does not
// carry.
SResFileGif_PicData GifFrame(DWORD pic, RECT rc, WORD index, LONG x = 0, LONG y = 0) {
  SResFileGif_PicData f;
  f.dwPicID = pic;
  f.rcPic = rc;
  f.wIndex = index;
  f.nOffsetX = x;
  f.nOffsetY = y;
  return f;
}

// The file name is copied bounded by the field's size. A key of 0 means no colour key is given.
SResFilePicData Pic(DWORD id, const char* file, DWORD key = 0) {
  SResFilePicData p;
  p.dwID = id;
  ORV_SafeStrCpy(p.szFileName, sizeof(p.szFileName), file);
  p.dwColorKey = key;
  return p;
}

SResFileWavData Wav(DWORD id, const char* file, BYTE effect) {
  SResFileWavData w;
  w.dwID = id;
  ORV_SafeStrCpy(w.szFileName, sizeof(w.szFileName), file);
  w.byIsEffect = effect;
  return w;
}

// mode becomes byPlayType, ticks the frame time and keep byKeepShow. The record has no frames
// until AddGif_PicRes adds them.
SResFileGifData Gif(DWORD id, const char* name, BYTE mode, float ticks, BYTE keep) {
  SResFileGifData g;
  g.dwID = id;
  ORV_SafeStrCpy(g.szName, sizeof(g.szName), name);
  g.byPlayType = mode;
  g.fFramePerTime = ticks;
  g.byKeepShow = keep;
  return g;
}

// The global manager's pointer comes back after each test that makes its
// own managers.
class ResMngTest : public ::testing::Test {
 protected:
  // Kept so TearDown can put it back after the tests' own managers have cleared it.
  void SetUp() override { saved_ = CResMng::m_pResMng; }
  void TearDown() override { CResMng::m_pResMng = saved_; }
  CResMng* saved_ = nullptr;
};

// A manager over a folder with two small pictures, one animation using
// both, and a sound.
void Fill(CResMng& m) {
  // IDs go by kind: 1000xx for pictures, 2000xx for animations and 3000xx for sounds. The Add
  // calls reject an ID from another kind's range, as LookupsAndEditing shows.
  SResFilePicData a = Pic(100001, "a.bmp"), b = Pic(100002, "b.bmp", 0xFF00FF00u);
  ASSERT_TRUE(m.AddPicRes(a));
  ASSERT_TRUE(m.AddPicRes(b));
  SResFileGifData g = Gif(200001, "walk", 25, 2.0f, 1);
  SResFileGif_PicData f0 = GifFrame(100001, {0, 0, 3, 2}, 0, 1, 2), f1 = GifFrame(100002, {1, 0, 3, 2}, 1, -3, 4);
  // The frames go into g before g itself is added.
  ASSERT_TRUE(m.AddGif_PicRes(g, f0));
  ASSERT_TRUE(m.AddGif_PicRes(g, f1));
  ASSERT_TRUE(m.AddGifRes(g));
  SResFileWavData w = Wav(300001, "Dice.Roll.wav", 1);
  ASSERT_TRUE(m.AddWavRes(w));
}

// The library registers a manager of its own. A second manager clears that registration rather
// than taking it over, and it stays null after the second is destroyed, so the fixture must
// restore it.
TEST_F(ResMngTest, TheLibraryHoldsOneManager) {
  ASSERT_NE(nullptr, CResMng::m_pResMng);
  {
    CResMng second;
    EXPECT_EQ(nullptr, CResMng::m_pResMng) << "a second manager leaves no manager registered";
  }
  EXPECT_EQ(nullptr, CResMng::m_pResMng);
}

TEST_F(ResMngTest, PackagesRoundTripInTheLayoutOfVersion1002) {
  orvtest::TempDir dir;
  const std::string folder = platform::ToSystemPath(dir.path()) + "\\";
  CResMng m;
  Fill(m);
  m.SetPicPath("pic");
  m.SetWavPath("wav");
  // Save fails until SetResFileName has given a folder and both file names.
  EXPECT_FALSE(m.Save()) << "no names yet";
  ASSERT_TRUE(m.SetResFileName(folder.c_str(), "game.res", "game.h"));
  ASSERT_TRUE(m.Save());

  const std::string bytes = orvtest::ReadFile(dir / "game.res");
  // 420 header bytes; 136 per picture (4 ID, 128 name, 4 key); one animation of 144 (4 ID, 2 frame
  // count, 4, 1 mode, 4 frame time, 1 keep, 128 name) plus 30 per frame (4 picture, 16 rect, 2
  // index, 8 offsets); and 133 for the sound (4, 128, 1). The total is 1029.
  ASSERT_EQ(420u + 2 * 136 + (144 + 2 * 30) + 133, bytes.size());
  auto u32 = [&bytes](size_t at) {
    DWORD v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  EXPECT_EQ(1001u, u32(0));
  EXPECT_EQ(2u, u32(8));
  // The file's version field stays 1001, while the animation records are written in layout 1002.
  EXPECT_EQ(1002u, u32(140));
  EXPECT_EQ(1u, u32(144));
  EXPECT_EQ(1u, u32(152));
  EXPECT_EQ(0u, u32(288));
  EXPECT_EQ(std::string("pic"), bytes.substr(12, 3));
  // The second picture record starts at 420 + 136; its key sits 132 bytes in, after the ID and the
  // name.
  EXPECT_EQ(100002u, u32(420 + 136));
  EXPECT_EQ(0xFF00FF00u, u32(420 + 136 + 132));

  CResMng loaded;
  ASSERT_TRUE(loaded.SetResFileName(folder.c_str(), "game.res", "game.h"));
  ASSERT_TRUE(loaded.Load());
  EXPECT_STREQ("pic", loaded.GetPicPath());
  EXPECT_STREQ("wav", loaded.GetWavPath());
  ASSERT_EQ(2u, loaded.GetPicList()->size());
  EXPECT_STREQ("b.bmp", loaded.GetPicRes(100002)->szFileName);
  EXPECT_EQ(0xFF00FF00u, loaded.GetPicRes(100002)->dwColorKey);
  SResFileGifData* g = loaded.GetGifRes(200001);
  ASSERT_NE(nullptr, g);
  EXPECT_STREQ("walk", g->szName);
  EXPECT_EQ(2, g->wFrameNum);
  EXPECT_EQ(25, g->byPlayType);
  EXPECT_EQ(2.0f, g->fFramePerTime);
  EXPECT_EQ(1, g->byKeepShow);
  const SResFileGif_PicData* f1 = loaded.GetGif_PicRes(200001, 1);
  ASSERT_NE(nullptr, f1);
  EXPECT_EQ(100002u, f1->dwPicID);
  EXPECT_EQ(1, f1->rcPic.left);
  EXPECT_EQ(-3, f1->nOffsetX);
  EXPECT_EQ(4, f1->nOffsetY);
  EXPECT_EQ(1, loaded.GetWavRes(300001)->byIsEffect);

  // Loading again appends: every record twice.
  ASSERT_TRUE(loaded.Load());
  // Load does not clear existing records, so the same package loaded twice holds every record
  // twice.
  EXPECT_EQ(4u, loaded.GetPicList()->size());
  EXPECT_EQ(2u, loaded.GetGifList()->size());
  EXPECT_EQ(2u, loaded.GetWavList()->size());
}

// Animation version 1001: a 16-byte record header with no name field, and frames of 22 bytes with
// no offsets.
TEST_F(ResMngTest, Version1001AnimationsHaveNoNamesOrOffsets) {
  PackageBytes p;
  p.Header(1001, 1, 1001, 1, 0).U32(100001).Text("a.bmp").U32(0);
  p.U32(200007).U16(2).U32(990).U8(5).F32(0).U8(1);  // 16-byte header, no name
  p.U32(100001).U32(0).U32(0).U32(2).U32(2).U16(0);  // 22-byte frames
  p.U32(100001).U32(2).U32(0).U32(4).U32(2).U16(1);
  CResMng m;
  ASSERT_EQ(1, SerializeBytes(m, p.str()));
  SResFileGifData* g = m.GetGifRes(200007);
  ASSERT_NE(nullptr, g);
  EXPECT_STREQ("", g->szName);
  ASSERT_EQ(2u, g->listPic.size());
  // The second frame's rect starts at x = 2 and it loads with zero offsets.
  EXPECT_EQ(2, g->listPic.back().rcPic.left);
  EXPECT_EQ(0, g->listPic.back().nOffsetX);

  COrvMemoryFile out;
  out.Create(64, 64);
  {
    COrvArchive ar(&out, COrvArchive::store, 4096);
    EXPECT_EQ(1, m.Serialize(ar));
    ar.Close();
  }
  // Saving writes the 1002 layout whatever was read: 420 + 136 + 144 + 2 * 30 bytes.
  EXPECT_EQ(420u + 136 + 144 + 2 * 30, out.GetDataSize()) << "written back as 1002";
}

// Frames spanning the whole LONG range, or offset by its ends, load as
// they stand (a package may hold them) and measure within the range.
TEST_F(ResMngTest, FramesAcrossTheWholeRangeMeasureWithinIt) {
  // Frame 0 spans LONG min to LONG max, frame 1 is that rect inverted, and frame 2 has its offsets
  // at the two ends of the range.
  PackageBytes p;
  p.Header(1001, 1, 1002, 1, 0).U32(100001).Text("a.bmp").U32(0);
  p.U32(200008).U16(3).U32(0).U8(ORV_PLAY_LOOP).F32(1).U8(1).Text("wide");
  p.U32(100001).U32(0x80000000u).U32(0x80000000u).U32(0x7FFFFFFF).U32(0x7FFFFFFF).U16(0).U32(0).U32(0);
  p.U32(100001).U32(0x7FFFFFFF).U32(0x7FFFFFFF).U32(0x80000000u).U32(0x80000000u).U16(1).U32(0).U32(0);
  p.U32(100001).U32(0).U32(0).U32(4).U32(3).U16(2).U32(0x7FFFFFFF).U32(0x80000000u);
  CResMng m;
  ASSERT_EQ(1, SerializeBytes(m, p.str()));
  orvtest::GfxScene scene(8, 8);
  m.SetDevice(scene.device());
  COrvPic* pic = m.BuildOrvPic(200008, 0, CSize(0, 0));
  ASSERT_NE(nullptr, pic);
  const LONG lo = std::numeric_limits<LONG>::min(), hi = std::numeric_limits<LONG>::max();
  // right - left here would overflow LONG, so the measured width and height saturate at LONG max.
  EXPECT_EQ(CRect(0, 0, hi, hi), pic->GetNowRect());
  pic->GoNext();
  EXPECT_EQ(CRect(0, 0, lo, lo), pic->GetNowRect()) << "an inverted frame saturates the other way";
  pic->GoNext();
  // An ordinary frame measures plainly, and its extreme offsets are kept as loaded.
  EXPECT_EQ(CSize(4, 3), pic->GetNowSize());
  EXPECT_EQ(CPoint(hi, lo), pic->GetNowOffset());
  EXPECT_TRUE(m.ReleaseOrvPic(pic));
  // A stretched picture drawn over the whole range keeps its edges in it.
  pic = m.BuildOrvPic(200008, 1, CSize(hi, hi));
  ASSERT_NE(nullptr, pic);
  // Each draw position, including ones at the range's ends, must be accepted. Only the release
  // afterwards is checked.
  for (CRect at : {CRect(lo, lo, hi, hi), CRect(hi, hi, hi, hi), CRect(0, 0, 4, 3)}) pic->SetDrawPos(scene.device(), at);
  EXPECT_TRUE(m.ReleaseOrvPic(pic));
  m.SetDevice(nullptr);
}

// Serialize's error codes as these cases show them: -1 for a version other than 1001, -2 to -5 for
// more than 10000 pictures, animations, sounds or videos, -6 for more than 1000 frames, -7 for
// bytes that run out, -8 for a text field without a terminator, and -9 for a frame time that is
// not finite.
TEST_F(ResMngTest, BrokenPackagesGiveTheirLoadErrors) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Writes only a 1002-layout animation header with the given frame count; no frames follow it.
  auto animation = [](PackageBytes& p, WORD frames, BYTE mode, float ticks, const std::string& name) {
    p.U32(200001).U16(frames).U32(0).U8(mode).F32(ticks).U8(0).Text(name);
  };
  struct Case {
    const char* what;
    std::string bytes;
    int error;
    size_t picsKept;
  };
  std::vector<Case> cases;
  cases.push_back({"version 1000", PackageBytes().Header(1000, 0, 1002, 0, 0).str(), -1, 0});
  cases.push_back({"version 1002", PackageBytes().Header(1002, 0, 1002, 0, 0).str(), -1, 0});
  cases.push_back({"10001 pictures", PackageBytes().Header(1001, 10001, 1002, 0, 0).str(), -2, 0});
  cases.push_back({"10001 animations", PackageBytes().Header(1001, 0, 1002, 10001, 0).str(), -3, 0});
  cases.push_back({"10001 sounds", PackageBytes().Header(1001, 0, 1002, 0, 10001).str(), -4, 0});
  cases.push_back({"10001 videos", PackageBytes().Header(1001, 0, 1002, 0, 0, 10001).str(), -5, 0});
  // The count is read as unsigned, so 0xFFFFFFFF fails the count limit instead of passing as a
  // negative number.
  cases.push_back({"counts as unsigned", PackageBytes().Header(1001, 0xFFFFFFFF, 1002, 0, 0).str(), -2, 0});
  {
    PackageBytes p;
    p.Header(1001, 1, 1002, 1, 0).U32(100001).Text("a.bmp").U32(0);
    animation(p, 1001, 25, 1, "big");
    // The picture before the animation has already been read, so it stays on the list after the
    // -6.
    cases.push_back({"1001 frames", p.str(), -6, 1});
  }
  cases.push_back({"short header", PackageBytes().Header(1001, 0, 1002, 0, 0).str().substr(0, 300), -7, 0});
  {
    PackageBytes p;
    p.Header(1001, 3, 1002, 0, 0).U32(100001).Text("a.bmp").U32(0);
    // The header promises 3 pictures but the bytes hold only 1, so reading the second one runs
    // out.
    cases.push_back({"counts beyond the file", p.str(), -7, 1});
  }
  {
    PackageBytes p;
    p.Header(1001, 1, 1002, 1, 0).U32(100001).Text("a.bmp").U32(0);
    animation(p, 2, 25, 1, "cut");
    // Only 8 of the frame's 30 bytes follow.
    p.U32(100001).U32(0);
    cases.push_back({"frame cut short", p.str(), -7, 1});
  }
  {
    PackageBytes p;
    p.Header(1001, 2, 1002, 0, 0).U32(100001).Text("a.bmp").U32(0).U32(100002).Text(std::string(128, 'x')).U32(0);
    cases.push_back({"name without terminator", p.str(), -8, 1});
  }
  {
    std::string bytes = PackageBytes().Header(1001, 0, 1002, 0, 0).str();
    // Fills all 128 bytes of the picture folder field, at offsets 12 to 139.
    std::memset(&bytes[12], 'p', 128);
    cases.push_back({"folder without terminator", bytes, -8, 0});
  }
  {
    PackageBytes p;
    p.Header(1001, 0, 1002, 1, 0);
    animation(p, 0, 25, nan, "nan");
    cases.push_back({"ticks not a number", p.str(), -9, 0});
  }
  {
    PackageBytes p;
    p.Header(1001, 0, 1002, 1, 0);
    animation(p, 0, 27, std::numeric_limits<float>::infinity(), "inf");
    cases.push_back({"ticks infinite", p.str(), -9, 0});
  }
  for (const Case& c : cases) {
    CResMng m;
    EXPECT_EQ(c.error, SerializeBytes(m, c.bytes)) << c.what;
    EXPECT_EQ(c.picsKept, m.GetPicList()->size()) << c.what << ": records read before the error stay";
  }
  // Zero, negative and legacy frame times are the play modes' business.
  for (float ticks : {0.0f, -4.0f}) {
    PackageBytes p;
    p.Header(1001, 0, 1002, 1, 0);
    animation(p, 0, 25, ticks, "slow");
    CResMng m;
    EXPECT_EQ(1, SerializeBytes(m, p.str())) << ticks;
  }
  PackageBytes legacy;
  legacy.Header(1001, 0, 1002, 1, 0);
  animation(legacy, 0, 5, nan, "legacy");
  CResMng m;
  // Mode 5 loads even with a NaN frame time, whereas modes 25 and 27 refuse a non-finite one.
  EXPECT_EQ(1, SerializeBytes(m, legacy.str())) << "a legacy mode makes its own frame time";

  // Every cut of a good package fails cleanly or loads fewer records.
  CResMng full;
  Fill(full);
  COrvMemoryFile out;
  out.Create(64, 64);
  {
    COrvArchive ar(&out, COrvArchive::store, 4096);
    full.Serialize(ar);
    ar.Close();
  }
  const std::string good(reinterpret_cast<const char*>(out.GetData()), out.GetDataSize());
  // Every proper prefix of a saved package, including the empty one, must give -7.
  for (size_t n = 0; n < good.size(); ++n) {
    CResMng cut;
    EXPECT_EQ(-7, SerializeBytes(cut, good.substr(0, n))) << n;
  }
}

TEST_F(ResMngTest, LoadAndSaveNeedNamesAndAnOpenFile) {
  orvtest::TempDir dir;
  const std::string folder = platform::ToSystemPath(dir.path()) + "\\";
  CResMng m;
  // Without file names, Load and SaveHFile both fail.
  EXPECT_FALSE(m.Load());
  EXPECT_FALSE(m.SaveHFile());
  EXPECT_FALSE(m.SetResFileName(nullptr, "a", "b"));
  ASSERT_TRUE(m.SetResFileName(folder.c_str(), "none.res", "none.h"));
  EXPECT_FALSE(m.Load());
  orvtest::WriteFile(dir / "bad.res", PackageBytes().Header(1000, 0, 1002, 0, 0).str());
  ASSERT_TRUE(m.SetResFileName(folder.c_str(), "bad.res", "bad.h"));
  // A file whose version is 1000 makes Load fail.
  EXPECT_FALSE(m.Load());
  // A save that cannot finish leaves the old package in place.
  ASSERT_TRUE(m.SetResFileName((folder + "missing\\").c_str(), "bad.res", "bad.h"));
  EXPECT_FALSE(m.Save());
  EXPECT_EQ(PackageBytes().Header(1000, 0, 1002, 0, 0).str(), orvtest::ReadFile(dir / "bad.res"));
}

// Macros take the prefix MJRE, the first four letters of the header name, upper-cased. Names drop
// the file extension and are trimmed and upper-cased, with inner dots turned to underscores: "
// Back.Ground.PNG " becomes BACK_GROUND and "Dice.Roll.wav" becomes DICE_ROLL. Five records get a
// comment line instead of a macro: ".bmp" (empty after the extension goes), the animation with no
// frames, the one whose frame names an unknown picture, and the blank animation and sound names.
TEST_F(ResMngTest, GeneratedHeaderNamesEveryResource) {
  orvtest::TempDir dir;
  const std::string folder = platform::ToSystemPath(dir.path()) + "\\";
  CResMng m;
  Fill(m);
  SResFilePicData dotOnly = Pic(100003, ".bmp"), plain = Pic(100004, " Back.Ground.PNG ");
  m.AddPicRes(dotOnly);
  m.AddPicRes(plain);
  SResFileGifData empty = Gif(200002, "empty", 25, 1, 0);
  m.AddGifRes(empty);
  SResFileGifData orphan = Gif(200003, "orphan", 25, 1, 0);
  SResFileGif_PicData lost = GifFrame(100099, {0, 0, 1, 1}, 0);
  m.AddGif_PicRes(orphan, lost);
  m.AddGifRes(orphan);
  SResFileGifData unnamed = Gif(200004, "  ", 25, 1, 0);
  SResFileGif_PicData f = GifFrame(100001, {0, 0, 1, 1}, 0);
  m.AddGif_PicRes(unnamed, f);
  m.AddGifRes(unnamed);
  SResFileWavData noName = Wav(300002, "  ", 0);
  m.AddWavRes(noName);
  ASSERT_TRUE(m.SetResFileName(folder.c_str(), "game.res", "mjres.h"));
  ASSERT_TRUE(m.SaveHFile());

  const std::string slashes(70, '/');
  // Sections appear in the order animations, sounds, pictures. Every line ends in CR LF, and the
  // first line has a tab before its CR LF.
  const std::string golden =
      slashes + "\t\r\n" + "//\r\n" + "//\t Name:           mjres.h\r\n" +
      "//   Description:    这个头文件是资源编辑器自动生成的，请不要手动修改！\r\n" + "//\r\n" +
      "//   Author:         杜玛罗工作室\r\n" + "//   Date:           2006.6\r\n" +
      "//   注意:           文件名的前4个字母要作为宏的前缀，请保持不要重复！长度大于4个字符！\r\n" + "//\r\n" +
      slashes + "\r\n" + "\r\n" + "#pragma once\r\n" + "\r\n" + "//下面是动画部分的ID\r\n" +
      "#define MJRE_RES_GIF_ID_WALK 200001\r\n" + "//ID(200002)不能生成宏，被忽略！\r\n" +
      "//ID(200003)不能生成宏，被忽略！\r\n" + "//ID(200004)不能生成宏，被忽略！\r\n" + "//下面是声音部分的ID\r\n" +
      "#define MJRE_RES_WAV_ID_DICE_ROLL 300001\r\n" + "//ID(300002)不能生成宏，被忽略！\r\n" +
      "//下面是图片部分的ID，这些ID在游戏中尽量不用，尽量使用动画ID\r\n" + "#define MJRE_RES_PIC_ID_A 100001\r\n" +
      "#define MJRE_RES_PIC_ID_B 100002\r\n" + "//ID(100003)不能生成宏，被忽略！\r\n" +
      "#define MJRE_RES_PIC_ID_BACK_GROUND 100004\r\n";
  EXPECT_EQ(golden, orvtest::ReadFile(dir / "mjres.h"));
}

TEST_F(ResMngTest, LookupsAndEditing) {
  CResMng m;
  Fill(m);
  CString name = "A.BMP";
  // Picture and animation lookups by name ignore case, and the animation lookup also ignores
  // surrounding spaces.
  EXPECT_EQ(100001u, m.GetPicResByName(name)->dwID);
  EXPECT_EQ(200001u, m.Editer_GetGifRes("  WALK ")->dwID);
  EXPECT_EQ(nullptr, m.Editer_GetGifRes("   "));
  EXPECT_EQ(nullptr, m.GetGifRes(0xFFFFFFFF));
  CString wav = "  dice.roll.WAV\t";
  EXPECT_EQ(300001u, m.GetWavIDByName(wav));
  // GetWavIDByName trims the caller's CString in place before matching it without regard to case.
  EXPECT_EQ(CString("dice.roll.WAV"), wav) << "the caller's name is trimmed";
  CString unknown = "none.wav";
  // An unknown name gives 0xFFFFFFFF, the same value used above as an ID that matches nothing.
  EXPECT_EQ(0xFFFFFFFFu, m.GetWavIDByName(unknown));
  EXPECT_EQ(nullptr, m.GetGif_PicRes(200001, 7));
  EXPECT_EQ(nullptr, m.GetGif_PicRes(0xFFFFFFFF, 0));

  SResFilePicData wrongKind = Pic(200009, "x.bmp"), duplicate = Pic(100001, "y.bmp");
  // 200009 is in the animation range and 100001 is already taken, so both Adds fail. ModiPicRes
  // then replaces the existing record with the same ID.
  EXPECT_FALSE(m.AddPicRes(wrongKind));
  EXPECT_FALSE(m.AddPicRes(duplicate));
  EXPECT_TRUE(m.ModiPicRes(duplicate));
  EXPECT_STREQ("y.bmp", m.GetPicRes(100001)->szFileName);
  EXPECT_TRUE(m.DelPicRes(100001));
  EXPECT_FALSE(m.DelPicRes(100001));
  SResFileWavData badWav = Wav(100005, "x.wav", 1);
  EXPECT_FALSE(m.AddWavRes(badWav));
  SResFileGifData sameName = Gif(200005, " Walk", 25, 1, 0);
  EXPECT_FALSE(m.AddGifRes(sameName)) << "names are unique without regard to case";

  // Frames added at indices 0, 1, 1: the last one goes to position 1 and
  // pushes the other up.
  SResFileGifData g = Gif(200006, "deal", 21, 1, 0);
  // c reuses index 1, and bad names a sound ID where a picture is expected.
  SResFileGif_PicData a = GifFrame(100002, {0, 0, 1, 1}, 0), b = GifFrame(100002, {1, 0, 2, 1}, 1),
                      c = GifFrame(100002, {2, 0, 3, 1}, 1), bad = GifFrame(300001, {0, 0, 1, 1}, 0);
  EXPECT_TRUE(m.AddGif_PicRes(g, a));
  EXPECT_TRUE(m.AddGif_PicRes(g, b));
  EXPECT_TRUE(m.AddGif_PicRes(g, c));
  EXPECT_FALSE(m.AddGif_PicRes(g, bad));
  std::vector<std::pair<WORD, LONG>> order;
  for (const SResFileGif_PicData& f : g.listPic) order.push_back({f.wIndex, f.rcPic.left});
  // As (index, left) pairs: a stays at (0, 0), c takes (1, 2), and b is renumbered to (2, 1).
  EXPECT_EQ((std::vector<std::pair<WORD, LONG>>{{0, 0}, {1, 2}, {2, 1}}), order);
  ASSERT_TRUE(m.AddGifRes(g));
  EXPECT_TRUE(m.DelGif_PicRes(200006, 2));
  EXPECT_FALSE(m.DelGif_PicRes(200006, 2));
  // wFrameNum is still 0 after three frames and a delete; the count only follows the list when the
  // package is saved.
  EXPECT_EQ(0, m.GetGifRes(200006)->wFrameNum) << "the count follows the list only when saved";
  SResFileGif_PicData moved = GifFrame(100002, {5, 0, 6, 1}, 0);
  EXPECT_TRUE(m.ModiGif_PicRes(200006, 1, moved));
  // Index 9 names no frame, so nothing changes and the list keeps two.
  EXPECT_FALSE(m.ModiGif_PicRes(200006, 9, moved));
  EXPECT_EQ(2u, m.GetGifRes(200006)->listPic.size());
  EXPECT_TRUE(m.DelGifRes(200006));
  EXPECT_FALSE(m.DelGifRes(200006));
}

TEST_F(ResMngTest, TexturesLoadOnFirstUseAndLiveWhilePicturesShowThem) {
  orvtest::TempDir dir;
  std::filesystem::create_directory(dir / "pic");
  // A 3 x 2 picture, the middle column in the key colour.
  const DWORD pixels[6] = {0xFF102030u, 0xFF00FF00u, 0xFF405060u, 0xFF708090u, 0xFF00FF00u, 0xFFA0B0C0u};
  ASSERT_TRUE(platform::gfx::SavePng(dir / "pic/a.png", pixels, 3, 2, 3));
  const std::string folder = platform::ToSystemPath(dir.path()) + "\\";
  CResMng m;
  m.SetResFileName(folder.c_str(), "x.res", "x.h");
  m.SetPicPath("pic");
  SResFilePicData a = Pic(100001, "a.png", 0xFF00FF00u), missing = Pic(100002, "missing.png");
  m.AddPicRes(a);
  m.AddPicRes(missing);
  // Without a device no texture is made and no animation is built.
  EXPECT_EQ(nullptr, m.GetPicTextureByID(100001u)) << "no device yet";
  EXPECT_EQ(nullptr, m.BuildOrvPic(200001, 0, CSize()));

  orvtest::GfxScene scene(8, 8);
  m.SetDevice(scene.device());
  IDirect3DTexture8* t = m.GetPicTextureByID(100001u);
  ASSERT_NE(nullptr, t);
  // The first call decodes the file and sets the record's size; later calls return the same
  // texture.
  EXPECT_EQ(t, m.GetPicTextureByID(100001u));
  EXPECT_EQ(3u, m.GetPicRes(100001)->dwWidth);
  EXPECT_EQ(CRect(0, 0, 3, 2), m.Editer_GetPicResRectByID(100001));
  // A record whose file is missing gives an empty rect and no texture.
  EXPECT_EQ(CRect(), m.Editer_GetPicResRectByID(100002));
  EXPECT_EQ(nullptr, m.GetPicTextureByID(100002u));
  EXPECT_EQ(nullptr, m.GetPicTextureByID(static_cast<SResFilePicData*>(nullptr)));

  SResFileGifData g = Gif(200001, "one", 25, 1, 0);
  SResFileGif_PicData f0 = GifFrame(100001, {0, 0, 3, 2}, 0), f1 = GifFrame(100002, {0, 0, 1, 1}, 1),
                      f2 = GifFrame(100077, {0, 0, 1, 1}, 2);
  m.AddGif_PicRes(g, f0);
  m.AddGif_PicRes(g, f1);
  m.AddGif_PicRes(g, f2);
  m.AddGifRes(g);
  // Unlike the start frame 0 call below, starting at frame 1 or 2, or at an unknown animation ID,
  // gives null.
  EXPECT_EQ(nullptr, m.BuildOrvPic(200001, 1, CSize(0, 20)));
  EXPECT_EQ(nullptr, m.BuildOrvPic(200001, 2, CSize()));
  EXPECT_EQ(nullptr, m.BuildOrvPic(0xFFFFFFFF, 0, CSize()));
  COrvPic* pic = m.BuildOrvPic(200001, 0, CSize());
  ASSERT_NE(nullptr, pic) << "frames without pictures draw nothing but the picture is made";
  EXPECT_TRUE(pic->IsPlaying());
  EXPECT_EQ(t, pic->GetNowTexture());

  // The record lets its texture go; the picture and the package's
  // textures still hold one.
  EXPECT_TRUE(m.ReleasePicBmpRes(100001));
  EXPECT_EQ(0u, m.GetPicRes(100001)->dwWidth);
  EXPECT_EQ(3u, t->AddRef()) << "the picture, the package's textures and this test hold it";
  t->Release();
  // 3 x 2 = 6 pixels are still counted against the package's textures.
  EXPECT_EQ(6, m.GetTextures().Pixels());
  CRect where(1, 1, 4, 3);
  // The target rect is 3 x 2, the picture's own size, so each texel lands on one pixel: the first
  // at (1, 1), the last at (3, 2).
  pic->SetDrawPos(scene.device(), where);
  scene.Begin(0xFF000000u);
  scene.device()->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1);
  scene.device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  scene.device()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  scene.device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  scene.device()->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  // 24 bytes per vertex: 16 for the XYZRHW position and 8 for one pair of texture coordinates.
  scene.device()->SetStreamSource(0, pic->GetNowVertexBuffer(), 24);
  scene.device()->SetTexture(0, pic->GetNowTexture());
  EXPECT_EQ(D3D_OK, scene.device()->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
  scene.device()->SetTexture(0, nullptr);
  scene.device()->SetStreamSource(0, nullptr, 0);
  scene.End();
  EXPECT_EQ(0xFF102030u, scene.At(1, 1));
  // The key-colour column shows the black clear colour instead of green.
  EXPECT_EQ(0xFF000000u, scene.At(2, 1)) << "the key colour is transparent";
  EXPECT_EQ(0xFFA0B0C0u, scene.At(3, 2));
  m.ReleaseOrvPic(pic);
  // ReleaseOrvPic sets the caller's pointer to null.
  EXPECT_EQ(nullptr, pic);
  EXPECT_EQ(0, m.GetTextures().InUse()) << "the last picture that showed it given back";
  EXPECT_EQ(6, m.GetTextures().Pixels()) << "kept until the package needs the room";
  EXPECT_TRUE(m.ReleaseAllPicBmpRes());
  EXPECT_FALSE(m.ReleasePicBmpRes(100099));
  // An unknown ID or a null record gives false, while releasing all gives true.
  EXPECT_FALSE(m.ReleasePicBmpRes(static_cast<SResFilePicData*>(nullptr)));

  // A picture file of its own: the frame owns the texture.
  CString path = (folder + "pic\\a.png").c_str();
  // Built straight from a file path, the frame takes the file's own 3 x 2 rect and there is one
  // frame.
  COrvPic* file = m.BuildOrvPic(path, 1, CSize(6, 4), 0);
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(CRect(0, 0, 3, 2), file->GetNowRect());
  EXPECT_EQ(1u, file->GetPicNumber());
  CString none = (folder + "pic\\none.png").c_str();
  // A missing file still yields a picture, with no texture; an empty path yields none.
  COrvPic* broken = m.BuildOrvPic(none, 0, CSize(), 0);
  ASSERT_NE(nullptr, broken);
  EXPECT_EQ(nullptr, broken->GetNowTexture());
  CString empty;
  EXPECT_EQ(nullptr, m.BuildOrvPic(empty, 0, CSize(), 0));
  m.ReleaseOrvPic(file);
  m.ReleaseOrvPic(broken);

  SResFileGifData built;
  // 100002's file is missing, so no animation is built from it. 100001 gives the requested ID,
  // play type 25 and a single frame spanning the whole picture.
  EXPECT_FALSE(m.Editer_BuildGifByPic(built, 100002, 200050));
  ASSERT_TRUE(m.Editer_BuildGifByPic(built, 100001, 200050));
  EXPECT_EQ(200050u, built.dwID);
  EXPECT_EQ(25, built.byPlayType);
  ASSERT_EQ(1u, built.listPic.size());
  EXPECT_EQ(3, built.listPic.front().rcPic.right);
}

// Pictures weighed by their files' headers before they are decoded: one at
// its bound is shown; one past its side, or past what its animation may
// show with the pictures before it, is left out with one log line however
// often the animation is built, and the rest is shown. The frames that
// show one file under one colour key share its texture.
TEST_F(ResMngTest, PicturesPastTheirBoundsAreLeftOutAndFilesShareATexture) {
  orvtest::TempDir dir;
  std::filesystem::create_directory(dir / "pic");
  const int side = static_cast<int>(CResMng::kMaxPictureSide);
  {
    const std::vector<DWORD> square(static_cast<size_t>(side) * side, 0xFF204060u);
    ASSERT_TRUE(platform::gfx::SavePng(dir / "pic/big.png", square.data(), side, side, side));
    const std::vector<DWORD> row(static_cast<size_t>(side) + 1, 0xFF605040u);
    // One pixel wider than the side bound, and a single row high.
    ASSERT_TRUE(platform::gfx::SavePng(dir / "pic/wide.png", row.data(), side + 1, 1, side + 1));
    const DWORD four[4] = {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu};
    ASSERT_TRUE(platform::gfx::SavePng(dir / "pic/small.png", four, 2, 2, 2));
    orvtest::WriteFile(dir / "pic/bad.png", "no picture here");
  }
  CResMng m;
  m.SetResFileName((platform::ToSystemPath(dir.path()) + "\\").c_str(), "x.res", "x.h");
  m.SetPicPath("pic");
  const struct {
    DWORD id;
    const char* file;
    DWORD key;
  } records[] = {{100001, "big.png", 0},     {100002, "wide.png", 0},    {100003, "small.png", 0},
                 {100004, "bad.png", 0},     {100005, "missing.png", 0}, {100006, "BIG.PNG", 0},
                 {100007, "big.png", 0xFF204060u}};
  for (const auto& r : records) {
    SResFilePicData p = Pic(r.id, r.file, r.key);
    ASSERT_TRUE(m.AddPicRes(p));
  }
  orvtest::GfxScene scene(8, 8);
  m.SetDevice(scene.device());

  // The shared middle of the over-budget log lines. The messages name the bound of 16777216
  // pixels, which is 4096 x 4096.
  const std::string over = "的图片共超过16777216像素，<1>张图片不予显示，第一张是";
  struct Row {
    const char* what;
    std::vector<DWORD> frames;
    std::vector<bool> shown;
    // Each pair is a message substring and the number of times it must appear over both builds. A
    // count of 1 means that message is not repeated on the second build.
    std::vector<std::pair<std::string, int>> logged;  // after two builds
  } rows[] = {
      {"one file at its bound, named by two records", {100001, 100006, 100001}, {true, true, true}, {}},
      {"a picture past its side",
       {100002, 100003},
       {false, true},
       {{"CResMng::GetPicTextureByID图片ID<100002>的图片文件<wide.png>的大小<4097 x 1>超过<4096 x 4096>，不予加载!", 1}}},
      {"past the budget after the file at its bound",
       {100001, 100003, 100001},
       {true, false, true},
       {{"CResMng::BuildOrvPic动画ID<200003>" + over + "图片ID<100003>的图片文件<small.png>!", 1}}},
      {"the budget taken by a small one first",
       {100003, 100006},
       {true, false},
       {{"动画ID<200004>" + over + "图片ID<100006>的图片文件<BIG.PNG>!", 1}}},
      {"the file at its bound again with a colour key in it: no room for a copy beside it",
       {100007, 100001},
       {false, true},
       {{"图片ID<100007>的图片文件<big.png>超过资源包每个文件16777216像素的份额，不予显示!", 1}}},
      {"a file without a size, and one that is missing",
       {100004, 100005, 100003, 100005},
       {false, false, true, false},
       {{"图片ID<100004>的图片文件<bad.png>的文件头读不出图片大小，不予加载!", 1},
        {"动画ID<200006>第<1>帧,对应的图片ID<100005>的图片文件<missing.png>加载失败!", 2}}},
  };
  // Each row gets the next animation ID, so the third row's log names 200003.
  DWORD gifId = 200001;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    orvtest::LogCapture log;
    SResFileGifData g = Gif(gifId++, row.what, 25, 1, 0);
    for (size_t i = 0; i < row.frames.size(); ++i) {
      SResFileGif_PicData f = GifFrame(row.frames[i], {0, 0, 2, 2}, static_cast<WORD>(i));
      ASSERT_TRUE(m.AddGif_PicRes(g, f));
    }
    // Two builds of the same animation, to check that textures are reused and that logging happens
    // once.
    for (int build = 0; build < 2; ++build) {
      COrvPic* pic = m.BuildOrvPic(&g, 0, CSize());
      ASSERT_NE(nullptr, pic);
      size_t i = 0;
      std::map<std::string, IDirect3DTexture8*> shown;
      for (const SResFileGif_PicData& frame : pic->GetGifData().listPic) {
        const SResFilePicData* source = m.GetPicRes(frame.dwPicID);
        EXPECT_EQ(row.shown[i], frame.pTexture != nullptr) << "frame " << i;
        if (frame.pTexture != nullptr) {
          std::string file = source->szFileName;
          for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          // Frames are keyed by their lower-cased file name plus colour key. emplace keeps the
          // first texture seen, so every later frame with the same key must show that same
          // texture.
          const auto first = shown.emplace(file + std::to_string(source->dwColorKey), frame.pTexture).first;
          EXPECT_EQ(first->second, frame.pTexture) << "frame " << i;
        }
        ++i;
      }
      m.ReleaseOrvPic(pic);
    }
    // When the log cannot be captured in this process, only the texture checks run.
    if (!log.ok()) continue;
    const std::string text = log.Finish();
    int lines = 0;
    for (const auto& line : row.logged) {
      EXPECT_EQ(line.second, orvtest::Occurrences(text, line.first)) << line.first;
      lines += line.second;
    }
    // All "CResMng::" lines must be the expected ones, with nothing extra logged.
    EXPECT_EQ(lines, orvtest::Occurrences(text, "CResMng::")) << text;
  }
  // Nothing is shown once the pictures are given back, and what was
  // decoded is kept within the budget. One texture for the file and its
  // records, whatever case they name it in; a colour key in the picture
  // would make another, which a file at the side bound has no room for.
  // The files past their bounds were never decoded, each file shown once
  // however many builds showed it.
  EXPECT_EQ(0, m.GetTextures().InUse());
  // Only big.png (side x side) and small.png (2 x 2 = 4) were decoded, once each.
  EXPECT_EQ(int64_t{side} * side + 4, m.GetTextures().Pixels());
  EXPECT_EQ(2, m.GetTextures().Decodes());
  IDirect3DTexture8* big = m.GetPicTextureByID(100001);
  ASSERT_NE(nullptr, big);
  EXPECT_EQ(big, m.GetPicTextureByID(100006));
  EXPECT_EQ(CRect(0, 0, side, side), m.Editer_GetPicResRectByID(100006));
  // The keyed copy of big.png has no room in the budget, so no texture is made even when asked for
  // directly.
  EXPECT_EQ(nullptr, m.GetPicTextureByID(100007));
  EXPECT_EQ(2, m.GetTextures().Decodes()) << "held already";
  for (DWORD refused : {100002u, 100004u}) {
    EXPECT_EQ(nullptr, m.GetPicTextureByID(refused)) << refused;
    // Refused files were never decoded, so their records keep a width of 0.
    EXPECT_EQ(0u, m.GetPicRes(refused)->dwWidth) << refused;
  }
  EXPECT_TRUE(m.ReleaseAllPicBmpRes());

  // The review's package, with a smaller file: a thousand records of it,
  // an animation of a frame each. One texture shows them all.
  const std::vector<DWORD> tile(256 * 256, 0xFF406080u);
  // Counted per record, 1000 frames of 256 x 256 would be 65,536,000 pixels, over the 16,777,216
  // budget. The test expects every frame on one texture and no log line, so the file counts once.
  ASSERT_TRUE(platform::gfx::SavePng(dir / "pic/tile.png", tile.data(), 256, 256, 256));
  SResFileGifData many = Gif(200100, "many", 25, 1, 0);
  for (DWORD i = 0; i < 1000; ++i) {
    SResFilePicData p = Pic(110000 + i, "tile.png");
    ASSERT_TRUE(m.AddPicRes(p));
    SResFileGif_PicData f = GifFrame(110000 + i, {0, 0, 256, 256}, static_cast<WORD>(i));
    ASSERT_TRUE(m.AddGif_PicRes(many, f));
  }
  orvtest::LogCapture log;
  COrvPic* pic = m.BuildOrvPic(&many, 0, CSize());
  ASSERT_NE(nullptr, pic);
  ASSERT_EQ(1000u, pic->GetGifData().listPic.size());
  IDirect3DTexture8* one = pic->GetGifData().listPic.front().pTexture;
  ASSERT_NE(nullptr, one);
  int shared = 0;
  for (const SResFileGif_PicData& frame : pic->GetGifData().listPic) shared += frame.pTexture == one ? 1 : 0;
  EXPECT_EQ(1000, shared);
  m.ReleaseOrvPic(pic);
  if (log.ok()) {
    EXPECT_EQ(0, orvtest::Occurrences(log.Finish(), "CResMng::"));
  }
  m.SetDevice(nullptr);
}

TEST_F(ResMngTest, FailuresAreLogged) {
  orvtest::TempDir dir;
  const std::string folder = platform::ToSystemPath(dir.path()) + "\\";
  orvtest::LogCapture log;
  // A header claiming 20000 pictures, over the 10000 limit, so Load fails with -2 and logs that
  // code.
  orvtest::WriteFile(dir / "bad.res", PackageBytes().Header(1001, 20000, 1002, 0, 0).str());
  CResMng m;
  m.SetResFileName(folder.c_str(), "bad.res", "bad.h");
  EXPECT_FALSE(m.Load());
  orvtest::GfxScene scene(4, 4);
  m.SetDevice(scene.device());
  SResFileGifData g = Gif(200001, "lost", 25, 1, 0);
  // Frame index 3 names a picture with no record, so BuildOrvPic logs that frame and picture ID.
  SResFileGif_PicData f = GifFrame(100042, {0, 0, 1, 1}, 3);
  m.AddGif_PicRes(g, f);
  COrvPic* pic = m.BuildOrvPic(&g, 0, CSize());
  m.ReleaseOrvPic(pic);
  // The capture only works if the process-wide log has not started yet, so otherwise the test is
  // skipped.
  if (!log.ok()) GTEST_SKIP() << "the process-wide log already ran in this process";
  const std::string text = log.Finish();
  EXPECT_NE(std::string::npos, text.find("CResMng::Load错误，错误码<-2>"));
  EXPECT_NE(std::string::npos, text.find("CResMng::BuildOrvPic动画ID<200001>第<3>帧,对应的图片ID<100042>没有找到!"));
  EXPECT_NE(std::string::npos, text.find("1270"));
}

}  // namespace
