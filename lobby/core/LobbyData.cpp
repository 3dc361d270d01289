#include "lobby/core/LobbyData.h"

#include <cstring>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "base/WinIniFile.h"
#include "lobby/core/FaceImageLib.h"

// Global data object; nothing in this file creates it.
CLobbyData* g_pLobbyData = nullptr;

namespace {

const char kLobbyDataSource[] = ".\\LobbyData";
const char kLobbyDataConfigFile[] = "data\\LobbyCfg.ini";
const char kFaceFile[] = "Face\\Face.ini";
// Machine key whose kInstallValue holds the portable install's folder.
const char kInstallKey[] = "Software\\DMSoftware\\BlGame";
const char kInstallValue[] = "DMPath";
// Class key below HKEY_CLASSES_ROOT where the component is registered.
const char kGifClassKey[] = "CLSID\\{06ADA938-0FB0-4BC0-B19B-0A38AB17F182}";
// Appended to the program folder, which already ends with '\'.
const char kGifServerFile[] = "\\ZezadAri.dll";

// Texts of the configuration are kept to this many bytes.
constexpr int kTextLimit = 255;
// The built-in proxy listens here unless the installation says otherwise.
constexpr int kOurProxyPort = 1080;

// Stored proxy passwords: the prefix, then two hex digits a byte.
const char kObfuscatedPrefix[] = "ORVX:";
// Used cyclically by KeyByte; changing it makes stored passwords read back as different text.
const char kObfuscationKey[] = "BlGame.Lobby.Proxy";

// Mixes the key byte at the position's remainder with the low byte of index*29+7, so index 0 uses
// key[0]^7 and index 1 uses key[1]^36. The value depends only on the position, so saving and
// reading agree.
BYTE KeyByte(size_t index) {
  const size_t keyLength = sizeof kObfuscationKey - 1;
  return static_cast<BYTE>(kObfuscationKey[index % keyLength] ^ static_cast<BYTE>(index * 29u + 7u));
}

// Accepts both letter cases; -1 marks a character that is not a hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

CString LobbyDataIniText(const CWinIniFile& ini, const char* section, const char* key, int limit = kTextLimit) {
  // The buffer is larger than kTextLimit, so any cut is made after reading.
  char buffer[1024];
  ini.LoadProfileString(buffer, sizeof buffer, section, key, "");
  const CString text(buffer);
  // A double-byte character that would straddle the limit is dropped whole.
  return text.GetLength() > limit ? GetStrLeft(text, limit - 1) : text;
}

// A stored password read back, at most kTextLimit bytes.
CString IniPassword(const CWinIniFile& ini, const char* section, const char* key) {
  char buffer[1024];
  ini.LoadProfileString(buffer, sizeof buffer, section, key, "");
  // A value without the prefix comes back unchanged as a plain password.
  const CString password = RevealProxyPassword(buffer);
  return password.GetLength() > kTextLimit ? GetStrLeft(password, kTextLimit - 1) : password;
}

// A string value of a registry key, "" when the key or value is missing.
CString QueryRegistryText(HKEY root, const char* subKey, const char* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return CString();
  char buffer[512] = {};
  DWORD size = sizeof buffer - 1;
  DWORD type = REG_NONE;
  const LONG result = RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  // Any other value type, REG_EXPAND_SZ included, is treated as missing.
  if (result != ERROR_SUCCESS || type != REG_SZ) return CString();
  buffer[sizeof buffer - 1] = '\0';
  return CString(buffer);
}

// Creates the key when needed and sets one string value; failures are not
// reported (the lobby runs without the registration).
void SetRegistryText(HKEY root, const char* subKey, const char* valueName, const char* text) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  // The size counts the terminating NUL, as REG_SZ data expects.
  RegSetValueEx(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                static_cast<DWORD>(strlen(text) + 1));
  RegCloseKey(key);
}

}  // namespace

