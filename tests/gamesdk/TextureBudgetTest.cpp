// The order in which the process's texture budget gives textures back,
// under a mix of asks: new textures pass through the passing part while
// the kept part stays; a texture made again after it was given back takes
// the room of the most recently asked one, and the kept place of kept
// textures asked before it last was; a kept texture not asked while new
// textures of more than the budget were made becomes passing; what is
// shown is never given back. A holder that breaks its word neither holds
// the budget up nor stays in it.
#include "gamesdk/TextureBudget.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GfxScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TextureBudgetCheck.h"

namespace {

// Textures named by letters, as a package holds them: a capital takes two
// pixels, a small letter one, in a budget of 16 whose kept part is 14.
class Letters : public CTextureBudget::Holder {
 public:
  Letters(CTextureBudget& budget, orvtest::GfxScene& scene)
      : budget_(budget), scene_(scene), package_(budget.Join(this)) {}
  ~Letters() {
    for (auto& held : held_) {
      while (held.second.shown-- > 0) held.second.texture->Release();
      budget_.Remove(held.second.entry, false);
      held.second.texture->Release();
    }
    budget_.Leave(this);
  }
  Letters(const Letters&) = delete;
  Letters& operator=(const Letters&) = delete;

  // Runs a script: "a" asks for a (found, or made where the budget makes
  // room), "[a" asks for a and shows it as a frame would, "]a" lets the
  // frame's reference go.
  void Run(const std::string& script) {
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
      if (word[0] == ']') {
        Held& held = held_.at(word[1]);
        --held.shown;
        held.texture->Release();
      } else if (word[0] == '[') {
        if (Ask(word[1])) {
          Held& held = held_.at(word[1]);
          ++held.shown;
          held.texture->AddRef();
        }
      } else {
        Ask(word[0]);
      }
      EXPECT_LE(budget_.Pixels(), budget_.Budget()) << word;
    }
  }
  // What was given back, in order, and "!x" for x refused for want of room.
  const std::string& Log() const { return log_; }
  // How many textures were made.
  int Made() const { return made_; }
  // A part's letters, the least recently asked first.
  std::string Part(bool kept) const {
    std::string letters;
    for (const CTextureBudget::Name& name : budget_.Part(kept)) letters += static_cast<char>(name.file.inode);
    return letters;
  }

 private:
  struct Held {
    IDirect3DTexture8* texture;
    CTextureBudget::Handle entry;
    int shown = 0;
  };
  bool Ask(char letter) {
    const auto held = held_.find(letter);
    if (held != held_.end()) {
      budget_.Touch(held->second.entry);
      return true;
    }
    CTextureBudget::Name name;
    name.package = package_;
    name.file.inode = static_cast<uint64_t>(letter);
    const int64_t pixels = std::isupper(static_cast<unsigned char>(letter)) ? 2 : 1;
    budget_.MakeRoom(pixels, name);
    if (budget_.Pixels() + pixels > budget_.Budget()) {
      log_ += std::string("!") + letter;
      return false;
    }
    Held made{scene_.MakeTexture(1, 1, {0xFF000000u}), {}};
    made.entry = budget_.Add(this, name, made.texture, pixels);
    held_.emplace(letter, made);
    ++made_;
    return true;
  }
  void VisitHeld(const std::function<void(CTextureBudget::Handle, IDirect3DTexture8*)>& visit) const override {
    for (const auto& held : held_) visit(held.second.entry, held.second.texture);
  }
  void GiveBack(const CTextureBudget::Entry& entry) override {
    const char letter = static_cast<char>(entry.name.file.inode);
    Held& held = held_.at(letter);
    EXPECT_EQ(0, held.shown) << letter << " given back while shown";
    budget_.Remove(held.entry, false);
    held.texture->Release();
    held_.erase(letter);
    log_ += letter;
  }

  CTextureBudget& budget_;
  orvtest::GfxScene& scene_;
  const uint64_t package_;
  std::map<char, Held> held_;
  std::string log_;
  int made_ = 0;
};

TEST(TextureBudgetTest, OrderOfGivingBackUnderAMixOfAsks) {
  const struct {
    const char* what;
    const char* script;
    const char* log;
    const char* kept;
    const char* passing;
  } cases[] = {
      {"new textures pass through the passing part, the least recently asked going first; the kept part stays",
       "A B C D E F G a b c d", "ab", "ABCDEFG", "cd"},
      {"a texture made again after it was given back takes the room of the most recently asked",
       "A B C D E F G a b c d A B C D E F G a", "abd", "ABCDEFG", "ca"},
      {"... and the kept place of kept textures asked before it last was, which go first from then on",
       "A B C D E F G a b c a d", "acA", "BCDEFGad", "b"},
      {"the most recently asked that nothing shows", "A B C D E F G a b c d A B C D E F G [d a", "abc", "ABCDEFG",
       "da"},
      {"shown textures stay: the kept part gives back when the passing part cannot",
       "A B C D E F G [a [b c ]a d e", "Aa", "BCDEFGcd", "be"},
      {"a texture made again with all the passing part shown: the kept part's most recently asked",
       "A B C D E F G [a [b c G F E D C B A", "AB", "cGFEDCA", "ab"},
      {"a texture found is asked again: kept textures are given back in the order they were last asked",
       "A B C D E F G [a [b C A c d e", "BD", "EFGCAcde", "ab"},
      {"with everything shown there is no room, and nothing is given back",
       "[A [B [C [D [E [F [G [a [b c", "!c", "ABCDEFG", "ab"},
      {"a kept texture not asked while new ones of more than the budget were made (a scene left behind) "
       "becomes passing, the first to go, and a new one takes its kept place",
       "A B C D E F G a b c d e f g h i j k l", "abcABCD", "EFGefghijkl", "d"},
      {"... and one asked meanwhile stays", "A B C D E F G a b c d A e f g h i j k l", "abcdeBCD", "EFGAghijkl", "f"},
  };
  orvtest::GfxScene scene(4, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTextureBudget budget(16, 16);
    ASSERT_EQ(14, budget.KeptBound());
    {
      Letters letters(budget, scene);
      letters.Run(c.script);
      EXPECT_EQ(c.log, letters.Log());
      EXPECT_EQ(c.kept, letters.Part(true));
      EXPECT_EQ(c.passing, letters.Part(false));
      EXPECT_EQ("", orvtest::TextureBudgetAmiss(budget, 0));
    }
    EXPECT_EQ(0, budget.Textures());
  }
}

