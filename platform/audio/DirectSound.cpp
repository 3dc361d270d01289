// DirectSound on the software mixer: a device object, its primary buffer
// (which only keeps the format asked for: the mixer's own format does not
// change) and static secondary buffers, each a voice of the mixer.
//
// Limits: static secondary buffers only; no effects or 3D.
// Depends on: Mixer.h, Output.h; platform/core.
#include <atomic>
#include <cstring>
#include <memory>

#include "platform/audio/Mixer.h"
#include "platform/audio/Output.h"
#include "platform/audio/audio.h"

namespace platform {
namespace audio {

// GUIDs are equal only when all four fields match; the eight bytes of data4 are compared byte by
// byte.
bool operator==(const ComGuid& a, const ComGuid& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

namespace {

class Device;

// Reference counting shared by the objects below.
template <class Interface>
class Counted : public Interface {
 public:
  // The new count is returned, so a caller can see when the object is gone.
  ULONG AddRef() override { return ++refs_; }
  // Release deletes the object when the count reaches zero, and returns the remaining count; after
  // a zero the caller must not touch the object.
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  // Starts at 1, so the pointer handed out right after new already carries the caller's reference.
  std::atomic<ULONG> refs_{1};
};

// The primary buffer holds no samples: Lock, Unlock and SetCurrentPosition are refused, both
// cursors read zero, and Play and Stop succeed without effect.
class PrimaryBuffer final : public Counted<IDirectSoundBuffer> {
 public:
  explicit PrimaryBuffer(Device* device);
  ~PrimaryBuffer() override;

  HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) override {
    if (play != nullptr) *play = 0;
    if (write != nullptr) *write = 0;
    return DS_OK;
  }
  HRESULT GetVolume(LONG* volume) override {
    if (volume == nullptr) return DSERR_INVALIDPARAM;
    *volume = DSBVOLUME_MAX;
    return DS_OK;
  }
  HRESULT GetStatus(LPDWORD status) override {
    if (status == nullptr) return DSERR_INVALIDPARAM;
    *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;  // the mixer always runs
    return DS_OK;
  }
  HRESULT Lock(DWORD, DWORD, LPVOID*, LPDWORD, LPVOID*, LPDWORD, DWORD) override { return DSERR_INVALIDCALL; }
  HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
  HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
  // Validates and stores the format; nothing else reads it.
  HRESULT SetFormat(LPCWAVEFORMATEX format) override;
  HRESULT SetVolume(LONG) override { return DSERR_CONTROLUNAVAIL; }
  HRESULT Stop() override { return DS_OK; }
  HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }

 private:
  // The constructor takes a reference that the destructor gives back, so the device outlives the
  // buffer.
  Device* device_;
  // Starts as PCM, 2 channels, 22050 samples a second, 16 bits: 4 bytes a frame and 88200 bytes a
  // second.
  WAVEFORMATEX format_;
};

class SecondaryBuffer final : public Counted<IDirectSoundBuffer> {
 public:
  SecondaryBuffer(Device* device, DWORD flags, std::shared_ptr<Voice> voice);
  ~SecondaryBuffer() override;

  // Both cursors are the mixer's one position, so there is no gap between the play cursor and the
  // write cursor.
  HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) override {
    const DWORD position = Mixer::Instance().Position(*voice_);
    if (play != nullptr) *play = position;
    if (write != nullptr) *write = position;
    return DS_OK;
  }
  HRESULT GetVolume(LONG* volume) override {
    if (volume == nullptr) return DSERR_INVALIDPARAM;
    // Volume works only when DSBCAPS_CTRLVOLUME was among the creation flags.
    if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
    *volume = Mixer::Instance().Volume(*voice_);
    return DS_OK;
  }
  HRESULT GetStatus(LPDWORD status) override {
    if (status == nullptr) return DSERR_INVALIDPARAM;
    bool looping = false;
    const bool playing = Mixer::Instance().IsPlaying(*voice_, &looping);
    *status = playing ? (DSBSTATUS_PLAYING | (looping ? DSBSTATUS_LOOPING : 0)) : 0;
    return DS_OK;
  }
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
               DWORD flags) override;
  // The start and priority arguments are ignored. Playing an already-playing buffer only updates
  // its looping flag, and a stopped buffer resumes from its kept position.
  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    Mixer::Instance().Play(voice_, (flags & DSBPLAY_LOOPING) != 0);
    return DS_OK;
  }
  HRESULT SetCurrentPosition(DWORD position) override {
    // The position is a byte offset below the buffer size; the mixer rounds it down to a whole
    // frame.
    if (position >= voice_->bytes()) return DSERR_INVALIDPARAM;
    Mixer::Instance().SetPosition(*voice_, position);
    return DS_OK;
  }
  HRESULT SetFormat(LPCWAVEFORMATEX) override { return DSERR_INVALIDCALL; }
  HRESULT SetVolume(LONG volume) override {
    if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    Mixer::Instance().SetVolume(*voice_, volume);
    return DS_OK;
  }
  HRESULT Stop() override {
    // The position is kept, so a later Play resumes where this stopped.
    Mixer::Instance().Stop(*voice_);
    return DS_OK;
  }
  HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override;

 private:
  // True when [part, part+bytes) lies inside the voice's memory; nullptr passes only with zero
  // bytes. For a 1000-byte buffer with part at offset 900, bytes 100 passes and 101 fails.
  bool Inside(LPVOID part, DWORD bytes) const {
    if (part == nullptr) return bytes == 0;
    const BYTE* p = static_cast<const BYTE*>(part);
    const BYTE* begin = voice_->data();
    return p >= begin && p <= begin + voice_->bytes() &&
           bytes <= static_cast<DWORD>(begin + voice_->bytes() - p);
  }

  Device* device_;
  DWORD flags_;
  // The samples the application writes through Lock; shared with the mixer's playing list.
  std::shared_ptr<Voice> voice_;
};

