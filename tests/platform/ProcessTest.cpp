/*
 * Tests command-line handling and the process layer: splitting and joining lines by the runtime's
 * quoting rules, converting arguments from the locale codeset to GBK, starting programs without a
 * shell, limiting inherited descriptors, application names, start failures with their error codes,
 * reaping children, GetModuleFileName, and ShellExecute that passes only web addresses to
 * xdg-open. Most tests start the built helper and read the files it leaves: the NUL-separated
 * arguments in out, plus out.line, out.cwd and out.fds. ShellExecute tests put a helper named
 * xdg-open alone on PATH and collect what it records.
 */
#include "platform/core/Process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace {

using Args = std::vector<std::string>;

// Splits text made of NUL-terminated parts, e.g. "a\0b\0" gives {"a","b"} and an empty text gives
// none.
Args SplitNul(const std::string& text) {
  Args out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\0', start);
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Starts a program and waits for it; its pid, or 0 when it did not start.
DWORD RunToEnd(const std::string& command, const char* folder = nullptr) {
  PROCESS_INFORMATION pi{};
  STARTUPINFO si{};
  si.cb = sizeof(si);
  if (!CreateProcess(nullptr, command.c_str(), nullptr, nullptr, TRUE, 0, nullptr, folder, &si, &pi)) return 0;
  // This platform hands back no thread handle.
  EXPECT_EQ(nullptr, pi.hThread);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, orvtest::kHangMs));
  CloseHandle(pi.hProcess);
  // The pid is returned even when the wait timed out.
  return pi.dwProcessId;
}

}  // namespace

// A backslash escapes only before a quote: an even run halves and the quote toggles quoting, an
// odd run halves and leaves a literal quote; "" inside quotes gives one quote, and an unclosed
// quote runs to the end.
TEST(CommandLine, SplitsAsTheOriginalRuntimeBuildsArgv) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"a b\t\tc ", {"a", "b", "c"}},
      {R"("a b" c)", {"a b", "c"}},
      {R"(a"b c"d)", {"ab cd"}},
      {R"(\home\user\Game\Game.exe -OrvGame_1_2)", {R"(\home\user\Game\Game.exe)", "-OrvGame_1_2"}},
      {R"(a\\b \\)", {R"(a\\b)", R"(\\)"}},
      {R"("a\"b")", {R"(a"b)"}},
      {R"(a\\"b c")", {R"(a\b c)"}},
      {R"(a\\\"b)", {R"(a\"b)"}},
      {R"("a""b")", {R"(a"b)"}},
      {R"("" x)", {"", "x"}},
      {R"("open)", {"open"}},
      // A double-byte character whose trail byte is '\' does not escape the
      // quote after it.
      {"\xD5\x5C\"x y\"", {"\xD5\x5Cx y"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.args, platform::SplitCommandLine(c.line)) << c.line;
}

TEST(CommandLine, JoinIsUndoneBySplit) {
  const Args args = {"plain",     "",           "two words",          R"(quote"inside)", R"(tail\)",
                     R"(tail\\)", R"(a\"b)",    R"(\\server\share\)", "tab\there",       "new\nline",
                     "\xD5\x5C",  "\xD5\x5C\"", "\xD5\x5C x"};
  // Joining then splitting must give back every argument, including empty ones and those with
  // quotes, trailing backslashes, tabs and newlines.
  EXPECT_EQ(args, platform::SplitCommandLine(platform::JoinCommandLine(args)));
  // Arguments without blanks or quotes stay bare, and a backslash not before a quote is not
  // doubled.
  EXPECT_EQ(R"(a b\c)", platform::JoinCommandLine({"a", R"(b\c)"}));
}

