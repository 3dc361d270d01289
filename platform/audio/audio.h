// The sound platform: DirectSound, the multimedia-file calls that read RIFF
// WAV files, and the media graph that plays other media files, under the
// names the sound code uses. The system's code includes this header only.
//
// How it sounds:
// - One software mixer (44.1 kHz, 16-bit, stereo) mixes every playing
//   secondary buffer, whatever its own rate, width and channel count (PCM 8
//   or 16 bit, mono or stereo): rates are converted by linear
//   interpolation, mono goes to both sides, sums saturate.
// - Its output goes to the sound device through SDL2 when one opens (else
//   to SDL's silent device, which keeps real time), or, when a test asks
//   for it, to the null sink: nothing plays until the test pulls frames
//   with RenderNullSink, so what it hears is exact.
// - A buffer played once stops at its end and goes back to its start; a
//   stopped buffer keeps its position, so Play resumes there.
// - Media files (MIDI, MP3, Ogg and whatever else SDL2_mixer decodes) play
//   through one media player at a time: running a graph halts the media of
//   any other. When a media file plays to its end, its graph posts the
//   message given to SetNotifyWindow to that window's message target.
//
// [SECTION] DirectSound  device, primary and secondary buffers
// [SECTION] WinMM        RIFF files: open, descend, ascend, read, close
// [SECTION] COM          the little of it that creates a media graph
// [SECTION] DirectShow   filter graph, control, position, events
// [SECTION] Platform     output choice, the null sink, message targets
//
// Limits: PCM 8 or 16 bit only in buffers; one media file at a time, in the
//   formats SDL2_mixer reads; no 3D sound.
// Depends on: SDL2 and SDL2_mixer; platform/core.
#pragma once

#include "platform/core/core.h"

namespace platform {
namespace audio {

// A class or interface identifier.
struct ComGuid {
  DWORD data1;
  WORD data2;
  WORD data3;
  BYTE data4[8];
};
bool operator==(const ComGuid& a, const ComGuid& b);
inline bool operator!=(const ComGuid& a, const ComGuid& b) { return !(a == b); }

}  // namespace audio
}  // namespace platform

// [SECTION] DirectSound

// The format of a wave: a record of WAV files, 18 bytes.
#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "wave format record");
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

constexpr WORD WAVE_FORMAT_PCM = 1;

constexpr HRESULT DS_OK = S_OK;
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);

// Cooperative levels.
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Buffer capabilities.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

// Volume in hundredths of a decibel: 0 as recorded, -10000 silent.
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBVOLUME_MIN = -10000;

// Limits of a secondary buffer: size in bytes and sample rate.
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;

struct DSBUFFERDESC {
  DWORD dwSize;  // sizeof(DSBUFFERDESC)
  DWORD dwFlags;
  DWORD dwBufferBytes;  // 0 for the primary buffer
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;  // NULL for the primary buffer
  platform::audio::ComGuid guid3DAlgorithm;
};
typedef DSBUFFERDESC* LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

class IDirectSoundBuffer {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // Byte offsets of the play and write cursors (the mixer reads straight
  // from the buffer, so both are the play cursor).
  virtual HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) = 0;
  virtual HRESULT GetVolume(LONG* volume) = 0;
  virtual HRESULT GetStatus(LPDWORD status) = 0;
  // The bytes from `offset` on, in two parts when they wrap past the end.
  virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                       DWORD flags) = 0;
  virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
  virtual HRESULT SetCurrentPosition(DWORD position) = 0;
  // Primary buffer only; needs the priority cooperative level.
  virtual HRESULT SetFormat(LPCWAVEFORMATEX format) = 0;
  virtual HRESULT SetVolume(LONG volume) = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) = 0;

 protected:
  virtual ~IDirectSoundBuffer() = default;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

class IDirectSound {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // A secondary buffer holds a reference to its device.
  virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;

 protected:
  virtual ~IDirectSound() = default;
};
typedef IDirectSound* LPDIRECTSOUND;

// The default device (`device` NULL); fails with DSERR_NODRIVER when no
// output opens.
HRESULT DirectSoundCreate(const platform::audio::ComGuid* device, LPDIRECTSOUND* sound, void* outer);

// [SECTION] WinMM

typedef DWORD FOURCC;
constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
         (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}

typedef struct HMMIO__* HMMIO;
struct MMIOINFO;  // only NULL is taken
typedef MMIOINFO* LPMMIOINFO;

// A chunk: its id and size as the file says, the form type of a RIFF or
// LIST chunk, and the file offset of its data (just after the size).
struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;
  FOURCC fccType;
  DWORD dwDataOffset;
  DWORD dwFlags;
};
typedef MMCKINFO* LPMMCKINFO;
typedef const MMCKINFO* LPCMMCKINFO;

