/*
 * Holds the rules for taking a seat: range and state checks on a click, the password step, the
 * rate limit, the sit-down request and the 番 choice that leads to the game launch. The free
 * functions compute scores, rates, the chooser's buttons and its placement without any state.
 * CSeatRules keeps the pending seat, its kind and 番 bytes between SendSitDown, ChooseFan and
 * LaunchPendingGame. It also counts open boxes in m_nAsking, so that clicks arriving during a
 * modal loop are dropped.
 */
#include "lobby/room/SeatRules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "base/OrvPkHeader.h"
#include "lobby/core/CLyPlayer.h"
#include "lobby/core/MessageBox.h"

const char kSeatGameRunningText[] = "正在游戏中！";
const char kTableNotReadyText[] = "该桌还未准备好";
const char kScoreMismatchText[] = "您的分数不符合本桌设置";
const char kSeatHintCaption[] = "提示";
const char kEnterPasswordText[] = "请您输入密码";
const char kWrongPasswordText[] = "您输入的密码不正确";
const char kWrongPasswordCaption[] = "密码不正确";
const char kSeatTakenText[] = "该座位已经有人坐下了！";
const char kPasswordTooLongText[] = "您输入的密码超过10位字符，请重新输入";
const char kInputErrorCaption[] = "输入错误";
const char kAutoSeatGameRunningText[] = "游戏已经在运行！";
const char kNoTableFoundText[] = "没有符合条件的桌子";
const char kNoTableFoundCaption[] = "没有找到";
// The index order must match kOffsets in GetFindSeatType: index 0 is "at least", 1 "exactly", 2
// "at most".
const char* const kFindSeatConditions[3] = {"至少有", "只有", "最多有"};

