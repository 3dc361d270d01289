// CCtrlSelectWnd: the small framed window that offers up to three groups of
// up to four tiles when an action can be taken more than one way. The
// group under the pointer is framed in red; a click on it reports its
// number to the mahjong window and hides the window, the close button
// reports kSelectClosed.
#pragma once

#include "gamesdk/CtrlChildWnd.h"
#include "gamesdk/CtrlMajiang.h"
#include "gamesdk/MaJiangHooks.h"

class CCtrlSelectWnd : public CCtrlChildWnd {
 public:
  static constexpr int kGroups = 3;
  static constexpr int kPerGroup = 4;
  static constexpr DWORD kFirstTileId = 10;
  static constexpr DWORD kHoverId = 2;

  CCtrlSelectWnd();
  ~CCtrlSelectWnd() override;
  CCtrlSelectWnd(const CCtrlSelectWnd&) = delete;
  CCtrlSelectWnd& operator=(const CCtrlSelectWnd&) = delete;

  BOOL Release() override;
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  // Built hidden.
  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  // Shows `groups` (1-3) groups of `perGroup` (1-4) tiles; items[g][j] is a
  // tile id. FALSE, changing nothing, for other counts.
  BOOL SetSelectItem(BYTE items[][4], BYTE groups, BYTE perGroup);

  BYTE GetSelectItem() const { return m_bySelect; }
  const CRect& GetGroupRect(int g) const { return m_rcGroup[g % kGroups]; }
  CCtrlMajiang& GetTile(int g, int j) { return m_Mj[(kPerGroup * g + j) % (kGroups * kPerGroup)]; }
  CControlBase& GetHover() { return m_Hover; }

 private:
  void Select(BYTE group);

  CCtrlMajiang m_Mj[kGroups * kPerGroup];
  CControlBase m_Hover;
  CRect m_rcGroup[kGroups];
  BYTE m_bySelect = 0;
  CMaJiangHooks* m_pHooks = nullptr;
};
