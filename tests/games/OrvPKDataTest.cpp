/*
 * Checks the poker containers: decks of one or two packs that deal from the front and the back,
 * hands kept in descending order, plays and candidate plays, card ordering, and the fixed-size
 * wire images. One pack holds ids 4 to 55 plus 56 and 60, and a second pack repeats them offset by
 * 80. Id 0 is never a card, so functions that return a card use 0 for "none". Shuffles use rand,
 * so tests that wash a deck seed it first when they depend on the result. Image tests check that
 * each Get refuses a bad count or id and leaves its target empty.
 */
#include "base/games/OrvPKData.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvPKData_2B_2Kou.h"

namespace {

// Ascending one-pack ids: 52 ids from 4 to 55, then 56 and 60, the small and big jokers as the
// ordering test below shows. This is also the order InitPaiCheng writes.
std::vector<BYTE> FixedOnePack() {
  std::vector<BYTE> ids;
  for (int id = 4; id <= 55; ++id) ids.push_back(static_cast<BYTE>(id));
  ids.push_back(56);
  ids.push_back(60);
  return ids;
}

// ---------------------------------------------------------------------------
// Decks

TEST(PKDeck, UnwashedDeckDealsNothing) {
  // InitPaiCheng writes cards but makes none dealable: the count is 0 and the front index already
  // stands at 54.
  SPK_1P_PaiCheng one;
  SPK_2P_PaiCheng two;
  one.InitPaiCheng();
  two.InitPaiCheng();
  EXPECT_EQ(one.QiPai(), 0);
  EXPECT_EQ(one.QiPai_Xia(), 0);
  EXPECT_EQ(one.GetPaiChengNum(), 0);
  EXPECT_EQ(two.QiPai(), 0);
  EXPECT_EQ(two.GetPaiChengNum(), 0);
  EXPECT_EQ(one.GetNowIndex(), 54);
}

TEST(PKDeck, InitWritesTheFixedOrder) {
  SPK_2P_PaiCheng two;
  two.InitPaiCheng();
  const std::vector<BYTE> first = FixedOnePack();
  for (int i = 0; i < 54; ++i) {
    EXPECT_EQ(two.cards[i], first[i]);
    // The second pack follows the first, with each id raised by 80.
    EXPECT_EQ(two.cards[54 + i], first[i] + 80);
  }
}

TEST(PKDeck, WashDealsEveryCardOnce) {
  // A fixed seed keeps the shuffled order, and so this test, reproducible.
  srand(7);
  SPK_1P_PaiCheng one;
  one.WashPaiCheng();
  EXPECT_EQ(one.GetPaiChengNum(), 54);
  std::vector<BYTE> dealt;
  for (int i = 0; i < 54; ++i) dealt.push_back(one.QiPai());
  EXPECT_EQ(one.QiPai(), 0);
  std::sort(dealt.begin(), dealt.end());
  EXPECT_EQ(dealt, FixedOnePack());

  SPK_2P_PaiCheng two;
  two.WashPaiCheng();
  std::vector<BYTE> both;
  while (BYTE id = two.QiPai_Xia()) both.push_back(id);
  ASSERT_EQ(both.size(), 108u);
  std::sort(both.begin(), both.end());
  std::vector<BYTE> expected = FixedOnePack();
  for (BYTE id : FixedOnePack()) expected.push_back(static_cast<BYTE>(id + 80));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(both, expected);
}

TEST(PKDeck, WashesShuffleThePreviousOrderAgain) {
  // The second wash draws later values of the same rand sequence, so the two orders differ.
  srand(11);
  SPK_2P_PaiCheng a, b;
  a.WashPaiCheng();
  b.WashPaiCheng();
  EXPECT_NE(0, memcmp(a.cards, b.cards, sizeof(a.cards)));
}

TEST(PKDeck, FrontAndBackMeetInTheMiddle) {
  SPK_1P_PaiCheng deck;
  deck.WashPaiCheng();
  // 30 from the front and 24 from the back use up all 54 cards, and after that both ends return 0.
  for (int i = 0; i < 30; ++i) EXPECT_NE(deck.QiPai(), 0);
  for (int i = 0; i < 24; ++i) EXPECT_NE(deck.QiPai_Xia(), 0);
  EXPECT_EQ(deck.GetPaiChengNum(), 0);
  EXPECT_EQ(deck.QiPai(), 0);
  EXPECT_EQ(deck.QiPai_Xia(), 0);
}

TEST(PKDeck, GetPaiAndChangeStayInsideTheRemainingCards) {
  SPK_1P_PaiCheng deck;
  deck.WashPaiCheng();
  const BYTE first = deck.QiPai();
  EXPECT_NE(first, 0);
  deck.QiPai_Xia();  // end is now 53
  // After one card from each end, positions 0 and 53 lie outside the remaining cards, so GetPai
  // gives 0 for them.
  EXPECT_EQ(deck.GetPai(0), 0);
  EXPECT_EQ(deck.GetPai(53), 0);
  EXPECT_NE(deck.GetPai(1), 0);
  EXPECT_NE(deck.GetPai(52), 0);

  const BYTE at1 = deck.cards[1], at5 = deck.cards[5];
  deck.Change(1, 5);
  EXPECT_EQ(deck.cards[1], at5);
  EXPECT_EQ(deck.cards[5], at1);
  const std::vector<BYTE> before(deck.cards, deck.cards + 54);
  // A swap is done only when both positions lie inside the remaining cards; each of these three
  // calls must leave the deck unchanged.
  deck.Change(0, 5);   // dealt position
  deck.Change(5, 53);  // past the end
  deck.Change(5, 60);  // outside the deck
  EXPECT_EQ(std::vector<BYTE>(deck.cards, deck.cards + 54), before);
}

TEST(PKDeck, ChangeNextBringsACardToTheFront) {
  SPK_1P_PaiCheng one;
  one.WashPaiCheng();
  // ChangeNext moves a card of the given type to the next front position, so the next QiPai deals
  // it; it returns 0 when no such card remains.
  ASSERT_EQ(one.ChangeNext(PK_K), 1);
  EXPECT_EQ(GetPKTypeByID_1(one.QiPai()), PK_K);
  ASSERT_EQ(one.ChangeNextByID(60), 1);
  EXPECT_EQ(one.QiPai(), 60);
  EXPECT_EQ(one.ChangeNextByID(60), 0);  // already dealt
  EXPECT_EQ(one.ChangeNext(0), 0);

  SPK_2P_PaiCheng two;
  two.WashPaiCheng();
  // A double deck holds two big jokers, so the third request finds none.
  ASSERT_EQ(two.ChangeNext(PK_DAWANG), 1);
  EXPECT_TRUE(IsPKID_2_DaWang(two.QiPai()));
  ASSERT_EQ(two.ChangeNext(PK_DAWANG), 1);
  EXPECT_TRUE(IsPKID_2_DaWang(two.QiPai()));
  EXPECT_EQ(two.ChangeNext(PK_DAWANG), 0);
}

TEST(PKDeck, ResetEmptiesAgainAndCopiesKeepEverything) {
  SPK_2P_PaiCheng deck;
  deck.WashPaiCheng();
  deck.QiPai();
  // The copy keeps both the cards and the front index, which is 1 after one deal.
  SPK_2P_PaiCheng copy(deck);
  EXPECT_EQ(0, memcmp(copy.cards, deck.cards, sizeof(deck.cards)));
  EXPECT_EQ(copy.GetNowIndex(), 1);
  deck.Reset();
  EXPECT_EQ(deck.GetPaiChengNum(), 0);
  EXPECT_EQ(deck.cards[5], 0);
}

// ---------------------------------------------------------------------------
// Hands

TEST(PKHand, AddKeepsDescendingOrderAndRefusesBadCards) {
  SPK_3R1P_ShouPai hand;
  // AddShouPai returns 1 on success and inserts in descending order: 12, 40, 20 end up as 40, 20,
  // 12.
  EXPECT_EQ(hand.AddShouPai(12), 1);
  EXPECT_EQ(hand.AddShouPai(40), 1);
  EXPECT_EQ(hand.AddShouPai(20), 1);
  EXPECT_EQ(std::vector<BYTE>(hand.cards, hand.cards + 3), (std::vector<BYTE>{40, 20, 12}));
  // A one-pack hand refuses second-pack ids like 84, the non-card 0 and 57, which lies between the
  // two joker ids.
  EXPECT_EQ(hand.AddShouPai(84), 0);  // second pack
  EXPECT_EQ(hand.AddShouPai(0), 0);
  EXPECT_EQ(hand.AddShouPai(57), 0);
  EXPECT_EQ(hand.GetPersonHandNum(), 3);

  SPK_4R1P_ShouPai four;
  EXPECT_EQ(four.AddShouPai(84), 1);
  EXPECT_EQ(four.AddShouPai(5), 1);
  EXPECT_EQ(four.cards[0], 5);  // compared modulo 80: 5 > 4
  EXPECT_EQ(four.IsHaveShouPaiNoCase(84), 0);
}

TEST(PKHand, FullHandsRefuseMore) {
  SPK_4R2P_ShouPai hand;
  // 35 cards fill a two-pack hand. A refused add leaves both the count and the card order as they
  // were.
  for (int i = 0; i < 35; ++i) ASSERT_EQ(hand.AddShouPai(static_cast<BYTE>(4 + i)), 1);
  const std::vector<BYTE> before(hand.cards, hand.cards + 35);
  EXPECT_EQ(hand.AddShouPai(60), 0);
  EXPECT_EQ(hand.count, 35);
  EXPECT_EQ(std::vector<BYTE>(hand.cards, hand.cards + 35), before);

  SPK_3R1P_ShouPai small;
  // A one-pack hand holds at most 20 cards.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(small.AddShouPai(static_cast<BYTE>(4 + i)), 1);
  EXPECT_EQ(small.AddShouPai(30), 0);
}

TEST(PKHand, EqualCardsGoAfterTheOnesHeld) {
  // This hand compares by type, so 13 and 93 rank equal and the card added later goes after the
  // one held.
  S2B_2KouShouPai hand;  // 2007 order: equal types compare equal
  hand.AddShouPai(13);   // a 3
  hand.AddShouPai(93);   // the other pack's 3
  hand.AddShouPai(60);
  EXPECT_EQ(std::vector<BYTE>(hand.cards, hand.cards + 3), (std::vector<BYTE>{60, 13, 93}));
}

TEST(PKHand, DeletesByIdCaseAndType) {
  SPK_4R2P_ShouPai hand;
  for (BYTE id : {93, 13, 60, 140, 20}) hand.AddShouPai(id);
  BYTE removed = 0;
  EXPECT_EQ(hand.IsHaveShouPaiNoCase(13), 1);
  // DelShouPai matches the exact id only. After 13 is gone, DelShouPaiNoCase(13) removes the other
  // pack's copy 93 and reports it through removed.
  EXPECT_EQ(hand.DelShouPai(13), 1);
  EXPECT_EQ(hand.DelShouPai(13), 0);
  EXPECT_EQ(hand.DelShouPaiNoCase(13, removed), 1);
  EXPECT_EQ(removed, 93);
  EXPECT_EQ(hand.DelShouPaiNoCase(13, removed), 0);
  // On failure removed is reset to 0, so a caller cannot mistake a stale id for a removed one.
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(hand.IsHaveShouPaiByType(PK_DAWANG), 1);
  EXPECT_EQ(hand.DelShouPaiByType(PK_DAWANG, removed), 1);
  EXPECT_TRUE(removed == 60 || removed == 140);
  // Of the five cards added, 13, 93 and one big joker are gone, which leaves 2; the freed slot is
  // zeroed.
  EXPECT_EQ(hand.count, 2);
  EXPECT_EQ(hand.cards[2], 0);  // freed slot cleared
  hand.ClearShouPai();
  EXPECT_EQ(hand.count, 0);
}

TEST(PKHand, CountOutOfRangeIsNeverReadPast) {
  SPK_4R2P_ShouPai hand;
  // A count above the array or below zero makes each call return 0 without reading or writing past
  // the cards.
  hand.count = 200;
  EXPECT_EQ(hand.IsHaveShouPai(7), 0);
  EXPECT_EQ(hand.AddShouPai(7), 0);
  EXPECT_EQ(hand.DelShouPai(0), 0);
  hand.count = -3;
  EXPECT_EQ(hand.AddShouPai(7), 0);
  BYTE removed = 1;
  EXPECT_EQ(hand.DelShouPaiByType(1, removed), 0);
  EXPECT_EQ(removed, 0);
}

// ---------------------------------------------------------------------------
// Plays and candidates

TEST(PKPlay, DelByTypeAndReset) {
  SPK_4R2P_ChuPai play;
  for (BYTE id : {13, 20, 93}) play.AddPai(id);
  play.type = 2;
  play.xiang = 4;
  play.extra = 9;
  BYTE removed = 0;
  // The first card of the type is removed, and the rest shift down, so 20 moves to the front.
  EXPECT_EQ(play.DelChuPaiByType(PK_3, removed), 1);
  EXPECT_EQ(removed, 13);
  EXPECT_EQ(play.count, 2);
  EXPECT_EQ(play.cards[0], 20);
  EXPECT_EQ(play.DelChuPaiByType(PK_K, removed), 0);
  SPK_4R2P_ChuPai copy = play;
  EXPECT_EQ(copy.extra, 9);
  play.Reset();
  // Reset must zero count, type, value, xiang and extra.
  EXPECT_EQ(play.count + play.type + play.value + play.xiang + play.extra, 0);
}

TEST(PKCandidate, AddAndValidity) {
  SPKChuData cand;
  // AddAPk refuses id 0. IsValid needs both cards and a nonzero type.
  EXPECT_EQ(cand.AddAPk(0), 0);
  EXPECT_EQ(cand.GetCount(), 0);
  EXPECT_EQ(cand.AddAPk(13), 1);
  EXPECT_EQ(cand.IsValid(), 0);  // cards but no type
  cand.type = 1;
  EXPECT_EQ(cand.IsValid(), 1);
  cand.Clear();
  EXPECT_EQ(cand.IsValid(), 0);
  EXPECT_EQ(cand.type, 0);
}

TEST(PKCandidate, CardsOrderByTheFamilyOrder) {
  // 3 < K < A < 2 < small joker < big joker, whatever the pack.
  EXPECT_TRUE(SPokerData(13) < SPokerData(52));
  EXPECT_TRUE(SPokerData(4) > SPokerData(52));
  EXPECT_TRUE(SPokerData(8) > SPokerData(84));
  // Ids compare by type after dropping the second pack's offset of 80, so 13 and 93 are both a 3
  // and neither is less.
  EXPECT_FALSE(SPokerData(13) < SPokerData(93));
  EXPECT_TRUE(SPokerData(140) > SPokerData(136));
}

// ---------------------------------------------------------------------------
// Wire images

TEST(PKImage, SizesAndOffsets) {
  EXPECT_EQ(sizeof(SMsgSToC_PK_3R1P_ShouPai), 24u);
  // 4 count bytes plus 35 card bytes. The two-pack play image adds a 4-byte slot in front and four
  // bytes after the cards, which gives 47.
  EXPECT_EQ(sizeof(SMsgSToC_PK_4R2P_ShouPai), 39u);
  EXPECT_EQ(sizeof(SMsgPK_3R1P_ChuPai), 30u);
  EXPECT_EQ(sizeof(SMsgPK_4R2P_ChuPai), 47u);
}

TEST(PKImage, PlayRoundTripWritesAZeroPointerSlot) {
  SPK_4R2P_ChuPai play;
  for (BYTE id : {60, 13, 93}) play.AddPai(id);
  play.type = 3;
  play.value = 3;
  play.extra = 7;
  SMsgPK_4R2P_ChuPai image;
  // Filling with 0xCC first shows that SetChuPai writes the slot as zero and clears unused card
  // slots.
  memset(static_cast<void*>(&image), 0xCC, sizeof(image));
  image.SetChuPai(play);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&image);
  EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
  EXPECT_EQ(bytes[4], 3);          // count
  EXPECT_EQ(bytes[8], 60);         // first card
  EXPECT_EQ(bytes[11], 0);         // unused card slot
  // Cards occupy bytes 8 to 42, so type lands at 43 and extra, three bytes later, at 46.
  EXPECT_EQ(bytes[43], 3);         // type
  EXPECT_EQ(bytes[46], 7);         // extra

