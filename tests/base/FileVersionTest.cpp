/*
 * Checks how SFileVersion prints and parses its four fields, and how the module functions read,
 * print and format the version a module file carries. A fixture library, opened once through
 * LoadFixture and left loaded, supplies a known version and product line. The base library must
 * carry the project version, while the test program and the C library carry none. Damaged copies
 * of the fixture and special files in temporary folders must be refused with E_FAIL and leave the
 * record as it was. Console output is checked through CaptureStdout.
 */
#include "base/FileVersion.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

std::string SysPath(const std::string& osPath) { return platform::ToSystemPath(osPath); }

// Runs `print` with the standard output captured.
template <typename F>
std::string CaptureStdout(F print) {
  // Flushing first keeps earlier buffered output out of the capture. Flushing again after `print`
  // makes its buffered output reach the capture before it is read back.
  fflush(stdout);
  testing::internal::CaptureStdout();
  print();
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// The fixture module stays loaded for the tests that need it.
void* LoadFixture() {
  // The handle is static, so the library is opened once and never closed; every later call returns
  // the same handle, or null if loading failed.
  static void* handle = dlopen(ORV_VERSION_FIXTURE, RTLD_NOW);
  return handle;
}

}  // namespace

TEST(FileVersion, DefaultsTextFormAndParsing) {
  SFileVersion v;
  EXPECT_EQ(0, +v.wMajor);
  EXPECT_EQ(1, +v.wMinor);
  EXPECT_EQ(0, +v.wBuild);
  EXPECT_EQ(0, +v.wRevision);
  char text[32];
  v.Print(text);
  // The default record prints wMinor, then wMajor in two digits, then wRevision and wBuild in four
  // digits each, then a tab: 1, 00, 0000, 0000.
  EXPECT_STREQ("1.00.0000.0000\t", text);
  EXPECT_EQ("1.00.0000.0000\t", CaptureStdout([&] { v.Print(); }));

  v.wMajor = 2;
  v.wMinor = 1;
  v.wBuild = 5;
  v.wRevision = 30;
  v.Print(text);
  // Traced: wMinor 1, wMajor 2 as 02, wRevision 30 as 0030, wBuild 5 as 0005.
  EXPECT_STREQ("1.02.0030.0005\t", text);
  WCHAR wide[32];
  v.Print(wide);
  EXPECT_EQ(std::u16string(u"1.02.0030.0005\t"), std::u16string(wide));
  v.Print(static_cast<char*>(nullptr));

  struct Case {
    const char* text;
    WORD words[4];  // memory order
  } cases[] = {
      {"1.02.0030.0005", {2, 1, 5, 30}},
      {"1.02.0030.0005\t", {2, 1, 5, 30}},
      {"3.4", {0, 3, 0, 0}},
      {"3.4.5", {4, 3, 0, 0}},
      {"7", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
  };
  // Parsing reads the same layout back, so "1.02.0030.0005" gives wMajor 2, wMinor 1, wBuild 5 and
  // wRevision 30. In the shorter texts the last part is not stored: "3.4" sets only wMinor,
  // "3.4.5" sets wMinor and wMajor, and "7" or "" leave every field zero, including wMinor's
  // default of 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SFileVersion a;
    a.FillFromString(c.text);
    EXPECT_EQ(c.words[0], +a.wMajor);
    EXPECT_EQ(c.words[1], +a.wMinor);
    EXPECT_EQ(c.words[2], +a.wBuild);
    EXPECT_EQ(c.words[3], +a.wRevision);
    SFileVersion w;
    w.FillFromString(platform::GbkToUtf16(c.text).c_str());
    EXPECT_EQ(0, memcmp(&a, &w, sizeof(a)));
  }
  SFileVersion round;
  round.FillFromString(text);
  EXPECT_EQ(0, memcmp(&round, &v, sizeof(v)));
  const std::string huge = std::string(300, '1') + ".2.3.4";
  round.FillFromString(huge.c_str());  // only the first 255 characters count
  // The first dot lies past the 255 counted characters, so no part is complete and wMajor goes
  // from 2 back to zero.
  EXPECT_EQ(0, +round.wMajor);
}

