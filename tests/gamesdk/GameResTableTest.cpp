/*
 * Pins the game resource lookups to the current game held in the global g_wGameID: each test sets
 * that global, calls a lookup and compares the id, colour or name it returns with tables written
 * out here. Most answers depend only on whether the game is in the Mj list, the Pk list or
 * neither, so each such row is run across every game of all three lists. Digits and buttons are
 * checked for every byte-sized pair of arguments against a rule or a table parsed at run time. The
 * voice clips with several variants are checked against the sequence seeded by srand, and a
 * fixture restores the global after each test.
 */
#include "gamesdk/GameResTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/EmRandom.h"

namespace {

// Every table below uses this as the answer for a lookup that has nothing for the game or the
// arguments.
constexpr int N = -1;  // no resource

// Every row of the family table must give its mj answer for each of these three games.
constexpr WORD kMjGames[] = {1001, 1002, 1004};
// The Pk family is the ten consecutive ids 2001 to 2010; 2000 and 2011 on either side sit in
// kOtherGames.
constexpr WORD kPkGames[] = {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010};
// Neighbours of the families, the unset id, the colour's extra id and the
// mahjong id that has no resources.
constexpr WORD kOtherGames[] = {0, 1, 100, 1000, 1003, 1005, 2000, 2011, 3001, 65535};

// Every test sets the game itself and leaves the global as it found it.
class GameResTable : public ::testing::Test {
 protected:
  // The global is process-wide, so without this save and the restore below one test's game would
  // leak into the next.
  void SetUp() override { saved_ = g_wGameID; }
  void TearDown() override { g_wGameID = saved_; }

