// Picture files, through the picture door, and pictures decoded elsewhere,
// into textures.
//
// Limits: the picture formats of Picture.h.
// Depends on: Picture.h, SoftDevice.h; platform/image (PictureDoor.h).
#include <cstring>
#include <utility>
#include <vector>

#include "platform/gfx/Picture.h"
#include "platform/gfx/SoftDevice.h"
#include "platform/image/PictureDoor.h"

namespace platform {
namespace gfx {

// Validation failures leave the picture untouched; once they pass, its pixels are moved into the
// texture and it is left empty (no pixels, 0 x 0), even if NewTexture then fails.
HRESULT CreateTextureFromPicture(IDirect3DDevice8* device, image::Image* picture, D3DPOOL pool,
                                 IDirect3DTexture8** texture) {
  if (texture != nullptr) *texture = nullptr;
  // The pixel count must equal width times height, e.g. 12 entries for 4 x 3, multiplied in size_t
  // so large sides cannot overflow int.
  if (device == nullptr || picture == nullptr || texture == nullptr || !PictureSizeOk(picture->width, picture->height) ||
      picture->px.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height)) {
    return D3DERR_INVALIDCALL;
  }
  if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  SoftTexture* made =
      NewTexture(device, picture->width, picture->height, D3DFMT_A8R8G8B8, pool, std::move(picture->px));
  // A moved-from vector is only valid, not surely empty; clearing it makes the emptied picture
  // definite.
  picture->px.clear();
  picture->width = picture->height = 0;
  if (made == nullptr) return D3DERR_INVALIDCALL;
  *texture = made;
  return D3D_OK;
}

namespace {

// A string shorter than the tail never matches; otherwise only its last strlen(tail) bytes are
// compared, case ignored.
bool EndsWithNoCase(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && GbkCompareNoCase(s.c_str() + s.size() - n, tail) == 0;
}

}  // namespace

}  // namespace gfx
}  // namespace platform

// Only a one-level 32-bit texture at the file's own size is made: a width or height of 0 or
// D3DX_DEFAULT takes the file's, and any other must equal it.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, LPCSTR file, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD,
                                     DWORD, D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                     IDirect3DTexture8** texture) {
  using namespace platform::gfx;
  if (texture != nullptr) *texture = nullptr;
  if (device == nullptr || file == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  if (format != D3DFMT_UNKNOWN && format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) {
    return D3DERR_INVALIDCALL;
  }
  // Mip levels of 0, 1 and D3DX_DEFAULT all give one level.
  if (usage != 0 || (mipLevels != 0 && mipLevels != 1 && mipLevels != D3DX_DEFAULT)) return D3DERR_INVALIDCALL;
  if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  // Through the picture door, as the device's own reader: weighed by its
  // header, then decoded from the file weighed.
  namespace image = platform::image;
  image::PictureUse use;
  use.name = "纹理";
  use.formats = image::kDeviceFiles;
  use.maxSide = static_cast<int>(kMaxPictureSide);
  image::PictureDoor& door = image::PictureDoor::Process();
  image::PictureAdmission admission = door.Admit(file, use, nullptr);
  // Only a missing or non-regular file is NOTFOUND; any other refusal, or a failed decode, is
  // INVALIDDATA.
  if (admission.verdict == image::PictureVerdict::kMissing || admission.verdict == image::PictureVerdict::kNotRegular) {
    return D3DERR_NOTFOUND;
  }
  image::Image decoded;
  if (!admission.Admitted() || !door.Decode(&admission, &decoded)) return D3DXERR_INVALIDDATA;
  Picture picture;
  TakePicture(&decoded, admission.head.format, &picture);
  auto sizeOk = [](UINT asked, int actual) {
    return asked == 0 || asked == D3DX_DEFAULT || asked == static_cast<UINT>(actual);
  };
  // Asking 256 wide for a 200-wide picture fails rather than scaling.
  if (!sizeOk(width, picture.width) || !sizeOk(height, picture.height)) return D3DERR_INVALIDCALL;
  if (picture.fileFormat == D3DXIFF_BMP && EndsWithNoCase(file, ".dib")) picture.fileFormat = D3DXIFF_DIB;

  const D3DFORMAT textureFormat = format == D3DFMT_X8R8G8B8 ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
  // A key of 0 means no key; only pixels equal to the key in all 32 bits, alpha included, become
  // 0, so key 0xFFFF00FF clears 0xFFFF00FF but not 0x00FF00FF.
  if (colorKey != 0) {
    for (DWORD& c : picture.pixels) c = c == colorKey ? 0 : c;
  }
  // The info gives the picture's own format, which may differ from textureFormat.
  if (info != nullptr) {
    *info = D3DXIMAGE_INFO{static_cast<UINT>(picture.width), static_cast<UINT>(picture.height), 1, 1, picture.format,
                           picture.fileFormat};
  }
  // The decoded pixels become the texture's.
  SoftTexture* made = NewTexture(device, picture.width, picture.height, textureFormat, pool, std::move(picture.pixels));
  if (made == nullptr) return D3DERR_INVALIDCALL;
  *texture = made;
  return D3D_OK;
}
