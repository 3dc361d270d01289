/*
 * Builds the action bar from one background picture and six child buttons, placed at the hidden x
 * on the row of `pt`. SetBtState enables the buttons and calls GifOut, which slides the bar to
 * m_ptShow and marks it in. A left release on a button calls the hook with the button's id and
 * then GifIn, which slides the bar back to the hidden x. m_byIn and m_ptShow are shared by the
 * slides, Hide and UpdatePos.
 */
#include "gamesdk/CtrlChiPengHu.h"

#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"

namespace {

const char kCtrlChiPengHuFile[] = ".\\CtrlChiPengHu";
const int kChiPengHuLineNoPicture = 56;

struct SButtonInfo {
  CPoint at;
  BYTE type;  // picture set of the game's button table
};

const SButtonInfo kButtonInfo[CCtrlChiPengHu::kButtons] = {
    {CPoint(14, 14), 3}, {CPoint(55, 14), 4},  {CPoint(96, 14), 5},
    {CPoint(137, 14), 6}, {CPoint(178, 14), 7}, {CPoint(219, 13), 8},
};

}  // namespace

CCtrlChiPengHu::CCtrlChiPengHu() = default;
CCtrlChiPengHu::~CCtrlChiPengHu() = default;

BOOL CCtrlChiPengHu::Release() {
  // With the hooks cleared, a click after Release calls no hook.
  m_pHooks = nullptr;
  return CControlBase::Release();
}

BOOL CCtrlChiPengHu::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  COrvPic* pic = BuildCtrlPic(static_cast<int>(kBgPicId));
  if (pic == nullptr) {
    OutputError(kLogError, kCtrlChiPengHuFile, kChiPengHuLineNoPicture, "图片ID没有找到<%d>", kBgPicId);
    return FALSE;
  }
  CRect rect = pic->GetNowRect();
  rect.MoveToXY(pt.x, pt.y);
  if (!CControlBase::Build(id, "吃碰胡", rect, father, layer)) {
    // The node was not built, so the picture was never handed to it.
    ReleaseCtrlPic(pic);
    return FALSE;
  }
  // May be null; every later use checks it.
  m_pHooks = FindMaJiangHooks(father);
  m_ptShow = pt;
  m_byIn = 0;
  MoveToX(m_nHideX);
  ModifyAttr(WND_ATTR_BGPIC, 0);
  SetBgPicMode(1);
  SetBgPic(pic, TRUE);
  for (int n = 0; n < kButtons; ++n) {
    CPoint at = kButtonInfo[n].at;
    // Buttons get ids 1 to 6 in table order; a button that fails to build stays unbuilt and the
    // bar still builds.
    m_Bt[n].Build(static_cast<DWORD>(n + 1), at, this, WND_LAYER_3, kButtonInfo[n].type);
  }
  return TRUE;
}

void CCtrlChiPengHu::GifOut() {
  m_byIn = 1;
  // clearFirst is FALSE, so a slide still queued keeps running and this one starts where it ends.
  // Move type 2 keeps the size.
  MoveToXY(CPoint(m_nHideX, m_ptShow.y));
  CRect target = m_rect;
  target.MoveToXY(m_ptShow.x, m_ptShow.y);
  GifMove(2, kSlideMs, target, 0, FALSE, 0, FALSE, FALSE, 0xFFFFFFFF);
}

void CCtrlChiPengHu::GifIn() {
  m_byIn = 0;
  MoveToXY(m_ptShow);
  CRect target = m_rect;
  target.MoveToXY(m_nHideX, m_ptShow.y);
  GifMove(2, kSlideMs, target, 0, FALSE, 0, FALSE, FALSE, 0xFFFFFFFF);
}

void CCtrlChiPengHu::SetBtState(BOOL b1, BOOL b2, BOOL b3, BOOL b4, BOOL b5) {
  if (!b1 && !b2 && !b3 && !b4 && !b5) return;
  const BOOL flags[5] = {b1, b2, b3, b4, b5};
  // Button 6 is left untouched.
  for (int n = 0; n < 5; ++n) m_Bt[n].SetEnable(flags[n]);
  GifOut();
}

void CCtrlChiPengHu::Hide() {
  m_byIn = 0;
  MoveToX(m_nHideX);
}

void CCtrlChiPengHu::UpdatePos() {
  // Sets the place that the current state calls for without sliding, for example after SetTopLeft
  // or SetOutScreenPos.
  if (m_byIn) {
    MoveToXY(m_ptShow);
  } else {
    MoveToXY(CPoint(m_nHideX, m_ptShow.y));
  }
}

void CCtrlChiPengHu::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT, CPoint) {
  if (type != MOUSE_LUP) return;
  if (id >= 1 && id <= kButtons) {
    if (m_pHooks != nullptr) m_pHooks->OnActionButton(static_cast<int>(id));
    GifIn();
  }
  // Any left release on the bar, on a button or not, ends the automatic play.
  if (m_pHooks != nullptr) m_pHooks->CloseAutoChuPai();
}