 private:
  // Only meaningful between SetUp and TearDown; the initial 0 is always overwritten before use.
  WORD saved_ = 0;
};

// Expands to two initializers, the expression as text for failure messages and a captureless
// lambda that converts to the int (*)() field; the cast lets DWORD colours and int ids share one
// field and one comparison.
#define CALL(expr) #expr, [] { return static_cast<int>(expr); }
// The returned C string is copied into a std::string so the check compares contents, and an empty
// name compares equal to "".
#define CALL_STR(expr) #expr, [] { return std::string(static_cast<const char*>(expr)); }

// ---------------------------------------------------------------------------
// Answers that depend only on the family.

struct FamilyCase {
  // Text of the call, printed when a row fails.
  const char* call;
  int (*fn)();
  // Expected answer in every Mj game; pk is the same for every Pk game, and every other game must
  // answer N.
  int mj;
  int pk;
};

// Rows with a first argument of 2 or 255 answer as voice or player 1 does, so any nonzero value
// there takes the second set; for example GetPkWavID(255, 15, 1) gives 300045, the same id
// GetPkWavID(1, ...) gives beside 300044.
const FamilyCase kFamilyCases[] = {
    {CALL(GetClockPicID()), 200387, 200147},
    {CALL(GetTimerPicID(-1)), N, N},
    {CALL(GetTimerPicID(3)), N, N},
    {CALL(GetGameBgPicID(0)), N, N},
    {CALL(GetGameBgPicID(3)), N, N},
    {CALL(GetPointPerGamePicID()), 200338, 200391},
    {CALL(GetPropWndPicID()), 200641, 200584},
    {CALL(GetPropBuyPicID()), 200711, 200674},
    {CALL(GetPropBuyNotePicID()), 200724, 200666},
    {CALL(GetUseErrorNotePicID()), 200731, 200675},

    {CALL(GetPKPicInfoPicID(0)), N, N},
    {CALL(GetPKPicInfoPicID(1)), N, 200104},
    {CALL(GetPKPicInfoPicID(2)), N, 200105},
    {CALL(GetPKPicInfoPicID(3)), N, 200106},
    {CALL(GetPKPicInfoPicID(4)), N, 200103},
    {CALL(GetPKPicInfoPicID(5)), N, 200102},
    {CALL(GetPKPicInfoPicID(6)), 200363, 200107},
    {CALL(GetPKPicInfoPicID(7)), N, N},
    {CALL(GetPKPicInfoPicID(255)), N, N},

    {CALL(GetPKFaceInfoPicID(0, 0)), N, N},
    {CALL(GetPKFaceInfoPicID(0, 1)), N, 200124},
    {CALL(GetPKFaceInfoPicID(0, 2)), N, 200125},
    {CALL(GetPKFaceInfoPicID(0, 3)), N, 200126},
    {CALL(GetPKFaceInfoPicID(0, 4)), N, 200127},
    {CALL(GetPKFaceInfoPicID(0, 5)), N, 200128},
    {CALL(GetPKFaceInfoPicID(0, 6)), N, 200129},
    {CALL(GetPKFaceInfoPicID(0, 7)), N, 200130},
    {CALL(GetPKFaceInfoPicID(0, 8)), N, 200131},
    {CALL(GetPKFaceInfoPicID(0, 9)), N, N},
    {CALL(GetPKFaceInfoPicID(1, 0)), N, N},
    {CALL(GetPKFaceInfoPicID(1, 1)), N, 200134},
    {CALL(GetPKFaceInfoPicID(1, 2)), N, 200136},
    {CALL(GetPKFaceInfoPicID(1, 3)), N, 200137},
    {CALL(GetPKFaceInfoPicID(1, 4)), N, 200138},
    {CALL(GetPKFaceInfoPicID(1, 5)), N, 200139},
    {CALL(GetPKFaceInfoPicID(1, 6)), N, 200140},
    {CALL(GetPKFaceInfoPicID(1, 7)), N, 200132},
    {CALL(GetPKFaceInfoPicID(255, 8)), N, 200133},
    {CALL(GetPKFaceInfoPicID(255, 9)), N, N},
    {CALL(GetPKFaceInfoPicID(1, 255)), N, N},

    {CALL(GetBombPicID(0)), N, 200559},
    {CALL(GetBombPicID(1)), N, 200452},
    {CALL(GetBombPicID(2)), N, 200563},
    {CALL(GetBombPicID(3)), N, 200561},
    {CALL(GetBombPicID(4)), N, 200546},
    {CALL(GetBombPicID(5)), N, N},
    {CALL(GetBombPicID(255)), N, N},
    {CALL(GetBombWavID(0)), N, 300153},
    {CALL(GetBombWavID(1)), N, 300154},
    {CALL(GetBombWavID(2)), N, 300155},
    {CALL(GetBombWavID(3)), N, 300151},
    {CALL(GetBombWavID(4)), N, 300152},
    {CALL(GetBombWavID(5)), N, N},
    {CALL(GetBombWavID(255)), N, N},

    // Cards named by the voices: singles, pairs, triples; the second voice
    // is the id beside the first, but for the pair of big jokers.
    {CALL(GetPkWavID(0, 1, 1)), N, 300018},
    {CALL(GetPkWavID(0, 2, 1)), N, 300020},
    {CALL(GetPkWavID(0, 7, 1)), N, 300030},
    {CALL(GetPkWavID(0, 13, 1)), N, 300042},
    {CALL(GetPkWavID(0, 14, 1)), N, 300048},
    {CALL(GetPkWavID(0, 15, 1)), N, 300044},
    {CALL(GetPkWavID(1, 1, 1)), N, 300019},
    {CALL(GetPkWavID(1, 13, 1)), N, 300043},
    {CALL(GetPkWavID(1, 14, 1)), N, 300049},
    {CALL(GetPkWavID(255, 15, 1)), N, 300045},
    {CALL(GetPkWavID(0, 1, 2)), N, 300050},
    {CALL(GetPkWavID(0, 13, 2)), N, 300074},
    {CALL(GetPkWavID(0, 14, 2)), N, 300078},
    {CALL(GetPkWavID(0, 15, 2)), N, 300150},
    {CALL(GetPkWavID(1, 1, 2)), N, 300051},
    {CALL(GetPkWavID(1, 13, 2)), N, 300075},
    {CALL(GetPkWavID(1, 14, 2)), N, 300079},
    {CALL(GetPkWavID(1, 15, 2)), N, 300077},
    {CALL(GetPkWavID(2, 15, 2)), N, 300077},
    {CALL(GetPkWavID(0, 1, 3)), N, 300080},
    {CALL(GetPkWavID(0, 13, 3)), N, 300104},
    {CALL(GetPkWavID(1, 1, 3)), N, 300081},
    {CALL(GetPkWavID(1, 13, 3)), N, 300105},
    {CALL(GetPkWavID(0, 14, 3)), N, N},
    {CALL(GetPkWavID(1, 14, 3)), N, N},
    {CALL(GetPkWavID(0, 15, 3)), N, N},
    {CALL(GetPkWavID(1, 15, 3)), N, N},
    {CALL(GetPkWavID(0, 0, 1)), N, N},
    {CALL(GetPkWavID(0, 16, 1)), N, N},
    {CALL(GetPkWavID(0, 255, 2)), N, N},
    {CALL(GetPkWavID(0, 1, 0)), N, N},
    {CALL(GetPkWavID(0, 1, 4)), N, N},
    {CALL(GetPkWavID(0, 1, -1)), N, N},
    {CALL(GetPkWavID(0, 1, 257)), N, N},  // the kind is a whole int

    // Plays with one clip; the drawn ones are tested below.
    {CALL(GetPkWavID_Zha(0, 2)), N, 300134},
    {CALL(GetPkWavID_Zha(1, 2)), N, 300135},
    {CALL(GetPkWavID_Zha(0, 4)), N, 300118},
    {CALL(GetPkWavID_Zha(1, 4)), N, 300119},
    {CALL(GetPkWavID_Zha(0, 5)), N, 300120},
    {CALL(GetPkWavID_Zha(1, 5)), N, 300121},
    {CALL(GetPkWavID_Zha(0, 6)), N, 300122},
    {CALL(GetPkWavID_Zha(1, 6)), N, 300123},
    {CALL(GetPkWavID_Zha(0, 7)), N, 300124},
    {CALL(GetPkWavID_Zha(1, 7)), N, 300125},
    {CALL(GetPkWavID_Zha(0, 8)), N, 300126},
    {CALL(GetPkWavID_Zha(1, 8)), N, 300127},
    {CALL(GetPkWavID_Zha(0, 9)), N, 300016},
    {CALL(GetPkWavID_Zha(1, 9)), N, 300017},
    {CALL(GetPkWavID_Zha(0, 10)), N, 300106},
    {CALL(GetPkWavID_Zha(1, 10)), N, 300107},
    {CALL(GetPkWavID_Zha(0, 11)), N, 300116},
    {CALL(GetPkWavID_Zha(1, 11)), N, 300117},
    {CALL(GetPkWavID_Zha(0, 12)), N, 300140},
    {CALL(GetPkWavID_Zha(1, 12)), N, 300141},
    {CALL(GetPkWavID_Zha(0, 13)), 300232, 300146},
    {CALL(GetPkWavID_Zha(1, 13)), 300233, 300147},
    {CALL(GetPkWavID_Zha(255, 13)), 300233, 300147},
    {CALL(GetPkWavID_Zha(0, 15)), N, 300132},
    {CALL(GetPkWavID_Zha(1, 15)), N, 300133},
    {CALL(GetPkWavID_Zha(0, 16)), 300230, 300128},
    {CALL(GetPkWavID_Zha(1, 16)), 300231, 300129},
    {CALL(GetPkWavID_Zha(0, 17)), N, N},
    {CALL(GetPkWavID_Zha(1, 255)), N, N},

    {CALL(GetBgMusicIDByIndex(0)), 300282, 300211},
    {CALL(GetBgMusicIDByIndex(1)), 300283, 300212},
    {CALL(GetBgMusicIDByIndex(2)), N, N},
    {CALL(GetBgMusicIDByIndex(-1)), N, N},

    {CALL(GetPropTabPicID(0)), 200693, 200635},
    {CALL(GetPropTabPicID(1)), 200694, 200636},
    {CALL(GetPropTabPicID(2)), 200695, 200637},
    {CALL(GetPropTabPicID(3)), N, N},
    {CALL(GetPropTabPicID(255)), N, N},
    {CALL(GetGiveItemToAllPicID(0)), 200736, 200681},
    {CALL(GetGiveItemToAllPicID(1)), 200735, 200680},
    {CALL(GetGiveItemToAllPicID(2)), 200734, 200679},
    {CALL(GetGiveItemToAllPicID(3)), 200733, 200678},
    {CALL(GetGiveItemToAllPicID(4)), N, N},
    {CALL(GetGiveItemToAllPicID(-1)), N, N},
    {CALL(GetGiveItemToAllPicID(256)), N, N},

    {CALL(GetPropBuyExtraPicID(1000)), N, N},
    {CALL(GetPropBuyExtraPicID(1001)), 200732, 200676},
    {CALL(GetPropBuyExtraPicID(1004)), 200732, 200676},
    {CALL(GetPropBuyExtraPicID(1006)), 200732, 200676},
    {CALL(GetPropBuyExtraPicID(1007)), N, N},
    {CALL(GetPropBuyExtraPicID(1008)), N, N},
    {CALL(GetPropBuyExtraPicID(1009)), N, N},
    {CALL(GetPropBuyExtraPicID(1001 + 65536)), N, N},  // compared as 32 bits
    {CALL(GetPropInfoItemPicID(1000)), N, N},
    {CALL(GetPropInfoItemPicID(1009)), N, N},
    {CALL(GetPropInfoItemPicID(1001 + 65536)), N, N},
    {CALL(GetPropBuyItemPicID(1009)), N, N},
    {CALL(GetPropItemPicID(1009, 0)), N, N},
    {CALL(GetPropItemPicID(1001, 2)), N, N},
    {CALL(GetPropItemPicID(1001, 255)), N, N},
};

// K is deduced from the array, so the same helper walks the lists of 3, 10 and 10 games; the
// global is set before each call because the lookup reads it at call time.
template <size_t K>
void CheckGames(const WORD (&games)[K], int (*fn)(), const char* call, int expected) {
  for (WORD game : games) {
    g_wGameID = game;
    EXPECT_EQ(fn(), expected) << call << " in game " << game;
  }
}

// Each of the rows is checked in 23 games, and a row whose family answer is valid still has to
// give N for every game in kOtherGames.
TEST_F(GameResTable, AnswersByFamily) {
  for (const FamilyCase& c : kFamilyCases) {
    CheckGames(kMjGames, c.fn, c.call, c.mj);
    CheckGames(kPkGames, c.fn, c.call, c.pk);
    CheckGames(kOtherGames, c.fn, c.call, N);
  }
}

// ---------------------------------------------------------------------------
// Digits: 1..9 consecutive from digit 1, 0 and the minus sign apart.

struct NumberKind {
  // The kind number passed to GetNumberPicID; kinds not listed answer N for every digit.
  int kind;
  // Id of digit 1, which starts nine consecutive ids for 1..9, then the separate ids of digit 0
  // and of the minus sign, N where the kind has none.
  int digit1, digit0, minus;
};

// The Mj family has only kind 1, and it has no minus sign.
const NumberKind kMjNumberKinds[] = {{1, 200389, 200398, N}};
// Of the nine Pk kinds only 3 and 4 have a minus sign.
const NumberKind kPkNumberKinds[] = {
    {1, 200150, 200149, N},      {2, 200111, 200110, N},      {3, 200167, 200176, 200177},
    {4, 200179, 200188, 200178}, {5, 200462, 200471, N},      {6, 200484, 200493, N},
    {7, 200473, 200482, N},      {8, 200549, 200558, N},      {9, 200566, 200575, N},
};

// Applies the rule to the first row whose kind matches: digit 0 gives digit0, 1..9 give digit1 +
// digit - 1, 255 gives minus and any other digit N; for kind 9 and digit 9 that is 200566 + 8 =
// 200574.
template <size_t K>
int ExpectedNumber(const NumberKind (&kinds)[K], int digit, int kind) {
  for (const NumberKind& k : kinds) {
    if (k.kind != kind) continue;
    if (digit == 0) return k.digit0;
    if (digit >= 1 && digit <= 9) return k.digit1 + digit - 1;
    if (digit == 255) return k.minus;
    return N;
  }
  return N;
}

// 256 digits by 256 kinds in 23 games is 1,507,328 calls; ASSERT stops at the first mismatch so
// one broken rule does not print a million failures.
TEST_F(GameResTable, DigitsOfEveryKind) {
  for (int kind = 0; kind <= 255; ++kind) {
    for (int digit = 0; digit <= 255; ++digit) {
      for (WORD game : kMjGames) {
        g_wGameID = game;
        ASSERT_EQ(GetNumberPicID(digit, kind), ExpectedNumber(kMjNumberKinds, digit, kind))
            << "game " << game << " digit " << digit << " kind " << kind;
      }
      for (WORD game : kPkGames) {
        g_wGameID = game;
        ASSERT_EQ(GetNumberPicID(digit, kind), ExpectedNumber(kPkNumberKinds, digit, kind))
            << "game " << game << " digit " << digit << " kind " << kind;
      }
      for (WORD game : kOtherGames) {
        g_wGameID = game;
        ASSERT_EQ(GetNumberPicID(digit, kind), N)
            << "game " << game << " digit " << digit << " kind " << kind;
      }
    }
  }
  // A few written out, so the rule above is not the only witness.
  g_wGameID = 2008;
  // Kind 3's minus is 200177, one above its digit 0 at 200176, while kind 4's is 200178, one below
  // its digit 1 at 200179, so the minus has no fixed place relative to the digits.
  EXPECT_EQ(GetNumberPicID(255, 3), 200177);
  EXPECT_EQ(GetNumberPicID(255, 4), 200178);
  EXPECT_EQ(GetNumberPicID(255, 1), N);
  EXPECT_EQ(GetNumberPicID(9, 9), 200574);
  // 10 is neither a digit nor the minus value 255, even for a kind that has both.
  EXPECT_EQ(GetNumberPicID(10, 9), N);
  EXPECT_EQ(GetNumberPicID(254, 3), N);
  EXPECT_EQ(GetNumberPicID(1, 10), N);
  g_wGameID = 1004;
  // For Mj kind 1, digit 9 is 200389 + 8 = 200397 and digit 0 follows it at 200398.
  EXPECT_EQ(GetNumberPicID(9, 1), 200397);
  EXPECT_EQ(GetNumberPicID(0, 1), 200398);
  EXPECT_EQ(GetNumberPicID(1, 2), N);
  EXPECT_EQ(GetNumberPicID(255, 1), N);
}

// ---------------------------------------------------------------------------
// Buttons, written as the table of states 0 / 1 / 2 / 3 ("-" none); a cell
// of two rows separated by ";" belongs to the two listed types.

struct ButtonRow {
  // One type, or several separated by commas, that share this row.
  const char* types;
  // State ids for the Mj family as text, parsed by StateIds; pk holds the same for the Pk family.
  const char* mj;
  const char* pk;
};

// Types that no row lists, such as 0, 1 and 68 and above, answer N in every state; types 54 and 55
// are listed only to show they have nothing in either family.
const ButtonRow kButtonRows[] = {
    {"2", "200378 / 200376 / 200377 / -", "200404 / 200408 / 200405 / -"},
    {"3", "200343 / 200403 / 200403 / 200352", "-"},
    {"4", "200344 / 200402 / 200402 / 200351", "-"},
    {"5", "200346 / 200400 / 200400 / 200349", "-"},
    {"6", "200345 / 200401 / 200401 / 200350", "-"},
    {"7", "200347 / 200399 / 200399 / 200348", "-"},
    {"8", "200368 / 200369 / 200369 / 200368", "-"},
    {"9", "200238 / 200239 / 200240 / -", "200069 / 200070 / 200071 / -"},
    {"10", "-", "200441 / 200436 / 200442 / -"},
    {"11", "-", "200439 / 200397 / 200437 / -"},
    {"12", "-", "200399 / 200398 / 200400 / -"},
    {"13", "-", "200402 / 200403 / 200401 / -"},
    {"14", "-", "200418 / 200412 / 200417 / -"},
    {"15", "-", "200414 / 200413 / 200416 / -"},
    {"16", "-", "200419 / 200421 / 200420 / -"},
    {"17", "200379 / 200380 / 200381 / -", "200407 / 200409 / 200406 / -"},
    {"18", "200247 / 200248 / 200249 / -", "200090 / 200091 / 200092 / -"},
    {"19", "-", "200162 / 200189 / 200189 / -"},
    {"20, 21", "-", "200430 / 200429 / 200431 / -; 200433 / 200434 / 200432 / -"},
    {"22, 23", "-", "200423 / 200422 / 200424 / -; 200427 / 200428 / 200425 / -"},
    {"24", "-", "200525 / 200526 / 200524 / 200519"},
    {"25", "-", "200540 / 200539 / 200541 / 200514"},
    {"26", "-", "200543 / 200544 / 200542 / 200513"},
    {"27", "-", "200521 / 200522 / 200523 / 200520"},
    {"28, 46", "-", "200537 / 200538 / 200536 / 200515"},
    {"29, 47", "-", "200534 / 200533 / 200535 / 200516"},
    {"30, 48", "-", "200531 / 200532 / 200530 / 200517"},
    {"31, 49", "-", "200528 / 200527 / 200529 / 200518"},
    {"32", "200385 / 200383 / 200382 / -", "200458 / 200457 / 200456 / -"},
    {"33", "-", "200459 / 200461 / 200460 / -"},
    {"34", "-", "200387 / 200356 / 200363 / 200387"},
    {"35", "-", "200381 / 200352 / 200368 / 200381"},
    {"36", "-", "200382 / 200353 / 200367 / 200382"},
    {"37", "-", "200383 / 200354 / 200366 / 200383"},
    {"38", "-", "200380 / 200351 / 200369 / 200380"},
    {"39", "-", "200379 / 200350 / 200370 / 200379"},
    {"40", "-", "200378 / 200349 / 200371 / 200378"},
    {"41", "-", "200375 / 200346 / 200374 / 200375"},
    {"42", "-", "200376 / 200347 / 200373 / 200376"},
    {"43", "-", "200377 / 200348 / 200372 / 200377"},
    {"44", "-", "200360 / 200359 / 200361 / 200360"},
    {"45", "-", "200384 / 200355 / 200365 / 200384"},
    {"50, 51", "200637 / 200636 / 200638 / -", "200576 / 200578 / 200577 / -"},
    {"52, 53", "200673 / 200674 / 200675 / -", "200613 / 200614 / 200615 / -"},
    {"54, 55", "-", "-"},
    {"56", "200659 / 200660 / 200661 / 200663", "200600 / 200602 / 200601 / 200603"},
    {"57", "200664 / 200665 / 200666 / 200667", "200605 / 200606 / 200607 / 200608"},
    {"58", "200668 / 200669 / 200670 / 200672", "200609 / 200610 / 200611 / 200612"},
    {"59", "200677 / 200678 / 200679 / -", "200616 / 200617 / 200618 / -"},
    {"60", "200680 / 200681 / 200682 / -", "200620 / 200622 / 200623 / -"},
    {"61", "200683 / 200684 / 200685 / -", "200625 / 200626 / 200628 / -"},
    {"62", "200712 / 200713 / 200714 / -", "200654 / 200655 / 200656 / -"},
    {"63", "200715 / 200716 / 200717 / -", "200657 / 200658 / 200659 / -"},
    {"64", "200718 / 200719 / 200720 / -", "200660 / 200661 / 200662 / -"},
    {"65", "200721 / 200722 / 200723 / -", "200663 / 200664 / 200665 / -"},
    {"66", "200725 / 200726 / 200727 / -", "200667 / 200668 / 200669 / -"},
    {"67", "200728 / 200729 / 200730 / -", "200670 / 200671 / 200673 / -"},
};

// Empty fields between two separators are kept, but a trailing separator adds none: "a,b," gives
// two parts, and an empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, sep);) parts.push_back(part);
  return parts;
}

