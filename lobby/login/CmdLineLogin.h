// The automatic login a command line (or the environment, see
// kAutoLoginVariable) carries: "*&<mode>&<name>&<password>". The login
// dialog takes it; the application reads it at start.
#pragma once

#include <string>

#include "platform/core/core.h"

// An automatic login read from the command line.
struct SCmdLineLogin {
  int nMode = 0;           // 0 none, 1 typed password, 2 stored digest
  CString strUserName;     // blanks at both ends removed
  CString strPassword;     // the password or digest, untrimmed
};

// The automatic login of a command line: after its first '*', after the
// first '&' that follows it, up to three '&'-separated fields: the mode
// (read as atoi does), the user name and the password or digest.
SCmdLineLogin ParseCommandLineLogin(const char* commandLine);

// Takes a variable that carries a secret out of the environment: its value
// into `value`, then the variable removed, and its value's bytes zeroed
// where the kernel shows the environment the program started with
// (/proc/<pid>/environ), which removing it alone leaves readable for the
// program's whole life. False, `value` untouched, when it is not set.
// Call it before other threads run, as every change of the environment.
bool TakeEnvironmentSecret(const char* name, std::string* value);
