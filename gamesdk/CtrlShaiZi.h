// CCtrlShaiZi: one die, 40 x 40, showing a face from 1 to 6 drawn from its
// top-left corner; any other face shows nothing (255 none). It owns the
// picture.
#pragma once

#include "gamesdk/ControlBase.h"

class CCtrlShaiZi : public CControlBase {
 public:
  static constexpr BYTE kNoFace = 255;

  CCtrlShaiZi();
  ~CCtrlShaiZi() override;
  CCtrlShaiZi(const CCtrlShaiZi&) = delete;
  CCtrlShaiZi& operator=(const CCtrlShaiZi&) = delete;

  BOOL Release() override;

  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  // Returns 1; a face whose picture is missing is logged and becomes 255.
  BOOL SetNumber(BYTE face);
  BYTE GetNumber() const { return m_byFace; }

  // The picture id of a face, -1 for none.
  static int GetPicIDByFace(BYTE face);

 private:
  BYTE m_byFace = kNoFace;
};
