// orv_updater_double: a test double of the updater program that the lobby
// hands a downloaded update to. It installs nothing. It records what it was
// started with into the file named by ORV_UPDATER_DOUBLE_RECORD (when set),
// one item a line:
//   cwd=<its working folder>
//   fd=<each descriptor it found open at start, beyond none>
//   arg=<each argument, argv[0] first>
// The record is written beside its name and renamed into place, so a
// reader sees it whole or not at all. It says on its standard output that
// it is a test double.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/OpenDescriptors.h"

int main(int argc, char** argv) {
  const std::vector<int> fds = orvtest::OpenDescriptors();
  std::printf("orv_updater_double: a test double of the updater; it installs nothing\n");
  std::fflush(stdout);
  const char* record = getenv("ORV_UPDATER_DOUBLE_RECORD");
  if (record == nullptr || record[0] == '\0') return 0;

  std::string text;
  char cwd[4096] = {};
  text += std::string("cwd=") + (getcwd(cwd, sizeof cwd) != nullptr ? cwd : "") + "\n";
  for (int fd : fds) text += "fd=" + std::to_string(fd) + "\n";
  for (int i = 0; i < argc; ++i) text += std::string("arg=") + argv[i] + "\n";

  const std::string temp = std::string(record) + ".part";
  FILE* f = std::fopen(temp.c_str(), "wbe");
  if (f == nullptr) return 1;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !written) return 1;
  return std::rename(temp.c_str(), record) == 0 ? 0 : 1;
}
