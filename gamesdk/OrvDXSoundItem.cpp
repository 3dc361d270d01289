/*
 * Loads and plays one sound file. Load keeps the record's name and play-once flag, plus the window
 * and id for media notices, then picks a path by the name's ending. LoadWave copies a WAV file's
 * data chunk into a static DirectSound buffer; LoadMedia builds a media graph that renders the
 * file. Both loaders take the sound folder and the device from OrvDXSoundMng::GetCurrent, so a
 * started manager must exist before any load. m_dwWav, set by Load, sends Play, Stop, IsPlaying
 * and Release either to the buffer or to the graph.
 */
#include "gamesdk/OrvDXSoundItem.h"

#include <cstring>
#include <string>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/OrvDXSoundMng.h"
#include "gamesdk/ResMng.h"

namespace {

const char kOrvDXSoundItemFile[] = ".\\OrvDXSoundItem";
// Where each step of LoadWave reports its failure.
const int kLineOpen = 268;
const int kLineRiff = 281;
const int kLineFmt = 288;
const int kLineFormatRead = 294;
const int kLineData = 302;
const int kLineBuffer = 321;
const int kLineLock = 330;
const int kLineRead = 336;
const int kLineUnlock = 342;

// The game window's message for media events: WM_USER + 3.
const LONG kMediaNotifyMessage = 0x0400 + 3;

// The longest path LoadMedia hands the media graph, in characters.
const size_t kMaxWidePath = 260;

// Closes the file on every way out of LoadWave.
class MmioFile {
 public:
  // Takes whatever handle mmioOpen returned; when that is NULL the destructor closes nothing.
  explicit MmioFile(HMMIO h) : h_(h) {}
  ~MmioFile() {
    if (h_ != nullptr) mmioClose(h_, 0);
  }
  MmioFile(const MmioFile&) = delete;
  MmioFile& operator=(const MmioFile&) = delete;
  HMMIO get() const { return h_; }

 private:
  HMMIO h_;
};

// The file name's last three characters are w, a, v in either case.
bool EndsWithWav(const char* name, size_t length) {
  // Needs a length of at least 3, or tail would point before the name. For "boom.WAV", length 8,
  // tail is "WAV" and the test holds.
  const char* tail = name + length - 3;
  return (tail[0] == 'w' || tail[0] == 'W') && (tail[1] == 'a' || tail[1] == 'A') &&
         (tail[2] == 'v' || tail[2] == 'V');
}

}  // namespace

OrvDXSoundItem::~OrvDXSoundItem() { Release(); }

HRESULT OrvDXSoundItem::Load(HWND window, DWORD id, const SResFileWavData* record) {
  if (record == nullptr) return E_FAIL;
  ORV_SafeStrCpy(m_szFileName, sizeof(m_szFileName), record->szFileName);
  m_byIsEffect = record->byIsEffect;
  m_hNotifyWnd = window;
  m_dwNotifyValue = id;
  const size_t length = std::strlen(m_szFileName);
  // Rejects the empty name and any name of 3 characters or fewer, "wav" included, before
  // EndsWithWav reads it.
  if (length <= 3) return E_FAIL;
  // Set before loading, so that Release (also run by the destructor after a failed load) knows
  // which objects the item may hold.
  m_dwWav = EndsWithWav(m_szFileName, length) ? 1 : 0;
  const HRESULT hr = m_dwWav != 0 ? LoadWave(m_szFileName) : LoadMedia(m_szFileName);
  // Any result other than 0, S_FALSE among them, is reported as E_FAIL. Whatever the load made so
  // far stays held until Release.
  return hr == 0 ? 0 : E_FAIL;
}

