// System paths to operating-system paths (separators, case-insensitive
// lookup, GBK to UTF-8) and the program folder.
//
// Limits: see Path.h.
// Depends on: POSIX directory calls; Gbk.h for the UTF-8 conversion.
#include "platform/core/Path.h"

#include <mutex>
#include <vector>

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Gbk.h"
#include "platform/core/RegularFile.h"

namespace platform {

namespace {

std::mutex g_folderLock;
std::string g_programFolder;  // override, system form

bool Exists(const std::string& osPath) {
  struct stat st;
  CountFileSystemCalls(1);
  return lstat(osPath.c_str(), &st) == 0;
}

bool EqualsNoCaseAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The entry of `dir` whose name equals `name` but for ASCII case, or "".
std::string FindNoCase(const std::string& dir, const std::string& name) {
  CountFileSystemCalls(1);
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::string();
  std::string found;
  while (dirent* e = readdir(d)) {
    if (EqualsNoCaseAscii(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

// Splits a GBK system path into components at real separators.
std::vector<std::string> SplitSystemPath(const std::string& path, bool* absolute) {
  std::vector<std::string> parts;
  std::string current;
  const char* p = path.c_str();
  *absolute = (*p == '\\' || *p == '/');
  while (*p != '\0') {
    const size_t len = GbkCharLen(p);
    if (len == 1 && (*p == '\\' || *p == '/')) {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current.append(p, len);
    }
    p += len;
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

}  // namespace

std::string MapPath(const std::string& systemPath) {
  bool absolute = false;
  const std::vector<std::string> parts = SplitSystemPath(systemPath, &absolute);
  std::string result = absolute ? "/" : "";
  bool searching = true;  // stop looking once a component is missing
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string name = GbkToUtf8(parts[i]);
    if (searching && name != "." && name != "..") {
      const std::string exact = result + name;
      if (!Exists(exact)) {
        const std::string other = FindNoCase(result, name);
        if (!other.empty()) {
          name = other;
        } else {
          searching = false;
        }
      }
    }
    result += name;
    if (i + 1 < parts.size()) result += '/';
  }
  // Keep a trailing separator: callers append file names to folders.
  if (!systemPath.empty() && !parts.empty()) {
    const char last = systemPath.back();
    if ((last == '\\' || last == '/') && GbkFindLastChar(systemPath.c_str(), last) == &systemPath.back())
      result += '/';
  }
  return result;
}

std::string ToSystemPath(const std::string& osPath) {
  std::string gbk = Utf8ToGbk(osPath);
  // '/' never occurs as a trail byte, so a byte-wise swap is safe here.
  for (char& c : gbk) {
    if (c == '/') c = '\\';
  }
  return gbk;
}

std::string GetProgramFolder() {
  {
    std::lock_guard<std::mutex> lock(g_folderLock);
    if (!g_programFolder.empty()) return g_programFolder;
  }
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return ".\\";
  std::string exe(buf, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return ToSystemPath(exe.substr(0, slash + 1));
}

void SetProgramFolder(const std::string& systemFolder) {
  std::lock_guard<std::mutex> lock(g_folderLock);
  g_programFolder = systemFolder;
  if (!g_programFolder.empty() && g_programFolder.back() != '\\' && g_programFolder.back() != '/')
    g_programFolder += '\\';
}

}  // namespace platform
