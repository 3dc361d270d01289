// Skin bitmaps shared and bounded together: a bitmap at its side bound and
// past it (refused from its header, one log line a file), the copies held
// within their sum, and one decoded copy of a file for every skin, button
// state and static that names it, drawn as each of them draws it.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "lobby/skin/FileBounds.h"
#include "lobby/skin/SkinBitmap.h"
#include "lobby/skin/SkinWindow.h"
#include "platform/image/Image.h"
#include "tests/lobby/skin/SkinTestSupport.h"
#include "tests/support/Gallery.h"
#include "tests/support/LogWatch.h"
#include "tests/support/PictureFiles.h"

namespace skinshared {

using skintest::CTestSkinDlg;
using skintest::FrameIni;
using skintest::IniText;
using skintest::PixelAt;
using skintest::SkinFolder;

constexpr COLORREF kKey = skintest::kKey;
const char kSideLine[] = "的边长超过";
const char kSumLine[] = "使皮肤位图合计超过";
const char kShareLine[] = "超过皮肤位图每个文件";

TEST(SkinBitmapBounds, ABitmapAtItsSideOrShareLoadsAndOnePastItIsRefusedUndecodedWithOneLine) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* line;  // the line of a bitmap refused; none loads
  };
  const int side = kMaxSkinBitmapSide, shareRows = static_cast<int>(kMaxSkinBitmapShare / kMaxSkinBitmapSide);
  const Case cases[] = {
      {"wide.bmp", orvtest::MakeMonoBmp(side, 2), nullptr},
      {"tall.bmp", orvtest::MakeMonoBmp(3, side), nullptr},
      // Its own pixels, a copy with a transparent colour and that copy's
      // mask: three copies within the share.
      {"at the share.bmp", orvtest::MakeMonoBmp(side, shareRows / 3), nullptr},
      {"wider.bmp", orvtest::MakeMonoBmp(side + 1, 2), kSideLine},
      {"taller.bmp", orvtest::MakeMonoBmp(3, -(side + 1)), kSideLine},
      {"headers of 8192 x 8192.bmp", orvtest::MakeMonoBmp(8192, 8192, true), kSideLine},
      {"past the share.bmp", orvtest::MakeMonoBmp(side, shareRows + 1), kShareLine},
      {"headers of 4096 x 4096.bmp", orvtest::MakeMonoBmp(side, side, true), kShareLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkinFolder f;
    orvtest::WriteFile(f.Os(c.name), c.bytes);
    const int decodes = GetSkinBitmapCacheStats().nDecodes;
    orvtest::LogWatch log;
    // As named by a skin's background, then by two controls' states.
    HBITMAP plain = LoadSkinBitmap(f.folder().c_str(), c.name);
    HBITMAP keyed = LoadSkinBitmap(f.folder().c_str(), c.name, &kKey);
    HBITMAP again = LoadSkinBitmap(f.folder().c_str(), c.name, &kKey);
    const bool loads = c.line == nullptr;
    EXPECT_EQ(plain != nullptr, loads);
    EXPECT_EQ(keyed != nullptr, loads);
    EXPECT_EQ(again, keyed);
    EXPECT_EQ(log.Count("不予显示"), loads ? 0 : 1);
    if (!loads) {
      EXPECT_EQ(log.Count(c.line), 1);
    }
    EXPECT_EQ(log.Count("皮肤位图读取失败"), 0);
    EXPECT_EQ(GetSkinBitmapCacheStats().nDecodes - decodes, loads ? 1 : 0);
    for (HBITMAP b : {plain, keyed, again}) ReleaseSkinBitmap(b);
  }
}

