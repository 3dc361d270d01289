// The media graph: one media file played through SDL2_mixer's music player,
// behind the filter-graph interfaces, and the little of COM that makes one.
//
// The player plays one file at a time, so running a graph takes it over:
// the graph that played before is halted where it was. Positions come from
// the player where it tells them, else from the clock since playing
// started. The player's music-finished hook marks the end of the playing
// graph and posts its notice; halting the player calls the same hook on
// the halting thread, which is told apart from a real end.
//
// Limits: one file plays at a time; positions of formats the player cannot
//   seek come from the clock.
// Depends on: SDL2_mixer; MessageTarget.h, MidiFile.h, Output.h.
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/MessageTarget.h"
#include "platform/audio/MidiFile.h"
#include "platform/audio/Output.h"
#include "platform/audio/audio.h"

using platform::audio::ComGuid;

const ComGuid CLSID_FilterGraph = {0x6FE31835, 0x8CF7, 0x4EBE, {0x99, 0x56, 0x88, 0xFB, 0xC2, 0xAC, 0x8D, 0x00}};
const ComGuid IID_IGraphBuilder = {0xEC1D77BF, 0x6155, 0x41EF, {0x8A, 0x42, 0x9F, 0x22, 0x2C, 0x47, 0x7F, 0x4F}};
const ComGuid IID_IMediaControl = {0xD6C6DA2E, 0xFC4C, 0x4CCF, {0xB1, 0x8C, 0x7A, 0xB0, 0xCE, 0x3B, 0xCB, 0x4D}};
const ComGuid IID_IMediaPosition = {0xEF4456F1, 0x6768, 0x4019, {0xB0, 0x5A, 0x03, 0xF5, 0xBE, 0x47, 0xEE, 0xB7}};
const ComGuid IID_IMediaEventEx = {0x5B0575F7, 0x3938, 0x487A, {0xBE, 0xA0, 0xA3, 0xB4, 0x17, 0x38, 0xE9, 0x41}};

namespace platform {
namespace audio {

namespace {

constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002u);
// A MIDI file larger than this is not one.
constexpr std::streamoff kMaxMidiBytes = 16 << 20;

class FilterGraph;

// Who holds the player; guarded by its lock.
struct Player {
  std::mutex mutex;
  FilterGraph* current = nullptr;
  bool halting = false;
  std::thread::id haltingThread;
};

Player& ThePlayer() {
  static Player* player = new Player;  // the hook may run while statics go
  return *player;
}

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

class FilterGraph final : public IGraphBuilder, public IMediaControl, public IMediaPosition, public IMediaEventEx {
 public:
  FilterGraph() = default;
  ~FilterGraph() override {
    Halt(this);
    if (music_ != nullptr) {
      Mix_FreeMusic(music_);
      ReleaseMediaOutput();
    }
  }

  HRESULT QueryInterface(const ComGuid& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IGraphBuilder) {
      *object = static_cast<IGraphBuilder*>(this);
    } else if (iid == IID_IMediaControl) {
      *object = static_cast<IMediaControl*>(this);
    } else if (iid == IID_IMediaPosition) {
      *object = static_cast<IMediaPosition*>(this);
    } else if (iid == IID_IMediaEventEx) {
      *object = static_cast<IMediaEventEx*>(this);
    } else {
      return kNoInterface;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override;
  HRESULT Run() override;
  HRESULT Stop() override;
  HRESULT get_Duration(REFTIME* length) override;
  HRESULT put_CurrentPosition(REFTIME position) override;
  HRESULT get_CurrentPosition(REFTIME* position) override;
  HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) override;

  // The player's hook: the playing graph reached its end. The player's
  // lock is held.
  void Ended();

 private:
  // Halts the player when `only` (or, for nullptr, any graph) holds it,
  // keeping that graph's position.
  static void Halt(FilterGraph* only);
  void Start(double position);
  double Position();
  // The length when known, else the largest value until the end was seen;
  // the player's lock is held.
  double Length() const {
    if (duration_ >= 0) return duration_;
    return ended_ ? position_ : std::numeric_limits<double>::max();
  }

  std::atomic<ULONG> refs_{1};
  Mix_Music* music_ = nullptr;
  bool running_ = false;
  // Guarded by the player's lock.
  double duration_ = -1;   // seconds; negative while unknown
  bool playing_ = false;   // holds the player
  bool ended_ = false;     // played to its end since the last start or seek
  double position_ = 0;    // while not playing
  double startPosition_ = 0;
  double startTime_ = 0;
  HWND notifyWindow_ = nullptr;
  UINT notifyMessage_ = 0;
  LONG_PTR notifyData_ = 0;
};

void FilterGraph::Halt(FilterGraph* only) {
  Player& p = ThePlayer();
  FilterGraph* holder;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    holder = p.current;
    if (holder == nullptr || (only != nullptr && holder != only)) return;
  }
  const double at = holder->Position();
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.halting = true;
    p.haltingThread = std::this_thread::get_id();
  }
  Mix_HaltMusic();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.halting = false;
  if (p.current == holder) {
    p.current = nullptr;
    holder->playing_ = false;
    holder->position_ = at;
  }
}

void FilterGraph::Start(double position) {
  Halt(nullptr);
  Player& p = ThePlayer();
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.current = this;
    playing_ = true;
    ended_ = false;
    startPosition_ = 0;
    startTime_ = Now();
  }
  if (Mix_PlayMusic(music_, 1) != 0) {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.current == this) p.current = nullptr;
    playing_ = false;
    position_ = position;
    return;
  }
  if (position > 0 && Mix_SetMusicPosition(position) == 0) {
    std::lock_guard<std::mutex> lock(p.mutex);
    startPosition_ = position;
    startTime_ = Now();
  }
}

