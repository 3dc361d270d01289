// The room's player list: columns and texts under both login modes, the
// comparison and sorting by every column with ties and the pinned user,
// rows added, updated and removed, faces present and missing, the wheel,
// thumb scrolling by pixels and the header's kept widths.
#include "lobby/skin/PlayerListCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "base/OrvMemoryFile.h"
#include "lobby/skin/SkinScrollWnd.h"
#include "tests/lobby/skin/ScrollTestSupport.h"
#include "tests/platform/UiTestSupport.h"
#include "lobby/skin/FileBounds.h"
#include "tests/support/Gallery.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using scrolltest::kListId;

// Builds a row for user `id` with a nickname, a mode-2 score and a face index; every other field
// is value-initialised and cleared, with table and seat 0xFFFF and nobody seated. The nickname
// copy takes at most one byte fewer than the field holds, so a long name is cut short rather than
// run past the field.
SPlayerListRow Player(DWORD id, const char* nick, double scoreA = 0, int face = 0) {
  SPlayerListRow r{};
  r.sUser.Clear();
  r.sUser.dwUserID = id;
  std::strncpy(r.sUser.szNickName, nick, sizeof r.sUser.szNickName - 1);
  r.sUser.nFaceID = face;
  r.sUser.sPointA.dScore = scoreA;
  r.byState = 0;
  r.wTable = 0xFFFF;
  r.wSeat = 0xFFFF;
  r.bySeated = 0;
  return r;
}

// Fills one statistics block. The tests fill sPointA for login mode 2 and sPointB for modes 0 and
// 1, which is the block each mode reads, as CellTextsUnderBothLoginModes shows.
void Stats(SUserPointData& p, double score, int games, int wins, int losses, int draws, int breaks) {
  p.dScore = score;
  p.nPlayCount = games;
  p.nWinCount = wins;
  p.nLoseCount = losses;
  p.nDrawCount = draws;
  p.nBreakCount = breaks;
}

// ---------------------------------------------------------------------------
// Texts and the comparison, without a window
// ---------------------------------------------------------------------------

TEST(PlayerListTexts, ColumnNamesAndStates) {
  // Indexed by column: column 0, the 18-pixel face column, has an empty heading. Any index outside
  // 0 to 12, such as 13 or -1, gets "错误列" instead.
  const char* const headings[] = {"", "ID", "昵称", "功力", "功夫", "网速", "胜率",
                                  "断线率", "赢", "输", "和", "状态", "在线时间"};
  for (int c = 0; c < kPlayerColumnCount; ++c) EXPECT_STREQ(GetPlayerColumnName(c), headings[c]) << c;
  EXPECT_STREQ(GetPlayerColumnName(13), "错误列");
  EXPECT_STREQ(GetPlayerColumnName(-1), "错误列");
  // State 4 reads as seated only when bySeated is 1; 0 and 2 both read as watching. States 5 and 6
  // have fixed texts whatever the seat, and any other state, such as 0, 3 or 255, has none.
  const struct {
    BYTE state, seated;
    const char* text;
  } states[] = {{4, 1, "坐下"}, {4, 0, "旁观"}, {4, 2, "旁观"}, {5, 0, "同意游戏"},
                {6, 1, "正在游戏"}, {0, 1, ""},    {3, 0, ""},    {255, 1, ""}};
  for (const auto& s : states) EXPECT_STREQ(GetPlayerStatusText(s.state, s.seated), s.text) << int(s.state);
}