TEST(SkinBitmapBounds, TheCopiesHeldStayWithinTheirSumAndNoFileTakesMoreThanItsShare) {
  SkinFolder f;
  const SSkinBitmapCacheStats before = GetSkinBitmapCacheStats();
  // Two files at the share, one whose three copies (its own pixels, a
  // transparent colour and its mask: one decoding) make a share but a row,
  // and what is left of the sum, to the pixel, in two files of rows.
  const int side = kMaxSkinBitmapSide;
  const int shareRows = static_cast<int>(kMaxSkinBitmapShare / side);
  const int thirdRows = shareRows / 3;
  const int64_t left = kMaxSkinBitmapPixels - 2 * kMaxSkinBitmapShare - 3 * int64_t{side} * thirdRows - before.nPixels;
  ASSERT_GT(left, side) << "copies held by earlier tests";
  ASSERT_LE(left, 2 * kMaxSkinBitmapShare);
  const int rows = static_cast<int>(left / side);
  orvtest::WriteFile(f.Os("big0.bmp"), orvtest::MakeMonoBmp(side, shareRows));
  orvtest::WriteFile(f.Os("big1.bmp"), orvtest::MakeMonoBmp(shareRows, side));
  orvtest::WriteFile(f.Os("third.bmp"), orvtest::MakeMonoBmp(side, thirdRows));
  orvtest::WriteFile(f.Os("rows.bmp"), orvtest::MakeMonoBmp(side, rows / 2));
  orvtest::WriteFile(f.Os("more rows.bmp"), orvtest::MakeMonoBmp(side, rows - rows / 2));
  orvtest::WriteFile(f.Os("rest.bmp"), orvtest::MakeMonoBmp(static_cast<int>(left % side), 1));
  orvtest::WriteFile(f.Os("dot.bmp"), orvtest::MakeMonoBmp(1, 1));
  orvtest::LogWatch log;
  std::vector<HBITMAP> held = {LoadSkinBitmap(f.folder().c_str(), "big0.bmp"),
                               LoadSkinBitmap(f.folder().c_str(), "big1.bmp"),
                               LoadSkinBitmap(f.folder().c_str(), "third.bmp"),
                               LoadSkinBitmap(f.folder().c_str(), "third.bmp", &kKey),
                               LoadSkinBitmap(f.folder().c_str(), "rows.bmp"),
                               LoadSkinBitmap(f.folder().c_str(), "more rows.bmp")};
  if (left % side != 0) held.push_back(LoadSkinBitmap(f.folder().c_str(), "rest.bmp"));
  for (HBITMAP b : held) ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetSkinBitmapCacheStats().nDecodes - before.nDecodes, static_cast<int>(held.size()) - 1);
  EXPECT_EQ(GetSkinBitmapCacheStats().nPixels, kMaxSkinBitmapPixels) << "at the sum";
  // A second copy of a file at its share: past the share, one line.
  EXPECT_EQ(LoadSkinBitmap(f.folder().c_str(), "big0.bmp", &kKey), nullptr);
  EXPECT_EQ(LoadSkinBitmap(f.folder().c_str(), "big0.bmp", &kKey), nullptr);
  EXPECT_EQ(log.Count(kShareLine), 1);
  // One pixel past the sum, named twice: refused, one line.
  EXPECT_EQ(LoadSkinBitmap(f.folder().c_str(), "dot.bmp"), nullptr);
  EXPECT_EQ(LoadSkinBitmap(f.folder().c_str(), "dot.bmp", &kKey), nullptr);
  EXPECT_EQ(log.Count(kSumLine), 1);
  EXPECT_EQ(log.Count(kSideLine), 0);
  // A copy given back makes room.
  ReleaseSkinBitmap(held.back());
  held.back() = LoadSkinBitmap(f.folder().c_str(), "dot.bmp");
  EXPECT_NE(held.back(), nullptr);
  for (HBITMAP b : held) ReleaseSkinBitmap(b);
  EXPECT_EQ(GetSkinBitmapCacheStats().nPixels, before.nPixels);
  EXPECT_EQ(GetSkinBitmapCacheStats().nCopies, before.nCopies);
}

