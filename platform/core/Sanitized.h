#pragma once

// Whether this is the sanitizer build (AddressSanitizer with its leak
// checker, under g++ or clang). Code asks it where the sanitizers change
// what holds: their shadow memory reserves terabytes of address space,
// they bring their own operator new, the leak checker traces threads, and
// everything runs several times slower.
#if defined(__SANITIZE_ADDRESS__)
#define ORV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_SANITIZED 1
#endif
#endif
#ifndef ORV_SANITIZED
#define ORV_SANITIZED 0
#endif

namespace platform {

inline constexpr bool kSanitized = ORV_SANITIZED != 0;

}  // namespace platform
