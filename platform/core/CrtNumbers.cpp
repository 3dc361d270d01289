// strtol, strtoul, atoi and _atoi64 with the 32-bit original's clamping.
//
// Limits: none beyond CrtNumbers.h.
// Depends on: CrtNumbers.h.
#include "platform/core/CrtNumbers.h"

namespace platform {

namespace {

bool IsCrtSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads sign and digits; `magnitude` saturates at `limit` + 1 so that an
// overflow is seen without ever overflowing the accumulator.
const char* ScanDecimal(const char* s, bool* negative, uint64_t* magnitude, uint64_t limit, bool* any) {
  *negative = false;
  *magnitude = 0;
  *any = false;
  if (s == nullptr) return s;
  const char* p = s;
  while (IsCrtSpace(*p)) ++p;
  if (*p == '+' || *p == '-') {
    *negative = (*p == '-');
    ++p;
  }
  while (*p >= '0' && *p <= '9') {
    *any = true;
    const uint64_t digit = static_cast<uint64_t>(*p - '0');
    if (*magnitude <= limit && *magnitude <= (limit - digit) / 10) {
      *magnitude = *magnitude * 10 + digit;
    } else {
      *magnitude = limit + 1;
    }
    ++p;
  }
  return *any ? p : s;
}

}  // namespace

int32_t StrToL32(const char* s, const char** end) {
  bool negative = false, any = false;
  uint64_t m = 0;
  const char* stop = ScanDecimal(s, &negative, &m, 0x80000000u, &any);
  if (end != nullptr) *end = stop;
  if (negative) return m >= 0x80000000u ? INT32_MIN : -static_cast<int32_t>(m);
  return m > 0x7FFFFFFFu ? INT32_MAX : static_cast<int32_t>(m);
}

uint32_t StrToUL32(const char* s, const char** end) {
  bool negative = false, any = false;
  uint64_t m = 0;
  const char* stop = ScanDecimal(s, &negative, &m, 0xFFFFFFFFu, &any);
  if (end != nullptr) *end = stop;
  if (m > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  const uint32_t v = static_cast<uint32_t>(m);
  return negative ? 0u - v : v;
}

int64_t Atoi64(const char* s) {
  bool negative = false, any = false;
  uint64_t m = 0;
  ScanDecimal(s, &negative, &m, 0x8000000000000000ull, &any);
  if (negative) {
    return m >= 0x8000000000000000ull ? INT64_MIN : -static_cast<int64_t>(m);
  }
  return m > 0x7FFFFFFFFFFFFFFFull ? INT64_MAX : static_cast<int64_t>(m);
}

}  // namespace platform
