// Synthetic skins for the toolkit's tests: a frame bitmap whose every part
// has a colour of its own, skin files written key by key, and pixels read
// back from bitmaps and the desktop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lobby/skin/SkinDialog.h"
#include "tests/platform/UiTestSupport.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/TestSupport.h"

namespace skintest {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Colours of the synthetic frame parts.
constexpr COLORREF kTopLeft = RGB(200, 0, 0);
constexpr COLORREF kTopA = RGB(0, 200, 0);  // the top edge's first column
constexpr COLORREF kTopB = RGB(0, 120, 0);  // its other three
constexpr COLORREF kTopRight = RGB(0, 0, 200);
constexpr COLORREF kLeft = RGB(200, 200, 0);
constexpr COLORREF kRight = RGB(0, 200, 200);
constexpr COLORREF kBottomLeft = RGB(200, 0, 200);
constexpr COLORREF kBottomA = RGB(100, 100, 100);  // the bottom edge's first column
constexpr COLORREF kBottomB = RGB(60, 60, 60);
constexpr COLORREF kBottomRight = RGB(50, 50, 150);
constexpr COLORREF kLeftTop = RGB(150, 50, 50);
constexpr COLORREF kLeftBottom = RGB(150, 150, 50);
constexpr COLORREF kRightTop = RGB(50, 150, 50);
constexpr COLORREF kRightBottom = RGB(50, 150, 150);
constexpr COLORREF kCloseHot = RGB(255, 128, 0);
constexpr COLORREF kCloseDown = RGB(128, 0, 255);
constexpr COLORREF kMinHot = RGB(255, 200, 200);
constexpr COLORREF kMinDown = RGB(200, 255, 200);
constexpr COLORREF kMaxHot = RGB(200, 200, 255);
constexpr COLORREF kMaxDown = RGB(255, 255, 200);
constexpr COLORREF kBackground = RGB(240, 240, 250);
constexpr COLORREF kKey = RGB(255, 0, 255);  // the skin's transparent colour

// Frame thicknesses of the synthetic skin.
constexpr int kTop = 30;
constexpr int kLeftW = 4;
constexpr int kRightW = 5;
constexpr int kBottom = 6;

// A skin file, section by section; later values replace earlier ones.
class IniText {
 public:
  IniText& Set(const std::string& section, const std::string& key, const std::string& value) {
    auto& s = sections_[section];
    for (auto& kv : s) {
      if (kv.first == key) {
        kv.second = value;
        return *this;
      }
    }
    s.emplace_back(key, value);
    return *this;
  }
  IniText& Erase(const std::string& section) {
    sections_.erase(section);
    return *this;
  }
  std::string Text() const {
    std::string t;
    for (const auto& s : sections_) {
      t += "[" + s.first + "]\r\n";
      for (const auto& kv : s.second) t += kv.first + "=" + kv.second + "\r\n";
    }
    return t;
  }

 private:
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections_;
};

// A folder for one test's skin files.
class SkinFolder {
 public:
  SkinFolder() : folder_(platform::ToSystemPath(dir_.path()) + "\\") {}
  const std::string& folder() const { return folder_; }
  std::string Os(const std::string& name) const { return dir_ / name; }

  void Bmp(const std::string& name, int w, int h, const std::function<COLORREF(int, int)>& colour) const {
    std::vector<COLORREF> px;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) px.push_back(colour(x, y));
    }
    orvtest::WriteFile(Os(name), uitest::MakeBmp(w, h, 24, px));
  }
  void Bmp(const std::string& name, int w, int h, COLORREF fill) const {
    Bmp(name, w, h, [fill](int, int) { return fill; });
  }
  void Ini(const std::string& name, const IniText& ini) const { orvtest::WriteFile(Os(name), ini.Text()); }

 private:
  orvtest::TempDir dir_;
  std::string folder_;
};

// The synthetic frame bitmap "frame.bmp" (140 x 40):
//   row 0..29: top-left (0,0,10,30), top (10,0,4,30), top-right (14,0,40,30);
//   row 0..9 further right: left (54,0,4,10), right (58,0,5,10);
//   row 0..5: bottom-left (63,0,6,6), bottom (69,0,4,6), bottom-right (73,0,6,6);
//   row 0..4: left-top (79,0,4,5), left-bottom (83,0,4,5), right-top (87,0,5,5), right-bottom (92,0,5,5);
//   row 30..39: close hot, close down, min hot, min down, max hot, max down, 20 wide each.
inline COLORREF FramePixel(int x, int y) {
  if (y >= 30) {
    const COLORREF buttons[] = {kCloseHot, kCloseDown, kMinHot, kMinDown, kMaxHot, kMaxDown, kKey};
    return buttons[std::min(x / 20, 6)];
  }
  if (x < 10) return kTopLeft;
  if (x < 14) return x == 10 ? kTopA : kTopB;
  if (x < 54) return kTopRight;
  if (x < 58) return y < 10 ? kLeft : kKey;
  if (x < 63) return y < 10 ? kRight : kKey;
  if (y >= 6) return kKey;
  if (x < 69) return kBottomLeft;
  if (x < 73) return x == 69 ? kBottomA : kBottomB;
  if (x < 79) return kBottomRight;
  if (y >= 5) return kKey;
  if (x < 83) return kLeftTop;
  if (x < 87) return kLeftBottom;
  if (x < 92) return kRightTop;
  if (x < 97) return kRightBottom;
  return kKey;
}

