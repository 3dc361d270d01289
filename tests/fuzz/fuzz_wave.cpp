// Reads untrusted WAV files as the sound code does (RIFF form WAVE, the
// format, the data chunk), then plays what loads through the mixer into
// the null sink.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace {

void PlayThroughMixer(HMMIO h, const WAVEFORMATEX& format, DWORD bytes, bool looping) {
  static IDirectSound* ds = [] {
    platform::audio::SetOutput(platform::audio::Output::Null);
    IDirectSound* d = nullptr;
    DirectSoundCreate(nullptr, &d, nullptr);
    return d;
  }();
  if (ds == nullptr) return;
  WAVEFORMATEX f = format;
  DSBUFFERDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
  desc.dwBufferBytes = bytes;
  desc.lpwfxFormat = &f;
  IDirectSoundBuffer* buffer = nullptr;
  if (ds->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) return;
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  if (buffer->Lock(0, bytes, &p1, &n1, &p2, &n2, 0) == DS_OK) {
    mmioRead(h, static_cast<char*>(p1), static_cast<LONG>(n1));
    buffer->Unlock(p1, n1, p2, n2);
  }
  buffer->SetVolume(-static_cast<LONG>(format.cbSize % 10001));
  buffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0);
  std::vector<SHORT> out(2 * 1024);
  platform::audio::RenderNullSink(out.data(), 1024);
  buffer->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_wave_" + std::to_string(getpid()) + ".wav";
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  fwrite(data, 1, size, out);
  fclose(out);

  HMMIO h = mmioOpen(path.c_str(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (h != nullptr) {
    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    MMCKINFO fmt = {};
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    MMCKINFO chunk = {};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    WAVEFORMATEX format = {};
    if (mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR &&
        mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR &&
        mmioRead(h, reinterpret_cast<char*>(&format), sizeof format) == sizeof format &&
        mmioAscend(h, &fmt, 0) == MMSYSERR_NOERROR &&
        mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR) {
      // A size beyond the input cannot read whole; the mixer still gets
      // the buffer, kept small.
      const DWORD bytes = chunk.cksize <= size ? chunk.cksize : static_cast<DWORD>(size);
      PlayThroughMixer(h, format, bytes, (chunk.cksize & 1) != 0);
    }
    // Whatever else the file holds, chunk by chunk.
    MMCKINFO any = {};
    for (int i = 0; i < 64 && mmioDescend(h, &any, &riff, 0) == MMSYSERR_NOERROR; ++i) {
      char scratch[16];
      mmioRead(h, scratch, sizeof scratch);
      mmioAscend(h, &any, 0);
    }
    mmioClose(h, 0);
  }
  unlink(path.c_str());
  return 0;
}
