// Reading RIFF WAV files through the multimedia-file calls.
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"
#include "tests/support/WaveFiles.h"

namespace {

using orvtest::Chunk;
using orvtest::Le;
using orvtest::PcmFormat;
using orvtest::Riff;

// What the sound code does with a WAV file: the RIFF chunk of form WAVE,
// the format (18 bytes), the data chunk and its bytes.
struct Wave {
  // Every result starts at 1 and is overwritten only when its step runs, so the malformed-file
  // cases can expect 1 for each descent that follows one that failed.
  MMRESULT riff = 1, fmt = 1, data = 1;
  // Starts at -2 so a read that never ran differs from a failed one, since mmioRead gives -1 on
  // error.
  LONG formatRead = -2;
  WAVEFORMATEX format = {};
  MMCKINFO dataChunk = {};
  std::string bytes;  // what a read of the data chunk's size gave
};

// Opens the file by its system path and descends to the RIFF chunk of form WAVE, then to its fmt
// chunk and then to its data chunk, each step only after the one before succeeded. It records each
// step's result in a Wave, and a failure leaves the later fields at their start values.
Wave ReadWave(const std::string& osPath) {
  Wave w;
  HMMIO h = mmioOpen(platform::ToSystemPath(osPath).c_str(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  EXPECT_NE(nullptr, h);
  // Without a handle every field keeps its start value; the EXPECT_NE above has already failed the
  // test.
  if (h == nullptr) return w;
  MMCKINFO riff = {};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  w.riff = mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF);
  if (w.riff == MMSYSERR_NOERROR) {
    MMCKINFO fmt = {};
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    // Giving &riff as the parent limits the search to the RIFF chunk's declared size, so in "RIFF
    // size too small" the fmt chunk, which lies past that size, is not found.
    w.fmt = mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK);
    if (w.fmt == MMSYSERR_NOERROR) {
      // Always asks for a whole WAVEFORMATEX (18 bytes), whatever the chunk's size; a 16-byte
      // chunk lends its last two bytes from whatever follows it.
      w.formatRead = mmioRead(h, reinterpret_cast<char*>(&w.format), sizeof w.format);
      // Ascending moves past the end of the fmt chunk however much was read, so the data search
      // starts at the next chunk.
      mmioAscend(h, &fmt, 0);
      w.dataChunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
      w.data = mmioDescend(h, &w.dataChunk, &riff, MMIO_FINDCHUNK);
      if (w.data == MMSYSERR_NOERROR) {
        // A lying size cannot ask for a huge buffer: the read is capped at 65536 bytes, so "chunk
        // size past the end" and "RIFF size too large" allocate at most 64 KiB.
        std::string buffer(w.dataChunk.cksize < 65536 ? w.dataChunk.cksize : 65536, '\0');
        const LONG n = mmioRead(h, buffer.data(), static_cast<LONG>(buffer.size()));
        // Keeps only what was actually read. In "data cut short" the chunk claims 4000 bytes but
        // the file holds 4, so n is 4. A negative n, an error, gives an empty string.
        w.bytes = buffer.substr(0, n < 0 ? 0 : static_cast<size_t>(n));
      }
    }
  }
  // Close is checked on every path that opened the file, including those where a descent failed.
  EXPECT_EQ(MMSYSERR_NOERROR, mmioClose(h, 0));
  return w;
}

class AudioMmio : public ::testing::Test {
 protected:
  // Writes the bytes under the fixture's temporary folder and returns the full path; a name used
  // again overwrites the previous file.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ / name;
    orvtest::WriteFile(path, bytes);
    return path;
  }
  orvtest::TempDir dir_;
};

