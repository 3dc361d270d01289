/*
 * Loads and saves two settings files through CWinIniFile. The client manager reads four addresses
 * and ports from section Server. Every key of the server manager is listed once in
 * VisitServerKeys, which runs with KeyReader for Load and KeyWriter for Save, so both use the same
 * keys in the same order. Load then applies limits and turns seconds and minutes into
 * milliseconds, and Save divides them back. Each manager class keeps a static pointer that takes
 * an instance constructed while it is null and is cleared when that instance is destroyed.
 */
#include "base/ServerIni.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/ERString.h"
#include "base/EmRandom.h"
#include "base/ErrorLogSystem.h"
#include "base/WinIniFile.h"

// [SECTION] SClientIniMng
// [SECTION] Keys of the server settings
// [SECTION] SServerIniMng

namespace {

const char kServerIniFile[] = ".\\ServerIni";

template <typename T>
T Clamp(T v, T lo, T hi) {
  // When lo exceeds hi, values below lo give lo and all others give hi.
  return v < lo ? lo : (v > hi ? hi : v);
}

// Limits compared as unsigned, so that a negative number counts as a very
// large one.
int ClampUnsigned(int v, DWORD lo, DWORD hi) {
  // For example, -1 becomes 0xFFFFFFFF, so ClampUnsigned(-1, 1, 100) gives 100, not 1.
  return static_cast<int>(Clamp(static_cast<DWORD>(v), lo, hi));
}

// A count of seconds or minutes kept in milliseconds.
int ToMs(int v, int msPerUnit) {
  // The product is taken in 64 bits so it cannot overflow: 3 s times 1000 is 3000, while 3,000,000
  // minutes times 60000 (1.8e11) is cut to INT32_MAX.
  const int64_t ms = static_cast<int64_t>(v) * msPerUnit;
  return static_cast<int>(Clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}

// hh.mm: the hour and the hundredths. Hundredths are read to the nearest
// one below plus a hair, so that 1.15, held as 1.1499999 in a float, is
// 1 h 15 min and not 1 h 14 min.
// Truncated toward zero; huge values and NaN (a file may say "nan") stay
// in int range.
int TruncInt(double v) {
  // Only NaN compares unequal to itself.
  if (!(v == v)) return 0;
  // Limiting to ±1e9 before the cast keeps the conversion defined, and the cast drops the
  // fraction, so -1.7 becomes -1.
  return static_cast<int>(Clamp(v, -1e9, 1e9));
}

// For example, 0.1499999 times 100 is 14.99999, plus 0.001 is 15.00099, which truncates to 15.
int Hundredths(double fraction) { return TruncInt(fraction * 100.0 + 1e-3); }

void SplitHhMm(double value, int* hour, int* hundredths) {
  *hour = TruncInt(value);
  *hundredths = Hundredths(value - *hour);
}

// The inverse of SplitHhMm: 8 and 30 give 8.30.
double JoinHhMm(int hour, int minute) { return hour + minute / 100.0; }

// Once a has failed it is kept; otherwise b is the result.
HRESULT First(HRESULT a, HRESULT b) { return FAILED(a) ? a : b; }

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] SClientIniMng

SClientIniMng* SClientIniMng::m_pClientIniMng = nullptr;

SClientIniMng::SClientIniMng() : RoomPort(0), GamePort(0), ChatPort(0), DownPort(0) {
  RoomIP[0] = GameIP[0] = ChatIP[0] = DownIP[0] = '\0';
  // Only the first live instance is registered; later ones leave the pointer as it is.
  if (m_pClientIniMng == nullptr) m_pClientIniMng = this;
}

// Every member is assigned from the copy, and the copy is registered only if no instance is
// registered yet.
SClientIniMng::SClientIniMng(const SClientIniMng& other) {
  *this = other;
  if (m_pClientIniMng == nullptr) m_pClientIniMng = this;
}

SClientIniMng::~SClientIniMng() {
  // Only the registered instance clears the pointer, so destroying another instance leaves it set.
  if (m_pClientIniMng == this) m_pClientIniMng = nullptr;
}

HRESULT SClientIniMng::Load(const char* path) {
  CWinIniFile ini;
  const HRESULT hr = ini.Init(path, 1);
  // If Init fails, every field keeps its earlier value.
  if (FAILED(hr)) return hr;
  ini.LoadProfileString(RoomIP, sizeof(RoomIP), "Server", "RoomIP", "");
  ini.LoadProfileString(GameIP, sizeof(GameIP), "Server", "GameIP", "");
  ini.LoadProfileString(ChatIP, sizeof(ChatIP), "Server", "ChatIP", "");
  ini.LoadProfileString(DownIP, sizeof(DownIP), "Server", "DownIP", "");
  // A missing port key gives 0, and a missing address key gives an empty string.
  RoomPort = ini.LoadProfileInt("Server", "RoomPort", 0);
  GamePort = ini.LoadProfileInt("Server", "GamePort", 0);
  ChatPort = ini.LoadProfileInt("Server", "ChatPort", 0);
  DownPort = ini.LoadProfileInt("Server", "DownPort", 0);
  return S_OK;
}

HRESULT SClientIniMng::Save(const char* path) const {
  HRESULT hr = S_OK;
  // Every key is written even after an earlier write fails, and the result is the first failure.
  hr = First(hr, SaveProfileString("Server", "RoomIP", path, RoomIP));
  hr = First(hr, SaveProfileString("Server", "GameIP", path, GameIP));
  hr = First(hr, SaveProfileString("Server", "ChatIP", path, ChatIP));
  hr = First(hr, SaveProfileString("Server", "DownIP", path, DownIP));
  hr = First(hr, SaveProfileInt("Server", "RoomPort", path, RoomPort));
  hr = First(hr, SaveProfileInt("Server", "GamePort", path, GamePort));
  hr = First(hr, SaveProfileInt("Server", "ChatPort", path, ChatPort));
  hr = First(hr, SaveProfileInt("Server", "DownPort", path, DownPort));
  return hr;
}

// ---------------------------------------------------------------------------
// [SECTION] Keys of the server settings

namespace {

// Reads each key into its field as the file holds it (seconds, minutes);
// Load then applies the limits and units.
class KeyReader {
 public:
  explicit KeyReader(const CWinIniFile& ini) : ini_(ini) {}
  template <size_t N>
  void Text(const char* section, const char* key, char (&field)[N]) {
    ini_.LoadProfileString(field, static_cast<int>(N), section, key, "");
  }
  void Int(const char* section, const char* key, int& field, int def, int /*msPerUnit*/ = 1) {
    // The unit argument is ignored here: fields keep the file's units until Load converts them.
    field = ini_.LoadProfileInt(section, key, def);
  }
  void DWord(const char* section, const char* key, DWORD& field, DWORD def) {
    field = ini_.LoadProfileDWord(section, key, def);
  }
  void Word(const char* section, const char* key, WORD& field, WORD def) {
    // Only the low 16 bits are kept, so 70000 becomes 4464.
    field = static_cast<WORD>(ini_.LoadProfileInt(section, key, def));
  }
  void Float(const char* section, const char* key, float& field, float def) {
    field = ini_.LoadProfileFloat(section, key, def);
  }
  void HhMm(const char* section, const char* key, int& hour, int& minute, float def) {
    // The minutes are what lies beyond the limited hour, so that 50.0 is
    // 23:59.
    const double value = ini_.LoadProfileFloat(section, key, def);
    // For example, 8.45 gives 8:45, and -3.5 gives hour 0 and minutes Hundredths(-3.5), which is
    // limited to 0.
    hour = Clamp(TruncInt(value), 0, 23);
    minute = Clamp(Hundredths(value - hour), 0, 59);
  }
  void RobChg(SRobChgPoint* points, int& count) {
    const int n = ini_.LoadBoundedInt("Game", "RobChg_Num", 0, 0, SServerIniMng::kMaxRobChg);
    count = 0;
    // With no points, count stays 0, and GetNowRobNumRate then answers a flat 1.
    if (n < 1) return;
    // Point i takes RobChg_Time<i> as hh.mm, limited to 0..24, as minutes since midnight (13.30
    // gives 810 and 24.0 gives 1440). It takes its rate from RobChg_RobNum<i>, limited to 0.1..10.
    for (int i = 0; i < n; ++i) {
      char key[32];
      snprintf(key, sizeof(key), "RobChg_Time%d", i);
      const double t = Clamp(static_cast<double>(ini_.LoadProfileFloat("Game", key, 0.0f)), 0.0, 24.0);
      int hour = 0, hundredths = 0;
      SplitHhMm(t, &hour, &hundredths);
      points[i].dwTime = static_cast<DWORD>(hour * 60 + hundredths);
      snprintf(key, sizeof(key), "RobChg_RobNum%d", i);
      points[i].fRate = Clamp(ini_.LoadProfileFloat("Game", key, 0.0f), 0.1f, 10.0f);
    }
    // The first point is forced to midnight whatever the file says. A closing point at 24:00 that
    // repeats the first rate is added, so the table spans the day and joins up at midnight. With n
    // of 2, the points are 0, 1 and 2 and the count is 3.
    points[0].dwTime = 0;
    points[n].dwTime = 24 * 60;
    points[n].fRate = points[0].fRate;
    count = n + 1;
  }

