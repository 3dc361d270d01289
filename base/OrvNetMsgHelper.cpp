/*
 * Maps login and register result codes and game ids to user-visible texts, keeps the web host that
 * the membership result text links to, counts game results, reads the adapter address as a number,
 * fills a room's fan options from the server settings' fan table, and gives the peer-to-peer
 * records and packet buffers their start values. SetWebHost stores the host and rebuilds the
 * membership text in one static buffer. The pointer GetLoginReturnErrorCode returns for -2155
 * therefore always shows the host that was set last.
 */
#include "base/OrvNetMsgHelper.h"

#include <cstring>
#include <new>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "base/OrvNetMsgStruct.h"
#include "base/ServerIni.h"

// [SECTION] Result texts
// [SECTION] Games and counts
// [SECTION] Fan settings
// [SECTION] Peer-to-peer records

// ---------------------------------------------------------------------------
// [SECTION] Result texts

const char kPayPagePath[] = "pay.do?para=1";

namespace {

// The membership text: a link ('$' ... "||") to the payment page.
const char kVipPrefix[] = "$该房间为会员专区，请您充值。||";

// Holds at most 255 bytes plus the terminator. The membership buffer below is sized for the
// prefix, this whole field and the path, terminators included, so all three parts fit whole.
char g_szWebHost[256] = "";
// As composed for the empty host, so that it holds before any setting.
char g_szVipText[sizeof(kVipPrefix) + sizeof(g_szWebHost) + sizeof(kPayPagePath)] =
    "$该房间为会员专区，请您充值。||pay.do?para=1";

void ComposeVipText() {
  // Emptied first because the parts are appended; without it a second SetWebHost would append to
  // the previous text.
  g_szVipText[0] = '\0';
  ORV_SafeStrCat(g_szVipText, sizeof(g_szVipText), kVipPrefix);
  ORV_SafeStrCat(g_szVipText, sizeof(g_szVipText), g_szWebHost);
  ORV_SafeStrCat(g_szVipText, sizeof(g_szVipText), kPayPagePath);
}

}  // namespace

void SetWebHost(const char* host) {
  // A null host is taken as empty, which leaves the text with the bare page path after the prefix.
  ORV_SafeStrCpy(g_szWebHost, sizeof(g_szWebHost), host != nullptr ? host : "");
  ComposeVipText();
}

const char* GetWebHost() { return g_szWebHost; }

const char* GetLoginReturnErrorCode(SHORT code) {
  switch (code) {
    case -9999:
      return "VIP用户请冲值！";
    case -3010:
      return "该帐号被封停！";
    case -3008:
    case -3007:
    case -3006:
      return "该角色正在使用中！";
    case -3004:
      return "用户不存在！";
    case -3003:
    case -3002:
      return "密码错误！";
    case -2307:
      return "竞技模式不能旁观！";
    case -2306:
      return "玩家不允许旁观或玩家已经离开！";
    case -2305:
      return "您的分数太少了！不能在该房间进行游戏！";
    case -2304:
      return "您要坐的位置已经有人坐下！请另选位置！";
    case -2155:
      // This is the one result that is not a literal. It returns the shared buffer, which a later
      // SetWebHost rewrites in place.
      return g_szVipText;
    case -2134:
    case -2133:
      return "碧澜苑游戏正在运行中！";
    case -2104:
      return "请到适合您当前功力的功夫区修炼。";
    case -2004:
    case -1003:
      return "重复登录。";
    case -1111:
      return "客户端版本不匹配。";
    case -1004:
      return "用户名超长,或者不合法。";
    default:
      return "未定义错误。";
  }
}

