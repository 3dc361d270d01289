// The pictures of one room table: the table, a seat picture per seat that
// shows who sits there (empty, man or woman, negative score or not,
// playing or not), a raised hand for a player who agreed to start, a lock
// for a table with a password, the table's 番 labels and, in four-seat
// mahjong rooms, a running-game mark.
//
// A holder (CCtrlOneTable_N_Res) loads the pictures of one seat count once
// from the room's skin; the table controls (CCtrlOneTable_N) share its
// bitmaps and are re-bound to whichever table the grid shows. None of them
// is ever shown as a window: the grid draws them into its own device
// context (DrawTo) and passes the mouse to them.
//
// Skin sections, N the seat count and Pos the seat's position name:
// Table_N_Table (table picture, seat-name font), Table_N_Seat_Pos (kind 0),
// Table_N_Nan_Pos, Table_N_Nv_Pos, Table_N_Nan_Game_Pos, Table_N_Nv_Game_Pos,
// Table_N_Nan_Nag_Pos, Table_N_Nv_Nag_Pos, Table_N_Nan_Nag_Game_Pos,
// Table_N_Nv_Nag_Game_Pos (kinds 1-8), Table_N_Hand_Pos, Table_N_Lock,
// Table_N_Fan, Table_N_Fan_2, Table_4_MJ_Game; each placed by its "Rect".
//
// [SECTION] The room's side      IRoomTableView
// [SECTION] Base                 CCtrlBaseTable
// [SECTION] Picture holders      CCtrlOneTable_Res, _2_Res, _3_Res, _4_Res
// [SECTION] Table controls       CCtrlOneTable, _2, _3, _4
#pragma once

#include <memory>

#include "base/OrvNetMsgStruct.h"
#include "lobby/skin/SkinDialog.h"

// [SECTION] The room's side

// What the table pictures and the grid ask of the room window.
class IRoomTableView {
 public:
  virtual ~IRoomTableView() = default;
  virtual const SSToCTableStateData* GetTable(int index) const = 0;
  virtual const SSToCUserStateData* FindSeatedUser(int table, int seat) const = 0;
  virtual CString GetTableName(int index) const = 0;
  // The room record's game id.
  virtual WORD GetRoomGameID() const = 0;
  // The login mode: 2 scores by block A, anything else by block B.
  virtual BYTE GetScoreMode() const = 0;
  // A click on a seat (fromServer 0).
  virtual void OnSeatClick(WORD table, WORD seat, BOOL fromServer) = 0;
  // The start button.
  virtual void LaunchPendingGame() = 0;
  // Whether a seat or the start button is under the pointer changed.
  virtual void OnHoverChanged(BOOL hovering) = 0;
};

constexpr int kTableMaxSeats = 4;
constexpr int kSeatKinds = 9;

// Seat picture kinds.
enum ENUM_SEAT_KIND {
  SEAT_KIND_EMPTY = 0,
  SEAT_KIND_MAN = 1,
  SEAT_KIND_WOMAN = 2,
  SEAT_KIND_MAN_NEG = 5,
  SEAT_KIND_WOMAN_NEG = 6,
};

// The kind a seated player is drawn with: the face id's parity (odd a man),
// the score's sign and whether he plays (`inGame`: his state is playing and
// the room draws playing players apart).
int GetSeatKind(int faceID, double score, BOOL inGame);
// The skin section of a seat picture, e.g. "Table_4_Nv_Nag_Game_Left".
CString GetSeatSection(int seats, int seat, int kind);
// The position name of a seat ("Top", "Bottom", "Right", "Left").
const char* GetSeatPosName(int seats, int seat);
// The seats in drawing order (the last one drawn is hit first).
const int* GetSeatDrawOrder(int seats);

// [SECTION] Base

class CCtrlBaseTable : public CSkinStatic {
 public:
  explicit CCtrlBaseTable(int seats);
  ~CCtrlBaseTable() override;

  // 1004 gives 1 (mahjong), 2002-2010 give 2, every other id 0.
  static BYTE ClassifyGame(WORD gameID);

  virtual int Init(CSkinDialog* dialog, IRoomTableView* view);

  int GetSeats() const { return m_nSeats; }
  BYTE GetGameCode() const { return m_byGameCode; }
  void SetGameCode(BYTE code) { m_byGameCode = code; }
  CSkinDialog* GetDialog() const { return m_pDialog; }
  IRoomTableView* GetView() const { return m_pView; }
  // The control id of a seat's button and pictures.
  UINT SeatControlID(int seat) const;

 protected:
  // The left and top of a section's Rect.
  CPoint SectionOrigin(const char* section) const;

  CSkinDialog* m_pDialog;
  IRoomTableView* m_pView;
  int m_nSeats;
  BYTE m_byGameCode;
};

// [SECTION] Picture holders

class CCtrlOneTable_Res : public CCtrlBaseTable {
 public:
  explicit CCtrlOneTable_Res(int seats);
  ~CCtrlOneTable_Res() override;

  // Loads every picture of the seat count: 0 when the table's own picture
  // is missing or was left out (a bound of the skins' pictures): the seats
  // are loaded all the same, those without a picture plain at their
  // Rect, and the tables are plain cells of kPlainBelow below the seats.
  int Init(CSkinDialog* dialog, IRoomTableView* view) override;
  // Below the lowest seat of a plain table: its player's name and the
  // table's number, a line each.
  static constexpr int kPlainBelow = 36;