// The user ID stays all ones until a login answer sets it; half and whole sides of 0 mean the
// kinds' defaults in CFaceImageLib::SetFaces.
CLobbyData::CLobbyData()
    : m_strGameMutexName("GameMutexName_"),
      m_nLogLevel(0),
      m_nGreenVer(0),
      m_byIntroType(0),
      m_nIntroID(-1),
      m_nFaceNum(0),
      m_nFaceWidth(32),
      m_nFaceHeight(32),
      m_nSmallFaceWidth(16),
      m_nSmallFaceHeight(16),
      m_nHalfFaceWidth(0),
      m_nHalfFaceHeight(0),
      m_nWholeFaceWidth(0),
      m_nWholeFaceHeight(0),
      m_nTreeIconNum(0),
      m_nTreeIconWidth(0),
      m_nTreeIconHeight(0),
      m_dwUserID(0xFFFFFFFFu),
      m_szPswMD5(),
      m_nOpenGm(0),
      m_nOurProxyPort(kOurProxyPort),
      m_nUseProxy(0),
      m_nUseOurProxy(0),
      m_dwProxyPort(0) {}

CString GetProgramFolderOf(const char* programPath) {
  // For example, "C:\Games\Lobby.exe" gives "C:\Games\", and "Lobby.exe" gives ".\".
  if (programPath == nullptr) return CString(".\\");
  const char* last = platform::GbkFindLastChar(programPath, '\\');
  if (last == nullptr) return CString(".\\");
  return CString(programPath, static_cast<int>(last - programPath) + 1);
}

// ---------------------------------------------------------------------------
// Configuration

int LoadLobbyConfig(CLobbyData* data) {
  char path[1024] = {};
  // The buffer starts zeroed, so if no path is written the folder falls back to ".\".
  GetModuleFileName(nullptr, path, sizeof path);
  return LoadLobbyConfigFrom(data, GetProgramFolderOf(path));
}

int LoadLobbyConfigFrom(CLobbyData* data, const CString& programFolder) {
  if (data == nullptr) return 0;
  // The folder is set before any file is opened, so SaveProxyConfig can still find the lobby file
  // when loading fails.
  data->m_strProgramFolder = programFolder;
  CWinIniFile config;
  CWinIniFile face;
  const CString configPath = programFolder + kLobbyDataConfigFile;
  const CString facePath = programFolder + kFaceFile;
  // A failure in either file returns before any value is read, leaving the constructor's defaults.
  if (config.Init(configPath, 1) != 0) {
    OutputError(kLogError, kLobbyDataSource, __LINE__, "读取配置文件失败：%s", configPath.GetString());
    return 0;
  }
  if (face.Init(facePath, 1) != 0) {
    OutputError(kLogError, kLobbyDataSource, __LINE__, "读取配置文件失败：%s", facePath.GetString());
    return 0;
  }

  data->m_strOurProxyIP = LobbyDataIniText(config, "OurProxy", "ProxyIP");
  data->m_nOurProxyPort = config.LoadProfileInt("OurProxy", "ProxyPort", kOurProxyPort);
  data->m_strOurProxyUser = LobbyDataIniText(config, "OurProxy", "ProxyUser");
  data->m_strOurProxyPsw = IniPassword(config, "OurProxy", "ProxyPsw");

  data->m_nUseProxy = config.LoadProfileInt("Proxy", "UseProxy", 0);
  data->m_nUseOurProxy = config.LoadProfileInt("Proxy", "UseOurProxy", 0);
  data->m_strProxyIP = LobbyDataIniText(config, "Proxy", "ProxyIP");
  data->m_strProxyUser = LobbyDataIniText(config, "Proxy", "ProxyUser");
  data->m_strProxyPsw = IniPassword(config, "Proxy", "ProxyPsw");
  data->m_dwProxyPort = config.LoadProfileDWord("Proxy", "ProxyPort", 0);
  data->m_nLogLevel = config.LoadProfileInt("Log", "Level", 0);
  data->m_nGreenVer = config.LoadProfileInt("Game", "GreenVer", 0);
  // Only the low 8 bits of the configured value are kept.
  data->m_byIntroType = static_cast<BYTE>(config.LoadProfileInt("Game", "IntroducerType", 0));
  data->m_nIntroID = config.LoadProfileInt("Game", "IntroducerID", -1);
  data->m_nOpenGm = config.LoadProfileInt("GameCfg", "OpenGm", 0);

  // Every face is loaded before the login: their count and sizes are
  // bounded here.
  data->m_nFaceNum = face.LoadBoundedInt("Face", "FaceNum", 0, 0, CFaceImageLib::kMaxFaces);
  // Each side key with the default that matches the constructor; all are bounded to
  // 0..kMaxFaceSide, where 0 stands for the kind's default size.
  const struct {
    const char* key;
    int def;
    int* value;
  } sides[] = {
      {"FaceWidth", 32, &data->m_nFaceWidth},           {"FaceHeight", 32, &data->m_nFaceHeight},
      {"SmallFaceWidth", 16, &data->m_nSmallFaceWidth}, {"SmallFaceHeight", 16, &data->m_nSmallFaceHeight},
      {"HalfFaceWidth", 0, &data->m_nHalfFaceWidth},    {"HalfFaceHeight", 0, &data->m_nHalfFaceHeight},
      {"WholeFaceWidth", 0, &data->m_nWholeFaceWidth},  {"WholeFaceHeight", 0, &data->m_nWholeFaceHeight},
  };
  for (const auto& side : sides)
    *side.value = face.LoadBoundedInt("Face", side.key, side.def, 0, CFaceImageLib::kMaxFaceSide);
  const CString faceFolder = programFolder + "Face\\";
  // Each prefix is the face folder plus the configured value; GetFaceFile then appends the number
  // and ".bmp".
  data->m_strFacePath = faceFolder + LobbyDataIniText(face, "Face", "FacePath");
  data->m_strSmallFacePath = faceFolder + LobbyDataIniText(face, "Face", "SmallFacePath");
  data->m_strHalfFacePath = faceFolder + LobbyDataIniText(face, "Face", "HalfFacePath");
  data->m_strWholeFacePath = faceFolder + LobbyDataIniText(face, "Face", "WholeFacePath");
  return 1;
}

