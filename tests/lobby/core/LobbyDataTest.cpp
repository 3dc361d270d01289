// The lobby configuration: reading both files, writing the proxy choice
// back (owner-only file, obfuscated password, plain passwords still read),
// the install-path registration, and the face index rules.
#include "lobby/core/LobbyData.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "lobby/core/FaceImageLib.h"
#include "tests/support/LogWatch.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::ReadFile;
using orvtest::TempDir;
using orvtest::WriteFile;

// A program folder with the two configuration files.
class LobbyConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "data");
    std::filesystem::create_directories(dir_ / "Face");
    // The folder in backslash form with a trailing separator, the form LoadLobbyConfigFrom joins
    // "data\\LobbyCfg.ini" and "Face\\..." onto, as the expected face paths below show.
    folder_ = platform::ToSystemPath(dir_.path()) + "\\";
  }

  // Writes the program's configuration file under data/, overwriting any earlier text.
  void WriteConfig(const std::string& text) { WriteFile(dir_ / "data/LobbyCfg.ini", text); }
  void WriteFaces(const std::string& text) { WriteFile(dir_ / "Face/Face.ini", text); }
  // Returns only the permission bits of the file below the temporary folder, for example 0600, or
  // -1 when stat cannot find it.
  int Mode(const std::string& name) {
    struct stat st {};
    return stat((dir_ / name).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  }

  TempDir dir_;
  CString folder_;
  CLobbyData data_;
};

TEST_F(LobbyConfig, ReadsBothFiles) {
  WriteConfig(
      "[Proxy]\nUseProxy=1\nUseOurProxy=0\nProxyIP=10.0.0.8\nProxyUser=代理用户\nProxyPsw=plain secret\n"
      "ProxyPort=4294967295\n[Log]\nLevel=3\n[Game]\nGreenVer=1\nIntroducerType=300\nIntroducerID=77\n"
      "[GameCfg]\nOpenGm=1\n[OurProxy]\nProxyIP=192.168.1.1\nProxyUser=our\n");
  WriteFaces("[Face]\nFaceNum=5\nFaceWidth=40\nSmallFaceWidth=20\nHalfFaceWidth=100\nFacePath=Big\\\nHalfFacePath=Half\\h\n");
  // Returns 1 only when both files were read; the keys below cover every section the loader reads.
  ASSERT_EQ(LoadLobbyConfigFrom(&data_, folder_), 1);
  EXPECT_EQ(data_.m_nUseProxy, 1);
  EXPECT_EQ(data_.m_strProxyIP, "10.0.0.8");
  EXPECT_EQ(data_.m_strProxyUser, "代理用户");
  EXPECT_EQ(data_.m_strProxyPsw, "plain secret");
  // The port is kept unsigned, so the largest 32-bit value survives unchanged.
  EXPECT_EQ(data_.m_dwProxyPort, 4294967295u);
  EXPECT_EQ(data_.m_nLogLevel, 3);
  EXPECT_EQ(data_.m_nGreenVer, 1);
  // Only the low byte of the introducer type is kept: 300 & 0xFF is 44.
  EXPECT_EQ(data_.m_byIntroType, 300 & 0xFF);
  EXPECT_EQ(data_.m_nIntroID, 77);
  EXPECT_EQ(data_.m_nOpenGm, 1);
  EXPECT_EQ(data_.m_strOurProxyIP, "192.168.1.1");
  // No ProxyPort in [OurProxy], so the default of 1080 stays.
  EXPECT_EQ(data_.m_nOurProxyPort, 1080);
  EXPECT_EQ(data_.m_strOurProxyUser, "our");
  EXPECT_EQ(data_.m_nFaceNum, 5);
  EXPECT_EQ(data_.m_nFaceWidth, 40);
  // FaceHeight is absent and keeps its default of 32; it is not derived from FaceWidth.
  EXPECT_EQ(data_.m_nFaceHeight, 32);
  EXPECT_EQ(data_.m_nSmallFaceWidth, 20);
  EXPECT_EQ(data_.m_nSmallFaceHeight, 16);
  EXPECT_EQ(data_.m_strFacePath, folder_ + "Face\\Big\\");
  // Without SmallFacePath the small faces come from the Face folder itself.
  EXPECT_EQ(data_.m_strSmallFacePath, folder_ + "Face\\");
  // Paths are appended as given: no separator is added after "Half\\h".
  EXPECT_EQ(data_.m_strHalfFacePath, folder_ + "Face\\Half\\h");
  EXPECT_EQ(data_.m_nTreeIconNum, 0);
}

