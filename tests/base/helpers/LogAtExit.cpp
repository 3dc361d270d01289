// A program that the error log's exit test starts: it starts the
// process-wide log in the folder it is given (an operating-system path),
// writes one entry, waits until the writer has filed it (so the writer is
// idle, waiting for more), writes a second one and returns from main with
// the log running, as a tool that never releases the log does. Exit codes: 0 returned from main,
// 1 bad arguments, 2 the log did not start, 3 the entry was not filed.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/ErrorLogSystem.h"
#include "platform/core/core.h"
#include "tests/support/HangBound.h"

namespace {

const char kEntry[] = "written before main returns";

bool Filed() {
  const std::string file = platform::MapPath(std::string(GetErrorLogSystem()->GetCurrentLogFileName()));
  FILE* in = fopen(file.c_str(), "rb");
  if (in == nullptr) return false;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
  fclose(in);
  return text.find(kEntry) != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  const std::string folder = platform::ToSystemPath(argv[1]) + "\\";
  if (InitErrorLogSystem(folder.c_str()) != 1) return 2;
  OutputError(0xE0010000, ".\\LogAtExit", 1, "%s", kEntry);
  for (int i = 0; i < orvtest::kHangMs / 10 && !Filed(); ++i) usleep(10 * 1000);
  if (!Filed()) return 3;
  // Still queued when main returns: exit writes it.
  OutputError(0xE0010000, ".\\LogAtExit", 2, "written as main returns");
  return 0;
}
