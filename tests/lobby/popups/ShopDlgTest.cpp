// The prop shop shown again: a page it could not show is asked for again,
// since the site may be back; a page shown, or still coming, is left as it
// is.
#include "lobby/popups/ShopDlg.h"

#include <gtest/gtest.h>

#include "tests/lobby/LobbyUiTestSupport.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using lobbyuitest::PumpUntil;
using Reply = orvtest::LocalHttpServer::Reply;

class ShopDlgTest : public wintest::DesktopTest {};

TEST_F(ShopDlgTest, ShownAgainItAsksAgainForAPageItCouldNotShow) {
  Reply shop;
  shop.body = "<html><head><title>道具商城</title></head><body>小喇叭 100 游戏币</body></html>";
  shop.headers = "Content-Type: text/html; charset=gbk\r\n";
  Reply down;
  down.status = 503;
  Reply stalled;
  stalled.stallBeforeHeaders = true;
  struct Case {
    const char* name;
    Reply first;      // what the site answers the shop's first request
    bool waitForIt;   // that answer is shown before the shop shows again
    bool askedAgain;  // showing the shop again asks for its page
  };
  const Case cases[] = {
      {"the site was down and is back", down, true, true},
      {"the page was shown", shop, true, false},
      {"the page is still coming", stalled, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::LocalHttpServer server;
    server.Set("/shop.htm", c.first);
    CShopDlg dlg;
    dlg.SetPageAddress(server.Url("/shop.htm").c_str());
    ASSERT_TRUE(dlg.Create(IDD_SHOP, nullptr));
    dlg.ShowAt(CRect(20, 20, 770, 562));
    CHtmlCtrl& page = dlg.GetPage();
    if (c.waitForIt) {
      ASSERT_TRUE(PumpUntil([&] { return !page.GetBusy(); }));
    } else {
      ASSERT_TRUE(PumpUntil([&] { return server.requests() == 1; }));
    }
    EXPECT_EQ(page.ShowsErrorPage(), c.first.status != 200);
    // Closed, the site answers, and the shop is opened again.
    CRect close;
    dlg.GetCloseButton().GetWindowRect(&close);
    platform::ui::Click(close.CenterPoint().x, close.CenterPoint().y);
    ASSERT_TRUE(PumpUntil([&] { return !dlg.IsWindowVisible(); }));
    server.Set("/shop.htm", shop);
    dlg.ShowAt(CRect(30, 30, 780, 572));
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(page.GetBusy(), c.askedAgain || !c.waitForIt);
    if (c.askedAgain) {
      ASSERT_TRUE(PumpUntil([&] { return !page.GetBusy(); }));
      EXPECT_EQ(server.requests(), 2);
      EXPECT_STREQ(page.GetLocationName(), "道具商城");
      EXPECT_FALSE(page.ShowsErrorPage());
    } else {
      platform::ui::PumpMessages();
      EXPECT_EQ(server.requests(), 1);
    }
    dlg.DestroyWindow();
  }
}

}  // namespace
