// Media files through the filter-graph interfaces, on SDL's silent device,
// and the playing time of MIDI files.
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/MidiFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaveFiles.h"

namespace {

// Only a key: SetUp attaches posted_ under this handle, so notices a graph posts to it arrive in
// PostedMessages rather than at a window.
HWND const kGameWindow = reinterpret_cast<HWND>(0x6A3E);
// The message number the tests hand to SetNotifyWindow; each notice must come back carrying it
// unchanged.
constexpr LONG kNotify = 0x0400 + 3;

// The game window's side: what was posted to it.
class PostedMessages : public platform::audio::MessageTarget {
 public:
  struct Message {
    UINT message;
    UINT_PTR wParam;
    LONG_PTR lParam;
  };
  // Called by the audio code, possibly from its own playback thread, hence the lock; notify_all
  // wakes a WaitFor that is counting.
  void Post(UINT message, UINT_PTR wParam, LONG_PTR lParam) override {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back({message, wParam, lParam});
    changed_.notify_all();
  }
  // Waits (at most 10 s) for `count` messages in all; what came.
  std::vector<Message> WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate counts all messages so far, not new ones: WaitFor(2) after one has arrived
    // waits for one more. On timeout it returns whatever came, so callers assert the size
    // themselves.
    changed_.wait_for(lock, std::chrono::milliseconds(orvtest::kHangMs), [&] { return messages_.size() >= count; });
    return messages_;
  }
  // A snapshot without waiting, used to check that nothing was posted.
  std::vector<Message> Now() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Message> messages_;
};

// Big-endian bytes, as MIDI files keep their numbers.
std::string Be(uint32_t v, int bytes) {
  // Example: Be(6, 4) gives the bytes 00 00 00 06, most significant first.
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}
std::string MidiHeader(int format, int tracks, int division) {
  // The header chunk always has a six-byte body: format, track count and division, two bytes each.
  return "MThd" + Be(6, 4) + Be(format, 2) + Be(tracks, 2) + Be(division, 2);
}
// The length field counts only the event bytes, not the eight bytes of chunk name and length.
std::string Track(const std::string& events) { return "MTrk" + Be(static_cast<uint32_t>(events.size()), 4) + events; }
const std::string kEndOfTrack = std::string("\x00\xFF\x2F\x00", 4);
// One note on middle C lasting `ticks` (below 128) ticks.
std::string Note(int ticks) {
  // The delta before the note-off is a single byte, so a tick count of 128 or more would be read
  // as the start of a longer variable-length number.
  return std::string("\x00\x90\x3C\x64", 4) + static_cast<char>(ticks) + std::string("\x80\x3C\x00", 3);
}
std::string Tempo(int delta, uint32_t microsecondsPerQuarter) {
  // The delta is one byte as in Note; the tempo takes three bytes, e.g. 250000 microseconds makes
  // a quarter note last 0.25 s.
  return std::string(1, static_cast<char>(delta)) + "\xFF\x51\x03" + Be(microsecondsPerQuarter, 3);
}

class AudioMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    // Output goes to the null sink before anything plays, so no test here reaches a sound device.
    platform::audio::SetOutput(platform::audio::Output::Null);
    platform::audio::AttachMessageTarget(kGameWindow, &posted_);
    // Paired with the CoUninitialize in TearDown; ComMakesOnlyTheFilterGraphAfterCoInitialize
    // relies on this thread already being initialised.
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
  }
  void TearDown() override {
    // Releases every interface NewGraph recorded, before CoUninitialize balances SetUp.
    for (platform::audio::ComObject* o : objects_) o->Release();
    CoUninitialize();
    platform::audio::DetachMessageTarget(kGameWindow);
  }

  std::u16string Write(const std::string& name, const std::string& bytes) {
    orvtest::WriteFile(dir_ / name, bytes);
    // RenderFile takes UTF-16, so the path goes to its system form and then from GBK to UTF-16.
    return platform::GbkToUtf16(platform::ToSystemPath(dir_ / name));
  }
  // An MP3 file of `frames` silent frames (MPEG-1 layer III, 128 kbit/s,
  // 44.1 kHz, 1152 samples and 417 bytes each; all-zero side information
  // decodes as silence).
  std::u16string Mp3(const std::string& name, int frames) {
    std::string frame = "\xFF\xFB\x90";
    // Pads the frame header with zeros to one frame's 417 bytes.
    frame.resize(417, '\0');
    std::string file;
    for (int i = 0; i < frames; ++i) file += frame;
    return Write(name, file);
  }
  // Example: 8 frames last 8 * 1152 / 44100 = 0.209 s; 115 frames about 3.004 s.
  static double Mp3Seconds(int frames) { return frames * 1152 / 44100.0; }

  struct Graph {
    IGraphBuilder* builder = nullptr;
    IMediaControl* control = nullptr;
    IMediaPosition* position = nullptr;
    IMediaEventEx* events = nullptr;
    REFTIME Position() const {
      // If the call fails the EXPECT records it and the -1 set here is returned.
      REFTIME t = -1;
      EXPECT_EQ(S_OK, position->get_CurrentPosition(&t));
      return t;
    }
    REFTIME Duration() const {
      REFTIME t = -1;
      EXPECT_EQ(S_OK, position->get_Duration(&t));
      return t;
    }
  };
  // All four interfaces are queried from the one builder, so they drive the same graph; objects_
  // keeps them so TearDown releases each once.
  Graph NewGraph() {
    Graph g;
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                     reinterpret_cast<void**>(&g.builder)));
    EXPECT_EQ(S_OK, g.builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&g.control)));
    EXPECT_EQ(S_OK, g.builder->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&g.position)));
    EXPECT_EQ(S_OK, g.builder->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&g.events)));
    objects_.insert(objects_.end(), {g.builder, g.control, g.position, g.events});
    return g;
  }

  orvtest::TempDir dir_;
  PostedMessages posted_;
  std::vector<platform::audio::ComObject*> objects_;
};

