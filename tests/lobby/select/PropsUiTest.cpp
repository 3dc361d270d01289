// The props bar, the broadcast input and the broadcast pop-up on the
// desktop: slots, places and counts of the bar, a click's confirmation and
// the shop text, a props list kept before the room existed, the input's
// limit, the pop-up's lines and its three seconds on the fake clock, and
// the whole road through the local test double of the servers: the props
// list on entering a room, the broadcast's use request 4008, its count
// and its line coming back.
#include "lobby/select/StcPropWnd.h"

#include <arpa/inet.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "lobby/core/CLyPlayer.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/MessageBox.h"
#include "lobby/core/UserDataMng.h"
#include "lobby/select/GameSelectLogic.h"
#include "lobby/select/QianLiChatDlg.h"
#include "lobby/select/QianLiInputDlg.h"
#include "netclient/AceGameClient.h"
#include "netclient/NetClientMng.h"
#include "tests/lobby/GameSelectTestSupport.h"
#include "tests/lobby/LobbyLoopback.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/lobby/skin/SkinTestSupport.h"
#include "tests/support/Gallery.h"
#include "tests/support/LobbyTestServer.h"

namespace {

using orvtest::DoubleMessage;
using orvtest::LobbyServerDouble;
using platform::ui::Click;
using platform::ui::MouseMove;
using skintest::CTestSkinDlg;
using skintest::IniText;
using skintest::SkinFolder;

constexpr UINT kBarID = 1200;
constexpr int kPropsBarX = 20, kPropsBarY = 20;  // in the host's client area

std::string DefaultSkinFolderOs() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Skin").string();
}

// A room's skin: the bar's background and the pictures of props 1007 and
// 1008 from the default skin, and every other id drawn with 1008's.
IniText RoomSkin(const std::vector<DWORD>& ids) {
  IniText ini;
  ini.Set("Background", "HaveColor", "1").Set("Background", "Color", "(241,246,252)");
  ini.Set("Shape", "ColorKey", "(255,0,255)");
  ini.Set("Stc_Prop_Wnd", "Bmp_Bg", "PropBar_Bg.bmp");
  for (DWORD id : ids) {
    const std::string picture = id == 1007 ? "1007" : "1008";
    for (const char* kind : {"Item_", "Item_2_"}) {
      const std::string section = kind + std::to_string(id);
      const std::string bmp = std::string(kind) + picture + ".bmp";
      ini.Set(section, "Bmp_Up", bmp).Set(section, "Bmp_Over", bmp).Set(section, "Bmp_Down", bmp);
      ini.Set(section, "FontName", "").Set(section, "FontSize", "9");
      for (const char* state : {"Up", "Over", "Down", "Dis"}) ini.Set(section, state, "(200,30,30)");
    }
  }
  return ini;
}

class Owner : public IPropBarOwner {
 public:
  int ConfirmItemUse(DWORD itemID) override {
    calls.push_back("Confirm " + std::to_string(itemID));
    return answer;
  }
  void StartItemUse(DWORD itemID) override { calls.push_back("Start " + std::to_string(itemID)); }
  int answer = 1;
  std::vector<std::string> calls;
};

class PropsUiTest : public skintest::SkinDesktopTest {
 protected:
  void SetUp() override {
    SkinDesktopTest::SetUp();
    for (const char* bmp : {"PropBar_Bg.bmp", "Item_1007.bmp", "Item_2_1007.bmp", "Item_1008.bmp", "Item_2_1008.bmp"})
      std::filesystem::copy_file(DefaultSkinFolderOs() + "/" + bmp, folder_.Os(bmp));
    SetMessageBoxHooks(
        [this](HWND, const char* text, const char* caption, int) {
          boxes_.push_back(std::string(text != nullptr ? text : "") + "|" + (caption != nullptr ? caption : ""));
          return IDOK;
        },
        [](const CString&, const CString&) {});
    savedItems_ = g_pUserDataMng->GetItems();
  }
  void TearDown() override {
    if (host_ != nullptr && host_->m_hWnd != nullptr) host_->DestroyWindow();
    host_.reset();
    SetMessageBoxHooks(nullptr, nullptr);
    g_pUserDataMng->ClearItems();
    for (const SBaseItem& item : savedItems_) g_pUserDataMng->AddItem(item);
    SkinDesktopTest::TearDown();
  }

