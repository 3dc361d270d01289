// A skin file and a region cache file from untrusted bytes: the input is a
// 16-bit little-endian length, that many bytes of skin file, and the rest
// as the region cache file. The skin is read, its frame painted from a
// small frame bitmap ("f.bmp", beside it) into a bitmap, and the region
// file read; values must come out clamped and a region read must be one
// the platform exports again unchanged. Then a skinned dialog wears the
// skin: its default text styles, a button dressed from [Btn] and a static
// from [Stc] (pictures and text), painted; every font size must come out
// within what the skin format allows.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lobby/skin/FileBounds.h"
#include "lobby/skin/SkinDialog.h"
#include "lobby/skin/SkinWindow.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

// A folder of this process for the two files, with the frame bitmap.
const std::string& Folder() {
  static const std::string folder = [] {
    const std::string& os = orvfuzz::ScratchFolder("skin");
    // A 32 x 32 frame bitmap of 24 bits, a colour a pixel.
    std::vector<uint8_t> bmp(54 + 32 * 32 * 3, 0);
    const uint32_t header[] = {static_cast<uint32_t>(bmp.size()), 0, 54, 40, 32, 32};
    bmp[0] = 'B';
    bmp[1] = 'M';
    for (int i = 0; i < 6; ++i) {
      for (int b = 0; b < 4; ++b) bmp[2 + 4 * i + b] = static_cast<uint8_t>(header[i] >> (8 * b));
    }
    bmp[26] = 1;
    bmp[28] = 24;
    for (size_t i = 54; i < bmp.size(); ++i) bmp[i] = static_cast<uint8_t>(i * 7);
    if (FILE* f = fopen((os + "/f.bmp").c_str(), "wb")) {
      fwrite(bmp.data(), 1, bmp.size(), f);
      fclose(f);
    }
    return platform::ToSystemPath(os) + "\\";
  }();
  return folder;
}

void Write(const std::string& name, const uint8_t* data, size_t size) {
  if (FILE* f = fopen(platform::MapPath(Folder() + name).c_str(), "wb")) {
    if (size > 0) fwrite(data, 1, size, f);
    fclose(f);
  }
}

// Pixel heights CreatePointFont gives the smallest and largest text.
constexpr LONG kSmallestText = -5;   // 4 points
constexpr LONG kLargestText = -400;  // kMaxFontPoints

void CheckFont(const CFont& font) {
  LOGFONT lf{};
  if (font.GetLogFont(&lf) == 0 || lf.lfHeight > kSmallestText || lf.lfHeight < kLargestText) __builtin_trap();
}

const DLGITEM kItems[] = {
    {"Button", 1001, WS_VISIBLE, 0, "按钮 Button", {10, 10, 90, 40}},
    {"Button", 1002, WS_VISIBLE, 0, "默认", {100, 10, 180, 40}},
    {"Static", 1003, WS_VISIBLE, 0, "文字 Text", {10, 50, 190, 70}},
    {"Static", 1004, WS_VISIBLE, 0, "默认", {10, 80, 190, 100}},
};

// A dialog of two buttons and two statics wearing "s.ini".
class CFuzzSkinDlg : public CSkinDialog {
 public:
  CFuzzSkinDlg() { SetTemplate(WS_POPUP | WS_VISIBLE, 0, "皮肤", {20, 20, 220, 140}, kItems); }
  BOOL Make() { return CreateIndirect(&m_Template, nullptr); }

  CSkinButton button, plainButton;
  CSkinStatic text, plainText;

 protected:
  BOOL OnInitDialog() override {
    CSkinDialog::OnInitDialog();
    LoadSkin(Folder().c_str(), "s.ini");
    button.SubclassDlgItem(1001, this);
    ApplyButtonBitmaps(&button, "Btn", 0);
    ApplyButtonFont(&button, "Btn", 0);
    plainButton.SubclassDlgItem(1002, this);
    ApplyDefaultButtonFont(&plainButton, 0);
    text.SubclassDlgItem(1003, this);
    ApplyStaticBitmaps(&text, "Stc", 0);
    ApplyStaticFont(&text, "Stc");
    plainText.SubclassDlgItem(1004, this);
    ApplyDefaultStaticFont(&plainText);
    return TRUE;
  }
  void OnOK() override {}
  void OnCancel() override {}
};