TEST_F(AudioMedia, PlaysToTheEndAndPostsTheNoticeToTheWindow) {
  Graph g = NewGraph();
  ASSERT_EQ(S_OK, g.builder->RenderFile(Mp3("tone.mp3", 8).c_str(), nullptr));
  EXPECT_NEAR(Mp3Seconds(8), g.Duration(), 1e-6);
  EXPECT_EQ(0.0, g.Position());
  // The last argument comes back as lParam of the notice, which is how tests tell one graph's
  // notice from another's.
  ASSERT_EQ(S_OK, g.events->SetNotifyWindow(reinterpret_cast<OAHWND>(kGameWindow), kNotify, 300123));
  ASSERT_EQ(S_OK, g.control->Run());

  // Exactly one notice comes for the run, and afterwards the position rests exactly at the end.
  const auto messages = posted_.WaitFor(1);
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(static_cast<UINT>(kNotify), messages[0].message);
  EXPECT_EQ(0u, messages[0].wParam);
  EXPECT_EQ(300123, messages[0].lParam);
  EXPECT_EQ(g.Duration(), g.Position());

  // Back to the start, it plays again (the graph still runs).
  ASSERT_EQ(S_OK, g.position->put_CurrentPosition(0.0));
  // Run is called again after rewinding; the position is read at once, before the 0.2 s file can
  // reach its end.
  ASSERT_EQ(S_OK, g.control->Run());
  EXPECT_LT(g.Position(), g.Duration());
  // WaitFor counts the first notice too, so 2 means one more arrived.
  EXPECT_EQ(2u, posted_.WaitFor(2).size());
}

TEST_F(AudioMedia, StopHaltsWhereItIsWithoutANotice) {
  Graph g = NewGraph();
  ASSERT_EQ(S_OK, g.builder->RenderFile(Mp3("long.mp3", 115).c_str(), nullptr));
  g.events->SetNotifyWindow(reinterpret_cast<OAHWND>(kGameWindow), kNotify, 7);
  g.control->Run();
  // Played a little, however busy the machine (the file lasts 3 s).
  ASSERT_TRUE(orvtest::WaitUntil([&] { return g.Position() > 0.0; }, orvtest::kHangMs));
  ASSERT_EQ(S_OK, g.control->Stop());
  const REFTIME stoppedAt = g.Position();
  EXPECT_GT(stoppedAt, 0.0);
  EXPECT_LT(stoppedAt, g.Duration());
  // 100 ms later the position must not have moved, and Stop must not have posted an end notice.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(stoppedAt, g.Position());
  EXPECT_TRUE(posted_.Now().empty());

  // Running again goes on from there; a position past the end is the end.
  g.control->Run();
  // Read right after Run: not below where Stop left it, so playback resumes rather than rewinding.
  EXPECT_GE(g.Position(), stoppedAt);
  g.control->Stop();
  // Seeking is clamped: 99 s becomes the duration and -1 s becomes zero.
  ASSERT_EQ(S_OK, g.position->put_CurrentPosition(99.0));
  EXPECT_EQ(g.Duration(), g.Position());
  ASSERT_EQ(S_OK, g.position->put_CurrentPosition(-1.0));
  EXPECT_EQ(0.0, g.Position());
}

