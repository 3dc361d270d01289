// Where the mixer's frames go and the SDL2 audio that media need (internal
// to platform/audio).
//
// Locks, always taken in this order and never the other way: the output
// lock (here), SDL's audio lock (taken by every Mix_* call and held around
// the post-mix callback and the music-finished hook), the media lock, the
// mixer's lock. So no Mix_* call is made while the media or mixer lock is
// held.
//
// Limits: one output per process.
// Depends on: SDL2, SDL2_mixer; audio.h.
#pragma once

#include "platform/audio/audio.h"

namespace platform {
namespace audio {

// Counted by the DirectSound devices: with the Device output, SDL2 audio
// with the mixer as its post-mix; with the null sink, nothing to open.
// False when no output opens.
bool AcquireMixerOutput();
void ReleaseMixerOutput();

// Counted by the media graphs that hold a file: SDL2 audio with
// SDL2_mixer's music player (on SDL's silent device for the null sink).
bool AcquireMediaOutput();
void ReleaseMediaOutput();

// SDL2_mixer's music-finished hook lands here (MediaGraph.cpp); it runs
// under SDL's audio lock.
void OnMusicFinished();

}  // namespace audio
}  // namespace platform