  // A receiver ignores whatever arrives in the slot.
  SMsgPK_4R2P_ChuPai received = image;
  received.dwPtrSlot = 0xDEADBEEF;
  SPK_4R2P_ChuPai back;
  // GetChuPai copies count, cards, type, value and extra back, whatever the slot holds.
  ASSERT_EQ(received.GetChuPai(back), 1);
  EXPECT_EQ(back.count, 3);
  EXPECT_EQ(back.cards[2], 93);
  EXPECT_EQ(back.extra, 7);

  SPK_3R1P_ChuPai small;
  small.cards[0] = 20;
  small.count = 1;
  small.type = 1;
  small.value = 5;
  SMsgPK_3R1P_ChuPai smallImage;
  smallImage.SetChuPai(small);
  SPK_3R1P_ChuPai smallBack;
  ASSERT_EQ(smallImage.GetChuPai(smallBack), 1);
  EXPECT_EQ(smallBack.cards[0], 20);
  EXPECT_EQ(smallBack.value, 5);
}

TEST(PKImage, BadImagesAreRefused) {
  struct Case {
    int count;
    BYTE card;
  };
  // Count past the array, negative, or an id that is no card.
  for (const Case& c : {Case{36, 13}, Case{-1, 13}, Case{1, 57}, Case{1, 0}, Case{1, 141}}) {
    SMsgSToC_PK_4R2P_ShouPai hand;
    hand.count = c.count;
    hand.cards[0] = c.card;
    SPK_4R2P_ShouPai out;
    // out holds a card beforehand, so a count of 0 afterwards proves a refused Get empties its
    // target.
    out.AddShouPai(5);
    EXPECT_EQ(hand.GetShouPai(out), 0) << c.count << " " << int(c.card);
    EXPECT_EQ(out.count, 0);

    SMsgPK_4R2P_ChuPai play;
    play.count = c.count;
    play.cards[0] = c.card;
    SPK_4R2P_ChuPai outPlay;
    EXPECT_EQ(play.GetChuPai(outPlay), 0);
    EXPECT_EQ(outPlay.count, 0);
  }
  // One-pack images refuse second-pack ids and counts past 20.
  SMsgSToC_PK_3R1P_ShouPai one;
  one.count = 1;
  one.cards[0] = 84;
  SPK_3R1P_ShouPai out;
  EXPECT_EQ(one.GetShouPai(out), 0);
  one.count = 21;
  one.cards[0] = 4;
  EXPECT_EQ(one.GetShouPai(out), 0);
  SMsgPK_3R1P_ChuPai onePlay;
  onePlay.count = 21;
  SPK_3R1P_ChuPai outPlay;
  EXPECT_EQ(onePlay.GetChuPai(outPlay), 0);
}

TEST(PKImage, HandRoundTripKeepsTheOrder) {
  S2B_2KouShouPai hand;
  for (BYTE id : {13, 60, 52, 93}) hand.AddShouPai(id);
  SMsgSToC_PK_4R2P_ShouPai image;
  image.SetShouPai(hand);
  // Unused image slots are zero, as cards[4] shows.
  EXPECT_EQ(image.count, 4);
  EXPECT_EQ(image.cards[4], 0);
  S2B_2KouShouPai back;
  ASSERT_EQ(image.GetShouPai(back), 1);
  // Comparing the whole array checks both the order and the zeroed tail.
  EXPECT_EQ(0, memcmp(back.cards, hand.cards, sizeof(hand.cards)));
  image.Clear();
  EXPECT_EQ(image.count, 0);
}

}  // namespace
