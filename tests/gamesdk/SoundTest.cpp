// The sound manager, its items and the resource manager's sound
// operations, heard through the null sink.
#include "gamesdk/OrvDXSoundMng.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "base/ERString.h"
#include "gamesdk/OrvDXSoundItem.h"
#include "gamesdk/ResMng.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/HangBound.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PackageRecords.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaveFiles.h"

namespace {

HWND const kGameWindow = reinterpret_cast<HWND>(0x6A3E);

// The game window's side of the media notices.
class PostedMessages : public platform::audio::MessageTarget {
 public:
  struct Message {
    UINT message;
    LONG_PTR lParam;
  };
  void Post(UINT message, UINT_PTR, LONG_PTR lParam) override {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back({message, lParam});
    changed_.notify_all();
  }
  // Waits (at most 10 s) for `count` messages in all; what came.
  std::vector<Message> WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(orvtest::kHangMs), [&] { return messages_.size() >= count; });
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Message> messages_;
};

SResFileWavData WavRecord(const char* file, BYTE effect) {
  SResFileWavData w;
  ORV_SafeStrCpy(w.szFileName, sizeof(w.szFileName), file);
  w.byIsEffect = effect;
  return w;
}

// Whether the error log holds an error entry with this text, source file
// and line.
bool Logged(const std::string& log, const std::string& text, const std::string& file, int line) {
  const std::string head = "[错误]" + text + " ";
  const std::string tail = " " + file + "  " + std::to_string(line);
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string entry = log.substr(start, end - start);
    if (!entry.empty() && entry.back() == '\r') entry.pop_back();
    if (entry.compare(0, head.size(), head) == 0 && entry.size() >= tail.size() &&
        entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

using orvtest::Hear;

// A folder of sound files beside the system's form of its path.
class SoundFolder : public ::testing::Test {
 protected:
  void SetUp() override { platform::audio::SetOutput(platform::audio::Output::Null); }

  // The folder in system form, without a closing backslash.
  std::string Folder() const { return platform::ToSystemPath(dir_.path()); }
  void Write(const std::string& name, const std::string& bytes) { orvtest::WriteFile(dir_ / name, bytes); }
  // A mono 16-bit WAV file at the mixer's rate.
  void Wave(const std::string& name, const std::vector<int>& samples) {
    Write(name, orvtest::WaveFile(1, 44100, 16, samples));
  }
  // An MP3 file of `frames` silent frames (MPEG-1 layer III, 128 kbit/s,
  // 44.1 kHz, 417 bytes each; all-zero side information decodes as
  // silence).
  void Mp3(const std::string& name, int frames) {
    std::string frame = "\xFF\xFB\x90";
    frame.resize(417, '\0');
    std::string file;
    for (int i = 0; i < frames; ++i) file += frame;
    Write(name, file);
  }

  orvtest::TempDir dir_;
};

class SoundMng : public SoundFolder {
 protected:
  void SetUp() override {
    SoundFolder::SetUp();
    ASSERT_EQ(0, mng_.Init(kGameWindow, Folder().c_str()));
  }
  OrvDXSoundMng mng_;
};

TEST_F(SoundFolder, InitKeepsTheFolderWithOneClosingBackslash) {
  struct Case {
    const char* folder;
    const char* kept;
  };
  // "\x81\x5C" is one double-byte character whose second byte is the
  // backslash's.
  const Case cases[] = {{"res\\sound", "res\\sound\\"},
                        {"res\\sound\\", "res\\sound\\"},
                        {"", "\\"},
                        {"res\\\x81\x5C", "res\\\x81\x5C\\"}};
  for (const Case& c : cases) {
    OrvDXSoundMng mng;
    EXPECT_EQ(0, mng.Init(kGameWindow, c.folder));
    EXPECT_STREQ(c.kept, mng.GetFolder()) << c.folder;
    EXPECT_EQ(kGameWindow, mng.GetWindow());
    EXPECT_NE(nullptr, mng.GetDirectSound());
  }
  OrvDXSoundMng mng;
  EXPECT_EQ(0, mng.Init(kGameWindow, nullptr));
  EXPECT_STREQ("", mng.GetFolder());
  EXPECT_EQ(0, mng.Init(kGameWindow, "again"));  // a second start takes a fresh device
  EXPECT_STREQ("again\\", mng.GetFolder());
}

TEST_F(SoundFolder, TheManagerMadeLastIsCurrentUntilItGoes) {
  auto* first = new OrvDXSoundMng;
  EXPECT_EQ(first, OrvDXSoundMng::GetCurrent());
  {
    OrvDXSoundMng second;
    EXPECT_EQ(&second, OrvDXSoundMng::GetCurrent());
  }
  EXPECT_EQ(nullptr, OrvDXSoundMng::GetCurrent());
  delete first;
}

TEST_F(SoundMng, EffectsPlayOnceAndMusicLoops) {
  Wave("ding.wav", {100, 200, 300});
  Wave("music.WAV", {7, 8});
  OrvDXSoundItem* effect = mng_.GetItem(300001, WavRecord("ding.wav", 1));
  OrvDXSoundItem* music = mng_.GetItem(300002, WavRecord("music.WAV", 0));
  ASSERT_NE(nullptr, effect);
  ASSERT_NE(nullptr, music);
  EXPECT_EQ(effect, mng_.GetItem(300001, WavRecord("other.wav", 0)));  // one item per id

  effect->Play();
  EXPECT_TRUE(effect->IsPlaying());
  EXPECT_EQ((std::vector<int>{100, 200, 300, 0, 0}), Hear(5));
  EXPECT_FALSE(effect->IsPlaying());

  music->Play();
  EXPECT_EQ((std::vector<int>{7, 8, 7, 8, 7}), Hear(5));
  EXPECT_TRUE(music->IsPlaying());
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ((std::vector<int>{0, 0}), Hear(2));
  music->Play();  // not rewound: it goes on where it stopped
  EXPECT_EQ((std::vector<int>{8, 7}), Hear(2));
}

TEST_F(SoundMng, PlayingAPlayingEffectDoesNotStartASecondCopy) {
  Wave("ding.wav", {1000, 2000, 3000, 4000});
  OrvDXSoundItem* effect = mng_.GetItem(300001, WavRecord("ding.wav", 1));
  ASSERT_NE(nullptr, effect);
  effect->Play();
  EXPECT_EQ((std::vector<int>{1000}), Hear(1));
  effect->Play();
  EXPECT_EQ((std::vector<int>{2000, 3000, 4000, 0}), Hear(4));
  effect->Play();  // at its end it went back to its start
  EXPECT_EQ((std::vector<int>{1000}), Hear(1));
}

TEST_F(SoundMng, TheFileNameChoosesWaveOrMedia) {
  Wave("a.WAV", {5, 6});
  Mp3("theme.Mp3", 4);
  Write("theme.mid", "MThd" + std::string("\0\0\0\x06\0\0\0\x01\0\x60", 10) + "MTrk" +
                         std::string("\0\0\0\x0C\0\x90\x3C\x64\x60\x80\x3C\0\0\xFF\x2F\0", 16));
  Wave("wav", {5});
  Wave("sound.wave", {5});
  OrvDXSoundItem* wave = mng_.GetItem(300001, WavRecord("a.WAV", 1));
  ASSERT_NE(nullptr, wave);
  wave->Play();
  EXPECT_EQ((std::vector<int>{5, 6}), Hear(2));
  EXPECT_NE(nullptr, mng_.GetItem(300002, WavRecord("theme.Mp3", 0)));
  EXPECT_NE(nullptr, mng_.GetItem(300003, WavRecord("theme.mid", 0)));
  EXPECT_EQ(nullptr, mng_.GetItem(300004, WavRecord("wav", 1)));  // too short a name
  // Any other ending is media, whatever the file holds: it plays through
  // the media player, not the mixer.
  OrvDXSoundItem* media = mng_.GetItem(300005, WavRecord("sound.wave", 1));
  ASSERT_NE(nullptr, media);
  media->Play();
  EXPECT_EQ((std::vector<int>{0}), Hear(1));
  media->Stop();
}

TEST_F(SoundMng, AnItemThatFailsIsTriedAgainOnTheNextRequest) {
  EXPECT_EQ(nullptr, mng_.GetItem(300001, WavRecord("late.wav", 1)));
  Wave("late.wav", {42, 43});
  OrvDXSoundItem* item = mng_.GetItem(300001, WavRecord("late.wav", 1));
  ASSERT_NE(nullptr, item);
  item->Play();
  EXPECT_EQ((std::vector<int>{42, 43}), Hear(2));
}

TEST_F(SoundMng, MalformedWaveFilesAreRefusedAndLogged) {
  orvtest::LogCapture log;
  const std::string fmt = orvtest::Chunk("fmt ", orvtest::PcmFormat(1, 22050, 16));
  const std::string data = orvtest::Chunk("data", orvtest::PcmSamples({1, 2}, 16));
  struct Case {
    const char* file;
    std::string bytes;  // none: the file is missing
    int line;
    const char* text;
  };
  const Case cases[] = {
      {"missing.wav", "", 268, "加载的声音文件不存在!"},
      {"avi.wav", orvtest::Riff(fmt + data, "AVI "), 281, "文件格式错误!"},
      {"nofmt.wav", orvtest::Riff(data), 288, "文件格式错误!"},
      {"cutfmt.wav", orvtest::Riff("fmt " + orvtest::Le(16, 4) + orvtest::PcmFormat(1, 22050, 16)), 294,
       "读取格式失败!"},
      {"nodata.wav", orvtest::Riff(fmt + orvtest::Chunk("fact", orvtest::Le(2, 4))), 302, "文件格式错误!"},
      {"24bit.wav", orvtest::Riff(orvtest::Chunk("fmt ", orvtest::PcmFormat(1, 22050, 24)) + data), 321,
       "建立次缓冲区失败!"},
      {"empty.wav", orvtest::Riff(fmt + orvtest::Chunk("data", "")), 321, "建立次缓冲区失败!"},
      {"cutdata.wav", orvtest::Riff(fmt + "data" + orvtest::Le(1000, 4) + "abcd"), 336, "读取音文件数据失败!"},
  };
  DWORD id = 300001;
  for (const Case& c : cases) {
    if (!c.bytes.empty()) Write(c.file, c.bytes);
    EXPECT_EQ(nullptr, mng_.GetItem(id++, WavRecord(c.file, 1))) << c.file;
  }
  if (!log.ok()) GTEST_SKIP() << "the process-wide log already ran in this process";
  const std::string text = log.Finish();
  for (const Case& c : cases) EXPECT_TRUE(Logged(text, c.text, ".\\OrvDXSoundItem", c.line)) << c.file;
}

TEST_F(SoundFolder, WithoutAStartedManagerNothingLoads) {
  Wave("ding.wav", {1});
  OrvDXSoundMng idle;  // current, but never started: no device
  OrvDXSoundItem item;
  const std::string path = Folder() + "\\ding.wav";
  SResFileWavData record = WavRecord(path.c_str(), 1);
  EXPECT_EQ(E_FAIL, item.Load(kGameWindow, 300001, &record));
  EXPECT_EQ(E_FAIL, item.Load(kGameWindow, 300001, nullptr));
}

TEST_F(SoundMng, AMediaItemPostsItsSoundIdToTheGameWindowAtItsEnd) {
  PostedMessages posted;
  platform::audio::AttachMessageTarget(kGameWindow, &posted);
  Mp3("end.mp3", 6);
  OrvDXSoundItem* media = mng_.GetItem(300050, WavRecord("end.mp3", 0));
  ASSERT_NE(nullptr, media);
  // A media item is playing while its position is below its length, so
  // also before it first plays.
  EXPECT_TRUE(media->IsPlaying());
  media->Play();
  auto messages = posted.WaitFor(1);
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(0x0400u + 3, messages[0].message);
  EXPECT_EQ(300050, messages[0].lParam);
  EXPECT_FALSE(media->IsPlaying());

  // The library does not loop media; playing again starts over.
  media->Play();
  EXPECT_TRUE(media->IsPlaying());
  EXPECT_EQ(2u, posted.WaitFor(2).size());
  media->Stop();
  platform::audio::DetachMessageTarget(kGameWindow);
}

TEST_F(SoundMng, ShutdownSilencesAndFreesEveryItem) {
  Wave("loop.wav", {9, 9});
  OrvDXSoundItem* music = mng_.GetItem(300001, WavRecord("loop.wav", 0));
  ASSERT_NE(nullptr, music);
  music->Play();
  EXPECT_EQ((std::vector<int>{9, 9}), Hear(2));
  mng_.Shutdown();
  EXPECT_EQ((std::vector<int>{0, 0}), Hear(2));
  EXPECT_EQ(nullptr, mng_.GetDirectSound());
  EXPECT_EQ(nullptr, mng_.GetItem(300001, WavRecord("loop.wav", 0)));  // no device left
}

// The resource manager's sounds, on a manager of the test's own.
class ResMngSound : public SoundFolder {
 protected:
  void SetUp() override {
    SoundFolder::SetUp();
    ASSERT_TRUE(res_.SetResFileName((Folder() + "\\").c_str(), "game.res", "game.h"));
    ASSERT_TRUE(res_.SetWavPath("sound"));
    std::filesystem::create_directory(dir_ / "sound");
    orvtest::WriteFile(dir_ / "sound/ding.wav", orvtest::WaveFile(1, 44100, 16, {500, 600}));
    orvtest::WriteFile(dir_ / "sound/bg.wav", orvtest::WaveFile(1, 44100, 16, {3, 4}));
    SResFileWavData ding = WavRecord("ding.wav", 1);
    ding.dwID = 300001;
    SResFileWavData bg = WavRecord("bg.wav", 0);
    bg.dwID = 300002;
    ASSERT_TRUE(res_.AddWavRes(ding));
    ASSERT_TRUE(res_.AddWavRes(bg));
  }
  // The library's manager comes back once res_ is gone.
  orvtest::KeepLibraryManager restore_;  // made before res_, gone after it
  CResMng res_;
};

TEST_F(ResMngSound, NothingPlaysBeforeTheSoundIsBuilt) {
  EXPECT_EQ(nullptr, res_.GetSoundItem(300001));
  EXPECT_FALSE(res_.SoundPlay(300001));
  EXPECT_FALSE(res_.SoundStop(300001));
  EXPECT_FALSE(res_.IsSoundPlaying(300001));
  EXPECT_EQ((std::vector<int>{0}), Hear(1));
}

TEST_F(ResMngSound, PlaysByIdAndByNameFromThePackagesSoundFolder) {
  ASSERT_TRUE(res_.SoundBuild(kGameWindow));
  ASSERT_TRUE(res_.SoundBuild(kGameWindow));  // once built, it stays
  EXPECT_FALSE(res_.SoundPlay(0xFFFFFFFF));
  EXPECT_FALSE(res_.SoundPlay(300099));  // no record
  EXPECT_EQ(nullptr, res_.GetSoundItem(300099));

  EXPECT_TRUE(res_.SoundPlay(300002));
  EXPECT_TRUE(res_.IsSoundPlaying(300002));
  EXPECT_EQ((std::vector<int>{3, 4, 3}), Hear(3));
  EXPECT_TRUE(res_.SoundStop(300002));
  EXPECT_FALSE(res_.IsSoundPlaying(300002));
  EXPECT_FALSE(res_.SoundStop(0xFFFFFFFF));

  CString name = "  DING.wav ";
  EXPECT_TRUE(res_.SoundPlayByName(name));
  EXPECT_EQ((std::vector<int>{500, 600, 0}), Hear(3));
  CString unknown = "none.wav";
  EXPECT_FALSE(res_.SoundPlayByName(unknown));
}

TEST_F(ResMngSound, TheEffectsSwitchSilencesEffectsOnly) {
  ASSERT_TRUE(res_.SoundBuild(kGameWindow));
  res_.OpenEffect(FALSE);
  EXPECT_TRUE(res_.EffectPlay(300001));  // reported as done, and nothing plays
  CString name = "ding.wav";
  EXPECT_TRUE(res_.EffectPlayByName(name));
  EXPECT_FALSE(res_.IsSoundPlaying(300001));
  EXPECT_TRUE(res_.EffectPlay(0xFFFFFFFF));
  EXPECT_EQ((std::vector<int>{0}), Hear(1));
  EXPECT_TRUE(res_.SoundPlay(300001));  // sounds played as such are not effects
  EXPECT_EQ((std::vector<int>{500, 600}), Hear(2));

  res_.OpenEffect(TRUE);
  EXPECT_FALSE(res_.EffectPlay(0xFFFFFFFF));
  EXPECT_TRUE(res_.EffectPlay(300001));
  EXPECT_EQ((std::vector<int>{500, 600, 0}), Hear(3));
  EXPECT_TRUE(res_.EffectPlayByName(name));
  EXPECT_EQ((std::vector<int>{500}), Hear(1));
}

}  // namespace