TEST_F(LobbyConfig, DefaultsOfEmptyFiles) {
  WriteConfig("");
  WriteFaces("");
  ASSERT_EQ(LoadLobbyConfigFrom(&data_, folder_), 1);
  // Empty files leave every field at its default; the introducer id's default is -1, not 0.
  EXPECT_EQ(data_.m_nIntroID, -1);
  EXPECT_EQ(data_.m_nUseProxy, 0);
  EXPECT_EQ(data_.m_dwProxyPort, 0u);
  EXPECT_EQ(data_.m_nFaceNum, 0);
  EXPECT_EQ(data_.m_nFaceWidth, 32);
  EXPECT_EQ(data_.m_nSmallFaceHeight, 16);
  EXPECT_EQ(data_.m_nHalfFaceWidth, 0);
  EXPECT_EQ(data_.m_nOurProxyPort, 1080);
}

TEST_F(LobbyConfig, FaceCountAndSizesAreBoundedWithOneLogLine) {
  struct Case {
    const char* key;
    const char* value;
    int CLobbyData::*field;
    int expected;
    int logged;
  };
  // The cases imply a limit of 1000 faces and 256 pixels a side, because those values pass without
  // a log line.
  const int faces = CFaceImageLib::kMaxFaces, side = CFaceImageLib::kMaxFaceSide;
  const Case cases[] = {
      {"FaceNum", "0", &CLobbyData::m_nFaceNum, 0, 0},
      {"FaceNum", "1000", &CLobbyData::m_nFaceNum, faces, 0},
      {"FaceNum", "1001", &CLobbyData::m_nFaceNum, faces, 1},
      {"FaceNum", "2000000000", &CLobbyData::m_nFaceNum, faces, 1},
      {"FaceNum", "-1", &CLobbyData::m_nFaceNum, 0, 1},
      {"FaceNum", "-2147483648", &CLobbyData::m_nFaceNum, 0, 1},
      {"FaceWidth", "256", &CLobbyData::m_nFaceWidth, side, 0},
      {"FaceWidth", "32767", &CLobbyData::m_nFaceWidth, side, 1},
      {"FaceHeight", "2048", &CLobbyData::m_nFaceHeight, side, 1},
      {"FaceHeight", "-2147483648", &CLobbyData::m_nFaceHeight, 0, 1},
      {"SmallFaceWidth", "2000000000", &CLobbyData::m_nSmallFaceWidth, side, 1},
      {"SmallFaceHeight", "-1", &CLobbyData::m_nSmallFaceHeight, 0, 1},
      {"HalfFaceWidth", "257", &CLobbyData::m_nHalfFaceWidth, side, 1},
      {"HalfFaceHeight", "130", &CLobbyData::m_nHalfFaceHeight, 130, 0},
      {"WholeFaceWidth", "2147483647", &CLobbyData::m_nWholeFaceWidth, side, 1},
      {"WholeFaceHeight", "0", &CLobbyData::m_nWholeFaceHeight, 0, 0},
  };
  // The configuration file is only needed so that loading succeeds; every case rewrites the face
  // file alone.
  WriteConfig("");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    WriteFaces(std::string("[Face]\n") + c.key + "=" + c.value + "\n");
    // A fresh watcher and a fresh CLobbyData in each case keep the log count and the fields from
    // carrying over between cases.
    orvtest::LogWatch log;
    CLobbyData data;
    ASSERT_EQ(LoadLobbyConfigFrom(&data, folder_), 1);
    EXPECT_EQ(data.*c.field, c.expected);
    // Exactly one [Face] log line for each value that is clamped; 0 and values within the limit
    // are not logged.
    EXPECT_EQ(log.Count("中[Face]"), c.logged);
  }
}

TEST_F(LobbyConfig, EitherFileMissingStopsTheLobby) {
  WriteConfig("[Log]\nLevel=2\n");
  // The face file is missing, so loading fails, and the level from the configuration file is not
  // applied: it stays at the fresh object's 0.
  EXPECT_EQ(LoadLobbyConfigFrom(&data_, folder_), 0);
  EXPECT_EQ(data_.m_nLogLevel, 0);
  std::filesystem::remove(dir_ / "data/LobbyCfg.ini");
  WriteFaces("");
  EXPECT_EQ(LoadLobbyConfigFrom(&data_, folder_), 0);
  // A null destination is refused with 0 instead of being written through.
  EXPECT_EQ(LoadLobbyConfigFrom(nullptr, folder_), 0);
}

