// The room's seat dialogs on the desktop: the seat settings (the 10-byte
// limit and the masked edit), the password prompt run modally by the seat
// rules (right, wrong and cancelled), the find-a-table search's lists and
// the type it hands on, the 番 chooser's buttons and what a press
// launches, and the automatic-seat overlay with its panel; the sit-down
// requests reach the local test double of the lobby server. What the rules
// do with each answer is the seat rules' own tests.
#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lobby/core/CLyPlayer.h"
#include "lobby/core/MessageBox.h"
#include "lobby/popups/AlphaDlg.h"
#include "lobby/popups/MessageBoxDlg.h"
#include "lobby/room/FindSeatByCondition.h"
#include "lobby/room/FindSeatDlg.h"
#include "lobby/room/RequireSeatPsw.h"
#include "lobby/room/SeatRules.h"
#include "lobby/room/SeatSetDlg.h"
#include "lobby/room/SetBeiFanDlg.h"
#include "netclient/AceGameClient.h"
#include "tests/lobby/LobbyDemoSet.h"
#include "tests/lobby/LobbyUiTestSupport.h"
#include "tests/lobby/SeatTestSupport.h"
#include "tests/lobby/skin/SkinTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Gallery.h"
#include "tests/support/HangBound.h"
#include "tests/support/LobbyTestServer.h"