typedef UINT MMRESULT;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 264;

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_CREATE = 0x00001000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;

// Opens a file (system path) for reading; NULL when it does not open or
// writing is asked for.
HMMIO mmioOpen(LPCSTR fileName, LPMMIOINFO info, DWORD flags);
MMRESULT mmioClose(HMMIO file, UINT flags);
// Bytes read (0 at the end of the file), -1 for a bad handle or count.
// Reads run on past the end of the current chunk, as in a plain file.
LONG mmioRead(HMMIO file, char* buffer, LONG bytes);
// Flags 0: the chunk at the current position. MMIO_FINDCHUNK: the next
// chunk with chunk->ckid; MMIO_FINDRIFF: the next RIFF chunk with form
// chunk->fccType. With a parent, only inside the parent's data. After it
// the file stands at the chunk's data (after the form type of a RIFF).
MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, LPCMMCKINFO parent, UINT flags);
// To the end of the chunk, past its pad byte.
MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);

// [SECTION] COM

namespace platform {
namespace audio {

// What every media-graph interface answers.
class ComObject {
 public:
  virtual HRESULT QueryInterface(const ComGuid& iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~ComObject() = default;
};

}  // namespace audio
}  // namespace platform

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

extern const platform::audio::ComGuid CLSID_FilterGraph;
extern const platform::audio::ComGuid IID_IGraphBuilder;
extern const platform::audio::ComGuid IID_IMediaControl;
extern const platform::audio::ComGuid IID_IMediaPosition;
extern const platform::audio::ComGuid IID_IMediaEventEx;

// Per thread and counted: S_OK the first time, S_FALSE again; each call is
// balanced by a CoUninitialize.
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
// Only the filter graph is known; the calling thread must have called
// CoInitialize.
HRESULT CoCreateInstance(const platform::audio::ComGuid& clsid, void* outer, DWORD context,
                         const platform::audio::ComGuid& iid, LPVOID* object);

// [SECTION] DirectShow

typedef double REFTIME;  // seconds
typedef LONG_PTR OAHWND;

constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x8004022Fu);
constexpr HRESULT VFW_E_ALREADY_RENDERED = static_cast<HRESULT>(0x80040266u);

class IGraphBuilder : public platform::audio::ComObject {
 public:
  // Opens a media file (system path) for playing; a file that is missing
  // or that no decoder reads fails. One file per graph.
  virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
};

class IMediaControl : public platform::audio::ComObject {
 public:
  // From the current position; running a running graph changes nothing.
  virtual HRESULT Run() = 0;
  // Halts; the position stays.
  virtual HRESULT Stop() = 0;
};

class IMediaPosition : public platform::audio::ComObject {
 public:
  // The media's length; for a stream that does not tell it, a very large
  // value until its end was reached.
  virtual HRESULT get_Duration(REFTIME* length) = 0;
  // Clamped to 0 .. duration; a running graph goes on from there.
  virtual HRESULT put_CurrentPosition(REFTIME position) = 0;
  virtual HRESULT get_CurrentPosition(REFTIME* position) = 0;
};

class IMediaEventEx : public platform::audio::ComObject {
 public:
  // The end-of-media notice: `message` is posted to the window's message
  // target with wParam 0 and lParam `instanceData`. A NULL window stops
  // the notices.
  virtual HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) = 0;
};

// [SECTION] Platform

namespace platform {
namespace audio {

// The mixer's format.
constexpr DWORD kMixRate = 44100;
constexpr DWORD kMixChannels = 2;

enum class Output {
  Device,  // SDL2: the sound device, else SDL's silent device
  Null,    // the null sink: tests pull the mixed frames
};
// Where output opened from now on goes (Device unless changed). Choose
// before the first DirectSoundCreate or RenderFile: output that is open
// keeps its place until everything that opened it is released.
void SetOutput(Output output);
Output GetOutput();

// The mixer's next `frames` frames, left and right interleaved. Only while
// the null sink is the mixer's output; otherwise silence, and nothing moves.
void RenderNullSink(SHORT* samples, DWORD frames);

// Receives the messages the media graphs post to a window. The game
// window implements it; Post may be called on the audio thread and only
// queues the message.
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual void Post(UINT message, UINT_PTR wParam, LONG_PTR lParam) = 0;
};
// One target per window; attaching again replaces it. A target must stay
// alive until it is detached. Messages for a window without a target are
// dropped.
void AttachMessageTarget(HWND window, MessageTarget* target);
void DetachMessageTarget(HWND window);

}  // namespace audio
}  // namespace platform