 private:
  const CWinIniFile& ini_;
};

// Writes each field back in the file's units; remembers the first failure.
class KeyWriter {
 public:
  explicit KeyWriter(const char* path) : path_(path) {}
  HRESULT result() const { return hr_; }
  template <size_t N>
  void Text(const char* section, const char* key, const char (&field)[N]) {
    Keep(SaveProfileString(section, key, path_, field));
  }
  void Int(const char* section, const char* key, int field, int /*def*/, int msPerUnit = 1) {
    // Milliseconds go back to the file's unit by integer division, so 3000 ms is written as 3 and
    // any remainder is dropped.
    Keep(SaveProfileInt(section, key, path_, field / msPerUnit));
  }
  void DWord(const char* section, const char* key, DWORD field, DWORD /*def*/) {
    Keep(SaveProfileDWord(section, key, path_, field));
  }
  void Word(const char* section, const char* key, WORD field, WORD /*def*/) {
    Keep(SaveProfileInt(section, key, path_, field));
  }
  void Float(const char* section, const char* key, float field, float /*def*/) {
    Keep(SaveProfileFloat(section, key, path_, field));
  }
  void HhMm(const char* section, const char* key, int hour, int minute, float /*def*/) {
    // Written as a double, so that hundredths such as 8.30 keep both digits.
    Keep(SaveProfileDouble(section, key, path_, JoinHhMm(hour, minute)));
  }
  void RobChg(const SRobChgPoint* points, int count) {
    // The closing 24:00 point that RobChg reading appends is not written, because reading rebuilds
    // it from the first point.
    const int n = count > 0 ? count - 1 : 0;
    Keep(SaveProfileInt("Game", "RobChg_Num", path_, n));
    for (int i = 0; i < n; ++i) {
      char key[32];
      snprintf(key, sizeof(key), "RobChg_Time%d", i);
      const int minutes = static_cast<int>(points[i].dwTime);
      // For example, 810 minutes is written as JoinHhMm(13, 30), which is 13.30.
      Keep(SaveProfileDouble("Game", key, path_, JoinHhMm(minutes / 60, minutes % 60)));
      snprintf(key, sizeof(key), "RobChg_RobNum%d", i);
      Keep(SaveProfileFloat("Game", key, path_, points[i].fRate));
    }
  }