TEST(PlayerListTexts, ComparisonKeysThePinnedUserAndDirections) {
  SPlayerListRow a = Player(1, "abc", 10.2), b = Player(2, "abd", 10.9), c = Player(3, "b", 12.0);
  const DWORD none = kNoPinnedUser;
  // Scores of 10.2 and 10.9 compare equal because they are less than 1 apart, while 10.9 and 12.0
  // order in either direction.
  EXPECT_EQ(ComparePlayers(3, TRUE, none, &a, &b, 2), 0);  // less than 1 apart
  EXPECT_LT(ComparePlayers(3, TRUE, none, &b, &c, 2), 0);
  EXPECT_GT(ComparePlayers(3, FALSE, none, &b, &c, 2), 0);
  EXPECT_LT(ComparePlayers(4, TRUE, none, &a, &c, 2), 0);
  // Nicknames compare byte by byte, so "abc" comes before "abd".
  EXPECT_LT(ComparePlayers(2, TRUE, none, &a, &b, 2), 0);  // byte-wise
  EXPECT_LT(ComparePlayers(1, TRUE, none, &a, &b, 2), 0);
  // The pinned user is first in both directions, and equal to himself.
  EXPECT_LT(ComparePlayers(3, TRUE, 3, &c, &a, 2), 0);
  EXPECT_LT(ComparePlayers(3, FALSE, 3, &c, &a, 2), 0);
  EXPECT_GT(ComparePlayers(3, FALSE, 3, &a, &c, 2), 0);
  EXPECT_EQ(ComparePlayers(3, TRUE, 3, &c, &c, 2), 0);
  // Keys that a subtraction would wrap still order.
  SPlayerListRow big = Player(0xFFFFFFF0u, "x"), small = Player(1, "y");
  big.sUser.dwOnlineTime = 0xF0000000u;
  EXPECT_GT(ComparePlayers(1, TRUE, none, &big, &small, 2), 0);
  EXPECT_GT(ComparePlayers(12, TRUE, none, &big, &small, 2), 0);
  // The statistics block follows the login mode.
  Stats(a.sUser.sPointB, 50, 0, 0, 0, 0, 0);
  EXPECT_GT(ComparePlayers(3, TRUE, none, &a, &c, 0), 0);
  // Column 42 is no column, and any two rows compare equal there.
  EXPECT_EQ(ComparePlayers(42, TRUE, none, &a, &c, 2), 0);
}

// ---------------------------------------------------------------------------
// The live list
// ---------------------------------------------------------------------------

class PlayerListTest : public wintest::DesktopTest {
 protected:
  // Rows alternate between the two background colours. Level names split at a score of 10: 12.34
  // reads "高手" and -5.5 reads "学徒". InsertColumns answers 1 when all thirteen columns go in.
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(host.Make(0, 0, 700, 400));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                            CRect(10, 10, 690, 310), &host, kListId));
    list.SetRowColors(RGB(255, 244, 250), RGB(255, 255, 255), RGB(0, 0, 0));
    list.SetLevelNames([](double score) { return CString(score >= 10 ? "高手" : "学徒"); });
    ASSERT_EQ(list.InsertColumns(), 1);
    Pump();
  }
  // The host, and with it the list, is destroyed and its messages pumped before the desktop
  // fixture tears down.
  void TearDown() override {
    host.DestroyWindow();
    Pump();
    DesktopTest::TearDown();
  }
  // The user id of each row, top to bottom, as the list holds them now.
  std::vector<DWORD> Order() const {
    std::vector<DWORD> ids;
    for (int r = 0; r < list.GetItemCount(); ++r) ids.push_back(list.GetRowRecord(r)->sUser.dwUserID);
    return ids;
  }
  // A real mouse click 8 pixels in and 5 down from the heading's top-left corner, in screen
  // coordinates. It goes through the header's own handling, not a direct sort call.
  void ClickHeader(int column) {
    CRect r;
    list.GetSortHeader().GetItemRect(column, &r);
    list.GetSortHeader().ClientToScreen(&r);
    scrolltest::ClickAt(r.left + 8, r.top + 5);
  }
  // Every adjacent pair after the pinned row in the list's order.
  void ExpectSorted(int column, BOOL ascending) {
    SCOPED_TRACE(testing::Message() << "column " << column << (ascending ? " up" : " down"));
    ASSERT_EQ(list.GetRowRecord(0)->sUser.dwUserID, list.GetPinnedUser());
    for (int r = 1; r + 1 < list.GetItemCount(); ++r) {
      EXPECT_LE(ComparePlayers(column, ascending, list.GetPinnedUser(), list.GetRowRecord(r), list.GetRowRecord(r + 1),
                               list.GetLoginMode()),
                0)
          << "rows " << r << " and " << r + 1;
    }
  }

  scrolltest::CRecordingHost host;
  CPlayerListCtrl list;
};

