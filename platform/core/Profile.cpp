// GetPrivateProfileString, WritePrivateProfileString and their family on INI
// files.
//
// Limits: see Profile.h.
// Depends on: POSIX file calls; Gbk.h, Path.h.
#include "platform/core/Profile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Gbk.h"
#include "platform/core/Path.h"
#include "platform/core/RegularFile.h"

// [SECTION] Reading and parsing
// [SECTION] Lookup
// [SECTION] Writing

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Reading and parsing

// Serialises read-modify-write cycles of this process, so that two threads
// writing keys of one file do not lose each other's key.
std::mutex g_writeLock;

bool IsProfileBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Trim(const char* begin, const char* end) {
  while (begin < end && IsProfileBlank(*begin)) ++begin;
  while (end > begin && IsProfileBlank(end[-1])) --end;
  return std::string(begin, end);
}

std::string Trim(const std::string& s) { return Trim(s.data(), s.data() + s.size()); }

enum class LineKind { kOther, kSection, kKey };

struct Line {
  LineKind kind = LineKind::kOther;
  std::string name;  // section or key name, trimmed
  std::string value;  // trimmed
  bool hasValue = false;
};

Line ParseLine(const std::string& raw) {
  Line line;
  const std::string text = Trim(raw);
  if (text.empty() || text[0] == ';') return line;
  if (text[0] == '[') {
    // ']' can be the second byte of a double-byte character.
    const char* close = platform::GbkFindLastChar(text.c_str() + 1, ']');
    if (close == nullptr) return line;
    line.kind = LineKind::kSection;
    line.name = Trim(text.c_str() + 1, close);
    return line;
  }
  line.kind = LineKind::kKey;
  const size_t eq = text.find('=');  // '=' is never a trail byte
  if (eq == std::string::npos) {
    line.name = text;
    return line;
  }
  line.name = Trim(text.substr(0, eq));
  line.value = Trim(text.substr(eq + 1));
  line.hasValue = true;
  return line;
}

