// CCtrlPoker: one playing card. It shows a face, a large back or a small
// back (its position type), sized to that picture, and can lay a dimming
// mark over itself. A card takes the mouse and passes every event to its
// father with its own id, so a row of cards knows which card was hit.
// Ids of the second pack (id + 80) show the first pack's faces.
#pragma once

#include "gamesdk/ControlBase.h"

class COrvPic;

// Position types of a card.
enum : BYTE {
  PK_POS_NONE = 0,        // hidden
  PK_POS_FACE = 1,
  PK_POS_BACK_LARGE = 2,
  PK_POS_BACK_SMALL = 3,
};

class CCtrlPoker : public CControlBase {
 public:
  CCtrlPoker();
  ~CCtrlPoker() override;
  CCtrlPoker(const CCtrlPoker&) = delete;
  CCtrlPoker& operator=(const CCtrlPoker&) = delete;

  // A card whose top-left corner is `pt`, showing (posType, cardId).
  BOOL Build(DWORD id, BYTE posType, BYTE cardId, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  // Shows (posType, cardId): a card without a picture hides. Returns 1.
  BOOL ReBuild(BYTE posType, BYTE cardId);

  void SetShowMeng(BOOL mark);
  BOOL IsShowMeng() const { return m_byShowMeng; }
  BYTE GetPkID() const { return m_byPkID; }
  BYTE GetPosType() const { return m_byPosType; }

  // A new face picture of a one-pack card id (4..56, 60), NULL for any
  // other id; ids are not reduced here.
  static COrvPic* GetOrvPicByPosType(BYTE cardId);
  // The face picture's id of a one-pack card id; -1 for none.
  static int PokerFacePicID(BYTE cardId);

  // What the rows of cards and the dealing area share.
  // The position type of a card added as `cardId`, 0 being a back of
  // `backType`; FALSE for an id that is no card of either pack.
  static BOOL PosTypeOfNew(BYTE cardId, BYTE backType, BYTE& posType);
  // Builds `n` empty cards, ids 1..n, at the corner of `father`.
  static void BuildCards(CCtrlPoker* cards, int n, CBaseWnd* father);
  // Cards [from, count) move one slot up.
  static void ShiftUp(CCtrlPoker* cards, int from, int count);
  // Cards (at, count) move one slot down over `at`; slot count - 1 hides.
  static void ShiftDown(CCtrlPoker* cards, int at, int count);
  // Where a centred run of `count` cards `step` apart starts.
  static int CentredStart(int area, int count, int step, int card) { return (area - (count - 1) * step - card) / 2; }

 private:
  static COrvPic* PokerPicByType(BYTE posType, BYTE cardId);

  BYTE m_byPosType = PK_POS_NONE;
  BYTE m_byPkID = 0;
  CControlBase m_Meng;
  BYTE m_byShowMeng = 0;
};
