// Per-user folders of the system on this machine, and file names for the
// named objects kept in them.
//
// Named mutexes and findable windows live in the user's run-time folder:
// "orv" below $XDG_RUNTIME_DIR, else "orv-<uid>" below /tmp. Settings that
// the original kept in the registry live in the configuration folder: "orv"
// below $XDG_CONFIG_HOME, else below ~/.config. Both are created mode 0700
// and used only while they are private to the user (a folder of another
// owner, a link, or one that others may enter is refused), so no other user
// can see, take or fake these objects.
//
// Every kind of named object removes its files when the process that made
// them lets go of them, and sweeps those of dead processes from a folder
// when a process first uses it, so the folders do not fill up.
//
// Limits: folders that are not private to the user are refused, never
//   repaired.
// Depends on: the XDG environment variables, getpwuid, readdir.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Operating-system path of the run-time folder, without a trailing '/';
// "" when it cannot be made private.
std::string RuntimeFolder();
// Operating-system path of the configuration folder, without a trailing
// '/'; "" when it cannot be made private.
std::string ConfigFolder();

// A file name for an object name of any bytes: `prefix` followed by the
// name with every byte outside [A-Za-z0-9._-] written as %XX, or, when that
// would be longer than `maxLength`, by '#' and a 64-bit hash of the name.
// Distinct names give distinct file names except for hash collisions, which
// the users of long names guard against themselves.
std::string ObjectFileName(const std::string& prefix, const std::string& name, size_t maxLength);

// Names of the entries of `folder` that start with `prefix`.
std::vector<std::string> FolderEntries(const std::string& folder, const std::string& prefix);
// True the first time this process asks for `kind` in `folder`: the named
// objects of a kind sweep what dead processes left in a folder once.
bool FirstVisit(const std::string& kind, const std::string& folder);
// Whether `path` itself (no link followed) names the file open as `fd`.
bool PathNamesDescriptor(const std::string& path, int fd);

}  // namespace platform
