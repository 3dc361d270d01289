// The saved-accounts file "data\UN.dat": round trips, the digest kept only
// for accounts that asked for it, the owner-only file, and damaged files.
#include "lobby/login/SavedAccounts.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

using orvtest::ReadFile;
using orvtest::TempDir;
using orvtest::WriteFile;

// 36 characters plus the terminator; the tests compare only the first 36 bytes against what was
// read back.
const BYTE kDigest[37] = "0123456789ABCDEF0123456789ABCDEF-XYZ";

// Gives the raw four bytes of value in host order, which is how the header fields are compared;
// for example, Int32(1001) is 1001 laid out as this machine stores an int.
std::string Int32(int value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

class SavedAccounts : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own temporary folder with a data subfolder, so no UN.dat is left over
    // from another test.
    std::filesystem::create_directories(dir_ / "data");
    accounts_.SetPath(platform::ToSystemPath(dir_ / "data/UN.dat").c_str());
  }

  std::string File() { return ReadFile(dir_ / "data/UN.dat"); }
  bool Exists() { return std::filesystem::exists(dir_ / "data/UN.dat"); }

  TempDir dir_;
  CSavedAccounts accounts_;
};

// An empty save is 276 bytes: the 8-byte header of version 1001 and count 0, then 268 bytes for
// the current account, the same size as one saved record in the next test. A fresh current account
// reads back with nSecondIndex 1.
TEST_F(SavedAccounts, AnEmptyListIsTheHeaderAndTheCurrentAccount) {
  ASSERT_EQ(accounts_.SaveAccounts(), 1);
  const std::string file = File();
  ASSERT_EQ(file.size(), 276u);
  EXPECT_EQ(file.substr(0, 8), Int32(1001) + Int32(0));
  CSavedAccounts read;
  read.SetPath(accounts_.GetPath());
  EXPECT_EQ(read.LoadAccounts(), 1);
  EXPECT_TRUE(read.GetAccounts().empty());
  EXPECT_EQ(read.GetCurrent().nSecondIndex, 1);
}

// The arguments are name, digest, server index, second index and the save-password flag. Two
// records give 276 + 2 × 268 = 812 bytes, and only the first sets the flag, so only it keeps the
// digest.
TEST_F(SavedAccounts, RoundTripKeepsDigestsOnlyWhereAskedFor) {
  accounts_.RememberAccount("remembers", kDigest, 2, -1, 1);
  accounts_.RememberAccount("用户二", kDigest, 0, -1, 0);
  ASSERT_EQ(accounts_.SaveAccounts(), 1);
  const std::string file = File();
  ASSERT_EQ(file.size(), 276u + 2 * 268u);
  // Neither a name nor the digest stands in the file as it is.
  EXPECT_EQ(file.find("remembers"), std::string::npos);
  EXPECT_EQ(file.find("用户二"), std::string::npos);
  EXPECT_EQ(file.find("0123456789"), std::string::npos);
  // Owner only.
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "data/UN.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  CSavedAccounts read;
  read.SetPath(accounts_.GetPath());
  ASSERT_EQ(read.LoadAccounts(), 1);
  ASSERT_EQ(read.GetAccounts().size(), 2u);
  const SSavedAccount& first = read.GetAccounts()[0];
  EXPECT_STREQ(first.szName, "remembers");
  EXPECT_EQ(first.nServerIndex, 2);
  EXPECT_EQ(first.nSecondIndex, -1);
  EXPECT_EQ(first.nSavePsw, 1);
  EXPECT_EQ(std::memcmp(first.byPswMD5, kDigest, 36), 0);
  const SSavedAccount& second = read.GetAccounts()[1];
  EXPECT_STREQ(second.szName, "用户二");
  EXPECT_EQ(second.nSavePsw, 0);
  // The second record's digest area must be zero across 128 bytes, not just the 36 that were
  // passed in.
  const BYTE zeros[128] = {};
  EXPECT_EQ(std::memcmp(second.byPswMD5, zeros, sizeof zeros), 0);
  // The current account is the last login, without its digest.
  EXPECT_STREQ(read.GetCurrent().szName, "用户二");
  EXPECT_EQ(std::memcmp(read.GetCurrent().byPswMD5, zeros, sizeof zeros), 0);
}

