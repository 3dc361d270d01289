// What the scene's drawing code and the font's off-screen surface share:
// the textured, pre-transformed vertex they hand the device, and releasing
// a device object once.
#pragma once

struct TexVertex {
  float x, y, z, rhw;
  float u, v;
};
static_assert(sizeof(TexVertex) == 24, "textured vertex");

template <typename T>
void SafeRelease(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}