TEST_F(PlayerListTest, ThirteenColumnsWithTheirWidths) {
  // Column 12, the online time, is the widest at 100.
  const int widths[] = {18, 60, 80, 60, 80, 60, 60, 60, 60, 60, 60, 60, 100};
  ASSERT_EQ(list.GetSortHeader().GetItemCount(), kPlayerColumnCount);
  for (int c = 0; c < kPlayerColumnCount; ++c) EXPECT_EQ(list.GetColumnWidth(c), widths[c]) << c;
}

// 12.34 shows with one decimal, as "12.3". 3 wins in 10 games shows 30%, and 1 break shows 10%. A
// day, an hour and a minute show as "1天1小时", without the minute. With 0 games, mode B's rates read
// "0%".
TEST_F(PlayerListTest, CellTextsUnderBothLoginModes) {
  SPlayerListRow r = Player(123456, "碧澜苑玩家");
  Stats(r.sUser.sPointA, 12.34, 10, 3, 5, 2, 1);
  Stats(r.sUser.sPointB, -5.5, 0, 0, 0, 0, 0);
  r.sUser.wNetSpeed = 87;
  r.sUser.dwOnlineTime = 86400 + 3600 + 60;  // a day, an hour and a minute
  r.byState = 4;
  r.bySeated = 0;
  const char* const modeA[] = {"", "123456", "碧澜苑玩家", "12.3", "高手", "87", "30%",
                               "10%", "3", "5", "2", "旁观", "1天1小时"};
  const char* const modeB[] = {"", "123456", "碧澜苑玩家", "-5.5", "学徒", "87", "0%",
                               "0%", "0", "0", "0", "旁观", "1天1小时"};
  // Mode 2 shows sPointA, and modes 0 and 1 both show sPointB. The same user is added under each
  // mode, so each pass updates the one row, which is why the count stays 1.
  for (BYTE mode : {2, 0, 1}) {
    list.SetLoginMode(mode);
    const char* const* want = mode == 2 ? modeA : modeB;
    ASSERT_EQ(list.AddOrUpdatePlayer(r, FALSE), 1);
    for (int c = 0; c < kPlayerColumnCount; ++c) {
      EXPECT_STREQ(list.GetPlayerCellText(r, c), want[c]) << "mode " << int(mode) << " column " << c;
      EXPECT_STREQ(list.GetItemText(0, c), want[c]) << "mode " << int(mode) << " column " << c;
    }
  }
  EXPECT_EQ(list.GetItemCount(), 1);
}

// The sort is chosen while the list is empty, so each new row goes straight to its place. The
// pinned user 13 heads the list despite the highest score, and the rest are ascending: 10, 20, 30.
TEST_F(PlayerListTest, RowsAreAddedInSortOrderUpdatedAndRemoved) {
  list.SortByColumn(3);  // score, ascending
  ASSERT_EQ(list.AddOrUpdatePlayer(Player(10, "a", 30), FALSE), 1);
  ASSERT_EQ(list.AddOrUpdatePlayer(Player(11, "b", 10), FALSE), 1);
  ASSERT_EQ(list.AddOrUpdatePlayer(Player(12, "c", 20), FALSE), 1);
  ASSERT_EQ(list.AddOrUpdatePlayer(Player(13, "me", 99), TRUE), 1);
  EXPECT_EQ(Order(), (std::vector<DWORD>{13, 11, 12, 10}));
  // An update keeps the row and changes its texts and record.
  ASSERT_EQ(list.AddOrUpdatePlayer(Player(12, "c2", 25), FALSE), 1);
  EXPECT_EQ(list.GetItemCount(), 4);
  EXPECT_STREQ(list.GetItemText(2, 2), "c2");
  // EXPECT_EQ takes its arguments by reference, which a packed member cannot give, so the value is
  // copied out first.
  const double score = list.GetRowRecord(2)->sUser.sPointA.dScore;  // a packed field: read, never bound
  EXPECT_EQ(score, 25);
  // A row index of -1 makes UpdatePlayer look the user up by id. It answers 1 when it found and
  // updated him and 0 for an unknown user.
  EXPECT_EQ(list.UpdatePlayer(Player(10, "a", 31), -1), 1);  // found by user id
  EXPECT_EQ(list.UpdatePlayer(Player(77, "nobody"), -1), 0);
  // Removing an id that is already gone answers 0 and changes nothing.
  EXPECT_EQ(list.RemovePlayer(11), 1);
  EXPECT_EQ(list.RemovePlayer(11), 0);
  EXPECT_EQ(Order(), (std::vector<DWORD>{13, 12, 10}));
  list.RemoveAllPlayers();
  EXPECT_EQ(list.GetItemCount(), 0);
}