TEST_F(AudioMedia, RunningAnotherGraphHaltsTheFirst) {
  Graph first = NewGraph();
  Graph second = NewGraph();
  ASSERT_EQ(S_OK, first.builder->RenderFile(Mp3("first.mp3", 115).c_str(), nullptr));
  ASSERT_EQ(S_OK, second.builder->RenderFile(Mp3("second.mp3", 4).c_str(), nullptr));
  first.events->SetNotifyWindow(reinterpret_cast<OAHWND>(kGameWindow), kNotify, 1);
  second.events->SetNotifyWindow(reinterpret_cast<OAHWND>(kGameWindow), kNotify, 2);
  first.control->Run();
  // Lets the first graph get under way before the second runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  second.control->Run();
  // Read right after the second Run; the first graph must already be halted, since its position
  // still equals this later.
  const REFTIME firstAt = first.Position();

  // The only notice is the short second file's (lParam 2, about 0.1 s long); the 3 s first file
  // never reaches its end.
  const auto messages = posted_.WaitFor(1);
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(2, messages[0].lParam);
  EXPECT_LT(firstAt, first.Duration());
  EXPECT_EQ(firstAt, first.Position());
}

TEST_F(AudioMedia, MidiFilesTakeTheirPlayingTimeFromTheFile) {
  // One quarter note at 96 ticks a quarter, at a tempo of 0.25 s a quarter.
  const std::string midi = MidiHeader(0, 1, 96) + Track(Tempo(0, 250000) + Note(96) + kEndOfTrack);
  Graph g = NewGraph();
  ASSERT_EQ(S_OK, g.builder->RenderFile(Write("tune.mid", midi).c_str(), nullptr));
  EXPECT_DOUBLE_EQ(0.25, g.Duration());
  EXPECT_EQ(0.0, g.Position());
}

TEST_F(AudioMedia, FilesThatDoNotDecodeDoNotOpen) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // cut.mid's track claims 40 bytes but holds only one 7-byte note; empty.ogg has no bytes at all.
  const Case cases[] = {
      {"words.mp3", std::string(200, 'x')},
      {"broken.mid", "MThd garbage"},
      {"cut.mid", MidiHeader(0, 1, 96) + "MTrk" + Be(40, 4) + Note(10)},
      {"empty.ogg", ""},
  };
  for (const Case& c : cases) {
    Graph g = NewGraph();
    EXPECT_TRUE(FAILED(g.builder->RenderFile(Write(c.name, c.bytes).c_str(), nullptr))) << c.name;
    // A graph whose RenderFile failed has nothing connected, so Run fails as well.
    EXPECT_EQ(VFW_E_NOT_CONNECTED, g.control->Run()) << c.name;
  }
  Graph g = NewGraph();
  // Named but never written, so no such file exists.
  const std::u16string missing = platform::GbkToUtf16(platform::ToSystemPath(dir_ / "missing.mid"));
  EXPECT_TRUE(FAILED(g.builder->RenderFile(missing.c_str(), nullptr)));
  ASSERT_EQ(S_OK, g.builder->RenderFile(Mp3("tone.mp3", 4).c_str(), nullptr));
  // One graph renders only once: a second, valid file is still refused.
  EXPECT_EQ(VFW_E_ALREADY_RENDERED, g.builder->RenderFile(Mp3("tone.mp3", 4).c_str(), nullptr));
}

TEST_F(AudioMedia, ComMakesOnlyTheFilterGraphAfterCoInitialize) {
  // Preset to a non-null value so the test sees CoCreateInstance clear it on failure.
  void* object = reinterpret_cast<void*>(1);
  const platform::audio::ComGuid unknown = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object));
  EXPECT_EQ(nullptr, object);
  // The filter graph class with an unknown interface id fails too, and clears the pointer again.
  EXPECT_TRUE(FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, unknown, &object)));
  EXPECT_EQ(nullptr, object);
  // SetUp already initialised this thread, so a second call reports S_FALSE; the CoUninitialize
  // after it keeps the count balanced for TearDown.
  EXPECT_EQ(S_FALSE, CoInitialize(nullptr));  // counted per thread
  CoUninitialize();

  // A new thread has never called CoInitialize, so creation fails there although the test thread
  // is initialised.
  std::thread other([] {
    void* o = nullptr;
    EXPECT_EQ(CO_E_NOTINITIALIZED, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                                    IID_IGraphBuilder, &o));
  });
  other.join();
}

