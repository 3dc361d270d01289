// The room's chat area on the desktop: its controls and their places, the
// send path through the window (a line built and the input emptied, the
// interval, the length limit and forbidden words shown as tips), the three
// pickers (placed over the emoticon button, filling the input with the
// right text or code), and links clicked in the chat box (only web
// addresses reach the browser, the selection comes back). The checks
// themselves are the chat rules' own tests.
#include "lobby/room/RoomChatWnd.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/image/Image.h"
#include "tests/lobby/LobbyUiTestSupport.h"
#include "tests/lobby/skin/GifFiles.h"
#include "tests/lobby/skin/SkinTestSupport.h"
#include "tests/support/Gallery.h"
#include "tests/support/LogWatch.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/PipeWatchdog.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XdgOpenStub.h"

namespace {

using platform::ui::Click;

using lobbyuitest::Centre;
using lobbyuitest::SaveDesktopAsIs;

std::string BoxText(CRoomChatWnd& chat) {
  CString text;
  chat.GetChatBox().GetWindowText(text);
  return text.str();
}

constexpr char kChatWndData[] =
    "[Word]\r\nTextNumber=3\r\nShowCharNum=12\r\n"
    "Text1=大家好！\r\nText2=快点吧，我等到花儿都谢了\r\nText3=再见了，我会想念大家的\r\n"
    "[Wav]\r\nTextNumber=2\r\nShowCharNum=8\r\n"
    "Text1=你好\r\nWavName_b1=b1.wav\r\nWavName_g1=g1.wav\r\n"
    "Text2=合作愉快\r\nWavName_b2=b2.wav\r\nWavName_g2=g2.wav\r\n";
constexpr char kLobbyCfg[] = "[UnpermissionString]\r\nNum=2\r\nString0=坏话\r\nString1=外挂\r\n";

class RoomChatWndTest : public skintest::SkinDesktopTest {
 protected:
  void SetUp() override {
    SkinDesktopTest::SetUp();
    orvtest::WriteFile(dir_ / "ChatData.ini", kChatWndData);
    orvtest::WriteFile(dir_ / "lobbycfg.ini", kLobbyCfg);
    data_.m_dwUserID = 4242;
    ASSERT_TRUE(host_.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE | SS_NOTIFY, CRect(100, 60, 460, 540), nullptr, 0));
    chat_ = std::make_unique<CRoomChatWnd>(&data_);
    chat_->SetDataFiles(platform::ToSystemPath(dir_ / "ChatData.ini").c_str(),
                        platform::ToSystemPath(dir_ / "lobbycfg.ini").c_str());
    chat_->GetChat().SetClock([this] { return now_; });
    ASSERT_TRUE(chat_->Create(&host_, CRect(10, 180, 350, 470)));
    Pump();
  }
  void TearDown() override {
    chat_.reset();
    if (host_.m_hWnd != nullptr) host_.DestroyWindow();
    SkinDesktopTest::TearDown();
  }