 private:
  void Keep(HRESULT hr) { hr_ = First(hr_, hr); }
  const char* path_;
  HRESULT hr_ = S_OK;
};

}  // namespace

// Every key of the settings file, in the order of reading. `S` is the
// manager, const for writing.
template <typename S, typename V>
void VisitServerKeys(S& s, V& v) {
  // The def arguments matter only when reading. A key with a unit argument (1000 or 60000) is held
  // in milliseconds after Load, and KeyWriter divides by that unit when writing.
  v.Text("Server", "IP", s.ServerIP);
  v.Int("Server", "Port", s.ServerPort, 0);
  v.Int("Server", "UseNewNet", s.UseNewNet, 0);
  v.Int("Log", "Level", s.LogLevel, 0);
  v.Int("Log", "ShowKnowErr", s.ShowKnowErr, 1);
  v.Text("MySql", "Host", s.MySqlHost);
  v.Int("MySql", "HostPort", s.MySqlHostPort, 0);
  v.Text("MySql", "User", s.MySqlUser);
  v.Text("MySql", "PassWord", s.MySqlPassWord);
  v.Text("MySql", "DbName", s.MySqlDbName);
  v.DWord("Server", "ID", s.ServerID, 0xFFFFFFFFu);
  v.Text("Ver", "PathHead", s.PathHead);
  v.Word("Ver", "BigVersion", s.BigVersion, 0);
  v.Text("Ver", "BigPath", s.BigPath);
  v.Word("Ver", "SmallVersion", s.SmallVersion, 0);
  v.Text("Ver", "SmallPath", s.SmallPath);
  v.Int("Game", "RegisterPoint", s.RegisterPoint, 0);
  v.Int("Game", "OnceLoginMaxNum", s.OnceLoginMaxNum, 8);
  v.Int("Game", "OnceLoginMinNum", s.OnceLoginMinNum, 4);
  v.Int("Game", "MaxWaitTime", s.MaxWaitTime, 3, 1000);
  v.Float("Game", "RobotRate", s.RobotRate, 1.0f);
  v.Int("Game", "InTableType", s.InTableType, 0);
  v.DWord("Game", "AutoSeatRate", s.AutoSeatRate, 1);
  v.DWord("Game", "FillRobotType", s.FillRobotType, 2);
  v.DWord("Game", "MaxRobotSeatTime", s.MaxRobotSeatTime, 120);
  v.DWord("Game", "MinRobotSeatTime", s.MinRobotSeatTime, 60);
  v.DWord("Game", "RobotSeatTimeAdd", s.RobotSeatTimeAdd, 0);
  v.Int("Game", "CheckInvalidityTime", s.CheckInvalidityTime, 1);
  v.Int("Game", "WritePointChangeLog", s.WritePointChangeLog, 1);
  v.Int("Game", "WriteUserLoginLog", s.WriteUserLoginLog, 1);
  v.Text("Game", "CloseInfo", s.CloseInfo);
  v.DWord("Game", "CloseTime", s.CloseTime, 3);
  v.Int("Game", "UseRobot", s.UseRobot, 0);
  v.Int("Game", "MAddRobotNum", s.MAddRobotNum, 1);
  v.Int("Game", "MaxRobotOlTime", s.MaxRobotOlTime, 10, 60000);
  v.Int("Game", "MinRobotOlTime", s.MinRobotOlTime, 5, 60000);
  v.Int("Game", "GameChatType", s.GameChatType, 0);
  v.Int("Game", "UniteTable", s.UniteTable, 0);
  v.Int("Game", "UniteFenMin", s.UniteFenMin, 0);
  v.Int("Game", "NPanChangeNum", s.NPanChangeNum, 0);
  v.Int("Game", "RobotEscape", s.RobotEscape, 0);
  v.Int("Game", "CheckClientShuangKai", s.CheckClientShuangKai, 0);
  v.Float("Game", "MjWenFenRate", s.MjWenFenRate, 1.0f);
  v.Text("Game", "EnterRoomMsg", s.EnterRoomMsg);
  v.Text("Game", "EnterTreeMsg", s.EnterTreeMsg);
  v.Int("Game", "ThreadNum", s.ThreadNum, 3);
  v.Int("Game", "IsUpdatePlayerNum", s.IsUpdatePlayerNum, 1);
  v.Int("Game", "DBUpdatePlayerTime", s.DBUpdatePlayerTime, 60);
  v.Int("Game", "LockRobotType", s.LockRobotType, 0);
  v.Int("Game", "OpenRobotChat", s.OpenRobotChat, 0);
  v.Int("Game", "ChatRobotRate", s.ChatRobotRate, 50);
  v.Int("Game", "ChatMaxTime", s.ChatMaxTime, 10);
  v.Int("Game", "ChatMinTime", s.ChatMinTime, 5);
  v.Int("Game", "RobotChatSound", s.RobotChatSound, 0);
  v.Int("Game", "NoRealManSeat", s.NoRealManSeat, 1);
  v.HhMm("Game", "RobSpecBeginTime", s.RobSpecBeginHour, s.RobSpecBeginMinute, 50.0f);
  v.HhMm("Game", "RobSpecEndTime", s.RobSpecEndHour, s.RobSpecEndMinute, 0.0f);
  v.Int("Game", "RobSpecSeatTimeAdd", s.RobSpecSeatTimeAdd, 3);
  v.Int("Game", "RobSpecNPanChgNum", s.RobSpecNPanChgNum, 5);
  v.Int("Game", "LanPaiType", s.LanPaiType, 2);
  v.Int("Game", "LanPaiMaxTimes", s.LanPaiMaxTimes, 100);
  v.Int("Game", "LanPaiMinTimes", s.LanPaiMinTimes, 50);
  v.Int("Game", "LanPaiNum", s.LanPaiNum, 1);
  v.Int("Game", "NNLanPaiType", s.NNLanPaiType, 2);
  v.Int("Game", "NNLanPaiMaxTimes", s.NNLanPaiMaxTimes, 100);
  v.Int("Game", "NNLanPaiMinTimes", s.NNLanPaiMinTimes, 50);
  v.Int("Game", "Dan_Time", s.Dan_Time, 0);
  v.Int("Game", "NetBar_Time", s.NetBar_Time, 600);
  v.Int("Game", "NetBar_Point", s.NetBar_Point, 0);
  v.Int("Game", "KickByPoint", s.KickByPoint, 1);
  // Reads or writes RobChg_Num and the numbered RobChg_Time and RobChg_RobNum keys of section
  // Game.
  v.RobChg(s.m_RobChg, s.m_nRobChgPoints);
  v.Int("Game", "SHWinRob_Num", s.SHWinRob_Num, 0);
  v.Int("Game", "SHWinRob_NeedTime", s.SHWinRob_NeedTime, 3, 60000);
  v.Int("Game", "CheckDBOnlineSign", s.CheckDBOnlineSign, 1);
  v.Int("Game", "UseP2PVideo", s.UseP2PVideo, 0);
}

// ---------------------------------------------------------------------------
// [SECTION] SServerIniMng

SServerIniMng* SServerIniMng::m_pServerIniMng = nullptr;

SServerIniMng::SServerIniMng() {
  ProgramFolder[0] = '\0';
  ServerIP[0] = MySqlHost[0] = MySqlUser[0] = MySqlPassWord[0] = MySqlDbName[0] = '\0';
  PathHead[0] = BigPath[0] = SmallPath[0] = '\0';
  CloseInfo[0] = EnterRoomMsg[0] = EnterTreeMsg[0] = '\0';
  // The voice texts and the rate points are zeroed before any file is read.
  memset(m_szVoiceText, 0, sizeof(m_szVoiceText));
  m_nVoiceTextNum = 0;
  memset(m_RobChg, 0, sizeof(m_RobChg));
  m_nRobChgPoints = 0;
  // The start values are what a file without any key gives.
  ServerPort = UseNewNet = LogLevel = 0;
  ShowKnowErr = 1;
  MySqlHostPort = 0;
  ServerID = 0xFFFFFFFFu;
  BigVersion = SmallVersion = 0;
  RegisterPoint = 0;
  OnceLoginMaxNum = 8;
  OnceLoginMinNum = 4;
  MaxWaitTime = 3000;
  RobotRate = 1.0f;
  InTableType = 0;
  AutoSeatRate = 1;
  FillRobotType = 2;
  MaxRobotSeatTime = 120;
  MinRobotSeatTime = 60;
  RobotSeatTimeAdd = 0;
  CheckInvalidityTime = WritePointChangeLog = WriteUserLoginLog = 1;
  CloseTime = 3;
  UseRobot = 0;
  MAddRobotNum = 0;
  MaxRobotOlTime = 10 * 60000;
  MinRobotOlTime = 5 * 60000;
  GameChatType = UniteTable = UniteFenMin = NPanChangeNum = RobotEscape = CheckClientShuangKai = 0;
  MjWenFenRate = 1.0f;
  ThreadNum = 3;
  IsUpdatePlayerNum = 1;
  DBUpdatePlayerTime = 60;
  LockRobotType = OpenRobotChat = 0;
  ChatRobotRate = 50;
  ChatMaxTime = 10;
  ChatMinTime = 5;
  RobotChatSound = 0;
  NoRealManSeat = 1;
  RobSpecBeginHour = 23;
  RobSpecBeginMinute = 59;
  RobSpecEndHour = RobSpecEndMinute = 0;
  RobSpecSeatTimeAdd = 3;
  RobSpecNPanChgNum = 5;
  LanPaiType = NNLanPaiType = 2;
  LanPaiMaxTimes = NNLanPaiMaxTimes = 100;
  LanPaiMinTimes = NNLanPaiMinTimes = 50;
  LanPaiNum = 1;
  Dan_Time = 0;
  NetBar_Time = 600;
  NetBar_Point = 0;
  KickByPoint = 1;
  SHWinRob_Num = 0;
  SHWinRob_NeedTime = 3 * 60000;
  CheckDBOnlineSign = 1;
  UseP2PVideo = 0;
  // Registers this instance only while no other is registered.
  if (m_pServerIniMng == nullptr) m_pServerIniMng = this;
}

SServerIniMng::SServerIniMng(const SServerIniMng& other) {
  *this = other;
  if (m_pServerIniMng == nullptr) m_pServerIniMng = this;
}

SServerIniMng::~SServerIniMng() {
  if (m_pServerIniMng == this) m_pServerIniMng = nullptr;
}

HRESULT SServerIniMng::Load(const char* path) {
  CWinIniFile ini;
  const HRESULT hr = ini.Init(path, 1);
  if (FAILED(hr)) return hr;
  // Both tables are loaded before the keys and use ProgramFolder as it stands, because
  // ProgramFolder is not one of the keys.
  Load_RobotChatTable();
  Load_Table_Fan();

  KeyReader reader(ini);
  VisitServerKeys(*this, reader);

  // The global takes the value as read, before any limit is applied.
  g_dwShowKnowErr = static_cast<DWORD>(ShowKnowErr);
  // These are lower bounds only: values below 8 or 4 are raised to them.
  OnceLoginMaxNum = std::max(OnceLoginMaxNum, 8);
  OnceLoginMinNum = std::max(OnceLoginMinNum, 4);
  // The limit applies in seconds before conversion, so a value of 2 becomes 3000 ms.
  MaxWaitTime = ToMs(std::max(MaxWaitTime, 3), 1000);
  RobotRate = std::max(RobotRate, 0.1f);
  AutoSeatRate = std::max<DWORD>(AutoSeatRate, 1);
  FillRobotType = Clamp<DWORD>(FillRobotType, 1, 4);
  MaxRobotSeatTime = std::max<DWORD>(MaxRobotSeatTime, 3);
  // The minimum is limited by the already limited maximum, so it never exceeds it. For example, a
  // maximum of 1 becomes 3, and a minimum of 60 then becomes 3.
  MinRobotSeatTime = Clamp<DWORD>(MinRobotSeatTime, 2, MaxRobotSeatTime);
  RobotSeatTimeAdd = std::min<DWORD>(RobotSeatTimeAdd, 3600000);
  CloseTime = Clamp<DWORD>(CloseTime, 1, 50000);
  // The value is 0 whenever UseRobot is 0. Otherwise it is limited to 1..100 as unsigned, so a
  // negative value becomes 100.
  MAddRobotNum = UseRobot == 0 ? 0 : ClampUnsigned(MAddRobotNum, 1, 100);
  // The minimum is limited to 1..500 minutes first. The maximum, compared signed, is raised to at
  // least the minimum and capped at 1000, and only then are both turned into milliseconds. For
  // example, a minimum of 600 and a maximum of 10 both end at 500 minutes, which is 30,000,000 ms.
  MinRobotOlTime = ClampUnsigned(MinRobotOlTime, 1, 500);
  MaxRobotOlTime = std::min(std::max(MaxRobotOlTime, MinRobotOlTime), 1000);
  MinRobotOlTime = ToMs(MinRobotOlTime, 60000);
  MaxRobotOlTime = ToMs(MaxRobotOlTime, 60000);
  ThreadNum = Clamp(ThreadNum, 1, 30);
  // Values 0 to 4 become 5. Because the upper bound is the whole DWORD range, a negative value
  // passes through unchanged.
  DBUpdatePlayerTime = ClampUnsigned(DBUpdatePlayerTime, 5, 0xFFFFFFFFu);
  ChatRobotRate = Clamp(ChatRobotRate, 0, 100);
  ChatMaxTime = Clamp(ChatMaxTime, 1, 100000);
  // The minimum is limited by the already limited maximum.
  ChatMinTime = Clamp(ChatMinTime, 1, ChatMaxTime);
  LanPaiType = ClampUnsigned(LanPaiType, 1, 4);
  // The maximum is raised to at least the minimum, compared unsigned. The minimum itself is not
  // limited.
  LanPaiMaxTimes = ClampUnsigned(LanPaiMaxTimes, static_cast<DWORD>(LanPaiMinTimes), 0xFFFFFFFFu);
  LanPaiNum = ClampUnsigned(LanPaiNum, 0, 10);
  NNLanPaiType = ClampUnsigned(NNLanPaiType, 1, 4);
  NNLanPaiMaxTimes = ClampUnsigned(NNLanPaiMaxTimes, static_cast<DWORD>(NNLanPaiMinTimes), 0xFFFFFFFFu);
  NetBar_Time = ClampUnsigned(NetBar_Time, 1, 0xFFFFFFFFu);
  // The value is limited to 1..1000 minutes and then converted, so 3 becomes 180000 ms.
  SHWinRob_NeedTime = ToMs(ClampUnsigned(SHWinRob_NeedTime, 1, 1000), 60000);
  return S_OK;
}

HRESULT SServerIniMng::Save(const char* path) const {
  if (path == nullptr || path[0] == '\0') return E_INVALIDARG;
  // The file holds the database password.
  if (!platform::MakeFileOwnerOnly(path)) return E_FAIL;
  KeyWriter writer(path);
  VisitServerKeys(*this, writer);
  return writer.result();
}

void SServerIniMng::Load_RobotChatTable() {
  m_RobotChat.Reset();
  // ProgramFolder is joined without a separator, so an empty folder gives a path relative to the
  // current directory.
  m_RobotChat.ReadExcelTable((std::string(ProgramFolder) + "data\\RobotChat.txt").c_str(), -1, -1);
  LoadVoiceTexts();
}

void SServerIniMng::LoadVoiceTexts() {
  // The texts are cleared first, so a missing or unreadable file leaves none.
  memset(m_szVoiceText, 0, sizeof(m_szVoiceText));
  m_nVoiceTextNum = 0;
  CWinIniFile ini;
  if (FAILED(ini.Init((std::string(ProgramFolder) + "Data\\ChatData.ini").c_str(), 1))) return;
  // Texts are kept for a count of 1 to 99 only; one past that is logged too.
  bool beyond = false;
  const int n = ini.LoadBoundedInt("Wav", "TextNumber", 0, 0, kMaxVoiceTexts, &beyond);
  if (n < 1 || beyond) return;
  // Keys are numbered from 1: Text1 to TextN go into slots 0 to N-1.
  for (int i = 0; i < n; ++i) {
    char key[32];
    snprintf(key, sizeof(key), "Text%d", i + 1);
    ini.LoadProfileString(m_szVoiceText[i], sizeof(m_szVoiceText[i]), "Wav", key, "");
  }
  m_nVoiceTextNum = n;
}

void SServerIniMng::Load_Table_Fan() {
  m_TableFan.Reset();
  m_TableFan.ReadExcelTable((std::string(ProgramFolder) + "data\\Table_Fan.txt").c_str(), -1, -1);
}

int SServerIniMng::Get_RobotChat(CString& text, DWORD& voiceIndex) const {
  voiceIndex = 0xFFFFFFFFu;
  text.Empty();
  const int rows = m_RobotChat.GetNumLines();
  // Fewer than 10 rows is treated the same as a missing file.
  if (rows < 10) {
    OutputError(kLogError, "找不到机器人聊天的配置文件data\\RobotChat.txt。或内容太少。", kServerIniFile, __LINE__);
    return 0;
  }
  // The upper end stays well before the last row, so the row after a line in parentheses still
  // exists.
  int row = RandomInRange(0, rows - 4);
  char line[256];
  m_RobotChat.Get(row, 0, line, sizeof(line), "");
  // A line in parentheses is a stage direction: the line after it is said.
  if (line[0] == '(') m_RobotChat.Get(++row, 0, line, sizeof(line), "");
  text = line;
  if (RobotChatSound != 0 && line[0] != '\0') {
    for (int k = 0; k < m_nVoiceTextNum; ++k) {
      // There is no break, so the last matching text wins. voiceIndex stays 0xFFFFFFFF when
      // nothing matches or RobotChatSound is 0.
      if (strcmp(m_szVoiceText[k], line) == 0) voiceIndex = static_cast<DWORD>(k);
    }
  }
  return 1;
}

float SServerIniMng::GetNowRobNumRate() const {
  // Fewer than two points means no table was loaded, so the rate is a flat 1.
  if (m_nRobChgPoints < 2) return 1.0f;
  SYSTEMTIME now;
  GetLocalTime(&now);
  const DWORD t = static_cast<DWORD>(now.wHour) * 60 + now.wMinute;
  for (int i = 1; i < m_nRobChgPoints; ++i) {
    const SRobChgPoint& a = m_RobChg[i - 1];
    const SRobChgPoint& b = m_RobChg[i];
    // The first point later than the current minute ends the span, and the rate is interpolated
    // from the point before it. For example, a = 0:00 at 1.0, b = 12:00 (720) at 3.0 and t = 360
    // give 1 + 2 × 360 / 720 = 2.0.
    if (b.dwTime <= t) continue;
    // A point that does not move forward in time would make span zero, so the earlier point's rate
    // is used instead.
    if (b.dwTime <= a.dwTime) return a.fRate;
    const float span = static_cast<float>(b.dwTime - a.dwTime);
    // The points are expected in increasing time, so t >= a.dwTime here;
    // an out-of-order point before t is taken as it stands.
    const float into = static_cast<float>(static_cast<int64_t>(t) - static_cast<int64_t>(a.dwTime));
    return a.fRate + (b.fRate - a.fRate) * into / span;
  }
  // Reached only when no point lies after the current minute. A table from Load ends at 1440,
  // which is above every minute of the day (at most 1439).
  return 1.0f;
}
