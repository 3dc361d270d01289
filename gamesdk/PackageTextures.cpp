#include "gamesdk/PackageTextures.h"

#include <cstring>
#include <vector>

namespace {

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
  DWORD* end() const { return data_ + pixels_; }
  bool ok() const { return data_ != nullptr; }

 private:
  IDirect3DTexture8* texture_;
  size_t pixels_;
  DWORD* data_ = nullptr;
};

// A pixel in the key colour is made transparent black, as the D3DX loader
// makes it.
DWORD Keyed(DWORD pixel, DWORD key) { return pixel == key ? 0 : pixel; }

// Which of `keys` (0 aside) the texture's pixels hold, in one pass
// however many keys there are: a pixel is looked up only when a bit of a
// hash of it says it may be a key.
std::set<DWORD> Held(IDirect3DTexture8* texture, size_t pixels, const std::set<DWORD>& keys) {
  std::set<DWORD> held;
  if (keys.empty() || (keys.size() == 1 && keys.count(0) != 0)) return held;
  auto hash = [](DWORD p) { return (p * 0x9E3779B1u) >> 16; };
  std::vector<uint64_t> maybe(1024, 0);
  for (DWORD key : keys) maybe[hash(key) >> 6] |= uint64_t{1} << (hash(key) & 63);
  Locked px(texture, pixels);
  for (DWORD p : px) {
    const DWORD h = hash(p);
    if ((maybe[h >> 6] >> (h & 63) & 1) != 0 && p != 0 && keys.count(p) != 0) held.insert(p);
  }
  return held;
}

