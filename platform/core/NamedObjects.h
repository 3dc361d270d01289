// Named mutexes and named shared memory, shared by the processes of one
// user (the lobby and the game programs it starts).
//
// - A named mutex exists while any process holds a handle to it: each
//   handle holds a lock on a file named after the mutex in the user's
//   run-time folder, and the kernel drops the lock when the handle is
//   closed or its process dies, so a crashed holder never leaves the name
//   taken. Ownership (waiting on and releasing the mutex) is not modelled:
//   the system's code only asks whether the name is held. The file goes
//   with the last handle (closed, or open when its process exits); the
//   files of processes that died are swept by the next process that makes
//   a mutex in the folder.
// - A named file mapping is POSIX shared memory of mode 0600 backed by
//   memory, never by a file. Its name disappears when the handle that
//   created it is closed; views and handles that others opened stay valid
//   until they go. An object of that name that is not ours, or that others
//   could read, is refused.
//
// Both report "already exists" as the original does: the call succeeds and
// GetLastError() answers ERROR_ALREADY_EXISTS; otherwise ERROR_SUCCESS.
// Handles are closed with CloseHandle.
//
// Limits: mutex ownership is not modelled; objects are per user, never shared
//   across users.
// Depends on: file locks and POSIX shared memory; UserFolders.h.
#pragma once

#include <cstddef>

#include "platform/core/Sync.h"
#include "platform/core/WinTypes.h"

// Page protection of a mapping and access of a view.
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0xF001F;

// A handle to the named mutex `name` (security attributes are ignored;
// `initialOwner` has no effect, see above). NULL without a name or when the
// run-time folder is not usable.
HANDLE CreateMutex(void* attributes, BOOL initialOwner, LPCSTR name);

// Creates the named mapping of the given size backed by memory: `file`
// must be INVALID_HANDLE_VALUE and `protect` PAGE_READWRITE or
// PAGE_READONLY. When the name exists, opens it instead (its size stays).
// NULL on failure (ERROR_INVALID_PARAMETER, ERROR_ACCESS_DENIED, ...).
HANDLE CreateFileMapping(HANDLE file, void* attributes, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                         LPCSTR name);
// Opens an existing named mapping for FILE_MAP_READ, FILE_MAP_WRITE or
// FILE_MAP_ALL_ACCESS; NULL with ERROR_FILE_NOT_FOUND when there is none.
HANDLE OpenFileMapping(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// Maps `bytes` (0: to the end) from a page-aligned offset; NULL on failure.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, size_t bytes);
// Unmaps a view that MapViewOfFile returned; FALSE for any other address.
BOOL UnmapViewOfFile(LPCVOID baseAddress);
