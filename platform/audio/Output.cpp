// The mixer's output: SDL2 audio with the post-mix callback, or the null sink
// tests pull from.
//
// Limits: one output per process; SDL's silent device stands in when no sound
//   device opens.
// Depends on: SDL2, SDL2_mixer; Mixer.h.
#include "platform/audio/Output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <mutex>

#include "platform/audio/Mixer.h"

namespace platform {
namespace audio {

namespace {

struct OutputState {
  std::mutex mutex;
  Output choice = Output::Device;
  int mixerUsers = 0;
  int sdlUsers = 0;
  bool sdlOpen = false;
  bool sdlSilent = false;  // opened on SDL's dummy driver
  bool postMix = false;
};

OutputState& State() {
  // Never destroyed, like the mixer: objects that live until the process
  // ends release their output while statics go.
  static OutputState* state = new OutputState;
  return *state;
}

void SDLCALL PostMix(void*, Uint8* stream, int bytes) {
  Mixer::Instance().MixInto(reinterpret_cast<SHORT*>(stream), static_cast<DWORD>(bytes) / 4);
}

void SDLCALL MusicFinished() { OnMusicFinished(); }

bool TryOpenSdl(const char* driver) {
  if (driver != nullptr) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  } else {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudioDevice(static_cast<int>(kMixRate), AUDIO_S16SYS, static_cast<int>(kMixChannels), 1024, nullptr,
                          0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// Opens SDL2 audio for one more user; the state's lock is held.
bool OpenSdl(OutputState& s) {
  if (!s.sdlOpen) {
    const bool silent = s.choice == Output::Null;
    if (!silent && TryOpenSdl(nullptr)) {
      s.sdlSilent = false;
    } else if (TryOpenSdl("dummy")) {
      s.sdlSilent = true;
    } else {
      return false;
    }
    s.sdlOpen = true;
    Mix_HookMusicFinished(MusicFinished);
  }
  ++s.sdlUsers;
  return true;
}

void CloseSdl(OutputState& s) {
  if (--s.sdlUsers > 0) return;
  Mix_HookMusicFinished(nullptr);
  Mix_SetPostMix(nullptr, nullptr);
  s.postMix = false;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.sdlOpen = false;
}

}  // namespace

void SetOutput(Output output) {
  OutputState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.choice = output;
}

Output GetOutput() {
  OutputState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.choice;
}

bool AcquireMixerOutput() {
  OutputState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.mixerUsers == 0 && s.choice == Output::Device) {
    if (!OpenSdl(s)) return false;
    Mix_SetPostMix(PostMix, nullptr);
    s.postMix = true;
  }
  ++s.mixerUsers;
  return true;
}

void ReleaseMixerOutput() {
  OutputState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.mixerUsers == 0 || --s.mixerUsers > 0) return;
  if (s.postMix) {
    Mix_SetPostMix(nullptr, nullptr);
    s.postMix = false;
    CloseSdl(s);
  }
}

bool AcquireMediaOutput() {
  OutputState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return OpenSdl(s);
}

void ReleaseMediaOutput() {
  OutputState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.sdlUsers > 0) CloseSdl(s);
}

void RenderNullSink(SHORT* samples, DWORD frames) {
  OutputState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (DWORD i = 0; i < frames * kMixChannels; ++i) samples[i] = 0;
  if (s.postMix || s.choice != Output::Null) return;
  Mixer::Instance().MixInto(samples, frames);
}

}  // namespace audio
}  // namespace platform
