// One sound of the game scenes, by sound id. A file whose name ends in
// "wav" (either case) is a WAV item: its samples sit in a static
// DirectSound buffer, played once (an effect) or looped (music). Any other
// file is a media item, played through a media graph that posts
// WM_USER + 3 with the sound id to the game program's window when it
// reaches its end; the library neither reads those events nor restarts
// the media.
#pragma once

#include "platform/audio/audio.h"
#include "platform/core/core.h"

struct SResFileWavData;

class OrvDXSoundItem {
 public:
  OrvDXSoundItem() = default;
  // Lets go of what a load took, also when the load failed half way.
  ~OrvDXSoundItem();
  OrvDXSoundItem(const OrvDXSoundItem&) = delete;
  OrvDXSoundItem& operator=(const OrvDXSoundItem&) = delete;

  // 0, or an error HRESULT.
  HRESULT Load(HWND window, DWORD id, const SResFileWavData* record);
  HRESULT LoadWave(const char* fileName);
  HRESULT LoadMedia(const char* fileName);

  // A WAV item is never rewound: Play goes on from where Stop left it, and
  // playing a playing item changes nothing. A media item starts over.
  void Play();
  void Stop();
  BOOL IsPlaying();
  void Release();

 private:
  DWORD m_dwWav = 0;  // 1: played through DirectSound
  HWND m_hNotifyWnd = nullptr;
  DWORD m_dwNotifyValue = 0;  // the sound id, sent with each media notice
  IDirectSoundBuffer* m_pBuffer = nullptr;
  IGraphBuilder* m_pGraph = nullptr;
  IMediaControl* m_pControl = nullptr;
  IMediaPosition* m_pPosition = nullptr;
  IMediaEventEx* m_pEvent = nullptr;
  char m_szFileName[128] = "";
  BYTE m_byIsEffect = 1;  // 1 played once, 0 looped
  bool m_bComStarted = false;  // LoadMedia's CoInitialize, balanced by Release
};
