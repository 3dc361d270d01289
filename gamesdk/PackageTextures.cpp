#include "gamesdk/PackageTextures.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Path.h"

namespace {

using platform::image::PictureAdmission;
using platform::image::PictureDoor;
using platform::image::PictureVerdict;

// The door's use of a package picture: the device's formats, at their own
// size, within the device's side; a keyed copy is a variant of its file.
platform::image::PictureUse PackageUse(DWORD variant) {
  platform::image::PictureUse use;
  use.name = "游戏图片";
  use.formats = platform::image::kDeviceFiles;
  use.maxSide = CPackageTextures::kMaxSide;
  use.variant = variant;
  return use;
}

// References on a texture, this one's included.
ULONG Refs(IDirect3DTexture8* texture) {
  texture->AddRef();
  return texture->Release();
}

// The texture's pixels for reading or writing, its rows packed.
class Locked {
 public:
  Locked(IDirect3DTexture8* texture, size_t pixels) : texture_(texture), pixels_(pixels) {
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) data_ = static_cast<DWORD*>(locked.pBits);
  }
  ~Locked() {
    if (data_ != nullptr) texture_->UnlockRect(0);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  DWORD* begin() const { return data_; }
  DWORD* end() const { return data_ != nullptr ? data_ + pixels_ : nullptr; }
  bool ok() const { return data_ != nullptr; }

 private:
  IDirect3DTexture8* texture_;
  size_t pixels_;
  DWORD* data_ = nullptr;
};

// A pixel in the key colour is made transparent black, as the D3DX loader
// makes it.
DWORD Keyed(DWORD pixel, DWORD key) { return pixel == key ? 0 : pixel; }

// The key applied to pixels in place; how many it took.
template <typename Pixels>
size_t ApplyKey(Pixels&& pixels, DWORD key) {
  size_t n = 0;
  if (key == 0) return n;
  for (auto& p : pixels) {
    n += p == key ? 1 : 0;
    p = Keyed(p, key);
  }
  return n;
}

// Which of `keys` (0 aside) the texture's pixels hold, in one pass however
// many keys there are: a pixel is looked up only when a bit of a hash of
// it says it may be a key.
std::set<DWORD> KeysIn(IDirect3DTexture8* texture, size_t pixels, const std::set<DWORD>& keys) {
  std::set<DWORD> found;
  if (keys.empty() || (keys.size() == 1 && keys.count(0) != 0)) return found;
  auto hash = [](DWORD p) { return (p * 0x9E3779B1u) >> 16; };
  std::vector<uint64_t> maybe(1024, 0);
  for (DWORD key : keys) maybe[hash(key) >> 6] |= uint64_t{1} << (hash(key) & 63);
  Locked px(texture, pixels);
  for (DWORD p : px) {
    const DWORD h = hash(p);
    if ((maybe[h >> 6] >> (h & 63) & 1) != 0 && p != 0 && keys.count(p) != 0) found.insert(p);
  }
  return found;
}

IDirect3DTexture8* CopyWithKey(IDirect3DDevice8* device, IDirect3DTexture8* from, DWORD width, DWORD height,
                               DWORD key) {
  IDirect3DTexture8* copy = nullptr;
  if (FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &copy))) return nullptr;
  const size_t pixels = size_t{width} * height;
  {
    Locked in(from, pixels), out(copy, pixels);
    if (in.ok() && out.ok()) {
      DWORD* o = out.begin();
      for (DWORD p : in) *o++ = Keyed(p, key);
      return copy;
    }
  }
  copy->Release();
  return nullptr;
}

}  // namespace

CPackageTextures::CPackageTextures(CTextureBudget& budget)
    : m_budget(budget),
      m_package(budget.Join(this)),
      m_collection("游戏资源包", budget.Budget(), budget.Share()) {}

CPackageTextures::~CPackageTextures() {
  std::lock_guard<std::recursive_mutex> hold(m_budget.Lock());
  SetDevice(nullptr);
  m_budget.Leave(this);
}

void CPackageTextures::SetDevice(IDirect3DDevice8* device) {
  std::lock_guard<std::recursive_mutex> hold(m_budget.Lock());
  if (device == m_pDevice) return;
  for (auto& entry : m_files) {
    File& file = entry.second;
    for (auto& keyed : file.keyed) Drop(keyed.second);
    Drop(file.plain);
  }
  m_files.clear();
  m_paths.clear();
  m_pDevice = device;
}

int64_t CPackageTextures::Pixels() const {
  std::lock_guard<std::recursive_mutex> hold(m_budget.Lock());
  return m_collection.Spent();
}

