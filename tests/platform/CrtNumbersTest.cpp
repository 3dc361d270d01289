/*
 * Runs one table of texts through four numeric parsers: StrToL32 (also measuring how far it read),
 * Atoi32, StrToUL32 and Atoi64. Each row's results must match, and a null text must give 0 from
 * Atoi32.
 */
#include "platform/core/CrtNumbers.h"

#include <gtest/gtest.h>

namespace {

TEST(CrtNumbers, ThirtyTwoBitRuntimeResults) {
  struct Case {
    const char* text;
    int32_t l;
    uint32_t ul;
    int64_t i64;
    int used;  // bytes StrToL32 consumed
  };
  // Out-of-range values clamp: the signed 32-bit parsers to INT32_MIN/MAX, Atoi64 to the 64-bit
  // limits. StrToUL32 negates a leading minus modulo 2^32, so "-2147483649" gives 2147483647, but
  // gives 0xFFFFFFFF once the digits exceed 32 bits.
  const Case cases[] = {
      {"", 0, 0, 0, 0},
      {"abc", 0, 0, 0, 0},
      {"-", 0, 0, 0, 0},
      {"  \t+12abc", 12, 12, 12, 6},
      {"-5", -5, 0xFFFFFFFBu, -5, 2},
      {"2147483647", INT32_MAX, 2147483647u, 2147483647, 10},
      {"2147483648", INT32_MAX, 2147483648u, 2147483648LL, 10},
      {"-2147483648", INT32_MIN, 2147483648u, -2147483648LL, 11},
      {"-2147483649", INT32_MIN, 2147483647u, -2147483649LL, 11},
      {"4294967295", INT32_MAX, 0xFFFFFFFFu, 4294967295LL, 10},
      {"4294967296", INT32_MAX, 0xFFFFFFFFu, 4294967296LL, 10},
      {"-4294967296", INT32_MIN, 0xFFFFFFFFu, -4294967296LL, 11},
      {"99999999999999999999999", INT32_MAX, 0xFFFFFFFFu, INT64_MAX, 23},
      {"-99999999999999999999999", INT32_MIN, 0xFFFFFFFFu, INT64_MIN, 24},
      {"9223372036854775807", INT32_MAX, 0xFFFFFFFFu, INT64_MAX, 19},
      {"-9223372036854775808", INT32_MIN, 0xFFFFFFFFu, INT64_MIN, 20},
      {"12 34", 12, 12, 12, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = nullptr;
    EXPECT_EQ(c.l, platform::StrToL32(c.text, &end));
    // With no digits the end stays at the text's start. Otherwise it covers blanks, sign and every
    // digit, even past overflow, so "  \t+12abc" gives 6.
    EXPECT_EQ(c.used, end - c.text);
    EXPECT_EQ(c.l, platform::Atoi32(c.text));
    EXPECT_EQ(c.ul, platform::StrToUL32(c.text));
    EXPECT_EQ(c.i64, platform::Atoi64(c.text));
  }
  EXPECT_EQ(0, platform::Atoi32(nullptr));
}

}  // namespace
