// What follows a download: requests from the server's names, the hand-off
// of a signed lobby update to the updater (its double records how it was
// started), and the start of a signed game installer; unsigned files and
// hostile names start nothing.
#include "lobby/login/UpdaterHandOff.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "base/OrvNetMsgStruct.h"
#include "lobby/core/MessageBox.h"
#include "lobby/download/DownloadMonitor.h"
#include "lobby/download/DownloadSignature.h"
#include "tests/lobby/DownloadTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using orvtest::ProgramFolder;
using orvtest::ReadFile;
using orvtest::TempDir;
using orvtest::TestSigner;
using orvtest::WriteFile;

// How the double was started, from its record.
struct Started {
  // The working directory the double reported.
  std::string cwd;
  // The descriptors the double found open when it started.
  std::vector<int> fds;
  std::vector<std::string> args;  // UTF-8
};

class HandOff : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder's public key matches signer_, so signatures made by signer_ verify and any other
    // bytes do not.
    folder_.SetPublicKey(signer_.PublicKeyBase64());
    SetMessageBoxHooks(
        [this](HWND, const char* text, const char* caption, int) {
          boxes_.push_back(std::string(text) + "|" + caption);
          return IDOK;
        },
        nullptr);
  }
  // The hooks capture this fixture, so they are removed before it is destroyed.
  void TearDown() override { SetMessageBoxHooks(nullptr, nullptr); }

  // The updater in the program folder, with or without the files it needs.
  void InstallUpdater(bool withLibraries) {
    // The built orv_updater_double program is copied in as Updater.exe. Entries 1 to 3 of
    // kUpdaterFiles get placeholder contents only when withLibraries is true.
    fs::copy_file(orvtest::BuiltProgram("orv_updater_double"), folder_.Os("Updater.exe"));
    if (!withLibraries) return;
    for (size_t i = 1; i < 4; ++i) WriteFile(folder_.Os(kUpdaterFiles[i]), "library");
  }
  // download\<name> (GBK) with `body`, signed when asked.
  std::string PutDownload(const std::string& name, const std::string& body, bool sign) {
    // The name is GBK and is converted to UTF-8 for the file system path, while the signature is
    // made over the GBK name and the body.
    const std::string path = folder_.Os("download/" + platform::GbkToUtf8(name));
    WriteFile(path, body);
    // Any .sig left by an earlier case is removed first, so an unsigned case really has no
    // signature.
    fs::remove(path + ".sig");
    if (sign) WriteFile(path + ".sig", signer_.Sign(name, body));
    return path;
  }
  bool WaitForRecord(Started* started) {
    // Waits up to kHangMs for the double to write its record; false means nothing was started
    // within that time.
    if (!orvtest::WaitUntil([&] { return fs::exists(record_); }, orvtest::kHangMs)) return false;
    std::istringstream lines(ReadFile(record_));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("cwd=", 0) == 0) started->cwd = line.substr(4);
      if (line.rfind("fd=", 0) == 0) started->fds.push_back(atoi(line.c_str() + 3));
      if (line.rfind("arg=", 0) == 0) started->args.push_back(line.substr(4));
    }
    return true;
  }

  ProgramFolder folder_;
  TestSigner signer_;
  TempDir records_;
  // Declaration order matters here: record_ is built from records_, and env_ from record_. env_
  // points the double at the record file for the fixture's lifetime.
  const std::string record_ = records_ / "record.txt";
  orvtest::ScopedEnv env_{"ORV_UPDATER_DOUBLE_RECORD", record_};
  std::vector<std::string> boxes_;
};

TEST_F(HandOff, RequestsFromTheServersNames) {
  // The download folder is removed so that the last check shows building the lobby request creates
  // it.
  fs::remove(folder_.Os("download"));
  SSToCLoginData_Rt answer;
  strcpy(answer.szDownPath, "http://down.example/lobby/");
  strcpy(answer.szUpdateFile, "LobbySetup.exe");
  SDownloadRequest request;
  ASSERT_TRUE(BuildLobbyUpdateRequest(answer.szDownPath, answer.szUpdateFile, sizeof answer.szUpdateFile,
                                      folder_.folder(), &request));
  // The URL is the download path followed by the name. The local path is the program folder, then
  // download, then the name, joined with a backslash.
  EXPECT_EQ(request.strFileName, "LobbySetup.exe");
  EXPECT_EQ(request.strUrl, "http://down.example/lobby/LobbySetup.exe");
  EXPECT_EQ(request.strLocalPath, folder_.folder() + "download\\LobbySetup.exe");
  EXPECT_EQ(request.strProgramFolder, folder_.folder());
  EXPECT_TRUE(fs::is_directory(folder_.Os("download")));

  // With FALSE the name becomes Setup_<name>.exe; with TRUE it becomes Update_<name>.exe.
  ASSERT_TRUE(BuildGameDownloadRequest("http://down.example/", "游戏", 20, FALSE, folder_.folder(), &request));
  EXPECT_EQ(request.strFileName, "Setup_游戏.exe");
  EXPECT_EQ(request.strUrl, "http://down.example/Setup_游戏.exe");
  ASSERT_TRUE(BuildGameDownloadRequest("http://down.example/", "游戏", 20, TRUE, folder_.folder(), &request));
  EXPECT_EQ(request.strLocalPath, folder_.folder() + "download\\Update_游戏.exe");

  // Both builders refuse each of these: a parent reference, either separator, a drive prefix, a
  // control character and an empty name.
  for (const char* name : {"../LobbySetup.exe", "..", "a\\b.exe", "a/b", "C:x", "x\ty", ""}) {
    SCOPED_TRACE(name);
    memset(answer.szUpdateFile, 0, sizeof answer.szUpdateFile);
    memcpy(answer.szUpdateFile, name, strlen(name));
    EXPECT_FALSE(BuildLobbyUpdateRequest(answer.szDownPath, answer.szUpdateFile, sizeof answer.szUpdateFile,
                                         folder_.folder(), &request));
    EXPECT_FALSE(BuildGameDownloadRequest("http://down.example/", name, 20, FALSE, folder_.folder(), &request));
  }
  // A name that fills its field without a terminator.
  memset(answer.szUpdateFile, 'a', sizeof answer.szUpdateFile);
  // The field size is passed in, so a name that fills the whole field with no terminator is
  // refused.
  EXPECT_FALSE(BuildLobbyUpdateRequest(answer.szDownPath, answer.szUpdateFile, sizeof answer.szUpdateFile,
                                       folder_.folder(), &request));
}