  void Type(const std::string& text) {
    chat_->GetInput().SetFocus();
    platform::ui::TypeText(text);
    Pump();
  }
  void Send() {
    now_ += 2000;
    Click(Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_SEND)).x, Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_SEND)).y);
    Pump();
  }
  CRect ScreenRect(CWnd* wnd) {
    CRect r;
    wnd->GetWindowRect(&r);
    return r;
  }

  // A program folder whose skin is the default one with its picker showing
  // `faces` emoticons of Skin\Face.
  static void WriteFacePicker(const orvtest::TempDir& dir, int faces) {
    std::filesystem::create_directories(dir / "Skin/Face");
    std::string defaultSkin = platform::GetProgramFolder() + "Skin\\";
    std::replace(defaultSkin.begin(), defaultSkin.end(), '\\', '/');
    for (const char* bitmap : {"Chat_Face_Bg.bmp", "Chat_Face_Frame.bmp", "Btn_Normal.bmp", "Btn_Hover.bmp",
                               "Btn_Down.bmp", "Btn_Disabled.bmp"}) {
      std::filesystem::copy_file(defaultSkin + bitmap, dir / (std::string("Skin/") + bitmap));
    }
    std::string ini = orvtest::ReadFile(defaultSkin + CChatFaceDlg::kSkinFile);
    ini.replace(ini.find("FaceNum=24"), 10, "FaceNum=" + std::to_string(faces));
    ini.replace(ini.find("FacePath=Skin\\ChatFace"), 22, "FacePath=Skin\\Face");
    orvtest::WriteFile(dir / (std::string("Skin/") + CChatFaceDlg::kSkinFile), ini);
  }
  // Makes `picker` with `dir` for the program folder.
  bool CreatePicker(CChatFaceDlg& picker, const orvtest::TempDir& dir) {
    const std::string before = platform::GetProgramFolder();
    platform::SetProgramFolder(platform::ToSystemPath(dir.path()) + "\\");
    const BOOL made = picker.Create(&host_);
    platform::SetProgramFolder(before);
    return made != FALSE;
  }
  // The file of emoticon `index` in such a folder.
  static std::string FaceFile(const orvtest::TempDir& dir, int index) {
    return dir / ("Skin/Face/" + std::string(index < 10 ? "0" : "") + std::to_string(index) + ".gif");
  }

  orvtest::TempDir dir_;
  CWnd host_;
  CLobbyData data_;
  std::unique_ptr<CRoomChatWnd> chat_;
  DWORD now_ = 10000;
};

TEST_F(RoomChatWndTest, StartsDisabledAndLaysOutItsControls) {
  for (UINT id : {CRoomChatWnd::IDC_INPUT, CRoomChatWnd::IDC_SEND, CRoomChatWnd::IDC_WAV, CRoomChatWnd::IDC_WORD,
                  CRoomChatWnd::IDC_FACE}) {
    EXPECT_FALSE(chat_->GetDlgItem(id)->IsWindowEnabled()) << id;
  }
  EXPECT_TRUE(chat_->GetChatBox().IsWindowEnabled());
  chat_->EnableInput(TRUE);
  EXPECT_TRUE(chat_->GetInput().IsWindowEnabled());
  const CRect area = ScreenRect(chat_.get());
  EXPECT_EQ(area, CRect(110, 240, 450, 530));
  const CRect box = ScreenRect(&chat_->GetChatBox());
  const CRect input = ScreenRect(&chat_->GetInput());
  const CRect send = ScreenRect(chat_->GetDlgItem(CRoomChatWnd::IDC_SEND));
  EXPECT_EQ(box.TopLeft(), area.TopLeft());
  EXPECT_EQ(box.right, area.right);
  EXPECT_LT(box.bottom, input.top);
  EXPECT_EQ(send.right, area.right);
  EXPECT_LE(input.right, send.left);
  EXPECT_EQ(chat_->GetInput().GetLimitText(), static_cast<UINT>(CRoomChatWnd::kInputLimit));
  // The data files were read.
  EXPECT_EQ(chat_->GetChatData().GetWords().GetCount(), 3);
  EXPECT_EQ(chat_->GetChat().GetForbiddenWords().GetCount(), 2);
}

