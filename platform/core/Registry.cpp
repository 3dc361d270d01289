// The registry calls on the per-user store file.
//
// Limits: see Registry.h.
// Depends on: flock and atomic renames; Gbk.h, UserFolders.h.
#include "platform/core/Registry.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Gbk.h"
#include "platform/core/UserFolders.h"

namespace platform {

namespace {

// The key's default value, asked for with an empty or NULL value name, is stored under this name;
// IsStorableName refuses it as a real value name so the two can never collide.
constexpr const char kDefaultValueName[] = "@";

// Lengths are compared first as a cheap rejection, then GbkCompareNoCase decides, so "SOFTWARE"
// and "Software" are the same name.
bool RegistrySameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && GbkCompareNoCase(a.c_str(), b.c_str()) == 0;
}

// A line without the carriage return of a CR LF line end. Lines are kept
// as read, so a store written by hand keeps its line ends.
std::string Content(const std::string& line) {
  return (!line.empty() && line.back() == '\r') ? line.substr(0, line.size() - 1) : line;
}

// The name inside a section header line, or false for another line.
bool SectionName(const std::string& raw, std::string* name) {
  const std::string line = Content(raw);
  // For a blank line `open` is npos and the test below stops at that check before indexing. "
  // [HKEY_CURRENT_USER\X]\r" gives the name "HKEY_CURRENT_USER\X".
  const size_t open = line.find_first_not_of(" \t");
  const size_t close = line.find_last_not_of(" \t");
  if (open == std::string::npos || line[open] != '[' || line[close] != ']' || close == open) return false;
  *name = line.substr(open + 1, close - open - 1);
  return true;
}

bool RegistryHasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// A value name that the store can keep: its line must not read as another
// value or as a section header.
bool IsStorableName(const std::string& name) {
  // A name holding '=' would be split at that '=' when read back, and one starting with '[' (after
  // blanks) would read as a header, so both are refused.
  const size_t first = name.find_first_not_of(" \t");
  return name.find('=') == std::string::npos && name != kDefaultValueName && !RegistryHasLineBreak(name) &&
         (first == std::string::npos || name[first] != '[');
}

// "a\\b\" -> "a\b": separators are '\' or '/' outside double-byte
// characters; empty components are dropped.
std::string NormalisePath(const char* path) {
  std::string out;
  std::string part;
  // GbkCharLen keeps a trail byte that equals '\' inside a double-byte character from splitting a
  // component. "\Software//Example\" gives "Software\Example", and NULL gives "".
  for (const char* p = path != nullptr ? path : ""; *p != '\0';) {
    const size_t len = GbkCharLen(p);
    if (len == 1 && (*p == '\\' || *p == '/')) {
      if (!part.empty()) out += (out.empty() ? "" : "\\") + part;
      part.clear();
    } else {
      part.append(p, len);
    }
    p += len;
  }
  if (!part.empty()) out += (out.empty() ? "" : "\\") + part;
  return out;
}

// An opened key. The roots are not objects: they are recognised by value.
struct OpenKey {
  std::string path;  // with its root; "" for the classes root
  // Rights asked for at open; only RegQueryValueEx and RegSetValueEx check them. Roots resolve
  // with KEY_ALL_ACCESS.
  REGSAM access = 0;
  bool classesRoot = false;
};

// A handle is the address of a heap OpenKey. Only membership in `live` makes it valid, so a closed
// or unknown handle is rejected before it is dereferenced.
struct KeyTable {
  std::mutex lock;
  std::set<OpenKey*> live;
};

KeyTable& Keys() {
  static KeyTable table;
  return table;
}

// What a key handle stands for; false for a handle that is not (or no
// longer) open.
bool Resolve(HKEY key, OpenKey* out) {
  // Roots are recognised by value before the table is consulted, so they need no NewHandle and
  // RegCloseKey ignores them.
  if (key == HKEY_CLASSES_ROOT) {
    *out = OpenKey{std::string(), KEY_ALL_ACCESS, true};
    return true;
  }
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
    *out = OpenKey{key == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE", KEY_ALL_ACCESS, false};
    return true;
  }
  auto& keys = Keys();
  std::lock_guard<std::mutex> lock(keys.lock);
  auto* open = reinterpret_cast<OpenKey*>(key);
  if (keys.live.count(open) == 0) return false;
  *out = *open;
  return true;
}

HKEY NewHandle(const OpenKey& key) {
  // The table owns the object until RegCloseKey erases and deletes it.
  auto* open = new OpenKey(key);
  auto& keys = Keys();
  std::lock_guard<std::mutex> lock(keys.lock);
  keys.live.insert(open);
  return reinterpret_cast<HKEY>(open);
}

std::string Join(const std::string& base, const std::string& sub) {
  // Join("HKEY_CURRENT_USER", "Software\X") gives "HKEY_CURRENT_USER\Software\X"; an empty sub
  // leaves the key's own path.
  if (sub.empty()) return base;
  return base.empty() ? sub : base + "\\" + sub;
}

std::string ReadStore() {
  // A missing store, or an empty RegistryFile, fails to open and reads as "", an empty document.
  // Readers take no lock and rely on WriteStore's rename to see a whole file.
  const std::string file = RegistryFile();
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Holds the store's lock file while a change is read, made and written.
class StoreLock {
 public:
  StoreLock() {
    const std::string folder = ConfigFolder();
    if (folder.empty()) return;
    // O_NOFOLLOW refuses a symbolic link in place of the lock file. When the open fails, held() is
    // false and callers answer ERROR_ACCESS_DENIED. Closing the descriptor in the destructor
    // releases the flock.
    fd_ = open((folder + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) close(fd_);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Writes the whole store beside the old one and swaps it in.
bool WriteStore(const std::string& text) {
  const std::string file = RegistryFile();
  if (file.empty()) return false;
  // The temporary file sits in the store's own folder so the rename stays on one file system.
  std::string temp = file + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, so the loop cannot spin forever.
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  // close comes first so it runs even after an earlier failure. On any failure the temporary file
  // is removed and the old store is left untouched.
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

std::string RegistryFile() {
  const std::string folder = ConfigFolder();
  return folder.empty() ? std::string() : folder + "/registry.ini";
}

RegistryDocument::RegistryDocument(const std::string& text) {
  size_t start = 0;
  // The loop stops once `start` reaches the end, so a final "\n" adds no empty line: "a\n\nb\n"
  // gives ["a", "", "b"]. A "\r" stays in its line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines_.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string RegistryDocument::Text() const {
  std::string text;
  // Every line gets "\n" back, so a store without a final line end gains one.
  for (const auto& line : lines_) text += line + "\n";
  return text;
}

int RegistryDocument::FindSection(const std::string& key) const {
  std::string name;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Only the first header of a name is found.
    if (SectionName(lines_[i], &name) && RegistrySameName(name, key)) return static_cast<int>(i);
  }
  return -1;
}

int RegistryDocument::FindValue(int section, const std::string& name) const {
  std::string ignored;
  // The scan ends at the next header. Lines without '=' are passed over. The name before '=' is
  // not trimmed, so "Name =x" does not match "Name".
  for (size_t i = static_cast<size_t>(section) + 1; i < lines_.size() && !SectionName(lines_[i], &ignored); ++i) {
    const std::string line = Content(lines_[i]);
    const size_t eq = line.find('=');
    if (eq != std::string::npos && RegistrySameName(line.substr(0, eq), name)) return static_cast<int>(i);
  }
  return -1;
}

bool RegistryDocument::HasKey(const std::string& key) const {
  if (FindSection(key) >= 0) return true;
  const std::string below = key + "\\";
  std::string name;
  for (const auto& line : lines_) {
    // The size test demands a real child. "HKCU\A" exists when "[HKCU\A\B]" does, even without a
    // section of its own.
    if (SectionName(line, &name) && name.size() > below.size() && RegistrySameName(name.substr(0, below.size()), below)) {
      return true;
    }
  }
  return false;
}

bool RegistryDocument::GetValue(const std::string& key, const std::string& name, std::string* value) const {
  const int section = FindSection(key);
  if (section < 0) return false;
  const int line = FindValue(section, name.empty() ? kDefaultValueName : name);
  if (line < 0) return false;
  const std::string text = Content(lines_[static_cast<size_t>(line)]);
  *value = text.substr(text.find('=') + 1);
  return true;
}

void RegistryDocument::AddKey(const std::string& key) {
  if (FindSection(key) >= 0) return;
  // A blank line separates the new section from a preceding non-blank line.
  if (!lines_.empty() && !Content(lines_.back()).empty()) lines_.push_back(std::string());
  lines_.push_back("[" + key + "]");
}

void RegistryDocument::SetValue(const std::string& key, const std::string& name, const std::string& value) {
  // AddKey comes first so FindSection below never returns -1. An existing value is replaced in
  // place.
  AddKey(key);
  const int section = FindSection(key);
  const std::string stored = name.empty() ? kDefaultValueName : name;
  const int line = FindValue(section, stored);
  if (line >= 0) {
    lines_[static_cast<size_t>(line)] = stored + "=" + value;
    return;
  }
  // After the section's last value, before any blank lines that end it.
  size_t at = static_cast<size_t>(section) + 1;
  std::string ignored;
  while (at < lines_.size() && !SectionName(lines_[at], &ignored)) ++at;
  while (at > static_cast<size_t>(section) + 1 && Content(lines_[at - 1]).empty()) --at;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), stored + "=" + value);
}

}  // namespace platform

using platform::OpenKey;

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  OpenKey base;
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!platform::Resolve(key, &base)) return ERROR_INVALID_HANDLE;
  const std::string sub = platform::NormalisePath(subKey);
  if (base.classesRoot) {
    if (!sub.empty()) return ERROR_FILE_NOT_FOUND;  // nothing is registered here
    *result = platform::NewHandle(OpenKey{std::string(), desired, true});
    return ERROR_SUCCESS;
  }
  const std::string path = platform::Join(base.path, sub);
  // Opening the key itself (empty sub) needs no section and skips reading the store.
  if (!sub.empty() && !platform::RegistryDocument(platform::ReadStore()).HasKey(path)) return ERROR_FILE_NOT_FOUND;
  *result = platform::NewHandle(OpenKey{path, desired, false});
  return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired, void*, PHKEY result,
                    LPDWORD disposition) {
  OpenKey base;
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!platform::Resolve(key, &base)) return ERROR_INVALID_HANDLE;
  const std::string sub = platform::NormalisePath(subKey);
  // NormalisePath keeps line breaks, which would split the section header.
  if (platform::RegistryHasLineBreak(sub)) return ERROR_INVALID_PARAMETER;
  if (base.classesRoot) {
    *result = platform::NewHandle(OpenKey{std::string(), desired, true});
    if (disposition != nullptr) *disposition = REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
  }
  const std::string path = platform::Join(base.path, sub);
  DWORD outcome = REG_OPENED_EXISTING_KEY;
  {
    // The read, the change and the write all happen under one lock, so two processes creating keys
    // cannot overwrite each other's change. The handle is made after the lock is released.
    platform::StoreLock lock;
    if (!lock.held()) return ERROR_ACCESS_DENIED;
    platform::RegistryDocument doc(platform::ReadStore());
    if (!doc.HasKey(path)) {
      doc.AddKey(path);
      if (!platform::WriteStore(doc.Text())) return ERROR_ACCESS_DENIED;
      outcome = REG_CREATED_NEW_KEY;
    }
  }
  *result = platform::NewHandle(OpenKey{path, desired, false});
  if (disposition != nullptr) *disposition = outcome;
  return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  OpenKey open;
  if (!platform::Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  if ((open.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  std::string value;
  if (open.classesRoot || !platform::RegistryDocument(platform::ReadStore())
                               .GetValue(open.path, valueName != nullptr ? valueName : "", &value)) {
    return ERROR_FILE_NOT_FOUND;
  }
  if (type != nullptr) *type = REG_SZ;
  // `needed` counts the terminating zero: "abc" needs 4. With *dataSize 3 the call returns
  // ERROR_MORE_DATA, sets *dataSize to 4 and copies nothing.
  const DWORD needed = static_cast<DWORD>(value.size() + 1);
  // With no size pointer only the type is reported.
  if (dataSize == nullptr) return ERROR_SUCCESS;
  const DWORD room = *dataSize;
  *dataSize = needed;
  if (data == nullptr) return ERROR_SUCCESS;
  if (room < needed) return ERROR_MORE_DATA;
  memcpy(data, value.c_str(), needed);
  return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  OpenKey open;
  if (!platform::Resolve(key, &open)) return ERROR_INVALID_HANDLE;
  if ((open.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  const std::string name = valueName != nullptr ? valueName : "";
  if (type != REG_SZ || (data == nullptr && dataSize != 0)) return ERROR_INVALID_PARAMETER;
  const char* text = reinterpret_cast<const char*>(data);
  // strnlen stops at the first zero or at dataSize: "ab\0cd" with size 5 stores "ab".
  const std::string value = data == nullptr ? std::string() : std::string(text, strnlen(text, dataSize));
  if (!platform::IsStorableName(name) || platform::RegistryHasLineBreak(value)) return ERROR_INVALID_PARAMETER;
  // Arguments are checked before the classes root's shortcut, so invalid calls fail there too.
  if (open.classesRoot) return ERROR_SUCCESS;
  platform::StoreLock lock;
  if (!lock.held()) return ERROR_ACCESS_DENIED;
  platform::RegistryDocument doc(platform::ReadStore());
  doc.SetValue(open.path, name, value);
  return platform::WriteStore(doc.Text()) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  auto& keys = platform::Keys();
  std::lock_guard<std::mutex> lock(keys.lock);
  auto* open = reinterpret_cast<OpenKey*>(key);
  // Erasing before deleting makes a second close of the same handle return ERROR_INVALID_HANDLE.
  if (keys.live.erase(open) == 0) return ERROR_INVALID_HANDLE;
  delete open;
  return ERROR_SUCCESS;
}
