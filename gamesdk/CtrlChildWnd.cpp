#include "gamesdk/CtrlChildWnd.h"

#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/GameResTable.h"

namespace {

const char kCtrlChildWndFile[] = ".\\CtrlChildWnd";
const int kLineNoBackground = 230;

// The left button is down during a move (MK_LBUTTON).
const UINT kLeftButtonFlag = 0x0001;

const BYTE kChildWndCloseButtonType = 9;
const BYTE kSecondButtonType = 18;

enum FramePart {
  kTop = 1,
  kBottom = 2,
  kLeft = 3,
  kRight = 4,
  kTopLeft = 5,
  kTopRight = 6,
  kBottomLeft = 7,
  kBottomRight = 8,
  kCentre = 9,
};

// Where the pointer was last seen on a panel, in scene coordinates; one
// pair for every panel, as only one can be dragged at a time.
CPoint lastDragPoint(0, 0);

}  // namespace

CCtrlChildWnd::CCtrlChildWnd() = default;

CCtrlChildWnd::~CCtrlChildWnd() = default;

int CCtrlChildWnd::GetFramePicID(BYTE frameType, BYTE part) const { return GetChildWndPicID(frameType, part); }

BOOL CCtrlChildWnd::Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE frameType) {
  if (!CControlBase::Build(id, "子窗口", rect, father, layer)) return 0;
  const int bgId = GetFramePicID(frameType, 0);
  if (bgId != -1) {
    COrvPic* background = BuildCtrlPic(bgId);
    if (background != nullptr) {
      SetBgPic(background, TRUE);
      ModifyAttr(WND_ATTR_BGPIC, 0);
      SetBgPicMode(2);
    } else {
      OutputError(kLogError, kCtrlChildWndFile, kLineNoBackground, "图片ID没有找到<%d>", bgId);
    }
  }
  InitFrame(frameType);
  const int w = rect.Width(), h = rect.Height();
  CPoint closeAt(w, 0), secondAt(0, h);
  if (frameType == 1) closeAt = CPoint(w - 27, 7);
  if (frameType == 2) {
    closeAt = CPoint(w - 35, 12);
    secondAt = CPoint(15, h - 45);
  }
  if (m_bHaveCloseBt) m_btClose.Build(kCloseBtId, closeAt, this, WND_LAYER_3, kChildWndCloseButtonType);
  if (m_bHaveCloseBt2) m_btClose2.Build(kCloseBt2Id, secondAt, this, WND_LAYER_3, kSecondButtonType);
  return 1;
}

BOOL CCtrlChildWnd::InitFrame(BYTE frameType) {
  for (int i = 1; i < kFrameParts; ++i) {
    const int picId = GetFramePicID(frameType, static_cast<BYTE>(i));
    if (picId == -1) continue;
    COrvPic* pic = BuildCtrlPic(picId);
    if (pic == nullptr) continue;
    CControlBase& part = m_Frame[i];
    const CRect size = pic->GetNowRect();
    CRect rect(0, 0, size.right, size.bottom);
    if (!part.Build(static_cast<DWORD>(i + 1), "", rect, this, WND_LAYER_4)) {
      ReleaseCtrlPic(pic);
      continue;
    }
    part.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
    // The edges are stretched along the panel, the rest shown as drawn.
    part.SetBgPicMode(i <= kRight ? 2 : 1);
    part.SetBgPic(pic, TRUE);
  }
  UpdateSize();
  return 1;
}

void CCtrlChildWnd::RemakeFramePic(int part, CSize size) {
  COrvPic* old = m_Frame[part].GetBgPic();
  COrvPic* pic = CResMng::m_pResMng != nullptr
                     ? CResMng::m_pResMng->BuildOrvPic(old->GetGifData().dwID, 1, size)
                     : nullptr;
  // No picture at that size (an empty panel, no device): the old one stays,
  // so the part still has one to measure and to show.
  if (pic != nullptr) m_Frame[part].SetBgPic(pic, TRUE);
}

void CCtrlChildWnd::UpdateSize() {
  const int W = m_rect.Width(), H = m_rect.Height();
  for (int i = 1; i < kFrameParts; ++i) {
    CControlBase& part = m_Frame[i];
    if (!part.IsBuild() || part.GetBgPic() == nullptr) continue;
    const CRect frame = part.GetBgPic()->GetNowRect();
    const int w = frame.right, h = frame.bottom;
    CRect r = part.GetRect();
    switch (i) {
      case kTop:
        r.SetRect(0, 0, W, h);
        RemakeFramePic(i, CSize(W, h));
        break;
      case kBottom:
        r.SetRect(0, H - h, W, H);
        RemakeFramePic(i, CSize(W, h));
        break;
      case kLeft:
        r.SetRect(0, 0, w, H);
        RemakeFramePic(i, CSize(w, H));
        break;
      case kRight:
        r.SetRect(W - w, 0, W, H);
        RemakeFramePic(i, CSize(w, H));
        break;
      case kTopLeft:
        break;
      case kTopRight:
        r.MoveToX(W - w);
        break;
      case kBottomLeft:
        r.MoveToY(H - h);
        break;
      case kBottomRight:
        r.MoveToXY(W - w, H - h);
        break;
      case kCentre:
        r.MoveToXY((W - w) / 2, (H - h) / 2);
        break;
    }
    part.SetRect(r);
  }
}

void CCtrlChildWnd::ShowCloseBt(BOOL show) {
  if (m_bHaveCloseBt) m_btClose.SetShowWindowType(show ? 0 : 1);
}

void CCtrlChildWnd::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  const CRect world = GetWorldRect();
  const CPoint p(world.left + point.x, world.top + point.y);
  if (type == MOUSE_LUP && (id == kCloseBtId || id == kCloseBt2Id)) SetShowWindowType(1);
  if (type == MOUSE_MOVE) {
    // Over a button the point is not taken: the next move on the panel
    // catches up the whole way.
    if (id != WND_NO_ID) return;
    if (flags & kLeftButtonFlag) m_rect.OffsetRect(p.x - lastDragPoint.x, p.y - lastDragPoint.y);
    lastDragPoint = p;
    return;
  }
  if (id == WND_NO_ID) lastDragPoint = p;
}