TEST(FileVersion, ReadFromModuleFiles) {
  SFileVersion v;
  ASSERT_EQ(S_OK, ORV_GetModuleVersion(&v, SysPath(ORV_VERSION_FIXTURE).c_str()));
  EXPECT_EQ(2, +v.wMajor);
  EXPECT_EQ(1, +v.wMinor);
  EXPECT_EQ(5, +v.wBuild);
  EXPECT_EQ(30, +v.wRevision);

  // The base library carries the project version.
  ASSERT_EQ(S_OK, ORV_GetModuleVersion(&v, SysPath(ORV_BASE_MODULE).c_str()));
  char expected[32];
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Printing the four parsed numbers back and comparing the result with the macro confirms it is
  // exactly four plain decimal parts. A shorter or padded version text therefore cannot pass with
  // zeros filled in.
  sscanf(ORV_PROJECT_VERSION, "%u.%u.%u.%u", &a, &b, &c, &d);
  EXPECT_EQ(a, +v.wMajor);
  EXPECT_EQ(b, +v.wMinor);
  EXPECT_EQ(c, +v.wBuild);
  EXPECT_EQ(d, +v.wRevision);
  snprintf(expected, sizeof(expected), "%u.%u.%u.%u", a, b, c, d);
  EXPECT_STREQ(ORV_PROJECT_VERSION, expected);

  // Files without a version leave the record as it was.
  orvtest::TempDir dir;
  orvtest::WriteFile(dir / "text.exe", "not a program");
  SFileVersion untouched;
  untouched.wMajor = 9;
  // A file without a version, a missing file, the test program and null arguments all fail without
  // touching the record: wMajor stays 9 and wMinor keeps its default of 1.
  EXPECT_EQ(E_FAIL, ORV_GetModuleVersion(&untouched, SysPath(dir / "text.exe").c_str()));
  EXPECT_EQ(E_FAIL, ORV_GetModuleVersion(&untouched, SysPath(dir / "missing.exe").c_str()));
  EXPECT_EQ(E_FAIL, ORV_GetModuleVersion(&untouched, "/proc/self/exe"));  // the test program has none
  EXPECT_EQ(E_FAIL, ORV_GetModuleVersion(&untouched, nullptr));
  EXPECT_EQ(E_FAIL, ORV_GetModuleVersion(nullptr, SysPath(ORV_VERSION_FIXTURE).c_str()));
  EXPECT_EQ(9, +untouched.wMajor);
  EXPECT_EQ(1, +untouched.wMinor);
}

TEST(FileVersion, DamagedModuleFilesAreRefused) {
  const std::string whole = orvtest::ReadFile(ORV_VERSION_FIXTURE);
  // The largest cut below is 0x2a0, which is 672 bytes, so this bound makes every cut a strict
  // prefix of the file.
  ASSERT_GT(whole.size(), 1000u);
  orvtest::TempDir dir;
  const std::string path = dir / "cut.so";
  // Every cut of the headers and the note, and a note whose sizes lie.
  for (size_t cut : {size_t{4}, size_t{20}, size_t{63}, size_t{64}, size_t{200}, size_t{0x270}, size_t{0x290},
                     size_t{0x2a0}}) {
    SCOPED_TRACE(cut);
    orvtest::WriteFile(path, whole.substr(0, cut));
    SFileVersion v;
    EXPECT_EQ(E_FAIL, ORV_GetModuleVersion(&v, SysPath(path).c_str()));
  }
  std::string lying = whole;
  const size_t note = lying.find(std::string("ORV\0", 4));
  ASSERT_NE(std::string::npos, note);
  lying[note - 8] = '\x7F';  // descriptor size far beyond the note
  orvtest::WriteFile(path, lying);
  SFileVersion v;
  EXPECT_EQ(E_FAIL, ORV_GetModuleVersion(&v, SysPath(path).c_str()));
}

