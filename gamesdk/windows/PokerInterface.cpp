#include "gamesdk/windows/PokerInterface.h"

#include "base/EmRandom.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/CtrlHandPoker.h"
#include "gamesdk/CtrlPic.h"
#include "gamesdk/GameResTable.h"
#include "gamesdk/ResMng.h"

constexpr DWORD CPokerInterface::kPlayBtId[3];

namespace {

const DWORD kAutoTiShiPic = 200301;
const DWORD kAutoChuPaiPic = 200300;
const BYTE kPlayBtType[3] = {14, 15, 16};
const BYTE kRightBt1Type = 32;
const BYTE kRightBt2Type = 33;

}  // namespace

CPokerInterface::CPokerInterface(const char* sourceFile, int seatNum)
    : CGameWndCommon(kPokerWndIds, sourceFile, seatNum) {}

CPokerInterface::~CPokerInterface() = default;

void CPokerInterface::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  // The own hand hears of clicks beside it (a second-button click on the
  // empty table clears its selection); it passes them up with its own id.
  if (id == WND_NO_ID && m_pOwnHand != nullptr && m_pOwnHand->IsBuild()) {
    m_pOwnHand->OnMouseClick(WND_NO_ID, type, flags, CPoint(0, 0));
  }
  CGameWndCommon::OnMouseClick(id, type, flags, point);
}

void CPokerInterface::PlaySysWav(BYTE index) {
  static const DWORD kSysWav[6] = {300010, 300011, 300012, 300192, 300014, 300015};
  if (index >= 6 || !CanPlayEffect()) return;
  DWORD id = kSysWav[index];
  if (index == 3) id += static_cast<DWORD>(RandomInRange(0, 7));
  PlayWindowEffect(id);
}

void CPokerInterface::SetMessageBox(const char* text) { m_MessageLine.SetName(text, TRUE); }

void CPokerInterface::ShowBomb(BYTE bombType) {
  COrvPic* pic = BuildCtrlPic(GetBombPicID(bombType));
  if (pic == nullptr) OutputError(kLogError, SourceFile(), BombLogLine(), "炸弹图片没有找到,<%d>", bombType);
  if (m_Bomb.IsBuild()) {
    m_Bomb.SetBgPic(pic, TRUE);
  } else {
    ReleaseCtrlPic(pic);
  }
  // The bomb sound once went out whatever the window's effects switch
  // said; a player who switched the effects off heard it all the same. It
  // is heard like every other effect of the window: not while the window
  // is inactive or its effects are switched off.
  PlayWindowEffect(static_cast<DWORD>(GetBombWavID(bombType)));
}

void CPokerInterface::ShowChuPaiBt(BOOL a, BOOL b, BOOL c) {
  ShowCtrl(m_PlayBt[0], a);
  ShowCtrl(m_PlayBt[1], b);
  ShowCtrl(m_PlayBt[2], c);
}

void CPokerInterface::HideChuPaiBt() {
  ShowChuPaiBt(FALSE, FALSE, FALSE);
  ShowCtrl(m_AutoTiShi, FALSE);
}

void CPokerInterface::ShowAutoTiShi() { ShowCtrl(m_AutoTiShi, TRUE); }

void CPokerInterface::ShowRightButton(BOOL show) {
  ShowCtrl(m_RightBt1, show);
  ShowCtrl(m_RightBt2, show);
}

void CPokerInterface::ResetAutoChuPai() {
  ResetAutoChuPaiFields();
  ShowCtrl(m_AutoChuPaiPic, FALSE);
}

BOOL CPokerInterface::BuildMessageLine() {
  CRect rect(400, 500, 600, 520);
  const BOOL built = m_MessageLine.Build(kMessageLineId, "", rect, this, WND_LAYER_4);
  m_MessageLine.InitShowName(TRUE, 0xFFFFFFFF, 0);
  m_MessageLine.SetFontColor(0xFF00FF00);
  return built;
}

BOOL CPokerInterface::BuildBomb(CRect rect) {
  const BOOL built = m_Bomb.Build(kBombId, "炸弹", rect, this, WND_LAYER_2);
  m_Bomb.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  m_Bomb.SetBgPicMode(0);
  m_Bomb.SetBgPicSizeRate(1.5f);
  return built;
}

void CPokerInterface::BuildPlayButtons(const CPoint (&points)[3], CRect hintRect, BOOL (&results)[3]) {
  for (int k = 0; k < 3; ++k) {
    CPoint at = points[k];
    results[k] = m_PlayBt[k].Build(kPlayBtId[k], at, this, WND_LAYER_1, kPlayBtType[k]);
  }
  BuildPicCtrl(m_AutoTiShi, kAutoTiShiId, hintRect, WND_LAYER_1, kAutoTiShiPic);
  HideChuPaiBt();
}

void CPokerInterface::BuildRightButtons(CRect autoPicRect) {
  CPoint origin(0, 0);
  m_RightBt1.Build(kRightBt1Id, origin, this, WND_LAYER_1, kRightBt1Type);
  BuildPicCtrl(m_AutoChuPaiPic, kAutoChuPaiId, autoPicRect, WND_LAYER_1, kAutoChuPaiPic);
  ShowCtrl(m_AutoChuPaiPic, FALSE);
  m_RightBt2.Build(kRightBt2Id, origin, this, WND_LAYER_1, kRightBt2Type);
  ShowRightButton(FALSE);
}
