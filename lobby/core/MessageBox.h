// Every message the lobby shows goes through ShowMessageBox (modal, on the
// calling thread) or ShowMessageBoxAsync (server notices, which must not
// stall the network pump). The skinned message box fills the hooks at
// start-up; without them a message is written to the error log and the
// box answers IDOK. Where no one could see a box (the lobby program
// without a display), the console boxes fill them instead: the text goes
// to the standard error and the box is answered as closing it would be.
//
// A text may carry a link: "text$link text||address". SplitMessageBoxText
// takes it apart; only http:// and https:// addresses become links, so a
// server's notice can never make the lobby open a local file or program.
#pragma once

#include <functional>

#include "platform/core/core.h"

// Results and box types as the window system names them.
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif
#ifndef IDYES
#define IDYES 6
#endif
#ifndef IDNO
#define IDNO 7
#endif

constexpr int LOBBY_MB_OK = 0;
constexpr int LOBBY_MB_OKCANCEL = 1;
constexpr int LOBBY_MB_YESNO = 4;

// The modal box: parent (the dialog it belongs to; NULL: the one in use),
// text (NULL: none), caption (NULL: the box's own), type 0, 1 or 4;
// answers IDOK, IDCANCEL, IDYES or IDNO.
typedef std::function<int(HWND parent, const char* text, const char* caption, int type)> LOBBY_MESSAGEBOX_HOOK;
// The box on a thread of its own; the hook gets its own copies.
typedef std::function<void(const CString& text, const CString& caption)> LOBBY_MESSAGEBOX_ASYNC_HOOK;

// Empty hooks restore the logging defaults.
void SetMessageBoxHooks(LOBBY_MESSAGEBOX_HOOK modal, LOBBY_MESSAGEBOX_ASYNC_HOOK async);

// The caption a box shows when it is given none.
extern const char kMessageBoxCaption[];
// What closing a box of `type` (its close button, Escape) answers: IDOK
// for an OK box, IDNO for a Yes / No box, IDCANCEL for an OK / Cancel box.
int MessageBoxCloseAnswer(int type);

// Hooks for a lobby no one can see: each box's caption and text go to the
// standard error, in the terminal's character set, and a modal box is
// answered at once as closing it would be; no one could answer otherwise.
// Empty hooks (SetMessageBoxHooks) end it.
void InstallConsoleMessageBoxes();
// Whether the console boxes are in place: no one sees the lobby, so a
// dialog that would wait for the player to act would wait for ever.
bool NoOneCanAnswer();
// A line of GBK text on the standard error, in the terminal's character
// set.
void PrintToTerminal(const char* gbkLine);

// A type other than 0, 1 and 4 is taken as 0.
int ShowMessageBox(HWND parent, const char* text, const char* caption, int type);
// Returns at once; 1.
int ShowMessageBoxAsync(const char* text, const char* caption);

// A message box's text taken apart at its first "$" and the first "||"
// after it (double-byte characters are stepped over).
struct SMessageBoxText {
  CString strMessage;
  CString strLinkText;
  CString strLinkAddress;  // empty: no link
};
// A link whose address is not an http:// or https:// address without
// blanks or control characters is no link: its text joins the message.
SMessageBoxText SplitMessageBoxText(const char* text);
// Whether an address may be opened from a message.
bool IsWebAddress(const char* address);