int SaveProxyConfig(CLobbyData* data) {
  if (data == nullptr) return 0;
  const CString path = data->m_strProgramFolder + kLobbyDataConfigFile;
  // The file holds the proxy password: owner only, before it is written.
  if (!platform::MakeFileOwnerOnly(path.str())) {
    OutputError(kLogError, kLobbyDataSource, __LINE__, "无法写入配置文件：%s", path.GetString());
    return 0;
  }
  CString port;
  // Written as unsigned decimal text, read back by LoadProfileDWord.
  port.Format("%u", data->m_dwProxyPort);
  const CString password = ObfuscateProxyPassword(data->m_strProxyPsw);
  // The && chain stops at the first failed write, so the later keys are left as they were and only
  // one error line is written.
  const bool ok = SaveProfileInt("Proxy", "UseProxy", path, data->m_nUseProxy) == 0 &&
                  SaveProfileInt("Proxy", "UseOurProxy", path, data->m_nUseOurProxy) == 0 &&
                  SaveProfileString("Proxy", "ProxyIP", path, data->m_strProxyIP) == 0 &&
                  SaveProfileString("Proxy", "ProxyUser", path, data->m_strProxyUser) == 0 &&
                  SaveProfileString("Proxy", "ProxyPsw", path, password) == 0 &&
                  SaveProfileString("Proxy", "ProxyPort", path, port) == 0;
  if (!ok) OutputError(kLogError, kLobbyDataSource, __LINE__, "无法写入配置文件：%s", path.GetString());
  return ok ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Registry

int UpdateInstallPathRegistry(CLobbyData* data) {
  // A null object or a non-portable install returns 1 without touching the registry.
  if (data == nullptr || data->m_nGreenVer == 0) return 1;
  const CString& folder = data->m_strProgramFolder;
  if (folder.IsEmpty()) return 0;
  // Written only when the folder differs, ignoring letter case, so an unchanged install writes
  // nothing.
  if (QueryRegistryText(HKEY_LOCAL_MACHINE, kInstallKey, kInstallValue).CompareNoCase(folder) != 0)
    SetRegistryText(HKEY_LOCAL_MACHINE, kInstallKey, kInstallValue, folder);
  const CString serverKey = CString(kGifClassKey) + "\\InprocServer32";
  // Compares the key's default value, the registered server file, with the file beside this
  // program.
  if (QueryRegistryText(HKEY_CLASSES_ROOT, serverKey, nullptr).CompareNoCase(folder + kGifServerFile) != 0)
    RegisterGifAnimatorServer(folder);
  return 1;
}

// Each value goes through SetRegistryText, so a failed write is skipped silently and the rest are
// still written.
void RegisterGifAnimatorServer(const CString& folder) {
  const CString base = CString(kGifClassKey) + "\\";
  const CString server = folder + kGifServerFile;
  SetRegistryText(HKEY_CLASSES_ROOT, base + "Control", nullptr, "");
  SetRegistryText(HKEY_CLASSES_ROOT, base + "InprocServer32", nullptr, server);
  SetRegistryText(HKEY_CLASSES_ROOT, base + "InprocServer32", "ThreadingModel", "Apartment");
  SetRegistryText(HKEY_CLASSES_ROOT, base + "ProgID", nullptr, "ZezadAri.GifAnimator.1");
  SetRegistryText(HKEY_CLASSES_ROOT, base + "Programmable", nullptr, "");
  SetRegistryText(HKEY_CLASSES_ROOT, base + "ToolboxBitmap32", nullptr, server + ", 102");
  SetRegistryText(HKEY_CLASSES_ROOT, base + "TypeLib", nullptr, "{710993A2-4F87-41D7-B6FE-F5A20368465F}");
  SetRegistryText(HKEY_CLASSES_ROOT, base + "Version", nullptr, "1.0");
  SetRegistryText(HKEY_CLASSES_ROOT, base + "VersionIndependentProgID", nullptr, "ZezadAri.GifAnimator");
}

// ---------------------------------------------------------------------------
// Proxy passwords

CString ObfuscateProxyPassword(const char* password) {
  // An empty password is stored as empty text, which reads back as an empty plain password.
  if (password == nullptr || password[0] == '\0') return CString();
  static const char kHex[] = "0123456789ABCDEF";
  CString stored(kObfuscatedPrefix);
  for (size_t i = 0; password[i] != '\0'; ++i) {
    // Each byte is XORed with KeyByte(i) and written as two uppercase hex digits: byte 0x41 with
    // key byte 0x07 gives 0x46, stored as "46".
    const BYTE mixed = static_cast<BYTE>(static_cast<BYTE>(password[i]) ^ KeyByte(i));
    stored += kHex[mixed >> 4];
    stored += kHex[mixed & 0x0F];
  }
  return stored;
}

CString RevealProxyPassword(const char* stored) {
  if (stored == nullptr) return CString();
  const size_t prefix = sizeof kObfuscatedPrefix - 1;
  // Text without the prefix is taken as a plain password typed by hand.
  if (strncmp(stored, kObfuscatedPrefix, prefix) != 0) return CString(stored);
  const char* digits = stored + prefix;
  const size_t count = strlen(digits);
  // An empty or odd count of digits cannot be whole bytes, so the text is returned as a plain
  // password.
  if (count == 0 || count % 2 != 0) return CString(stored);
  CString password;
  for (size_t i = 0; i < count / 2; ++i) {
    const int high = HexDigit(digits[2 * i]);
    const int low = HexDigit(digits[2 * i + 1]);
    // One bad digit makes the whole stored text a plain password, not a partly decoded one.
    if (high < 0 || low < 0) return CString(stored);
    const char c = static_cast<char>((high << 4 | low) ^ KeyByte(i));
    // A NUL would cut the password short: the value was never ours.
    if (c == '\0') return CString(stored);
    password += c;
  }
  return password;
}