// Rows are found by user and their faces kept beside the list: after sorts,
// updates, removals and additions in any order, each row must still be found
// at its own place and show its own player's face.
TEST_F(PlayerListTest, RowsStayFoundWithTheirFacesAfterSortsUpdatesAndRemovals) {
  // With 50 faces, every face index used below, 0 to 41, is in range and kept as it is.
  list.SetFaceCount(50);
  // The face list runs parallel to the rows: entry r carries row r's user. Finding a user by id
  // must give back his own row, and the row's text must match his record.
  auto expectConsistent = [this](const char* step) {
    SCOPED_TRACE(step);
    const int count = list.GetItemCount();
    ASSERT_EQ(list.GetFaceList().size(), static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) {
      const SPlayerListRow* rec = list.GetRowRecord(r);
      ASSERT_NE(rec, nullptr) << r;
      const DWORD id = rec->sUser.dwUserID;  // packed fields: read, never bound
      const int face = rec->sUser.nFaceID;
      EXPECT_EQ(list.FindPlayerRow(id), r);
      EXPECT_EQ(list.GetRowFace(r), face) << r;
      EXPECT_EQ(list.GetFaceList()[static_cast<size_t>(r)].dwUserID, id) << r;
      EXPECT_STREQ(list.GetItemText(r, 1), list.GetPlayerCellText(*rec, 1)) << r;
    }
  };
  for (int i = 0; i < 12; ++i) {
    // Since 5 and 12 share no factor, (i * 5) % 12 visits 0 to 11 once each, so the twelve scores
    // 0 to 55 are all distinct. User 307, with score 55, is pinned.
    ASSERT_EQ(list.AddOrUpdatePlayer(Player(300 + i, "p", 5.0 * ((i * 5) % 12), i), i == 7), 1);
  }
  expectConsistent("filled");
  // A column not sorted yet starts ascending, and a second call on it turns the direction.
  list.SortByColumn(3);
  list.SortByColumn(3);  // score, descending
  expectConsistent("sorted");
  // Updates by user id after the sort change the player's own row.
  ASSERT_EQ(list.UpdatePlayer(Player(304, "p", 20, 40), -1), 1);
  // User 309 is already listed, so this updates his row in place to score 45 and face 41.
  ASSERT_EQ(list.AddOrUpdatePlayer(Player(309, "p", 45, 41), FALSE), 1);
  EXPECT_EQ(list.GetRowFace(list.FindPlayerRow(304)), 40);
  EXPECT_EQ(list.GetRowFace(list.FindPlayerRow(309)), 41);
  expectConsistent("updated");
  // Removing a row in the middle moves the rows after it up.
  const int gone = list.FindPlayerRow(302);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(list.RemovePlayer(302), 1);
  EXPECT_EQ(list.FindPlayerRow(302), -1);
  expectConsistent("removed");
  // New rows go where the sort puts them and move the rows behind them down.
  ASSERT_EQ(list.AddOrUpdatePlayer(Player(320, "n", 27, 20), FALSE), 1);
  ASSERT_EQ(list.AddOrUpdatePlayer(Player(321, "n", -100, 21), FALSE), 1);
  EXPECT_EQ(list.FindPlayerRow(321), list.GetItemCount() - 1);
  expectConsistent("added");
  list.SortByColumn(1);
  expectConsistent("sorted again");
  // A user removed and added again gets a row of his own.
  ASSERT_EQ(list.RemovePlayer(307), 1);  // the pinned user
  ASSERT_EQ(list.AddOrUpdatePlayer(Player(307, "me", 0, 33), TRUE), 1);
  EXPECT_EQ(list.FindPlayerRow(307), 0);
  expectConsistent("pinned again");
  // Clearing the list also clears the face list and forgets every user's row.
  list.RemoveAllPlayers();
  EXPECT_EQ(list.FindPlayerRow(300), -1);
  EXPECT_TRUE(list.GetFaceList().empty());
  ASSERT_EQ(list.AddOrUpdatePlayer(Player(300, "p"), FALSE), 1);
  expectConsistent("refilled");
}

