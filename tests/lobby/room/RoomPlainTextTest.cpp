// The room's text without its pictures: with the three-seat table picture
// (and then the seats' too) and the banner's pictures left out of the
// skin, the tables' 番 labels, a player's name by his seat and the banner
// buttons' names read (4.5:1), at least at the normal dialog size, and
// whole.
#include "lobby/room/RoomDlg.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "lobby/room/CtrlOneTable.h"
#include "tests/lobby/LobbyWindowTest.h"
#include "tests/lobby/PlainTextSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class RoomPlainTextTest : public lobbytest::LobbyWindowTest {
 protected:
  void SetUp() override {
    LobbyWindowTest::SetUp();
    before_ = platform::GetProgramFolder();
  }
  // The room's skin without the files whose names begin as `leftOut` do.
  void LeaveOut(const std::vector<std::string>& leftOut) {
    std::string skin = before_ + "Skin";
    for (char& c : skin)
      if (c == '\\') c = '/';
    const std::filesystem::path copy = std::filesystem::path(dir_.path()) / "Skin";
    std::filesystem::remove_all(copy);
    std::filesystem::create_directories(copy);
    orvtest::LinkEntriesLeavingOut(skin, copy.string(), leftOut);
    platform::SetProgramFolder(platform::ToSystemPath(dir_.path()) + "\\");
  }
  void TearDown() override {
    LobbyWindowTest::TearDown();
    platform::SetProgramFolder(before_);
  }
  void CloseWindows() override { room_.reset(); }

  void Open(BYTE seats = 3) {
    data_.m_CurRoom.wValue = 40;
    data_.m_CurRoom.byValue2 = seats;
    room_ = std::make_unique<CRoomDlg>();
    ASSERT_TRUE(room_->Create());
    room_->ResetForRoom();
    room_->ShowRoom();
    Pump();
    ASSERT_NE(room_->GetGrid().GetHolder(), nullptr);
    ASSERT_TRUE(room_->GetGrid().GetHolder()->IsPlain());
  }

  void SetName(WORD table, float rate, BYTE negative) {
    SSToCTableStateData state;
    std::memcpy(state.byFan, &rate, sizeof rate);
    state.byNegative = negative;
    room_->SetTableState(table, state);
    Pump();
  }
  // A player at table 0, `seat`, named `name`.
  void Seat(const char* name, WORD seat = 1) {
    SSToCUserStateData u;
    u.sUser.dwUserID = 77u + seat;
    ORV_SafeStrCpy(u.sUser.szNickName, sizeof u.sUser.szNickName, name);
    u.sUser.nFaceID = 1;
    u.byUserState = 4;
    u.wTable = 0;
    u.wSeat = seat;
    room_->OnUserState(0, u);
    room_->RefreshTableGrid();
    Pump();
  }

  void ExpectTextReadsWhole();

  orvtest::TempDir dir_;
  std::string before_;
  std::unique_ptr<CRoomDlg> room_;
};

