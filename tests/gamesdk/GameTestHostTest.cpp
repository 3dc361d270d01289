// The game test host's package: every resource the per-game tables can
// name is in it, loads as a picture of its recorded size and colours or
// as a sound that plays, and goes with the host, its sound too.
#include "tests/support/GameTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gamesdk/CtrlPoker.h"
#include "gamesdk/ResMng.h"

namespace {

using orvtest::GameTestHost;
using orvtest::GameTestPackage;

// Every id the tables answer for the current game, pictures and sounds.
void TableIds(std::set<int>* pictures, std::set<int>* sounds) {
  // The two lambdas give each table lookup below a one-call form. The sets drop duplicates, so an
  // id that several tables name is checked only once.
  auto p = [pictures](int id) { pictures->insert(id); };
  auto s = [sounds](int id) { sounds->insert(id); };
  p(GetClockPicID());
  p(GetPointPerGamePicID());
  p(GetPropWndPicID());
  p(GetPropBuyPicID());
  p(GetPropBuyNotePicID());
  p(GetUseErrorNotePicID());
  // The comma operator makes each index 0..3 ask both the timer table and the background table.
  for (int i = 0; i < 4; ++i) p(GetTimerPicID(i)), p(GetGameBgPicID(i));
  for (int kind = 0; kind <= 10; ++kind) {
    // Digits 0..10 are asked for each kind 0..10, which is 121 lookups, plus the byte 255 on the
    // next line for each kind.
    for (int d = 0; d <= 10; ++d) p(GetNumberPicID(static_cast<BYTE>(d), static_cast<BYTE>(kind)));
    p(GetNumberPicID(255, static_cast<BYTE>(kind)));
  }
  // Every byte value of the button type is tried with states 0..4, which is 1280 lookups. Any id a
  // type maps to must then be in the package.
  for (int type = 0; type < 256; ++type) {
    for (int state = 0; state < 5; ++state) p(GetButtonPicID(static_cast<BYTE>(state), static_cast<BYTE>(type)));
  }
  for (int t = 0; t < 5; ++t) {
    // This covers 5 window kinds and 11 parts each, 55 lookups in all.
    for (int part = 0; part < 11; ++part) p(GetChildWndPicID(static_cast<BYTE>(t), static_cast<BYTE>(part)));
  }
  for (int t = 0; t < 10; ++t) {
    p(GetPKPicInfoPicID(static_cast<BYTE>(t)));
    p(GetPKFaceInfoPicID(0, static_cast<BYTE>(t)));
    p(GetPKFaceInfoPicID(1, static_cast<BYTE>(t)));
  }
  // Each of the six bombs adds one picture and one sound.
  for (int b = 0; b < 6; ++b) p(GetBombPicID(static_cast<BYTE>(b))), s(GetBombWavID(static_cast<BYTE>(b)));
  for (int voice = 0; voice < 2; ++voice) {
    for (int card = 0; card <= 16; ++card) {
      for (int kind = 0; kind <= 4; ++kind) {
        // There are 2 voices, cards 0..16 and kinds 0..4, so this makes 170 lookups per table.
        s(GetPkWavID(static_cast<unsigned char>(voice), static_cast<unsigned char>(card), kind));
      }
    }
    // Plays of two or three clips draw one; enough draws meet them all.
    for (int play = 0; play <= 20; ++play) {
      // The same play is asked 64 times. If the draw were uniform over three clips, a given clip
      // would be missed with a chance of about (2/3)^64, near 6e-12.
      for (int draw = 0; draw < 64; ++draw) {
        s(GetPkWavID_Zha(static_cast<unsigned char>(voice), static_cast<unsigned char>(play)));
      }
    }
  }
  // Index -1 is asked as well as 0..2, so whatever the table answers below its range is checked
  // too.
  for (int i = -1; i < 3; ++i) s(GetBgMusicIDByIndex(i));
  for (int k = 0; k < 6; ++k) p(GetResultPicID(static_cast<BYTE>(k)));
  for (int t = 0; t < 4; ++t) p(GetPropTabPicID(static_cast<BYTE>(t)));
  // Item ids 1000 through 1009 are asked in each of the five prop tables, with both variants of
  // GetPropItemPicID.
  for (int item = 1000; item <= 1009; ++item) {
    p(GetPropInfoItemPicID(item));
    p(GetPropItemPicID(item, 0));
    p(GetPropItemPicID(item, 1));
    p(GetPropBuyItemPicID(item));
    p(GetPropBuyExtraPicID(item));
  }
  for (int n = 0; n < 5; ++n) p(GetGiveItemToAllPicID(n));
  // An answer of -1 is removed from both sets, so it is never looked up in the package.
  pictures->erase(-1);
  sounds->erase(-1);
}

TEST(GameTestHost, EveryResourceTheTablesNameIsInTheGamesPackage) {
  // Seeding rand fixes its sequence, so every run makes the same draws.
  srand(7);
  const WORD games[] = {1001, 1002, 1004, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010};
  for (WORD game : games) {
    // ForGame returns a reference that lasts past this loop; the two checks at the end compare
    // these addresses.
    const GameTestPackage& pkg = GameTestPackage::ForGame(game);
    // The table functions take no game argument, so the global is set first to make them answer
    // for this game.
    g_wGameID = game;
    std::set<int> pictures, sounds;
    TableIds(&pictures, &sounds);
    // Requiring more than 40 pictures catches tables that collapse to a handful of ids.
    EXPECT_GT(pictures.size(), 40u) << game;
    for (int id : pictures) EXPECT_TRUE(pkg.HasAnimation(static_cast<DWORD>(id))) << game << ": " << id;
    for (int id : sounds) EXPECT_TRUE(pkg.HasSound(static_cast<DWORD>(id))) << game << ": " << id;
    EXPECT_TRUE(pkg.IsMusic(static_cast<DWORD>(GetBgMusicIDByIndex(0)))) << game;
    EXPECT_FALSE(pkg.IsMusic(static_cast<DWORD>(GetBombWavID(0)))) << game;
  }
  // The global is cleared so later tests do not inherit the last game.
  g_wGameID = 0;
  // Games 1001 and 1004 must get the very same package object.
  EXPECT_EQ(&GameTestPackage::ForGame(1001), &GameTestPackage::ForGame(1004)) << "one package per family";
  // Game 1003, which is not in the list above, falls back to the package that 2001 gets.
  EXPECT_EQ(&GameTestPackage::ForGame(2001), &GameTestPackage::ForGame(1003)) << "no family: the cards'";
}

TEST(GameTestHost, PicturesShowTheirIdsAndSoundsPlay) {
  GameTestHost host(1004);
  orvtest::SceneRootWnd wnd;
  // The scene is 1024 by 768, and the sheet below lays pictures out within that width.
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1024, 768)));
  const GameTestPackage& pkg = host.Package();
  // This is the manager that is current while the host lives, which is not the library's own.
  CResMng& m = *CResMng::m_pResMng;

  // A sheet of the mahjong family's digits, buttons and frames.
  std::vector<DWORD> ids;
  for (int d = 0; d <= 9; ++d) ids.push_back(static_cast<DWORD>(GetNumberPicID(static_cast<BYTE>(d), 1)));
  // Types 2..9 with states 0..2 add 24 buttons.
  for (int type = 2; type <= 9; ++type) {
    for (int state = 0; state < 3; ++state) {
      ids.push_back(static_cast<DWORD>(GetButtonPicID(static_cast<BYTE>(state), static_cast<BYTE>(type))));
    }
  }
  ids.push_back(static_cast<DWORD>(GetClockPicID()));
  ids.push_back(static_cast<DWORD>(GetChildWndPicID(1, 0)));
  ids.push_back(static_cast<DWORD>(GetChildWndPicID(3, 9)));
  // These two ids are taken directly rather than through a table.
  ids.push_back(200000);
  ids.push_back(200799);
  std::vector<std::unique_ptr<CControlBase>> nodes;
  // x and y are the next free corner, and rowHeight is the tallest picture in the current row.
  int x = 8, y = 60, rowHeight = 0;  // below the background's own id
  for (DWORD id : ids) {
    const CSize size = pkg.PictureSize(id);
    ASSERT_GT(size.cx, 0) << id;
    // Each row wraps before passing x=1016, which leaves an 8-pixel margin at 1024. For example,
    // x=900 with a width of 150 gives 1050, so the row restarts at x=8 below the tallest picture.
    if (x + size.cx > 1016) x = 8, y += rowHeight + 8, rowHeight = 0;
    nodes.push_back(std::make_unique<CControlBase>());
    CRect r(CPoint(x, y), size);
    ASSERT_TRUE(nodes.back()->Build(static_cast<DWORD>(nodes.size()), "", r, &wnd, WND_LAYER_3));
    nodes.back()->SetBgPic(id, TRUE);
    ASSERT_NE(nullptr, nodes.back()->GetBgPic()) << id;
    // The loaded picture must have the size the package recorded for this id.
    EXPECT_EQ(size, nodes.back()->GetBgPic()->GetNowSize()) << id;
    nodes.back()->ModifyAttr(WND_ATTR_BGPIC, 0);
    x += size.cx + 8;
    rowHeight = std::max<int>(rowHeight, size.cy);
  }
  EXPECT_EQ(1, host.Frames(1));
  for (const auto& node : nodes) {
    const CRect r = node->GetRect();
    // The id is read back from the loaded picture, so the checks cover what the control actually
    // holds.
    const DWORD id = node->GetBgPic()->GetGifData().dwID;
    // The corner pixel must be the border colour, and the pixel two in from it must be the fill.
    EXPECT_EQ(pkg.PictureBorder(id), host.Pixel(r.left, r.top)) << id;
    EXPECT_EQ(pkg.PictureFill(id), host.Pixel(r.left + 2, r.top + 2)) << id;
    const std::vector<DWORD> written = pkg.PicturePixels(id);
    int differ = 0;
    for (int py = 0; py < r.Height(); ++py) {
      for (int px = 0; px < r.Width(); ++px) {
        // The written pixels are row-major at the rectangle's width. The size_t cast happens
        // before the multiply.
        differ += host.Pixel(r.left + px, r.top + py) != written[static_cast<size_t>(py) * r.Width() + px];
      }
    }
    EXPECT_EQ(0, differ) << id << " is shown as it was written";
  }
  host.SavePng("package/mahjong_sheet");

  // Sounds play from the package's folder once the scene has started them.
  EXPECT_TRUE(m.EffectPlay(static_cast<DWORD>(GetBgMusicIDByIndex(0))));
  // Sound 300001 must play, while 300300 must fail.
  EXPECT_TRUE(m.SoundPlay(300001));
  EXPECT_FALSE(m.SoundPlay(300300)) << "beyond the package";
}

