// The user's run-time and configuration folders, made private and checked.
//
// Limits: see UserFolders.h.
// Depends on: stat, mkdir, getpwuid, readdir.
#include "platform/core/UserFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Makes `dir` (its parent must exist) and checks that only we can use it.
bool MakePrivateFolder(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string AbsoluteEnv(const char* name) {
  const char* value = getenv(name);
  return (value != nullptr && value[0] == '/') ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  const passwd* pw = getpwuid(geteuid());
  return (pw != nullptr && pw->pw_dir != nullptr) ? std::string(pw->pw_dir) : std::string();
}

}  // namespace

std::string RuntimeFolder() {
  const std::string base = AbsoluteEnv("XDG_RUNTIME_DIR");
  const std::string dir = base.empty() ? "/tmp/orv-" + std::to_string(geteuid()) : base + "/orv";
  return MakePrivateFolder(dir) ? dir : std::string();
}

std::string ConfigFolder() {
  std::string base = AbsoluteEnv("XDG_CONFIG_HOME");
  if (base.empty()) {
    const std::string home = HomeFolder();
    if (home.empty()) return std::string();
    base = home + "/.config";
    // The common parent of every program's settings: private as usual, but
    // an existing one is taken as the user keeps it.
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  }
  const std::string dir = base + "/orv";
  return MakePrivateFolder(dir) ? dir : std::string();
}

std::string ObjectFileName(const std::string& prefix, const std::string& name, size_t maxLength) {
  std::string out = prefix;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
        c == '-') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      snprintf(hex, sizeof(hex), "%%%02X", c);
      out += hex;
    }
  }
  if (out.size() <= maxLength) return out;
  // FNV-1a, 64 bits.
  unsigned long long hash = 1469598103934665603ull;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char tail[24];
  snprintf(tail, sizeof(tail), "#%016llx", hash);
  return prefix + tail;
}

std::vector<std::string> FolderEntries(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
  }
  closedir(dir);
  return names;
}

bool FirstVisit(const std::string& kind, const std::string& folder) {
  // Kept for the whole run: a window or handle may be made while the
  // process exits.
  static auto* lock = new std::mutex;
  static auto* visited = new std::set<std::pair<std::string, std::string>>;
  std::lock_guard<std::mutex> guard(*lock);
  return visited->emplace(kind, folder).second;
}

bool PathNamesDescriptor(const std::string& path, int fd) {
  struct stat named;
  struct stat open;
  return lstat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

}  // namespace platform