TEST_F(RoomChatWndTest, SendPathBuildsLinesAndShowsItsRefusalsAsTips) {
  chat_->EnableInput(TRUE);
  chat_->AppendChatText("[玩家乙]说：今晚有人一起打麻将吗？详情见 http://bbs.example.com/mj\r\n", RGB(0, 0, 0));
  chat_->AddSystemTip("欢迎来到新手房间");

  Type("大家好，我是玩家甲");
  Send();
  EXPECT_EQ(chat_->GetBuiltLines(), 1);
  EXPECT_STREQ(chat_->GetLastLine().szText, "大家好，我是玩家甲");
  EXPECT_EQ(static_cast<DWORD>(chat_->GetLastLine().wChatType), static_cast<DWORD>(CHAT_TYPE_ROOM));
  EXPECT_EQ(static_cast<DWORD>(chat_->GetLastLine().dwSenderID), static_cast<DWORD>(4242u));
  EXPECT_TRUE(chat_->GetInput().GetWindowTextLength() == 0);
  EXPECT_EQ(CWnd::GetFocus(), &chat_->GetInput());

  struct Case {
    std::string typed;
    DWORD after;       // ms after the last accepted send
    const char* tip;   // NULL: built
    bool keepsInput;
  };
  const Case cases[] = {
      {"太快了", 1999, kChatTooFastText, true},
      {std::string(206, 'x'), 2000, kChatTooLongText, true},
      {std::string(205, 'x'), 2000, nullptr, false},
      {"你这是坏话", 2000, kChatForbiddenText, true},
      {"卖外挂", 2000, kChatForbiddenText, true},
      {"看 HtTp://a.example", 2000, kChatForbiddenText, true},
      {"ftp 也不行", 2000, kChatForbiddenText, true},
  };
  DWORD lastAccepted = now_;
  for (const Case& c : cases) {
    chat_->SetInputText("");
    Type(c.typed);
    const int built = chat_->GetBuiltLines();
    const std::string before = BoxText(*chat_);
    now_ = lastAccepted + c.after;
    Click(Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_SEND)).x, Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_SEND)).y);
    Pump();
    if (c.after >= kChatIntervalMs) lastAccepted = now_;
    if (c.tip != nullptr) {
      EXPECT_EQ(chat_->GetBuiltLines(), built) << c.typed;
      EXPECT_EQ(BoxText(*chat_), before + c.tip + "\r\n") << c.typed;
    } else {
      EXPECT_EQ(chat_->GetBuiltLines(), built + 1) << c.typed;
      EXPECT_EQ(BoxText(*chat_), before);
    }
    EXPECT_EQ(chat_->GetInput().GetWindowTextLength() != 0, c.keepsInput) << c.typed;
  }
  chat_->SetInputText("这句话含有坏话");
  SaveDesktopAsIs("room_chat.png");
}

// In the room the chat is a page of the room's dialog: Tab goes from its
// input and send button on to the room's controls and back in, while
// Enter in the input still sends the line and leaves the room alone.
TEST_F(RoomChatWndTest, TabGoesThroughTheChatAndOnInTheRoom) {
  static const DLGITEM items[] = {
      {"Button", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, "返回", {10, 10, 90, 36}}};
  static const DLGTEMPLATE room = {WS_POPUP | WS_VISIBLE, 0, "房间", {500, 60, 900, 460}, items, 1, nullptr, 0};
  CDialog roomDlg;
  ASSERT_TRUE(roomDlg.CreateIndirect(&room));
  CRoomChatWnd chat(&data_);
  chat.SetDataFiles(platform::ToSystemPath(dir_ / "ChatData.ini").c_str(),
                    platform::ToSystemPath(dir_ / "lobbycfg.ini").c_str());
  chat.GetChat().SetClock([this] { return now_; });
  ASSERT_TRUE(chat.Create(&roomDlg, CRect(10, 60, 350, 350)));
  chat.EnableInput(TRUE);
  chat.GetInput().SetFocus();
  const HWND d = roomDlg.m_hWnd;
  EXPECT_EQ(wintest::TabWalk(d, false, 3), (std::vector<int>{CRoomChatWnd::IDC_SEND, IDCANCEL, CRoomChatWnd::IDC_INPUT}));
  EXPECT_EQ(wintest::TabWalk(d, true, 3), (std::vector<int>{IDCANCEL, CRoomChatWnd::IDC_SEND, CRoomChatWnd::IDC_INPUT}));
  platform::ui::TypeText("大家好");
  platform::ui::KeyDown(VK_RETURN);
  platform::ui::KeyUp(VK_RETURN);
  Pump();
  EXPECT_EQ(chat.GetBuiltLines(), 1);
  EXPECT_TRUE(roomDlg.IsWindowVisible()) << "the room's own Enter was not pressed";
  chat.DestroyWindow();
  roomDlg.DestroyWindow();
}

