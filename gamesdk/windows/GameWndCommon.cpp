/*
 * Supplies the parts every game window shares on top of CGameWnd: a clamped seat count, background
 * music and effect switches, per-seat chat bubbles and voices, and a prop shop with fixed arrays
 * of kPopupNum info and buy popups. It also holds the steps that build controls under the ids in
 * m_ids, a build-failure log entry, and placing of the slide-in points table and prop window. A
 * window calls BuildGameWindow first, which sets the game id and loads the layout before the root
 * exists, then the build steps it needs. Prop items fill the next free popup pair one at a time,
 * and Release resets both counts so a rebuilt tree starts again from popup 0.
 */
#include "gamesdk/windows/GameWndCommon.h"

#include "base/ErrorLogSystem.h"
#include "gamesdk/CtrlPic.h"
#include "gamesdk/CtrlPictureCtrl.h"
#include "gamesdk/CtrlPropItem.h"
#include "gamesdk/GameResTable.h"
#include "gamesdk/ResMng.h"

namespace {

// Marks that no background track has been chosen. Every sound call checks for it before touching
// the resource manager.
const DWORD kCommonNoSound = 0xFFFFFFFF;
// The line the popup-limit entry names.
const int kLineTooManyItems = 760;
const DWORD kCommonWhite = 0xFFFFFFFF;

// The first of the `count` built popups that shows `itemId`, or NULL.
template <typename Popup>
Popup* FirstOfItem(Popup* popups, int count, DWORD itemId) {
  // Linear search over the built popups only. If the same item was added twice, the first one
  // wins.
  for (int n = 0; n < count; ++n) {
    if (popups[n].GetItemID() == itemId) return &popups[n];
  }
  return nullptr;
}

}  // namespace

// Clamps into 0..kMaxSeats: -1 gives 0, and kMaxSeats + 3 gives kMaxSeats. The per-seat guards
// below compare with this count.
CGameWndCommon::CGameWndCommon(const SGameWndIds& ids, const char* sourceFile, int seatNum)
    : m_ids(ids),
      m_pszSourceFile(sourceFile),
      m_nSeatNum(seatNum < 0 ? 0 : (seatNum > kMaxSeats ? kMaxSeats : seatNum)) {}

CGameWndCommon::~CGameWndCommon() = default;

BOOL CGameWndCommon::Release() {
  // The base release runs first, and the counts are cleared afterwards whatever it returns.
  const BOOL result = CGameWnd::Release();
  // The popups left with the tree: the next Build starts its items anew
  // rather than writing past the twenty places.
  m_nPropInfoNum = 0;
  m_nPropBuyNum = 0;
  m_bOpenAInfo = 0;
  m_bOpenABuy = 0;
  return result;
}

void CGameWndCommon::OnActivate(BOOL /*active*/) {
  // Activation only ever sets the flag (the host may report a window as
  // inactive while it is still in front); each call restarts the music.
  m_bActivate = 1;
  PlayBgMidi();
}

void CGameWndCommon::SetFPS(int fps) {
  CString text;
  text.Format("FPS: %d", fps);
  m_FpsText.SetName(text, TRUE);
}

BOOL CGameWndCommon::IsStartBtShow() { return m_StartBt.GetShowWindowType() == 0; }

// ---------------------------------------------------------------- sound

void CGameWndCommon::SetMusic(BOOL musicOn, BOOL effectsOn, int musicIndex, BOOL apply) {
  // The switches are stored even when apply is 0, so a later PlayBgMidi follows them without
  // anything restarting now.
  m_byMusic = static_cast<BYTE>(musicOn);
  m_byEffect = static_cast<BYTE>(effectsOn);
  if (apply == 0) return;
  CResMng* res = CResMng::m_pResMng;
  // The old track is stopped before switching. With music off the old id is kept, but PlayBgMidi
  // refuses to play while m_byMusic is 0.
  if (m_dwBgSoundID != kCommonNoSound && res != nullptr) res->SoundStop(m_dwBgSoundID);
  if (m_byMusic == 0) return;  // stopped; the choice stays for later
  m_dwBgSoundID = static_cast<DWORD>(GetBgMusicIDByIndex(musicIndex));
  PlayBgMidi();
}

void CGameWndCommon::PlayBgMidi() {
  CResMng* res = CResMng::m_pResMng;
  // Nothing plays while music is off, before a track is chosen, or while the resource manager is
  // null.
  if (m_byMusic == 0 || m_dwBgSoundID == kCommonNoSound || res == nullptr) return;
  // From the beginning, also when it was playing.
  res->SoundStop(m_dwBgSoundID);
  res->SoundPlay(m_dwBgSoundID);
}

void CGameWndCommon::StopBgMidi() {
  if (m_dwBgSoundID != kCommonNoSound && CResMng::m_pResMng != nullptr) CResMng::m_pResMng->SoundStop(m_dwBgSoundID);
}