// The four state ids of the `index`-th type of a cell ("-" alone: none).
std::vector<int> StateIds(const char* cell, size_t index) {
  // A lone "-" means the type has no picture in any of the four states.
  if (std::strcmp(cell, "-") == 0) return {N, N, N, N};
  const std::vector<std::string> rows = Split(cell, ';');
  // One row serves every type listed; with two rows the i-th type takes the i-th row, and at()
  // throws if a row lists more types than the cell has rows.
  const std::string& row = rows.size() == 1 ? rows[0] : rows.at(index);
  std::vector<int> ids;
  for (const std::string& part : Split(row, '/')) {
    // Drops the spaces that " / " and "; " leave at the front of each part, so "-" and the digits
    // start at index 0.
    const std::string s = part.substr(part.find_first_not_of(' '));
    // atoi stops at the trailing space before the next "/", so " 200404 " reads as 200404.
    ids.push_back(s[0] == '-' ? N : std::atoi(s.c_str()));
  }
  // Catches a mistyped cell with three or five states; the wrong-sized vector is still returned so
  // the test goes on.
  EXPECT_EQ(ids.size(), 4u) << cell;
  return ids;
}

struct ButtonAnswers {
  // Indexed by button type 0..255; each entry holds the four state ids.
  std::vector<int> mj[256], pk[256];
  ButtonAnswers() {
    // Types that no row names keep four N.
    for (auto& v : mj) v = {N, N, N, N};
    for (auto& v : pk) v = {N, N, N, N};
    for (const ButtonRow& row : kButtonRows) {
      const std::vector<std::string> types = Split(row.types, ',');
      for (size_t i = 0; i < types.size(); ++i) {
        // The second type of "20, 21" comes out as " 21", and atoi skips the leading space to give
        // 21.
        const int type = std::atoi(types[i].c_str());
        // A later row naming the same type would overwrite this one; the table lists each type
        // once.
        mj[type] = StateIds(row.mj, i);
        pk[type] = StateIds(row.pk, i);
      }
    }
  }
};