TEST(SkinBitmapBounds, OneFileNamedFourWaysIsOneCopyAndAFileThatDoesNotDecodeIsReadAndLoggedOnce) {
  SkinFolder f;
  orvtest::WriteFile(f.Os("a.bmp"), orvtest::MakeMonoBmp(40, 30));
  std::filesystem::create_directory(f.Os("x"));
  std::filesystem::create_symlink(f.Os("a.bmp"), f.Os("link.bmp"));
  // A PNG named .bmp, and a bitmap whose pixels are cut off, with a link.
  const std::vector<uint32_t> px(16 * 16, 0xFF204080u);
  ASSERT_TRUE(platform::image::WritePng(f.Os("png.bmp"), px.data(), 16, 16, 16, false));
  orvtest::WriteFile(f.Os("cut.bmp"), orvtest::MakeMonoBmp(40, 40, true));
  std::filesystem::create_symlink(f.Os("cut.bmp"), f.Os("cut2.bmp"));
  const SSkinBitmapCacheStats before = GetSkinBitmapCacheStats();
  const int64_t spent = SkinPictures().Spent();
  orvtest::LogWatch log;
  std::vector<HBITMAP> held;
  for (const char* name : {"a.bmp", "x\\..\\a.bmp", "link.bmp", "A.BMP"}) {
    held.push_back(LoadSkinBitmap(f.folder().c_str(), name));
    EXPECT_EQ(held.back(), held.front()) << name;
  }
  ASSERT_NE(held.front(), nullptr);
  EXPECT_EQ(GetSkinBitmapCacheStats().nDecodes - before.nDecodes, 1);
  EXPECT_EQ(GetSkinBitmapCacheStats().nPixels - before.nPixels, 40 * 30);
  EXPECT_EQ(SkinPictures().Spent() - spent, 40 * 30);
  // As five skins name them, plain and with a transparent colour.
  for (int i = 0; i < 5; ++i) {
    for (const char* name : {"png.bmp", "cut.bmp", "cut2.bmp"}) {
      EXPECT_EQ(LoadSkinBitmap(f.folder().c_str(), name, i % 2 == 0 ? nullptr : &kKey), nullptr) << name;
    }
  }
  EXPECT_EQ(GetSkinBitmapCacheStats().nDecodes - before.nDecodes, 2) << "the cut file once";
  EXPECT_EQ(log.Count("皮肤位图的文件不是可读取的格式"), 1);
  EXPECT_EQ(log.Count("皮肤位图无法解码"), 1);
  EXPECT_EQ(log.Count("皮肤位图读取失败"), 0);
  for (HBITMAP h : held) ReleaseSkinBitmap(h);
  EXPECT_EQ(SkinPictures().Spent(), spent);
}

constexpr COLORREF kButton = RGB(30, 90, 200);
constexpr COLORREF kBg = RGB(250, 230, 160);
enum { kButtonA = 1001, kButtonB = 1002, kPanel = 1003 };

