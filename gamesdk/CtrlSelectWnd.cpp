/*
 * Runs the tile choice window. Build makes twelve tile controls in a three-by-four grid and a
 * red-edged hover frame, and the window starts hidden. SetSelectItem loads the tile ids, shows the
 * used part of the grid and works out one frame rectangle per group. Entering a tile moves the
 * frame to its group through Select, and a left release reports through the hooks that
 * FindMaJiangHooks found from the father. Release drops those hooks, so later clicks report
 * nothing.
 */
#include "gamesdk/CtrlSelectWnd.h"

#include "base/ErrorLogSystem.h"

namespace {

const char kCtrlSelectWndFile[] = ".\\CtrlSelectWnd";
const int kSelectWndLineTile = 86;
const BYTE kSelectWndFrameType = 1;

}  // namespace

CCtrlSelectWnd::CCtrlSelectWnd() = default;
CCtrlSelectWnd::~CCtrlSelectWnd() = default;

BOOL CCtrlSelectWnd::Release() {
  m_pHooks = nullptr;
  return CCtrlChildWnd::Release();
}

BOOL CCtrlSelectWnd::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  CRect rect(pt.x, pt.y, pt.x + 135, pt.y + 115);
  if (!CCtrlChildWnd::Build(id, rect, father, layer, kSelectWndFrameType)) return FALSE;
  m_pHooks = FindMaJiangHooks(father);
  SetShowWindowType(1);
  for (int g = 0; g < kGroups; ++g) {
    for (int j = 0; j < kPerGroup; ++j) {
      // Group g, tile j sits at (10 + 23j, 10 + 28g) with id 10 + 4g + j, so group 1, tile 2 is at
      // (56, 38) with id 16. A tile that fails to build is logged and the loop goes on.
      CPoint at(10 + 23 * j, 10 + 28 * g);
      const DWORD childId = kFirstTileId + static_cast<DWORD>(kPerGroup * g + j);
      if (!GetTile(g, j).Build(childId, MJ_POS_ME_SMALL, 0, at, this, WND_LAYER_3)) {
        OutputError(kLogError, kCtrlSelectWndFile, kSelectWndLineTile, "Build牌墙中的麻将出错<%d><%d>", g, j);
      }
    }
  }
  CRect hover(10, 10, 100, 50);
  m_Hover.Build(kHoverId, "", hover, this, WND_LAYER_2);
  m_Hover.ModifyAttr(WND_ATTR_SIDELINE, 0);
  m_Hover.SetSideLineWidth(3);
  m_Hover.SetSideLineColor(0xFFFF0000);
  ModifyAttr(0, WND_ATTR_BGPIC);
  m_bySelect = 0;
  return TRUE;
}

BOOL CCtrlSelectWnd::SetSelectItem(BYTE items[][4], BYTE groups, BYTE perGroup) {
  if (items == nullptr || groups == 0 || groups > kGroups || perGroup == 0 || perGroup > kPerGroup) return FALSE;
  SetShowWindowType(0);
  for (int g = 0; g < kGroups; ++g) {
    for (int j = 0; j < kPerGroup; ++j) {
      CCtrlMajiang& tile = GetTile(g, j);
      if (g < groups && j < perGroup) {
        tile.ReBuild(MJ_POS_ME_SMALL, items[g][j]);
        tile.SetShowWindowType(0);
        tile.ModifyAttr(WND_ATTR_MOUSE, 0);
      } else {
        tile.SetShowWindowType(1);
      }
    }
  }
  // Rectangles are worked out for all three groups, hidden groups too, from tile 0 and tile
  // perGroup - 1, padded 2 pixels left and right.
  for (int g = 0; g < kGroups; ++g) {
    const CRect& first = GetTile(g, 0).GetRect();
    const CRect& last = GetTile(g, perGroup - 1).GetRect();
    // The last group's frame reaches below its tiles; the others stop
    // short of the next group.
    const int bottom = g == groups - 1 ? last.bottom + 6 : last.bottom - 7;
    m_rcGroup[g] = CRect(first.left - 2, first.top + 1, last.right + 2, bottom);
  }
  // Group 0 is framed until the pointer enters another group.
  Select(0);
  return TRUE;
}

void CCtrlSelectWnd::Select(BYTE group) {
  m_bySelect = group;
  m_Hover.SetRect(m_rcGroup[group % kGroups]);
}

void CCtrlSelectWnd::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  if (type == MOUSE_LUP) {
    if (m_pHooks != nullptr) {
      if (id == kCloseBtId) m_pHooks->OnBnClickedSelectWnd(CMaJiangHooks::kSelectClosed);
      if (id == kHoverId) m_pHooks->OnBnClickedSelectWnd(m_bySelect);
      // Any left release while hooks are set, on the background too, also calls CloseAutoChuPai.
      m_pHooks->CloseAutoChuPai();
    }
  } else if (type == MOUSE_ENTER && id >= kFirstTileId && id < kFirstTileId + kGroups * kPerGroup) {
    // Tile id 17 is group (17 - 10) / 4 = 1.
    Select(static_cast<BYTE>((id - kFirstTileId) / kPerGroup));
  }
  // Only the background drags the window; a release on any child hides it.
  CCtrlChildWnd::OnMouseClick(id == WND_NO_ID ? WND_NO_ID : kCloseBtId, type, flags, point);
}