// Only regular files are module files: a pipe without a writer, a device
// or a folder is refused at once instead of waiting or reading for ever.
TEST(FileVersion, SpecialFilesAreRefusedAtOnce) {
  orvtest::TempDir dir;
  const std::string fifo = dir / "pipe.so";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path()}) {
    SFileVersion v;
    v.wMajor = 9;
    EXPECT_EQ(E_FAIL, ORV_GetModuleVersion(&v, SysPath(path).c_str())) << path;
    EXPECT_EQ(9, +v.wMajor) << path;
  }
}

TEST(FileVersion, LoadedModulesArePrintedAndFormatted) {
  ASSERT_NE(nullptr, LoadFixture());
  // The name is given with a .dll suffix, yet the loaded fixture is found; later calls also find
  // it as liborv_version_fixture.so and by its bare name.
  const std::string line = CaptureStdout([] { EXPECT_EQ(S_OK, ORV_PrintFileVer("orv_version_fixture.dll")); });
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(0u, line.find("VersionFixture\t2.01.0005.0030\t")) << line;
  EXPECT_NE(std::string::npos, line.find("\tFixture Product\tmade for tests\n")) << line;

  EXPECT_EQ("", CaptureStdout([] { EXPECT_EQ(E_FAIL, ORV_PrintFileVer("NotLoaded.dll")); }));
  // A loaded module without a version says so.
  char program[4096] = {};
  // readlink does not terminate its result, so the zeroed buffer and the size minus one keep
  // `program` a C string.
  ASSERT_GT(readlink("/proc/self/exe", program, sizeof(program) - 1), 0);
  const std::string none = CaptureStdout([&] { EXPECT_EQ(E_FAIL, ORV_PrintFileVer(program)); });
  EXPECT_EQ("Cannot get [" + std::string(program) + "]\n", none);

  char buf[128];
  DWORD size = sizeof(buf);
  // Flag 0 gives only the name and version; flag 1 adds the product and description fields.
  ASSERT_EQ(S_OK, ORV_GetModuleVerA(buf, size, SysPath(ORV_VERSION_FIXTURE).c_str(), 0));
  EXPECT_STREQ("VersionFixture\t2.01.0005.0030", buf);
  ASSERT_EQ(S_OK, ORV_GetModuleVerA(buf, size, "liborv_version_fixture.so", 1));
  // The 30 is the length of "VersionFixture" (14 characters), a tab, the 14-character version and
  // another tab.
  EXPECT_EQ(0, strncmp(buf, "VersionFixture\t2.01.0005.0030\t", 30));
  EXPECT_NE(nullptr, strstr(buf, "\tFixture Product\tmade for tests"));
  DWORD small = 10;
  // Ten bytes cannot hold the 29-character line and its terminator, so the call fails after
  // clearing buf.
  EXPECT_EQ(E_FAIL, ORV_GetModuleVerA(buf, small, "orv_version_fixture", 0));
  EXPECT_STREQ("", buf);  // cleared first
  EXPECT_EQ(E_FAIL, ORV_GetModuleVerA(buf, size, "NotLoaded", 0));
  WCHAR wide[128];
  DWORD wsize = 128;
  ASSERT_EQ(S_OK, ORV_GetModuleVerW(wide, wsize, u"orv_version_fixture", 0));
  EXPECT_EQ(std::u16string(u"VersionFixture\t2.01.0005.0030"), std::u16string(wide));

  const std::string all = CaptureStdout([] { EXPECT_EQ(S_OK, ORV_PrintAllModule()); });
  EXPECT_NE(std::string::npos, all.find("OrvBase\t")) << all;
  EXPECT_NE(std::string::npos, all.find("VersionFixture\t")) << all;
  EXPECT_NE(std::string::npos, all.find("Cannot get [")) << all;  // the C library has no version
}
