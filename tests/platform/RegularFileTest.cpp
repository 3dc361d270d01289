#include "platform/core/RegularFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

using platform::RegularFileResult;

// Every reader of outside input leans on these answers: what stands at a
// path decides the result, a pipe without a writer or a device is refused
// at once, and nothing over the bound is read.
TEST(RegularFile, AnswersByWhatStandsAtThePath) {
  orvtest::TempDir dir;
  orvtest::WriteFile(dir / "five.txt", "12345");
  orvtest::WriteFile(dir / "empty.txt", "");
  ASSERT_EQ(0, ::mkfifo((dir / "pipe").c_str(), 0600));  // no writer: a blocking open would wait for ever
  const struct {
    std::string path;
    size_t maxBytes;
    RegularFileResult result;
  } cases[] = {
      {dir / "five.txt", 5, RegularFileResult::kOk},
      {dir / "five.txt", 4, RegularFileResult::kTooLarge},
      {dir / "empty.txt", 0, RegularFileResult::kOk},
      {dir / "missing.txt", 5, RegularFileResult::kMissing},
      {dir / "five.txt/below", 5, RegularFileResult::kMissing},
      {dir / "pipe", 5, RegularFileResult::kNotRegular},
      {"/dev/zero", 5, RegularFileResult::kNotRegular},
      {dir.path(), 5, RegularFileResult::kNotRegular},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, platform::CheckRegularFile(c.path, c.maxBytes)) << c.path;
    std::string text = "stale";
    EXPECT_EQ(c.result, platform::ReadRegularFile(c.path, c.maxBytes, &text)) << c.path;
    std::vector<uint8_t> bytes(3);
    EXPECT_EQ(c.result, platform::ReadRegularFile(c.path, c.maxBytes, &bytes)) << c.path;
    if (c.result == RegularFileResult::kOk) {
      EXPECT_EQ(orvtest::ReadFile(c.path), text);
      EXPECT_EQ(text, std::string(bytes.begin(), bytes.end()));
    } else {
      EXPECT_TRUE(text.empty()) << c.path;
      EXPECT_TRUE(bytes.empty()) << c.path;
    }
    // Opening knows no bound; the size comes with the file.
    RegularFileResult opened = RegularFileResult::kError;
    uint64_t size = 0;
    FILE* f = platform::OpenRegularFile(c.path, &size, &opened);
    EXPECT_EQ(c.result == RegularFileResult::kTooLarge ? RegularFileResult::kOk : c.result, opened) << c.path;
    EXPECT_EQ(opened == RegularFileResult::kOk, f != nullptr) << c.path;
    if (f != nullptr) {
      EXPECT_EQ(orvtest::ReadFile(c.path).size(), size);
      fclose(f);
    }
  }
}