// 65,536 type and state pairs, each checked in all 23 games.
TEST_F(GameResTable, ButtonsOfEveryTypeAndState) {
  const ButtonAnswers answers;
  for (int type = 0; type <= 255; ++type) {
    for (int state = 0; state <= 255; ++state) {
      // The tables hold states 0..3 only, so state 4 and above must answer N in every type.
      const int mj = state < 4 ? answers.mj[type][state] : N;
      const int pk = state < 4 ? answers.pk[type][state] : N;
      for (WORD game : kMjGames) {
        g_wGameID = game;
        ASSERT_EQ(GetButtonPicID(state, type), mj) << "game " << game << " state " << state << " type " << type;
      }
      for (WORD game : kPkGames) {
        g_wGameID = game;
        ASSERT_EQ(GetButtonPicID(state, type), pk) << "game " << game << " state " << state << " type " << type;
      }
      for (WORD game : kOtherGames) {
        g_wGameID = game;
        ASSERT_EQ(GetButtonPicID(state, type), N) << "game " << game << " state " << state << " type " << type;
      }
    }
  }
  g_wGameID = 1001;
  EXPECT_EQ(GetButtonPicID(3, 8), 200368);  // disabled looks like normal
  EXPECT_EQ(GetButtonPicID(4, 2), N);
  g_wGameID = 2009;
  // Type 49 shares its row with 31, so state 3 gives 200518 in the Pk family.
  EXPECT_EQ(GetButtonPicID(3, 49), 200518);
  EXPECT_EQ(GetButtonPicID(4, 2), N);
  // 68 is one past the last type in the table.
  EXPECT_EQ(GetButtonPicID(0, 68), N);
}