TEST_F(RoomChatWndTest, PickersStandOverTheEmoticonButtonAndFillTheInput) {
  chat_->EnableInput(TRUE);
  const CRect faceButton = ScreenRect(chat_->GetDlgItem(CRoomChatWnd::IDC_FACE));

  // Quick phrases: the list shows them cut, a click sends phrase i + 1.
  Click(Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_WORD)).x, Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_WORD)).y);
  Pump();
  CChatTextDlg& text = chat_->GetTextPicker();
  ASSERT_TRUE(text.IsWindowVisible());
  EXPECT_FALSE(chat_->GetWavPicker().IsWindowVisible());
  EXPECT_FALSE(chat_->GetFacePicker().IsWindowVisible());
  CRect place = ScreenRect(&text);
  EXPECT_EQ(place, PlaceChatPicker(faceButton, place.Size()));
  ASSERT_EQ(text.GetList().GetItemCount(), 3);
  EXPECT_EQ(text.GetList().GetItemText(1, 0), CString("快点吧，我等…"));
  EXPECT_EQ(text.GetList().GetBkColor(), CChatPhraseDlg::kListColor);
  SaveDesktopAsIs("chat_text_picker.png");
  CRect item;
  ASSERT_TRUE(text.GetList().GetItemRect(1, &item, LVIR_BOUNDS));
  text.GetList().ClientToScreen(&item);
  now_ += 2000;
  Click(item.CenterPoint().x, item.CenterPoint().y);
  Pump();
  EXPECT_FALSE(text.IsWindowVisible());
  EXPECT_EQ(chat_->GetBuiltLines(), 1);
  EXPECT_STREQ(chat_->GetLastLine().szText, "快点吧，我等到花儿都谢了");
  EXPECT_EQ(static_cast<DWORD>(chat_->GetLastLine().dwTargetID), static_cast<DWORD>(0xFFFFFFFFu));

  // Voice phrases: nothing without a voice set; with one the line carries
  // the phrase's voice id.
  CChatWavDlg& wav = chat_->GetWavPicker();
  struct Case {
    int voiceSet;
    int item;
    int built;
    DWORD voiceID;
  };
  const Case cases[] = {{-1, 1, 1, 0}, {1, 1, 2, 1}, {2, 0, 3, 65536}};
  for (const Case& c : cases) {
    Click(Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_WAV)).x, Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_WAV)).y);
    Pump();
    ASSERT_TRUE(wav.IsWindowVisible());
    EXPECT_FALSE(text.IsWindowVisible());
    wav.SetVoiceSet(c.voiceSet);
    ASSERT_TRUE(wav.GetList().GetItemRect(c.item, &item, LVIR_BOUNDS));
    wav.GetList().ClientToScreen(&item);
    now_ += 2000;
    Click(item.CenterPoint().x, item.CenterPoint().y);
    Pump();
    EXPECT_EQ(chat_->GetBuiltLines(), c.built) << c.voiceSet;
    EXPECT_EQ(wav.IsWindowVisible() != FALSE, c.voiceSet == -1);
    if (c.voiceSet != -1) {
      EXPECT_EQ(static_cast<DWORD>(chat_->GetLastLine().dwTargetID), static_cast<DWORD>(c.voiceID));
      EXPECT_STREQ(chat_->GetLastLine().szText, c.item == 0 ? "你好" : "合作愉快");
    }
    EXPECT_EQ(chat_->GetChat().GetVoicePhraseID(), -1);
  }
}

