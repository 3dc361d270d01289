// The playing time of a Standard MIDI File (internal to platform/audio):
// the media player does not tell it for MIDI, and a media graph needs it
// for its duration and position.
//
// Limits: the playing time only; nothing is played here.
// Depends on: WinTypes.h.
#pragma once

#include <cstddef>

#include "platform/core/WinTypes.h"

namespace platform {
namespace audio {

// Seconds from the first event to the last one of the longest track
// (format 0 and 1; the tracks of format 2 play one after another), with
// the tempo changes of the file. False when the bytes are not a whole,
// well-formed MIDI file.
bool MidiPlayingTime(const BYTE* data, size_t size, double* seconds);

}  // namespace audio
}  // namespace platform