// "abc" appears twice, and 7 and 9 share no factor, so the ids 100 to 108 are each used once. User
// 102, called "me", is the pinned user.
TEST_F(PlayerListTest, SortingByEveryColumnKeepsThePinnedUserOnTop) {
  // Ties in every column, scores at least 1 apart where they differ.
  const char* const nicks[] = {"张三", "李四", "abc", "abc", "王五", "zz", "赵六", "abd", "me"};
  for (int i = 0; i < 9; ++i) {
    SPlayerListRow r = Player(100 + static_cast<DWORD>((i * 7) % 9), nicks[i], 0, i % 4);
    // The remainders by 2, 3, 4 and 5 make ties in every statistic and state.
    Stats(r.sUser.sPointA, 10.0 * (i % 3), 10 + i % 2, i % 4, i % 3, i % 2, i % 5);
    Stats(r.sUser.sPointB, -3.0 * (i % 4), 4, i % 2, 1, 0, 0);
    r.sUser.wNetSpeed = static_cast<WORD>(50 * (i % 3));
    r.sUser.dwOnlineTime = 3600u * static_cast<DWORD>(i % 4);
    r.byState = static_cast<BYTE>(4 + i % 3);
    ASSERT_EQ(list.AddOrUpdatePlayer(r, i == 8), 1);
  }
  const std::vector<DWORD> before = Order();
  for (BYTE mode : {2, 0}) {
    list.SetLoginMode(mode);
    for (int c = 0; c < kPlayerColumnCount; ++c) {
      list.SortByColumn(c);
      // SortByColumn on the column already sorted turns the direction. If the previous pass left
      // this column descending, one more call makes it ascending again.
      if (list.GetSortColumn() == c && !list.IsAscending()) list.SortByColumn(c);  // the same column turns
      EXPECT_TRUE(list.IsAscending());
      ExpectSorted(c, TRUE);
      list.SortByColumn(c);
      EXPECT_FALSE(list.IsAscending());
      ExpectSorted(c, FALSE);
      // Sorting must keep every row: the sorted id sets before and after are compared.
      std::vector<DWORD> now = Order(), all = before;
      std::sort(now.begin(), now.end());
      std::sort(all.begin(), all.end());
      EXPECT_EQ(now, all);
    }
  }
}

// Scores that differ by less than 1 compare equal, so equality is not transitive and no total
// order exists.
TEST_F(PlayerListTest, ScoresEqualToTheirNeighboursButNotToEachOtherStillSort) {
  // 10.0 = 10.6 = 11.2 = ... but 10.0 < 11.2: no ordering exists; every row
  // must stay, the pinned one first.
  for (int i = 0; i < 40; ++i) {
    // 17 and 40 share no factor, so the offsets 0 to 39 each appear once. User 220 is pinned.
    ASSERT_EQ(list.AddOrUpdatePlayer(Player(200 + i, "p", 10.0 + 0.6 * ((i * 17) % 40)), i == 20), 1);
  }
  list.SortByColumn(3);
  list.SortByColumn(3);
  const std::vector<DWORD> order = Order();
  const std::set<DWORD> ids(order.begin(), order.end());
  EXPECT_EQ(ids.size(), 40u);
  EXPECT_EQ(list.GetRowRecord(0)->sUser.dwUserID, 220u);
}

// All three players have score 0 and only their nicknames differ, so a sort by nickname gives
// "aa", "bb", "cc", which are users 2, 1 and 3.
TEST_F(PlayerListTest, ClickingTheHeaderSortsAndTurnsTheDirection) {
  list.AddOrUpdatePlayer(Player(1, "bb"), FALSE);
  list.AddOrUpdatePlayer(Player(2, "aa"), FALSE);
  list.AddOrUpdatePlayer(Player(3, "cc"), FALSE);
  ClickHeader(2);
  EXPECT_EQ(list.GetSortColumn(), 2);
  EXPECT_TRUE(list.IsAscending());
  // The header shows the same column and direction as the list.
  EXPECT_EQ(list.GetSortHeader().GetSortColumn(), 2);
  EXPECT_EQ(Order(), (std::vector<DWORD>{2, 1, 3}));
  ClickHeader(2);
  EXPECT_FALSE(list.IsAscending());
  EXPECT_FALSE(list.GetSortHeader().IsAscending());
  EXPECT_EQ(Order(), (std::vector<DWORD>{3, 1, 2}));
  // Moving to another column starts it ascending again.
  ClickHeader(1);
  EXPECT_EQ(list.GetSortColumn(), 1);
  EXPECT_TRUE(list.IsAscending());
  EXPECT_EQ(Order(), (std::vector<DWORD>{1, 2, 3}));
}