// Names match without regard to case, so the third call replaces the first record instead of
// adding one, and the record takes the new spelling and server index.
TEST_F(SavedAccounts, NamesDifferingOnlyInCaseKeepOneRecord) {
  accounts_.RememberAccount("Player", kDigest, 1, -1, 1);
  accounts_.RememberAccount("other", kDigest, 1, -1, 0);
  accounts_.RememberAccount("PLAYER", kDigest, 3, -1, 0);
  ASSERT_EQ(accounts_.GetAccounts().size(), 2u);
  EXPECT_STREQ(accounts_.GetAccounts()[0].szName, "PLAYER");
  EXPECT_EQ(accounts_.GetAccounts()[0].nServerIndex, 3);
  EXPECT_EQ(accounts_.SelectByName("player"), 1);
  EXPECT_STREQ(accounts_.GetCurrent().szName, "PLAYER");
  // A miss returns 0 and leaves the current account as an empty default, with nSecondIndex 1 as in
  // the first test.
  EXPECT_EQ(accounts_.SelectByName("nobody"), 0);
  EXPECT_EQ(accounts_.GetCurrent().szName[0], '\0');
  EXPECT_EQ(accounts_.GetCurrent().nSecondIndex, 1);
}

// Only the version field changes, so the rest of the file is still a valid body. Loading accepts
// 1000, and saving writes 1001.
TEST_F(SavedAccounts, VersionThousandIsReadAndWrittenBackAsThousandAndOne) {
  accounts_.RememberAccount("old", kDigest, 0, -1, 1);
  ASSERT_EQ(accounts_.SaveAccounts(), 1);
  std::string file = File();
  file.replace(0, 4, Int32(1000));
  WriteFile(dir_ / "data/UN.dat", file);
  CSavedAccounts read;
  read.SetPath(accounts_.GetPath());
  ASSERT_EQ(read.LoadAccounts(), 1);
  ASSERT_EQ(read.GetAccounts().size(), 1u);
  ASSERT_EQ(read.SaveAccounts(), 1);
  EXPECT_EQ(File().substr(0, 4), Int32(1001));
}

// Each case starts from the bytes of a valid one-account file. The account remembered before
// loading shows that a failed load clears both the list and the current account, and that the file
// is deleted in each case.
TEST_F(SavedAccounts, DamagedFilesAreDeletedAndLeaveNothing) {
  accounts_.RememberAccount("someone", kDigest, 0, -1, 1);
  ASSERT_EQ(accounts_.SaveAccounts(), 1);
  const std::string good = File();
  struct Case {
    const char* name;
    std::string bytes;
    int result;
  };
  // A count of -1 is reported as kTooMany, just like 1001. Cutting 10 bytes leaves the last record
  // shorter than the count announces.
  const Case cases[] = {
      {"unknown version", Int32(999) + good.substr(4), CSavedAccounts::kBadVersion},
      {"1001 accounts", good.substr(0, 4) + Int32(1001) + good.substr(8), CSavedAccounts::kTooMany},
      {"negative count", good.substr(0, 4) + Int32(-1) + good.substr(8), CSavedAccounts::kTooMany},
      {"shorter than announced", good.substr(0, good.size() - 10), CSavedAccounts::kTruncated},
      {"only a version", good.substr(0, 4), CSavedAccounts::kTruncated},
      {"empty", "", CSavedAccounts::kTruncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_ / "data/UN.dat", c.bytes);
    CSavedAccounts read;
    read.SetPath(accounts_.GetPath());
    read.RememberAccount("left over", kDigest, 0, -1, 1);
    EXPECT_EQ(read.LoadAccounts(), c.result);
    EXPECT_TRUE(read.GetAccounts().empty());
    EXPECT_EQ(read.GetCurrent().szName[0], '\0');
    EXPECT_FALSE(Exists());
  }
}

TEST_F(SavedAccounts, NamesWithoutTerminatorAndAMissingFile) {
  // A name longer than its area is cut to 127 bytes.
  accounts_.RememberAccount(std::string(200, 'n').c_str(), kDigest, 0, -1, 0);
  // 127 bytes leaves room for the terminator in the name area, and the length survives a save and
  // a load.
  EXPECT_EQ(strlen(accounts_.GetCurrent().szName), 127u);
  ASSERT_EQ(accounts_.SaveAccounts(), 1);
  CSavedAccounts read;
  read.SetPath(accounts_.GetPath());
  ASSERT_EQ(read.LoadAccounts(), 1);
  EXPECT_EQ(strlen(read.GetCurrent().szName), 127u);
  // Clearing deletes the file; loading nothing is no failure.
  read.DeleteAccountsFile();
  EXPECT_FALSE(Exists());
  EXPECT_TRUE(read.GetAccounts().empty());
  // A missing file returns 1, while an empty file counts as kTruncated in the damaged-file test.
  EXPECT_EQ(read.LoadAccounts(), 1);
}

}  // namespace
