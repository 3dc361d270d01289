// Paths as the system's code writes them ("data\LobbyCfg.ini", mixed case,
// GBK) and as the operating system wants them (UTF-8, '/').
//
// The system form uses '\' throughout: an absolute path of this machine is
// written "\home\user\game\", so the system's own path helpers, which cut at
// backslashes, work on it unchanged.
//
// Limits: case is ignored only where an exact path does not exist, one
//   component at a time.
// Depends on: the file system.
#pragma once

#include <string>

namespace platform {

// The operating system's path for a system path: '\' and '/' both separate
// (a '\' that is the second byte of a double-byte character does not), GBK
// becomes UTF-8, and where a component does not exist as written, an
// existing entry that differs from it only in ASCII case is taken instead.
// Components that do not exist at all are kept as written, so the result
// also names files to be created.
std::string MapPath(const std::string& systemPath);

// The system form of an operating-system path: UTF-8 to GBK, '/' to '\'.
std::string ToSystemPath(const std::string& osPath);

// The folder of the running program in system form, ending with '\'.
std::string GetProgramFolder();
// Tests run programs from a build folder; this lets them point the system
// at a prepared folder instead ("" restores the real one).
void SetProgramFolder(const std::string& systemFolder);

}  // namespace platform