// Writes s1.bmp and s2.bmp as plain 16 x 16 squares of the two kFace colours, and no s3.bmp.
// prefix_ is the folder's system path followed by "\\s".
class PlayerListFaceTest : public PlayerListTest {
 protected:
  void SetUp() override {
    PlayerListTest::SetUp();
    // Faces 1 and 2 exist; face 3's file is missing.
    for (int n = 1; n <= 2; ++n) {
      std::vector<COLORREF> px(16 * 16, kFace[n - 1]);
      orvtest::WriteFile(dir_ / ("s" + std::to_string(n) + ".bmp"), uitest::MakeBmp(16, 16, 24, px));
    }
    prefix_ = CString(platform::ToSystemPath(dir_.path()).c_str()) + "\\s";
  }
  // The list drops its pointer to images_ before the windows are destroyed and the fixture's
  // members go.
  void TearDown() override {
    list.SetFaceImages(nullptr, {});
    PlayerListTest::TearDown();
  }
  // Face settings of `count` faces, and what the room gives the list with
  // them: an image list of the faces whose files load, each face's image.
  void SetFaces(int count) {
    list.SetFaceCount(count);
    images_.DeleteImageList();
    ASSERT_TRUE(images_.Create(16, 16, ILC_COLOR24 | ILC_MASK, count, 0));
    std::vector<int> image(static_cast<size_t>(count), -1);
    for (int n = 1; n <= count; ++n) {
      CString file;
      file.Format("%s%d.bmp", prefix_.GetString(), n);
      CBitmap face;
      if (!face.Attach(LoadImage(nullptr, file, IMAGE_BITMAP, 16, 16, LR_LOADFROMFILE))) continue;
      image[static_cast<size_t>(n - 1)] = images_.Add(&face, RGB(128, 128, 0));
    }
    list.SetFaceImages(&images_, image);
    // Also set as the list's small image list, so the rows draw from it.
    list.SetImageList(&images_, LVSIL_SMALL);
  }
  // Reads a pixel 4 pixels into row `row`'s face cell, after the list has painted.
  COLORREF FacePixel(int row) {
    CRect cell;
    list.GetSubItemRect(row, 0, LVIR_BOUNDS, cell);
    list.UpdateWindow();
    HDC dc = GetDC(list.m_hWnd);
    const COLORREF c = GetPixel(dc, cell.left + 4, cell.top + 4);
    ReleaseDC(list.m_hWnd, dc);
    return c;
  }
  static constexpr COLORREF kFace[2] = {RGB(200, 30, 30), RGB(30, 30, 200)};
  orvtest::TempDir dir_;
  CString prefix_;
  CImageList images_;
};
// The class-scope constexpr array gets this out-of-class definition.
constexpr COLORREF PlayerListFaceTest::kFace[2];

