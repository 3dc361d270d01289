// Long deals into a row of cards, as a card game's window deals them.
//
// [SECTION] The game window's deal: 3,000 cards into a row
// (AddAPoker_Gif with a flying card, then DelAPoker(0) once the row is
// past 28 cards, so that every step rebuilds the row's pictures), then 200
// frames drawn. The row's pictures come from the game test package's card
// faces (52 files) through the library's resource manager, as a game
// program's do. Printed: the processor time of the deal beside the same
// deal with every card's texture already held by its record (measured in
// the same run, in turn, so that a busy machine slows both alike, after
// one of each not measured) and their ratio; the file-system calls of the
// deal, those after each file's first (the deal past its first round of
// the 52 faces) and of the held deal; and the decodes of the deal.
//
// [SECTION] The texture budget: packages of large faces, each a resource
// manager over files of its own, dealing 3,000 cards through its files in
// turn into a row of 28 animated pictures (built with BuildOrvPic, the
// oldest given back once the row is past 28), with the process's one
// texture budget of 33,554,432 pixels:
// - 52 files of 800 x 800 (33.28 million pixels), within the budget: each
//   file decoded once;
// - 52 files of 812 x 812, 2.2% past it: at most a fifth of the cards
//   decoded (every card, 3,000, when the least recently asked went first);
// - 104 files of 804 x 804, twice it: at most four in five (the row of 28
//   shown holds more than half the budget; no order decodes fewer than
//   some 2,140);
// - 4,000 files of 96 x 96, 10% past it, 20,000 cards: what a card
//   decoded costs while textures are given back for it, beside the same
//   cards' first decodes, when none are; at most the first round and a
//   fifth of the rest decoded;
// - ten packages of 52 files of 800 x 800 open at once, each dealing in
//   turn: every package's set fits the budget alone, and the ten hold no
//   more than one budget;
// - a scene of 2,500 files of 100 x 100 dealt and let go (its package
//   still open), then another package's cycle through 5,000 such files,
//   1.5 times the budget, four rounds: the decodes of its last round
//   beside those of the same cycle with no scene before (at most 1.2
//   times as many, and no more than 2,000 of its 5,000 cards);
// - a cycle through 3,356 files of 200 x 200, four times the budget, and
//   through 6,711, eight times it, three rounds: the decodes of its last
//   round beside those of an ideal that finds just its kept part's cards
//   (734 of them, 7/8 of the budget) and decodes the rest (at most 1.2
//   times as many), and the cards it finds beside the kept part's (at
//   least 0.8 times as many; a cycle decoded whole finds none).
// Each prints its decodes, its file-system calls (and those of the cards
// whose texture was held: none), the process's peak memory during it and
// how many textures the budget looked at for each it gave back (those
// shown in the row are passed over: room is found without a look at every
// texture held), beside their goals. The files are 1-bit bitmaps written into a folder
// of the run.
// Last, the textures given back that a budget remembers at their bound of
// entries (a budget of 16,384 textures of one pixel, made and given back
// four times that bound over): how many, and what the heap holds for them
// (at most 6 MB).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gamesdk/CtrlPoker.h"
#include "gamesdk/CtrlPokerGroup.h"
#include "gamesdk/ResMng.h"
#include "gamesdk/TextureBudget.h"
#include "platform/core/RegularFile.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/GfxScene.h"
#include "tests/support/PackageRecords.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr WORD kPokerGame = 2002;
constexpr int kCards = 3000;
constexpr int kRowCards = 28;
constexpr int kFaces = 52;  // ids 4 to 55
constexpr int kFrames = 200;

struct Figures {
  double processorMs = 0;
  int64_t fileSystemCalls = 0;
  int64_t callsAfterFirstRound = 0;  // once every face has been dealt
  int decodes = 0;
};

