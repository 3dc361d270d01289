// The lobby's start-up reads its settings and faces before it knows where
// its log goes: a value past its bound there is logged all the same, once
// the log has started, and once. The lobby's application object in a
// process of its own (the probe with stand-in dialogs), from a program
// folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(LobbyStartLog, AFaceFileValuePastItsBoundIsLoggedOnceTheLogStarts) {
  orvtest::TempDir runtime, folder;
  orvtest::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.path());
  orvtest::ScopedEnv headless("ORV_HEADLESS", "1");
  const fs::path probe = orvtest::BuiltProgram("orv_lobby_app_probe");
  fs::copy_file(probe, folder / "orv_lobby_app_probe");
  for (const fs::directory_entry& e : fs::directory_iterator(probe.parent_path()))
    if (e.path().extension() == ".so") fs::create_symlink(e.path(), folder / e.path().filename().string());
  for (const char* part : {"data", "Face"}) fs::copy(probe.parent_path() / part, folder / part, fs::copy_options::recursive);
  const std::string face = orvtest::ReadFile(folder / "Face/Face.ini");
  const size_t at = face.find("\nFaceWidth=");
  ASSERT_NE(at, std::string::npos) << face;
  const size_t end = face.find('\n', at + 1);
  orvtest::WriteFile(folder / "Face/Face.ini", face.substr(0, at) + "\nFaceWidth=100000\r" + face.substr(end));

  orvtest::ChildProcess lobby;
  ASSERT_TRUE(lobby.Start({folder / "orv_lobby_app_probe", "--once"}, true));
  std::string said, line;
  while (lobby.ReadLine(&line, orvtest::kHangMs)) said += line + "\n";
  ASSERT_EQ(lobby.Wait(orvtest::kHangMs), 0) << said;

  std::string log;
  for (const fs::directory_entry& e : fs::directory_iterator(folder / "Err")) log += orvtest::ReadFile(e.path());
  const std::string faceFile = platform::ToSystemPath(folder.path()) + "\\Face\\Face.ini";
  EXPECT_EQ(orvtest::Occurrences(log, "INI文件" + faceFile + "中[Face]FaceWidth的值100000不在0到"), 1) << log;
}

}  // namespace
