#include "lobby/select/AppLink.h"

#include <cstring>
#include <strings.h>

#include "base/ErrorLogSystem.h"

namespace {

const char kAppLinkSource[] = ".\\HtmlCtrl";

// How much of a refused text the log shows.
constexpr size_t kLoggedBytes = 64;
// A name is never longer than this; a longer text is refused before it
// is looked at further.
constexpr size_t kMaxText = 32;

enum ENUM_APP_ARGUMENT { ARG_NONE, ARG_GAME_ID, ARG_NODE_ID };

struct SAppCommandName {
  const char* name;
  ENUM_APP_COMMAND command;
  ENUM_APP_ARGUMENT argument;
};

const SAppCommandName kCommands[] = {
    {"pay", APP_CMD_PAY, ARG_NONE},
    {"home", APP_CMD_HOME, ARG_NONE},
    {"bbs", APP_CMD_BBS, ARG_NONE},
    {"qq", APP_CMD_QQ, ARG_NONE},
    {"profile", APP_CMD_PROFILE, ARG_NONE},
    {"shop", APP_CMD_SHOP, ARG_NONE},
    {"start", APP_CMD_START_PAGE, ARG_NONE},
    {"intro", APP_CMD_GAME_INTRO, ARG_GAME_ID},
    {"enter", APP_CMD_ENTER, ARG_NODE_ID},
};

// 1 to 5 decimal digits, at most 65535.
bool ReadNumber(const char* text, DWORD* value) {
  const size_t length = strlen(text);
  if (length == 0 || length > 5) return false;
  DWORD n = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    n = n * 10 + static_cast<DWORD>(text[i] - '0');
  }
  if (n > 0xFFFF) return false;
  *value = n;
  return true;
}

bool Accept(const SAppCommandName& entry, const char* argument, SAppCommand* command) {
  DWORD value = 0;
  switch (entry.argument) {
    case ARG_NONE:
      if (argument != nullptr) return false;
      break;
    case ARG_GAME_ID:
      if (argument == nullptr || !ReadNumber(argument, &value) || value == 0 || value == 0xFFFF) return false;
      break;
    case ARG_NODE_ID:
      if (argument == nullptr || !ReadNumber(argument, &value)) return false;
      break;
  }
  command->eCommand = entry.command;
  command->wValue = static_cast<WORD>(value);
  return true;
}

// The text as the log may show it: printable ASCII as it is, every other
// byte as \xNN, so that a page can neither break a log line nor hide
// what it sent.
CString Printable(const char* text) {
  CString shown;
  size_t i = 0;
  for (; text[i] != '\0' && i < kLoggedBytes; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\')
      shown += static_cast<char>(c);
    else
      shown.AppendFormat("\\x%02X", c);
  }
  if (text[i] != '\0') shown += "...";
  return shown;
}

}  // namespace

SAppCommand ParseAppLink(const char* text) {
  SAppCommand command;
  if (text == nullptr) return command;
  if (strnlen(text, kMaxText + 1) <= kMaxText) {
    char name[kMaxText + 1];
    std::strcpy(name, text);
    const char* argument = nullptr;
    if (char* colon = std::strchr(name, ':')) {
      *colon = '\0';
      argument = colon + 1;
    }
    for (const SAppCommandName& entry : kCommands) {
      if (strcasecmp(name, entry.name) == 0 && Accept(entry, argument, &command)) return command;
    }
  }
  OutputWarning(kLogWarning, kAppLinkSource, __LINE__, "网页链接\"app:%s\"不是大厅的命令，已忽略", Printable(text).GetString());
  return command;
}

const char* GetAppCommandName(ENUM_APP_COMMAND command) {
  for (const SAppCommandName& entry : kCommands)
    if (entry.command == command) return entry.name;
  return "";
}
