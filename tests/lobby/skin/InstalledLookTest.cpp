// The lobby's dialogs as a new player sees them: the skins, data and faces
// the build installs beside the program (bin/Skin, bin/data, bin/Face),
// not fixture skins. Login, game selection with the own face and its
// pop-up, rooms of two, three and four seats whose seats all hold 12-byte
// names (beside the next table's, with the start button shown), the props
// bar's counts, the player list's faces, another player's pop-up and the
// 千里传音 input, which refuses an empty text. Pictures go into the gallery
// as lobby/installed/*.png; each is checked for the skins' magenta, which
// must never show.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "lobby/app/LobbyWiring.h"
#include "lobby/core/FaceImageLib.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/MessageBox.h"
#include "lobby/core/UserDataMng.h"
#include "lobby/login/LoginDlg.h"
#include "lobby/select/QianLiInputDlg.h"
#include "lobby/skin/SkinBitmap.h"
#include "tests/lobby/LobbyDemoSet.h"
#include "tests/lobby/LobbyLoopback.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/lobby/LobbyWindowTest.h"
#include "tests/lobby/LobbyUiTestSupport.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/Gallery.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::LobbyServerDouble;

constexpr COLORREF kSkinMagenta = RGB(255, 0, 255);

// 12 bytes each: the longest names the seats must show whole.
const char* const kLongNames[] = {"张三丰的徒弟", "demo_player1", "雨夜听箫人甲", "碧澜苑老玩家",
                                  "xiaoyaozi_88", "风清扬的师弟", "李四是高手乙", "Tom_and_Jerr"};

// The magenta pixels of the desktop inside a window.
int MagentaIn(CWnd& window) {
  platform::ui::ComposeDesktop();
  CRect r;
  window.GetWindowRect(&r);
  const SIZE desktop = platform::ui::GetDesktopSize();
  HDC dc = GetDC(nullptr);
  int n = 0;
  for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(static_cast<int>(r.bottom), static_cast<int>(desktop.cy)); ++y)
    for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(static_cast<int>(r.right), static_cast<int>(desktop.cx)); ++x)
      n += GetPixel(dc, x, y) == kSkinMagenta ? 1 : 0;
  ReleaseDC(nullptr, dc);
  return n;
}

class InstalledLookTest : public lobbytest::LobbyWindowTest {
 protected:
  void SetUp() override {
    LobbyWindowTest::SetUp();
    platform::ui::SetDesktopColour(RGB(52, 62, 78));
    // The program folder as installed, with the double's game beside it.
    lobbytest::MakeDemoProgramFolder(folder_);
    ASSERT_EQ(LoadLobbyConfigFrom(&data_, platform::ToSystemPath(folder_.path()) + "\\"), 1);
    faces_.LoadFaceImages(data_);
    g_pFaceImageLib = &faces_;
    data_.m_strUserName = "玩家甲";
    shell_.state = LOBBY_STATE_GAME_SELECT;
  }

  void CloseWindows() override {
    if (dlg_ != nullptr && dlg_->m_hWnd != nullptr) dlg_->DestroyWindow();
    dlg_.reset();
    platform::ui::SetDesktopColour(RGB(0, 128, 128));
  }

  // The double's rooms with every seat of the first tables taken by a
  // long name, men and women both; the four-seat room's name is long too.
  static orvtest::LobbyDemoData Demo() {
    orvtest::LobbyDemoData demo = LobbyServerDouble::DefaultDemo();
    for (SSToCRoomTreeData& node : demo.tree) {
      node.sVersion.wMajor = 3;
      node.sVersion.wMinor = 5;
      node.sVersion.wBuild = 7;
      node.sVersion.wRevision = 9;
      if (node.wNodeID == lobbytest::kRoom4) ORV_SafeStrCpy(node.szName, sizeof node.szName, "四人房（高手对决专用区）");
    }
    struct Room {
      WORD id;
      int seats;
    };
    DWORD id = 95001;
    for (const Room& r : {Room{lobbytest::kRoom2, 2}, Room{lobbytest::kRoom3, 3}, Room{lobbytest::kRoom4, 4}}) {
      orvtest::DemoRoom& room = demo.rooms[r.id];
      room.players.clear();
      for (SSToCTableStateData& t : room.tables) t = SSToCTableStateData();
      int n = 0;
      for (WORD table = 0; table < 3; ++table)
        for (WORD seat = 0; seat < r.seats; ++seat, ++n)
          lobbytest::SeatDemoPlayer(room, id++, kLongNames[n % 8], n + 1, n % 3 == 2 ? -20.0 : 150.0 * n, table, seat,
                                    table == 0 ? 1.0f : 3.0f);
    }
    return demo;
  }

