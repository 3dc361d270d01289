// The textures of every game package a process opens, held together within
// one budget of pixels: ten packages open at once hold no more than one.
// A texture something shows (a frame, a record) is never given back; of
// the others, the budget says which to give back when room is needed, in
// an order kept as textures are asked for (a touch moves one entry), never
// sorted.
//
// A cache ordered by the last ask alone gives back, when a game deals its
// cards in turn through a set a little larger than the budget, exactly the
// picture it asks for next: every card is decoded again. So the textures
// are held in two parts. The kept part, up to 7/8 of the budget, takes the
// textures made while it has room and stays while the rest turns over; the
// passing part takes the others. Room is made from the passing part first
// and from the kept part only when nothing there can go. Textures given
// back are remembered with their last ask, the longest gone forgotten first
// once those remembered hold eight times the budget or number 65,536 (some
// 6 MB). One made again while it is remembered (and then forgotten) says
// the asks cycle through more than the budget holds, and its room is then
// the most recently asked texture's (the one a cycle wants last) rather
// than the least recently asked one's (the one it wants next). Such a
// texture also takes the place in the kept part of kept textures asked
// before it was last asked, which no cycle wants any more. A kept texture
// not asked for while textures new to the budget (not made again) of more
// than the whole budget were made is of a scene left behind, however long
// ago its deal was: it becomes passing, the first to go, and its room in
// the kept part goes to what is dealt now. A cycle's textures are made
// again, not new, so a cycle through up to eight times the budget keeps its
// kept part and finds its cards there each round (where its textures have
// 4,096 pixels or more: of smaller ones, the count remembered ends first);
// a cycle past what is remembered is new each round, and decoded whole as a
// scene would be.
//
// Dealt 3,000 cards through a set 2% past the budget, 28 of them shown at
// a time, a game decodes some 420 (the least recently asked going first:
// all 3,000); through twice the budget some 2,200, where no order could
// decode fewer than about 2,140. After a scene of 2,500 textures let go,
// a cycle through one and a half times the budget decodes in its fourth
// round what it decodes without the scene (a third of its cards, against
// nine in ten while the scene stayed). A cycle through four times the
// budget, 3,356 cards of 200 x 200, finds 809 of them a round where its
// kept part holds 734; one through eight times it, as many of its 6,711.
//
// A holder keeps its word: it lets go (through Remove) the texture it is
// asked to give back, and it leaves nothing behind when it goes. Where it
// does not, the budget neither waits for the room nor calls a holder gone:
// the fault is counted, and logged once a kind (tests find none).
//
// Thread-safe: every package holding textures here takes Lock() for each
// of its calls, so that one package may give back another's textures.
// Depends on: platform/gfx (gfx.h), platform/image (PictureDoor.h), base
//   (ErrorLogSystem.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/image/PictureDoor.h"

class CTextureBudget {
 public:
  // Twice what one animation may show: an animation at its bound leaves
  // as much again for the rest of the scene, some seven times what the
  // shipped packages hold all together.
  static constexpr int64_t kBudgetPixels = int64_t{1} << 25;
  // What one file may hold, its keyed copies included: one picture at the
  // side bound, or a smaller one with copies beside it.
  static constexpr int64_t kSharePixels = int64_t{1} << 24;
  // The textures given back remembered hold at most so many budgets, and
  // number at most so many (some 90 bytes each): a cycle through eight
  // times the budget is told from a scene while its textures have 4,096
  // pixels or more.
  static constexpr int64_t kRememberedBudgets = 8;
  static constexpr size_t kMostRemembered = 65536;

  // One texture of one package: its file and the colour key it was made
  // under (0: the decode without a key, which the keys the picture lacks
  // show too).
  struct Name {
    uint64_t package = 0;
    platform::image::FileIdentity file;
    DWORD key = 0;
    bool operator==(const Name& o) const { return package == o.package && file == o.file && key == o.key; }
  };

  class Holder;
  // A texture held, as the budget knows it.
  struct Entry {
    Holder* holder = nullptr;
    Name name;
    IDirect3DTexture8* texture = nullptr;  // the holder's reference
    int64_t pixels = 0;
    uint64_t asked = 0;  // the budget's count of asks when last asked
    int64_t newAtAsk = 0;  // the pixels of textures new to the budget made by then
    bool kept = false;
  };
  // What holds textures here: lets one go (through Remove) when the budget
  // asks, under the lock, from whichever package's call needs the room.
  using Handle = std::list<Entry>::iterator;
  class Holder {
   public:
    virtual void GiveBack(const Entry& entry) = 0;
    // Each texture it holds here, by its entry (for tests).
    virtual void VisitHeld(const std::function<void(Handle entry, IDirect3DTexture8* texture)>& visit) const = 0;

