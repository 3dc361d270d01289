// DirectSound on the software mixer, heard through the null sink.
#include "platform/audio/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "tests/support/ScopedEnv.h"

namespace {

using platform::audio::Output;

// Only passed to SetCooperativeLevel; no test uses it as a window.
HWND const kWindow = reinterpret_cast<HWND>(0x5A17);

WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits) {
  // Example: stereo 16-bit gives a block of 2 * 16 / 8 = 4 bytes and 44100 * 4 = 176400 bytes a
  // second; the extra-size field stays 0.
  const WORD block = static_cast<WORD>(channels * bits / 8);
  return {WAVE_FORMAT_PCM, channels, rate, rate * block, block, bits, 0};
}

class AudioMixer : public ::testing::Test {
 protected:
  // The null sink is chosen before the device is made; the priority level is what lets the
  // primary-buffer test set a format.
  void SetUp() override {
    platform::audio::SetOutput(Output::Null);
    ASSERT_EQ(DS_OK, DirectSoundCreate(nullptr, &ds_, nullptr));
    ASSERT_EQ(DS_OK, ds_->SetCooperativeLevel(kWindow, DSSCL_PRIORITY));
  }
  void TearDown() override {
    // Releases only what Buffer recorded; a test that releases a buffer itself clears buffers_
    // first, and one that releases ds_ sets it to null.
    for (IDirectSoundBuffer* b : buffers_) b->Release();
    if (ds_ != nullptr) ds_->Release();
  }

  // A secondary buffer holding `bytes`, as the sound code makes them.
  IDirectSoundBuffer* Buffer(const WAVEFORMATEX& format, const std::vector<BYTE>& bytes,
                             DWORD flags = DSBCAPS_STATIC | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                                           DSBCAPS_GLOBALFOCUS) {
    // Copied because the description takes a non-const format pointer.
    WAVEFORMATEX f = format;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.dwBufferBytes = static_cast<DWORD>(bytes.size());
    desc.lpwfxFormat = &f;
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(DS_OK, ds_->CreateSoundBuffer(&desc, &b, nullptr));
    // The failed creation is already recorded by the EXPECT above; the caller gets null.
    if (b == nullptr) return nullptr;
    void* p = nullptr;
    DWORD n = 0;
    // Offset 0 with the full length never wraps, so one part covers the whole buffer and the
    // second pointers can stay null.
    EXPECT_EQ(DS_OK, b->Lock(0, desc.dwBufferBytes, &p, &n, nullptr, nullptr, 0));
    EXPECT_EQ(desc.dwBufferBytes, n);
    std::memcpy(p, bytes.data(), n);
    EXPECT_EQ(DS_OK, b->Unlock(p, n, nullptr, 0));
    buffers_.push_back(b);
    return b;
  }

  // 16-bit stereo at the mixer's own rate: frames pass through unchanged.
  IDirectSoundBuffer* Stereo16(const std::vector<SHORT>& samples) {
    // Two bytes a sample, interleaved left then right.
    std::vector<BYTE> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return Buffer(Pcm(2, 44100, 16), bytes);
  }

  static std::vector<SHORT> Render(DWORD frames) {
    // frames counts stereo frames, two samples each; every call moves each playing buffer on by
    // that many frames.
    std::vector<SHORT> out(frames * 2);
    platform::audio::RenderNullSink(out.data(), frames);
    return out;
  }
  static DWORD Status(IDirectSoundBuffer* b) {
    // A sentinel, so a status the call failed to write is not mistaken for 0.
    DWORD s = 0xFFFF;
    EXPECT_EQ(DS_OK, b->GetStatus(&s));
    return s;
  }
  static DWORD PlayCursor(IDirectSoundBuffer* b) {
    // Sentinels as in Status; the play cursor is in bytes, and 4 bytes is one 16-bit stereo frame.
    DWORD play = 0xFFFF, write = 0xFFFF;
    EXPECT_EQ(DS_OK, b->GetCurrentPosition(&play, &write));
    return play;
  }