  // A room-like host with the bar as its static.
  void MakeHost(const std::vector<DWORD>& ids) {
    folder_.Ini("room.ini", RoomSkin(ids));
    static const DLGITEM items[] = {
        {"Static", kBarID, WS_VISIBLE, 0, "", {kPropsBarX, kPropsBarY, kPropsBarX + 230, kPropsBarY + 94}}};
    host_ = std::make_unique<CTestSkinDlg>(folder_.folder(), "room.ini", items, 1, WS_POPUP | WS_VISIBLE);
    host_->dress = [this](CTestSkinDlg* d) {
      bar_.SubclassDlgItem(kBarID, d);
      bar_.Init(d, &owner_);
    };
    ASSERT_TRUE(host_->Make());
    Pump();
  }

  CPoint SlotPoint(int slot) {
    CPoint p = bar_.GetSlotRect(slot).CenterPoint();
    bar_.ClientToScreen(&p);
    return p;
  }

  static SBaseItem Item(DWORD id, DWORD count, const char* name) {
    SBaseItem item;
    item.dwItemID = id;
    item.dwCount = count;
    ORV_SafeStrCpy(item.szName, sizeof item.szName, name);
    return item;
  }

  static void SaveGallery(const char* name) {
    platform::ui::ComposeDesktop();
    EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath(std::string("lobby/") + name)));
  }

  SkinFolder folder_;
  std::unique_ptr<CTestSkinDlg> host_;
  CStcPropWnd bar_;
  Owner owner_;
  std::vector<std::string> boxes_;
  std::vector<SBaseItem> savedItems_;
};

TEST_F(PropsUiTest, SlotsPlacesAndCounts) {
  std::vector<DWORD> ids;
  for (DWORD id = 3001; id <= 3021; ++id) ids.push_back(id);
  MakeHost(ids);
  bar_.AddItem(CStcPropWnd::kNoItem, 5, "无效");
  EXPECT_EQ(bar_.GetShownCount(), 0);
  for (DWORD id : ids) bar_.AddItem(id, static_cast<int>(id - 3000), "道具");
  // A 21st prop is not added.
  EXPECT_EQ(bar_.GetShownCount(), 20);
  EXPECT_EQ(bar_.GetSlotItem(19), 3020u);
  bar_.Refresh();
  EXPECT_TRUE(bar_.IsFilled());
  struct Place {
    int slot;
    CRect rect;
  };
  const Place places[] = {{0, {53, 11, 93, 51}},   {3, {176, 11, 216, 51}}, {4, {53, 52, 93, 92}},
                          {7, {176, 52, 216, 92}}, {8, {53, 11, 93, 51}},   {13, {94, 52, 134, 92}},
                          {19, {176, 11, 216, 51}}, {20, {}}};
  for (const Place& p : places) EXPECT_EQ(bar_.GetSlotRect(p.slot), p.rect) << p.slot;
  // The ninth prop lies where the first does, and wins the pointer.
  EXPECT_EQ(bar_.SlotAt(CPoint(60, 20)), 0);
  EXPECT_EQ(bar_.SlotAt(CPoint(52, 20)), -1);
  EXPECT_EQ(bar_.SlotAt(CPoint(93, 20)), -1);  // the gap between slots

  // Counts: by id; an id not shown changes nothing.
  bar_.SetItemCount(3003, 0);
  bar_.SetItemCount(3099, 9);
  bar_.SetItemCount(3004, -1);
  EXPECT_EQ(bar_.GetSlotCount(2), 0);
  EXPECT_EQ(bar_.GetSlotCount(3), -1);
  EXPECT_EQ(bar_.GetSlotCount(4), 5);
}

