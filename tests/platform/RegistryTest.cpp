/*
 * Tests the registry calls against a store kept as an INI-style text file under the config home,
 * and the RegistryDocument that parses and rewrites that text. Each test gets its own fixture,
 * which points XDG_CONFIG_HOME at a fresh temporary directory, so each test starts with no keys.
 * The helpers wrap creating keys and setting and querying string values. The cases cover
 * case-insensitive paths, buffer sizes, refused input, handle access rights, classes-root writes
 * that are never stored, and text lines the parser keeps unchanged.
 */
#include "platform/core/Registry.h"

#include <sys/stat.h>

#include <cstring>

#include <gtest/gtest.h>

#include "platform/core/UserFolders.h"
#include "platform/core/core.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  // The value as a string, or "<error N>".
  static std::string Query(HKEY key, const char* name) {
    // A value that does not fit here fails with the buffer-too-small error, which is returned as
    // its error string rather than cut short.
    char buf[512];
    DWORD size = sizeof(buf);
    DWORD type = REG_NONE;
    const LONG r = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    if (r != ERROR_SUCCESS) return "<error " + std::to_string(r) + ">";
    EXPECT_EQ(REG_SZ, type);
    // The reported size counts the terminating zero, so "abcdef" gives 7.
    EXPECT_EQ(strlen(buf) + 1, size);
    return buf;
  }
  static LONG Set(HKEY key, const char* name, const std::string& value) {
    // The size passed includes the terminating zero; the store keeps only as many bytes as this
    // size gives.
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1));
  }
  static HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    // EXPECT rather than ASSERT, since a helper that returns a value cannot use ASSERT; on failure
    // the caller gets a null key.
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                            &key, disposition));
    return key;
  }

  orvtest::TempDir dir_;
  // Declared after dir_ so its path already exists here; members are destroyed in reverse order,
  // so the variable is put back before the directory goes.
  orvtest::ScopedEnv config_{"XDG_CONFIG_HOME", dir_.path()};
};

TEST_F(RegistryTest, InstallPathRoundTrip) {
  const char* kKey = "Software\\DMSoftware\\BlGame";
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key));
  EXPECT_EQ(nullptr, key);

  DWORD disposition = 0;
  key = Create(HKEY_LOCAL_MACHINE, kKey, &disposition);
  EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
  // Multi-byte characters and a trailing backslash must come back byte for byte.
  const std::string folder = "\\home\\玩家\\碧澜苑\\";
  EXPECT_EQ(ERROR_SUCCESS, Set(key, "DMPath", folder));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));

  // Read back through another path spelling and case.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\dmsoftware\\BLGAME\\", 0, KEY_READ, &key));
  // Value names match regardless of case, like key paths.
  EXPECT_EQ(folder, Query(key, "dmpath"));
  EXPECT_EQ("<error 2>", Query(key, "Other"));
  // A null name addresses the default value, which is not yet set, so the result is not-found (2).
  EXPECT_EQ("<error 2>", Query(key, nullptr));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));

  // Parents exist; the user root is a separate tree.
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key));
  RegCloseKey(key);
  // The same path under the current-user root is a separate key and is not found.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key));

  // Creating an existing key opens it and keeps its values.
  key = Create(HKEY_LOCAL_MACHINE, kKey, &disposition);
  EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
  EXPECT_EQ(ERROR_SUCCESS, Set(key, "DMPath", "\\other\\"));
  EXPECT_EQ(ERROR_SUCCESS, Set(key, nullptr, "default"));
  EXPECT_EQ("\\other\\", Query(key, "DMPath"));
  // An empty name and a null name address the same default value, which the file writes as "@".
  EXPECT_EQ("default", Query(key, ""));
  RegCloseKey(key);

  // The store is the user's own, in the documented form.
  struct stat st;
  ASSERT_EQ(0, stat(platform::RegistryFile().c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  // The section keeps the spelling from when the key was created, not from later opens with other
  // spellings.
  EXPECT_EQ(dir_ / "orv/registry.ini", platform::RegistryFile());
  EXPECT_EQ("[HKEY_LOCAL_MACHINE\\Software\\DMSoftware\\BlGame]\nDMPath=\\other\\\n@=default\n",
            orvtest::ReadFile(platform::RegistryFile()));
}

TEST_F(RegistryTest, QueryReportsTheSizeAndNeverOverflows) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Orv");
  ASSERT_EQ(ERROR_SUCCESS, Set(key, "Name", "abcdef"));
  DWORD size = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "Name", nullptr, nullptr, nullptr, &size));
  // With a null buffer only the size is reported: six characters plus the zero.
  EXPECT_EQ(7u, size);
  char buf[8];
  memset(buf, '#', sizeof(buf));
  size = 6;
  // A buffer that is too small gets nothing written, and the needed size is reported back.
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueEx(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size));
  EXPECT_EQ(7u, size);
  EXPECT_EQ('#', buf[0]);
  size = 7;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size));
  EXPECT_STREQ("abcdef", buf);
  // An exact-size buffer takes all 7 bytes and leaves the eighth untouched.
  EXPECT_EQ('#', buf[7]);
  // A value given without its terminating zero is cut at the given size.
  EXPECT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Cut", 0, REG_SZ, reinterpret_cast<const BYTE*>("xyz"), 2));
  // Only 2 bytes were given, so "xy" is stored without the "z".
  EXPECT_EQ("xy", Query(key, "Cut"));
  RegCloseKey(key);
}

