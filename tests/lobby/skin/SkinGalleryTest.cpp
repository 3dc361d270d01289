// Pictures for people: skinned dialogs with buttons and statics in the
// lobby's default skin (as the build paints it beside the program), in a
// synthetic skin, and in the plain look of a dialog whose skin is missing,
// saved into the build's gallery. The checks only make sure there is a
// dialog to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "lobby/skin/SkinDialog.h"
#include "tests/lobby/skin/SkinTestSupport.h"
#include "tests/support/Gallery.h"

namespace {

using skintest::CTestSkinDlg;

// The default skin the build put beside this test program.
std::string DefaultSkinFolder() {
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  return platform::ToSystemPath((exe.parent_path() / "Skin").string()) + "\\";
}

enum {
  kPanel = 1001,
  kTitle = 1002,
  kRemember = 1003,
  kAuto = 1004,
  kApply = 1005,
  kHint = 1006,
  kName = 1007,
};

const DLGITEM kItems[] = {
    {"Static", kPanel, WS_VISIBLE, 0, "", {12, 14, 308, 154}},
    {"Static", kTitle, WS_VISIBLE, 0, "账号设置", {24, 22, 200, 42}},
    {"Static", kHint, WS_VISIBLE, 0, "用户名：", {24, 52, 90, 70}},
    {"Edit", kName, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, "碧澜苑玩家", {92, 50, 290, 72}},
    {"Button", kRemember, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, "记住密码", {24, 84, 98, 104}},
    {"Button", kAuto, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, "自动登录", {120, 84, 194, 104}},
    {"Static", kHint + 10, WS_VISIBLE, 0, "提示：按住窗口空白处可以拖动窗口，右上角的按钮可以最小化或关闭。",
     {24, 112, 296, 148}},
    {"Button", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {120, 170, 200, 198}},
    {"Button", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, "取消", {216, 170, 296, 198}},
    {"Button", kApply, WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 0, "应用", {24, 170, 104, 198}},
};

class SkinGallery : public skintest::SkinDesktopTest {
 protected:
  void SetUp() override {
    SkinDesktopTest::SetUp();
    platform::ui::SetDesktopSize(380, 300);
    platform::ui::SetDesktopColour(RGB(52, 62, 78));
  }
  void TearDown() override {
    if (dlg_ != nullptr && dlg_->m_hWnd != nullptr) dlg_->DestroyWindow();
    platform::ui::SetDesktopColour(RGB(0, 128, 128));
    SkinDesktopTest::TearDown();
  }
  // The sample dialog in the skin folder + file, dressed with the skin's
  // sections.
  CTestSkinDlg& Make(const std::string& folder, const char* file) {
    dlg_ = std::make_unique<CTestSkinDlg>(folder, file, kItems, sizeof kItems / sizeof kItems[0],
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    dlg_->dress = [this](CTestSkinDlg* d) {
      d->SetWindowText("碧澜苑 - 皮肤示例");
      panel_.SubclassDlgItem(kPanel, d);
      d->ApplyStaticBitmaps(&panel_, "Stc_Panel", SKIN_SIZE_KEEP);
      title_.SubclassDlgItem(kTitle, d);
      d->ApplyStaticFont(&title_, "Stc_Title");
      title_.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
      for (auto* s : {&label_, &hint_}) {
        s->SubclassDlgItem(s == &label_ ? kHint : kHint + 10, d);
        d->ApplyDefaultStaticFont(s);
        s->m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
      }
      for (auto* c : {&remember_, &auto_}) {
        c->SubclassDlgItem(c == &remember_ ? kRemember : kAuto, d);
        c->SetImageLeftLayout();
        d->ApplyButtonBitmaps(c, "Chk_Box", -1);
        c->SetTextStyle(TRUE, "", 9, d->m_crStc, d->m_crStc, d->m_crStc, RGB(150, 150, 150));
      }
      remember_.SetCheck(TRUE, TRUE);
      const std::pair<CSkinButton*, UINT> buttons[] = {{&ok_, IDOK}, {&cancel_, IDCANCEL}, {&apply_, kApply}};
      for (const auto& b : buttons) {
        b.first->SubclassDlgItem(b.second, d);
        d->ApplyButtonBitmaps(b.first, b.second == IDCANCEL ? "Btn_Cancel" : "Btn_OK", -1);
        d->ApplyDefaultButtonFont(b.first, -1);
      }
      d->PlaceControl(&ok_, "Btn_OK");
      d->PlaceControl(&cancel_, "Btn_Cancel");
      // The panel lies under everything else.
      panel_.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    };
    EXPECT_TRUE(dlg_->Make());
    dlg_->SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    return *dlg_;
  }
  void Save(const char* name) {
    platform::ui::ComposeDesktop();
    EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath(std::string("skin/") + name)));
  }

  std::unique_ptr<CTestSkinDlg> dlg_;
  CSkinStatic panel_, title_, label_, hint_;
  CSkinButton remember_, auto_, ok_, cancel_, apply_;
};

TEST_F(SkinGallery, TheDefaultSkin) {
  const std::string folder = DefaultSkinFolder();
  ASSERT_TRUE(std::filesystem::exists(platform::MapPath(folder + "Frame.bmp")))
      << "the build paints the default skin into " << folder;
  CTestSkinDlg& d = Make(folder, "Skin_Default.ini");
  ASSERT_TRUE(d.IsSkinned());
  EXPECT_TRUE(ok_.GetStateBitmap(SKIN_BTN_NORMAL).hBitmap != nullptr);
  // The pointer on OK: its hover look, and the close button lit.
  CRect ok;
  ok_.GetWindowRect(&ok);
  platform::ui::MouseMove(ok.CenterPoint().x, ok.CenterPoint().y);
  Pump();
  Save("default_dialog.png");
  CRect w = skintest::WindowRectOf(d);
  platform::ui::MouseMove(w.right - 20, w.top + 15);
  Pump();
  Save("default_dialog_close_hot.png");
  // The rounded outline lets the desktop show at the corners.
  EXPECT_EQ(skintest::PixelAt(w.left, w.top), RGB(52, 62, 78));
  EXPECT_NE(skintest::PixelAt(w.left + 20, w.top + 15), RGB(52, 62, 78));
}

TEST_F(SkinGallery, ASyntheticSkin) {
  skintest::SkinFolder f;
  skintest::WriteFrame(f);
  skintest::IniText ini = skintest::FrameIni();
  ini.Set("Caption", "Have", "1").Set("Caption", "Rect", "(12,4,200,22)").Set("Caption", "TextColor", "(255,255,255)");
  f.Ini("skin.ini", ini);
  Make(f.folder(), "skin.ini");
  Save("synthetic_dialog.png");
}

TEST_F(SkinGallery, APlainDialogWithoutItsSkin) {
  skintest::SkinFolder f;
  CTestSkinDlg& d = Make(f.folder(), "Skin_Missing.ini");
  EXPECT_FALSE(d.IsSkinned());
  Save("plain_dialog.png");
}

}  // namespace