const char* GetRegisterReturnErrorCode(SHORT code) {
  switch (code) {
    case -3001:
      return "用户名已经存在";
    case -1004:
      return "服务器忙请稍候再试";
    case -1003:
    case -1002:
      return "重复注册";
    default:
      return "未定义错误";
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Games and counts

const char* GetGameNameByID(WORD gameId) {
  switch (gameId) {
    case 1001:
      return "徐州麻将";
    case 1002:
      return "大众麻将";
    case 1003:
      return "竞技麻将";
    case 1004:
      return "温州台炮麻将";
    case 2001:
    case 2010:  // played by other rules, shown under the same name
      return "跑得快";
    case 2002:
      return "斗地主";
    case 2003:
      return "双扣";
    case 2004:
      return "百变双扣";
    case 2005:
      return "关牌";
    case 2006:
      return "千变双扣";
    case 2007:
      return "二人百变双扣";
    case 2008:
      return "牛牛";
    case 2009:
      return "梭哈";
    default:
      return "未命名游戏";
  }
}

// 2010 counts as valid; GetGameNameByID gives it the same name as 2001.
int IsGameIDValid(WORD gameId) { return ((gameId >= 1001 && gameId <= 1004) || (gameId >= 2001 && gameId <= 2010)) ? 1 : 0; }

// Integer division truncates toward zero: 899 experience shows as 2, and 299 shows as 0.
int GetShowExp(int experience) { return experience / 300; }

void ChangePointByType(BYTE result, int& games, int& wins, int& losses, int& draws, int& breaks) {
  // Every call counts one game, whatever the result; an unknown result changes only the game
  // count.
  ++games;
  switch (result) {
    case 1:
      ++wins;
      break;
    case 2:
      ++losses;
      break;
    case 3:
      ++draws;
      break;
    case 4:
      ++breaks;
      break;
    case 5:
      // Result 5 adds a win and a second game, so one call raises games by two.
      ++wins;
      ++games;
      break;
    default:
      break;
  }
}

LONGLONG GetMyMacAddress() {
  BYTE address[6];
  // A failed read gives 0, the same value as having no adapter.
  if (!platform::GetAdapterAddress(address)) return 0;
  // The address field read as a little-endian number: the six bytes low,
  // the two unused bytes of the field (zero) above them.
  uint64_t value = 0;
  // Bytes 00 11 22 33 44 55 yield 0x554433221100: address[5] lands in the highest of the 48 bits
  // and address[0] in the lowest.
  for (int i = 5; i >= 0; --i) value = (value << 8) | address[i];
  return static_cast<LONGLONG>(value);
}

// ---------------------------------------------------------------------------
// [SECTION] Fan settings

namespace {

// One fan entry: three cells of the fan table.
struct FanCells {
  int id;
  float rate;
  int value;
};

// Missing cells fall back to the defaults: -1 for the id and value, and 0.0 for the rate.
// UsableRate rejects that rate, so a short row ends the entries.
FanCells ReadFanCells(const CExcelTextTable& table, int row, int col) {
  FanCells c;
  table.Get(row, col, c.id, -1);
  table.Get(row, col + 1, c.rate, 0.0f);
  table.Get(row, col + 2, c.value, -1);
  return c;
}

bool UsableRate(float rate) { return rate >= 0.001f && rate <= 100.0f; }

}  // namespace

int GetSToCTableFan(WORD gameId, BYTE kind, SSToCTableFan& fan) {
  const SServerIniMng* settings = SServerIniMng::m_pServerIniMng;
  // Without server settings, fan is left untouched and 0 comes back.
  if (settings == nullptr) return 0;
  fan.Clear();
  fan.byCount = 0;
  const CExcelTextTable& table = settings->GetTableFan();
  const int rows = table.GetNumLines();
  // Fewer than three lines is logged. Fewer than two (no game row at all) also returns 0, with fan
  // already cleared.
  if (rows < 3) OutputError(kLogError, "GetSToCTableFan 数据表有问题，行数太少！", ".\\OrvNetMsgStruct", __LINE__);
  if (rows < 2) return 0;
  int row = -1;
  // Row 0 is the header. The first row whose column 0 equals the game id is used, and later rows
  // with the same id are ignored.
  for (int r = 1; r < rows && row < 0; ++r) {
    int id = -1;
    table.Get(r, 0, id, -1);
    if (id == gameId) row = r;
  }
  if (row < 0) return 0;

  // Column of the first entry: 5 for kind 2, after its special entry at
  // 2; 26 for every other kind.
  int col = 26;
  if (kind == 2) {
    const FanCells special = ReadFanCells(table, row, 2);
    // The special entry is taken only when its rate lies within 0.001 to 100; otherwise
    // byHasSpecial stays 0 from Clear. Either way, the entries of kind 2 start at column 5.
    if (UsableRate(special.rate)) {
      fan.byHasSpecial = 1;
      fan.dwSpecialID = static_cast<DWORD>(special.id);
      fan.fSpecialRate = special.rate;
      fan.dwSpecialValue = static_cast<DWORD>(special.value);
    }
    col = 5;
  }
  // Entry i occupies columns col+3i to col+3i+2, so for i = 6 kind 2 reads 23-25 and other kinds
  // read 44-46. The first unusable rate stops the list, so byCount counts only the leading usable
  // entries.
  for (int i = 0; i < SSToCTableFan::kMaxEntries; ++i, col += 3) {
    const FanCells entry = ReadFanCells(table, row, col);
    if (!UsableRate(entry.rate)) break;
    fan.dwID[i] = static_cast<DWORD>(entry.id);
    fan.fRate[i] = entry.rate;
    fan.dwValue[i] = static_cast<DWORD>(entry.value);
    fan.byCount = static_cast<BYTE>(i + 1);
  }
  if (fan.byCount == 0) OutputError(kLogError, "GetSToCTableFan 数据表有问题，列数太少！", ".\\OrvNetMsgStruct", __LINE__);
  // 1 means the game's row was found, even when no entry was usable.
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Peer-to-peer records

void P2P_PK_HEADER::Clear() {
  wKind = 0;
  wParam1 = wParam2 = wParam3 = 0xFFFF;
  dwValue1 = dwValue2 = 0xFFFFFFFFu;
  dwValue3 = 0;
}

// Zeroes every text and number in one pass.
void SP2P_Candidate::Clear() { memset(this, 0, sizeof(*this)); }

void SP2P_Candidate::SafeStr() {
  // Forcing the last byte of each text keeps later string reads inside the field; a full 10-byte
  // text becomes 9 characters.
  szText0[sizeof(szText0) - 1] = '\0';
  szText1[sizeof(szText1) - 1] = '\0';
  szText2[sizeof(szText2) - 1] = '\0';
  szText3[sizeof(szText3) - 1] = '\0';
  szText4[sizeof(szText4) - 1] = '\0';
  szText5[sizeof(szText5) - 1] = '\0';
  szText6[sizeof(szText6) - 1] = '\0';
}

char* CreateP2PPack() {
  // The nothrow form yields null instead of throwing, and that null is passed on to the caller.
  char* packet = new (std::nothrow) char[kP2PPackSize];
  if (packet == nullptr) return nullptr;
  // All 400 bytes are zeroed, then the first 20 take the header's start values.
  memset(packet, 0, kP2PPackSize);
  const P2P_PK_HEADER header;
  memcpy(packet, &header, sizeof(header));
  return packet;
}

bool DestroyP2PPack(char*& packet) {
  // delete[] on a null pointer does nothing, and the pointer is reset, so a second call on the
  // same pointer does nothing either.
  delete[] packet;
  packet = nullptr;
  return true;
}
