// A MIDI file: the header chunk "MThd" (format, track count, division),
// then track chunks "MTrk" of events, each after a variable-length delta
// time in ticks. Only the delta times, the tempo events (meta 0x51, three
// bytes of microseconds per quarter note) and the lengths of the other
// events matter here.
//
// Limits: lengths are checked against the file's end, never trusted.
// Depends on: MidiFile.h.
#include "platform/audio/MidiFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {
namespace audio {

namespace {

// Microseconds per quarter note until the first tempo event.
constexpr uint32_t kDefaultTempo = 500000;

struct TempoChange {
  uint64_t tick;
  uint32_t tempo;
};

class Reader {
 public:
  Reader(const BYTE* p, size_t n) : p_(p), end_(p + n) {}
  size_t left() const { return static_cast<size_t>(end_ - p_); }
  bool Byte(BYTE* b) {
    if (p_ == end_) return false;
    *b = *p_++;
    return true;
  }
  bool Peek(BYTE* b) const {
    if (p_ == end_) return false;
    *b = *p_;
    return true;
  }
  bool Skip(size_t n) {
    if (left() < n) return false;
    p_ += n;
    return true;
  }
  bool Big(int bytes, uint32_t* v) {
    if (left() < static_cast<size_t>(bytes)) return false;
    *v = 0;
    for (int i = 0; i < bytes; ++i) *v = (*v << 8) | *p_++;
    return true;
  }
  // A variable-length number: seven bits a byte, at most four bytes.
  bool Variable(uint32_t* v) {
    *v = 0;
    for (int i = 0; i < 4; ++i) {
      BYTE b;
      if (!Byte(&b)) return false;
      *v = (*v << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  const BYTE* here() const { return p_; }

 private:
  const BYTE* p_;
  const BYTE* end_;
};

// Reads one track's events; its length in ticks and its tempo changes.
bool ReadTrack(Reader r, uint64_t* ticks, std::vector<TempoChange>* tempos) {
  uint64_t tick = 0;
  BYTE running = 0;
  while (r.left() > 0) {
    uint32_t delta;
    if (!r.Variable(&delta)) return false;
    tick += delta;
    BYTE status;
    if (!r.Peek(&status)) return false;
    if (status & 0x80) {
      r.Skip(1);
    } else {
      if (running == 0) return false;  // data byte without a status
      status = running;
    }
    if (status == 0xFF) {
      BYTE type;
      uint32_t length;
      if (!r.Byte(&type) || !r.Variable(&length)) return false;
      if (type == 0x51 && length == 3) {
        uint32_t tempo;
        if (!r.Big(3, &tempo) || tempo == 0) return false;
        tempos->push_back({tick, tempo});
      } else if (!r.Skip(length)) {
        return false;
      }
      running = 0;
      if (type == 0x2F) break;  // end of track
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t length;
      if (!r.Variable(&length) || !r.Skip(length)) return false;
      running = 0;
    } else if (status >= 0xF0) {
      return false;  // system messages other than these do not belong in a file
    } else {
      const BYTE kind = status & 0xF0;
      if (!r.Skip(kind == 0xC0 || kind == 0xD0 ? 1 : 2)) return false;
      running = status;
    }
  }
  *ticks = tick;
  return true;
}

// Seconds of `ticks` ticks with these tempo changes (sorted by tick).
double Seconds(uint64_t ticks, const std::vector<TempoChange>& tempos, double ticksPerQuarter) {
  double seconds = 0;
  uint64_t at = 0;
  uint32_t tempo = kDefaultTempo;
  for (const TempoChange& t : tempos) {
    if (t.tick >= ticks) break;
    seconds += static_cast<double>(t.tick - at) * tempo / 1e6 / ticksPerQuarter;
    at = t.tick;
    tempo = t.tempo;
  }
  return seconds + static_cast<double>(ticks - at) * tempo / 1e6 / ticksPerQuarter;
}

}  // namespace

bool MidiPlayingTime(const BYTE* data, size_t size, double* seconds) {
  Reader r(data, size);
  uint32_t id, length, format, tracks, division;
  if (!r.Big(4, &id) || id != 0x4D546864 /* "MThd" */ || !r.Big(4, &length) || length < 6) return false;
  if (!r.Big(2, &format) || !r.Big(2, &tracks) || !r.Big(2, &division) || !r.Skip(length - 6)) return false;
  if (format > 2 || tracks == 0 || (format == 0 && tracks != 1)) return false;
  // Ticks per quarter note, or SMPTE frames a second times ticks a frame:
  // ticks that are fixed fractions of a second, whatever the tempo.
  double ticksPerQuarter;
  bool smpte = false;
  if (division & 0x8000) {
    const int fps = -static_cast<int8_t>(division >> 8);
    const int perFrame = division & 0xFF;
    if (fps <= 0 || perFrame == 0) return false;
    ticksPerQuarter = (fps == 29 ? 29.97 : fps) * perFrame;
    smpte = true;
  } else {
    if (division == 0) return false;
    ticksPerQuarter = division;
  }

  std::vector<TempoChange> tempos;  // of the whole file (formats 0 and 1)
  uint64_t longest = 0;
  double total = 0;  // format 2: track after track
  uint32_t found = 0;
  while (found < tracks) {
    uint32_t chunk, chunkSize;
    if (!r.Big(4, &chunk) || !r.Big(4, &chunkSize) || r.left() < chunkSize) return false;
    const BYTE* body = r.here();
    r.Skip(chunkSize);
    if (chunk != 0x4D54726B /* "MTrk" */) continue;  // other chunks are skipped
    ++found;
    uint64_t ticks = 0;
    std::vector<TempoChange> own;
    if (!ReadTrack(Reader(body, chunkSize), &ticks, &own)) return false;
    if (format == 2) {
      total += smpte ? static_cast<double>(ticks) / ticksPerQuarter : Seconds(ticks, own, ticksPerQuarter);
    } else {
      tempos.insert(tempos.end(), own.begin(), own.end());
      longest = std::max(longest, ticks);
    }
  }
  if (format != 2) {
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    total = smpte ? static_cast<double>(longest) / ticksPerQuarter : Seconds(longest, tempos, ticksPerQuarter);
  }
  *seconds = total;
  return true;
}

}  // namespace audio
}  // namespace platform
