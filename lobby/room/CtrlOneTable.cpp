// The pictures of one room table.
//
// [SECTION] Names and kinds
// [SECTION] CCtrlBaseTable
// [SECTION] CCtrlOneTable_Res
// [SECTION] CCtrlOneTable
#include "lobby/room/CtrlOneTable.h"

#include <algorithm>

#include "lobby/room/RoomData.h"
#include "lobby/skin/PlainLook.h"

namespace {

// WS_CHILD without WS_VISIBLE: every child made here stays hidden and is only painted through
// DrawContent.
constexpr DWORD kHidden = WS_CHILD;
// Position names indexed by seat number, one table per seat count.
const char* const kPos2[] = {"Top", "Bottom"};
const char* const kPos3[] = {"Right", "Bottom", "Left"};
const char* const kPos4[] = {"Right", "Bottom", "Left", "Top"};
// Drawing orders: three seats draw Left, Right, then Bottom; four draw Top, Right, Left, then
// Bottom, so the bottom seat lies on top and SeatAt finds it first.
const int kOrder2[] = {0, 1};
const int kOrder3[] = {2, 0, 1};
const int kOrder4[] = {3, 0, 2, 1};
// The kind's part of a seat section: Table_N_<part>_Pos.
const char* const kKindPart[kSeatKinds] = {"Seat",    "Nan",         "Nv",          "Nan_Game",   "Nv_Game",
                                           "Nan_Nag", "Nv_Nag",      "Nan_Nag_Game", "Nv_Nag_Game"};

// Where a seat button's title, the player's nickname, sits: its alignment and an x, y offset,
// applied in Build.
struct STitlePlace {
  BYTE align;
  int x, y;
};
// One entry per seat in the order of the position names; for two seats Top then Bottom.
const STitlePlace kTitle2[] = {{SKIN_TITLE_BOTTOM, 25, 10}, {SKIN_TITLE_BOTTOM, -10, 10}};
const STitlePlace kTitle3[] = {{SKIN_TITLE_BOTTOM, 25, 10}, {SKIN_TITLE_BOTTOM, 0, 10}, {SKIN_TITLE_BOTTOM, -17, 11}};
// Right, bottom and left under their figures, clear of the felt; the top
// one over his.
const STitlePlace kTitle4[] = {
    {SKIN_TITLE_BOTTOM, -4, 11}, {SKIN_TITLE_BOTTOM, 0, 12}, {SKIN_TITLE_BOTTOM, -11, 11}, {SKIN_TITLE_TOP, 0, -16}};

// Any count other than 2 or 3 takes the four-seat places; seat is not checked, so callers must
// keep it below the count.
const STitlePlace& TitlePlace(int seats, int seat) {
  return seats == 2 ? kTitle2[seat] : seats == 3 ? kTitle3[seat] : kTitle4[seat];
}

// E.g. 4 and "Lock" give "Table_4_Lock".
CString Section(int seats, const char* part) {
  CString s;
  s.Format("Table_%d_%s", seats, part);
  return s;
}

CSize BitmapSize(const SSkinBitmap& b) { return CSize(b.nWidth, b.nHeight); }

}  // namespace

// [SECTION] Names and kinds

int GetSeatKind(int faceID, double score, BOOL inGame) {
  // An odd face id is a man, an even one a woman.
  const bool man = (faceID & 1) != 0;
  // A score of exactly 0 counts as not negative. Adding 2 for a player in game maps 1 to 3, 2 to
  // 4, 5 to 7 and 6 to 8, the "_Game" entries of kKindPart.
  int kind = score >= 0 ? (man ? SEAT_KIND_MAN : SEAT_KIND_WOMAN) : (man ? SEAT_KIND_MAN_NEG : SEAT_KIND_WOMAN_NEG);
  if (inGame) kind += 2;
  return kind;
}

const char* GetSeatPosName(int seats, int seat) {
  // An unknown seat or count gives an empty name, so the section ends in "_".
  if (seat < 0 || seat >= seats) return "";
  switch (seats) {
    case 2: return kPos2[seat];
    case 3: return kPos3[seat];
    case 4: return kPos4[seat];
    default: return "";
  }
}