TEST_F(PropsUiTest, AClickAsksTheRoomOrSendsThePlayerToTheShop) {
  MakeHost({1007, 1008});
  bar_.AddItem(1007, 1, "回天符");
  bar_.AddItem(1008, 0, "千里传音");
  bar_.Refresh();
  // Hovering lights the slot.
  MouseMove(SlotPoint(1).x, SlotPoint(1).y);
  Pump();
  EXPECT_EQ(bar_.GetHoverSlot(), 1);
  bar_.SetItemCount(1008, 3);
  Pump();
  SaveGallery("prop_bar.png");
  MouseMove(SlotPoint(0).x, SlotPoint(0).y);
  Pump();
  EXPECT_EQ(bar_.GetHoverSlot(), 0);
  MouseMove(400, 400);
  Pump();
  EXPECT_EQ(bar_.GetHoverSlot(), -1);

  owner_.answer = 0;
  Click(SlotPoint(0).x, SlotPoint(0).y);
  Pump();
  EXPECT_EQ(owner_.calls, std::vector<std::string>{"Confirm 1007"});
  owner_.answer = 1;
  owner_.calls.clear();
  Click(SlotPoint(1).x, SlotPoint(1).y);
  Pump();
  EXPECT_EQ(owner_.calls, (std::vector<std::string>{"Confirm 1008", "Start 1008"}));
  EXPECT_TRUE(boxes_.empty());

  // None left (or a negative count): the shop text, and the room is not
  // asked.
  owner_.calls.clear();
  for (int count : {0, -1}) {
    bar_.SetItemCount(1007, count);
    Click(SlotPoint(0).x, SlotPoint(0).y);
    Pump();
  }
  EXPECT_TRUE(owner_.calls.empty());
  EXPECT_EQ(boxes_, std::vector<std::string>(2, "您目前没有该道具，请去道具商城购买|错误"));
}

TEST_F(PropsUiTest, PropsListedBeforeTheRoomExistedAreShownWhenTheBarIsBuilt) {
  // The list came while no room window existed: the inventory kept it.
  g_pUserDataMng->ClearItems();
  MakeHost({1007, 1008});
  EXPECT_EQ(bar_.FillFromInventory(*g_pUserDataMng, nullptr), 0);
  EXPECT_FALSE(bar_.IsFilled()) << "an empty inventory waits for the first list";
  g_pUserDataMng->AddItem(Item(1008, 4, "千里传音"));
  g_pUserDataMng->AddItem(Item(1099, 2, "未列出"));
  g_pUserDataMng->AddItem(Item(1007, 1, "回天符"));
  const auto listed = [](DWORD id) { return id == 1007 || id == 1008; };
  EXPECT_EQ(bar_.FillFromInventory(*g_pUserDataMng, listed), 2);
  EXPECT_TRUE(bar_.IsFilled());
  EXPECT_EQ(bar_.GetShownCount(), 2);
  EXPECT_EQ(bar_.GetSlotItem(0), 1008u);
  EXPECT_EQ(bar_.GetSlotCount(0), 4);
  EXPECT_EQ(bar_.GetSlotName(0).str(), "千里传音");
  EXPECT_EQ(bar_.GetSlotItem(1), 1007u);
  // Filled once only.
  EXPECT_EQ(bar_.FillFromInventory(*g_pUserDataMng, listed), 0);
  EXPECT_EQ(bar_.GetShownCount(), 2);
}

