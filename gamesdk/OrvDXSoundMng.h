// The sound of the game scenes: the DirectSound device with its primary
// buffer (44.1 kHz, 16-bit, stereo), the folder of the sound files, and one
// sound item per sound id, made and loaded the first time the id is asked
// for. The resource manager holds one and plays its sounds through it.
//
// The manager made last is the library's current one: the items find the
// sound folder and the DirectSound device through it.
#pragma once

#include <map>

#include "platform/audio/audio.h"
#include "platform/core/core.h"

struct SResFileWavData;
class OrvDXSoundItem;

class OrvDXSoundMng {
 public:
  OrvDXSoundMng();
  ~OrvDXSoundMng();
  OrvDXSoundMng(const OrvDXSoundMng&) = delete;
  OrvDXSoundMng& operator=(const OrvDXSoundMng&) = delete;

  // The library's current manager, or NULL.
  static OrvDXSoundMng* GetCurrent();

  // Opens the device on the game program's window and keeps the folder
  // (with a closing backslash). 0, or the HRESULT of the step that failed.
  HRESULT Init(HWND window, const char* folder);
  // The item of `id`, loaded from the record on first use; NULL when it
  // does not load (and is then tried again on the next request).
  OrvDXSoundItem* GetItem(DWORD id, const SResFileWavData& record);
  // Frees every item, then the primary buffer and the device.
  void Shutdown();

  IDirectSound* GetDirectSound() const { return m_pDirectSound; }
  const char* GetFolder() const { return m_szFolder; }
  HWND GetWindow() const { return m_hWnd; }

 private:
  IDirectSound* m_pDirectSound = nullptr;
  IDirectSoundBuffer* m_pPrimaryBuffer = nullptr;
  char m_szFolder[260] = "";
  HWND m_hWnd = nullptr;
  std::map<DWORD, OrvDXSoundItem*> m_mapItems;
};
