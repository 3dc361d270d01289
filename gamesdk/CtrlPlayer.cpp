#include "gamesdk/CtrlPlayer.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "gamesdk/CtrlPic.h"
#include "gamesdk/GameResTable.h"

namespace {

const int kPanelWidth = 100;
const int kPanelHeight = 50;
const int kPortraitWidth = 128;
const int kPortraitHeight = 64;

// Where the portrait and the four lines lie in the panel, by seat.
struct SSeatLayout {
  POINT portrait;
  RECT line[CCtrlPlayer::kLines];
};

const SSeatLayout kLayout[CCtrlPlayer::kSeats] = {
    {{-40, 20}, {{5, 130, 120, 150}, {5, 150, 120, 170}, {5, 170, 120, 190}, {5, 190, 120, 210}}},
    {{50, -80}, {{85, 20, 300, 45}, {165, 20, 265, 45}, {165, 20, 265, 45}, {85, 40, 300, 65}}},
    {{-10, 20}, {{30, 130, 120, 150}, {30, 150, 120, 170}, {30, 170, 120, 190}, {30, 190, 120, 210}}},
    {{50, 50}, {{165, 20, 360, 40}, {165, 40, 360, 60}, {165, 60, 360, 80}, {165, 80, 360, 100}}},
};

// The seat whose first three texts share line 1.
const BYTE kJoinedSeat = 1;
const char kJoin[] = "  ";

const DWORD kPlayerWhite = 0xFFFFFFFF;

// The nearest place to `want` at which a span of `extent` starting there
// still ends within int, so that neither its far edge nor a later move of
// it overflows.
int PlaceWithinInt(int64_t want, int64_t extent) {
  const int64_t low = std::max<int64_t>(INT_MIN, int64_t{INT_MIN} - extent);
  const int64_t high = std::min<int64_t>(INT_MAX, int64_t{INT_MAX} - extent);
  return static_cast<int>(std::min(std::max(want, low), high));
}

}  // namespace

CCtrlPlayer::CCtrlPlayer() = default;

CCtrlPlayer::~CCtrlPlayer() = default;

BOOL CCtrlPlayer::Build(DWORD id, BYTE seat, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer, WORD) {
  const bool laidOut = seat < kSeats;
  CRect own(point.x, point.y, point.x, point.y);
  if (laidOut) own.SetRect(point.x, point.y, point.x + kPanelWidth, point.y + kPanelHeight);
  if (!CControlBase::Build(id, "", own, father, layer)) return 0;
  InitShowName(TRUE, kPlayerWhite, 0);
  ModifyAttr(WND_ATTR_BGPIC | WND_ATTR_MOUSE, 0);
  SetBgPicMode(1);
  SetBgPic(laidOut ? BuildCtrlPic(GetGameBgPicID(seat)) : nullptr, TRUE);

  for (int k = 0; k < kLines; ++k) {
    CRect line = laidOut ? CRect(kLayout[seat].line[k]) : CRect(0, 0, 0, 0);
    m_Line[k].Build(static_cast<DWORD>(k + 1), "", line, this, WND_LAYER_3);
    m_Line[k].ModifyAttr(0, WND_ATTR_MOUSE);
    m_Line[k].InitShowName(TRUE, kPlayerWhite, 0);
  }
  CRect portrait(0, 0, 0, 0);
  if (laidOut) {
    const POINT at = kLayout[seat].portrait;
    portrait.SetRect(at.x, at.y, at.x + kPortraitWidth, at.y + kPortraitHeight);
  }
  m_Portrait.Build(kPortraitId, "", portrait, this, WND_LAYER_4);
  m_Portrait.ModifyAttr(WND_ATTR_MOUSE | WND_ATTR_BGPIC, 0);
  m_Portrait.SetBgPicMode(0);
  CPoint origin(0, 0);
  m_InfoPic.Build(kInfoPicId, origin, this, WND_LAYER_3);
  m_bySeat = seat;
  return 1;
}

CControlBase* CCtrlPlayer::GetLine(int line) { return line >= 1 && line <= kLines ? &m_Line[line - 1] : nullptr; }

const CString& CCtrlPlayer::GetText(int line) const {
  static const CString kEmpty;
  return line >= 1 && line <= kLines ? m_strText[line - 1] : kEmpty;
}

void CCtrlPlayer::ShowJoinedTexts() {
  const CString joined = m_strText[0] + kJoin + m_strText[1] + kJoin + m_strText[2];
  m_Line[0].SetName(joined.GetString(), TRUE);
}

// Texts 1 to 3 go to their own lines but for the joined seat; a seat
// without a layout shows none of them.
void CCtrlPlayer::ShowText(int line) {
  if (m_bySeat == kJoinedSeat) {
    ShowJoinedTexts();
  } else if (m_bySeat < kSeats) {
    m_Line[line - 1].SetName(m_strText[line - 1].GetString(), TRUE);
  }
}

void CCtrlPlayer::SetText1(const char* text) {
  m_strText[0] = text;
  ShowText(1);
}

void CCtrlPlayer::SetText2(const char* text) {
  m_strText[1] = text;
  ShowText(2);
}

void CCtrlPlayer::SetText3(const char* text) {
  m_strText[2] = text;
  ShowText(3);
}

void CCtrlPlayer::SetText4(const char* text) {
  m_strText[3] = text;
  m_Line[3].SetName(m_strText[3].GetString(), TRUE);
}

BOOL CCtrlPlayer::SetPortraitBmp(int index, CString& file) {
  if (index == m_nPortraitIndex) return 1;
  m_Portrait.SetBgPic(static_cast<COrvPic*>(nullptr), TRUE);
  m_nPortraitIndex = index;
  if (index >= 0 && !file.IsEmpty() && CResMng::m_pResMng != nullptr) {
    m_Portrait.SetBgPic(CResMng::m_pResMng->BuildOrvPic(file, 0, CSize(0, 0), kPortraitColorKey), TRUE);
  }
  return 1;
}

void CCtrlPlayer::SetZhunBeiPos(CPoint screenPoint) {
  // The point comes from a window's layout file and may be anything: the
  // picture keeps its size and goes as near to the point as int allows,
  // both in the panel and on the screen.
  const CRect world = GetWorldRect();
  CRect& pic = m_InfoPic.GetRect();
  const int64_t width = int64_t{pic.right} - pic.left;
  const int64_t height = int64_t{pic.bottom} - pic.top;
  const int64_t screenX = PlaceWithinInt(screenPoint.x, width);
  const int64_t screenY = PlaceWithinInt(screenPoint.y, height);
  const int left = PlaceWithinInt(screenX - world.left, width);
  const int top = PlaceWithinInt(screenY - world.top, height);
  pic.SetRect(left, top, static_cast<int>(left + width), static_cast<int>(top + height));
}

void CCtrlPlayer::Clear() {
  SetText1("");
  SetText3("");
  SetText2("");
  SetText4("");
  if (m_nPortraitIndex != -1) {
    m_Portrait.SetBgPic(static_cast<COrvPic*>(nullptr), TRUE);
    m_nPortraitIndex = -1;
  }
  m_InfoPic.SetInfoType(0);
}

void CCtrlPlayer::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  CControlBase::OnMouseClick(id, type, flags, point);
}