TEST_F(PropsUiTest, BroadcastTextIsCutIntoAtMostThreeRows) {
  const std::string a30(30, 'a'), b26(26, 'b');
  // "传" is two bytes; at byte 29 it would be split, so it is taken whole.
  const std::string split = std::string(29, 'x') + "传" + "yy";
  struct Case {
    std::string in;
    std::string shown;
  };
  const Case cases[] = {
      {"", ""},
      {a30, a30},
      {a30 + "c", a30 + "\n \nc"},
      {a30 + std::string(30, 'c'), a30 + "\n \n" + std::string(30, 'c')},
      {a30 + b26 + std::string(14, 'z'), a30 + "\n" + b26 + "..."},
      {a30 + std::string(31, 'c'), a30 + "\n" + std::string(26, 'c') + "..."},
      {split, std::string(29, 'x') + "传\n \nyy"},
  };
  for (const Case& c : cases) EXPECT_EQ(CQianLiChatDlg::FormatText(c.in.c_str()).str(), c.shown) << c.in;
}

TEST_F(PropsUiTest, BroadcastPopUpShowsEachLineForThreeSeconds) {
  platform::FakeClock clock(10000);
  std::deque<CString> queue;
  CQianLiChatDlg chat;
  ASSERT_TRUE(chat.Create(nullptr, &queue));
  Pump();
  EXPECT_FALSE(chat.IsWindowVisible());
  clock.Advance(100);
  Pump();  // polling found nothing and stopped
  queue.push_back("大家好，我是逍遥散人，今晚八点斗地主高手区不见不散！");
  queue.push_back("第二条");
  clock.Advance(1000);
  Pump();
  EXPECT_FALSE(chat.IsWindowVisible()) << "polling stopped with an empty queue";
  chat.StartPolling();
  clock.Advance(100);
  Pump();
  EXPECT_TRUE(chat.IsWindowVisible());
  EXPECT_EQ(chat.GetText().str(), CQianLiChatDlg::FormatText("大家好，我是逍遥散人，今晚八点斗地主高手区不见不散！").str());
  EXPECT_EQ(chat.GetCountdown(), 3);
  EXPECT_EQ(queue.size(), 1u);
  SaveGallery("qianli_chat.png");
  for (int second = 1; second <= 2; ++second) {
    clock.Advance(1000);
    Pump();
    EXPECT_TRUE(chat.IsWindowVisible()) << second;
  }
  clock.Advance(1000);
  Pump();
  EXPECT_FALSE(chat.IsWindowVisible());
  EXPECT_EQ(chat.GetCountdown(), -1);
  // Polling again: the next line, which a click hides early while its
  // countdown still runs.
  clock.Advance(100);
  Pump();
  EXPECT_TRUE(chat.IsWindowVisible());
  EXPECT_EQ(chat.GetText().str(), "第二条");
  CRect r;
  chat.GetWindowRect(&r);
  Click(r.left + 60, r.top + 60);
  Pump();
  EXPECT_FALSE(chat.IsWindowVisible());
  EXPECT_EQ(chat.GetCountdown(), 3);
  // The close message changes nothing.
  chat.SendMessage(WM_CLOSE);
  EXPECT_NE(chat.m_hWnd, nullptr);
  for (int second = 1; second <= 3; ++second) {
    clock.Advance(1000);
    Pump();
  }
  EXPECT_EQ(chat.GetCountdown(), -1);
  EXPECT_TRUE(queue.empty());
  chat.DestroyWindow();
}