   protected:
    ~Holder() = default;
  };
  // What a holder did against its word.
  enum class Fault {
    kSlotHeld,      // made a texture where it held one already
    kNotGivenBack,  // asked to give a texture back, it did not let it go
    kLeftBehind,    // went with textures still here
  };

  explicit CTextureBudget(int64_t budget = kBudgetPixels, int64_t share = kSharePixels,
                          size_t mostRemembered = kMostRemembered);
  // Every package holding textures here is gone first.
  ~CTextureBudget();
  CTextureBudget(const CTextureBudget&) = delete;
  CTextureBudget& operator=(const CTextureBudget&) = delete;

  // The process's budget, which every package uses unless given another.
  static CTextureBudget& Process();

  int64_t Budget() const { return m_budget; }
  int64_t Share() const { return m_share; }
  int64_t KeptBound() const { return m_budget / 8 * 7; }
  // What every package holds here, and the kept part of it.
  int64_t Pixels() const;
  int64_t KeptPixels() const;
  int Textures() const;
  // The kept part's textures, or the passing part's, the least recently
  // asked first (for tests).
  std::vector<Name> Part(bool kept) const;
  // How many textures were given back to make room, and how many were
  // looked at to find them (for benchmarks).
  int64_t GivenBack() const;
  int64_t LookedAt() const;
  // How many textures given back are remembered, and their pixels.
  size_t MostRemembered() const { return m_mostRemembered; }
  size_t Remembered() const;
  int64_t RememberedPixels() const;
  // Every texture held here, and every holder (for tests).
  void VisitEntries(const std::function<void(const Entry&)>& visit) const;
  std::vector<const Holder*> Holders() const;
  // How many faults holders made; each kind is logged the first time.
  int Faults() const;
  void Report(Fault fault);

  // Held while a package works on its textures; recursive.
  std::recursive_mutex& Lock() const { return m_lock; }

  // A new holder, and its number, which names its textures.
  uint64_t Join(Holder* holder);
  // The holder goes: whatever it left here goes with it (a fault).
  void Leave(Holder* holder);
  // A texture made, asked for now.
  Handle Add(Holder* holder, const Name& name, IDirect3DTexture8* texture, int64_t pixels);
  // Asked for again.
  void Touch(Handle entry);
  // Let go by its holder; `remember` when room was made with it.
  void Remove(Handle entry, bool remember);
  // Gives back textures nothing else holds until `need` more pixels fit,
  // as the order above says for the texture `asking` is about to make;
  // how many were given back (room may still lack when all are shown, or
  // when a holder did not give back what it was asked to).
  int MakeRoom(int64_t need, const Name& asking);
  // Whether something besides its holder holds the texture.
  static bool Shown(const Entry& entry);

 private:
  // A texture given back, by the digest of its name: two names of one
  // digest would at worst be given back in another order.
  struct Gone {
    uint64_t name;
    uint64_t asked;
    int64_t pixels;
  };
  using GoneByName = std::unordered_map<uint64_t, std::list<Gone>::iterator>;
  static uint64_t Digest(const Name& name);
  // The texture to give back from a part, nothing else holding it: from
  // its most recently asked end when `recentFirst`.
  Handle Victim(std::list<Entry>& part, bool recentFirst);
  void Remember(const Entry& entry);
  void Forget(GoneByName::iterator gone);
  // Kept textures of a scene left behind become passing.
  void PassStale();
  void Erase(Handle entry);

  const int64_t m_budget;
  const int64_t m_share;
  const size_t m_mostRemembered;
  mutable std::recursive_mutex m_lock;
  uint64_t m_packages = 0;
  uint64_t m_asks = 0;
  int64_t m_pixels = 0;
  int64_t m_keptPixels = 0;
  int64_t m_givenBack = 0;
  int64_t m_lookedAt = 0;
  // The pixels of the textures made that were not made again.
  int64_t m_newPixels = 0;
  // Each holder, with how many textures it holds here.
  std::unordered_map<const Holder*, size_t> m_holders;
  // The texture a holder is giving back, until it lets it go.
  const Entry* m_givingBack = nullptr;
  int m_faults = 0;
  unsigned m_faultsLogged = 0;  // a bit a kind
  // Each part, the least recently asked first.
  std::list<Entry> m_kept;
  std::list<Entry> m_passing;
  // Textures given back, the longest gone first, and by name.
  std::list<Gone> m_gone;
  GoneByName m_goneByName;
  int64_t m_gonePixels = 0;
};