void CGameWndCommon::PlayWindowEffect(DWORD id) {
  if (CanPlayEffect() && CResMng::m_pResMng != nullptr) CResMng::m_pResMng->EffectPlay(id);
}

void CGameWndCommon::SetPosWavType(BYTE seat, BYTE voice) {
  // Seats at or above the seat count are ignored here and read back as voice 0.
  if (seat < m_nSeatNum) m_byPosWavType[seat] = voice;
}

BYTE CGameWndCommon::GetPosWavType(BYTE seat) const { return seat < m_nSeatNum ? m_byPosWavType[seat] : 0; }

// ---------------------------------------------------------------- chat

void CGameWndCommon::OpenChatMsg(BYTE seat, CString text) {
  if (seat >= m_nSeatNum) return;
  // An empty text hides both bubble parts rather than showing an empty bubble.
  if (text.IsEmpty()) {
    ShowCtrl(m_ChatPic[seat], FALSE);
    ShowCtrl(m_ChatText[seat], FALSE);
    return;
  }
  m_ChatText[seat].SetName(text, TRUE);
  ShowCtrl(m_ChatPic[seat], TRUE);
  ShowCtrl(m_ChatText[seat], TRUE);
}

// ---------------------------------------------------------------- props

void CGameWndCommon::AddItemForGame(DWORD itemId, int price, BYTE kind, int held, int balance, CString name) {
  // Both counts rise together, so either one reaching kPopupNum means the pairs are full. The item
  // is then logged and is not added to the prop window either.
  if (m_nPropInfoNum >= kPopupNum || m_nPropBuyNum >= kPopupNum) {
    OutputError(kLogError, m_pszSourceFile, kLineTooManyItems, "游戏中的道具已满%d个,道具<%u>没有加入", kPopupNum,
                itemId);
    return;
  }
  m_PropWnd.AddPropItem(itemId, price, kind, held, balance, name);

  CCtrlPropInfo& info = m_PropInfo[m_nPropInfoNum];
  info.InitItemInfo(itemId, price, held, name, kind);
  CRect infoRect(0, 0, 342, 110);
  // Popup ids follow on from the first id in m_ids by the item's index. For example, the third
  // item gets dwFirstPropInfo + 2 and dwFirstPropBuy + 2.
  info.Build(m_ids.dwFirstPropInfo + static_cast<DWORD>(m_nPropInfoNum), infoRect, this, WND_LAYER_1);
  ShowCtrl(info, FALSE);
  ++m_nPropInfoNum;

  CCtrlPropBuy& buy = m_PropBuy[m_nPropBuyNum];
  buy.InitPropBuy(itemId, price, balance, name, kind);
  CRect buyRect(0, 0, 310, 164);
  buy.Build(m_ids.dwFirstPropBuy + static_cast<DWORD>(m_nPropBuyNum), buyRect, this, WND_LAYER_1);
  ShowCtrl(buy, FALSE);
  ++m_nPropBuyNum;
}

void CGameWndCommon::ResetItemPos() {
  m_PropWnd.ResetItemPos();
  for (int n = 0; n < m_nPropInfoNum; ++n) {
    // Each info popup follows its item's slot, 222 to the right: a slot at (100, 300) puts it at
    // (322, 300). An item the prop window does not return keeps its old place.
    CCtrlPropItem* slot = m_PropWnd.GetPropItem(m_PropInfo[n].GetItemID());
    if (slot == nullptr) continue;
    const CRect world = slot->GetWorldRect();
    m_PropInfo[n].MoveToXY(CPoint(world.left + 222, world.top));
  }
  for (int n = 0; n < m_nPropBuyNum; ++n) m_PropBuy[n].MoveToXY(CPoint(357, 256));
}

void CGameWndCommon::DisDefaultProp() { m_PropWnd.OpenDisItem(0, 0, TRUE); }

void CGameWndCommon::UpdatePropHold(DWORD itemId, BYTE kind, int held) {
  m_PropWnd.UpdatePropHold(itemId, kind, held);
  CCtrlPropInfo* info = GetPropInfo(itemId);
  if (info != nullptr) info->UpdateHold(held);
}

void CGameWndCommon::UpdateBalance(int balance) {
  m_PropWnd.UpdateBalance(balance);
  for (CCtrlPropBuy& buy : m_PropBuy) buy.UpdateBalance(balance);
}

void CGameWndCommon::OpenDisInfo(DWORD itemId, BOOL open) {
  // Closing all first keeps at most one info popup open. Passing open as FALSE, or an unknown
  // item, leaves all closed and the flag at 0.
  CloseDisInfo();
  CCtrlPropInfo* info = FirstOfItem(m_PropInfo, m_nPropInfoNum, itemId);
  if (info == nullptr) return;
  ShowCtrl(*info, open);
  m_bOpenAInfo = open ? 1 : 0;
}

