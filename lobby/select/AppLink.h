// The "app:" links of the lobby's web panes: a page asks the window for
// one of its own actions instead of navigating. The text after "app:"
// comes from whatever page is shown (pane A shows advertisements), so it is
// taken only when it is exactly one of the commands below; anything else
// is ignored and logged. Window actions (minimise, close, log out) are not
// among them: a page never ends the player's session.
//
//   text             command              what the window does
//   pay              APP_CMD_PAY          opens the pay page (as 冲值)
//   home             APP_CMD_HOME         opens the home page (as 主页)
//   bbs              APP_CMD_BBS          opens the forum (as 论坛)
//   qq               APP_CMD_QQ           opens the contact link (as QQ)
//   profile          APP_CMD_PROFILE      opens the profile page (as 更改个人资料)
//   shop             APP_CMD_SHOP         shows the prop shop (as 商城)
//   start            APP_CMD_START_PAGE   pane B shows its start page again
//   intro:<game id>  APP_CMD_GAME_INTRO   pane B shows the game's introduction
//   enter:<node id>  APP_CMD_ENTER        as a double click on the tree node
//
// Names are ASCII letters in any case; a number is 1 to 5 decimal digits
// with no sign or blank, at most 65535 (a game id at most 65534, since
// 0xFFFF means none, and at least 1). Nothing may stand before or after.
#pragma once

#include "platform/core/core.h"

enum ENUM_APP_COMMAND {
  APP_CMD_NONE = 0,  // not a command: ignored
  APP_CMD_PAY,
  APP_CMD_HOME,
  APP_CMD_BBS,
  APP_CMD_QQ,
  APP_CMD_PROFILE,
  APP_CMD_SHOP,
  APP_CMD_START_PAGE,
  APP_CMD_GAME_INTRO,
  APP_CMD_ENTER,
};

// A command the window acts on, with its number (0 when it takes none).
struct SAppCommand {
  ENUM_APP_COMMAND eCommand = APP_CMD_NONE;
  WORD wValue = 0;
};

// The command of an "app:" link's text (what follows "app:"); APP_CMD_NONE,
// logged, when the text is no command. NULL is none.
SAppCommand ParseAppLink(const char* text);
// The text that names a command ("pay", "intro", ...); "" for none.
const char* GetAppCommandName(ENUM_APP_COMMAND command);