  void OpenGameSelect() {
    lobbytest::LoginToDouble(server_, Demo(), "玩家甲", login_);
    data_.m_UserData.dwUserID = server_->UserIDOf("玩家甲");
    data_.m_dwUserID = data_.m_UserData.dwUserID;
    ORV_SafeStrCpy(data_.m_UserData.szNickName, sizeof data_.m_UserData.szNickName, "玩家甲");
    data_.m_UserData.nFaceID = 3;
    dlg_ = std::make_unique<CLobbyGameSelectDlg>(&data_);
    g_LobbySinks.pGameSelect = &dlg_->GetLogic();
    ASSERT_TRUE(dlg_->Create());
    ASSERT_TRUE(lobbytest::PumpLobby([&] { return dlg_->GetTree().GetCount() > 0; }));
  }

  // Enters a room and waits for its players and props.
  CRoomDlg& Enter(WORD roomID, size_t players) {
    CLobbyWiring& w = dlg_->GetWiring();
    CRoomDlg& room = *w.GetRoom();
    dlg_->GetLogic().OnNodeDoubleClick(roomID);
    EXPECT_TRUE(lobbytest::PumpLobby([&] {
      return room.IsWindowVisible() && room.GetData().GetUserCount() >= players && room.IsPropBarFilled();
    }));
    // An automatic-seat room opens under its overlay; the grid is what is
    // looked at here.
    if (w.GetFindSeat()->IsWindowVisible()) w.GetFindSeat()->ShowWindow(SW_HIDE);
    if (w.GetOverlay()->IsWindowVisible()) w.GetOverlay()->ShowWindow(SW_HIDE);
    return room;
  }

  void Leave(CRoomDlg& room) {
    room.ReturnToGameSelect();
    ASSERT_TRUE(lobbytest::PumpLobby([&] { return dlg_->IsWindowVisible() && !room.IsWindowVisible(); }));
  }

  // The desktop into the gallery; no magenta inside the window looked at.
  static void Save(const char* name, CWnd& shown) {
    platform::ui::PumpMessages();
    EXPECT_EQ(MagentaIn(shown), 0) << name;
    SaveDesktop(std::string("installed/") + name);
  }

  orvtest::TempDir folder_;
  CFaceImageLib faces_;
  std::unique_ptr<CLobbyGameSelectDlg> dlg_;
};

TEST_F(InstalledLookTest, TheInstalledFaceSetHasEveryKindOfEveryFace) {
  ASSERT_GT(faces_.GetFaceCount(), 0);
  EXPECT_EQ(faces_.GetFaceCount() % 2, 0) << "odd face ids are men, even ones women, whatever the count";
  for (int i = 0; i < faces_.GetFaceCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(faces_.GetFace(i), nullptr);
    EXPECT_NE(faces_.GetFaceMask(i), nullptr);
    EXPECT_NE(faces_.GetSmallFace(i), nullptr);
    EXPECT_NE(faces_.GetHalfFace(i), nullptr);
  }
  BITMAP half{};
  ASSERT_NE(GetObject(faces_.GetHalfFace(0), sizeof half, &half), 0);
  EXPECT_EQ(half.bmWidth, data_.m_nHalfFaceWidth);
  EXPECT_EQ(half.bmHeight, data_.m_nHalfFaceHeight);

  // The whole set for people to look at: each face, its small face and
  // its half face (the faces through their masks).
  const int count = std::min(faces_.GetFaceCount(), 8);
  CWnd sheet;
  ASSERT_TRUE(sheet.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 8 + 126 * count, 200), nullptr, 0));
  platform::ui::PumpMessages();
  for (int row = 0; row * 8 < faces_.GetFaceCount() && row < 2; ++row) {
    CDC* dc = sheet.GetDC();
    dc->FillSolidRect(0, 0, 8 + 126 * count, 200, RGB(241, 246, 252));
    for (int i = 0; i < count && row * 8 + i < faces_.GetFaceCount(); ++i) {
      const int face = row * 8 + i;
      const int x = 8 + 126 * i;
      DrawMaskedBitmap(dc, x, 8, 32, 32, faces_.GetFace(face), faces_.GetFaceMask(face));
      CDC mem;
      mem.CreateCompatibleDC(dc);
      HGDIOBJ old = mem.SelectObject(faces_.GetSmallFace(face));
      dc->BitBlt(x + 40, 8, 16, 16, &mem, 0, 0, SRCCOPY);
      mem.SelectObject(faces_.GetHalfFace(face));
      dc->BitBlt(x, 48, half.bmWidth, half.bmHeight, &mem, 0, 0, SRCCOPY);
      mem.SelectObject(old);
    }
    sheet.ReleaseDC(dc);
    EXPECT_EQ(MagentaIn(sheet), 0);
    platform::ui::ComposeDesktop();
    EXPECT_TRUE(platform::ui::SaveDesktopPng(
        orvtest::GalleryPath("lobby/installed/faces_" + std::to_string(row + 1) + ".png")));
  }
  sheet.DestroyWindow();
}

