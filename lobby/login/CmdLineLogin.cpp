#include "lobby/login/CmdLineLogin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// Where the environment the program started with lies: the kernel keeps
// its range (fields 50 and 51 of /proc/self/stat) and /proc/<pid>/environ
// reads it from there, whatever the C library's environment holds later.
bool StartingEnvironment(char** begin, char** end) {
  FILE* f = std::fopen("/proc/self/stat", "re");
  if (f == nullptr) return false;
  char buffer[2048];
  const size_t size = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[size] = '\0';
  // The program's name, field 2, may hold blanks and ')'.
  const char* fields = std::strrchr(buffer, ')');
  if (fields == nullptr) return false;
  std::istringstream in(fields + 1);
  std::vector<unsigned long long> values;
  std::string field;
  // Field 3 onwards; the range is fields 50 and 51.
  for (int n = 3; n <= 51 && in >> field; ++n) values.push_back(std::strtoull(field.c_str(), nullptr, 10));
  if (values.size() != 49) return false;
  *begin = reinterpret_cast<char*>(static_cast<uintptr_t>(values[47]));
  *end = reinterpret_cast<char*>(static_cast<uintptr_t>(values[48]));
  return *begin != nullptr && *begin < *end;
}

// Zeroes the value of every "<name>=" string of the starting environment.
void WipeStartingValues(const char* name) {
  char* begin = nullptr;
  char* end = nullptr;
  if (!StartingEnvironment(&begin, &end)) return;
  const size_t length = std::strlen(name);
  for (char* p = begin; p < end;) {
    char* stop = static_cast<char*>(std::memchr(p, '\0', static_cast<size_t>(end - p)));
    if (stop == nullptr) stop = end;
    if (static_cast<size_t>(stop - p) > length && std::memcmp(p, name, length) == 0 && p[length] == '=')
      std::memset(p + length + 1, 0, static_cast<size_t>(stop - p) - length - 1);
    p = stop + 1;
  }
}

}  // namespace

SCmdLineLogin ParseCommandLineLogin(const char* commandLine) {
  SCmdLineLogin login;
  if (commandLine == nullptr) return login;
  const char* star = platform::GbkFindChar(commandLine, '*');
  if (star == nullptr) return login;
  const char* amp = platform::GbkFindChar(star + 1, '&');
  if (amp == nullptr) return login;
  CString fields[3];
  const char* rest = amp + 1;
  for (CString& field : fields) {
    const char* next = platform::GbkFindChar(rest, '&');
    if (next == nullptr) {
      field = rest;
      break;
    }
    field = CString(rest, static_cast<int>(next - rest));
    rest = next + 1;
  }
  login.nMode = atoi(fields[0]);
  login.strUserName = fields[1];
  login.strUserName.Trim();
  login.strPassword = fields[2];
  return login;
}

bool TakeEnvironmentSecret(const char* name, std::string* value) {
  const char* found = getenv(name);
  if (found == nullptr) return false;
  *value = found;
  WipeStartingValues(name);
  unsetenv(name);
  return true;
}