// ---------------------------------------------------------------------------
// Prop items 1001..1008: info M / P, buy M / P, slot variant 0 M / P,
// variant 1 M / P.

struct PropRow {
  // The prop item id passed to the three lookups.
  int item;
  // Each pair holds the Mj answer at index 0 and the Pk answer at index 1.
  int info[2], buy[2], variant0[2], variant1[2];
};

// Items 1001..1008 in order; 1000 and 1009 just outside are checked as N in the family table.
const PropRow kPropRows[] = {
    {1001, {200687, 200629}, {200702, 200644}, {200642, 200587}, {200643, 200588}},
    {1002, {200688, 200630}, {200703, 200645}, {200644, 200589}, {200645, 200590}},
    {1003, {200689, 200631}, {200704, 200646}, {200648, 200591}, {200650, 200592}},
    {1004, {200690, 200632}, {200706, 200648}, {200651, 200593}, {200652, 200594}},
    {1005, {200691, 200633}, {200707, 200649}, {200653, 200596}, {200655, 200597}},
    {1006, {200692, 200634}, {200708, 200651}, {200656, 200598}, {200657, 200599}},
    {1007, {200700, 200642}, {200709, 200652}, {200696, 200638}, {200697, 200639}},
    {1008, {200701, 200643}, {200710, 200653}, {200698, 200640}, {200699, 200641}},
};

// Each of the eight items is checked in all 23 games through four lookups.
TEST_F(GameResTable, PropItems) {
  for (const PropRow& row : kPropRows) {
    // f selects the family: 0 for Mj, 1 for Pk, and -1 for the other games, which must get N from
    // every lookup.
    auto check = [&](WORD game, int f) {
      g_wGameID = game;
      auto pick = [&](const int (&ids)[2]) { return f < 0 ? N : ids[f]; };
      EXPECT_EQ(GetPropInfoItemPicID(row.item), pick(row.info)) << row.item << " game " << game;
      EXPECT_EQ(GetPropBuyItemPicID(row.item), pick(row.buy)) << row.item << " game " << game;
      EXPECT_EQ(GetPropItemPicID(row.item, 0), pick(row.variant0)) << row.item << " game " << game;
      EXPECT_EQ(GetPropItemPicID(row.item, 1), pick(row.variant1)) << row.item << " game " << game;
    };
    for (WORD game : kMjGames) check(game, 0);
    for (WORD game : kPkGames) check(game, 1);
    for (WORD game : kOtherGames) check(game, -1);
  }
}

// ---------------------------------------------------------------------------
// Answers that differ game by game.

struct GameCase {
  // The game set in the global before the call.
  WORD game;
  const char* call;
  int (*fn)();
  // Expected int; colours are cast to int so they compare through the same field.
  int expected;
};

