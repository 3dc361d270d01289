// The textures a game package holds at once. Each picture file is decoded
// once whatever colour keys its records name it under: the decode is the
// shared copy, a key that is not in the picture shows that copy itself,
// and a key that is gets a copy of its own with the key applied. Every
// frame that shows a texture holds a reference on it; a texture nothing
// but this holds is given back when the package's pictures are given back
// (GiveBack), and the shared copy goes with the last keyed copy made from
// it. All the textures held together stay within a budget of pixels: a
// texture that would pass it is not made.
//
// Limits: textures of the device last set; a file is known by the
//   identity its caller gives, and read from the path it gives.
// Depends on: platform/gfx (gfx.h).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/gfx/gfx.h"

class CPackageTextures {
 public:
  // Twice what one animation may show: an animation at its bound leaves
  // as much again for the rest of the scene, some seven times what the
  // shipped packages hold all together.
  static constexpr int64_t kBudgetPixels = int64_t{1} << 25;

  explicit CPackageTextures(int64_t budget = kBudgetPixels) : m_budget(budget) {}
  ~CPackageTextures();
  CPackageTextures(const CPackageTextures&) = delete;
  CPackageTextures& operator=(const CPackageTextures&) = delete;

  // Textures are made on this device; those of another are let go (the
  // frames that show them keep them until they let go too).
  void SetDevice(IDirect3DDevice8* device);

  // A picture file as the package names it.
  struct Source {
    std::string identity;  // the file, however it is named
    const char* path;      // where to read it (system form)
    DWORD width;           // as its header gives them
    DWORD height;
    const std::set<DWORD>* keys;  // the colour keys the package names it under, 0 for none
  };
  enum class Result {
    kMade,        // *texture holds a new reference
    kFailed,      // the file does not read or decode
    kWrongSize,   // it decodes to another size than its header's (in *width, *height)
    kOverBudget,  // the package's textures have no room for it
  };
  Result Get(const Source& source, DWORD colorKey, IDirect3DTexture8** texture, DWORD* width = nullptr,
             DWORD* height = nullptr);

  // Lets go of every texture that nothing else holds.
  void GiveBack() { Sweep(false); }
  // The pixels of the textures held, each counted once.
  int64_t Pixels() const { return m_pixels; }
  int64_t Budget() const { return m_budget; }
  // How many files were decoded (for tests and benchmarks).
  int Decodes() const { return m_decodes; }

 private:
  struct File {
    DWORD width = 0;
    DWORD height = 0;
    int keys = 0;  // named other than 0
    // The keys looked for in the shared copy's pixels, and those found.
    std::set<DWORD> looked;
    std::set<DWORD> held;
    // The decode without a key: the shared copy, also what key 0 and the
    // keys not in the picture show. One reference held.
    IDirect3DTexture8* plain = nullptr;
    // A copy with the key applied (one reference held), or NULL for a key
    // the picture does not hold, which `plain` shows.
    std::map<DWORD, IDirect3DTexture8*> keyed;
  };
  int64_t Cost(const File& file) const { return int64_t{file.width} * file.height; }
  // Room for `pixels` more, giving back what nothing holds when needed.
  bool Room(int64_t pixels);
  // `tight`: the shared copies nothing holds go too, even where keys are
  // still to be made from them.
  void Sweep(bool tight);
  void Drop(IDirect3DTexture8*& texture, const File& file);
  // Whether the shared copy holds `key` in its pixels.
  bool Holds(File& file, DWORD key);
  // The decode of the file, at its header's size.
  Result Decode(const Source& source, IDirect3DTexture8** texture, DWORD* width, DWORD* height);

  IDirect3DDevice8* m_pDevice = nullptr;
  const int64_t m_budget;
  int64_t m_pixels = 0;
  int m_decodes = 0;
  std::map<std::string, File> m_files;
};
