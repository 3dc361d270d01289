// The plain look's colours: the contrast of two colours as their relative
// luminances compare, at known values, and the text colour it keeps where
// it reads (4.5:1) or gives up for black or white, whichever stands out
// more, on either side of the grey where the two stand out alike.
#include "lobby/skin/PlainLook.h"

#include <gtest/gtest.h>

// Named, not anonymous: the tests are compiled in batches.
namespace plainlooktest {

TEST(PlainLook, ContrastRatioAtKnownValues) {
  const struct {
    const char* what;
    COLORREF a;
    COLORREF b;
    double ratio;
  } cases[] = {
      {"black on white", RGB(0, 0, 0), RGB(255, 255, 255), 21.0},
      {"white on black", RGB(255, 255, 255), RGB(0, 0, 0), 21.0},
      {"a colour on itself", RGB(80, 90, 100), RGB(80, 90, 100), 1.0},
      {"pale yellow on pale blue", RGB(255, 240, 160), RGB(233, 241, 250), 1.011},
      {"red on white", RGB(255, 0, 0), RGB(255, 255, 255), 3.998},
      {"blue on white", RGB(0, 0, 255), RGB(255, 255, 255), 8.592},
      {"the lightest grey that reads on white", RGB(118, 118, 118), RGB(255, 255, 255), 4.542},
      {"the next grey, too light", RGB(119, 119, 119), RGB(255, 255, 255), 4.478},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.001);
  }
}

TEST(PlainLook, ReadableOnKeepsAColourThatReadsAndElsePicksBlackOrWhite) {
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  const struct {
    const char* what;
    COLORREF text;
    COLORREF background;
    COLORREF shown;
  } cases[] = {
      {"black on white", black, white, black},
      {"navy on pale yellow", RGB(0, 0, 128), RGB(255, 240, 160), RGB(0, 0, 128)},
      {"grey at 4.54:1 on white", RGB(118, 118, 118), white, RGB(118, 118, 118)},
      {"grey at 4.48:1 on white", RGB(119, 119, 119), white, black},
      {"red on white", RGB(255, 0, 0), white, black},
      {"pale yellow on pale blue", RGB(255, 240, 160), RGB(233, 241, 250), black},
      {"dark grey on black", RGB(64, 64, 64), black, white},
      // White 4.61:1, black 4.56:1.
      {"red on grey 117", RGB(255, 0, 0), RGB(117, 117, 117), white},
      // Black 4.62:1, white 4.54:1.
      {"red on grey 118", RGB(255, 0, 0), RGB(118, 118, 118), black},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadableOn(c.text, c.background), c.shown);
  }
}

}  // namespace plainlooktest
