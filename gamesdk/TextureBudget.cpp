#include "gamesdk/TextureBudget.h"

#include "base/ErrorLogSystem.h"
#include "base/LogCodes.h"

namespace {

const char kTextureBudgetFile[] = ".\\TextureBudget";

uint64_t Mix(uint64_t h) {
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

}  // namespace

CTextureBudget::CTextureBudget(int64_t budget, int64_t share, size_t mostRemembered)
    : m_budget(budget), m_share(share), m_mostRemembered(mostRemembered) {}

CTextureBudget::~CTextureBudget() = default;

CTextureBudget& CTextureBudget::Process() {
  // Never destroyed: packages held in objects of static duration may let
  // their textures go after it would have been.
  static auto* budget = new CTextureBudget;
  return *budget;
}

int64_t CTextureBudget::Pixels() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_pixels;
}

int64_t CTextureBudget::KeptPixels() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_keptPixels;
}

int CTextureBudget::Textures() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return static_cast<int>(m_kept.size() + m_passing.size());
}

std::vector<CTextureBudget::Name> CTextureBudget::Part(bool kept) const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  std::vector<Name> names;
  for (const Entry& entry : kept ? m_kept : m_passing) names.push_back(entry.name);
  return names;
}

int64_t CTextureBudget::GivenBack() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_givenBack;
}

int64_t CTextureBudget::LookedAt() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_lookedAt;
}

void CTextureBudget::VisitEntries(const std::function<void(const Entry&)>& visit) const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  for (const std::list<Entry>* part : {&m_kept, &m_passing}) {
    for (const Entry& entry : *part) visit(entry);
  }
}

std::vector<const CTextureBudget::Holder*> CTextureBudget::Holders() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  std::vector<const Holder*> holders;
  for (const auto& holder : m_holders) holders.push_back(holder.first);
  return holders;
}

size_t CTextureBudget::Remembered() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_gone.size();
}

int64_t CTextureBudget::RememberedPixels() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_gonePixels;
}

int CTextureBudget::Faults() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_faults;
}

void CTextureBudget::Report(Fault fault) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  ++m_faults;
  const unsigned bit = 1u << static_cast<unsigned>(fault);
  if ((m_faultsLogged & bit) != 0) return;
  m_faultsLogged |= bit;
  const char* what = "";
  switch (fault) {
    case Fault::kSlotHeld:
      what = "在已保有图片之处又做了一张图片";
      break;
    case Fault::kNotGivenBack:
      what = "没有交还要它交还的图片，不再为此腾出空间";
      break;
    case Fault::kLeftBehind:
      what = "离开时留下了图片";
      break;
  }
  OutputError(kLogError, kTextureBudgetFile, __LINE__, "CTextureBudget图片的保有者%s!", what);
}

uint64_t CTextureBudget::Join(Holder* holder) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  m_holders.emplace(holder, 0);
  return ++m_packages;
}

void CTextureBudget::Leave(Holder* holder) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  const auto known = m_holders.find(holder);
  if (known == m_holders.end()) return;
  if (known->second > 0) {
    // Nothing calls a holder gone: what it left is forgotten here. Its
    // reference stays as it was left, as the holder may have let it go.
    Report(Fault::kLeftBehind);
    for (std::list<Entry>* part : {&m_kept, &m_passing}) {
      for (auto it = part->begin(); it != part->end();) {
        const Handle entry = it++;
        if (entry->holder == holder) Erase(entry);
      }
    }
  }
  m_holders.erase(holder);
}

bool CTextureBudget::Shown(const Entry& entry) {
  entry.texture->AddRef();
  return entry.texture->Release() > 1;
}

CTextureBudget::Handle CTextureBudget::Add(Holder* holder, const Name& name, IDirect3DTexture8* texture,
                                           int64_t pixels) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  Entry entry;
  entry.holder = holder;
  entry.name = name;
  entry.texture = texture;
  entry.pixels = pixels;
  entry.asked = ++m_asks;
  const auto gone = m_goneByName.find(Digest(name));
  if (gone == m_goneByName.end()) {
    m_newPixels += pixels;
  } else {
    // Made again after it was given back: the kept textures asked before
    // its last ask are of a scene no deal comes back to.
    const uint64_t lastAsked = gone->second->asked;
    while (m_keptPixels + pixels > KeptBound() && !m_kept.empty() && m_kept.front().asked < lastAsked) {
      m_keptPixels -= m_kept.front().pixels;
      m_kept.front().kept = false;
      // The least recently asked of all: first to go from the passing part.
      m_passing.splice(m_passing.begin(), m_kept, m_kept.begin());
    }
    Forget(gone);
  }
  PassStale();
  entry.newAtAsk = m_newPixels;
  entry.kept = m_keptPixels + pixels <= KeptBound();
  std::list<Entry>& part = entry.kept ? m_kept : m_passing;
  part.push_back(entry);
  m_pixels += pixels;
  if (entry.kept) m_keptPixels += pixels;
  ++m_holders[holder];
  return std::prev(part.end());
}

