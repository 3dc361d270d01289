/*
 * Owns the DirectSound device, its primary buffer, the sound folder and a map from sound id to
 * loaded item. Construction makes this object the current manager, through which items find the
 * folder and the device. Destruction frees everything and clears the pointer only when no later
 * manager has replaced it. Init must succeed before GetItem, because items build their buffers
 * through the device.
 */
#include "gamesdk/OrvDXSoundMng.h"

#include <cstring>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/OrvDXSoundItem.h"

namespace {

const char kOrvDXSoundMngFile[] = ".\\OrvDXSoundMng";
// Where each step of Init reports its failure.
const int kLineCreate = 90;
const int kLineCooperate = 97;
const int kLinePrimary = 110;
const int kLineFormat = 125;

OrvDXSoundMng* g_pCurrentSoundMng = nullptr;

}  // namespace

OrvDXSoundMng::OrvDXSoundMng() { g_pCurrentSoundMng = this; }

OrvDXSoundMng::~OrvDXSoundMng() {
  Shutdown();
  // The items must not reach a manager that is gone.
  if (g_pCurrentSoundMng == this) g_pCurrentSoundMng = nullptr;
}

OrvDXSoundMng* OrvDXSoundMng::GetCurrent() { return g_pCurrentSoundMng; }

HRESULT OrvDXSoundMng::Init(HWND window, const char* folder) {
  // A second start lets go of the device of the first.
  if (m_pPrimaryBuffer != nullptr) {
    m_pPrimaryBuffer->Release();
    m_pPrimaryBuffer = nullptr;
  }
  if (m_pDirectSound != nullptr) {
    m_pDirectSound->Release();
    m_pDirectSound = nullptr;
  }
  m_hWnd = window;
  HRESULT hr = DirectSoundCreate(nullptr, &m_pDirectSound, nullptr);
  if (FAILED(hr)) {
    OutputError(kLogError, kOrvDXSoundMngFile, kLineCreate, "建立 DirectSound 对象失败!");
    return hr;
  }
  // The priority level is what allows the primary buffer's format to be set below.
  hr = m_pDirectSound->SetCooperativeLevel(window, DSSCL_PRIORITY);
  if (FAILED(hr)) {
    OutputError(kLogError, kOrvDXSoundMngFile, kLineCooperate, "设定协调等级失败!");
    return hr;
  }
  DSBUFFERDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  hr = m_pDirectSound->CreateSoundBuffer(&desc, &m_pPrimaryBuffer, nullptr);
  if (FAILED(hr)) {
    OutputError(kLogError, kOrvDXSoundMngFile, kLinePrimary, "建立主缓冲区失败!");
    return hr;
  }
  WAVEFORMATEX format;
  std::memset(&format, 0, sizeof format);
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 44100;
  format.wBitsPerSample = 16;
  // Block align is 2 channels × 16 bits / 8 = 4 bytes; the byte rate is 44100 × 4 = 176400 a
  // second.
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = 176400;
  hr = m_pPrimaryBuffer->SetFormat(&format);
  if (FAILED(hr)) {
    OutputError(kLogError, kOrvDXSoundMngFile, kLineFormat, "设定播放格式失败!");
    return hr;
  }
  m_szFolder[0] = '\0';
  // A null folder leaves the folder empty, so files open by their bare names.
  if (folder == nullptr) return 0;
  ORV_SafeStrCpy(m_szFolder, sizeof(m_szFolder), folder);
  const size_t length = std::strlen(m_szFolder);
  // The last character, not the last byte: a double-byte character may
  // end in the backslash's byte.
  const char* last = platform::GbkFindLastChar(m_szFolder, '\\');
  // A folder "snd" becomes "snd\" with the backslash added; "snd\" is kept as it is.
  const bool endsWithSlash = last != nullptr && last == m_szFolder + length - 1;
  if (!endsWithSlash) ORV_SafeStrCat(m_szFolder, sizeof(m_szFolder), "\\");
  return 0;
}

OrvDXSoundItem* OrvDXSoundMng::GetItem(DWORD id, const SResFileWavData& record) {
  auto found = m_mapItems.find(id);
  if (found != m_mapItems.end()) return found->second;
  auto* item = new OrvDXSoundItem;
  // A failed item is deleted and not stored, so the same id is loaded again on its next request.
  if (item->Load(m_hWnd, id, &record) != 0) {
    delete item;
    return nullptr;
  }
  m_mapItems[id] = item;
  return item;
}

void OrvDXSoundMng::Shutdown() {
  // Items are freed before the device, since their buffers were made from it. The map owns each
  // item.
  for (auto& entry : m_mapItems) {
    entry.second->Release();
    delete entry.second;
  }
  m_mapItems.clear();
  if (m_pPrimaryBuffer != nullptr) {
    m_pPrimaryBuffer->Release();
    m_pPrimaryBuffer = nullptr;
  }
  if (m_pDirectSound != nullptr) {
    m_pDirectSound->Release();
    m_pDirectSound = nullptr;
  }
}