int CPackageTextures::Decodes() const {
  std::lock_guard<std::recursive_mutex> hold(m_budget.Lock());
  return m_decodes;
}

void CPackageTextures::VisitHeld(
    const std::function<void(CTextureBudget::Handle entry, IDirect3DTexture8* texture)>& visit) const {
  std::lock_guard<std::recursive_mutex> hold(m_budget.Lock());
  for (const auto& entry : m_files) {
    const File& file = entry.second;
    if (file.plain.texture != nullptr) visit(file.plain.entry, file.plain.texture);
    for (const auto& keyed : file.keyed) {
      if (keyed.second.texture != nullptr) visit(keyed.second.entry, keyed.second.texture);
    }
  }
}

int64_t CPackageTextures::InUse() const {
  std::lock_guard<std::recursive_mutex> hold(m_budget.Lock());
  int64_t pixels = 0;
  for (const auto& entry : m_files) {
    const File& file = entry.second;
    auto count = [&](const Held& held) {
      if (held.texture != nullptr && Refs(held.texture) > 1) pixels += Cost(file);
    };
    count(file.plain);
    for (const auto& keyed : file.keyed) count(keyed.second);
  }
  return pixels;
}

int64_t CPackageTextures::Charged(const File& file) const {
  int64_t textures = file.plain.texture != nullptr ? 1 : 0;
  for (const auto& keyed : file.keyed) textures += keyed.second.texture != nullptr ? 1 : 0;
  return textures * Cost(file);
}

CPackageTextures::Held* CPackageTextures::Shown(File& file, DWORD colorKey) {
  const auto known = file.keyed.find(colorKey);
  if (colorKey != 0 && known != file.keyed.end()) {
    if (known->second.texture != nullptr) return &known->second;
    if (file.plain.texture != nullptr) return &file.plain;
  }
  if (colorKey == 0 && file.plain.texture != nullptr) return &file.plain;
  return nullptr;
}

CPackageTextures::Result CPackageTextures::Give(Held& held, IDirect3DTexture8** texture) {
  m_budget.Touch(held.entry);
  held.texture->AddRef();
  *texture = held.texture;
  return Result::kMade;
}

CPackageTextures::Held* CPackageTextures::Shown(const platform::image::FileIdentity& file, DWORD colorKey) {
  const auto held = m_files.find(file);
  return held != m_files.end() ? Shown(held->second, colorKey) : nullptr;
}

IDirect3DTexture8* CPackageTextures::Find(const platform::image::FileIdentity& file, DWORD colorKey) {
  std::lock_guard<std::recursive_mutex> hold(m_budget.Lock());
  Held* held = Shown(file, colorKey);
  IDirect3DTexture8* texture = nullptr;
  if (held != nullptr) Give(*held, &texture);
  return texture;
}

IDirect3DTexture8* CPackageTextures::Find(const char* path, DWORD colorKey, DWORD* width, DWORD* height) {
  std::lock_guard<std::recursive_mutex> hold(m_budget.Lock());
  const auto known = m_paths.find(path);
  if (known == m_paths.end()) return nullptr;
  IDirect3DTexture8* texture = Find(known->second, colorKey);
  if (texture != nullptr) {
    const File& file = m_files.at(known->second);
    *width = file.width;
    *height = file.height;
  }
  return texture;
}

bool CPackageTextures::Identify(const Source& source, DWORD colorKey, platform::image::FileIdentity* identity) {
  if (source.file != nullptr) {
    *identity = *source.file;
    return true;
  }
  const auto known = m_paths.find(source.path);
  if (known != m_paths.end() && Shown(known->second, colorKey) != nullptr) {
    *identity = known->second;
    return true;
  }
  // The path's file as it stands now: what was known of it served only
  // while it showed a texture held.
  if (platform::image::IdentifyFile(platform::MapPath(source.path), identity)) {
    m_paths[source.path] = *identity;
    return true;
  }
  m_paths.erase(source.path);
  return false;
}

CPackageTextures::Held& CPackageTextures::Keep(File& file, DWORD key, bool plain, DWORD variant, Held&& made) {
  Held& kept = plain ? file.plain : file.keyed[key];
  if (kept.texture != nullptr) {
    // Dropped on the floor, the held texture would stay in the budget
    // with no one to give it back.
    m_budget.Report(CTextureBudget::Fault::kSlotHeld);
    made.texture->Release();
    made.charge.Release();
    return kept;
  }
  kept = std::move(made);
  const CTextureBudget::Name name{m_package, file.identity, variant};
  kept.entry = m_budget.Add(this, name, kept.texture, Cost(file));
  return kept;
}

