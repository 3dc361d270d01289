// The software mixer behind DirectSound's secondary buffers (internal to
// platform/audio).
//
// A Voice is the sound of one buffer: its PCM bytes, its format and where
// it plays. The mixer holds the playing voices and mixes them into 44.1 kHz
// 16-bit stereo frames for whatever pulls: the SDL post-mix callback on the
// audio thread, or a test through the null sink. Every field that moves
// while a voice plays is guarded by the mixer's lock; the PCM bytes are
// read without it, as a sound card reads a buffer it plays.
//
// Limits: output is fixed at 44.1 kHz 16-bit stereo.
// Depends on: audio.h.
#pragma once

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio.h"

namespace platform {
namespace audio {

// Whether `format` is one the mixer plays: PCM, 1 or 2 channels, 8 or 16
// bits, a block of channels x bytes, a rate in the DirectSound range.
bool IsPlayableFormat(const WAVEFORMATEX& format);

// Hundredths of a decibel (-10000 .. 0) to a gain in 1/65536.
DWORD VolumeToGain(LONG volume);

class Voice {
 public:
  // The bytes start zeroed; `data()` is null when they could not be had.
  Voice(const WAVEFORMATEX& format, DWORD bytes);
  ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  BYTE* data() const { return data_; }
  DWORD bytes() const { return bytes_; }
  const WAVEFORMATEX& format() const { return format_; }
  DWORD frames() const { return frames_; }

 private:
  friend class Mixer;
  BYTE* data_;
  DWORD bytes_;
  WAVEFORMATEX format_;
  DWORD frames_;  // whole frames in the bytes
  // Guarded by the mixer's lock.
  bool playing_ = false;
  bool looping_ = false;
  DWORD frame_ = 0;     // source frame now playing
  DWORD fraction_ = 0;  // 0 .. kMixRate - 1: how far towards the next frame
  DWORD gain_ = 65536;
  LONG volume_ = 0;
};

class Mixer {
 public:
  static Mixer& Instance();

  void Play(const std::shared_ptr<Voice>& voice, bool looping);
  void Stop(Voice& voice);
  // Stops it and forgets it (the buffer goes).
  void Remove(Voice& voice);
  bool IsPlaying(Voice& voice, bool* looping);
  DWORD Position(Voice& voice);  // in bytes
  void SetPosition(Voice& voice, DWORD bytes);
  void SetVolume(Voice& voice, LONG volume);
  LONG Volume(Voice& voice);

  // Adds the next `frames` frames of every playing voice to `samples`
  // (stereo, interleaved), saturating.
  void MixInto(SHORT* samples, DWORD frames);

 private:
  Mixer() = default;
  void MixVoice(Voice& voice, int* sums, DWORD frames);

  std::mutex mutex_;
  std::vector<std::shared_ptr<Voice>> playing_;
  std::vector<int> sums_;
};

}  // namespace audio
}  // namespace platform