TEST_F(PropsUiTest, BroadcastInputTakesAtMost99Bytes) {
  CQianLiInputDlg input;
  std::vector<std::string> confirmed;
  input.OnConfirm = [&confirmed](const CString& text) { confirmed.push_back(text.str()); };
  ASSERT_TRUE(input.Create());
  Pump();
  CRect w;
  input.GetWindowRect(&w);
  EXPECT_EQ(w.Size(), CSize(300, 168));
  EXPECT_EQ(w.TopLeft(), CPoint((800 - 300) / 2, (600 - 168) / 2));
  CRect edit;
  input.GetEdit().GetWindowRect(&edit);
  EXPECT_EQ(edit, CRect(w.left + 116, w.top + 13, w.left + 116 + 172, w.top + 13 + 104));
  EXPECT_EQ(input.GetEdit().GetLimitText(), 99u);
  platform::ui::TypeText("今晚八点斗地主高手区，不见不散！");
  Pump();
  SaveGallery("qianli_input.png");
  platform::ui::TypeText(std::string(120, 'a'));
  Pump();
  CString text;
  input.GetEdit().GetWindowText(text);
  EXPECT_EQ(text.GetLength(), 99);
  // A text set past the limit is cut on a character boundary.
  input.GetEdit().SetWindowText((std::string(98, 'a') + "传传").c_str());
  CWnd* ok = input.GetDlgItem(IDOK);
  CRect okRect;
  ok->GetWindowRect(&okRect);
  EXPECT_EQ(okRect, CRect(w.left + 159, w.top + 122, w.left + 159 + 86, w.top + 122 + 44));
  Click(okRect.CenterPoint().x, okRect.CenterPoint().y);
  Pump();
  EXPECT_EQ(confirmed, std::vector<std::string>{std::string(98, 'a')});
}

// The road through the servers' double: the room's props list fills the
// bar, the broadcast input's OK sends 4008 with the text, and the answer
// brings the count down and the line to the pop-up.
class RoomWithBar : public lobbytest::TestRoom {
 public:
  RoomWithBar(lobbytest::Events& events, CStcPropWnd& bar, std::deque<CString>& queue, CQianLiChatDlg& chat)
      : TestRoom(events), bar_(bar), queue_(queue), chat_(chat) {}
  bool IsPropBarFilled() const override { return bar_.IsFilled(); }
  void AddPropBarItem(DWORD itemID, int count, const CString& name) override { bar_.AddItem(itemID, count, name); }
  void RefreshPropBar() override { bar_.Refresh(); }
  // The room's counts, then the bar shows the room's count (-1 for a prop
  // the room does not list).
  void DecreaseItemCount(DWORD itemID, int count) override {
    TestRoom::DecreaseItemCount(itemID, count);
    Show(itemID);
  }
  void IncreaseItemCount(DWORD itemID, int count) override {
    TestRoom::IncreaseItemCount(itemID, count);
    Show(itemID);
  }
  void ItemGiven(DWORD itemID) override {
    TestRoom::ItemGiven(itemID);
    Show(itemID);
  }
  void ItemReceived(DWORD itemID) override {
    TestRoom::ItemReceived(itemID);
    Show(itemID);
  }
  void OnPropMessage(DWORD itemID, const CString& text) override {
    TestRoom::OnPropMessage(itemID, text);
    if (itemID != ITEM_ID_QIANLI) return;
    queue_.push_back(text);
    chat_.StartPolling();
  }

 private:
  void Show(DWORD itemID) {
    auto found = itemCounts.find(itemID);
    bar_.SetItemCount(itemID, found != itemCounts.end() ? found->second : -1);
  }

  CStcPropWnd& bar_;
  std::deque<CString>& queue_;
  CQianLiChatDlg& chat_;
};