// The key applied in place; how many pixels it took.
size_t ApplyKey(IDirect3DTexture8* texture, size_t pixels, DWORD key) {
  Locked px(texture, pixels);
  size_t n = 0;
  for (DWORD& p : px) {
    n += p == key ? 1 : 0;
    p = Keyed(p, key);
  }
  return n;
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

CPackageTextures::~CPackageTextures() { SetDevice(nullptr); }

void CPackageTextures::SetDevice(IDirect3DDevice8* device) {
  if (device == m_pDevice) return;
  for (auto& entry : m_files) {
    File& file = entry.second;
    for (auto& keyed : file.keyed) {
      if (keyed.second != nullptr) keyed.second->Release();
    }
    if (file.plain != nullptr) file.plain->Release();
  }
  m_files.clear();
  m_pixels = 0;
  m_pDevice = device;
}

CPackageTextures::Result CPackageTextures::Get(const Source& source, DWORD colorKey, IDirect3DTexture8** texture,
                                               DWORD* width, DWORD* height) {
  *texture = nullptr;
  if (m_pDevice == nullptr) return Result::kFailed;
  File& file = m_files[source.identity];
  file.width = source.width;
  file.height = source.height;
  file.keys = static_cast<int>(source.keys->size() - source.keys->count(0));
  auto give = [texture](IDirect3DTexture8* t) {
    t->AddRef();
    *texture = t;
    return Result::kMade;
  };
  const auto known = file.keyed.find(colorKey);
  if (colorKey != 0 && known != file.keyed.end()) {
    if (known->second != nullptr) return give(known->second);
    if (file.plain != nullptr) return give(file.plain);
  }
  if (colorKey == 0 && file.plain != nullptr) return give(file.plain);
  const size_t pixels = size_t{file.width} * file.height;

  // The shared copy, where key 0 shows it or other keys will be made from
  // it; else the file's one key is applied to its decode itself.
  if (file.plain == nullptr && (colorKey == 0 || file.keys > 1 || source.keys->count(0) != 0)) {
    if (!Room(Cost(file))) return Result::kOverBudget;
    const Result decoded = Decode(source, &file.plain, width, height);
    if (decoded != Result::kMade) return decoded;
    // Every key named is looked for at once.
    file.looked = *source.keys;
    file.held = Held(file.plain, pixels, file.looked);
  }
  if (file.plain != nullptr) {
    if (colorKey == 0) return give(file.plain);
    if (!Holds(file, colorKey)) {
      file.keyed[colorKey] = nullptr;
      return give(file.plain);
    }
    // The shared copy is held while room is made, which may give back
    // what nothing else holds.
    IDirect3DTexture8* plain = file.plain;
    plain->AddRef();
    const bool room = Room(Cost(file));
    IDirect3DTexture8* copy = room ? CopyWithKey(m_pDevice, plain, file.width, file.height, colorKey) : nullptr;
    plain->Release();
    if (!room) return Result::kOverBudget;
    if (copy == nullptr) return Result::kFailed;
    m_pixels += Cost(file);
    file.keyed[colorKey] = copy;
    return give(copy);
  }
  if (!Room(Cost(file))) return Result::kOverBudget;
  IDirect3DTexture8* made = nullptr;
  const Result decoded = Decode(source, &made, width, height);
  if (decoded != Result::kMade) return decoded;
  // A key the picture does not hold leaves it the plain decode.
  if (ApplyKey(made, pixels, colorKey) == 0) {
    file.plain = made;
    file.looked = {colorKey};
    file.keyed[colorKey] = nullptr;
  } else {
    file.keyed[colorKey] = made;
  }
  return give(made);
}

bool CPackageTextures::Holds(File& file, DWORD key) {
  if (file.looked.insert(key).second && !Held(file.plain, size_t{file.width} * file.height, {key}).empty()) {
    file.held.insert(key);
  }
  return file.held.count(key) != 0;
}

bool CPackageTextures::Room(int64_t pixels) {
  if (m_pixels + pixels <= m_budget) return true;
  Sweep(false);
  if (m_pixels + pixels <= m_budget) return true;
  Sweep(true);
  return m_pixels + pixels <= m_budget;
}

void CPackageTextures::Drop(IDirect3DTexture8*& texture, const File& file) {
  texture->Release();
  texture = nullptr;
  m_pixels -= Cost(file);
}

void CPackageTextures::Sweep(bool tight) {
  for (auto& entry : m_files) {
    File& file = entry.second;
    size_t copies = 0;
    for (auto it = file.keyed.begin(); it != file.keyed.end();) {
      if (it->second != nullptr && Refs(it->second) == 1) {
        Drop(it->second, file);
        it = file.keyed.erase(it);
        continue;
      }
      copies += it->second != nullptr ? 1 : 0;
      ++it;
    }
    if (file.plain == nullptr || Refs(file.plain) != 1) continue;
    // Nothing shows the shared copy: it stays only to make the keys still
    // to come from, while copies of it are shown.
    const bool keysToCome = static_cast<int>(file.keyed.size()) < file.keys;
    if (!tight && copies > 0 && keysToCome) continue;
    Drop(file.plain, file);
    file.looked.clear();
    file.held.clear();
    for (auto it = file.keyed.begin(); it != file.keyed.end();) it = it->second == nullptr ? file.keyed.erase(it) : ++it;
  }
}

CPackageTextures::Result CPackageTextures::Decode(const Source& source, IDirect3DTexture8** texture, DWORD* width,
                                                  DWORD* height) {
  D3DXIMAGE_INFO info{};
  ++m_decodes;
  // Linear filtering with mirroring in every direction, and a triangle mip
  // filter, as the pictures were always loaded.
  if (FAILED(D3DXCreateTextureFromFileExA(m_pDevice, source.path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                          D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0x70003, 0x70004, 0, &info, nullptr,
                                          texture))) {
    *texture = nullptr;
    return Result::kFailed;
  }
  if (width != nullptr) *width = info.Width;
  if (height != nullptr) *height = info.Height;
  if (info.Width != source.width || info.Height != source.height) {
    (*texture)->Release();
    *texture = nullptr;
    return Result::kWrongSize;
  }
  m_pixels += int64_t{info.Width} * info.Height;
  return Result::kMade;
}
