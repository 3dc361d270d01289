// The textures a game package holds at once, a collection of the picture
// door. Each picture file is decoded once whatever colour keys its records
// name it under: the decode is the shared copy, a key that is not in the
// picture shows that copy itself, and a key that is gets a copy of its own
// with the key applied. Every frame that shows a texture holds a reference
// on it; a texture nothing but this holds is given back when the
// package's pictures are given back (GiveBack), and the shared copy goes
// with the last keyed copy made from it. All the textures held together
// stay within a budget of pixels, and the textures of one file, its keyed
// copies included, within a fair share of it: a texture that would pass
// either is not made.
//
// Files are known by their identity and read through the picture door, in
// every format the device reads (BMP, PNG, JPEG, TGA, PPM, DDS), which
// charges the package's collection for each texture (a keyed copy as a
// variant of its file) and remembers the files that fail to decode.
//
// Limits: textures of the device last set; a file's header is read and
//   weighed by the caller before it comes here.
// Depends on: platform/gfx (gfx.h), platform/image (PictureDoor.h).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/gfx/gfx.h"
#include "platform/image/PictureDoor.h"

class CPackageTextures {
 public:
  // Twice what one animation may show: an animation at its bound leaves
  // as much again for the rest of the scene, some seven times what the
  // shipped packages hold all together.
  static constexpr int64_t kBudgetPixels = int64_t{1} << 25;
  // What one file may hold, its keyed copies included: one picture at the
  // side bound, or a smaller one with copies beside it.
  static constexpr int64_t kSharePixels = int64_t{1} << 24;
  // The longest side of a picture the device takes.
  static constexpr int kMaxSide = 4096;

  explicit CPackageTextures(int64_t budget = kBudgetPixels, int64_t share = kSharePixels);
  ~CPackageTextures();
  CPackageTextures(const CPackageTextures&) = delete;
  CPackageTextures& operator=(const CPackageTextures&) = delete;

  // Textures are made on this device; those of another are let go (the
  // frames that show them keep them until they let go too).
  void SetDevice(IDirect3DDevice8* device);

  // A picture file as the package names it.
  struct Source {
    const char* path;              // system form
    DWORD width;                   // as its header gives them, within the device's side
    DWORD height;
    const std::set<DWORD>* keys;  // the colour keys the package names it under, 0 for none
  };
  enum class Result {
    kMade,        // *texture holds a new reference
    kFailed,      // the file does not open, read or decode
    kWrongSize,   // its header now gives another size than the caller's (in *width, *height)
    kOverBudget,  // the package's textures have no room for it
    kOverShare,   // its file's textures would hold more than one file may
  };
  // `line` (may be null) gets a line for the log the first time the door
  // refuses the file for a reason of its own.
  Result Get(const Source& source, DWORD colorKey, IDirect3DTexture8** texture, std::string* line = nullptr,
             DWORD* width = nullptr, DWORD* height = nullptr);

  // Lets go of every texture that nothing else holds.
  void GiveBack() { Sweep(false); }
  // The pixels of the textures held, each counted once.
  int64_t Pixels() const { return m_collection.Spent(); }
  int64_t Budget() const { return m_collection.Budget(); }
  int64_t Share() const { return m_collection.Share(); }
  // How many files were decoded (for tests and benchmarks).
  int Decodes() const { return m_decodes; }

 private:
  // One texture and what it is charged.
  struct Held {
    IDirect3DTexture8* texture = nullptr;  // one reference
    platform::image::PictureCharge charge;
  };
  struct File {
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
  // Charges the package for one more texture of `file` (`variant`: its
  // colour key), giving back what nothing holds when there is no room.
  // `admission` gets the door's admission, which holds the charge.
  Result Charge(const Source& source, const File& file, DWORD variant, platform::image::PictureAdmission* admission,
                std::string* line, DWORD* width, DWORD* height);
  // `tight`: the shared copies nothing holds go too, even where keys are
  // still to be made from them.
  void Sweep(bool tight);
  void Drop(Held& held);
  bool Holds(File& file, DWORD key);
  // The decode of the file into `held` (charged there), under `variant`
  // with `colorKey` applied; how many pixels the key took in `keyed`.
  Result Decode(const Source& source, const File& file, DWORD variant, DWORD colorKey, Held* held, size_t* keyed,
                std::string* line, DWORD* width, DWORD* height);

  IDirect3DDevice8* m_pDevice = nullptr;
  platform::image::PictureCollection m_collection;
  int m_decodes = 0;
  std::map<platform::image::FileIdentity, File> m_files;
};