  IDirectSound* ds_ = nullptr;
  std::vector<IDirectSoundBuffer*> buffers_;
};

TEST_F(AudioMixer, OneShotPlaysOnceThenStopsAtItsStartAndPlaysAgain) {
  IDirectSoundBuffer* b = Stereo16({100, -100, 200, -200, 300, -300});
  EXPECT_EQ(0u, Status(b));
  EXPECT_EQ(std::vector<SHORT>(8, 0), Render(4));  // nothing plays yet

  ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
  EXPECT_EQ(DSBSTATUS_PLAYING, Status(b));
  // Three frames fill three of the four rendered and the fourth is silence; the one-shot then
  // stops with its cursor back at 0.
  EXPECT_EQ((std::vector<SHORT>{100, -100, 200, -200, 300, -300, 0, 0}), Render(4));
  EXPECT_EQ(0u, Status(b));
  EXPECT_EQ(0u, PlayCursor(b));

  ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
  EXPECT_EQ((std::vector<SHORT>{100, -100, 200, -200}), Render(2));
  // Two frames of 4 bytes played, so the cursor sits at 8.
  EXPECT_EQ(8u, PlayCursor(b));
}

TEST_F(AudioMixer, OneShotEndingWithTheRenderedFramesIsNoLongerPlaying) {
  IDirectSoundBuffer* b = Stereo16({1, 1, 2, 2});
  b->Play(0, 0, 0);
  // The two-frame buffer ends exactly with the two rendered frames, and that alone stops it.
  Render(2);
  EXPECT_EQ(0u, Status(b));
}

TEST_F(AudioMixer, LoopingRepeatsUntilStopped) {
  IDirectSoundBuffer* b = Stereo16({1, 2, 3, 4, 5, 6});
  ASSERT_EQ(DS_OK, b->Play(0, 0, DSBPLAY_LOOPING));
  EXPECT_EQ(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, Status(b));
  // Seven frames from a three-frame loop: two whole passes and one frame more, leaving the cursor
  // at 4 bytes.
  EXPECT_EQ((std::vector<SHORT>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2}), Render(7));
  EXPECT_EQ(4u, PlayCursor(b));
  ASSERT_EQ(DS_OK, b->Stop());
  EXPECT_EQ(0u, Status(b));
  EXPECT_EQ(std::vector<SHORT>(4, 0), Render(2));
}

TEST_F(AudioMixer, StopKeepsThePositionAndPlayResumesThere) {
  IDirectSoundBuffer* b = Stereo16({10, 10, 20, 20, 30, 30, 40, 40});
  b->Play(0, 0, 0);
  Render(2);
  b->Stop();
  // Stop keeps the cursor after two frames (8 bytes) instead of rewinding.
  EXPECT_EQ(8u, PlayCursor(b));
  EXPECT_EQ(std::vector<SHORT>(4, 0), Render(2));
  b->Play(0, 0, 0);
  // Play resumes at the third frame; after the fourth the one-shot ends.
  EXPECT_EQ((std::vector<SHORT>{30, 30, 40, 40, 0, 0}), Render(3));

  // Playing a buffer that plays changes only its looping.
  b->Play(0, 0, 0);
  Render(1);
  b->Play(0, 0, DSBPLAY_LOOPING);
  EXPECT_EQ(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, Status(b));
  // The Render(1) above left the cursor on the second frame, and the looping Play keeps it there:
  // 20 then 30.
  EXPECT_EQ((std::vector<SHORT>{20, 20, 30, 30}), Render(2));

  ASSERT_EQ(DS_OK, b->SetCurrentPosition(12));
  // Byte 12 is the fourth frame; the looping buffer then wraps to the first.
  EXPECT_EQ((std::vector<SHORT>{40, 40, 10, 10}), Render(2));
  // 16 equals the buffer size, one past the last valid offset.
  EXPECT_EQ(DSERR_INVALIDPARAM, b->SetCurrentPosition(16));
}