void RoomPlainTextTest::ExpectTextReadsWhole() {
  Open();
  CCtrlRoomTable& grid = room_->GetGrid();
  // The 番 labels, in the skin's font, on the plain tables' face.
  struct Label {
    WORD table;
    float rate;
    BYTE negative;
    const char* text;
  };
  const Label labels[] = {{0, 1.0f, 0, "无番桌"}, {1, 2.0f, 0, "2番桌"}, {2, 0.0f, 1, "负分桌"}};
  for (const Label& l : labels) {
    SetName(l.table, l.rate, l.negative);
    ASSERT_EQ(grid.FindShownTable(l.table)->GetFanText(), CString(l.text));
  }
  for (const Label& l : labels) {
    const CRect cell = grid.GetTableOnScreen(l.table);
    ASSERT_FALSE(cell.IsRectEmpty());
    const plaintext::Ink ink = plaintext::TextIn(
        cell, [&] { SetName(l.table, l.rate, l.negative); }, [&] { SetName(l.table, 0.0f, 0); });
    EXPECT_EQ(ink.ground, CCtrlOneTable::PlainFace());
    CRect inside = cell;
    inside.DeflateRect(2, 2);
    plaintext::ExpectReadableAndWhole(ink, l.text, "", 9, inside);
  }

  // A player's name by his seat, in his table's cell.
  const char* const longName = "碧澜苑老玩家";
  CRect cell = grid.GetTableOnScreen(0);
  cell.DeflateRect(2, 2);
  const plaintext::Ink name = plaintext::TextIn(cell, [&] { Seat(longName); }, [&] { Seat(""); });
  plaintext::ExpectReadableAndWhole(name, longName, "", 9, cell);

  // The banner's names on plain buttons.
  plaintext::ExpectPlainButtonsReadWhole(*room_,
                                         {CRoomDlg::IDC_MONEY, CRoomDlg::IDC_FRONT_PAGE, CRoomDlg::IDC_BBS,
                                          CRoomDlg::IDC_QQ, CRoomDlg::IDC_CHANGE_PI, CRoomDlg::IDC_WIN_MIN,
                                          CRoomDlg::IDC_WIN_CLOSE},
                                         "");
}

TEST_F(RoomPlainTextTest, WithoutTheTablePictureAndTheBannersTheLabelsAndNamesReadWhole) {
  LeaveOut({"Room_Table_3.bmp", "GS_Page_", "GS_Min_", "GS_Close_"});
  ExpectTextReadsWhole();
  SaveDesktop("room_plain_tables.png");
}

TEST_F(RoomPlainTextTest, WithoutAnyTablePictureTheLabelsAndNamesReadWhole) {
  LeaveOut({"Room_Table_3.bmp", "Room_Seat_", "Room_Hand", "Room_Lock", "GS_Page_", "GS_Min_", "GS_Close_"});
  ExpectTextReadsWhole();
  SaveDesktop("room_plain_tables_and_seats.png");
}

// Plain seats of every table kind, full, with the longest names the
// cells leave room for: each name whole across its own seat, clear of the
// others.
TEST_F(RoomPlainTextTest, OnPlainSeatsEveryNameShowsWholeClearOfTheOtherSeats) {
  const char* const longName = "碧澜苑老玩家";
  for (BYTE seats = 2; seats <= 4; ++seats) {
    SCOPED_TRACE(std::to_string(seats) + " seats");
    LeaveOut({"Room_Table_", "Room_Seat_", "Room_Hand", "Room_Lock", "Room_MJ"});
    Open(seats);
    CCtrlRoomTable& grid = room_->GetGrid();
    for (WORD seat = 0; seat < seats; ++seat) Seat(longName, seat);
    CRect cell = grid.GetTableOnScreen(0);
    std::vector<CRect> squares;
    for (int seat = 0; seat < seats; ++seat) {
      CRect r = grid.FindShownTable(0)->GetSeatRect(seat);
      r.OffsetRect(cell.TopLeft());
      squares.push_back(r);
    }
    cell.DeflateRect(2, 2);
    for (WORD seat = 0; seat < seats; ++seat) {
      SCOPED_TRACE("seat " + std::to_string(seat));
      const plaintext::Ink name =
          plaintext::TextIn(cell, [&] { Seat(longName, seat); }, [&] { Seat("", seat); });
      plaintext::ExpectReadableAndWhole(name, longName, "", 9, cell);
      CRect across;
      EXPECT_TRUE(across.IntersectRect(name.box, squares[seat])) << "the name is off its seat";
      for (int other = 0; other < seats; ++other) {
        if (other == seat) continue;
        CRect meet;
        EXPECT_FALSE(meet.IntersectRect(name.box, squares[other])) << "the name meets seat " << other;
      }
    }
    SaveDesktop("room_plain_seats_" + std::to_string(seats) + ".png");
    CloseWindows();
    TearDown();
    SetUp();
  }
}

}  // namespace