namespace {

using platform::ui::Click;

using lobbytest::kEmptySeat;
using lobbytest::SetRate;
using lobbytest::SpyLaunch;

using lobbyuitest::Centre;
using lobbyuitest::SaveDesktopAsIs;

// A child's place in its parent's client area.
CRect PlaceInParent(CWnd* parent, CWnd* child) {
  CRect r;
  child->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

// The room as the dialogs' seat rules see it; the password prompt is the
// real one, run modally.
class DlgRoom : public lobbytest::TablesRoom {
 public:
  DlgRoom() : TablesRoom(4) {}
  BYTE GetLoginMode() const override { return 2; }
  void HideFanChooser() override { calls.push_back("HideFanChooser"); }
  void PrepareFanChooser(const SFanChooser&) override {}
  void ShowFanChooser() override {}
  int AskTablePassword(CString* typed) override { return CRequireSeatPsw::Ask(nullptr, typed); }
  void SelectTable(WORD table, int, BOOL) override { calls.push_back("SelectTable " + std::to_string(table)); }
  void HideStartButton() override {}
  void HideWaitingPanel() override { calls.push_back("HideWaitingPanel"); }
};

class SeatDlgsTest : public skintest::SkinDesktopTest {
 protected:
  void SetUp() override {
    SkinDesktopTest::SetUp();
    // The sit-down requests go to the lobby server double.
    ASSERT_EQ(AceClientBuild(), 1);
    server_ = std::make_unique<orvtest::LobbyServerDouble>(orvtest::LobbyServerDouble::DefaultDemo());
    ASSERT_EQ(GetLobbyNetMng()->BuildByServerType(ORV_SERVER_LOBBY, static_cast<int>(inet_addr("127.0.0.1")),
                                                  server_->port()),
              1);
    // Eight tables of four: 0 and 5 free, 1 opened with password "abc",
    // 2 to 4 and 6, 7 opened (a 番 chosen), one or three players.
    room_.tables.resize(8);
    for (WORD t = 0; t < 8; ++t) {
      SSToCTableStateData& table = room_.tables[t];
      table.wTableID = t;
      table.bySeatCount = 4;
      for (int s = 0; s < SSToCTableStateData::kMaxSeats; ++s) table.dwUserID[s] = kEmptySeat;
      table.nMinScore = -100000;
      table.nMaxScore = 100000;
    }
    for (WORD t : {1, 2, 3, 4, 6, 7}) {
      room_.tables[t].dwUserID[0] = 9000u + t;
      room_.tables[t].byPlayerCount = 1;
      SetRate(room_.tables[t], 2.0f);
    }
    for (WORD t : {3, 4}) {
      room_.tables[t].dwUserID[1] = 9100u + t;
      room_.tables[t].dwUserID[2] = 9200u + t;
      room_.tables[t].byPlayerCount = 3;
    }
    room_.tables[1].byHasPsw = 1;
    strcpy(room_.tables[1].szPsw, "abc");
    data_.m_UserData.sPointA.dScore = 1000;
    rules_.SetClock([this] { return now_; });
    SetMessageBoxHooks(
        [this](HWND, const char* text, const char* caption, int) {
          boxes_.push_back(std::string(text != nullptr ? text : "") + "|" + (caption != nullptr ? caption : ""));
          return IDOK;
        },
        [](const CString&, const CString&) {});
  }
  void TearDown() override {
    // Everything queued reaches the server before the next test connects.
    const BYTE ping[2] = {1, 0};
    SendToServer(CMD_PING, ORV_SERVER_LOBBY, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, ping, sizeof ping);
    EXPECT_TRUE(PumpNet([&] { return server_->Count(CMD_PING) == 1; }));
    SetMessageBoxHooks(nullptr, nullptr);
    GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_LOBBY);
    for (int i = 0; i < 16; ++i) g_LobbyPlayer.Logic();
    server_.reset();
    AceClientRelease();
    SkinDesktopTest::TearDown();
  }

  static bool PumpNet(const std::function<bool()>& done) {
    return orvtest::WaitUntil(
        [&] {
          g_LobbyPlayer.Logic();
          return done();
        },
        orvtest::kHangMs);
  }

  // The sit-down requests the server received, as "table seat password".
  std::vector<std::string> SitDowns() const {
    std::vector<std::string> out;
    for (const orvtest::DoubleMessage& m : server_->Messages()) {
      if (m.header.wCommand != CMD_SIT_DOWN) continue;
      SCToSTablePsw body;
      memcpy(&body, m.payload.data(), std::min(m.payload.size(), sizeof body));
      const std::string password = body.byHasPsw != 0 ? ORV_FieldText(body.szPsw).str() : "-";
      out.push_back(std::to_string(m.header.wParam2) + " " + std::to_string(m.header.wParam3) + " " + password);
    }
    return out;
  }

  // The room's three 番 options at `rates`, each taken from its score in
  // `mins` on, and the negative option (0.5 from -10).
  void OfferFans(const float (&rates)[3], const int (&mins)[3]) {
    room_.fan.byCount = 3;
    for (int i = 0; i < 3; ++i) {
      room_.fan.fRate[i] = rates[i];
      room_.fan.dwID[i] = static_cast<DWORD>(mins[i]);
    }
    room_.fan.byHasSpecial = 1;
    room_.fan.dwSpecialID = static_cast<DWORD>(-10);
    room_.fan.fSpecialRate = 0.5f;
  }

  // Each seat request a second after the last.
  int SeatClick(WORD table, WORD seat) {
    now_ += 1000;
    return rules_.OnSeatClick(table, seat, FALSE);
  }

  std::unique_ptr<orvtest::LobbyServerDouble> server_;
  DlgRoom room_;
  CLobbyData data_;
  SpyLaunch game_{&data_};
  CSeatRules rules_{&room_, &game_, &data_};
  DWORD now_ = 5000;
  std::vector<std::string> boxes_;
};

TEST_F(SeatDlgsTest, SeatSettingsTakeAtMostTenBytesAndMaskThem) {
  CSeatSetDlg dlg(&rules_);
  ASSERT_TRUE(dlg.Create());
  Pump();
  CRect w;
  dlg.GetWindowRect(&w);
  EXPECT_EQ(w.Size(), CSize(400, 100));
  EXPECT_NE(dlg.GetExStyle() & WS_EX_TOPMOST, 0u);
  CRect client;
  dlg.GetClientRect(&client);
  EXPECT_EQ(PlaceInParent(&dlg, dlg.GetDlgItem(CSeatPasswordDlg::IDC_LABEL)).TopLeft(), CPoint(10, 9));
  EXPECT_EQ(PlaceInParent(&dlg, dlg.GetDlgItem(IDOK)).TopLeft(), CPoint(100, client.Height() - 30));
  EXPECT_EQ(PlaceInParent(&dlg, dlg.GetDlgItem(IDCANCEL)).TopLeft(), CPoint(200, client.Height() - 30));
  EXPECT_EQ(dlg.GetEdit().GetPasswordChar(), '*');
  EXPECT_EQ(CWnd::GetFocus(), &dlg.GetEdit());

  // Eleven bytes: refused, the edit empties, the dialog stays.
  platform::ui::TypeText("secret12345");
  Pump();
  SaveDesktopAsIs("seat_set.png");
  Click(Centre(dlg.GetDlgItem(IDOK)).x, Centre(dlg.GetDlgItem(IDOK)).y);
  Pump();
  EXPECT_EQ(boxes_, (std::vector<std::string>{std::string(kPasswordTooLongText) + "|" + kInputErrorCaption}));
  ASSERT_NE(dlg.m_hWnd, nullptr);
  EXPECT_TRUE(dlg.IsWindowVisible());
  CString text;
  dlg.GetEdit().GetWindowText(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(rules_.GetOwnTablePassword().IsEmpty());

  // Ten bytes of double-byte text are taken.
  platform::ui::TypeText("密码12345x");
  Pump();
  Click(Centre(dlg.GetDlgItem(IDOK)).x, Centre(dlg.GetDlgItem(IDOK)).y);
  Pump();
  EXPECT_EQ(rules_.GetOwnTablePassword(), CString("密码12345x"));
  EXPECT_EQ(boxes_.size(), 1u);
  // A table the player opens carries it.
  EXPECT_EQ(SeatClick(0, 1), CSeatRules::SEAT_CLICK_SENT);
  ASSERT_TRUE(PumpNet([&] { return server_->Count(CMD_SIT_DOWN) == 1; }));
  EXPECT_EQ(SitDowns(), std::vector<std::string>{"0 1 密码12345x"});
}

TEST_F(SeatDlgsTest, SeatSettingsCancelKeepsTheOldPassword) {
  ASSERT_TRUE(rules_.SetOwnTablePassword("old"));
  CSeatSetDlg dlg(&rules_);
  ASSERT_TRUE(dlg.Create());
  Pump();
  platform::ui::TypeText("new");
  Click(Centre(dlg.GetDlgItem(IDCANCEL)).x, Centre(dlg.GetDlgItem(IDCANCEL)).y);
  Pump();
  EXPECT_EQ(rules_.GetOwnTablePassword(), CString("old"));
  EXPECT_TRUE(boxes_.empty());
}

// The password prompt, run modally by the seat rules: a timer answers it.
struct PromptAnswer {
  std::string typed;  // typed into the prompt's edit
  UINT button;        // then pressed
  bool gallery = false;
  // What the prompt looked like when answered.
  bool seen = false;
  char passwordChar = 0;
  UINT limit = 0;
};
PromptAnswer* g_answer = nullptr;

void AnswerPrompt(HWND, UINT, UINT_PTR id, DWORD) {
  CWnd* active = CWnd::FromHandle(GetActiveWindow());
  auto* prompt = dynamic_cast<CRequireSeatPsw*>(active);
  if (g_answer == nullptr || prompt == nullptr || !prompt->IsWindowVisible()) return;
  KillTimer(nullptr, id);
  g_answer->seen = true;
  g_answer->passwordChar = prompt->GetEdit().GetPasswordChar();
  g_answer->limit = prompt->GetEdit().GetLimitText();
  prompt->GetEdit().SetFocus();
  platform::ui::TypeText(g_answer->typed);
  platform::ui::PumpMessages();
  if (g_answer->gallery) SaveDesktopAsIs("require_seat_psw.png");
  CWnd* button = prompt->GetDlgItem(g_answer->button);
  Click(Centre(button).x, Centre(button).y);
}

TEST_F(SeatDlgsTest, PasswordPromptAnswersReachTheSeatRules) {
  struct Case {
    const char* typed;
    UINT button;
    int result;
    const char* box;
  };
  const Case cases[] = {
      {"abd", IDOK, CSeatRules::SEAT_CLICK_REFUSED, "您输入的密码不正确|密码不正确"},
      {"abc", IDCANCEL, CSeatRules::SEAT_CLICK_REFUSED, "请您输入密码|密码不正确"},
      {"ABC", IDOK, CSeatRules::SEAT_CLICK_REFUSED, "您输入的密码不正确|密码不正确"},
      {"abc", IDOK, CSeatRules::SEAT_CLICK_SENT, nullptr},
  };
  bool first = true;
  for (const Case& c : cases) {
    boxes_.clear();
    PromptAnswer answer{c.typed, c.button};
    answer.gallery = first;
    first = false;
    g_answer = &answer;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerPrompt);
    EXPECT_EQ(SeatClick(1, 2), c.result) << c.typed;
    KillTimer(nullptr, timer);
    g_answer = nullptr;
    EXPECT_TRUE(answer.seen);
    EXPECT_EQ(answer.passwordChar, '*');
    EXPECT_EQ(answer.limit, static_cast<UINT>(CRequireSeatPsw::kEditLimit));
    if (c.box != nullptr) {
      EXPECT_EQ(boxes_, std::vector<std::string>{c.box}) << c.typed;
    } else {
      EXPECT_TRUE(boxes_.empty());
    }
    // The typed password never outlives the request.
    EXPECT_TRUE(rules_.GetTypedTablePassword().IsEmpty());
  }
  EXPECT_EQ(rules_.GetPendingTable(), 1);
  EXPECT_EQ(rules_.GetPendingSeat(), 2);
  // Only the right password went out, with the request.
  ASSERT_TRUE(PumpNet([&] { return server_->Count(CMD_SIT_DOWN) == 1; }));
  EXPECT_EQ(SitDowns(), std::vector<std::string>{"1 2 abc"});
}

// The skinned box runs a loop of its own, in which the room still takes
// clicks. A timer plays the player: from within the box's loop it clicks
// the taken seat again three times, then answers the box.
struct BoxWatch {
  std::function<void()> clickAgain;
  std::set<HWND> boxes;  // seen up
  int ticks = 0;
};
BoxWatch* g_watch = nullptr;

void WatchBoxes(HWND, UINT, UINT_PTR, DWORD) {
  auto* box = dynamic_cast<CMessageBoxDlg*>(CWnd::FromHandle(GetActiveWindow()));
  if (g_watch == nullptr || box == nullptr || !box->IsWindowVisible()) return;
  g_watch->boxes.insert(box->m_hWnd);
  if (++g_watch->ticks <= 3) {
    g_watch->clickAgain();
    return;
  }
  if (g_watch->ticks == 4) SaveDesktopAsIs("seat_taken_box.png");
  Click(Centre(box->GetDlgItem(IDOK)).x, Centre(box->GetDlgItem(IDOK)).y);
}

TEST_F(SeatDlgsTest, ATakenSeatClickedWhileItsBoxIsUpOpensNoOther) {
  InstallMessageBoxDlg();
  BoxWatch watch;
  std::vector<int> meanwhile;
  watch.clickAgain = [&] { meanwhile.push_back(SeatClick(2, 0)); };
  g_watch = &watch;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, WatchBoxes);
  EXPECT_EQ(SeatClick(2, 0), CSeatRules::SEAT_CLICK_REFUSED);
  KillTimer(nullptr, timer);
  g_watch = nullptr;
  RemoveMessageBoxDlg();
  EXPECT_EQ(watch.boxes.size(), 1u);
  EXPECT_EQ(meanwhile, std::vector<int>(3, CSeatRules::SEAT_CLICK_DROPPED));
}