  virtual CSkinButton* GetSeatPicture(int seat, int kind);
  virtual CSkinStatic* GetHandPicture(int seat);
  CSkinStatic& GetTablePicture() { return m_stcTable; }
  CSkinStatic& GetMJPicture() { return m_stcMJ; }
  CSkinStatic& GetLockPicture() { return m_stcLock; }
  // Where the pictures sit in a table cell.
  CRect GetSeatRect(int seat, int kind) const;
  CRect GetHandRect(int seat) const;
  CRect GetLockRect() const { return m_rcLock; }
  CRect GetMJRect() const { return m_rcMJ; }
  CSize GetCellSize() const { return m_szCell; }
  // The tables have no picture of their own.
  bool IsPlain() const { return m_bPlain; }

 private:
  CRect SectionRect(const char* section) const;
  CSize PlainCellSize() const;

  CSkinStatic m_stcTable, m_stcMJ, m_stcLock;
  std::unique_ptr<CSkinButton> m_Seats[kTableMaxSeats][kSeatKinds];
  std::unique_ptr<CSkinStatic> m_Hands[kTableMaxSeats];
  CRect m_rcSeat[kTableMaxSeats][kSeatKinds];
  CRect m_rcHand[kTableMaxSeats];
  CRect m_rcLock, m_rcMJ;
  CSize m_szCell;
  bool m_bLoaded;
  bool m_bPlain;
};

class CCtrlOneTable_2_Res : public CCtrlOneTable_Res {
 public:
  CCtrlOneTable_2_Res() : CCtrlOneTable_Res(2) {}
};
class CCtrlOneTable_3_Res : public CCtrlOneTable_Res {
 public:
  CCtrlOneTable_3_Res() : CCtrlOneTable_Res(3) {}
};
class CCtrlOneTable_4_Res : public CCtrlOneTable_Res {
 public:
  CCtrlOneTable_4_Res() : CCtrlOneTable_Res(4) {}
};

// [SECTION] Table controls

// A label of a table (its 番 labels, its number): a static whose text a
// plain table makes readable on its face.
class CTableLabel : public CSkinStatic {
 public:
  // The plain look's text on `face`: the skin's colour where it reads,
  // its font where it is not smaller than the normal dialog font.
  void ReadOnPlainFace(COLORREF face);
};

class CCtrlOneTable : public CCtrlBaseTable {
 public:
  explicit CCtrlOneTable(int seats);
  ~CCtrlOneTable() override;

  // Takes the holder's pictures: 0 without a dialog or holder, or when the
  // holder has no seat pictures (the table then has no seats). A plain
  // holder's table draws its labels and the title its font gave it
  // before (the number) readable on its plain face.
  virtual int Build(CSkinDialog* dialog, CCtrlOneTable_Res* holder);
  // Binds the control to a table: who sits where, lock and 番 label.
  virtual int SetTable(int index);
  // Draws everything at `origin` (the control's top-left in the DC).
  virtual void DrawTo(CDC* dc, CPoint origin);
  // The seat button under a point relative to the control (drawn last,
  // hit first); NULL for none.
  virtual CSkinButton* OnGridMouseMove(UINT flags, int x, int y);
  // A click at a point relative to the control: the seat's click.
  virtual void OnGridClick(UINT flags, int x, int y);

  int GetTableIndex() const { return m_nIndex; }
  int SeatAt(int x, int y) const;
  CSkinButton* GetSeatButton(int seat) { return seat >= 0 && seat < m_nSeats ? m_Seats[seat].get() : nullptr; }
  int GetSeatKindShown(int seat) const { return m_nKind[seat]; }
  BOOL IsReady(int seat) const { return m_bReady[seat]; }
  BOOL IsLockShown() const { return m_bLockShown; }
  BOOL IsMJGameShown() const { return m_bMJShown; }
  CString GetFanText() const;
  // The face a plain table is drawn on.
  static COLORREF PlainFace();
  CRect GetSeatRect(int seat) const { return m_rcSeat[seat]; }
  // The control's cell size (the table picture's).
  CSize GetCellSize() const;

  // Set by the grid: the grid slot's visibility and the cell's place.
  BOOL m_bVisible;
  CPoint m_ptCell;

 private:
  IRoomTableView* HolderView() const { return m_pHolder != nullptr ? m_pHolder->GetView() : nullptr; }

  CCtrlOneTable_Res* m_pHolder;
  int m_nIndex;
  CSkinStatic m_stcLock, m_stcMJ;
  CTableLabel m_stcFan, m_stcFan2;
  std::unique_ptr<CSkinButton> m_Seats[kTableMaxSeats];
  std::unique_ptr<CSkinStatic> m_Hands[kTableMaxSeats];
  CRect m_rcSeat[kTableMaxSeats];
  CRect m_rcFan, m_rcFan2;
  int m_nKind[kTableMaxSeats];
  BOOL m_bReady[kTableMaxSeats];
  BOOL m_bLockShown;
  BOOL m_bMJShown;
};

class CCtrlOneTable_2 : public CCtrlOneTable {
 public:
  CCtrlOneTable_2() : CCtrlOneTable(2) {}
};
class CCtrlOneTable_3 : public CCtrlOneTable {
 public:
  CCtrlOneTable_3() : CCtrlOneTable(3) {}
};
class CCtrlOneTable_4 : public CCtrlOneTable {
 public:
  CCtrlOneTable_4() : CCtrlOneTable(4) {}
};