CString GetSeatSection(int seats, int seat, int kind) {
  if (kind < 0 || kind >= kSeatKinds) return "";
  CString s;
  // E.g. 4 seats, seat 2, kind 8: "Table_4_Nv_Nag_Game_Left".
  s.Format("Table_%d_%s_%s", seats, kKindPart[kind], GetSeatPosName(seats, seat));
  return s;
}

// Callers read m_nSeats entries of the result, so the count must be 2, 3 or 4.
const int* GetSeatDrawOrder(int seats) { return seats == 2 ? kOrder2 : seats == 3 ? kOrder3 : kOrder4; }

// [SECTION] CCtrlBaseTable

CCtrlBaseTable::CCtrlBaseTable(int seats)
    : m_pDialog(nullptr), m_pView(nullptr), m_nSeats(seats), m_byGameCode(0) {}

CCtrlBaseTable::~CCtrlBaseTable() = default;

BYTE CCtrlBaseTable::ClassifyGame(WORD gameID) {
  if (gameID == 1004) return 1;
  if (gameID >= 2002 && gameID <= 2010) return 2;
  return 0;
}

int CCtrlBaseTable::Init(CSkinDialog* dialog, IRoomTableView* view) {
  m_pDialog = dialog;
  m_pView = view;
  // Without a view the game code stays 0, so the mahjong mark never shows.
  m_byGameCode = view != nullptr ? ClassifyGame(view->GetRoomGameID()) : 0;
  // Success depends only on the dialog; a missing view still returns 1.
  return dialog != nullptr ? 1 : 0;
}

UINT CCtrlBaseTable::SeatControlID(int seat) const {
  // Two seats give 4200 + seat, three 4300 + seat, four 4400 + seat; in the holder all nine kinds
  // of a seat share that id.
  return static_cast<UINT>((m_nSeats == 2 ? 4200 : m_nSeats == 3 ? 4300 : 4400) + seat);
}

CPoint CCtrlBaseTable::SectionOrigin(const char* section) const {
  const CSkinWindow* skin = m_pDialog != nullptr ? m_pDialog->GetSkinWindow() : nullptr;
  // Without a dialog or skin window every section sits at 0, 0.
  return skin != nullptr ? skin->ReadRect(section, "Rect").TopLeft() : CPoint(0, 0);
}

// [SECTION] CCtrlOneTable_Res

CCtrlOneTable_Res::CCtrlOneTable_Res(int seats)
    : CCtrlBaseTable(seats), m_szCell(0, 0), m_bLoaded(false), m_bPlain(false) {}

CCtrlOneTable_Res::~CCtrlOneTable_Res() = default;