TEST_F(RoomChatWndTest, EmoticonsAppendTheirCodes) {
  chat_->EnableInput(TRUE);
  CChatFaceDlg& face = chat_->GetFacePicker();
  // Made, and its pictures read, only when first asked for.
  EXPECT_EQ(face.m_hWnd, nullptr);
  Click(Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_FACE)).x, Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_FACE)).y);
  Pump();
  // The default skin's 24 emoticons fit one page of 10 × 6.
  EXPECT_EQ(face.GetFaceCount(), 24);
  ASSERT_EQ(face.GetShownFaces(), 24);
  ASSERT_TRUE(face.IsWindowVisible());
  CRect place = ScreenRect(&face);
  EXPECT_EQ(place, PlaceChatPicker(ScreenRect(chat_->GetDlgItem(CRoomChatWnd::IDC_FACE)), place.Size()));
  const CRect pic7 = ScreenRect(face.GetFace(7));
  EXPECT_EQ(pic7.Size(), CSize(20, 20));
  EXPECT_EQ(pic7.TopLeft() - place.TopLeft(), CPoint(4 + 24 * 7, 4));
  EXPECT_EQ(ScreenRect(face.GetFace(12)).TopLeft() - place.TopLeft(), CPoint(4 + 24 * 2, 4 + 24));

  // The frame rings the emoticon under the pointer and goes with it.
  platform::ui::MouseMove(pic7.CenterPoint().x, pic7.CenterPoint().y);
  Pump();
  ASSERT_TRUE(face.GetFrame().IsWindowVisible());
  EXPECT_EQ(ScreenRect(&face.GetFrame()), CRect(pic7.left - 2, pic7.top - 2, pic7.left + 22, pic7.top + 22));
  SaveDesktopAsIs("chat_face_picker.png");
  platform::ui::MouseMove(place.left + 120, place.top + 130);
  Pump();
  EXPECT_FALSE(face.GetFrame().IsWindowVisible());

  // Paging: one page only, so both page buttons keep it.
  face.SendMessage(WM_COMMAND, CChatFaceDlg::IDC_NEXT);
  face.SendMessage(WM_COMMAND, CChatFaceDlg::IDC_PREV);
  EXPECT_EQ(face.GetPage(), 0);
  EXPECT_FALSE(face.LoadPage(1));
  EXPECT_EQ(face.GetShownFaces(), 24);

  chat_->SetInputText("好");
  Click(pic7.CenterPoint().x, pic7.CenterPoint().y);
  Pump();
  EXPECT_FALSE(face.IsWindowVisible());
  EXPECT_EQ(chat_->GetInputText(), CString("好/07"));
  Click(Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_FACE)).x, Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_FACE)).y);
  Pump();
  const CPoint p12 = Centre(face.GetFace(12));
  Click(p12.x, p12.y);
  Pump();
  EXPECT_EQ(chat_->GetInputText(), CString("好/07/12"));
  // Close hides it.
  Click(Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_FACE)).x, Centre(chat_->GetDlgItem(CRoomChatWnd::IDC_FACE)).y);
  Pump();
  face.SendMessage(WM_COMMAND, CChatFaceDlg::IDC_CLOSE);
  EXPECT_FALSE(face.IsWindowVisible());
  EXPECT_EQ(chat_->GetInputText(), CString("好/07/12"));
}

TEST_F(RoomChatWndTest, AnEmoticonCountBeyondItsBoundIsLoggedAndBounded) {
  struct Case {
    const char* count;
    int faces;
    int logged;
  };
  const Case cases[] = {{"0", 0, 0},          {"1000", 1000, 0},    {"1001", 1000, 1},
                        {"2000000000", 1000, 1}, {"-1", 0, 1}, {"-2147483648", 0, 1}};
  const std::string before = platform::GetProgramFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    orvtest::TempDir dir;
    std::filesystem::create_directories(dir / "Skin");
    orvtest::WriteFile(dir / (std::string("Skin/") + CChatFaceDlg::kSkinFile),
                       std::string("[Stc_Face]\r\nFacePath=Face\\\r\nFaceNum=") + c.count + "\r\n");
    platform::SetProgramFolder(platform::ToSystemPath(dir.path()) + "\\");
    orvtest::LogWatch log;
    CChatFaceDlg picker(&chat_->GetChat());
    // No emoticon file exists: a count above 0 leaves no page to show.
    EXPECT_EQ(picker.Create(&host_), c.faces == 0);
    platform::SetProgramFolder(before);
    EXPECT_EQ(picker.GetFaceCount(), c.faces);
    EXPECT_EQ(log.Count("[Stc_Face]FaceNum的值"), c.logged);
    if (picker.m_hWnd != nullptr) picker.DestroyWindow();
  }
}