CPackageTextures::Result CPackageTextures::Get(const Source& source, DWORD colorKey, IDirect3DTexture8** texture,
                                               std::string* line, DWORD* width, DWORD* height) {
  std::lock_guard<std::recursive_mutex> hold(m_budget.Lock());
  *texture = nullptr;
  if (m_pDevice == nullptr) return Result::kFailed;
  // Held already, under whatever name: the one lookup.
  platform::image::FileIdentity identity;
  if (!Identify(source, colorKey, &identity)) return Result::kFailed;
  Held* shown = Shown(identity, colorKey);
  if (shown != nullptr) return Give(*shown, texture);
  File& file = m_files[identity];
  file.identity = identity;
  file.width = source.width;
  file.height = source.height;
  file.keys = static_cast<int>(source.keys->size() - source.keys->count(0));
  const size_t pixels = size_t{file.width} * file.height;

  // The shared copy, where key 0 shows it or other keys will be made from
  // it; else the file's one key is applied to its decode itself.
  if (file.plain.texture == nullptr && (colorKey == 0 || file.keys > 1 || source.keys->count(0) != 0)) {
    Held made;
    size_t taken = 0;
    const Result decoded = Decode(source, file, 0, 0, &made, &taken, line, width, height);
    if (decoded != Result::kMade) return decoded;
    Keep(file, 0, true, 0, std::move(made));
    // Every key named is looked for at once.
    file.looked = *source.keys;
    file.held = KeysIn(file.plain.texture, pixels, file.looked);
  }
  if (file.plain.texture != nullptr) {
    if (colorKey == 0) return Give(file.plain, texture);
    if (!Holds(file, colorKey)) {
      file.keyed[colorKey];
      return Give(file.plain, texture);
    }
    // The shared copy is held while room is made, which may give back what
    // nothing else holds.
    IDirect3DTexture8* plain = file.plain.texture;
    plain->AddRef();
    m_budget.Touch(file.plain.entry);
    Held copy;
    PictureAdmission admission;
    Result charged = Charge(source, file, colorKey, &admission, line, width, height);
    if (charged == Result::kMade) {
      copy.charge = std::move(admission.charge);
      copy.texture = CopyWithKey(m_pDevice, plain, file.width, file.height, colorKey);
      if (copy.texture == nullptr) {
        copy.charge.Release();
        charged = Result::kFailed;
      }
    }
    // Without room for a copy, a shared copy that nothing shows and no
    // other key will show takes this key itself.
    const bool plainUnwanted = source.keys->count(0) == 0 && file.held.size() == file.looked.size() - file.looked.count(0);
    const bool noRoom = charged == Result::kOverBudget || charged == Result::kOverShare;
    const bool takeOver = noRoom && plainUnwanted && Refs(plain) == 2;
    plain->Release();
    if (takeOver) {
      ApplyKey(Locked(plain, pixels), colorKey);
      // Still charged as the shared copy, and known so to the budget; the
      // key's place holds nothing, or the lookup would have found it.
      Held& kept = file.keyed[colorKey];
      kept = std::move(file.plain);
      file.plain = Held();
      file.looked.clear();
      file.held.clear();
      return Give(kept, texture);
    }
    if (charged != Result::kMade) return charged;
    return Give(Keep(file, colorKey, false, colorKey, std::move(copy)), texture);
  }
  Held made;
  size_t taken = 0;
  const Result decoded = Decode(source, file, colorKey, colorKey, &made, &taken, line, width, height);
  if (decoded != Result::kMade) return decoded;
  // A key the picture does not hold leaves it the plain decode.
  Held& kept = Keep(file, colorKey, taken == 0, colorKey, std::move(made));
  if (taken == 0) {
    file.looked = {colorKey};
    file.keyed[colorKey];
  }
  return Give(kept, texture);
}