TEST(CommandLine, ArgumentsComeOverFromTheLocaleWholeOrNotAtAll) {
  struct Case {
    const char* codeset;
    std::string argument;
    bool taken;
    std::string gbk;
  };
  const Case cases[] = {
      {"UTF-8", "plain -x", true, "plain -x"},
      {"UTF-8", u8"*&1&路人甲&secret", true, "*&1&路人甲&secret"},
      // Already GBK (not valid UTF-8): kept as it stands.
      {"UTF-8", "*&1&路人甲&secret", true, "*&1&路人甲&secret"},
      // Valid UTF-8 with a character GBK lacks: refused, not turned into '?'.
      {"UTF-8", u8"name😀", false, ""},
      // Neither UTF-8 nor GBK.
      {"UTF-8", "\xFF\xFF", false, ""},
      {"GBK", "路人甲", true, "路人甲"},
      {"GB18030", "路人甲", true, "路人甲"},
  };
  for (const Case& c : cases) {
    // The trace is converted to UTF-8 only so it prints readably.
    SCOPED_TRACE(std::string(c.codeset) + " " + platform::GbkToUtf8(c.argument));
    std::string out = "untouched";
    EXPECT_EQ(platform::ArgumentToSystemCode(c.argument, c.codeset, &out), c.taken);
    // On refusal out is left as it was, never half-converted.
    EXPECT_EQ(out, c.taken ? c.gbk : "untouched");
  }
}

TEST(CommandLine, LocaleCodesetTakesPlainAsciiForUtf8) {
  {
    // The inner scope restores LC_ALL before the second ScopedEnv, so the plain C locale is also
    // read as UTF-8.
    orvtest::ScopedEnv all("LC_ALL", "C");
    EXPECT_EQ(platform::LocaleCodeset(), "UTF-8");
  }
  orvtest::ScopedEnv all("LC_ALL", "C.UTF-8");
  EXPECT_EQ(platform::LocaleCodeset(), "UTF-8");
}

class ProcessTest : public ::testing::Test {
 protected:
  std::string helper_ = orvtest::BuiltProgram("orv_proc_helper");
  orvtest::TempDir dir_;
};

TEST_F(ProcessTest, StartedProgramGetsItsArgumentsUnchangedWithoutAShell) {
  // The program sits in a folder with a blank, named by a quoted path.
  const std::string folder = dir_ / "my games";
  // The folder name holds a blank, so the program path must be quoted by JoinCommandLine.
  ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
  const std::string program = folder + "/helper";
  ASSERT_EQ(0, symlink(helper_.c_str(), program.c_str()));
  const std::string out = dir_ / "out";
  const Args args = {platform::ToSystemPath(program),
                     "args",
                     "two words",
                     R"(quote"inside)",
                     R"(back\slash\)",
                     "",
                     "$(touch pwned1)",
                     "; touch pwned2",
                     "*",
                     "碧澜苑",
                     out};
  ASSERT_NE(0u, RunToEnd(platform::JoinCommandLine(args), dir_.path().c_str()));

  // Arguments arrive as UTF-8, in their own form.
  Args expected(args.begin() + 1, args.end());
  // expected[8] is args[9], the GBK literal; the helper must receive it as UTF-8.
  expected[8] = platform::GbkToUtf8(expected[8]);
  EXPECT_EQ(expected, SplitNul(orvtest::ReadFile(out)));
  // The started program's own command line gives them back as GBK.
  const Args line = platform::SplitCommandLine(orvtest::ReadFile(out + ".line"));
  ASSERT_EQ(args.size(), line.size());
  // The recorded line splits back into the original GBK arguments, apart from the program name.
  EXPECT_EQ(Args(args.begin() + 1, args.end()), Args(line.begin() + 1, line.end()));
  EXPECT_EQ(dir_.path(), orvtest::ReadFile(out + ".cwd"));
  struct stat st;
  EXPECT_NE(0, stat((dir_ / "pwned1").c_str(), &st));
  EXPECT_NE(0, stat((dir_ / "pwned2").c_str(), &st));
}

TEST_F(ProcessTest, OnlyTheStandardDescriptorsReachTheStartedProgram) {
  // A directory descriptor opened without O_CLOEXEC is at least 3; every number recorded in
  // out.fds must still be at most 2.
  const int inherited = open(dir_.path().c_str(), O_RDONLY);  // no close-on-exec
  ASSERT_GE(inherited, 3);
  const std::string out = dir_ / "out";
  ASSERT_NE(0u, RunToEnd(platform::JoinCommandLine({helper_, "args", out})));
  close(inherited);
  std::istringstream fds(orvtest::ReadFile(out + ".fds"));
  for (int fd; fds >> fd;) EXPECT_LE(fd, 2);
}