TEST_F(RoomChatWndTest, EmoticonsPastTheirSideOrThePagesSumAreLeftOutWithALineEach) {
  // A page of 20: two past the side, then pictures that fill the page's
  // sum to the pixel (an animation among them, its frames counted), then
  // two more past it. Each costs its screen and its frames.
  const int side = kMaxChatFaceSide;
  const std::string still = giftest::MakeGif(side, side, {giftest::Solid(0, 0, side, side, 2)});
  const std::string animation = giftest::MakeGif(
      side, side / 2, {giftest::Solid(0, 0, side, side / 2, 1), giftest::Solid(0, 0, side, side / 2, 2),
                       giftest::Solid(0, 0, side, side / 2, 3)});
  const int fill = static_cast<int>(kMaxChatFacePagePixels / (2 * int64_t{side} * side));
  ASSERT_EQ(fill, 16);
  struct Case {
    std::string file;
    const char* line;  // the line of a picture left out
  };
  std::vector<Case> cases = {{giftest::MakeGif(side + 1, 1, {giftest::Solid(0, 0, side + 1, 1, 1)}), "的边长超过"},
                             {orvtest::MakeGifHeader(4096, 4096), "的边长超过"}};
  for (int i = 0; i < fill; ++i) cases.push_back({i == 5 ? animation : still, nullptr});
  cases.push_back({giftest::MakeGif(20, 20, {giftest::Solid(0, 0, 20, 20, 5)}), "表情页合计超过"});
  cases.push_back({still, "表情页合计超过"});
  orvtest::TempDir dir;
  WriteFacePicker(dir, static_cast<int>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) orvtest::WriteFile(FaceFile(dir, static_cast<int>(i)), cases[i].file);
  orvtest::LogWatch log;
  CChatFaceDlg picker(&chat_->GetChat());
  EXPECT_TRUE(CreatePicker(picker, dir));
  int shown = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    CFacePicture* face = picker.GetFace(static_cast<int>(i));
    EXPECT_EQ(face == nullptr, cases[i].line != nullptr);
    if (face == nullptr) continue;
    ++shown;
    EXPECT_EQ(face->GetIndex(), static_cast<int>(i));
    CRect place;
    face->GetWindowRect(&place);
    picker.ScreenToClient(&place);
    EXPECT_EQ(place, SChatFaceLayout(CChatFaceDlg::kWidth, CChatFaceDlg::kHeight).GetSlotRect(static_cast<int>(i)));
  }
  EXPECT_EQ(picker.GetShownFaces(), fill);
  EXPECT_EQ(shown, fill);
  EXPECT_EQ(log.Count("的边长超过"), 2);
  EXPECT_EQ(log.Count("表情页合计超过"), 2);
  EXPECT_EQ(log.Count("表情无法读取"), 0);
  picker.SetWindowPos(&CWnd::wndTop, 120, 80, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  picker.ShowWindow(SW_SHOWNOACTIVATE);
  Pump();
  SaveDesktopAsIs("chat_face_left_out.png");
  picker.DestroyWindow();
}