TEST_F(RegistryTest, CallsThatWouldCorruptTheStoreOrMisuseAKeyAreRefused) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Orv");
  struct Case {
    const char* name;
    std::string value;
    DWORD type;
  } cases[] = {
      {"Line", "a\nb", REG_SZ},   {"Line", "a\rb", REG_SZ}, {"a=b", "x", REG_SZ},  {"@", "x", REG_SZ},
      {"[Section]", "x", REG_SZ}, {" [x", "x", REG_SZ},     {"a\nb", "x", REG_SZ}, {"Number", "x", 4},
  };
  // Each case would break the file's line form: line breaks in a value or name, "=" in a name, "@"
  // used as a name, a name that reads as a section header, or a type other than REG_SZ.
  for (const auto& c : cases)
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegSetValueEx(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.value.c_str()),
                            static_cast<DWORD>(c.value.size() + 1)))
        << c.name;
  // Null data with a non-zero size is refused.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueEx(key, "x", 0, REG_SZ, nullptr, 4));
  RegCloseKey(key);

  HKEY readOnly = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orv", 0, KEY_READ, &readOnly));
  EXPECT_EQ(ERROR_ACCESS_DENIED, Set(readOnly, "x", "y"));
  HKEY writeOnly = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orv", 0, KEY_SET_VALUE, &writeOnly));
  EXPECT_EQ(ERROR_SUCCESS, Set(writeOnly, "x", "y"));
  // Without a query right the read is denied (5).
  EXPECT_EQ("<error 5>", Query(writeOnly, "x"));
  // A value written through one handle is seen through another handle opened earlier.
  EXPECT_EQ("y", Query(readOnly, "x"));
  RegCloseKey(readOnly);
  RegCloseKey(writeOnly);

  // A closed or made-up handle is not used.
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(readOnly));
  // After closing, the handle is invalid (6) for queries as well as for closing.
  EXPECT_EQ("<error 6>", Query(readOnly, "x"));
  // The address of a local variable is never a registry handle.
  EXPECT_EQ(ERROR_INVALID_HANDLE, Set(reinterpret_cast<HKEY>(&key), "x", "y"));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, nullptr));
}

TEST_F(RegistryTest, ClassesRootRegistrationSucceedsWithoutStoringAnything) {
  const char* kServer = "CLSID\\{06ADA938-0FB0-4BC0-B19B-0A38AB17F182}\\InprocServer32";
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CLASSES_ROOT, kServer, 0, KEY_READ, &key));
  key = Create(HKEY_CLASSES_ROOT, kServer);
  ASSERT_NE(nullptr, key);
  EXPECT_EQ(ERROR_SUCCESS, Set(key, nullptr, "\\games\\ZezadAri.dll"));
  EXPECT_EQ(ERROR_SUCCESS, Set(key, "ThreadingModel", "Apartment"));
  // The default value set above is not kept.
  EXPECT_EQ("<error 2>", Query(key, nullptr));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
  EXPECT_EQ("", orvtest::ReadFile(platform::RegistryFile()));
}

TEST_F(RegistryTest, DocumentKeepsWhatItDoesNotUnderstand) {
  platform::RegistryDocument doc(
      "; a note\r\n"
      "junk line\n"
      "[HKEY_CURRENT_USER\\A]\n"
      "x=1\n"
      "no equals sign\n"
      "\n"
      "[HKEY_CURRENT_USER\\A\\B\\C]\n"
      "=empty name\n"
      "[broken\n"
      "y=2");
  std::string value;
  // Key and value names match regardless of case.
  EXPECT_TRUE(doc.GetValue("HKEY_CURRENT_USER\\a", "X", &value));
  EXPECT_EQ("1", value);
  // A parent path counts as a key even without a section of its own.
  EXPECT_TRUE(doc.HasKey("HKEY_CURRENT_USER\\A\\B"));
  // Here a trailing backslash is not the same key.
  EXPECT_FALSE(doc.HasKey("HKEY_CURRENT_USER\\A\\B\\"));
  // Paths match by whole parts, so "Bx" is not under "B".
  EXPECT_FALSE(doc.HasKey("HKEY_CURRENT_USER\\A\\Bx"));
  // "[broken" has no closing bracket, so "y=2" still belongs to the C section.
  EXPECT_TRUE(doc.GetValue("HKEY_CURRENT_USER\\A\\B\\C", "y", &value));  // "[broken" is not a section
  EXPECT_EQ("2", value);
  // The new value goes after the section's last line that holds "=", so it comes before the blank
  // line.
  doc.SetValue("HKEY_CURRENT_USER\\A", "z", "3");
  // A new key is added as a section at the end, after a blank line, with the empty name written as
  // "@".
  doc.SetValue("HKEY_CURRENT_USER\\New", "", "d");
  EXPECT_EQ(
      "; a note\r\n"
      "junk line\n"
      "[HKEY_CURRENT_USER\\A]\n"
      "x=1\n"
      "no equals sign\n"
      "z=3\n"
      "\n"
      "[HKEY_CURRENT_USER\\A\\B\\C]\n"
      "=empty name\n"
      "[broken\n"
      "y=2\n"
      "\n"
      "[HKEY_CURRENT_USER\\New]\n"
      "@=d\n",
      doc.Text());
}

}  // namespace
