// CCtrlHandPoker: what the two own hands (CCtrlMyPoker, CCtrlShMyPoker)
// share: a centred row of cards that takes the mouse, where a picked
// (selected) card stands 20 units higher than the others, and the hidden
// first card of the 牛牛 and 梭哈 modes ("look first" off: the first card
// shows a back and its id is kept aside).
//
// The hooks of the card window (CPokerWndHooks) are found once at Build;
// a hand in any other father calls none.
#pragma once

#include "gamesdk/CtrlPokerGroup.h"
#include "gamesdk/PokerWndHooks.h"

class CCtrlHandPoker : public CCtrlPokerGroup {
 public:
  // How far an unpicked card stands below a picked one.
  static constexpr int kRaise = 20;

  CCtrlHandPoker();
  ~CCtrlHandPoker() override;

  void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) override;
  BOOL ReBuild() override;
  void Refresh() override;

  BOOL Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);

  // 0 for a slot past the cards.
  BOOL SetSelectPoker(BYTE slot, BOOL select);
  // The first card with this id; 0 when there is none.
  BOOL SetSelectPokerByID(BYTE cardId, BOOL select);
  // TRUE picks all 30 slots, the empty ones too, so that GetSelectPoker
  // then also lists an id 0 for each empty slot: callers rely on that
  // count. FALSE puts every picked card down. Returns 1.
  BOOL SetSelectAllPoker(BOOL select);
  // `count`: in, the room in `ids`; out, the ids of the picked slots
  // (shown or not) or of the shown unpicked cards.
  void GetSelectPoker(BYTE* ids, int& count);
  void GetNoSelectPoker(BYTE* ids, int& count);
  BOOL IsSelected(int slot) const { return slot >= 0 && slot < kMaxCards && m_bySelect[slot] != 0; }

  // Off: the first card shows a back and keeps its id aside; on: it shows
  // that face again.
  void SetLookFirst(BOOL look);
  BOOL IsLookFirst() const { return m_bLookFirst; }
  BYTE GetSavedFirstID() const { return m_bySaveFirst; }

  // The card type of a card id of either pack, 0 for no card.
  static BYTE PokerRankOfID(BYTE id);

  CPokerWndHooks* GetHooks() const { return m_pHooks; }

 protected:
  // The first card shows `cardId`'s face (0: a large back), keeping its
  // show type.
  void ShowFirst(BYTE cardId);
  // Slot of a card's child id, -1 for anything else.
  static int SlotOfId(DWORD id);
  void CloseCuoTiShi() {
    if (m_pHooks != nullptr) m_pHooks->CloseCuoTiShi();
  }
  void OnMouseRightChuPai() {
    if (m_pHooks != nullptr) m_pHooks->OnMouseRightChuPai();
  }
  void CloseAutoChuPai() {
    if (m_pHooks != nullptr) m_pHooks->CloseAutoChuPai();
  }

  BYTE m_bySaveFirst = 0;
  BOOL m_bLookFirst = 1;
  BOOL m_bCuoPai = 0;
  RECT m_rcCuoHome = {0, 0, 0, 0};
  CPokerWndHooks* m_pHooks = nullptr;
};