// The picture records every card face shows, each asked for its texture
// so that the record holds it.
std::vector<SResFilePicData*> HoldFaces(CResMng& m) {
  std::vector<SResFilePicData*> held;
  for (int card = 4; card < 4 + kFaces; ++card) {
    SResFileGifData* gif = m.GetGifRes(static_cast<DWORD>(CCtrlPoker::PokerFacePicID(static_cast<BYTE>(card))));
    if (gif == nullptr) continue;
    for (SResFileGif_PicData& frame : gif->listPic) {
      SResFilePicData* pic = m.GetPicRes(frame.dwPicID);
      if (pic != nullptr && m.GetPicTextureByID(pic) != nullptr) held.push_back(pic);
    }
  }
  return held;
}

Figures Deal(bool held) {
  Figures f;
  orvtest::GameTestHost host(kPokerGame);
  orvtest::SceneRootWnd wnd;
  CResMng* m = CResMng::m_pResMng;
  if (m == nullptr || !host.Build(wnd)) return f;
  CCtrlPokerGroup row;
  CRect rect(40, 420, 760, 540);
  CCtrlPoker fly;
  CPoint nowhere(0, 0), from(380, 40);
  if (!row.Build(7, 0, 0, rect, &wnd, WND_LAYER_3, 0) || !fly.Build(40, PK_POS_NONE, 0, nowhere, &wnd, WND_LAYER_1)) {
    return f;
  }
  row.SetGifBeginPos(from);
  host.Frames(1);
  const std::vector<SResFilePicData*> faces = held ? HoldFaces(*m) : std::vector<SResFilePicData*>();
  const int decodesBefore = m->GetTextures().Decodes();
  const int64_t callsBefore = platform::FileSystemCalls();
  int64_t callsAtRound = callsBefore;
  const double start = orvtest::ProcessorMs();
  for (int i = 0; i < kCards; ++i) {
    if (i == kFaces) callsAtRound = platform::FileSystemCalls();
    row.AddAPoker_Gif(static_cast<BYTE>(4 + i % kFaces), row.GetPkNum(), 0, &fly);
    if (row.GetPkNum() > kRowCards) row.DelAPoker(0);
  }
  host.Frames(kFrames);
  f.processorMs = orvtest::ProcessorMs() - start;
  f.fileSystemCalls = platform::FileSystemCalls() - callsBefore;
  f.callsAfterFirstRound = platform::FileSystemCalls() - callsAtRound;
  f.decodes = m->GetTextures().Decodes() - decodesBefore;
  for (SResFilePicData* pic : faces) m->ReleasePicBmpRes(pic);
  return f;
}