TEST_F(AudioMixer, TwoSoundsAddAndTheSumSaturates) {
  IDirectSoundBuffer* a = Stereo16({1000, -1000, 30000, -30000});
  IDirectSoundBuffer* b = Stereo16({234, 5, 30000, -30000, 7, 7});
  a->Play(0, 0, 0);
  b->Play(0, 0, 0);
  // Frame by frame: 1000 + 234 = 1234, -1000 + 5 = -995, 30000 + 30000 clamps to 32767 and -60000
  // to -32768; the third frame is b alone, the fourth silence.
  EXPECT_EQ((std::vector<SHORT>{1234, -995, 32767, -32768, 7, 7, 0, 0}), Render(4));
}

TEST_F(AudioMixer, VolumeScalesInHundredthsOfADecibel) {
  IDirectSoundBuffer* b = Stereo16({20000, -20000});
  LONG volume = 1;
  ASSERT_EQ(DS_OK, b->GetVolume(&volume));
  EXPECT_EQ(0, volume);

  struct Case {
    LONG volume;
    SHORT expected;
  };
  // Gain is 10^(volume / 2000): -600 gives about 0.501, so 20000 becomes 10024; -2000 gives 0.1
  // (2000); -10000 is silence. The one-frame buffer ends within each Render(1), so each Play
  // starts from its beginning.
  for (const Case& c : {Case{0, 20000}, Case{-600, 10024}, Case{-2000, 2000}, Case{-10000, 0}}) {
    ASSERT_EQ(DS_OK, b->SetVolume(c.volume));
    b->Play(0, 0, 0);
    const std::vector<SHORT> out = Render(1);
    EXPECT_NEAR(c.expected, out[0], 1) << c.volume;
    EXPECT_NEAR(-c.expected, out[1], 1) << c.volume;
  }
  ASSERT_EQ(DS_OK, b->GetVolume(&volume));
  // The last SetVolume value stays; values above 0 or below -10000 are refused.
  EXPECT_EQ(-10000, volume);
  EXPECT_EQ(DSERR_INVALIDPARAM, b->SetVolume(1));
  EXPECT_EQ(DSERR_INVALIDPARAM, b->SetVolume(-10001));

  // Made without DSBCAPS_CTRLVOLUME, so its volume cannot be set.
  IDirectSoundBuffer* fixed = Buffer(Pcm(1, 44100, 16), {0, 0, 0, 0}, DSBCAPS_STATIC);
  EXPECT_EQ(DSERR_CONTROLUNAVAIL, fixed->SetVolume(-100));
}

TEST_F(AudioMixer, NarrowAndMonoSamplesBecomeSixteenBitStereo) {
  // 8-bit samples are unsigned around 128; mono plays on both sides.
  Buffer(Pcm(1, 44100, 8), {192, 0, 255, 128})->Play(0, 0, 0);
  // 8-bit samples become (x - 128) * 256: 192 gives 16384, 0 gives -32768, 255 gives 32512.
  EXPECT_EQ((std::vector<SHORT>{16384, 16384, -32768, -32768, 32512, 32512, 0, 0}), Render(4));
  Buffer(Pcm(2, 44100, 8), {192, 64, 128, 129})->Play(0, 0, 0);
  // Stereo 8-bit keeps the sides apart: 128 and 129 give 0 and 256.
  EXPECT_EQ((std::vector<SHORT>{16384, -16384, 0, 256}), Render(2));
  Buffer(Pcm(1, 44100, 16), {0x10, 0x27, 0xF0, 0xD8})->Play(0, 0, 0);  // 10000, -10000
  EXPECT_EQ((std::vector<SHORT>{10000, 10000, -10000, -10000}), Render(2));
}

