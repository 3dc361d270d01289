// The textures a game package holds at once, a collection of the picture
// door. Each picture file is decoded once whatever colour keys its records
// name it under: the decode is the shared copy, a key that is not in the
// picture shows that copy itself, and a key that is gets a copy of its own
// with the key applied. Every frame that shows a texture holds a reference
// on it. A texture nothing but this holds any more stays held, so that a
// picture built again (a card dealt again) is neither read nor decoded
// again, until the budget needs its room: the budget is the process's
// (CTextureBudget), shared by every package it opens, and says which of
// the textures nothing shows are given back, whichever package holds
// them. A texture that would pass the budget with nothing left to give
// back is not made, nor one that would take its file's textures (its
// keyed copies included) past a fair share of it. A package that goes
// takes all its textures out of the budget.
//
// Files are known by their identity and read through the picture door, in
// every format the device reads (BMP, PNG, JPEG, TGA, PPM, DDS), which
// charges the package's collection for each texture (a keyed copy as a
// variant of its file) and remembers the files that fail to decode. One
// file holds one texture a key, whatever names it: its path, a link,
// another spelling, a record. A texture is looked up in one place, by the
// file's identity: the caller's where it knows it, the one a path was
// last identified as while that shows a texture for the key (no
// file-system call), else the path's file as it stands now, which the
// path then names until it is identified again.
//
// Thread-safe: each call holds the budget's lock, which every package of
// the budget shares.
// Limits: textures of the device last set; a file's header is read and
//   weighed by the caller before it comes here; a file replaced while its
//   textures are held goes on showing what was held.
// Depends on: TextureBudget.h, platform/gfx (gfx.h), platform/image
//   (PictureDoor.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "gamesdk/TextureBudget.h"
#include "platform/gfx/gfx.h"
#include "platform/image/PictureDoor.h"

class CPackageTextures : private CTextureBudget::Holder {
 public:
  static constexpr int64_t kBudgetPixels = CTextureBudget::kBudgetPixels;
  static constexpr int64_t kSharePixels = CTextureBudget::kSharePixels;
  // The longest side of a picture the device takes.
  static constexpr int kMaxSide = 4096;

  explicit CPackageTextures(CTextureBudget& budget = CTextureBudget::Process());
  ~CPackageTextures();
  CPackageTextures(const CPackageTextures&) = delete;
  CPackageTextures& operator=(const CPackageTextures&) = delete;

  // Textures are made on this device; those of another are let go (the
  // frames that show them keep them until they let go too).
  void SetDevice(IDirect3DDevice8* device);

  // A picture file as the package names it.
  struct Source {
    const char* path;             // system form
    DWORD width;                  // as its header gives them, within the device's side
    DWORD height;
    const std::set<DWORD>* keys;  // the colour keys the package names it under, 0 for none
    // The file, where the caller knows it already (may be null: then the
    // path is mapped and its file identified, once while it is held).
    const platform::image::FileIdentity* file = nullptr;
  };
  enum class Result {
    kMade,        // *texture holds a new reference
    kFailed,      // the file does not open, read or decode
    kWrongSize,   // its header now gives another size than the caller's (in *width, *height)
    kOverBudget,  // the textures of the process have no room for it
    kOverShare,   // its file's textures would hold more than one file may
  };
  // `line` (may be null) gets a line for the log the first time the door
  // refuses the file for a reason of its own.
  Result Get(const Source& source, DWORD colorKey, IDirect3DTexture8** texture, std::string* line = nullptr,
             DWORD* width = nullptr, DWORD* height = nullptr);
  // A new reference on the texture held for `file` under `colorKey`; null
  // when none is held. It makes no file-system call.
  IDirect3DTexture8* Find(const platform::image::FileIdentity& file, DWORD colorKey);
  // The same for the file at `path` (a path a Source without its file
  // named), and its size.
  IDirect3DTexture8* Find(const char* path, DWORD colorKey, DWORD* width, DWORD* height);