HRESULT OrvDXSoundItem::LoadWave(const char* fileName) {
  OrvDXSoundMng* manager = OrvDXSoundMng::GetCurrent();
  CString path = CString(manager != nullptr ? manager->GetFolder() : "") + fileName;
  // A reload drops the earlier buffer before opening the file.
  if (m_pBuffer != nullptr) {
    m_pBuffer->Release();
    m_pBuffer = nullptr;
  }
  MmioFile file(mmioOpen(path.GetString(), nullptr, MMIO_READ | MMIO_ALLOCBUF));
  if (file.get() == nullptr) {
    OutputError(kLogError, kOrvDXSoundItemFile, kLineOpen, "加载的声音文件不存在!");
    return E_FAIL;
  }

  MMCKINFO riff;
  std::memset(&riff, 0, sizeof riff);
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  // Finds the RIFF chunk of form WAVE. The fmt and data chunks are then searched inside it, with
  // riff as their parent.
  if (mmioDescend(file.get(), &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) {
    OutputError(kLogError, kOrvDXSoundItemFile, kLineRiff, "文件格式错误!");
    return E_FAIL;
  }
  MMCKINFO chunk;
  std::memset(&chunk, 0, sizeof chunk);
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(file.get(), &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
    OutputError(kLogError, kOrvDXSoundItemFile, kLineFmt, "文件格式错误!");
    return E_FAIL;
  }
  WAVEFORMATEX format;
  std::memset(&format, 0, sizeof format);
  if (mmioRead(file.get(), reinterpret_cast<char*>(&format), sizeof format) != sizeof format) {
    OutputError(kLogError, kOrvDXSoundItemFile, kLineFormatRead, "读取格式失败!");
    return E_FAIL;
  }
  // Leaves the fmt chunk, so the search for the data chunk starts after it.
  mmioAscend(file.get(), &chunk, 0);
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(file.get(), &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
    OutputError(kLogError, kOrvDXSoundItemFile, kLineData, "文件格式错误!");
    return E_FAIL;
  }

  if (manager == nullptr || manager->GetDirectSound() == nullptr) return E_FAIL;
  DSBUFFERDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;
  // The buffer is exactly as long as the data chunk and takes the format read from the fmt chunk.
  desc.dwBufferBytes = chunk.cksize;
  desc.lpwfxFormat = &format;
  HRESULT hr = manager->GetDirectSound()->CreateSoundBuffer(&desc, &m_pBuffer, nullptr);
  if (FAILED(hr)) {
    OutputError(kLogError, kOrvDXSoundItemFile, kLineBuffer, "建立次缓冲区失败!");
    return hr;
  }

  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0;
  DWORD bytes2 = 0;
  // Locking the whole buffer from offset 0 does not wrap, so all of the data goes to part1.
  hr = m_pBuffer->Lock(0, chunk.cksize, &part1, &bytes1, &part2, &bytes2, 0);
  if (FAILED(hr)) {
    OutputError(kLogError, kOrvDXSoundItemFile, kLineLock, "锁定缓冲区失败!");
    return hr;
  }
  if (mmioRead(file.get(), static_cast<char*>(part1), static_cast<LONG>(bytes1)) != static_cast<LONG>(bytes1)) {
    OutputError(kLogError, kOrvDXSoundItemFile, kLineRead, "读取音文件数据失败!");
    return E_FAIL;
  }
  hr = m_pBuffer->Unlock(part1, bytes1, part2, bytes2);
  if (FAILED(hr)) {
    OutputError(kLogError, kOrvDXSoundItemFile, kLineUnlock, "解除锁定缓冲区失败!");
    return hr;
  }
  return 0;
}

HRESULT OrvDXSoundItem::LoadMedia(const char* fileName) {
  OrvDXSoundMng* manager = OrvDXSoundMng::GetCurrent();
  CString path = CString(manager != nullptr ? manager->GetFolder() : "") + fileName;
  CoInitialize(nullptr);
  // Recorded so that Release balances the COM start with CoUninitialize.
  m_bComStarted = true;
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&m_pGraph));
  if (FAILED(hr)) return hr;
  // Each interface is queried from the graph and kept. An early return leaves the ones already got
  // held, for Release to free.
  hr = m_pGraph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_pControl));
  if (FAILED(hr)) return hr;
  hr = m_pGraph->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&m_pPosition));
  if (FAILED(hr)) return hr;
  hr = m_pGraph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_pEvent));
  if (FAILED(hr)) return hr;

  std::u16string wide = platform::GbkToUtf16(path.GetString());
  if (wide.size() > kMaxWidePath) wide.resize(kMaxWidePath);
  // The GBK path is converted for RenderFile and cut to kMaxWidePath UTF-16 units.
  if (FAILED(m_pGraph->RenderFile(wide.c_str(), nullptr))) return E_FAIL;
  // The sound id goes along with every notice as its instance data.
  m_pEvent->SetNotifyWindow(reinterpret_cast<OAHWND>(m_hNotifyWnd), kMediaNotifyMessage,
                            static_cast<LONG_PTR>(m_dwNotifyValue));
  return 0;
}

void OrvDXSoundItem::Play() {
  if (m_dwWav != 0) {
    // An effect (nonzero m_byIsEffect) plays once; 0 loops.
    if (m_pBuffer != nullptr) m_pBuffer->Play(0, 0, m_byIsEffect == 0 ? DSBPLAY_LOOPING : 0);
    return;
  }
  // Rewinding first makes every Play of a media item start from the beginning.
  if (m_pPosition != nullptr) m_pPosition->put_CurrentPosition(0.0);
  if (m_pControl != nullptr) m_pControl->Run();
}

void OrvDXSoundItem::Stop() {
  if (m_dwWav != 0) {
    if (m_pBuffer != nullptr) m_pBuffer->Stop();
    return;
  }
  if (m_pControl != nullptr) m_pControl->Stop();
}

BOOL OrvDXSoundItem::IsPlaying() {
  if (m_dwWav != 0) {
    if (m_pBuffer == nullptr) return FALSE;
    DWORD status = 0;
    // GetStatus's result is not checked; if it fails, status stays 0 and the item reports not
    // playing.
    m_pBuffer->GetStatus(&status);
    return (status & DSBSTATUS_PLAYING) != 0 ? TRUE : FALSE;
  }
  if (m_pPosition == nullptr) return FALSE;
  REFTIME position = 0;
  REFTIME duration = 0;
  m_pPosition->get_CurrentPosition(&position);
  m_pPosition->get_Duration(&duration);
  // Judged by position alone: a media item counts as playing while its position is short of its
  // duration.
  return position < duration ? TRUE : FALSE;
}

void OrvDXSoundItem::Release() {
  if (m_pBuffer != nullptr) {
    m_pBuffer->Release();
    m_pBuffer = nullptr;
  }
  // A WAV item holds no media objects and never started COM.
  if (m_dwWav != 0) return;
  if (m_pControl != nullptr) {
    // Stops the graph before its interfaces are released.
    m_pControl->Stop();
    m_pControl->Release();
    m_pControl = nullptr;
  }
  if (m_pPosition != nullptr) {
    m_pPosition->Release();
    m_pPosition = nullptr;
  }
  if (m_pEvent != nullptr) {
    m_pEvent->Release();
    m_pEvent = nullptr;
  }
  if (m_pGraph != nullptr) {
    m_pGraph->Release();
    m_pGraph = nullptr;
  }
  if (m_bComStarted) {
    CoUninitialize();
    m_bComStarted = false;
  }
}
