// A player object with static storage that its owner never releases: the
// program still exits cleanly, connected or not, whether the owner stopped
// the transport or forgot that too. The program is a helper started beside
// this test (helpers/StaticPlayer.cpp); under the sanitizer build a use of
// a destroyed object makes it fail.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/FrameServer.h"
#include "tests/support/HangBound.h"

namespace {

TEST(PlayerExit, AStaticPlayerNeverReleasedExitsCleanly) {
  for (const char* mode : {"keep", "release-transport"}) {
    SCOPED_TRACE(mode);
    orvtest::FrameServer server;
    orvtest::ChildProcess child;
    ASSERT_TRUE(child.Start({orvtest::BuiltProgram("orv_static_player"), std::to_string(server.port()), mode}, true));
    std::string line;
    ASSERT_TRUE(child.ReadLine(&line, orvtest::kHangMs)) << "the helper did not connect";
    EXPECT_EQ(line, "connected");
    EXPECT_EQ(child.Wait(orvtest::kHangMs), 0);
    EXPECT_GE(server.Count(4500), 1);
  }
}

}  // namespace
