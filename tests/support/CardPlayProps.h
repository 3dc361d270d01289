// Property checks every card game's tests share: a suggested or chosen play
// is made of cards the hand holds, is a play the game's own classifier
// accepts with the same type, value and bomb strength, and beats the play it
// answers; every candidate a computer player files matches the classifier.
// Hands that hold one id twice (WithRepeatedId) are among the hands these
// properties must hold for.
//
// They work on any hand with `count`/`cards`, any play with
// `count`/`cards`/`type`/`value` (and `xiang` where it has one), and take
// the game's classifier and comparison as callables:
//
//   EXPECT_TRUE(orvtest::IsLegalAnswer(hand, hint, last, GetChuPaiType_Guan,
//                                      ComparePai_Guan));
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvPKData.h"
#include "base/games/PKRobotShouPai.h"

namespace orvtest {

template <typename T>
std::string CardList(const T& holder) {
  std::ostringstream s;
  for (int i = 0; i < holder.count && i < static_cast<int>(sizeof(holder.cards)); ++i) {
    s << (i ? " " : "") << static_cast<int>(holder.cards[i]);
  }
  return s.str();
}

inline int XiangOf(const SPK_4R2P_ChuPai& play) { return play.xiang; }
inline int XiangOf(const SPK_3R1P_ChuPai&) { return 0; }

template <typename Play>
std::string DescribePlay(const Play& play) {
  std::ostringstream s;
  s << "[" << CardList(play) << "] type " << static_cast<int>(play.type) << " value "
    << static_cast<int>(play.value) << " xiang " << XiangOf(play);
  return s.str();
}

// The play's cards are a sub-multiset of the hand's.
template <typename Hand, typename Play>
::testing::AssertionResult PlayFromHand(const Hand& hand, const Play& play) {
  const int capacity = static_cast<int>(sizeof(play.cards));
  if (play.count < 1 || play.count > capacity) {
    return ::testing::AssertionFailure() << "play has " << play.count << " cards";
  }
  std::vector<BYTE> held(hand.cards, hand.cards + std::max(0, hand.count));
  for (int i = 0; i < play.count; ++i) {
    auto at = std::find(held.begin(), held.end(), play.cards[i]);
    if (at == held.end()) {
      return ::testing::AssertionFailure() << "card " << static_cast<int>(play.cards[i]) << " of "
                                           << DescribePlay(play) << " is not in the hand [" << CardList(hand) << "]";
    }
    held.erase(at);
  }
  return ::testing::AssertionSuccess();
}

// The hand as a broken image may carry it: the card at `from` written over
// the slot `to` as well, so that one id is held twice and another not at
// all (the slots keep their order, as an image is read). Hints and
// computer players must still play only cards such a hand holds.
template <typename Hand>
Hand WithRepeatedId(Hand hand, int from, int to) {
  const int n = std::min(hand.count, static_cast<int>(sizeof(hand.cards)));
  if (from >= 0 && from < n && to >= 0 && to < n) hand.cards[to] = hand.cards[from];
  return hand;
}

// The candidate's cards are a sub-multiset of the hand's.
template <typename Hand>
::testing::AssertionResult CandidateFromHand(const Hand& hand, const SPKChuData& cand) {
  SPK_4R2P_ChuPai play;  // the largest play: any game's candidate fits
  if (cand.GetCount() < 1 || cand.GetCount() > static_cast<int>(sizeof(play.cards))) {
    return ::testing::AssertionFailure() << "candidate of " << cand.GetCount() << " cards";
  }
  for (const SPokerData& card : cand.cards) play.cards[play.count++] = card.id;
  return PlayFromHand(hand, play);
}

// Classifying a copy gives back the play's own type, value and strength.
template <typename Play, typename Classify>
::testing::AssertionResult ClassifiedAsItself(const Play& play, Classify classify) {
  Play copy = play;
  if (classify(copy) == 0) {
    return ::testing::AssertionFailure() << "the classifier refuses " << DescribePlay(play);
  }
  if (copy.type != play.type || copy.value != play.value || XiangOf(copy) != XiangOf(play)) {
    return ::testing::AssertionFailure() << DescribePlay(play) << " classifies as " << DescribePlay(copy);
  }
  return ::testing::AssertionSuccess();
}

// A lead: from the hand and a valid play of its own kind.
template <typename Hand, typename Play, typename Classify>
::testing::AssertionResult IsLegalLead(const Hand& hand, const Play& play, Classify classify) {
  ::testing::AssertionResult from = PlayFromHand(hand, play);
  if (!from) return from;
  return ClassifiedAsItself(play, classify);
}

// An answer: a legal lead that also beats `last`.
template <typename Hand, typename Play, typename Classify, typename Compare>
::testing::AssertionResult IsLegalAnswer(const Hand& hand, const Play& play, const Play& last, Classify classify,
                                         Compare compare) {
  ::testing::AssertionResult lead = IsLegalLead(hand, play, classify);
  if (!lead) return lead;
  Play a = play, b = last;
  if (compare(a, b) <= 0) {
    return ::testing::AssertionFailure() << DescribePlay(play) << " does not beat " << DescribePlay(last);
  }
  return ::testing::AssertionSuccess();
}

// Every candidate filed in the store, turned into a play, classifies as the
// candidate says, under the type it is filed under.
template <typename Play, typename Classify>
::testing::AssertionResult StoreMatchesClassifier(const CPKRobotShouPai& robot, Classify classify) {
  for (const auto& entry : robot.candidates) {
    for (const SPKChuData& cand : entry.second) {
      Play play;
      if (cand.GetCount() < 1 || cand.GetCount() > static_cast<int>(sizeof(play.cards))) {
        return ::testing::AssertionFailure() << "candidate of " << cand.GetCount() << " cards";
      }
      for (const SPokerData& card : cand.cards) play.cards[play.count++] = card.id;
      play.type = cand.type;
      play.value = cand.value;
      if constexpr (std::is_same_v<Play, SPK_4R2P_ChuPai>) play.xiang = cand.xiang;
      if (cand.type != entry.first) {
        return ::testing::AssertionFailure() << DescribePlay(play) << " filed under type "
                                             << static_cast<int>(entry.first);
      }
      ::testing::AssertionResult same = ClassifiedAsItself(play, classify);
      if (!same) return same;
    }
  }
  return ::testing::AssertionSuccess();
}

// The cards of all candidates are exactly the hand's cards.
template <typename Hand>
::testing::AssertionResult StoreHoldsHand(const CPKRobotShouPai& robot, const Hand& hand) {
  std::vector<BYTE> filed, held(hand.cards, hand.cards + std::max(0, hand.count));
  for (const auto& entry : robot.candidates) {
    for (const SPKChuData& cand : entry.second) {
      for (const SPokerData& card : cand.cards) filed.push_back(card.id);
    }
  }
  std::sort(filed.begin(), filed.end());
  std::sort(held.begin(), held.end());
  if (filed != held) {
    return ::testing::AssertionFailure() << "the store holds " << filed.size() << " cards of a hand of "
                                         << held.size() << " [" << CardList(hand) << "]";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace orvtest