TEST(MidiPlayingTime, CountsTicksWithTheTempoChanges) {
  struct Case {
    const char* what;
    std::string file;
    double seconds;
  };
  // Unless a tempo is set, a quarter lasts 0.5 s, so 96 ticks at division 96 last 0.5 s. Tempo
  // change: 48 ticks at 0.5 s a quarter (0.25 s), then 48 at 1 s a quarter (0.5 s). Two-byte
  // delta: 0x81 0x40 is 1 * 128 + 64 = 192 ticks, two quarters, 1.0 s.
  const Case cases[] = {
      {"default tempo", MidiHeader(0, 1, 96) + Track(Note(96) + kEndOfTrack), 0.5},
      {"tempo change half way",
       MidiHeader(0, 1, 96) + Track(std::string("\x00\x90\x3C\x64", 4) + Tempo(48, 1000000) +
                                    std::string("\x30\x80\x3C\x00", 4) + kEndOfTrack),
       0.25 + 0.5},
      {"running status", MidiHeader(0, 1, 96) + Track(std::string("\x00\x90\x3C\x64\x60\x3C\x00", 7) + kEndOfTrack),
       0.5},
      {"longest track, tempo from the first",
       MidiHeader(1, 2, 96) + Track(Tempo(0, 250000) + kEndOfTrack) + Track(Note(96) + Note(96) + kEndOfTrack), 0.5},
      {"unknown chunks are skipped",
       MidiHeader(0, 1, 96) + "XFIH" + Be(2, 4) + "ab" + Track(Note(96) + kEndOfTrack), 0.5},
      {"tracks one after another", MidiHeader(2, 2, 96) + Track(Note(96) + kEndOfTrack) + Track(Note(48) + kEndOfTrack),
       0.75},
      {"SMPTE: 25 frames of 40 ticks", MidiHeader(0, 1, 0xE728) + Track(Tempo(0, 1) + Note(100) + kEndOfTrack), 0.1},
      {"system exclusive and meta texts",
       MidiHeader(0, 1, 96) + Track(std::string("\x00\xF0\x02\x7E\x7F\x00\xFF\x01\x03xyz", 12) + Note(96) + kEndOfTrack),
       0.5},
      {"two-byte delta", MidiHeader(0, 1, 96) + Track(std::string("\x00\x90\x3C\x64\x81\x40\x80\x3C\x00", 9) + kEndOfTrack),
       1.0},
  };
  // Format 1 takes its longest track with the first track's tempo: 192 ticks at 0.25 s a quarter =
  // 0.5 s. Format 2 adds its tracks: 96 + 48 ticks = 0.75 s. SMPTE timing divides 100 ticks by 25
  // * 40 ticks a second = 0.1 s, whatever the tempo.
  for (const Case& c : cases) {
    double seconds = -1;
    ASSERT_TRUE(platform::audio::MidiPlayingTime(reinterpret_cast<const BYTE*>(c.file.data()), c.file.size(),
                                                 &seconds))
        << c.what;
    EXPECT_NEAR(c.seconds, seconds, 1e-9) << c.what;
  }
}

TEST(MidiPlayingTime, RefusesWhatIsNotAWholeMidiFile) {
  // A well-formed track, reused so each case breaks only the part its name gives.
  const std::string track = Track(Note(96) + kEndOfTrack);
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not a header", "MTrk" + Be(6, 4) + std::string(6, '\0') + track},
      {"short header", "MThd" + Be(4, 4) + Be(0, 2) + Be(1, 2) + track},
      {"format 3", MidiHeader(3, 1, 96) + track},
      {"format 0 with two tracks", MidiHeader(0, 2, 96) + track + track},
      {"no tracks", MidiHeader(1, 0, 96)},
      {"division 0", MidiHeader(0, 1, 0) + track},
      {"a track missing", MidiHeader(1, 2, 96) + track},
      {"track longer than the file", MidiHeader(0, 1, 96) + "MTrk" + Be(100, 4) + Note(96)},
      {"event cut", MidiHeader(0, 1, 96) + Track(std::string("\x00\x90\x3C", 3))},
      {"data without a status", MidiHeader(0, 1, 96) + Track(std::string("\x00\x3C\x64", 3) + kEndOfTrack)},
      {"five-byte delta", MidiHeader(0, 1, 96) + Track(std::string("\x81\x81\x81\x81\x01\x90\x3C\x64", 8))},
      {"tempo 0", MidiHeader(0, 1, 96) + Track(Tempo(0, 0) + kEndOfTrack)},
      {"meta longer than the track", MidiHeader(0, 1, 96) + Track(std::string("\x00\xFF\x01\x10xy", 6))},
      {"system message", MidiHeader(0, 1, 96) + Track(std::string("\x00\xF8", 2) + kEndOfTrack)},
  };
  for (const Case& c : cases) {
    // Only the return value is checked on refusal, not what is left in seconds.
    double seconds = -1;
    EXPECT_FALSE(platform::audio::MidiPlayingTime(reinterpret_cast<const BYTE*>(c.file.data()), c.file.size(),
                                                  &seconds))
        << c.what;
  }
}

}  // namespace