// A cycle through several times the budget finds its kept part's textures
// each round for as long as its textures given back are remembered, a
// scene before it or not: past that (eight times the budget, or a bound of
// entries), each is new, and the kept part goes as a scene's does.
TEST(TextureBudgetTest, ALongCycleKeepsItsKeptPartWhileWhatItGaveBackIsRemembered) {
  const std::string fourTimes = "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z a b c d e f g h i j k l";
  const struct {
    const char* what;
    int64_t budget;
    size_t mostRemembered;
    const char* scene;  // dealt once before
    std::string cycle;
    int madeInItsLastRound;
    const char* kept;  // before and after its last round; "" where it is made whole
  } cases[] = {
      {"a cycle through four times the budget finds its kept part each round", 16, CTextureBudget::kMostRemembered,
       "", fourTimes, 26, "XYcdefghijkl"},
      {"... and so after a scene, which gives way", 16, CTextureBudget::kMostRemembered, "0 1 2 3 4 5 6 7 8 9",
       fourTimes, 27, "XYZabcdefkl"},
      {"through nearly ten times the budget, past the pixels remembered: made whole", 8,
       CTextureBudget::kMostRemembered, "", fourTimes + " m n o p q r s t u v w x y z", 52, ""},
      {"past the bound of entries remembered: made whole", 16, 16, "", fourTimes, 38, ""},
  };
  orvtest::GfxScene scene(4, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTextureBudget budget(c.budget, c.budget, c.mostRemembered);
    {
      Letters letters(budget, scene);
      letters.Run(c.scene);
      letters.Run(c.cycle);
      letters.Run(c.cycle);
      const std::string kept = letters.Part(true);
      const int made = letters.Made();
      letters.Run(c.cycle);
      EXPECT_EQ(c.madeInItsLastRound, letters.Made() - made);
      if (*c.kept != 0) {
        EXPECT_EQ(c.kept, kept);
        EXPECT_EQ(c.kept, letters.Part(true));
      }
      EXPECT_EQ("", orvtest::TextureBudgetAmiss(budget, 0)) << "what is remembered within its bounds";
      EXPECT_GT(budget.Remembered(), 0u);
    }
    EXPECT_EQ(0, budget.Textures());
  }
}

// A holder that breaks its word: asked to give a texture back, it keeps
// it; it goes and leaves a texture behind. The budget makes what room the
// others give and stops at the texture not given back, however often it
// is asked (it never asks for it for ever); forgets what a holder gone
// left; and counts each fault, logging each kind once.
class Stubborn : public CTextureBudget::Holder {
 public:
  Stubborn(CTextureBudget& budget, orvtest::GfxScene& scene) : budget_(budget) {
    CTextureBudget::Name name;
    name.package = budget.Join(this);
    texture_ = scene.MakeTexture(1, 1, {0xFF000000u});
    entry_ = budget.Add(this, name, texture_, 2);
  }
  ~Stubborn() {
    budget_.Leave(this);
    texture_->Release();
  }
  Stubborn(const Stubborn&) = delete;
  Stubborn& operator=(const Stubborn&) = delete;
  int asked = 0;

 private:
  void GiveBack(const CTextureBudget::Entry&) override { ++asked; }
  void VisitHeld(const std::function<void(CTextureBudget::Handle, IDirect3DTexture8*)>& visit) const override {
    visit(entry_, texture_);
  }

  CTextureBudget& budget_;
  IDirect3DTexture8* texture_;
  CTextureBudget::Handle entry_;
};

TEST(TextureBudgetTest, AHolderThatBreaksItsWordNeitherHoldsTheBudgetNorStaysInIt) {
  orvtest::GfxScene scene(4, 4);
  CTextureBudget budget(16, 16);
  orvtest::LogCapture log;
  {
    auto stubborn = std::make_unique<Stubborn>(budget, scene);
    Letters letters(budget, scene);
    // The stubborn texture is the least recently asked kept one: with the
    // passing part shown, the first asked to go.
    letters.Run("A B C D E F [a [b c d");
    EXPECT_EQ("!c!d", letters.Log());
    EXPECT_EQ(2, stubborn->asked);
    EXPECT_EQ(2, budget.Faults());
    EXPECT_EQ(16, budget.Pixels());
    stubborn.reset();
    EXPECT_EQ(14, budget.Pixels()) << "what the holder gone left, forgotten";
    EXPECT_EQ(3, budget.Faults());
    letters.Run("c d");
    EXPECT_EQ("!c!d", letters.Log()) << "room where it was";
    EXPECT_EQ("", orvtest::TextureBudgetAmiss(budget, 3));
  }
  EXPECT_EQ(0, budget.Textures());
  if (log.ok()) {
    const std::string text = log.Finish();
    EXPECT_EQ(1, orvtest::Occurrences(text, "没有交还要它交还的图片")) << text;
    EXPECT_EQ(1, orvtest::Occurrences(text, "离开时留下了图片")) << text;
  }
}

}  // namespace