TEST_F(PropsUiTest, PropsListUseRequestAndBroadcastThroughTheServers) {
  CLobbyData data;
  data.m_strProgramFolder = platform::GetProgramFolder();
  data.m_strUserName = "玩家甲";
  g_pLobbyData = &data;
  lobbytest::Events events;
  lobbytest::TestLogin login(events);
  lobbytest::TestShell shell(events);
  shell.state = LOBBY_STATE_GAME_SELECT;
  lobbytest::TestSelectView view;
  lobbytest::TestInstallCheck install;
  CGameSelectLogic logic(&view, &install);
  std::deque<CString> queue;
  CQianLiChatDlg chat;
  MakeHost({1007, 1008});
  ASSERT_TRUE(chat.Create(nullptr, &queue));
  RoomWithBar room(events, bar_, queue, chat);
  room.itemCounts = {{1007, 0}, {1008, 0}};
  g_LobbySinks.pShell = &shell;
  g_LobbySinks.pLogin = &login;
  g_LobbySinks.pGameSelect = &logic;
  g_LobbySinks.pRoom = &room;
  const auto pump = [](const std::function<bool()>& done) { return lobbytest::PumpLobby(done); };
  std::unique_ptr<LobbyServerDouble> server;
  struct Release {
    std::unique_ptr<LobbyServerDouble>& server;
    ~Release() {
      g_LobbySinks = SLobbySinks();
      lobbytest::ReleaseDouble(server);
      g_pLobbyData = nullptr;
    }
  } release{server};
  lobbytest::LoginToDouble(server, LobbyServerDouble::DefaultDemo(), "玩家甲", login);
  logic.Open();
  ASSERT_TRUE(pump([&] { return view.rebuilt == 1; }));
  ASSERT_EQ(logic.EnterRoom(101), 1);
  // Entering: the double lists the props, which fill the bar once.
  ASSERT_TRUE(pump([&] { return bar_.IsFilled(); }));
  EXPECT_EQ(bar_.GetShownCount(), 2);
  EXPECT_EQ(bar_.GetSlotItem(0), 1007u);
  EXPECT_EQ(bar_.GetSlotCount(0), 1);
  EXPECT_EQ(bar_.GetSlotItem(1), 1008u);
  EXPECT_EQ(bar_.GetSlotCount(1), 3);

  // The broadcast input without a room hook uses the prop itself.
  CQianLiInputDlg input;
  ASSERT_TRUE(input.Create());
  input.GetEdit().SetWindowText("今晚八点不见不散");
  input.SendMessage(WM_COMMAND, IDOK);
  ASSERT_TRUE(pump([&] { return server->Count(CMD_USE_ITEM) == 1; }));
  SUseItem use;
  for (const DoubleMessage& m : server->Messages()) {
    if (m.header.wCommand != CMD_USE_ITEM) continue;
    ASSERT_EQ(m.payload.size(), sizeof use);
    std::memcpy(static_cast<void*>(&use), m.payload.data(), sizeof use);
    EXPECT_EQ(+m.header.wServerType, ORV_SERVER_LOBBY);
  }
  EXPECT_EQ(+use.sItem.dwItemID, 1008u);
  EXPECT_STREQ(use.sAdd.szText, "今晚八点不见不散");
  // The answer counts the prop down; the line comes back to the pop-up.
  EXPECT_TRUE(pump([&] { return bar_.GetSlotCount(1) == 2; }));
  EXPECT_TRUE(pump([&] { return chat.IsWindowVisible(); })) << testing::PrintToString(events);
  EXPECT_NE(chat.GetText().str().find("今晚八点不见不散"), std::string::npos);
  EXPECT_EQ(+g_pUserDataMng->FindItem(1008)->dwCount, 2u);

  // Given away, received, bought: the inventory and the bar follow.
  SGiveItem give;
  give.sItem.dwItemID = 1007;
  SBuyItem buy;
  buy.dwItemID = 1008;
  buy.dwValue[0] = 5;
  struct Step {
    orvtest::WireMessage message;
    DWORD item;
    int count;
  };
  const Step steps[] = {
      {orvtest::WireMessage(CMD_ITEM_RECEIVED, LobbyServerDouble::Raw(give)), 1007, 2},
      {orvtest::WireMessage(CMD_ITEM_GIVEN, LobbyServerDouble::Raw(give), 1), 1007, 1},
      {orvtest::WireMessage(CMD_ITEM_ADDED, LobbyServerDouble::Raw(buy), 1), 1008, 7},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.message.command);
    const int slot = step.item == 1007 ? 0 : 1;
    ASSERT_TRUE(server->Send(server->LobbyConnection(), step.message));
    EXPECT_TRUE(pump([&] { return bar_.GetSlotCount(slot) == step.count; })) << bar_.GetSlotCount(slot);
    EXPECT_EQ(static_cast<int>(g_pUserDataMng->FindItem(step.item)->dwCount), step.count);
  }

  chat.DestroyWindow();
}

}  // namespace