// Unlike the family table these rows name one game each, since the answers differ inside a family;
// for example the type 3, part 9 title is N in 1001 and 1002 but 200003 in 1004.
const GameCase kGameCases[] = {
    // Framed windows: backgrounds of types 1, 2, 3 and the title (type 3,
    // part 9).
    {1001, CALL(GetChildWndPicID(1, 0)), 200386},
    {1001, CALL(GetChildWndPicID(2, 0)), 200334},
    {1001, CALL(GetChildWndPicID(3, 0)), 200341},
    {1001, CALL(GetChildWndPicID(3, 9)), N},
    {1002, CALL(GetChildWndPicID(1, 0)), 200386},
    {1002, CALL(GetChildWndPicID(2, 0)), 200334},
    {1002, CALL(GetChildWndPicID(3, 0)), 200341},
    {1002, CALL(GetChildWndPicID(3, 9)), N},
    {1004, CALL(GetChildWndPicID(1, 0)), 200386},
    {1004, CALL(GetChildWndPicID(2, 0)), 200334},
    {1004, CALL(GetChildWndPicID(3, 0)), 200341},
    {1004, CALL(GetChildWndPicID(3, 9)), 200003},
    {2001, CALL(GetChildWndPicID(1, 0)), N},
    {2001, CALL(GetChildWndPicID(2, 0)), 200308},
    {2001, CALL(GetChildWndPicID(3, 0)), 200560},
    {2001, CALL(GetChildWndPicID(3, 9)), N},
    {2009, CALL(GetChildWndPicID(1, 0)), N},
    {2009, CALL(GetChildWndPicID(2, 0)), 200308},
    {2009, CALL(GetChildWndPicID(3, 0)), 200560},
    {2009, CALL(GetChildWndPicID(3, 9)), N},
    {2002, CALL(GetChildWndPicID(3, 9)), 200005},
    {2003, CALL(GetChildWndPicID(3, 9)), 200003},
    {2004, CALL(GetChildWndPicID(3, 9)), 200002},
    {2005, CALL(GetChildWndPicID(3, 9)), 200004},
    {2006, CALL(GetChildWndPicID(3, 9)), 200120},
    {2007, CALL(GetChildWndPicID(3, 9)), 200122},
    {2008, CALL(GetChildWndPicID(3, 9)), 200159},
    {2010, CALL(GetChildWndPicID(3, 9)), 200390},
    {2010, CALL(GetChildWndPicID(1, 0)), N},
    {2010, CALL(GetChildWndPicID(2, 0)), 200308},
    {2010, CALL(GetChildWndPicID(3, 0)), 200560},
    {2004, CALL(GetChildWndPicID(2, 0)), 200308},
    {2007, CALL(GetChildWndPicID(3, 0)), 200560},
    // Frame pieces and other types are never present.
    {1004, CALL(GetChildWndPicID(3, 1)), N},
    {1004, CALL(GetChildWndPicID(3, 8)), N},
    {1004, CALL(GetChildWndPicID(3, 10)), N},
    {1004, CALL(GetChildWndPicID(1, 9)), N},
    {2002, CALL(GetChildWndPicID(2, 9)), N},
    {1001, CALL(GetChildWndPicID(0, 0)), N},
    {1001, CALL(GetChildWndPicID(4, 0)), N},
    {2002, CALL(GetChildWndPicID(255, 0)), N},
    {2002, CALL(GetChildWndPicID(0, 9)), N},
    {1003, CALL(GetChildWndPicID(2, 0)), N},
    {1003, CALL(GetChildWndPicID(3, 9)), N},
    {0, CALL(GetChildWndPicID(3, 0)), N},
    {2011, CALL(GetChildWndPicID(2, 0)), N},

    // Result pictures, kinds 0..4.
    {1001, CALL(GetResultPicID(0)), 200337},
    {1001, CALL(GetResultPicID(1)), N},
    {1001, CALL(GetResultPicID(2)), 200339},
    {1001, CALL(GetResultPicID(3)), 200340},
    {1001, CALL(GetResultPicID(4)), N},
    {1002, CALL(GetResultPicID(2)), 200339},
    {1004, CALL(GetResultPicID(0)), 200337},
    {1004, CALL(GetResultPicID(3)), 200340},
    {2001, CALL(GetResultPicID(0)), 200311},
    {2001, CALL(GetResultPicID(1)), N},
    {2001, CALL(GetResultPicID(2)), 200445},
    {2001, CALL(GetResultPicID(3)), 200444},
    {2001, CALL(GetResultPicID(4)), N},
    {2002, CALL(GetResultPicID(2)), 200445},
    {2002, CALL(GetResultPicID(3)), 200444},
    {2003, CALL(GetResultPicID(0)), 200311},
    {2003, CALL(GetResultPicID(1)), N},
    {2003, CALL(GetResultPicID(2)), 200447},
    {2003, CALL(GetResultPicID(3)), 200446},
    {2003, CALL(GetResultPicID(4)), 200448},
    {2004, CALL(GetResultPicID(4)), 200448},
    {2006, CALL(GetResultPicID(2)), 200447},
    {2006, CALL(GetResultPicID(4)), 200448},
    {2007, CALL(GetResultPicID(3)), 200446},
    {2007, CALL(GetResultPicID(4)), 200448},
    {2005, CALL(GetResultPicID(0)), 200311},
    {2005, CALL(GetResultPicID(1)), 200443},
    {2005, CALL(GetResultPicID(2)), 200310},
    {2005, CALL(GetResultPicID(3)), 200309},
    {2005, CALL(GetResultPicID(4)), N},
    {2008, CALL(GetResultPicID(0)), 200311},
    {2008, CALL(GetResultPicID(1)), N},
    {2008, CALL(GetResultPicID(2)), 200309},
    {2008, CALL(GetResultPicID(3)), 200310},
    {2008, CALL(GetResultPicID(4)), N},
    {2009, CALL(GetResultPicID(2)), 200309},
    {2009, CALL(GetResultPicID(3)), 200310},
    {2010, CALL(GetResultPicID(0)), 200311},
    {2010, CALL(GetResultPicID(1)), N},
    {2010, CALL(GetResultPicID(2)), 200310},
    {2010, CALL(GetResultPicID(3)), 200309},
    {2010, CALL(GetResultPicID(4)), N},
    {2003, CALL(GetResultPicID(5)), N},
    {1001, CALL(GetResultPicID(255)), N},
    {1003, CALL(GetResultPicID(0)), N},
    {0, CALL(GetResultPicID(0)), N},
    {100, CALL(GetResultPicID(2)), N},

    // Background colour, ARGB as 32 bits (compared as int).
    {1001, CALL(GetGameBgColor()), static_cast<int>(0xFFFDAA3E)},
    {1002, CALL(GetGameBgColor()), static_cast<int>(0xFFFDAA3E)},
    {1004, CALL(GetGameBgColor()), static_cast<int>(0xFFFDAA3E)},
    {2001, CALL(GetGameBgColor()), static_cast<int>(0xFFFDAA3E)},
    {2005, CALL(GetGameBgColor()), static_cast<int>(0xFFFDAA3E)},
    {2010, CALL(GetGameBgColor()), static_cast<int>(0xFFFDAA3E)},
    {100, CALL(GetGameBgColor()), static_cast<int>(0xFFFDAA3E)},
    {0, CALL(GetGameBgColor()), static_cast<int>(0xFF0000FF)},
    {99, CALL(GetGameBgColor()), static_cast<int>(0xFF0000FF)},
    {101, CALL(GetGameBgColor()), static_cast<int>(0xFF0000FF)},
    {1003, CALL(GetGameBgColor()), static_cast<int>(0xFF0000FF)},
    {2000, CALL(GetGameBgColor()), static_cast<int>(0xFF0000FF)},
    {2011, CALL(GetGameBgColor()), static_cast<int>(0xFF0000FF)},
    {65535, CALL(GetGameBgColor()), static_cast<int>(0xFF0000FF)},
};

