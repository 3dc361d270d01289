#pragma once

// Whether this is a sanitizer build: AddressSanitizer (with its leak
// checker) or ThreadSanitizer, under g++ or clang. Code asks it where the
// sanitizers change what holds: their shadow memory reserves terabytes of
// address space, they bring their own operator new and malloc, and
// everything runs several times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORV_SANITIZED 1
#endif
#endif
#ifndef ORV_SANITIZED
#define ORV_SANITIZED 0
#endif

// Whether the leak checker runs as the process exits (AddressSanitizer's;
// ThreadSanitizer has none): it stops the process's threads with ptrace
// from a task of its own, and can be told to look away
// (sanitizer/lsan_interface.h).
#if defined(__SANITIZE_ADDRESS__)
#define ORV_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ORV_LEAK_CHECKED 1
#endif
#endif
#ifndef ORV_LEAK_CHECKED
#define ORV_LEAK_CHECKED 0
#endif

// ThreadSanitizer's build: it keeps the signal handlers a process sets
// and holds the kernel's for itself.
#if defined(__SANITIZE_THREAD__)
#define ORV_THREAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORV_THREAD_SANITIZED 1
#endif
#endif
#ifndef ORV_THREAD_SANITIZED
#define ORV_THREAD_SANITIZED 0
#endif

namespace platform {

inline constexpr bool kSanitized = ORV_SANITIZED != 0;
inline constexpr bool kLeakChecked = ORV_LEAK_CHECKED != 0;
inline constexpr bool kThreadSanitized = ORV_THREAD_SANITIZED != 0;

}  // namespace platform