void CTextureBudget::PassStale() {
  // The kept part is in the order of the last ask, so the stale textures
  // are at its front: each ask moves a few, once each.
  while (!m_kept.empty() && m_newPixels - m_kept.front().newAtAsk > m_budget) {
    m_keptPixels -= m_kept.front().pixels;
    m_kept.front().kept = false;
    m_passing.splice(m_passing.begin(), m_kept, m_kept.begin());
  }
}

void CTextureBudget::Touch(Handle entry) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  entry->asked = ++m_asks;
  entry->newAtAsk = m_newPixels;
  std::list<Entry>& part = entry->kept ? m_kept : m_passing;
  part.splice(part.end(), part, entry);
}

void CTextureBudget::Remove(Handle entry, bool remember) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (remember) Remember(*entry);
  if (&*entry == m_givingBack) m_givingBack = nullptr;
  Erase(entry);
}

void CTextureBudget::Erase(Handle entry) {
  m_pixels -= entry->pixels;
  if (entry->kept) m_keptPixels -= entry->pixels;
  const auto holder = m_holders.find(entry->holder);
  if (holder != m_holders.end() && holder->second > 0) --holder->second;
  (entry->kept ? m_kept : m_passing).erase(entry);
}

uint64_t CTextureBudget::Digest(const Name& name) {
  uint64_t h = 0;
  for (const uint64_t part :
       {name.package, name.file.device, name.file.inode, static_cast<uint64_t>(name.file.size),
        static_cast<uint64_t>(name.file.modifiedNs), static_cast<uint64_t>(name.file.changedNs), uint64_t{name.key}}) {
    h = Mix(h + part + 0x9E3779B97F4A7C15ull);
  }
  return h;
}

void CTextureBudget::Remember(const Entry& entry) {
  const uint64_t name = Digest(entry.name);
  const auto known = m_goneByName.find(name);
  if (known != m_goneByName.end()) Forget(known);
  m_gone.push_back(Gone{name, entry.asked, entry.pixels});
  m_goneByName.emplace(name, std::prev(m_gone.end()));
  m_gonePixels += entry.pixels;
  // Enough to tell a cycle through eight times the budget, its textures
  // given back since it was last asked, unless they are tiny.
  while (m_gonePixels > kRememberedBudgets * m_budget || m_gone.size() > m_mostRemembered) {
    Forget(m_goneByName.find(m_gone.front().name));
  }
}

void CTextureBudget::Forget(GoneByName::iterator gone) {
  m_gonePixels -= gone->second->pixels;
  m_gone.erase(gone->second);
  m_goneByName.erase(gone);
}

CTextureBudget::Handle CTextureBudget::Victim(std::list<Entry>& part, bool recentFirst) {
  // What is shown is passed over: at most what the screen shows is looked
  // at before a texture that can go.
  if (recentFirst) {
    for (auto it = part.end(); it != part.begin();) {
      --it;
      ++m_lookedAt;
      if (!Shown(*it)) return it;
    }
  } else {
    for (auto it = part.begin(); it != part.end(); ++it) {
      ++m_lookedAt;
      if (!Shown(*it)) return it;
    }
  }
  return part.end();
}

int CTextureBudget::MakeRoom(int64_t need, const Name& asking) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  const bool cycling = m_goneByName.count(Digest(asking)) != 0;
  int given = 0;
  while (m_pixels + need > m_budget) {
    Handle victim = Victim(m_passing, cycling);
    if (victim == m_passing.end()) {
      victim = Victim(m_kept, cycling);
      if (victim == m_kept.end()) break;
    }
    Remember(*victim);
    m_givingBack = &*victim;
    victim->holder->GiveBack(*victim);
    if (m_givingBack != nullptr) {
      // Still here: asked again, it would be given back again, for ever.
      m_givingBack = nullptr;
      Report(Fault::kNotGivenBack);
      break;
    }
    ++given;
    ++m_givenBack;
  }
  return given;
}