TEST_F(ProcessTest, ApplicationNameStartsThatProgramWithTheLineAsArguments) {
  const std::string out = dir_ / "out";
  PROCESS_INFORMATION pi{};
  // With an application name the program comes from it and the whole line, "anything" included, is
  // recorded as the command line; only the tokens after the first are passed as arguments.
  ASSERT_TRUE(CreateProcess(helper_.c_str(), ("anything args " + out).c_str(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, nullptr, &pi));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, orvtest::kHangMs));
  CloseHandle(pi.hProcess);
  EXPECT_EQ(Args({"args", out}), SplitNul(orvtest::ReadFile(out)));
  EXPECT_EQ("anything", platform::SplitCommandLine(orvtest::ReadFile(out + ".line")).at(0));
}

TEST_F(ProcessTest, ProgramsThatCannotStartFailWithAReason) {
  const std::string plain = dir_ / "not-a-program";
  orvtest::WriteFile(plain, "text");
  char env[] = "A=1\0";
  struct Case {
    const char* application;
    std::string line;
    void* environment;
    DWORD error;
  } cases[] = {
      {nullptr, dir_ / "missing", nullptr, ERROR_FILE_NOT_FOUND},
      {nullptr, plain, nullptr, ERROR_ACCESS_DENIED},
      {nullptr, "", nullptr, ERROR_INVALID_PARAMETER},
      {nullptr, helper_, env, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    PROCESS_INFORMATION pi{};
    // Cleared first so a stale error cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(
        CreateProcess(c.application, c.line.c_str(), nullptr, nullptr, FALSE, 0, c.environment, nullptr, nullptr, &pi))
        << c.line;
    EXPECT_EQ(c.error, GetLastError()) << c.line;
    EXPECT_EQ(nullptr, pi.hProcess);
  }
}

TEST_F(ProcessTest, EveryStartedProgramIsReapedWhetherOrNotItsHandleIsKept) {
  const std::string ready = dir_ / "ready";
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(nullptr, platform::JoinCommandLine({helper_, "mutex", "reap-test", ready}).c_str(), nullptr,
                            nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  // In mutex mode the helper writes ready and keeps running, so a zero wait must time out until
  // SIGKILL ends it.
  ASSERT_TRUE(orvtest::WaitUntil([&] { return !orvtest::ReadFile(ready).empty(); }, orvtest::kHangMs));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(pi.hProcess, 0));
  ASSERT_EQ(0, kill(static_cast<pid_t>(pi.dwProcessId), SIGKILL));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, orvtest::kHangMs));
  CloseHandle(pi.hProcess);

  // Without a handle: once reaped, no zombie is left under its id.
  PROCESS_INFORMATION unused{};
  ASSERT_TRUE(CreateProcess(nullptr, platform::JoinCommandLine({helper_, "args", dir_ / "out"}).c_str(), nullptr,
                            nullptr, FALSE, 0, nullptr, nullptr, nullptr, &unused));
  // The handle is closed at once; /proc/<pid> vanishing then shows the child was reaped with no
  // handle kept.
  CloseHandle(unused.hProcess);
  const std::string proc = "/proc/" + std::to_string(unused.dwProcessId);
  struct stat st;
  EXPECT_TRUE(orvtest::WaitUntil([&] { return stat(proc.c_str(), &st) != 0; }, orvtest::kHangMs));
  // A null PROCESS_INFORMATION must also be accepted.
  EXPECT_TRUE(CreateProcess(nullptr, platform::JoinCommandLine({helper_, "args", dir_ / "out2"}).c_str(), nullptr,
                            nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
}

TEST(ModuleFileName, IsTheProgramFolderAndNameAndIsCutSafely) {
  char name[MAX_PATH];
  const DWORD n = GetModuleFileName(nullptr, name, sizeof(name));
  EXPECT_EQ(platform::GetProgramFolder() + "test_platform", std::string(name));
  EXPECT_EQ(strlen(name), n);

  platform::SetProgramFolder("\\games\\orv");
  // "\games\orv" is 10 characters, plus "\" and the 13 of "test_platform", giving 24.
  EXPECT_EQ(24u, GetModuleFileName(nullptr, name, sizeof(name)));
  EXPECT_STREQ("\\games\\orv\\test_platform", name);
  platform::SetProgramFolder("");

  char small[6];
  SetLastError(0);
  // With a 6-byte buffer the name is cut to 5 characters plus NUL, the buffer size is returned and
  // ERROR_INSUFFICIENT_BUFFER is set.
  EXPECT_EQ(6u, GetModuleFileName(nullptr, small, sizeof(small)));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(5u, strlen(small));
  // An unknown module handle gives 0.
  EXPECT_EQ(0u, GetModuleFileName(reinterpret_cast<HMODULE>(name), name, sizeof(name)));
  EXPECT_EQ(static_cast<DWORD>(getpid()), GetCurrentProcessId());
}

class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A stand-in for xdg-open that records its arguments.
    ASSERT_EQ(0, symlink(orvtest::BuiltProgram("orv_proc_helper").c_str(), (dir_ / "xdg-open").c_str()));
  }
  std::string Opened() {
    // The result of WaitUntil is ignored; on timeout the read gives "" and the caller's check
    // fails.
    orvtest::WaitUntil([&] { return !orvtest::ReadFile(out_).empty(); }, orvtest::kHangMs);
    const std::string got = orvtest::ReadFile(out_);
    // Removing the file makes the next call wait for a fresh write.
    unlink(out_.c_str());
    return got;
  }
  // ShellExecute reports its result as an HINSTANCE; values above 32 mean success.
  static INT_PTR Code(HINSTANCE h) { return reinterpret_cast<INT_PTR>(h); }

  // Members are built in declaration order: out_ needs dir_, and path_ and stub_ need both, so
  // this order must hold.
  orvtest::TempDir dir_;
  std::string out_ = dir_ / "opened";
  orvtest::ScopedEnv path_{"PATH", dir_.path()};
  orvtest::ScopedEnv stub_{"ORV_STUB_OUT", out_};
};