TEST(GameTestHost, TheCardsPackageDrawsCardsAtCardSize) {
  GameTestHost host(2002);
  orvtest::SceneRootWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1024, 768)));
  const GameTestPackage& pkg = host.Package();
  // A sheet of the 54 faces, a suit a row, the jokers and the backs last.
  std::vector<std::unique_ptr<CCtrlPoker>> cards;
  // An ASSERT inside this void lambda returns only from the lambda, so a failed Build is recorded
  // and the layout goes on.
  auto lay = [&](BYTE posType, BYTE cardId, int x, int y) {
    cards.push_back(std::make_unique<CCtrlPoker>());
    CPoint at(x, y);
    ASSERT_TRUE(cards.back()->Build(static_cast<DWORD>(cards.size()), posType, cardId, at, &wnd, WND_LAYER_3));
  };
  for (BYTE suit = 0; suit < 4; ++suit) {
    // The card id is rank*4+suit, which gives 4..55; for example, the king of suit 3 is 13*4+3=55.
    // Cards step 76 pixels across (71 wide plus 5) and 100 down (96 tall plus 4).
    for (BYTE rank = 1; rank <= 13; ++rank) lay(PK_POS_FACE, static_cast<BYTE>(rank * 4 + suit), 8 + (rank - 1) * 76, 8 + suit * 100);
  }
  // Ids 56 and 60 start the last row at y=408, followed by the two backs.
  lay(PK_POS_FACE, 56, 8, 408);
  lay(PK_POS_FACE, 60, 84, 408);
  lay(PK_POS_BACK_LARGE, 0, 160, 408);
  lay(PK_POS_BACK_SMALL, 0, 236, 408);
  EXPECT_EQ(1, host.Frames(1));
  for (const auto& card : cards) {
    const DWORD id = card->GetBgPic()->GetGifData().dwID;
    const CRect r = card->GetRect();
    const int shows = pkg.CardOf(id);
    // A small back must measure 36 by 48; every other card must measure 71 by 96.
    EXPECT_EQ(r.Size(), card->GetPosType() == PK_POS_BACK_SMALL ? CSize(36, 48) : CSize(71, 96)) << id;
    // CardOf maps a picture id back to the card it shows. A face must show its own PkID, and
    // either back must show kCardBack.
    EXPECT_EQ(shows, card->GetPosType() == PK_POS_FACE ? card->GetPkID() : GameTestPackage::kCardBack) << id;
    EXPECT_EQ(pkg.PictureBorder(id), host.Pixel(r.left, r.top)) << id;
    EXPECT_EQ(pkg.PictureFill(id), host.Pixel(r.left + 2, r.top + 2)) << id;
    const std::vector<DWORD> written = pkg.PicturePixels(id);
    int differ = 0, ink = 0;
    for (int py = 0; py < r.Height(); ++py) {
      for (int px = 0; px < r.Width(); ++px) {
        const DWORD shown = host.Pixel(r.left + px, r.top + py);
        differ += shown != written[static_cast<size_t>(py) * r.Width() + px];
        // ink counts the pixels that are exactly either of the two suit ink colours.
        ink += shown == 0xFFC81E1Eu || shown == 0xFF1E1E1Eu;
      }
    }
    EXPECT_EQ(0, differ) << id << " is shown as it was written";
    // Red hearts, diamonds and the big joker, black the rest: a face
    // carries its marks in its suit's ink.
    if (card->GetPosType() == PK_POS_FACE) {
      // Only faces need more than 100 ink pixels; backs are not checked for ink.
      EXPECT_GT(ink, 100) << id;
    }
  }
  // CardOf answers 0 for an id that shows no card.
  EXPECT_EQ(0, pkg.CardOf(200000)) << "no card";
  EXPECT_EQ(0, GameTestPackage::ForGame(1001).CardOf(200041)) << "the mahjong package has no cards";
  host.SavePng("package/card_sheet");
}