namespace {

const char kSeatRulesSource[] = ".\\RoomDlg";
// This value marks a free seat in a table's dwUserID. As an own id it is treated as unknown, so it
// never matches a seat.
constexpr DWORD kEmptySeat = 0xFFFFFFFFu;

// The four bytes are copied rather than cast, so any alignment works. They are read in host byte
// order.
float FloatOf(const BYTE bytes[4]) {
  float value = 0;
  memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

// [SECTION] Scores and rates

const SUserPointData& GetScoreBlock(const SSToCUserData& user, BYTE loginMode) {
  return loginMode == 2 ? user.sPointA : user.sPointB;
}

double GetOwnScore(const SSToCUserData& user, BYTE loginMode) { return GetScoreBlock(user, loginMode).dScore; }

// -2.5 rounds to -3. NaN and infinities give 0, and 3e9 gives INT_MAX.
int RoundRate(float rate) {
  if (!std::isfinite(rate)) return 0;
  const double rounded = std::round(static_cast<double>(rate));
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(rounded);
}

float GetTableRate(const SSToCTableStateData& table) { return FloatOf(table.byFan); }

bool IsValidTableFan(const SSToCTableFan& fan) { return fan.byCount <= SSToCTableFan::kMaxEntries; }

// [SECTION] The 番 chooser

SFanChooser BuildFanChooser(const SSToCTableFan& fan, double score) {
  SFanChooser chooser;
  if (!IsValidTableFan(fan)) {
    OutputWarning(kLogWarning, kSeatRulesSource, __LINE__, "番设置的选项数不合法<%d>", fan.byCount);
    return chooser;
  }
  if (fan.byHasSpecial != 0) {
    SFanButton& negative = chooser.buttons[kNegativeFanButton];
    negative.strText = "负分";
    negative.bShown = TRUE;
    negative.bEnabled = score <= static_cast<int>(fan.dwSpecialID) ? TRUE : FALSE;
    chooser.bHasNegative = TRUE;
  }
  for (int i = 0; i < fan.byCount; ++i) {
    SFanButton& button = chooser.buttons[i];
    button.strText.Format("%d番", RoundRate(fan.fRate[i]));
    button.bShown = TRUE;
    button.bEnabled = static_cast<int>(fan.dwID[i]) <= score ? TRUE : FALSE;
  }
  return chooser;
}

// The negative button's rectangle is always set, even when it is not shown. With it, option 6
// spans x 289 to 314, inside the 330-wide strip.
void LayoutFanChooser(BOOL hasNegative, CRect buttons[kFanButtonCount]) {
  constexpr int kWidth = 25;
  constexpr int kHeight = 12;
  constexpr int kTop = 7;
  buttons[kNegativeFanButton] = CRect(100, kTop, 100 + kWidth, kTop + kHeight);
  const int start = hasNegative ? 127 : 100;
  for (int i = 0; i < kNegativeFanButton; ++i) {
    const int left = start + 27 * i;
    buttons[i] = CRect(left, kTop, left + kWidth, kTop + kHeight);
  }
}

// Bounds (0,0,800,600) and a table at (100,500,200,580) give left -15. Since 580 + 25 > 600, the
// top becomes 500 - 25 = 475. The left is then pushed to 0, giving (0,475,330,500).
CRect PlaceFanChooser(const CRect& table, const CRect& bounds) {
  constexpr int w = kFanChooserWidth, h = kFanChooserHeight;
  int left = bounds.CenterPoint().x - w / 2;
  int top = bounds.bottom - h;
  if (!table.IsRectEmpty()) {
    left = table.CenterPoint().x - w / 2;
    top = table.bottom + h <= bounds.bottom ? table.bottom : table.top - h;
  }
  // Bounds narrower or lower than the strip keep its left and top edges,
  // where its label starts.
  left = std::max(static_cast<int>(bounds.left), std::min(left, static_cast<int>(bounds.right) - w));
  top = std::max(static_cast<int>(bounds.top), std::min(top, static_cast<int>(bounds.bottom) - h));
  return CRect(left, top, left + w, top + h);
}

// [SECTION] Find a table

std::vector<CString> GetFindSeatCountTexts(int seatsPerTable) {
  std::vector<CString> texts;
  // Other seat counts leave the dialog's count list empty.
  if (seatsPerTable < 2 || seatsPerTable > 4) return texts;
  for (int n = 1; n <= seatsPerTable; ++n) {
    CString text;
    text.Format("%d", n);
    texts.push_back(text);
  }
  return texts;
}

// An unknown condition gives 0, which FindTableByCondition rejects. Condition 0 with count index 1
// (text "2") gives 6: at least 2 free seats.
int GetFindSeatType(int conditionIndex, int countIndex) {
  static const int kOffsets[3] = {5, 1, 9};
  if (conditionIndex < 0 || conditionIndex > 2) return 0;
  return countIndex + kOffsets[conditionIndex];
}

// [SECTION] CSeatRules

CSeatRules::CSeatRules(ISeatRoom* room, CGameLaunch* game, CLobbyData* data)
    : m_pRoom(room), m_pGame(game), m_pData(data), m_Clock([] { return GetTickCount(); }) {}

bool CSeatRules::IsAutoSeatRoom() const { return m_pData != nullptr && m_pData->m_CurRoom.byAutoSeat != 0; }

// A negative count becomes 0, which puts every seat out of range in OnSeatClick. Larger counts are
// capped at kMaxSeats.
int CSeatRules::SeatsPerTable() const {
  const int seats = m_pRoom->GetSeatsPerTable();
  if (seats < 0) return 0;
  return seats > SSToCTableStateData::kMaxSeats ? SSToCTableStateData::kMaxSeats : seats;
}

double CSeatRules::Score() const {
  return m_pData != nullptr ? GetOwnScore(m_pData->m_UserData, m_pRoom->GetLoginMode()) : 0.0;
}

// A dropped request does not move m_dwLastRequest. With the last request at 5000, a click at 5600
// drops and a click at 6000 passes, making 6000 the new last.
bool CSeatRules::PassRateLimit() {
  const DWORD now = m_Clock();
  if (m_bRequested && TickDiff(now, m_dwLastRequest) < static_cast<int32_t>(kSeatRequestIntervalMs)) return false;
  m_bRequested = true;
  m_dwLastRequest = now;
  return true;
}

bool CSeatRules::OpensTable(const SSToCTableStateData& table) const {
  if (table.byPlayerCount == 0) return true;
  // A single player counts as an opener only if it is this player, for example one coming back to
  // their own table.
  if (table.byPlayerCount != 1 || m_pData == nullptr || m_pData->m_dwUserID == kEmptySeat) return false;
  for (DWORD id : table.dwUserID)
    if (id == m_pData->m_dwUserID) return true;
  return false;
}

BOOL CSeatRules::CheckPassword(const SSToCTableStateData& table, CString* given) {
  given->Empty();
  // `given` stays empty for a table without a password.
  if (table.byHasPsw == 0) return TRUE;
  const CString tablePassword = ORV_FieldText(table.szPsw);
  // The player's own password opens the table with no prompt.
  if (tablePassword == m_strOwnPassword) {
    *given = m_strOwnPassword;
    return TRUE;
  }
  m_strTypedPassword.Empty();
  if (AskPassword(&m_strTypedPassword) != IDOK) {
    m_strTypedPassword.Empty();
    Tell(kEnterPasswordText, kWrongPasswordCaption);
    return FALSE;
  }
  if (m_strTypedPassword != tablePassword) {
    m_strTypedPassword.Empty();
    Tell(kWrongPasswordText, kWrongPasswordCaption);
    return FALSE;
  }
  *given = m_strTypedPassword;
  return TRUE;
}

// The game checks come before the rate limit, so calling a game forward does not use up the 1000
// ms window.
int CSeatRules::OnSeatClick(WORD table, WORD seat, BOOL fromServer) {
  if (table >= m_pRoom->GetTableCount() || seat >= SeatsPerTable() || m_pRoom->GetTable(table) == nullptr) {
    OutputWarning(kLogWarning, kSeatRulesSource, __LINE__, "座位不存在<%u,%u>", table, seat);
    return SEAT_CLICK_IGNORED;
  }
  // A click arriving during one of seating's boxes, including a click from the server, is dropped
  // without a word.
  if (m_nAsking > 0) return SEAT_CLICK_DROPPED;
  if (IsAutoSeatRoom() && !fromServer) {
    m_pGame->SendToGame();
    return SEAT_CLICK_GAME_CALLED;
  }
  if (m_pGame->IsGameRunning()) {
    Tell(kSeatGameRunningText, "");
    m_pGame->SendToGame();
    return SEAT_CLICK_GAME_CALLED;
  }
  if (!PassRateLimit()) return SEAT_CLICK_DROPPED;

  // The chooser is hidden before any box, so an old one never stays up during a refusal.
  m_pRoom->HideFanChooser();
  // A copy: the boxes below run modal loops, in which the room's tables
  // may change.
  const SSToCTableStateData record = *m_pRoom->GetTable(table);
  const double score = Score();
  const bool opens = OpensTable(record);
  if (opens) {
    // This clears the 番 bytes left from an earlier table before the opener chooses.
    memset(m_byPendingFan, 0, sizeof m_byPendingFan);
    m_pRoom->PrepareFanChooser(BuildFanChooser(m_pRoom->GetTableFan(), score));
  } else {
    if (GetTableRate(record) <= kTableRateNotChosen) {
      Tell(kTableNotReadyText, kSeatHintCaption);
      return SEAT_CLICK_REFUSED;
    }
    if (score < record.nMinScore || score > record.nMaxScore) {
      Tell(kScoreMismatchText, kSeatHintCaption);
      return SEAT_CLICK_REFUSED;
    }
  }

  CString password;
  if (!CheckPassword(record, &password)) return SEAT_CLICK_REFUSED;
  // The typed text has already been copied into `password`, so it is not kept beyond this request.
  m_strTypedPassword.Empty();

  if (m_pRoom->IsSeatTaken(table, seat)) {
    Tell(kSeatTakenText, "");
    return SEAT_CLICK_REFUSED;
  }

  int flags = opens ? SEAT_SELECT_OPENER : 0;
  if (m_bFromFind) {
    flags |= SEAT_SELECT_FROM_FIND;
    m_bFromFind = FALSE;
  }
  m_pRoom->SelectTable(table, flags, fromServer);
  if (opens) m_pRoom->ShowFanChooser();
  // A table with a password gets the password that was checked. Otherwise the player's own
  // password goes out, which sets the password of a table being opened.
  SendSitDown(table, seat, 1, record.byHasPsw != 0 ? password : m_strOwnPassword);
  return SEAT_CLICK_SENT;
}

// m_nAsking stays raised for the whole modal loop. Any OnSeatClick reached from inside that loop
// sees it and drops.
void CSeatRules::Tell(const char* text, const char* caption) {
  ++m_nAsking;
  ShowMessageBox(m_pRoom->GetBoxOwner(), text, caption, LOBBY_MB_OK);
  --m_nAsking;
}

int CSeatRules::AskPassword(CString* typed) {
  ++m_nAsking;
  const int answer = m_pRoom->AskTablePassword(typed);
  --m_nAsking;
  return answer;
}

BOOL CSeatRules::SendSitDown(WORD table, WORD seat, BYTE kind) {
  return SendSitDown(table, seat, kind, m_strOwnPassword);
}

// The pending seat is recorded before sending, so a later LaunchPendingGame has it even if the
// send fails. ORV_SafeStrCpy bounds the copy by the field size.
BOOL CSeatRules::SendSitDown(WORD table, WORD seat, BYTE kind, const CString& password) {
  m_wPendingTable = table;
  m_wPendingSeat = seat;
  m_byPendingKind = kind;
  SCToSTablePsw body;  // 13 zero bytes
  if (!password.IsEmpty()) {
    body.byHasPsw = 1;
    ORV_SafeStrCpy(body.szPsw, sizeof body.szPsw, password);
  }
  return SendToServer(CMD_SIT_DOWN, ORV_SERVER_LOBBY, kSitDownParam, table, seat, &body, sizeof body) != 0 ? TRUE
                                                                                                          : FALSE;
}

int CSeatRules::LaunchPendingGame() {
  const int launched =
      m_pGame->LaunchGame(m_wPendingTable, m_wPendingSeat, m_byPendingKind, m_byPendingFan, m_pRoom->GetLoginMode());
  // 0xFFFF marks no pending seat. The 番 bytes are left for the caller to read.
  m_wPendingTable = 0xFFFF;
  m_wPendingSeat = 0xFFFF;
  m_byPendingKind = 0;
  m_pRoom->HideStartButton();
  return launched;
}

// The chosen option's four float bytes become the pending 番. A button at or above byCount (for
// example 5 when byCount is 3) returns 0 and launches nothing.
int CSeatRules::ChooseFan(int button) {
  const SSToCTableFan& fan = m_pRoom->GetTableFan();
  if (!IsValidTableFan(fan)) return 0;
  if (button == kNegativeFanButton) {
    if (fan.byHasSpecial == 0) return 0;
    memcpy(m_byPendingFan, &fan.fSpecialRate, sizeof m_byPendingFan);
  } else if (button >= 0 && button < fan.byCount) {
    memcpy(m_byPendingFan, &fan.fRate[button], sizeof m_byPendingFan);
  } else {
    return 0;
  }
  const int launched = LaunchPendingGame();
  m_pRoom->HideFanChooser();
  return launched;
}

// A room without automatic seats sends 4202 even while a game runs.
void CSeatRules::RequestAutoSeat() {
  if (IsAutoSeatRoom() && m_pGame->IsGameRunning()) {
    Tell(kAutoSeatGameRunningText, "");
    m_pGame->SendToGame();
  } else {
    SendToServer(CMD_FIND_SEAT, ORV_SERVER_LOBBY, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, nullptr, 0);
  }
  m_pRoom->HideWaitingPanel();
}

int CSeatRules::FindTableByCondition(int type) {
  // This flag is set before the checks. OnSeatClick clears it once it selects a table.
  m_bFromFind = TRUE;
  int wanted = 0;
  int mode = 0;  // 0 exactly, 1 at least, 2 at most
  if (type >= 1 && type <= 4) {
    wanted = type;
  } else if (type >= 5 && type <= 8) {
    // Type 7 gives 3 seats wanted with "at least".
    wanted = type - 4;
    mode = 1;
  } else if (type >= 9 && type <= 12) {
    wanted = type - 8;
    mode = 2;
  } else {
    return -1;
  }
  const int seats = SeatsPerTable();
  if (wanted > seats) return -1;
  const double score = Score();
  const int count = m_pRoom->GetTableCount();
  for (int index = 0; index < count; ++index) {
    const SSToCTableStateData* table = m_pRoom->GetTable(index);
    if (table == nullptr) continue;
    // Four seats with one player give free 3. That matches type 3, type 7 and type 11.
    const int free = seats - table->byPlayerCount;
    const bool fits = mode == 0 ? free == wanted : mode == 1 ? free >= wanted : free <= wanted;
    if (!fits || table->byHasPsw != 0 || score < table->nMinScore || score > table->nMaxScore) continue;
    for (int seat = 0; seat < seats; ++seat) {
      if (table->dwUserID[seat] != kEmptySeat) continue;
      // The index is returned whatever OnSeatClick decides, even if it refuses the seat.
      OnSeatClick(static_cast<WORD>(index), static_cast<WORD>(seat), FALSE);
      return index;
    }
  }
  Tell(kNoTableFoundText, kNoTableFoundCaption);
  return -1;
}

BOOL CSeatRules::SetOwnTablePassword(const char* password) {
  // A null pointer becomes an empty text, which clears the own password. The length is counted in
  // bytes.
  const CString text(password != nullptr ? password : "");
  if (text.GetLength() > kMaxTablePassword) {
    Tell(kPasswordTooLongText, kInputErrorCaption);
    return FALSE;
  }
  m_strOwnPassword = text;
  return TRUE;
}