TEST_F(AudioMixer, OtherRatesAreInterpolated) {
  // 22050 Hz: every source frame lasts two mixer frames, the second half
  // way to the next frame; the last one holds.
  const std::vector<BYTE> ramp = {0x00, 0x00, 0xE8, 0x03, 0xD0, 0x07};  // 0, 1000, 2000
  Buffer(Pcm(1, 22050, 16), ramp)->Play(0, 0, 0);
  const std::vector<SHORT> out = Render(7);
  std::vector<SHORT> left;
  for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  // Three source frames last ceil(3 * 44100 / 22050) = 6 mixer frames; the seventh is silence.
  EXPECT_EQ((std::vector<SHORT>{0, 500, 1000, 1500, 2000, 2000, 0}), left);
}

TEST_F(AudioMixer, AtAnyCommonRateASoundLastsItsTime) {
  // N frames at rate r last ceil(N * 44100 / r) mixer frames.
  const DWORD frames = 4800;
  for (DWORD rate : {8000u, 11025u, 16000u, 22050u, 32000u, 44100u, 48000u}) {
    // Every sample 200 renders as (200 - 128) * 256 = 18432, so the first zero marks where the
    // sound ended.
    IDirectSoundBuffer* b = Buffer(Pcm(1, rate, 8), std::vector<BYTE>(frames, 200));
    b->Play(0, 0, 0);
    // 30000 frames covers the longest case: at 8000 Hz, 4800 frames last 26460 mixer frames.
    const std::vector<SHORT> out = Render(30000);
    DWORD sounding = 0;
    while (sounding < 30000 && out[2 * sounding] != 0) ++sounding;
    // The product is taken in 64 bits and divided rounding up; e.g. at 11025 Hz, 4800 * 44100 /
    // 11025 = 19200.
    EXPECT_EQ((frames * 44100ull + rate - 1) / rate, sounding) << rate;
    // Each sound has ended within its render, so the next rate's buffer plays alone.
    EXPECT_EQ(0u, Status(b));
  }
}

TEST_F(AudioMixer, ReleasingAPlayingBufferSilencesIt) {
  IDirectSoundBuffer* b = Stereo16({5, 5, 5, 5});
  b->Play(0, 0, DSBPLAY_LOOPING);
  // Cleared so TearDown does not release b a second time.
  buffers_.clear();
  // That was the only reference, so the count drops to 0 while b still loops; the next render must
  // be silent.
  EXPECT_EQ(0u, b->Release());
  EXPECT_EQ(std::vector<SHORT>(4, 0), Render(2));
}

TEST_F(AudioMixer, ABufferOutlivesTheDeviceReference) {
  IDirectSoundBuffer* b = Stereo16({9, 9});
  // ds_ set to null so TearDown skips it; the buffer goes on playing without the device reference.
  ds_->Release();
  ds_ = nullptr;
  b->Play(0, 0, 0);
  EXPECT_EQ((std::vector<SHORT>{9, 9}), Render(1));
}

