/*
 * Temporary folders, file reading and writing, folders of links, substring counts, byte strings
 * and fixed clock times for the tests. ReadFile and ReadIfThere differ only in how they treat a
 * failed open. Both hand the open descriptor to ReadAndClose, which reads to the end, always
 * closes it, and takes ENOENT or ESRCH as a /proc entry whose process has ended.
 */
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace orvtest {

TempDir::TempDir() {
  const char* base = getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp rewrites the XXXXXX in place in templ's buffer, so
  // path_ gets the name of the folder it made.
  std::string templ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/orvtest-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when the folder is already gone or
  // cannot be removed.
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& osPath, const std::string& bytes) {
  std::ofstream out(osPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream's state is checked once, after the write, so a failed open and a failed write both
  // throw here.
  if (!out) throw std::runtime_error("cannot write " + osPath);
}

void LinkEntriesLeavingOut(const std::string& from, const std::string& to, const std::vector<std::string>& leftOut) {
  for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(from)) {
    const std::string name = e.path().filename().string();
    bool out = false;
    // rfind(l, 0) == 0 holds only when name starts with l. For example, leftOut {"lib"} leaves out
    // both "lib" and "libfoo.so".
    for (const std::string& l : leftOut) out = out || name.rfind(l, 0) == 0;
    // create_symlink throws when `to` already has an entry of that name.
    if (!out) std::filesystem::create_symlink(e.path(), std::filesystem::path(to) / name);
  }
}

namespace {

// A process's /proc entry answers ESRCH once the process has ended.
bool Gone(int error) { return error == ENOENT || error == ESRCH; }

// The bytes of `fd` to its end, which it closes; nothing when its process
// has gone.
std::optional<std::string> ReadAndClose(int fd, const std::string& osPath) {
  std::string bytes;
  char block[65536];
  int error = 0;
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n > 0) {
      bytes.append(block, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      error = n == 0 ? 0 : errno;
      break;
    }
  }
  close(fd);
  if (error == 0) return bytes;
  if (Gone(error)) return std::nullopt;
  throw std::runtime_error("cannot read " + osPath + ": " + strerror(error));
}

}  // namespace

std::string ReadFile(const std::string& osPath) {
  const int fd = open(osPath.c_str(), O_RDONLY | O_CLOEXEC);
  // Any open failure gives "", whatever its errno, where ReadIfThere throws for causes other than
  // a gone entry.
  if (fd < 0) return std::string();
  return ReadAndClose(fd, osPath).value_or(std::string());
}

std::optional<std::string> ReadIfThere(const std::string& osPath) {
  const int fd = open(osPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (Gone(error)) return std::nullopt;
    throw std::runtime_error("cannot open " + osPath + ": " + strerror(error));
  }
  return ReadAndClose(fd, osPath);
}

int Occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  // The search resumes after the whole match, so overlapping matches are not counted: "aaaa" with
  // "aa" gives 2.
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  // Only the low byte of each value is kept by the char cast.
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  return st;
}

}  // namespace orvtest