TEST_F(AudioMmio, ReadsTheFormatAndDataOfEachPcmKind) {
  struct Case {
    int channels, rate, bits;
  };
  for (const Case& c : {Case{1, 8000, 8}, Case{2, 11025, 8}, Case{1, 22050, 16}, Case{2, 44100, 16},
                        Case{2, 48000, 16}}) {
    // The expected data bytes come from the same sample helper at the case's bit depth; they are
    // compared with the data chunk's size and its contents.
    const std::string samples = orvtest::PcmSamples({-32768, -1, 0, 1, 32767, 1234}, c.bits);
    const Wave w = ReadWave(Write("a.wav", orvtest::WaveFile(c.channels, c.rate, c.bits, {-32768, -1, 0, 1, 32767, 1234})));
    ASSERT_EQ(MMSYSERR_NOERROR, w.data) << c.rate;
    EXPECT_EQ(18, w.formatRead);
    EXPECT_EQ(WAVE_FORMAT_PCM, w.format.wFormatTag);
    EXPECT_EQ(c.channels, w.format.nChannels);
    EXPECT_EQ(static_cast<DWORD>(c.rate), w.format.nSamplesPerSec);
    // Bytes per frame: for example, 2 channels of 16 bits give 2 * 16 / 8 = 4.
    EXPECT_EQ(c.channels * c.bits / 8, w.format.nBlockAlign);
    EXPECT_EQ(c.bits, w.format.wBitsPerSample);
    EXPECT_EQ(samples.size(), w.dataChunk.cksize);
    EXPECT_EQ(samples, w.bytes);
  }
}

TEST_F(AudioMmio, SkipsOtherChunksAndTheirPadBytes) {
  const std::string data = orvtest::PcmSamples({7, 8, 9}, 16);
  // A LIST chunk of 14 bytes comes before the fmt chunk. The fmt chunk carries 18 bytes with
  // cbSize 0. The one-byte "odd " chunk needs a pad byte, and a fact chunk sits between it and the
  // data. Every search must step over all of these.
  const std::string file =
      Riff(Chunk("LIST", "INFOISFT" + Le(3, 4) + "ab") + Chunk("fmt ", PcmFormat(1, 22050, 16) + Le(0, 2)) +
           Chunk("odd ", "x") + Chunk("fact", Le(3, 4)) + Chunk("data", data));
  const Wave w = ReadWave(Write("chunks.wav", file));
  ASSERT_EQ(MMSYSERR_NOERROR, w.data);
  EXPECT_EQ(22050u, w.format.nSamplesPerSec);
  EXPECT_EQ(0, w.format.cbSize);
  EXPECT_EQ(data, w.bytes);

  // The data offset and size describe the chunk; ascending lands after it.
  HMMIO h = mmioOpen(platform::ToSystemPath(dir_ / "chunks.wav").c_str(), nullptr, MMIO_READ);
  ASSERT_NE(nullptr, h);
  MMCKINFO riff = {};
  ASSERT_EQ(MMSYSERR_NOERROR, mmioDescend(h, &riff, nullptr, 0));
  EXPECT_EQ(mmioFOURCC('R', 'I', 'F', 'F'), riff.ckid);
  EXPECT_EQ(mmioFOURCC('W', 'A', 'V', 'E'), riff.fccType);
  // The RIFF header is 4 bytes of id and 4 of size, so its data starts at offset 8, and cksize
  // counts every byte after those 8.
  EXPECT_EQ(8u, riff.dwDataOffset);
  EXPECT_EQ(file.size() - 8, riff.cksize);
  MMCKINFO list = {};
  // For a LIST chunk the form type is read with the header, which leaves the position on the first
  // four payload bytes, "ISFT".
  ASSERT_EQ(MMSYSERR_NOERROR, mmioDescend(h, &list, &riff, 0));
  EXPECT_EQ(mmioFOURCC('I', 'N', 'F', 'O'), list.fccType);
  char id[4];
  EXPECT_EQ(4, mmioRead(h, id, 4));
  EXPECT_EQ("ISFT", std::string(id, 4));
  // Ascending from partway through the LIST chunk skips the rest of it, so the next plain descent
  // lands on the fmt chunk.
  ASSERT_EQ(MMSYSERR_NOERROR, mmioAscend(h, &list, 0));
  MMCKINFO next = {};
  ASSERT_EQ(MMSYSERR_NOERROR, mmioDescend(h, &next, &riff, 0));
  EXPECT_EQ(mmioFOURCC('f', 'm', 't', ' '), next.ckid);
  mmioClose(h, 0);
}

