// CCtrlGiveItemToAll: the notice that a player gave an item to the whole
// table: one of four animated pictures with a line of text over it, shown
// for 58 frames and then hidden by itself. It owns the four pictures and
// shows one as a background it does not own.
#pragma once

#include "gamesdk/ControlBase.h"

class COrvPic;

class CCtrlGiveItemToAll : public CControlBase {
 public:
  static constexpr int kTypes = 4;
  // Frames a notice stays, counted down by FrameMove.
  static constexpr int kShowFrames = 58;
  static constexpr DWORD kPicCtrlId = 1;
  static constexpr DWORD kTextCtrlId = 2;

  CCtrlGiveItemToAll();
  ~CCtrlGiveItemToAll() override;
  CCtrlGiveItemToAll(const CCtrlGiveItemToAll&) = delete;
  CCtrlGiveItemToAll& operator=(const CCtrlGiveItemToAll&) = delete;

  BOOL Release() override;
  void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) override;
  BOOL InvalidateDeviceObjects() override;

  // Built shown but with nothing to see; the game windows hide it.
  BOOL Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);

  // The text and the picture of `type` (0..3; another type keeps the
  // picture as it was), shown for 58 frames.
  void OpenAll(CString message, int type);
  void SetMsg(CString message);
  void SetPic(int type);
  // A hidden notice gets no frames: its count waits for the next OpenAll.
  void HideAll();

  const CString& GetMsg() const { return m_strMsg; }
  int GetCountdown() const { return m_nCountdown; }
  COrvPic* GetTypePic(int type) const { return type >= 0 && type < kTypes ? m_pPic[type] : nullptr; }
  CControlBase& GetPicCtrl() { return m_PicCtrl; }
  CControlBase& GetTextCtrl() { return m_TextCtrl; }

 private:
  void ReleasePics();

  COrvPic* m_pPic[kTypes] = {};
  CString m_strMsg;
  CControlBase m_PicCtrl;
  CControlBase m_TextCtrl;
  int m_nCountdown = -1;
};