TEST(LobbyData, ProgramFolderOfAPath) {
  // The folder runs up to and including the last separator; with no separator, or a null path, it
  // is the current folder ".\\".
  EXPECT_EQ(GetProgramFolderOf("\\home\\u\\game\\OrvLobby"), "\\home\\u\\game\\");
  EXPECT_EQ(GetProgramFolderOf("OrvLobby"), ".\\");
  EXPECT_EQ(GetProgramFolderOf(nullptr), ".\\");
  // The second byte of "\x95\x5C" is no separator.
  EXPECT_EQ(GetProgramFolderOf("\\a\\\x95\x5C" "b"), "\\a\\");
}

TEST_F(LobbyConfig, ProxyChoiceIsWrittenToAnOwnerOnlyFileWithTheObfuscatedPassword) {
  data_.m_strProgramFolder = folder_;
  data_.m_nUseProxy = 1;
  data_.m_strProxyIP = "10.1.2.3";
  data_.m_strProxyUser = "user";
  data_.m_strProxyPsw = "pa ss=密码";
  // 3000000000 is above the largest int, so it checks that the port is written as an unsigned
  // number.
  data_.m_dwProxyPort = 3000000000u;
  // Missing: created owner-only.
  ASSERT_EQ(SaveProxyConfig(&data_), 1);
  EXPECT_EQ(Mode("data/LobbyCfg.ini"), 0600);
  const std::string text = ReadFile(dir_ / "data/LobbyCfg.ini");
  // Neither the plain password nor its first part may appear anywhere in the saved text.
  EXPECT_EQ(text.find("pa ss"), std::string::npos);
  EXPECT_NE(text.find("ProxyPsw=ORVX:"), std::string::npos);
  EXPECT_NE(text.find("ProxyPort=3000000000"), std::string::npos);
  // Present and readable by others: narrowed before the password goes in;
  // the other settings stay.
  chmod((dir_ / "data/LobbyCfg.ini").c_str(), 0644);
  WriteConfig(text + "[Log]\nLevel=4\n");
  // WriteConfig may leave its own mode on the file, so the mode is set to 0644 again just before
  // the save.
  chmod((dir_ / "data/LobbyCfg.ini").c_str(), 0644);
  ASSERT_EQ(SaveProxyConfig(&data_), 1);
  EXPECT_EQ(Mode("data/LobbyCfg.ini"), 0600);
  // Loading needs the face file too, so an empty one is written before the saved values are read
  // back.
  WriteFaces("");
  CLobbyData read;
  ASSERT_EQ(LoadLobbyConfigFrom(&read, folder_), 1);
  EXPECT_EQ(read.m_strProxyPsw, "pa ss=密码");
  EXPECT_EQ(read.m_strProxyIP, "10.1.2.3");
  EXPECT_EQ(read.m_dwProxyPort, 3000000000u);
  // Level=4 lives outside [Proxy], so saving rewrites the proxy keys and leaves that section in
  // place.
  EXPECT_EQ(read.m_nLogLevel, 4);
}

TEST_F(LobbyConfig, SavingFailsWhenTheFileCannotBeMade) {
  // The folder has no data/ directory; saving does not create it and reports 0.
  data_.m_strProgramFolder = folder_ + "missing\\";
  EXPECT_EQ(SaveProxyConfig(&data_), 0);
  EXPECT_EQ(SaveProxyConfig(nullptr), 0);
}

TEST(LobbyData, ProxyPasswordForms) {
  struct Case {
    const char* stored;
    const char* password;
  };
  // Stored values that are not ours read as plain passwords.
  const Case plain[] = {
      {"", ""},
      {"secret", "secret"},
      {"ORVX:", "ORVX:"},
      {"ORVX:ABC", "ORVX:ABC"},       // odd number of digits
      {"ORVX:ZZZZ", "ORVX:ZZZZ"},     // not hex
      {"orvx:0011", "orvx:0011"},     // the prefix is exact
  };
  for (const Case& c : plain) {
    SCOPED_TRACE(c.stored);
    // Any stored value that is not "ORVX:" followed by an even number of hex digits comes back
    // unchanged.
    EXPECT_EQ(RevealProxyPassword(c.stored), c.password);
  }
  // "ORVX:41" looks like a stored form; it is still wrapped on saving, so it reads back as itself
  // and not as a decoded value.
  for (const char* password : {"a", "secret", "with space", "密码ab", "ORVX:41", "~!@#$%^&*()=;[]"}) {
    SCOPED_TRACE(password);
    const CString stored = ObfuscateProxyPassword(password);
    EXPECT_EQ(stored.Left(5), "ORVX:");
    // The plain text must not appear inside the stored form.
    EXPECT_EQ(stored.Find(password), -1);
    EXPECT_EQ(RevealProxyPassword(stored), password);
  }
  // An empty password stays empty, which reads back as the empty password.
  EXPECT_EQ(ObfuscateProxyPassword(""), "");
  EXPECT_EQ(RevealProxyPassword(nullptr), "");
}