TEST_F(ShellExecuteTest, WebAddressesGoToXdgOpenAsOneArgument) {
  const char* urls[] = {"http://127.0.0.1/pay?user=a&b=c", "HTTPS://example.com/$(id);x|y'\"", "http://example.com/碧"};
  for (const char* url : urls) {
    EXPECT_GT(Code(ShellExecute(nullptr, "open", url, nullptr, nullptr, 1)), 32) << url;
    // Each address, quotes and shell characters included, must arrive as exactly one UTF-8
    // argument followed by one NUL.
    EXPECT_EQ(platform::GbkToUtf8(url) + '\0', Opened()) << url;
  }
  // A null operation and empty parameters are accepted like "open".
  EXPECT_GT(Code(ShellExecute(nullptr, nullptr, "https://example.com/", "", nullptr, 1)), 32);
  EXPECT_EQ(std::string("https://example.com/") + '\0', Opened());
}

TEST_F(ShellExecuteTest, AnythingButAWebAddressIsRefused) {
  struct Case {
    const char* operation;
    const char* file;
    const char* parameters;
  } cases[] = {
      {"open", "file:///etc/passwd", nullptr},
      {"open", "\\home\\user\\Setup.exe", nullptr},
      {"open", "javascript:alert(1)", nullptr},
      {"open", "http://", nullptr},
      {"open", "http://a b", nullptr},
      {"open", "http://a\nb", nullptr},
      {"open", "-http://a", nullptr},
      {"open", nullptr, nullptr},
      {"edit", "http://a", nullptr},
      {"opener", "http://a", nullptr},
      {"open", "http://a", "--new-window"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SE_ERR_ACCESSDENIED, Code(ShellExecute(nullptr, c.operation, c.file, c.parameters, nullptr, 1)))
        << (c.file ? c.file : "(null)");
  }
  // Waits 200 ms so a wrongly started xdg-open has time to write before out_ is checked empty.
  usleep(200 * 1000);
  EXPECT_EQ("", orvtest::ReadFile(out_));
}

TEST_F(ShellExecuteTest, MissingXdgOpenIsReported) {
  orvtest::TempDir empty;
  orvtest::ScopedEnv path("PATH", empty.path());
  // With no xdg-open on PATH the call gives SE_ERR_NOASSOC.
  EXPECT_EQ(SE_ERR_NOASSOC, Code(ShellExecute(nullptr, "open", "http://a", nullptr, nullptr, 1)));
}