class Device final : public Counted<IDirectSound> {
 public:
  Device() = default;
  // Gives back the mixer output taken in DirectSoundCreate. Every buffer holds a device reference,
  // so this runs only after all buffers are released.
  ~Device() override { ReleaseMixerOutput(); }

  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer) override;
  HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
    // The window must be non-null but is not kept; the level is only compared later, by
    // PrimaryBuffer::SetFormat.
    if (window == nullptr || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    level_ = level;
    return DS_OK;
  }
  DWORD level() const { return level_; }
  // Called by the primary buffer's destructor, so the next request creates a new primary buffer
  // instead of handing out a deleted one.
  void PrimaryGone() { primary_ = nullptr; }

 private:
  DWORD level_ = 0;
  PrimaryBuffer* primary_ = nullptr;  // not owned: the application's reference
};

PrimaryBuffer::PrimaryBuffer(Device* device) : device_(device) {
  device_->AddRef();
  format_ = {WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
}

PrimaryBuffer::~PrimaryBuffer() {
  // The pointer is cleared before the device is released, because Release may delete the device.
  device_->PrimaryGone();
  device_->Release();
}

HRESULT PrimaryBuffer::SetFormat(LPCWAVEFORMATEX format) {
  if (format == nullptr || !IsPlayableFormat(*format)) return DSERR_BADFORMAT;
  // A bad format is reported before the level is checked, so it gives DSERR_BADFORMAT even at the
  // normal level.
  if (device_->level() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
  format_ = *format;
  return DS_OK;
}

SecondaryBuffer::SecondaryBuffer(Device* device, DWORD flags, std::shared_ptr<Voice> voice)
    : device_(device), flags_(flags), voice_(std::move(voice)) {
  device_->AddRef();
}

SecondaryBuffer::~SecondaryBuffer() {
  // Removing the voice drops it from the mixer's playing list before the device reference is given
  // back.
  Mixer::Instance().Remove(*voice_);
  device_->Release();
}

HRESULT SecondaryBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2,
                              LPDWORD bytes2, DWORD flags) {
  if (part1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
  const DWORD size = voice_->bytes();
  // With DSBLOCK_FROMWRITECURSOR, the offset argument is replaced by the mixer's current position.
  if ((flags & DSBLOCK_FROMWRITECURSOR) != 0) offset = Mixer::Instance().Position(*voice_);
  if ((flags & DSBLOCK_ENTIREBUFFER) != 0) bytes = size;
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  // A lock that runs past the end wraps to the start. Size 1000, offset 800, bytes 300: part1 is
  // 200 bytes at offset 800, and part2 is 100 bytes at offset 0.
  const DWORD first = bytes <= size - offset ? bytes : size - offset;
  *part1 = voice_->data() + offset;
  *bytes1 = first;
  if (first < bytes) {
    // A wrapping lock needs the second pair; on this failure part1 and bytes1 are already set.
    if (part2 == nullptr || bytes2 == nullptr) return DSERR_INVALIDPARAM;
    *part2 = voice_->data();
    *bytes2 = bytes - first;
  } else {
    if (part2 != nullptr) *part2 = nullptr;
    if (bytes2 != nullptr) *bytes2 = 0;
  }
  return DS_OK;
}

HRESULT SecondaryBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) {
  // Writes go straight into the voice's memory, so Unlock only checks that the pointers came from
  // this buffer.
  return Inside(part1, bytes1) && Inside(part2, bytes2) ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT Device::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer) {
  if (buffer == nullptr) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (outer != nullptr) return DSERR_NOAGGREGATION;
  if (desc == nullptr || desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
  if ((desc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) {
    if (desc->dwBufferBytes != 0 || desc->lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
    // A device has at most one primary buffer; a second request returns the same object with one
    // more reference.
    if (primary_ != nullptr) {
      primary_->AddRef();
    } else {
      primary_ = new PrimaryBuffer(this);
    }
    *buffer = primary_;
    return DS_OK;
  }
  if (desc->lpwfxFormat == nullptr || desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) {
    return DSERR_INVALIDPARAM;
  }
  if (!IsPlayableFormat(*desc->lpwfxFormat)) return DSERR_BADFORMAT;
  auto voice = std::make_shared<Voice>(*desc->lpwfxFormat, desc->dwBufferBytes);
  // Voice allocation failure leaves data null.
  if (voice->data() == nullptr) return DSERR_OUTOFMEMORY;
  *buffer = new SecondaryBuffer(this, desc->dwFlags, std::move(voice));
  return DS_OK;
}

}  // namespace

}  // namespace audio
}  // namespace platform

// Succeeds only for the default device and only while the mixer output can be acquired.
HRESULT DirectSoundCreate(const platform::audio::ComGuid* device, LPDIRECTSOUND* sound, void* outer) {
  if (sound == nullptr) return DSERR_INVALIDPARAM;
  *sound = nullptr;
  if (outer != nullptr) return DSERR_NOAGGREGATION;
  if (device != nullptr) return DSERR_NODRIVER;  // only the default device exists
  if (!platform::audio::AcquireMixerOutput()) return DSERR_NODRIVER;
  *sound = new platform::audio::Device;
  return DS_OK;
}