double FilterGraph::Position() {
  const double told = music_ != nullptr ? Mix_GetMusicPosition(music_) : -1;
  std::lock_guard<std::mutex> lock(ThePlayer().mutex);
  if (!playing_) return position_;
  const double at = told >= 0 ? told : startPosition_ + (Now() - startTime_);
  return std::min(at, Length());
}

void FilterGraph::Ended() {
  const double at = duration_ >= 0 ? duration_ : startPosition_ + (Now() - startTime_);
  playing_ = false;
  ended_ = true;
  position_ = at;
  if (notifyWindow_ != nullptr) PostToWindow(notifyWindow_, notifyMessage_, 0, notifyData_);
}

HRESULT FilterGraph::RenderFile(LPCWSTR file, LPCWSTR) {
  if (file == nullptr) return E_POINTER;
  if (music_ != nullptr) return VFW_E_ALREADY_RENDERED;
  const std::string path = MapPath(Utf16ToGbk(std::u16string(file)));
  if (!AcquireMediaOutput()) return VFW_E_NOT_CONNECTED;
  Mix_Music* music = Mix_LoadMUS(path.c_str());
  if (music == nullptr) {
    ReleaseMediaOutput();
    return VFW_E_UNSUPPORTED_STREAM;
  }
  double length = Mix_MusicDuration(music);
  if (Mix_GetMusicType(music) == MUS_MID) {
    // The synthesiser takes nearly anything that starts like a MIDI file;
    // what does not read as one whole is refused here, and its playing
    // time is what the file says.
    std::vector<BYTE> bytes;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size > 0 && size <= kMaxMidiBytes) {
      bytes.resize(static_cast<size_t>(size));
      in.seekg(0);
      in.read(reinterpret_cast<char*>(bytes.data()), size);
    }
    if (!in || bytes.empty() || !MidiPlayingTime(bytes.data(), bytes.size(), &length)) {
      Mix_FreeMusic(music);
      ReleaseMediaOutput();
      return VFW_E_UNSUPPORTED_STREAM;
    }
  }
  music_ = music;
  std::lock_guard<std::mutex> lock(ThePlayer().mutex);
  duration_ = length >= 0 ? length : -1;
  return S_OK;
}

HRESULT FilterGraph::Run() {
  if (music_ == nullptr) return VFW_E_NOT_CONNECTED;
  if (running_) return S_OK;
  running_ = true;
  double from;
  bool atEnd;
  {
    std::lock_guard<std::mutex> lock(ThePlayer().mutex);
    from = position_;
    atEnd = ended_;
  }
  // A graph at its end stays there, as a running graph with nothing more
  // to play.
  if (!atEnd) Start(from);
  return S_OK;
}

HRESULT FilterGraph::Stop() {
  running_ = false;
  Halt(this);
  return S_OK;
}

HRESULT FilterGraph::get_Duration(REFTIME* length) {
  if (length == nullptr) return E_POINTER;
  if (music_ == nullptr) return VFW_E_NOT_CONNECTED;
  std::lock_guard<std::mutex> lock(ThePlayer().mutex);
  *length = Length();
  return S_OK;
}

HRESULT FilterGraph::put_CurrentPosition(REFTIME position) {
  if (music_ == nullptr) return VFW_E_NOT_CONNECTED;
  {
    std::lock_guard<std::mutex> lock(ThePlayer().mutex);
    position = std::max(0.0, position);
    if (duration_ >= 0) position = std::min(position, duration_);
    ended_ = false;
    if (!playing_) position_ = position;
  }
  if (running_) Start(position);
  return S_OK;
}

HRESULT FilterGraph::get_CurrentPosition(REFTIME* position) {
  if (position == nullptr) return E_POINTER;
  if (music_ == nullptr) return VFW_E_NOT_CONNECTED;
  *position = Position();
  return S_OK;
}

HRESULT FilterGraph::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instanceData) {
  std::lock_guard<std::mutex> lock(ThePlayer().mutex);
  notifyWindow_ = reinterpret_cast<HWND>(window);
  notifyMessage_ = static_cast<UINT>(message);
  notifyData_ = instanceData;
  return S_OK;
}

// CoInitialize calls of this thread not yet balanced.
thread_local int t_comUsers = 0;

}  // namespace

void OnMusicFinished() {
  Player& p = ThePlayer();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.halting && p.haltingThread == std::this_thread::get_id()) return;
  FilterGraph* graph = p.current;
  if (graph == nullptr) return;
  p.current = nullptr;
  graph->Ended();
}

}  // namespace audio
}  // namespace platform

HRESULT CoInitialize(LPVOID) { return platform::audio::t_comUsers++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (platform::audio::t_comUsers > 0) --platform::audio::t_comUsers;
}

HRESULT CoCreateInstance(const ComGuid& clsid, void* outer, DWORD context, const ComGuid& iid, LPVOID* object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (platform::audio::t_comUsers == 0) return CO_E_NOTINITIALIZED;
  if (outer != nullptr) return static_cast<HRESULT>(0x80040110u);  // no aggregation
  if (clsid != CLSID_FilterGraph || (context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  auto* graph = new platform::audio::FilterGraph;
  const HRESULT hr = static_cast<IGraphBuilder*>(graph)->QueryInterface(iid, object);
  static_cast<IGraphBuilder*>(graph)->Release();
  return hr;
}