void CGameWndCommon::CloseDisInfo() {
  for (int n = 0; n < m_nPropInfoNum; ++n) ShowCtrl(m_PropInfo[n], FALSE);
  m_bOpenAInfo = 0;
}

void CGameWndCommon::OpenDisBuy(DWORD itemId, BOOL open) {
  // The same rule applies to buy popups: at most one is open, and the flag records whether it is.
  CloseDisBuy();
  CCtrlPropBuy* buy = FirstOfItem(m_PropBuy, m_nPropBuyNum, itemId);
  if (buy == nullptr) return;
  ShowCtrl(*buy, open);
  m_bOpenABuy = open ? 1 : 0;
}

void CGameWndCommon::CloseDisBuy() {
  for (int n = 0; n < m_nPropBuyNum; ++n) ShowCtrl(m_PropBuy[n], FALSE);
  m_bOpenABuy = 0;
}

void CGameWndCommon::OpenDisBuyErrorNote(BOOL show) { ShowCtrl(m_BuyNote, show); }

void CGameWndCommon::OpenDisUseErrorNote(BOOL show) { ShowCtrl(m_UseErrorNote, show); }

CCtrlPropBuy* CGameWndCommon::GetPropBuy(DWORD itemId) { return FirstOfItem(m_PropBuy, m_nPropBuyNum, itemId); }

CCtrlPropInfo* CGameWndCommon::GetPropInfo(DWORD itemId) { return FirstOfItem(m_PropInfo, m_nPropInfoNum, itemId); }

void CGameWndCommon::ShowItemDisText(int x, int y, BOOL show) {
  // The hint moves only when shown; hiding it leaves it where it was.
  if (show) m_ItemHint.MoveToXY(CPoint(x, y));
  ShowCtrl(m_ItemHint, show);
}

// ---------------------------------------------------------------- build

BOOL CGameWndCommon::BuildGameWindow(CWndPosLayout& layout, const char* caption, CRect& screen, HWND host,
                                     WORD gameId) {
  // The global game id is set before the layout is loaded. The load's result is not checked, so
  // the root is built whatever the layout holds.
  g_wGameID = gameId;
  layout.LoadWndPosIni();
  return CGameWnd::Build(0, caption, screen, host);
}

BOOL CGameWndCommon::BuildTimer(CPoint point) { return m_Timer.Build(m_ids.dwTimer, point, this, WND_LAYER_2); }

BOOL CGameWndCommon::BuildStartButton(CPoint point) {
  return m_StartBt.Build(m_ids.dwStartBt, point, this, WND_LAYER_1, 2);
}

BOOL CGameWndCommon::BuildSecondButton(CPoint point) {
  return m_SecondBt.Build(m_ids.dwSecondBt, point, this, WND_LAYER_1, 17);
}

BOOL CGameWndCommon::BuildFpsText() {
  CRect rect(20, 10, 100, 30);
  const BOOL built = m_FpsText.Build(m_ids.dwFps, "FPS: 0", rect, this, WND_LAYER_1);
  m_FpsText.InitShowName(TRUE, kCommonWhite, 0);
  m_FpsText.ModifyAttr(0, WND_ATTR_MOUSE);
  return built;
}

BOOL CGameWndCommon::BuildResultWnd(CPoint point) {
  return m_ResultWnd.Build(m_ids.dwResultWnd, point, this, WND_LAYER_0);
}

BOOL CGameWndCommon::BuildPointPerGame(CRect rect) {
  const BOOL built = m_PointPerGame.Build(m_ids.dwPointPerGame, rect, this, WND_LAYER_1);
  m_PointPerGame.HideAllPerson();
  return built;
}

BOOL CGameWndCommon::BuildPropWnd() {
  CRect rect(0, 0, 200, 150);
  const BOOL built = m_PropWnd.Build(m_ids.dwPropWnd, rect, this, WND_LAYER_1);
  m_PropWnd.HideAll();
  return built;
}

BOOL CGameWndCommon::BuildBuyNote() {
  CRect rect(0, 0, 176, 90);
  const BOOL built = m_BuyNote.Build(m_ids.dwBuyNote, rect, this, WND_LAYER_1);
  ShowCtrl(m_BuyNote, FALSE);
  return built;
}

BOOL CGameWndCommon::BuildUseErrorNote() {
  CRect rect(0, 0, 250, 84);
  const BOOL built = m_UseErrorNote.Build(m_ids.dwUseErrorNote, "", rect, this, WND_LAYER_1);
  m_UseErrorNote.ModifyAttr(WND_ATTR_BGPIC | WND_ATTR_MOUSE, 0);
  m_UseErrorNote.SetBgPicMode(1);
  m_UseErrorNote.SetBgPic(BuildCtrlPic(GetUseErrorNotePicID()), TRUE);
  ShowCtrl(m_UseErrorNote, FALSE);
  return built;
}

