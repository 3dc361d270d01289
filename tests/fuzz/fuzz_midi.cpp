// Reads the playing time of untrusted MIDI files.
#include <cstdint>

#include "platform/audio/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  double seconds = 0;
  platform::audio::MidiPlayingTime(data, size, &seconds);
  return 0;
}