// The synthetic skin: frame parts (without the four edge ends), the three
// caption buttons 20 x 10 at 5 from the top, 25, 50 and 75 from the right
// edge (close, maximise, minimise), a background colour, a caption.
inline IniText FrameIni() {
  IniText ini;
  ini.Set("Skin", "HaveBitmap", "1").Set("Skin", "Bitmap", "frame.bmp");
  auto part = [&](const char* section, const char* rect) {
    ini.Set(section, "Have", "1").Set(section, "Rect", rect);
  };
  part("Skin_Top_Left", "(0,0,10,30)");
  part("Skin_Top", "(10,0,4,30)");
  part("Skin_Top_Right", "(14,0,40,30)");
  part("Skin_Left", "(54,0,4,10)");
  part("Skin_Right", "(58,0,5,10)");
  part("Skin_Bottom_Left", "(63,0,6,6)");
  part("Skin_Bottom", "(69,0,4,6)");
  part("Skin_Bottom_Right", "(73,0,6,6)");
  part("Skin_Close_Hot", "(0,30,20,10)");
  part("Skin_Close_Down", "(20,30,20,10)");
  part("Skin_Min_Hot", "(40,30,20,10)");
  part("Skin_Min_Down", "(60,30,20,10)");
  part("Skin_Max_Hot", "(80,30,20,10)");
  part("Skin_Max_Down", "(100,30,20,10)");
  ini.Set("Anchor_Close", "Have", "1").Set("Anchor_Close", "Rect", "(-25,5,20,10)");
  ini.Set("Anchor_Max", "Have", "1").Set("Anchor_Max", "Rect", "(-50,5,20,10)");
  ini.Set("Anchor_Min", "Have", "1").Set("Anchor_Min", "Rect", "(-75,5,20,10)");
  ini.Set("Background", "HaveColor", "1").Set("Background", "Color", "(240,240,250)");
  ini.Set("Shape", "ColorKey", "(255,0,255)");
  return ini;
}

inline void WriteFrame(const SkinFolder& f) { f.Bmp("frame.bmp", 140, 40, FramePixel); }

// Pixels of the composed desktop.
using wintest::PixelAt;

// Bounding box of the desktop's pixels of one colour inside `area`;
// empty when there are none.
inline CRect DesktopInk(const CRect& area, COLORREF c) {
  platform::ui::ComposeDesktop();
  HDC dc = GetDC(nullptr);
  CRect box(area.right, area.bottom, area.left, area.top);
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (GetPixel(dc, x, y) != c) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  ReleaseDC(nullptr, dc);
  return box.IsRectEmpty() ? CRect() : box;
}

inline CRect WindowRectOf(HWND h) {
  CRect r;
  GetWindowRect(h, &r);
  return r;
}

// A skinned dialog made from a table: client area 300 x 200 at (100, 100)
// of the desktop before its skin is loaded. `dress` runs at the end of its
// initialisation, after the skin.
class CTestSkinDlg : public CSkinDialog {
 public:
  CTestSkinDlg(std::string folder, std::string file, const DLGITEM* items = nullptr, UINT count = 0,
               DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE)
      : folder_(std::move(folder)), file_(std::move(file)) {
    template_ = DLGTEMPLATE{style, 0, "皮肤测试", {100, 100, 400, 300}, items, count, nullptr, 0};
    m_lpDialogTemplate = &template_;
  }
  BOOL Make() { return CreateIndirect(&template_, nullptr); }

  std::function<void(CTestSkinDlg*)> dress;
  std::vector<UINT> sysCommands;  // caption-button commands: recorded, not carried out
  std::vector<std::pair<int, int>> commands;
  int loadResult = -1;

 protected:
  BOOL OnInitDialog() override {
    CSkinDialog::OnInitDialog();
    loadResult = LoadSkin(folder_.c_str(), file_.c_str());
    if (dress) dress(this);
    return TRUE;
  }
  afx_msg void OnSysCommand(UINT id, LPARAM lParam) {
    const UINT command = id & 0xFFF0u;
    if (command == SC_MOVE || command == SC_SIZE) {
      CSkinDialog::OnSysCommand(id, lParam);
      return;
    }
    sysCommands.push_back(command);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.emplace_back(LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)));
    return CSkinDialog::OnCommand(wParam, lParam);
  }
  void OnOK() override {}
  void OnCancel() override {}
  DECLARE_MESSAGE_MAP()

 private:
  std::string folder_;
  std::string file_;
  DLGTEMPLATE template_{};
};

class SkinDesktopTest : public wintest::DesktopTest {
 protected:
  static void Pump() { platform::ui::PumpMessages(); }
};

}  // namespace skintest