// Each row sets its own game before calling, so the order of rows does not matter.
TEST_F(GameResTable, AnswersByGame) {
  for (const GameCase& c : kGameCases) {
    g_wGameID = c.game;
    EXPECT_EQ(c.fn(), c.expected) << c.call << " in game " << c.game;
  }
}

// The string counterpart of GameCase, filled with CALL_STR.
struct StringCase {
  WORD game;
  const char* call;
  std::string (*fn)();
  // The text the returned name must equal; "" where the game has no name.
  const char* expected;
};

// Ini section names are the game's prefix joined to a base word chosen by kind 1..5, so 2008 with
// kind 3 gives "NN" + "MeRect".
const StringCase kStringCases[] = {
    {1001, CALL_STR(GetWndPosIniName()), "Mj_DaZhong_WndPos.ini"},
    {1002, CALL_STR(GetWndPosIniName()), "Mj_DaZhong_WndPos.ini"},
    {1004, CALL_STR(GetWndPosIniName()), "Mj_Wen_WndPos.ini"},
    {2001, CALL_STR(GetWndPosIniName()), "PK_Tantivy_WndPos.ini"},
    {2002, CALL_STR(GetWndPosIniName()), "PK_Laird_WndPos.ini"},
    {2003, CALL_STR(GetWndPosIniName()), "PK_2K_WndPos.ini"},
    {2004, CALL_STR(GetWndPosIniName()), "PK_2K_WndPos.ini"},
    {2006, CALL_STR(GetWndPosIniName()), "PK_2K_WndPos.ini"},
    {2005, CALL_STR(GetWndPosIniName()), "PK_Guan_WndPos.ini"},
    {2007, CALL_STR(GetWndPosIniName()), "PK_2B_2K_WndPos.ini"},
    {2008, CALL_STR(GetWndPosIniName()), "PK_Nn_WndPos.ini"},
    {2009, CALL_STR(GetWndPosIniName()), "PK_Sh_WndPos.ini"},
    {2010, CALL_STR(GetWndPosIniName()), "PK_Ngn_WndPos.ini"},
    {1003, CALL_STR(GetWndPosIniName()), ""},
    {0, CALL_STR(GetWndPosIniName()), ""},
    {100, CALL_STR(GetWndPosIniName()), ""},
    {2011, CALL_STR(GetWndPosIniName()), ""},

    // Result-window sections: prefix and base word for each game.
    {1001, CALL_STR(GetResultWndIniSection(1)), "WENZHOUTxtRect"},
    {1002, CALL_STR(GetResultWndIniSection(2)), "WENZHOUCloseRect"},
    {1004, CALL_STR(GetResultWndIniSection(5)), "WENZHOUGamePic"},
    {2001, CALL_STR(GetResultWndIniSection(3)), "LAIRDMeRect"},
    {2002, CALL_STR(GetResultWndIniSection(4)), "LAIRDFinalPic"},
    {2003, CALL_STR(GetResultWndIniSection(1)), "BIAN2KOUTxtRect"},
    {2004, CALL_STR(GetResultWndIniSection(2)), "BIAN2KOUCloseRect"},
    {2005, CALL_STR(GetResultWndIniSection(3)), "GUANMeRect"},
    {2006, CALL_STR(GetResultWndIniSection(4)), "QIAN2KOUFinalPic"},
    {2007, CALL_STR(GetResultWndIniSection(5)), "2B2KOUGamePic"},
    {2008, CALL_STR(GetResultWndIniSection(3)), "NNMeRect"},
    {2008, CALL_STR(GetResultWndIniSection(1)), "NNTxtRect"},
    {2009, CALL_STR(GetResultWndIniSection(2)), "SHCloseRect"},
    {2010, CALL_STR(GetResultWndIniSection(4)), "NGNFinalPic"},
    {2010, CALL_STR(GetResultWndIniSection(5)), "NGNGamePic"},
    // Games without a prefix read the bare defaults.
    {0, CALL_STR(GetResultWndIniSection(1)), "BkTxtRect"},
    {0, CALL_STR(GetResultWndIniSection(2)), "CloseRect"},
    {0, CALL_STR(GetResultWndIniSection(3)), "MeRect"},
    {0, CALL_STR(GetResultWndIniSection(4)), "FinalPic"},
    {0, CALL_STR(GetResultWndIniSection(5)), "GamePic"},
    {1003, CALL_STR(GetResultWndIniSection(1)), "BkTxtRect"},
    {100, CALL_STR(GetResultWndIniSection(3)), "MeRect"},
    // Kinds outside 1..5.
    {2003, CALL_STR(GetResultWndIniSection(0)), ""},
    {2003, CALL_STR(GetResultWndIniSection(6)), ""},
    {1001, CALL_STR(GetResultWndIniSection(255)), ""},
    {0, CALL_STR(GetResultWndIniSection(6)), ""},
    {0, CALL_STR(GetResultWndIniSection(0)), ""},
};