// The holder's own window must already exist: its children are created with it as parent.
int CCtrlOneTable_Res::Init(CSkinDialog* dialog, IRoomTableView* view) {
  CCtrlBaseTable::Init(dialog, view);
  if (dialog == nullptr || m_hWnd == nullptr) return 0;
  const CString table = Section(m_nSeats, "Table");
  dialog->ApplyStaticBitmaps(this, table, SKIN_SIZE_BOTH);
  // The cell size starts as the holder's background size; a plain table replaces it at the end.
  m_szCell = BitmapSize(GetSlot(SKIN_STC_BG));

  // Creates each static once, so a second Init reuses the windows and only reapplies bitmaps and
  // places.
  auto makeStatic = [this](CSkinStatic& s, UINT id) {
    if (s.m_hWnd == nullptr) s.Create("", kHidden | SS_OWNERDRAW, CRect(0, 0, 10, 10), this, id);
  };
  makeStatic(m_stcTable, 1);
  dialog->ApplyStaticBitmaps(&m_stcTable, table, SKIN_SIZE_BOTH);
  if (m_nSeats == 4) {
    makeStatic(m_stcMJ, 2);
    dialog->ApplyStaticBitmaps(&m_stcMJ, "Table_4_MJ_Game", SKIN_SIZE_KEEP);
    const CPoint at = SectionOrigin("Table_4_MJ_Game");
    m_rcMJ = CRect(at, BitmapSize(m_stcMJ.GetSlot(SKIN_STC_BG)));
    // The window is moved but left 10 × 10: drawing uses m_rcMJ, which carries the picture's real
    // size.
    m_stcMJ.MoveWindow(at.x, at.y, 10, 10, FALSE);
  }
  const CString lock = Section(m_nSeats, "Lock");
  makeStatic(m_stcLock, 3);
  dialog->ApplyStaticBitmaps(&m_stcLock, lock, SKIN_SIZE_KEEP);
  const CPoint lockAt = SectionOrigin(lock);
  m_rcLock = CRect(lockAt, BitmapSize(m_stcLock.GetSlot(SKIN_STC_BG)));
  m_stcLock.MoveWindow(lockAt.x, lockAt.y, 10, 10, FALSE);

  // Without its own picture a table is still a place to sit.
  m_bPlain = GetBgBitmap() == nullptr;
  // Set before the seats load and on plain tables too, so GetSeatPicture answers for both.
  m_bLoaded = true;
  for (int seat = 0; seat < m_nSeats; ++seat) {
    for (int kind = 0; kind < kSeatKinds; ++kind) {
      const CString section = GetSeatSection(m_nSeats, seat, kind);
      // One button per seat and kind: 36 for a four-seat table.
      auto& button = m_Seats[seat][kind];
      if (button == nullptr) {
        button = std::make_unique<CSkinButton>();
        button->Create("", kHidden | BS_OWNERDRAW, CRect(0, 0, 10, 10), this, SeatControlID(seat));
      }
      dialog->ApplyButtonBitmaps(button.get(), section, kSkinHandCursorId);
      dialog->ApplyButtonFont(button.get(), table, kSkinHandCursorId);
      // The seats' names are drawn on the plain table's face: the tables
      // take these colours with the pictures.
      if (m_bPlain) button->ReadOnPlainGround(CCtrlOneTable::PlainFace());
      const CPoint at = SectionOrigin(section);
      const SSkinBitmap& normal = button->GetStateBitmap(SKIN_BTN_NORMAL);
      // A picture's size at its section's origin; a seat without a normal picture keeps the whole
      // Rect of its section, so it can still be drawn and hit.
      m_rcSeat[seat][kind] = normal.hBitmap != nullptr ? CRect(at, BitmapSize(normal)) : SectionRect(section);
      // SWP_NOSIZE: the button only moves; the rects above hold the sizes that matter.
      button->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CString handPart;
    handPart.Format("Hand_%s", GetSeatPosName(m_nSeats, seat));
    const CString hand = Section(m_nSeats, handPart);
    auto& picture = m_Hands[seat];
    if (picture == nullptr) {
      picture = std::make_unique<CSkinStatic>();
      // Hand pictures take ids 10 + seat.
      picture->Create("", kHidden | SS_OWNERDRAW, CRect(0, 0, 10, 10), this, 10 + static_cast<UINT>(seat));
    }
    dialog->ApplyStaticBitmaps(picture.get(), hand, SKIN_SIZE_BOTH);
    const CPoint at = SectionOrigin(hand);
    m_rcHand[seat] = CRect(at, BitmapSize(picture->GetSlot(SKIN_STC_BG)));
    picture->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // A table with its own picture returns 1 and keeps its background's size as the cell.
  if (!m_bPlain) return 1;
  m_szCell = PlainCellSize();
  return 0;
}

CRect CCtrlOneTable_Res::SectionRect(const char* section) const {
  const CSkinWindow* skin = m_pDialog != nullptr ? m_pDialog->GetSkinWindow() : nullptr;
  return skin != nullptr ? skin->ReadRect(section, "Rect") : CRect();
}

// The seats and labels laid out about the table's middle: as much room
// right of them as left, and the two lines below.
CSize CCtrlOneTable_Res::PlainCellSize() const {
  // UnionRect skips empty rectangles, so the empty start and any seat without a rect add nothing.
  CRect all;
  for (int seat = 0; seat < m_nSeats; ++seat) {
    for (int kind = 0; kind < kSeatKinds; ++kind) all.UnionRect(all, m_rcSeat[seat][kind]);
  }
  for (const char* part : {"Fan", "Fan_2"}) all.UnionRect(all, SectionRect(Section(m_nSeats, part)));
  if (all.IsRectEmpty()) return CSize(0, 0);
  // E.g. everything spanning left 15, right 180 and bottom 150 gives a cell of 195 × 186: 15 spare
  // on the right to match the left, 36 below; a negative left adds nothing.
  return CSize(all.right + std::max<LONG>(all.left, 0), all.bottom + kPlainBelow);
}

CSkinButton* CCtrlOneTable_Res::GetSeatPicture(int seat, int kind) {
  // NULL before Init has loaded anything or for a seat or kind out of range.
  if (!m_bLoaded || seat < 0 || seat >= m_nSeats || kind < 0 || kind >= kSeatKinds) return nullptr;
  return m_Seats[seat][kind].get();
}

CSkinStatic* CCtrlOneTable_Res::GetHandPicture(int seat) {
  if (!m_bLoaded || seat < 0 || seat >= m_nSeats) return nullptr;
  return m_Hands[seat].get();
}

CRect CCtrlOneTable_Res::GetSeatRect(int seat, int kind) const {
  // Unlike GetSeatPicture this does not wait for Init; before it every rect is empty.
  if (seat < 0 || seat >= m_nSeats || kind < 0 || kind >= kSeatKinds) return CRect();
  return m_rcSeat[seat][kind];
}

CRect CCtrlOneTable_Res::GetHandRect(int seat) const {
  return seat >= 0 && seat < m_nSeats ? m_rcHand[seat] : CRect();
}

// [SECTION] CCtrlOneTable

namespace {

// A static's text style (its title switch, colour and font) made to read
// on a plain face; the skin's face stays.
void MakePlainLabel(CSkinStatic& label, BOOL title, COLORREF colour, const CFont& font, COLORREF face) {
  const PlainFont plain = PlainFontOf(font);
  // The title switch passes through; the font is turned into a face name and point size, and the
  // colour is judged against the face.
  label.SetTextStyle(title, plain.face, plain.points, ReadableOn(colour, face));
}

}  // namespace

void CTableLabel::ReadOnPlainFace(COLORREF face) { MakePlainLabel(*this, m_bTitle, m_crTitle, m_fontTitle, face); }

// Plain tables are the window's own colour: known, whatever lies behind
// the grid, so their text can be made to read on it.
COLORREF CCtrlOneTable::PlainFace() { return GetSysColor(COLOR_WINDOW); }

// Index -1 marks a control not yet bound to a table; OnGridClick ignores clicks until SetTable
// sets one.
CCtrlOneTable::CCtrlOneTable(int seats)
    : CCtrlBaseTable(seats),
      m_bVisible(FALSE),
      m_ptCell(0, 0),
      m_pHolder(nullptr),
      m_nIndex(-1),
      m_bLockShown(FALSE),
      m_bMJShown(FALSE) {
  for (int i = 0; i < kTableMaxSeats; ++i) {
    m_nKind[i] = SEAT_KIND_EMPTY;
    m_bReady[i] = FALSE;
  }
}

CCtrlOneTable::~CCtrlOneTable() = default;

// 0 × 0 until Build gives the control a holder.
CSize CCtrlOneTable::GetCellSize() const { return m_pHolder != nullptr ? m_pHolder->GetCellSize() : CSize(0, 0); }

int CCtrlOneTable::Build(CSkinDialog* dialog, CCtrlOneTable_Res* holder) {
  m_pDialog = dialog;
  m_pHolder = holder;
  // The control's own window must exist before Build, as its children are created under it.
  if (dialog == nullptr || holder == nullptr || m_hWnd == nullptr) return 0;
  // The game code comes from the holder, which read it from the room's view.
  m_byGameCode = holder->GetGameCode();
  CopySkinFrom(&holder->GetTablePicture());
  // A plain table shows its cell's edge.
  m_bBorder = holder->IsPlain();
  const CSize cell = holder->GetCellSize();
  // The control takes the holder's cell size and keeps its place.
  SetWindowPos(nullptr, 0, 0, cell.cx, cell.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  auto makeStatic = [this](CSkinStatic& s, UINT id) {
    if (s.m_hWnd == nullptr) s.Create("", kHidden | SS_OWNERDRAW, CRect(0, 0, 10, 10), this, id);
  };
  if (m_nSeats == 4) {
    makeStatic(m_stcMJ, 2);
    m_stcMJ.CopySkinFrom(&holder->GetMJPicture());
  }
  const CString fan = Section(m_nSeats, "Fan");
  const CString fan2 = Section(m_nSeats, "Fan_2");
  makeStatic(m_stcFan, 4);
  makeStatic(m_stcFan2, 5);
  dialog->ApplyStaticFont(&m_stcFan, fan);
  dialog->ApplyStaticFont(&m_stcFan2, fan2);
  if (holder->IsPlain()) {
    // The skin's label colours are for its table picture.
    m_stcFan.ReadOnPlainFace(PlainFace());
    m_stcFan2.ReadOnPlainFace(PlainFace());
    // The control's own title, the table number, gets the same plain treatment as the labels.
    MakePlainLabel(*this, m_bTitle, m_crTitle, m_fontTitle, PlainFace());
  }
  // Both labels get a fixed 100 × 10 area at their section's origin.
  m_rcFan = CRect(SectionOrigin(fan), CSize(100, 10));
  m_rcFan2 = CRect(SectionOrigin(fan2), CSize(100, 10));
  // Cleared here; SetTable writes the table name into the first label.
  m_stcFan.SetWindowText("");
  m_stcFan2.SetWindowText("");
  makeStatic(m_stcLock, 3);
  m_stcLock.CopySkinFrom(&holder->GetLockPicture());

  const CString table = Section(m_nSeats, "Table");
  for (int seat = 0; seat < m_nSeats; ++seat) {
    CSkinButton* picture = holder->GetSeatPicture(seat, SEAT_KIND_EMPTY);
    // Seats before the missing one stay built; later seats get no button.
    if (picture == nullptr) return 0;
    auto& button = m_Seats[seat];
    if (button == nullptr) {
      button = std::make_unique<CSkinButton>();
      button->Create("", kHidden | BS_OWNERDRAW, CRect(0, 0, 10, 10), this, SeatControlID(seat));
    }
    button->CopySkinFrom(picture);
    // Seat names use the font of the Table_N_Table section.
    dialog->ApplyButtonFont(button.get(), table, kSkinHandCursorId);
    if (holder->IsPlain()) button->ReadOnPlainGround(PlainFace());
    const STitlePlace& place = TitlePlace(m_nSeats, seat);
    button->SetTitleAlign(place.align);
    button->SetTitleOffset(place.x, place.y);
    // Until SetTable runs every seat shows the empty picture at its rect.
    m_rcSeat[seat] = holder->GetSeatRect(seat, SEAT_KIND_EMPTY);
    // A hand is created only when the holder has one for that seat.
    if (CSkinStatic* hand = holder->GetHandPicture(seat)) {
      if (m_Hands[seat] == nullptr) {
        m_Hands[seat] = std::make_unique<CSkinStatic>();
        m_Hands[seat]->Create("", kHidden | SS_OWNERDRAW, CRect(0, 0, 10, 10), this, 10 + static_cast<UINT>(seat));
      }
      m_Hands[seat]->CopySkinFrom(hand);
    }
    m_bReady[seat] = FALSE;
  }
  return 1;
}

int CCtrlOneTable::SetTable(int index) {
  if (m_pHolder == nullptr) return 0;
  IRoomTableView* view = HolderView();
  const bool fourSeats = m_nSeats == 4;
  m_bMJShown = FALSE;
  for (int seat = 0; seat < m_nSeats; ++seat) {
    const SSToCUserStateData* user = view != nullptr ? view->FindSeatedUser(index, seat) : nullptr;
    int kind = SEAT_KIND_EMPTY;
    CString title;
    // Each seat starts empty and not ready, so a seat left since the last bind is cleared.
    m_bReady[seat] = FALSE;
    if (user != nullptr) {
      const SSToCUserData& u = user->sUser;
      // Login mode 2 takes the score from block A, any other mode from block B.
      const double score = view->GetScoreMode() == 2 ? u.sPointA.dScore : u.sPointB.dScore;
      const bool playing = user->byUserState == kUserStatePlaying;
      // Four-seat mahjong rooms keep the plain pictures and mark the game.
      const bool inGame = playing && !(fourSeats && m_byGameCode == 1);
      kind = GetSeatKind(u.nFaceID, score, inGame);
      title = ORV_FieldText(u.szNickName);
      // Each seated player of a four-seat table sets the mark afresh, so the last seated seat
      // decides it.
      if (fourSeats) m_bMJShown = playing && m_byGameCode == 1;
      m_bReady[seat] = user->byUserState == kUserStateReady;
    }
    m_nKind[seat] = kind;
    if (CSkinButton* button = m_Seats[seat].get()) {
      // When the holder has no picture for the kind, the button keeps the one it had.
      if (CSkinButton* picture = m_pHolder->GetSeatPicture(seat, kind)) button->CopySkinFrom(picture);
      button->SetWindowText(title);
      // The rect follows the kind, as each kind's picture may differ in size.
      m_rcSeat[seat] = m_pHolder->GetSeatRect(seat, kind);
    }
  }
  const SSToCTableStateData* table = view != nullptr ? view->GetTable(index) : nullptr;
  // The lock shows only for a table the view knows with a nonzero password flag.
  m_bLockShown = table != nullptr && table->byHasPsw != 0;
  m_stcFan.SetWindowText(view != nullptr ? view->GetTableName(index) : CString());
  m_stcFan2.SetWindowText("");
  // The index is recorded even when there is no view, and the bind returns 1.
  m_nIndex = index;
  return 1;
}

CString CCtrlOneTable::GetFanText() const {
  CString text;
  if (m_stcFan.m_hWnd != nullptr) m_stcFan.GetWindowText(text);
  return text;
}

void CCtrlOneTable::DrawTo(CDC* dc, CPoint origin) {
  if (dc == nullptr || m_pHolder == nullptr) return;
  const CSize cell = GetCellSize();
  // Layers in order: a plain table's face, the table picture, seats with the mahjong mark, raised
  // hands, the lock, then the labels; each later layer covers the earlier ones.
  if (m_pHolder->IsPlain()) dc->FillSolidRect(CRect(origin, cell), PlainFace());
  DrawContent(dc, CRect(origin, cell));
  const int* order = GetSeatDrawOrder(m_nSeats);
  for (int i = 0; i < m_nSeats; ++i) {
    const int seat = order[i];
    if (CSkinButton* button = m_Seats[seat].get()) {
      CRect r = m_rcSeat[seat];
      r.OffsetRect(origin);
      button->DrawContent(dc, r);
    }
    // The mark is drawn right after seat 0 in the drawing order: for four seats after Right and
    // before Left and Bottom, which cover it.
    if (seat == 0 && m_nSeats == 4 && m_bMJShown) {
      CRect r = m_pHolder->GetMJRect();
      r.OffsetRect(origin);
      m_stcMJ.DrawContent(dc, r);
    }
  }
  for (int i = 0; i < m_nSeats; ++i) {
    const int seat = order[i];
    // Only a player who agreed to start gets a raised hand.
    if (!m_bReady[seat] || m_Hands[seat] == nullptr) continue;
    CRect r = m_pHolder->GetHandRect(seat);
    r.OffsetRect(origin);
    m_Hands[seat]->DrawContent(dc, r);
  }
  if (m_bLockShown) {
    CRect r = m_pHolder->GetLockRect();
    r.OffsetRect(origin);
    m_stcLock.DrawContent(dc, r);
  }
  // Label areas are kept relative to the cell and shifted to the grid's origin here.
  CRect fan = m_rcFan, fan2 = m_rcFan2;
  fan.OffsetRect(origin);
  fan2.OffsetRect(origin);
  m_stcFan.DrawContent(dc, fan);
  m_stcFan2.DrawContent(dc, fan2);
}

int CCtrlOneTable::SeatAt(int x, int y) const {
  const int* order = GetSeatDrawOrder(m_nSeats);
  // Walking the drawing order backward finds the seat drawn last first; for four seats Bottom is
  // tested first.
  for (int i = m_nSeats - 1; i >= 0; --i) {
    const int seat = order[i];
    // The point is relative to the control, like the seat rects.
    if (m_Seats[seat] != nullptr && m_rcSeat[seat].PtInRect(CPoint(x, y))) return seat;
  }
  return -1;
}

CSkinButton* CCtrlOneTable::OnGridMouseMove(UINT, int x, int y) {
  const int seat = SeatAt(x, y);
  return seat >= 0 ? m_Seats[seat].get() : nullptr;
}

void CCtrlOneTable::OnGridClick(UINT, int x, int y) {
  const int seat = SeatAt(x, y);
  IRoomTableView* view = HolderView();
  // A click counts only on a seat of a bound table with a view; it always goes to the view as not
  // coming from the server.
  if (seat >= 0 && view != nullptr && m_nIndex >= 0)
    view->OnSeatClick(static_cast<WORD>(m_nIndex), static_cast<WORD>(seat), FALSE);
}
