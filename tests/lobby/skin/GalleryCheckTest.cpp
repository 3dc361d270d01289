// The checks every gallery picture goes through when the test that wrote it
// ends: the picture rules on PNG files (no pixel of the skins' colour key),
// and statics that report text that does not fit them, platform statics
// and skinned ones, in windows and drawn into another control's DC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/skin/SkinStatic.h"
#include "platform/image/Image.h"
#include "tests/lobby/skin/PaneTestSupport.h"
#include "tests/support/Gallery.h"
#include "tests/support/TestSupport.h"

namespace {

using panetest::CHostWnd;

// A 6 x 4 picture of grey with `odd` at (2, 1); the check's findings.
std::vector<std::string> CheckPictureWith(uint32_t odd, const std::string& folder) {
  std::vector<uint32_t> px(24, 0xFF808080u);
  px[1 * 6 + 2] = odd;
  const std::string path = folder + "/picture.png";
  EXPECT_TRUE(platform::image::WritePng(path, px.data(), 6, 4, 6, true));
  return orvtest::CheckGalleryPicture(path);
}

TEST(GalleryCheck, PicturesShowNoPixelOfTheSkinsColourKey) {
  orvtest::TempDir folder;
  struct Case {
    const char* what;
    uint32_t pixel;
    bool fault;
  };
  const Case cases[] = {
      {"grey all over", 0xFF808080u, false},
      {"the colour key", 0xFFFF00FFu, true},
      {"the colour key, half transparent", 0x80FF00FFu, true},
      {"next to the colour key", 0xFFFE00FFu, false},
      {"another pure colour", 0xFF00FFFFu, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> faults = CheckPictureWith(c.pixel, folder.path());
    EXPECT_EQ(c.fault, !faults.empty());
    if (c.fault && !faults.empty()) {
      EXPECT_NE(faults[0].find("1 pixels of the skins' colour key (255,0,255), at (2,1)"), std::string::npos)
          << faults[0];
    }
  }
  // Nothing to judge in what is not a whole PNG (another process may still
  // be writing it).
  EXPECT_TRUE(orvtest::CheckGalleryPicture(folder.path() + "/none.png").empty());
  const std::string cut = folder.path() + "/cut.png";
  orvtest::WriteFile(cut, std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_TRUE(orvtest::CheckGalleryPicture(cut).empty());
}

class StaticTextFitTest : public panetest::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(host.Make(0, 0, 400, 300));
  }
  // Paints everything and answers what the statics reported.
  std::vector<std::string> Painted() {
    UpdateWindow(host.m_hWnd);
    platform::ui::PumpMessages();
    return orvtest::TakeTextFitReports();
  }

  CHostWnd host;
};

TEST_F(StaticTextFitTest, StaticsInWindowsReportTextTheyCutOff) {
  struct Case {
    const char* what;
    bool skinned;
    DWORD style;
    CRect rect;
    const char* text;
    bool reported;
  };
  const Case cases[] = {
      {"a label that fits", false, SS_LEFT, CRect(10, 10, 200, 40), "碧澜苑", false},
      {"a line longer than its label", false, SS_LEFTNOWORDWRAP, CRect(10, 50, 60, 70), "正在读取游戏列表，请稍候", true},
      {"wrapped lines taller than their label", false, SS_LEFT, CRect(10, 80, 60, 100), "正在读取游戏列表，请稍候", true},
      {"a line cut short by an ellipsis", false, SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS, CRect(10, 110, 60, 130),
       "正在读取游戏列表，请稍候", false},
      {"a skinned title that fits", true, 0, CRect(210, 10, 390, 40), "请您设置倍番数", false},
      {"a skinned title wrapped taller than its control", true, 0, CRect(210, 50, 250, 70), "请您设置倍番数", true},
      {"a skinned title shorter than its line but whole", true, 0, CRect(210, 80, 390, 92), "无番桌", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CStatic> label;
    if (c.skinned) {
      auto skinned = std::make_unique<CSkinStatic>();
      ASSERT_TRUE(skinned->Create(c.text, WS_CHILD | WS_VISIBLE, c.rect, &host, 1001));
      skinned->SetTextStyle(TRUE, "", 9, RGB(0, 0, 0));
      label = std::move(skinned);
    } else {
      label = std::make_unique<CStatic>();
      ASSERT_TRUE(label->Create(c.text, WS_CHILD | WS_VISIBLE | c.style, c.rect, &host, 1001));
    }
    Painted();
    label->Invalidate();
    const std::vector<std::string> reports = Painted();
    label->DestroyWindow();
    ASSERT_EQ(c.reported, !reports.empty()) << (reports.empty() ? "" : reports[0]);
  }
}

TEST_F(StaticTextFitTest, AStaticDrawnIntoAnotherControlIsCutOnlyByWhereItIsDrawn) {
  // A table's label, 100 x 10 as the room's tables lay it out, drawn into
  // the table's own DC: its 12 pixels of ink run over the box but nothing
  // cuts them. Drawn into a DC just as tall as the box, they are cut.
  CSkinStatic label;
  ASSERT_TRUE(label.Create("无番桌", WS_CHILD, CRect(0, 0, 100, 10), &host, 4));
  label.SetTextStyle(TRUE, "", 9, RGB(255, 240, 160));
  label.m_bSeeThrough = FALSE;
  CClientDC screen(&host);
  for (const int height : {60, 10}) {
    SCOPED_TRACE(height);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 200, height);
    const HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), bitmap.GetSafeHandle());
    orvtest::TakeTextFitReports();
    label.DrawContent(&memory, CRect(40, (height - 10) / 2, 140, (height - 10) / 2 + 10));
    const std::vector<std::string> reports = orvtest::TakeTextFitReports();
    ::SelectObject(memory.GetSafeHdc(), old);
    EXPECT_EQ(height == 10, !reports.empty());
  }
}

}  // namespace