// Emoticons whose files are one file (links to it, symbolic or hard) are
// decoded once for the page, each slot showing it; a broken file named by
// two slots is read once and logged once.
TEST_F(RoomChatWndTest, SlotsNamingOneFileShowOneDecodeOfIt) {
  orvtest::TempDir dir;
  WriteFacePicker(dir, 7);
  // An animation, a still picture and a broken file, each named twice or
  // three times.
  orvtest::WriteFile(FaceFile(dir, 0), giftest::MakeGif(20, 20, {giftest::Solid(0, 0, 20, 20, 1),
                                                                  giftest::Solid(0, 0, 20, 20, 2)}));
  std::filesystem::create_symlink(FaceFile(dir, 0), FaceFile(dir, 1));
  std::filesystem::create_hard_link(FaceFile(dir, 0), FaceFile(dir, 2));
  orvtest::WriteFile(FaceFile(dir, 3), giftest::MakeGif(20, 20, {giftest::Solid(0, 0, 20, 20, 3)}));
  std::filesystem::create_symlink(FaceFile(dir, 3), FaceFile(dir, 4));
  // Its header holds, its data is cut.
  const std::vector<uint32_t> grey(20 * 20, 0xFF808080u);
  ASSERT_TRUE(platform::image::WritePng(FaceFile(dir, 5), grey.data(), 20, 20, 20, false));
  const std::string png = orvtest::ReadFile(FaceFile(dir, 5));
  orvtest::WriteFile(FaceFile(dir, 5), png.substr(0, png.size() / 2));
  std::filesystem::create_symlink(FaceFile(dir, 5), FaceFile(dir, 6));
  orvtest::LogWatch log;
  const int decodes = CPictureEx::Decodes();
  CChatFaceDlg picker(&chat_->GetChat());
  EXPECT_TRUE(CreatePicker(picker, dir));
  EXPECT_EQ(CPictureEx::Decodes() - decodes, 3) << "one decode a file";
  EXPECT_EQ(picker.GetShownFaces(), 5);
  EXPECT_EQ(picker.GetFace(5), nullptr);
  EXPECT_EQ(picker.GetFace(6), nullptr);
  EXPECT_EQ(log.Count("表情无法读取<5>"), 1);
  EXPECT_EQ(log.Count("表情无法读取<6>"), 0);
  picker.SetWindowPos(&CWnd::wndTop, 120, 80, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  picker.ShowWindow(SW_SHOWNOACTIVATE);
  for (int slot = 0; slot < 5; ++slot) {
    SCOPED_TRACE(slot);
    CFacePicture* face = picker.GetFace(slot);
    ASSERT_NE(face, nullptr);
    const COLORREF colour = slot < 3 ? RGB(255, 0, 0) : RGB(0, 0, 255);
    EXPECT_EQ(lobbyuitest::ClientRectOf(*face).Size(), CSize(20, 20));
    // The animations draw their first frame on their own thread.
    bool shown = false;
    for (int round = 0; round < orvtest::kHangMs && !shown; ++round) {
      Pump();
      shown = lobbyuitest::ColourIn(face->m_hWnd, CRect(0, 0, 20, 20), colour) == 20 * 20;
      if (!shown) Sleep(1);
    }
    EXPECT_TRUE(shown);
  }
  SaveDesktopAsIs("chat_face_one_file_many_slots.png");
  picker.DestroyWindow();
}

// An emoticon's frames are the images the picture door's walk counted and
// charged to the page: a file whose first 16 x 16 image's data runs on past
// what its pixels can need, with 64 images of 256 x 256 behind it, shows
// that one image; the same images behind a lawful first one are counted
// and left out past the share, with a line; a lawful animation plays.
TEST_F(RoomChatWndTest, AnEmoticonsFramesAreThoseThePictureDoorWalked) {
  orvtest::TempDir dir;
  WriteFacePicker(dir, 3);
  orvtest::WriteFile(FaceFile(dir, 0), giftest::SmallThenLarge(true, 64, 256));
  orvtest::WriteFile(FaceFile(dir, 1), giftest::SmallThenLarge(false, 64, 256));
  orvtest::WriteFile(FaceFile(dir, 2), giftest::MakeGif(20, 20, {giftest::Solid(0, 0, 20, 20, 3, 10),
                                                                  giftest::Solid(4, 4, 12, 12, 5, 10)}));
  orvtest::LogWatch log;
  CChatFaceDlg picker(&chat_->GetChat());
  EXPECT_TRUE(CreatePicker(picker, dir));
  EXPECT_EQ(picker.GetShownFaces(), 2);
  EXPECT_EQ(picker.GetFace(1), nullptr);
  EXPECT_EQ(log.Count("份额"), 1);
  picker.SetWindowPos(&CWnd::wndTop, 120, 80, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  picker.ShowWindow(SW_SHOWNOACTIVATE);
  // The first frame of the animation, drawn on its own thread.
  bool shown = false;
  for (int round = 0; round < orvtest::kHangMs && !shown; ++round) {
    Pump();
    shown = lobbyuitest::ColourIn(picker.GetFace(2)->m_hWnd, CRect(0, 0, 20, 20), RGB(0, 0, 255)) > 0;
    if (!shown) Sleep(1);
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(lobbyuitest::ColourIn(picker.GetFace(0)->m_hWnd, CRect(0, 0, 16, 16), RGB(255, 0, 0)), 16 * 16);
  SaveDesktopAsIs("chat_face_walked.png");
  picker.DestroyWindow();
}

// An emoticon whose file is missing, and one whose name is a pipe, leave
// their slots empty, each logged once however often the page is shown;
// the rest of the page shows, and the pipe never holds the window up.
TEST_F(RoomChatWndTest, AMissingOrPipedEmoticonLeavesItsSlotEmptyAndTheRestShows) {
  orvtest::TempDir dir;
  WriteFacePicker(dir, 5);
  for (int index : {0, 2, 4}) {
    orvtest::WriteFile(FaceFile(dir, index), giftest::MakeGif(20, 20, {giftest::Solid(0, 0, 20, 20, 1 + index / 2)}));
  }
  ASSERT_EQ(0, ::mkfifo(FaceFile(dir, 3).c_str(), 0600));
  const orvtest::PipeWatchdog watchdog(FaceFile(dir, 3));
  orvtest::LogWatch log;
  CChatFaceDlg picker(&chat_->GetChat());
  EXPECT_TRUE(CreatePicker(picker, dir));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round > 0) {
      EXPECT_TRUE(picker.LoadPage(0));
    }
    EXPECT_EQ(picker.GetShownFaces(), 3);
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(picker.GetFace(slot) == nullptr, slot == 1 || slot == 3) << slot;
    EXPECT_EQ(log.Count("表情无法读取<1>"), 1);
    EXPECT_EQ(log.Count("不是普通文件"), 1);
  }
  EXPECT_FALSE(watchdog.Fired()) << "the picker waited for the pipe's writer";
  picker.SetWindowPos(&CWnd::wndTop, 120, 80, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  picker.ShowWindow(SW_SHOWNOACTIVATE);
  Pump();
  SaveDesktopAsIs("chat_face_missing_and_pipe.png");
  picker.DestroyWindow();
}

TEST_F(RoomChatWndTest, LinksOpenOnlyAsWebAddresses) {
  orvtest::XdgOpenStub xdgOpen;

  const std::string lines[] = {"看这里 http://bbs.example.com/mj?id=7 快来\r\n", "file:///etc/passwd\r\n",
                               "www.example.com/x\r\n", "https://pay.example/ok\r\n"};
  std::string all;
  for (const std::string& line : lines) {
    chat_->AppendChatText(line.c_str(), RGB(0, 0, 0));
    all += line;
  }
  ASSERT_EQ(BoxText(*chat_), all);
  chat_->GetChatBox().SetSel(2, 4);
  // Each link by its range in the box: the web addresses reach the
  // browser, the others are refused.
  auto click = [&](const std::string& link, UINT msg) {
    const size_t at = all.find(link);
    ASSERT_NE(at, std::string::npos);
    ENLINK n{};
    n.nmhdr.hwndFrom = chat_->GetChatBox().m_hWnd;
    n.nmhdr.idFrom = CRoomChatWnd::IDC_CHAT_BOX;
    n.nmhdr.code = EN_LINK;
    n.msg = msg;
    n.chrg.cpMin = static_cast<LONG>(at);
    n.chrg.cpMax = static_cast<LONG>(at + link.size());
    chat_->SendMessage(WM_NOTIFY, CRoomChatWnd::IDC_CHAT_BOX, reinterpret_cast<LPARAM>(&n));
  };
  click("http://bbs.example.com/mj?id=7", WM_MOUSEMOVE);
  click("http://bbs.example.com/mj?id=7", WM_LBUTTONDOWN);
  click("file:///etc/passwd", WM_LBUTTONDOWN);
  click("www.example.com/x", WM_LBUTTONDOWN);
  click("https://pay.example/ok", WM_LBUTTONDOWN);
  // The browsers start side by side: their order is not the clicks'.
  auto opened = [&] {
    std::vector<std::string> links;
    const std::string text = xdgOpen.Opened();
    for (size_t at = 0, bar; (bar = text.find('|', at)) != std::string::npos; at = bar + 1)
      links.push_back(text.substr(at, bar - at));
    std::sort(links.begin(), links.end());
    return links;
  };
  const std::vector<std::string> expected{"http://bbs.example.com/mj?id=7", "https://pay.example/ok"};
  ASSERT_TRUE(wintest::WaitFor([&] { return opened().size() >= 2; }));
  usleep(200 * 1000);
  EXPECT_EQ(opened(), expected);
  long start = 0, end = 0;
  chat_->GetChatBox().GetSel(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 4);
}

}  // namespace