  // The pixels of the package's textures held, each counted once, those
  // nothing shows any more included.
  int64_t Pixels() const;
  // The pixels of the textures something besides this holds (a frame, a
  // record).
  int64_t InUse() const;
  // The budget's, which every package of the process shares.
  int64_t Budget() const { return m_budget.Budget(); }
  int64_t Share() const { return m_budget.Share(); }
  const CTextureBudget& SharedBudget() const { return m_budget; }
  // How many files were decoded (for tests and benchmarks).
  int Decodes() const;
  // Each texture held, by its entry in the budget (for tests).
  void VisitHeld(const std::function<void(CTextureBudget::Handle entry, IDirect3DTexture8* texture)>& visit)
      const override;

 private:
  // One texture and what it is charged.
  struct Held {
    IDirect3DTexture8* texture = nullptr;  // one reference
    platform::image::PictureCharge charge;
    CTextureBudget::Handle entry;  // in the budget while the texture is held
  };
  struct File {
    platform::image::FileIdentity identity;
    DWORD width = 0;
    DWORD height = 0;
    int keys = 0;  // named other than 0
    // The decode without a key: the shared copy, also what key 0 and the
    // keys not in the picture show.
    Held plain;
    // A copy with the key applied, or none (NULL) for a key the picture
    // does not hold, which `plain` shows.
    std::map<DWORD, Held> keyed;
    // The keys looked for in the shared copy's pixels, and those found.
    std::set<DWORD> looked;
    std::set<DWORD> held;
  };
  int64_t Cost(const File& file) const { return int64_t{file.width} * file.height; }
  // What the file's textures hold together, each at the file's size.
  int64_t Charged(const File& file) const;
  // What the file shows under `colorKey` while it is held: the copy with
  // the key, or the shared copy for key 0 and the keys not in the picture.
  static Held* Shown(File& file, DWORD colorKey);
  Held* Shown(const platform::image::FileIdentity& file, DWORD colorKey);
  Result Give(Held& held, IDirect3DTexture8** texture);
  // The file a source names: the caller's, the one its path was last
  // identified as while that shows a texture for `colorKey` (no
  // file-system call), else the one at its path now, which the path then
  // names; false when none is there.
  bool Identify(const Source& source, DWORD colorKey, platform::image::FileIdentity* identity);
  // Charges the package for one more texture of `file` (`variant`: its
  // colour key), giving back what nothing else holds when there is no
  // room. `admission` gets the door's admission, which holds the charge.
  Result Charge(const Source& source, File& file, DWORD variant, platform::image::PictureAdmission* admission,
                std::string* line, DWORD* width, DWORD* height);
  // Gives back the least recently asked texture of `file` that nothing
  // but this holds; false when there is none.
  bool EvictOwn(File& file);
  void GiveBack(const CTextureBudget::Entry& entry) override;
  // Puts a texture made into its place in `file` under `key` (0 and
  // `plain`: the shared copy), made under `variant`, and into the budget.
  // A place that holds a texture already keeps it (a fault, reported to
  // the budget), and the one made is let go.
  Held& Keep(File& file, DWORD key, bool plain, DWORD variant, Held&& made);
  // Gives back a texture of `file`: the shared copy takes with it what
  // was known of its keys.
  void Drop(File& file, DWORD key, bool plain);
  void Drop(Held& held);
  bool Holds(File& file, DWORD key);
  // The decode of the file into `held` (charged there), under `variant`
  // with `colorKey` applied; how many pixels the key took in `keyed`.
  Result Decode(const Source& source, File& file, DWORD variant, DWORD colorKey, Held* held, size_t* keyed,
                std::string* line, DWORD* width, DWORD* height);

  CTextureBudget& m_budget;
  const uint64_t m_package;  // its number in the budget
  IDirect3DDevice8* m_pDevice = nullptr;
  platform::image::PictureCollection m_collection;
  int m_decodes = 0;
  // Looked up for every picture a control builds: hashed.
  struct IdentityHash {
    size_t operator()(const platform::image::FileIdentity& f) const {
      const uint64_t h = (f.inode * 0x9E3779B97F4A7C15ull) ^ (f.device + 0x632BE59BD9B4E019ull) ^
                         (static_cast<uint64_t>(f.modifiedNs) * 31) ^ static_cast<uint64_t>(f.size);
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  std::unordered_map<platform::image::FileIdentity, File, IdentityHash> m_files;
  // The files of the paths identified here (system form).
  std::map<std::string, platform::image::FileIdentity> m_paths;
};
