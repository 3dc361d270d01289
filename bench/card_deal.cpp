// A long deal into one row of cards, as a card game's window deals: 3,000
// cards into a row (AddAPoker_Gif with a flying card, then DelAPoker(0)
// once the row is past 28 cards, so that every step rebuilds the row's
// pictures), then 200 frames drawn. The row's pictures come from the
// game test package's card faces (52 files) through the library's
// resource manager, as a game program's do.
//
// Printed: the processor time of the deal beside the same deal with every
// card's texture already held by its record (measured in the same run, in
// turn, so that a busy machine slows both alike, after one of each not
// measured) and their ratio; the
// file-system calls of the deal, those after each file's first (the deal
// past its first round of the 52 faces) and of the held deal; and the
// decodes of the deal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "gamesdk/CtrlPoker.h"
#include "gamesdk/CtrlPokerGroup.h"
#include "gamesdk/ResMng.h"
#include "platform/core/RegularFile.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/ProcessMemory.h"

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

}  // namespace

BENCHMARK(CardDeal)->Name("card_deal/3000_cards_into_a_row_of_28_beside_held")->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