// Both password dialogs: every control inside the client area, off the
// frame by a margin; the edit beside the label, not over it, and level
// with it.
TEST_F(SeatDlgsTest, PasswordDialogsKeepTheirControlsOffTheFrame) {
  constexpr int kMargin = 2;
  struct Case {
    const char* what;
    std::function<CSeatPasswordDlg*()> make;
  };
  const Case cases[] = {
      {"seat settings", [&] { return new CSeatSetDlg(&rules_); }},
      {"password prompt", [] { return new CRequireSeatPsw; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CSeatPasswordDlg> dlg(c.make());
    ASSERT_TRUE(dlg->Create());
    Pump();
    CRect client;
    dlg->GetClientRect(&client);
    CRect inner = client;
    inner.DeflateRect(kMargin, kMargin);
    for (UINT id : {static_cast<UINT>(CSeatPasswordDlg::IDC_LABEL), static_cast<UINT>(CSeatPasswordDlg::IDC_PASSWORD),
                    static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)}) {
      const CRect r = PlaceInParent(dlg.get(), dlg->GetDlgItem(id));
      CRect within;
      within.IntersectRect(r, inner);
      EXPECT_EQ(within, r) << "control " << id << " at " << r.left << "," << r.top << " " << r.right << ","
                           << r.bottom << " in " << client.Width() << "x" << client.Height();
    }
    const CRect label = PlaceInParent(dlg.get(), dlg->GetDlgItem(CSeatPasswordDlg::IDC_LABEL));
    const CRect edit = PlaceInParent(dlg.get(), &dlg->GetEdit());
    EXPECT_GE(edit.left, label.right);
    // The label's text starts at its top; the edit's is centred in it.
    EXPECT_NEAR(edit.CenterPoint().y, label.top + 6, 3);
    dlg->DestroyWindow();
  }
}

// The "_" their frames draw minimises each seat dialog, as everywhere in
// the lobby; restored, each is back where it was.
TEST_F(SeatDlgsTest, TheMinimiseButtonTheyDrawMinimisesThem) {
  struct Case {
    const char* what;
    std::function<CSeatInputDlg*()> make;
  };
  const Case cases[] = {
      {"seat settings", [&] { return new CSeatSetDlg(&rules_); }},
      {"password prompt", [] { return new CRequireSeatPsw; }},
      {"大厅找座", [&] { return new CFindSeatByCondition(&rules_, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CSeatInputDlg> dlg(c.make());
    ASSERT_TRUE(dlg->Create());
    Pump();
    ASSERT_TRUE(dlg->IsSkinned());
    CRect window;
    dlg->GetWindowRect(&window);
    ASSERT_TRUE(dlg->GetSkinWindow()->GetAnchor(SKIN_ANCHOR_MIN).bHave);
    const CPoint minimise = dlg->GetSkinWindow()->GetAnchorRect(SKIN_ANCHOR_MIN, window).CenterPoint();
    Click(minimise.x, minimise.y);
    Pump();
    EXPECT_TRUE(dlg->IsIconic());
    dlg->ShowWindow(SW_RESTORE);
    Pump();
    EXPECT_FALSE(dlg->IsIconic());
    EXPECT_TRUE(dlg->IsWindowVisible());
    CRect back;
    dlg->GetWindowRect(&back);
    EXPECT_EQ(back, window);
    dlg->DestroyWindow();
  }
}

// Tab and Shift+Tab go round the prompt as it is read: the edit it opens
// on, 确定, 取消.
TEST_F(SeatDlgsTest, TabGoesRoundThePromptInReadingOrder) {
  CRequireSeatPsw dlg;
  ASSERT_TRUE(dlg.Create());
  Pump();
  const auto focused = [&] {
    CWnd* focus = CWnd::GetFocus();
    return focus != nullptr && focus->GetParent() == &dlg ? focus->GetDlgCtrlID() : 0;
  };
  const auto press = [&](bool back) {
    if (back) platform::ui::KeyDown(VK_SHIFT);
    platform::ui::KeyDown(VK_TAB);
    platform::ui::KeyUp(VK_TAB);
    if (back) platform::ui::KeyUp(VK_SHIFT);
    Pump();
    return focused();
  };
  EXPECT_EQ(focused(), static_cast<int>(CSeatPasswordDlg::IDC_PASSWORD));
  std::vector<int> forward, back;
  for (int i = 0; i < 3; ++i) forward.push_back(press(false));
  for (int i = 0; i < 3; ++i) back.push_back(press(true));
  EXPECT_EQ(forward, (std::vector<int>{IDOK, IDCANCEL, CSeatPasswordDlg::IDC_PASSWORD}));
  EXPECT_EQ(back, (std::vector<int>{IDCANCEL, IDOK, CSeatPasswordDlg::IDC_PASSWORD}));
}

TEST_F(SeatDlgsTest, PromptTypingStopsAtTheFieldsLength) {
  CRequireSeatPsw dlg;
  ASSERT_TRUE(dlg.Create());
  Pump();
  dlg.GetEdit().SetFocus();
  platform::ui::TypeText("0123456789abcdef");
  Pump();
  CString text;
  dlg.GetEdit().GetWindowText(text);
  EXPECT_EQ(text, CString("0123456789a"));
  // Text set another way is cut on a character boundary.
  dlg.GetEdit().SetWindowText("0123456789密");
  dlg.SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ(dlg.GetPassword(), CString("0123456789"));
}

TEST_F(SeatDlgsTest, FindTableListsAndTheTypeTheyGive) {
  struct Case {
    int seats;
    int condition;
    int count;
    int type;
    int table;  // that the search took, -1 none
  };
  // Free seats per table: 0 and 5 four, 1, 2, 6, 7 three, 3 and 4 one.
  const Case cases[] = {
      {4, 0, 0, 5, 0},   // at least 1
      {4, 1, 0, 1, 3},   // exactly 1
      {4, 2, 2, 11, 2},  // at most 3 (1 has a password)
      {4, 0, 3, 8, 0},   // at least 4
      {4, 1, 1, 2, -1},  // exactly 2: none
  };
  for (const Case& c : cases) {
    room_.seats = c.seats;
    room_.calls.clear();
    boxes_.clear();
    now_ += 1000;
    CFindSeatByCondition dlg(&rules_, c.seats);
    ASSERT_TRUE(dlg.Create());
    Pump();
    ASSERT_EQ(dlg.GetConditionList().GetCount(), 3);
    ASSERT_EQ(dlg.GetCountList().GetCount(), c.seats);
    EXPECT_EQ(dlg.GetConditionList().GetCurSel(), 0);
    EXPECT_EQ(dlg.GetCountList().GetCurSel(), 0);
    dlg.GetConditionList().SetCurSel(c.condition);
    dlg.GetCountList().SetCurSel(c.count);
    if (c.type == 11) SaveDesktopAsIs("find_seat_condition.png");
    Click(Centre(dlg.GetDlgItem(IDOK)).x, Centre(dlg.GetDlgItem(IDOK)).y);
    Pump();
    EXPECT_EQ(dlg.GetChosenType(), c.type);
    EXPECT_FALSE(dlg.IsWindowVisible());
    if (c.table >= 0) {
      ASSERT_FALSE(room_.calls.empty());
      EXPECT_EQ(room_.calls.back(), "SelectTable " + std::to_string(c.table)) << c.type;
      EXPECT_TRUE(boxes_.empty());
    } else {
      EXPECT_EQ(boxes_, std::vector<std::string>{std::string(kNoTableFoundText) + "|" + kNoTableFoundCaption});
    }
  }
}

// Tab and Shift+Tab go round the seat dialogs' fields and buttons as they
// are read, from the field each opens on; the labels are passed over.
// The automatic-seat panel's first tab stop is its first button.
TEST_F(SeatDlgsTest, TabGoesRoundTheFieldsInReadingOrder) {
  struct Case {
    const char* what;
    std::function<CSeatInputDlg*()> make;
    std::vector<int> cycle;  // reading order, the field it opens on first
  };
  std::unique_ptr<CSeatInputDlg> dlg;
  const Case cases[] = {
      {"seat settings", [&] { return new CSeatSetDlg(&rules_); }, {CSeatPasswordDlg::IDC_PASSWORD, IDOK, IDCANCEL}},
      {"find a table", [&] { return new CFindSeatByCondition(&rules_, 4); },
       {CFindSeatByCondition::IDC_CONDITION, CFindSeatByCondition::IDC_COUNT, IDOK, IDCANCEL}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlg.reset(c.make());
    ASSERT_TRUE(dlg->Create());
    Pump();
    EXPECT_EQ(wintest::FocusedItem(dlg->m_hWnd), dlg->GetDlgItem(c.cycle[0])->m_hWnd);
    std::vector<int> forward(c.cycle.begin() + 1, c.cycle.end());
    forward.push_back(c.cycle[0]);
    EXPECT_EQ(wintest::TabWalk(dlg->m_hWnd, false, static_cast<int>(forward.size())), forward);
    const std::vector<int> back(c.cycle.rbegin(), c.cycle.rend());
    EXPECT_EQ(wintest::TabWalk(dlg->m_hWnd, true, static_cast<int>(back.size())), back);
    dlg->DestroyWindow();
  }
  // The automatic-seat panel: 找座 comes before 取消.
  CFindSeatDlg panel(&rules_, nullptr);
  ASSERT_TRUE(panel.Create(static_cast<CWnd*>(nullptr)));
  EXPECT_EQ(::GetNextDlgTabItem(panel.m_hWnd, nullptr, FALSE), panel.GetDlgItem(CFindSeatDlg::IDC_FIND)->m_hWnd);
  panel.DestroyWindow();
}

TEST_F(SeatDlgsTest, FindTableDialogPlacesAndListsOfOtherRooms) {
  CFindSeatByCondition dlg(&rules_, 3);
  ASSERT_TRUE(dlg.Create());
  Pump();
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(caption, CString("大厅找座"));
  EXPECT_EQ(PlaceInParent(&dlg, &dlg.GetConditionList()).TopLeft(), CPoint(88, 0));
  EXPECT_EQ(PlaceInParent(&dlg, &dlg.GetConditionList()).Width(), 70);
  EXPECT_EQ(PlaceInParent(&dlg, &dlg.GetCountList()).TopLeft(), CPoint(160, 0));
  EXPECT_EQ(PlaceInParent(&dlg, &dlg.GetCountList()).Width(), 40);
  EXPECT_EQ(PlaceInParent(&dlg, dlg.GetDlgItem(CFindSeatByCondition::IDC_FIND)).TopLeft(), CPoint(60, 5));
  EXPECT_EQ(PlaceInParent(&dlg, dlg.GetDlgItem(CFindSeatByCondition::IDC_TABLES)).TopLeft(), CPoint(201, 5));
  CString text;
  dlg.GetCountList().GetLBText(2, text);
  EXPECT_EQ(text, CString("3"));
  dlg.DestroyWindow();

  // A room of six seats has no counts: OK searches nothing.
  CFindSeatByCondition six(&rules_, 6);
  ASSERT_TRUE(six.Create());
  Pump();
  EXPECT_EQ(six.GetCountList().GetCount(), 0);
  six.SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ(six.GetChosenType(), 0);
  EXPECT_TRUE(room_.calls.empty());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(SeatDlgsTest, FanChooserButtonsLaunchWithTheirRate) {
  const float rates[] = {1.0f, 2.5f, 4.0f};
  OfferFans(rates, {0, 500, 2000});

  CSetBeiFanDlg dlg(&rules_);
  ASSERT_TRUE(dlg.Create());
  Pump();
  EXPECT_FALSE(dlg.IsWindowVisible());
  dlg.Prepare(BuildFanChooser(room_.fan, 1000));
  // Under the table's cell, within the grid and the 800 x 600 screen.
  struct Place {
    const char* what;
    CRect table, grid, expected;
  };
  const Place places[] = {
      {"room under the table", {200, 100, 385, 290}, {10, 10, 760, 586}, {127, 290, 457, 315}},
      {"a right-hand table", {560, 100, 745, 290}, {10, 10, 760, 586}, {430, 290, 760, 315}},
      {"a left-hand table", {12, 100, 197, 290}, {10, 10, 760, 586}, {10, 290, 340, 315}},
      {"the grid's bottom row", {200, 390, 385, 580}, {10, 10, 760, 586}, {127, 365, 457, 390}},
      {"a grid past the screen's right", {900, 100, 1085, 290}, {500, 10, 1250, 586}, {470, 290, 800, 315}},
      {"a grid past the screen's bottom", {200, 500, 385, 690}, {10, 10, 760, 900}, {127, 475, 457, 500}},
      {"a grid off the screen", {1200, 100, 1385, 290}, {1000, 10, 1750, 586}, {470, 290, 800, 315}},
      {"a table out of view", {}, {10, 10, 760, 586}, {220, 561, 550, 586}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    dlg.ShowAt(p.table, p.grid);
    Pump();
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_NE(GetActiveWindow(), dlg.m_hWnd);
    EXPECT_EQ(dlg.GetExStyle() & WS_EX_TOPMOST, 0u);
    CRect w;
    dlg.GetWindowRect(&w);
    EXPECT_TRUE(w == p.expected) << w.left << "," << w.top << " " << w.right << "," << w.bottom;
  }
  dlg.ShowAt(CRect(200, 100, 385, 290), CRect(10, 10, 760, 586));
  Pump();
  struct Button {
    int index;
    const char* text;
    bool shown;
    bool enabled;
    int x;
  };
  const Button buttons[] = {{0, "1番", true, true, 127},  {1, "3番", true, true, 154},
                            {2, "4番", true, false, 181}, {3, "", false, false, 208},
                            {7, "负分", true, false, 100}};
  for (const Button& b : buttons) {
    CSkinButton& button = dlg.GetFanButton(b.index);
    CString text;
    button.GetWindowText(text);
    EXPECT_EQ(text, CString(b.text)) << b.index;
    EXPECT_EQ(button.IsWindowVisible() != FALSE, b.shown) << b.index;
    EXPECT_EQ(button.IsWindowEnabled() != FALSE, b.enabled) << b.index;
    EXPECT_EQ(PlaceInParent(&dlg, &button), CRect(b.x, 7, b.x + 25, 19)) << b.index;
  }
  SaveDesktopAsIs("set_beifan.png");

  // A disabled button does nothing; button 1 launches with 2.5's bytes.
  Click(Centre(&dlg.GetFanButton(2)).x, Centre(&dlg.GetFanButton(2)).y);
  Pump();
  EXPECT_TRUE(game_.launches.empty());
  ASSERT_EQ(rules_.SendSitDown(6, 3, 1), TRUE);
  Click(Centre(&dlg.GetFanButton(1)).x, Centre(&dlg.GetFanButton(1)).y);
  Pump();
  ASSERT_EQ(game_.launches.size(), 1u);
  EXPECT_EQ(game_.launches[0].table, 6);
  EXPECT_EQ(game_.launches[0].seat, 3);
  std::array<BYTE, 4> expected;
  memcpy(expected.data(), &rates[1], 4);
  EXPECT_EQ(game_.launches[0].fan, expected);
  EXPECT_FALSE(dlg.IsWindowVisible());
  ASSERT_TRUE(PumpNet([&] { return server_->Count(CMD_SIT_DOWN) == 1; }));
  EXPECT_EQ(SitDowns(), std::vector<std::string>{"6 3 -"});

  // Without the negative option the options start at 100.
  room_.fan.byHasSpecial = 0;
  dlg.Prepare(BuildFanChooser(room_.fan, 5000));
  EXPECT_FALSE(dlg.GetFanButton(7).IsWindowVisible());
  EXPECT_EQ(PlaceInParent(&dlg, &dlg.GetFanButton(0)).left, 100);
  EXPECT_TRUE(dlg.GetFanButton(2).IsWindowEnabled());
}

TEST_F(SeatDlgsTest, FanChooserTabsInReadingOrder) {
  OfferFans({1, 2, 3}, {-100, -100, -100});  // within reach of any score here
  CSetBeiFanDlg dlg(&rules_);
  ASSERT_TRUE(dlg.Create());
  Pump();
  const int first = CSetBeiFanDlg::IDC_FAN_FIRST;
  struct Case {
    const char* what;
    double score;
    std::vector<int> cycle;  // from the first tab stop
  };
  // The negative option, drawn leftmost, comes first when it may be taken.
  const Case cases[] = {
      {"negative score", -20, {first + 7, first, first + 1, first + 2}},
      {"negative option out of reach", 1000, {first, first + 1, first + 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlg.Prepare(BuildFanChooser(room_.fan, c.score));
    dlg.ShowAt(CRect(200, 100, 385, 290), CRect(10, 10, 760, 586));
    Pump();
    // The dialog manager's walk, as Tab takes it: the strip never takes the
    // keyboard from the room, but a person reads it left to right.
    std::vector<int> walked;
    CWnd* at = dlg.GetNextDlgTabItem(nullptr);
    for (size_t i = 0; i < c.cycle.size() && at != nullptr; ++i, at = dlg.GetNextDlgTabItem(at)) {
      walked.push_back(at->GetDlgCtrlID());
    }
    EXPECT_EQ(walked, c.cycle);
  }
}

// A stand-in for the table grid: counts the wheel turns it gets.
class GridStandIn : public CWnd {
 public:
  int turns = 0;
  BOOL OnMouseWheel(UINT, short delta, CPoint) {
    turns += delta / WHEEL_DELTA;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(GridStandIn, CWnd)
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

TEST_F(SeatDlgsTest, AutomaticSeatOverlayAndPanel) {
  GridStandIn grid;
  ASSERT_TRUE(grid.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE, CRect(50, 60, 750, 560), nullptr, 0));
  CAlphaDlg overlay;
  ASSERT_TRUE(overlay.Create());
  CFindSeatDlg panel(&rules_);
  ASSERT_TRUE(panel.Create());
  int returned = 0;
  panel.OnReturn = [&returned] { ++returned; };
  overlay.SetWheelTarget(&grid);
  panel.SetWheelTarget(&grid);
  Pump();
  EXPECT_FALSE(overlay.IsWindowVisible());
  EXPECT_FALSE(panel.IsWindowVisible());

  const CRect cover(50, 60, 750, 560);
  overlay.Cover(cover);
  CRect o;
  overlay.GetWindowRect(&o);
  panel.CentreOn(o);
  Pump();
  EXPECT_EQ(o, cover);
  EXPECT_EQ(overlay.GetSkinWindow()->GetAlpha(), 120);
  CRect p;
  panel.GetWindowRect(&p);
  EXPECT_EQ(p.Size(), CSize(CFindSeatDlg::kWidth, CFindSeatDlg::kHeight));
  EXPECT_EQ(p.CenterPoint(), cover.CenterPoint());
  SaveDesktopAsIs("auto_seat.png");

  // The wheel over either scrolls the grid.
  platform::ui::MouseMove(80, 80);
  platform::ui::MouseWheel(-WHEEL_DELTA);
  Pump();
  platform::ui::MouseMove(p.left + 10, p.top + 10);
  platform::ui::MouseWheel(2 * WHEEL_DELTA);
  Pump();
  EXPECT_EQ(grid.turns, 1);

  // Escape and Enter leave both up.
  overlay.SendMessage(WM_COMMAND, IDCANCEL);
  panel.SendMessage(WM_COMMAND, IDCANCEL);
  panel.SendMessage(WM_COMMAND, IDOK);
  EXPECT_TRUE(overlay.IsWindowVisible());
  EXPECT_TRUE(panel.IsWindowVisible());

  // "找座" asks the rules (which hide the panel through the room); "取消"
  // goes back to game selection.
  Click(Centre(panel.GetDlgItem(CFindSeatDlg::IDC_FIND)).x, Centre(panel.GetDlgItem(CFindSeatDlg::IDC_FIND)).y);
  Pump();
  EXPECT_EQ(room_.calls, std::vector<std::string>{"HideWaitingPanel"});
  Click(Centre(panel.GetDlgItem(CFindSeatDlg::IDC_RETURN)).x, Centre(panel.GetDlgItem(CFindSeatDlg::IDC_RETURN)).y);
  Pump();
  EXPECT_EQ(returned, 1);
  grid.DestroyWindow();
}

}  // namespace
