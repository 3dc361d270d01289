// The software mixer: voices, their positions, and mixing them into output
// frames.
//
// Limits: rate conversion is linear interpolation; sums saturate.
// Depends on: Mixer.h.
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace audio {

// Accepts PCM only, mono or stereo, 8 or 16 bits, a block size matching those (16-bit stereo needs
// 4), and a rate within the DirectSound bounds.
bool IsPlayableFormat(const WAVEFORMATEX& f) {
  if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f.nChannels != 1 && f.nChannels != 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
  return f.nSamplesPerSec >= DSBFREQUENCY_MIN && f.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

// Converts hundredths of a decibel to a gain where 65536 is unity. For -600: 65536 × 10^(-0.3) ≈
// 32846, about half.
DWORD VolumeToGain(LONG volume) {
  if (volume >= DSBVOLUME_MAX) return 65536;
  if (volume <= DSBVOLUME_MIN) return 0;
  return static_cast<DWORD>(std::lround(65536.0 * std::pow(10.0, volume / 2000.0)));
}

// The data is zero-filled; calloc failure leaves it null. The frame count rounds down: 1001 bytes
// at 4 bytes a frame give 250 frames, and the last byte never plays.
Voice::Voice(const WAVEFORMATEX& format, DWORD bytes)
    : data_(static_cast<BYTE*>(std::calloc(bytes, 1))),
      bytes_(bytes),
      format_(format),
      frames_(format.nBlockAlign != 0 ? bytes / format.nBlockAlign : 0) {}

Voice::~Voice() { std::free(data_); }

Mixer& Mixer::Instance() {
  // Never destroyed: buffers of objects that live until the process ends
  // (a library's globals) still reach it while they go.
  static Mixer* mixer = new Mixer;
  return *mixer;
}

// The shared pointer in the playing list keeps the voice alive while it plays. A voice already
// playing only gets its looping flag updated.
void Mixer::Play(const std::shared_ptr<Voice>& voice, bool looping) {
  std::lock_guard<std::mutex> lock(mutex_);
  voice->looping_ = looping;
  if (voice->playing_) return;
  voice->playing_ = true;
  playing_.push_back(voice);
}

// Only the playing flag and the list entry change; frame_ and fraction_ stay.
void Mixer::Stop(Voice& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  voice.playing_ = false;
  playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                [&](const std::shared_ptr<Voice>& v) { return v.get() == &voice; }),
                 playing_.end());
}

void Mixer::Remove(Voice& voice) { Stop(voice); }

bool Mixer::IsPlaying(Voice& voice, bool* looping) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (looping != nullptr) *looping = voice.looping_;
  return voice.playing_;
}

DWORD Mixer::Position(Voice& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Clamped to the frame count and returned in bytes.
  return std::min(voice.frame_, voice.frames_) * voice.format_.nBlockAlign;
}

void Mixer::SetPosition(Voice& voice, DWORD bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Rounds down to a frame and drops the fractional step: 1003 bytes at 4 bytes a frame give frame
  // 250.
  voice.frame_ = std::min(bytes / voice.format_.nBlockAlign, voice.frames_);
  voice.fraction_ = 0;
}

void Mixer::SetVolume(Voice& voice, LONG volume) {
  // The gain is computed before the lock is taken, keeping the pow call out of the locked section.
  const DWORD gain = VolumeToGain(volume);
  std::lock_guard<std::mutex> lock(mutex_);
  voice.volume_ = volume;
  voice.gain_ = gain;
}

LONG Mixer::Volume(Voice& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  return voice.volume_;
}

namespace {

// One sample of channel `channel` (0 left, 1 right; mono answers both) of
// frame `frame`, as a signed 16-bit value.
inline int Sample(const Voice& v, DWORD frame, int channel) {
  const WAVEFORMATEX& f = v.format();
  const BYTE* p = v.data() + static_cast<size_t>(frame) * f.nBlockAlign;
  const int c = f.nChannels == 2 ? channel : 0;
  if (f.wBitsPerSample == 8) return (static_cast<int>(p[c]) - 128) * 256;
  int16_t s;
  std::memcpy(&s, p + 2 * c, sizeof s);
  return s;
}

}  // namespace

// Steps through the voice at its own rate. fraction_ counts in units of 1/kMixRate of a source
// frame: each output frame adds the voice's rate. At half of kMixRate, every source frame is used
// twice, the second time halfway to the next.
void Mixer::MixVoice(Voice& v, int* sums, DWORD frames) {
  const DWORD rate = v.format_.nSamplesPerSec;
  const int64_t gain = v.gain_;
  // True while there is a frame to play; a one-shot buffer that played to
  // its end stops at its start.
  auto wrap = [&v]() {
    if (v.frame_ < v.frames_) return true;
    if (v.looping_ && v.frames_ != 0) {
      v.frame_ %= v.frames_;
      return true;
    }
    v.playing_ = false;
    v.frame_ = 0;
    v.fraction_ = 0;
    return false;
  };
  if (!wrap()) return;
  for (DWORD i = 0; i < frames; ++i) {
    DWORD next = v.frame_ + 1;
    // At the last frame, a looping voice interpolates toward frame 0; a one-shot voice holds its
    // last sample.
    if (next >= v.frames_) next = v.looping_ ? 0 : v.frame_;
    for (int c = 0; c < 2; ++c) {
      int64_t s = Sample(v, v.frame_, c);
      if (v.fraction_ != 0) {
        // Linear interpolation between this frame and the next, weighted by fraction_.
        s += (static_cast<int64_t>(Sample(v, next, c)) - s) * v.fraction_ / kMixRate;
      }
      // Rounds to the nearest value after scaling.
      if (gain != 65536) s = (s * gain + 32768) >> 16;
      // Sums stay unclamped here, so several loud voices can exceed 16 bits until MixInto
      // saturates.
      sums[2 * i + c] += static_cast<int>(s);
    }
    v.fraction_ += rate;
    v.frame_ += v.fraction_ / kMixRate;
    v.fraction_ %= kMixRate;
    if (!wrap()) return;
  }
}

void Mixer::MixInto(SHORT* samples, DWORD frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With nothing playing, the caller's samples are left untouched.
  if (playing_.empty()) return;
  sums_.assign(static_cast<size_t>(frames) * 2, 0);
  for (const std::shared_ptr<Voice>& v : playing_) MixVoice(*v, sums_.data(), frames);
  // Voices that reached their end during this mix leave the list.
  playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                [](const std::shared_ptr<Voice>& v) { return !v->playing_; }),
                 playing_.end());
  for (size_t i = 0; i < sums_.size(); ++i) {
    // Adds to the samples already in the output rather than replacing them, then clamps to the
    // 16-bit range.
    const int s = sums_[i] + samples[i];
    samples[i] = static_cast<SHORT>(std::clamp(s, -32768, 32767));
  }
}

}  // namespace audio
}  // namespace platform