TEST_F(HandOff, SignedUpdateGoesToTheUpdatersCopy) {
  InstallUpdater(true);
  const std::string update = PutDownload("LobbySetup 新版.exe", "new lobby", true);
  // A descriptor the lobby left inheritable: the updater must not get it.
  const int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 3);
  DWORD pid = 0;
  const BOOL started = HandOffToUpdater(folder_.folder(), "LobbySetup 新版.exe", &pid);
  close(leaked);
  ASSERT_TRUE(started);
  EXPECT_NE(pid, 0u);

  Started updater;
  ASSERT_TRUE(WaitForRecord(&updater));
  // The updater runs from its Updater/ copy with one argument, a dash joined to the update's path,
  // and keeps the test's working directory.
  ASSERT_EQ(updater.args.size(), 2u);
  EXPECT_EQ(updater.args[0], folder_.Os("Updater/Updater.exe"));
  EXPECT_EQ(updater.args[1], "-" + update);
  EXPECT_EQ(updater.cwd, fs::current_path().string());
  for (int fd : updater.fds) EXPECT_LT(fd, 3) << "descriptor " << fd << " was inherited";
  for (const char* file : kUpdaterFiles) EXPECT_TRUE(fs::exists(folder_.Os(std::string("Updater/") + file)));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(HandOff, UpdaterStartsFromTheProgramFolderWhenACopyFails) {
  // Without the placeholder libraries, the updater is started from the program folder itself, with
  // the same argument.
  InstallUpdater(false);
  const std::string update = PutDownload("LobbySetup.exe", "new lobby", true);
  ASSERT_TRUE(HandOffToUpdater(folder_.folder(), "LobbySetup.exe"));
  Started updater;
  ASSERT_TRUE(WaitForRecord(&updater));
  ASSERT_EQ(updater.args.size(), 2u);
  EXPECT_EQ(updater.args[0], folder_.Os("Updater.exe"));
  EXPECT_EQ(updater.args[1], "-" + update);
}

TEST_F(HandOff, UnsignedOrMisnamedUpdatesStartNothing) {
  InstallUpdater(true);
  struct Case {
    const char* what;
    const char* name;
    int signature;  // 0 none, 1 good, 2 of other bytes
    bool told;      // the signature message was shown
  };
  // A missing or wrong signature shows the bad-signature message once and deletes both the
  // download and its .sig. A name with a folder, or no name at all, shows nothing and leaves the
  // files in place.
  const Case cases[] = {
      {"no signature", "LobbySetup.exe", 0, true},
      {"wrong signature", "LobbySetup.exe", 2, true},
      {"name with a folder", "../LobbySetup.exe", 1, false},
      {"no name", "", 1, false},
  };
  using Starter = BOOL (*)(const CString&, const char*, DWORD*);
  // Both starters take the same arguments and must refuse every case in the same way.
  for (const Starter start : {Starter(&HandOffToUpdater), Starter(&RunDownloadedInstaller)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      boxes_.clear();
      const std::string path = PutDownload("LobbySetup.exe", "new lobby", c.signature == 1);
      if (c.signature == 2) WriteFile(path + ".sig", signer_.Sign("LobbySetup.exe", "other bytes"));
      EXPECT_FALSE(start(folder_.folder(), c.name, nullptr));
      EXPECT_EQ(fs::exists(path), !c.told);
      // The .sig remains only when no message was shown and one had been written.
      EXPECT_EQ(fs::exists(path + ".sig"), !c.told && c.signature != 0);
      if (c.told) {
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], std::string(kBadSignatureText) + "|" + kDownloadErrorCaption);
      } else {
        EXPECT_TRUE(boxes_.empty());
      }
    }
  }
  // No record after all cases means neither starter ran the double.
  EXPECT_FALSE(fs::exists(record_));
}

TEST_F(HandOff, SignedInstallerRuns) {
  // The installer's body is the double itself, so running it writes a record. It receives a single
  // argument, its own path, and only descriptors 0 to 2.
  const std::string installer = PutDownload("Setup_游戏.exe", ReadFile(orvtest::BuiltProgram("orv_updater_double")), true);
  ASSERT_TRUE(RunDownloadedInstaller(folder_.folder(), "Setup_游戏.exe"));
  Started started;
  ASSERT_TRUE(WaitForRecord(&started));
  ASSERT_EQ(started.args.size(), 1u);
  EXPECT_EQ(started.args[0], installer);
  for (int fd : started.fds) EXPECT_LT(fd, 3);
}

}  // namespace