TEST_F(PlayerListFaceTest, FacesPresentMissingAndOutOfRange) {
  // Three faces: files 1 and 2 load, and face 2's file is missing.
  SetFaces(3);
  // 2: file missing; 3 and 1000 wrap round to faces 0 and 1; -1: none.
  const int faces[] = {0, 1, 2, 3, -1, 1000};
  for (int i = 0; i < 6; ++i) list.AddOrUpdatePlayer(Player(1 + i, "p", 0, faces[i]), FALSE);
  // Faces wrap round the face count: 3 % 3 is 0 and 1000 % 3 is 1. A negative face stays -1. Face
  // 2 keeps its index but has no image to show.
  const int expected[] = {0, 1, 2, 0, -1, 1};
  for (int row = 0; row < 6; ++row) EXPECT_EQ(list.GetRowFace(row), expected[row]) << row;
  for (int row : {0, 1, 3, 5}) EXPECT_EQ(FacePixel(row), kFace[expected[row]]) << row;
  for (int row : {2, 4}) {
    const COLORREF c = FacePixel(row);
    EXPECT_NE(c, kFace[0]) << row;
    EXPECT_NE(c, kFace[1]) << row;
  }
  // No faces configured: none shown, nothing divided by 0.
  SetFaces(0);
  for (int row = 0; row < 6; ++row) EXPECT_EQ(list.GetRowFace(row), -1) << row;
  EXPECT_NE(FacePixel(0), kFace[0]);
  // After sorting, each row still shows its own player's face.
  SetFaces(3);
  list.SortByColumn(1);
  // Sorted by user id descending, player 6 (face 1000, so 1) is at row 0, player 2 at row 4 and
  // player 1 at row 5.
  list.SortByColumn(1);  // descending: player 6 first
  EXPECT_EQ(list.GetRowFace(5), 0);
  EXPECT_EQ(list.GetRowFace(4), 1);
  EXPECT_EQ(list.GetRowFace(0), 1);  // player 6, face 1000
  EXPECT_EQ(FacePixel(5), kFace[0]);
}

TEST_F(PlayerListFaceTest, FacesAreDrawnFromTheirImagesAndNeverFromTheFiles) {
  // The list draws what it was given; a file written since is not read.
  SetFaces(3);
  list.AddOrUpdatePlayer(Player(1, "p", 0, 0), FALSE);
  list.AddOrUpdatePlayer(Player(2, "p", 0, 2), FALSE);
  // Both files now hold different colours, and s3.bmp exists for the first time. Row 0 must still
  // show kFace[0], and row 1, face 2, must still show no red.
  orvtest::WriteFile(dir_ / "s1.bmp", orvtest::MakeMonoBmp(16, 16, false, 0x1EC81E));
  orvtest::WriteFile(dir_ / "s3.bmp", orvtest::MakeMonoBmp(16, 16, false, 0xC81E1E));
  list.Invalidate();
  EXPECT_EQ(FacePixel(0), kFace[0]);
  EXPECT_NE(FacePixel(1), kFace[0]);
}

TEST_F(PlayerListTest, TheWheelGoesToTheRoomAndTheListStays) {
  for (int i = 0; i < 60; ++i) list.AddOrUpdatePlayer(Player(1 + i, "p"), FALSE);
  // Wheel messages over the list go to this window and are recorded by the host, so the list's top
  // row stays at 0.
  list.SetWheelTarget(host.m_hWnd);
  CRect r;
  list.GetWindowRect(&r);
  platform::ui::MouseMove(r.left + 100, r.top + 100);
  list.SetFocus();
  Pump();
  platform::ui::MouseWheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(host.wheels, std::vector<UINT>{static_cast<UINT>(-WHEEL_DELTA)});
  EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(PlayerListTest, ThumbMessagesScrollByPixels) {
  for (int i = 0; i < 60; ++i) list.AddOrUpdatePlayer(Player(1 + i, "p"), FALSE);
  // A 600-pixel last column makes the list wider than its window, so there is a horizontal range
  // to scroll.
  list.SetColumnWidth(12, 600);  // wider than the list
  Pump();
  // The list is taken to be near row 10 after the thumb is dragged to 10, within a row either way.
  list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10), 0);
  EXPECT_GE(list.GetTopIndex(), 9);
  EXPECT_LE(list.GetTopIndex(), 11);
  list.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 0);
  EXPECT_EQ(list.GetScrollPos(SB_HORZ), 30);
  const int top = list.GetTopIndex();
  // Dragging the horizontal thumb back to 0 must leave the vertical position where it was.
  list.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
  EXPECT_EQ(list.GetScrollPos(SB_HORZ), 0);
  EXPECT_EQ(list.GetTopIndex(), top);  // the other axis stays
}

