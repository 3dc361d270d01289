// The player-information pop-ups and the prop shop on the desktop: where
// their controls sit, their content, that the picture stays the face
// library's, that closing only hides them, the shop's page, and pictures
// for the gallery.
#include <gtest/gtest.h>

#include "lobby/core/LobbyData.h"
#include "lobby/popups/MeInfoDlg.h"
#include "lobby/popups/PlayerInfoDlg.h"
#include "lobby/popups/ShopDlg.h"
#include "tests/lobby/LobbyUiTestSupport.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using lobbyuitest::PumpUntil;

constexpr COLORREF kPopupKey = RGB(255, 0, 255);

// A half-body picture drawn here: a round head over shoulders, on the
// skin's transparent colour.
HBITMAP PaintFace(int width, int height, COLORREF shirt) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const int cx = width / 2, cy = height * 3 / 10, r = width / 5;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      COLORREF c = kPopupKey;
      const int dx = x - cx, dy = y - cy;
      const int shoulders = height * 6 / 10;
      if (dx * dx + dy * dy <= r * r) {
        c = RGB(250, 214, 176);
        if ((dy == -r / 5 || dy == -r / 5 + 1) && (dx == -r / 3 || dx == r / 3 || dx == -r / 3 + 1 || dx == r / 3 + 1))
          c = RGB(40, 40, 40);
        if (dy == r / 2 && dx > -r / 3 && dx < r / 3) c = RGB(200, 60, 60);
      } else if (dy < -r / 2 && dx * dx + dy * dy <= (r + 3) * (r + 3)) {
        c = RGB(50, 40, 30);  // hair
      } else if (y >= shoulders && std::abs(dx) <= width / 8 + (y - shoulders)) {
        c = shirt;
      }
      SetPixel(dc, x, y, c);
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

CPoint ClientPlace(CWnd& control) { return lobbyuitest::ClientRectOf(control).TopLeft(); }
using lobbyuitest::TextOf;

class InfoPopupTest : public wintest::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    platform::ui::SetDesktopColour(RGB(52, 62, 78));
  }
  void TearDown() override {
    platform::ui::SetDesktopColour(RGB(0, 128, 128));
    DesktopTest::TearDown();
  }
  // Shown at (x, y) of the desktop.
  static void Show(CDialog& dlg, UINT id, int x, int y) {
    ASSERT_TRUE(dlg.Create(id, nullptr));
    dlg.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dlg.ShowWindow(SW_SHOW);
    Pump();
  }
  static void Fill(CInfoPopupDlg& dlg, HBITMAP face, const char* name) {
    const CString texts[kInfoTextCount] = {name, "功力：1250", "赢：126  输：98  和：7", "江湖阅历：231 局",
                                           "状态：游戏中"};
    dlg.SetInfo(face, texts);
    Pump();
  }
};

TEST_F(InfoPopupTest, ControlsSitWhereTheLayoutsSay) {
  struct Case {
    const char* name;
    std::function<CInfoPopupDlg*()> make;
    UINT id;
    CPoint picture, nameText, firstLine;
    int lineStep;
    CPoint close;
  };
  const Case cases[] = {
      {"own", [] { return new CMeInfoDlg; }, IDD_ME_INFO, {59, 6}, {59, 140}, {59, 192}, 19, {-1, -1}},
      {"other", [] { return new CPlayerInfoDlg; }, IDD_PLAYER_INFO, {11, 27}, {194, 17}, {194, 71}, 27, {313, 10}},
  };
  HBITMAP face = PaintFace(120, 130, RGB(60, 125, 211));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CInfoPopupDlg> dlg(c.make());
    Show(*dlg, c.id, 20, 20);
    EXPECT_TRUE(dlg->IsCreated());
    Fill(*dlg, face, "碧澜苑玩家");
    EXPECT_EQ(ClientPlace(dlg->GetPicture()), c.picture);
    EXPECT_EQ(ClientPlace(dlg->GetText(0)), c.nameText);
    for (int i = 1; i < kInfoTextCount; ++i) {
      EXPECT_EQ(ClientPlace(dlg->GetText(i)), CPoint(c.firstLine.x, c.firstLine.y + c.lineStep * (i - 1)));
    }
    CWnd* close = dlg->GetDlgItem(IDC_INFO_CLOSE);
    EXPECT_EQ(close != nullptr, c.close.x >= 0);
    if (close != nullptr) {
      EXPECT_EQ(ClientPlace(*close), c.close);
    }
    // The picture static takes the picture's size; the texts are shown.
    CRect picture;
    dlg->GetPicture().GetWindowRect(&picture);
    EXPECT_EQ(picture.Size(), CSize(120, 130));
    EXPECT_STREQ(TextOf(dlg->GetText(2)), "赢：126  输：98  和：7");
    // A size change puts every control back in its place.
    dlg->GetText(3).SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dlg->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 300));
    EXPECT_EQ(ClientPlace(dlg->GetText(3)), CPoint(c.firstLine.x, c.firstLine.y + 2 * c.lineStep));
    // Emptied texts; the picture was never the dialog's.
    dlg->ClearInfo();
    for (int i = 0; i < kInfoTextCount; ++i) EXPECT_STREQ(TextOf(dlg->GetText(i)), "");
    dlg->DestroyWindow();
    dlg.reset();
    BITMAP info{};
    EXPECT_NE(GetObject(face, sizeof info, &info), 0) << "the face library still owns the picture";
  }
  DeleteObject(face);
}

