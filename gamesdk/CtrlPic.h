// Pictures that a control owns beside the one its node shows: a control
// that switches between several pictures (button states, digits, result
// marks) makes them all at Build, shows one as a background it does not
// own, and gives them all back itself.
#pragma once

#include <cstddef>

#include "gamesdk/OrvPic.h"
#include "gamesdk/ResMng.h"

// A picture of animation `id` at its own size; NULL for -1, an unknown
// animation, or while the manager has no device.
inline COrvPic* BuildCtrlPic(int id) {
  if (CResMng::m_pResMng == nullptr) return nullptr;
  return CResMng::m_pResMng->BuildOrvPic(static_cast<DWORD>(id), 0, CSize(0, 0));
}

// Gives `pic` back (NULL changes nothing) and clears the pointer.
inline void ReleaseCtrlPic(COrvPic*& pic) {
  if (pic == nullptr) return;
  if (CResMng::m_pResMng != nullptr) {
    CResMng::m_pResMng->ReleaseOrvPic(pic);
  } else {
    delete pic;  // as the manager frees it
  }
  pic = nullptr;
}

template <size_t N>
void ReleaseCtrlPics(COrvPic* (&pics)[N]) {
  for (COrvPic*& pic : pics) ReleaseCtrlPic(pic);
}

template <size_t N>
void InvalidateCtrlPics(COrvPic* (&pics)[N]) {
  for (COrvPic* pic : pics) {
    if (pic != nullptr) pic->InvalidateDeviceObjects();
  }
}
