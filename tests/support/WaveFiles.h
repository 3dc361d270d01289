// RIFF WAV files made by tests: a format chunk and a data chunk, with
// room to add chunks, cut the file or spoil fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvtest {

// Little-endian bytes of a value.
inline std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// One chunk: id, size, data and the pad byte of an odd size.
inline std::string Chunk(const std::string& id, const std::string& data) {
  std::string s = id + Le(static_cast<uint32_t>(data.size()), 4) + data;
  if (data.size() % 2 != 0) s.push_back('\0');
  return s;
}

// The 16 bytes of a PCM format chunk's data.
inline std::string PcmFormat(int channels, int rate, int bits) {
  const int block = channels * bits / 8;
  return Le(1, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2);
}

// PCM sample bytes: 16-bit values as they are, 8-bit values as their top
// byte made unsigned (so -32768..32767 covers both).
inline std::string PcmSamples(const std::vector<int>& samples, int bits) {
  std::string s;
  for (int v : samples) {
    if (bits == 8) {
      s.push_back(static_cast<char>((v >> 8) + 128));
    } else {
      s += Le(static_cast<uint32_t>(v) & 0xFFFF, 2);
    }
  }
  return s;
}

// A RIFF file of form WAVE around the chunks given.
inline std::string Riff(const std::string& chunks, const std::string& form = "WAVE") {
  return "RIFF" + Le(static_cast<uint32_t>(4 + chunks.size()), 4) + form + chunks;
}

// A whole WAV file of interleaved samples.
inline std::string WaveFile(int channels, int rate, int bits, const std::vector<int>& samples) {
  return Riff(Chunk("fmt ", PcmFormat(channels, rate, bits)) + Chunk("data", PcmSamples(samples, bits)));
}

}  // namespace orvtest
