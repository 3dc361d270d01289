// The resource manager's sounds: the sound manager started on the game
// program's window with the package's sound folder, and sounds played by
// id or by file name; effects only while the effects switch is on.
#include "gamesdk/OrvDXSoundItem.h"

#include "base/ErrorLogSystem.h"
#include "gamesdk/ResMng.h"

namespace {

// The source name and line given in the log line when SoundBuild fails; 0xFFFFFFFF is the id of no
// sound.
const char kResMngSoundFile[] = ".\\ResMng";
const int kLineSoundBuild = 1542;
const DWORD kResMngNoSound = 0xFFFFFFFF;

}  // namespace

// After one success, later calls return TRUE without starting the manager again; a failed start
// leaves m_dwSoundBuilt at 0, so a later call tries again. The folder is the package path, then
// the header's sound folder and a backslash.
BOOL CResMng::SoundBuild(HWND window) {
  if (m_dwSoundBuilt != 0) return TRUE;
  CString folder;
  folder.Format("%s%s\\", m_strResPath.GetString(), m_header.szWavPath);
  const HRESULT hr = m_SoundMng.Init(window, folder.GetString());
  if (hr != 0) {
    OutputError(kLogError, kResMngSoundFile, kLineSoundBuild, "CResMng::SoundBuild失败!<%d>", static_cast<int>(hr));
    return FALSE;
  }
  m_dwSoundBuilt = 1;
  return TRUE;
}

void CResMng::OpenEffect(BOOL on) { m_dwEffectOn = on ? 1 : 0; }

// Null until SoundBuild has succeeded, or when the package has no sound record of this id.
OrvDXSoundItem* CResMng::GetSoundItem(DWORD id) {
  if (m_dwSoundBuilt == 0) return nullptr;
  SResFileWavData* record = GetWavRes(id);
  if (record == nullptr) return nullptr;
  return m_SoundMng.GetItem(id, *record);
}

BOOL CResMng::SoundPlay(DWORD id) {
  if (id == kResMngNoSound) return FALSE;
  if (m_pSoundListener != nullptr) m_pSoundListener->OnSoundPlay(id);
  OrvDXSoundItem* item = GetSoundItem(id);
  // FALSE here even though the listener was already told of the id.
  if (item == nullptr) return FALSE;
  item->Play();
  return TRUE;
}

BOOL CResMng::SoundStop(DWORD id) {
  if (id == kResMngNoSound) return FALSE;
  if (m_pSoundListener != nullptr) m_pSoundListener->OnSoundStop(id);
  OrvDXSoundItem* item = GetSoundItem(id);
  if (item == nullptr) return FALSE;
  item->Stop();
  return TRUE;
}

BOOL CResMng::IsSoundPlaying(DWORD id) {
  OrvDXSoundItem* item = GetSoundItem(id);
  return item != nullptr ? item->IsPlaying() : FALSE;
}

BOOL CResMng::SoundPlayByName(CString& fileName) { return SoundPlay(GetWavIDByName(fileName)); }

// With effects off, nothing plays and the listener hears nothing.
BOOL CResMng::EffectPlay(DWORD id) {
  if (m_dwEffectOn == 0) return TRUE;
  return SoundPlay(id);
}

BOOL CResMng::EffectPlayByName(CString& fileName) {
  if (m_dwEffectOn == 0) return TRUE;
  return SoundPlayByName(fileName);
}