CPackageTextures::Result CPackageTextures::Charge(const Source& source, File& file, DWORD variant,
                                                  PictureAdmission* admission, std::string* line, DWORD* width,
                                                  DWORD* height) {
  const CTextureBudget::Name name{m_package, file.identity, variant};
  // Room is made by giving back what nothing else holds, as the budget
  // orders it, until the door lets the picture in or there is nothing left
  // to give back.
  for (;;) {
    // No room even before the header is read again: past the file's share
    // (which the door weighs first, and which only the file's own textures
    // can make room in), or past the budget.
    if (Charged(file) + Cost(file) > Share()) {
      if (EvictOwn(file)) continue;
      return Result::kOverShare;
    }
    if (m_budget.Pixels() + Cost(file) > Budget()) {
      if (m_budget.MakeRoom(Cost(file), name) > 0) continue;
      return Result::kOverBudget;
    }
    *admission = PictureDoor::Process().Admit(source.path, PackageUse(variant), &m_collection, true);
    if (admission->Admitted()) {
      if (admission->width == static_cast<int>(file.width) && admission->height == static_cast<int>(file.height)) {
        return Result::kMade;
      }
      // Written anew since the caller weighed it: never shown at a size it
      // was not weighed at.
      if (width != nullptr) *width = static_cast<DWORD>(admission->width);
      if (height != nullptr) *height = static_cast<DWORD>(admission->height);
      admission->charge.Release();
      return Result::kWrongSize;
    }
    if (admission->verdict == PictureVerdict::kPastShare) {
      if (EvictOwn(file)) continue;
      return Result::kOverShare;
    }
    if (admission->verdict == PictureVerdict::kPastBudget) {
      // The package's own collection, which the budget bounds before it.
      if (m_budget.MakeRoom(Cost(file), name) > 0) continue;
      return Result::kOverBudget;
    }
    if (line != nullptr) *line = admission->line;
    return Result::kFailed;
  }
}

bool CPackageTextures::Holds(File& file, DWORD key) {
  if (file.looked.insert(key).second &&
      !KeysIn(file.plain.texture, size_t{file.width} * file.height, {key}).empty()) {
    file.held.insert(key);
  }
  return file.held.count(key) != 0;
}

void CPackageTextures::Drop(Held& held) {
  if (held.texture != nullptr) {
    m_budget.Remove(held.entry, false);
    held.texture->Release();
  }
  held.texture = nullptr;
  held.charge.Release();
}

void CPackageTextures::Drop(File& file, DWORD key, bool plain) {
  if (!plain) {
    const auto keyed = file.keyed.find(key);
    Drop(keyed->second);
    file.keyed.erase(keyed);
    return;
  }
  Drop(file.plain);
  // The keys known to show the shared copy are looked for again in the
  // next one.
  file.looked.clear();
  file.held.clear();
  for (auto it = file.keyed.begin(); it != file.keyed.end();) {
    it = it->second.texture == nullptr ? file.keyed.erase(it) : std::next(it);
  }
}

void CPackageTextures::GiveBack(const CTextureBudget::Entry& entry) {
  const auto known = m_files.find(entry.name.file);
  if (known == m_files.end()) return;
  File& file = known->second;
  IDirect3DTexture8* texture = entry.texture;
  if (file.plain.texture == texture) {
    Drop(file, 0, true);
    return;
  }
  for (auto& keyed : file.keyed) {
    if (keyed.second.texture == texture) {
      Drop(file, keyed.first, false);
      return;
    }
  }
}

bool CPackageTextures::EvictOwn(File& file) {
  // A file holds a few textures: its shared copy and its keys' copies.
  Held* oldest = nullptr;
  DWORD oldestKey = 0;
  auto consider = [&](Held& held, DWORD key) {
    if (held.texture == nullptr || Refs(held.texture) > 1) return;
    if (oldest == nullptr || held.entry->asked < oldest->entry->asked) {
      oldest = &held;
      oldestKey = key;
    }
  };
  consider(file.plain, 0);
  for (auto& keyed : file.keyed) consider(keyed.second, keyed.first);
  if (oldest == nullptr) return false;
  if (oldest == &file.plain) {
    Drop(file, 0, true);
  } else {
    Drop(file, oldestKey, false);
  }
  return true;
}

CPackageTextures::Result CPackageTextures::Decode(const Source& source, File& file, DWORD variant,
                                                  DWORD colorKey, Held* held, size_t* keyed, std::string* line,
                                                  DWORD* width, DWORD* height) {
  PictureAdmission admission;
  const Result charged = Charge(source, file, variant, &admission, line, width, height);
  if (charged != Result::kMade) return charged;
  ++m_decodes;
  platform::image::Image picture;
  // A failure gives the charge back, and is remembered and worded once by
  // the door.
  if (!PictureDoor::Process().Decode(&admission, &picture)) {
    if (line != nullptr) *line = admission.line;
    return Result::kFailed;
  }
  *keyed = ApplyKey(picture.px, colorKey);
  IDirect3DTexture8* texture = nullptr;
  if (FAILED(platform::gfx::CreateTextureFromPicture(m_pDevice, &picture, D3DPOOL_MANAGED, &texture))) {
    return Result::kFailed;
  }
  held->charge = std::move(admission.charge);
  held->texture = texture;
  return Result::kMade;
}
