// Number conversions of the original's 32-bit C runtime.
//
// There `long` is 32 bits, so strtol and atoi clamp at the int range and
// strtoul at 2^32 - 1; here `long` is 64 bits and the C library's forms
// would wrap instead. These give the original's results on every input.
// Like the C forms they skip leading white space, take an optional sign and
// stop at the first byte that is not a decimal digit; no digits gives 0.
//
// Limits: decimal only, as the callers use them.
// Depends on: none.
#pragma once

#include <cstdint>

namespace platform {

// strtol(s, end, 10) with a 32-bit long; `end` (may be NULL) receives the
// first byte not used (`s` itself when no digits were read).
int32_t StrToL32(const char* s, const char** end = nullptr);
// strtoul(s, end, 10) with a 32-bit long: a '-' negates modulo 2^32, a
// magnitude above 2^32 - 1 gives 2^32 - 1.
uint32_t StrToUL32(const char* s, const char** end = nullptr);
// atoi: StrToL32 without the end.
inline int32_t Atoi32(const char* s) { return StrToL32(s); }
// _atoi64: clamps at the 64-bit range.
int64_t Atoi64(const char* s);

}  // namespace platform
