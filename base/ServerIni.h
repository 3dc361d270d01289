// Settings of the programs around the system: a client's server addresses
// (SClientIniMng) and a game server's configuration (SServerIniMng): its
// address and id, the database connection, version and download paths, and
// the switches and rates that steer the robots it seats at tables, with
// the fan table, the robot chat lines and the voice texts.
//
// The first object of each class that is constructed becomes the process's
// instance (m_pClientIniMng, m_pServerIniMng) until that object goes; a
// copy never takes the place of the live instance.
//
// The server settings hold the database password: Save writes the file for
// its owner only, and nothing here logs a value.
#pragma once

#include "base/ExcelTextTable.h"
#include "platform/core/core.h"

class SClientIniMng {
 public:
  SClientIniMng();
  SClientIniMng(const SClientIniMng& other);
  SClientIniMng& operator=(const SClientIniMng& other) = default;
  virtual ~SClientIniMng();

  // Reads [Server]: 0, or the INI reader's code (nothing changes then).
  HRESULT Load(const char* path);
  // Writes every key; 0, or 0x80004005 when a key cannot be written.
  HRESULT Save(const char* path) const;

  static SClientIniMng* m_pClientIniMng;

  char RoomIP[256];
  char GameIP[256];
  char ChatIP[256];
  char DownIP[256];
  int RoomPort;
  int GamePort;
  int ChatPort;
  int DownPort;
};

// One point of the robot-rate schedule.
struct SRobChgPoint {
  DWORD dwTime;  // minutes after midnight
  float fRate;
};

class SServerIniMng {
 public:
  static constexpr int kMaxVoiceTexts = 99;
  static constexpr int kMaxRobChg = 10;  // points read; the schedule adds one

  SServerIniMng();
  SServerIniMng(const SServerIniMng& other);
  SServerIniMng& operator=(const SServerIniMng& other) = default;
  virtual ~SServerIniMng();

  // Reads the settings file, the chat table and voice texts and the fan
  // table: 0, or the INI reader's code (nothing is loaded then).
  HRESULT Load(const char* path);
  // Writes every key of the settings file, creating it for its owner only;
  // 0, or 0x80004005 when the file or a key cannot be written.
  HRESULT Save(const char* path) const;

  // Reload one table from its file below the program folder; a missing
  // file leaves it empty.
  void Load_RobotChatTable();
  void Load_Table_Fan();

  // A chat line for a robot and its voice index (0xFFFFFFFF: none); 1, or
  // 0 when the chat table is missing or too short.
  int Get_RobotChat(CString& text, DWORD& voiceIndex) const;
  // The robot rate for the present local time; 1.0 without schedule.
  float GetNowRobNumRate() const;

  const CExcelTextTable& GetTableFan() const { return m_TableFan; }
  const CExcelTextTable& GetRobotChatTable() const { return m_RobotChat; }
  int GetVoiceTextCount() const { return m_nVoiceTextNum; }
  const char* GetVoiceText(int i) const { return (i >= 0 && i < m_nVoiceTextNum) ? m_szVoiceText[i] : ""; }
  int GetRobChgPointCount() const { return m_nRobChgPoints; }
  const SRobChgPoint& GetRobChgPoint(int i) const { return m_RobChg[i]; }

  static SServerIniMng* m_pServerIniMng;

  // Set by the owning program before Load ("" is the current folder);
  // ends with a separator.
  char ProgramFolder[MAX_PATH];

  // [Server], [Log], [MySql], [Ver]
  char ServerIP[256];
  int ServerPort;
  int UseNewNet;
  int LogLevel;
  int ShowKnowErr;
  char MySqlHost[256];
  int MySqlHostPort;
  char MySqlUser[256];
  char MySqlPassWord[256];
  char MySqlDbName[256];
  DWORD ServerID;
  char PathHead[256];
  WORD BigVersion;
  char BigPath[256];
  WORD SmallVersion;
  char SmallPath[256];

  // [Game]; times marked ms are read in seconds or minutes.
  int RegisterPoint;
  int OnceLoginMaxNum;
  int OnceLoginMinNum;
  int MaxWaitTime;  // ms
  float RobotRate;
  int InTableType;
  DWORD AutoSeatRate;
  DWORD FillRobotType;
  DWORD MaxRobotSeatTime;
  DWORD MinRobotSeatTime;
  DWORD RobotSeatTimeAdd;
  int CheckInvalidityTime;
  int WritePointChangeLog;
  int WriteUserLoginLog;
  char CloseInfo[512];
  DWORD CloseTime;
  int UseRobot;
  int MAddRobotNum;
  int MaxRobotOlTime;  // ms
  int MinRobotOlTime;  // ms
  int GameChatType;
  int UniteTable;
  int UniteFenMin;
  int NPanChangeNum;
  int RobotEscape;
  int CheckClientShuangKai;
  float MjWenFenRate;
  char EnterRoomMsg[512];
  char EnterTreeMsg[512];
  int ThreadNum;
  int IsUpdatePlayerNum;
  int DBUpdatePlayerTime;
  int LockRobotType;
  int OpenRobotChat;
  int ChatRobotRate;
  int ChatMaxTime;
  int ChatMinTime;
  int RobotChatSound;
  int NoRealManSeat;
  int RobSpecBeginHour;
  int RobSpecBeginMinute;
  int RobSpecEndHour;
  int RobSpecEndMinute;
  int RobSpecSeatTimeAdd;
  int RobSpecNPanChgNum;
  int LanPaiType;
  int LanPaiMaxTimes;
  int LanPaiMinTimes;
  int LanPaiNum;
  int NNLanPaiType;
  int NNLanPaiMaxTimes;
  int NNLanPaiMinTimes;
  int Dan_Time;
  int NetBar_Time;
  int NetBar_Point;
  int KickByPoint;
  int SHWinRob_Num;
  int SHWinRob_NeedTime;  // ms
  int CheckDBOnlineSign;
  int UseP2PVideo;

 private:
  // Reads or writes every key of the settings file.
  template <typename S, typename V>
  friend void VisitServerKeys(S& s, V& v);
  void LoadVoiceTexts();

  CExcelTextTable m_RobotChat;
  CExcelTextTable m_TableFan;
  char m_szVoiceText[kMaxVoiceTexts][256];
  int m_nVoiceTextNum;
  SRobChgPoint m_RobChg[kMaxRobChg + 1];
  int m_nRobChgPoints;  // 0, or RobChg_Num + 1
};