TEST_F(AudioMixer, LockHandsOutTwoPartsWhenTheRangeWraps) {
  IDirectSoundBuffer* b = Buffer(Pcm(1, 44100, 16), std::vector<BYTE>(16, 0));
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  // In a 16-byte buffer, 8 bytes from offset 12 wrap: 4 at the end, then 4 from the start.
  ASSERT_EQ(DS_OK, b->Lock(12, 8, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(4u, n1);
  EXPECT_EQ(4u, n2);
  // Both parts point into one block: the first lies 12 bytes past the second, which is the
  // buffer's start.
  EXPECT_EQ(static_cast<BYTE*>(p2) + 12, static_cast<BYTE*>(p1));
  EXPECT_EQ(DS_OK, b->Unlock(p1, n1, p2, n2));
  BYTE elsewhere[4];
  // Unlock checks what it gets against the lock: a pointer from elsewhere or a count one byte
  // larger is refused.
  EXPECT_EQ(DSERR_INVALIDPARAM, b->Unlock(elsewhere, 4, nullptr, 0));
  EXPECT_EQ(DSERR_INVALIDPARAM, b->Unlock(p1, n1 + 1, nullptr, 0));

  // The whole buffer, from the offset on.
  ASSERT_EQ(DS_OK, b->Lock(6, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER));
  // DSBLOCK_ENTIREBUFFER ignores the length 0 and locks all 16 bytes: 10 from offset 6 to the end,
  // 6 wrapped from the start.
  EXPECT_EQ(10u, n1);
  EXPECT_EQ(6u, n2);
  // Offset 16 is past the end, 17 bytes exceed the buffer, and a wrapping range with no second
  // pointer is refused.
  EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(16, 1, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(0, 17, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(12, 8, &p1, &n1, nullptr, nullptr, 0));
}

TEST_F(AudioMixer, CreateSoundBufferRefusesWhatTheMixerCannotPlay) {
  struct Case {
    const char* what;
    WAVEFORMATEX format;
    DWORD bytes;
    HRESULT expected;
  };
  WAVEFORMATEX wrongBlock = Pcm(2, 44100, 16);
  // Two bytes a block for stereo 16-bit, which needs four.
  wrongBlock.nBlockAlign = 2;
  WAVEFORMATEX notPcm = Pcm(1, 44100, 16);
  notPcm.wFormatTag = 3;
  // Each case breaks one rule; the last two show that the smallest size and a size not a whole
  // number of blocks are accepted.
  const Case cases[] = {
      {"float samples", notPcm, 64, DSERR_BADFORMAT},
      {"three channels", Pcm(3, 44100, 16), 60, DSERR_BADFORMAT},
      {"24 bits", Pcm(2, 44100, 24), 60, DSERR_BADFORMAT},
      {"no channels", Pcm(0, 44100, 16), 64, DSERR_BADFORMAT},
      {"block of the wrong size", wrongBlock, 64, DSERR_BADFORMAT},
      {"rate too low", Pcm(1, 99, 16), 64, DSERR_BADFORMAT},
      {"rate too high", Pcm(1, 200001, 16), 64, DSERR_BADFORMAT},
      {"too small", Pcm(1, 44100, 16), 3, DSERR_INVALIDPARAM},
      {"too large", Pcm(1, 44100, 16), DSBSIZE_MAX + 1, DSERR_INVALIDPARAM},
      {"smallest", Pcm(2, 44100, 16), DSBSIZE_MIN, DS_OK},
      {"odd size", Pcm(2, 8000, 8), 5, DS_OK},
  };
  for (const Case& c : cases) {
    WAVEFORMATEX f = c.format;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_STATIC;
    desc.dwBufferBytes = c.bytes;
    desc.lpwfxFormat = &f;
    // Preset non-null so the check below sees it cleared on each failure.
    IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
    EXPECT_EQ(c.expected, ds_->CreateSoundBuffer(&desc, &b, nullptr)) << c.what;
    EXPECT_EQ(c.expected == DS_OK, b != nullptr) << c.what;
    if (b != nullptr) b->Release();
  }

  DSBUFFERDESC desc = {};
  IDirectSoundBuffer* b = nullptr;
  // desc is all zero, and a dwSize of 0 is refused.
  EXPECT_EQ(DSERR_INVALIDPARAM, ds_->CreateSoundBuffer(&desc, &b, nullptr));  // no size
  desc.dwSize = sizeof desc;
  desc.dwBufferBytes = 64;
  // The size is set now, but lpwfxFormat is still null.
  EXPECT_EQ(DSERR_INVALIDPARAM, ds_->CreateSoundBuffer(&desc, &b, nullptr));  // no format
  EXPECT_EQ(DSERR_INVALIDPARAM, ds_->CreateSoundBuffer(nullptr, &b, nullptr));
}

TEST_F(AudioMixer, PrimaryBufferTakesTheFormatAtThePriorityLevel) {
  DSBUFFERDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  IDirectSoundBuffer* primary = nullptr;
  // A primary buffer is made with no byte size and no format.
  ASSERT_EQ(DS_OK, ds_->CreateSoundBuffer(&desc, &primary, nullptr));
  IDirectSoundBuffer* again = nullptr;
  ASSERT_EQ(DS_OK, ds_->CreateSoundBuffer(&desc, &again, nullptr));
  // Asking again gives the same object with a reference of its own, released right after.
  EXPECT_EQ(primary, again);
  again->Release();

  const WAVEFORMATEX cd = Pcm(2, 44100, 16);
  WAVEFORMATEX bad = cd;
  bad.nAvgBytesPerSec = 0;
  bad.nBlockAlign = 3;
  // A block of 3 bytes does not match stereo 16-bit.
  EXPECT_EQ(DSERR_BADFORMAT, primary->SetFormat(&bad));
  EXPECT_EQ(DS_OK, primary->SetFormat(&cd));
  ASSERT_EQ(DS_OK, ds_->SetCooperativeLevel(kWindow, DSSCL_NORMAL));
  // At the normal level SetFormat refuses even a valid format.
  EXPECT_EQ(DSERR_PRIOLEVELNEEDED, primary->SetFormat(&cd));
  primary->Release();

  desc.dwBufferBytes = 64;
  IDirectSoundBuffer* b = nullptr;
  // desc still asks for the primary buffer, and a primary buffer with a byte size is refused.
  EXPECT_EQ(DSERR_INVALIDPARAM, ds_->CreateSoundBuffer(&desc, &b, nullptr));
  EXPECT_EQ(DSERR_INVALIDPARAM, ds_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY));
  // 9 is not a level the device accepts.
  EXPECT_EQ(DSERR_INVALIDPARAM, ds_->SetCooperativeLevel(kWindow, 9));
}

TEST(AudioDevice, CreateTakesOnlyTheDefaultDevice) {
  platform::audio::SetOutput(Output::Null);
  // Preset non-null so the test sees it cleared when creation fails.
  IDirectSound* ds = reinterpret_cast<IDirectSound*>(1);
  const platform::audio::ComGuid other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // Only a null GUID, the default device, is accepted; any other id reports no driver.
  EXPECT_EQ(DSERR_NODRIVER, DirectSoundCreate(&other, &ds, nullptr));
  EXPECT_EQ(nullptr, ds);
  EXPECT_EQ(DSERR_INVALIDPARAM, DirectSoundCreate(nullptr, nullptr, nullptr));
}

TEST(AudioDevice, WithoutASoundDeviceTheDeviceOutputStillKeepsTime) {
  // SDL's silent driver stands in for a missing device: a one-shot ends in
  // real time, and the null sink hears nothing of it.
  platform::audio::SetOutput(Output::Device);
  // Set before DirectSoundCreate opens the device output, and restored when the test ends.
  orvtest::ScopedEnv silent("SDL_AUDIODRIVER", "dummy");  // never the real device in a test
  IDirectSound* ds = nullptr;
  ASSERT_EQ(DS_OK, DirectSoundCreate(nullptr, &ds, nullptr));
  WAVEFORMATEX f = Pcm(1, 44100, 16);
  DSBUFFERDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_STATIC;
  desc.dwBufferBytes = 4410 * 2;  // 0.1 s
  desc.lpwfxFormat = &f;
  IDirectSoundBuffer* b = nullptr;
  ASSERT_EQ(DS_OK, ds->CreateSoundBuffer(&desc, &b, nullptr));
  b->Play(0, 0, 0);
  SHORT out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  // The null sink is rendered to show it does not carry what plays on the device output: its first
  // sample is overwritten with 0.
  platform::audio::RenderNullSink(out, 4);
  EXPECT_EQ(0, out[0]);
  DWORD status = DSBSTATUS_PLAYING;
  // Polls every 10 ms for up to 5 s, until the 0.1 s one-shot reports it has stopped.
  for (int i = 0; i < 500 && (status & DSBSTATUS_PLAYING) != 0; ++i) {
    usleep(10000);
    b->GetStatus(&status);
  }
  EXPECT_EQ(0u, status);
  b->Release();
  ds->Release();
  // Back to the null sink so later tests in the process do not use the device output.
  platform::audio::SetOutput(Output::Null);
}

}  // namespace
