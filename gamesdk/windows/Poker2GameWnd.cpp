#include "gamesdk/windows/Poker2GameWnd.h"

constexpr DWORD CPoker2GameWnd::kPlayerTableId;
constexpr DWORD CPoker2GameWnd::kTableColor;

namespace {

const char kPoker2GameWndFile[] = ".\\Poker2GameWnd";
// The player table's place in the build-failure entry (numbered from 1).
const int kPlayerTablePlace = 30;

}  // namespace

CWndPosLayout& CPoker2GameWnd::Layout() {
  static CWndPosLayout layout(AnchorTable());
  return layout;
}

CPoker2GameWnd::CPoker2GameWnd() : CTwoSeatPokerWnd(kPoker2GameWndFile, 517, 1022) {}

CPoker2GameWnd::~CPoker2GameWnd() = default;

void CPoker2GameWnd::BuildAfterMessageLine(BOOL (&checked)[40]) {
  CRect rect(0, 0, 160, 60);
  checked[kPlayerTablePlace - 1] = m_PlayerTable.Build(kPlayerTableId, rect, TRUE, kTableColor, this, WND_LAYER_5);
  // The header shows the table, which comes out of its Build hidden.
  m_PlayerTable.SetTabName(0, 0, "昵称", kTableColor);
  m_PlayerTable.SetTabName(0, 1, "张数", kTableColor);
}

void CPoker2GameWnd::PlaceOwnControls(const CWndPosLayout& /*layout*/) {
  m_PlayerTable.MoveToXY(CPoint(40, 20));
}