TEST_F(InstalledLookTest, Login) {
  CLoginDlg login;
  ASSERT_TRUE(login.Create());
  ASSERT_TRUE(login.IsSkinned());
  login.SetDlgItemText(IDC_LOGIN_COM_USERNAME, "碧澜苑玩家");
  login.SetDlgItemText(IDC_LOGIN_EDIT_PASSWORD, "secret");
  Save("login.png", login);
  login.DestroyWindow();
}

TEST_F(InstalledLookTest, GameSelectionRoomsAndPopups) {
  ASSERT_NO_FATAL_FAILURE(OpenGameSelect());
  CLobbyWiring& w = dlg_->GetWiring();
  // The own face, and the tree with the long room name.
  HTREEITEM four = dlg_->FindTreeItem(lobbytest::kRoom4, dlg_->GetTree().GetRootItem());
  ASSERT_NE(four, nullptr);
  dlg_->GetTree().EnsureVisible(four);
  CRect item, tree;
  dlg_->GetTree().GetItemRect(four, &item, TRUE);
  dlg_->GetTree().GetClientRect(&tree);
  EXPECT_LE(item.right, tree.right) << "the long room name fits the tree";
  // The version line holds the whole line of its font: the dots too.
  CWnd* version = dlg_->GetDlgItem(CGameSelectDlg::IDC_VERSION);
  ASSERT_NE(version, nullptr);
  version->SetWindowText("1.0.0.1");
  CRect line;
  version->GetClientRect(&line);
  EXPECT_GE(line.Height(), 14);
  EXPECT_GT(lobbyuitest::CountPixels(version->m_hWnd, CRect(0, 10, line.right, line.bottom),
                                     [](COLORREF c) { return GetRValue(c) > 180 && GetBValue(c) > 230; }),
            0)
      << "the bottom row of the digits and the dots";
  Save("game_select.png", *dlg_);

  // 我的信息 with the own half face, opened by a click on its button. It
  // closes once the pointer is off its panel, so the pointer stays where
  // the click left it until the picture is taken (opened with the pointer
  // elsewhere, it lives one poll of the pointer, however slowly the test
  // runs).
  const CPoint button = lobbyuitest::Centre(dlg_->GetDlgItem(CGameSelectDlg::IDC_OPEN_INFO));
  platform::ui::MouseMove(button.x, button.y);
  platform::ui::Click(button.x, button.y);
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return w.GetMeInfo()->IsWindowVisible(); }));
  EXPECT_NE(w.GetMeInfo()->GetPicture().GetBgBitmap(), nullptr);
  Save("me_info.png", *w.GetMeInfo());
  platform::ui::Click(button.x, button.y);
  ASSERT_TRUE(lobbytest::PumpLobby([&] { return !w.GetMeInfo()->IsWindowVisible(); }));
  platform::ui::MouseMove(-100, -100);

  // Rooms of each seat count, the selected table's start button shown.
  struct Case {
    WORD room;
    int seats;
    const char* picture;
  };
  for (const Case& c : {Case{lobbytest::kRoom2, 2, "room_2.png"}, Case{lobbytest::kRoom3, 3, "room_3.png"},
                        Case{lobbytest::kRoom4, 4, "room_4.png"}}) {
    SCOPED_TRACE(c.picture);
    CRoomDlg& room = Enter(c.room, static_cast<size_t>(3 * c.seats));
    EXPECT_EQ(room.GetGrid().GetSeats(), c.seats);
    room.GetGrid().SelectTable(1, FALSE, 0);
    room.GetGrid().Invalidate(FALSE);
    Save(c.picture, room);
    // No name runs across into the next table: the seat names' ink stays
    // off the borders between the cells of the first row.
    const CPoint viewport = room.GetGrid().GetViewportRect().TopLeft();
    for (int t = 0; t < 3; ++t) {
      SCOPED_TRACE(t);
      CCtrlOneTable* left = room.GetGrid().FindShownTable(t);
      CCtrlOneTable* right = room.GetGrid().FindShownTable(t + 1);
      CCtrlOneTable* below = room.GetGrid().FindShownTable(4);
      ASSERT_TRUE(left != nullptr && right != nullptr && below != nullptr);
      const int x = viewport.x + right->m_ptCell.x;
      const CRect border(x - 1, viewport.y + left->m_ptCell.y, x + 1, viewport.y + below->m_ptCell.y);
      EXPECT_EQ(lobbyuitest::CountPixels(room.GetGrid().m_hWnd, border,
                                         [](COLORREF k) { return GetRValue(k) < 80 && GetGValue(k) < 90 && GetBValue(k) < 110; }),
                0);
    }
    if (c.seats == 4) {
      // The props bar's counts are drawn in the skin's font (a count of a
      // few pixels' height has hardly any ink).
      const CRect slot = room.GetPropBar().GetSlotRect(0);
      const CRect count(slot.left + 25, slot.top + 29, slot.right, slot.bottom);
      EXPECT_GT(lobbyuitest::CountPixels(room.GetPropBar().m_hWnd, count,
                                         [](COLORREF c) { return GetRValue(c) > 120 && GetGValue(c) < 110; }),
                6);
      // Another player's pop-up with his half face: the first player of
      // the four-seat room (after 6 and 9 in the others). His row of the
      // list starts with his small face.
      const int row = room.GetPlayerList().FindPlayerRow(95001 + 6 + 9);
      ASSERT_GE(row, 0);
      CRect cells;
      room.GetPlayerList().GetItemRect(row, &cells, LVIR_BOUNDS);
      const CRect face(cells.left, cells.top, cells.left + 16, cells.top + 16);
      EXPECT_GT(lobbyuitest::CountPixels(room.GetPlayerList().m_hWnd, face,
                                         [](COLORREF c) { return c != RGB(255, 255, 255) && c != RGB(255, 244, 250); }),
                64);
      w.ShowPlayerInfo(row);
      ASSERT_TRUE(w.GetPlayerInfo()->IsWindowVisible());
      EXPECT_NE(w.GetPlayerInfo()->GetPicture().GetBgBitmap(), nullptr);
      Save("player_info.png", *w.GetPlayerInfo());
      w.GetPlayerInfo()->ShowWindow(SW_HIDE);
    }
    Leave(room);
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(InstalledLookTest, TheQianLiInputRefusesAnEmptyTextAndStaysOpen) {
  CQianLiInputDlg input;
  std::vector<std::string> confirmed;
  input.OnConfirm = [&confirmed](const CString& text) { confirmed.push_back(text.str()); };
  ASSERT_TRUE(input.Create());
  platform::ui::PumpMessages();
  for (const char* blank : {"", "   ", "\r\n \r\n"}) {
    SCOPED_TRACE(std::string("\"") + blank + "\"");
    boxes_.clear();
    input.GetEdit().SetWindowText(blank);
    input.SendMessage(WM_COMMAND, IDOK, 0);
    platform::ui::PumpMessages();
    EXPECT_TRUE(confirmed.empty()) << "no prop is used";
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], CQianLiInputDlg::kEmptyText);
    EXPECT_TRUE(input.IsWindowVisible());
  }
  input.GetEdit().SetWindowText("");
  input.GetEdit().SetFocus();
  platform::ui::TypeText("今晚八点斗地主高手区，不见不散！");
  Save("qianli_input.png", input);
  input.SendMessage(WM_COMMAND, IDOK, 0);
  platform::ui::PumpMessages();
  ASSERT_EQ(confirmed.size(), 1u);
  EXPECT_EQ(confirmed[0], "今晚八点斗地主高手区，不见不散！");
  if (input.m_hWnd != nullptr) input.DestroyWindow();
}

}  // namespace