// Both pop-ups at the size they are shown at (我的信息 as game selection
// opens it, 246 x 306; 用户信息 as the room does, its client area 340 x
// 180, and at its own), filled as the lobby fills them (a name of three
// lines): the picture, every line and the close button inside the client
// area, off the frame, and each line's text drawn whole in it (the
// gallery's check of the texts drawn).
TEST_F(InfoPopupTest, EveryLineStaysOffTheFrame) {
  struct Case {
    const char* name;
    std::function<CInfoPopupDlg*()> make;
    UINT id;
    CSize window;  // as shown; (0, 0) its own
    bool client;   // the size is the client area's
    int margin;    // kept from the frame; the room's texts run to the edge
    const char* gallery;
  };
  const Case cases[] = {
      {"own", [] { return new CMeInfoDlg; }, IDD_ME_INFO, {246, 306}, false, 4, "me_info_shown.png"},
      {"other", [] { return new CPlayerInfoDlg; }, IDD_PLAYER_INFO, {0, 0}, false, 4, nullptr},
      {"other in the room", [] { return new CPlayerInfoDlg; }, IDD_PLAYER_INFO, {340, 180}, true, 0,
       "player_info_shown.png"},
  };
  const CString texts[kInfoTextCount] = {"碧澜苑老玩家\n\n(一代宗师)", "功力：123456.0", "赢：1234 输：567 和：89",
                                         "江湖阅历：123456", "状态：游戏中"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A face of its own: the transparent colour of one shown goes black.
    HBITMAP face = PaintFace(120, 130, RGB(60, 125, 211));
    std::unique_ptr<CInfoPopupDlg> dlg(c.make());
    Show(*dlg, c.id, 20, 20);
    if (c.window.cx > 0) {
      CSize size = c.window;
      if (c.client) {
        CRect window, client;
        dlg->GetWindowRect(&window);
        dlg->GetClientRect(&client);
        size.cx += window.Width() - client.Width();
        size.cy += window.Height() - client.Height();
      }
      dlg->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    dlg->SetInfo(face, texts);
    Pump();
    CRect client;
    dlg->GetClientRect(&client);
    CRect inner = client;
    inner.DeflateRect(c.margin, c.margin);
    std::vector<CWnd*> parts = {&dlg->GetPicture()};
    for (int i = 0; i < kInfoTextCount; ++i) parts.push_back(&dlg->GetText(i));
    if (CWnd* close = dlg->GetDlgItem(IDC_INFO_CLOSE)) parts.push_back(close);
    for (CWnd* part : parts) {
      const CRect r = lobbyuitest::ClientRectOf(*part);
      CRect within;
      within.IntersectRect(r, inner);
      EXPECT_EQ(within, r) << "control " << part->GetDlgCtrlID() << " at " << r.left << "," << r.top << " "
                           << r.right << "," << r.bottom << " in " << client.Width() << "x" << client.Height();
    }
    // The last line is drawn where it stands: dark text on the light
    // ground, as far down as the frame leaves it.
    const CRect last = lobbyuitest::ClientRectOf(dlg->GetText(kInfoTextCount - 1));
    EXPECT_GT(lobbyuitest::CountPixels(dlg->m_hWnd, last,
                                       [](COLORREF k) { return GetRValue(k) + GetGValue(k) + GetBValue(k) < 300; }),
              20);
    if (c.gallery != nullptr) lobbyuitest::SaveGallery(c.gallery);
    dlg->DestroyWindow();
    DeleteObject(face);
  }
}

TEST_F(InfoPopupTest, ClosingOnlyHidesThePopups) {
  CPlayerInfoDlg other;
  Show(other, IDD_PLAYER_INFO, 20, 20);
  CRect r;
  other.GetCloseButton().GetWindowRect(&r);
  platform::ui::Click(r.CenterPoint().x, r.CenterPoint().y);
  ASSERT_TRUE(PumpUntil([&] { return !other.IsWindowVisible(); }));
  EXPECT_NE(other.m_hWnd, nullptr);
  EXPECT_TRUE(IsWindow(other.m_hWnd));

  CMeInfoDlg own;
  Show(own, IDD_ME_INFO, 400, 20);
  own.SendMessage(WM_CLOSE);
  Pump();
  EXPECT_FALSE(own.IsWindowVisible());
  EXPECT_TRUE(IsWindow(own.m_hWnd));
  own.ShowWindow(SW_SHOW);
  EXPECT_TRUE(own.IsWindowVisible());
  own.DestroyWindow();
  other.DestroyWindow();
}

TEST_F(InfoPopupTest, Gallery) {
  platform::ui::SetDesktopSize(640, 380);
  HBITMAP own = PaintFace(120, 130, RGB(60, 125, 211));
  HBITMAP other = PaintFace(150, 150, RGB(200, 90, 60));
  CMeInfoDlg me;
  Show(me, IDD_ME_INFO, 12, 12);
  Fill(me, own, "碧澜苑玩家\n江湖新秀");
  CPlayerInfoDlg player;
  Show(player, IDD_PLAYER_INFO, 278, 12);
  Fill(player, other, "雨夜听箫\n一代宗师");
  EXPECT_GT(lobbyuitest::CountPixels(me.m_hWnd, RECT{59, 192, 200, 210},
                                     [](COLORREF k) { return GetRValue(k) + GetGValue(k) + GetBValue(k) < 300; }),
            20);
  lobbyuitest::SaveGallery("info_popups.png");
  me.DestroyWindow();
  player.DestroyWindow();
  DeleteObject(own);
  DeleteObject(other);
}

TEST_F(InfoPopupTest, TheShopShowsItsPageAndHidesWhenClosed) {
  platform::ui::SetDesktopSize(800, 620);
  orvtest::LocalHttpServer server;
  orvtest::LocalHttpServer::Reply page;
  page.body =
      "<html><head><meta charset=\"gbk\"><title>道具商城</title></head>"
      "<body style=\"background:#fff7e0;font-size:14px\"><h2 style=\"color:#b03020\">碧澜苑道具商城</h2>"
      "<table border=\"1\" cellpadding=\"6\"><tr><th>道具</th><th>价格</th><th>说明</th></tr>"
      "<tr><td>小喇叭</td><td>100 游戏币</td><td>在房间里广播一句话</td></tr>"
      "<tr><td>护身符</td><td>500 游戏币</td><td>输了不扣分，一次有效</td></tr>"
      "<tr><td>双倍积分卡</td><td>800 游戏币</td><td>一小时内积分加倍</td></tr></table>"
      "<p><a href=\"buy.htm\">立即购买</a></p></body></html>";
  page.headers = "Content-Type: text/html; charset=gbk\r\n";
  server.Set("/download/Ad/Sel_Title_Ad.htm", page);
  CLobbyData data;
  data.m_strDownURL = server.Url("/download/").c_str();
  g_pLobbyData = &data;

  CShopDlg shop;
  EXPECT_STREQ(shop.GetPageAddress(), server.Url("/download/Ad/Sel_Title_Ad.htm").c_str());
  Show(shop, IDD_SHOP, 10, 10);
  EXPECT_EQ(ClientPlace(shop.GetPage()), CPoint(9, 9));
  CRect pane;
  shop.GetPage().GetClientRect(&pane);
  EXPECT_EQ(pane.Size(), CSize(668, 524));
  CRect close;
  shop.GetCloseButton().GetWindowRect(&close);
  EXPECT_EQ(close.Size(), CSize(44, 70));
  EXPECT_EQ(ClientPlace(shop.GetCloseButton()), CPoint(697, 256));
  ASSERT_TRUE(PumpUntil([&] { return !shop.GetPage().GetBusy() && shop.GetPage().GetLocationName() == "道具商城"; }));
  Pump();
  lobbyuitest::SaveGallery("shop.png");

  platform::ui::Click(close.CenterPoint().x, close.CenterPoint().y);
  ASSERT_TRUE(PumpUntil([&] { return !shop.IsWindowVisible(); }));
  EXPECT_TRUE(IsWindow(shop.m_hWnd));
  shop.DestroyWindow();
  g_pLobbyData = nullptr;
}

}  // namespace
