/*
 * Builds the give-to-all notice as a picture child and a text child, shows it through OpenAll, and
 * counts it down in FrameMove until it hides itself. The four type pictures are made at Build and
 * given back by Release or the destructor. The picture child only borrows one of them as its
 * background (SetBgPic with FALSE), so ReleasePics clears that background before the pictures go.
 * A count of -1 means no countdown is running.
 */
#include "gamesdk/CtrlGiveItemToAll.h"

#include "gamesdk/CtrlPic.h"
#include "gamesdk/GameResTable.h"

CCtrlGiveItemToAll::CCtrlGiveItemToAll() = default;

CCtrlGiveItemToAll::~CCtrlGiveItemToAll() { ReleasePics(); }

void CCtrlGiveItemToAll::ReleasePics() {
  // Nothing may show a picture once it is given back.
  m_PicCtrl.SetBgPic(static_cast<COrvPic*>(nullptr), FALSE);
  ReleaseCtrlPics(m_pPic);
}

// The pictures go with the node, so that a notice built again makes fresh
// ones and holds no stale ones.
BOOL CCtrlGiveItemToAll::Release() {
  ReleasePics();
  m_nCountdown = -1;
  return CControlBase::Release();
}

BOOL CCtrlGiveItemToAll::InvalidateDeviceObjects() {
  InvalidateCtrlPics(m_pPic);
  return CControlBase::InvalidateDeviceObjects();
}

BOOL CCtrlGiveItemToAll::Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  if (!CControlBase::Build(id, "GiveItemToAll", rect, father, layer)) return 0;
  CRect picRect(0, 0, 512, 256);
  m_PicCtrl.Build(kPicCtrlId, "", picRect, this, WND_LAYER_2);
  m_PicCtrl.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  m_PicCtrl.SetBgPicMode(1);
  m_PicCtrl.SetShowWindowType(1);
  // Pictures from an earlier Build are given back first, so building twice holds only one set.
  ReleasePics();
  // A type whose picture cannot be made leaves a null slot; SetPic then sets a null background and
  // plays nothing.
  for (int t = 0; t < kTypes; ++t) m_pPic[t] = BuildCtrlPic(GetGiveItemToAllPicID(t));
  CRect textRect(71, 27, 442, 49);
  m_TextCtrl.Build(kTextCtrlId, "", textRect, this, WND_LAYER_1);
  m_TextCtrl.InitShowName(TRUE, 0xFFFFFFFF, 0);
  m_TextCtrl.SetShowWindowType(1);
  m_nCountdown = -1;
  return 1;
}

void CCtrlGiveItemToAll::SetMsg(CString message) {
  m_strMsg = message;
  m_TextCtrl.SetName(message.GetString(), TRUE);
  m_TextCtrl.SetShowWindowType(0);
}

void CCtrlGiveItemToAll::SetPic(int type) {
  if (type < 0 || type >= kTypes) return;
  COrvPic* pic = m_pPic[type];
  m_PicCtrl.SetBgPic(pic, FALSE);
  if (pic != nullptr) {
    pic->GoFirst();
    pic->Play();
  }
  m_PicCtrl.SetShowWindowType(0);
}

void CCtrlGiveItemToAll::OpenAll(CString message, int type) {
  SetMsg(message);
  SetPic(type);
  SetShowWindowType(0);
  // The count restarts even when a notice is already showing.
  m_nCountdown = kShowFrames;
}

void CCtrlGiveItemToAll::HideAll() {
  m_TextCtrl.SetShowWindowType(1);
  m_PicCtrl.SetShowWindowType(1);
  SetShowWindowType(1);
}

void CCtrlGiveItemToAll::FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) {
  // Only a running count (0 or more) ticks, and the pre-decrement hides on reaching 0. From 58 the
  // notice hides on the 58th frame after OpenAll; a count of 0 hides on the next frame.
  if (m_nCountdown >= 0 && --m_nCountdown <= 0) {
    HideAll();
    m_nCountdown = -1;
  }
  CControlBase::FrameMove(device, elapsedMs, averageMs);
}