void CardDeal(benchmark::State& state) {
  // Once each first, so that neither pays for what the process does the
  // first time (its readers' first calls, their pages).
  Deal(false);
  Deal(true);
  Figures deal, held;
  for (auto _ : state) {
    const Figures d = Deal(false);
    const Figures h = Deal(true);
    deal.processorMs += d.processorMs;
    held.processorMs += h.processorMs;
    deal.fileSystemCalls = std::max(deal.fileSystemCalls, d.fileSystemCalls);
    deal.callsAfterFirstRound = std::max(deal.callsAfterFirstRound, d.callsAfterFirstRound);
    deal.decodes = std::max(deal.decodes, d.decodes);
    held.fileSystemCalls = std::max(held.fileSystemCalls, h.fileSystemCalls);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["deal_cpu_ms"] = deal.processorMs / n;
  state.counters["held_deal_cpu_ms"] = held.processorMs / n;
  state.counters["deal_over_held"] = held.processorMs > 0 ? deal.processorMs / held.processorMs : 0;
  state.counters["fs_calls"] = static_cast<double>(deal.fileSystemCalls);
  state.counters["fs_calls_after_first_round"] = static_cast<double>(deal.callsAfterFirstRound);
  state.counters["held_fs_calls"] = static_cast<double>(held.fileSystemCalls);
  state.counters["files"] = kFaces;
  state.counters["decodes"] = deal.decodes;
}

// [SECTION] The texture budget

constexpr DWORD kFirstPicture = 100000, kFirstAnimation = 200000;
constexpr int64_t kPeakGoalMb = 400;

// A resource manager over a folder of `files` 1-bit bitmaps of `side` x
// `side`, an animation of one frame for each.
class Package {
 public:
  Package(int files, int side) {
    orvtest::ReadPicturesFrom(m_, dir_.path());
    for (int i = 0; i < files; ++i) {
      const std::string name = "f" + std::to_string(i) + ".bmp";
      orvtest::WriteFile(dir_ / ("pic/" + name), orvtest::MakeMonoBmp(side, side, false, 0x102030u + 0x010305u * i));
      orvtest::AddOneFrameAnimation(m_, kFirstPicture + static_cast<DWORD>(i), name,
                                    kFirstAnimation + static_cast<DWORD>(i), side, side);
    }
  }
  CResMng& m() { return m_; }
  int files() { return static_cast<int>(m_.GetGifList()->size()); }

 private:
  orvtest::TempDir dir_;
  CResMng m_;
};

struct BudgetFigures {
  int cards = 0;
  int shown = 0;  // cards whose picture has its texture
  int decodes = 0;
  int64_t fileSystemCalls = 0;
  int64_t heldCalls = 0;  // of the cards whose texture was held
  // Processor time of the cards decoded past the first round, and of the
  // same files' cards in the first round.
  double decodedMs = 0;
  double sameInFirstRoundMs = 0;
};

// `cards` cards through the package's files in turn into a row of 28.
BudgetFigures DealRow(Package& p, int cards) {
  BudgetFigures f;
  std::deque<COrvPic*> row;
  const int files = p.files();
  std::vector<double> firstRoundMs(static_cast<size_t>(files), 0);
  for (int card = 0; card < cards; ++card) {
    const int decodes = p.m().GetTextures().Decodes();
    const int64_t calls = platform::FileSystemCalls();
    const double start = orvtest::ProcessorMs();
    COrvPic* pic = p.m().BuildOrvPic(kFirstAnimation + static_cast<DWORD>(card % files), 0, CSize());
    const double ms = orvtest::ProcessorMs() - start;
    const int64_t called = platform::FileSystemCalls() - calls;
    ++f.cards;
    f.fileSystemCalls += called;
    if (card < files) {
      firstRoundMs[static_cast<size_t>(card)] = ms;
    }
    if (p.m().GetTextures().Decodes() != decodes) {
      ++f.decodes;
      if (card >= files) {
        f.decodedMs += ms;
        f.sameInFirstRoundMs += firstRoundMs[static_cast<size_t>(card % files)];
      }
    } else {
      f.heldCalls += called;
    }
    if (pic != nullptr && !pic->GetGifData().listPic.empty() && pic->GetGifData().listPic.front().pTexture != nullptr) {
      ++f.shown;
    }
    row.push_back(pic);
    if (row.size() > static_cast<size_t>(kRowCards)) {
      p.m().ReleaseOrvPic(row.front());
      row.pop_front();
    }
  }
  for (COrvPic*& pic : row) p.m().ReleaseOrvPic(pic);
  return f;
}

void Add(BudgetFigures* to, const BudgetFigures& f) {
  to->cards += f.cards;
  to->shown += f.shown;
  to->decodes += f.decodes;
  to->fileSystemCalls += f.fileSystemCalls;
  to->heldCalls += f.heldCalls;
  to->decodedMs += f.decodedMs;
  to->sameInFirstRoundMs += f.sameInFirstRoundMs;
}

// The budget's own figures over a deal.
struct RoomFigures {
  int64_t givenBack = CTextureBudget::Process().GivenBack();
  int64_t lookedAt = CTextureBudget::Process().LookedAt();
  void Print(benchmark::State& state) const {
    const double given = static_cast<double>(CTextureBudget::Process().GivenBack() - givenBack);
    const double looked = static_cast<double>(CTextureBudget::Process().LookedAt() - lookedAt);
    state.counters["given_back"] = given;
    state.counters["looked_at_a_given_back"] = given > 0 ? looked / given : 0;
    // Those shown in the row are passed over, and at most one more.
    state.counters["looked_at_a_given_back_goal"] = kRowCards + 1;
  }
};

void Print(benchmark::State& state, const BudgetFigures& f, int decodesGoal) {
  state.counters["cards"] = f.cards;
  state.counters["cards_not_shown"] = f.cards - f.shown;
  state.counters["decodes"] = f.decodes;
  state.counters["decodes_goal"] = decodesGoal;
  state.counters["fs_calls"] = static_cast<double>(f.fileSystemCalls);
  state.counters["fs_calls_held_cards"] = static_cast<double>(f.heldCalls);
  state.counters["fs_calls_held_cards_goal"] = 0;
  state.counters["peak_mb"] = static_cast<double>(orvtest::ProcessMemoryKb("VmHWM:")) / 1024;
  state.counters["peak_mb_goal"] = kPeakGoalMb;
  state.counters["budget_held_mb"] = static_cast<double>(CTextureBudget::Process().Pixels() * 4) / (1 << 20);
  state.counters["budget_mb"] = static_cast<double>(CTextureBudget::Process().Budget() * 4) / (1 << 20);
}

// One package of `files` files of `side` dealing `cards` cards.
void OnePackage(benchmark::State& state, int files, int side, int decodesGoal) {
  orvtest::KeepLibraryManager keep;  // the managers made here leave the library's alone
  orvtest::GfxScene scene(8, 8);
  BudgetFigures f;
  RoomFigures room;
  for (auto _ : state) {
    Package p(files, side);
    p.m().SetDevice(scene.device());
    orvtest::ResetPeakMemory();
    room = RoomFigures();
    f = DealRow(p, kCards);
    p.m().SetDevice(nullptr);
  }
  Print(state, f, decodesGoal);
  room.Print(state);
}

void WithinTheBudget(benchmark::State& state) { OnePackage(state, kFaces, 800, kFaces); }
void PastTheBudget(benchmark::State& state) { OnePackage(state, kFaces, 812, kCards / 5); }
void TwiceTheBudget(benchmark::State& state) { OnePackage(state, 2 * kFaces, 804, kCards * 4 / 5); }

void SmallFiles(benchmark::State& state) {
  constexpr int kFiles = 4000, kSmallCards = 20000;
  orvtest::KeepLibraryManager keep;
  orvtest::GfxScene scene(8, 8);
  BudgetFigures f;
  RoomFigures room;
  for (auto _ : state) {
    Package p(kFiles, 96);
    // Once before, so that the first round measured finds every header
    // read, as the later rounds do.
    p.m().SetDevice(scene.device());
    DealRow(p, kFiles);
    p.m().SetDevice(nullptr);
    p.m().SetDevice(scene.device());
    orvtest::ResetPeakMemory();
    room = RoomFigures();
    f = DealRow(p, kSmallCards);
    p.m().SetDevice(nullptr);
  }
  Print(state, f, kFiles + (kSmallCards - kFiles) / 5);
  room.Print(state);
  // A card is looked up in the package's lists in turn: each decoded
  // card is set beside its own first decode.
  state.counters["decoded_ms_giving_back"] = f.decodedMs;
  state.counters["same_cards_first_round_ms"] = f.sameInFirstRoundMs;
  state.counters["giving_back_over_first"] = f.sameInFirstRoundMs > 0 ? f.decodedMs / f.sameInFirstRoundMs : 0;
  state.counters["giving_back_over_first_goal"] = 1.25;
}

void TenPackages(benchmark::State& state) {
  constexpr int kPackages = 10;
  orvtest::KeepLibraryManager keep;
  orvtest::GfxScene scene(8, 8);
  BudgetFigures all;
  for (auto _ : state) {
    std::vector<std::unique_ptr<Package>> packages;
    for (int i = 0; i < kPackages; ++i) packages.push_back(std::make_unique<Package>(kFaces, 800));
    orvtest::ResetPeakMemory();
    all = BudgetFigures();
    const RoomFigures room;
    for (auto& p : packages) {
      p->m().SetDevice(scene.device());
      Add(&all, DealRow(*p, kCards));
    }
    // A package new to the budget displaces the kept part of another's
    // when its files come round again: two rounds of each.
    Print(state, all, 2 * kPackages * kFaces);
    room.Print(state);
    state.counters["held_mb"] = static_cast<double>(orvtest::ProcessMemoryKb("VmRSS:")) / 1024;
    for (auto& p : packages) p->m().SetDevice(nullptr);
  }
}

void SceneThenCycle(benchmark::State& state) {
  constexpr int kScene = 2500, kCycle = 5000, kRounds = 4, kSide = 100;
  orvtest::KeepLibraryManager keep;
  orvtest::GfxScene scene(8, 8);
  int lastRound[2] = {0, 0};  // after the scene, without it
  int firstRounds[2] = {0, 0};
  for (auto _ : state) {
    for (int without = 0; without < 2; ++without) {
      std::unique_ptr<Package> left;
      if (without == 0) {
        left = std::make_unique<Package>(kScene, kSide);
        left->m().SetDevice(scene.device());
        DealRow(*left, kScene);
      }
      Package cycle(kCycle, kSide);
      cycle.m().SetDevice(scene.device());
      for (int round = 0; round < kRounds; ++round) {
        const int decodes = DealRow(cycle, kCycle).decodes;
        if (round == 0) firstRounds[without] = decodes;
        lastRound[without] = decodes;
      }
      cycle.m().SetDevice(nullptr);
      if (left != nullptr) left->m().SetDevice(nullptr);
    }
  }
  state.counters["cards_a_round"] = kCycle;
  state.counters["first_round_decodes"] = firstRounds[0];
  state.counters["last_round_decodes"] = lastRound[0];
  state.counters["last_round_decodes_goal"] = 2000;
  state.counters["no_scene_last_round_decodes"] = lastRound[1];
  state.counters["over_no_scene"] = lastRound[1] > 0 ? static_cast<double>(lastRound[0]) / lastRound[1] : 0;
  state.counters["over_no_scene_goal"] = 1.2;
}

// A cycle through `times` times the budget, three rounds: its last round
// decodes what its kept part does not hold, beside that ideal.
void LongCycle(benchmark::State& state, int times) {
  constexpr int kRounds = 3, kSide = 200;
  constexpr int64_t kCost = int64_t{kSide} * kSide;
  const CTextureBudget& budget = CTextureBudget::Process();
  const int files = static_cast<int>((times * budget.Budget() + kCost - 1) / kCost);
  const int keptCards = static_cast<int>(budget.KeptBound() / kCost);
  orvtest::KeepLibraryManager keep;
  orvtest::GfxScene scene(8, 8);
  int firstRound = 0, lastRound = 0;
  for (auto _ : state) {
    Package cycle(files, kSide);
    cycle.m().SetDevice(scene.device());
    for (int round = 0; round < kRounds; ++round) {
      const int decodes = DealRow(cycle, files).decodes;
      if (round == 0) firstRound = decodes;
      lastRound = decodes;
    }
    cycle.m().SetDevice(nullptr);
  }
  const int ideal = files - keptCards;
  state.counters["cards_a_round"] = files;
  state.counters["first_round_decodes"] = firstRound;
  state.counters["last_round_decodes"] = lastRound;
  state.counters["kept_part_ideal_decodes"] = ideal;
  state.counters["over_ideal"] = static_cast<double>(lastRound) / ideal;
  state.counters["over_ideal_goal"] = 1.2;
  // Through eight times the budget, a cycle decoded whole is within 1.2
  // times the ideal too: what it finds tells.
  state.counters["last_round_hits"] = files - lastRound;
  state.counters["kept_part_cards"] = keptCards;
  state.counters["hits_over_kept_part"] = static_cast<double>(files - lastRound) / keptCards;
  state.counters["hits_over_kept_part_goal"] = 0.8;
}

void FourTimesTheBudget(benchmark::State& state) { LongCycle(state, 4); }
void EightTimesTheBudget(benchmark::State& state) { LongCycle(state, 8); }

// Textures of one pixel, as many as a budget of 16,384 holds, all one
// texture, made and given back: what is remembered of those given back
// reaches its bound of entries, and the heap grows by what it costs.
class OnePixelTextures : public CTextureBudget::Holder {
 public:
  OnePixelTextures(CTextureBudget& budget, IDirect3DTexture8* texture)
      : budget_(budget), texture_(texture), package_(budget.Join(this)) {}
  ~OnePixelTextures() {
    for (auto& held : held_) budget_.Remove(held.second, false);
    budget_.Leave(this);
  }
  OnePixelTextures(const OnePixelTextures&) = delete;
  OnePixelTextures& operator=(const OnePixelTextures&) = delete;
  void Make(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
      CTextureBudget::Name name;
      name.package = package_;
      name.file.inode = next_++;
      budget_.MakeRoom(1, name);
      held_.emplace(name.file.inode, budget_.Add(this, name, texture_, 1));
    }
  }

 private:
  void GiveBack(const CTextureBudget::Entry& entry) override {
    const auto held = held_.find(entry.name.file.inode);
    budget_.Remove(held->second, false);
    held_.erase(held);
  }
  void VisitHeld(const std::function<void(CTextureBudget::Handle, IDirect3DTexture8*)>& visit) const override {
    for (const auto& held : held_) visit(held.second, texture_);
  }

  CTextureBudget& budget_;
  IDirect3DTexture8* texture_;
  const uint64_t package_;
  uint64_t next_ = 1;
  std::unordered_map<uint64_t, CTextureBudget::Handle> held_;
};

