#include "lobby/login/CmdLineLogin.h"

#include <cstdlib>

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