void DressDialog() {
  CFuzzSkinDlg dialog;
  if (!dialog.Make()) return;
  if (dialog.m_nBtFontSize < kMinFontPoints || dialog.m_nBtFontSize > kMaxFontPoints ||
      dialog.m_nStcFontSize < kMinFontPoints || dialog.m_nStcFontSize > kMaxFontPoints) {
    __builtin_trap();
  }
  CheckFont(dialog.button.GetTitleFont());
  CheckFont(dialog.plainButton.GetTitleFont());
  CheckFont(dialog.text.GetTitleFont());
  CheckFont(dialog.plainText.GetTitleFont());
  platform::ui::PumpMessages();
  dialog.DestroyWindow();
  platform::ui::PumpMessages();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  const size_t iniSize = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  Write("s.ini", data + 2, iniSize);
  Write("r.dat", data + 2 + iniSize, size - 2 - iniSize);

  CSkinWindow skin;
  const int loaded = skin.Load(nullptr, Folder().c_str(), "s.ini");
  if (loaded != 0 && loaded != 1) __builtin_trap();
  if (skin.GetCaptionFontSize() < 4 || skin.GetCaptionFontSize() > 72 || skin.GetCaptionAlign() > 2 ||
      skin.GetBitmapType() > 4 || skin.GetShapeType() > 3) {
    __builtin_trap();
  }
  for (int part = 0; part < SKIN_PART_COUNT; ++part) {
    if (skin.GetPart(part).byMode > 2) __builtin_trap();
  }
  if (skin.GetTopHeight() < 0 || skin.GetLeftWidth() < 0 || skin.GetRightWidth() < 0 || skin.GetBottomHeight() < 0) {
    __builtin_trap();
  }
  CRect r(0, 0, 96, 64);
  skin.AdjustRectByFrame(r, SKIN_WINDOW_TO_CLIENT);
  for (int anchor = SKIN_ANCHOR_MIN; anchor < SKIN_ANCHOR_COUNT; ++anchor) skin.GetAnchorRect(anchor, r);

  // The frame and caption painted, with a button pressed.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateBitmap(96, 64, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  skin.OnNcLButtonDown(nullptr, HTCLOSE, CPoint());
  skin.DrawFrameTo(CDC::FromHandle(dc), 96, 64, "Skin 皮肤", FALSE);
  skin.OnNcMouseMove(nullptr, HTMINBUTTON);
  skin.DrawFrameTo(CDC::FromHandle(dc), 96, 64, "", TRUE);
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  CDC::DeleteTempMap();

  HRGN region = ReadSkinRegionFile((Folder() + "r.dat").c_str());
  if (region != nullptr) {
    RECT box;
    GetRgnBox(region, &box);
    if (box.left < -32768 || box.top < -32768 || box.right > 32767 || box.bottom > 32767) __builtin_trap();
    const DWORD need = GetRegionData(region, 0, nullptr);
    std::vector<char> out(need);
    if (GetRegionData(region, need, reinterpret_cast<RGNDATA*>(out.data())) != need) __builtin_trap();
    HRGN again = ExtCreateRegion(nullptr, need, reinterpret_cast<const RGNDATA*>(out.data()));
    if (again == nullptr || !EqualRgn(region, again)) __builtin_trap();
    DeleteObject(again);
    DeleteObject(region);
  }

  // The dialog's outline may be cached in a file the skin names beside
  // it: a name that climbs out of the folder is no input for a fuzzer.
  if (std::string(reinterpret_cast<const char*>(data) + 2, iniSize).find("..") == std::string::npos) DressDialog();
  return 0;
}