BOOL CGameWndCommon::BuildGiveItemToAll() {
  CRect rect(0, 0, 512, 256);
  const BOOL built = m_GiveItemToAll.Build(m_ids.dwGiveItemToAll, rect, this, WND_LAYER_1);
  m_GiveItemToAll.HideAll();
  return built;
}

BOOL CGameWndCommon::BuildItemHint() {
  CRect rect(0, 0, 105, 15);
  const BOOL built = m_ItemHint.Build(m_ids.dwItemHint, "左键使用,右键购买", rect, this, WND_LAYER_1);
  m_ItemHint.InitShowName(TRUE, kCommonWhite, 0);
  m_ItemHint.SetBgColor(0xFF000000);
  m_ItemHint.ModifyAttr(WND_ATTR_BGCOLOR, WND_ATTR_MOUSE);
  ShowCtrl(m_ItemHint, FALSE);
  return built;
}

void CGameWndCommon::BuildPropShop(CRect pointRect) {
  // The six shop controls are built in this order, and none of their results reach the caller.
  BuildPointPerGame(pointRect);
  BuildPropWnd();
  BuildBuyNote();
  BuildUseErrorNote();
  BuildGiveItemToAll();
  BuildItemHint();
}

void CGameWndCommon::BuildChatBubble(BYTE seat, DWORD picId, DWORD textId, int animation) {
  if (seat >= kMaxSeats) return;
  BuildPicCtrl(m_ChatPic[seat], picId, CRect(0, 0, 500, 100), WND_LAYER_0, animation);
  ShowCtrl(m_ChatPic[seat], FALSE);
  CRect rect(0, 0, 500, 100);
  m_ChatText[seat].Build(textId, "", rect, this, WND_LAYER_0);
  m_ChatText[seat].InitShowName(TRUE, 0xFFFFFF50, 0);
  m_ChatText[seat].ModifyAttr(0, WND_ATTR_MOUSE);
  ShowCtrl(m_ChatText[seat], FALSE);
}

BOOL CGameWndCommon::BuildPicCtrl(CControlBase& ctrl, DWORD id, CRect rect, ENUM_WND_LAYER layer, int animation) {
  BuildPictureCtrl(ctrl, id, rect, this, layer, animation);
  // Success is read back from the control itself, since BuildPictureCtrl's result is not used.
  return ctrl.IsBuild();
}

void CGameWndCommon::LogBuildFailure(int line, const BOOL* results, int count, int positions, BOOL blankBeforeTens) {
  bool failed = false;
  // Any zero among the first count results triggers the entry. If all are nonzero, nothing is
  // written.
  for (int k = 0; k < count; ++k) failed = failed || results[k] == 0;
  if (!failed) return;
  CString text = "Build主窗口中的控件出错";
  for (int k = 0; k < positions; ++k) {
    const int number = k + 1;
    // Each place is written as "n<result>", separated by spaces, except that with blankBeforeTens
    // FALSE places 11, 21 and 31 follow the previous one directly. With 40 places the text runs
    // "...9<1> 10<1>11<1> 12<1>...".
    const bool blank = k > 0 && (blankBeforeTens || number % 10 != 1);
    CString place;
    // Places beyond count but within positions print as 1.
    place.Format("%s%d<%d>", blank ? " " : "", number, k < count ? results[k] : 1);
    text += place;
  }
  OutputError(kLogError, m_pszSourceFile, line, "%s", static_cast<const char*>(text));
}

// ---------------------------------------------------------------- placing

void CGameWndCommon::PlacePointPerGame(CRect open, CRect closed) {
  m_PointPerGame.SetOpenRect(open);
  m_PointPerGame.SetCloseRect(closed);
  // The rects are stored first, so they hold even for a table not yet built. Only a built table
  // gets an animation call, and here it is the one opposite its current open state.
  if (!m_PointPerGame.IsBuild()) return;
  if (m_PointPerGame.IsOpen()) {
    m_PointPerGame.CloseAni(FALSE);
  } else {
    m_PointPerGame.OpenAni(FALSE);
  }
}

void CGameWndCommon::PlacePropWnd(CRect open, CRect closed) {
  m_PropWnd.SetOpenRect(open);
  m_PropWnd.SetCloseRect(closed);
  // A built prop window gets the animation call that matches its current open state, with FALSE as
  // the argument.
  if (!m_PropWnd.IsBuild()) return;
  if (m_PropWnd.IsOpen()) {
    m_PropWnd.OpenAni(FALSE);
  } else {
    m_PropWnd.CloseAni(FALSE);
  }
}