class SkinSharedBitmaps : public skintest::SkinDesktopTest {
 protected:
  // The synthetic skin with a background bitmap of its own, two buttons
  // whose four states are one bitmap, and a panel on the background's
  // bitmap; written once, worn by two dialogs.
  void WriteSkin(const std::string& background) {
    skintest::WriteFrame(f_);
    orvtest::WriteFile(f_.Os("bg.bmp"), background);
    f_.Bmp("btn.bmp", 40, 20, [](int x, int y) { return x < 3 && y < 3 ? kKey : kButton; });
    IniText ini = FrameIni().Set("Background", "HaveBitmap", "1").Set("Background", "Bitmap", "bg.bmp");
    for (const char* section : {"Btn_A", "Btn_B"}) {
      for (const char* key : {"Bmp_Up", "Bmp_Over", "Bmp_Down", "Bmp_Dis"}) ini.Set(section, key, "btn.bmp");
    }
    ini.Set("Btn_A", "Rect", "(20,50,0,0)").Set("Btn_B", "Rect", "(20,90,0,0)");
    ini.Set("Stc_Panel", "Bmp_Bg", "bg.bmp");
    f_.Ini("skin.ini", ini);
  }
  struct Dialog {
    std::unique_ptr<CTestSkinDlg> dlg;
    CSkinButton a, b;
    CSkinStatic panel;
  };
  std::unique_ptr<Dialog> Make(int x) {
    auto d = std::make_unique<Dialog>();
    d->dlg = std::make_unique<CTestSkinDlg>(f_.folder(), "skin.ini", items_, 3);
    Dialog* raw = d.get();
    d->dlg->dress = [raw](CTestSkinDlg* dlg) {
      for (auto [button, id, section] : {std::tuple{&raw->a, kButtonA, "Btn_A"}, {&raw->b, kButtonB, "Btn_B"}}) {
        button->SubclassDlgItem(id, dlg);
        dlg->ApplyButtonBitmaps(button, section, -1);
        dlg->PlaceControl(button, section);
      }
      raw->panel.SubclassDlgItem(kPanel, dlg);
      dlg->ApplyStaticBitmaps(&raw->panel, "Stc_Panel", SKIN_SIZE_KEEP);
      raw->panel.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    };
    EXPECT_TRUE(d->dlg->Make());
    d->dlg->SetWindowPos(nullptr, x, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    return d;
  }
  static CRect Screen(CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    return r;
  }

  SkinFolder f_;
  DLGITEM items_[3] = {{"Button", kButtonA, WS_VISIBLE, 0, "", {0, 0, 10, 10}},
                       {"Button", kButtonB, WS_VISIBLE, 0, "", {0, 0, 10, 10}},
                       {"Static", kPanel, WS_VISIBLE, 0, "", {150, 40, 250, 120}}};
};

TEST_F(SkinSharedBitmaps, EachFileIsDecodedOnceForEverySkinButtonStateAndStatic) {
  platform::ui::SetDesktopSize(760, 300);
  WriteSkin(uitest::MakeBmp(2, 2, 24, {kBg, kBg, kBg, kBg}));
  const SSkinBitmapCacheStats before = GetSkinBitmapCacheStats();
  {
    std::unique_ptr<Dialog> one = Make(10);
    std::unique_ptr<Dialog> two = Make(390);
    // The frame, the background and the buttons' bitmap: three files, each
    // decoded once; the panel's copy of the background is made from the
    // background's, with its transparent colour black.
    EXPECT_EQ(GetSkinBitmapCacheStats().nDecodes - before.nDecodes, 3);
    EXPECT_EQ(GetSkinBitmapCacheStats().nCopies - before.nCopies, 4);
    HBITMAP background = one->dlg->GetSkinWindow()->GetBackgroundBitmap();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(two->dlg->GetSkinWindow()->GetBackgroundBitmap(), background);
    HBITMAP button = one->a.GetStateBitmap(SKIN_BTN_NORMAL).hBitmap;
    ASSERT_NE(button, nullptr);
    for (Dialog* d : {one.get(), two.get()}) {
      for (CSkinButton* b : {&d->a, &d->b}) {
        for (int state = 0; state < SKIN_BTN_STATE_COUNT; ++state) EXPECT_EQ(b->GetStateBitmap(state).hBitmap, button);
      }
      EXPECT_EQ(d->panel.GetBgBitmap(), one->panel.GetBgBitmap());
    }
    EXPECT_NE(one->panel.GetBgBitmap(), background);
    // Each draws it as before: the frame, the buttons through their
    // transparent corner onto the background, the panel.
    for (Dialog* d : {one.get(), two.get()}) {
      const CRect window = Screen(*d->dlg), a = Screen(d->a), panel = Screen(d->panel);
      EXPECT_EQ(PixelAt(window.left + 2, window.top + 2), skintest::kTopLeft);
      EXPECT_EQ(a.Size(), CSize(40, 20));
      EXPECT_EQ(PixelAt(a.CenterPoint().x, a.CenterPoint().y), kButton);
      EXPECT_EQ(PixelAt(a.left + 1, a.top + 1), kBg);
      EXPECT_EQ(PixelAt(Screen(d->b).CenterPoint().x, Screen(d->b).CenterPoint().y), kButton);
      EXPECT_EQ(PixelAt(panel.CenterPoint().x, panel.CenterPoint().y), kBg);
    }
    platform::ui::ComposeDesktop();
    EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath("skin/shared_bitmaps.png")));
    one->dlg->DestroyWindow();
    two->dlg->DestroyWindow();
  }
  // Given back by every holder.
  EXPECT_EQ(GetSkinBitmapCacheStats().nCopies, before.nCopies);
  EXPECT_EQ(GetSkinBitmapCacheStats().nPixels, before.nPixels);
}

TEST_F(SkinSharedBitmaps, ABackgroundPastItsSideIsLeftOutOnceAndTheRestIsShown) {
  platform::ui::SetDesktopSize(760, 300);
  WriteSkin(orvtest::MakeMonoBmp(8192, 8192));
  orvtest::LogWatch log;
  std::unique_ptr<Dialog> one = Make(10);
  std::unique_ptr<Dialog> two = Make(390);
  EXPECT_EQ(log.Count(kSideLine), 1) << "one line for the file, not one for each skin and static";
  for (Dialog* d : {one.get(), two.get()}) {
    EXPECT_TRUE(d->dlg->IsSkinned());
    EXPECT_EQ(d->dlg->GetSkinWindow()->GetBackgroundBitmap(), nullptr);
    EXPECT_EQ(d->panel.GetBgBitmap(), nullptr);
    const CRect window = Screen(*d->dlg), a = Screen(d->a);
    EXPECT_EQ(PixelAt(window.left + 2, window.top + 2), skintest::kTopLeft);
    EXPECT_EQ(PixelAt(a.CenterPoint().x, a.CenterPoint().y), kButton);
    // The skin's background colour where the bitmap would be.
    EXPECT_EQ(PixelAt(a.left + 1, a.top + 1), skintest::kBackground);
  }
  platform::ui::ComposeDesktop();
  EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath("skin/shared_bitmap_left_out.png")));
  one->dlg->DestroyWindow();
  two->dlg->DestroyWindow();
}

}  // namespace skinshared
