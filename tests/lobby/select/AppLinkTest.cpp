// The "app:" links of the web panes: the commands the lobby knows are
// taken, everything else is ignored and logged.
#include "lobby/select/AppLink.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/LogWatch.h"

// Each row is a link's text after "app:" with the command and number ParseAppLink must return.
// Names match in any case, but only the whole text: spaces, signs, extra parts or bytes around a
// name make it refused.
TEST(AppLink, CommandsAsATable) {
  struct Case {
    const char* text;
    ENUM_APP_COMMAND command;
    // Intro takes 1 to 65534 and refuses 0 and 65535. Enter takes all of 0 to 65535 and reads
    // leading zeros, so "enter:00101" gives 101, while 65536 is refused.
    WORD value;
  } cases[] = {
      {"pay", APP_CMD_PAY, 0},
      {"home", APP_CMD_HOME, 0},
      {"bbs", APP_CMD_BBS, 0},
      {"qq", APP_CMD_QQ, 0},
      {"profile", APP_CMD_PROFILE, 0},
      {"shop", APP_CMD_SHOP, 0},
      {"SHOP", APP_CMD_SHOP, 0},
      {"Start", APP_CMD_START_PAGE, 0},
      {"intro:2002", APP_CMD_GAME_INTRO, 2002},
      {"INTRO:1", APP_CMD_GAME_INTRO, 1},
      {"intro:65534", APP_CMD_GAME_INTRO, 65534},
      {"enter:101", APP_CMD_ENTER, 101},
      {"enter:0", APP_CMD_ENTER, 0},
      {"enter:00101", APP_CMD_ENTER, 101},
      {"enter:65535", APP_CMD_ENTER, 65535},
      // Not commands.
      {"", APP_CMD_NONE, 0},
      {"logout", APP_CMD_NONE, 0},
      {"close", APP_CMD_NONE, 0},
      {"min", APP_CMD_NONE, 0},
      {"shopping", APP_CMD_NONE, 0},
      {"sho", APP_CMD_NONE, 0},
      {" shop", APP_CMD_NONE, 0},
      {"shop ", APP_CMD_NONE, 0},
      {"shop/", APP_CMD_NONE, 0},
      {"//shop", APP_CMD_NONE, 0},
      {"shop:1", APP_CMD_NONE, 0},       // takes no number
      {"shop:", APP_CMD_NONE, 0},
      {"intro", APP_CMD_NONE, 0},        // needs one
      {"intro:", APP_CMD_NONE, 0},
      {"intro:0", APP_CMD_NONE, 0},
      {"intro:65535", APP_CMD_NONE, 0},  // no game
      {"intro:-1", APP_CMD_NONE, 0},
      {"intro:+5", APP_CMD_NONE, 0},
      {"intro: 5", APP_CMD_NONE, 0},
      {"intro:0x10", APP_CMD_NONE, 0},
      {"enter:65536", APP_CMD_NONE, 0},
      {"enter:999999", APP_CMD_NONE, 0},
      {"enter:1:2", APP_CMD_NONE, 0},
      {"enter:1;shop", APP_CMD_NONE, 0},
      {"enter:101\n", APP_CMD_NONE, 0},
      {"javascript:alert(1)", APP_CMD_NONE, 0},
      {"file:///etc/passwd", APP_CMD_NONE, 0},
      {"商城", APP_CMD_NONE, 0},
      {"shop\x81\x5C", APP_CMD_NONE, 0},
  };
  for (const Case& c : cases) {
    // Adds the row's text to each failure, so one loop can report any row.
    SCOPED_TRACE(c.text);
    const SAppCommand command = ParseAppLink(c.text);
    EXPECT_EQ(command.eCommand, c.command);
    // A refused text gives APP_CMD_NONE and a value of 0.
    EXPECT_EQ(command.wValue, c.value);
  }
  // A null text is refused like the empty one.
  EXPECT_EQ(ParseAppLink(nullptr).eCommand, APP_CMD_NONE);
  // A name for every command; a text over the longest is refused whole.
  EXPECT_STREQ(GetAppCommandName(APP_CMD_GAME_INTRO), "intro");
  EXPECT_STREQ(GetAppCommandName(APP_CMD_NONE), "");
  EXPECT_EQ(ParseAppLink((std::string(40, ' ') + "shop").c_str()).eCommand, APP_CMD_NONE);
}

TEST(AppLink, RefusedTextsAreLoggedWithoutTheirControlBytes) {
  orvtest::LogWatch log;
  // The CR, LF and 0x01 bytes must be logged as \x0D, \x0A and \x01, so the refused text's
  // "[forged] entry" cannot begin a log line of its own.
  ParseAppLink("evil\r\n[forged] entry\x01");
  // A 200-character text is logged as its first 64 characters followed by "...".
  ParseAppLink(std::string(200, 'x').c_str());
  // An accepted command is not logged, as the zero count below checks.
  ParseAppLink("shop");
  // Since returns only what was logged after the watch began.
  const std::string written = log.Since();
  EXPECT_NE(written.find("app:evil\\x0D\\x0A[forged] entry\\x01"), std::string::npos) << written;
  EXPECT_EQ(written.find("\r\n[forged]"), std::string::npos);
  EXPECT_NE(written.find(std::string(64, 'x') + "..."), std::string::npos);
  EXPECT_EQ(log.Count("app:shop"), 0);
}