// The host's manager is the library's while the host lives; then the
// library's own is back as it was.
TEST(GameTestHost, TheHostsManagerStandsInForTheLibrarysWhileItLives) {
  // The library's manager and its list sizes are taken before any host exists, so they can be
  // compared after the host is gone.
  CResMng* library = CResMng::m_pResMng;
  ASSERT_NE(nullptr, library);
  const size_t pictures = library->GetPicList()->size(), animations = library->GetGifList()->size(),
               sounds = library->GetWavList()->size();
  {
    // The block's closing brace ends the host's life, and the checks after it look at what that
    // left behind.
    GameTestHost host(2008);
    CResMng* m = CResMng::m_pResMng;
    ASSERT_NE(nullptr, m);
    EXPECT_NE(library, m);
    // Game 2008's package holds 800 pictures, 800 animations and 300 sounds.
    EXPECT_EQ(800u, m->GetPicList()->size());
    EXPECT_EQ(800u, m->GetGifList()->size());
    EXPECT_EQ(300u, m->GetWavList()->size());
    EXPECT_NE(nullptr, m->GetGifRes(200123));
    // The library's own lists stay untouched while the host's manager is current.
    EXPECT_EQ(pictures, library->GetPicList()->size());
  }
  EXPECT_EQ(library, CResMng::m_pResMng);
  EXPECT_EQ(pictures, library->GetPicList()->size());
  EXPECT_EQ(animations, library->GetGifList()->size());
  EXPECT_EQ(sounds, library->GetWavList()->size());
  // Id 200123 was found through the host's manager but must not have leaked into the library's.
  EXPECT_EQ(nullptr, library->GetGifRes(200123));
}