TEST_F(AudioMmio, MalformedFilesFailWhereTheSoundCodeLooks) {
  const std::string fmt = Chunk("fmt ", PcmFormat(2, 44100, 16));
  const std::string data = Chunk("data", std::string(16, '\x01'));
  struct Case {
    const char* what;
    std::string bytes;
    MMRESULT riff, fmt, data;
    size_t dataBytes;
  };
  // none is the "chunk not found" result; the literal 1 in the table is the start value of a step
  // that never ran.
  const MMRESULT ok = MMSYSERR_NOERROR, none = MMIOERR_CHUNKNOTFOUND;
  // In "chunk size past the end" the junk chunk claims 0xFFFFFFF0 bytes, so stepping over it
  // leaves the file and fmt is not found. In "RIFF size too large" the file's real end bounds the
  // reads, so all 16 data bytes still arrive.
  const Case cases[] = {
      {"empty", "", none, 1, 1, 0},
      {"cut header", "RIFF\x10\0", none, 1, 1, 0},
      {"not RIFF", "RIFX" + Le(4, 4) + "WAVE", none, 1, 1, 0},
      {"another form", Riff(fmt + data, "AVI "), none, 1, 1, 0},
      {"no format", Riff(data), ok, none, 1, 0},
      {"no data", Riff(fmt), ok, ok, none, 0},
      {"data cut short", Riff(fmt + "data" + Le(4000, 4) + "abcd"), ok, ok, ok, 4},
      {"chunk size past the end", Riff(Chunk("junk", "") .substr(0, 4) + Le(0xFFFFFFF0u, 4) + fmt + data), ok, none,
       1, 0},
      {"RIFF size too small", "RIFF" + Le(4, 4) + "WAVE" + fmt + data, ok, none, 1, 0},
      {"RIFF size too large", "RIFF" + Le(0xFFFFFFFFu, 4) + "WAVE" + fmt + data, ok, ok, ok, 16},
      {"data header cut", Riff(fmt) + "dat", ok, ok, none, 0},
  };
  // Every case writes to the same name, bad.wav, and so replaces the previous case's file.
  for (const Case& c : cases) {
    const Wave w = ReadWave(Write("bad.wav", c.bytes));
    EXPECT_EQ(c.riff, w.riff) << c.what;
    EXPECT_EQ(c.fmt, w.fmt) << c.what;
    EXPECT_EQ(c.data, w.data) << c.what;
    EXPECT_EQ(c.dataBytes, w.bytes.size()) << c.what;
  }
}

TEST_F(AudioMmio, AFormatChunkShorterThanTheRecordReadsOnIntoTheNextChunk) {
  // A 16-byte format chunk is read as 18 bytes: the last two come from the
  // next chunk's id, as from a plain file.
  const Wave w = ReadWave(Write("short.wav", orvtest::WaveFile(1, 8000, 8, {0})));
  EXPECT_EQ(18, w.formatRead);
  // The two bytes past the 16-byte chunk are 'd' and 'a' of the following "data" id, read
  // little-endian into cbSize.
  EXPECT_EQ('d' | ('a' << 8), w.format.cbSize);
  // At the file's end a read gives what is left.
  const Wave cut = ReadWave(Write("cut.wav", Riff("fmt " + Le(16, 4) + PcmFormat(1, 8000, 8))));
  EXPECT_EQ(16, cut.formatRead);
}

TEST_F(AudioMmio, OpensBySystemPathForReadingOnly) {
  // The name is GBK in the system and UTF-8 on the disk.
  const std::string folder = platform::ToSystemPath(dir_.path());
  orvtest::WriteFile(platform::MapPath(folder + "\\声音.wav"), orvtest::WaveFile(1, 8000, 8, {0}));
  HMMIO h = mmioOpen((folder + "\\声音.WAV").c_str(), nullptr, MMIO_READ);
  EXPECT_NE(nullptr, h);
  mmioClose(h, 0);
  EXPECT_EQ(nullptr, mmioOpen((folder + "\\missing.wav").c_str(), nullptr, MMIO_READ));
  // Only reading is supported: write and create opens return null even for a file that exists.
  EXPECT_EQ(nullptr, mmioOpen((folder + "\\声音.wav").c_str(), nullptr, MMIO_WRITE));
  EXPECT_EQ(nullptr, mmioOpen((folder + "\\声音.wav").c_str(), nullptr, MMIO_CREATE));
  EXPECT_EQ(nullptr, mmioOpen(nullptr, nullptr, MMIO_READ));
  EXPECT_EQ(MMSYSERR_INVALHANDLE, mmioClose(nullptr, 0));
  EXPECT_EQ(-1, mmioRead(nullptr, nullptr, 1));
}

}  // namespace