// What the heap holds, its large blocks (mapped apart) included.
size_t HeapBytes() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

void RememberedAtTheBound(benchmark::State& state) {
  constexpr int64_t kBudget = 16384;
  orvtest::GfxScene scene(8, 8);
  IDirect3DTexture8* texture = scene.MakeTexture(1, 1, {0xFF000000u});
  size_t remembered = 0;
  double bytes = 0;
  for (auto _ : state) {
    CTextureBudget budget(kBudget, kBudget);
    OnePixelTextures held(budget, texture);
    held.Make(kBudget);
    const size_t before = HeapBytes();
    held.Make(4 * CTextureBudget::kMostRemembered);
    bytes = static_cast<double>(HeapBytes() - before);
    remembered = budget.Remembered();
  }
  texture->Release();
  state.counters["remembered"] = static_cast<double>(remembered);
  state.counters["remembered_goal"] = static_cast<double>(CTextureBudget::kMostRemembered);
  state.counters["remembered_mb"] = bytes / (1 << 20);
  state.counters["remembered_mb_goal"] = 6;
  state.counters["bytes_a_remembered"] = remembered > 0 ? bytes / static_cast<double>(remembered) : 0;
}

}  // namespace

BENCHMARK(CardDeal)->Name("card_deal/3000_cards_into_a_row_of_28_beside_held")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WithinTheBudget)->Name("card_deal/52_files_of_800x800_within_the_budget")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PastTheBudget)->Name("card_deal/52_files_of_812x812_2pct_past_the_budget")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TwiceTheBudget)->Name("card_deal/104_files_of_804x804_twice_the_budget")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SmallFiles)->Name("card_deal/4000_files_of_96x96_20000_cards")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TenPackages)->Name("card_deal/ten_packages_of_52_800x800_files_at_once")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SceneThenCycle)->Name("card_deal/scene_of_2500_small_let_go_then_a_cycle_through_1.5x_the_budget")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FourTimesTheBudget)->Name("card_deal/a_cycle_of_200x200_files_through_4x_the_budget")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(EightTimesTheBudget)->Name("card_deal/a_cycle_of_200x200_files_through_8x_the_budget")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RememberedAtTheBound)->Name("card_deal/textures_given_back_remembered_at_their_bound")->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
