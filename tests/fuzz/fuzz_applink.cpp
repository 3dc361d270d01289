// The web panes' "app:" links on untrusted text: a text is taken only when
// it is one of the lobby's commands exactly, so whatever is taken reads
// back as the same text.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <strings.h>

#include "lobby/select/AppLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The pane hands over a C string: it ends at the first NUL.
  const std::string text = std::string(reinterpret_cast<const char*>(data), size).c_str();
  const SAppCommand command = ParseAppLink(text.c_str());
  if (command.eCommand == APP_CMD_NONE) {
    if (command.wValue != 0) __builtin_trap();
    return 0;
  }
  // The text is the command's name, then ":" and the number for the two
  // that take one (leading zeros allowed).
  const char* name = GetAppCommandName(command.eCommand);
  const size_t length = strlen(name);
  if (strncasecmp(text.c_str(), name, length) != 0) __builtin_trap();
  const std::string rest = text.substr(length);
  const bool numbered = command.eCommand == APP_CMD_GAME_INTRO || command.eCommand == APP_CMD_ENTER;
  if (!numbered) {
    if (!rest.empty() || command.wValue != 0) __builtin_trap();
    return 0;
  }
  if (rest.size() < 2 || rest[0] != ':') __builtin_trap();
  unsigned long value = 0;
  for (size_t i = 1; i < rest.size(); ++i) {
    if (rest[i] < '0' || rest[i] > '9') __builtin_trap();
    value = value * 10 + static_cast<unsigned long>(rest[i] - '0');
  }
  if (value != command.wValue) __builtin_trap();
  if (command.eCommand == APP_CMD_GAME_INTRO && (value == 0 || value == 0xFFFF)) __builtin_trap();
  return 0;
}
