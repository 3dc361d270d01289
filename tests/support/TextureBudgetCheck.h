// What a texture budget holds, checked against what its holders say they
// hold: every entry is a texture a live holder holds, under that holder,
// every texture a holder holds has its entry, the pixels add up, what is
// remembered of the textures given back is within its bounds, and no
// holder broke its word. Texture tests check it after every test.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "gamesdk/TextureBudget.h"

namespace orvtest {

// What is amiss in `budget`, "" when nothing is; `faults` is how many
// faults it had counted before the test.
inline std::string TextureBudgetAmiss(const CTextureBudget& budget, int faults) {
  std::lock_guard<std::recursive_mutex> hold(budget.Lock());
  std::map<const CTextureBudget::Entry*, bool> entries;  // whether a holder holds it
  int64_t pixels = 0, keptPixels = 0;
  budget.VisitEntries([&](const CTextureBudget::Entry& entry) {
    entries[&entry] = false;
    pixels += entry.pixels;
    keptPixels += entry.kept ? entry.pixels : 0;
  });
  std::ostringstream amiss;
  for (const CTextureBudget::Holder* holder : budget.Holders()) {
    holder->VisitHeld([&](CTextureBudget::Handle entry, IDirect3DTexture8* texture) {
      const auto at = entries.find(&*entry);
      if (at == entries.end()) {
        amiss << "a texture held without its entry; ";
      } else if (at->second || entry->holder != holder || entry->texture != texture) {
        amiss << "an entry of package " << entry->name.package << " held twice or as another's; ";
      } else {
        at->second = true;
      }
    });
  }
  for (const auto& entry : entries) {
    if (!entry.second) amiss << "an entry of package " << entry.first->name.package << " that no holder holds; ";
  }
  if (pixels != budget.Pixels() || keptPixels != budget.KeptPixels()) {
    amiss << "entries of " << pixels << " pixels (" << keptPixels << " kept) where the budget counts "
          << budget.Pixels() << " (" << budget.KeptPixels() << "); ";
  }
  if (budget.Remembered() > budget.MostRemembered() ||
      budget.RememberedPixels() > CTextureBudget::kRememberedBudgets * budget.Budget()) {
    amiss << budget.Remembered() << " textures given back remembered, of " << budget.RememberedPixels()
          << " pixels, past the bounds; ";
  }
  if (budget.Faults() != faults) amiss << budget.Faults() - faults << " faults of holders; ";
  return amiss.str();
}

}  // namespace orvtest
