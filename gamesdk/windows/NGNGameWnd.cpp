#include "gamesdk/windows/NGNGameWnd.h"

constexpr DWORD CNGNGameWnd::kXiaZhuNumId[kSeats];

namespace {

const char kNGNGameWndFile[] = ".\\NGNGameWnd";
const int kBackdropAnimation = 200342;

}  // namespace

CWndPosLayout& CNGNGameWnd::Layout() {
  static CWndPosLayout layout(AnchorTable());
  return layout;
}

CNGNGameWnd::CNGNGameWnd() : CTwoSeatPokerWnd(kNGNGameWndFile, 528, 1081) {}

CNGNGameWnd::~CNGNGameWnd() = default;

void CNGNGameWnd::BuildBeforeMessageLine() {
  // Their failures are not part of the window's build-failure entry: the
  // plate logs its own, and the table runs without them.
  for (int seat = 0; seat < kSeats; ++seat) {
    CPoint origin(0, 0);
    m_XiaZhuNum[seat].Build(kXiaZhuNumId[seat], origin, this, WND_LAYER_1, 2);
  }
  ShowHisZhu(FALSE);
  CRect pad(0, 0, 137, 175);
  m_XiaZhuAj.Build(kXiaZhuAjId, pad, this, WND_LAYER_1);
  BuildPicCtrl(m_XiaZhuBack, kXiaZhuBackId, CRect(0, 0, 100, 100), WND_LAYER_1, kBackdropAnimation);
  OpenXiaZhuAj(FALSE);
}

void CNGNGameWnd::PlaceOwnControls(const CWndPosLayout& layout) {
  // Both plates hang from the opponent's status anchor.
  CPoint p = PlaceAt(layout, A_INFO_UP);
  m_XiaZhuNum[0].MoveToXY(CPoint(p.x + 220, p.y + 40));
  m_XiaZhuNum[1].MoveToXY(CPoint(p.x - 280, p.y + 150));
  p = PlaceAt(layout, A_INFO_DOWN);
  m_XiaZhuAj.MoveToXY(CPoint(p.x - 15, p.y - 100));
  m_XiaZhuBack.MoveToXY(CPoint(p.x - 15, p.y - 220));
}

void CNGNGameWnd::OpenXiaZhuAj(BOOL open) {
  ShowCtrl(m_XiaZhuAj, open);
  ShowCtrl(m_XiaZhuBack, open);
}

void CNGNGameWnd::ShowHisZhu(BOOL show) {
  for (CCtrlNnNumber& plate : m_XiaZhuNum) ShowCtrl(plate, show);
}