TEST_F(PlayerListTest, HeaderWidthsAreKeptForTheSameColumns) {
  list.SetColumnWidth(2, 123);
  COrvMemoryFile file;
  ASSERT_EQ(file.Create(256, 256), S_OK);
  {
    // The header stores its column widths, including the 123 given to column 2. Loading them back
    // undoes the change to 40.
    COrvArchive out(&file, COrvArchive::store);
    list.GetSortHeader().Serialize(out);
    out.Close();
  }
  list.SetColumnWidth(2, 40);
  file.Seek(0, COrvVFile::begin);
  {
    COrvArchive in(&file, COrvArchive::load);
    list.GetSortHeader().Serialize(in);
  }
  EXPECT_EQ(list.GetColumnWidth(2), 123);
  // A store cut short changes nothing.
  {
    COrvMemoryFile cut;
    ASSERT_EQ(cut.Create(64, 64), S_OK);
    // A store that stops after four values: 13, then 18 and 60 as in the list, then 99. Column 2
    // keeps 123, so nothing from this store is applied.
    const DWORD head[] = {13, 18, 60, 99};
    cut.Write(head, sizeof head);
    cut.Seek(0, COrvVFile::begin);
    COrvArchive in(&cut, COrvArchive::load);
    list.GetSortHeader().Serialize(in);
  }
  EXPECT_EQ(list.GetColumnWidth(2), 123);
  // Widths of another set of columns are left alone.
  list.DeleteColumn(12);
  file.Seek(0, COrvVFile::begin);
  {
    COrvArchive in(&file, COrvArchive::load);
    list.SetColumnWidth(2, 40);
    list.GetSortHeader().Serialize(in);
  }
  EXPECT_EQ(list.GetColumnWidth(2), 40);
}

TEST_F(PlayerListFaceTest, GalleryPlayerListWithFaces) {
  // Draws a skinned header and 20 players, sorted by score descending with row 3 selected and
  // skinned scroll bars, and saves the desktop as a gallery picture.
  platform::ui::SetDesktopSize(700, 330);
  list.GetSortHeader().SetBitmapFiles(
      platform::ToSystemPath(scrolltest::DefaultSkinFile("PlayerList_HeadStart.bmp")).c_str(),
      platform::ToSystemPath(scrolltest::DefaultSkinFile("PlayerList_HeadSpan.bmp")).c_str(),
      platform::ToSystemPath(scrolltest::DefaultSkinFile("PlayerList_HeadEnd.bmp")).c_str(),
      platform::ToSystemPath(scrolltest::DefaultSkinFile("PlayerList_HeadDown.bmp")).c_str());
  SetFaces(2);
  const char* const nicks[] = {"我自己", "张三丰", "李寻欢", "小龙女", "player_007", "令狐冲", "任盈盈",
                               "东方不败", "岳不群", "林平之", "田伯光", "风清扬", "乔峰", "段誉",
                               "虚竹", "王语嫣", "阿朱", "慕容复", "萧远山", "扫地僧"};
  for (int i = 0; i < 20; ++i) {
    SPlayerListRow r = Player(10000 + static_cast<DWORD>(i * 37), nicks[i], 0, i % 2);
    Stats(r.sUser.sPointA, 1234.5 - 61.7 * i, 100 + i, 50 - i, 30 + i, 20, i % 4);
    r.sUser.wNetSpeed = static_cast<WORD>(20 + i * 3);
    r.sUser.dwOnlineTime = 86400u * static_cast<DWORD>(i % 5) + 3600u * static_cast<DWORD>(i % 24);
    r.byState = static_cast<BYTE>(4 + i % 4);
    r.bySeated = static_cast<BYTE>(i % 2);
    list.AddOrUpdatePlayer(r, i == 0);
  }
  list.SortByColumn(3);
  list.SortByColumn(3);
  list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  HBITMAP bars = static_cast<HBITMAP>(LoadImage(nullptr, platform::ToSystemPath(scrolltest::DefaultSkinFile("ScrollBar.bmp")).c_str(),
                                                IMAGE_BITMAP, 117, 39, LR_LOADFROMFILE));
  ASSERT_NE(bars, nullptr);
  ASSERT_NE(AttachSkinScrollBars(&list, bars), nullptr);
  Pump();
  platform::ui::ComposeDesktop();
  EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath("skin/player_list.png")));
  // The windows are destroyed before the scroll bars' bitmap is deleted, so nothing still draws
  // with it.
  host.DestroyWindow();
  Pump();
  DeleteObject(bars);
}

}  // namespace