// The registry store lives in the configuration folder, here a temporary one.
class InstallRegistry : public ::testing::Test {
 protected:
  static CString Query(HKEY root, const char* key, const char* value) {
    HKEY handle = nullptr;
    if (RegOpenKeyEx(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return CString("<none>");
    char buffer[512] = {};
    DWORD size = sizeof buffer;
    const LONG result = RegQueryValueEx(handle, value, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(handle);
    return result == ERROR_SUCCESS ? CString(buffer) : CString("<none>");
  }
  // Stores a folder under the key UpdateInstallPathRegistry writes, so that a later update meets
  // an existing value.
  static void Set(const char* text) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\DMSoftware\\BlGame", 0, nullptr, 0, KEY_WRITE, nullptr,
                             &handle, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(handle, "DMPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(strlen(text) + 1));
    RegCloseKey(handle);
  }

  TempDir config_;
  // Declared after config_, so the temporary folder exists before the environment variable points
  // at it.
  orvtest::ScopedEnv env_{"XDG_CONFIG_HOME", config_.path()};
  CLobbyData data_;
};

TEST_F(InstallRegistry, OnlyAPortableInstallRecordsItsFolder) {
  data_.m_strProgramFolder = "\\opt\\BlGame\\";
  data_.m_nGreenVer = 0;
  // A non-portable install succeeds without writing any value.
  EXPECT_EQ(UpdateInstallPathRegistry(&data_), 1);
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, "Software\\DMSoftware\\BlGame", "DMPath"), "<none>");
  data_.m_nGreenVer = 1;
  EXPECT_EQ(UpdateInstallPathRegistry(&data_), 1);
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, "Software\\DMSoftware\\BlGame", "DMPath"), "\\opt\\BlGame\\");
  // Nothing is kept below the classes root on this platform.
  EXPECT_EQ(Query(HKEY_CLASSES_ROOT, "CLSID\\{06ADA938-0FB0-4BC0-B19B-0A38AB17F182}\\InprocServer32", nullptr),
            "<none>");
}

TEST_F(InstallRegistry, TheSameFolderInAnotherCaseIsLeftAlone) {
  Set("\\OPT\\blgame\\");
  data_.m_nGreenVer = 1;
  data_.m_strProgramFolder = "\\opt\\BlGame\\";
  // The stored value differs only in letter case, so it is kept as it was.
  EXPECT_EQ(UpdateInstallPathRegistry(&data_), 1);
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, "Software\\DMSoftware\\BlGame", "DMPath"), "\\OPT\\blgame\\");
  data_.m_strProgramFolder = "\\other\\";
  // A different folder replaces the stored value.
  EXPECT_EQ(UpdateInstallPathRegistry(&data_), 1);
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, "Software\\DMSoftware\\BlGame", "DMPath"), "\\other\\");
}

TEST_F(InstallRegistry, AnEmptyFolderIsRefused) {
  data_.m_nGreenVer = 1;
  data_.m_strProgramFolder = "";
  // An empty folder fails even for a portable install.
  EXPECT_EQ(UpdateInstallPathRegistry(&data_), 0);
}

TEST(FaceImageLib, FilesAndHalfFaceIndexes) {
  CLobbyData data;
  data.m_nFaceNum = 5;
  data.m_strHalfFacePath = "\\g\\Face\\Half\\";
  data.m_strSmallFacePath = "\\g\\Face\\s";
  CFaceImageLib faces;
  faces.SetFaces(data);
  EXPECT_EQ(faces.GetFaceCount(), 5);
  // The file name is the path, the index and ".bmp" joined directly, so a path without a trailing
  // separator gives "s12.bmp".
  EXPECT_EQ(faces.GetFaceFile(CFaceImageLib::FACE_HALF, 3), "\\g\\Face\\Half\\3.bmp");
  // 12 is past the face count of 5, yet a name is still built for it.
  EXPECT_EQ(faces.GetFaceFile(CFaceImageLib::FACE_SMALL, 12), "\\g\\Face\\s12.bmp");
  struct Case {
    int index;
    int face;
  };
  // Indexes wrap by the face count, so 7 gives 7 % 5 = 2 and 5 gives 0; a negative index gives -1.
  for (const Case& c : {Case{7, 2}, Case{0, 0}, Case{4, 4}, Case{5, 0}, Case{-1, -1}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(faces.GetHalfFaceIndex(c.index), c.face);
  }
  data.m_nFaceNum = 0;
  faces.SetFaces(data);
  // With no faces there is nothing to wrap to, so any index gives -1.
  EXPECT_EQ(faces.GetHalfFaceIndex(3), -1);
}

}  // namespace
