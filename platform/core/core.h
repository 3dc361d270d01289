// The platform core: everything of the original operating system and class
// library that the base library, the network client and the rules call,
// under the names they use. The system's code includes this header only.
//
// [SECTION] WinTypes  integer types, result codes, RGB
// [SECTION] Crt       the original runtime's rand/srand
// [SECTION] Time      GetTickCount, GetLocalTime, Sleep, FakeClock
// [SECTION] Sync      critical sections, events, threads
// [SECTION] Gbk       IsDBCSLeadByte, DBCS-aware scans, iconv conversions
// [SECTION] CString   the class library's byte string
// [SECTION] Geometry  CPoint, CSize, CRect
// [SECTION] Path      system paths to operating-system paths, program folder
// [SECTION] RegularFile outside input read from regular files only, within a bound
// [SECTION] CrtNumbers the 32-bit runtime's strtol, strtoul, atoi, _atoi64
// [SECTION] Profile   the private-profile INI reads and writes
// [SECTION] NetAdapter the network adapter's hardware address
// [SECTION] LastError GetLastError, SetLastError, error codes
// [SECTION] Process   program name, command line, starting programs, web addresses
// [SECTION] QuitSignals SIGINT and SIGTERM answered by the program's own quit
// [SECTION] NamedObjects  named mutexes, named shared memory
// [SECTION] Registry  the registry calls on a per-user store
// [SECTION] CopyData  WM_COPYDATA between processes, windows found by title
//
// Limits: see each section's header.
// Depends on: the C and C++ libraries, iconv and POSIX only: nothing else of
//   the platform.
#pragma once

#include "platform/core/WinTypes.h"
#include "platform/core/Crt.h"
#include "platform/core/Time.h"
#include "platform/core/Sync.h"
#include "platform/core/Gbk.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/Path.h"
#include "platform/core/RegularFile.h"
#include "platform/core/CrtNumbers.h"
#include "platform/core/Profile.h"
#include "platform/core/NetAdapter.h"
#include "platform/core/LastError.h"
#include "platform/core/Process.h"
#include "platform/core/QuitSignals.h"
#include "platform/core/NamedObjects.h"
#include "platform/core/Registry.h"
#include "platform/core/CopyData.h"