// A scene's sound goes with its host: music it left looping is silent once
// the host has gone, and the next scene plays its own package's sounds
// (a manager's sound starts once, on the first scene's window and folder).
TEST(GameTestHost, TheScenesSoundGoesWithItsHost) {
  // 64 zero samples are what Hear returns when nothing plays.
  const std::vector<int> silence(64, 0);
  // The second game runs after the first host is gone, so its music must still start on a fresh
  // manager.
  for (WORD game : {2002, 1004}) {
    {
      GameTestHost host(game);
      orvtest::SceneRootWnd wnd;
      ASSERT_TRUE(host.Build(wnd));
      const DWORD music = static_cast<DWORD>(GetBgMusicIDByIndex(0));
      ASSERT_TRUE(host.Package().IsMusic(music)) << game;
      ASSERT_TRUE(CResMng::m_pResMng->SoundPlay(music)) << game;
      EXPECT_TRUE(CResMng::m_pResMng->IsSoundPlaying(music)) << game;
      // The music must be audible while the host still lives.
      EXPECT_NE(silence, orvtest::Hear(64)) << game;
    }
    // After the host's block ends, the music it left looping must fall silent.
    EXPECT_EQ(silence, orvtest::Hear(64)) << "after game " << game;
  }
}

}  // namespace
