/*
 * Routes every lobby message box through a pair of replaceable hooks kept under one mutex.
 * ShowMessageBox and ShowMessageBoxAsync copy the current hook out under the lock and call it
 * outside. When the hook is empty they write an information line to the log instead.
 * InstallConsoleMessageBoxes fills both hooks with printers to the standard error and raises the
 * flag NoOneCanAnswer reads; SetMessageBoxHooks always lowers it. SplitMessageBoxText cuts a
 * "$…||…" link out of a text, keeping only addresses IsWebAddress accepts, and the console printer
 * uses it.
 */
#include "lobby/core/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "base/ErrorLogSystem.h"

namespace {

const char kMessageBoxSource[] = ".\\MessageBoxDlg";

// The two hooks and the console flag are written together under `lock`, so a reader never sees
// console hooks with the flag down, or the reverse.
struct SHooks {
  std::mutex lock;
  LOBBY_MESSAGEBOX_HOOK modal;
  LOBBY_MESSAGEBOX_ASYNC_HOOK async;
  bool console = false;  // the hooks are the console boxes
};

// Built on its first call, so the hooks exist whenever other code first reaches them, whatever the
// order of static initialisation.
SHooks& Hooks() {
  static SHooks hooks;
  return hooks;
}

// Without a window system the message goes to the log; the text may come
// from a server, so it is logged as plain text.
void LogMessage(const char* text, const char* caption) {
  CString line;
  // A NULL caption or text is logged as empty, so two NULLs give "[] ".
  line.Format("[%s] ", caption != nullptr ? caption : "");
  line += text != nullptr ? text : "";
  OutputInformation(kLogInformation, line.GetString(), kMessageBoxSource, __LINE__);
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

void InstallHooks(LOBBY_MESSAGEBOX_HOOK modal, LOBBY_MESSAGEBOX_ASYNC_HOOK async, bool console) {
  std::lock_guard<std::mutex> guard(Hooks().lock);
  Hooks().modal = std::move(modal);
  Hooks().async = std::move(async);
  Hooks().console = console;
}

// A box as the console shows it: "[caption] text", its link's text and
// address after it, and the answer it was given when it had a choice.
void PrintBox(const char* text, const char* caption, const char* answer) {
  const SMessageBoxText parts = SplitMessageBoxText(text);
  CString line;
  // A NULL or empty caption prints kMessageBoxCaption, as a box given none would show it.
  line.Format("[%s] %s", caption != nullptr && caption[0] != '\0' ? caption : kMessageBoxCaption,
              parts.strMessage.GetString());
  // With no address nothing is added; with one, the link text follows the message and the address
  // follows in angle brackets.
  if (!parts.strLinkAddress.IsEmpty()) line += " " + parts.strLinkText + " <" + parts.strLinkAddress + ">";
  // Only modal boxes whose close answer is IDNO or IDCANCEL pass an answer, so OK boxes and async
  // boxes print without this note.
  if (answer != nullptr) line += CString("（无人可答，按关闭作答：") + answer + "）";
  PrintToTerminal(line.GetString());
}

}  // namespace

const char kMessageBoxCaption[] = "碧澜苑";

int MessageBoxCloseAnswer(int type) {
  if (type == LOBBY_MB_YESNO) return IDNO;
  if (type == LOBBY_MB_OKCANCEL) return IDCANCEL;
  return IDOK;
}

void PrintToTerminal(const char* gbkLine) {
  // NULL prints an empty line; the GBK bytes are converted to the locale's character set first.
  const std::string text = platform::GbkToCodeset(gbkLine != nullptr ? gbkLine : "", platform::LocaleCodeset());
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

void InstallConsoleMessageBoxes() {
  InstallHooks(
      [](HWND, const char* text, const char* caption, int type) {
        const int answer = MessageBoxCloseAnswer(type);
        // The box answers what closing it gives, and that answer's label goes into the printed
        // line.
        PrintBox(text, caption, answer == IDNO ? "否" : answer == IDCANCEL ? "取消" : nullptr);
        return answer;
      },
      [](const CString& text, const CString& caption) { PrintBox(text, caption, nullptr); }, true);
}

bool NoOneCanAnswer() {
  std::lock_guard<std::mutex> guard(Hooks().lock);
  return Hooks().console;
}

void SetMessageBoxHooks(LOBBY_MESSAGEBOX_HOOK modal, LOBBY_MESSAGEBOX_ASYNC_HOOK async) {
  InstallHooks(std::move(modal), std::move(async), false);
}

int ShowMessageBox(HWND parent, const char* text, const char* caption, int type) {
  // Hooks therefore only ever receive 0, 1 or 4.
  if (type != LOBBY_MB_OK && type != LOBBY_MB_OKCANCEL && type != LOBBY_MB_YESNO) type = LOBBY_MB_OK;
  LOBBY_MESSAGEBOX_HOOK hook;
  {
    std::lock_guard<std::mutex> guard(Hooks().lock);
    // The hook is copied under the lock and called after the lock is released, so a long-running
    // box does not hold it, and a hook that installs new hooks does not try to lock it again.
    hook = Hooks().modal;
  }
  if (hook) return hook(parent, text, caption, type);
  LogMessage(text, caption);
  // Without a hook every type is answered IDOK.
  return IDOK;
}

int ShowMessageBoxAsync(const char* text, const char* caption) {
  LOBBY_MESSAGEBOX_ASYNC_HOOK hook;
  {
    std::lock_guard<std::mutex> guard(Hooks().lock);
    hook = Hooks().async;
  }
  if (hook)
    hook(CString(text), CString(caption));
  else
    LogMessage(text, caption);
  return 1;
}

bool IsWebAddress(const char* address) {
  if (address == nullptr) return false;
  size_t start;
  if (StartsWithNoCase(address, "http://"))
    start = 7;
  else if (StartsWithNoCase(address, "https://"))
    start = 8;
  else
    return false;
  if (address[start] == '\0') return false;
  // The whole string is scanned, scheme included; any space, control byte or 0x7F refuses it,
  // while bytes above 0x7F pass.
  for (const char* p = address; *p != '\0'; ++p) {
    const BYTE c = static_cast<BYTE>(*p);
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

SMessageBoxText SplitMessageBoxText(const char* text) {
  SMessageBoxText parts;
  if (text == nullptr) return parts;
  // Double-byte characters are stepped over, so a trail byte equal to '$' is never taken as the
  // separator.
  const char* dollar = platform::GbkFindChar(text, '$');
  if (dollar == nullptr) {
    parts.strMessage = text;
    return parts;
  }
  const CString before(text, static_cast<int>(dollar - text));
  const char* bars = platform::GbkFindString(dollar + 1, "||");
  if (bars == nullptr) {
    // A lone "$" first: the rest is the message; anywhere else the rest
    // is dropped.
    parts.strMessage = dollar == text ? CString(dollar + 1) : before;
    return parts;
  }
  const CString linkText(dollar + 1, static_cast<int>(bars - dollar - 1));
  const char* address = bars + 2;
  parts.strMessage = before;
  if (IsWebAddress(address)) {
    parts.strLinkText = linkText;
    parts.strLinkAddress = address;
  } else {
    OutputWarning(kLogWarning, kMessageBoxSource, __LINE__, "消息中的链接地址不是网页地址，不能打开");
    // "x$y||z" has no web address: the message becomes "xy", no link is kept and a warning is
    // logged.
    parts.strMessage += linkText;
  }
  return parts;
}