// The file's lines without their "\n"; joining them with "\n" gives the
// file back byte for byte. A missing file reads as empty; false only when
// the file exists and cannot be read.
bool ReadLines(const std::string& osPath, std::vector<std::string>* lines) {
  lines->clear();
  std::string content;
  // A pipe or device would block or never end, and every call reads the
  // whole file: only regular files within the bound are taken.
  switch (platform::ReadRegularFile(osPath, kMaxProfileFileBytes, &content)) {
    case platform::RegularFileResult::kOk:
      break;
    case platform::RegularFileResult::kMissing:
      lines->push_back(std::string());
      return true;
    default:
      lines->push_back(std::string());
      return false;
  }
  size_t start = 0;
  for (;;) {
    const size_t nl = content.find('\n', start);
    if (nl == std::string::npos) {
      lines->push_back(content.substr(start));
      break;
    }
    lines->push_back(content.substr(start, nl - start));
    start = nl + 1;
  }
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Lookup

bool ProfileSameName(const std::string& a, const std::string& b) { return platform::GbkCompareNoCase(a.c_str(), b.c_str()) == 0; }

struct Found {
  int section = -1;     // line index of the section header
  int sectionEnd = -1;  // one past its last line
  int key = -1;         // line index of the key
  int lastKey = -1;     // the section's last key line
  Line keyLine;
};

// The first section named `section` and, in it, the first key named `key`.
Found Find(const std::vector<std::string>& lines, const std::string& section, const std::string& key) {
  Found f;
  const int n = static_cast<int>(lines.size());
  for (int i = 0; i < n; ++i) {
    Line line = ParseLine(lines[i]);
    if (f.section < 0) {
      if (line.kind == LineKind::kSection && ProfileSameName(line.name, section)) f.section = i;
      continue;
    }
    if (line.kind == LineKind::kSection) {
      f.sectionEnd = i;
      return f;
    }
    if (line.kind != LineKind::kKey) continue;
    f.lastKey = i;
    if (f.key < 0 && ProfileSameName(line.name, key)) {
      f.key = i;
      f.keyLine = std::move(line);
    }
  }
  if (f.section >= 0) f.sectionEnd = n;
  return f;
}

DWORD CopyOut(const std::string& text, LPSTR out, DWORD size) {
  if (out == nullptr || size == 0) return 0;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<DWORD>(n);
}

// ---------------------------------------------------------------------------
// [SECTION] Writing

bool ProfileHasLineBreak(const char* s) { return strchr(s, '\n') != nullptr || strchr(s, '\r') != nullptr; }

// Writes `content` to a new file beside `target` and renames it over it.
bool ReplaceFile(const std::string& target, const std::string& content) {
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  static unsigned counter = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    // A new file gets the process's default permissions (0666 less the
    // umask); an existing file's mode is copied below.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  if (exists) {
    ok = fchmod(fd, st.st_mode & 07777) == 0;
    if (ok && fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not fatal: keeping the owner needs rights we may not have.
    }
  }
  size_t done = 0;
  while (ok && done < content.size()) {
    const ssize_t w = write(fd, content.data() + done, content.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) ok = false;
    else done += static_cast<size_t>(w);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok;
}

// The file a write must replace: the target of a symbolic link rather than
// the link itself.
std::string WriteTarget(const std::string& osPath) {
  char resolved[PATH_MAX];
  if (realpath(osPath.c_str(), resolved) != nullptr) return resolved;
  return osPath;
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, DWORD size, LPCSTR file) {
  std::string result;
  bool found = false;
  if (section != nullptr && key != nullptr && file != nullptr) {
    std::vector<std::string> lines;
    ReadLines(platform::MapPath(file), &lines);
    const Found f = Find(lines, Trim(std::string(section)), Trim(std::string(key)));
    if (f.key >= 0 && f.keyLine.hasValue) {
      result = f.keyLine.value;
      if (result.size() >= 2 && (result[0] == '"' || result[0] == '\'') && result.back() == result[0]) {
        result = result.substr(1, result.size() - 2);
      }
      found = true;
    }
  }
  if (!found) {
    result = def != nullptr ? def : "";
    while (!result.empty() && (result.back() == ' ' || result.back() == '\t')) result.pop_back();
  }
  return CopyOut(result, out, size);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (section == nullptr || key == nullptr || value == nullptr || file == nullptr) return FALSE;
  if (ProfileHasLineBreak(section) || ProfileHasLineBreak(key) || ProfileHasLineBreak(value)) return FALSE;
  const std::string sectionName = Trim(std::string(section));
  const std::string keyName = Trim(std::string(key));
  if (sectionName.empty() || keyName.empty() || *file == '\0') return FALSE;

  std::lock_guard<std::mutex> lock(g_writeLock);
  const std::string target = WriteTarget(platform::MapPath(file));
  std::vector<std::string> lines;
  if (!ReadLines(target, &lines)) return FALSE;

  // Line endings follow the file's first one; a file without any gets CR LF.
  std::string cr = "\r";
  if (lines.size() > 1) cr = (!lines[0].empty() && lines[0].back() == '\r') ? "\r" : "";
  // Make sure the file ends with a line end, so lines can go at its end.
  const bool wasEmpty = lines.size() == 1 && lines[0].empty();
  if (!lines.back().empty()) {
    lines.back() += cr;
    lines.push_back(std::string());
  }

  const Found f = Find(lines, sectionName, keyName);
  if (f.section < 0) {
    std::vector<std::string> added;
    if (!wasEmpty) added.push_back(cr);
    added.push_back("[" + sectionName + "]" + cr);
    added.push_back(keyName + "=" + value + cr);
    lines.insert(lines.end() - 1, added.begin(), added.end());
  } else {
    if (f.key >= 0) {
      lines[f.key] = f.keyLine.name + "=" + value + cr;
    } else {
      const int at = (f.lastKey >= 0 ? f.lastKey : f.section) + 1;
      lines.insert(lines.begin() + at, keyName + "=" + value + cr);
    }
  }

  std::string content;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) content += '\n';
    content += lines[i];
  }
  return ReplaceFile(target, content) ? TRUE : FALSE;
}

namespace platform {

bool MakeFileOwnerOnly(const std::string& file) {
  const std::string osPath = WriteTarget(MapPath(file));
  const int fd = open(osPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = fchmod(fd, 0600) == 0;
  return close(fd) == 0 && ok;
}

}  // namespace platform