// Each row runs on its own game; contents are compared, not pointers.
TEST_F(GameResTable, NamesByGame) {
  for (const StringCase& c : kStringCases) {
    g_wGameID = c.game;
    EXPECT_EQ(c.fn(), c.expected) << c.call << " in game " << c.game;
  }
}

// The global is read at every call: a change shows at the next call.
TEST_F(GameResTable, FollowsTheCurrentGame) {
  // The global is set three times in a row, and each call must answer for the game set just before
  // it.
  g_wGameID = 1004;
  EXPECT_EQ(GetClockPicID(), 200387);
  g_wGameID = 2002;
  EXPECT_EQ(GetClockPicID(), 200147);
  EXPECT_EQ(std::string(GetWndPosIniName()), "PK_Laird_WndPos.ini");
  g_wGameID = 0;
  // 0 is the unset id, so the lookup has no clock picture to give.
  EXPECT_EQ(GetClockPicID(), N);
}

// ---------------------------------------------------------------------------
// Voice clips with two or three variants, drawn by the runtime's generator.

struct DrawnVoice {
  // The play type passed as the second argument of GetPkWavID_Zha.
  unsigned char playType;
  std::vector<int> voice0, voice1;  // in the order the draw picks them
};

// Play types 0, 1 and 14 have two variants and play type 3 has three; in every one the voice 1
// clip is the id right after the matching voice 0 clip.
const DrawnVoice kDrawnVoices[] = {
    {0, {300046, 300148}, {300047, 300149}},
    {1, {300136, 300138}, {300137, 300139}},
    {3, {300114, 300108, 300110}, {300115, 300109, 300111}},
    {14, {300142, 300144}, {300143, 300145}},
};

// A fixed seed makes the 60 draws per voice repeatable; the seen set must equal the variant set
// exactly, so every variant is reached and no other id comes out.
TEST_F(GameResTable, DrawnVoicesCoverEveryVariant) {
  srand(20240517);
  for (WORD game : kPkGames) {
    g_wGameID = game;
    for (const DrawnVoice& d : kDrawnVoices) {
      // Voice 7 is checked against the voice 1 list, since any voice other than 0 takes the second
      // list.
      for (unsigned char voice : {0, 1, 7}) {
        const std::vector<int>& ids = voice == 0 ? d.voice0 : d.voice1;
        std::set<int> seen;
        // The draw changes from call to call, so the set gathers every id these calls return.
        for (int i = 0; i < 60; ++i) seen.insert(GetPkWavID_Zha(voice, d.playType));
        EXPECT_EQ(seen, std::set<int>(ids.begin(), ids.end()))
            << "game " << game << " play " << int(d.playType) << " voice " << int(voice);
      }
    }
  }
  for (WORD game : kOtherGames) {
    g_wGameID = game;
    // Outside both families the drawn clips answer N and are checked with voice 0 only.
    for (const DrawnVoice& d : kDrawnVoices) EXPECT_EQ(GetPkWavID_Zha(0, d.playType), N) << game;
  }
  // Mahjong games have single clips for these play types, or none.
  g_wGameID = 1002;
  // One Mj game stands for the family; its answer for these play types is N.
  for (const DrawnVoice& d : kDrawnVoices) EXPECT_EQ(GetPkWavID_Zha(0, d.playType), N);
}

// Each call draws once over the cell's variants and picks them in order.
TEST_F(GameResTable, DrawnVoicePicksByTheDraw) {
  // One Pk game is enough here, since the family table already shows the ids are the same across
  // the family.
  g_wGameID = 2003;
  for (unsigned seed : {1u, 7u, 12345u, 99999u}) {
    for (const DrawnVoice& d : kDrawnVoices) {
      // Two or three, the bound of the draw below.
      const int variants = static_cast<int>(d.voice0.size());
      srand(seed);
      std::vector<int> draws;
      // Records the first eight draws RandomInRange makes from this seed, one per lookup call that
      // follows.
      for (int i = 0; i < 8; ++i) draws.push_back(RandomInRange(0, variants - 1));
      // Reseeding replays the same sequence, so call i must return the variant at draws[i] from
      // the list of its voice.
      srand(seed);
      for (int i = 0; i < 8; ++i) {
        // Even calls use voice 0 and odd calls voice 1, so an extra or missing draw in any call
        // shifts every later pick and fails.
        EXPECT_EQ(GetPkWavID_Zha(i % 2, d.playType), (i % 2 == 0 ? d.voice0 : d.voice1)[draws[i]])
            << "seed " << seed << " play " << int(d.playType) << " call " << i;
      }
    }
  }
}

// A single clip leaves the host's random sequence where it was.
TEST_F(GameResTable, SingleClipDrawsNothing) {
  // The first value rand gives after this seed; any draw made by the calls below would consume it
  // and change what rand returns next.
  srand(4242);
  const int first = rand();
  for (WORD game : {WORD(1001), WORD(2005), WORD(1003)}) {
    g_wGameID = game;
    // Each game reseeds, so it starts from the same point in the sequence.
    srand(4242);
    // Play type 13 has one clip in both families, play type 2 only in Pk, and play type 17 none
    // anywhere, so one game checks a clip, another a miss, and 1003 misses on every call.
    GetPkWavID_Zha(0, 13);
    GetPkWavID_Zha(1, 2);
    GetPkWavID_Zha(0, 17);
    // Still equal to the first value only if no call drew.
    EXPECT_EQ(rand(), first) << game;
  }
}

}  // namespace

#undef CALL_STR
#undef CALL
