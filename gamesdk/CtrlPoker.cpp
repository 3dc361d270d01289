/*
 * Turns a card's position type and id into a picture and keeps the control sized to it, with an
 * optional mark child on top. ReBuild is the single path that changes a card: it picks a face
 * picture or a back picture, resizes the card, and hides the card when there is no picture. The
 * card keeps its type and id either way. The static helpers build and shift rows of cards by
 * copying each card's type and id into its neighbour.
 */
#include "gamesdk/CtrlPoker.h"

#include "base/games/OrvGameType.h"
#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"

namespace {

// Source tag and line tags for the missing-picture logs.
const char kCtrlPokerFile[] = ".\\CtrlPoker";
const int kPokerLineNoFace = 213;
const int kLineNoSmallBack = 266;
const int kLineNoLargeBack = 277;

// First face picture of each suit (hearts, diamonds, clubs, spades), A..K
// following on.
const int kSuitFirstPic[4] = {200041, 200006, 200055, 200020};
const int kSmallJokerPic = 200034;
const int kBigJokerPic = 200035;
const int kLargeBackPic = 200036;
const int kSmallBackPic = 200123;
const int kMengPic = 200146;

const BYTE kPokerSmallJoker = 56;
const BYTE kPokerBigJoker = 60;
// A second pack's ids are the first's plus this.
const BYTE kPokerSecondPack = 80;

}  // namespace

CCtrlPoker::CCtrlPoker() = default;

CCtrlPoker::~CCtrlPoker() = default;

int CCtrlPoker::PokerFacePicID(BYTE cardId) {
  if (cardId == kPokerSmallJoker) return kSmallJokerPic;
  if (cardId == kPokerBigJoker) return kBigJokerPic;
  // Ids 0..3, 57..59 and 61 or above have no face.
  if (cardId < 4 || cardId > 55) return -1;
  // A suit's pictures run A..K in order. Example: id 4 gives suit 0, rank 1, so kSuitFirstPic[0];
  // id 53 gives suit 1, rank 13, so kSuitFirstPic[1] + 12.
  return kSuitFirstPic[cardId % 4] + cardId / 4 - 1;
}

COrvPic* CCtrlPoker::GetOrvPicByPosType(BYTE cardId) {
  if (cardId > kPokerBigJoker) return nullptr;
  const int picId = PokerFacePicID(cardId);
  if (picId < 0) return nullptr;
  COrvPic* pic = BuildCtrlPic(picId);
  if (pic == nullptr) {
    OutputError(kLogError, kCtrlPokerFile, kPokerLineNoFace, "扑克背景图片没有找到,扑克类型<%d><%d>", cardId, picId);
  }
  return pic;
}

COrvPic* CCtrlPoker::PokerPicByType(BYTE posType, BYTE cardId) {
  switch (posType) {
    case PK_POS_FACE: {
      // The second pack shares the first pack's faces, so 84 shows as 4.
      const BYTE id = cardId % kPokerSecondPack;
      return IsValidPKID_1(id) ? GetOrvPicByPosType(id) : nullptr;
    }
    case PK_POS_BACK_LARGE: {
      COrvPic* pic = BuildCtrlPic(kLargeBackPic);
      if (pic == nullptr) OutputError(kLogError, kCtrlPokerFile, kLineNoLargeBack, "扑克背景图片没有找到,扑克类型 背面大");
      return pic;
    }
    case PK_POS_BACK_SMALL: {
      COrvPic* pic = BuildCtrlPic(kSmallBackPic);
      if (pic == nullptr) OutputError(kLogError, kCtrlPokerFile, kLineNoSmallBack, "扑克背景图片没有找到,扑克类型 背面小");
      return pic;
    }
    default:
      return nullptr;
  }
}

BOOL CCtrlPoker::Build(DWORD id, BYTE posType, BYTE cardId, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  // A 10 x 10 placeholder that ReBuild resizes to the picture.
  CRect rect(pt.x, pt.y, pt.x + 10, pt.y + 10);
  if (!CControlBase::Build(id, "", rect, father, layer)) return 0;
  SetBgPicMode(1);
  ModifyAttr(WND_ATTR_BGPIC | WND_ATTR_MOUSE, 0);
  CRect markRect(0, 0, 10, 10);
  // The mark's picture is loaded only the first time SetShowMeng turns it on.
  if (m_Meng.Build(1, "", markRect, this, WND_LAYER_3)) {
    m_Meng.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
    m_Meng.SetBgPicMode(1);
    m_Meng.SetShowWindowType(1);
  }
  ReBuild(posType, cardId);
  return 1;
}

BOOL CCtrlPoker::ReBuild(BYTE posType, BYTE cardId) {
  COrvPic* pic = PokerPicByType(posType, cardId);
  SetBgPic(pic, TRUE);
  // The mark is applied again after each picture change.
  SetShowMeng(m_byShowMeng);
  if (pic != nullptr) {
    const CSize size = pic->GetNowSize();
    m_rect.right = m_rect.left + size.cx;
    m_rect.bottom = m_rect.top + size.cy;
    SetShowWindowType(0);
  } else {
    SetShowWindowType(1);
  }
  m_byPosType = posType;
  m_byPkID = cardId;
  return 1;
}

void CCtrlPoker::SetShowMeng(BOOL mark) {
  m_byShowMeng = mark ? 1 : 0;
  if (!m_byShowMeng) {
    m_Meng.SetShowWindowType(1);
    return;
  }
  if (m_Meng.GetBgPic() == nullptr) m_Meng.SetBgPic(BuildCtrlPic(kMengPic), TRUE);
  m_Meng.SetShowWindowType(0);
}

BOOL CCtrlPoker::PosTypeOfNew(BYTE cardId, BYTE backType, BYTE& posType) {
  if (cardId == 0) {
    // Id 0 is a card shown face down with the caller's back type; an invalid id returns FALSE and
    // leaves posType unchanged.
    posType = backType;
    return TRUE;
  }
  if (!IsValidPKID_1(cardId % kPokerSecondPack)) return FALSE;
  posType = PK_POS_FACE;
  return TRUE;
}

void CCtrlPoker::BuildCards(CCtrlPoker* cards, int n, CBaseWnd* father) {
  for (int i = 0; i < n; ++i) {
    CPoint at(0, 0);
    // Cards get ids 1..n and start with no picture, so they are hidden.
    cards[i].Build(static_cast<DWORD>(i + 1), PK_POS_NONE, 0, at, father, WND_LAYER_3);
  }
}

void CCtrlPoker::ShiftUp(CCtrlPoker* cards, int from, int count) {
  // Copies from the top down so that no card is overwritten before it is read; cards must hold
  // count + 1 entries. Example: from 2 and count 5 moves cards 4, 3 and 2 into 5, 4 and 3.
  for (int i = count; i > from; --i) cards[i].ReBuild(cards[i - 1].GetPosType(), cards[i - 1].GetPkID());
}

void CCtrlPoker::ShiftDown(CCtrlPoker* cards, int at, int count) {
  // Example: at 1 and count 4 moves cards 2 and 3 into 1 and 2, then empties card 3; count is
  // expected to be at least 1.
  for (int i = at; i + 1 < count; ++i) cards[i].ReBuild(cards[i + 1].GetPosType(), cards[i + 1].GetPkID());
  cards[count - 1].ReBuild(PK_POS_NONE, 0);
}
